#include "network/status_list.h"

#include "foundation/frame_messages.h"
#include "foundation/last_error.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "foundation/string_table.h"
#include "station/operator_state.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/store/qso_record.h"
#include "network/protocol.h"
#include "network/protocol_messages.h"
#include "network/status_extudp.h"
#include "network/status_txstate.h"
#include "platform/hook_default.h"
#include "control/transmit/interlock.h"
#include "radio/pass_freq.h"
#include "radio/radio_manager.h"
#include "rules/qsy_state.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

namespace {

std::string s_logFilePath;
int s_logging = 0;
int s_sortOrder = STATUS_SORT_BY_NAME;
tagNETSTATION_STATUS s_lastSent{};
int s_repeatCountdown = 0;
// Milliseconds of the monotonic clock; a test may install its own.
constexpr auto kSteadyTicks = [] {
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
};
std::function<uint32_t()> s_tickSource = kSteadyTicks;

constexpr int kRepeatEvery = 14; // a forced repeat on every fifteenth own update
constexpr int kActivityFileVersion = 100;

bool sameRecord(const tagNETSTATION_STATUS& a, const tagNETSTATION_STATUS& b)
{
    return std::strncmp(a.szName, b.szName, sizeof a.szName) == 0 && a.stationFlags == b.stationFlags &&
           a.band == b.band && a.mode == b.mode && a.currentRadio == b.currentRadio &&
           a.radio[0].freq == b.radio[0].freq && a.radio[0].isManual == b.radio[0].isManual &&
           a.radio[1].freq == b.radio[1].freq && a.radio[1].isManual == b.radio[1].isManual &&
           a.passFreq == b.passFreq && a.lifeCounter == b.lifeCounter && a.qsyStatus == b.qsyStatus &&
           std::strncmp(a.szOperator, b.szOperator, sizeof a.szOperator) == 0 &&
           a.isTransmitting == b.isTransmitting && a.txStartTick == b.txStartTick && a.txPriority == b.txPriority;
}

// The frequency a record shows for its active radio; a stray radio number reads as none.
uint32_t activeFrequency(const tagNETSTATION_STATUS& r)
{
    return r.currentRadio == 0 || r.currentRadio == 1 ? r.radio[r.currentRadio].freq : 0;
}

bool isOwn(const tagNETSTATION_STATUS& r)
{
    return PROTOCOL_getOwnStationName() == r.szName;
}

void postRefreshes()
{
    for (int index : {int(QX_WND_STATUS), int(QX_WND_RADIO1), int(QX_WND_RADIO2)})
        platform::postMessage(platform::WM_APP, uintptr_t(index), 0);
}

void sendIfChanged(const tagNETSTATION_STATUS& own)
{
    if (s_repeatCountdown-- == 0) {
        s_lastSent = tagNETSTATION_STATUS{};
        s_repeatCountdown = kRepeatEvery;
    }
    if (sameRecord(own, s_lastSent))
        return;
    NETWORK_sendStatus(own);
    s_lastSent = own;
}

// The first non-zero of the receive, transmit and current VFO frequencies of a CAT radio.
uint32_t catFrequency(int radio)
{
    if (uint32_t f = RADIO_getRxFrequency(radio))
        return f;
    if (uint32_t f = RADIO_getTxFrequency(radio))
        return f;
    return RADIO_getCurrentVfoFrequency(radio);
}

tagNETSTATION_STATUS buildOwnRecord()
{
    tagNETSTATION_STATUS own{};
    std::snprintf(own.szName, sizeof own.szName, "%s", PROTOCOL_getOwnStationName().c_str());
    const tagQSO_v4* entry = LOG_getQso(LOG_getQsoCount());
    own.stationFlags = entry ? entry->byStationFlags : uint8_t(STATION_FLAG_NO_ENTRY);
    own.band = LOG_getEntryBandId();
    own.mode = LOG_getEntryModeId();
    own.currentRadio = RADIO_getCurrentRadio() == 1 ? 1 : 0;
    for (int radio = 0; radio < 2; ++radio) {
        const bool cat = RADIO_hasCat(radio) != 0;
        own.radio[radio].freq = cat ? catFrequency(radio) : radio == 0 ? RADIO_getCurrentVfoFrequency(radio) : 0;
        own.radio[radio].isManual = cat ? 0 : 1;
    }
    own.passFreq = PASSFREQ_getFrequency(own.band, own.mode);
    if (const tagOPERATOR* op = OPERATOR_getLoggedOperator())
        std::snprintf(own.szOperator, sizeof own.szOperator, "%s", op->szCallsign);
    own.isTransmitting = TXSTATE_isTransmitting();
    return own;
}

std::string eventText(int event, const tagNETSTATION_STATUS* record)
{
    const char* name = record ? record->szName : "";
    char text[128];
    switch (event) {
    case STATUS_EVENT_START: return APP_string(58435, "Start of session");
    case STATUS_EVENT_END: return APP_string(58436, "End of session");
    case STATUS_EVENT_CONNECTION:
        std::snprintf(text, sizeof text, APP_string(58437, "%s connection").c_str(), name);
        return text;
    default:
        std::snprintf(text, sizeof text, APP_string(58438, "%s disconnection").c_str(), name);
        return text;
    }
}

} // namespace

uint32_t STATUS_tickCount() { return s_tickSource(); }

void STATUS_setTickSource(std::function<uint32_t()> source) { HOOK_install(s_tickSource, std::move(source), kSteadyTicks); }

void STATUS_cleanText(char* text)
{
    for (; *text; ++text)
        if (static_cast<unsigned char>(*text) < 0x20 || *text == 0x7F)
            *text = ' ';
}

void STATUS_init(const std::string& logPath)
{
    s_repeatCountdown = 0;
    QxSettings().GetSettingBool(SECTION_Status, KEY_Status_Log, 0, s_logging);
    const size_t dot = logPath.rfind('.');
    s_logFilePath = dot == std::string::npos ? logPath + ".ntk" : logPath.substr(0, dot + 1) + "ntk";
    STATUS_addToLog(STATUS_EVENT_START, nullptr);
    STATION_setStatusListOpen(1);
}

void STATUS_free()
{
    STATION_statusList().clear();
    if (!s_logFilePath.empty())
        STATUS_addToLog(STATUS_EVENT_END, nullptr);
    s_logFilePath.clear();
    STATION_setStatusListOpen(0);
}


void STATUS_updateStation(const tagNETSTATION_STATUS& incoming, int keepTxFields)
{
    if (!STATUS_isOpen())
        return;
    tagNETSTATION_STATUS record = incoming;
    record.szName[sizeof record.szName - 1] = 0;
    record.szOperator[sizeof record.szOperator - 1] = 0;
    STATUS_cleanText(record.szName);
    STATUS_cleanText(record.szOperator);
    bool resort = false;
    tagNETSTATION_STATUS* stored = STATUS_findStation(record.szName);
    if (!stored) {
        // The last free row is this station's own until it is listed: stations heard on
        // the LAN (forged ones too) cannot fill the list and keep it out.
        const bool ownListed = STATUS_findStation(PROTOCOL_getOwnStationName().c_str()) != nullptr;
        const int rows = keepTxFields && !ownListed ? STATUS_MAX_STATIONS - 1 : STATUS_MAX_STATIONS;
        if (int(STATION_statusList().size()) >= rows)
            return;
        STATION_statusList().push_back(std::make_unique<tagNETSTATION_STATUS>());
        stored = STATION_statusList().back().get();
        std::memcpy(stored->szName, record.szName, sizeof record.szName);
        STATUS_addToLog(STATUS_EVENT_CONNECTION, stored);
        resort = true;
    } else if (stored->band == record.band && stored->mode == record.mode &&
               stored->stationFlags == record.stationFlags) {
        resort = s_sortOrder == STATUS_SORT_BY_FREQUENCY;
    } else {
        RULES_rebuildQsyState();
        resort = s_sortOrder == STATUS_SORT_BY_FREQUENCY || s_sortOrder == STATUS_SORT_BY_BAND;
    }
    const int32_t transmitting = stored->isTransmitting, priority = stored->txPriority;
    const uint32_t startTick = stored->txStartTick;
    *stored = record;
    stored->lifeCounter = STATUS_LIFE_STEPS;
    if (keepTxFields) {
        stored->isTransmitting = transmitting;
        stored->txStartTick = startTick;
        stored->txPriority = priority;
    } else {
        sendIfChanged(*stored);
    }
    if (resort)
        STATUS_sort();
    postRefreshes();
}

void STATUS_onTimer()
{
    if (!STATUS_isOpen())
        return;
    const uint32_t now = STATUS_tickCount();
    const uint32_t staleMs = uint32_t(std::max(0, INTERLOCK_getTxStaleTimeout())) * 1000u;
    for (size_t i = 0; i < STATION_statusList().size();) {
        tagNETSTATION_STATUS& r = *STATION_statusList()[i];
        if (!isOwn(r) && r.isTransmitting && now - r.txStartTick > staleMs)
            r.isTransmitting = 0;
        if (r.lifeCounter-- <= 0) {
            STATUS_addToLog(STATUS_EVENT_DISCONNECTION, &r);
            STATION_statusList().erase(STATION_statusList().begin() + std::ptrdiff_t(i));
            continue;
        }
        ++i;
    }
    STATUS_updateStation(buildOwnRecord(), 0);
    EXTUDP_sendRadioInfo(-1, 0);
}


int STATUS_isLogging() { return s_logging; }

void STATUS_setLogging(int on)
{
    s_logging = on ? 1 : 0;
    QxSettings().WriteSettingBool(SECTION_Status, KEY_Status_Log, s_logging);
}

int STATUS_getSortOrder() { return s_sortOrder; }

void STATUS_setSortOrder(int order)
{
    s_sortOrder = std::clamp(order, int(STATUS_SORT_BY_NAME), int(STATUS_SORT_BY_BAND));
    STATUS_sort();
}

void STATUS_sort()
{
    using Ptr = std::unique_ptr<tagNETSTATION_STATUS>;
    auto byName = [](const Ptr& a, const Ptr& b) { return std::strcmp(a->szName, b->szName) < 0; };
    switch (s_sortOrder) {
    case STATUS_SORT_BY_FREQUENCY:
        std::stable_sort(STATION_statusList().begin(), STATION_statusList().end(),
                         [](const Ptr& a, const Ptr& b) { return activeFrequency(*a) < activeFrequency(*b); });
        break;
    case STATUS_SORT_BY_BAND:
        std::stable_sort(STATION_statusList().begin(), STATION_statusList().end(), [&](const Ptr& a, const Ptr& b) {
            if (a->band != b->band)
                return a->band < b->band;
            if (a->mode != b->mode)
                return a->mode < b->mode;
            if (a->stationFlags != b->stationFlags)
                return a->stationFlags < b->stationFlags;
            return byName(a, b);
        });
        break;
    default:
        std::stable_sort(STATION_statusList().begin(), STATION_statusList().end(), byName);
        break;
    }
}

void STATUS_addToLog(int event, const tagNETSTATION_STATUS* record)
{
    if (!s_logging || s_logFilePath.empty())
        return;
    std::FILE* file = std::fopen(s_logFilePath.c_str(), "a");
    if (!file) {
        const CLastError error;
        error.Show("[STATUS_addToLog]\nProblem opening file, cause:", s_logFilePath.c_str());
        return;
    }
    std::fseek(file, 0, SEEK_END);
    if (std::ftell(file) == 0)
        std::fprintf(file, "#\n# Network activity file generated by Quoxtera - DO NOT EDIT -\n#\n# VERSION %d\n#\n",
                     kActivityFileVersion);
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::fprintf(file, "%04d/%02d/%02d %02d:%02d:%02d : %s\n", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                 utc.tm_hour, utc.tm_min, utc.tm_sec, eventText(event, record).c_str());
    std::fclose(file);
}

const std::string& STATUS_getLogFilePath() { return s_logFilePath; }
