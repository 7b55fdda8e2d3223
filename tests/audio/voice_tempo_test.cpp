// The tempo variants: their names with the stored tempo and the offset, the speed keys'
// limits, and the variants SoundTouch makes of a spoken phrase after the trim, measured
// against soundstretch (the same library's command-line tool) by duration.
#include "audio/recorder_engine.h"
#include "keying/voice/voice_tempo.h"
#include "foundation/frame_messages.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "voice_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

using qxtest::durationOf;

TEST(VoiceTempo, VariantNamesFollowTheStoredTempoAndTheOffset)
{
    struct Case {
        int stored, offset, addOffset;
        const char* name;
    };
    // With addOffset 1 the offset is added to the stored tempo and the sum is held within -20 to
    // 70: 60 + 20 gives 80 and becomes +70, -20 - 10 gives -30 and becomes -20. With addOffset 0
    // the offset is ignored, and a result of 0 gives the plain message name, as 30 - 30 does.
    const Case cases[] = {
        {0, 0, 1, "/ops/msg1.wav"},     {10, 0, 1, "/ops/msg1+10.wav"},  {-20, 0, 0, "/ops/msg1-20.wav"},
        {60, 20, 1, "/ops/msg1+70.wav"}, {-20, -10, 1, "/ops/msg1-20.wav"}, {30, -30, 1, "/ops/msg1.wav"},
        {70, 30, 0, "/ops/msg1+70.wav"}, {-10, 30, 1, "/ops/msg1+20.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The offset outlives a call, so each case starts from zero and then steps by 10 to its
        // own value; an offset of -30 takes three calls down.
        SOUNDTOUCH_resetOffset();
        for (int i = 0; i < std::abs(c.offset) / 10; ++i)
            c.offset > 0 ? SOUNDTOUCH_offsetUp() : SOUNDTOUCH_offsetDown();
        std::string out = "unchanged";
        EXPECT_EQ(SOUNDTOUCH_variantFileName("/ops/msg1.wav", out, c.stored, c.addOffset), 0);
        EXPECT_EQ(out, c.name);
    }
    SOUNDTOUCH_resetOffset();
    std::string out = "unchanged";
    // A refused name returns 1 and must leave the output string as it was, hence the recognisable
    // text put there first.
    EXPECT_EQ(SOUNDTOUCH_variantFileName("a.w", out, 10, 0), 1);
    EXPECT_EQ(out, "unchanged");
}

TEST(VoiceTempo, SpeedKeysStopAtTheLimits)
{
    tagLOG_HEADER* header = LOG_getHeader();
    // The header is shared with the other tests, so the tempo is saved here and put back at the
    // end. The checks between are EXPECTs, which don't leave the test before that.
    const int saved = header->nVoiceTempo;
    header->nVoiceTempo = 0;
    // Seven steps of 10 lead from 0 to 70 and nine from 70 to -20, so twelve presses run past
    // either limit.
    for (int i = 0; i < 12; ++i)
        SOUNDTOUCH_tempoUp();
    EXPECT_EQ(header->nVoiceTempo, 70);
    EXPECT_EQ(SOUNDTOUCH_getStoredTempo(), 70);
    for (int i = 0; i < 12; ++i)
        SOUNDTOUCH_tempoDown();
    EXPECT_EQ(header->nVoiceTempo, -20);
    EXPECT_EQ(SOUNDTOUCH_getStoredTempo(), -20);
    header->nVoiceTempo = saved;
}

TEST(VoiceTempo, TrimDropsATenthOfASecondAtEachEnd)
{
    qxtest::TempDir dir;
    const std::string path = dir.file("msg4.wav");
    qxtest::makeTone(path, 2.0);
    ASSERT_EQ(WavInFile(path).getDataSizeInBytes(), 88200u);
    SOUNDTOUCH_makeFiles(path);
    WavInFile in(path);
    // A tenth of a second is 2,205 samples or 4,410 bytes; two of them taken from 88,200 leave
    // 79,380.
    EXPECT_EQ(in.getDataSizeInBytes(), 79380u);
    for (int t = -20; t <= 70; t += 10) {
        std::string variant;
        SOUNDTOUCH_variantFileName(path, variant, t, 0);
        if (t == 0)
            EXPECT_FALSE(std::filesystem::exists(dir.file("msg4+00.wav")));
        else
            EXPECT_TRUE(std::filesystem::exists(variant)) << variant;
    }
    // Nothing of the work is left behind.
    int files = 0;
    // A name starting with QX_ counts 100 instead of 1, so a single work file left over spoils the
    // total. The expected ten are the message itself and its nine variants.
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        files += e.path().filename().string().rfind("QX_", 0) == 0 ? 100 : 1;
    EXPECT_EQ(files, 10);
}

TEST(VoiceTempo, VariantsOfAPhraseLastAsSoundstretchMakesThem)
{
    qxtest::TempDir dir;
    const std::string path = dir.file("msg1.wav");
    if (!qxtest::makePhrase(path) || !qxtest::haveTool("soundstretch"))
        GTEST_SKIP() << "espeak-ng, sox or soundstretch missing";
    SOUNDTOUCH_makeFiles(path);
    const double trimmed = durationOf(path);
    ASSERT_GT(trimmed, 1.0);
    for (int t : {-20, 10, 40, 70}) {
        SCOPED_TRACE(t);
        std::string variant;
        SOUNDTOUCH_variantFileName(path, variant, t, 0);
        // Adding 100 keeps the sign out of the reference names: ref80 for -20, ref170 for +70.
        const std::string reference = dir.file("ref" + std::to_string(t + 100) + ".wav");
        // The message was trimmed in place, so soundstretch starts from the same samples as the
        // variants did.
        const std::string cmd = "soundstretch '" + path + "' '" + reference + "' -tempo=" + std::to_string(t) + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        const double made = durationOf(variant), expected = durationOf(reference);
        EXPECT_NEAR(made, expected, 0.03 * expected);
        // The length also has to follow the tempo itself: +70 leaves 100/170 of the trimmed time,
        // -20 stretches it to 100/80.
        EXPECT_NEAR(made, trimmed * 100.0 / (100 + t), 0.05 * trimmed);
    }
}

TEST(VoiceTempo, BrokenRecordingIsReportedAndLeftAlone)
{
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    const std::string path = dir.file("msg2.wav");
    qxtest::writeFile(path, "not a wave file at all");
    SOUNDTOUCH_makeFiles(path);
    EXPECT_EQ(qxtest::readFile(path), "not a wave file at all");
    EXPECT_FALSE(std::filesystem::exists(dir.file("msg2+10.wav")));
    // The box waits for the UI thread, as the worker's boxes do.
    bool posted = false;
    for (const platform::PostedMessage& m : platform::takePostedMessages())
        posted = posted || m.message == QXM_RECORDER_ERROR;
    EXPECT_TRUE(posted);
    LIBMP3_showPendingErrors();
    // Fatal on purpose, since the next check reads the first box.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "[SOUNDTOUCH_makeFiles]\nProblem opening WAV input file (trunctate), cause:\nFile \"" +
                                       path + "\" is corrupt or not a WAV file");
}

// A 10-second message: its +70 copy lasts 10 / 1.7 s (bench_audio times the work).
TEST(VoiceTempo, TenSecondsMakeNineVariants)
{
    qxtest::TempDir dir;
    const std::string path = dir.file("msg7.wav");
    // The trim takes 0.1 s from each end, so 10.2 s leaves the 10 s expected below.
    qxtest::makeTone(path, 10.2, 440);
    SOUNDTOUCH_makeFiles(path);
    std::string variant;
    SOUNDTOUCH_variantFileName(path, variant, 70, 0);
    EXPECT_NEAR(durationOf(variant), 10.0 / 1.7, 0.2);
}
