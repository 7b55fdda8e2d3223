#include "log/log_open.h"
#include "log/log_recount.h"
#include "log/store/progress_callback.h"
#include "qtc_fixture.h"

#include "platform/atomic_file.h"

#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

using namespace qtctest;

namespace {

// Records every progress the store shows.
struct ProgressRecorder : CProgressCallback {
    std::vector<std::string> titles;
    std::vector<int> uppers;
    int steps = 0;
    void Begin(const std::string& title, const std::string&, int upper) override
    {
        titles.push_back(title);
        uppers.push_back(upper);
    }
    bool Step() override { return ++steps, true; }
    void End() override {}
};

bool contains(const std::vector<std::string>& v, const std::string& s)
{
    return std::find(v.begin(), v.end(), s) != v.end();
}

tagQTC_LINE withCall(tagQTC_LINE l, const char* correspondent)
{
    std::strncpy(l.szStationCall, correspondent, sizeof l.szStationCall - 1);
    return l;
}

std::vector<Qso> fewQsos() { return {{"DL1AA", B20, 0, 140250, "599001", 0}, {"F5AA", B20, 0, 140260, "599002", 1}}; }

} // namespace

TEST_F(QtcTest, OpeningAnyLogCreatesAnEmptyQtcFileWithoutProgress)
{
    ProgressRecorder progress;
    LOG_setProgressCallback(&progress);
    Station cqww; // a contest without QTC traffic
    open(cqww, fewQsos());
    ASSERT_TRUE(std::filesystem::exists(qtcPath()));
    EXPECT_EQ(std::filesystem::file_size(qtcPath()), 0u);
    EXPECT_EQ(QTC_getLineCount(), 0);
    EXPECT_FALSE(contains(progress.titles, "Loading QTC"));
    LOG_setProgressCallback(nullptr);
}

// 25 lines: blocks at 0, 10 and 20, the last one incomplete, then half a record.
TEST_F(QtcTest, AFileLoadsWithProgressIndexedByNormalisedCallAndIsLeftByteForByte)
{
    std::string file;
    const char* calls[] = {"DL1AA", "F5XX/P", "OH2BH"};
    for (int i = 0; i < 25; ++i) {
        tagQTC_LINE l = qtcLine(i % 10 < 3 ? "0010" : "", i % 10 < 3 ? "W1AW" : "", "001");
        if (i == 10) { // a series this station sent: 17 of 10 lines
            l.nSent = 1;
            std::strcpy(l.szSeries, "17/10");
        }
        if (i == 20) { // received series 30 does not raise the counter
            l.nSent = 0;
            std::strcpy(l.szSeries, "30/3");
        }
        file += bytesOf(withCall(l, calls[i / 10]));
    }
    file += std::string(50, 'x');
    qxtest::writeFile(qtcPath(), file);

    ProgressRecorder progress;
    LOG_setProgressCallback(&progress);
    open(waeStation(), fewQsos());
    LOG_setProgressCallback(nullptr);
    EXPECT_TRUE(contains(progress.titles, "Loading QTC"));
    EXPECT_EQ(QTC_getLineCount(), 25);
    EXPECT_EQ(QTC_findBlock("DL1AA"), 0);
    EXPECT_EQ(QTC_findBlock("DL1AA/P"), 0);
    EXPECT_EQ(QTC_findBlock("F5XX"), 10);
    EXPECT_EQ(QTC_findBlock("OH2BH"), 20);
    EXPECT_EQ(QTC_findBlock("OH2BH/3"), 20);
    EXPECT_EQ(QTC_findBlock("G3AA"), -1);
    EXPECT_EQ(QTC_findBlock(""), -1);
    EXPECT_EQ(QTC_getFilledLineCount("OH2BH"), 3);
    EXPECT_EQ(QTC_getBandCount(B20), 9);
    EXPECT_EQ(QTC_getSerial(), 17); // the opening sets the counter
    EXPECT_EQ(QTC_nextSerial(), 18);
    QTC_decrementSerial();
    QTC_raiseSerial(12);
    EXPECT_EQ(QTC_getSerial(), 17);
    QTC_raiseSerial(40);
    EXPECT_EQ(QTC_getSerial(), 40);

    // Storing a row of the incomplete block completes it in the file.
    LOG_openLog("", 1);
    EXPECT_EQ(qtcFile(), file);
    ASSERT_EQ(LOG_openLog(logPath(), 1), 1);
    EXPECT_EQ(qtcFile(), file);
    QTC_storeLine("OH2BH", 8, qtcLine("0020", "K2AA", "002"));
    const std::string after = qtcFile();
    ASSERT_EQ(after.size(), 30 * QTC_LINE_SIZE);
    EXPECT_EQ(after.substr(0, 25 * QTC_LINE_SIZE), file.substr(0, 25 * QTC_LINE_SIZE));
    EXPECT_EQ(textAt(after, 28, 41), "K2AA");
    EXPECT_EQ(textAt(after, 29, 12), "OH2BH");
}

TEST_F(QtcTest, AStoreWritesOneRecordInPlaceANewBlockTenCarryingTheCorrespondent)
{
    open(waeStation(), fewQsos());
    const tagQTC_LINE line = qtcLine("0001", "DL1AA", "001", kStart + 600, k20m, 1, "1/3");
    QTC_storeLine("SM5AAA/P", 3, line);
    std::string file = qtcFile();
    ASSERT_EQ(file.size(), 10 * QTC_LINE_SIZE);
    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ(textAt(file, i, 12), "SM5AAA/P") << i;
    EXPECT_EQ(file.substr(3 * QTC_LINE_SIZE, QTC_LINE_SIZE), bytesOf(withCall(line, "SM5AAA/P")));
    for (size_t i = 0; i < 10; ++i) { // the free rows hold nothing but the correspondent
        if (i != 3) {
            EXPECT_EQ(file.substr(i * QTC_LINE_SIZE + 26, QTC_LINE_SIZE - 26), std::string(QTC_LINE_SIZE - 26, '\0'));
        }
    }
    EXPECT_EQ(QTC_getFilledLineCount("SM5AAA"), 0); // rows 0 to 2 are still free
    EXPECT_EQ(QTC_getBandCount(B20), 1);

    for (int row = 0; row < 3; ++row)
        QTC_storeLine("SM5AAA", row, qtcLine("0002", "F5AA", "002", kStart + 660));
    EXPECT_EQ(QTC_getFilledLineCount("SM5AAA/P"), 4);
    EXPECT_EQ(QTC_getLineCount(), 10);
    EXPECT_EQ(QTC_getBandCount(B20), 4);
    EXPECT_EQ(QTC_getStatsB(0, -1, -1), 4);
    file = qtcFile();
    EXPECT_EQ(textAt(file, 1, 12), "SM5AAA"); // the callsign as given to that store
    EXPECT_EQ(textAt(file, 1, 41), "F5AA");

    // Band counts and hourly statistics follow a replacement both ways.
    QTC_storeLine("SM5AAA", 1, qtcLine("", "", ""));
    EXPECT_EQ(QTC_getBandCount(B20), 3);
    EXPECT_EQ(QTC_getStatsA(23, -1, -1), 3);
    QTC_storeLine("SM5AAA", 1, qtcLine("0003", "I2AA", "003", kStart + 3700, k40m));
    EXPECT_EQ(QTC_getBandCount(B20), 3);
    EXPECT_EQ(QTC_getBandCount(B40), 1);
    EXPECT_EQ(QTC_getStatsB(0, -1, -1), 3);
    EXPECT_EQ(QTC_getStatsB(1, B40, -1), 1);

    const tagQTC_LINE* copy = QTC_getLine("SM5AAA", 3);
    EXPECT_EQ(bytesOf(*copy), bytesOf(withCall(line, "SM5AAA/P")));
    EXPECT_EQ(bytesOf(*QTC_getLine("NOBODY", 0)), std::string(QTC_LINE_SIZE, '\0'));

    // Close and reopen: the same lines from the same bytes.
    file = qtcFile();
    LOG_openLog("", 1);
    ASSERT_EQ(LOG_openLog(logPath(), 1), 1);
    EXPECT_EQ(qtcFile(), file);
    EXPECT_EQ(QTC_getLineCount(), 10);
    EXPECT_EQ(QTC_getBandCount(B20), 3);
    EXPECT_EQ(QTC_getFilledLineCount("SM5AAA"), 4);
}

// Lines from the LAN may arrive out of order: a block whose row 0 is still free must be
// found again after a reload, and not be made a second time.
TEST_F(QtcTest, ABlockWhoseFirstRowNeverArrivedIsFoundAfterAReload)
{
    open(waeStation(), fewQsos());
    QTC_storeLine("UA3AAA", 5, qtcLine("0004", "DL1AA", "004"));
    QTC_reload();
    EXPECT_EQ(QTC_findBlock("UA3AAA"), 0);
    QTC_storeLine("UA3AAA", 0, qtcLine("0005", "DL2AA", "005"));
    EXPECT_EQ(QTC_getLineCount(), 10);
    EXPECT_EQ(std::filesystem::file_size(qtcPath()), 10 * QTC_LINE_SIZE);
    // A line without a correspondent is refused: it could never be found again.
    QTC_storeLine("", 0, qtcLine("0005", "DL2AA", "005"));
    EXPECT_EQ(QTC_getLineCount(), 10);
}

TEST_F(QtcTest, ChangingACallsignMovesTheBlockAndSortingIsUndoneByAReload)
{
    open(waeStation(), fewQsos());
    QTC_storeLine("OH2BH", 0, qtcLine("0010", "DL1AA", "001", kStart + 900));
    QTC_storeLine("SM5AAA", 0, qtcLine("0011", "DL2AA", "002", kStart + 300));
    QTC_storeLine("SM5AAA", 1, qtcLine("0012", "DL3AA", "003", kStart + 900));
    QTC_changeCallsign("OH2BH", "OH2XX/P");
    EXPECT_EQ(QTC_findBlock("OH2BH"), -1);
    EXPECT_EQ(QTC_findBlock("OH2XX"), 0);
    const std::string file = qtcFile();
    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ(textAt(file, i, 12), "OH2XX/P");

    QTC_sortByTime();
    std::vector<std::string> order;
    for (int i = 0; i < QTC_getLineCount(); ++i)
        if (QTC_getRecord(i)->szQtcCall[0])
            order.push_back(QTC_getRecord(i)->szQtcCall);
    EXPECT_EQ(order, (std::vector<std::string> {"DL2AA", "DL1AA", "DL3AA"})); // equal times keep their order
    EXPECT_EQ(QTC_getRecord(20), nullptr);
    QTC_reload();
    EXPECT_STREQ(QTC_getRecord(0)->szQtcCall, "DL1AA");
    EXPECT_EQ(QTC_findBlock("SM5AAA"), 10);
    EXPECT_EQ(qtcFile(), file);
}

TEST_F(QtcTest, AFileGoneFromUnderTheStoreIsReported)
{
    open(waeStation(), fewQsos());
    std::filesystem::remove(qtcPath());
    QTC_storeLine("OH2BH", 0, qtcLine("0010", "DL1AA", "001"));
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_EQ(boxes.boxes.back().text.rfind("[QTC_save]\nProblem opening file, cause:\n", 0), 0u);
    EXPECT_NE(boxes.boxes.back().text.find(qtcPath()), std::string::npos);
    EXPECT_STREQ(QTC_getLine("OH2BH", 0)->szQtcCall, "DL1AA"); // memory keeps the line
}

// Lines before the log's first QSO or past the contest's days have no hour row.
TEST_F(QtcTest, StatisticsIgnoreALineOutsideTheirTable)
{
    open(waeStation(), fewQsos());
    QTC_storeLine("OH2BH", 0, qtcLine("0010", "DL1AA", "001", kStart - 86400));
    QTC_storeLine("OH2BH", 1, qtcLine("0010", "DL2AA", "002", kStart + 400 * 86400LL));
    QTC_storeLine("OH2BH", 2, qtcLine("0010", "DL3AA", "003", kStart + 7200));
    EXPECT_EQ(QTC_getBandCount(B20), 3);
    EXPECT_EQ(QTC_getStatsA(47, -1, -1), 1); // WAE: two days
    EXPECT_EQ(QTC_getStatsB(2, B20, -1), 1);
    QTC_rebuildStats();
    EXPECT_EQ(QTC_getStatsA(47, -1, -1), 1);
    QTC_addToStats(nullptr);
}

// Series counter from the log: the greatest series a QSO was relayed in, and the greatest
// series this station sent in the file.
TEST_F(QtcTest, TheSeriesCounterStartsAtTheHighestSeriesOfTheLogAndTheFile)
{
    struct Case {
        int qsoSeries;
        const char* lineSeries;
        int sent;
        int expected;
    } cases[] = {{0, "", 1, 0}, {12, "", 1, 12}, {12, "17/10", 1, 17}, {12, "30/10", 0, 12}, {25, "17/10", 1, 25}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        const std::string name = "S" + std::to_string(n++) + ".qx4";
        std::string bytes = logBytes(waeStation(), fewQsos());
        const uint16_t series = uint16_t(c.qsoSeries);
        std::memcpy(bytes.data() + kHeader + kRecord + 18, &series, sizeof series);
        qxtest::writeFile(dir.file(name), bytes);
        std::string qtc = bytesOf(withCall(qtcLine("0010", "DL1AA", "001", kStart, k20m, c.sent, c.lineSeries), "F5AA"));
        qxtest::writeFile(dir.file(name) + ".qtc", qtc + std::string(9 * QTC_LINE_SIZE, '\0'));
        ASSERT_EQ(LOG_openLog(dir.file(name), 1), 1);
        EXPECT_EQ(QTC_getSerial(), c.expected);
    }
}

namespace {

struct SendableCase {
    const char* name;
    std::vector<Qso> qsos;
    std::vector<int> relayed; // QSO indexes already sent in a series
    const char* correspondent;
    int first, sendable, sendableTo;
};

// K1ABC in WAE CW: the QSOs with Europe count; W1AW is on the same side.
std::vector<Qso> mixedQsos()
{
    return {
        {"DL1AA", B20, 0, 140250, "599001", 0}, {"F5AA", B20, 0, 140250, "599002", 1},
        {"DL1AA", B20, 0, 140250, "599003", 2}, // dupe
        {"G3AA", B40, 0, 70250, "599004", 3},   {"W1AW", B20, 0, 140250, "599005", 4},
        {"OH2BH", B20, 0, 140250, "599006", 5}, {"OH2BH/P", B40, 0, 70250, "599007", 6},
        {"I2AA", B40, 0, 70250, "599008", 7},
    };
}

std::vector<Qso> manyQsos(int count)
{
    std::vector<Qso> out;
    for (int i = 0; i < count; ++i)
        out.push_back({"DL" + std::to_string(i % 9 + 1) + "A" + std::string(1, char('A' + i % 26)) + std::to_string(i),
                       B20, 0, 140250, "599" + std::to_string(100 + i), i});
    return out;
}

} // namespace

TEST_F(QtcTest, SendableCountsSkipDupesRelayedQsosAndTheCorrespondent)
{
    const SendableCase cases[] = {
        {"mixed", mixedQsos(), {3}, "OH2BH/P", 0, 5, 3},
        {"mixed to DL1AA", mixedQsos(), {3}, "DL1AA", 0, 5, 4},
        {"first relayed", mixedQsos(), {0, 3}, "I2AA", 1, 4, 3},
        {"all relayed", mixedQsos(), {0, 1, 3, 5, 6, 7}, "OH2BH", -1, 0, 0},
        {"capped at ten", manyQsos(14), {}, "SM5AAA", 0, 14, 10},
        {"no correspondent", manyQsos(3), {}, "", 0, 3, 3},
    };
    int n = 0;
    for (const SendableCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = "L" + std::to_string(n++) + ".qx4";
        std::string bytes = logBytes(waeStation(), c.qsos);
        for (int index : c.relayed) {
            const uint16_t series = 3;
            std::memcpy(bytes.data() + kHeader + size_t(index) * kRecord + 18, &series, sizeof series);
        }
        qxtest::writeFile(dir.file(name), bytes);
        ASSERT_EQ(LOG_openLog(dir.file(name), 1), 1);
        EXPECT_EQ(QTC_findFirstUnsentQso(), c.first);
        EXPECT_EQ(QTC_countSendable(), c.sendable);
        EXPECT_EQ(QTC_countSendableTo(c.correspondent), c.sendableTo);
    }
}

// The search for an unsent QSO starts 500 QSOs before the last one found.
TEST_F(QtcTest, TheFirstUnsentQsoIsSoughtFromFiveHundredBeforeTheLastFound)
{
    std::string bytes = logBytes(waeStation(), manyQsos(700));
    for (int index = 0; index < 650; ++index) {
        const uint16_t series = 1;
        std::memcpy(bytes.data() + kHeader + size_t(index) * kRecord + 18, &series, sizeof series);
    }
    qxtest::writeFile(logPath(), bytes);
    ASSERT_EQ(LOG_openLog(logPath(), 1), 1);
    EXPECT_EQ(QTC_findFirstUnsentQso(), 650);
    LOG_setQsoQtcNumber(100, 0);
    LOG_setQsoQtcNumber(400, 0);
    EXPECT_EQ(QTC_findFirstUnsentQso(), 400);
    EXPECT_EQ(QTC_findFirstUnsentQso(), 100); // found from 400, the search reaches back again
    EXPECT_EQ(QTC_countSendable(), 52);
}

// The counts follow every change of a QSO: a new call, a new country, a deletion.
TEST_F(QtcTest, SendableCountsFollowChangedQsos)
{
    open(waeStation(), mixedQsos());
    ASSERT_EQ(QTC_countSendable(), 6);
    LOG_changeQso(1, [](tagQSO_v4& q) { std::strcpy(q.szLoggedCall, "W1XX"); }, 1);
    EXPECT_EQ(QTC_countSendable(), 5);
    LOG_changeQso(4, [](tagQSO_v4& q) { std::strcpy(q.szLoggedCall, "DL4XX"); }, 1);
    EXPECT_EQ(QTC_countSendable(), 6);
    LOG_deleteQso(7);
    EXPECT_EQ(QTC_countSendable(), 5);
    EXPECT_EQ(QTC_countSendableTo("OH2BH"), 3);
}

namespace {

int g_killAt = 0;
int g_steps = 0;
void killAtStep()
{
    if (++g_steps == g_killAt)
        ::raise(SIGKILL);
}

} // namespace

// A store killed at any write or sync of the file: the next load finds the file as it was
// before the store or as the store leaves it, never a mix.
TEST_F(QtcTest, AStoreKilledAtAnyDiskStepLeavesTheOldFileOrTheNewOne)
{
    open(waeStation(), fewQsos());
    QTC_storeLine("OH2BH", 2, qtcLine("0010", "DL1AA", "001"));
    const std::string before = qtcFile();
    const tagQTC_LINE replaced = withCall(qtcLine("0011", "F5AA", "002"), "OH2BH");
    const tagQTC_LINE fresh = withCall(qtcLine("0012", "I2AA", "003"), "SM5AAA");
    std::string blank(QTC_LINE_SIZE, '\0');
    std::memcpy(blank.data() + 12, "SM5AAA", 6);
    std::string newBlock;
    for (int row = 0; row < 10; ++row)
        newBlock += row == 4 ? bytesOf(fresh) : blank;
    struct Store {
        const char* correspondent;
        int row;
        tagQTC_LINE line;
        std::string after;
    } stores[] = {
        {"OH2BH", 2, replaced, std::string(before).replace(2 * QTC_LINE_SIZE, QTC_LINE_SIZE, bytesOf(replaced))},
        {"SM5AAA", 4, fresh, before + newBlock},
    };
    for (const Store& store : stores) {
        SCOPED_TRACE(store.correspondent);
        for (int killAt = 1; killAt < 50; ++killAt) {
            QTC_reload(); // back to the starting file, in the child too
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::alarm(20);
                g_killAt = killAt;
                platform::setDiskStepHook(killAtStep);
                QTC_storeLine(store.correspondent, store.row, store.line);
                ::_exit(0);
            }
            int status = 0;
            ::waitpid(pid, &status, 0);
            QTC_reload(); // puts back what an unfinished store overwrote
            const std::string now = qtcFile();
            EXPECT_TRUE(now == before || now == store.after) << "killed at step " << killAt;
            const std::string journal = qtcPath() + "-journal";
            EXPECT_TRUE(!std::filesystem::exists(journal) || std::filesystem::file_size(journal) == 0) << killAt;
            if (!WIFSIGNALED(status)) {
                EXPECT_EQ(now, store.after);
                break;
            }
            qxtest::writeFile(qtcPath(), before);
        }
        qxtest::writeFile(qtcPath(), before);
    }
}
