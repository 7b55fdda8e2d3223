// The log-check report templates of IOTA and All Asian DX compile with the program's
// pattern engine (the IOTA lines hold inner double quotes).
#include "foundation/regexp/reg_exp.h"
#include "rules/asia/asia_log_check.h"

#include <gtest/gtest.h>

namespace {

void expectCompiles(const char* pattern)
{
    if (!pattern)
        return;
    try {
        CRegExp compiled(pattern);
    } catch (const CRegExpException& e) {
        ADD_FAILURE() << pattern << ": " << e.what();
    }
}

TEST(AsiaLogCheck, EveryPatternCompiles)
{
    const struct {
        const char* name;
        const AsiaLcrTemplate& t;
        size_t sections, lines, bands;
    } cases[] = {{"IOTA", ASIA_iotaLogCheck(), 1, 8, 7}, {"All Asian", ASIA_allAsianLogCheck(), 3, 5, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.t.sections.size(), c.sections);
        EXPECT_EQ(c.t.bandMap.size(), c.bands);
        size_t lines = 0;
        for (const AsiaLcrSection& s : c.t.sections) {
            expectCompiles(s.start);
            expectCompiles(s.end);
            for (const AsiaLcrLine& l : s.body) {
                ++lines;
                expectCompiles(l.pattern);
                // Groups are numbered from 1 and each fills one field. (The All Asian "Unique"
                // line names a seventh group its pattern lacks; the report leaves that field empty.)
                for (size_t i = 0; i < l.captures.size(); ++i)
                    EXPECT_EQ(l.captures[i].first, int(i) + 1) << l.pattern;
            }
        }
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(AsiaLogCheck, IotaRowsKeepTheirInnerQuotes)
{
    const std::string first = ASIA_iotaLogCheck().sections[0].body[0].pattern;
    EXPECT_NE(first.find(R"(<div class = "ubnw">)"), std::string::npos);
    const std::string last = R"(<td   ><div class = "ubnw">(Broken:Callsign)</div></td>)";
    ASSERT_GE(first.size(), last.size());
    EXPECT_EQ(first.substr(first.size() - last.size()), last);
}

} // namespace
