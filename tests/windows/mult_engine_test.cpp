// The multipliers window's layout pass on sections of its own making: passes, filters,
// continent grouping, wrapping, the orange rule, bookmarks and line counts that do not
// depend on the scroll position, the continent order and the prefix digit grid.
#include "rules/current_rules.h"
#include "rules/output_facts.h"
#include "rules/rules_factory.h"
#include "windows/multipliers/mult_engine.h"
#include "windows/multipliers/mult_layouts.h"
#include "windows/multipliers/zone_view.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace mult;

namespace {

// Items with a continent and the set of (band) cells worked, with a QSO count per cell.
struct Item {
    std::string label;
    int continent;
    // A band that is missing from the map has not been worked. The count matters beyond that only
    // for the orange rule, which separates one QSO from several.
    std::map<int, int> qsos; // band -> QSO count
};

// bands and bandNames run in parallel, as do modes and modeLetters, so a change to one needs the
// same change to the other. The band numbers have gaps on purpose of the log's numbering: 2 is 80
// m, 3 is 40 m, 5 is 20 m.
Bands threeBands()
{
    Bands b;
    b.bands = {2, 3, 5};
    b.bandNames = {"80", "40", "20"};
    b.modes = {0};
    b.modeLetters = {'C'};
    b.shownBandCount = 3;
    return b;
}

// The callbacks keep a reference to the items, not a copy. The vector must therefore outlive each
// Run that uses the section, which is why the tests pass named vectors and not temporaries.
Section section(const std::vector<Item>& items, bool grouped)
{
    Section s;
    s.count = int(items.size());
    s.label = [&items](int i) {
        char text[32];
        // Short labels are padded on the left to five characters, "AAA" becoming "  AAA :";
        // labels() takes the padding and colon off again.
        std::snprintf(text, sizeof text, "%5s :", items[size_t(i)].label.c_str());
        return std::string(text);
    };
    s.advance = 8;
    // An ungrouped section leaves the continent callback unset and gets no header bars: the narrow
    // window test counts five item lines and a blank one, with none for a bar.
    if (grouped)
        s.continent = [&items](int i) { return items[size_t(i)].continent; };
    // The middle argument is ignored here and in atMostOnce, so all cells of one band answer
    // alike.
    s.notWorked = [&items](int i, int, int band) { return items[size_t(i)].qsos.count(band) == 0; };
    // Also true for a band without any QSO. It does not tell "once" from "never"; notWorked has to
    // settle that.
    s.atMostOnce = [&items](int i, int, int band) {
        auto it = items[size_t(i)].qsos.find(band);
        return it == items[size_t(i)].qsos.end() || it->second <= 1;
    };
    // One cell per band of threeBands(). A section with cells per mode needs bands times modes
    // instead.
    s.slotCount = 3;
    return s;
}

// The defaults give 50 characters to a line and 100 lines, enough for the small sections to be
// drawn whole. With a line height of 10, a position in pixels is the line number times ten.
Metrics metrics(int width = 400, int height = 1000, int scroll = 0)
{
    Metrics m;
    m.charWidth = 8;
    m.lineHeight = 10;
    m.clientWidth = width;
    m.clientHeight = height;
    m.scroll = scroll;
    return m;
}

// The labels drawn, in drawing order.
std::vector<std::string> labels(const Output& out)
{
    std::vector<std::string> l;
    for (const Text& t : out.texts)
        if (t.colour == MULTIPLIERS) {
            // Label texts are recognised by their colour alone; the band cells have other colours
            // and are left out.
            std::string s = t.text.substr(0, t.text.find(':'));
            s.erase(0, s.find_first_not_of(' '));
            s.erase(s.find_last_not_of(' ') + 1);
            l.push_back(s);
        }
    return l;
}

// The items differ in how many bands are worked: 3, 1, 0, 2 and 1. Continent 1 is Europe and 2
// North America. AAA has two QSOs on its last band so that the orange rule finds both kinds of
// cell in one item.
const std::vector<Item> kItems = {
    {"AAA", 1, {{2, 1}, {3, 1}, {5, 2}}}, // clean sweep
    {"BBB", 1, {{3, 1}}},                 // one band
    {"CCC", 1, {}},                       // never worked
    {"DDD", 1, {{2, 1}, {5, 1}}},         // two bands
    {"EEE", 2, {{2, 3}}},                 // another continent
};

} // namespace

namespace {

// What the rule set of a contest id answers, asked of one made for it alone.
template <class Question>
auto askRules(int contestId, Question question)
{
    // The rule set exists only between create and destroy, so the question must be asked in
    // between and its answer must be a value that does not point into the rules.
    RULES_create(contestId, 0);
    const auto answer = question();
    RULES_destroy();
    return answer;
}

} // namespace

TEST(MultEngine, DisplaySettingsPassesAndFiltersAsTheSettingsSay)
{
    // The settings are, in order, hideCleanSweeps, hideNeverWorked, order and privateFeatures.
    // Order 0 keeps the item order. Order 1 puts items with more worked bands first and keeps the
    // item order among equals: AAA 3, DDD 2, BBB and EEE 1, CCC 0. Bands count, not QSOs, so EEE
    // with three QSOs on one band stays behind BBB.
    struct Case {
        Display display;
        std::vector<std::string> shown;
    } cases[] = {
        {{false, false, 0, false}, {"AAA", "BBB", "CCC", "DDD", "EEE"}},
        {{false, false, 1, false}, {"AAA", "DDD", "BBB", "EEE", "CCC"}},
        {{true, false, 1, false}, {"DDD", "BBB", "EEE", "CCC"}},
        {{true, false, 0, false}, {"BBB", "CCC", "DDD", "EEE"}},
        {{false, true, 0, false}, {"AAA", "BBB", "DDD", "EEE"}},
        {{true, true, 1, false}, {"DDD", "BBB", "EEE"}},
    };
    for (const Case& c : cases) {
        // A fresh engine for each case, as Run adds to the output that Finish hands over.
        CMultEngine e(metrics(), c.display, threeBands());
        e.Run(section(kItems, false));
        EXPECT_EQ(labels(e.Finish()), c.shown) << c.display.hideCleanSweeps << c.display.hideNeverWorked << c.display.order;
    }
}

TEST(MultEngine, ContinentsGroupTheItemsUnderTheirBarsInTheWindowsOrder)
{
    Display d;
    CMultEngine e(metrics(), d, threeBands());
    // North America first: its item waits for its own bar though it comes last.
    e.Run(section(kItems, true), {2, -1, 1});
    const Output out = e.Finish();
    ASSERT_EQ(out.bars.size(), 2u);
    EXPECT_EQ(out.bars[0].text, "North America");
    EXPECT_EQ(out.bars[1].text, "Europe");
    EXPECT_EQ(labels(out), (std::vector<std::string> {"EEE", "AAA", "BBB", "CCC", "DDD"}));
    // Two items to a line: bar, EEE's line and a blank, bar, two lines and a blank.
    EXPECT_EQ(out.lines, 7);
    EXPECT_EQ(out.bookmarks[1].position, 3 * 10);
}

TEST(MultEngine, AContinentWhoseItemsAreHiddenShowsItsBarAndABlankLineBeforeTheNext)
{
    const std::vector<Item> items = {{"AAA", 1, {}}, {"EEE", 2, {{2, 1}}}};
    Display d;
    // This hides AAA, Europe's only item, while the bar and bookmark of Europe remain.
    d.hideNeverWorked = true;
    CMultEngine e(metrics(), d, threeBands());
    e.Run(section(items, true), {1, 2});
    const Output out = e.Finish();
    ASSERT_EQ(out.bookmarks.size(), 2u);
    EXPECT_EQ(out.bookmarks[0].position, 0);
    EXPECT_EQ(out.bookmarks[1].position, 2 * 10); // Europe's bar, a blank line, then NA
    EXPECT_EQ(labels(out), std::vector<std::string> {"EEE"});
}

TEST(MultEngine, BookmarksAndLineCountDoNotDependOnTheScrollPosition)
{
    // Fifty items for each of six continents. As every third item is unworked, continents 1 and 4
    // hold only unworked items and the other four only items worked on one band.
    std::vector<Item> items;
    for (int i = 0; i < 300; ++i)
        items.push_back({"P" + std::to_string(i), 1 + i % 6, i % 3 ? std::map<int, int> {{2, 1}} : std::map<int, int> {}});
    Display d;
    // Sorting by worked bands needs several passes over the items, and the line count must come
    // out the same with them.
    d.order = 1;
    auto run = [&](int scroll) {
        CMultEngine e(metrics(200, 120, scroll), d, threeBands());
        e.Run(section(items, true), {5, 6, 1, 2, 3, 4});
        return e.Finish();
    };
    const Output top = run(0);
    // 35 starts in the middle of a line, and the last value scrolls by the full height of the
    // content. Lines outside the window must still be counted, or the later bookmarks would move.
    for (int scroll : {35, 700, 1890, top.lines * 10}) {
        const Output out = run(scroll);
        EXPECT_EQ(out.lines, top.lines) << scroll;
        ASSERT_EQ(out.bookmarks.size(), top.bookmarks.size());
        for (size_t n = 0; n < out.bookmarks.size(); ++n)
            EXPECT_EQ(out.bookmarks[n].position, top.bookmarks[n].position) << scroll;
        // Only what intersects the client area is drawn.
        for (const Text& t : out.texts)
            EXPECT_TRUE(t.y >= -10 && t.y <= 120) << t.y;
    }
}

TEST(MultEngine, ANarrowWindowShowsOneItemPerLine)
{
    Display d;
    // 20 pixels hold only two characters, less than a single item. The item is still placed, and
    // the next one starts a new line.
    CMultEngine e(metrics(20), d, threeBands());
    e.Run(section(kItems, false));
    const Output out = e.Finish();
    EXPECT_EQ(out.lines, 6); // five lines and the blank one
}

TEST(MultEngine, ACellWorkedOnceIsOrangeOnlyWithPrivateFeatures)
{
    for (bool privateFeatures : {false, true}) {
        Display d;
        d.privateFeatures = privateFeatures;
        CMultEngine e(metrics(), d, threeBands());
        // Its counts are 1, 1 and 2, so with private features the first two cells turn orange and
        // the third stays in the Worked colour.
        const std::vector<Item> one = {kItems[0]};
        e.Run(section(one, false));
        const Output out = e.Finish();
        std::vector<Colour> cells;
        for (const Text& t : out.texts)
            if (t.colour != MULTIPLIERS)
                cells.push_back(t.colour);
        const Colour once = privateFeatures ? ORANGE : WORKED;
        EXPECT_EQ(cells, (std::vector<Colour> {once, once, WORKED}));
    }
}

TEST(MultEngine, PerModeCellsNameTheBandAndTheModeLetter)
{
    Bands b = threeBands();
    b.modes = {0, 1};
    b.modeLetters = {'C', 'S'};
    Display d;
    CMultEngine e(metrics(), d, b);
    const std::vector<Item> one = {kItems[1]};
    Section s = section(one, false);
    s.perMode = true;
    // Three bands times two modes. The cells run through the modes within each band, so 80S comes
    // before 40C.
    s.slotCount = 6;
    e.Run(s);
    std::vector<std::string> cells;
    for (const Text& t : e.Finish().texts)
        if (t.colour != MULTIPLIERS)
            cells.push_back(t.text);
    EXPECT_EQ(cells, (std::vector<std::string> {"80C", "80S", "40C", "40S", "20C", "20S"}));
}

TEST(MultEngine, ContinentOrderStartsWithTheOwnContinentAndSkipsThoseThatDoNotCount)
{
    auto all = [](int) { return true; };
    // The order starts at the own continent and wraps after the last: from 5 of 6 it goes 5, 6, 1.
    // The second argument is the number of continents, so with 7 the wrap comes after 7.
    EXPECT_EQ(MULT_continentOrder(5, 6, all), (std::vector<int> {5, 6, 1, 2, 3, 4}));
    EXPECT_EQ(MULT_continentOrder(2, 7, all), (std::vector<int> {2, 3, 4, 5, 6, 7, 1}));
    // A continent that does not count leaves -1 in its place, and the list keeps its full length.
    EXPECT_EQ(MULT_continentOrder(1, 6, [](int k) { return k == 2; }), (std::vector<int> {-1, 2, -1, -1, -1, -1}));
    // An unknown own continent: every continent, from Europe, each with its bar.
    EXPECT_EQ(MULT_continentOrder(0, 6, all), (std::vector<int> {1, 2, 3, 4, 5, 6}));
}

// The stem is the prefix without its last digit, and a row holds the ten cells of one stem. A row
// ends when the next prefix has another stem: DL1, DL10, DL5 have the stems DL, DL1, DL, which
// makes three rows, with DL opened twice.
TEST(MultEngine, TheDigitGridGivesOneRowPerStemAndAlwaysEnds)
{
    struct Case {
        std::vector<std::string> prefixes;
        std::vector<std::string> worked; // cells in the Worked colour, in order
        int rows;
    } cases[] = {
        {{"DL1", "DL5"}, {"DL1", "DL5"}, 1},
        {{"DL1", "DL10", "DL5"}, {"DL1", "DL10", "DL5"}, 3},
        // A prefix without a final digit takes a row of its own.
        {{"DL1", "DL5", "DLA"}, {"DL1", "DL5", "DLA"}, 2},
    };
    for (const Case& c : cases) {
        Display d;
        CMultEngine e(metrics(10), d, threeBands());
        MULT_paintDigitGrid(e, c.prefixes);
        // The rows are flushed by MULT_finishFlow, not by Finish alone as after Run. No blank line
        // follows them, so the line count equals the number of rows.
        const Output out = MULT_finishFlow(e);
        std::vector<std::string> worked;
        int cells = 0;
        for (const Text& t : out.texts) {
            ++cells;
            if (t.colour == WORKED) {
                std::string s = t.text;
                s.erase(0, s.find_first_not_of(' '));
                s.erase(s.find_last_not_of(' ') + 1);
                worked.push_back(s);
            }
        }
        EXPECT_EQ(worked, c.worked);
        EXPECT_EQ(out.lines, c.rows); // one row per line in a narrow window
        // A row has ten cells, worked or not, except the row of DLA, which has one: 10 * 2 - 9 =
        // 11.
        EXPECT_EQ(cells, 10 * c.rows - (c.prefixes.back() == "DLA" ? 9 : 0));
    }
}

TEST(MultEngine, TheLayoutIsChosenByContestIdAsTheTableSays)
{
    // The layout depends on more than the id. 500 and 2700 change with the own station being DX,
    // and the locator flag does not force the grid: 303 and 410 keep the continent layout, and 20
    // gets none.
    struct Case {
        int id;
        bool locator, dx;
        Layout layout;
    } cases[] = {
        {200, false, false, Layout::EntitiesByContinent}, {11, true, false, Layout::GridSquares},
        {31, true, false, Layout::GridSquares},           {132, true, false, Layout::GridSquares},
        {250, true, false, Layout::GridSquares},          {303, true, false, Layout::EntitiesByContinent},
        {410, true, false, Layout::EntitiesByContinent},  {20, true, false, Layout::None},
        {4, false, false, Layout::HqStations},            {304, false, true, Layout::HqStations},
        {201, false, false, Layout::PrefixDigitGrid},     {2405, false, false, Layout::PrefixDigitGrid},
        {2412, false, false, Layout::PrefixDigitGrid},    {301, false, false, Layout::EntitiesAndDistricts},
        {302, false, false, Layout::CisLayout},           {500, false, true, Layout::Prefixes},
        {500, false, false, Layout::EntitiesByContinent}, {1900, false, true, Layout::Prefixes},
        {1700, false, false, Layout::Prefixes},           {1001, false, false, Layout::Zones},
        {1406, false, false, Layout::Zones},              {1800, false, false, Layout::Zones},
        {3200, false, false, Layout::Zones},              {3300, false, false, Layout::Zones},
        {1300, false, false, Layout::IotaReferences},     {1303, false, false, Layout::HeadquartersAndEntities},
        {1402, false, false, Layout::ZonesAndPrefixes},   {1404, false, false, Layout::ZonesAndPrefixes},
        {1405, false, false, Layout::ZonesAndPrefixes},   {1403, false, false, Layout::ZonesAndEntities},
        {1903, false, false, Layout::EntitiesAndCallAreas}, {2000, false, false, Layout::ListAndEntities},
        {2410, false, false, Layout::PrefixesAndEntities}, {2700, false, true, Layout::PrefixesAndEec},
        {2700, false, false, Layout::EntitiesByContinent}, {1200, false, false, Layout::EntitiesByContinent},
    };
    for (const Case& c : cases) {
        const Choice choice = MULT_chooseLayout(askRules(c.id, RULES_getMultLayout), c.locator, c.dx);
        // Comparing the names rather than the enum values makes a failure readable.
        EXPECT_STREQ(MULT_layoutName(choice.layout), MULT_layoutName(c.layout)) << c.id;
    }
    // The choice carries flags besides the layout.
    EXPECT_TRUE(MULT_chooseLayout(askRules(1001, RULES_getMultLayout), false, false).secondList);
    EXPECT_TRUE(MULT_chooseLayout(askRules(301, RULES_getMultLayout), false, false).homeStation);
    EXPECT_FALSE(MULT_chooseLayout(askRules(2000, RULES_getMultLayout), false, true).homeStation);
}

TEST(MultEngine, SomeContestsShowWithFixedDisplaySettings)
{
    // Both hide settings are on here, so finding them off below shows that the contest's own
    // setting took over.
    const Display stored {true, true, 1, false};
    for (int id : {201, 1300, 2405, 2412}) {
        const Display d = MULT_forcedDisplay(askRules(id, RULES_getMultWindowFlags), stored);
        EXPECT_EQ(d.order, 0);
        EXPECT_FALSE(d.hideCleanSweeps || d.hideNeverWorked);
    }
    for (int id : {30, 33, 250, 3501}) {
        const Display d = MULT_forcedDisplay(askRules(id, RULES_getMultWindowFlags), stored);
        EXPECT_EQ(d.order, 1);
        EXPECT_FALSE(d.hideCleanSweeps || d.hideNeverWorked);
    }
    // A contest without fixed settings gets the stored ones back unchanged.
    const Display d = MULT_forcedDisplay(askRules(200, RULES_getMultWindowFlags), stored);
    EXPECT_TRUE(d.hideCleanSweeps && d.hideNeverWorked && d.order == 1);
}

TEST(MultEngine, TheZoneViewOffersTheDisplaysTheContestAllows)
{
    // The UBA spring contest on 80 m never shows all bands; the ON contest of the same rule
    // set does.
    struct Case {
        // Each row allows at most one of the three displays. The mixed flag can change which: 105
        // offers bands and modes together when mixed, and all bands otherwise.
        int id;
        bool mixed;
        bool allBands, allModes, bandsAndModes;
    } cases[] = {
        {200, true, true, false, false},   {102, true, false, true, false},  {105, true, false, false, true},
        {105, false, true, false, false},  {2701, false, false, false, false}, {2704, false, true, false, false},
        {2705, false, false, false, false}, {1301, true, false, true, false},
    };
    for (const Case& c : cases) {
        const zone::Allowed a = zone::ZONEVIEW_allowedDisplays(askRules(c.id, RULES_getZoneViewFlags), c.mixed);
        EXPECT_EQ(a.display[zone::ALL_BANDS], c.allBands) << c.id;
        EXPECT_EQ(a.display[zone::ALL_MODES], c.allModes) << c.id;
        EXPECT_EQ(a.display[zone::ALL_BANDS_AND_MODES], c.bandsAndModes) << c.id;
    }
}
