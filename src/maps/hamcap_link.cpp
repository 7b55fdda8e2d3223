/*
 * Keeps the link's four settings in module variables and offers two functions without side
 * effects, one mapping a band and one picking a solar report. HAMCAP_init loads the variables from
 * the settings store; until then the getters answer with the initial values below. The setters
 * change variable and store together. The link flag is cleared in several places and set nowhere,
 * so HAMCAP_isReady ends in 0 on every path.
 */
#include "maps/hamcap_link.h"

#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "maps/solar_data.h"
#include "rules/rules_access.h"

namespace {

enum : int { HAMCAP_TAB_PARAMETERS = 0, HAMCAP_TAB_CHARTS = 1, HAMCAP_TAB_LAST = 4 };
enum : int { HAMCAP_PASS_NONE = 0, HAMCAP_PASS_LATEST = 1, HAMCAP_PASS_WWV = 2, HAMCAP_PASS_WCY = 3 };

// The link's state: whether the automation object exists and its version word. Both stay
// cleared here, as no local server can be started.
bool g_linked = false;
unsigned g_version = 0;

int g_tab = HAMCAP_TAB_CHARTS;
int g_inBackground = 0;
int g_indexPassing = HAMCAP_PASS_LATEST;
int g_indexPriority = 0;

int readInt(unsigned key, int defaultValue)
{
    // Preset to the default, so the result is defined even if the store leaves it untouched.
    int value = defaultValue;
    QxSettings().GetSettingInt(SECTION_HamCap, key, defaultValue, value);
    return value;
}

void readSettings()
{
    g_tab = readInt(KEY_HamCap_Tab, HAMCAP_TAB_CHARTS);
    // A stored tab outside 0..4, such as 7, becomes 0, whereas the default handed to the store for
    // this key is 1.
    if (g_tab < HAMCAP_TAB_PARAMETERS || g_tab > HAMCAP_TAB_LAST)
        g_tab = HAMCAP_TAB_PARAMETERS;
    int flag = 0;
    QxSettings().GetSettingBool(SECTION_HamCap, KEY_HamCap_InBackground, 0, flag);
    g_inBackground = flag ? 1 : 0;
    // Taken as stored, without a range check; HAMCAP_chooseSolarReport answers null for a passing
    // kind it does not know.
    g_indexPassing = readInt(KEY_HamCap_IndexPassing, HAMCAP_PASS_LATEST);
    g_indexPriority = readInt(KEY_HamCap_IndexPriority, 0);
}

} // namespace

int HAMCAP_create()
{
    g_linked = false;
    g_version = 0;
    return 0;
}

void HAMCAP_init()
{
    HAMCAP_create();
    // The home position goes to the program only once it is linked, which never happens here.
    readSettings();
}

void HAMCAP_release()
{
    g_linked = false;
    g_version = 0;
}

int HAMCAP_isReady()
{
    // Tested first, so in a locator contest no attempt to create the link is made.
    if (RULES_isLocatorContest())
        return 0;
    if (!g_linked)
        HAMCAP_create();
    return g_linked ? 1 : 0;
}

void HAMCAP_showStation(const char* callsign, int, int)
{
    if (!callsign || !*callsign || RULES_isLocatorContest())
        return;
    // Without the program (HAMCAP_isReady retries it and stays 0 here) there is no path to
    // show and no forecast for the QSY wizard.
    HAMCAP_isReady();
}

int HAMCAP_bandIndex(int band)
{
    // 80 m (2) .. 10 m (9) are the program's bands 0..7.
    return band >= 2 && band <= 9 ? band - 2 : -1;
}

const tagSolarData* HAMCAP_chooseSolarReport(const tagSolarData* wwv, const tagSolarData* wcy, int passing,
                                             int priority)
{
    const tagSolarData* chosen = nullptr;
    switch (passing) {
    case HAMCAP_PASS_WWV:
        chosen = wwv;
        break;
    case HAMCAP_PASS_WCY:
        chosen = wcy;
        break;
    case HAMCAP_PASS_LATEST:
        if (wwv && wcy) {
            // With equal times, priority 1 picks WCY and any other value WWV.
            if (wwv->time == wcy->time)
                chosen = priority == 1 ? wcy : wwv;
            else
                chosen = wwv->time > wcy->time ? wwv : wcy;
        } else {
            // With one report missing the other is taken; with both missing the result stays null.
            chosen = wwv ? wwv : wcy;
        }
        break;
    default:
        break;
    }
    // The test comes after the choice: if the later report has a zero index the answer is null,
    // and the other report is not tried. The result is one of the caller's own pointers, not a
    // copy.
    return chosen && chosen->SSN != 0 && chosen->K != 0 ? chosen : nullptr;
}

int HAMCAP_getTab() { return g_tab; }

void HAMCAP_setTab(int tab)
{
    // Stored as given; the range 0..4 is enforced when readSettings loads it.
    g_tab = tab;
    QxSettings().WriteSettingInt(SECTION_HamCap, KEY_HamCap_Tab, tab);
}

int HAMCAP_getInBackground() { return g_inBackground; }

void HAMCAP_setInBackground(int flag)
{
    g_inBackground = flag ? 1 : 0;
    QxSettings().WriteSettingBool(SECTION_HamCap, KEY_HamCap_InBackground, g_inBackground);
}

int HAMCAP_getIndexPassing() { return g_indexPassing; }

void HAMCAP_setIndexPassing(int kind)
{
    g_indexPassing = kind;
    QxSettings().WriteSettingInt(SECTION_HamCap, KEY_HamCap_IndexPassing, kind);
    // Choosing a single source also moves the priority, through its setter so that it is saved
    // too. After kind 3 the priority is 1, and a later return to kind 1 prefers WCY on equal
    // times. Kinds 0 and 1 leave it alone.
    if (kind == HAMCAP_PASS_WWV || kind == HAMCAP_PASS_WCY)
        HAMCAP_setIndexPriority(kind == HAMCAP_PASS_WWV ? 0 : 1);
}

int HAMCAP_getIndexPriority() { return g_indexPriority; }

void HAMCAP_setIndexPriority(int priority)
{
    g_indexPriority = priority;
    QxSettings().WriteSettingInt(SECTION_HamCap, KEY_HamCap_IndexPriority, priority);
}
