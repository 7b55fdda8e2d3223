// The shared log in the started program: a second qx, a separate process with its own
// data root and log, linked over the loopback LAN. A QSO typed here reaches the other
// log file at once; a station that starts after QSOs were logged gets them by log
// synchronisation (IHAVE, NEEDQSO, addressed ADDQSO).
#include "foundation/settings_store.h"
#include "station/entry_state.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "log/store/qso_record.h"
#include "network/ether_network.h"
#include "network/lan_frame.h"
#include "network/log_sync.h"
#include "network/network_trace.h"
#include "network/network_transport.h"
#include "network/protocol.h"
#include "network/ui/sync_date_error_dlg.h"
#include "station/status_list_state.h"
#include "network/ui/download_files_dlg.h"
#include "log/log_tools.h"
#include "maps/sked_list.h"
#include "maps/ui/sked_dlg.h"
#include "platform/post_queue.h"
#include "rules/contest_ids.h"
#include "foundation/frame_status_text_access.h"
#include "entry_caret.h"
#include "test_support.h"
#include "ui_start.h"
#include "ui_wait.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <iterator>

namespace {

using qxtest::settle;
using qxtest::waitFor;

// The QSOs of a log file, read from its records, as "station@logId#number call".
std::vector<std::string> loggedQsos(const std::string& path)
{
    const std::string bytes = qxtest::readFile(path);
    std::vector<std::string> out;
    const size_t headerSize = LOG_recordOffset(0);
    for (size_t at = headerSize; at + QSO_RECORD_SIZE <= bytes.size(); at += QSO_RECORD_SIZE) {
        tagQSO_v4 q;
        std::memcpy(&q, bytes.data() + at, sizeof q);
        if (!q.szLoggedCall[0])
            continue;
        out.push_back(std::string(q.szStationName, strnlen(q.szStationName, sizeof q.szStationName)) + "@" +
                      std::to_string(q.wLogId) + "#" + std::to_string(q.dwUniqueID) + " " +
                      std::string(q.szLoggedCall, strnlen(q.szLoggedCall, sizeof q.szLoggedCall)));
    }
    return out;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& l : lines)
        out += l + "\n";
    return out;
}

struct SharedLog : ::testing::Test {
    // How long the other station (a second qx process) and the LAN between the two may take
    // to do what a test waits for: a loaded machine or a sanitizer's build takes many times
    // what an idle one does. The waits end as soon as the condition holds.
    static constexpr int kStationMs = 180000;

    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::string root = dir.path() + "root/";
    std::string log = dir.file("cqww.qx4");
    std::unique_ptr<qxui::CQxFrame> frame;
    qxtest::TempDir other;
    std::string otherRoot = other.path() + "root/";
    std::string otherLog = other.file("cqww.qx4");
    QProcess second;
    std::string ini;
    int port = 0;

    void SetUp() override
    {
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        platform::takePostedMessages();
        port = qxtest::freeUdpPort();
        ASSERT_NE(port, 0);
        ini = "[DataFiles]\nCtyFile=0\n[Options]\nSynLogsDisabled=0\n[Interfaces]\nETHERNET=1 127.255.255.255 " +
              std::to_string(port) + "\n";
        prepareRoot(root);
        writeLog(log, "STN1");
        prepareRoot(otherRoot);
        writeLog(otherLog, "STN2");
    }
    void TearDown() override
    {
        frame.reset();
        if (second.state() != QProcess::NotRunning) {
            second.terminate();
            if (!second.waitForFinished(5000)) {
                second.kill();
                second.waitForFinished(5000);
            }
        }
        unsetenv("XDG_RUNTIME_DIR");
    }
    void prepareRoot(const std::string& at)
    {
        qxtest::writeFile(qxtest::dataFolder(at, "countryFiles/") + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        qxtest::writeFile(qxtest::dataFolder(at, "cfg/") + "qx.ini", ini);
    }
    static void writeLog(const std::string& path, const char* station)
    {
        tagLOG_HEADER header{};
        LOG_initHeader(&header);
        std::strcpy(header.szMyCall, "F5XYZ");
        std::strcpy(header.szStationName, station);
        std::strcpy(header.szSentExchange, "14");
        header.nContestId = QX_CONTEST_CQWW_DX;
        header.nModeCategoryId = 0;
        LOG_saveHeader(&header, path.c_str());
    }
    // One QSO record appended to a log file, made the given number of days ago.
    static void appendQso(const std::string& path, const char* station, const char* call, int daysAgo,
                          uint32_t number = 1, bool numberedHere = false)
    {
        tagQSO_v4 q{};
        std::strcpy(q.szLoggedCall, call);
        std::strcpy(q.szStationName, station);
        std::strcpy(q.szTime, "12:00");
        std::strcpy(q.szRstSent, "599");
        std::strcpy(q.szRcvd, "14");
        q.nBandID = 5;
        q.dwFrequency = 1402500;
        q.lgmtTime = int64_t(std::time(nullptr)) - int64_t(daysAgo) * 86400;
        q.dwUniqueID = number;
        q.wLogId = 1;
        if (numberedHere)
            q.byEntryFlags |= QSO_ENTRY_LOCAL_UNIQUE_ID;
        std::string bytes = qxtest::readFile(path);
        bytes.append(reinterpret_cast<const char*>(&q), sizeof q);
        qxtest::writeFile(path, bytes);
    }
    void startOther()
    {
        second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        second.setProcessEnvironment(env);
        second.start(QStringLiteral(QX_PROGRAM),
                     {QStringLiteral("-a"), QString::fromStdString(otherRoot), QString::fromStdString(otherLog)});
        ASSERT_TRUE(second.waitForStarted(kStationMs));
        // Opening its log takes the log id from its settings' counter; its LAN starts right after.
        ASSERT_TRUE(waitFor([&] {
            return second.state() == QProcess::Running &&
                   qxtest::readFile(otherRoot + "cfg/qx.ini").find("Counter=") != std::string::npos;
        }, kStationMs));
        settle(1500);
    }
    void startHere()
    {
        frame = qxtest::startQx(root, {QString::fromStdString(log)});
        ASSERT_TRUE(frame);
        ASSERT_TRUE(waitFor([this] { return frame->IsLogOpen(); }))
            << (boxes.boxes.empty() ? "" : boxes.boxes.back().text);
    }
    QWidget* entry() { return reinterpret_cast<QWidget*>(frame->EntryWindow()); }
    void logQso(const char* call)
    {
        QTest::keyClicks(entry(), QString::fromLatin1(call));
        QTest::keyClick(entry(), Qt::Key_Space);
        QTest::keyClicks(entry(), QStringLiteral("14"));
        QTest::keyClick(entry(), Qt::Key_Return);
        settle(30);
    }
};

TEST_F(SharedLog, AQsoTypedHereIsInTheOtherStationsLogFile)
{
    startOther();
    startHere();
    logQso("DL1ABC");
    logQso("K1ZZ");
    ASSERT_EQ(LOG_getQsoCount(), 2);
    const std::vector<std::string> here = loggedQsos(log);
    ASSERT_EQ(here.size(), 2u) << joined(here);
    EXPECT_TRUE(waitFor([&] { return loggedQsos(otherLog) == here; }, 5000))
        << "here:\n" << joined(here) << "there:\n" << joined(loggedQsos(otherLog));
    // Heard again (a relay, a second link), the same QSO is not logged twice.
    settle(500);
    EXPECT_EQ(loggedQsos(otherLog), here);
}

TEST_F(SharedLog, AStationThatStartsLaterGetsTheMissedQsosBySynchronisation)
{
    startHere();
    logQso("DL1ABC");
    logQso("K1ZZ");
    logQso("JA1XY");
    const std::vector<std::string> here = loggedQsos(log);
    ASSERT_EQ(here.size(), 3u) << joined(here);

    startOther();
    // The next announcement of this log shows the other station numbers 1 to 3 it lacks.
    EXPECT_TRUE(waitFor([&] { return loggedQsos(otherLog) == here; }, kStationMs))
        << "here:\n" << joined(here) << "there:\n" << joined(loggedQsos(otherLog));
    settle(3000);
    EXPECT_EQ(loggedQsos(otherLog), here) << "no QSO twice";
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.back().text;
}

// The station that joins late: the QSOs the other one logged before arrive by
// synchronisation and stand in its log view at once, above the entry line on the bottom
// row, with no scrolling.
TEST_F(SharedLog, AStationThatJoinsLateShowsTheQsosItGetsWithoutScrolling)
{
    const char* const calls[] = {"DL1ABC", "K1ZZ", "JA1XY", "G3ABC", "OH2BH", "I2XYZ",
                                 "SM5AAA", "OK1AB", "PA3ABC", "ON4XYZ", "HB9AAA", "OE1XYZ"};
    for (uint32_t i = 0; i < std::size(calls); ++i)
        appendQso(otherLog, "STN2", calls[i], 0, i + 1, true);
    startOther();
    startHere();
    ASSERT_TRUE(waitFor([] { return LOG_getQsoCount() == 12; }, kStationMs)) << LOG_getQsoCount();
    settle(300);
    EXPECT_EQ(LOG_getCursorIndex(), 12) << "the operator stays on the entry line";
    const int rows = frame->GetVisibleLogLines();
    EXPECT_EQ(LOG_getCursorRow(), rows - 1) << "the entry line on the bottom row, the QSOs above it";
    EXPECT_EQ(LOG_getCursorIndex() - LOG_getCursorRow(), 12 - (rows - 1));
    // The caret came down with the entry line, before any key.
    qxtest::expectCaretWhereTheNextLetterLands(entry(), 'D', frame->EntryMetrics().lineHeight,
                                               frame->EntryMetrics().charWidth, "after the synchronised QSOs");
}

TEST_F(SharedLog, ALogTwentyDaysApartAsksWhetherToKeepTheNetwork)
{
    startHere();
    logQso("DL1ABC");
    ASSERT_EQ(SYNC_isEnabled(), 1);
    CEtherNetwork far;
    ASSERT_EQ(far.Open("127.255.255.255", port), 1);
    const auto violation = [&] {
        std::string text = "VIOLATION: \"FAR*\" \"\" " + std::to_string(PROTOCOL_getInstanceId()) + " \"SYNCDATE\"";
        PROTOCOL_seal(text);
        ASSERT_EQ(far.SendFrame(text.c_str(), text.size() + 1), 1);
    };

    bool shown = false;
    qxtest::onModal<CSyncDateErrorDlg>([&](CSyncDateErrorDlg* d) {
        shown = true;
        EXPECT_EQ(d->findChild<QLabel*>(QStringLiteral("1488"))->text().toStdString(),
                  "This log is 20 days older or newer than the log hosted by FAR on the network.");
        EXPECT_TRUE(d->DisableNetwork()->isChecked());
        EXPECT_TRUE(d->DisableSync()->isChecked());
        EXPECT_FALSE(d->DisableSync()->isEnabled());
        EXPECT_FALSE(NETWORK_getUdpTransport() && NETWORK_getUdpTransport()->IsOpen()) << "closed while asking";
        d->DisableNetwork()->click();
        EXPECT_TRUE(d->DisableSync()->isEnabled());
        EXPECT_TRUE(d->DisableSync()->isChecked());
        d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    violation();
    ASSERT_TRUE(waitFor([&] { return shown; }, 5000));
    settle(200);
    // The network is kept: the UDP side reopens; synchronisation stays off as ticked.
    EXPECT_TRUE(NETWORK_getUdpTransport() && NETWORK_getUdpTransport()->IsOpen());
    EXPECT_EQ(SYNC_isEnabled(), 0);
    EXPECT_EQ(NETWORK_isSyncDateAccepted(), 1);

    // The same refusal again is not asked (any dialog would fail the test).
    violation();
    settle(500);
    EXPECT_TRUE(NETWORK_getUdpTransport() && NETWORK_getUdpTransport()->IsOpen());
    NETWORK_setSyncDateAccepted(0);
}

TEST_F(SharedLog, AStationWhoseLogIsTwentyDaysApartIsToldSoWhenItJoins)
{
    // The running station's log began a month ago; the joining one's began today. Only the
    // greeting sent once the log is read carries the first QSO's time the check needs.
    appendQso(otherLog, "STN2", "JA1XY", 30);
    appendQso(log, "STN1", "DL1ABC", 0);
    startOther();
    std::string asked;
    qxtest::onModalWithin<CSyncDateErrorDlg>(qxtest::modalAnswerBoundMs(), [&](CSyncDateErrorDlg* d) {
        asked = d->findChild<QLabel*>(QStringLiteral("1488"))->text().toStdString();
        d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    startHere();
    ASSERT_TRUE(waitFor([&] { return !asked.empty(); }, qxtest::modalAnswerBoundMs())) << "no SYNCDATE refusal reached the newcomer";
    EXPECT_EQ(asked, "This log is 20 days older or newer than the log hosted by STN2 on the network.");
    settle(200);
    // The default answer gives up the network: the UDP side stays closed.
    EXPECT_FALSE(NETWORK_getUdpTransport() && NETWORK_getUdpTransport()->IsOpen());
    NETWORK_setSyncDateAccepted(0);
}

TEST_F(SharedLog, AFarStationWrittenApartAgreesOnEveryByte)
{
    startHere();
    // The far station: python, from the frame rules alone.
    QProcess far;
    far.setProcessChannelMode(QProcess::SeparateChannels);
    far.start(QStringLiteral("python3"), {QStringLiteral(QX_FAR_STATION), QString::number(port),
                                          QString::number(kStationMs / 1000), QStringLiteral("until"),
                                          QStringLiteral("\"ADDQSO:\", \"STN1\""), QStringLiteral("1")});
    ASSERT_TRUE(far.waitForStarted(kStationMs));
    // A python start is the machine's: with every core busy it took seconds.
    ASSERT_TRUE(waitFor([&] { return far.canReadLine() || far.state() == QProcess::NotRunning; }, kStationMs));
    ASSERT_TRUE(far.canReadLine()) << "the far station ended before it was ready: "
                                   << far.readAllStandardError().toStdString();
    EXPECT_EQ(far.readLine().trimmed().toStdString(), "READY");

    // Its QSO, heard twice, is logged once with its quoted fields whole.
    ASSERT_TRUE(waitFor([&] { return LOG_getQsoCount() == 1; }, kStationMs));
    settle(300);
    ASSERT_EQ(LOG_getQsoCount(), 1);
    const tagQSO_v4& q = *LOG_getQso(0);
    EXPECT_STREQ(q.szLoggedCall, "EA8XX");
    EXPECT_STREQ(q.szStationName, "FAR");
    EXPECT_STREQ(q.szMiscInfo, "Caf\xE9 \"x\" \\y");
    EXPECT_STREQ(q.szOperator, "OP1");
    EXPECT_EQ(q.dwUniqueID, 1u);
    EXPECT_EQ(q.wLogId, 5);

    // A QSO typed here, as the far station reads it.
    QTest::keyClicks(entry(), QStringLiteral("DL1ABC"));
    QTest::keyClick(entry(), Qt::Key_Space);
    QTest::keyClicks(entry(), QStringLiteral("14"));
    QTest::keyClick(entry(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return far.state() == QProcess::NotRunning; }, kStationMs));
    const std::string heard = far.readAllStandardOutput().toStdString();
    EXPECT_EQ(heard.find("BAD"), std::string::npos) << heard;
    const tagQSO_v4& mine = *LOG_getQso(1);
    const std::string expected = "[\"ADDQSO:\", \"STN1\", \"\", \"STN1\", \"" + std::to_string(mine.lgmtTime) + "\", \"" +
                                 std::to_string(mine.dwFrequency) + "\", \"0\", \"" + std::to_string(mine.nBandID) +
                                 "\", \"0\", \"0\", \"0\", \"1\", \"" + std::to_string(mine.nSerialSent) +
                                 "\", \"DL1ABC\", \"" + mine.szRstSent + "\", \"" + mine.szRcvd + "\"";
    EXPECT_NE(heard.find(expected), std::string::npos) << expected << "\n" << heard;
}

// A QSO another station sends that this log could not open again: band, call, time, mode
// or radio out of what the log holds, or a unique id out of range. Stored, it would make
// the next opening of every station call its log corrupted; it is refused where it
// arrives, ADDQSO and UPDQSO alike, counted and said once on the status line.
TEST_F(SharedLog, ACorruptedQsoFromTheLanIsRefusedAndTheLogReopensWithoutAQuestion)
{
    startHere();
    logQso("DL1ABC");
    CEtherNetwork far;
    ASSERT_EQ(far.Open("127.255.255.255", port), 1);
    const auto send = [&](const std::vector<std::string>& fields) {
        std::string text;
        for (const std::string& f : fields)
            text += (text.empty() ? "" : " ") + f;
        PROTOCOL_seal(text);
        ASSERT_EQ(far.SendFrame(text.c_str(), text.size() + 1), 1);
    };
    const std::string when = std::to_string(std::time(nullptr) - 60);
    // A real QSO of station STN7 as the wire carries it: 20 m CW, number 1 of its log 7.
    const auto addQso = [&](const std::string& number, const std::string& call) {
        return std::vector<std::string>{"ADDQSO:", "\"STN7\"", "\"\"", "\"STN7\"", when, "140250", "0", "5", "0", "0",
                                        "0", number, "1", "\"" + call + "\"", "\"599\"", "\"59914\"", "\"\"", "\"\"",
                                        "\"\"", "0", "\"\"", "\"\"", "\"OP7\"", "7"};
    };
    // The same QSO changed: its identity before (time, frequency, mode, call), then as it is.
    const auto updQso = [&](const std::string& call) {
        return std::vector<std::string>{"UPDQSO:", "\"STN7\"", "\"\"", "\"STN7\"", when, "140250", "0", "\"EA8XX\"",
                                        "\"STN7\"", when, "140250", "0", "0", "0", "0", "1", "1", "\"" + call + "\"",
                                        "\"599\"", "\"59914\"", "\"\"", "\"\"", "\"\"", "0", "\"\"", "\"\"", "\"OP7\"",
                                        "7"};
    };
    const NETWORK_DROP_COUNTS before = NETWORK_getDropCounts();

    struct Bad {
        size_t field;
        const char* value;
        const char* what;
    };
    const Bad badAdds[] = {
        {7, "99", "band 99"},       {7, "-1", "band -1"},          {7, "2147483647", "band 2147483647"},
        {7, "0", "band 2KM, not in the contest"},                  {13, "\"\"", "no call"},
        {4, "0", "time 0"},         {4, "-1", "time -1"},          {4, "18446744073709551615", "time 2^64-1"},
        {6, "99", "mode 99"},       {6, "-5", "mode -5"},          {8, "255", "radio 255"},
        {11, "0", "unique id 0"},   {11, "1000001", "unique id above the highest"},
    };
    int number = 10;
    for (const Bad& b : badAdds) {
        // Each its own number and call: none is taken for one already logged.
        const std::string n = std::to_string(number++);
        std::vector<std::string> fields = addQso(n, "EA8B" + n);
        fields[b.field] = b.value;
        send(fields);
    }
    // A good QSO after them: once it is in, every one before it was read.
    send(addQso("1", "EA8XX"));
    ASSERT_TRUE(waitFor([] { return LOG_getQsoCount() == 2; }, 5000)) << LOG_getQsoCount();
    settle(300);
    ASSERT_EQ(loggedQsos(log).size(), 2u) << joined(loggedQsos(log));
    EXPECT_EQ(loggedQsos(log)[1], "STN7@7#1 EA8XX");
    EXPECT_EQ(frame->StatusText(2), "* Network refused a corrupted QSO from STN7 *");

    // Said once: a later refusal is counted, not said again.
    FRAME_setStatusText(QX_STATUS_SLOT_NETWORK, "after the first");
    const Bad badUpdates[] = {
        {10, "1", "a frequency on no band"}, {10, "1370", "2KM, not in the contest"}, {17, "\"\"", "no call"},
        {9, "0", "time 0"},                  {9, "18446744073709551615", "time 2^64-1"},
        {11, "99", "mode 99"},               {11, "-5", "mode -5"},                 {12, "255", "radio 255"},
        {15, "1000001", "unique id above the highest"},
    };
    for (const Bad& b : badUpdates) {
        std::vector<std::string> fields = updQso("EA8ZZ");
        fields[b.field] = b.value;
        send(fields);
    }
    send(updQso("EA8YY"));
    ASSERT_TRUE(waitFor([] { return std::strcmp(LOG_getQso(1)->szLoggedCall, "EA8YY") == 0; }, 5000))
        << LOG_getQso(1)->szLoggedCall;
    settle(300);
    const std::vector<std::string> kept = loggedQsos(log);
    ASSERT_EQ(kept.size(), 2u) << joined(kept);
    EXPECT_EQ(kept[1], "STN7@7#1 EA8YY");
    EXPECT_EQ(FRAME_getStatusText(QX_STATUS_SLOT_NETWORK), "after the first");
    const NETWORK_DROP_COUNTS after = NETWORK_getDropCounts();
    EXPECT_EQ(after.corruptQsos - before.corruptQsos, std::size(badAdds) + std::size(badUpdates));

    // The station stops and starts again: its log opens without a question.
    frame.reset();
    startHere();
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().text;
    EXPECT_EQ(LOG_getQsoCount(), 2);
    EXPECT_EQ(loggedQsos(log), kept);
}

} // namespace

// The download command over the LAN between two real programs: the other station's log
// and notes files land under <destination>/<log title>/STN2/, byte for byte.
TEST_F(SharedLog, TheDownloadCommandFetchesTheOtherStationsFiles)
{
    appendQso(otherLog, "STN2", "DL1ABC", 0);
    qxtest::writeFile(other.file("cqww.not"), "QSY to 40m at 0200\n");
    startOther();
    startHere();
    ASSERT_TRUE(waitFor([] { return STATUS_findStation("STN2") != nullptr; }, kStationMs));
    const std::string dest = dir.file("dest");
    std::filesystem::create_directory(dest);
    qxtest::onModal<QDialog>([&](QDialog* d) {
        d->findChild<QPushButton*>(QStringLiteral("button1199"))->click();
        d->findChild<QCheckBox*>(QStringLiteral("check1150"))->setChecked(true);
        d->findChild<QLineEdit*>(QStringLiteral("edit1616"))->setText(QString::fromStdString(dest));
        d->accept();
    });
    frame->OnCommand(XFERUI_CMD_DOWNLOAD_FILES);
    std::string title;
    TOOLS_getLogTitle(title);
    const std::string folder = dest + "/" + title + "/STN2/";
    EXPECT_EQ(qxtest::readFile(folder + "cqww.qx4"), qxtest::readFile(otherLog));
    EXPECT_EQ(qxtest::readFile(folder + "cqww.not"), "QSY to 40m at 0200\n");
    // The operator is told what came and where it went.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes.front().text.rfind("2 of 2 files downloaded into", 0), 0u) << boxes.boxes.front().text;
    EXPECT_NE(boxes.boxes.front().text.find(dest + "/" + title + "/"), std::string::npos) << boxes.boxes.front().text;
}

// A sked taken here with Alt+E reaches the other station's sked file: the sked list sends it
// from below the network, through the outbox the start-up wiring fills.
TEST_F(SharedLog, ASkedTakenHereIsInTheOtherStationsSkedFile)
{
    startOther();
    startHere();
    QTest::keyClicks(entry(), QStringLiteral("DL1ABC"));
    QTest::keyClick(entry(), Qt::Key_Space);
    settle(30);
    SKEDUI_setDialogRunner([](CSkedDlg& d) {
        d.show();
        d.FrequencyEdit()->setText(QStringLiteral("14025.5"));
        d.TimeEdit()->setText(QStringLiteral("2359"));
        d.accept();
        return d.result();
    });
    QTest::keyClick(entry(), Qt::Key_E, Qt::AltModifier);
    settle(30);
    SKEDUI_setDialogRunner(nullptr);
    ASSERT_EQ(SKED_getCount(), 1);
    const std::string here = qxtest::readFile(dir.file("cqww.skd"));
    ASSERT_NE(here.find("140255   CW DL1ABC"), std::string::npos) << here;
    EXPECT_TRUE(waitFor([&] { return qxtest::readFile(other.file("cqww.skd")) == here; }, 5000))
        << "here:\n" << here << "there:\n" << qxtest::readFile(other.file("cqww.skd"));
}
