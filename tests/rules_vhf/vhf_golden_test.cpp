// A log of the grid-square family written as Cabrillo, byte for byte against a file under
// tests/data/output (QX_UPDATE_GOLDEN=1 rewrites it; review the difference before
// committing). The claimed score is the score of the summary.
#include "vhf_log_fixture.h"

#include "output/makelog.h"
#include "output/output_fields.h"
#include "rules/contest_ids.h"
#include "rules/rules_access.h"

#include <cstdlib>

namespace {

using namespace vhftest;

using VhfGolden = VhfLog;

TEST_F(VhfGolden, ArrlVhfLogWritesItsCabrilloFile)
{
    Station s;
    s.call = "W1XYZ";
    s.grid = "FN42HN";
    s.sent = "";
    s.contest = QX_CONTEST_ARRL_VHF_JAN;
    s.modeCategory = 2;
    // 1 + 1 + 2 + 4 points, squares FN31 on 50 and 144, FN20 on 432 and 1296: 8 x 4 = 32.
    openPatched(s,
                {{"K1AA", B50, SSB, 501000, "59", 0}, {"K1AA", B144, SSB, 1443000, "59", 4},
                 {"W2BB", B432, CW, 4322000, "599", 9}, {"W2BB", B1296, CW, 12962000, "599", 15}},
                {locator(0, "FN31"), locator(1, "FN31"), locator(2, "FN20"), locator(3, "FN20")},
                "arrl_vhf.qx4");
    tagSUMMARY_CELL cell;
    for (int row = 0; RULES_getSummaryCell(row, 0, &cell, 0) >= 0; ++row)
        for (int column = 1; RULES_getSummaryCell(row, column, &cell, 0) >= 0; ++column) {
        }
    EXPECT_EQ(POINTS_getExtra(), 32);
    const std::string base = dir.file("arrl_vhf");
    tagCABRILLO_OPTIONS cabrillo;
    cabrillo.bCertificate = 1;
    MAKELOG_do(base, MAKELOG_CABRILLO, nullptr, nullptr, nullptr, &cabrillo, nullptr, nullptr, nullptr);
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().text;
    qxtest::expectGoldenFile(base + ".log", "arrl_vhf.log");
    const std::string bytes = qxtest::readFile(base + ".log");
    EXPECT_NE(bytes.find("CLAIMED-SCORE: 32\r\n"), std::string::npos);
}

} // namespace
