/*
 * Switches the DTR and RTS lines of open serial ports by role. PTT_buildLineLists sorts each line
 * into a PTT, CW or active-radio list, and the PTT_ setters walk those lists under one mutex. The
 * PORTS_ calls drive the radio module, keep their own PTT state and hold back active-radio changes
 * while it is on. The lists keep plain port pointers, so they must be cleared before the ports
 * close.
 */
#include "ports/transmit_lines_access.h"

#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "ports/ports_config.h"
#include "ports/serial.h"
#include "radio/radio_manager.h"

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

enum TxLineRole { TXROLE_PTT, TXROLE_CW, TXROLE_ACTIVE, TXROLE_COUNT };

struct TxLine {
    CSerial* port;
    bool dtr; // else RTS
};

struct TxLineLists {
    std::mutex lock; // the keying thread switches while the UI thread builds or clears
    bool built = false;
    // [role][radio]; the active-radio role uses radio 0 only.
    std::vector<TxLine> lists[TXROLE_COUNT][2];
    bool pttDisabled = false;
};

// Never destroyed: the keying thread may still switch lines while the program exits. A
// forked child starts with empty lists (and a lock no thread of the parent holds).
TxLineLists* g_txlLists = nullptr;

void txlForkChild() { g_txlLists = new TxLineLists; }

TxLineLists& txLines()
{
    // The initialiser of a local static runs once even when two threads arrive together, so the
    // fork handler is registered once.
    static const bool made = [] {
        g_txlLists = new TxLineLists;
        pthread_atfork(nullptr, nullptr, txlForkChild);
        return true;
    }();
    (void)made;
    return *g_txlLists;
}

std::atomic<int> g_lptAddress{0};
std::atomic<int> g_txlPttState{0};      // PORTS_ PTT state
// Kept by PTT_setPttLines, apart from g_txlPttState, which PORTS_pttOn and PORTS_pttOff keep.
std::atomic<int> g_txlSerialPtt{0};     // serial PTT lines state
// Starts at 1 so that the first PTT off also releases the CW lines.
std::atomic<int> g_txlLastSwitched{1};
std::atomic<int> g_txlWantedActiveRadio{0};

void txlSwitch(const std::vector<TxLine>& lines, bool on)
{
    for (const TxLine& l : lines) {
        if (l.dtr)
            l.port->SetDTR(on);
        else
            l.port->SetRTS(on);
    }
}

// Files one line under its role and sets its starting level. Line radio 0 goes to both radios, 1
// to the first, 2 to the second: a CW line for radio 2 lands in lists[TXROLE_CW][1] and starts
// off. An unknown mode leaves the line untouched.
void txlAddByMode(TxLineLists& t, CSerial* port, bool dtr, int mode, int lineRadio)
{
    auto add = [&](TxLineRole role) {
        if (role == TXROLE_ACTIVE) {
            t.lists[role][0].push_back({port, dtr});
            return;
        }
        if (lineRadio == 0 || lineRadio == 1)
            t.lists[role][0].push_back({port, dtr});
        if (lineRadio == 0 || lineRadio == 2)
            t.lists[role][1].push_back({port, dtr});
    };
    auto set = [&](bool on) { dtr ? port->SetDTR(on) : port->SetRTS(on); };
    switch (mode) {
    case LINE_MODE_PTT: add(TXROLE_PTT); set(false); break;
    case LINE_MODE_CW: add(TXROLE_CW); set(false); break;
    case LINE_MODE_ACTIVE_RADIO: add(TXROLE_ACTIVE); set(false); break;
    case LINE_MODE_STEREO:
    case LINE_MODE_HEADPHONES: set(false); break; // their switches come with the SO2R outputs
    case LINE_MODE_ALWAYS_ON: set(true); break;
    case LINE_MODE_ALWAYS_OFF: set(false); break;
    default: break;
    }
}

} // namespace

void PORTS_setLptAddress(int address) { g_lptAddress.store(address); }
int PORTS_getLptAddress() { return g_lptAddress.load(); }
void PORTS_resetLines() {}

int PORTS_isTransmitting() { return g_txlPttState.load(); }

void PORTS_pttOn(int radio)
{
    RADIO_pttOn(radio);
    g_txlPttState.store(1);
    const int delay = PORTS_getPttOnDelay();
    if (delay > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
}

void PORTS_pttOff()
{
    // Read before it is cleared: a repeated PTT off skips the radio change and the 20 ms wait.
    const int wasOn = g_txlPttState.load();
    RADIO_pttOff();
    g_txlPttState.store(0);
    if (wasOn) {
        // Must follow the store of 0, or PORTS_setActiveRadio would return early and the lines
        // would not move.
        PORTS_setActiveRadio(g_txlWantedActiveRadio.load());
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void PORTS_cwKeyDown() { RADIO_cwLinesOn(); }
void PORTS_cwKeyUp() { RADIO_cwLinesOff(); }

void PORTS_setActiveRadio(int radio)
{
    // Stored before the PTT test, so a request made while transmitting is kept for PORTS_pttOff.
    g_txlWantedActiveRadio.store(radio);
    if (g_txlPttState.load())
        return;
    PTT_setActiveRadioLines(radio == 1);
}

void PTT_buildLineLists()
{
    TxLineLists& t = txLines();
    auto config = std::make_unique<tagINTERFACES_CONFIG>();
    // The settings are read before the lock is taken, so a thread switching lines does not wait
    // for them.
    PORTS_readConfig(config.get());
    int disabled = 0;
    QxSettings().GetSettingBool(SECTION_Interfaces, KEY_Interfaces_PttDisabled, 0, disabled);
    std::lock_guard lock(t.lock);
    for (auto& role : t.lists)
        for (auto& list : role)
            list.clear();
    t.built = true;
    t.pttDisabled = disabled != 0;
    g_txlSerialPtt.store(0);
    g_txlLastSwitched.store(1);
    for (int i = 0; i < PORT_COUNT; ++i) {
        CSerial* port = PORTS_getPortObject(i);
        if (config->kind[i] < 0 || !port || !port->IsOpen())
            continue;
        txlAddByMode(t, port, false, config->rtsMode[i], config->lineRadio[i]);
        txlAddByMode(t, port, true, config->dtrMode[i], config->lineRadio[i]);
    }
}

void PTT_clearLineLists()
{
    TxLineLists& t = txLines();
    std::lock_guard lock(t.lock);
    if (!t.built)
        return;
    for (auto& role : t.lists)
        for (auto& list : role)
            list.clear();
    t.built = false;
}

int PTT_isPttOn() { return g_txlSerialPtt.load(); }

void PTT_setCwLines(int radio, int on)
{
    TxLineLists& t = txLines();
    g_txlLastSwitched.store(on);
    std::lock_guard lock(t.lock);
    txlSwitch(t.lists[TXROLE_CW][radio & 1], on != 0);
}

void PTT_setPttLines(int radio, int on)
{
    TxLineLists& t = txLines();
    {
        // The lock is let go before PTT_setCwLines, which takes the same non-recursive mutex and
        // would otherwise deadlock.
        std::lock_guard lock(t.lock);
        if (!t.built)
            return;
    }
    if (!on && g_txlLastSwitched.load())
        PTT_setCwLines(radio, 0);
    g_txlSerialPtt.store(on);
    std::lock_guard lock(t.lock);
    // Only switching on is refused while PTT is disabled; switching off still lowers the lines.
    if (on && t.pttDisabled)
        return;
    txlSwitch(t.lists[TXROLE_PTT][radio & 1], on != 0);
}

void PTT_setActiveRadioLines(int on)
{
    TxLineLists& t = txLines();
    std::lock_guard lock(t.lock);
    if (!t.built)
        return;
    g_txlLastSwitched.store(on);
    txlSwitch(t.lists[TXROLE_ACTIVE][0], on != 0);
}
