/*
 * Keeps the RTTY module flags in atomics, so a getter needs no settings lookup and may run on
 * another thread, and reads a radio's modem settings afresh at each request. RTTY_loadSettings
 * fills the flags; until it has run, the getters return the initial values set below. The setters
 * change the flag first and the stored setting after it.
 */
#include "keying/rtty/rtty_settings.h"

#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "keying/rtty/rtty_fldigi_link.h"

#include <atomic>

namespace {

std::atomic<int> g_activateOnClick {0};
std::atomic<int> g_insertGrabbing {1};
std::atomic<int> g_favourMultipliers {1};
std::atomic<int> g_logging {0};

int readInt(unsigned key, int fallback)
{
    int value = fallback;
    QxSettings().GetSettingInt(SECTION_RTTY, key, fallback, value);
    return value;
}

} // namespace

void RTTY_loadSettings()
{
    g_activateOnClick = readInt(KEY_RTTY_ActivateRadioOnClick, 0);
    g_insertGrabbing = readInt(KEY_RTTY_InsertGrabing, 1);
    readInt(KEY_RTTY_SingleClickGrabing, 1); // the display reads it at each click
    g_favourMultipliers = readInt(KEY_RTTY_InsertFavorsMultipliers, 1);
    g_logging = readInt(KEY_RTTY_Logging, 0);
}

int RTTY_getActivateOnClick() { return g_activateOnClick; }

void RTTY_setActivateOnClick(int on)
{
    g_activateOnClick = on ? 1 : 0;
    QxSettings().WriteSettingBool(SECTION_RTTY, KEY_RTTY_ActivateRadioOnClick, on);
}

int RTTY_getInsertGrabbing() { return g_insertGrabbing; }
int RTTY_getFavourMultipliers() { return g_favourMultipliers; }
int RTTY_getLogging() { return g_logging; }

void RTTY_setLogging(int on, bool save)
{
    // With save false the switch lasts for this run alone, as when the stream log cannot open its
    // file; the stored setting stays as it was.
    g_logging = on ? 1 : 0;
    if (save)
        QxSettings().WriteSettingBool(SECTION_RTTY, KEY_RTTY_Logging, on);
}

const char* RTTY_portKey(int radio) { return radio ? "Fldigi Port Radio 2" : "Fldigi Port Radio 1"; }

// The two radios get neighbouring ports by default, so that their modems do not collide on one.
int RTTY_defaultPort(int radio) { return FLDIGI_DEFAULT_PORT + (radio ? 1 : 0); }

tagRTTY_MODEM_SETTINGS RTTY_readModemSettings(int radio)
{
    tagRTTY_MODEM_SETTINGS s;
    QxSettings().GetSettingString(SECTION_RTTY, radio ? KEY_RTTY_MMTTYPathRadio2 : KEY_RTTY_MMTTYPathRadio1, "", s.path);
    s.stayOnTop = readInt(KEY_RTTY_MMTTYStayOnTop, 1);
    s.smallWindow = readInt(KEY_RTTY_MMTTYSmallWindow, 0);
    s.runModem = readInt(KEY_RTTY_RunMMTTY, 0);
    std::string port;
    QxSettings().GetSettingStringByName("RTTY", RTTY_portKey(radio), "", port);
    // An empty entry takes the default port, and a number outside 1..65535, such as 0 or 70000, is
    // replaced by it too.
    s.port = port.empty() ? RTTY_defaultPort(radio) : SETTINGS_parseInt(port.c_str());
    if (s.port <= 0 || s.port > 65535)
        s.port = RTTY_defaultPort(radio);
    return s;
}
