// The player over recordings the real encoder made: from any moment, into the next file,
// the heard-time reports, the out-of-recordings and no-recordings codes, the channel
// switch, another station's recordings and the audio of a moment.
#include "recorder_test_support.h"

#include <fstream>

using namespace qxtest;

namespace {

// The player's tests on the recorder bench. Recordings are made with record(), then played through
// play() under a clock of the test's own, because the bench's block clock moves only while audio
// is encoded and would stand still during playback.
class RecorderPlayerTest : public RecorderTest {
protected:
    // Plays and waits for the end; the events of the run.
    std::vector<std::pair<int, int>> play(const char* station, int64_t time)
    {
        playEvents.clear();
        // The callback holds a reference to this local, so the player has to be stopped before the
        // function returns, after a timeout too.
        std::atomic<bool> ended{false};
        EXPECT_EQ(LIBMP3_startPlaying(station, time,
                                      [&](int code, int value, int) {
                                          // Code 3 is kept out of the list, so that a sequence
                                          // such as 1, 4, 2 can be compared however many of them
                                          // arrive.
                                          if (code != 3)
                                              playEvents.add(code, value);
                                          // Set only after the event is in the list, so the list
                                          // already holds code 2 when the loop below ends.
                                          if (code == 2)
                                              ended = true;
                                          return 0;
                                      }),
                  0);
        // A run that never ends is not reported here: its list lacks code 2, and the caller's
        // comparison fails.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!ended && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        LIBMP3_stopPlaying();
        std::lock_guard lock(playEvents.mutex);
        return playEvents.list;
    }
    // Folds neighbouring repeats into one: 1, 4, 4, 4, 2 gives 1, 4, 2. Unlike Events::codes(), it
    // folds codes below 3 as well.
    static std::vector<int> codesOf(const std::vector<std::pair<int, int>>& events)
    {
        std::vector<int> out;
        for (auto& e : events)
            if (out.empty() || out.back() != e.first)
                out.push_back(e.first);
        return out;
    }
    // Each heard-time report advances the injected clock by a second.
    void tickingClock()
    {
        // The count starts at 0 and runs on over several plays of one test. The lambda holds this
        // fixture, so TearDown has to take the clock away again.
        LIBMP3_setClock([this] { return ticks++; });
    }
    int freeBuffers()
    {
        // The count is shared with the running player, so it is read under the player's own mutex.
        std::lock_guard lock(LIBMP3_state().playBufferMutex);
        return LIBMP3_state().freeBuffers;
    }
    template <class F> bool waitFor(F condition)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!condition() && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Asked once more after the loop, so a condition that comes true right at the limit still
        // counts. It must therefore be harmless to repeat.
        return condition();
    }

    Events playEvents;
    std::atomic<int64_t> ticks{0};
};

// Frames (16-bit stereo) whose two samples are equal.
size_t equalFrames(const std::vector<uint8_t>& pcm)
{
    size_t n = 0;
    // The bound leaves out an incomplete frame at the end.
    for (size_t i = 0; i + 4 <= pcm.size(); i += 4)
        n += std::memcmp(&pcm[i], &pcm[i + 2], 2) == 0;
    return n;
}

} // namespace

TEST_F(RecorderPlayerTest, PlaysFromAnyMomentIntoTheNextFile)
{
    const int64_t t0 = kRecorderEpoch;
    // 64 kBit/s are 8,000 bytes a second, so 135 s give about 1,080,000 bytes, more than
    // 1,048,576. The run still stays whole in 000; the next one opens 001.
    record(135, 1, 16000, 64000, 1); // 000 passes 1 MiB
    record(20, 1, 16000, 64000, 1);  // 001
    ASSERT_GT(fileSize(mp3(1)), 0);

    tickingClock();
    const auto events = play("RUN1", t0 + 30);
    EXPECT_EQ(codesOf(events), (std::vector<int>{1, 4, 2}));
    std::vector<int> heard;
    for (auto& e : events)
        if (e.first == 4)
            heard.push_back(e.second);
    ASSERT_GT(heard.size(), 100u);
    EXPECT_EQ(heard.front(), t0 + 30);
    // A report may fall back by one second against the one before, but not by more.
    for (size_t i = 1; i < heard.size(); ++i)
        EXPECT_GE(heard[i], heard[i - 1] - 1) << i;
    // Both runs lie end to end on the block clock: 135 s and 20 s end at t0 + 155.
    EXPECT_NEAR(double(heard.back()), double(t0 + 155), 1.5);
    EXPECT_TRUE(std::find(heard.begin(), heard.end(), int(t0 + 140)) != heard.end()); // into file 001
    // 105 s of file 000 from its second 30, then all 20 s of 001.
    EXPECT_NEAR(double(audio->playedBytes()), 125.0 * 32000, 1.0 * 32000);
    EXPECT_EQ(LIBMP3_getPlayedLogName(), "Contest.qx4");
    EXPECT_EQ(LIBMP3_isPlaying(), 0);

    // Outside the recordings, before them, and a station without any.
    EXPECT_EQ(codesOf(play("RUN1", t0 + 155)), (std::vector<int>{1, 5, 2}));
    EXPECT_EQ(codesOf(play("RUN1", t0 + 900)), (std::vector<int>{1, 5, 2}));
    const auto before = play("RUN1", t0 - 100);
    // The next line reads the second event, so a shorter list must stop the test here.
    ASSERT_GE(before.size(), 3u);
    // A moment before the first recording is not an error: playing begins at the first recorded
    // second.
    EXPECT_EQ(before[1], std::make_pair(4, int(t0)));
    EXPECT_EQ(codesOf(play("NOBODY", t0 + 30)), (std::vector<int>{1, 6, 2}));
    // The failed search for a station also clears the name that the earlier plays had set.
    EXPECT_EQ(LIBMP3_getPlayedLogName(), "");
    EXPECT_EQ(codesOf(play("RUN1", t0 + 150)), (std::vector<int>{1, 4, 2}));
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(RecorderPlayerTest, StartsAtAnyBytePosition)
{
    const int64_t t0 = kRecorderEpoch;
    record(20, 2, 22050, 64000);
    tickingClock();
    for (int second : {0, 1, 7, 13, 18}) {
        audio->clearPlayed();
        // Read after clearing, so the difference below is the audio of this round alone.
        const uint64_t before = audio->playedBytes();
        const auto events = play("RUN1", t0 + second);
        EXPECT_EQ(codesOf(events), (std::vector<int>{1, 4, 2})) << second;
        // 22,050 Hz in 16-bit stereo are 88,200 bytes a second; from second 7 on, 13 s or
        // 1,146,600 bytes are due, give or take 0.3 s.
        EXPECT_NEAR(double(audio->playedBytes() - before), (20.0 - second) * 88200, 0.3 * 88200) << second;
    }

    // The decoder takes the file from any byte on: from the next frame it finds, it decodes
    // what is left without an error.
    const int fd = open(mp3(0).c_str(), O_RDONLY);
    tagLIBMP3_TAG tag{};
    tagLIBMP3_FRAME_INFO frame{};
    ASSERT_EQ(LIBMP3_readTag(fd, tag), 0);
    ASSERT_EQ(LIBMP3_readFrameInfo(fd, frame), 0);
    const int64_t end = fileSize(mp3(0));
    for (int64_t skip : {1, 2, 100, 1001, 12345, 77777}) {
        const int64_t from = LIBMP3_findFrameStart(fd, tag.tagEnd + skip, frame);
        ASSERT_GE(from, tag.tagEnd + skip) << skip;
        // A new decoder for every start position, so nothing decoded earlier can help it find its
        // way.
        platform::audio::Mp3Decoder decoder;
        ASSERT_EQ(decoder.open(2, 22050), 0);
        std::vector<uint8_t> pcm, bytes(size_t(end - from));
        ASSERT_EQ(pread(fd, bytes.data(), bytes.size(), from), ssize_t(bytes.size()));
        for (size_t at = 0; at < bytes.size(); at += 128)
            ASSERT_EQ(decoder.feed(bytes.data() + at, std::min<size_t>(128, bytes.size() - at), pcm), 0);
        // The bytes left, divided by the bit rate's bytes per second, give the seconds due.
        // Skipping 77,777 of about 160,000 bytes leaves some 10.3 s.
        EXPECT_NEAR(double(pcm.size()), double(end - from) / frame.bytesPerSecond * 88200, 0.1 * 88200) << skip;
    }
    close(fd);
}

TEST_F(RecorderPlayerTest, ChannelSwitchRewritesTheQueuedAudio)
{
    const int64_t t0 = kRecorderEpoch;
    record(20, 2, 16000, 64000); // left 1 kHz, right 440 Hz
    tickingClock();
    // The fake card takes nothing now, so the player fills its queue and then has to wait.
    audio->sinkPaused = true;
    ASSERT_EQ(LIBMP3_startPlaying("RUN1", t0, nullptr), 0);
    ASSERT_TRUE(waitFor([&] { return freeBuffers() == 0; })); // all 20 buffers queued

    LIBMP3_setPlayedChannels(2);
    EXPECT_EQ(LIBMP3_getPlayedChannels(), 2);
    // The card may go on only when the queued buffers are rewritten; otherwise audio of the old
    // selection could still be heard.
    ASSERT_TRUE(waitFor([] { return !LIBMP3_state().recopy.load(); }));
    audio->sinkPaused = false;
    ASSERT_TRUE(waitFor([&] { return audio->playedBytes() > 64000; }));
    audio->sinkPaused = true;
    std::vector<uint8_t> pcm = audio->played();
    EXPECT_EQ(equalFrames(pcm), pcm.size() / 4); // right only, from the first queued buffer on

    // The queue must be full again, this time with right-only audio, or the switch back would have
    // nothing to rewrite.
    ASSERT_TRUE(waitFor([&] { return freeBuffers() == 0; }));
    audio->clearPlayed();
    LIBMP3_setPlayedChannels(0);
    ASSERT_TRUE(waitFor([] { return !LIBMP3_state().recopy.load(); }));
    audio->sinkPaused = false;
    ASSERT_TRUE(waitFor([&] { return audio->played().size() > 32000; }));
    pcm = audio->played();
    // Two different tones still meet now and then, so up to a tenth of the frames may be equal:
    // 800 of the 8,000 in 32,000 bytes.
    EXPECT_LT(equalFrames(pcm), pcm.size() / 40); // both channels again, the queued ones too
    LIBMP3_stopPlaying();
    EXPECT_EQ(LIBMP3_isPlaying(), 0);
    LIBMP3_setPlayedChannels(5); // not a selection
    EXPECT_EQ(LIBMP3_getPlayedChannels(), 0);
}

TEST_F(RecorderPlayerTest, AnotherStationsRecordingsAndTheAudioOfAMoment)
{
    const int64_t t0 = kRecorderEpoch;
    init("OTHER", "F6XYZ", "", "CW", 2026, "Other.qx4");
    record(10);
    // The block count runs on over init(), so OTHER covers t0 to t0 + 10 and RUN1 the ten seconds
    // after it.
    init();
    record(10);

    std::string log;
    EXPECT_TRUE(LIBMP3_findLogOfStation(log, dir.path().c_str(), "", "CW", 2026, "OTHER", "F6XYZ"));
    EXPECT_EQ(log, "Other.qx4");
    EXPECT_FALSE(LIBMP3_findLogOfStation(log, dir.path().c_str(), "", "PHONE", 2026, "OTHER", "F6XYZ"));
    EXPECT_FALSE(LIBMP3_findLogOfStation(log, dir.path().c_str(), "", "CW", 2025, "OTHER", "F6XYZ"));

    std::string path;
    int64_t position = 0;
    uint32_t bytesPerSecond = 0;
    ASSERT_TRUE(LIBMP3_locateAudio("OTHER", t0 + 4, path, position, bytesPerSecond));
    EXPECT_EQ(path, dir.file("Other-000.mp3"));
    EXPECT_EQ(bytesPerSecond, 8000u);
    // Four seconds at 8,000 bytes are 32,000, counted from the end of the tag and not from the
    // start of the file.
    EXPECT_EQ(position, 4 * 8000 + int64_t(readTagOf(path).tagEnd));
    EXPECT_EQ(LIBMP3_getPlayedLogName(), "Other.qx4");
    EXPECT_FALSE(LIBMP3_locateAudio("OTHER", t0 + 10, path, position, bytesPerSecond)); // after the closing mark
    EXPECT_FALSE(LIBMP3_locateAudio("NOBODY", t0 + 4, path, position, bytesPerSecond));
    tickingClock();
    const auto events = play("OTHER", t0 + 4);
    EXPECT_EQ(codesOf(events), (std::vector<int>{1, 4, 2}));
    EXPECT_EQ(events[1], std::make_pair(4, int(t0 + 4)));
    EXPECT_NEAR(double(audio->playedBytes()), 6.0 * 32000, 0.3 * 32000);
    // The ticking clock gives small counts, which would be useless as the times of the next
    // recording.
    useBlockClock();

    // The next recording of this station is still this station's.
    ASSERT_TRUE(LIBMP3_locateAudio("OTHER", t0 + 4, path, position, bytesPerSecond));
    record(2);
    EXPECT_STREQ(readTagOf(mp3(0)).album, "RUN1");
    // Two runs with a start record and a closing mark each; OTHER's file keeps its two.
    EXPECT_EQ(readRecords(mp3(0)).size(), 4u);
    EXPECT_EQ(readRecords(dir.file("Other-000.mp3")).size(), 2u);
    EXPECT_EQ(LIBMP3_getPlayedLogName(), "Contest.qx4");
}
