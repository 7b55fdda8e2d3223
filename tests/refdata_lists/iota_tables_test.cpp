/*
 * Checks how a callsign leads to an IOTA reference or an EU region, using small list files written
 * by the tests. The fixture installs rules and a country file first, because a guess depends on
 * the entity and call area the callsign resolves to. Tests then write their lists, load them and
 * read the answers through guess(). The loaded lists are global state, so tests reload after
 * changing or deleting a file, and teardown frees them.
 */
#include "refdata/iota_tables.h"

#include "log/file/log_file.h"
#include "log/store/qso_record.h"
#include "lists_fixture.h"
#include "refdata/country_resolver.h"
#include "rules/current_rules.h"
#include "rules/rules.h"

#include <cstdio>
#include <cstring>

namespace {

// The indented line holds the prefixes that lead to a record's primary prefix: EB8XX resolves to
// EA8, DA1ABC to DL.
const char* const kCountries = "Spain: 14: 37: EU: 40.32: 3.43: -1.0: EA:\n    EA,EB;\n"
                               "Canary Islands: 33: 36: AF: 28.32: 15.85: 0.0: EA8:\n    EA8,EB8;\n"
                               "European Russia: 16: 29: EU: 53.65: -41.37: -4.0: UA:\n    R,UA;\n"
                               "Germany: 14: 28: EU: 51.0: -10.0: -1.0: DL:\n    DA,DL;\n"
                               "France: 14: 27: EU: 46.0: -2.0: -1.0: F:\n    F;\n";

class RegionTables : public ListsTest {
protected:
    void SetUp() override
    {
        ListsTest::SetUp();
        auto rules = std::make_unique<CRules>();
        // Taken before the move below hands the rules over; tests switch flags of the installed
        // rules through this non-owning pointer.
        m_rules = rules.get();
        m_rules->bCallAreaMults = 1;
        RULES_setCurrent(std::move(rules));
        putCountryFile("CTY_TEST.DAT", kCountries);
        ASSERT_EQ(CTY_init(0, 0, 1, "CTY_TEST.DAT"), 1);
    }
    // IOTA_free and EU_free also run after tests that already called them, so both must accept a
    // second call.
    void TearDown() override
    {
        IOTA_free();
        EU_free();
        CTY_free();
        RULES_destroy();
    }
    // Returns "-" when f reports nothing found. len leaves out the terminator, as the limit of 3
    // giving "AF-" shows, so it must stay below 32.
    static std::string guess(int (*f)(const tagQSO_v4*, char*, int), const char* call, int len = 15)
    {
        tagQSO_v4 q {};
        std::strcpy(q.szLoggedCall, call);
        char out[32] = "x";
        return f(&q, out, len) ? out : "-";
    }
    CRules* m_rules = nullptr;
};

} // namespace

TEST_F(RegionTables, IotaGuessesFromPrefixesCallAreasAndOblasts)
{
    // The notations differ on purpose: a list in round brackets, a call area range in square ones,
    // a bare prefix, an oblast in braces. A guess returns the reference as spelled here, so DA1ABC
    // gives "EU 042" with its space.
    putCountryFile("CTY_IOTA.DAT", "# IOTA by prefix\n"
                                   "! (DL):EU-001\n"
                                   "(EA8,EB8) : AF-004\n"
                                   "(DA): EU 042\n"
                                   "[UA1-3]:EU-005\n"
                                   "F : EU064\n"
                                   "{FJ}:EU-019\n"
                                   "(DL): XX-001\n");
    // Through the main country file R1FJA would only match R; this table gives it the prefix FJ,
    // which the {FJ} line needs.
    putCountryFile("CTY_OBL.DAT", "Franz Josef Land: 40: 75: EU: 80.0: -50.0: -3.0: FJ:\n    R1FJ;\n");
    putCountryFile("IOTA.DAT", "EU-019 Franz Josef Land\n");
    IOTA_load();
    struct Case {
        const char* call;
        const char* guess;
    } cases[] = {
        {"EA8ABC", "AF-004"}, {"EB8XX", "AF-004"}, {"EA1ABC", "-"},       // a list ending in a digit is kept as is
        {"DA1ABC", "EU 042"}, {"DA0X", "EU 042"},  {"DL1ABC", "-"},       // the comment and the bad reference
        {"UA2AA", "EU-005"},  {"UA3AA", "EU-005"}, {"UA4AA", "-"},        // the range covers 1 to 3
        {"F5ABC", "EU064"},   {"", "-"},           {"ZZ9ZZ", "-"},        // unknown callsigns give nothing
    };
    for (const auto& c : cases)
        EXPECT_EQ(guess(IOTA_guessReference, c.call), c.guess) << c.call;
    EXPECT_EQ(guess(IOTA_guessReference, "EA8ABC", 3), "AF-");

    m_rules->bCallAreaMults = 0; // no call area: R1FJA is found through the oblast table only
    EXPECT_EQ(guess(IOTA_guessReference, "R1FJA"), "EU-019");
    // The [UA1-3] line depends on the call area, so the same callsign that gave EU-005 above now
    // finds nothing.
    EXPECT_EQ(guess(IOTA_guessReference, "UA2AA"), "-");
    // Without IOTA.DAT the oblast file is released with the list.
    IOTA_free();
    std::remove((QxApp().GetCountryFilesPath() + "IOTA.DAT").c_str());
    IOTA_load();
    EXPECT_EQ(guess(IOTA_guessReference, "R1FJA"), "-");
    EXPECT_EQ(guess(IOTA_guessReference, "EA8ABC"), "AF-004");
}

TEST_F(RegionTables, IotaReferencesNamesAndCandidates)
{
    putCountryFile("CTY_IOTA.DAT", "(EA8):AF-004\n");
    // Square brackets hold the prefixes a reference belongs to, with * as a wildcard. Loading
    // removes the dash and raises the case, so af-005 is found as AF005.
    putCountryFile("IOTA.DAT", "# IOTA references\n"
                               "AF-004 Canary Islands [EA8; EB8]\n"
                               "AF-022 Madeira [EA8]\n"
                               "EU-074 Spanish islands [E*]\n"
                               "XX-001 Not a reference [EA8]\n"
                               "af-005 Lower case\n");
    IOTA_load();
    for (const char* valid : {"AF004", "AF022", "EU074", "AF005"})
        EXPECT_EQ(IOTA_isValidReference(valid), 1) << valid;
    for (const char* invalid : {"AF-004", "EU001", "XX001"})
        EXPECT_EQ(IOTA_isValidReference(invalid), 0) << invalid;
    char name[64];
    IOTA_getName("AF004", name, 63);
    EXPECT_STREQ(name, "Canary Islands [EA8; EB8]");

    // EU074 is absent here although its E* would also fit EA8: the references naming EA8 itself
    // are the whole answer.
    EXPECT_EQ(guess(IOTA_getCandidates, "EA8ABC"), "AF004 AF022"); // by the WPX prefix
    EXPECT_EQ(guess(IOTA_getCandidates, "EA1ABC"), "EU074");       // by the primary prefix, from E*
    EXPECT_EQ(guess(IOTA_getCandidates, "DL1ABC"), "-");

    // Without IOTA.DAT the validity falls back to the syntax.
    IOTA_free();
    std::remove((QxApp().GetCountryFilesPath() + "IOTA.DAT").c_str());
    IOTA_load();
    EXPECT_EQ(IOTA_isValidReference("EU001"), 1);
    // The buffer still holds the Canary Islands text, so the empty result shows that a failed
    // lookup overwrites it.
    IOTA_getName("AF004", name, 63);
    EXPECT_STREQ(name, "");
}

TEST_F(RegionTables, IotaSyntaxFormatAndOwnReference)
{
    struct Syntax {
        const char* text;
        int valid;
    } syntax[] = {{"EU005", 1}, {"EU-005", 1}, {"EU5", 1},   {"EU-5", 0},  {"EU000", 0},
                  {"XX005", 0}, {"eu005", 0},  {"EU", 0},    {"EU0051", 0}, {"OC123X", 0}};
    for (const auto& s : syntax)
        EXPECT_EQ(IOTA_isValidSyntax(s.text), s.valid) << s.text;

    struct Rewrite {
        const char* in;
        const char* normalised;
        const char* formatted;
    } rewrites[] = {
        {"EU5", "EU005", "EU-005"}, {"EU005", "EU005", "EU-005"}, {"EU-005", "EU-005", "EU-005"},
        {"EU-5", "EU-5", "------"}, {"XX5", "XX5", "------"},
    };
    for (const auto& r : rewrites) {
        // Padding works in place and lengthens EU5 by two characters, so the text needs a writable
        // buffer with spare room.
        char text[16], out[8];
        std::strcpy(text, r.in);
        EXPECT_STREQ(IOTA_normalizeReference(text), r.normalised) << r.in;
        EXPECT_STREQ(IOTA_formatReference(r.normalised, out), r.formatted) << r.in;
    }

    // The sent exchange is read more leniently than the syntax check: EU-5 passes, the X after
    // OC123 is dropped, and 0071 shrinks to 071.
    struct Own {
        const char* sent;
        const char* own;
    } owns[] = {{"EU-5", "EU005"}, {"DX", ""}, {"OC123X", "OC123"}, {"EU5", "EU005"}, {"AS-0071", "AS071"}};
    for (const auto& o : owns) {
        std::memset(LOG_getHeader()->szSentExchange, 0, sizeof LOG_getHeader()->szSentExchange);
        std::strcpy(LOG_getHeader()->szSentExchange, o.sent);
        IOTA_load();
        EXPECT_STREQ(IOTA_getOwnReference(), o.own) << o.sent;
        IOTA_free();
    }
    std::memset(LOG_getHeader()->szSentExchange, 0, sizeof LOG_getHeader()->szSentExchange);
}

TEST_F(RegionTables, EuRegionsByPrefixAndRange)
{
    EU_load();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text.rfind("Unable to open the file EU.DAT.\n\nEU.DAT: EU DX: the EU countries", 0), 0u)
        << boxes.boxes[0].text;
    EXPECT_NE(boxes.boxes[0].text.find("countryFiles/ (any letter case)."), std::string::npos);
    EXPECT_EQ(guess(EU_guessRegion, "DL1ABC"), "-");
    // A missing file leaves an empty table, not a null one; null is the state after EU_free.
    ASSERT_NE(EU_getCountryTable(), nullptr);
    EXPECT_TRUE(EU_getCountryTable()->empty());

    // Plain prefix lines fill the country table with two-letter regions, so FR12 becomes FR.
    // Bracketed lines keep the full region and go first: DA2X gives DE01, while DA5ABC lies
    // outside 0-2 and falls back to DE through DL.
    putCountryFile("EU.DAT", "# EU regions\n"
                             "DL DE\n"
                             "F FR12\n"
                             "(DA0-2) DE01\n"
                             "[UA1-2] LT5\n"
                             "XX ZZ\n");
    EU_load();
    struct Case {
        const char* call;
        const char* region;
    } cases[] = {{"DL1ABC", "DE"},   {"F5ABC", "FR"},  {"DA1ABC", "DE01"}, {"DA2X", "DE01"},
                 {"DA5ABC", "DE"},   {"UA1AA", "LT5"}, {"UA3AA", "-"},     {"EA1ABC", "-"}};
    for (const auto& c : cases)
        EXPECT_EQ(guess(EU_guessRegion, c.call), c.region) << c.call;
    ASSERT_NE(EU_getCountryTable(), nullptr);
    EXPECT_EQ(EU_getCountryTable()->size(), 2u);
    EXPECT_EQ(EU_getCountryTable()->count("DL"), 1u);
    EU_free();
    EXPECT_EQ(EU_getCountryTable(), nullptr);
    EXPECT_EQ(guess(EU_guessRegion, "DL1ABC"), "-");
}
