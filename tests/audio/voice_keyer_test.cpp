// The voice keyer on a station without a sound card: the fake card of the audio layer
// plays and records, two pseudo-terminal ports carry PTT for radios 1 and 2 (on RTS,
// recorded by the line driver), and the main window is the post queue the test reads.
#include "audio/recorder_engine.h"
#include "keying/voice/voice_keyer.h"
#include "keying/voice/voice_sound.h"
#include "keying/voice/voice_tempo.h"
#include "fake_audio_driver.h"
#include "foundation/frame_messages.h"
#include "foundation/frame_status_text_access.h"
#include "foundation/settings_store.h"
#include "keying/keyer.h"
#include "keying/messages/quick_qsl.h"
#include "log/operators.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "platform/audio/alsa_mixer.h"
#include "platform/ini_store.h"
#include "station/so2r_settings.h"
#include "voice_test_support.h"
#include "../keying/keying_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace qxtest;

namespace {

constexpr int kF1 = 368, kF2 = 369, kPlus = 43, kHome = 327;

struct Events {
    std::mutex lock;
    std::vector<std::pair<int, int>> list;
    LIBDVK_CALLBACK callback()
    {
        return [this](int code, int value, int) {
            std::lock_guard l(lock);
            list.push_back({code, value});
        };
    }
    std::vector<std::pair<int, int>> take()
    {
        std::lock_guard l(lock);
        return list;
    }
};

std::string dataOf(const std::string& path)
{
    WavInFile in(path);
    std::string out(in.getDataSizeInBytes(), '\0');
    in.readData(reinterpret_cast<uint8_t*>(out.data()), int(out.size()));
    return out;
}

class VoiceStation : public KeyingStation {
protected:
    void SetUp() override
    {
        KeyingStation::SetUp();
        setInterface(KEY_Interfaces_SoundCardVoiceKeyer, 1);
        setInterface(KEY_Interfaces_SoundCardVoiceKeyerID, 0);
        OPERATOR_init(dir.file("test.qx4"));
        // PLUS without quick-QSL rules: "$F3".
        QxSettings().WriteSettingInt(SECTION_IntelligentQuickQsl, KEY_IntelligentQuickQsl_ActiveSsbSo1r, 0);
        QQSL_load();
        startStation();
        platform::takePostedMessages();
    }
    void TearDown() override
    {
        keyer.reset();
        SO2R_setTechnique(0);
        OPERATOR_clear();
        KeyingStation::TearDown();
    }
    CKeyer& makeKeyer()
    {
        keyer = std::make_unique<CKeyer>();
        keyer->SetMode(1);
        folder = VOICE_getMessageFolder();
        return *keyer;
    }
    // Waits for a posted message; every message seen is kept in `posted`.
    bool waitPosted(uint32_t message, uintptr_t wParam, int timeoutMs = 5000)
    {
        return keyWaitFor(
            [&] {
                for (const platform::PostedMessage& m : platform::takePostedMessages())
                    posted.push_back(m);
                for (const platform::PostedMessage& m : posted)
                    if (m.message == message && m.wParam == wParam)
                        return true;
                return false;
            },
            timeoutMs);
    }
    int countPosted(uint32_t message, uintptr_t wParam) const
    {
        int n = 0;
        for (const platform::PostedMessage& m : posted)
            n += m.message == message && m.wParam == wParam;
        return n;
    }
    void writeScenario(const std::string& key, const std::string& text)
    {
        const std::string path = QxSettings().GetCfgPath() + SO2R_SCENARIO_FILE;
        platform::writeProfileString("SSB Scenario 1", key.c_str(), text.c_str(), path);
        SO2R_readAdvancedScenarios();
        SO2R_setScenario(0);
        SO2R_setTechnique(2);
    }

    FakeAudio audio;
    std::unique_ptr<CKeyer> keyer;
    std::string folder;
    std::vector<platform::PostedMessage> posted;
};

} // namespace

TEST(VoiceSound, PlaysWholeBuffersPaddedWithSilence)
{
    TempDir dir;
    FakeAudio audio;
    MessageBoxRecorder boxes;
    ASSERT_EQ(LIBDVK_init(0, 0), 0);
    EXPECT_EQ(LIBDVK_enableMicrophone(0), 1); // no mixer
    // 5,000 data bytes: reads of 1,024 fill 2,048-byte buffers; the last read (904 bytes)
    // is padded to 1,024 and its buffer to 2,048.
    std::vector<int16_t> pcm(2500, 1000);
    {
        WavOutFile out(dir.file("five.wav"), 22050, 16, 1);
        out.write(pcm.data(), int(pcm.size()));
    }
    Events events;
    ASSERT_EQ(LIBDVK_onStartPlaying(dir.file("five.wav"), events.callback()), 0);
    ASSERT_TRUE(keyWaitFor([] { return !LIBDVK_isPlaying(); }));
    const std::vector<uint8_t> played = audio->played();
    ASSERT_EQ(played.size(), 6144u);
    EXPECT_EQ(std::string(played.begin(), played.begin() + 5000), dataOf(dir.file("five.wav")));
    EXPECT_EQ(std::string(played.begin() + 5000, played.end()), std::string(1144, '\0'));
    EXPECT_EQ(LIBDVK_getFreePlayBuffers(), 10);
    const auto seen = events.take();
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen.front().first, LIBDVK_EVENT_STARTED);
    EXPECT_EQ(seen.back().first, LIBDVK_EVENT_ENDED);
    for (size_t i = 1; i + 1 < seen.size(); ++i)
        EXPECT_EQ(seen[i], std::make_pair(int(LIBDVK_EVENT_LEVEL), 1000 >> 8));

    // No data block: refused with the box, nothing plays. No file: refused silently.
    qxtest::writeFile(dir.file("nodata.wav"), qxtest::readFile(dir.file("five.wav")).substr(0, 36));
    audio->clearPlayed();
    EXPECT_EQ(LIBDVK_onStartPlaying(dir.file("nodata.wav"), nullptr), 1);
    EXPECT_EQ(LIBDVK_onStartPlaying(dir.file("none.wav"), nullptr), 1);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Error reading PCM wave format record in LIBDVK_onStartPlaying");
    EXPECT_TRUE(audio->played().empty());
    LIBDVK_shutdown();
}

TEST(VoiceSound, OnlyACardNamedByItsDeviceHasAMicrophoneSwitch)
{
    const std::pair<const char*, int> names[] = {
        {"HDA Intel PCH: ALC892 Analog (hw:0,0)", 0}, {"USB Audio CODEC: USB Audio (hw:2,0)", 2},
        {"pulse", -1}, {"default", -1}, {"qxtest", -1}, {"Odd (hw:x,0)", -1}, {"", -1}};
    for (auto [name, card] : names)
        EXPECT_EQ(platform::audio::alsaCardOfDeviceName(name), card) << name;
    FakeAudio audio;
    audio->outputs = {"pulse", "Fake output"};
    ASSERT_EQ(LIBDVK_init(0, 1), 0);
    EXPECT_EQ(LIBDVK_enableMicrophone(1), 1);
    LIBDVK_shutdown();
}

TEST(VoiceSound, RecordsFullBuffersOnly)
{
    TempDir dir;
    FakeAudio audio;
    audio->source = toneSource(5.0, 500);
    audio->chunkFrames = 300; // not a divisor of the buffer
    ASSERT_EQ(LIBDVK_init(0, 0), 0);
    Events events;
    ASSERT_EQ(LIBDVK_onStartRecording(dir.file("rec.wav"), 22050, 16, events.callback()), 0);
    ASSERT_TRUE(keyWaitFor([&] { return events.take().size() >= 6; })); // started and five buffers
    LIBDVK_onStopRecording();
    LIBDVK_shutdown();
    const std::string bytes = qxtest::readFile(dir.file("rec.wav"));
    uint32_t formatLength, dataLength;
    std::memcpy(&formatLength, bytes.data() + 16, 4);
    std::memcpy(&dataLength, bytes.data() + 42, 4);
    EXPECT_EQ(formatLength, 18u);
    EXPECT_EQ(dataLength % 2048, 0u);
    EXPECT_GE(dataLength, 5u * 2048);
    EXPECT_EQ(bytes.size(), 46u + dataLength);
    const auto seen = events.take();
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front().first, LIBDVK_EVENT_STARTED);
    EXPECT_EQ(seen.back().first, LIBDVK_EVENT_ENDED);
    EXPECT_EQ(seen[1], std::make_pair(int(LIBDVK_EVENT_LEVEL), 12000 >> 8));
}

TEST_F(VoiceStation, TheCardIsAskedForItsDevicesOnlyWhenARecordingStarts)
{
    audio->inputs = {"Line in", "USB CODEC"};
    audio->outputs = {"Speakers", "USB CODEC"};
    audio->source = toneSource(1.0);
    setInterface(KEY_Interfaces_SoundCardVoiceKeyerID, 1);
    keyer = std::make_unique<CKeyer>(); // as a log opens
    EXPECT_EQ(audio->nameLists.load(), 0);
    ASSERT_EQ(LIBDVK_onStartRecording(dir.file("rec.wav"), 22050, 16, nullptr), 0);
    EXPECT_EQ(audio->lastCaptureDevice.load(), 1); // the input named as the output
    LIBDVK_onStopRecording();
}

TEST_F(VoiceStation, F2PlaysItsMessageKeyingPttAndReselectsOnce)
{
    CKeyer& k = makeKeyer();
    ASSERT_FALSE(folder.empty());
    makeTone(folder + "msg2.wav", 0.5);
    LOG_getHeader()->nVoiceTempo = 0;
    k.PlayMessage(kF2, 0);
    const auto edges = lineEdges(waitSent(fd1), fd1, false);
    ASSERT_EQ(edges.size(), 2u);
    EXPECT_TRUE(edges[0].on);
    EXPECT_FALSE(edges[1].on);
    ASSERT_TRUE(waitPosted(QXM_SO2R_ACTION, 12));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    waitPosted(0, 0, 0);
    EXPECT_EQ(countPosted(QXM_SO2R_ACTION, 12), 1);
    const std::vector<uint8_t> played = audio->played();
    const std::string data = dataOf(folder + "msg2.wav");
    ASSERT_EQ(played.size(), (data.size() + 2047) / 2048 * 2048);
    EXPECT_EQ(std::string(played.begin(), played.begin() + long(data.size())), data);
    EXPECT_TRUE(lineEdges(lines.take(), fd2, false).empty());

    // A key without a message, and a missing file: nothing is keyed, the queue goes on.
    k.PlayMessage(kHome, 0);
    k.PlayMessage(kF1, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_TRUE(lineEdges(lines.take(), fd1, false).empty());
    EXPECT_TRUE(k.GetVoiceKeyer()->GetQueue().empty());
}

TEST_F(VoiceStation, PlaysTheVariantOfTheStoredTempoOrSaysItIsMissing)
{
    CKeyer& k = makeKeyer();
    makeTone(folder + "msg3.wav", 0.3);
    makeTone(folder + "msg3+20.wav", 0.1);
    LOG_getHeader()->nVoiceTempo = 20;
    k.PlayMessage(kPlus, 0); // PLUS plays the F3 message ("$F3" without quick-QSL rules)
    waitSent(fd1);
    EXPECT_EQ(audio->played().size(), 2048u * 3); // 0.1 s: 4,410 bytes
    audio->clearPlayed();
    LOG_getHeader()->nVoiceTempo = 30;
    k.PlayMessage(kF1 + 2, 0);
    waitSent(fd1);
    EXPECT_EQ(audio->played().size(), 2048u * 7); // the plain file: 13,230 bytes
    EXPECT_EQ(FRAME_getStatusText(0), "Message at 130% not available");

    // "+" tokens raise the tempo of what follows: stored 0 plus 20 plays the +20 copy.
    writeScenario(SETTINGS_getName(KEY_SCENARII_PrimaryF4), "+ + $F3");
    LOG_getHeader()->nVoiceTempo = 0;
    audio->clearPlayed();
    k.PlayMessage(kF1 + 3, 0);
    waitSent(fd1);
    EXPECT_EQ(audio->played().size(), 2048u * 3);
    EXPECT_EQ(SOUNDTOUCH_getOffset(), 20);
    SOUNDTOUCH_resetOffset();
}

TEST_F(VoiceStation, ScenarioSwitchesRadioRunsTheScriptCallAndPressesEnter)
{
    writeScenario(SETTINGS_getName(KEY_SCENARII_PrimaryF1), "$TR2 $F1 #ScriptCall(1) $QQSLRESET $R1R2 $LATCH $CR");
    CKeyer& k = makeKeyer();
    makeTone(folder + "msg1.wav", 0.2);
    k.PlayMessage(kF1, 0);
    const auto edges = lineEdges(waitSent(fd2), fd2, false);
    ASSERT_EQ(edges.size(), 2u); // message 1 went out on radio 2
    ASSERT_TRUE(waitPosted(QXM_SCRIPT_STEP, 0));
    std::string call;
    k.TakeScriptCall(call);
    EXPECT_EQ(call, "ScriptCall(1)");
    // The sequencer waits for the main window before it goes on.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    waitPosted(0, 0, 0);
    EXPECT_EQ(countPosted(QXM_ROUTE_KEY, 13), 0);
    EXPECT_EQ(QQSL_getReferenceTime(), 0);
    k.ReleaseScriptWait();
    ASSERT_TRUE(waitPosted(QXM_ROUTE_KEY, 13));
    EXPECT_TRUE(waitPosted(QXM_SO2R_ACTION, 12));
    EXPECT_NE(QQSL_getReferenceTime(), 0); // the quick-QSL state was reset once
    EXPECT_EQ(countPosted(QXM_SO2R_ACTION, 2), 1); // $R1R2
    EXPECT_EQ(countPosted(QXM_SO2R_ACTION, 9), 1); // $LATCH
}

TEST_F(VoiceStation, StopEmptiesTheQueueReleasesPttAndEndsAScriptWait)
{
    writeScenario(SETTINGS_getName(KEY_SCENARII_PrimaryF2), "#Hold() $F1");
    CKeyer& k = makeKeyer();
    makeTone(folder + "msg1.wav", 2.0);
    makeTone(folder + "msg3.wav", 2.0);
    audio->sinkPaused = true; // the card takes nothing: the message plays until stopped
    k.PlayMessage(kF1 + 2, 0);
    ASSERT_TRUE(keyWaitFor([&] { return lineEdges(lines.peek(), fd1, false).size() == 1; }));
    k.Stop();
    ASSERT_TRUE(keyWaitFor([&] { return lineEdges(lines.peek(), fd1, false).size() == 2; }));
    EXPECT_TRUE(keyWaitFor([&] { return !LIBDVK_isPlaying() && k.GetVoiceKeyer()->GetQueue().empty(); }));
    lines.take();

    // Stopped while it waits for a script call: the wait ends, the rest is dropped.
    k.PlayMessage(kF2, 0);
    ASSERT_TRUE(waitPosted(QXM_SCRIPT_STEP, 0));
    k.Stop();
    EXPECT_TRUE(keyWaitFor([&] { return VOICE_isScriptWait() == 0 && k.GetVoiceKeyer()->GetQueue().empty(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(lineEdges(lines.take(), fd1, false).empty());

    // Destroyed while it waits: no deadlock with a main window that waits for it.
    posted.clear();
    k.PlayMessage(kF2, 0);
    ASSERT_TRUE(waitPosted(QXM_SCRIPT_STEP, 0));
    const auto start = KeyClock::now();
    k.DeleteBackEnd();
    EXPECT_LT(msBetween(start, KeyClock::now()), 2000);
}

TEST_F(VoiceStation, RecordingEndsFullBuffersTrimmedWithNineVariants)
{
    audio->source = toneSource(30.0, 600);
    audio->chunkFrames = 500;
    CKeyer& k = makeKeyer();
    VOICE_setRecordingDialog([this] {
        keyWaitFor([&] {
            std::error_code ignored;
            return std::filesystem::file_size(folder + "msg2.wav", ignored) > 40000 && !ignored;
        });
        return true;
    });
    k.EditMessage(kF2); // in SSB the edit key records
    k.RecordMessage(kPlus); // PLUS has no message of its own
    VOICE_setRecordingDialog({});
    SOUNDTOUCH_waitForFiles();
    const std::string path = folder + "msg2.wav";
    const uint32_t length = WavInFile(path).getDataSizeInBytes();
    EXPECT_EQ((length + 2 * 4410) % 2048, 0u); // whole buffers, less 100 ms at each end
    EXPECT_GT(length, 0u);
    for (const char* v : {"-20", "-10", "+10", "+20", "+30", "+40", "+50", "+60", "+70"})
        EXPECT_TRUE(std::filesystem::exists(folder + "msg2" + v + ".wav")) << v;
    EXPECT_FALSE(std::filesystem::exists(folder + "msg3.wav"));
    // PTT was keyed for the recording and released at its end.
    EXPECT_EQ(lineEdges(lines.take(), fd1, false).size(), 2u);
}
