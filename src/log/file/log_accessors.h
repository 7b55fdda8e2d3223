// Small accessors through which other subsystems read the contest set-up and the entry
// state: fields of the log header (a setter writes the header at once), Options settings
// the log keeps in memory (read at every open; a setter writes the setting at once) and
// run-time state of the entry line.
#pragma once
#include "log/store/log_header.h"
#include "log/store/qso_record.h"

#include <cstdint>

// Header fields.
const char* LOG_getMyCallsign();
// In a QSO party, this station's location: that of the QSO under the cursor (the QSO
// being typed when the cursor stands after the log), or the sent exchange while the log
// has no QSO; empty in other contests. At most 4 characters.
const char* LOG_getRoverLocation();
// The QSO the keyboard types into, which may be the other radio's entry in SO2R. The entry
// line hands it down when a log opens; until then it is the entry line's own QSO.
void LOG_setKeyboardEntryQsoHook(tagQSO_v4* (*entryQso)());
int LOG_getModeCategoryId();
int LOG_getCategoryId();
int LOG_getContestId();
int LOG_getPowerClassId();
int LOG_getOverlayId();
uint8_t LOG_getBandPlan();
void LOG_setBandPlan(uint8_t plan);
// Bit i hides the band at position i of the contest's band list.
uint32_t LOG_getHiddenBandsMask();
void LOG_setHiddenBandsMask(uint32_t mask);
uint32_t LOG_getAnnouncementBands();
void LOG_setAnnouncementBands(uint32_t mask);
// Seconds; a stored 0 becomes 300 (and is written).
int LOG_getRatePeriod();
void LOG_setRatePeriod(int seconds);
// Minutes; a stored 0 becomes the contest's default.
int LOG_getMinOffTime();
void LOG_setMinOffTime(int minutes);
tagSELF_SPOTTING_SETTINGS* LOG_getSelfSpottingSettings();
const char* LOG_getTargetsPath();
void LOG_setTargetsPath(const char* path);

// Window layout slots. The rectangle is left, top, right, bottom.
struct LogRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};
void LOG_setWindowLayout(int slot, const LogRect& rect, int activationPosition, uint8_t state);
// The activation position (-1 when the window is not in the list); fills rect and state.
int LOG_getWindowLayout(int slot, LogRect& rect, uint8_t& state);

// Options mirrors: read from the settings at every open.
void LOG_readOptionMirrors();
int LOG_getAutoGuessMode();
void LOG_setAutoGuessMode(int mode);
int LOG_getCheckCallMode();
void LOG_setCheckCallMode(int mode);
int LOG_getDataEntryPriority();
void LOG_setDataEntryPriority(int priority);
int LOG_getWaeSecondWarning();
void LOG_setWaeSecondWarning(int flag);
int LOG_isDxpedInfoFieldShown();
int LOG_getDxpedInfoSwitchingKey();
void LOG_setDxpedInfoSwitchingKey(int key); // values above 2 are ignored
int LOG_getCwAutoSendingEnabled();
int LOG_getCwAutoSendingMode();
int LOG_getRemapSlashToPortable();
void LOG_setRemapSlashToPortable(int flag);
int LOG_getDistancesInMiles();
void LOG_setDistancesInMiles(int flag);
int LOG_getCheckCountryAutoRefresh();
void LOG_setCheckCountryAutoRefresh(int flag);
int LOG_getCheckCallAutoRefresh();
void LOG_setCheckCallAutoRefresh(int flag);
int LOG_getGridSquareMapAutoRefresh();
void LOG_setGridSquareMapAutoRefresh(int flag);

// Entry and log state.
int LOG_wasFileMissing();
uint16_t LOG_getLogId();
void LOG_setLogId(uint16_t id);
// Steps Log/Counter and returns the new 16-bit value, the counter on the disk.
uint16_t LOG_nextLogId();
// The same, the counter written to the disk meanwhile (a log opening goes on):
// LOG_waitLogIdStored must have returned before the id is stored or sent anywhere. Every
// look at the counter sees it stepped at once, so no two calls hand out the same id; a
// crash before the write ends leaves the old counter, with the id used nowhere.
uint16_t LOG_reserveLogId();
void LOG_waitLogIdStored();
int LOG_getCurrentBandId();
int LOG_getCurrentModeId();
void LOG_setCurrentModeId(int mode);
int LOG_getEntryBandId();
int LOG_getEntryModeId();
int LOG_getNewEntryStationFlags();
// The QSO's frequency in 100 Hz units (null: the entry QSO); the band's default CW
// frequency when the QSO has none.
uint32_t LOG_getQsoFrequency(const tagQSO_v4* qso);
tagQSO_v4* LOG_getSavedEntry();
// The copy of a row this station holds as stored: for the row the operator is on, which
// the entry line edits in place, the copy saved when the cursor came to it (what the disk
// holds); any other row as it is. What the LAN is told and sent of a QSO comes from here,
// so a half-typed correction never leaves the station.
const tagQSO_v4* LOG_getStoredCopy(const tagQSO_v4* row);
// While one lives, the logged QSO under the entry line's cursor reads as it is stored: what
// was typed over it and not yet stored (with Enter) is put aside, and given back when the
// scope ends unless something stored that row meanwhile. Files for others (the sponsor's
// Cabrillo, ADIF...) are written inside one, from the stored QSOs alone.
class CStoredQsoScope {
public:
    CStoredQsoScope();
    ~CStoredQsoScope();
    CStoredQsoScope(const CStoredQsoScope&) = delete;
    CStoredQsoScope& operator=(const CStoredQsoScope&) = delete;

private:
    int m_index = -1;
    tagQSO_v4 m_typed {};
    tagQSO_v4 m_stored {};
};
int64_t LOG_getStartTime();
void LOG_setStartTime(int64_t time); // 0 is ignored
// Number of contest bands shown in the windows.
int LOG_getShownBandCount();
