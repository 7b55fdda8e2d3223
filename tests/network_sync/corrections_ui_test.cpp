// Corrections of logged QSOs across the shared log, in the started program: this station,
// further stations that are qx processes of their own (each its data root and log), all on
// one loopback port, and a raw carrier in this process that sends frames no honest
// station would (or that stands for a station of an earlier build). The operator corrects
// a QSO here by typing; the other stations' log files show what they hold.
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/store/edit_stamp.h"
#include "log/store/log_header.h"
#include "log/store/qso_record.h"
#include "log/ui/notes_dlgs.h"
#include "network/ether_network.h"
#include "network/lan_frame.h"
#include "network/network_transport.h"
#include "network/protocol.h"
#include "network/protocol_messages.h"
#include "rules/contest_ids.h"
#include "test_support.h"
#include "ui_start.h"
#include "ui_wait.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using qxtest::onModal;
using qxtest::settle;
using qxtest::waitFor;

// How long another station (a qx process) and the LAN may take to do what a test waits
// for on a loaded machine; the waits end as soon as the condition holds.
constexpr int kStationMs = 180000;
// A correction reaches a station that holds an older copy within a few announcement
// cycles (one announcement every 1.2 s, some 15 s for the logs of three stations) of the
// two meeting; a station that waits for the relay's 180 s has not been told.
constexpr int kCorrectionMs = 120000;

std::string text(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

// The QSOs of a log file, by "station@logId#number".
std::map<std::string, tagQSO_v4> qsosOf(const std::string& path)
{
    const std::string bytes = qxtest::readFile(path);
    std::map<std::string, tagQSO_v4> out;
    for (size_t at = LOG_recordOffset(0); at + QSO_RECORD_SIZE <= bytes.size(); at += QSO_RECORD_SIZE) {
        tagQSO_v4 q;
        std::memcpy(&q, bytes.data() + at, sizeof q);
        if (!q.szLoggedCall[0])
            continue;
        out[text(q.szStationName, sizeof q.szStationName) + "@" + std::to_string(q.wLogId) + "#" +
            std::to_string(q.dwUniqueID)] = q;
    }
    return out;
}

std::string callOf(const std::map<std::string, tagQSO_v4>& qsos, const std::string& key)
{
    const auto it = qsos.find(key);
    return it == qsos.end() ? "(none)" : text(it->second.szLoggedCall, sizeof it->second.szLoggedCall);
}

void writeLog(const std::string& path, const char* station)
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

// A QSO another station logged before this test, as its log file and every copy hold it.
tagQSO_v4 loggedElsewhere(const char* station, uint32_t number, const char* call)
{
    tagQSO_v4 q{};
    std::strcpy(q.szLoggedCall, call);
    std::strcpy(q.szStationName, station);
    std::strcpy(q.szTime, "12:00");
    std::strcpy(q.szRstSent, "599");
    std::strcpy(q.szRcvd, "59914");
    q.nBandID = 5;
    q.dwFrequency = 140250;
    q.lgmtTime = int64_t(std::time(nullptr)) - 3600 + number;
    q.dwUniqueID = number;
    q.wLogId = 1;
    return q;
}

void appendQso(const std::string& path, const tagQSO_v4& q)
{
    std::string bytes = qxtest::readFile(path);
    bytes.append(reinterpret_cast<const char*>(&q), sizeof q);
    qxtest::writeFile(path, bytes);
}

// Another station: qx started as a user starts it, on its own data root and log.
struct OtherStation {
    const char* name;
    qxtest::TempDir dir;
    std::string root = dir.path() + "root/";
    std::string log = dir.file("cqww.qx4");
    QProcess process;

    explicit OtherStation(const char* stationName) : name(stationName) {}
    ~OtherStation() { stop(); }
    void start()
    {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(dir.path()));
        process.setProcessEnvironment(env);
        const std::string settings = root + "cfg/qx.ini";
        const std::string before = qxtest::readFile(settings);
        process.start(QStringLiteral(QX_PROGRAM),
                      {QStringLiteral("-a"), QString::fromStdString(root), QString::fromStdString(log)});
        ASSERT_TRUE(process.waitForStarted(kStationMs)) << name;
        // Opening its log moves the log counter in its settings; its LAN starts right after.
        ASSERT_TRUE(waitFor([&] {
            return process.state() == QProcess::Running && qxtest::readFile(settings) != before &&
                   qxtest::readFile(settings).find("Counter=") != std::string::npos;
        }, kStationMs)) << name << " did not open its log";
    }
    void stop()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(kStationMs)) {
            process.kill();
            process.waitForFinished(kStationMs);
        }
    }
    std::map<std::string, tagQSO_v4> qsos() const { return qsosOf(log); }
};

class LanCorrections : public ::testing::Test {
protected:
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::string root = dir.path() + "root/";
    std::string log = dir.file("cqww.qx4");
    std::unique_ptr<qxui::CQxFrame> frame;
    std::vector<std::unique_ptr<OtherStation>> others;
    CEtherNetwork far;
    int port = 0;

    void SetUp() override
    {
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        port = qxtest::freeUdpPort();
        ASSERT_NE(port, 0);
        ASSERT_EQ(far.Open("127.255.255.255", port), 1);
    }
    void TearDown() override
    {
        frame.reset();
        others.clear();
        far.Close();
        unsetenv("XDG_RUNTIME_DIR");
    }
    std::string settings() const
    {
        return "[DataFiles]\nCtyFile=0\n[Options]\nSynLogsDisabled=0\n[Interfaces]\nETHERNET=1 127.255.255.255 " +
               std::to_string(port) + "\n";
    }
    void prepareRoot(const std::string& at) const
    {
        qxtest::writeFile(qxtest::dataFolder(at, "countryFiles/") + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        qxtest::writeFile(qxtest::dataFolder(at, "cfg/") + "qx.ini", settings());
    }
    // Lays out this station (named `station`) and another station's files.
    void prepareHere(const char* station)
    {
        prepareRoot(root);
        writeLog(log, station);
    }
    OtherStation& addStation(const char* station)
    {
        others.push_back(std::make_unique<OtherStation>(station));
        OtherStation& s = *others.back();
        prepareRoot(s.root);
        writeLog(s.log, station);
        return s;
    }
    void startHere()
    {
        frame = qxtest::startQx(root, {QString::fromStdString(log)});
        ASSERT_TRUE(frame);
        ASSERT_TRUE(waitFor([this] { return frame->IsLogOpen(); })) << (boxes.boxes.empty() ? "" : boxes.boxes.back().text);
    }
    QWidget* entry() { return reinterpret_cast<QWidget*>(frame->EntryWindow()); }
    void type(const std::string& keys) { QTest::keyClicks(entry(), QString::fromStdString(keys)); }
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(entry(), Qt::Key(k), m); }
    void logQso(const std::string& call)
    {
        type(call);
        key(Qt::Key_Space);
        type("14");
        key(Qt::Key_Return);
        settle(30);
    }
    int indexOf(const std::string& key) const
    {
        for (int i = 0; i < LOG_getQsoCount(); ++i) {
            const tagQSO_v4& q = *LOG_getQso(i);
            if (text(q.szStationName, sizeof q.szStationName) + "@" + std::to_string(q.wLogId) + "#" +
                    std::to_string(q.dwUniqueID) == key)
                return i;
        }
        return -1;
    }
    std::string callHere(const std::string& key) const
    {
        const int i = indexOf(key);
        return i < 0 ? "(none)" : text(LOG_getQso(i)->szLoggedCall, sizeof LOG_getQso(i)->szLoggedCall);
    }
    // The stamp of a QSO here, in hex, for a failure's report.
    std::string stampHere(const std::string& key) const
    {
        const int i = indexOf(key);
        return i < 0 ? "-" : hex(LOG_getQso(i)->dwEditStamp);
    }
    static std::string hex(uint32_t stamp)
    {
        char out[16];
        std::snprintf(out, sizeof out, "%x", unsigned(stamp));
        return out;
    }
    static std::string stampOf(const std::map<std::string, tagQSO_v4>& qsos, const std::string& key)
    {
        const auto it = qsos.find(key);
        return it == qsos.end() ? "-" : hex(it->second.dwEditStamp);
    }
    // The operator's correction of a logged QSO's call: up onto its row, the call typed
    // over, Enter.
    void correctCall(const std::string& qsoKey, const std::string& call)
    {
        const int index = indexOf(qsoKey);
        ASSERT_GE(index, 0) << qsoKey;
        while (LOG_getCursorIndex() > index)
            key(Qt::Key_Up);
        ASSERT_EQ(LOG_getCursorIndex(), index) << "the cursor did not reach " << qsoKey;
        key(Qt::Key_W, Qt::ControlModifier);
        type(call);
        key(Qt::Key_Return);
        ASSERT_EQ(callHere(qsoKey), call) << "the correction of " << qsoKey << " was not stored";
        key(Qt::Key_End, Qt::ControlModifier); // back to the entry line
    }
    void send(std::string frameText)
    {
        PROTOCOL_seal(frameText);
        ASSERT_EQ(far.SendFrame(frameText.c_str(), frameText.size() + 1), 1);
    }
    // The frames on the port since the last call, as text.
    std::vector<std::string> heard()
    {
        std::vector<std::string> out;
        char buffer[NETWORK_POLL_BUFFER];
        for (size_t n; (n = far.ReceiveFrame(buffer, sizeof buffer)) != 0;) {
            char t[LAN_MAX_FRAME + 1];
            out.emplace_back(t, PROTOCOL_unseal(std::string(buffer, n).c_str(), t));
        }
        return out;
    }
};

// The tokens of a QSO in a QSO message from its station name on, the entry-flags token as
// given; UPDQSO's leave the band out.
std::string qsoTokens(const tagQSO_v4& q, const std::string& flags, bool withBand)
{
    const auto quoted = [](const char* field, size_t size) { return " \"" + text(field, size) + "\""; };
    return quoted(q.szStationName, sizeof q.szStationName) + " " + std::to_string(q.lgmtTime) + " " +
           std::to_string(q.dwFrequency) + " " + std::to_string(q.nModeID) +
           (withBand ? " " + std::to_string(q.nBandID) : std::string()) + " " + std::to_string(q.byRadio) + " " +
           flags + " " + std::to_string(q.byStationFlags) + " " + std::to_string(q.dwUniqueID) + " " +
           std::to_string(q.nSerialSent) + quoted(q.szLoggedCall, sizeof q.szLoggedCall) +
           quoted(q.szRstSent, sizeof q.szRstSent) + quoted(q.szRcvd, sizeof q.szRcvd) +
           quoted(q.szRcvd2, sizeof q.szRcvd2) + quoted(q.szMiscInfo, sizeof q.szMiscInfo) +
           quoted(q.szMiscInfo2, sizeof q.szMiscInfo2) + " " + std::to_string(q.wQtcNumber) +
           quoted(q.szLocation, sizeof q.szLocation) + quoted(q.szPrecedence, sizeof q.szPrecedence) +
           quoted(q.szOperator, sizeof q.szOperator) + " " + std::to_string(q.wLogId);
}

// A copy of a QSO as ADDQSO carries it.
std::string addQsoFrame(const char* sender, const char* addressee, const tagQSO_v4& q, const std::string& flags)
{
    return std::string("ADDQSO: \"") + sender + "\" \"" + addressee + "\"" + qsoTokens(q, flags, true);
}

// The same copy as a correction: UPDQSO naming the QSO by its identity before.
std::string updQsoFrame(const char* sender, const tagQSO_v4& before, const tagQSO_v4& q, const std::string& flags)
{
    return std::string("UPDQSO: \"") + sender + "\" \"\" \"" + sender + "\" " + std::to_string(before.lgmtTime) +
           " " + std::to_string(before.dwFrequency) + " " + std::to_string(before.nModeID) + " \"" +
           text(before.szLoggedCall, sizeof before.szLoggedCall) + "\"" + qsoTokens(q, flags, false);
}

// A frame resent from any name with its entry-flags token set to the top of what a number
// can say (or past it) claims a stamp above every correction. It is held at most a few
// corrections above the copy it meets (or, reading as older, not at all), so the
// operator's next correction wins here and then at every station, and stays.
TEST_F(LanCorrections, AForgedTopStampLosesToTheOperatorsNextCorrectionEverywhere)
{
    struct Forgery {
        const char* flags;
        bool update; // UPDQSO, else ADDQSO
        const char* sender;
    };
    // The count half the stamp's range above an uncorrected copy: the most a frame can
    // claim and still read as later.
    const auto countToken = [](uint32_t count) { return std::to_string(int32_t(count << (QSO_EDIT_STAMP_COUNT_SHIFT + 8))); };
    const std::string newestReading = countToken(0x3FFF), halfRange = countToken(0x4000), topCount = countToken(0x7FFF);
    // Besides the top: no count (0, 1, the low bits alone, INT32_MIN's count 0x8000 that
    // runs round to 0, words and an empty token, which an earlier build's correction is
    // read as), the count half the range away, which reads as older from either side.
    const Forgery forgeries[] = {
        {"2147483647", false, "STN2"}, {"-1", false, "STN9"},           {"4294967295", true, "STN1"},
        {"18446744073709551615", true, "STN9"}, {"-1", true, "STN2"},    {"2147483647", true, "STN9"},
        {newestReading.c_str(), false, "STN9"}, {newestReading.c_str(), true, "STN2"},
        {"0", true, "STN9"},                    {"1", false, "STN2"},    {"-2147483648", true, "STN9"},
        {"-2147483648", false, "STN9"},         {"32767", true, "STN2"}, {"32768", false, "STN9"},
        {topCount.c_str(), false, "STN9"},      {topCount.c_str(), true, "STN2"},
        {halfRange.c_str(), false, "STN9"},     {halfRange.c_str(), true, "STN9"},
        {"abc", true, "STN9"},                  {"\"\"", false, "STN2"}, {"\"\"", true, "STN9"},
        {"12abc", true, "STN9"},
    };
    prepareHere("STN1");
    OtherStation& second = addStation("STN2");
    second.start();
    startHere();
    std::vector<std::string> keys;
    for (size_t i = 0; i < std::size(forgeries); ++i)
        logQso("DL" + std::to_string(i + 1) + "ABC");
    for (int i = 0; i < LOG_getQsoCount(); ++i)
        keys.push_back("STN1@" + std::to_string(LOG_getQso(i)->wLogId) + "#" + std::to_string(LOG_getQso(i)->dwUniqueID));
    ASSERT_EQ(keys.size(), std::size(forgeries));
    ASSERT_TRUE(waitFor([&] { return second.qsos().size() == keys.size(); }, kStationMs)) << "STN2 did not get the QSOs";

    // The forged copies, then a QSO of another station after them: once both stations hold
    // it, they have read every forged frame.
    for (size_t i = 0; i < std::size(forgeries); ++i) {
        const Forgery& f = forgeries[i];
        const tagQSO_v4 before = *LOG_getQso(indexOf(keys[i]));
        tagQSO_v4 forged = before;
        std::strcpy(forged.szLoggedCall, ("K" + std::to_string(i + 1) + "FRG").c_str());
        send(f.update ? updQsoFrame(f.sender, before, forged, f.flags) : addQsoFrame(f.sender, "", forged, f.flags));
    }
    // Announcements of this log from a host that answers nothing, telling each QSO's stamp
    // and check at the ends of what a number can say, from the first number or from past
    // both ends; requests for ranges at those ends. Asked or answered, within their caps,
    // they change no QSO.
    const std::string logKey = keys[0].substr(0, keys[0].find('#'));
    const char* const toldStamps[] = {"0", "1", "-1", "-2147483648", "2147483647", "4294967295",
                                      "18446744073709551615", "32767", "32768", "abc", ""};
    const char* const toldChecks[] = {"", ".", ".0", ".ffffffff", ".100000000", ".-1", ".zz"};
    for (const char* stamp : toldStamps)
        for (const char* check : toldChecks) {
            std::string edits;
            for (const std::string& k : keys)
                edits += (edits.empty() ? "" : ",") + k.substr(k.find('#') + 1) + "." + stamp + check;
            for (const char* kind : {"O", "E"}) {
                send("IHAVE: \"STN9\" \"\" \"" + logKey + "\" " + kind + " 1 1 " + std::to_string(keys.size()) + "/" +
                     edits);
                send("IHAVE: \"STN9\" \"\" \"" + logKey + "\" " + kind +
                     " -2147483648 1 4294967295-18446744073709551615-0/" + edits);
            }
        }
    const char* const ranges[][2] = {{"0", "0"},          {"-1", "-1"},         {"-2147483648", "2147483647"},
                                     {"2147483647", "-2147483648"}, {"0", "4294967295"},
                                     {"18446744073709551615", "18446744073709551615"}, {"abc", "\"\""}};
    for (const auto& range : ranges)
        for (const char* addressee : {"STN1", "STN2"})
            send(std::string("NEEDQSO: \"STN9\" \"") + addressee + "\" \"" + logKey + "\" " + range[0] + " " + range[1]);
    const tagQSO_v4 marker = loggedElsewhere("STN8", 1, "EA8XX");
    send(addQsoFrame("STN8", "", marker, "0"));
    ASSERT_TRUE(waitFor([&] { return indexOf("STN8@1#1") >= 0 && second.qsos().count("STN8@1#1"); }, kStationMs))
        << "the frame after the forged ones did not arrive";

    // The operator corrects each QSO.
    std::vector<std::string> calls;
    for (size_t i = 0; i < keys.size(); ++i) {
        calls.push_back("OH" + std::to_string(i + 1) + "OPR");
        correctCall(keys[i], calls[i]);
    }
    const auto everywhere = [&] {
        const auto there = second.qsos();
        for (size_t i = 0; i < keys.size(); ++i)
            if (callHere(keys[i]) != calls[i] || callOf(there, keys[i]) != calls[i])
                return false;
        return true;
    };
    const auto report = [&] {
        std::string out;
        const auto there = second.qsos();
        for (size_t i = 0; i < keys.size(); ++i)
            out += keys[i] + " (flags " + forgeries[i].flags + (forgeries[i].update ? ", UPDQSO" : ", ADDQSO") +
                   "): here " + callHere(keys[i]) + " (stamp " + stampHere(keys[i]) + "), STN2 " + callOf(there, keys[i]) +
                   " (stamp " + stampOf(there, keys[i]) + ")\n";
        return out;
    };
    ASSERT_TRUE(waitFor(everywhere, kCorrectionMs)) << "the operator's corrections did not win everywhere:\n" << report();

    // And they stay: two announcements of this log by STN2 later (the first tells each
    // station the other's copies, the second comes after whatever the first made them send).
    heard();
    int told = 0;
    ASSERT_TRUE(waitFor([&] {
        for (const std::string& f : heard())
            if (f.rfind("IHAVE: \"STN2\" \"\" \"" + keys[0].substr(0, keys[0].find('#')) + "\"", 0) == 0)
                ++told;
        return told >= 2;
    }, kStationMs)) << "STN2 did not announce this station's log";
    EXPECT_TRUE(everywhere()) << report();
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.back().text;
    EXPECT_EQ(second.process.state(), QProcess::Running) << "STN2 ended";
}

// A hostile host walks one station's copy of a QSO up, one bounded step a frame, with
// copies answered to that station alone (or that only it heard). The walk stops within a
// bound per QSO and time, so the other stations reach that copy within a few
// announcements, and the operator's next correction then wins at his station and
// everywhere, and stays.
TEST_F(LanCorrections, AForgedWalkAtOneStationLeavesTheOperatorsNextCorrectionTheWinner)
{
    prepareHere("STN1");
    OtherStation& second = addStation("STN2");
    second.start();
    startHere();
    logQso("DL1ABC");
    const tagQSO_v4 logged = *LOG_getQso(0);
    const std::string key = "STN1@" + std::to_string(logged.wLogId) + "#" + std::to_string(logged.dwUniqueID);
    ASSERT_TRUE(waitFor([&] { return second.qsos().count(key) == 1; }, kStationMs)) << "STN2 did not get the QSO";

    // Each frame 8 corrections above the one before, a frame every few milliseconds.
    constexpr int kSteps = 300;
    for (int k = 0; k < kSteps; ++k) {
        tagQSO_v4 forged = logged;
        std::snprintf(forged.szLoggedCall, sizeof forged.szLoggedCall, "W%dWLK", k % 10);
        const uint32_t count = QSO_laterEditCount(0, uint32_t(QSO_EDIT_LAN_STEP) * uint32_t(k + 1));
        send(addQsoFrame("STN9", "STN2", forged, std::to_string(int32_t(count << (QSO_EDIT_STAMP_COUNT_SHIFT + 8)))));
        if (k % 10 == 9)
            settle(20);
    }
    const tagQSO_v4 marker = loggedElsewhere("STN8", 1, "EA8XX");
    send(addQsoFrame("STN8", "", marker, "0"));
    ASSERT_TRUE(waitFor([&] { return second.qsos().count("STN8@1#1") == 1; }, kStationMs))
        << "the frame after the forged ones did not arrive";

    const auto state = [&] {
        const auto there = second.qsos();
        const auto it = there.find(key);
        const int here = indexOf(key);
        return "here " + callHere(key) + " (count " +
               std::to_string(here < 0 ? 0 : QSO_editCount(LOG_getQso(here)->dwEditStamp)) + "), STN2 " +
               callOf(there, key) + " (count " +
               std::to_string(it == there.end() ? 0 : QSO_editCount(it->second.dwEditStamp)) + ")";
    };
    const auto met = [&] {
        const auto there = second.qsos();
        const auto it = there.find(key);
        const int here = indexOf(key);
        return it != there.end() && here >= 0 && it->second.dwEditStamp == LOG_getQso(here)->dwEditStamp &&
               callHere(key) == callOf(there, key);
    };
    ASSERT_TRUE(waitFor(met, kCorrectionMs)) << "the stations did not reach one copy after the walk: " << state();

    correctCall(key, "OH1OPR");
    const auto everywhere = [&] { return callHere(key) == "OH1OPR" && callOf(second.qsos(), key) == "OH1OPR"; };
    ASSERT_TRUE(waitFor(everywhere, kCorrectionMs)) << "the operator's correction did not win everywhere: " << state();
    heard();
    int told = 0;
    ASSERT_TRUE(waitFor([&] {
        for (const std::string& f : heard())
            if (f.rfind("IHAVE: \"STN2\" \"\" \"" + key.substr(0, key.find('#')) + "\"", 0) == 0)
                ++told;
        return told >= 2;
    }, kStationMs)) << "STN2 did not announce this station's log";
    EXPECT_TRUE(everywhere()) << state();
}

// Two corrections of one QSO made apart (each station heard only one: a cut) with the
// same count and the same 8-bit check, but different texts. The stations end with one and
// the same copy, whichever field differs.
TEST_F(LanCorrections, TwoCorrectionsOfOneCountAndCheckMadeApartEndAsOneCopy)
{
    prepareHere("STN1");
    OtherStation& second = addStation("STN2");
    second.start();
    startHere();

    // Each case: a field of the QSO, a way to write the n-th variant into it, and its text.
    struct Case {
        const char* field;
        void (*set)(tagQSO_v4&, int n);
        std::string (*get)(const tagQSO_v4&);
    };
    const Case cases[] = {
        {"call",
         [](tagQSO_v4& q, int n) {
             std::snprintf(q.szLoggedCall, sizeof q.szLoggedCall, "N%dT%c%c%c", n % 10, 'A' + n / 10 % 26,
                           'A' + n / 260 % 26, 'A' + n / 6760 % 26);
         },
         [](const tagQSO_v4& q) { return text(q.szLoggedCall, sizeof q.szLoggedCall); }},
        {"exchange", [](tagQSO_v4& q, int n) { std::snprintf(q.szRcvd, sizeof q.szRcvd, "599%d", n); },
         [](const tagQSO_v4& q) { return text(q.szRcvd, sizeof q.szRcvd); }},
        {"operator", [](tagQSO_v4& q, int n) { std::snprintf(q.szOperator, sizeof q.szOperator, "OP%d", n); },
         [](const tagQSO_v4& q) { return text(q.szOperator, sizeof q.szOperator); }},
        {"serial", [](tagQSO_v4& q, int n) { q.nSerialSent = n + 2; },
         [](const tagQSO_v4& q) { return std::to_string(q.nSerialSent); }},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        logQso("DL" + std::to_string(i + 1) + "ABC");
    std::vector<std::string> keys;
    for (int i = 0; i < LOG_getQsoCount(); ++i)
        keys.push_back("STN1@" + std::to_string(LOG_getQso(i)->wLogId) + "#" + std::to_string(LOG_getQso(i)->dwUniqueID));
    ASSERT_TRUE(waitFor([&] { return second.qsos().size() == keys.size(); }, kStationMs)) << "STN2 did not get the QSOs";

    // For each case two variants whose stamps of one correction are equal: each goes to one
    // station only, as a correction answered to it.
    std::vector<std::pair<std::string, std::string>> variants;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const tagQSO_v4 held = *LOG_getQso(indexOf(keys[i]));
        std::map<uint32_t, tagQSO_v4> byCheck;
        tagQSO_v4 a{}, b{};
        bool found = false;
        for (int n = 1; n < 20000 && !found; ++n) {
            tagQSO_v4 v = held;
            cases[i].set(v, n);
            const auto [it, fresh] = byCheck.try_emplace(QSO_editCheck(v), v);
            if (!fresh && cases[i].get(it->second) != cases[i].get(v)) {
                a = it->second;
                b = v;
                found = true;
            }
        }
        ASSERT_TRUE(found) << cases[i].field << ": no two variants with one check";
        const std::string flags =
            std::to_string(int32_t(((1u << QSO_EDIT_STAMP_COUNT_SHIFT) | QSO_editCheck(a)) << 8));
        send(addQsoFrame("STN3", "STN1", a, flags));
        send(addQsoFrame("STN3", "STN2", b, flags));
        variants.emplace_back(cases[i].get(a), cases[i].get(b));
    }
    const tagQSO_v4 marker = loggedElsewhere("STN8", 1, "EA8XX");
    send(addQsoFrame("STN8", "", marker, "0"));
    ASSERT_TRUE(waitFor([&] { return indexOf("STN8@1#1") >= 0 && second.qsos().count("STN8@1#1"); }, kStationMs))
        << "the frame after the corrections did not arrive";

    const auto copies = [&](size_t i, const std::map<std::string, tagQSO_v4>& there) {
        const int here = indexOf(keys[i]);
        const auto it = there.find(keys[i]);
        return std::make_pair(here < 0 ? std::string("(none)") : cases[i].get(*LOG_getQso(here)),
                              it == there.end() ? std::string("(none)") : cases[i].get(it->second));
    };
    const auto oneCopy = [&] {
        const auto there = second.qsos();
        for (size_t i = 0; i < keys.size(); ++i) {
            const auto [here, stn2] = copies(i, there);
            if (here != stn2 || (here != variants[i].first && here != variants[i].second))
                return false;
        }
        return true;
    };
    EXPECT_TRUE(waitFor(oneCopy, kCorrectionMs)) << [&] {
        std::string out;
        const auto there = second.qsos();
        for (size_t i = 0; i < keys.size(); ++i) {
            const auto [here, stn2] = copies(i, there);
            out += std::string(cases[i].field) + ": here " + here + ", STN2 " + stn2 + " (the two corrections " +
                   variants[i].first + " and " + variants[i].second + ")\n";
        }
        return out;
    }();
}

// A QSO of a log whose station is off (or of an earlier build, which announces its log but
// tells no corrections), corrected here while a third station is off: when the third
// station returns, the correction reaches it from this station, which does not own the
// log.
TEST_F(LanCorrections, ACorrectionReachesAReturningStationFromAStationThatDoesNotOwnTheLog)
{
    struct Owner {
        const char* station;
        bool announcing; // of an earlier build: announces its own log, tells no corrections
    };
    const Owner owners[] = {{"STN1", false}, {"STN4", true}};
    prepareHere("STN2");
    OtherStation& third = addStation("STN3");
    std::vector<std::string> keys;
    for (const Owner& o : owners) {
        const tagQSO_v4 q = loggedElsewhere(o.station, 1, "N4KP");
        appendQso(log, q);
        appendQso(third.log, q);
        keys.push_back(std::string(o.station) + "@1#1");
    }
    third.start();
    startHere();
    ASSERT_EQ(LOG_getQsoCount(), int(std::size(owners)));
    ASSERT_TRUE(waitFor([&] { return third.qsos().size() == keys.size(); }, kStationMs));

    third.stop();
    for (size_t i = 0; i < keys.size(); ++i)
        correctCall(keys[i], "HA" + std::to_string(i + 2) + "MM");
    third.start();

    const auto reached = [&] {
        const auto there = third.qsos();
        for (size_t i = 0; i < keys.size(); ++i)
            if (callOf(there, keys[i]) != "HA" + std::to_string(i + 2) + "MM")
                return false;
        return true;
    };
    // The owner of an earlier build announces its log about once a cycle, as it does.
    int64_t nextAnnouncementMs = 0;
    QElapsedTimer clock;
    clock.start();
    const bool ok = waitFor([&] {
        if (clock.elapsed() >= nextAnnouncementMs) {
            nextAnnouncementMs = clock.elapsed() + 5000;
            for (const Owner& o : owners)
                if (o.announcing)
                    send(std::string("IHAVE: \"") + o.station + "\" \"\" \"" + o.station + "@1\" O 1 1 1");
        }
        return reached();
    }, kCorrectionMs);
    EXPECT_TRUE(ok) << [&] {
        std::string out;
        const auto there = third.qsos();
        for (size_t i = 0; i < keys.size(); ++i)
            out += keys[i] + (owners[i].announcing ? " (owner of an earlier build)" : " (owner off)") +
                   ": here " + callHere(keys[i]) + ", returning station " + callOf(there, keys[i]) + "\n";
        return out;
    }();
    for (const std::string& k : keys)
        EXPECT_EQ(callHere(k), "HA" + std::to_string(&k - keys.data() + 2) + "MM") << "the correction here stays";
}

// Another station's correction of a QSO reaches this station while the operator is on that
// QSO's row, by each kind of frame that carries a correction: ADDQSO and UPDQSO with their
// stamps, and UPDQSO of an earlier build, which names the QSO by what it held before. What
// he typed there stays in the fields he changed, the rest shows the other station's copy,
// and his correction, once stored, counts above that copy (so it wins everywhere); until
// he stores it, an answer or a note names the QSO as stored. On a row he has not changed,
// the copy is what leaving the row or Ctrl+Z keeps: no correction of his own is made of
// it, and the row shown is the row stored.
TEST_F(LanCorrections, ACorrectionFromTheLanMeetsTheRowTheOperatorIsOn)
{
    enum class Kind { AddQso, UpdQso, UpdQsoOfAnEarlierBuild };
    const Kind kinds[] = {Kind::AddQso, Kind::UpdQso, Kind::UpdQsoOfAnEarlierBuild};
    prepareHere("STN1");
    startHere();
    for (size_t i = 0; i < 2 * std::size(kinds); ++i)
        logQso("DL" + std::to_string(i + 1) + "ABC");
    std::vector<std::string> keys;
    for (int i = 0; i < LOG_getQsoCount(); ++i)
        keys.push_back("STN1@" + std::to_string(LOG_getQso(i)->wLogId) + "#" + std::to_string(LOG_getQso(i)->dwUniqueID));
    int markers = 0;
    // STN2's correction of a QSO (one correction above the copy held), then a QSO of
    // another station behind it: once that is here, the correction was read.
    const auto correctedAtStn2 = [&](Kind kind, const std::string& key, const char* call, const char* exchange) {
        tagQSO_v4 held = *LOG_getQso(indexOf(key));
        if (indexOf(key) == LOG_getCursorIndex())
            held = *LOG_getSavedEntry();
        tagQSO_v4 copy = held;
        std::strcpy(copy.szLoggedCall, call);
        std::strcpy(copy.szRcvd, exchange);
        const uint32_t stamp = QSO_makeEditStamp(QSO_editCount(copy.dwEditStamp) + 1, copy);
        const std::string flags = std::to_string(int32_t(stamp << 8));
        switch (kind) {
        case Kind::AddQso: send(addQsoFrame("STN2", "", copy, flags)); break;
        case Kind::UpdQso: send(updQsoFrame("STN2", held, copy, flags)); break;
        case Kind::UpdQsoOfAnEarlierBuild: send(updQsoFrame("STN2", held, copy, "0")); break;
        }
        const tagQSO_v4 marker = loggedElsewhere("STN8", uint32_t(++markers), "EA8XX");
        send(addQsoFrame("STN8", "", marker, "0"));
        return waitFor([&] { return indexOf("STN8@1#" + std::to_string(markers)) >= 0; }, kStationMs);
    };
    const auto onDisk = [&](const std::string& key) {
        const auto qsos = qsosOf(log);
        const auto it = qsos.find(key);
        return it == qsos.end() ? std::string("(none)")
                                : text(it->second.szLoggedCall, sizeof it->second.szLoggedCall) + " " +
                                      text(it->second.szRcvd, sizeof it->second.szRcvd) + " count " +
                                      std::to_string(QSO_editCount(it->second.dwEditStamp));
    };
    const auto here = [&](const std::string& key) {
        const tagQSO_v4& q = *LOG_getQso(indexOf(key));
        return text(q.szLoggedCall, sizeof q.szLoggedCall) + " " + text(q.szRcvd, sizeof q.szRcvd) + " count " +
               std::to_string(QSO_editCount(q.dwEditStamp));
    };
    // The first frame heard since `heard()` was last called that begins with `head`.
    const auto firstHeard = [&](const std::string& head) {
        std::string found;
        EXPECT_TRUE(waitFor([&] {
            for (const std::string& f : heard())
                if (found.empty() && f.rfind(head, 0) == 0)
                    found = f;
            return !found.empty();
        })) << "nothing heard that begins with " << head;
        return found;
    };
    const auto onRow = [&](const std::string& qso) {
        key(Qt::Key_End, Qt::ControlModifier);
        while (LOG_getCursorIndex() > indexOf(qso))
            key(Qt::Key_Up);
        return LOG_getCursorIndex() == indexOf(qso);
    };

    for (size_t k = 0; k < std::size(kinds); ++k) {
        const Kind kind = kinds[k];
        SCOPED_TRACE("frame kind " + std::to_string(k));
        const std::string& typedOver = keys[2 * k];
        const std::string& lookedAt = keys[2 * k + 1];
        const std::string n = std::to_string(k);

        // Typing: the call half typed over a QSO when STN2's correction arrives.
        ASSERT_TRUE(onRow(typedOver));
        key(Qt::Key_W, Qt::ControlModifier);
        type("OH" + n);
        // Asked for it meanwhile, the station answers the copy it stored, not the half-typed
        // one; a note written now names it so too.
        heard();
        const std::string number = typedOver.substr(typedOver.find('#') + 1);
        send("NEEDQSO: \"STN9\" \"STN1\" \"" + typedOver.substr(0, typedOver.find('#')) + "\" " + number + " " +
             number);
        const std::string answer = firstHeard("ADDQSO: \"STN1\" \"STN9\"");
        const std::string stored = "\"DL" + std::to_string(2 * k + 1) + "ABC\"";
        EXPECT_NE(answer.find(stored), std::string::npos) << answer;
        onModal<CNoteDlg>([](CNoteDlg* d) {
            d->Edit()->setText(QStringLiteral("check the call"));
            d->findChild<QPushButton*>(QStringLiteral("1"))->click();
        });
        key(Qt::Key_N, Qt::AltModifier);
        const std::string note = firstHeard("NOTE:");
        EXPECT_NE(note.find(stored), std::string::npos) << note;
        EXPECT_EQ(text(LOG_getQso(indexOf(typedOver))->szLoggedCall, 14), "OH" + n) << "the note took the keys";

        const std::string lan = "K" + n + "LAN";
        ASSERT_TRUE(correctedAtStn2(kind, typedOver, lan.c_str(), "59915")) << "the correction did not arrive";
        EXPECT_EQ(onDisk(typedOver), lan + " 59915 count 1");
        EXPECT_EQ(text(LOG_getQso(indexOf(typedOver))->szLoggedCall, 14), "OH" + n) << "what the operator typed is gone";
        heard();
        type("OPR");
        key(Qt::Key_Return);
        const std::string corrected = "OH" + n + "OPR";
        EXPECT_EQ(here(typedOver), corrected + " 59915 count 2");
        EXPECT_TRUE(waitFor([&] { return onDisk(typedOver) == corrected + " 59915 count 2"; })) << onDisk(typedOver);
        bool sent = false;
        EXPECT_TRUE(waitFor([&] {
            for (const std::string& f : heard())
                sent |= f.rfind("UPDQSO: \"STN1\"", 0) == 0 && f.find("\"" + corrected + "\"") != std::string::npos;
            return sent;
        })) << "the operator's correction did not go out";

        // Looking: on another QSO's row, nothing typed, when STN2's correction arrives.
        ASSERT_TRUE(onRow(lookedAt));
        const std::string lanToo = "K" + n + "LAO";
        ASSERT_TRUE(correctedAtStn2(kind, lookedAt, lanToo.c_str(), "59916")) << "the correction did not arrive";
        EXPECT_EQ(here(lookedAt), lanToo + " 59916 count 1");
        key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(here(lookedAt), lanToo + " 59916 count 1") << "Ctrl+Z went back past STN2's correction";
        heard();
        key(Qt::Key_Down);
        settle(200);
        EXPECT_EQ(here(lookedAt), lanToo + " 59916 count 1");
        EXPECT_EQ(onDisk(lookedAt), lanToo + " 59916 count 1");
        for (const std::string& f : heard())
            EXPECT_NE(f.rfind("UPDQSO: \"STN1\"", 0), 0u) << "leaving the row made a correction of it: " << f;
    }
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.back().text;
}

} // namespace
