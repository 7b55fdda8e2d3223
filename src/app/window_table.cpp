/*
 * Holds the fixed data on the program's 31 information windows and answers questions about it by
 * window index. That index ties the lists together: it is the row in kTable, the target of a menu
 * item and the number in the creation, refresh and band lists. WNDTABLE_refreshAction turns a
 * refresh code into the windows to repaint by joining the frequent and slow lists, and
 * WNDTABLE_parseDefaultOpened turns settings text into indexes. The data is constant, so the
 * functions can be called in any order.
 */
#include "app/window_table.h"

#include <cstdlib>
#include <string>

namespace {
// WNDTABLE_get picks a row by its position and does not look at the index field, so the rows must
// stand in the order of their index values with no gap. A row missing at the end would still
// compile, because std::array fills it with zeros, and its names would be null. The four numbers
// after the help topic are edges, not sizes: the clock's 50, 330, 455, 353 make it 405 wide and 23
// high.
const std::array<tagWINDOW_TABLE_ENTRY, QX_WND_COUNT> kTable = {{
    {QX_WND_SUMMARY, "Summary", 57618, "Summary", "Menu:Windows#Summary", 520, 330, 600, 500, true, false, false, false},
    {QX_WND_GRIDSQUAREMAP, "GridSquare", 57625, "Grid squares map", "Menu:Windows#Worked_Gridsquares", 350, 30, 789, 330, true, false, false, false},
    {QX_WND_CHECKPARTIAL, "CheckPartial", 57626, "Check partial result", "Menu:Windows#Check_Partials", 0, 30, 500, 300, true, true, false, false},
    {QX_WND_RATESHEET, "RateSheet", 57635, "Statistics", "Menu:Windows#Statistics", 0, 30, 600, 450, true, true, false, false},
    {QX_WND_CLOCK, "Clock", 57636, "Clock", "Menu:Windows#Clock", 50, 330, 455, 353, false, false, false, false},
    {QX_WND_VUMETER, "VuMeter", 58495, "Vu-meter", "Menu:Windows#SSB_bargraph", 0, 537, 60, 551, false, false, false, false},
    {QX_WND_RATE, "Rate", 57638, "Rate", "Menu:Windows#Rate", 560, 30, 780, 310, true, false, false, false},
    {QX_WND_GAB, "Gab", 57647, "Gab", "Menu:Windows#Gab", 0, 30, 500, 300, true, true, true, false},
    {QX_WND_MAP, "Map", 57651, "Map", "Menu:Windows#World_Map", 0, 30, 320, 190, true, true, true, true},
    {QX_WND_CHECKCOUNTRY, "CheckCountry", 57661, "Check multipliers", "Menu:Windows#Check_Multipliers", 0, 30, 100, 100, true, false, false, false},
    {QX_WND_ZONE, "Zone", 57666, "Worked zones", "Menu:Windows#Worked_Zones", 0, 30, 500, 300, true, false, false, false},
    {QX_WND_MULT, "Mult", 57669, "Worked DXCC", "Menu:Windows#Worked_DXCC", 0, 30, 500, 300, true, true, true, false},
    {QX_WND_NP1, "NP1", 57688, "N + 1", "Menu:Windows#Check_N_.2B_1", 0, 30, 500, 300, true, true, false, false},
    {QX_WND_RADIO1, "Radio1", 57700, "Radio 1", "Menu:Windows#Radio_1.2C_Radio_2_.28Band_Maps.29", 0, 30, 500, 300, true, true, false, false},
    {QX_WND_RADIO2, "Radio2", 57701, "Radio 2", "Menu:Windows#Radio_1.2C_Radio_2_.28Band_Maps.29", 0, 30, 500, 300, true, true, false, false},
    {QX_WND_PACKETCLUSTER, "PacketCluster", 57702, "DX-Cluster", "Menu:Windows#DX-Cluster_Monitor", 200, 330, 700, 500, true, true, true, false},
    {QX_WND_DXCLUSTERANN, "DxClusterAnn", 57710, "DX-Cluster announcements", "Menu:Windows#DX-Cluster_Announcements", 0, 30, 500, 300, true, true, true, false},
    {QX_WND_SOLAR, "Solar", 57936, "Solar activity", "Menu:Windows#Solar_Activity", 0, 100, 500, 154, true, false, false, false},
    {QX_WND_PARTNER, "Partner", 57727, "Partner", "Menu:Windows#Partner", 0, 100, 1400, 2000, true, false, false, false},
    {QX_WND_STATUS, "Status", 57743, "Status", "Menu:Windows#Status", 0, 100, 500, 154, true, false, false, false},
    {QX_WND_SKED, "Sked", 57754, "Skeds", "Menu:Windows#Skeds", 0, 100, 500, 300, true, true, true, false},
    {QX_WND_CHECKCALL, "CheckCall", 58013, "Check callsign", "Menu:Windows#Check_Callsign", 0, 100, 500, 154, true, false, false, false},
    {QX_WND_SECONDARYRADIO, "SecondaryRadio", 58075, "Secondary radio", "Menu:Windows#Secondary_Radio", 0, 100, 500, 154, true, false, false, false},
    {QX_WND_RTTY1, "Rtty1", 58167, "RTTY (radio 1)", "RTTY#Receive.2Ftransmit_window", 0, 100, 500, 154, true, true, false, false},
    {QX_WND_RTTY2, "Rtty2", 58168, "RTTY (radio 2)", "RTTY#Receive.2Ftransmit_window", 0, 100, 500, 154, true, true, false, false},
    {QX_WND_QSYWIZARD, "QsyWizard", 58184, "QSY Wizard", "Menu:Windows#QSY_Wizard", 0, 100, 500, 154, true, false, false, false},
    {QX_WND_EXTRAINFO, "ExtraInfo", 58490, "Extra information", "Menu:Windows#Extra_Information", 0, 100, 500, 154, true, true, false, false},
    {QX_WND_ZONE2, "Zone2", 58528, "Worked zones 2", "Menu:Windows#Worked_Zones", 0, 30, 500, 300, true, false, false, false},
    {QX_WND_ROTATORS, "Rotators", 58574, "Rotators", "Menu:Windows#Rotators", 0, 100, 500, 154, true, false, false, false},
    {QX_WND_CONTESTRECORDER, "ContestRecorder", 58734, "Contest Recorder", "Menu:Windows#Contest_Recorder", 0, 0, 156, 88, true, false, false, false},
    {QX_WND_NCDXF, "Ncdxf", 59015, "NCDXF/IBP Beacons", "Menu:Windows#NCDXF.2FIBP_Beacons", 0, 0, 156, 88, true, false, false, false},
}};
} // namespace

const std::vector<tagWINDOWS_MENU_ITEM>& WNDTABLE_windowsMenu()
{
    // The last number is a kTable row, not a place in the menu: id 33298 has 27 and so stands for
    // the Zone2 row. Separators carry a null text and -1, so code that walks the list must test
    // the text before using it. The static is built on the first call, and the returned reference
    // stays valid until the program ends.
    static const std::vector<tagWINDOWS_MENU_ITEM> items = {
        {32782, "Worked grid squares", "Alt+L", 1}, {33023, "Worked zones", "Alt+Z", 10},
        {33298, "Worked zones 2", "", 27},           {32824, "Worked DXCC", "Alt+M", 11},
        {0, nullptr, "", -1},                        {33097, "Check callsign", "F9", 21},
        {32822, "Check multipliers", "F10", 9},      {32922, "Search for worked multipliers", "Shift+F10", -2},
        {32784, "Check partials", "F12", 2},         {32863, "N + 1", "F8", 12},
        {32923, "Partner", "", 18},                  {32934, "Status", "Alt+J", 19},
        {32940, "Skeds", "Alt+B", 20},               {33066, "Solar activity", "", 17},
        {33240, "QSY Wizard", "", 25},               {33281, "Extra information", "Alt+X", 26},
        {0, nullptr, "", -1},                        {33282, "Summary", "Alt+S", 0},
        {32797, "Rate", "Alt+R", 6},                 {32786, "Statistics", "Ctrl+F9", 3},
        {32805, "Gab", "Alt+I", 7},                  {32816, "World map", "", 8},
        {0, nullptr, "", -1},                        {32869, "Radio 1", "", 13},
        {32870, "Radio 2", "", 14},                  {33128, "Secondary radio", "", 22},
        {33225, "RTTY (radio 1)", "", 23},           {33226, "RTTY (radio 2)", "", 24},
        {33328, "Rotators", "", 28},                 {0, nullptr, "", -1},
        {32877, "DX-Cluster monitor", "Alt+O", 15},  {32886, "DX-Cluster announcements", "Alt+A", 16},
        {33606, "NCDXF/IBP Beacons", "", 30},        {0, nullptr, "", -1},
        {32787, "Clock", "", 4},                     {33397, "Contest Recorder", "", 29},
        {32794, "SSB bargraph", "", 5},              {0, nullptr, "", -1},
        {33116, "Close all windows", "", -3},
    };
    return items;
}

std::string WNDTABLE_menuText(int index)
{
    // Separators share index -1 and have a null text, so without the text test a call with -1
    // would build a string from null. The menu is asked before the table because the two can
    // differ: index 8 gives "World map" here but "Map" in the table.
    for (const tagWINDOWS_MENU_ITEM& item : WNDTABLE_windowsMenu())
        if (item.text && item.index == index)
            return item.text;
    // The menu has an item for each index 0..30, so this point is reached with numbers such as -1
    // or 31, for which the result is empty.
    const tagWINDOW_TABLE_ENTRY* e = WNDTABLE_get(index);
    return e ? e->title : "";
}

const tagWINDOW_TABLE_ENTRY* WNDTABLE_get(int index)
{
    // Negative numbers are refused too, so a menu item's -1, -2 or -3 can be passed in and gives
    // null.
    return index >= 0 && index < QX_WND_COUNT ? &kTable[index] : nullptr;
}

const std::vector<int>& WNDTABLE_creationOrderFirst()
{
    // Holds 0..22 and 27, each once; WNDTABLE_creationOrderSecond has the other seven. A new
    // window belongs in exactly one of the two lists.
    static const std::vector<int> order = {15, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 27, 11, 12, 13, 14, 16, 18, 19, 20, 17, 21, 22};
    return order;
}

const std::vector<int>& WNDTABLE_creationOrderSecond()
{
    static const std::vector<int> order = {23, 24, 25, 26, 28, 29, 30};
    return order;
}

const std::vector<int>& WNDTABLE_frequentWindows()
{
    // Shares no index with WNDTABLE_slowWindows, so a full refresh that joins both names no window
    // twice. Together they cover 30 of the 31 windows; 22 is left out because the refresh reports
    // it through secondaryStatus.
    static const std::vector<int> windows = {0, 1, 3, 4, 6, 9, 10, 11, 13, 14, 16, 19, 20, 21, 23, 24, 25, 27};
    return windows;
}

const std::vector<int>& WNDTABLE_slowWindows()
{
    static const std::vector<int> windows = {2, 5, 7, 8, 12, 15, 17, 18, 26, 28, 29, 30};
    return windows;
}

const std::vector<int>& WNDTABLE_bandWindows()
{
    static const std::vector<int> windows = {0, 9, 10, 11, 21, 27};
    return windows;
}

// Only describes the repaint; the caller carries it out. A code that matches no branch returns the
// default action, which repaints nothing. lParam matters only for the two RTTY windows.
tagREFRESH_ACTION WNDTABLE_refreshAction(uintptr_t wParam, intptr_t lParam)
{
    tagREFRESH_ACTION action;
    if (wParam == QX_REFRESH_ENTRY) {
        action.entry = true;
    } else if (wParam == QX_REFRESH_FREQUENT || wParam == QX_REFRESH_ALL) {
        action.entry = true;
        action.windows = WNDTABLE_frequentWindows();
        action.secondaryStatus = true;
        // action.windows is already a copy, so adding to it leaves the shared frequent list
        // unchanged. The full refresh ends with 18 + 12 = 30 windows.
        if (wParam == QX_REFRESH_ALL)
            action.windows.insert(action.windows.end(), WNDTABLE_slowWindows().begin(), WNDTABLE_slowWindows().end());
    } else if (wParam == QX_WND_SECONDARYRADIO) {
        action.secondaryStatus = true;
    } else if (wParam == QX_WND_RTTY1 || wParam == QX_WND_RTTY2) {
        // An append is reported in rttyAppend alone and not in windows, so it does not also ask
        // for a repaint. The frequent and full refreshes list 23 and 24 as windows to repaint.
        if (lParam == 1)
            action.rttyAppend = int(wParam);
        else
            action.windows.push_back(int(wParam));
    } else if (wParam < QX_WND_COUNT) {
        // wParam is unsigned, so the upper bound is the only range test needed.
        action.windows.push_back(int(wParam));
    }
    return action;
}

// The text "15 x 40 3" reads as 15, 0, 40 and 3 and returns 15, 0, 3. Duplicates are kept, and an
// empty or blank text gives an empty list.
std::vector<int> WNDTABLE_parseDefaultOpened(const std::string& text)
{
    std::vector<int> indexes;
    size_t pos = 0;
    while (pos < text.size()) {
        // Skips the blanks before a word; when only trailing blanks are left, the search gives
        // npos and the loop ends.
        pos = text.find_first_not_of(" \t", pos);
        if (pos == std::string::npos)
            break;
        const size_t end = text.find_first_of(" \t", pos);
        const std::string word = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        const int index = std::atoi(word.c_str());
        if (index >= 0 && index < QX_WND_COUNT)
            indexes.push_back(index);
        pos = end == std::string::npos ? text.size() : end;
    }
    return indexes;
}
