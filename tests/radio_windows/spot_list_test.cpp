// The radio window's spot list: filtering, the six orders with quality ranking and the
// local-spot group, the radio and other-VFO markers with band-plan tolerance, the walk
// through rows, scrolling, and row texts.
#include "radio/bandmap_spot.h"
#include "radio/spot_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Band = std::vector<std::unique_ptr<tagBANDMAP_SPOT>>;

tagBANDMAP_SPOT* add(Band& band, double khz, const char* call, int origin = SPOT_ORIGIN_CLUSTER)
{
    auto s = std::make_unique<tagBANDMAP_SPOT>();
    std::memset(s.get(), 0, sizeof *s);
    s->dwFrequency = uint32_t(khz * 10 + 0.5);
    std::strncpy(s->szCall, call, sizeof s->szCall - 1);
    s->nOrigin = origin;
    s->nMode = 0;  // CW
    s->bNewQso = 1;
    band.push_back(std::move(s));
    return band.back().get();
}

// A CW segment up to 7040.0 kHz, then a narrow digital segment (mode 2).
tagSPOTLIST_INPUT input(double radioKhz, double otherKhz = 0)
{
    tagSPOTLIST_INPUT in;
    in.radioFrequency = uint32_t(radioKhz * 10 + 0.5);
    in.otherVfoFrequency = uint32_t(otherKhz * 10 + 0.5);
    in.modeAt = [](uint32_t f) { return f < 70400 ? 0 : 2; };
    in.bandwidth = [](int mode) { return mode == 2 ? 400 : 2000; };  // tolerance 10 or 2
    in.isSpot = [](const void*) { return true; };
    return in;
}

std::vector<std::string> calls(const CSpotList& list)
{
    std::vector<std::string> out;
    for (auto* s : list.rows)
        out.push_back(s->szCall);
    return out;
}

TEST(SpotList, RadioMarkerLineOrFillInFrequencyOrder)
{
    Band band;
    add(band, 7010.0, "A1");
    add(band, 7012.0, "B1");
    add(band, 7020.0, "C1");
    CSpotList list;
    list.Build(band, input(7015.0));
    EXPECT_TRUE(list.markerMode);
    EXPECT_EQ(list.radioRow, -1);
    EXPECT_EQ(list.radioInsertionRow, 1);  // line under the 7012.0 row
    EXPECT_EQ(list.currentSpot, nullptr);

    list.Build(band, input(7000.0));
    EXPECT_EQ(list.radioInsertionRow, -1);  // above the first row
    list.Build(band, input(7030.0));
    EXPECT_EQ(list.radioInsertionRow, 2);

    // Within 1 kHz (2000 Hz / 2): the row is filled, no line.
    list.Build(band, input(7012.5, 7019.5));
    EXPECT_EQ(list.radioRow, 1);
    EXPECT_EQ(list.radioInsertionRow, -2);
    EXPECT_STREQ(list.currentSpot->szCall, "B1");
    EXPECT_EQ(list.otherRow, 2);
    EXPECT_EQ(list.otherInsertionRow, -2);
    EXPECT_STREQ(list.otherVfoSpot->szCall, "C1");
}

TEST(SpotList, NeighbouringSegmentNarrowsTolerance)
{
    Band band;
    add(band, 7039.5, "EDGE");
    CSpotList list;
    // 0.8 kHz above: inside the CW half bandwidth (1 kHz) but the digital segment above cuts
    // the tolerance to 0.2 kHz.
    list.Build(band, input(7040.3));
    EXPECT_EQ(list.radioRow, -1);
    list.Build(band, input(7039.7));
    EXPECT_EQ(list.radioRow, 0);
}

TEST(SpotList, FiltersDupesMultsQtcersAndQuality)
{
    Band band;
    add(band, 7001, "DUPE")->bNewQso = 0;
    add(band, 7002, "MULT")->bMult2 = 1;
    add(band, 7003, "QTC")->nQtcCount = 3;
    auto* q = add(band, 7004, "SKQ", SPOT_ORIGIN_SKIMMER);
    q->cQuality = 'Q';
    auto* v = add(band, 7005, "SKV", SPOT_ORIGIN_SKIMMER);
    v->cQuality = 'V';
    CSpotList list;
    list.filter.Parse("V-B-");
    list.Build(band, input(7000));
    EXPECT_EQ(calls(list), (std::vector<std::string>{"DUPE", "MULT", "QTC", "SKV"}));

    auto in = input(7000);
    in.phone = true;  // the quality filter is inactive in the phone category
    list.Build(band, in);
    EXPECT_EQ(list.rows.size(), 5u);

    list.options.hideDupes = true;
    list.options.multsOnly = true;
    list.Build(band, in);
    EXPECT_EQ(calls(list), (std::vector<std::string>{"MULT"}));

    list.options = {};
    list.options.qtcersOnly = true;
    list.Build(band, in);  // not a QTC contest: the switch has no effect
    EXPECT_EQ(list.rows.size(), 5u);
    in.qtcContest = true;
    list.Build(band, in);
    EXPECT_EQ(calls(list), (std::vector<std::string>{"QTC"}));
}

TEST(SpotList, SortOrdersQualityRankAndLocalGroup)
{
    Band band;
    auto* a = add(band, 7001, "K1ZZ");
    auto* b = add(band, 7002, "DL1A");
    auto* c = add(band, 7003, "W1AW");
    a->lgmtTime = 300, b->lgmtTime = 100, c->lgmtTime = 200;
    a->nHeading = 90, b->nHeading = 45, c->nHeading = 45;
    a->nPriority = 1, b->nPriority = 2, c->nPriority = 1;
    a->nPoints = 1, b->nPoints = 2, c->nPoints = 3;
    CSpotList list;
    const std::vector<std::pair<int, std::vector<std::string>>> cases = {
        {0, {"K1ZZ", "DL1A", "W1AW"}},
        {1, {"DL1A", "W1AW", "K1ZZ"}},
        {2, {"DL1A", "K1ZZ", "W1AW"}},
        {3, {"DL1A", "W1AW", "K1ZZ"}},
        {4, {"DL1A", "W1AW", "K1ZZ"}},
        {5, {"W1AW", "DL1A", "K1ZZ"}},
    };
    for (const auto& [order, expected] : cases) {
        list.SetSortOrder(order);
        list.Build(band, input(7100));
        EXPECT_EQ(calls(list), expected) << "order " << order;
    }
    // A worse quality rank goes below whatever the order.
    b->byQualityRank = 3;
    list.SetSortOrder(2);
    list.Build(band, input(7100));
    EXPECT_EQ(calls(list), (std::vector<std::string>{"K1ZZ", "W1AW", "DL1A"}));
    list.options.disableQualitySorting = true;
    list.Build(band, input(7100));
    EXPECT_EQ(calls(list), (std::vector<std::string>{"DL1A", "K1ZZ", "W1AW"}));

    // Order 0 without quality sorting keeps the store's order untouched.
    Band unordered;
    add(unordered, 7005, "HIGH");
    add(unordered, 7001, "LOW");
    list.SetSortOrder(0);
    list.Build(unordered, input(7100));
    EXPECT_EQ(calls(list), (std::vector<std::string>{"HIGH", "LOW"}));

    // Local spots on top: two local spots out of order are swapped into order, and the
    // markers are off.
    Band mixed;
    add(mixed, 7009, "LOC2", SPOT_ORIGIN_LOCAL);
    add(mixed, 7002, "CLU");
    add(mixed, 7004, "LOC1", SPOT_ORIGIN_LOCAL);
    list.options = {};
    list.options.localSpotsOnTop = true;
    list.Build(mixed, input(7100));
    EXPECT_FALSE(list.homogeneous);
    EXPECT_FALSE(list.markerMode);
    EXPECT_EQ(calls(list), (std::vector<std::string>{"LOC1", "LOC2", "CLU"}));

    // Only local spots: as without the option.
    Band locals;
    add(locals, 7001, "L1", SPOT_ORIGIN_LOCAL);
    add(locals, 7005, "L2", SPOT_ORIGIN_LOCAL);
    list.Build(locals, input(7003));
    EXPECT_TRUE(list.homogeneous);
    EXPECT_TRUE(list.markerMode);
    EXPECT_EQ(list.radioInsertionRow, 0);
}

TEST(SpotList, WalksInFrequencyAndListOrder)
{
    Band band;
    add(band, 7010, "A");
    add(band, 7020, "B")->bNewQso = 0;
    add(band, 7030, "C");
    CSpotList list;
    list.Build(band, input(7015));
    EXPECT_STREQ(list.NextRow(false, 70150)->szCall, "C");  // B is worked
    EXPECT_STREQ(list.NextRow(true, 70150)->szCall, "B");
    EXPECT_STREQ(list.PreviousRow(false, 70150)->szCall, "A");
    EXPECT_EQ(list.NextRow(true, 70400), nullptr);  // nothing above

    list.SetSortOrder(2);  // by call: A, B, C
    list.currentSpot = nullptr;
    list.Build(band, input(7100));
    EXPECT_STREQ(list.NextRow(true, 0)->szCall, "A");  // no current spot: row 0
    EXPECT_STREQ(list.NextRow(false, 0)->szCall, "C");
    EXPECT_EQ(list.NextRow(true, 0), nullptr);  // end of list
    list.currentSpot = nullptr;
    EXPECT_STREQ(list.PreviousRow(true, 0)->szCall, "C");  // no current: last row
    list.options.hideDupes = false;
    EXPECT_STREQ(list.PreviousRow(false, 0)->szCall, "A");

    // The current spot leaves the store: the walk goes on from its place.
    list.currentSpot = list.rows[1];
    auto* gone = list.rows[1];
    auto in = input(7100);
    in.isSpot = [gone](const void* p) { return p != gone; };
    band.erase(band.begin() + 1);
    list.Build(band, in);
    EXPECT_EQ(list.currentSpot, nullptr);
    EXPECT_EQ(list.rememberedRow, 1);
    EXPECT_STREQ(list.NextRow(true, 0)->szCall, "C");
    EXPECT_EQ(list.rememberedRow, -1);
}

TEST(SpotList, ScrollStaysWithinRows)
{
    CSpotList list;
    list.lastFirstRow = 5;
    list.Scroll(3);
    EXPECT_EQ(list.firstVisibleRow, 5);
    list.Scroll(2);
    EXPECT_EQ(list.firstVisibleRow, 5);
    list.Scroll(1);
    EXPECT_EQ(list.firstVisibleRow, 4);
    list.Scroll(0);
    list.Scroll(1);
    EXPECT_EQ(list.firstVisibleRow, 0);
}

TEST(SpotList, RowTexts)
{
    Band band;
    auto* s = add(band, 14025.0, "DL1ABC", SPOT_ORIGIN_SKIMMER);
    s->nHeading = 45, s->nHeading2 = 225;
    s->cQuality = 'V';
    std::strcpy(s->szExchange, "14");
    tagSPOTLIST_OPTIONS o;
    tagSPOTLIST_TEXT_CONTEXT c;
    EXPECT_EQ(SPOTLIST_rowText(*s, o, c), " 14025.0 #DL1ABC");
    o.khzOnly = true;
    EXPECT_EQ(SPOTLIST_rowText(*s, o, c), "025.0 #DL1ABC");
    o = {};
    o.heading = o.longPath = o.exchange = o.spotQuality = true;
    EXPECT_EQ(SPOTLIST_rowText(*s, o, c), " 14025.0  45\xB0 225\xB0 #DL1ABC 14 V");
    c.usesVhfPrefix = true;
    c.miles = true;
    s->nHeading2 = 100;
    EXPECT_EQ(SPOTLIST_rowText(*s, o, c), " 14025.0  45\xB0    62 mi #DL1ABC 14 V");
    c = {};
    c.qtcContest = true;
    o = {};
    o.qtc = true;
    o.exchange = true;
    s->nQtcCount = 7;
    s->dwQsxFrequency = 1;
    s->nOrigin = SPOT_ORIGIN_LOCAL;
    EXPECT_EQ(SPOTLIST_rowText(*s, o, c), " 14025.0 ~*DL1ABC 7");
}

}  // namespace
