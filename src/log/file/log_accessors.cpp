/*
 * Gives the rest of the program access to the open log's header, to its running state and to a set
 * of options. Header setters change the header in memory and, apart from the window layout, save
 * it at once. Options are served from copies in memory, which LOG_readOptionMirrors has to load
 * first and which the setters keep equal to the settings store. Log numbers are reserved through a
 * counter whose storing may run on a thread that has to be joined. The saved entry keeps the
 * stored form of the QSO under the cursor, and CStoredQsoScope exchanges it with the typed form
 * for a while.
 */
#include "log/file/log_accessors.h"
#include "platform/hook_default.h"

#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "log/file/log_file.h"
#include "log/store/qso_record.h"
#include "rules/contest_kinds.h"
#include "log/store/log_state.h"
#include "platform/cpu_cores.h"
#include "platform/ini_store.h"
#include "rules/rules_access.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstring>
#include <system_error>
#include <thread>

namespace {
constexpr int kDefaultRatePeriod = 300;
constexpr int kDxpedInfoKeyMax = 2;

// Copies of stored options, so that getters need not ask the settings store. They are all 0 until
// LOG_readOptionMirrors has run.
struct Mirrors {
    int autoGuessMode = 0;
    int checkCallMode = 0;
    int dataEntryPriority = 0;
    int waeSecondWarning = 0;
    int dxpedInfoSwitchingKey = 0;
    int cwAutoSendingEnabled = 0;
    int cwAutoSendingMode = 0;
    int remapSlashToPortable = 0;
    int distancesInMiles = 0;
    int checkCountryAutoRefresh = 0;
    int checkCallAutoRefresh = 0;
    int gridSquareMapAutoRefresh = 0;
};
Mirrors g_mirrors;
// -1 means not counted yet; LOG_getShownBandCount then counts on demand.
int g_shownBandCount = -1;
int64_t g_startTime = 0;
tagQSO_v4 g_savedEntry {};
// Without the station's state, the QSO under the cursor is the one the keyboard types into.
tagQSO_v4* cursorQso() { return LOG_getQso(LOG_getCursorIndex()); }
tagQSO_v4* (*g_keyboardEntryQso)() = &cursorQso;

tagQSO_v4* keyboardEntryQso() { return g_keyboardEntryQso(); }

tagLOG_HEADER& header() { return logState().header; }

void writeHeader() { LOG_saveHeader(); }

int readInt(unsigned section, unsigned key, int fallback)
{
    // Preset, so that a read that leaves the value alone still yields the fallback.
    int value = fallback;
    QxSettings().GetSettingInt(section, key, fallback, value);
    return value;
}

int readBool(unsigned section, unsigned key, int fallback)
{
    int value = fallback;
    QxSettings().GetSettingBool(section, key, fallback, value);
    return value;
}

void setInt(int& mirror, unsigned section, unsigned key, int value)
{
    mirror = value;
    QxSettings().WriteSettingInt(section, key, value);
}

void setBool(int& mirror, unsigned section, unsigned key, int flag)
{
    // Any non-zero flag becomes 1, in memory as well as in the store.
    mirror = flag ? 1 : 0;
    QxSettings().WriteSettingBool(section, key, mirror);
}

// Subtracts the set bits of the hidden mask from the contest's bands: 6 bands and a mask with 2
// bits set show 4. With fewer than two bands the mask is not applied.
void recountShownBands()
{
    const int bands = RULES_getBandCount();
    int count = bands;
    if (bands >= 2) {
        count -= std::popcount(header().dwHiddenBands);
        if (count < 1 && header().dwHiddenBands != 0) {
            // Hiding every band would leave the windows empty: show them all again.
            header().dwHiddenBands = 0;
            writeHeader();
            count = bands;
        }
    }
    g_shownBandCount = count;
}
} // namespace

const char* LOG_getMyCallsign() { return header().szMyCall; }
int LOG_getModeCategoryId() { return header().nModeCategoryId; }
int LOG_getCategoryId() { return header().nCategoryId; }
int LOG_getContestId() { return header().nContestId; }
int LOG_getPowerClassId() { return header().nPowerClassId; }
int LOG_getOverlayId() { return header().nOverlayId; }

uint8_t LOG_getBandPlan() { return header().byBandPlan; }
void LOG_setBandPlan(uint8_t plan)
{
    header().byBandPlan = plan;
    writeHeader();
}

uint32_t LOG_getHiddenBandsMask() { return header().dwHiddenBands; }
void LOG_setHiddenBandsMask(uint32_t mask)
{
    header().dwHiddenBands = mask;
    // Goes before the save, because the count may reset a mask that hides everything, and the
    // header should be saved with the mask in force.
    recountShownBands();
    writeHeader();
}

uint32_t LOG_getAnnouncementBands() { return header().dwAnnouncementBands; }
void LOG_setAnnouncementBands(uint32_t mask)
{
    header().dwAnnouncementBands = mask;
    writeHeader();
}

int LOG_getRatePeriod()
{
    // 0 stands for not set. Reading it stores the default of 300 seconds, so this getter can save
    // the header.
    if (header().nRatePeriod == 0) {
        header().nRatePeriod = kDefaultRatePeriod;
        writeHeader();
    }
    return header().nRatePeriod;
}
void LOG_setRatePeriod(int seconds)
{
    header().nRatePeriod = seconds;
    writeHeader();
}

int LOG_getMinOffTime()
{
    // 0 is replaced by the contest's own value in memory only; it reaches the file with a later
    // save of the header.
    if (header().nMinOffTime == 0)
        header().nMinOffTime = RULES_getMinOffTimeMinutes();
    return header().nMinOffTime;
}
void LOG_setMinOffTime(int minutes)
{
    header().nMinOffTime = minutes;
    writeHeader();
}

tagSELF_SPOTTING_SETTINGS* LOG_getSelfSpottingSettings() { return &header().selfSpotting; }

const char* LOG_getTargetsPath() { return header().szTargetsPath; }
void LOG_setTargetsPath(const char* path)
{
    char* target = header().szTargetsPath;
    // Leaves room for the terminating zero, so a longer path is cut. A null path empties the
    // field.
    const size_t n = path ? strnlen(path, sizeof header().szTargetsPath - 1) : 0;
    std::memcpy(target, path, n);
    // Clears the whole rest, so that no part of a longer earlier path is saved with the header.
    std::memset(target + n, 0, sizeof header().szTargetsPath - n);
    writeHeader();
}

// Changes the header in memory without saving it; a slot out of range is ignored.
void LOG_setWindowLayout(int slot, const LogRect& rect, int activationPosition, uint8_t state)
{
    if (slot < 0 || slot >= LOG_WINDOW_SLOT_COUNT)
        return;
    tagLOG_WINDOW_SLOT& s = header().aWindowSlots[slot];
    s.nTop = rect.top;
    s.nBottom = rect.bottom;
    s.nLeft = rect.left;
    s.nRight = rect.right;
    // Stored plus one, so that a zeroed slot reads back as position -1: position 0 is kept as 1.
    s.nOrder = activationPosition + 1;
    header().abyWindowState[slot] = state;
}

// Returns the activation position. -1 comes from a slot without a position, and also from a slot
// out of range, where rect and state are not touched.
int LOG_getWindowLayout(int slot, LogRect& rect, uint8_t& state)
{
    if (slot < 0 || slot >= LOG_WINDOW_SLOT_COUNT)
        return -1;
    const tagLOG_WINDOW_SLOT& s = header().aWindowSlots[slot];
    rect.left = s.nLeft;
    rect.top = s.nTop;
    rect.right = s.nRight;
    rect.bottom = s.nBottom;
    state = header().abyWindowState[slot];
    return s.nOrder - 1;
}

// Loads all mirrors again, for start-up or after the settings changed elsewhere. Until then the
// getters return the old values.
void LOG_readOptionMirrors()
{
    g_mirrors.autoGuessMode = readInt(SECTION_Options, KEY_Options_AutoGuessMode, 0);
    g_mirrors.checkCallMode = readInt(SECTION_Options, KEY_Options_CheckCallMode, 0);
    g_mirrors.dataEntryPriority = readInt(SECTION_Options, KEY_Options_DataEntryPriority, 0);
    g_mirrors.waeSecondWarning = readBool(SECTION_Options, KEY_Options_WaeDislay2ndWarning, 0);
    g_mirrors.dxpedInfoSwitchingKey = readInt(SECTION_Options, KEY_Options_DxpedInfoSwitchingKey, 0);
    g_mirrors.cwAutoSendingEnabled = readBool(SECTION_Options, KEY_Options_CwAutoSendingEnabled, 0);
    // Folded to two modes: 1 and above count as 1, the rest as 0.
    g_mirrors.cwAutoSendingMode = readInt(SECTION_Options, KEY_Options_CwAutoSending, 0) >= 1 ? 1 : 0;
    g_mirrors.remapSlashToPortable = readBool(SECTION_Options, KEY_Options_RemapSlashToPortable, 0);
    g_mirrors.distancesInMiles = readBool(SECTION_Options, KEY_Options_DistancesInMiles, 0);
    g_mirrors.checkCountryAutoRefresh = readBool(SECTION_CheckCountry, KEY_CheckCountry_AutomaticRefresh, 0);
    g_mirrors.checkCallAutoRefresh = readBool(SECTION_CheckCall, KEY_CheckCall_AutomaticRefresh, 0);
    g_mirrors.gridSquareMapAutoRefresh = readBool(SECTION_GridSquareMap, KEY_GridSquareMap_AutomaticRefresh, 0);
    // Has the shown bands counted anew at the next request.
    g_shownBandCount = -1;
}

int LOG_getAutoGuessMode() { return g_mirrors.autoGuessMode; }
void LOG_setAutoGuessMode(int mode) { setInt(g_mirrors.autoGuessMode, SECTION_Options, KEY_Options_AutoGuessMode, mode); }
int LOG_getCheckCallMode() { return g_mirrors.checkCallMode; }
void LOG_setCheckCallMode(int mode) { setInt(g_mirrors.checkCallMode, SECTION_Options, KEY_Options_CheckCallMode, mode); }
int LOG_getDataEntryPriority() { return g_mirrors.dataEntryPriority; }
void LOG_setDataEntryPriority(int priority)
{
    setInt(g_mirrors.dataEntryPriority, SECTION_Options, KEY_Options_DataEntryPriority, priority);
}
int LOG_getWaeSecondWarning() { return g_mirrors.waeSecondWarning; }
void LOG_setWaeSecondWarning(int flag)
{
    setBool(g_mirrors.waeSecondWarning, SECTION_Options, KEY_Options_WaeDislay2ndWarning, flag);
}
// Has no mirror: each call asks the store, and the field is shown unless the setting says
// otherwise.
int LOG_isDxpedInfoFieldShown()
{
    int value = 1;
    QxSettings().GetSettingBool(SECTION_Options, KEY_Options_DxpedShowInfoField, 1, value);
    return value;
}
int LOG_getDxpedInfoSwitchingKey() { return g_mirrors.dxpedInfoSwitchingKey; }
void LOG_setDxpedInfoSwitchingKey(int key)
{
    // Only 0 to 2 are accepted; another key leaves both mirror and store unchanged.
    if (key < 0 || key > kDxpedInfoKeyMax)
        return;
    setInt(g_mirrors.dxpedInfoSwitchingKey, SECTION_Options, KEY_Options_DxpedInfoSwitchingKey, key);
}
int LOG_getCwAutoSendingEnabled() { return g_mirrors.cwAutoSendingEnabled; }
int LOG_getCwAutoSendingMode() { return g_mirrors.cwAutoSendingMode; }
int LOG_getRemapSlashToPortable() { return g_mirrors.remapSlashToPortable; }
void LOG_setRemapSlashToPortable(int flag)
{
    setBool(g_mirrors.remapSlashToPortable, SECTION_Options, KEY_Options_RemapSlashToPortable, flag);
}
int LOG_getDistancesInMiles() { return g_mirrors.distancesInMiles; }
void LOG_setDistancesInMiles(int flag)
{
    setBool(g_mirrors.distancesInMiles, SECTION_Options, KEY_Options_DistancesInMiles, flag);
}
int LOG_getCheckCountryAutoRefresh() { return g_mirrors.checkCountryAutoRefresh; }
void LOG_setCheckCountryAutoRefresh(int flag)
{
    setBool(g_mirrors.checkCountryAutoRefresh, SECTION_CheckCountry, KEY_CheckCountry_AutomaticRefresh, flag);
}
int LOG_getCheckCallAutoRefresh() { return g_mirrors.checkCallAutoRefresh; }
void LOG_setCheckCallAutoRefresh(int flag)
{
    setBool(g_mirrors.checkCallAutoRefresh, SECTION_CheckCall, KEY_CheckCall_AutomaticRefresh, flag);
}
int LOG_getGridSquareMapAutoRefresh() { return g_mirrors.gridSquareMapAutoRefresh; }
void LOG_setGridSquareMapAutoRefresh(int flag)
{
    setBool(g_mirrors.gridSquareMapAutoRefresh, SECTION_GridSquareMap, KEY_GridSquareMap_AutomaticRefresh, flag);
}

int LOG_wasFileMissing() { return logState().fileMissing ? 1 : 0; }
uint16_t LOG_getLogId() { return logState().logId; }
void LOG_setLogId(uint16_t id) { logState().logId = id; }

namespace {
// The pending write of the log counter. It must be joined before the program ends, since
// destroying a joinable std::thread terminates the process.
std::thread g_logIdWrite;
}

// For callers that need the number on disk before they go on; LOG_reserveLogId alone may return
// while it is still being written.
uint16_t LOG_nextLogId()
{
    const uint16_t next = LOG_reserveLogId();
    LOG_waitLogIdStored();
    return next;
}

// Returns the stored counter plus one and starts storing it. The number is returned even when it
// cannot be stored.
uint16_t LOG_reserveLogId()
{
    // The previous write has to end first: the counter is read again below, and assigning to a
    // std::thread that is still joinable would terminate the program.
    LOG_waitLogIdStored();
    const auto ticks = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
    // Without a stored counter the count starts from the low 16 bits of the clock's milliseconds,
    // so new counters seldom begin alike.
    int counter = int(ticks & 0xFFFF);
    QxSettings().GetSettingInt(SECTION_Log, KEY_Log_Counter, counter, counter);
    // Wraps at 16 bits: 65535 is followed by 0.
    const uint16_t next = uint16_t(counter + 1);
    const char* section = SETTINGS_getName(SECTION_Log);
    const char* key = SETTINGS_getName(KEY_Log_Counter);
    if (!section || !*section || !key)
        return next;
    const std::string text = std::to_string(next);
    std::shared_ptr<platform::ProfileWrite> write =
        platform::beginProfileWrite(section, key, text.c_str(), QxSettings().GetIniPath());
    if (!write)
        return next;
    // The atomic replace waits for two syncs of the disk; on one core it is written here.
    if (platform::usableCores() > 1) {
        try {
            // The lambda holds its own shared pointer, so the write outlives this function.
            g_logIdWrite = std::thread([write] { write->Finish(); });
        } catch (const std::system_error&) {
        }
    }
    // Reached on a single core and when no thread could be started: the write is then finished
    // here, so it is not lost.
    if (!g_logIdWrite.joinable())
        write->Finish();
    return next;
}

void LOG_waitLogIdStored()
{
    if (g_logIdWrite.joinable())
        g_logIdWrite.join();
}

int LOG_getCurrentBandId() { return logState().currentBand; }
int LOG_getCurrentModeId() { return logState().currentMode; }
void LOG_setCurrentModeId(int mode) { logState().currentMode = mode; }

// The entry line is the row just behind the last logged QSO, hence the index equal to the count.
// -1 if there is no such row.
int LOG_getEntryBandId()
{
    const tagQSO_v4* entry = LOG_getQso(LOG_getQsoCount());
    return entry ? entry->nBandID : -1;
}

int LOG_getEntryModeId()
{
    const tagQSO_v4* entry = LOG_getQso(LOG_getQsoCount());
    return entry ? entry->nModeID : -1;
}

// 255 stands for no entry line.
int LOG_getNewEntryStationFlags()
{
    const tagQSO_v4* entry = LOG_getQso(LOG_getQsoCount());
    return entry ? entry->byStationFlags : 255;
}

// Null means the entry line. A QSO without a frequency gets the default CW frequency of its band;
// 0 is returned if there is no QSO at all.
uint32_t LOG_getQsoFrequency(const tagQSO_v4* qso)
{
    if (!qso)
        qso = LOG_getQso(LOG_getQsoCount());
    if (!qso)
        return 0;
    if (qso->dwFrequency != 0)
        return qso->dwFrequency;
    return RULES_getDefaultCwFrequency(qso->nBandID);
}

tagQSO_v4* LOG_getSavedEntry() { return &g_savedEntry; }

// Returns the saved entry when row is the very logged row under the cursor and both are the same
// QSO. In every other case, null included, the argument comes back, so callers can compare the
// pointers.
const tagQSO_v4* LOG_getStoredCopy(const tagQSO_v4* row)
{
    const int index = LOG_getCursorIndex();
    if (!row || index < 0 || index >= LOG_getQsoCount() || LOG_getQso(index) != row || !g_savedEntry.szLoggedCall[0])
        return row;
    return QSO_isSameQso(*row, g_savedEntry) ? &g_savedEntry : row;
}

CStoredQsoScope::CStoredQsoScope()
{
    // The saved entry is the row as it was when the cursor came to it, as stored; on the
    // entry line it is empty.
    const int index = LOG_getCursorIndex();
    tagQSO_v4* row = index >= 0 && index < LOG_getQsoCount() ? LOG_getQso(index) : nullptr;
    // Nothing to exchange if there is no stored copy or if nothing was changed. A null row ends at
    // the first test, since null comes back as null, and does not reach memcmp.
    if (LOG_getStoredCopy(row) == row || std::memcmp(row, &g_savedEntry, sizeof *row) == 0)
        return;
    // The typed form is kept aside before the stored one replaces it in the log; the index tells
    // the destructor where to put it back.
    m_index = index;
    m_typed = *row;
    m_stored = g_savedEntry;
    *row = m_stored;
}

CStoredQsoScope::~CStoredQsoScope()
{
    // The typed form returns only if the cursor is still on the same logged row.
    if (m_index < 0 || m_index != LOG_getCursorIndex() || m_index >= LOG_getQsoCount())
        return;
    tagQSO_v4* row = LOG_getQso(m_index);
    // If the row was changed meanwhile, that change wins and the typed form is dropped.
    if (row && std::memcmp(row, &m_stored, sizeof *row) == 0)
        *row = m_typed;
}

int64_t LOG_getStartTime() { return g_startTime; }
void LOG_setStartTime(int64_t time)
{
    // 0 is no time and does not erase the one already set.
    if (time != 0)
        g_startTime = time;
}

int LOG_getShownBandCount()
{
    if (g_shownBandCount == -1)
        recountShownBands();
    return g_shownBandCount;
}

void LOG_setKeyboardEntryQsoHook(tagQSO_v4* (*entryQso)()) { HOOK_install(g_keyboardEntryQso, entryQso, &cursorQso); }

// The text lives in a static string: the pointer holds until the next call, so callers keep a copy
// if they need it longer. Contests without county rovers get an empty text.
const char* LOG_getRoverLocation()
{
    static std::string location;
    location.clear();
    const LogState& log = logState();
    if (RULES_getLogFacts(log.header.nContestId).rovers != qxf::rovers::COUNTIES)
        return location.c_str();
    // Before the first QSO the location is the start of the sent exchange, at most 4 characters.
    if (LOG_getQsoCount() == 0) {
        location.assign(log.header.szSentExchange, strnlen(log.header.szSentExchange, 4));
        return location.c_str();
    }
    const int cursor = LOG_getCursorIndex();
    // On a logged row its own location counts; elsewhere that of the QSO being typed, which the
    // installed hook chooses.
    const tagQSO_v4* q = cursor >= 0 && cursor < LOG_getQsoCount() ? LOG_getQso(cursor) : keyboardEntryQso();
    if (q)
        location.assign(q->szLocation, strnlen(q->szLocation, 4));
    return location.c_str();
}
