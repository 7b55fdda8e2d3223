#include "app/log_wiring.h"

#include "audio/recorder_engine.h"
#include "cluster/my_spotters.h"
#include "cluster/packet_stream.h"
#include "cluster/self_spotting.h"
#include "cluster/spot_store.h"
#include "foundation/color_names.h"
#include "foundation/fixed_field.h"
#include "foundation/frame_messages.h"
#include "foundation/frame_window_access.h"
#include "foundation/settings_store.h"
#include "foundation/zorder.h"
#include "keying/cw_message_store.h"
#include "keying/messages/cq_repeat.h"
#include "keying/messages/custom_variables.h"
#include "keying/messages/quick_qsl.h"
#include "log/entry/entry_keys.h"
#include "log/entry/entry_operations.h"
#include "log/entry_window_link.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/housekeeping/qso_notes.h"
#include "log/index/operating_time.h"
#include "log/index/worked_trackers.h"
#include "log/log_contest_setup.h"
#include "log/log_load.h"
#include "log/log_events.h"
#include "log/operators.h"
#include "log/store/log_header.h"
#include "maps/hamcap_link.h"
#include "maps/ncdxf.h"
#include "maps/pileup.h"
#include "maps/rotator_table.h"
#include "maps/sked_list.h"
#include "maps/solar_data.h"
#include "network/gab_store.h"
#include "network/log_sync.h"
#include "network/network_transport.h"
#include "network/protocol_messages.h"
#include "network/sequence_id.h"
#include "network/status_list.h"
#include "network/xfer_transfer.h"
#include "output/log_check/lcr_load.h"
#include "output/log_check/qsy_wizard_rank.h"
#include "platform/post_queue.h"
#include "control/so2r/so2r_operating.h"
#include "radio/band_markers.h"
#include "radio/band_plan.h"
#include "radio/band_segments.h"
#include "radio/pass_freq.h"
#include "radio/radio_manager.h"
#include "radio/radio_state.h"
#include "refdata/callsign_exceptions.h"
#include "refdata/callsign_patterns.h"
#include "refdata/exchange_db.h"
#include "refdata/extra_data.h"
#include "refdata/fcc_database.h"
#include "refdata/grid_polygons.h"
#include "refdata/locator.h"
#include "refdata/scp/scp_files.h"
#include "refdata/scp/scp_search.h"
#include "refdata/wanted_list.h"
#include "qtc/qtc_store.h"
#include "rules/lcr_template.h"
#include "rules/output_facts.h"
#include "rules/points_tally.h"
#include "rules/qsy_state.h"
#include "rules/rules_access.h"
#include "rules/rules_factory.h"
#include "scripting/lua_engine.h"
#include "windows/summary/summary_broadcast.h"
#include "windows/summary/targets_file.h"

#include <chrono>
#include <ctime>

namespace {

constexpr int kStationNameSize = 10;

int64_t nowUtc()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

int yearOf(int64_t time)
{
    const time_t t = time_t(time);
    std::tm utc {};
    gmtime_r(&t, &utc);
    return utc.tm_year + 1900;
}

// Frees everything built on the open log, in every subsystem; each part tolerates never
// having been started.
void closeEverything()
{
    COLOR_freeNameMap();
    DTB_free();
    NETWORK_closePorts(0);
    FCC_free();
    BANDPLAN_unloadCurrentPlan();
    LOG_freeContestTrackers(); // dupe sheets, trackers, country data, secondary files, QTC store
    RULES_destroy();
    SCP_close();
    GAB_free();
    RADIOSTATE_free();
    BANDMAP_free();
    SKED_free();
    PASSFREQ_reset();
    STATUS_free();
    SYNC_free();
    POINTS_free();
    HAMCAP_release();
    WWV_free();
    WCY_free();
    DISTANCE_free();
    SO2R_saveOperatingModes();
    TARGETS_clear();
    OPTIME_free();
    WANTED_free();
    EXTRAINFO_free();
    ROTATORS_free();
    MARKERS_free();
    SEGMENTS_free();
    SUMMARY_reset();
    CALLSIGN_free();
    MORSEMSG_reset();
    OPERATOR_clear();
    REPEAT_resetCqKeys();
    LIBMP3_shutdown();
    WWV_clearMap();
    LUA_shutdown();
    CUSTOMVARS_free();
    LCR_free();
    EXCEPTIONS_free();
    NCDXF_free();
    MYSPOTTERS_free();
    GRIDS_free();
}

// The header is read and the contest set up: the subsystems that live with the log start.
void startLogBoundModules(const tagLOG_HEADER& header, const std::string& path)
{
    SO2R_readSettings();
    LOG_setKeyboardEntryQsoHook(&LOG_getKeyboardEntryQso);
    GRIDS_load();
    DTB_setEnteringNewQsoHook(&LOG_isEnteringNewQso);
    DTB_load(RULES_getExchangeDbName());
    SCP_open();
    POINTS_init();
    ZORDER_load([](int slot) {
        LogRect rect;
        uint8_t state = 0;
        return LOG_getWindowLayout(slot, rect, state);
    });
    BANDPLAN_loadCurrentPlan(header.byBandPlan);
    LOG_setBandModeRestorer(&RADIO_restoreBandMode);
    // From here scripts, the LAN and the sequence registry may use the log id: it is on
    // the disk first.
    LOG_waitLogIdStored();
    LUA_init();
    LOG_setQsoSender(&NETWORK_sendQso);
    NETWORK_openPorts(path.c_str(), 0);
    LONGDIST_reset();
    NOTE_setFilePath(path);
    GAB_init(path);
    XFER_init();
    RADIOSTATE_reset();
    BANDMAP_init(path.c_str());
    PILEUP_init();
    PASSFREQ_load();
    SKED_open(path.c_str());
    STATUS_init(path);
    SYNC_init(TOOLS_fieldText(header.szStationName), LOG_getLogId());
    HAMCAP_init();
    QSYWIZ_reset();
    WWV_open(path.c_str());
    WCY_open(path.c_str());
    DISTANCE_init();
    WANTED_load();
    EXTRAINFO_setCurrentQsoHook(&LOG_getCurrentOrLastQso);
    EXTRAINFO_load(path.c_str());
    ROTATORS_init();
    MARKERS_load();
    SEGMENTS_load();
    CALLSIGN_load();
    MORSEMSG_init();
    QQSL_init();
    OPERATOR_init(path);
    REPEAT_loadCqKeys();
    CUSTOMVARS_init();
    LCR_load(path.c_str());
    EXCEPTIONS_load();
    NCDXF_init();
    MYSPOTTERS_init();
    SELFSPOT_reset();
}

// Every QSO is read and counted.
void afterQsosLoaded(const tagLOG_HEADER& header)
{
    // The greeting sent when the ports opened could not name the first QSO's time yet; the
    // other stations judge the 20-day distance by it, so greet again now that it is known.
    if (LOG_getQsoCount() > 0)
        NETWORK_sendHello();
    CALLSIGN_checkLog();
    OPTIME_compute();
    // The plan is read once the rule set exists: its days give the hour slots and its
    // kind tells how averages are written.
    TARGETS_open(header.szTargetsPath);
    SUMMARY_init();

    const tagQSO_v4* first = LOG_getQsoCount() > 0 ? LOG_getQso(0) : nullptr;
    const int year = yearOf(first && first->lgmtTime > 0 ? first->lgmtTime : nowUtc());
    // Recordings are titled by the DXpedition kind (no text for a contest, so the title
    // begins with a blank) and the mode category's own word ("PHONE", not "SSB"); other
    // stations' files are matched on this title.
    const bool dxpedition = RULES_getDxpedition() != RulesDxpedition::None;
    const char* dxped = dxpedition ? RULES_getDxpeditionText(RULES_findDxpeditionKind(header.nContestId), 0) : "";
    const char* category = RULES_getModeCategoryText(RULES_findModeCategory(header.nModeCategoryId), 0);
    LIBMP3_init(QxSettings().GetLogPath().c_str(), QxSettings().GetLogFileName().c_str(), header.szMyCall,
                dxped ? dxped : "", category ? category : "", TOOLS_fieldText(header.szStationName, kStationNameSize).c_str(), year);
}

// The entry line stands: the lists that follow the log are read in.
void loadLogLists()
{
    SKED_load();
    GAB_loadFile();
    BANDMAP_loadSpots();
    PACKET_loadText();
    WWV_load();
    WCY_load();
    LOG_respotRecentQsos();
    QTC_initSerial();
}

// The check-partial and N+1 lists named the call as a logged one: the part searched last is
// searched again without it.
void searchCheckWindowsAgain(const tagQSO_v4*) { LOG_searchCheckWindowsAgain(); }

void deleteSpotOfChangedQso(const tagQSO_v4*, const tagQSO_v4* before)
{
    if (before->szLoggedCall[0])
        BANDMAP_deleteSpotAtFreq(before->dwFrequency);
}

} // namespace

void LOG_respotRecentQsos()
{
    const int lifetime = BANDMAP_getLocalSpotsLifetime();
    if (lifetime <= 0)
        return; // no local spots are kept: nothing to put back
    // The spot store puts worked local spots in when the DX cluster joins the build.
}

void LOGWIRING_install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;

    LOG_closedEvents().subscribe("every subsystem frees", &closeEverything);
    LOG_openingEvents().subscribe("log-bound modules start", &startLogBoundModules);
    LOG_loadedEvents().subscribe("counts, summary, recorder", &afterQsosLoaded);
    LOG_readyEvents().subscribe("log lists", &loadLogLists);

    // A QSO counted (stored, received, read or changed): skeds, then the pile-up.
    LOG_qsoCountedEvents().subscribe("sked", &SKED_markDoneByQso);
    LOG_qsoCountedEvents().subscribe("pileup", &PILEUP_onQsoLogged);
    LOG_qsoChangedEvents().subscribe("bandmap spot", &deleteSpotOfChangedQso);
    LOG_bandQsosChangedEvents().subscribe("bandmap", &BANDMAP_reclassifyBand);
    LOG_qsoStoredEvents().subscribe("lan", [](const tagQSO_v4* before, const tagQSO_v4& q) {
        NETWORK_sendQso(before, q, nullptr);
        // A correction that misses a station is told again by the announcements.
        if (before && before->szLoggedCall[0])
            SYNC_noteEditedQso(SYNC_makeKey(q.szStationName, q.wLogId).c_str(), q.dwUniqueID);
    });
    LOG_qsoRemovedEvents().subscribe("sequence", &SYNC_forgetQso);
    LOG_qsoRemovedEvents().subscribe("check partial and N+1", &searchCheckWindowsAgain);

    tagLOG_ROAD_HOOKS& hooks = LOG_roadHooks();
    hooks.registerSequence = &SYNC_registerQso;
    hooks.expectQsos = &SYNC_expectQsos;
    hooks.visibleLines = &LOG_getVisibleLines;
    hooks.runScriptFile = [](const std::string& path) { LUA_runScriptFile(path); };
}
