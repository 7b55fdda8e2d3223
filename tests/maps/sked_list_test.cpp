// The sked list on its own clock and on the loopback LAN: the time states and their
// boundaries, the order by time or band with duplicates folded, the ".skd" file written
// and read back, the messages sent for local changes and applied from a far station, the
// lock, the due reminder raised once at the transition and only for open skeds.
#include "foundation/band_utils.h"
#include "foundation/frame_messages.h"
#include "log/store/qso_record.h"
#include "maps/sked_list.h"
#include "network/lan_frame.h"
#include "network/protocol.h"
#include "network_test_support.h"
#include "platform/post_queue.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int64_t kNoon = 1797076800; // 2026-12-12 12:00:00 UTC

tagSKED sked(int64_t time, uint32_t frequency, int mode, const char* call, const char* note = "")
{
    tagSKED s {};
    s.time = time;
    s.frequency = frequency;
    s.band = TOOLS_getBandFromFrequency(frequency);
    s.mode = mode;
    std::strncpy(s.callsign, call, SKED_CALL_LENGTH);
    std::strncpy(s.note, note, SKED_NOTE_LENGTH);
    return s;
}

std::vector<std::string> calls()
{
    std::vector<std::string> out;
    for (int i = 0; i < SKED_getCount(); ++i)
        out.push_back(std::string(SKED_getAt(i)->callsign) + (SKED_getAt(i)->done ? "*" : ""));
    return out;
}

struct SkedLan : qxtest::LanFixture {
    int64_t now = kNoon;
    std::vector<std::string> alerts;
    std::unique_ptr<qxtest::FarStation> far;
    std::string log;

    void SetUp() override
    {
        qxtest::LanFixture::SetUp();
        far = std::make_unique<qxtest::FarStation>(port);
        far->drain();
        SKED_setUtcClock([this] { return now; });
        SKED_setDueAlertHandler([this](const tagSKED& s) { alerts.push_back(s.callsign); });
        log = dir.file("contest.qx4");
        SKED_free();
        SKED_open(log.c_str());
        SKED_setSortMode(SKED_SORT_BY_TIME, 0);
    }
    void TearDown() override
    {
        SKED_free();
        SKED_setUtcClock(nullptr);
        SKED_setDueAlertHandler(nullptr);
        far.reset();
        qxtest::LanFixture::TearDown();
    }
    // The texts this station sent that the far station heard, those with the keyword.
    std::vector<std::string> heard(const std::string& keyword)
    {
        std::vector<std::string> out;
        for (std::string frame = far->receive(300); !frame.empty(); frame = far->receive(100)) {
            const std::string text = qxtest::textOf(frame);
            if (text.rfind(keyword + " \"RUN\"", 0) == 0)
                out.push_back(text);
        }
        return out;
    }
    void fromFar(const std::string& text)
    {
        far->send(text);
        pollUntilFrames(1000);
    }
};

} // namespace

TEST_F(SkedLan, TimeStatesChangeAtTheirBoundaries)
{
    const struct {
        int64_t offset;
        int state;
    } cases[] = {{301, SKED_FUTURE}, {300, SKED_DUE}, {0, SKED_DUE}, {-599, SKED_DUE}, {-600, SKED_PAST}, {-86400, SKED_PAST}};
    for (const auto& c : cases)
        EXPECT_EQ(SKED_getTimeState(sked(now + c.offset, 140250, 0, "X")), c.state) << c.offset;
}

TEST_F(SkedLan, TheListKeepsItsOrderAndFoldsIdenticalSkeds)
{
    SKED_add(sked(now + 7200, 35250, 0, "B80"), 0, 0);
    SKED_add(sked(now + 3600, 140250, 0, "A20"), 0, 0);
    SKED_add(sked(now + 3600, 140250, 0, "A20"), 0, 0);          // identical: one kept
    SKED_add(sked(now + 3600, 140250, 0, "A20", "other"), 0, 0); // the note differs: kept
    SKED_add(sked(now + 9000, 18250, 0, "C160"), 0, 0);
    SKED_add(sked(now + 1800, 53600, 0, "D60"), 0, 0);
    SKED_add(sked(now + 3600, 140250, 1, "E20SSB"), 0, 0);
    EXPECT_EQ(calls(), (std::vector<std::string>{"D60", "A20", "A20", "E20SSB", "B80", "C160"}));
    EXPECT_STREQ(SKED_getAt(2)->note, "other");
    // Every local add went out, the duplicate too.
    EXPECT_EQ(heard("ADDSKED:").size(), 7u);

    // By band (index order, 60 m last), then mode, then time; equal keys keep their order.
    SKED_setSortMode(SKED_SORT_BY_BAND, 1);
    EXPECT_EQ(calls(), (std::vector<std::string>{"C160", "B80", "A20", "A20", "E20SSB", "D60"}));
    EXPECT_STREQ(SKED_getAt(3)->note, "other");
    SKED_add(sked(now + 3600, 140250, 0, "A20B"), 1, 0);
    EXPECT_EQ(calls()[4], "A20B");
    SKED_setSortMode(SKED_SORT_BY_TIME, 1);
    EXPECT_EQ(calls(), (std::vector<std::string>{"D60", "A20", "A20", "A20B", "E20SSB", "B80", "C160"}));

    // Nothing is added while no log is open.
    SKED_free();
    SKED_add(sked(now, 140250, 0, "LATE"), 1, 0);
    EXPECT_EQ(SKED_getCount(), 0);
    EXPECT_EQ(SKED_getAt(0), nullptr);
}

TEST_F(SkedLan, TheFileHoldsEverySkedAndReadsBack)
{
    SKED_add(sked(now + 3600, 140255, 0, "DL1ABC", "JO62 \"big\" gun"), 1, 0);
    SKED_add(sked(now + 7200, 35250, 1, "K1ZZ"), 1, 0);
    SKED_delete(sked(now + 7200, 35250, 1, "K1ZZ"), 1);
    const std::string path = dir.file("contest.skd");
    EXPECT_EQ(SKED_getFilePath(), path);
    EXPECT_EQ(qxtest::readFile(path), "#\r\n# Sked file generated by Quoxtera - DO NOT EDIT -\r\n#\r\n# VERSION 100\r\n#\r\n"
                                      "0 2026/12/12 13:00     140255   CW DL1ABC         \"JO62 \"big\" gun\"\r\n"
                                      "1 2026/12/12 14:00      35250  SSB K1ZZ          \r\n");
    EXPECT_EQ(heard("DELETESKED:"), (std::vector<std::string>{"DELETESKED: \"RUN\" \"\" " + std::to_string(now + 7200) +
                                                              " 35250 \"K1ZZ\""}));

    // Read back, done sked included; plus lines written by hand: LF endings, an unknown
    // mode (CW), a note with one quote (none), a malformed line (skipped), a long call.
    qxtest::writeFile(path, qxtest::readFile(path) + "\n0 2026/12/13 01:30 70100 XYZ G4AAA \"unclosed\n"
                                                     "garbage line\n"
                                                     "0 2026/12/13 02:00 70100 RTTY ABCDEFGHIJKLMNOPQ\n"
                                                     "0 2026/12/13 03:00 70100 CW LONG \"" + std::string(250, 'x') +
                                                     " 0 2026/12/13 04:00 70100 CW TAIL\"\n");
    SKED_free();
    SKED_open(log.c_str());
    SKED_load();
    // A line longer than 255 characters is cut there: its tail is no sked of its own.
    ASSERT_EQ(calls(), (std::vector<std::string>{"DL1ABC", "K1ZZ*", "G4AAA", "ABCDEFGHIJKLM", "LONG"}));
    const tagSKED* first = SKED_getAt(0);
    EXPECT_EQ(first->time, now + 3600);
    EXPECT_EQ(first->frequency, 140255u);
    EXPECT_EQ(first->band, TOOLS_getBandFromFrequency(140255));
    EXPECT_STREQ(first->note, "JO62 \"big\" gun");
    EXPECT_EQ(SKED_getAt(1)->mode, 1);
    EXPECT_EQ(SKED_getAt(2)->mode, 0);
    EXPECT_STREQ(SKED_getAt(2)->note, "");
    EXPECT_EQ(SKED_getAt(3)->mode, 2);
    // Loading neither sends nor saves nor notifies.
    EXPECT_TRUE(heard("ADDSKED:").empty());

    // A file that cannot be written is reported; the list stays.
    qxtest::MessageBoxRecorder boxes;
    SKED_free();
    SKED_open((dir.path() + "missing/folder/contest.qx4").c_str());
    SKED_add(sked(now, 140250, 0, "X"), 1, 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text.rfind("[SKED_save]\nProblem opening file, cause:\n", 0), 0u) << boxes.boxes[0].text;
    EXPECT_EQ(SKED_getCount(), 1);
}

TEST_F(SkedLan, FarStationsAddUpdateDeleteAndLock)
{
    const std::string t = std::to_string(now + 3600);
    fromFar("ADDSKED: \"FAR\" \"\" " + t + " 140250 5 0 \"DL1ABC\" \"hello\"");
    ASSERT_EQ(calls(), (std::vector<std::string>{"DL1ABC"}));
    EXPECT_STREQ(SKED_getAt(0)->note, "hello");
    // A received sked is not sent back.
    EXPECT_TRUE(heard("ADDSKED:").empty());

    const std::string t2 = std::to_string(now + 5400);
    fromFar("UPDATESKED: \"FAR\" \"\" " + t + " 140250 \"DL1ABC\" " + t2 + " 35250 2 1 \"DL1ABD\" \"moved\"");
    ASSERT_EQ(calls(), (std::vector<std::string>{"DL1ABD"}));
    EXPECT_EQ(SKED_getAt(0)->time, now + 5400);
    EXPECT_EQ(SKED_getAt(0)->mode, 1);
    // An update of a sked this station never had adds it.
    fromFar("UPDATESKED: \"FAR\" \"\" 1 2 \"NONE\" " + t + " 70100 3 0 \"G4AAA\" \"\"");
    EXPECT_EQ(calls(), (std::vector<std::string>{"G4AAA", "DL1ABD"}));
    fromFar("DELETESKED: \"FAR\" \"\" " + t2 + " 35250 \"DL1ABD\"");
    fromFar("DELETESKED: \"FAR\" \"\" " + t2 + " 35250 \"NOBODY\"");
    EXPECT_EQ(calls(), (std::vector<std::string>{"G4AAA", "DL1ABD*"}));

    // Any UNLOCKSKED clears the lock, whoever set it.
    fromFar("LOCKSKED: \"FAR\" \"\" \"FAR\"");
    EXPECT_EQ(SKED_getLockedSked(), 1);
    EXPECT_EQ(SKED_getLockStation(), "FAR");
    fromFar("UNLOCKSKED: \"OTHER\" \"\" \"OTHER\"");
    EXPECT_EQ(SKED_getLockedSked(), 0);
    EXPECT_EQ(SKED_getLockStation(), "OTHER");
    // A local lock names this station on the LAN but records no holder here.
    SKED_lock(nullptr, 0);
    EXPECT_EQ(SKED_getLockedSked(), 1);
    SKED_unlock(nullptr, 0);
    EXPECT_EQ(heard("LOCKSKED:"), (std::vector<std::string>{"LOCKSKED: \"RUN\" \"\" \"RUN\""}));
    EXPECT_EQ(SKED_getLockStation(), "OTHER");
    // Opening a log clears the lock.
    SKED_lock("FAR", 1);
    SKED_free();
    SKED_open(log.c_str());
    EXPECT_EQ(SKED_getLockedSked(), 0);
}

TEST_F(SkedLan, TheReminderComesOnceAtTheTransitionForOpenSkeds)
{
    SKED_add(sked(now + 900, 140250, 0, "SOON"), 1, 0);
    SKED_add(sked(now + 960, 140250, 0, "WORKED"), 1, 0);
    SKED_add(sked(now + 960, 140250, 0, "LATER"), 1, 0);
    EXPECT_TRUE(alerts.empty());
    platform::takePostedMessages();

    // WORKED is logged on its band and mode (not on another mode): it no longer reminds.
    tagQSO_v4 q {};
    q.nBandID = TOOLS_getBandFromFrequency(140250);
    q.nModeID = 1;
    std::strcpy(q.szLoggedCall, "WORKED");
    SKED_markDoneByQso(&q);
    EXPECT_EQ(calls(), (std::vector<std::string>{"SOON", "WORKED", "LATER"}));
    q.nModeID = 0;
    SKED_markDoneByQso(&q);
    EXPECT_EQ(calls(), (std::vector<std::string>{"SOON", "WORKED*", "LATER"}));
    bool notified = false;
    for (const platform::PostedMessage& m : platform::takePostedMessages())
        notified |= m.message == platform::WM_APP && m.wParam == QX_WND_SKED;
    EXPECT_TRUE(notified);

    now += 601; // SOON is due
    SKED_updateTimeStates();
    EXPECT_EQ(alerts, (std::vector<std::string>{"SOON"}));
    SKED_updateTimeStates(); // no transition: no reminder
    EXPECT_EQ(alerts.size(), 1u);
    now += 60; // WORKED and LATER turn due together: only the open one reminds
    SKED_updateTimeStates();
    EXPECT_EQ(alerts, (std::vector<std::string>{"SOON", "LATER"}));
    // After a log is opened the first due open sked reminds again.
    SKED_alertDue();
    EXPECT_EQ(alerts.back(), "SOON");
    // A sked added while due reminds at once; a passed station is such a sked.
    SKED_add(sked(now, 70100, 0, "PASSED"), 1, 0);
    EXPECT_EQ(alerts.back(), "PASSED");
    // An update of a due sked reminds too.
    ASSERT_STREQ(SKED_getAt(1)->callsign, "SOON");
    const tagSKED old = *SKED_getAt(1);
    tagSKED moved = old;
    moved.time = now - 60;
    SKED_update(old, moved, 0);
    EXPECT_EQ(alerts.back(), "SOON");
}

TEST(SkedTime, ATypedTimeLandsTodayTomorrowOrADayLater)
{
    const int64_t six = kNoon - 6 * 3600; // 06:00 UTC
    const struct {
        int hour, minute, keepToday, plus24;
        int64_t expected;
    } cases[] = {
        {5, 0, 0, 0, six - 3600 + 86400},         // earlier than now: tomorrow
        {5, 0, 0, 1, six - 3600 + 2 * 86400},     // and one more day
        {5, 55, 1, 0, six - 300},                 // a due sked modified a little earlier stays today
        {6, 0, 0, 0, six},                        // the current minute is not earlier
        {23, 59, 0, 0, six + 18 * 3600 - 60},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SKED_makeTimeToday(six + 30, c.hour, c.minute, c.keepToday, c.plus24), c.expected)
            << c.hour << ":" << c.minute;
}
