/*
 * Routes keying requests to the one back-end that fits the operating mode: Morse, voice or RTTY.
 * SetMode replaces the back-end, and PlayMessage and EditMessage call it with the mode of the
 * entry's QSO, so a request may first stop and rebuild the keyer. DeleteBackEnd clears all three
 * pointers before a new one is made, so at most one is set and the other calls simply test each.
 * The facade registers itself as the live one for the free functions at the end. Its back-end kind
 * is mirrored in an atomic for the keying thread, and m_lock guards the pending custom text.
 */
#include "keying/keyer.h"

#include "keying/voice/voice_keyer.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "keying/cw/morse_engine.h"
#include "keying/cw/morse_keyer.h"
#include "keying/keyer_device_access.h"
#include "keying/rtty/rtty_keyer.h"
#include "station/entry_state.h"
#include "log/store/qso_record.h"
#include "station/so2r_settings.h"
#include "control/transmit/interlock.h"
#include "control/so2r/so2r_operating.h"
#include "control/transmit/transmit_lines.h"
#include "radio/radio_manager.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

constexpr int kKeyerModeCw = 0, kKeyerModeSsb = 1, kKeyerModeRtty = 2, kKeyerModeFm = 3, kKeyerModeLast = 7;
constexpr auto kKeyerSwitchPause = std::chrono::milliseconds(100);
constexpr int kKeyerAdvancedSo2r = 2;
constexpr const char* kKeyerRttySection = "RTTY";
constexpr const char* kKeyerRemapKey = "CwRemapKeysInKbdMode";

// The facade the main window owns; UI thread only.
CKeyer* g_liveKeyer = nullptr;
// The live facade's back-end kind, read by the keying thread's transmit question.
std::atomic<int> g_liveBackEndKind{KEYER_BACKEND_NONE};

// True for modes 2 and 4 to 7; 0 is CW, while 1 and 3 go to the voice back-end.
bool keyerIsDigital(int mode) { return mode == kKeyerModeRtty || (mode > kKeyerModeFm && mode <= kKeyerModeLast); }

} // namespace

// The voice layer is shut down and set up again here, so constructing a facade also resets voice
// state left by an earlier one.
CKeyer::CKeyer(tagKEYER_FRAME_LINK link) : m_link(std::move(link))
{
    g_liveKeyer = this;
    g_liveBackEndKind.store(KEYER_BACKEND_NONE);
    VOICE_shutdown();
    VOICE_init();
    int v = 0;
    QxSettings().GetSettingBool(SECTION_Options, KEY_Options_CwRemapKeysInKbdMode, 0, v);
    m_cwRemap = v ? 1 : 0;
    std::string text;
    QxSettings().GetSettingStringByName(kKeyerRttySection, kKeyerRemapKey, "0", text);
    m_digitalRemap = std::atoi(text.c_str()) ? 1 : 0;
}

CKeyer::~CKeyer()
{
    // The back-end goes before VOICE_shutdown, so no voice keyer outlives the sound layer it uses.
    // The pointer is cleared only if no newer facade has taken its place.
    DeleteBackEnd();
    if (g_liveKeyer == this)
        g_liveKeyer = nullptr;
    VOICE_shutdown();
}

// Returns the Morse keyer only when this call switched to CW; null also means that the mode was
// unchanged. A switch blocks the caller for 100 ms between stopping the old back-end and deleting
// it. A mode outside 0 to 7 leaves no back-end.
CMorseKeyer* CKeyer::SetMode(int mode)
{
    if (mode == m_mode)
        return nullptr;
    Stop();
    std::this_thread::sleep_for(kKeyerSwitchPause);
    DeleteBackEnd();
    if (mode == kKeyerModeCw)
        m_morseKeyer = std::make_unique<CMorseKeyer>(this);
    else if (mode == kKeyerModeSsb || mode == kKeyerModeFm)
        m_voiceKeyer = std::make_unique<CVoiceKeyer>(this);
    else if (keyerIsDigital(mode))
        m_rttyKeyer = std::make_unique<CRttyKeyer>(this);
    // Has to follow DeleteBackEnd, which sets the mode to -1.
    m_mode = mode;
    if (g_liveKeyer == this)
        g_liveBackEndKind.store(GetBackEndKind());
    return m_morseKeyer.get();
}

void CKeyer::DeleteBackEnd()
{
    m_morseKeyer.reset();
    m_voiceKeyer.reset();
    m_rttyKeyer.reset();
    m_mode = -1;
    if (g_liveKeyer == this)
        g_liveBackEndKind.store(KEYER_BACKEND_NONE);
}

// Picks the back-end from the radio's entry, then the transmitting radio, and hands the key on.
// With the interlock locked it only shows the message, leaving mode and pending text untouched.
void CKeyer::PlayMessage(int key, int radio, const std::string& customText)
{
    if (INTERLOCK_isLocked()) {
        INTERLOCK_showLockedMessage(0);
        return;
    }
    m_link.clearMessageInterrupted();
    if (const tagQSO_v4* entry = LOG_getEntryQso(radio))
        SetMode(entry->nModeID);
    const int otherRadio = radio != RADIO_getCurrentRadio() ? 1 : 0;
    int txRadio = radio;
    if (SO2R_getTechnique() == kKeyerAdvancedSo2r && (m_morseKeyer || m_rttyKeyer)) {
        const int slot = CMorseKeyer::GetMessageIndex(key);
        const int scenarioMode = m_morseKeyer ? kKeyerModeCw : kKeyerModeRtty;
        const std::string text = slot == KEYER_SLOT_CUSTOM
                                     ? customText
                                     : SO2R_getScenarioString(slot, SO2R_getScenario(), scenarioMode, otherRadio);
        // A text that begins with $TR2 and a blank goes out on the other radio: radio 0 gives
        // txRadio 1 and radio 1 gives 0. A $TR2 further inside the text does not count.
        if (text.rfind("$TR2 ", 0) == 0)
            txRadio = 1 - radio;
    }
    if (!PORTS_isTransmitting())
        m_link.saveReceiveAudio();
    // The back-ends receive the key but not the custom text, so it has to be waiting in
    // m_pendingText before they are called. It is appended, so two texts queued before
    // TakePendingText come out together.
    if (CMorseKeyer::GetMessageIndex(key) == KEYER_SLOT_CUSTOM) {
        std::lock_guard lock(m_lock);
        m_pendingText += customText;
    }
    if (m_morseKeyer)
        m_morseKeyer->PlayMessage(key, txRadio, otherRadio, 0, nullptr);
    // Voice gets the requested radio, since the $TR2 choice is made for CW and RTTY alone.
    if (m_voiceKeyer)
        m_voiceKeyer->PlayMessage(key, radio, otherRadio);
    if (m_rttyKeyer)
        m_rttyKeyer->PlayMessage(key, txRadio, otherRadio, 0, nullptr);
    m_lastTxRadio = txRadio;
}

void CKeyer::SendText(const std::string& text, int radio)
{
    if (m_morseKeyer)
        m_morseKeyer->SendText(text, radio);
    if (m_rttyKeyer)
        m_rttyKeyer->AddText(text, radio & 1);
}

void CKeyer::Insert(const std::string& text)
{
    if (m_morseKeyer)
        m_morseKeyer->Insert(text);
    if (m_rttyKeyer)
        m_rttyKeyer->Insert(text);
}

void CKeyer::Stop()
{
    // Aborting goes to the Morse engine directly, because CMorseKeyer is only a front for it.
    if (m_morseKeyer)
        MORSE_abort();
    if (m_voiceKeyer)
        m_voiceKeyer->Stop();
    if (m_rttyKeyer)
        m_rttyKeyer->Stop();
}

void CKeyer::EditMessage(int key, int)
{
    if (const tagQSO_v4* entry = LOG_getEntryQso(-1))
        SetMode(entry->nModeID);
    if (m_morseKeyer)
        m_morseKeyer->EditMessage(key);
    // For voice, editing a message means recording it. Unlike RecordMessage, this path first
    // switches to the entry's mode.
    if (m_voiceKeyer)
        m_voiceKeyer->RecordMessage(key);
    if (m_rttyKeyer)
        m_rttyKeyer->EditMessage(key);
}

void CKeyer::RecordMessage(int key)
{
    if (m_voiceKeyer)
        m_voiceKeyer->RecordMessage(key);
}

// Asking for the voice keyer can itself switch the back-end. The result is null when the entry is
// in a CW or digital mode, and the setters below then return 0 without storing the value.
CVoiceKeyer* CKeyer::voiceBackEnd()
{
    if (const tagQSO_v4* entry = LOG_getEntryQso(-1))
        SetMode(entry->nModeID);
    return m_voiceKeyer.get();
}

int CKeyer::SetDontMuteMic(int value)
{
    CVoiceKeyer* voice = voiceBackEnd();
    if (voice)
        voice->SetDontMuteMic(value);
    return voice ? 1 : 0;
}

int CKeyer::SetDontMuteMicWhenPlaying(int value)
{
    CVoiceKeyer* voice = voiceBackEnd();
    if (voice)
        voice->SetDontMuteMicWhenPlaying(value);
    return voice ? 1 : 0;
}

void CKeyer::RestoreMicrophone()
{
    if (m_voiceKeyer && m_voiceKeyer->IsSoundCardEnabled())
        m_voiceKeyer->SetMicrophone(m_voiceKeyer->GetDontMuteMic());
}

void CKeyer::Reset()
{
    // Forgetting the mode makes the next SetMode rebuild the back-end even for the same mode. A CW
    // or RTTY back-end stays in place until then.
    m_mode = -1;
    // The sound-card settings may have changed with the interfaces. The voice back-end goes
    // first: its sequencer must not play while the sound layer is set up again.
    m_voiceKeyer.reset();
    VOICE_shutdown();
    VOICE_init();
}

int CKeyer::GetBackEndKind() const
{
    if (m_morseKeyer)
        return KEYER_BACKEND_CW;
    if (m_rttyKeyer)
        return KEYER_BACKEND_DIGITAL;
    return m_voiceKeyer ? KEYER_BACKEND_VOICE : KEYER_BACKEND_NONE;
}

int CKeyer::GetRemapKeysInKbdMode(int mode) const
{
    if (mode == kKeyerModeCw)
        return m_cwRemap;
    return keyerIsDigital(mode) ? m_digitalRemap : 0;
}

// CW and the digital modes keep separate flags in separate settings sections; for voice modes the
// call changes nothing.
void CKeyer::SetRemapKeysInKbdMode(int flag, int mode)
{
    if (mode == kKeyerModeCw) {
        m_cwRemap = flag ? 1 : 0;
        QxSettings().WriteSettingBool(SECTION_Options, KEY_Options_CwRemapKeysInKbdMode, m_cwRemap);
    } else if (keyerIsDigital(mode)) {
        m_digitalRemap = flag ? 1 : 0;
        QxSettings().WriteSettingStringByName(kKeyerRttySection, kKeyerRemapKey, m_digitalRemap ? "1" : "0");
    }
}

void CKeyer::SetKeyboardMode(int radio, int on)
{
    m_keyboardMode = on;
    // The digital back-end keeps the transmitter on for the whole keyboard session.
    if (m_rttyKeyer)
        m_rttyKeyer->SetTransmit(radio & 1, on ? 1 : 0);
}

void CKeyer::GetSendDisplayText(std::string& out)
{
    if (m_morseKeyer)
        m_morseKeyer->GetDisplayText(out);
}

void CKeyer::TakeScriptCall(std::string& out)
{
    if (m_morseKeyer)
        m_morseKeyer->TakeScriptCall(out);
    if (m_voiceKeyer)
        VOICE_getNextCommand(out);
    if (m_rttyKeyer)
        m_rttyKeyer->TakeScriptCall(out);
}

void CKeyer::ReleaseScriptWait()
{
    if (m_voiceKeyer)
        VOICE_releaseScriptWait();
    if (m_rttyKeyer)
        m_rttyKeyer->ReleaseScriptWait();
    if (!m_morseKeyer)
        return;
    // The wait is held by whichever device does the keying, so the release has to go to the engine
    // or to the WinKey port. Other keyer kinds get none.
    const int kind = MORSE_getKeyerKind();
    if (kind == MORSE_KEYER_SOFTWARE || kind == MORSE_KEYER_MULTIKEYER)
        MORSE_releaseScriptWait();
    else if (kind == MORSE_KEYER_WINKEY)
        WINKEYPORT_releaseWait();
}

void CKeyer::TakePendingText(std::string& out)
{
    std::lock_guard lock(m_lock);
    out = std::move(m_pendingText);
    // A moved-from string has unspecified content, so it is cleared explicitly; otherwise old text
    // could be handed out again.
    m_pendingText.clear();
}

void CKeyer::RestartCqRepeat()
{
    m_link.restartCqRepeat();
}

void CKeyer::PressEnter()
{
    m_link.pressEnter();
}

void CKeyer::OnOperatorChanged() { VOICE_setMessageFolder(); }

void CKeyer::OnCharTransmitted()
{
    if (m_rttyKeyer)
        m_rttyKeyer->OnCharTransmitted();
}

// Without an RTTY back-end nothing is outstanding, so the buffer counts as empty.
bool CKeyer::IsRttyBufferEmpty() { return !m_rttyKeyer || m_rttyKeyer->IsBufferEmpty(); }

int CKeyer::IsRttyTransmitting() { return m_rttyKeyer ? m_rttyKeyer->IsTransmitting(-1) : 0; }

void CKeyer::SyncRttyThread()
{
    if (m_rttyKeyer)
        m_rttyKeyer->Flush();
}

void KEYER_onOperatorChanged()
{
    if (g_liveKeyer)
        g_liveKeyer->OnOperatorChanged();
}

// Null when no facade exists. The pointer is not atomic, so other threads should use the kind
// below instead.
CKeyer* KEYER_getLive() { return g_liveKeyer; }
int KEYER_getLiveBackEndKind() { return g_liveBackEndKind.load(); }
int KEYER_isDigitalTransmitting() { return RTTY_isTxRadioTransmitting(); }
