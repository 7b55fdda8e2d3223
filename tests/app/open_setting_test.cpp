// A log opened with File > Open and given another contest or mode in the contest
// configuration it shows: its stored QSOs are never called corrupted by the opening, and
// when the new setting has no band or mode for some of them the operator hears which before
// anything changes, and keeps the log's set-up or chooses again. The program starts as
// main() starts it; the logs are made with File > New and their QSOs are the records a
// store writes.
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "log/store/qso_record.h"
#include "log/ui/new_contest_file_dlg.h"
#include "log/ui/qso_correction_dlgs.h"
#include "platform/message_box.h"
#include "rules/config/contest_settings_form.h"
#include "rules/contest_ids.h"
#include "rules/contest_kinds.h"
#include "rules/contest_log_facts.h"
#include "rules/rules_access.h"
#include "rules/rules_tables.h"
#include "rules/ui/contest_settings_dlg.h"
#include "every_contest.h"
#include "set_up_answers.h"
#include "test_support.h"
#include "ui_start.h"
#include "ui_wait.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <sstream>

namespace opensetting {

namespace fs = std::filesystem;

// The bands and modes of the open log's rule set.
struct Setting {
    int contest = -1;
    int modeCategory = -1;
    std::vector<int> bands, modes;
};

Setting openSetting()
{
    Setting s {LOG_getContestId(), LOG_getModeCategoryId(), {}, {}};
    for (int i = 0; i < RULES_getBandCount(); ++i)
        s.bands.push_back(RULES_getBand(i));
    for (int i = 0; i < RULES_getModeCount(); ++i)
        s.modes.push_back(RULES_getMode(i));
    return s;
}

// One stored QSO on each band and in each mode of the setting, appended to the log file as
// the store writes them.
int appendQsos(const std::string& path, const Setting& s)
{
    FILE* f = std::fopen(path.c_str(), "ab");
    if (!f)
        return 0;
    int written = 0;
    const int64_t start = 1764288000; // 2025-11-28 00:00 UTC
    for (int band : s.bands)
        for (int mode : s.modes) {
            tagQSO_v4 q {};
            q.nSerialSent = written + 1;
            q.nBandID = band;
            q.nModeID = mode;
            q.lgmtTime = start + 60 * written;
            const std::string hhmm = (written / 60 % 24 < 10 ? "0" : "") + std::to_string(written / 60 % 24) + ":" +
                                     (written % 60 < 10 ? "0" : "") + std::to_string(written % 60);
            std::memcpy(q.szTime, hhmm.c_str(), 6);
            std::snprintf(q.szLoggedCall, sizeof q.szLoggedCall, "DL%dABC", written % 10);
            std::strcpy(q.szRstSent, "599");
            std::strcpy(q.szRcvd, "59914");
            std::strcpy(q.szStationName, "STN1");
            q.dwUniqueID = uint32_t(written + 1);
            q.wLogId = 7;
            written += std::fwrite(&q, sizeof q, 1, f) == 1 ? 1 : 0;
        }
    std::fclose(f);
    return written;
}

std::string describeOpeningBoxes(const std::vector<qxtest::MessageBoxRecorder::Box>& boxes)
{
    std::ostringstream out;
    for (const auto& b : boxes)
        out << "\n  " << b.text;
    return out.str();
}

bool isCorruptedQuestion(const qxtest::MessageBoxRecorder::Box& b)
{
    return b.text.find("corrupted QSO [Offset") != std::string::npos;
}

bool isSettingQuestion(const qxtest::MessageBoxRecorder::Box& b)
{
    return b.text.find("of this log would be outside") != std::string::npos;
}

struct OpenSetting : ::testing::Test {
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::string root = dir.path() + "root/";
    std::unique_ptr<qxui::CQxFrame> frame;
    qxtest::SetUpAnswers answers {QX_CONTEST_CQWW_DX};

    void SetUp() override
    {
        answers.fileName = [](const qxtest::SetUpAnswers& a) { return QStringLiteral("setting%1").arg(a.contest); };
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        const std::string cty = qxtest::readFile("/usr/share/hamradio-files/cty.dat");
        // CQ-M and the Commonwealth contest resolve calls with files of their own.
        for (const char* name : {"cty.dat", "CTY_CQM.DAT", "CTY_CMW.DAT"})
            qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + name, cty);
        qxtest::writeFile(qxtest::dataFolder(root, "cfg/") + "qx.ini",
                          "[Files]\nLogDefaultDirectory=" + dir.path() + "contests\n");
        frame = qxtest::startQx(root);
        ASSERT_TRUE(frame);
    }
    void TearDown() override
    {
        if (frame && frame->IsLogOpen())
            frame->CloseLog();
        frame.reset();
        unsetenv("XDG_RUNTIME_DIR");
    }

    // File > New for the contest in the mode the form proposes, closed again with one
    // stored QSO on every band and in every mode of its setting: that setting, the log's
    // path and the QSO count (0 when no log was made).
    int newLogWithQsos(int contest, Setting& setting, std::string& path)
    {
        answers.contest = contest;
        answers.modeCategory = -1;
        frame->OnCommand(57600);
        if (!qxtest::waitFor([this] { return frame->IsLogOpen(); }, 10000) || LOG_getContestId() != contest)
            return 0;
        setting = openSetting();
        path = frame->GetLastLogPath();
        if (!frame->CloseLog())
            return 0;
        return appendQsos(path, setting);
    }

    // File > Open of the log with the contest and mode category chosen in its contest
    // configuration; true when the log is open afterwards.
    bool openWith(const std::string& path, int contest, int modeCategory)
    {
        answers.contest = contest;
        answers.modeCategory = modeCategory;
        answers.openPath = path;
        frame->OnCommand(57601);
        return qxtest::waitFor([this] { return frame->IsLogOpen(); }, 10000);
    }

    // What a File > Open with another setting must give: no corrupted QSO, every QSO kept in
    // the file and in the log, and each of them on a band and in a mode of the setting the
    // log opened with; when the operator was asked, the log kept the set-up it had before.
    void expectOpenedWhole(const std::string& path, int count, const Setting& before)
    {
        for (const auto& b : boxes.boxes)
            EXPECT_FALSE(isCorruptedQuestion(b)) << "the opening calls a stored QSO corrupted:" << describeOpeningBoxes(boxes.boxes);
        EXPECT_EQ(LOG_getQsoCount(), count) << describeOpeningBoxes(boxes.boxes);
        EXPECT_EQ(fs::file_size(path), LOG_HEADER_SIZE + size_t(count) * QSO_RECORD_SIZE);
        for (int i = 0; i < LOG_getQsoCount(); ++i) {
            const tagQSO_v4& q = *LOG_getQso(i);
            EXPECT_TRUE(RULES_isContestBand(q.nBandID) && RULES_isContestMode(q.nModeID))
                << "QSO " << i + 1 << " on band " << q.nBandID << " in mode " << q.nModeID
                << " is outside the setting the log opened with: contest " << LOG_getContestId() << ", mode category "
                << LOG_getModeCategoryId();
        }
        int asked = 0;
        for (const auto& b : boxes.boxes)
            asked += isSettingQuestion(b) ? 1 : 0;
        if (asked > 0) {
            EXPECT_EQ(asked, 1) << describeOpeningBoxes(boxes.boxes);
            EXPECT_EQ(LOG_getContestId(), before.contest);
            EXPECT_EQ(LOG_getModeCategoryId(), before.modeCategory);
            // How many and which, by their numbers in the log.
            const std::string& text = std::find_if(boxes.boxes.begin(), boxes.boxes.end(), isSettingQuestion)->text;
            EXPECT_GT(std::atoi(text.c_str()), 0) << text;
            EXPECT_NE(text.find("\nQSO "), std::string::npos) << text;
        }
    }
};

} // namespace opensetting

using namespace opensetting;

struct OpenSettingOfEachContest : OpenSetting, ::testing::WithParamInterface<int> {};

// Every contest's log, with a QSO on each band and in each mode of the setting it was made
// in, opened again in every mode category of the contest configuration. Yes (the default)
// keeps the log's set-up whenever the operator is asked.
TEST_P(OpenSettingOfEachContest, NoModeChosenAtOpeningMakesTheLogsOwnQsosCorrupted)
{
    const int contest = GetParam();
    Setting made;
    std::string path;
    const int count = newLogWithQsos(contest, made, path);
    ASSERT_GT(count, 0) << "no log made with QSOs" << describeOpeningBoxes(boxes.boxes);
    // The set-up the log holds before each opening: the one it was made in, then the last
    // one it opened with.
    Setting held = made;
    for (int m = 0; RULES_getModeCategoryText(m, 0); ++m) {
        const int modeCategory = RULES_getModeCategoryKey(m);
        SCOPED_TRACE(RULES_getModeCategoryText(m, 0));
        boxes.boxes.clear();
        if (!openWith(path, contest, modeCategory)) {
            ADD_FAILURE() << "the log did not open" << describeOpeningBoxes(boxes.boxes);
            continue;
        }
        expectOpenedWhole(path, count, held);
        held.contest = LOG_getContestId();
        held.modeCategory = LOG_getModeCategoryId();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryContest, OpenSettingOfEachContest, ::testing::ValuesIn(qxtest::everyContest()),
                         qxtest::contestTestName);

// A CQ WW DX CW log with a QSO on each of its bands, opened as the log of every other
// contest of the list.
TEST_F(OpenSetting, NoContestChosenAtOpeningMakesTheLogsOwnQsosCorrupted)
{
    Setting made;
    std::string path;
    const int count = newLogWithQsos(QX_CONTEST_CQWW_DX, made, path);
    ASSERT_EQ(count, 6) << describeOpeningBoxes(boxes.boxes);
    for (int row = 0; row < RULES_getDxpeditionRowCount(); ++row) {
        const int contest = RULES_getDxpeditionKey(row);
        if (contest == QX_CONTEST_KIND_HEADING)
            continue;
        SCOPED_TRACE(RULES_getDxpeditionText(row, -1));
        boxes.boxes.clear();
        if (!openWith(path, contest, -1)) {
            ADD_FAILURE() << "the log did not open" << describeOpeningBoxes(boxes.boxes);
            continue;
        }
        expectOpenedWhole(path, count, made);
        // The log's own set-up again for the next contest.
        if (LOG_getContestId() != made.contest) {
            boxes.boxes.clear();
            ASSERT_TRUE(openWith(path, made.contest, made.modeCategory));
            ASSERT_EQ(LOG_getContestId(), made.contest);
        }
    }
}

// CQ WW DX in RTTY has no 160 m: the CW log's 160 m QSO is named before the change, No goes
// back to the configuration, and the mode chosen there next (mixed) opens the log whole.
TEST_F(OpenSetting, NoGoesBackToTheConfigurationAndTheNextChoiceOpensTheLog)
{
    Setting made;
    std::string path;
    ASSERT_EQ(newLogWithQsos(QX_CONTEST_CQWW_DX, made, path), 6) << describeOpeningBoxes(boxes.boxes);
    ASSERT_EQ(made.modeCategory, QX_MODECATEGORY_CW);
    boxes.boxes.clear();
    answers.setUpDialogs = 0;
    // No to the question; the configuration shown again then gets mixed, which has 160 m
    // and CW.
    boxes.answers.push_back(platform::IDNO);
    answers.nextModes = {QX_MODECATEGORY_RTTY, QX_MODECATEGORY_MIXED};
    const bool opened = openWith(path, QX_CONTEST_CQWW_DX, QX_MODECATEGORY_RTTY);
    ASSERT_TRUE(opened) << describeOpeningBoxes(boxes.boxes);
    ASSERT_EQ(boxes.boxes.size(), 1u) << describeOpeningBoxes(boxes.boxes);
    const std::string& text = boxes.boxes[0].text;
    // RTTY has neither 160 m nor CW: every QSO is named.
    EXPECT_EQ(text.rfind("6 QSOs of this log would be outside CQ World Wide DX, RTTY", 0), 0u) << text;
    EXPECT_NE(text.find("\nQSO 1: 2025-11-28 00:00 DL0ABC, band 160, CW"), std::string::npos) << text;
    EXPECT_EQ(answers.setUpDialogs, 2);
    EXPECT_EQ(LOG_getModeCategoryId(), QX_MODECATEGORY_MIXED);
    EXPECT_EQ(LOG_getQsoCount(), 6);
}

// Every list file a contest reads at the opening of its log (the program finds none in the
// data root here): a missing one is reported as every other, with what it is for, where it
// goes and that the log opens without it, and the log opens.
TEST_F(OpenSetting, EveryMissingListFileIsReportedAlikeAndTheLogOpens)
{
    std::map<std::string, int> reported; // file name: contests that reported it
    for (int row = 0; row < RULES_getDxpeditionRowCount(); ++row) {
        const int contest = RULES_getDxpeditionKey(row);
        if (contest == QX_CONTEST_KIND_HEADING)
            continue;
        SCOPED_TRACE(RULES_getDxpeditionText(row, -1));
        boxes.boxes.clear();
        answers.contest = contest;
        answers.modeCategory = -1;
        frame->OnCommand(57600);
        EXPECT_TRUE(qxtest::waitFor([this] { return frame->IsLogOpen(); }, 10000)) << describeOpeningBoxes(boxes.boxes);
        for (const auto& b : boxes.boxes) {
            const size_t dat = b.text.find(".DAT");
            if (dat == std::string::npos)
                continue;
            const size_t from = b.text.find_last_of(" /\n", dat) + 1;
            const std::string file = b.text.substr(from, dat + 4 - from);
            ++reported[file];
            EXPECT_EQ(b.text.rfind("Unable to open the file " + file + ".\n\n" + file + ": ", 0), 0u) << b.text;
            EXPECT_NE(b.text.find("\nPut it in " + root + "countryFiles/ (any letter case)."), std::string::npos)
                << b.text;
            EXPECT_NE(b.text.find("\n\nThe log opens and QSOs are logged without " + file + ": "), std::string::npos)
                << b.text;
            for (const char* wrong : {"Fatal", "required"})
                EXPECT_EQ(b.text.find(wrong), std::string::npos) << b.text;
        }
        frame->CloseLog();
    }
    // The lists of the contests that read one: the Texas counties, the oblasts, the EU
    // countries and regions.
    for (const char* file : {"TX_CNTY.DAT", "CTY_OBL.DAT", "CTY_EEC.DAT", "CTY_LUPROV.DAT", "CTY_CIS.DAT", "EU.DAT"})
        EXPECT_GT(reported[file], 0) << file;
}
