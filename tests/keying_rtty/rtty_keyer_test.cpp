// The RTTY keyer and its message expander over a real CQ WW log: the token table read
// back from given texts, the nesting, the S-marked blanks, the Advanced SO2R scenario;
// then the worker against a scripted modem on each radio, which echoes every character
// after a configurable delay or drops the echoes, so the pacing, the drain before control
// bytes, the stall bounds, the radio switch and the end of a transmission show in what
// the modem was asked to do.
#include "../log_lifecycle/cqww_log_fixture.h"
#include "../ports_so2r/fake_device.h"

#include "foundation/frame_messages.h"
#include "foundation/frame_status_text_access.h"
#include "foundation/key_codes.h"
#include "keying/cw/morse_keyer.h"
#include "keying/cw_message_store.h"
#include "keying/keyer.h"
#include "keying/messages/custom_variables.h"
#include "keying/rtty/rtty_keyer.h"
#include "log/entry/entry_store.h"
#include "log/store/log_header.h"
#include "platform/ini_store.h"
#include "platform/post_queue.h"
#include "control/so2r/otrsp_link.h"
#include "control/so2r/so2r_operating.h"
#include "radio/radio_manager.h"
#include "rules/contest_ids.h"
#include "rules/rules_factory.h"
#include "station/entry_state.h"
#include "station/so2r_settings.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

using namespace lifecycle;
using Clock = std::chrono::steady_clock;

namespace {

std::string bytes(std::initializer_list<int> codes)
{
    std::string out;
    for (int c : codes)
        out += char(c);
    return out;
}

// The keyer's and the modem's threads are the machine's: a bound of a hang, not of a speed.
constexpr int kEventBoundMs = 60000;

template <class F> bool waitUntil(F done, int ms = kEventBoundMs)
{
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

// A radio's modem as the keyer sees it: it records every call, reports transmitting
// while transmit is on, and echoes each character after a delay (or never).
class ScriptedModem : public CRttyTransmitSide {
public:
    explicit ScriptedModem(int radio) : m_radio(radio), m_echoer([this] { Echo(); }) { RTTY_attachWindow(radio, this); }
    ~ScriptedModem() override
    {
        RTTY_detachWindow(this);
        {
            std::lock_guard lock(m_lock);
            m_end = true;
        }
        m_wake.notify_all();
        m_echoer.join();
    }
    void SetTransmit(int on) override
    {
        if (on && onTransmitOn)
            onTransmitOn();
        Log(on ? "TX" : "RX");
        m_requested = on;
        m_transmitting = on;
    }
    void StopTransmit() override
    {
        Log("STOP");
        m_requested = 0;
        m_transmitting = 0;
    }
    void FlushModem() override { Log("FLUSH"); }
    void SendChar(int ch) override
    {
        std::lock_guard lock(m_lock);
        m_calls += char(ch);
        m_sent += char(ch);
        if (echoMs >= 0)
            m_pending.push_back(Clock::now() + std::chrono::milliseconds(echoMs.load()));
        m_wake.notify_all();
    }
    int IsModemTransmitting() const override { return m_transmitting; }
    int IsTransmitRequested() const override { return m_requested; }
    int IsModemReady() const override { return ready; }
    int GrabCallsign(char* buffer, int length) override
    {
        if (highlighted.empty())
            return 0;
        std::snprintf(buffer, size_t(length) + 1, "%s", highlighted.c_str());
        return 1;
    }
    // Everything asked of the modem, transmit switches as "<TX>", "<RX>", "<STOP>", "<FLUSH>".
    std::string Calls()
    {
        std::lock_guard lock(m_lock);
        return m_calls;
    }
    std::string Sent()
    {
        std::lock_guard lock(m_lock);
        return m_sent;
    }
    void Clear()
    {
        std::lock_guard lock(m_lock);
        m_calls.clear();
        m_sent.clear();
    }

    std::atomic<int> echoMs {5}; // -1: the echoes are lost
    std::atomic<int> ready {1};
    std::string highlighted;
    std::function<void()> onTransmitOn;
    // The keyer that hears the echoes; null before the keyer goes.
    void SetKeyer(CRttyKeyer* keyer)
    {
        std::lock_guard lock(m_keyerLock);
        m_keyer = keyer;
    }

private:
    void Log(const char* what)
    {
        std::lock_guard lock(m_lock);
        m_calls += std::string("<") + what + ">";
    }
    void Echo()
    {
        std::unique_lock lock(m_lock);
        while (!m_end) {
            if (m_pending.empty()) {
                m_wake.wait(lock);
                continue;
            }
            const auto due = m_pending.front();
            m_wake.wait_until(lock, due);
            if (m_end || m_pending.empty() || Clock::now() < m_pending.front())
                continue;
            m_pending.pop_front();
            // The keyer is called without the modem's lock: its thread holds its counter
            // lock while it hands the modem a character.
            lock.unlock();
            {
                std::lock_guard keyerLock(m_keyerLock);
                if (m_keyer)
                    m_keyer->OnCharTransmitted();
            }
            lock.lock();
        }
    }

    int m_radio;
    std::mutex m_keyerLock;
    CRttyKeyer* m_keyer = nullptr;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<Clock::time_point> m_pending;
    std::string m_calls, m_sent;
    bool m_end = false;
    std::atomic<int> m_requested {0}, m_transmitting {0};
    std::thread m_echoer;
};

class RttyKeyer : public LifecycleTest {
protected:
    void SetUp() override
    {
        LifecycleTest::SetUp();
        std::string header = cqwwHeader();
        putText(header, 31, "14");    // first sent exchange
        putText(header, 41, "EU");    // second sent exchange
        putText(header, 9087, "100"); // power
        qxtest::writeFile(path(), cqwwLog(cqwwQsos(3), header));
        ASSERT_EQ(LOG_openLog(path(), 1), 1);
        for (int i = 0; i < 3; ++i)
            LOG_getQso(i)->nModeID = 2;
        entry = LOG_getEntryQso(0);
        ASSERT_NE(entry, nullptr);
        LOG_initQsoRecord(entry, 0, INITQSO_CLEAR_ALL, 5, 2);
        std::strcpy(entry->szLoggedCall, "DL1AB");
        std::strcpy(entry->szRstSent, "599");
        std::strcpy(entry->szStationName, "STN1");
        entry->nSerialSent = 7;
        entry->nModeID = 2;
        RTTY_setNoLeadingZeros(0);
        RTTY_setWorkDupes(1);
        SO2R_setTechnique(0);
        facade = std::make_unique<CKeyer>();
        facade->SetMode(2);
        rtty = facade->GetRttyKeyer();
        ASSERT_NE(rtty, nullptr);
        modem1.SetKeyer(rtty);
        modem2.SetKeyer(rtty);
        platform::takePostedMessages();
    }
    void TearDown() override
    {
        modem1.SetKeyer(nullptr);
        modem2.SetKeyer(nullptr);
        facade.reset();
        SO2R_setTechnique(0);
        platform::takePostedMessages();
        LifecycleTest::TearDown();
    }
    std::string expand(const std::string& text, int radio = 0)
    {
        std::string t = text;
        rtty->PlayMessage(-1, radio, 0, 1, &t);
        return t;
    }
    // Waits until the keyer is idle again: transmit switched off on the modem.
    bool waitDone(ScriptedModem& m, int ms = kEventBoundMs)
    {
        return waitUntil([&] { return m.Calls().find("<RX>") != std::string::npos; }, ms);
    }

    tagQSO_v4* entry = nullptr;
    ScriptedModem modem1 {0}, modem2 {1};
    std::unique_ptr<CKeyer> facade;
    CRttyKeyer* rtty = nullptr;
};

} // namespace

// $MYNAME sends in RTTY what it sends in CW: the name the contest settings hold in the
// contests whose messages send the station's name (FOC Marathon, NA Sprint, NCCC Sprint),
// the name received in NAQP, nothing elsewhere.
TEST_F(RttyKeyer, MyNameSendsTheContestsNameAsInCw)
{
    std::strcpy(entry->szRcvd2, "BOB");
    const struct {
        int contest;
        const char* out;
    } cases[] = {
        {QX_CONTEST_FOC_MARATHON, "100"}, {QX_CONTEST_NA_SPRINT, "100"}, {QX_CONTEST_NCCC_SPRINT, "100"},
        {QX_CONTEST_NAQP, "BOB"},         {QX_CONTEST_CQWW_DX, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contest);
        LOG_getHeader()->nContestId = c.contest;
        RULES_create(c.contest, LOG_getHeader()->nModeCategoryId);
        EXPECT_EQ(expand("$MYNAME."), std::string(c.out) + ".");
    }
}

TEST_F(RttyKeyer, TheTokenTableExpandsValuesControlBytesAndSkipsOneBlankAfterSMarkedTokens)
{
    MORSEMSG_setText(1, MORSEMSG_SET_RUN, "$RST $ZONE");
    QxApp().WriteSettingStringByName("MemoryKeyer", "F3", "A$13 B$13C $MYCALL");
    const std::string key = bytes({0xA2}), keyEnd = bytes({0xA3});
    const struct {
        const char* text;
        std::string out;
    } cases[] = {
        {"$MYCALL/P", "F5XYZ/P"},
        {"$GRIDSQUARE $LOC4 $GRID6", "JN18EU JN18 JN18EU"},
        {"$ZONE $STATE/$ZONE2", "14 14/EU"},
        {"$PWR $CHECK $MYNAME.", "100 100 ."},
        {"$RST $CURRENT", "599 DL1AB"},
        {"$SERIAL $RAWSERIAL $NEXTSERIAL $PREVSERIAL", "007 007 008 006"},
        {"$13 x$13.y", "\rx\r.y"},
        {"$QSOB4 x", "x"}, // work dupes is on
        {"$SPACEBAR $TAB x", key + "32 0" + keyEnd + key + "9 0" + keyEnd + "x"},
        {"$GUESSEXCH $GUESSEXCHANGE $GRABSPOT $QQSLRESET x", bytes({0x91, 0x91, 0x90, 0x95}) + "x"},
        {"$R1R1 $R1R2 $R2R2 $R2R1 $RESET $LATCH $ACQ $ALTERNATECQ $CQ",
         bytes({0x81, 0x82, 0x83, 0x84, 0x85, 0x8A, 0x86, 0x86, 0x87})},
        {"$TR1 $TR2 x", bytes({0x88, 0x89}) + "x"},
        {"$MK2R=AB1 NEXT", bytes({0xA4}) + "AB1" + bytes({0xA5}) + "NEXT"},
        {"$F2!", "599 14!"},
        {"$MSG3|$MSG13|", "A\rB\rC $MYCALL||"}, // no further expansion
        {"$FREQXX.", "."}, // no such band
        {"$SETEXCHSENT TU $RSTEXCHSENT", "TU "},
        {"$UNKNOWN X", " X"},
        {"@13 0@ x@0 5@y@13@z", key + "13 0" + keyEnd + "xyz"},
        {"#script(\"a b\") next", bytes({0xA0}) + "script(\"a b\")" + bytes({0xA1}) + "next"},
        {"#go~x", bytes({0xA0}) + "go" + bytes({0xA1}) + "~x"},
        {"+=@", "+="},
    };
    for (const auto& c : cases)
        EXPECT_EQ(expand(c.text), c.out) << c.text;
    EXPECT_EQ(expand("$TR1 $TR2", 1), bytes({0x89, 0x88}));
    char freq[32];
    std::snprintf(freq, sizeof freq, "%.1f", RADIO_getCurrentVfoFrequency(RADIO_getCurrentRadio()) / 10.0);
    EXPECT_EQ(expand("$FREQP"), freq); // the 100 Hz digit after the point

    RTTY_setWorkDupes(0);
    EXPECT_EQ(expand("$QSOB4 x"), bytes({0x93}) + "x");
    RTTY_setNoLeadingZeros(1);
    EXPECT_EQ(expand("$SERIAL $RAWSERIAL"), "7 007");
    char buffer[32];
    EXPECT_STREQ(RTTY_formatSerial(1234, buffer, 2), "12");
    RTTY_setNoLeadingZeros(0);
    EXPECT_STREQ(RTTY_formatSerial(7, buffer, 31), "007");
    // The switches are the settings' values, read again by the next keyer.
    RTTY_setNoLeadingZeros(1);
    RTTY_setWorkDupes(0);
    facade->SetMode(0);
    facade->SetMode(2);
    rtty = facade->GetRttyKeyer();
    modem1.SetKeyer(rtty);
    modem2.SetKeyer(rtty);
    EXPECT_EQ(RTTY_getNoLeadingZeros(), 1);
    EXPECT_EQ(RTTY_getWorkDupes(), 0);
}

TEST_F(RttyKeyer, SentCallsMyTimeAndNesting)
{
    // $CORRECT: nothing after the call went out with $NEXT; the corrected call and a blank.
    EXPECT_EQ(expand("TU $NEXT"), "TU DL1AB");
    EXPECT_EQ(expand("$CORRECT TU"), "TU");
    std::strcpy(entry->szLoggedCall, "DL1ABC");
    EXPECT_EQ(expand("$CORRECT TU"), "DL1ABC TU");
    EXPECT_EQ(rtty->GetSentCall(1), "");

    // $MYTIME fills the sent-time field once.
    entry->szOldText[0] = 0;
    const std::string first = expand("$MYTIME");
    ASSERT_EQ(first.size(), 4u);
    std::strcpy(entry->szOldText, "0102");
    EXPECT_EQ(expand("$MYTIME"), "0102");

    // Three levels expand, the fourth gives nothing; a key never expands itself.
    MORSEMSG_setText(0, MORSEMSG_SET_RUN, "A $F2");
    MORSEMSG_setText(1, MORSEMSG_SET_RUN, "B $F3");
    MORSEMSG_setText(2, MORSEMSG_SET_RUN, "C $F4");
    MORSEMSG_setText(3, MORSEMSG_SET_RUN, "D");
    MORSEMSG_setText(4, MORSEMSG_SET_RUN, "X $F5 Y");
    std::string out = "";
    rtty->PlayMessage(KEYER_KEY_F1, 0, 0, 1, &out);
    EXPECT_EQ(out, "A B C ");
    out = ">";
    rtty->PlayMessage(KEYER_KEY_F1 + 4, 0, 0, 1, &out);
    EXPECT_EQ(out, ">X  Y");
    CUSTOMVARS_names()[0] = "$F5";
    CUSTOMVARS_values()[0] = "FIVE";
    out.clear();
    rtty->PlayMessage(KEYER_KEY_F1 + 4, 0, 0, 1, &out);
    EXPECT_EQ(out, "X FIVE Y");
    CUSTOMVARS_load();
}

TEST_F(RttyKeyer, TheWorkerPacesCharactersByTheirEchoesAndSwitchesTransmitOffWhenTheyAreIn)
{
    MORSEMSG_setText(0, MORSEMSG_SET_RUN, "CQ $MYCALL");
    modem1.echoMs = 30;
    facade->PlayMessage(KEYER_KEY_F1, 0);
    // Characters go out one per 10 ms pass, far ahead of their 30 ms echoes.
    ASSERT_TRUE(waitUntil([&] { return rtty->GetOutstandingCount() >= 2; }));
    ASSERT_TRUE(waitDone(modem1));
    EXPECT_EQ(modem1.Calls(), "<TX>CQ F5XYZ<RX>");
    EXPECT_EQ(modem2.Calls(), "");
    EXPECT_TRUE(facade->IsRttyBufferEmpty());

    // A message queued while the same radio transmits is joined with a blank.
    modem1.Clear();
    modem1.echoMs = 50;
    facade->PlayMessage(KEYER_KEY_F1, 0);
    ASSERT_TRUE(waitUntil([&] { return modem1.Sent().size() >= 2; }));
    facade->PlayMessage(KEYER_KEY_F1, 0);
    ASSERT_TRUE(waitDone(modem1));
    EXPECT_EQ(modem1.Calls(), "<TX>CQ F5XYZ CQ F5XYZ<RX>");

    // Lost echoes: the transmission still ends about a second after the count last moved.
    modem1.Clear();
    modem1.echoMs = -1;
    const auto start = Clock::now();
    rtty->AddText("TEST", 0);
    ASSERT_TRUE(waitDone(modem1));
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    EXPECT_GE(took, 900);
    EXPECT_EQ(modem1.Calls(), "<TX>TEST<RX>");
}

TEST_F(RttyKeyer, ControlBytesWaitForTheDrainAndAct)
{
    // A radio switch mid-message: the first radio drains and goes off, the second goes on.
    modem1.echoMs = 20;
    modem2.echoMs = 5;
    rtty->AddText("AB" + bytes({0x89}) + "CD", 0);
    ASSERT_TRUE(waitDone(modem2));
    EXPECT_EQ(modem1.Calls(), "<TX>AB<RX>");
    EXPECT_EQ(modem2.Calls(), "<TX>CD<RX>");
    EXPECT_EQ(rtty->GetTxRadio(), 1);

    // Key press, grab spot, guess exchange, a script call that holds the text until the
    // main window has run it, a script call with "@" that does not.
    modem1.Clear();
    modem2.Clear();
    rtty->AddText("K" + bytes({0xA2}) + "32 0" + bytes({0xA3}) + bytes({0x90, 0x91}) + bytes({0xA0}) + "go()" +
                      bytes({0xA1}) + " X" + bytes({0xA0}) + "@bg" + bytes({0xA1}) + "Y",
                  0);
    ASSERT_TRUE(waitUntil([&] { return modem1.Sent() == "K"; }));
    std::vector<platform::PostedMessage> posted;
    ASSERT_TRUE(waitUntil([&] {
        for (auto& m : platform::takePostedMessages())
            posted.push_back(m);
        return !posted.empty() && posted.back().message == QXM_SCRIPT_STEP;
    }));
    ASSERT_EQ(posted.size(), 4u);
    EXPECT_EQ(posted[0].message, uint32_t(WM_KEYDOWN));
    EXPECT_EQ(posted[0].wParam, 32u);
    EXPECT_EQ(posted[0].lParam, 0xFFFF);
    EXPECT_EQ(posted[1].message, uint32_t(QXM_FEED_SPACE_KEY));
    EXPECT_EQ(posted[2].message, uint32_t(QXM_FEED_SPACE_CHAR));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(modem1.Sent(), "K"); // held by the script call
    std::string call;
    facade->TakeScriptCall(call);
    EXPECT_EQ(call, "go()");
    facade->ReleaseScriptWait();
    ASSERT_TRUE(waitDone(modem1));
    EXPECT_EQ(modem1.Sent(), "KXY"); // the blank after the call dropped; "@bg" did not wait
    call.clear();
    facade->TakeScriptCall(call);
    EXPECT_EQ(call, "@bg");

    // Dupe check: a dupe replaces the rest with the QSOB4 text.
    modem1.Clear();
    std::strcpy(entry->szLoggedCall, LOG_getQso(0)->szLoggedCall);
    entry->nBandID = LOG_getQso(0)->nBandID;
    entry->nModeID = LOG_getQso(0)->nModeID;
    MORSEMSG_setQsoB4("B4 $MYCALL");
    rtty->AddText("DE" + bytes({0x93}) + "REST", 0);
    ASSERT_TRUE(waitDone(modem1));
    EXPECT_EQ(modem1.Sent(), "DEB4 F5XYZ");

    // A key item that cannot be read stays and is sent; a control byte without its end is
    // consumed and the rest is sent as text.
    modem1.Clear();
    rtty->AddText(bytes({0xA2}) + "x" + bytes({0xA3}) + "A" + bytes({0xA0}) + "B", 0);
    ASSERT_TRUE(waitDone(modem1));
    EXPECT_EQ(modem1.Sent(), "xAB");
}

TEST_F(RttyKeyer, AKeyerWaitingForAScriptCallEndsWhenDeletedOrStopped)
{
    rtty->AddText(bytes({0xA0}) + "never()" + bytes({0xA1}) + "X", 0);
    auto scriptPosted = [] {
        for (const auto& m : platform::takePostedMessages())
            if (m.message == QXM_SCRIPT_STEP)
                return true;
        return false;
    };
    ASSERT_TRUE(waitUntil(scriptPosted));
    facade->Stop(); // the wait ends; the rest of the text goes
    EXPECT_EQ(modem1.Sent(), "");

    rtty->AddText(bytes({0xA0}) + "never()" + bytes({0xA1}) + "X", 0);
    ASSERT_TRUE(waitUntil(scriptPosted));
    modem1.SetKeyer(nullptr);
    modem2.SetKeyer(nullptr);
    const auto start = Clock::now();
    facade->DeleteBackEnd(); // neither stopped nor released: the keyer's end ends the wait
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(), 1000);
}

TEST_F(RttyKeyer, AControlByteWhoseDrainStallsIsDropped)
{
    modem1.echoMs = -1;
    const auto start = Clock::now();
    rtty->AddText("AB" + bytes({0x89}) + "C", 0);
    ASSERT_TRUE(waitDone(modem1));
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(), 1900);
    EXPECT_EQ(modem1.Calls(), "<TX>ABC<RX>"); // the switch to radio 2 was dropped
    EXPECT_EQ(modem2.Calls(), "");
}

TEST_F(RttyKeyer, StopFlushKeyboardModeInsertAndGrab)
{
    modem1.echoMs = 200;
    rtty->AddText("LONG TEXT HERE", 0);
    ASSERT_TRUE(waitUntil([&] { return modem1.Sent().size() >= 2; }));
    facade->Stop();
    EXPECT_TRUE(facade->IsRttyBufferEmpty());
    const size_t sent = modem1.Sent().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(modem1.Sent().size(), sent);
    EXPECT_NE(modem1.Calls().find("<STOP>"), std::string::npos);

    modem1.Clear();
    rtty->AddText("MORE TEXT", 0);
    ASSERT_TRUE(waitUntil([&] { return modem1.Sent().size() >= 2; }));
    facade->SyncRttyThread();
    EXPECT_NE(modem1.Calls().find("<FLUSH>"), std::string::npos);
    EXPECT_TRUE(facade->IsRttyBufferEmpty());

    // Keyboard mode: the transmitter stays on after the text.
    modem1.Clear();
    modem1.echoMs = 5;
    facade->SetKeyboardMode(0, 1);
    rtty->AddText("HI", 0);
    ASSERT_TRUE(waitUntil([&] { return modem1.Sent() == "HI"; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(modem1.Calls(), "<TX>HI");
    facade->SetKeyboardMode(0, 0);
    EXPECT_EQ(modem1.Calls(), "<TX>HI<RX>");

    // Insert before any message uses the current radio; a blank joins a word.
    modem1.SetKeyer(nullptr);
    modem2.SetKeyer(nullptr);
    facade->SetMode(0);
    facade->SetMode(2);
    rtty = facade->GetRttyKeyer();
    modem1.SetKeyer(rtty);
    modem2.SetKeyer(rtty);
    modem1.Clear();
    modem1.echoMs = 5;
    facade->Insert("DL1AB");
    ASSERT_TRUE(waitDone(modem1));
    EXPECT_EQ(modem1.Sent(), "DL1AB");

    // The highlighted callsign goes to the entry only while the entry has none.
    std::string grabbed;
    int which = 0;
    facade->FrameLink().fillCallsign = [&](int w, const std::string& c) {
        which = w;
        grabbed = c;
    };
    modem2.highlighted = "OH2XX";
    rtty->GrabHighlightedCallsign(1);
    EXPECT_EQ(grabbed, "OH2XX");
    EXPECT_EQ(which, 2);
    grabbed.clear();
    rtty->GrabHighlightedCallsign(0); // radio 1 has a call
    EXPECT_EQ(grabbed, "");
}

TEST_F(RttyKeyer, WithoutAModemNothingIsQueuedAndTheOperatorIsTold)
{
    modem1.ready = 0;
    MORSEMSG_setText(0, MORSEMSG_SET_RUN, "CQ");
    facade->PlayMessage(KEYER_KEY_F1, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(modem1.Calls(), "");
    EXPECT_NE(FRAME_getStatusText(4).find("No RTTY modem"), std::string::npos);
}

TEST_F(RttyKeyer, AdvancedSo2rScenarioPicksTheRadioByItsLeadingTransmitToken)
{
    const std::string ini = QxSettings().GetCfgPath() + SO2R_SCENARIO_FILE;
    platform::writeProfileString("RTTY Scenario 1", SETTINGS_getName(KEY_SCENARII_PrimaryF1), "$TR2 CQ $MYCALL", ini);
    platform::writeProfileString("RTTY Scenario 1", SETTINGS_getName(KEY_SCENARII_PrimaryF2), "$TR1 TU", ini);
    SO2R_readAdvancedScenarios();
    SO2R_setScenario(0);
    SO2R_setTechnique(2);
    modem1.echoMs = modem2.echoMs = 5;
    facade->PlayMessage(KEYER_KEY_F1, 0);
    ASSERT_TRUE(waitDone(modem2));
    EXPECT_EQ(modem2.Sent(), "CQ F5XYZ");
    EXPECT_EQ(modem1.Sent(), "");
    facade->PlayMessage(KEYER_KEY_F1 + 1, 0);
    ASSERT_TRUE(waitDone(modem1));
    EXPECT_EQ(modem1.Sent(), "TU");
}

namespace {

// The keyer with an OTRSP box (the fake of the SO2R tests) on a pseudo-terminal.
struct RttyKeyerOtrsp : qxtest::FakeDeviceTest {
    void SetUp() override { setUpPort("17 9600 3 0 0 0 0 0 0 0 0 0 \"-empty-\" 7000"); }
};

} // namespace

TEST_F(RttyKeyerOtrsp, EachTransmissionAndRadioSwitchSwitchesTheBoxBeforeTransmitGoesOn)
{
    startDevice("fake_line_device.py", {"otrsp", pty.b, record, control, "--supports",
                                        "NAME,FW,ERX,ETX,ECR0,ECR1,ECR2,ECR3,ECR4,ECR5,ECR6,ECR7,ECR8,ECR9"});
    open();
    ASSERT_TRUE(OTRSP_isOpen());
    ASSERT_EQ(OTRSP_getQueryState(), OTRSP_QUERY_DONE);
    take(100, 500);
    CKeyer facade;
    facade.SetMode(2);
    CRttyKeyer* rtty = facade.GetRttyKeyer();
    ScriptedModem one {0}, two {1};
    one.SetKeyer(rtty);
    two.SetKeyer(rtty);
    std::vector<int> boxRadioAtTransmit;
    one.onTransmitOn = two.onTransmitOn = [&] { boxRadioAtTransmit.push_back(OTRSP_getTxRadio()); };

    rtty->AddText("AB" + bytes({0x88}) + "CD", 1);
    ASSERT_TRUE(waitUntil([&] { return one.Calls().find("<RX>") != std::string::npos; }));
    EXPECT_EQ(two.Calls(), "<TX>AB<RX>");
    EXPECT_EQ(one.Calls(), "<TX>CD<RX>");
    EXPECT_EQ(boxRadioAtTransmit, (std::vector<int> {1, 0}));
    const qxtest::Lines got = take(2);
    EXPECT_NE(std::find(got.begin(), got.end(), "TX2"), got.end());
    EXPECT_NE(std::find(got.begin(), got.end(), "TX1"), got.end());
    one.SetKeyer(nullptr);
    two.SetKeyer(nullptr);
}
