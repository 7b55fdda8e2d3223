/*
 * Checks the regular expression module at two levels: the C functions that compile a pattern into
 * a byte program and run it, and the CRegExp class that keeps a subject and cuts group texts from
 * it. Tables pair patterns with expected spans or error codes. Other tests open the compiled
 * program itself, to check its size, its search shortcuts and the handling of damaged bytes. Spans
 * are start and end offsets with the end exclusive, entry 0 is the whole match, and -1 marks a
 * group that took no part.
 */
#include "foundation/regexp/reg_exp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using Spans = std::vector<std::pair<int, int>>;

// Owns one compiled program, which is released with free. Copying is deleted because two owners
// would free the same block. After a failed compile p is null, and free accepts that.
struct Program {
    RegExpProgram* p = nullptr;
    int code = 0;
    explicit Program(const std::string& pattern) { code = REGEXP_compile(&p, pattern.c_str()); }
    ~Program() { std::free(p); }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
};

// Runs the module on a pattern and subject; spans of every group, or empty for no match.
Spans search(const std::string& pattern, const std::string& subject, int* result = nullptr)
{
    Program program(pattern);
    EXPECT_EQ(program.code, REGEXP_OK) << pattern;
    if (program.code != REGEXP_OK)
        return {};
    // The count includes the whole match as entry 0. The 7s are a mark: a span the run failed to
    // write would show up as 7, 7 in the comparison.
    std::vector<RegExpSpan> spans(std::size_t(REGEXP_getGroupCount(program.p)), RegExpSpan{7, 7});
    int r = REGEXP_execute(program.p, subject.c_str(), int(spans.size()), spans.data());
    if (result)
        *result = r;
    // An error code looks like "no match" here, so a caller that must tell them apart has to pass
    // result.
    if (r != 1)
        return {};
    Spans out;
    for (const RegExpSpan& s : spans)
        out.emplace_back(s.start, s.end);
    return out;
}

} // namespace

TEST(RegExp, MatchesWithTheDialectsSpans)
{
    // Sixty letters can be split into pieces of one and two in about 2.5 million million ways, so
    // a matcher that tried each of them would not finish. In the row that uses "cb" behind them,
    // the letters fill offsets 0 to 59 and 'c' is 60, so the match is the 'b' at 61 to 62 and the
    // group took no part.
    const std::string many(60, 'a');
    struct Case {
        const char* pattern;
        std::string subject;
        Spans spans; // empty: no match
    };
    // The order of alternatives decides, with backtracking: for "(a|ab)(c|bcd)" on "abcd" the
    // first group takes "a", and the second then fails on 'c' and takes "bcd", giving 0 to 1 and 1
    // to 4. In "(a|b(c))*" on "bcaa" the outer group ends at its last pass, 3 to 4, while the
    // inner one keeps 1 to 2 from the first pass, because later passes do not clear it.
    const Case cases[] = {
        {"", "xyz", {{0, 0}}},
        {"", "", {{0, 0}}},
        // The first alternative that lets the rest match, not the longest.
        {"a|ab", "ab", {{0, 1}}},
        {"(a|ab)(c|bcd)", "abcd", {{0, 4}, {0, 1}, {1, 4}}},
        {"(a|ab)c", "abc", {{0, 3}, {0, 2}}},
        {"b+", "abbb", {{1, 4}}},
        {"abc*", "xabccd", {{1, 5}}},
        {"abc*", "xabd", {{1, 3}}},
        // A group in a loop keeps its last pass; one left out stays -1.
        {"(a)*", "aaa", {{0, 3}, {2, 3}}},
        {"(a|b(c))*", "bcaa", {{0, 4}, {3, 4}, {1, 2}}},
        {"x(y)?z", "xz", {{0, 2}, {-1, -1}}},
        {"(a*)?", "b", {{0, 0}, {0, 0}}},
        {"^?a", "ba", {{1, 2}}},
        // \b is a blank, \n punctuation, \t the letter t; other escapes stand for themselves.
        {"A\\b+B", "A  B", {{0, 4}}},
        {"A\\b+B", "A\tB", {{0, 3}}},
        {"A\\b+B", "AB", {}},
        {"\\n", "x,y", {{1, 2}}},
        {"\\t", "xtab", {{1, 2}}},
        {"\\1\\.\\\\\\-\\(", "x1.\\-(", {{1, 6}}},
        {"\\F\\O\\R\\T\\Y\\Z", "FORTYZ", {{0, 6}}},
        {"\\d\\d?\\d?", "12345", {{0, 3}}},
        {"\\D", "12a", {{2, 3}}},
        {"\\D", "12", {}},
        {"\\D", "", {}},
        // ^ and $ anywhere, also inside alternatives.
        {"(\\b|,|^)X", "X", {{0, 1}, {0, 0}}},
        {"Y(\\b|,|$)", "Y", {{0, 1}, {1, 1}}},
        {"a^b", "a^b", {}},
        {"a$b", "a$b", {}},
        {"^ab", "xab", {}},
        {"ab$", "abx", {}},
        {"a.b", "a\nb", {{0, 3}}},
        {"a.b", "a\rb", {{0, 3}}},
        // Sets.
        {"[]a]", "x]", {{1, 2}}},
        {"[]a]", "xa", {{1, 2}}},
        {"[]a]", "xb", {}},
        {"[^-z]", "-z-a", {{3, 4}}},
        {"[a-]", "x-", {{1, 2}}},
        {"[a\\-z]", "\\", {{0, 1}}},
        {"[a\\-z]", "b", {{0, 1}}},
        {"[a\\-z]", "Z-", {}},
        {"[a-c-e]", "xd", {{1, 2}}},
        {"[\\d]", "5d", {{1, 2}}},
        {"[^a]", "a", {}},
        {"[a-a]", "a", {{0, 1}}},
        {"a{2}", "xa{2}", {{1, 5}}},
        // Word tests: \> does not look behind.
        {"\\>", " x", {{0, 0}}},
        {"\\<abc\\>", "x abc.", {{2, 5}}},
        {"\\<abc\\>", "xabc", {}},
        {"\\<abc\\>", "abcd abc", {{5, 8}}},
        {"\\<*", "  ", {{0, 0}}},
        {"\\<+", "abc", {}},
        // A loop whose pass reads nothing stops instead of going round forever.
        {"(\\<)*a", "ab", {{0, 1}, {-1, -1}}},
        {"(\\<)+a", "ab", {{0, 1}, {0, 0}}},
        {"(\\<|b)+c", "bbc", {{0, 3}, {1, 2}}},
        // Bytes above 0x7F.
        {".", "\xE9", {{0, 1}}},
        {"[\xE0-\xEF]", "a\xE9", {{1, 2}}},
        {"x\xE9", "x\xE9", {{0, 2}}},
        {"\\q", "\xE9", {{0, 1}}},
        {"\\W\\S\\M\\C", "\xE9\xE9\xFF\x80", {{0, 4}}},
        {"\\Q", "\xE9", {}},
        {"\\w|\\p|\\g|\\c|\\n|\\a|\\x", "\xE9\xFF\x80", {}},
        // Many ways to split the subject must not take exponential time.
        {"(a|aa)*b", many + "cb", {{61, 62}, {-1, -1}}},
        {"^((a|a)(a|a))*(a|a)*x", many + "yx", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(search(c.pattern, c.subject), c.spans) << c.pattern << " on " << c.subject;
}

TEST(RegExp, ClassEscapesTakeTheirMembersOnly)
{
    // One row per class letter: the lower-case escape must take each byte of members and none of
    // others, and the upper-case escape the reverse.
    struct Case {
        char letter;
        const char* members;
        const char* others;
    };
    // The bytes sit at the edges of each class. For example 'p' ends at '~' and refuses 0x7F,
    // while 'q' takes 0x7F and the bytes from 0x80 up as well.
    const Case cases[] = {
        {'m', "aZ09", "_ -"},
        {'a', "aZ", "0_"},
        {'b', " \t", "\n\r_"},
        {'c', "\x01\x1F\x7F", " a"},
        {'d', "09", "a."},
        {'e', "09.", "a,"},
        {'g', "!~a", " \x7F"},
        {'h', "aZ0/", "-#"},
        {'i', "Z0/", "a-"},
        {'j', "aZ0#-/@", "_ ."},
        {'k', "Z0#-/@", "a_"},
        {'l', "az", "A0"},
        {'p', " ~", "\x7F\t"},
        {'q', " ~\x7F\x80\xFF", "\t\x1F"},
        {'n', "!/:@[`{~", "a0 "},
        {'s', " \t\n\v\f\r", "a\x1C"},
        {'u', "AZ", "a0"},
        {'v', "AZ09", "a/"},
        {'x', "09AFaf", "Gg"},
        {'w', "aZ0_", "-/"},
    };
    for (const Case& c : cases) {
        // The anchors at both ends make the escape account for the whole one-byte subject, so a
        // match cannot come from an empty stretch.
        const std::string lower = std::string("^\\") + c.letter + "$";
        const std::string upper = std::string("^\\") + char(c.letter - 'a' + 'A') + "$";
        for (const char* m = c.members; *m; ++m) {
            EXPECT_FALSE(search(lower, std::string(1, *m)).empty()) << c.letter << " " << int(*m);
            EXPECT_TRUE(search(upper, std::string(1, *m)).empty()) << c.letter << " " << int(*m);
        }
        for (const char* o = c.others; *o; ++o) {
            EXPECT_TRUE(search(lower, std::string(1, *o)).empty()) << c.letter << " " << int(*o);
            EXPECT_FALSE(search(upper, std::string(1, *o)).empty()) << c.letter << " " << int(*o);
        }
        // A negated class still has to read one byte, so neither form matches an empty subject.
        EXPECT_TRUE(search(lower, "").empty());
        EXPECT_TRUE(search(upper, "").empty());
    }
}

TEST(RegExp, CompileErrors)
{
    // A loop over something that can match nothing is refused, as in "(a*)*" and "(a|)+", but '?'
    // may follow such a group since it does not repeat. The word test "\<*" is allowed although it
    // reads nothing. In "(a))(" the counts agree, yet the second ')' closes a group that was never
    // opened.
    const std::pair<const char*, int> cases[] = {
        {"[z-a]", REGEXP_ERR_RANGE},
        {"[abc", REGEXP_ERR_BRACKETS},
        {"[]", REGEXP_ERR_BRACKETS},
        {"[^", REGEXP_ERR_BRACKETS},
        {"(ab", REGEXP_ERR_PARENTHESES},
        {"ab)", REGEXP_ERR_PARENTHESES},
        {"(a))(", REGEXP_ERR_PARENTHESES},
        {"ab\\", REGEXP_ERR_ESCAPE},
        {"*a", REGEXP_ERR_QUANTIFIER},
        {"a|?", REGEXP_ERR_QUANTIFIER},
        {"(+)", REGEXP_ERR_QUANTIFIER},
        {"a**", REGEXP_ERR_QUANTIFIER},
        {"a*?", REGEXP_ERR_QUANTIFIER},
        {"a+*", REGEXP_ERR_QUANTIFIER},
        {"a??", REGEXP_ERR_QUANTIFIER},
        {"(a*)*", REGEXP_ERR_QUANTIFIER},
        {"(a|)+", REGEXP_ERR_QUANTIFIER},
        {"(a?)+", REGEXP_ERR_QUANTIFIER},
        {"^*", REGEXP_ERR_QUANTIFIER},
        {"$+", REGEXP_ERR_QUANTIFIER},
        // The first error met wins.
        {"(a**", REGEXP_ERR_QUANTIFIER},
        {"[z-a", REGEXP_ERR_RANGE},
        {"(a*)?", REGEXP_OK},
        {"^?", REGEXP_OK},
        {"(a+)+", REGEXP_OK},
        {"\\<*", REGEXP_OK},
        {"a{2}]-}", REGEXP_OK},
    };
    for (const auto& [pattern, code] : cases) {
        Program program(pattern);
        EXPECT_EQ(program.code, code) << pattern;
        // The program pointer is set exactly when the code is REGEXP_OK; after an error there is
        // nothing to free.
        EXPECT_EQ(program.p == nullptr, code != REGEXP_OK) << pattern;
    }
}

// Each unit appended k times, behind a literal run that pads the program to an exact size:
// the largest program compiles, one byte more is refused.
TEST(RegExp, ProgramSizeLimitFollowsTheNodeSizes)
{
    // The cost depends on the copy number because groups with higher numbers take more bytes:
    // "(x)" costs 14, from the 20th copy 16 and from the 128th 18. A change to the node layout
    // must be carried over into this table.
    struct Unit {
        const char* text;
        int (*cost)(int i); // bytes of the i-th copy (1-based)
    };
    const Unit units[] = {
        {"\\d", [](int) { return 4; }},
        {".", [](int) { return 3; }},
        {"[ab]", [](int) { return 6; }},
        {"\\.", [](int) { return 5; }},
        {"\\<", [](int) { return 3; }},
        {"x*", [](int) { return 8; }},
        {"x?", [](int) { return 14; }},
        {"|", [](int) { return 6; }},       // an alternative with a NOTHING
        {"(x)*", [](int i) { return 26 + (i >= 20 ? 2 : 0) + (i >= 128 ? 2 : 0); }},
        {"(x)", [](int i) { return 14 + (i >= 20 ? 2 : 0) + (i >= 128 ? 2 : 0); }},
    };
    // The largest size that still compiles.
    const int limit = REGEXP_CODE_LIMIT - 1;
    for (const Unit& unit : units) {
        // Magic byte, BRANCH, END; then the units; then the padding run (n + 4 bytes).
        int total = 7, k = 0;
        // Stops while at least 5 bytes remain, the least a padding run can take: 4 bytes for its
        // node and one character.
        while (total + unit.cost(k + 1) <= limit - 5) {
            ++k;
            total += unit.cost(k);
        }
        // Fills the rest exactly, since a run of n characters costs n + 4 bytes and so ends on the
        // limit.
        int pad = limit - total - 4;
        ASSERT_GE(pad, 1) << unit.text;
        std::string units;
        for (int i = 0; i < k; ++i)
            units += unit.text;
        // The padding leads, so that it never merges with a unit's literal.
        std::string fits = std::string(std::size_t(pad), 'p') + units;
        // One more character in the run is one byte more, which must tip the program over the
        // limit.
        std::string tooBig = "p" + fits;
        Program ok(fits);
        EXPECT_EQ(ok.code, REGEXP_OK) << unit.text << " x" << k;
        EXPECT_EQ(Program(tooBig).code, REGEXP_ERR_TOO_BIG) << unit.text << " x" << k;
    }
    // The same sum with one literal only: 7 + 4 + 32755 = 32766 bytes fit, and 32756 characters do
    // not.
    EXPECT_EQ(Program(std::string(32755, 'a')).code, REGEXP_OK);
    EXPECT_EQ(Program(std::string(32756, 'a')).code, REGEXP_ERR_TOO_BIG);
}

TEST(RegExp, GroupNumbersAndNestingLimits)
{
    // 32766 groups can still be numbered and fail on the program size. One more group runs into
    // the limit on numbers, which is reported with a different code.
    std::string groups;
    for (int i = 0; i < 32766; ++i)
        groups += "()";
    EXPECT_EQ(Program(groups).code, REGEXP_ERR_TOO_BIG);
    EXPECT_EQ(Program(groups + "()").code, REGEXP_ERR_INTERNAL);
    // A nest far deeper than any program can hold is refused without exhausting the stack.
    const int deep = 200000;
    EXPECT_EQ(Program(std::string(deep, '(') + "a" + std::string(deep, ')')).code, REGEXP_ERR_TOO_BIG);
    // None of these groups is closed, but the size is exceeded before the end of the pattern is
    // reached, so that is the error reported.
    EXPECT_EQ(Program(std::string(deep, '(')).code, REGEXP_ERR_TOO_BIG);
    // As deep as fits still compiles and matches.
    std::string nest = std::string(2000, '(') + "a" + std::string(2000, ')');
    // Groups are numbered by their opening parenthesis, so number 2000 is the innermost. at()
    // throws if there was no match, where an index would read past the end.
    EXPECT_EQ(search(nest, "xa").at(2000), std::make_pair(1, 2));
}

TEST(RegExp, EveryGroupRecordsItsSpanWhateverItsNumber)
{
    // 300 groups take the numbers past 255, which would show a number stored in a single byte.
    std::string pattern, subject;
    for (int i = 0; i < 300; ++i) {
        char c = char('a' + i % 26);
        pattern += std::string("(") + c + ")";
        subject += c;
    }
    // The '#' moves everything by one, so group i covers i to i + 1 and the whole match is 1 to
    // 301. A group number taken for an offset by mistake would have to fit all 300 spans.
    Spans spans = search(pattern, "#" + subject);
    ASSERT_EQ(spans.size(), 301u);
    EXPECT_EQ(spans[0], std::make_pair(1, 301));
    for (int i = 1; i <= 300; ++i)
        EXPECT_EQ(spans[std::size_t(i)], std::make_pair(i, i + 1)) << i;
}

TEST(RegExp, SpanCountLimitsWhatIsWritten)
{
    Program program("(a)(b)(c)");
    ASSERT_EQ(program.code, REGEXP_OK);
    // Six entries for a pattern with four spans, all set to 9, so that an entry left alone can be
    // told from one cleared to -1.
    RegExpSpan spans[6];
    for (RegExpSpan& s : spans)
        s = {9, 9};
    // A count of 2 lets the run write the whole match and group 1 only; entry 2 keeps its 9
    // although group 2 matched.
    EXPECT_EQ(REGEXP_execute(program.p, "xabc", 2, spans), 1);
    EXPECT_EQ(spans[0].start, 1);
    EXPECT_EQ(spans[0].end, 4);
    EXPECT_EQ(spans[1].start, 1);
    EXPECT_EQ(spans[2].start, 9);
    EXPECT_EQ(REGEXP_execute(program.p, "xabc", 6, spans), 1);
    EXPECT_EQ(spans[3].end, 4);
    EXPECT_EQ(spans[4].start, -1); // beyond the groups: cleared, never set
    // With a count of 0 the array is not needed, and null is accepted.
    EXPECT_EQ(REGEXP_execute(program.p, "xabc", 0, spans), 1);
    EXPECT_EQ(REGEXP_execute(program.p, "xabc", 0, nullptr), 1);
    EXPECT_EQ(REGEXP_execute(program.p, "xab", 6, nullptr), 0);
}

TEST(RegExp, SearchShortcutsInTheHeader)
{
    // What the compiler stores to speed up the search: a first character every match must begin
    // with, whether the pattern is tied to the start, and a literal that must occur somewhere.
    struct Case {
        const char* pattern;
        char start;
        int anchored;
        const char* required;
    };
    // In "a*bcd*xy" the star takes the 'd' out of the run, which leaves "bc" and "xy", both two
    // long, and the later one is kept. With a single 'x' at the end "bc" is longer and wins.
    // Patterns with a start character or an anchor store no literal.
    const Case cases[] = {
        {"abc", 'a', 0, nullptr},
        {"^abc", 0, 1, nullptr},
        {"abc*", 'a', 0, nullptr},
        {"a*bcd*xy", 0, 0, "xy"}, // a later literal wins a tie
        {"a*bcd*x", 0, 0, "bc"},
        {"(b+c|d)xyz", 0, 0, "xyz"},
        {"(b?c|d)xyz", 0, 0, nullptr},
        {"\\d+", 0, 0, nullptr},
        {"ab|cd", 0, 0, nullptr},
        {"(^a)", 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        Program program(c.pattern);
        ASSERT_EQ(program.code, REGEXP_OK);
        EXPECT_EQ(program.p->code[0], REGEXP_MAGIC);
        EXPECT_EQ(program.p->startChar, std::uint8_t(c.start)) << c.pattern;
        EXPECT_EQ(program.p->anchored, c.anchored) << c.pattern;
        // The literal is read by its length, not up to a terminator.
        EXPECT_EQ(program.p->required ? std::string(program.p->required, std::size_t(program.p->requiredLength))
                                      : std::string("(none)"),
                  c.required ? c.required : "(none)")
            << c.pattern;
    }
    // A missing required literal ends the search before any attempt clears the spans; a
    // start character still has an attempt at offset 0.
    RegExpSpan span{5, 5};
    // 'a' may be missing, so there is no start character, but "bc" is required and "xyz" does not
    // contain it.
    Program required("a*bc");
    EXPECT_EQ(REGEXP_execute(required.p, "xyz", 1, &span), 0);
    EXPECT_EQ(span.start, 5);
    Program start("bc");
    EXPECT_EQ(REGEXP_execute(start.p, "xyz", 1, &span), 0);
    EXPECT_EQ(span.start, -1);
}

TEST(RegExp, BadArgumentsAndCorruptPrograms)
{
    RegExpProgram* p = nullptr;
    EXPECT_EQ(REGEXP_compile(nullptr, "a"), REGEXP_ERR_ARGUMENT);
    EXPECT_EQ(REGEXP_compile(&p, nullptr), REGEXP_ERR_ARGUMENT);
    EXPECT_EQ(REGEXP_getGroupCount(nullptr), REGEXP_ERR_ARGUMENT);
    Program ab("ab");
    EXPECT_EQ(REGEXP_execute(nullptr, "ab", 0, nullptr), REGEXP_ERR_ARGUMENT);
    EXPECT_EQ(REGEXP_execute(ab.p, nullptr, 0, nullptr), REGEXP_ERR_ARGUMENT);
    // The first byte marks a valid program. With another value both execute and getGroupCount
    // refuse it before they read on.
    ab.p->code[0] = 0x9D;
    EXPECT_EQ(REGEXP_execute(ab.p, "ab", 0, nullptr), REGEXP_ERR_ARGUMENT);
    EXPECT_EQ(REGEXP_getGroupCount(ab.p), REGEXP_ERR_ARGUMENT);

    // magic, BRANCH at 1, then the alternative's first node at 4.
    Program top(".");
    // 99 is no known node type, and here it is the first node the run meets.
    top.p->code[4] = 99;
    EXPECT_EQ(REGEXP_execute(top.p, "x", 0, nullptr), REGEXP_ERR_INTERNAL);
    // Behind a group the same fault is only a failed path.
    Program inGroup("(x)");
    // Node 4 opens the group, and 7 is the node right behind it.
    inGroup.p->code[7] = 99;
    EXPECT_EQ(REGEXP_execute(inGroup.p, "x", 0, nullptr), 0);

    // A code without a text of its own is shown as unsigned 32-bit hex: -12 becomes 0xfffffff4.
    const std::pair<int, const char*> texts[] = {
        {0, "no errors detected"},        {-1, "invalid argument"},
        {-2, "regular expression too big"}, {-3, "out of memory"},
        {-4, "parentheses () not balanced"}, {-5, "invalid character range"},
        {-6, "brackets [] not balanced"},  {-7, "quantifier operator invalid"},
        {-8, "invalid escape \\ sequence"}, {-99, "internal error!"},
        {-12, "unknown error code (0xfffffff4)!"},
    };
    for (const auto& [code, text] : texts)
        EXPECT_EQ(REGEXP_getErrorText(code), text);
}

TEST(CRegExp, MatchesAndCutsGroupTexts)
{
    // Group 4 is the optional tail with its blanks and group 5 the text inside it. The line ends
    // after the third field, so both take no part.
    CRegExp re("^DX de (\\j+):\\b+(\\e+)\\b+(\\k+)(\\b+(.*))?$");
    std::string line = "DX de K1ABC:     14025.0  DL1XYZ";
    ASSERT_TRUE(re.Match(line));
    line.clear(); // the object keeps its own copy
    EXPECT_EQ(re.GetGroup(1), "K1ABC");
    EXPECT_EQ(re.GetGroup(2), "14025.0");
    EXPECT_EQ(re.GetGroup(3), "DL1XYZ");
    // A group left out and a group that matched nothing both give an empty text; only
    // GetGroupStart tells them apart, with -1 for the one left out.
    EXPECT_EQ(re.GetGroup(4), "");
    // "DX de " takes 6 characters, the call and colon 6, five blanks, seven for the frequency and
    // two blanks: 6 + 6 + 5 + 7 + 2 = 26.
    EXPECT_EQ(re.GetGroupStart(3), 26);
    EXPECT_EQ(re.GetGroupStart(5), -1);
    EXPECT_EQ(re.GetGroupStart(6), -1);
    EXPECT_EQ(re.GetGroup(6), "");
    EXPECT_EQ(re.GetGroup(-1), "");
    EXPECT_EQ(re.GetSubstring(6, 5), "K1ABC");
    // A negative start is moved to 0 and the length stays 2. A length past the end is cut, and a
    // negative length or a start beyond the text gives an empty result.
    EXPECT_EQ(re.GetSubstring(-3, 2), "DX");
    EXPECT_EQ(re.GetSubstring(26, 100), "DL1XYZ");
    EXPECT_EQ(re.GetSubstring(5, -1), "");
    EXPECT_EQ(re.GetSubstring(500, 1), "");

    // The colon is missing. A failed match also drops the groups of the earlier one, so old texts
    // cannot be read by mistake.
    EXPECT_FALSE(re.Match("DX de K1ABC 14025.0 DL1XYZ"));
    EXPECT_EQ(re.GetGroup(1), "");
    EXPECT_EQ(re.GetGroupStart(0), -1);
    re.ResetGroups();
    EXPECT_EQ(re.GetGroupStart(0), -1);
}

TEST(CRegExp, ReadsASpotLineGreedily)
{
    // ".*" first runs to the end of the line and then gives back characters until a blank, four
    // digits and 'Z' fit behind it. Of the 25 blanks after "CQ" it returns just one, so callers
    // have to trim group 4 themselves.
    CRegExp re("^DX de (\\j+):\\b*(\\e+)\\b+(\\h+)\\b*(.*)\\b(\\d\\d\\d\\d)Z");
    ASSERT_TRUE(re.Match("DX de K1ABC:     14025.0  DL1XYZ       CQ                         1230Z"));
    EXPECT_EQ(re.GetGroup(1), "K1ABC");
    EXPECT_EQ(re.GetGroup(2), "14025.0");
    EXPECT_EQ(re.GetGroup(3), "DL1XYZ");
    EXPECT_EQ(re.GetGroup(4), "CQ" + std::string(24, ' ')); // leaves one blank for \b
    EXPECT_EQ(re.GetGroup(5), "1230");
    EXPECT_FALSE(re.Match("WWV de W0MU <18>:   SFI=150, A=5, K=1, No Storms -> No Storms"));
}

TEST(CRegExp, ThrowsTheModulesCodes)
{
    // The constructor throws, so no object exists for a bad pattern; reaching the line after it is
    // the failure.
    for (const auto& [pattern, code] : {std::pair<const char*, int>{"(ab", -4}, {"[z-a]", -5}, {"a**", -7}, {"x\\", -8}}) {
        try {
            CRegExp re(pattern);
            ADD_FAILURE() << pattern;
        } catch (const CRegExpException& e) {
            EXPECT_EQ(e.GetCode(), code);
            EXPECT_EQ(e.what(), REGEXP_getErrorText(code));
        }
    }
    // 1 and 0 are the results of a run, match and no match, and must pass; negative codes throw.
    EXPECT_NO_THROW(CRegExp::ThrowIfError(1));
    EXPECT_NO_THROW(CRegExp::ThrowIfError(0));
    EXPECT_THROW(CRegExp::ThrowIfError(-99), CRegExpException);
}

// Every pattern of up to two bytes against a few subjects: a code or a consistent match.
TEST(RegExp, AnyShortPatternGivesAResultOrACode)
{
    const char* subjects[] = {"", "a", "ab \t1\xE9", "((]]\\\\--^^$$", "\x01\x7F\xFF"};
    char pattern[3] = {};
    for (int a = 1; a < 256; ++a) {
        // A second byte of 0 ends the string early, so this loop covers the one-byte patterns too:
        // 255 * 256 = 65280 patterns in all.
        for (int b = 0; b < 256; ++b) {
            pattern[0] = char(a);
            pattern[1] = char(b);
            RegExpProgram* p = nullptr;
            int code = REGEXP_compile(&p, pattern);
            if (code != REGEXP_OK) {
                // Only errors of syntax are possible at this length; too big, out of memory or
                // internal would be wrong.
                ASSERT_TRUE(code == -4 || code == -5 || code == -6 || code == -7 || code == -8) << pattern;
                continue;
            }
            // Two bytes can hold one group at most, "()", so three spans are more than enough.
            RegExpSpan spans[3];
            for (const char* s : subjects) {
                int r = REGEXP_execute(p, s, 3, spans);
                ASSERT_TRUE(r == 0 || r == 1) << pattern;
                if (r == 1) {
                    // The span must be ordered and lie inside the subject; an empty match at its
                    // very end is allowed.
                    ASSERT_TRUE(spans[0].start >= 0 && spans[0].start <= spans[0].end &&
                                spans[0].end <= int(std::strlen(s)))
                        << pattern << " on " << s;
                }
            }
            std::free(p);
        }
    }
}
