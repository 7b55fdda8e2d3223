// The RTTY windows' settings of section RTTY: the module flags every window reads
// (activate on click, INSERT grabbing, favour multipliers, stream logging) and each
// radio's modem keys (program path, run flag, window options, the fldigi port).
#pragma once
#include <string>

void RTTY_loadSettings();
int RTTY_getActivateOnClick();
void RTTY_setActivateOnClick(int on); // saved
int RTTY_getInsertGrabbing();
int RTTY_getFavourMultipliers();
int RTTY_getLogging();
// save: also written to the settings.
void RTTY_setLogging(int on, bool save);

struct tagRTTY_MODEM_SETTINGS {
    std::string path;
    int runModem = 0;
    int stayOnTop = 1;   // no fldigi counterpart: read and kept only
    int smallWindow = 0; // no fldigi counterpart: read and kept only
    int port = 0;
    bool operator==(const tagRTTY_MODEM_SETTINGS&) const = default;
};
// radio 0 or 1.
tagRTTY_MODEM_SETTINGS RTTY_readModemSettings(int radio);
// The fldigi XML-RPC port keys of our own, beside the path keys.
const char* RTTY_portKey(int radio);
int RTTY_defaultPort(int radio);
