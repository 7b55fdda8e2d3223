// The sixteen layouts of the multipliers window, chosen by the rule set, each a sequence of
// sections of the layout pass over the open log's trackers and lists; the window's
// continent order and the display settings the contest allows.
#pragma once
#include "rules/rules.h"
#include "windows/multipliers/mult_engine.h"

#include <string>
#include <vector>

namespace mult {

enum class Layout {
    None,
    EntitiesByContinent,
    CisLayout,
    PrefixesAndEntities,
    EntitiesAndCallAreas,
    HqStations,
    IotaReferences,
    Prefixes,
    PrefixDigitGrid,
    ListAndEntities,
    EntitiesAndDistricts,
    HeadquartersAndEntities,
    PrefixesAndEec,
    GridSquares,
    Zones,
    ZonesAndEntities,
    ZonesAndPrefixes,
};

struct Choice {
    Layout layout = Layout::EntitiesByContinent;
    bool homeStation = false; // own station not DX
    bool secondList = false;  // zones over the second multiplier list
};

// The layout of the rule set's kind (RULES_getMultLayout).
Choice MULT_chooseLayout(RulesMultLayout kind, bool locatorContest, bool ownStationDx);
const char* MULT_layoutName(Layout layout);

// What the window holds between paints.
struct View {
    Metrics metrics;
    Display display;
    std::vector<int> continentOrder;
    bool callArea = false;
};

// The shown bands, contest modes and entry-line band and mode of the open log.
Bands MULT_currentBands();
// The continent order of the current contest (own continent first).
std::vector<int> MULT_currentContinentOrder();
// The display settings a contest shows with, whatever is stored (the rule set's
// RULES_getMultWindowFlags).
Display MULT_forcedDisplay(unsigned multWindowFlags, Display stored);
// The call-area flag: the contest's multiplier kinds include call areas.
bool MULT_usesCallAreas();

// Runs the current contest's layout. lines is the line count the scroll range takes.
Output MULT_paint(const View& view);

// The prefix digit grid over prefixes in text order: rows of the ten digits after each
// stem, the worked prefixes in the Worked colour.
void MULT_paintDigitGrid(CMultEngine& engine, const std::vector<std::string>& prefixes);
// The line count of a free-flow layout: the last line counts when it holds something.
Output MULT_finishFlow(CMultEngine& engine);

// The worked keys of the prefix index in text order (the digit grid's and the prefix
// sections' items).
std::vector<std::string> MULT_workedPrefixes();
// The text order of the tracker iterations: byte-wise.
void MULT_sortText(std::vector<std::string>& items);
// Numeric order when every item begins with a digit, else text order.
void MULT_sortZones(std::vector<std::string>& items);

struct HqItem {
    std::string key;
    int firstQso = -1;
};
// The worked HQ keys with the QSO that first gave each, by key.
std::vector<HqItem> MULT_workedHqKeys();
// The worked values of the misc-info tracker, text order.
std::vector<std::string> MULT_workedMiscInfo(int room);

} // namespace mult
