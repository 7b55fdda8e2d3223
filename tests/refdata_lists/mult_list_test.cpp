/*
 * Checks the reference lists that map a key to a descriptive text, both through CMultList and
 * through the DOK, RDA and exchange list functions. A line's first word becomes the key, which is
 * upper-cased and can be refused by a syntax filter, and the rest becomes the text. Tests write a
 * file, load it and compare the count, validity and texts. The function families keep global
 * lists, so teardown frees them after each test.
 */
#include "refdata/mult_list.h"

#include "lists_fixture.h"

#include <cstring>
#include <map>

namespace {

class MultList : public ListsTest {
protected:
    void TearDown() override
    {
        DOK_free();
        DOKXMAS_free();
        RDA_free();
        EXCHLIST_free();
    }
    // The buffer starts uninitialised, so the getter has to write a terminated string even for an
    // unknown key; 63 leaves room for the terminator.
    static std::string name(void (*get)(const char*, char*, int), const char* key)
    {
        char out[64];
        get(key, out, 63);
        return out;
    }
};

} // namespace

TEST_F(MultList, SyntaxChecksAndNormalisers)
{
    // For RDA the dash is accepted only before two digits: AB1 and AB-12 pass, AB-1 does not.
    struct Case {
        int (*check)(const char*);
        const char* text;
        int valid;
    } cases[] = {
        {DOK_isValidSyntax, "A01", 1},      {DOK_isValidSyntax, "A00", 0},     {DOK_isValidSyntax, "AB1", 0},
        {DOK_isValidSyntax, "A1", 0},       {DOK_isValidSyntax, "1A1", 0},     {DOKXMAS_isValidSyntax, "50JAHRE", 1},
        {DOKXMAS_isValidSyntax, "A", 0},    {DOKXMAS_isValidSyntax, "123", 0}, {RDA_isValidSyntax, "AB1", 1},
        {RDA_isValidSyntax, "AB12", 1},     {RDA_isValidSyntax, "AB-12", 1},   {RDA_isValidSyntax, "AB-1", 0},
        {RDA_isValidSyntax, "AB123", 0},    {RDA_isValidSyntax, "A1", 0},      {RDA_isValidSyntax, "1B12", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.check(c.text), c.valid) << c.text;

    // The rewriters work in place and leave text they don't recognise alone. IOTA_removeDash acts
    // on a dash after two characters, so E-1 keeps its own.
    struct Rewrite {
        void (*rewrite)(char*);
        const char* in;
        const char* out;
    } rewrites[] = {
        {RDA_normalizeReference, "AB1", "AB01"}, {RDA_normalizeReference, "AB-12", "AB-12"},
        {RDA_normalizeReference, "XYZ", "XYZ"},  {IOTA_removeDash, "AB-12", "AB12"},
        {IOTA_removeDash, "EU-005", "EU005"},    {IOTA_removeDash, "E-1", "E-1"},
    };
    for (const auto& r : rewrites) {
        char text[16];
        std::strcpy(text, r.in);
        r.rewrite(text);
        EXPECT_STREQ(text, r.out) << r.in;
    }
}

TEST_F(MultList, DokFileKeysTextsAndFilter)
{
    putCountryFile("DOK.DAT", "# DOK list\n"
                              "a01 Berlin Mitte\r\n"
                              "ABC Dropped by the filter\n"
                              "A02\n"
                              "A03   \n"
                              "A04\t\tTabbed name\n"
                              "\n"
                              "A05 First\n"
                              "A05 Second\n");
    EXPECT_EQ(DOK_load(), 5); // every accepted line, the repeated key too
    EXPECT_EQ(name(DOK_getName, "A01"), "Berlin Mitte");
    EXPECT_EQ(name(DOK_getName, "ABC"), "");
    EXPECT_EQ(name(DOK_getName, "A02"), "");
    EXPECT_EQ(name(DOK_getName, "A05"), "Second");
    CMultList list;
    EXPECT_EQ(list.Load("DOK.DAT", DOK_isValidSyntax, nullptr), 5);
    char text[32];
    // Only the first tab separates key and text; the second stays in the text.
    list.GetText("A04", text, 31);
    EXPECT_STREQ(text, "\tTabbed name");
    list.GetText("A03", text, 31);
    EXPECT_STREQ(text, "");
    // A key without text is still valid, so an empty text alone doesn't mean that the key is
    // missing.
    EXPECT_TRUE(list.IsValid("A03"));
    list.GetText("A01", text, 3);
    EXPECT_STREQ(text, "Ber");
}

TEST_F(MultList, ExchangeListStripsLeadingZerosAndIterates)
{
    std::string key, text;
    int position = 0;
    EXPECT_EQ(EXCHLIST_isValid("123"), 0);
    EXCHLIST_getNextEntry(position, key, text);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(key, "");

    // A missing file gives -1, unlike a file without entries, which gives 0.
    EXPECT_EQ(EXCHLIST_load("ARISEC.DAT"), -1);
    EXPECT_EQ(EXCHLIST_isValid("123"), 0);
    EXPECT_EQ(EXCHLIST_isLoaded(), 0);

    // Stripping zeros keeps the last digit, so 0 stays 0 while 0123 becomes 123. Lookups don't
    // repeat this or the upper-casing, so callers must pass the key in its stored form.
    putCountryFile("ARISEC.DAT", "0123 Section one\n0 Zero\nbz Bolzano\n");
    EXPECT_EQ(EXCHLIST_load("ARISEC.DAT"), 3);
    EXPECT_EQ(EXCHLIST_isLoaded(), 1);
    for (const char* valid : {"123", "0", "BZ"})
        EXPECT_EQ(EXCHLIST_isValid(valid), 1) << valid;
    for (const char* invalid : {"0123", "bz", ""})
        EXPECT_EQ(EXCHLIST_isValid(invalid), 0) << invalid;

    std::map<std::string, std::string> seen;
    position = 0;
    // Position 0 both starts the walk and marks its end, and the last entry arrives together with
    // that 0. The body must therefore run before the test.
    do {
        EXCHLIST_getNextEntry(position, key, text);
        seen[key] = text;
    } while (position);
    EXPECT_EQ(seen, (std::map<std::string, std::string> {{"123", "Section one"}, {"0", "Zero"}, {"BZ", "Bolzano"}}));
}

TEST_F(MultList, RdaKeysLoseTheirDash)
{
    EXPECT_EQ(RDA_isValidReference("AB12"), 0);
    putCountryFile("RDA.DAT", "AB-12 Some district\nAB1 Short\nA-123 Refused\n");
    EXPECT_EQ(RDA_load(), 2);
    EXPECT_EQ(RDA_isValidReference("AB12"), 1);
    // The dash is removed on loading but not on lookup, so the caller has to remove it first.
    EXPECT_EQ(RDA_isValidReference("AB-12"), 0);
    EXPECT_EQ(name(RDA_getName, "AB12"), "Some district");
}

TEST_F(MultList, EmptyTableAnswersWithItsFilter)
{
    putCountryFile("EMPTY.DAT", "# nothing\n");
    // With no entries, a list that has a filter accepts whatever passes the filter, while a list
    // without one refuses the key.
    CMultList filtered, plain;
    EXPECT_EQ(filtered.Load("EMPTY.DAT", DOK_isValidSyntax, nullptr), 0);
    EXPECT_EQ(plain.Load("EMPTY.DAT", nullptr, nullptr), 0);
    EXPECT_EQ(filtered.IsValid("A01"), 1);
    EXPECT_EQ(filtered.IsValid("AB1"), 0);
    EXPECT_EQ(plain.IsValid("A01"), 0);
    EXPECT_EQ(plain.IsNotEmpty(), 0);
}

TEST_F(MultList, OverlongLinesComeInPieces)
{
    // A 1,100-character line: its first 1,022 characters are one line, the rest another.
    const std::string name(1030, 'N');
    // "KEY1 " and 1,017 letters make exactly 1,022 characters, so the second piece begins at KEY2
    // and is parsed as an entry of its own.
    putCountryFile("LONG.DAT", "KEY1 " + name.substr(0, 1017) + "KEY2 tail" + name.substr(0, 60) + "\n");
    CMultList list;
    EXPECT_EQ(list.Load("LONG.DAT", nullptr, nullptr), 2);
    char text[2048];
    list.GetText("KEY1", text, 2000);
    EXPECT_EQ(std::strlen(text), 1017u);
    list.GetText("KEY2", text, 2000);
    EXPECT_EQ(std::string(text).substr(0, 4), "tail");
}
