/*
 * Decides whether this station may transmit, from the shared settings in memory and the status
 * records of the network's stations. The question is answered afresh on each call:
 * INTERLOCK_canTransmit asks INTERLOCK_isLocked, which scans the records for another transmitter
 * on the current band. A remote station's transmit report takes a second path, which compares
 * priorities and may stop a message already being sent. The timer follows the same locked answer
 * and posts a message when it changes. The settings stay at their defaults, with the interlock
 * off, until they are read or set.
 */
#include "control/transmit/interlock.h"
#include "control/control_up_hooks.h"

#include "foundation/frame_status_text_access.h"
#include "foundation/frame_text_command_hooks.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "foundation/string_table.h"
#include "log/file/log_accessors.h"
#include "platform/post_queue.h"
#include "station/status_list_state.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr unsigned INTERLOCK_MSG_LOCKED = 59118;
constexpr const char* INTERLOCK_TEXT_LOCKED = "Locked: another station is transmitting";
constexpr int INTERLOCK_WND_CLOCK = 4;
constexpr int INTERLOCK_STALE_MIN = 3, INTERLOCK_STALE_MAX = 30;
constexpr int INTERLOCK_PRIORITY_MIN = 0, INTERLOCK_PRIORITY_MAX = 9;

tagINTERLOCK_SETTINGS g_interlock;
bool g_interlockRead = false;
bool g_lastLocked = false;

int interlockFlag(int v) { return v ? 1 : 0; }

} // namespace

tagINTERLOCK_SETTINGS INTERLOCK_loadStoredSettings()
{
    const tagINTERLOCK_SETTINGS d;
    tagINTERLOCK_SETTINGS s;
    const CQxSettings& q = QxSettings();
    q.GetSettingBool(SECTION_Interlock, KEY_Interlock_InterlockEnabled, d.enabled, s.enabled);
    q.GetSettingBool(SECTION_Interlock, KEY_Interlock_BlockTune, d.blockTune, s.blockTune);
    q.GetSettingInt(SECTION_Interlock, KEY_Interlock_TxStaleTimeout, d.txStaleTimeout, s.txStaleTimeout);
    q.GetSettingInt(SECTION_Interlock, KEY_Interlock_Priority, d.priority, s.priority);
    q.GetSettingBool(SECTION_Interlock, KEY_Interlock_BandOnly, d.bandOnly, s.bandOnly);
    return s;
}

// Writes the store first and then goes through the setters, which change only the values in
// memory. The new settings are therefore in force at once, without another INTERLOCK_readSettings.
void INTERLOCK_saveSettings(const tagINTERLOCK_SETTINGS& s)
{
    const CQxSettings& q = QxSettings();
    q.WriteSettingBool(SECTION_Interlock, KEY_Interlock_InterlockEnabled, interlockFlag(s.enabled));
    q.WriteSettingBool(SECTION_Interlock, KEY_Interlock_BlockTune, interlockFlag(s.blockTune));
    q.WriteSettingInt(SECTION_Interlock, KEY_Interlock_TxStaleTimeout, s.txStaleTimeout);
    q.WriteSettingInt(SECTION_Interlock, KEY_Interlock_Priority, s.priority);
    q.WriteSettingBool(SECTION_Interlock, KEY_Interlock_BandOnly, interlockFlag(s.bandOnly));
    INTERLOCK_setEnabled(s.enabled);
    INTERLOCK_setBlockTune(s.blockTune);
    INTERLOCK_setTxStaleTimeout(s.txStaleTimeout);
    INTERLOCK_setPriority(s.priority);
    INTERLOCK_setBandOnly(s.bandOnly);
}

void INTERLOCK_readSettings()
{
    // Stored values count only with the feature switched on in the options.
    g_interlock = FRAME_textCommandOp(FRAMEOP_IS_INTERLOCK_ENABLED) ? INTERLOCK_loadStoredSettings()
                                                                   : tagINTERLOCK_SETTINGS{};
    g_interlockRead = true;
}

void INTERLOCK_resetSettings()
{
    g_interlockRead = false;
    g_interlock = tagINTERLOCK_SETTINGS{};
}

int INTERLOCK_isEnabled() { return g_interlock.enabled; }
int INTERLOCK_isBlockTune() { return g_interlock.blockTune; }
int INTERLOCK_getTxStaleTimeout() { return g_interlock.txStaleTimeout; }
int INTERLOCK_getPriority() { return g_interlock.priority; }
int INTERLOCK_isBandOnly() { return g_interlock.bandOnly; }
void INTERLOCK_setEnabled(int on) { g_interlock.enabled = interlockFlag(on); }
void INTERLOCK_setBlockTune(int on) { g_interlock.blockTune = interlockFlag(on); }
// Out-of-range values are moved to the nearest limit, not refused: 1 becomes 3 and 45 becomes 30.
void INTERLOCK_setTxStaleTimeout(int seconds) { g_interlock.txStaleTimeout = std::clamp(seconds, INTERLOCK_STALE_MIN, INTERLOCK_STALE_MAX); }
void INTERLOCK_setPriority(int priority) { g_interlock.priority = std::clamp(priority, INTERLOCK_PRIORITY_MIN, INTERLOCK_PRIORITY_MAX); }
void INTERLOCK_setBandOnly(int on) { g_interlock.bandOnly = interlockFlag(on); }

// The own record is recognised by its address, so `own` must point to the same object as the entry
// in the list. Null entries are skipped. With bandOnly 0, a station on the same band in another
// mode does not count; with bandOnly 1 it does.
int INTERLOCK_findBusyStation(const tagNETSTATION_STATUS* const* records, int count, const tagNETSTATION_STATUS* own,
                              int band, int mode, int bandOnly)
{
    for (int i = 0; i < count; ++i) {
        const tagNETSTATION_STATUS* r = records[i];
        if (!r || r == own || !r->isTransmitting || r->band != band)
            continue;
        if (bandOnly || r->mode == mode)
            return i;
    }
    return -1;
}

// With own priority 5, a sender of priority 7 makes this station yield and one of 3 does not. At 5
// against 5, station "B" yields to "A" but "A" does not yield to "B", so two differently named
// stations never both give way.
bool INTERLOCK_mustYield(const std::string& ownName, int ownPriority, const std::string& senderName,
                         int senderPriority)
{
    if (senderPriority != ownPriority)
        return senderPriority > ownPriority;
    // Byte by byte, case counting: "a" sorts after "B".
    return std::strcmp(ownName.c_str(), senderName.c_str()) > 0;
}

int INTERLOCK_isBandBusy(int band, int mode)
{
    std::vector<const tagNETSTATION_STATUS*> records;
    const int count = STATUS_getCount();
    for (int i = 0; i < count; ++i)
        records.push_back(STATUS_getByIndex(i));
    return INTERLOCK_findBusyStation(records.data(), int(records.size()), STATUS_getOwnRecord(), band, mode,
                                     g_interlock.bandOnly) >= 0
               ? 1
               : 0;
}

int INTERLOCK_isLocked()
{
    // INTERLOCK_isBandBusy does not look at the enabled flag, so the switch has to be tested here.
    if (!g_interlock.enabled)
        return 0;
    return INTERLOCK_isBandBusy(LOG_getCurrentBandId(), LOG_getCurrentModeId());
}

int INTERLOCK_canTransmit() { return INTERLOCK_isLocked() ? 0 : 1; }

void INTERLOCK_showLockedMessage(unsigned messageId)
{
    // Id 0 selects the standard message with its built-in English text as the fallback; for
    // another id the fallback is empty.
    INTERLOCK_showLockedText(APP_string(messageId ? messageId : INTERLOCK_MSG_LOCKED, messageId ? "" : INTERLOCK_TEXT_LOCKED));
}

void INTERLOCK_showLockedText(const std::string& text)
{
    FRAME_textCommandOp(FRAMEOP_WIZZ_WINDOW, INTERLOCK_WND_CLOCK);
    FRAME_setStatusText(QX_STATUS_SLOT_NETWORK, text);
    FRAME_textCommandOp(FRAMEOP_REPAINT);
}

// Acts only while this station is itself transmitting on the reported band and, unless bandOnly is
// set, in the reported mode. A null name is compared as an empty one, so a nameless own station
// never yields at equal priority.
void INTERLOCK_onRemoteTransmit(const char* ownStation, const char* station, int band, int mode, int priority)
{
    if (!g_interlock.enabled || !CONTROL_upHooks().isTxStateTransmitting() || band != LOG_getCurrentBandId())
        return;
    if (!g_interlock.bandOnly && mode != LOG_getCurrentModeId())
        return;
    if (!INTERLOCK_mustYield(ownStation ? ownStation : "", g_interlock.priority, station ? station : "", priority))
        return;
    // The keyer is stopped before the message appears, so the operator sees why the transmission
    // broke off.
    CONTROL_upHooks().stopKeyer();
    INTERLOCK_showLockedMessage(0);
}

void INTERLOCK_onTimer()
{
    const bool locked = INTERLOCK_isLocked() != 0;
    // Only a change is posted, not each tick: a lock lasting ten ticks gives one message when it
    // begins and one when it ends.
    if (locked == g_lastLocked)
        return;
    g_lastLocked = locked;
    platform::postMessage(platform::WM_APP, INTERLOCK_WND_CLOCK);
}
