#include <gtest/gtest.h>

#include <cmath>

#include "maps/geo_path.h"

namespace {

constexpr double kR = 111.2 * 180.0 / 3.14159265358979323846;
constexpr double kRad = 3.14159265358979323846 / 180.0;

// Arc length in km between two points on the 111.2 km-per-degree sphere.
double arcKm(const tagLOCATOR_COORDINATES& a, const tagLOCATOR_COORDINATES& b)
{
    double p1 = a.latitude * kRad, p2 = b.latitude * kRad, dl = (b.longitude - a.longitude) * kRad;
    double c = std::sin(p1) * std::sin(p2) + std::cos(p1) * std::cos(p2) * std::cos(dl);
    return std::acos(std::clamp(c, -1.0, 1.0)) * kR;
}

bool isEdge(const tagLOCATOR_COORDINATES& p) { return std::fabs(p.longitude) == 180.0; }

// Every step but the last is 300 km; the last computed point, under 300 km short of the end,
// is left out, so the last step is under 600 km. Edge pairs lie at +-180 and are skipped over.
void expectStepsOf300(const std::vector<tagLOCATOR_COORDINATES>& pts, bool longPath)
{
    std::vector<tagLOCATOR_COORDINATES> real;
    for (size_t i = 0; i < pts.size(); ++i) {
        if (i + 1 < pts.size() && isEdge(pts[i]) && isEdge(pts[i + 1]) &&
            pts[i].longitude == -pts[i + 1].longitude) {
            ++i;
            continue;
        }
        real.push_back(pts[i]);
        EXPECT_LE(std::fabs(pts[i].longitude), 180.0) << i;
    }
    for (size_t i = 0; i + 1 < real.size(); ++i) {
        double km = arcKm(real[i], real[i + 1]);
        bool last = i + 2 == real.size();
        if (last) {
            EXPECT_LT(km, 600.0) << i;
        } else if (!longPath) {
            EXPECT_NEAR(km, 300.0, 1e-6) << i;
        } else {
            EXPECT_LT(km, 600.0) << i; // the first half ends at the antipode as a path does
        }
    }
}

TEST(GeoPath, DestinationUsesTheFixedStepAndLeavesLongitudeUnwrapped)
{
    // Along the equator eastward 300 km is 300 / 111.2 degrees.
    tagLOCATOR_COORDINATES p = GEOPATH_destination({0, 179}, 90, 300);
    EXPECT_NEAR(p.latitude, 0, 1e-9);
    EXPECT_NEAR(p.longitude, 179 + 300 / 111.2, 1e-9);
    // Due north 1000 km.
    tagLOCATOR_COORDINATES n = GEOPATH_destination({10, 20}, 0, 1000);
    EXPECT_NEAR(n.latitude, 10 + 1000 / 111.2, 1e-9);
    EXPECT_NEAR(n.longitude, 20, 1e-9);
}

TEST(GeoPath, ShortPathEndsAndSteps)
{
    struct Case {
        tagLOCATOR_COORDINATES a, b;
        size_t count; // 0: not checked
    };
    const Case cases[] = {
        {{48.1, 11.6}, {48.1, 11.6}, 0u},        // equal: empty
        {{48.1, 11.6}, {50.0, 8.7}, 2u},         // under 300 km: the two ends
        {{51.5, -0.1}, {40.7, -74.0}, 0u},       // London - New York
        {{-33.9, 151.2}, {51.5, -0.1}, 0u},      // Sydney - London, long
        {{0, 0}, {0, 300 * 10 / 111.2}, 11u},    // ten whole steps on the equator, then the end
    };
    for (const Case& c : cases) {
        CGeoPathSP sp(c.a, c.b);
        const auto& pts = sp.Points();
        if (c.a.latitude == c.b.latitude && c.a.longitude == c.b.longitude) {
            EXPECT_TRUE(pts.empty());
            continue;
        }
        ASSERT_GE(pts.size(), 2u);
        if (c.count) {
            EXPECT_EQ(pts.size(), c.count);
        }
        EXPECT_EQ(pts.front().latitude, c.a.latitude);
        EXPECT_EQ(pts.front().longitude, c.a.longitude);
        EXPECT_EQ(pts.back().latitude, c.b.latitude);
        EXPECT_EQ(pts.back().longitude, c.b.longitude);
        expectStepsOf300(pts, false);
        // The whole-degree bearings, recomputed each step, keep the path on the great circle:
        // the sum of its steps is close to the arc.
        double total = 0;
        for (size_t i = 0; i + 1 < pts.size(); ++i)
            if (!(isEdge(pts[i]) && isEdge(pts[i + 1])))
                total += arcKm(pts[i], pts[i + 1]);
        EXPECT_NEAR(total, arcKm(c.a, c.b), 0.01 * arcKm(c.a, c.b) + 1);
    }
}

TEST(GeoPath, CrossingThePacificHoldsOneEdgePair)
{
    // Tokyo to Honolulu, eastward over the antimeridian.
    CGeoPathSP sp({35.7, 139.7}, {21.3, -157.9});
    const auto& pts = sp.Points();
    int pairs = 0;
    size_t at = 0;
    for (size_t i = 0; i + 1 < pts.size(); ++i)
        if (pts[i].longitude == 180 && pts[i + 1].longitude == -180) {
            ++pairs;
            at = i;
            EXPECT_EQ(pts[i].latitude, pts[i + 1].latitude);
        }
    ASSERT_EQ(pairs, 1);
    for (size_t i = at + 1; i < pts.size(); ++i) {
        EXPECT_GE(pts[i].longitude, -180);
        EXPECT_LE(pts[i].longitude, 180);
    }
    for (size_t i = 0; i < at; ++i)
        EXPECT_GT(pts[i].longitude, 0);
    for (size_t i = at + 2; i < pts.size(); ++i)
        EXPECT_LT(pts[i].longitude, 0);
    // Westward the pair is the other way round.
    CGeoPathSP back({21.3, -157.9}, {35.7, 139.7});
    int reverse = 0;
    for (size_t i = 0; i + 1 < back.Points().size(); ++i)
        if (back.Points()[i].longitude == -180 && back.Points()[i + 1].longitude == 180)
            ++reverse;
    EXPECT_EQ(reverse, 1);
}

TEST(GeoPath, EdgePairBeforeTheEndOnlyWhenBothLieBeyond175)
{
    const double step = 300 / 111.2;
    // The last computed point lands on 178 E, the end lies at 179.5 W within 300 km.
    CGeoPathSP split({0, 178 - 2 * step}, {0, -179.5});
    const auto& pts = split.Points();
    ASSERT_EQ(pts.size(), 5u);
    EXPECT_NEAR(pts[1].longitude, 178 - step, 1e-9);
    EXPECT_EQ(pts[2].longitude, 180);
    EXPECT_EQ(pts[3].longitude, -180);
    EXPECT_NEAR(pts[2].latitude, 0, 1e-9);
    EXPECT_EQ(pts[4].longitude, -179.5);

    // The end on the same side: no pair.
    CGeoPathSP same({0, 170 - 2 * step}, {0, 171});
    for (const auto& p : same.Points())
        EXPECT_LT(std::fabs(p.longitude), 180);
}

TEST(GeoPath, LongPathNeeds3000Km)
{
    // On the equator a rounded distance of 2999 km gives no long path, 3000 km one.
    CGeoPathLP shortOne({0, 0}, {0, 2999.4 / 111.2}, nullptr);
    EXPECT_TRUE(shortOne.Points().empty());
    CGeoPathLP atLimit({0, 0}, {0, 2999.6 / 111.2}, nullptr);
    EXPECT_FALSE(atLimit.Points().empty());
}

TEST(GeoPath, LongPathGoesThroughTheAntipodeOfTheMiddleOnce)
{
    tagLOCATOR_COORDINATES a{48.1, 11.6}, b{40.7, -74.0};
    CGeoPathSP sp(a, b);
    const auto& mid = sp.Points()[sp.Points().size() / 2];
    tagLOCATOR_COORDINATES x{-mid.latitude, mid.longitude + 180 > 180 ? mid.longitude - 180 : mid.longitude + 180};
    for (const std::vector<tagLOCATOR_COORDINATES>* given : {&sp.Points(), (const std::vector<tagLOCATOR_COORDINATES>*)nullptr}) {
        CGeoPathLP lp(a, b, given);
        const auto& pts = lp.Points();
        ASSERT_GT(pts.size(), 10u);
        EXPECT_EQ(pts.front().latitude, a.latitude);
        EXPECT_EQ(pts.front().longitude, a.longitude);
        EXPECT_EQ(pts.back().latitude, b.latitude);
        EXPECT_EQ(pts.back().longitude, b.longitude);
        int seen = 0;
        for (const auto& p : pts)
            if (p.latitude == x.latitude && p.longitude == x.longitude)
                ++seen;
        EXPECT_EQ(seen, 1);
        expectStepsOf300(pts, true);
        // It goes the other way round: far longer than the short path.
        double total = 0;
        for (size_t i = 0; i + 1 < pts.size(); ++i)
            if (!(isEdge(pts[i]) && isEdge(pts[i + 1])))
                total += arcKm(pts[i], pts[i + 1]);
        EXPECT_NEAR(total, 2 * 3.14159265358979323846 * kR - arcKm(a, b), 0.01 * total);
    }
}

} // namespace
