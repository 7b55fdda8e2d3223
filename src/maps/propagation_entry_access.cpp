/*
 * Keeps the HamCap options in the settings store and answers the calls to the program itself with
 * fixed values. Nothing is cached: a getter reads its key afresh, so it sees what was last
 * written.
 */
#include "maps/propagation_entry_access.h"

#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"

#include <cstdlib>
#include <string>

namespace {
int hamcapNumber(unsigned key, const char* defaultText)
{
    std::string text;
    QxSettings().GetSettingString(SECTION_HamCap, key, defaultText, text);
    return std::atoi(text.c_str());
}
} // namespace

void HAMCAP_showStation(const char*, int, int) {}

int HAMCAP_isReady() { return 0; }

int HAMCAP_bandIndex(int) { return -1; }

void HAMCAP_setInBackground(int flag) { QxSettings().WriteSettingString(SECTION_HamCap, KEY_HamCap_InBackground, flag ? "1" : "0"); }

int HAMCAP_getTab() { return hamcapNumber(KEY_HamCap_Tab, "1"); }

void HAMCAP_setTab(int tab) { QxSettings().WriteSettingInt(SECTION_HamCap, KEY_HamCap_Tab, tab); }

int HAMCAP_getIndexPassing() { return hamcapNumber(KEY_HamCap_IndexPassing, "1"); }

void HAMCAP_setIndexPassing(int kind)
{
    QxSettings().WriteSettingInt(SECTION_HamCap, KEY_HamCap_IndexPassing, kind);
    // Kind 2 stores priority 0 and kind 3 stores 1. Other kinds leave the priority alone, so going
    // from 3 to 1 keeps 1 as the preference.
    if (kind == 2 || kind == 3)
        HAMCAP_setIndexPriority(kind == 2 ? 0 : 1);
}

void HAMCAP_setIndexPriority(int priority) { QxSettings().WriteSettingInt(SECTION_HamCap, KEY_HamCap_IndexPriority, priority); }
