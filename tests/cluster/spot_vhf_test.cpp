// Spots in a locator contest: the locator comes from the comment (not one after "IN"),
// the exchange is the locator, the headings are the bearing and the distance in km, and
// the points are the QSO's kilometres.
#include "cluster/spot_store.h"
#include "rules/contest_ids.h"
#include "rules_vhf/vhf_log_fixture.h"

#include <cstring>

using namespace vhftest;

namespace {

tagBANDMAP_SPOT* findSpot(int band, const char* call)
{
    for (const auto& s : BANDMAP_getBandList(band))
        if (std::strcmp(s->szCall, call) == 0)
            return s.get();
    return nullptr;
}

} // namespace

TEST_F(VhfLog, SpotsOfALocatorContestCarryTheLocatorDistanceAndPoints)
{
    Station s;
    s.call = "SM5XYZ";
    s.grid = "JO89KJ";
    s.sent = "";
    s.contest = QX_CONTEST_IARU_VHF;
    openPatched(s, {{"OH1AA", B144, CW, 1440500, "599001", 0}}, {locator(0, "KP20LE")});
    ASSERT_TRUE(BANDMAP_addSpot(1440600, 0, 0, "LA1BB", "JO59LL 599", "DL1ZZ", "1200z", 0));
    ASSERT_TRUE(BANDMAP_addSpot(1440700, 0, 0, "OZ1CC", "QRV IN JO65HQ", "DL1ZZ", "1200z", 0));
    ASSERT_TRUE(BANDMAP_addSpot(1440800, 0, 0, "OH1AA", "KP20LE", "DL1ZZ", "1200z", 0));
    const tagBANDMAP_SPOT* la = findSpot(B144, "LA1BB");
    ASSERT_NE(la, nullptr);
    EXPECT_STREQ(la->szLocator, "JO59LL");
    EXPECT_STREQ(la->szExchange, "JO59LL");
    EXPECT_EQ(la->nHeading2, 335);
    EXPECT_GT(la->nHeading, 180);
    EXPECT_EQ(la->bNewQso, 1);
    EXPECT_EQ(la->nPoints, 335);
    const tagBANDMAP_SPOT* oz = findSpot(B144, "OZ1CC");
    ASSERT_NE(oz, nullptr);
    EXPECT_STREQ(oz->szLocator, "");
    EXPECT_EQ(oz->nHeading2, 0);
    const tagBANDMAP_SPOT* oh = findSpot(B144, "OH1AA");
    ASSERT_NE(oh, nullptr);
    EXPECT_EQ(oh->bNewQso, 0);
    EXPECT_EQ(oh->nPoints, 0);
}
