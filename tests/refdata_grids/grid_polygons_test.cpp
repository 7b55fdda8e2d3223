// The grid-square outlines: points of grids, containment by the vertical-edge count, the
// checks of a locator-contest log opened with a test-written GRIDS.DTA, the caches, the
// entities of a grid, and files that must not load.
#include "refdata_files_fixture.h"

#include "log/file/log_accessors.h"
#include "log/store/qso_record.h"

#include <gtest/gtest.h>

namespace {

using namespace vhftest;
using namespace reftest;

TEST(GridPoints, CentresOfFieldsSquaresAndSubsquares)
{
    // A field is 480 units wide, a square 48 and a subsquare 2, and the point is the centre of the
    // smallest part given. For JO62QM, x is 9*480 + 6*48 + 16*2 + 1 = 4641 and y is 14*480 + 2*48
    // + 12*2 + 1 = 6841. With wrap set, AL moves east by a full turn of 18*480 = 8640, from 240 to
    // 8880.
    struct Case {
        const char* grid;
        int wrap, x, y;
    } cases[] = {
        {"JJ", 0, 4560, 4560},     {"JJ00", 0, 4344, 4344}, {"JJ00AA", 0, 4321, 4321},
        {"JO62QM", 0, 4641, 6841}, {"AL", 1, 8880, 5520},  {"AL", 0, 240, 5520},
        {"JL", 1, 4560, 5520}, // J is east of I: never moved
    };
    for (const Case& c : cases) {
        int x = 0, y = 0;
        GRIDS_gridToPoint(c.grid, c.wrap, &x, &y);
        EXPECT_EQ(x, c.x) << c.grid;
        EXPECT_EQ(y, c.y) << c.grid;
    }
}

TEST(GridContainment, EdgesAtOrEastOfThePointCount)
{
    tagGRID_ENTITY dl;
    // Index 1 is the level of four-character squares. Two rectangles share the side x = 4608, and
    // each lists only its vertical edges as x, lower y and upper y.
    dl.box[1] = {4512, 6720, 4656, 7200};
    dl.polygons[1] = {{{4512, 6720, 4608, 7200}, {{4512, 6720, 7200}, {4608, 6720, 7200}}},
                      {{4608, 6720, 4656, 7200}, {{4608, 6720, 7200}, {4656, 6720, 7200}}}};
    // At x 4608 the first rectangle has one edge at or east of the point, an odd count, so the
    // point is inside. At 4512 it has two. JO50 itself ends at y 6768, so with y 6800 it is the
    // point passed in that decides, while the grid selects the level.
    const tagGRID_POINT onRightSide{4608, 6800}, onLeftSide{4512, 6800}, outsideBox{4700, 6800};
    EXPECT_EQ(GRIDS_entityContains(&dl, "JO50", &onRightSide), 1) << "an edge at the point's x counts";
    EXPECT_EQ(GRIDS_entityContains(&dl, "JO50", &onLeftSide), 0) << "both sides count: even";
    EXPECT_EQ(GRIDS_entityContains(&dl, "JO50", &outsideBox), 0);
    // Without a point the grid has to supply one: the centre of JO62 is 4632, 6840, which has a
    // single edge of the second rectangle, 4656, to its east.
    EXPECT_EQ(GRIDS_entityContains(&dl, "JO62", nullptr), 1);
    EXPECT_EQ(GRIDS_entityContains(&dl, "JO", nullptr), 0) << "no polygons at the field level";
    EXPECT_EQ(GRIDS_entityContains(&dl, "JO62QM00", nullptr), 0) << "no fourth level";
}

class GridLog : public VhfLog {
protected:
    std::vector<Qso> qsos(const std::vector<const char*>& calls)
    {
        std::vector<Qso> out;
        // The index goes into the exchange, 599100, 599101 and so on, which keeps the contacts
        // distinct.
        for (size_t i = 0; i < calls.size(); ++i)
            out.push_back({calls[i], B144, CW, 1443000, "599" + std::to_string(100 + i), int(i)});
        return out;
    }
    void openWith(const std::vector<std::pair<const char*, const char*>>& callAndGrid)
    {
        std::vector<const char*> calls;
        std::vector<Patch> patches;
        for (size_t i = 0; i < callAndGrid.size(); ++i) {
            calls.push_back(callAndGrid[i].first);
            // Each locator is tied to its contact by index, so calls and patches must stay in the
            // same order.
            patches.push_back(locator(int(i), callAndGrid[i].second));
        }
        Station s;
        s.call = "F5XYZ";
        s.grid = "JN18EU";
        s.sent = "";
        s.contest = QX_CONTEST_IARU_VHF;
        openPatched(s, qsos(calls), patches);
    }
    // Collects the stored check results in log order: 0 is accepted, 1 is refused and 2 is a
    // malformed locator.
    std::vector<int> results()
    {
        std::vector<int> out;
        for (int i = 0; i < LOG_getQsoCount(); ++i)
            out.push_back(LOG_getQso(i)->byGridCheck);
        return out;
    }
};

TEST_F(GridLog, EveryLoadedQsoGetsItsResultAndRepeatsComeFromTheCaches)
{
    // The outline file has to exist before the log is opened, because opening the log is what
    // loads it.
    writeGrids(gridsFile(sampleEntities()));
    openWith({{"F6ABC", "JN18EU"},
              {"F6ABD", "JO62QM"},
              {"DL1ABC", "JN18"},
              {"DL1ABD", "JO62QM"},
              {"HB9ABC", "JN47"},   // no outline for HB: accepted
              {"F6ABE", "jn18eu"},  // lower case: malformed
              {"F6ABF", "JN18E"},   // odd length
              {"UA0ABC", "AP"},     // across the date line
              {"F6ABG", "JN18EU"},  // the cached answer
              {"F6ABH", "JO62QM"}}); // the cached refusal
    EXPECT_TRUE(GRIDS_isLoaded());
    EXPECT_EQ(GRIDS_getInfoText(), "2026.12.01.01");
    EXPECT_EQ(results(), (std::vector<int>{0, 1, 1, 0, 0, 2, 2, 0, 0, 1}));
    int accepted = 0, rejected = 0;
    GRIDS_getCacheCounts(&accepted, &rejected);
    // Five contacts are accepted, but F6ABG repeats F with JN18EU and HB has no outline to check,
    // which leaves three entries. The cache goes by entity and grid, not by call.
    EXPECT_EQ(accepted, 3) << "F JN18EU, DL JO62QM, UA9 AP";
    // Of the three refusals F6ABH repeats F with JO62QM, which leaves two. Malformed locators are
    // not counted in either cache.
    EXPECT_EQ(rejected, 2) << "F JO62QM, DL JN18";

    // A call and a grid alone, as the exchange database checks them at load.
    EXPECT_EQ(GRIDS_checkCallGrid("DL2XYZ", "JO50"), 0);
    EXPECT_EQ(GRIDS_checkCallGrid("DL2XYZ", "JN38"), 1);
    // The grid just refused for DL2XYZ passes with /MM, since a maritime mobile station is not
    // tied to its country's outline.
    EXPECT_EQ(GRIDS_checkCallGrid("DL2XYZ/MM", "JN38"), 0);
    EXPECT_EQ(GRIDS_checkCallGrid("DL2XYZ", "JN18EU99"), 2);
    EXPECT_EQ(GRIDS_checkCallGrid("QQ0QQ", "JN38"), 0) << "a call without entity";
}

TEST_F(GridLog, EntitiesOfAGrid)
{
    writeGrids(gridsFile(sampleEntities()));
    openWith({{"F6ABC", "JN18EU"}});
    // RP and AP lie on either side of the date line, with centres at x 8400 and 240. Moved by a
    // full turn of 8640, AP becomes 8880 and lies next to RP, so both can belong to UA9.
    struct Case {
        const char* grid;
        const char* entities;
    } cases[] = {{"JN", "F"}, {"JO62QM", "DL"}, {"JN18", "F"}, {"AP", "UA9"}, {"RP", "UA9"},
                 {"KN", ""},  {"jn", ""},       {"", ""}};
    for (const Case& c : cases) {
        std::string out;
        GRIDS_findEntitiesOfGrid(c.grid, out);
        EXPECT_EQ(out, c.entities) << c.grid;
    }
    // Names are appended to what the string already holds, with a comma and a space between. The
    // loop above starts from an empty string each time and so sees no separator.
    std::string out = "prefix";
    GRIDS_findEntitiesOfGrid("JO", out);
    EXPECT_EQ(out, "prefix, DL");
}

TEST_F(GridLog, DamagedFilesDoNotLoadAndAcceptEveryGrid)
{
    writeGrids(gridsFile(sampleEntities()));
    // A good file is loaded first, so each failed load below must also drop the outlines held
    // before it.
    openWith({{"F6ABC", "JN18EU"}});
    const std::string good = gridsFile(sampleEntities());
    const std::string head = gridsHeader();
    // Wraps one damaged entity in a valid header and the eight zero bytes that end the file, so
    // that the entity is the only reason to refuse it.
    auto withEntity = [&](std::string entity) { return head + entity + std::string(8, '\0'); };
    Entity f = sampleEntities()[0];
    std::string unterminatedKey = entityBytes(f);
    // Eight letters fill the key field completely and leave no room for a terminating zero.
    unterminatedKey.replace(0, 8, "ABCDEFGH");
    std::string negativeCount = entityBytes(f);
    // The counts are 16-bit with the low byte first: FF FF reads as -1, and FF 7F, used below, as
    // 32767, far more than the file holds.
    negativeCount[36] = char(0xFF), negativeCount[37] = char(0xFF);
    std::string hugeCount = entityBytes(f);
    hugeCount[40] = char(0xFF), hugeCount[41] = char(0x7F);
    std::string hugeEdges = entityBytes(f);
    hugeEdges[42 + 8] = char(0xFF), hugeEdges[42 + 9] = char(0x7F); // the first polygon's edge count
    std::string foreignMagic = good;
    foreignMagic.replace(0, 4, "GRIP");
    std::string version = gridsHeader("2026", 99) + good.substr(head.size());
    struct Case {
        const char* name;
        std::string bytes;
        bool write = true;
    } cases[] = {
        {"missing", "", false},
        {"foreign", foreignMagic},
        {"version 99", version},
        {"truncated in a polygon", good.substr(0, good.size() - 30)},
        {"no end record", good.substr(0, good.size() - 8)},
        {"header only", head.substr(0, 20)},
        {"unterminated key", withEntity(unterminatedKey)},
        {"negative polygon count", withEntity(negativeCount)},
        {"polygon count beyond the file", withEntity(hugeCount)},
        {"edge count beyond the file", withEntity(hugeEdges)},
    };
    for (const Case& c : cases) {
        // The file from the previous step has to go, or the "missing" case would find the good one
        // written at the start.
        std::remove((QxApp().GetExtraPath() + "GRIDS.DTA").c_str());
        if (c.write)
            writeGrids(c.bytes);
        GRIDS_load();
        EXPECT_FALSE(GRIDS_isLoaded()) << c.name;
        EXPECT_EQ(GRIDS_getInfoText(), "") << c.name;
        // The same call and grid are refused once outlines are loaded, as the last check of this
        // test shows, so 0 here means that no outline was consulted.
        EXPECT_EQ(GRIDS_checkCallGrid("F6ABC", "JO62QM"), 0) << c.name;
        EXPECT_EQ(GRIDS_checkCallGrid("F6ABC", "JO62Q"), 2) << c.name << ": malformed stays malformed";
    }

    // A polygon without edges is dropped; the rest of the file still loads.
    Entity dl = sampleEntities()[1];
    std::string bytes = entityBytes(dl);
    const std::string firstPolygon = polygonBytes(dl.levels[0][0], 2);
    const size_t at = bytes.find(firstPolygon);
    // Replacing at npos would throw, so the test stops here if the polygon's bytes are not found.
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, firstPolygon.size(), polygonBytes({4320, 6720, 4800, 7200, {}}, -3));
    // DL, with its dropped polygon, comes before F, so reading has to resume at the right byte for
    // F to load at all.
    writeGrids(head + bytes + entityBytes(f) + std::string(8, '\0'));
    GRIDS_load();
    ASSERT_TRUE(GRIDS_isLoaded());
    // The field level of DL has lost its polygon and contains nothing, while its square level
    // still answers for JO62.
    EXPECT_EQ(GRIDS_entityContains(GRIDS_findEntity("DL"), "JO", nullptr), 0);
    EXPECT_EQ(GRIDS_entityContains(GRIDS_findEntity("DL"), "JO62", nullptr), 1);
    EXPECT_EQ(GRIDS_checkCallGrid("F6ABC", "JO62QM"), 1);
}

} // namespace
