/*
 * Drives the transmit outputs from remembered copies of LPT1's data and control bytes and from
 * lists of serial ports sorted by role, radio and line. The PORTS_ functions switch the parallel
 * port and pass PTT and keying to the radio layer through hooks; the PTT_ functions switch the
 * serial lines. PORTS_init has to come first: it empties the port slots, opens LPT1 and copies the
 * enabled functions that later switches consult. PTT_buildLineLists then fills the serial lists.
 * PORTS_shutdown releases key and PTT before it empties the lists and closes the device.
 */
#include "control/transmit/transmit_lines.h"

#include "control/control_up_hooks.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "log/file/log_file.h"
#include "platform/post_queue.h"
#include "ports/port_status.h"
#include "ports/ports_config.h"
#include "ports/serial.h"
#include "control/so2r/ezmaster_link.h"
#include "control/so2r/microham_link.h"
#include "control/so2r/otrsp_link.h"
#include "control/transmit/amp_output.h"
#include "control/transmit/lpt_driver.h"
#include "rules/rules_tables.h"

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Register bits.
constexpr uint8_t LPT_CONTROL_ACTIVE_RADIO = 0x02; // pin 14
constexpr uint8_t LPT_CONTROL_PTT = 0x04;          // pin 16
constexpr uint8_t LPT_CONTROL_CW_UP = 0x08;        // pin 17, set while the key is up
constexpr uint8_t LPT_DATA_DVK_STOP = 0x01;        // pin 2
constexpr uint8_t LPT_DATA_HEADPHONES = 0x04;      // pin 4
constexpr uint8_t LPT_DATA_STEREO_PIN5 = 0x08;
constexpr uint8_t LPT_DATA_STEREO_PIN9 = 0x80;
constexpr uint8_t LPT_DATA_KEPT_BY_BAND = 0x1E;   // bits 1..4: voice messages, headphones, stereo
constexpr uint8_t LPT_INITIAL_DATA = 0;
constexpr uint8_t LPT_INITIAL_CONTROL = 0x09;
constexpr auto DVK_PULSE = std::chrono::milliseconds(100);
constexpr auto PTT_OFF_SETTLE = std::chrono::milliseconds(20);
constexpr uintptr_t REFRESH_SECONDARY_RADIO = 22;

constexpr const char* LPT_TEXT_CANNOT_OPEN = "LPT1 (%s) cannot be used: %s";
constexpr const char* LPT_TEXT_WRITE_FAILED = "LPT1 (%s) failed: %s; the parallel port is no longer used";

// An address of 0 turns register writes into no-ops, while data and control go on tracking the
// wanted levels. The registers are not read back, so these two bytes are the record from which
// each write is made.
struct LptState {
    std::mutex lock;
    int address = 0;
    bool deviceOpen = false;
    std::string devicePath;
    uint8_t data = LPT_INITIAL_DATA;
    uint8_t control = LPT_INITIAL_CONTROL;
    tagLPT_SETTINGS functions{}; // LPT1's enabled functions as of the last start
};

LptState g_lptState;

struct TxState {
    std::mutex lock;
    bool ptt = false;
    int stereo = 0;
    int headphones = 0;
};

TxState g_txState;
std::atomic<bool> g_linesInitialised{false};
// -1 stands for no band remembered. Outputs and script have separate memories because a band can
// reach the outputs without the script having run for it.
std::atomic<int> g_lastBandOut[2] = {-1, -1};
std::atomic<int> g_lastBandScript[2] = {-1, -1};

// The format must take two strings, the path and then the error. A longer text is cut at 511
// characters.
void lptPostStatus(const char* format, const std::string& path, const std::string& error)
{
    char text[512];
    std::snprintf(text, sizeof text, format, path.c_str(), error.c_str());
    PORTS_postStatusText(text);
}

// With the LPT lock held. A failing write ends the use of the port: it is reported once and
// every later write is skipped, as on a station without a parallel port.
void lptWriteLocked(bool control)
{
    if (g_lptState.address == 0)
        return;
    std::string error;
    CLptDriver& driver = PORTS_lptDriver();
    const bool ok = control ? driver.WriteControl(g_lptState.control, error) : driver.WriteData(g_lptState.data, error);
    if (ok)
        return;
    lptPostStatus(LPT_TEXT_WRITE_FAILED, g_lptState.devicePath, error);
    driver.Close();
    g_lptState.deviceOpen = false;
    g_lptState.address = 0;
}

// Sets or clears register bits and writes the register, as one step.
void lptSet(bool control, uint8_t bits, bool on)
{
    std::lock_guard lock(g_lptState.lock);
    uint8_t& reg = control ? g_lptState.control : g_lptState.data;
    // The outputs sharing the register keep their level: control 0x09 with the PTT bit 0x04 on
    // becomes 0x0D, and switching it off gives 0x09 again.
    reg = on ? uint8_t(reg | bits) : uint8_t(reg & ~bits);
    lptWriteLocked(control);
}

// Flips bits instead of setting them, so a second call restores the earlier level, high or low, if
// nothing else changed the bits in between.
void lptToggleData(uint8_t bits)
{
    std::lock_guard lock(g_lptState.lock);
    g_lptState.data ^= bits;
    lptWriteLocked(false);
}

// Returns a copy, so callers test the options with the lock released. lptSet takes the same
// non-recursive mutex, and holding it across both would deadlock.
tagLPT_SETTINGS lptFunctions()
{
    std::lock_guard lock(g_lptState.lock);
    return g_lptState.functions;
}

bool txPtt()
{
    std::lock_guard lock(g_txState.lock);
    return g_txState.ptt;
}

// ---- serial role lines ----

enum TxLineRole { TXROLE_PTT, TXROLE_CW, TXROLE_ACTIVE, TXROLE_STEREO, TXROLE_HEADPHONES, TXROLE_COUNT };
enum { TXLINE_DTR, TXLINE_RTS };

// The pointers are borrowed from the port table and not deleted here, so the lists must be emptied
// before those ports go away. A port stands in several lists when both its lines have roles or
// when one line serves both radios.
struct TxLineLists {
    std::mutex lock; // the keying thread switches while the UI thread builds or clears
    bool built = false;
    bool pttDisabled = false;
    // [role][radio][line]; the roles without a radio use radio 0.
    std::vector<CSerial*> lists[TXROLE_COUNT][2][2];
};

// Never destroyed: the keying thread may still switch lines while the program exits. A
// forked child starts with empty lists (and a lock no thread of the parent holds).
TxLineLists* g_txlLists = nullptr;
// The parent's lists are put aside, not destroyed (their lock may be copied held), and
// not dropped either: the child's leak checks would count them lost (volatile: a store
// nothing reads would otherwise be optimised away with it).
TxLineLists* volatile g_parentTxlLists = nullptr;

void txlForkChild()
{
    g_parentTxlLists = g_txlLists;
    g_txlLists = new TxLineLists;
}

TxLineLists& txLines()
{
    // The static initialiser runs once even when several threads arrive together, which gives one
    // set of lists and one registered fork handler.
    static const bool made = [] {
        g_txlLists = new TxLineLists;
        pthread_atfork(nullptr, nullptr, txlForkChild);
        return true;
    }();
    (void)made;
    // Read from the global on each call, because the fork handler replaces the pointer in a child.
    return *g_txlLists;
}

std::atomic<int> g_txlSerialPtt{0};
// The last level given to the CW or role switches. PTT_setPttLines reads it to decide whether a
// PTT release must release the CW lines first; starting at 1 makes a release before any switching
// do so too.
std::atomic<int> g_txlLastSwitched{1};

// With the lists' lock held: the role's DTR list, then its RTS list.
void txlSwitch(TxLineLists& t, TxLineRole role, int radio, bool on)
{
    for (CSerial* port : t.lists[role][radio][TXLINE_DTR])
        port->SetDTR(on);
    for (CSerial* port : t.lists[role][radio][TXLINE_RTS])
        port->SetRTS(on);
}

// Files one line of a port under its role and puts it at its resting level at once. For PTT and
// CW, lineRadio 0 serves both radios, 1 the first and 2 the second: a PTT line with lineRadio 2
// goes into lists[TXROLE_PTT][1] alone. The other roles ignore lineRadio, as they have one list
// per line for the whole station.
void txlAddByMode(TxLineLists& t, CSerial* port, int line, int mode, int lineRadio)
{
    const auto set = [&](bool on) { line == TXLINE_DTR ? port->SetDTR(on) : port->SetRTS(on); };
    const auto addForRadio = [&](TxLineRole role) {
        if (lineRadio == 0 || lineRadio == 1)
            t.lists[role][0][line].push_back(port);
        if (lineRadio == 0 || lineRadio == 2)
            t.lists[role][1][line].push_back(port);
    };
    switch (mode) {
    case LINE_MODE_PTT: addForRadio(TXROLE_PTT); set(false); break;
    case LINE_MODE_CW: addForRadio(TXROLE_CW); set(false); break;
    case LINE_MODE_ACTIVE_RADIO: t.lists[TXROLE_ACTIVE][0][line].push_back(port); set(false); break;
    case LINE_MODE_STEREO: t.lists[TXROLE_STEREO][0][line].push_back(port); set(false); break;
    case LINE_MODE_HEADPHONES: t.lists[TXROLE_HEADPHONES][0][line].push_back(port); set(false); break;
    case LINE_MODE_ALWAYS_ON: set(true); break;
    case LINE_MODE_ALWAYS_OFF: set(false); break;
    default: break; // handshake: the port's own business
    }
}

void txlSetRoleLines(TxLineRole role, int on)
{
    TxLineLists& t = txLines();
    std::lock_guard lock(t.lock);
    if (!t.built)
        return;
    g_txlLastSwitched.store(on);
    txlSwitch(t, role, 0, on != 0);
}

} // namespace

// ---- parallel port ----

void PORTS_setLptAddress(int address)
{
    // The address is copied and the lock let go because PORTS_pttOff takes the same lock through
    // lptFunctions and lptSet. PTT has to go off while the old address still stands; once the
    // address is 0 the write would be skipped and the pin left up.
    int current;
    {
        std::lock_guard lock(g_lptState.lock);
        current = g_lptState.address;
    }
    if (current != 0 && address != current)
        PORTS_pttOff();
    std::lock_guard lock(g_lptState.lock);
    CLptDriver& driver = PORTS_lptDriver();
    // The device stays open when one nonzero address replaces another. After a failed open the
    // stored address is 0, so later writes are skipped; after a failed write deviceOpen is false,
    // so setting a nonzero address again retries the open.
    if (address != 0 && !g_lptState.deviceOpen) {
        g_lptState.devicePath = PORTS_getLptDevicePath();
        std::string error;
        if (driver.Open(g_lptState.devicePath, error)) {
            g_lptState.deviceOpen = true;
        } else {
            // No device, or no right to it (group lp): the station runs without the port.
            lptPostStatus(LPT_TEXT_CANNOT_OPEN, g_lptState.devicePath, error);
            address = 0;
        }
    } else if (address == 0 && g_lptState.deviceOpen) {
        driver.Close();
        g_lptState.deviceOpen = false;
    }
    g_lptState.address = address;
}

int PORTS_getLptAddress()
{
    std::lock_guard lock(g_lptState.lock);
    return g_lptState.address;
}

void PORTS_writeLptData()
{
    std::lock_guard lock(g_lptState.lock);
    lptWriteLocked(false);
}

void PORTS_writeLptControl()
{
    std::lock_guard lock(g_lptState.lock);
    lptWriteLocked(true);
}

uint8_t PORTS_getLptDataByte()
{
    std::lock_guard lock(g_lptState.lock);
    return g_lptState.data;
}

uint8_t PORTS_getLptControlByte()
{
    std::lock_guard lock(g_lptState.lock);
    return g_lptState.control;
}

void PORTS_resetLines()
{
    {
        std::lock_guard lock(g_txState.lock);
        g_txState.ptt = false;
        g_txState.stereo = 0;
        g_txState.headphones = 0;
    }
    {
        std::lock_guard lock(g_lptState.lock);
        const tagLPT_SETTINGS* lpt1 = PORTS_getLptSettings(0);
        // Switching goes by this copy, so a changed LPT1 setting has no effect here until the next
        // reset. PORTS_init reads the settings before it calls this function for the same reason.
        g_lptState.functions = lpt1 ? *lpt1 : tagLPT_SETTINGS{};
        g_lptState.data = LPT_INITIAL_DATA;
        g_lptState.control = LPT_INITIAL_CONTROL;
        // Written even when the remembered bytes already held these values, since the pins may be
        // at another level before the first write.
        lptWriteLocked(false);
        lptWriteLocked(true);
    }
    for (int r = 0; r < 2; ++r) {
        // The data byte has just lost its band code, so the next band change must be written out
        // even if the band is the same as before.
        g_lastBandOut[r].store(-1);
        g_lastBandScript[r].store(-1);
    }
    g_linesInitialised.store(true);
}

void PORTS_releaseLpt()
{
    // Cleared first, so that PORTS_isTransmitting stops counting the local PTT flag before the
    // port goes away.
    g_linesInitialised.store(false);
    std::lock_guard lock(g_lptState.lock);
    if (g_lptState.deviceOpen)
        PORTS_lptDriver().Close();
    g_lptState.deviceOpen = false;
    g_lptState.address = 0;
}

// ---- transmit and keying ----

int PORTS_isTransmitting()
{
    // The first source able to answer decides, and the local PTT flag counts when none of them is.
    // The two hooks return a negative number for no answer, so a 0 from them is a real answer:
    // with the PTT flag on and the WinKey hook returning 0, the result is 0.
    int transmitting;
    if (EZMASTER_isOpen())
        transmitting = EZMASTER_isTransmitting();
    else if (MICROHAM_isOpen())
        transmitting = MICROHAM_isTransmitting();
    else if (OTRSP_isOpen() && OTRSP_getUsePttEvents() && OTRSP_hasPttEvents())
        transmitting = OTRSP_isTransmitting();
    else if (const int digital = CONTROL_upHooks().digitalKeyerTransmitting(); digital >= 0)
        transmitting = digital;
    else
        transmitting = g_linesInitialised.load() && txPtt() ? 1 : 0;
    // A WinKey keys the transmitter itself: its own report wins for CW.
    if (const int winkey = CONTROL_upHooks().winkeyPortTransmitting(); winkey >= 0)
        transmitting = winkey;
    return transmitting;
}

// Raises PTT on LPT1 and on the radio, records it and then waits, so the caller can start keying
// as soon as this returns. The disabled option holds back the LPT1 pin here; the radio hook is
// still called and the state still becomes on.
void PORTS_pttOn(int radio)
{
    CONTROL_upHooks().sendRadioInfo(radio, 1);
    if (lptFunctions().cwPtt && !PORTS_isPttDisabled())
        lptSet(true, LPT_CONTROL_PTT, true);
    CONTROL_upHooks().radioPttOn(radio);
    {
        std::lock_guard lock(g_txState.lock);
        g_txState.ptt = true;
    }
    const int delay = PORTS_getPttOnDelay();
    if (delay > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    platform::postMessage(platform::WM_APP, REFRESH_SECONDARY_RADIO);
}

// Can be called with PTT already off. It does not consult the disabled option, so the LPT1 pin is
// released whenever LPT1 has the keying function.
void PORTS_pttOff()
{
    const int radio = CONTROL_upHooks().currentRadio();
    bool wasOn;
    {
        std::lock_guard lock(g_txState.lock);
        wasOn = g_txState.ptt;
    }
    if (lptFunctions().cwPtt)
        lptSet(true, LPT_CONTROL_PTT, false);
    CONTROL_upHooks().radioPttOff();
    {
        // Must be cleared before PORTS_setActiveRadio below, which returns at once while the flag
        // is set.
        std::lock_guard lock(g_txState.lock);
        g_txState.ptt = false;
    }
    CONTROL_upHooks().sendRadioInfo(radio, 1);
    // A repeated PTT off skips both the radio selection and the 20 ms wait.
    if (wasOn) {
        // The active-radio outputs were held while transmitting.
        PORTS_setActiveRadio(radio);
        std::this_thread::sleep_for(PTT_OFF_SETTLE);
    }
    platform::postMessage(platform::WM_APP, REFRESH_SECONDARY_RADIO);
}

// The key bit is inverted: with PTT on, key down takes the control byte from 0x0D to 0x05, and key
// up brings it back to 0x0D.
void PORTS_cwKeyDown()
{
    if (lptFunctions().cwPtt)
        lptSet(true, LPT_CONTROL_CW_UP, false);
    CONTROL_upHooks().radioCwLinesOn();
}

void PORTS_cwKeyUp()
{
    if (lptFunctions().cwPtt)
        lptSet(true, LPT_CONTROL_CW_UP, true);
    CONTROL_upHooks().radioCwLinesOff();
}

void PORTS_setActiveRadio(int radio)
{
    if (txPtt())
        return;
    if (lptFunctions().activeRadio)
        lptSet(true, LPT_CONTROL_ACTIVE_RADIO, radio != 0);
    PTT_setActiveRadioLines(radio == 1);
}

void PORTS_setHeadphonesControl(int on)
{
    if (lptFunctions().headphones)
        lptSet(false, LPT_DATA_HEADPHONES, on != 0);
    PTT_setHeadphonesLines(on);
    std::lock_guard lock(g_txState.lock);
    g_txState.headphones = on;
}

int PORTS_getHeadphonesControl()
{
    std::lock_guard lock(g_txState.lock);
    return g_txState.headphones;
}

void PORTS_setStereoRxAudio(int on)
{
    const tagLPT_SETTINGS f = lptFunctions();
    if (f.stereo) {
        // Pin choice 0 means pin 9 and 1 means pin 5. Any other choice returns before the serial
        // lines or the remembered value change.
        if (f.stereoPin != 0 && f.stereoPin != 1)
            return;
        lptSet(false, f.stereoPin == 0 ? LPT_DATA_STEREO_PIN9 : LPT_DATA_STEREO_PIN5, on != 0);
    }
    PTT_setStereoLines(on);
    std::lock_guard lock(g_txState.lock);
    g_txState.stereo = on;
}

int PORTS_getStereoRxAudio()
{
    std::lock_guard lock(g_txState.lock);
    return g_txState.stereo;
}

// Message 0 uses data bit 1 (0x02) and message 5 bit 6 (0x40). Messages 0 to 3 depend on
// dvkMessages, 4 and 5 on extendedDvk. Without pulse the pin stays toggled, and the caller needs a
// second call to bring it back.
void PORTS_pulseDvk(int message, int pulse)
{
    if (message < 0 || message > 5)
        return;
    const tagLPT_SETTINGS f = lptFunctions();
    if (!(message <= 3 ? f.dvkMessages : f.extendedDvk))
        return;
    const uint8_t bit = uint8_t(1u << (message + 1));
    lptToggleData(bit);
    if (!pulse)
        return;
    std::this_thread::sleep_for(DVK_PULSE);
    lptToggleData(bit);
}

// Data bit 0 also carries the lowest bit of the band code, so the pulse inverts the level it finds
// and then restores it.
void PORTS_pulseDvkStop()
{
    if (!lptFunctions().dvkStop)
        return;
    lptToggleData(LPT_DATA_DVK_STOP);
    std::this_thread::sleep_for(DVK_PULSE);
    lptToggleData(LPT_DATA_DVK_STOP);
}

// ---- band outputs ----

int PORTS_getBandDataCode(int codeSet, int code60m, int band)
{
    constexpr int BAND_60 = 27, BAND_50 = 10, BAND_70 = 11, BAND_144 = 12, BAND_432 = 14, BAND_122G = 24;
    // Bands 10 to 24 count up from 1: 144 (index 12) gives 3 and index 24 gives 15, the largest
    // value that fits in four bits.
    if (codeSet == 1)
        return band >= BAND_50 && band <= BAND_122G ? band - BAND_50 + 1 : -1;
    if (band >= 1 && band <= 9) // 160 .. 10 m
        return band;
    switch (band) {
    case BAND_50: return 10;
    case BAND_144: return 11;
    case BAND_432: return 12;
    // The choice for 60 m is the code of 40 m (3), the code of 50 (10) or a code no other band has
    // (13).
    case BAND_60: return code60m == 0 ? 3 : code60m == 1 ? 10 : code60m == 2 ? 13 : -1;
    default: (void)BAND_70; return -1;
    }
}

// The keyers, the amplifier and the boxes are told on every call, before the radio number is
// checked. The script and the LPT1 band code go by the remembered bands, which exist for radios 0
// and 1, so a repeated call with the same band leaves them alone.
void PORTS_onBandChange(int radio, int band, int script)
{
    CONTROL_upHooks().setMultiKeyerBandOutput(radio, band);
    EZMASTER_setBandOutputs(radio, band);
    MICROHAM_setBandOutputs(radio, band);
    AMP_sendFrequency(radio, CONTROL_upHooks().radioRxFrequency(radio));
    OTRSP_setBandOutputs(radio, band);
    if (radio < 0 || radio > 1)
        return;
    // The band is remembered here once the script has been started. A change made while no log is
    // open therefore still triggers the script on a later call with the script flag set.
    if (script && band != g_lastBandScript[radio].load() && !LOG_getFilePath().empty()) {
        char argument[64];
        std::snprintf(argument, sizeof argument, "\"%s/%d\"", band < 0 ? "0" : RULES_getBandName(band), radio);
        CONTROL_upHooks().runScriptFile(QxSettings().GetScriptPath() + "onBandChange.qxs", argument);
        g_lastBandScript[radio].store(band);
    }
    if (band == g_lastBandOut[radio].load())
        return;
    // Remembered before the LPT1 tests, so an unsuitable band is not tried again. A band without a
    // code leaves the pins showing the previous code.
    g_lastBandOut[radio].store(band);
    const tagLPT_SETTINGS f = lptFunctions();
    if (!f.bandData || radio != f.bandRadio)
        return;
    const int code = PORTS_getBandDataCode(f.bandCodeSet, f.code60m, band);
    if (code < 0)
        return;
    std::lock_guard lock(g_lptState.lock);
    // Code bit 0 goes to data bit 0 and code bits 1 to 3 go to data bits 5 to 7. Code 10 (binary
    // 1010) gives 0 in bit 0 and 5 << 5 = 0xA0; with the headphones bit 0x04 set, the byte becomes
    // 0xA4.
    g_lptState.data = uint8_t((g_lptState.data & LPT_DATA_KEPT_BY_BAND) | (code & 1) | ((code >> 1) & 7) << 5);
    lptWriteLocked(false);
}

// ---- serial role lines ----

void PTT_buildLineLists()
{
    TxLineLists& t = txLines();
    // The configuration and the option are read before the lock is taken, so a thread that is
    // keying does not wait for the settings.
    auto config = std::make_unique<tagINTERFACES_CONFIG>();
    PORTS_readConfig(config.get());
    int disabled = 0;
    QxSettings().GetSettingBool(SECTION_Interfaces, KEY_Interfaces_PttDisabled, 0, disabled);
    std::lock_guard lock(t.lock);
    for (auto& role : t.lists)
        for (auto& radio : role)
            for (auto& list : radio)
                list.clear();
    t.built = true;
    t.pttDisabled = disabled != 0;
    // The serial PTT state starts at 0 because txlAddByMode releases each PTT line as it files it.
    g_txlSerialPtt.store(0);
    g_txlLastSwitched.store(1);
    for (int i = 0; i < PORT_COUNT; ++i) {
        CSerial* port = PORTS_getPortObject(i);
        if (config->kind[i] < 0 || !port)
            continue;
        txlAddByMode(t, port, TXLINE_RTS, config->rtsMode[i], config->lineRadio[i]);
        txlAddByMode(t, port, TXLINE_DTR, config->dtrMode[i], config->lineRadio[i]);
    }
}

// Changes no line level, so key and PTT must be released beforehand. Because switching happens
// under the same lock, no thread is still using a port from the lists once this returns.
void PTT_clearLineLists()
{
    TxLineLists& t = txLines();
    std::lock_guard lock(t.lock);
    if (!t.built)
        return;
    for (auto& role : t.lists)
        for (auto& radio : role)
            for (auto& list : radio)
                list.clear();
    t.built = false;
}

int PTT_isPttOn() { return g_txlSerialPtt.load(); }

// Needs no test of built, since lists that are not built are empty. The mask keeps the index at 0
// or 1.
void PTT_setCwLines(int radio, int on)
{
    TxLineLists& t = txLines();
    g_txlLastSwitched.store(on);
    std::lock_guard lock(t.lock);
    txlSwitch(t, TXROLE_CW, radio & 1, on != 0);
}

void PTT_setPttLines(int radio, int on)
{
    TxLineLists& t = txLines();
    {
        std::lock_guard lock(t.lock);
        if (!t.built)
            return;
    }
    // The key lines go off before PTT does. This has to stay between the two locked sections,
    // because PTT_setCwLines takes the lock itself.
    if (!on && g_txlLastSwitched.load())
        PTT_setCwLines(radio, 0);
    // Stored before the disabled test, so PTT_isPttOn reports the requested state even when no
    // line is raised.
    g_txlSerialPtt.store(on);
    std::lock_guard lock(t.lock);
    if (on && t.pttDisabled)
        return;
    txlSwitch(t, TXROLE_PTT, radio & 1, on != 0);
}

void PTT_setActiveRadioLines(int on) { txlSetRoleLines(TXROLE_ACTIVE, on); }
void PTT_setStereoLines(int on) { txlSetRoleLines(TXROLE_STEREO, on); }
void PTT_setHeadphonesLines(int on) { txlSetRoleLines(TXROLE_HEADPHONES, on); }

// ---- the port module's life, around the device modules ----

namespace {

bool g_portsStarted = false;
// Governs the LPT1 pin; the serial lines go by their own copy, which PTT_buildLineLists reads.
bool g_pttDisabled = false;

constexpr int SHUTDOWN_WAIT_STEPS = 100;
constexpr auto SHUTDOWN_WAIT_STEP = std::chrono::milliseconds(10);

} // namespace

bool PORTS_isPttDisabled()
{
    return g_pttDisabled;
}

void PORTS_init()
{
    g_portsStarted = true;
    for (int i = 0; i < PORT_COUNT; ++i)
        PORTS_setPortObject(i, nullptr);
    tagINTERFACES_CONFIG config;
    PORTS_readConfig(&config);
    PORTS_readLptSettings();
    // Set before PORTS_resetLines, so that the initial bytes reach the device just opened.
    PORTS_setLptAddress(config.lpt1Enabled ? PORTS_getLptSettings(0)->baseAddress : 0);
    PORTS_resetLines();
    int disabled = 0;
    QxSettings().GetSettingBool(SECTION_Interfaces, KEY_Interfaces_PttDisabled, 0, disabled);
    g_pttDisabled = disabled != 0;
}

// Does nothing without an earlier PORTS_init, and a second call returns at once. A running
// transmission gets up to 100 steps of 10 ms, one second in all, to end after the abort.
void PORTS_shutdown()
{
    if (!g_portsStarted)
        return;
    if (PORTS_isTransmitting()) {
        CONTROL_upHooks().abortMorse();
        for (int i = 0; i < SHUTDOWN_WAIT_STEPS && PORTS_isTransmitting(); ++i)
            std::this_thread::sleep_for(SHUTDOWN_WAIT_STEP);
    }
    // Done even when the wait ran out. Both calls must precede the clean-up below: PORTS_pttOff
    // may still switch the active-radio lines through the lists, and the key-up and PTT-off bytes
    // need the device open.
    PORTS_cwKeyUp();
    PORTS_pttOff();
    // The radios close their ports next: no keying may reach them from here on.
    PTT_clearLineLists();
    PORTS_releaseLpt();
    g_portsStarted = false;
}
