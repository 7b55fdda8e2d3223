#include "log/log_open.h"
#include "log/qso_corrections.h"

#include "foundation/color_names.h"
#include "foundation/frame_messages.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "log/default_cw_messages.h"
#include "station/entry_state.h"
#include "log/index/operating_time.h"
#include "log/file/log_accessors.h"
#include "log/log_contest_setup.h"
#include "log/log_events.h"
#include "log/file/log_file.h"
#include "log/log_load.h"
#include "log/file/log_journal.h"
#include "log/log_recount.h"
#include "log/store/log_state.h"
#include "platform/ini_store.h"
#include "platform/message_box.h"
#include "platform/post_queue.h"
#include "radio/radio_manager.h"
#include "refdata/country_file.h"
#include "refdata/fcc_database.h"
#include "refdata/locator.h"
#include "rules/contest_kinds.h"
#include "rules/rules_tables.h"
#include "rules/contest_settings_dialog_access.h"
#include "keying/cw_message_store.h"
#include "rules/qsy_state.h"
#include "rules/current_rules.h"
#include "rules/rules_factory.h"
#include "rules/rules_access.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string field(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

template <size_t N> void setField(char (&target)[N], const std::string& value, bool upper = false)
{
    std::memset(target, 0, N);
    const size_t n = std::min(value.size(), N - 1);
    for (size_t i = 0; i < n; ++i)
        target[i] = upper ? char(std::toupper(static_cast<unsigned char>(value[i]))) : value[i];
}

// QSO records the log file holds after its header, by its size.
int64_t recordsIn(const std::string& path)
{
    struct stat st {};
    const int64_t size = ::stat(path.c_str(), &st) == 0 ? int64_t(st.st_size) : 0;
    return std::max<int64_t>((size - int64_t(LOG_HEADER_SIZE)) / int64_t(QSO_RECORD_SIZE), 0);
}

// The lookup kind the US callsign database opens with; -1 when it is not opened.
int usDatabaseKind(int contest, int modeCategory, bool ownDx)
{
    switch (RULES_getLogFacts(contest).usDatabase) {
    case qxf::usDatabase::KIND2: return 2;
    case qxf::usDatabase::KIND3: return 3;
    case qxf::usDatabase::KIND1: return 1;
    case qxf::usDatabase::KIND1_UNLESS_RTTY: return modeCategory == QX_MODECATEGORY_RTTY ? 0 : 1;
    case qxf::usDatabase::KIND0_UNLESS_NOT_DX: return ownDx ? 0 : -1;
    case qxf::usDatabase::DEFAULT: return 0;
    }
    return 0;
}

bool messagesEmpty(int set, std::initializer_list<int> slots)
{
    for (int slot : slots)
        if (!MORSEMSG_getText(slot, set).empty())
            return false;
    return true;
}

struct StationField {
    unsigned key;
    char* (*target)(tagLOG_HEADER&);
    size_t size;
    bool upper;
};

#define QX_FIELD(member) [](tagLOG_HEADER& h) { return h.member; }, sizeof(tagLOG_HEADER::member)
const StationField kStationFields[] = {
    {KEY_StationInfo_Address1, QX_FIELD(szAddress1), false},
    {KEY_StationInfo_Address2, QX_FIELD(szAddress2), false},
    {KEY_StationInfo_Address3, QX_FIELD(szAddress3), false},
    {KEY_StationInfo_Callsign, QX_FIELD(szMyCall), true},
    {KEY_StationInfo_Name, QX_FIELD(szName), false},
    {KEY_StationInfo_StationName, QX_FIELD(szStationName), false},
    {KEY_StationInfo_Gridsquare, QX_FIELD(szMyGrid), true},
    {KEY_StationInfo_Club, QX_FIELD(szClub), false},
    {KEY_StationInfo_EMail, QX_FIELD(szEmail), false},
    {KEY_StationInfo_AddressCity, QX_FIELD(szCity), false},
    {KEY_StationInfo_AddressState, QX_FIELD(szState), false},
    {KEY_StationInfo_AddressZip, QX_FIELD(szPostalCode), false},
    {KEY_StationInfo_AddressCountry, QX_FIELD(szCountry), false},
    {KEY_StationInfo_DxccPrefix, QX_FIELD(szDxccPrefix), false},
    {KEY_StationInfo_WazZone, QX_FIELD(szWazZone), false},
    {KEY_StationInfo_ItuZone, QX_FIELD(szItuZone), false},
    {KEY_StationInfo_StateProvinceOther, QX_FIELD(szStateProvince), false},
};
#undef QX_FIELD

void copyField(char* target, size_t size, const std::string& value, bool upper)
{
    std::memset(target, 0, size);
    const size_t n = std::min(value.size(), size - 1);
    for (size_t i = 0; i < n; ++i)
        target[i] = upper ? char(std::toupper(static_cast<unsigned char>(value[i]))) : value[i];
}

// A stored QSO that the current rule set has no band or mode for: the record check of
// the load refuses such a band, and the entry line stores neither.
struct OutsideQso {
    int index;
    tagQSO_v4 qso;
};

std::vector<OutsideQso> qsosOutsideRules(const std::string& path)
{
    std::vector<OutsideQso> outside;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return outside;
    if (std::fseek(f, long(LOG_HEADER_SIZE), SEEK_SET) == 0) {
        tagQSO_v4 q;
        for (int i = 0; std::fread(&q, QSO_RECORD_SIZE, 1, f) == 1; ++i)
            if (!RULES_isContestBand(q.nBandID) || !RULES_isContestMode(q.nModeID))
                outside.push_back({i, q});
    }
    std::fclose(f);
    return outside;
}

// The QSOs the setting in the header leaves outside its bands or modes, by the rule set
// the opening would make of it (a rule set reads the log's header as it is made).
std::vector<OutsideQso> qsosOutsideSetting(tagLOG_HEADER& logHeader, const tagLOG_HEADER& setting,
                                           const std::string& path)
{
    const tagLOG_HEADER kept = logHeader;
    logHeader = setting;
    std::vector<OutsideQso> outside;
    if (RULES_isKnownContestId(setting.nContestId) && RULES_create(setting.nContestId, setting.nModeCategoryId))
        outside = qsosOutsideRules(path);
    RULES_destroy();
    logHeader = kept;
    return outside;
}

std::string settingName(const tagLOG_HEADER& h)
{
    const int row = RULES_findDxpeditionKind(h.nContestId);
    const char* contest = row >= 0 ? RULES_getDxpeditionText(row, -1) : nullptr;
    const int modeRow = RULES_findModeCategory(h.nModeCategoryId);
    const char* mode = modeRow >= 0 ? RULES_getModeCategoryText(modeRow, -1) : nullptr;
    return std::string(contest ? contest : "contest " + std::to_string(h.nContestId)) + ", " +
           (mode ? mode : "mode " + std::to_string(h.nModeCategoryId));
}

std::string describeQso(const OutsideQso& o)
{
    const tagQSO_v4& q = o.qso;
    const char* band = q.nBandID >= 0 && q.nBandID < QX_BAND_COUNT ? RULES_getBandName(q.nBandID) : nullptr;
    const char* mode = RULES_findModeRow(q.nModeID) >= 0 ? RULES_getModeTextOf(q.nModeID, 0) : nullptr;
    char date[40] = "";
    const time_t t = time_t(q.lgmtTime);
    std::tm utc {};
    if (q.lgmtTime > 0 && gmtime_r(&t, &utc))
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday);
    return "QSO " + std::to_string(o.index + 1) + ": " + date + " " + field(q.szTime, sizeof q.szTime) + " " +
           field(q.szLoggedCall, sizeof q.szLoggedCall) + ", band " + (band ? band : std::to_string(q.nBandID)) + ", " +
           (mode ? mode : "mode " + std::to_string(q.nModeID));
}

// Says which stored QSOs the chosen setting has no band or mode for, before it takes
// effect: true to open the log with the set-up it was saved with, false to choose again.
bool keepStoredSetting(const std::vector<OutsideQso>& outside, const tagLOG_HEADER& stored,
                       const tagLOG_HEADER& chosen)
{
    constexpr size_t kListed = 12;
    std::string text = std::to_string(outside.size()) + (outside.size() == 1 ? " QSO" : " QSOs") +
                       " of this log would be outside " + settingName(chosen) + ", which has no such band or mode:\n";
    for (size_t i = 0; i < outside.size() && i < kListed; ++i)
        text += "\n" + describeQso(outside[i]);
    if (outside.size() > kListed)
        text += "\n... and " + std::to_string(outside.size() - kListed) + " more";
    text += "\n\nWith this setting the log could not be opened with them: they would be taken for corrupted "
            "QSOs.\n\nYes: open the log with the set-up it was saved with (" +
            settingName(stored) + ").\nNo: back to the contest configuration.";
    return platform::messageBox(text, "Quoxtera", platform::MB_YESNO | platform::MB_ICONWARNING) == platform::IDYES;
}

} // namespace

int LOG_contestSettingsDialog(tagLOG_HEADER* header, int fromSettings)
{
    if (!header)
        return 0;
    tagLOG_HEADER edited = *header;
    if (fromSettings) {
        for (const StationField& f : kStationFields) {
            std::string value;
            QxSettings().GetSettingString(SECTION_StationInfo, f.key, "", value);
            copyField(f.target(edited), f.size, value, false);
        }
        int power = -1;
        QxSettings().GetSettingInt(SECTION_StationInfo, KEY_StationInfo_DefaultPowerClass, -1, power);
        if (power >= 0 && power <= 2)
            edited.nPowerClassId = power;
    }
    if (edited.szStationName[0] == '\0')
        setField(edited.szStationName, "STN1");
    const int answer = RULES_runContestSettingsDialog(&edited);
    if (answer == -1) {
        // Without the dialog an existing log keeps the set-up it was saved with; a new one
        // cannot be set up.
        if (!fromSettings)
            return 1;
        platform::messageBox("Creating a log needs the contest configuration dialog, which is not available in this "
                             "version.",
                             "Quoxtera", platform::MB_OK | platform::MB_ICONINFORMATION);
        return 0;
    }
    if (answer != 1)
        return 0;
    setField(edited.szMyCall, field(edited.szMyCall, sizeof edited.szMyCall), true);
    setField(edited.szMyGrid, field(edited.szMyGrid, sizeof edited.szMyGrid), true);
    setField(edited.szSentExchange, field(edited.szSentExchange, sizeof edited.szSentExchange), true);
    setField(edited.szSentExchange2, field(edited.szSentExchange2, sizeof edited.szSentExchange2), true);
    *header = edited;
    for (const StationField& f : kStationFields) {
        char* value = f.target(edited);
        QxSettings().WriteSettingString(SECTION_StationInfo, f.key, field(value, f.size).c_str());
    }
    return 1;
}

int LOG_openLog(const std::string& path, int skipConfiguration)
{
    LogState& log = logState();
    LOG_releaseJournal(log.path);
    log.headerSaveSuppressed = false;
    log.path = path;
    log.stationFlags = 0;
    log.activeRadio = 0;
    if (!path.empty())
        QxSettings().SetLogPath(path);

    log.qsos.clear();
    log.pool.Clear();
    LOG_forgetLanRaises();
    log.cursorIndex = 0;
    log.cursorRow = 0;
    log.lowestChanged = -1;
    {
        // Each module closed reads its own settings: the files are looked at once for all.
        platform::ProfileReadBurst settingsReads;
        LOG_closedEvents().publish();
    }
    log.secondaryEntry.reset();

    if (path.empty()) {
        QxSettings().SetLogPath("");
        return 1;
    }
    auto fail = [&log] {
        LOG_waitLogIdStored();
        log.qsos.clear();
        log.pool.Clear();
        log.path.clear();
        QxSettings().SetLogPath("");
        return 0;
    };

    // What a kill or a power cut left half done is settled before anything is read.
    if (!LOG_recoverLogFile(path))
        return fail();
    // A log on a read-only disk opens as it is, with one word about it rather than an
    // error from each save on the way in.
    const bool readOnly = ::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0;
    if (readOnly)
        platform::messageBox("[LOG_openLog]\nThe file is read-only: it stays unchanged, and no QSO can be stored in it.\n" + path,
                             "Quoxtera", platform::MB_OK | platform::MB_ICONWARNING);
    if (!LOG_loadHeader())
        return fail();
    tagLOG_HEADER& header = log.header;
    const bool isNew = header.szMyCall[0] == '\0';
    if (!skipConfiguration || isNew) {
        const tagLOG_HEADER stored = header;
        for (;;) {
            if (!LOG_contestSettingsDialog(&header, isNew ? 1 : 0))
                return fail();
            if (isNew || std::memcmp(&stored, &header, sizeof header) == 0)
                break;
            // A setting whose rule set lacks a band or mode of the stored QSOs would make
            // the load below refuse them: the operator hears it first and keeps the log's
            // own set-up, or chooses again. QSOs the saved set-up already lacked are the
            // load's to report.
            std::vector<OutsideQso> outside = qsosOutsideSetting(header, header, path);
            if (!outside.empty()) {
                const std::vector<OutsideQso> before = qsosOutsideSetting(header, stored, path);
                // Both lists are in log order.
                std::erase_if(outside, [&before](const OutsideQso& o) {
                    return std::binary_search(before.begin(), before.end(), o,
                                              [](const OutsideQso& a, const OutsideQso& b) { return a.index < b.index; });
                });
            }
            if (outside.empty())
                break;
            if (keepStoredSetting(outside, stored, header)) {
                header = stored;
                break;
            }
        }
    }

    // The system clock is kept by the system's own time service: nothing is run here.

    // From here the opening reads some thousands of settings (every port, radio and window
    // module its own): the settings files are looked at on the disk once for all of them.
    platform::ProfileReadBurst settingsReads;
    // The QSOs' storage is made while the contest is set up.
    const int64_t records = recordsIn(path);
    log.pool.Prepare(size_t(records) + 1);

    LOG_setLogId(LOG_reserveLogId());
    COLOR_buildNameMap();

    if (!RULES_create(header.nContestId, header.nModeCategoryId))
        return fail();
    const qxf::entry entry = RULES_getLogFacts(header.nContestId).entry;
    if ((entry == qxf::entry::DXPEDITION_HF || entry == qxf::entry::DXPEDITION_VHF) && header.byDxpeditionDays != 0)
        RULES_setContestDays(header.byDxpeditionDays);
    if (header.nMinOffTime == 0)
        header.nMinOffTime = OPTIME_getDefaultMinOffTime();

    if (!LOG_setUpContest(header))
        return fail();

    const tagCTY_ENTITY* own = RULES_getOwnStationInfo();
    if (!own || own->szName[0] == '\0') {
        platform::messageBox("The used callsign does not match with any known DXCC country.\nFile opening canceled.",
                             "Quoxtera", platform::MB_OK | platform::MB_ICONERROR);
        return fail();
    }
    if (header.szMyGrid[0]) {
        const std::string grid = field(header.szMyGrid, sizeof header.szMyGrid);
        if (!LOCATOR_setHomeLocator(grid.c_str())) {
            platform::messageBox("The grid square \"" + grid + "\" of the log is not a valid locator.\nFile opening canceled.",
                                 "Quoxtera", platform::MB_OK | platform::MB_ICONERROR);
            return fail();
        }
    } else {
        LOCATOR_setHomePosition(own->dLatitude, -own->dLongitude);
    }

    LOG_openingEvents().publish(header, path);

    const int usKind = usDatabaseKind(header.nContestId, header.nModeCategoryId, RULES_isOwnStationDx() != 0);
    if (usKind >= 0)
        FCC_load(usKind);
    LOG_askPowerIfNeeded(header);

    if (isNew) {
        LOG_setDefaultRunMessages();
        LOG_setDefaultSpMessages();
    } else if (messagesEmpty(MORSEMSG_SET_RUN, {0, 1})) {
        LOG_setDefaultRunMessages();
        LOG_setDefaultSpMessages();
    } else if (messagesEmpty(MORSEMSG_SET_SP, {0, 7})) {
        LOG_setDefaultSpMessages();
    }

    if (!readOnly)
        LOG_saveHeader();
    std::memset(LOG_getSavedEntry(), 0, sizeof(tagQSO_v4));

    OPTIME_init(int(records));
    if (!LOG_loadQSOs())
        return fail();
    LOG_loadedEvents().publish(header);

    log.secondaryEntry = std::make_unique<tagQSO_v4>();
    std::memset(log.secondaryEntry.get(), 0, sizeof(tagQSO_v4));
    log.secondaryEntry->byRadio = 1;
    const int secondBand = RADIO_getBand(1);
    log.secondaryEntry->nBandID = RULES_isContestBand(secondBand) ? secondBand : log.currentBand;
    log.secondaryEntry->nModeID = log.currentMode;
    log.activeRadio = 0;

    RULES_rebuildQsyState();
    LOG_readyEvents().publish();

    LOG_readOptionMirrors();
    platform::postMessage(QXM_SCRIPT_EVENT, QX_SCRIPT_ON_FILE_OPEN, 0);
    return 1;
}
