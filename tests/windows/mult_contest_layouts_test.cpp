// Each layout of the multipliers window drawn from a real log of a contest that calls for
// it: its header bars in order, and the colours of chosen cells.
#include "log/file/log_accessors.h"
#include "rules/contest_ids.h"
#include "rules/output_facts.h"
#include "rules/rules_access.h"
#include "windows/mult_contest_cases.h"

#include <cstdio>

using namespace multtest;


class MultContestLayouts : public MultLog {};

TEST_F(MultContestLayouts, EachContestDrawsItsLayout)
{
    const bool verbose = std::getenv("QX_MULT_DUMP") != nullptr;
    for (const LayoutCase& c : layoutCases()) {
        SCOPED_TRACE(c.name);
        for (const auto& [name, text] : c.files)
            countryFile(name, text);
        open(c.contest, c.modeCategory, c.qsos, 0, c.own, c.sent);
        const Choice choice =
            MULT_chooseLayout(RULES_getMultLayout(), RULES_isLocatorContest() != 0, RULES_isOwnStationDx() != 0);
        EXPECT_STREQ(MULT_layoutName(choice.layout), MULT_layoutName(c.layout));
        const Output out = MULT_paint(view());
        if (verbose) {
            std::printf("%s: mixed %d\n", c.name, RULES_isMixedMode());
            dump(out);
        }
        ASSERT_GE(out.bars.size(), c.bars.size());
        for (size_t n = 0; n < c.bars.size(); ++n)
            EXPECT_EQ(out.bars[n].text, c.bars[n]);
        for (const Cell& cell : c.cells)
            EXPECT_EQ(colourOf(out, cell.label, cell.cell), int(cell.colour)) << cell.label << " " << cell.cell;
        EXPECT_GT(out.lines, 0);
        LOG_openLog("", 1);
    }
}
