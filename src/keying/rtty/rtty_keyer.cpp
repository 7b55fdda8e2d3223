/*
 * Turns message text into RTTY transmission: callers append to m_text, and a worker thread takes
 * it off byte by byte, switching the transmitter on before the first byte and off when the modem
 * has nothing left to send. Printable characters go to the transmit radio's window; other bytes
 * are control codes, acted on after the text before them. m_count, raised by Run and lowered by
 * OnCharTransmitted, tells how much the modem still has to send. Windows attach to receive this
 * traffic and must detach before they are destroyed. Stop and Flush wait until the worker has
 * carried them out.
 */
#include "keying/rtty/rtty_keyer.h"

#include "foundation/frame_messages.h"
#include "foundation/key_codes.h"
#include "foundation/settings_store.h"
#include "foundation/string_table.h"
#include "keying/cw/morse_engine.h"
#include "keying/cw/morse_keyer.h"
#include "keying/cw_message_store.h"
#include "keying/keyer.h"
#include "keying/keyer_device_access.h"
#include "keying/messages/quick_qsl.h"
#include "station/entry_state.h"
#include "log/index/dupe_sheet.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/store/qso_record.h"
#include "radio/radio_manager.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

constexpr const char* kRttyKeyerSection = "RTTY";
constexpr const char* kRttyNoLeadingZerosKey = "RttyNoLeadingZeros";
constexpr const char* kRttyWorkDupesKey = "WorkDupes";
constexpr int kRttyPollMs = 10, kRttyScriptPollMs = 20, kRttyTxOffPauseMs = 50;
// At 10 ms a poll these three limits come to about 1, 1 and 2 seconds.
constexpr int kRttyBoundedPolls = 100;  // waits on the modem and the SO2R devices
constexpr int kRttyIdlePolls = 100;     // unchanged count that ends a transmission
constexpr int kRttyDrainPolls = 200;    // unchanged count that drops a control byte
constexpr int kRttyGrabLength = 13;
constexpr unsigned kRttyEditTitleId = 57649;

std::atomic<int> g_rttyNoLeadingZeros {0};
std::atomic<int> g_rttyWorkDupes {1};

// The link lock: the attached windows and every call into them.
std::mutex g_rttyLinkLock;
CRttyTransmitSide* g_rttyWindows[2] = {nullptr, nullptr};
// The live keyer's transmit radio, for the station's transmit question from any thread.
std::atomic<int> g_rttyTxRadio {0};

void rttySleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Polls every 10 ms while the condition holds, at most 100 times.
void rttyWaitWhile(const std::function<bool()>& condition)
{
    // Running out of polls is not reported; the caller carries on, so a silent device delays the
    // worker by about a second instead of hanging it.
    for (int i = 0; i < kRttyBoundedPolls && condition(); ++i)
        rttySleep(kRttyPollMs);
}

int rttyReadFlag(const char* key, const char* fallback)
{
    std::string text;
    QxSettings().GetSettingStringByName(kRttyKeyerSection, key, fallback, text);
    return std::atoi(text.c_str()) ? 1 : 0;
}

// Separates text from control bytes in Run: a character missing here, such as =, is not sent but
// handed to ControlByte. The 0x80 limit keeps out accented letters that isalnum accepts in some
// locales.
bool rttySendable(unsigned char c)
{
    if (std::isalnum(c) && c < 0x80)
        return true;
    return c == ' ' || c == '\r' || std::strchr("-$',!:()#?&./;\"", c) != nullptr;
}

// Runs f under the link lock, so the window cannot be detached while it is being called. The lock
// is not recursive: f must not lead back into RTTY_attachWindow, RTTY_detachWindow or another call
// through here. The fallback is the answer for a radio without a window.
template <typename F> auto rttyWithWindow(int radio, F f, decltype(f(std::declval<CRttyTransmitSide&>())) fallback)
{
    std::lock_guard lock(g_rttyLinkLock);
    CRttyTransmitSide* w = radio == 0 || radio == 1 ? g_rttyWindows[radio] : nullptr;
    return w ? f(*w) : fallback;
}

} // namespace

void RTTY_attachWindow(int radio, CRttyTransmitSide* side)
{
    if (radio != 0 && radio != 1)
        return;
    std::lock_guard lock(g_rttyLinkLock);
    g_rttyWindows[radio] = side;
}

// Searches by pointer, so a side that was replaced or not attached changes nothing. Once this
// returns, no call made under the link lock is still running in the side.
void RTTY_detachWindow(const CRttyTransmitSide* side)
{
    std::lock_guard lock(g_rttyLinkLock);
    for (CRttyTransmitSide*& w : g_rttyWindows)
        if (w == side)
            w = nullptr;
}

void RTTY_loadKeyerSettings()
{
    g_rttyNoLeadingZeros = rttyReadFlag(kRttyNoLeadingZerosKey, "0");
    g_rttyWorkDupes = rttyReadFlag(kRttyWorkDupesKey, "1");
}

int RTTY_getWorkDupes() { return g_rttyWorkDupes; }

void RTTY_setWorkDupes(int flag)
{
    g_rttyWorkDupes = flag ? 1 : 0;
    QxSettings().WriteSettingStringByName(kRttyKeyerSection, kRttyWorkDupesKey, flag ? "1" : "0");
}

int RTTY_getNoLeadingZeros() { return g_rttyNoLeadingZeros; }

void RTTY_setNoLeadingZeros(int flag)
{
    g_rttyNoLeadingZeros = flag ? 1 : 0;
    QxSettings().WriteSettingStringByName(kRttyKeyerSection, kRttyNoLeadingZerosKey, flag ? "1" : "0");
}

// length leaves out the terminator, so buffer must hold length + 1 bytes. Serial 7 gives 007, or 7
// without leading zeros; 1234 stays whole because the width is a minimum; 007 cut to length 2
// gives 00.
char* RTTY_formatSerial(int number, char* buffer, int length)
{
    if (!buffer || length < 0)
        return buffer;
    char text[32];
    std::snprintf(text, sizeof text, g_rttyNoLeadingZeros ? "%d" : "%03d", number);
    const size_t n = std::min(std::strlen(text), size_t(length));
    std::memcpy(buffer, text, n);
    buffer[n] = 0;
    return buffer;
}

// Life.

CRttyKeyer::CRttyKeyer(CKeyer* owner) : m_owner(owner)
{
    g_rttyTxRadio = 0;
    RTTY_loadKeyerSettings();
    m_worker = std::thread([this] { Run(); });
}

CRttyKeyer::~CRttyKeyer()
{
    m_exitRequest = 1;
    if (m_worker.joinable())
        m_worker.join();
}

// The UI thread's side.

void CRttyKeyer::AddText(const std::string& text, int radio)
{
    // The dupe question is answered here, on the caller's thread and before m_textLock is taken;
    // DupeCheck later uses the stored answer instead of asking the log. Text without the check
    // byte leaves an earlier answer in place.
    bool dupe = false;
    std::string qsoB4;
    const bool asked = text.find(char(MORSE_CTL_DUPE_CHECK)) != std::string::npos;
    if (asked) {
        const tagQSO_v4* entry = LOG_getEntryQso(radio);
        dupe = entry && DUPE_isDupeBefore(entry, LOG_getCurrentQsoIndex());
        if (dupe)
            MORSEMSG_getQsoB4(&qsoB4);
    }
    std::lock_guard lock(m_textLock);
    m_requestedRadio = radio;
    m_text += text;
    if (asked) {
        m_dupe = dupe;
        m_qsoB4 = qsoB4;
    }
}

void CRttyKeyer::Insert(const std::string& text)
{
    std::lock_guard lock(m_textLock);
    // Inserted before any text named a radio: the current radio, never a radio -1.
    if (m_requestedRadio < 0)
        m_requestedRadio = RADIO_getCurrentRadio() & 1;
    // The blank keeps the inserted text from running into the next word: TEST before K1ABC gives
    // TEST K1ABC, but before ? it gives TEST?.
    const unsigned char head = m_text.empty() ? 0 : static_cast<unsigned char>(m_text[0]);
    const bool blank = (head < 0x80 && std::isalnum(head)) || head == ' ' || head == MORSE_CTL_DUPE_CHECK ||
                       head == MORSE_CTL_LIVE_CALL;
    m_text = text + (blank ? " " : "") + m_text;
}

void CRttyKeyer::OnCharTransmitted()
{
    std::lock_guard lock(m_counterLock);
    // A report that arrives after a stop or flush has zeroed the count must not take it below
    // zero.
    if (m_count > 0)
        --m_count;
}

void CRttyKeyer::TakeScriptCall(std::string& out)
{
    std::lock_guard lock(m_scriptLock);
    if (m_scriptCalls.empty())
        return;
    out = std::move(m_scriptCalls.front());
    m_scriptCalls.pop_front();
}

void CRttyKeyer::GrabHighlightedCallsign(int radio)
{
    const tagQSO_v4* entry = LOG_getEntryQso(radio);
    // A callsign already in the entry is not overwritten.
    if (!entry || entry->szLoggedCall[0])
        return;
    char call[kRttyGrabLength + 1] = {};
    const int got = rttyWithWindow(radio, [&](CRttyTransmitSide& w) { return w.GrabCallsign(call, kRttyGrabLength); }, 0);
    call[kRttyGrabLength] = 0;
    if (got && call[0] && m_owner)
        m_owner->FrameLink().fillCallsign(radio == 1 ? 2 : 1, call);
}

int CRttyKeyer::IsKeyboardMode() const { return m_owner ? m_owner->GetKeyboardMode() : 0; }

int CRttyKeyer::IsTransmitting(int radio) const
{
    if (radio < 0)
        radio = m_txRadio;
    return rttyWithWindow(radio, [](CRttyTransmitSide& w) { return w.IsModemTransmitting(); }, 0);
}

// A negative radio asks whether either modem is ready.
int CRttyKeyer::IsModemReady(int radio)
{
    if (radio < 0)
        return IsModemReady(0) || IsModemReady(1);
    return rttyWithWindow(radio, [](CRttyTransmitSide& w) { return w.IsModemReady(); }, 0);
}

int RTTY_isTxRadioTransmitting()
{
    const int radio = g_rttyTxRadio;
    return rttyWithWindow(radio, [](CRttyTransmitSide& w) { return w.IsModemTransmitting(); }, 0);
}

int RTTY_getModemTransmittingRadio()
{
    for (int radio = 0; radio < 2; ++radio)
        if (rttyWithWindow(radio, [](CRttyTransmitSide& w) { return w.IsModemTransmitting(); }, 0))
            return radio;
    return -1;
}

int CRttyKeyer::IsTransmitRequested(int radio)
{
    return rttyWithWindow(radio, [](CRttyTransmitSide& w) { return w.IsTransmitRequested(); }, 0);
}

// Keeps to one transmitter at a time: the other radio is switched off first, with a 50 ms pause if
// it was on. The link lock is held throughout, so other calls into the windows wait that long.
// Switching off leaves m_txRadio alone, so IsTransmitting(-1) still asks about the radio just
// used.
void CRttyKeyer::SetTransmit(int radio, int on)
{
    if (radio != 0 && radio != 1)
        return;
    std::lock_guard lock(g_rttyLinkLock);
    if (on) {
        for (int r = 0; r < 2; ++r) {
            if (r != radio && g_rttyWindows[r] && g_rttyWindows[r]->IsTransmitRequested()) {
                g_rttyWindows[r]->SetTransmit(0);
                rttySleep(kRttyTxOffPauseMs);
            }
        }
        m_txRadio = radio;
        g_rttyTxRadio = radio;
    }
    if (g_rttyWindows[radio])
        g_rttyWindows[radio]->SetTransmit(on);
}

void CRttyKeyer::SendChar(int ch)
{
    rttyWithWindow(m_txRadio, [ch](CRttyTransmitSide& w) { return w.SendChar(ch), 0; }, 0);
}

void CRttyKeyer::FlushRadio(int radio)
{
    rttyWithWindow(radio, [](CRttyTransmitSide& w) { return w.FlushModem(), 0; }, 0);
}

void CRttyKeyer::StopRadio(int radio)
{
    rttyWithWindow(radio, [](CRttyTransmitSide& w) { return w.StopTransmit(), 0; }, 0);
}

// Blocks until the worker clears the request, so it must not be called on the worker itself; the
// same holds for Stop.
void CRttyKeyer::Flush()
{
    m_flushRequest = 1;
    while (m_flushRequest && m_worker.joinable())
        rttySleep(kRttyPollMs);
}

void CRttyKeyer::Stop()
{
    m_scriptWait = 0;
    m_stopRequest = 1;
    while (m_stopRequest && m_worker.joinable())
        rttySleep(kRttyPollMs);
}

void CRttyKeyer::EditMessage(int key)
{
    std::string name;
    const int slot = CMorseKeyer::GetMessageIndex(key, &name);
    if (slot < 0 || slot == KEYER_SLOT_CUSTOM || !m_owner)
        return;
    std::string title = APP_string(kRttyEditTitleId, "Message associated with the key %s");
    const size_t at = title.find("%s");
    if (at != std::string::npos)
        title.replace(at, 2, name);
    const int radio = RADIO_getCurrentRadio();
    std::string text = MORSEMSG_getText(slot, MORSEMSG_SET_OF_RADIO, radio);
    const tagKEYER_FRAME_LINK& link = m_owner->FrameLink();
    if (!link.editMessage(title, text))
        return;
    MORSEMSG_setText(slot, MORSEMSG_SET_OF_RADIO, text, radio);
    LOG_saveHeader();
}

int CRttyKeyer::GetOutstandingCount()
{
    std::lock_guard lock(m_counterLock);
    return m_count;
}

// DrainWait can leave the count at -1 when nothing was outstanding, hence zero or less.
bool CRttyKeyer::IsBufferEmpty() { return GetOutstandingCount() <= 0; }

std::string CRttyKeyer::GetSentCall(int radio) { return m_sentCall[radio & 1]; }

void CRttyKeyer::SetSentCall(int radio, const std::string& call) { m_sentCall[radio & 1] = call; }

// The worker.

void CRttyKeyer::Run()
{
    // idle makes the next text start a transmission. polls and m_lastCount together notice a count
    // that has stopped moving.
    bool idle = true;
    int polls = 0;
    m_lastCount = 0;
    while (!m_exitRequest) {
        // Text and count are emptied before the modem is stopped, and the request is cleared last
        // because Stop waits on it.
        if (m_stopRequest) {
            {
                std::lock_guard lock(m_textLock);
                m_text.clear();
            }
            {
                std::lock_guard lock(m_counterLock);
                m_count = 0;
            }
            m_lastCount = 0;
            polls = 0;
            StopRadio(m_txRadio);
            idle = true;
            m_stopRequest = 0;
            continue;
        }
        // Unlike a stop, this flushes the modem and lets the same pass go on. With idle set, later
        // text goes through the whole start again.
        if (m_flushRequest) {
            {
                std::lock_guard lock(m_textLock);
                m_text.clear();
            }
            {
                std::lock_guard lock(m_counterLock);
                m_count = 0;
            }
            m_lastCount = -1;
            polls = 0;
            FlushRadio(m_txRadio);
            idle = true;
            m_flushRequest = 0;
        }
        bool empty;
        int requested;
        {
            std::lock_guard lock(m_textLock);
            empty = m_text.empty();
            requested = m_requestedRadio;
        }
        const bool keyboard = IsKeyboardMode() != 0;
        if (empty) {
            // In keyboard mode the transmitter is left on when the text runs out. Otherwise it
            // goes off at a count of 0. If a report is lost and the count stays at 1, about a
            // second of unchanged polls sets it to 0 and the next pass switches off.
            if (!idle && !keyboard) {
                std::lock_guard lock(m_counterLock);
                if (m_count == 0) {
                    SetTransmit(m_txRadio, 0);
                    idle = true;
                    polls = 0;
                    m_lastCount = 0;
                } else if (m_count != m_lastCount) {
                    polls = 0;
                    m_lastCount = m_count;
                } else if (polls++ > kRttyIdlePolls) {
                    m_count = 0;
                }
            }
            rttySleep(kRttyPollMs);
            continue;
        }
        // The old radio should be quiet before the SO2R device is switched, and the device should
        // stand on the new radio before its transmitter comes on. A stop cuts the first wait
        // short.
        if (idle && !keyboard) {
            if (requested != 0 && requested != 1)
                requested = RADIO_getCurrentRadio() & 1;
            const int was = m_txRadio;
            rttyWaitWhile([this, was] { return IsTransmitting(was) != 0 && !m_stopRequest; });
            SwitchSo2rDevice(requested);
            m_txRadio = requested;
            g_rttyTxRadio = requested;
            idle = false;
            SetTransmit(requested, 1);
        }
        unsigned char b;
        {
            std::lock_guard lock(m_textLock);
            // The lock was released since the first look, so the text is checked again. Taking one
            // byte at a time lets Insert and AddText change what is still to come.
            if (m_text.empty())
                continue;
            b = static_cast<unsigned char>(m_text[0]);
            m_text.erase(0, 1);
        }
        if (rttySendable(b)) {
            {
                // The lock spans both steps: a report that came between them could find 0, be
                // ignored, and leave the character counted as outstanding.
                std::lock_guard lock(m_counterLock);
                SendChar(b);
                ++m_count;
            }
            rttySleep(kRttyPollMs);
        } else if (DrainWait()) {
            ControlByte(b);
        }
    }
}

// Waits for the modem to have sent all but the last character handed to it; false when
// the count stopped moving (the control byte is then dropped).
bool CRttyKeyer::DrainWait()
{
    std::unique_lock lock(m_counterLock);
    // The last character is taken off beforehand, so the control byte acts while it may still be
    // going out. With 3 outstanding the wait ends after two reports; the third then finds 0 and is
    // ignored.
    --m_count;
    int last = m_count, unchanged = 0;
    while (m_count > 0 && !m_stopRequest && !m_exitRequest) {
        // Released during the sleep, as OnCharTransmitted needs it to count down.
        lock.unlock();
        rttySleep(kRttyPollMs);
        lock.lock();
        if (m_count == last) {
            if (++unchanged > kRttyDrainPolls)
                return false;
        } else {
            last = m_count;
            unchanged = 0;
        }
    }
    return true;
}

// Uses the first open device of the three: waits for its transmission to end, selects the radio
// and polls until the device reports it. The waits are bounded, so the caller goes on even if the
// device does not confirm.
void CRttyKeyer::SwitchSo2rDevice(int radio)
{
    if (EZMASTER_isOpen()) {
        rttyWaitWhile([] { return EZMASTER_isTransmitting() != 0; });
        EZMASTER_selectRadio(radio, 0);
        rttyWaitWhile([radio] { return EZMASTER_getSelectedRadio() != radio; });
    } else if (MICROHAM_isOpen()) {
        rttyWaitWhile([] { return MICROHAM_isTransmitting() != 0; });
        MICROHAM_setTxRadio(radio, 0);
        rttyWaitWhile([radio] { return MICROHAM_getTxRadio() != radio; });
    } else if (OTRSP_isOpen()) {
        if (OTRSP_getUsePttEvents() && OTRSP_hasPttEvents())
            rttyWaitWhile([] { return OTRSP_isTransmitting() != 0; });
        OTRSP_setTxRadio(radio, 0);
        rttyWaitWhile([radio] { return OTRSP_getTxRadio() != radio; });
    }
}

// Runs on the worker, so key presses and script steps are posted as messages for another thread to
// handle. The SO2R code gets the byte first, and what it takes goes no further.
void CRttyKeyer::ControlByte(unsigned char b)
{
    if (SO2R_postMessageAction(b, 1))
        return;
    switch (b) {
    case MORSE_CTL_TX_RADIO1:
    case MORSE_CTL_TX_RADIO2: {
        // Relies on the two codes being consecutive, giving 0 and 1.
        const int target = b - MORSE_CTL_TX_RADIO1;
        const int current = m_txRadio;
        if (current == target)
            return;
        SetTransmit(current, 0);
        rttyWaitWhile([this, current] { return IsTransmitting(current) != 0; });
        SwitchSo2rDevice(target);
        SetTransmit(target, 1);
        return;
    }
    case MORSE_CTL_GRAB_SPOT: platform::postMessage(QXM_FEED_SPACE_KEY, 0, 0); return;
    case MORSE_CTL_GUESS_EXCHANGE: platform::postMessage(QXM_FEED_SPACE_CHAR, 0, 0); return;
    case MORSE_CTL_DUPE_CHECK: DupeCheck(); return;
    case MORSE_CTL_QQSL_RESET: QQSL_markLongSent(); return;
    case MORSE_CTL_SCRIPT: StartScriptCall(); return;
    case MORSE_CTL_KEY: KeyPress(); return;
    case MORSE_CTL_MICROHAM: MicrohamCommand(); return;
    default: return;
    }
}

void CRttyKeyer::DupeCheck()
{
    std::lock_guard text(m_textLock);
    if (!m_dupe)
        return;
    // The rest of the message gives way to the text prepared in AddText, and characters still
    // outstanding are no longer counted. m_textLock is taken before m_counterLock; other code that
    // needs both must keep this order.
    m_text = m_qsoB4;
    std::lock_guard counter(m_counterLock);
    m_count = 0;
    m_lastCount = -1;
}

void CRttyKeyer::StartScriptCall()
{
    m_scriptWait = 0;
    {
        std::lock_guard lock(m_textLock);
        // Without the end mark the control byte has no effect and what follows it goes out as
        // ordinary text.
        const size_t end = m_text.find(char(MORSE_CTL_SCRIPT_END));
        if (end == std::string::npos)
            return;
        const std::string call = m_text.substr(0, end);
        {
            std::lock_guard script(m_scriptLock);
            m_scriptCalls.push_back(call);
        }
        // A call starting with @ lets the text go on, while another one holds the worker. The wait
        // is set before the message is posted; set later, it could miss the end of a quick script.
        if (call.empty() || call[0] != '@')
            m_scriptWait = 1;
        m_text.erase(0, end + 1);
        if (!m_text.empty() && m_text[0] == ' ')
            m_text.erase(0, 1);
        if (m_stopRequest)
            m_scriptWait = 0;
        else
            platform::postMessage(QXM_SCRIPT_STEP, 0, 0);
    }
    // The wait also ends on a stop or the keyer's end, so neither can hang on a script.
    while (m_scriptWait && !m_stopRequest && !m_exitRequest)
        rttySleep(kRttyScriptPollMs);
}

void CRttyKeyer::KeyPress()
{
    std::lock_guard lock(m_textLock);
    int code = 0, second = 0;
    // Both numbers must be there, though just the first is posted: 112 0 posts key code 112. If
    // they do not parse, nothing is removed and the characters stay in the text to be sent.
    if (std::sscanf(m_text.c_str(), "%d %d", &code, &second) != 2)
        return;
    platform::postMessage(WM_KEYDOWN, uintptr_t(code), 0xFFFF);
    const size_t end = m_text.find(char(MORSE_CTL_KEY_END));
    if (end != std::string::npos)
        m_text.erase(0, end + 1);
}

// The text up to the end mark goes to the device with a carriage return added and is taken out of
// the message; without the mark nothing is sent to the device or removed.
void CRttyKeyer::MicrohamCommand()
{
    std::lock_guard lock(m_textLock);
    const size_t end = m_text.find(char(MORSE_CTL_MICROHAM_END));
    if (end == std::string::npos)
        return;
    MICROHAM_send(m_text.substr(0, end) + "\r", -1);
    m_text.erase(0, end + 1);
}
