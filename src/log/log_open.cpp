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
#include "rules/rules_factory.h"
#include "rules/rules_access.h"

#include <cstring>
#include <ctime>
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
    if ((!skipConfiguration || isNew) && !LOG_contestSettingsDialog(&header, isNew ? 1 : 0))
        return fail();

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
