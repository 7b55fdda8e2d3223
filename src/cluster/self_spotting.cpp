#include "cluster/self_spotting.h"

#include "cluster/packet_stream.h"
#include "foundation/band_utils.h"
#include "foundation/frame_messages.h"
#include "platform/hook_default.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "station/lan_outbox.h"
#include "platform/post_queue.h"
#include "radio/radio_manager.h"
#include "rules/rules_access.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct SelfSpotMemory {
    int64_t time = 0;
    uint32_t frequency = 0;
};

// Without the windows the settings are left as a cancelled dialog leaves them.
bool noSettingsDialog(tagSELF_SPOTTING_SETTINGS&) { return false; }

struct SelfSpotState {
    SelfSpotMemory radios[2];
    SelfSpotDialogRunner runner = noSettingsDialog;
    std::function<int64_t()> clock = TOOLS_utcClock; // a test may install its own
};

SelfSpotState& selfSpot()
{
    static SelfSpotState s;
    return s;
}

int64_t selfSpotNow()
{
    const SelfSpotState& s = selfSpot();
    return s.clock();
}

bool selfSpotLogOpen() { return !LOG_getFilePath().empty(); }

} // namespace

int SELFSPOT_isEnabled()
{
    if (!selfSpotLogOpen())
        return 0;
    return LOG_getSelfSpottingSettings()->nEnabled ? 1 : 0;
}

void SELFSPOT_setEnabled(int flag)
{
    LOG_getSelfSpottingSettings()->nEnabled = flag ? 1 : 0;
    LOG_saveHeader();
}

void SELFSPOT_reset()
{
    for (SelfSpotMemory& m : selfSpot().radios)
        m = SelfSpotMemory {};
    if (LOG_getSelfSpottingSettings()->nEnabled && !RULES_isSelfSpotPermitted())
        SELFSPOT_setEnabled(0);
}

int SELFSPOT_onTimer()
{
    if (!RULES_isSelfSpotPermitted() || !SELFSPOT_isEnabled())
        return 0;
    const int radio = RADIO_getCurrentRadio() == 1 ? 1 : 0;
    if (!RADIO_hasCat(radio) || !RULES_isSelfSpotPermittedForMode(RADIO_getMode(radio)))
        return 0;
    const uint32_t f = RADIO_getRxFrequency(radio);
    const char* call = LOG_getMyCallsign();
    // A radio that reports no frequency yet, or a log without its own call, would put a
    // spot on the cluster that names nobody or no frequency.
    if (f == 0 || !call || !*call)
        return 0;
    const int64_t now = selfSpotNow();
    const tagSELF_SPOTTING_SETTINGS* block = LOG_getSelfSpottingSettings();
    // A switch turned on by text command before the dialog ever ran leaves no interval:
    // the dialog's default holds, not a spot at every step.
    const int minutes = block->nIntervalMinutes > 0 ? block->nIntervalMinutes : SELFSPOT_DEFAULT_INTERVAL;
    SelfSpotMemory& last = selfSpot().radios[radio];
    const uint32_t moved = f > last.frequency ? f - last.frequency : last.frequency - f;
    if (now - last.time <= int64_t(minutes) * 60 && moved < SELFSPOT_QSY_STEP)
        return 0;

    char comment[sizeof block->szComment] = {};
    std::memcpy(comment, block->szComment, sizeof comment - 1);
    char line[128];
    std::snprintf(line, sizeof line, "DX %s %2.1f %s\r", call, f / 10.0, comment);
    // A line the cluster stream refused is not remembered: the next step tries again.
    if (!PACKET_sendLine(line))
        return 0;
    NETWORK_sendPacket(line);
    platform::postMessage(QXM_STATUS_STRING, SELFSPOT_SENT_STRING, radio);
    last.time = now;
    last.frequency = f;
    return 1;
}

void SELFSPOT_showSettings()
{
    SelfSpotState& s = selfSpot();
    if (!selfSpotLogOpen())
        return;
    tagSELF_SPOTTING_SETTINGS* block = LOG_getSelfSpottingSettings();
    if (block->nIntervalMinutes <= 0)
        block->nIntervalMinutes = SELFSPOT_DEFAULT_INTERVAL;
    const tagSELF_SPOTTING_SETTINGS before = *block;
    if (s.runner(*block)) {
        LOG_saveHeader();
        return;
    }
    if (std::memcmp(&before, block, sizeof before) != 0)
        *block = before;
}

void SELFSPOT_setDialogRunner(SelfSpotDialogRunner runner)
{
    HOOK_install(selfSpot().runner, std::move(runner), noSettingsDialog);
}

void SELFSPOT_setClock(std::function<int64_t()> clock) { HOOK_install(selfSpot().clock, std::move(clock), TOOLS_utcClock); }

int64_t SELFSPOT_getLastTime(int radio) { return selfSpot().radios[radio == 1 ? 1 : 0].time; }

uint32_t SELFSPOT_getLastFrequency(int radio) { return selfSpot().radios[radio == 1 ? 1 : 0].frequency; }
