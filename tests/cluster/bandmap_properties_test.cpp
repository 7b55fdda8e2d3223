// New spot lifetimes from the band-map properties: stored when changed, then the spots
// reloaded from the spot file when a lifetime grew (unless spot logging is off) or aged
// at once when one shrank.
#include "cluster/bandmap_properties.h"
#include "cluster_fixture.h"
#include "foundation/band_utils.h"

namespace {

using clustertest::ClusterTest;
using clustertest::B20;

class BandmapLifetimes : public ClusterTest {};

TEST_F(BandmapLifetimes, TheDecisionFollowsWhichLifetimeGrewOrShrank)
{
    enum { K = BANDMAPPROPS_LIFETIMES_KEPT, R = BANDMAPPROPS_LIFETIMES_RELOADED, A = BANDMAPPROPS_LIFETIMES_AGED };
    struct Case {
        int cluster, local; // new values; both start at 30
        int noLogging;
        int expected;
    };
    const Case cases[] = {
        {30, 30, 0, K}, {30, 60, 0, R}, {10, 60, 0, R}, {30, 60, 1, K}, {10, 60, 1, A},
        {30, 10, 0, A}, {60, 10, 0, R}, {60, 10, 1, A}, {60, 30, 0, R}, {60, 30, 1, K},
        {10, 30, 0, A}, {10, 30, 1, A},
    };
    for (const Case& c : cases) {
        BANDMAP_setClusterSpotLifetime(30);
        BANDMAP_setLocalSpotsLifetime(30);
        DXANN_setLoggingDisabled(c.noLogging);
        EXPECT_EQ(BANDMAPPROPS_applyLifetimes(c.cluster, c.local), c.expected)
            << c.cluster << " " << c.local << " " << c.noLogging;
        EXPECT_EQ(BANDMAP_getClusterSpotLifetime(), c.cluster);
        EXPECT_EQ(BANDMAP_getLocalSpotsLifetime(), c.local);
    }
    DXANN_setLoggingDisabled(0);
    int stored = 0;
    QxSettings().GetSettingInt(SECTION_Bandmap, KEY_Bandmap_ClusterSpotLifetime, 0, stored);
    EXPECT_EQ(stored, 10);
}

TEST_F(BandmapLifetimes, AShorterLifetimeAgesAtOnceALongerOneBringsBackTheSpotFile)
{
    BANDMAP_setClusterSpotLifetime(30);
    BANDMAP_setLocalSpotsLifetime(30);
    ASSERT_TRUE(cluster(140250, "JA1AA")); // live: written to the spot file
    ASSERT_TRUE(cluster(140300, "JA2BB", "DL1ZZ", 0, "", 0, TOOLS_getUtcTime() - 20 * 60));
    EXPECT_EQ(calls(B20).size(), 2u);
    EXPECT_EQ(BANDMAPPROPS_applyLifetimes(10, 30), BANDMAPPROPS_LIFETIMES_AGED);
    EXPECT_EQ(calls(B20), std::vector<std::string>{"JA1AA"});

    BANDMAP_deleteAllSpots();
    EXPECT_TRUE(calls(B20).empty());
    EXPECT_EQ(BANDMAPPROPS_applyLifetimes(60, 30), BANDMAPPROPS_LIFETIMES_RELOADED);
    EXPECT_EQ(calls(B20), std::vector<std::string>{"JA1AA"});
}

} // namespace
