// The road from the File menu to the log files: the real main window opens a CQ WW log
// with the real country file, "Create log files..." runs the real options dialog, and the
// files it writes are compared with the files checked in under tests/data/output.
#include "foundation/settings_by_name.h"
#include "app/qx_app.h"
#include "app/ui/frame_output_commands.h"
#include "app/ui/main_frame.h"
#include "foundation/frame_messages.h"
#include "foundation/ui/generic_string_dlg.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "output/output_log_fixture.h"
#include "output/reg1test_log.h"
#include "output/output_text.h"
#include "output/ui/adif_options_dlg.h"
#include "output/ui/cabrillo_options_dlg.h"
#include "output/ui/fields_options_dlg.h"
#include "output/ui/log_output_configuration_dlg.h"
#include "output/ui/logsearch_options_dlg.h"
#include "output/ui/output_prompt_dialogs.h"
#include "output/ui/ref_break_time_dlg.h"
#include "output/ui/reg1test_dlgs.h"
#include "platform/post_queue.h"
#include "rules/config/contest_settings_form.h"
#include "rules/contest_ids.h"
#include "rules/contest_kinds.h"
#include "log/store/qso_record.h"
#include "log/ui/new_contest_file_dlg.h"
#include "rules/ui/contest_settings_dlg.h"
#include "test_support.h"
#include "ui_start.h"
#include "ui_wait.h"

#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>

namespace {

using namespace outtest;

using qxtest::settle;

// Runs the actions on the modal dialogs as they come up, one action per dialog.
void onModals(std::vector<std::function<void(QDialog*)>> actions)
{
    auto queue = std::make_shared<std::vector<std::function<void(QDialog*)>>>(std::move(actions));
    auto next = std::make_shared<std::function<void(size_t)>>();
    // Only the pending timer owns the step; holding itself, it would never be freed.
    *next = [queue, self = std::weak_ptr(next)](size_t at) {
        if (at == queue->size())
            return;
        QTimer::singleShot(60, [queue, next = self.lock(), at] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                ADD_FAILURE() << "no modal dialog for action " << at;
                return;
            }
            (*next)(at + 1); // the action may open the next dialog and block
            (*queue)[at](dialog);
        });
    };
    (*next)(0);
}

void clickOk(QDialog* d) { d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click(); }

std::vector<Qso> cqwwQsos()
{
    return {
        {"DL1AB", 5, 0, 140255, "59914", 0, "F6ABC"},
        {"K1ZZ", 7, 0, 210300, "59905", 3, "F6ABC"},
        {"JA1XY", 3, 0, 70150, "59925", 10, "F8ZZZ", 70210},
        {"DL1AB", 5, 0, 140260, "59914", 12},
        {"F5XYZ", 5, 0, 140300, "59914", 15},
        {"W1AW/QRP", 9, 0, 280250, "59905", 20, "", 0, "", "STN2", 0x1},
        {"VK2AB", 1, 0, 18300, "59930", 95},
        {"PY2AA", 2, 0, 35050, "59911", 200, "F6ABC"},
        {"ZS6AB", 5, 0, 140270, "599", 201},
    };
}

// The real main window over a data root of the test's own and a CQ WW log.
struct LogOutput : ::testing::Test {
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::unique_ptr<qxui::CQxFrame> frame;
    std::string root = dir.path() + "root/";
    std::string log;

    void SetUp() override
    {
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        platform::takePostedMessages();
        qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        OUTPUT_setClock(fixedClock);
    }
    void TearDown() override
    {
        if (frame)
            frame->CloseLog();
        frame.reset();
        OUTPUT_setClock(nullptr);
        unsetenv("XDG_RUNTIME_DIR");
    }
    // locators: the received locator of each QSO, in log order (none when shorter).
    void open(const Station& s, const std::vector<Qso>& qsos, const std::string& name = "CQWW.QX4",
              const std::vector<std::string>& locators = {})
    {
        std::string bytes = logBytes(s, qsos);
        for (size_t i = 0; i < locators.size(); ++i)
            text(bytes, kHeader + i * kRecord + 61, locators[i]);
        openBytes(bytes, name, int(qsos.size()));
    }
    // Writes the log file and starts the program, which opens it as its last log.
    void start(const std::string& bytes, const std::string& name)
    {
        log = dir.file(name);
        qxtest::writeFile(log, bytes);
        frame = qxtest::startQx(root);
        ASSERT_TRUE(frame);
        frame->SetLastLog(log);
        platform::postMessage(QXM_START_LOG);
        settle(150);
    }
    void openBytes(const std::string& bytes, const std::string& name, int qsoCount)
    {
        start(bytes, name);
        ASSERT_TRUE(frame && frame->IsLogOpen());
        ASSERT_EQ(LOG_getQsoCount(), qsoCount);
        // The claimed score is the one the summary computed last.
        tagSUMMARY_CELL cell;
        for (int row = 0; RULES_getSummaryCell(row, 0, &cell, 0) >= 0; ++row)
            for (int column = 1; RULES_getSummaryCell(row, column, &cell, 0) >= 0; ++column) {
            }
        boxes.boxes.clear(); // what opening said is not the output's
    }
    QAction* menuCommand(const char* id)
    {
        return frame->menuBar()->findChild<QAction*>(QString::fromLatin1(id));
    }
    // Ticks exactly the wanted outputs of the options dialog.
    static void choose(CLogOutputConfigurationDlg* d, std::initializer_list<int> wanted)
    {
        for (int id : {CLogOutputConfigurationDlg::IDC_CABRILLO, CLogOutputConfigurationDlg::IDC_ADIF,
                       CLogOutputConfigurationDlg::IDC_TEXT, CLogOutputConfigurationDlg::IDC_CSV,
                       CLogOutputConfigurationDlg::IDC_LOGSEARCH, CLogOutputConfigurationDlg::IDC_SUMMARY}) {
            const bool on = std::find(wanted.begin(), wanted.end(), id) != wanted.end();
            if (d->Check(id)->isChecked() != on)
                d->Check(id)->click();
        }
    }
    std::string written(const char* extension) { return qxtest::readFile(dir.file(std::string("CQWW") + extension)); }
    bool exists(const char* extension) { return std::filesystem::exists(dir.file(std::string("CQWW") + extension)); }
};

std::string golden(const std::string& name) { return qxtest::readFile(std::string(QX_TEST_DATA) + "/output/" + name); }

TEST_F(LogOutput, FileMenuWritesTheChosenFilesBesideTheLogAsTheDriverLaysThemOut)
{
    open(Station(), cqwwQsos());
    QAction* command = menuCommand("32828");
    ASSERT_NE(command, nullptr);
    std::string location, name, status;
    bool commentsWithoutCabrillo = true, submitWithoutCabrillo = true;
    std::vector<bool> firstTicks;
    onModals({
        [&](QDialog* dialog) {
            auto* d = qobject_cast<CLogOutputConfigurationDlg*>(dialog);
            ASSERT_NE(d, nullptr);
            for (int id : {CLogOutputConfigurationDlg::IDC_CABRILLO, CLogOutputConfigurationDlg::IDC_ADIF,
                           CLogOutputConfigurationDlg::IDC_SUMMARY, CLogOutputConfigurationDlg::IDC_TEXT,
                           CLogOutputConfigurationDlg::IDC_CSV, CLogOutputConfigurationDlg::IDC_LOGSEARCH})
                firstTicks.push_back(d->Check(id)->isChecked());
            location = d->Edit(CLogOutputConfigurationDlg::IDC_LOCATION)->text().toStdString();
            name = d->Edit(CLogOutputConfigurationDlg::IDC_FILE_NAME)->text().toStdString();
            status = d->Edit(CLogOutputConfigurationDlg::IDC_SUBMISSION_STATUS)->text().toStdString();
            choose(d, {CLogOutputConfigurationDlg::IDC_CABRILLO, CLogOutputConfigurationDlg::IDC_ADIF});
            d->Check(CLogOutputConfigurationDlg::IDC_SCP_SUBMIT)->click();
            d->Check(CLogOutputConfigurationDlg::IDC_CABRILLO)->click(); // off: no submission, no comments
            commentsWithoutCabrillo = d->Comments()->isEnabled();
            submitWithoutCabrillo = d->Check(CLogOutputConfigurationDlg::IDC_SCP_SUBMIT)->isChecked();
            d->Check(CLogOutputConfigurationDlg::IDC_CABRILLO)->click();
            d->grab().save(QStringLiteral("log_output_configuration.png"));
            d->Button(CLogOutputConfigurationDlg::IDC_CABRILLO_OPTIONS)->click();
        },
        [&](QDialog* dialog) {
            auto* d = qobject_cast<CCabrilloOptionsDlg*>(dialog);
            ASSERT_NE(d, nullptr);
            EXPECT_GT(d->Bands()->count(), 0);
            d->Check(1686)->setChecked(true); // certificate
            d->Check(1145)->setChecked(true); // remove /QRP
            d->grab().save(QStringLiteral("cabrillo_options.png"));
            clickOk(d);
        },
        [&](QDialog* dialog) { clickOk(dialog); },
    });
    command->trigger();
    settle(50);

    EXPECT_EQ(location + "/", dir.path());
    EXPECT_EQ(name, "CQWW"); // ".QX4" goes whatever its case
    EXPECT_EQ(status, "(not yet submitted)");
    EXPECT_FALSE(commentsWithoutCabrillo);
    EXPECT_FALSE(submitWithoutCabrillo);
    // The first time: Cabrillo, ADIF and the summary.
    EXPECT_EQ(firstTicks, (std::vector<bool>{true, true, true, false, false, false}));
    // The end says what was written, and where.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Log files written in " + location + ":\n\n    CQWW.adi\n    CQWW.log\n");
    EXPECT_EQ(boxes.boxes[0].flags, platform::MB_ICONINFORMATION);
    EXPECT_EQ(written(".log"), golden("cqww_cw.log"));
    EXPECT_EQ(written(".adi"), golden("cqww_cw.adi"));
    for (const char* other : {".txt", ".csv", ".lgs", ".sum", ".DUMP"})
        EXPECT_FALSE(exists(other)) << other;
    // The choice and the Cabrillo options are kept for the next time.
    for (const char* key : {"LogCabrillo", "LogAdif", "LogCabrilloCertificate", "LogCabrilloRemoveQrpExtension"})
        EXPECT_EQ(APP_readSettingInt("Files", key, 0), 1) << key;
    for (const char* key : {"LogText", "LogCsv", "LogLogSearch", "LogSummary", "LogCabrilloExcludeDupes"})
        EXPECT_EQ(APP_readSettingInt("Files", key, 1), 0) << key;
}

TEST_F(LogOutput, CancelWritesNothingAndKeepsTheSettings)
{
    open(Station(), cqwwQsos());
    APP_writeSettingInt("Files", "LogCabrillo", 1);
    onModals({[&](QDialog* d) {
        choose(qobject_cast<CLogOutputConfigurationDlg*>(d), {CLogOutputConfigurationDlg::IDC_ADIF});
        d->reject();
    }});
    menuCommand("32828")->trigger();
    settle(50);
    for (const char* extension : {".log", ".adi", ".txt", ".csv", ".lgs"})
        EXPECT_FALSE(exists(extension)) << extension;
    EXPECT_EQ(APP_readSettingInt("Files", "LogCabrillo", 0), 1);
    EXPECT_EQ(APP_readSettingInt("Files", "LogAdif", 0), 0);
}

// A log whose QSO lost its time (an old or damaged log file) stops the export at that QSO:
// the files the export did not finish are not put where a finished one goes (an earlier
// finished file of that name stays as it was), and the user is told which ones they are.
TEST_F(LogOutput, AnExportStoppedByAQsoWithoutTimeLeavesNoUnfinishedFile)
{
    std::vector<Qso> qsos = cqwwQsos();
    qsos.push_back({"F7YNT", 5, 0, 140330, "59914", 210});
    qsos.push_back({"OH2BH", 5, 0, 140340, "59915", 211});
    std::string bytes = logBytes(Station(), qsos);
    value<int64_t>(bytes, kHeader + (qsos.size() - 2) * kRecord + 24, 0); // F7YNT's time
    const std::string earlier = "START-OF-LOG: 3.0\r\nQSO: an earlier export\r\nEND-OF-LOG:\r\n";
    qxtest::writeFile(dir.file("CQWW.log"), earlier);
    openBytes(bytes, "CQWW.QX4", int(qsos.size()));

    onModals({[&](QDialog* d) {
        choose(qobject_cast<CLogOutputConfigurationDlg*>(d),
               {CLogOutputConfigurationDlg::IDC_CABRILLO, CLogOutputConfigurationDlg::IDC_ADIF,
                CLogOutputConfigurationDlg::IDC_TEXT, CLogOutputConfigurationDlg::IDC_SUMMARY});
        clickOk(d);
    }});
    menuCommand("32828")->trigger();
    settle(50);

    EXPECT_EQ(written(".log"), earlier) << "the earlier finished file is kept whole";
    for (const char* unfinished : {".adi", ".txt"})
        EXPECT_FALSE(exists(unfinished)) << unfinished;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    ASSERT_EQ(boxes.boxes.size(), 3u);
    EXPECT_EQ(boxes.boxes[0].text, "Date/time error in QSO 10 (F7YNT).\n\nExport aborted.");
    const std::string folder = dir.path().substr(0, dir.path().size() - 1);
    EXPECT_EQ(boxes.boxes[1].text, "The export stopped before the end of the log, so these files were not written "
                                   "(a file of the same name from an earlier export is left as it was):\n\n"
                                   "    " + folder + "/CQWW.adi\n    " + folder + "/CQWW.log\n    " + folder
                                       + "/CQWW.txt\n");
    EXPECT_EQ(boxes.boxes[1].flags, platform::MB_ICONWARNING);
    // The summary sheet is made from the whole log, not from the export's pass: it is whole.
    EXPECT_EQ(boxes.boxes[2].text, "Log files written in " + folder + ":\n\n    CQWW.sum\n");
}

// EU Sprint: the contest configuration asks for the name the station sends (its serial
// number is the program's), and every Cabrillo QSO line carries it as the sent name.
TEST_F(LogOutput, TheEuSprintNameTypedInTheContestConfigurationIsTheSentNameOfEveryQsoLine)
{
    Station s;
    s.call = ""; // a new log: opening it runs the contest configuration
    s.sent = "";
    s.contest = QX_CONTEST_EU_SPRINT;
    std::vector<std::string> refusedAs;
    bool secondShown = true, closed = false;
    onModals({[&](QDialog* dialog) {
        auto* d = qobject_cast<CContestSettingsDlg*>(dialog);
        ASSERT_NE(d, nullptr);
        qobject_cast<QLineEdit*>(d->Control(IDC_CS_CALLSIGN))->setText(QStringLiteral("DL1ABC"));
        secondShown = !d->Control(IDC_CS_EXCHANGE2)->isHidden();
        auto* exchange = qobject_cast<QLineEdit*>(d->Control(IDC_CS_EXCHANGE));
        for (const char* typed : {"001", "001 HANS", "HANS"}) {
            exchange->setText(QString::fromLatin1(typed));
            d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            if (d->isVisible())
                refusedAs.push_back(typed);
        }
        closed = !d->isVisible();
        if (!closed)
            d->reject();
    }});
    start(logBytes(s, {{"DL1AB", 5, 0, 140255, "599012", 0, "", 0, "KLAUS"},
                       {"G4ABC", 3, 0, 70250, "599001", 20, "", 0, "JOHN"}}),
          "EUS.QX4");
    EXPECT_FALSE(secondShown) << "the name goes in the exchange box; there is nothing for a second one";
    EXPECT_EQ(refusedAs, (std::vector<std::string>{"001", "001 HANS"}));
    ASSERT_TRUE(closed) << "the name alone is refused";
    // Each refusal explains what to enter, and the explanation asks for the name.
    ASSERT_EQ(boxes.boxes.size(), 2u);
    for (const auto& box : boxes.boxes) {
        EXPECT_NE(box.text.find("enter your name"), std::string::npos) << box.text;
        EXPECT_EQ(box.text.find("enter 001"), std::string::npos) << box.text;
    }
    ASSERT_TRUE(frame->IsLogOpen());
    EXPECT_STREQ(LOG_getHeader()->szSentExchange, "HANS");

    onModals({[&](QDialog* d) {
        choose(qobject_cast<CLogOutputConfigurationDlg*>(d), {CLogOutputConfigurationDlg::IDC_CABRILLO});
        clickOk(d);
    }});
    menuCommand("32828")->trigger();
    settle(50);
    const std::string cabrillo = qxtest::readFile(dir.file("EUS.log"));
    EXPECT_NE(cabrillo.find("QSO: 14025 CW 2025-11-28 0000 DL1ABC        001 HANS       DL1AB         012 KLAUS      0\r\n"
                            "QSO:  7025 CW 2025-11-28 0020 DL1ABC        002 HANS       G4ABC         001 JOHN       0\r\n"),
              std::string::npos)
        << cabrillo;
}

// A US station is asked for its state while the header is written; the answer, or the
// reminder when the question is refused, becomes the LOCATION line.
TEST_F(LogOutput, TheStatePromptOfTheCabrilloHeaderIsAsked)
{
    Station s;
    s.call = "K1AB";
    open(s, cqwwQsos());
    struct Case {
        const char* answer; // null: cancelled
        const char* line;
    };
    for (const Case& c : {Case{"MA", "LOCATION: MA\r\n"},
                          Case{nullptr, "LOCATION: INFORMATION REQUIRED, TO BE FILLED MANUALLY BEFORE SENDING LOG TO "
                                        "SPONSOR!!!\r\n"}}) {
        std::string title;
        onModals({[&](QDialog* d) {
                      choose(qobject_cast<CLogOutputConfigurationDlg*>(d), {CLogOutputConfigurationDlg::IDC_CABRILLO});
                      clickOk(d);
                  },
                  [&](QDialog* dialog) {
                      auto* d = qobject_cast<CGenericStringDlg*>(dialog);
                      ASSERT_NE(d, nullptr);
                      title = d->windowTitle().toStdString();
                      if (c.answer == nullptr)
                          return d->reject();
                      d->Edit()->setText(QString::fromLatin1(c.answer));
                      clickOk(d);
                  }});
        menuCommand("32828")->trigger();
        settle(50);
        EXPECT_NE(title.find("State / Province"), std::string::npos) << title;
        const std::string cabrillo = written(".log");
        EXPECT_NE(cabrillo.find(c.line), std::string::npos) << cabrillo;
        EXPECT_NE(cabrillo.find("END-OF-LOG:"), std::string::npos);
    }
}

// A REF log's Cabrillo header asks for the working conditions; each line typed into the
// dialog becomes a "RIG:" line, and a cancelled dialog gives none.
TEST_F(LogOutput, TheRefWorkingConditionsBecomeRigLines)
{
    Station s;
    s.contest = 100; // REF HF
    s.sent = "75";
    open(s, {{"F6ABC", 5, 0, 140255, "59975", 0}, {"DL1AB", 5, 0, 140300, "599001", 3}}, "REF.QX4");
    for (const bool typed : {true, false}) {
        onModals({[&](QDialog* d) {
                      choose(qobject_cast<CLogOutputConfigurationDlg*>(d), {CLogOutputConfigurationDlg::IDC_CABRILLO});
                      clickOk(d);
                  },
                  [&](QDialog* dialog) {
                      auto* d = qobject_cast<CWorkingCondxDlg*>(dialog);
                      ASSERT_NE(d, nullptr);
                      d->Edit()->setPlainText(QStringLiteral("TS-590 100 W\nDipole"));
                      if (typed)
                          d->accept();
                      else
                          d->reject();
                  }});
        menuCommand("32828")->trigger();
        settle(50);
        const std::string cabrillo = qxtest::readFile(dir.file("REF.log"));
        EXPECT_NE(cabrillo.find("CONTEST: REF-CW\r\n"), std::string::npos) << cabrillo;
        EXPECT_EQ(cabrillo.find("RIG: TS-590 100 W\r\nRIG: Dipole\r\n") != std::string::npos, typed) << cabrillo;
        EXPECT_EQ(cabrillo.find("RIG:") != std::string::npos, typed);
    }
}

// The text file's fields are picked in the dialog, kept in the settings and written.
TEST_F(LogOutput, TheTextFieldPickerChoosesTheColumnsOfTheTextFile)
{
    open(Station(), cqwwQsos());
    std::vector<bool> buttons;
    auto takeButtons = [&buttons](CFieldsOptionsDlg* d) {
        for (int id : {CFieldsOptionsDlg::IDC_ADD, CFieldsOptionsDlg::IDC_REMOVE, CFieldsOptionsDlg::IDC_UP,
                       CFieldsOptionsDlg::IDC_DOWN})
            buttons.push_back(d->Button(id)->isEnabled());
    };
    onModals({
        [&](QDialog* dialog) {
            auto* d = qobject_cast<CLogOutputConfigurationDlg*>(dialog);
            choose(d, {CLogOutputConfigurationDlg::IDC_TEXT});
            d->Button(CLogOutputConfigurationDlg::IDC_TEXT_OPTIONS)->click();
        },
        [&](QDialog* dialog) {
            auto* d = qobject_cast<CTextOptionsDlg*>(dialog);
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->Available()->count(), 49);
            EXPECT_EQ(d->Chosen()->count(), 9); // the default list
            d->Button(CFieldsOptionsDlg::IDC_REMOVE_ALL)->click();
            takeButtons(d); // nothing selected anywhere
            for (const char* field : {"QSO number", "Callsign", "Band"})
                d->Available()->findItems(QString::fromLatin1(field), Qt::MatchExactly).front()->setSelected(true);
            d->Button(CFieldsOptionsDlg::IDC_ADD)->click(); // in table order: number, band, callsign
            d->Chosen()->setCurrentRow(2);
            takeButtons(d); // the last item is current
            d->Button(CFieldsOptionsDlg::IDC_UP)->click();
            d->Button(CFieldsOptionsDlg::IDC_UP)->click();
            takeButtons(d); // the first item is current
            d->Chosen()->setCurrentRow(2);
            d->Button(CFieldsOptionsDlg::IDC_REMOVE)->click(); // the band goes
            d->Check(0)->setChecked(true); // don't tag empty fields
            d->grab().save(QStringLiteral("text_options.png"));
            clickOk(d);
        },
        [&](QDialog* dialog) { clickOk(dialog); },
    });
    menuCommand("32828")->trigger();
    settle(50);
    EXPECT_EQ(buttons, (std::vector<bool>{false, false, false, false, true, true, true, false, true, true, false, true}));
    EXPECT_EQ(APP_readSetting("Files", "LogTextFields", ""), "17 0");
    EXPECT_EQ(APP_readSettingInt("Files", "LogTextDontMarkEmptyFields", 0), 1);
    const std::string text = written(".txt");
    EXPECT_EQ(text.substr(0, 46), "DL1AB               1\r\nK1ZZ                2\r\n");
}

// The longest breaks of the log are proposed; a period left with the hints of what to type
// ("YYYY-MM-DD", "HH:MM") is not written, and a time that is none is refused in its field.
TEST_F(LogOutput, TheOffTimeDialogProposesTheLongestBreaks)
{
    open(Station(), cqwwQsos());
    CRefBreakTimeDlg dialog(frame.get());
    std::vector<std::string> focus;
    onModals({[&](QDialog* d) {
        auto* b = qobject_cast<CRefBreakTimeDlg*>(d);
        ASSERT_NE(b, nullptr);
        b->grab().save(QStringLiteral("off_time.png"));
        EXPECT_EQ(b->Edit(2, CRefBreakTimes::START_TIME)->text(), QStringLiteral("HH:MM"));
        b->Edit(2, CRefBreakTimes::START_TIME)->setText(QStringLiteral("1230"));
        clickOk(b);
        focus.push_back(b->focusWidget() ? b->focusWidget()->objectName().toStdString() : "");
        b->Edit(2, CRefBreakTimes::START_TIME)->setText(QStringLiteral("HH:MM"));
        clickOk(b); // period 3 as proposed: unused
    }});
    ASSERT_EQ(dialog.DoModal(), 1);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].text, "Total OFF time: 3 H 00 Min.");
    EXPECT_EQ(boxes.boxes[1].text, "Invalid time");
    EXPECT_EQ(focus, std::vector<std::string>{"1059"});
    EXPECT_EQ(dialog.OffTimeText(), "OFFTIME: 2025-11-28 0020 2025-11-28 0135\n"
                                    "OFFTIME: 2025-11-28 0135 2025-11-28 0320\n");
}

// A QSO range outside 1 to the QSO count is refused on the edit at fault; the LogSearch
// range is checked even when it is not used, so an empty log cannot be exported.
TEST(QsoRangeOptions, ABadRangeKeepsTheDialogOpenOnTheEditAtFault)
{
    qxtest::MessageBoxRecorder boxes;
    struct Case {
        bool logSearch;
        int count;
        const char* first;
        const char* last;
        const char* focus; // empty: accepted; "-": refused, the edits being disabled
    };
    for (const Case& c : {Case{false, 12, "10", "12", ""}, Case{false, 12, "0", "12", "1509"},
                          Case{false, 12, "5", "13", "1510"}, Case{false, 12, "6", "5", "1510"},
                          Case{true, 12, "1", "12", ""}, Case{true, 0, "1", "0", "-"}}) {
        std::unique_ptr<QDialog> dialog;
        if (c.logSearch) {
            auto* d = new CLogSearchOptionsDlg;
            d->nQsoCount = c.count;
            dialog.reset(d);
        } else {
            auto* d = new CAdifOptionsDlg;
            d->nQsoCount = c.count;
            d->options.bRestrict = 1;
            dialog.reset(d);
        }
        dialog->show();
        settle(20);
        const int firstId = c.logSearch ? int(CLogSearchOptionsDlg::IDC_FIRST) : int(CAdifOptionsDlg::IDC_FIRST);
        const int lastId = c.logSearch ? int(CLogSearchOptionsDlg::IDC_LAST) : int(CAdifOptionsDlg::IDC_LAST);
        dialog->findChild<QLineEdit*>(QString::number(firstId))->setText(QString::fromLatin1(c.first));
        dialog->findChild<QLineEdit*>(QString::number(lastId))->setText(QString::fromLatin1(c.last));
        boxes.boxes.clear();
        clickOk(dialog.get());
        const bool refused = *c.focus != 0;
        EXPECT_EQ(dialog->isVisible(), refused) << c.first << "-" << c.last;
        if (refused) {
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_EQ(boxes.boxes[0].text, "The QSO range must be between 1 and " + std::to_string(c.count) + ".");
            QWidget* focus = dialog->focusWidget();
            if (std::string(c.focus) != "-") {
                EXPECT_EQ(focus ? focus->objectName().toStdString() : "", c.focus);
            }
        }
    }
}

// A European V/UHF log: "Create log files..." with REG1TEST and its options chosen asks
// the station data once per band (answered through the dialog's runner), writes the two
// band files the writer's golden files hold, with the claimed score set to 0; the ticked
// submission box tells the user that submission is not available and stamps no time.
TEST_F(LogOutput, Reg1TestFilesAreWrittenPerBandWithTheStationDataAsked)
{
    open(reg1testlog::vhfStation(QX_CONTEST_THF_EU), reg1testlog::thfQsos(), "THF.QX4",
         reg1testlog::thfLocatorTexts());
    APP_writeSetting("StationInfo", "SPowe_435 MHz", "300");
    APP_writeSetting("StationInfo", "SAntH_435 MHz", "15");
    APP_writeSetting("StationInfo", "SAntHAsl", "30");

    std::vector<std::string> labels;
    int refusedHeight = 0;
    CReg1TestSettingDlg::Runner previous = CReg1TestSettingDlg::SetRunner([&](CReg1TestSettingDlg& d) {
        labels.push_back(d.BandLabel()->text().toStdString());
        using D = CReg1TestSettingDlg;
        if (labels.size() == 1) {
            const std::pair<int, const char*> typed[] = {
                {D::IDC_CONTEST_NAME, "European V/UHF Contest"}, {D::IDC_STATION_ADDRESS1, "Hill top"},
                {D::IDC_STATION_ADDRESS2, "Uppsala"}, {D::IDC_PHONE, "+46 18 123456"}, {D::IDC_OWNER_CALL, "SM5XYZ"},
                {D::IDC_POWER, "750"}, {D::IDC_RECEIVER, "IC-9700"}, {D::IDC_TRANSMITTER, "IC-9700 + PA"},
                {D::IDC_ANTENNAS, "2 x 17 el."}, {D::IDC_ALTITUDE, "45"}, {D::IDC_ANTENNA_HEIGHT, "101"}};
            for (const auto& [id, text] : typed)
                d.Edit(id)->setText(QString::fromLatin1(text));
            d.accept(); // refused: the height is out of range
            refusedHeight = d.result() == QDialog::Accepted ? 0 : 1;
            d.Edit(D::IDC_ANTENNA_HEIGHT)->setText(QStringLiteral("12"));
        }
        d.accept();
        return d.result() == QDialog::Accepted ? 1 : 2;
    });
    bool zeroOffered = true;
    onModals({
        [&](QDialog* dialog) {
            auto* d = qobject_cast<CLogOutputConfigurationDlg*>(dialog);
            ASSERT_NE(d, nullptr);
            choose(d, {CLogOutputConfigurationDlg::IDC_CABRILLO});
            ASSERT_TRUE(d->Check(CLogOutputConfigurationDlg::IDC_REG1TEST)->isEnabled());
            if (!d->Check(CLogOutputConfigurationDlg::IDC_REG1TEST)->isChecked())
                d->Check(CLogOutputConfigurationDlg::IDC_REG1TEST)->click();
            d->Check(CLogOutputConfigurationDlg::IDC_SCP_SUBMIT)->click();
            d->Button(CLogOutputConfigurationDlg::IDC_REG1TEST_OPTIONS)->click();
        },
        [&](QDialog* dialog) {
            auto* d = qobject_cast<CReg1TestOptionsDlg*>(dialog);
            ASSERT_NE(d, nullptr);
            zeroOffered = d->Check(CReg1TestOptionsDlg::IDC_ZERO_SCORE)->isChecked();
            d->Check(CReg1TestOptionsDlg::IDC_ZERO_SCORE)->setChecked(true);
            d->grab().save(QStringLiteral("reg1test_options.png"));
            clickOk(d);
        },
        [&](QDialog* dialog) { clickOk(dialog); },
    });
    menuCommand("32828")->trigger();
    settle(50);
    CReg1TestSettingDlg::SetRunner(previous);

    EXPECT_FALSE(zeroOffered) << "not kept from one dialog to the next";
    EXPECT_EQ(labels, (std::vector<std::string>{"Band: 145 MHz", "Band: 435 MHz"}));
    EXPECT_EQ(refusedHeight, 1);
    ASSERT_EQ(boxes.boxes.size(), 3u);
    EXPECT_EQ(boxes.boxes[0].text, "[MAKELOG_scpSubmit]\nProblem submitting log to Super Check Database:\n"
                                   "Submission to the check-partial database is not available on this system");
    EXPECT_EQ(boxes.boxes[1].text, "Please enter an integer between 0 and 100.");
    EXPECT_EQ(boxes.boxes[2].text.rfind("Log files written in ", 0), 0u);
    for (const char* file : {"THF.145_MHz.EDI", "THF.435_MHz.EDI"})
        EXPECT_NE(boxes.boxes[2].text.find(std::string("    ") + file + "\n"), std::string::npos) << boxes.boxes[2].text;
    EXPECT_EQ(LOG_getHeader()->lgmtLastSubmission, 0);
    std::string band145 = golden("thf_eu.145_MHz.EDI"), band435 = golden("thf_eu.435_MHz.EDI");
    for (auto [file, points] : {std::pair{&band145, "CQSOP=796\r"}, std::pair{&band435, "CQSOP=819\r"}}) {
        file->replace(file->find(points), std::strlen(points), "CQSOP=0\r");
        file->replace(file->find("CToSc=1615\r"), 11, "CToSc=0\r");
        // The Cabrillo header, written first, leaves the operator list in its own form.
        file->replace(file->find("sm5xyz;sm6abc;sm7def"), 20, "SM5XYZ;SM6ABC;SM7DEF");
    }
    EXPECT_EQ(qxtest::readFile(dir.file("THF.145_MHz.EDI")), band145);
    EXPECT_EQ(qxtest::readFile(dir.file("THF.435_MHz.EDI")), band435);
    EXPECT_EQ(APP_readSetting("StationInfo", "SAntHAsl", ""), "45");
}

// The summary as the Summary window shows it: every cell, row by row. Producing the
// cells also gives the output the claimed score, as the window does.
std::vector<std::string> summaryCells()
{
    std::vector<std::string> cells;
    tagSUMMARY_CELL cell;
    for (int row = 0; RULES_getSummaryCell(row, 0, &cell, 0) >= 0; ++row) {
        cells.push_back(cell.text);
        for (int column = 1; RULES_getSummaryCell(row, column, &cell, 0) >= 0; ++column)
            cells.push_back(cell.text);
    }
    return cells;
}

std::string lineStarting(const std::string& text, const std::string& start)
{
    const size_t at = text.find(start);
    return at == std::string::npos ? std::string() : text.substr(at, text.find('\r', at) - at);
}

// The operator's own keys on the entry line: the call, then the exchange in place of the
// guess, then Enter.
void typeQso(qxui::CQxFrame& frame, const std::string& call, const std::vector<std::string>& fields)
{
    auto* entry = reinterpret_cast<QWidget*>(frame.EntryWindow());
    QTest::keyClicks(entry, QString::fromStdString(call));
    for (const std::string& field : fields) {
        QTest::keyClick(entry, Qt::Key_Space);
        QTest::keyClick(entry, Qt::Key_K, Qt::ControlModifier);
        QTest::keyClicks(entry, QString::fromStdString(field));
    }
    QTest::keyClick(entry, Qt::Key_Return);
}

// A log the program wrote, damaged on the disk and repaired when it opens, shows and
// writes what the same file shows and writes when it is opened afresh: a QSO read before
// the damaged record is counted once. Hand counts: ARRL DX from the DX side, one band, 3
// points a W/VE QSO and one multiplier a state or province: W1AW MA, K2AA NY, N3BB PA,
// W1AW again (a dupe), VE3CC ON, K1ZZ MA, W9XX IL give 6 x 3 = 18 points x 5 = 90; without
// K2AA, 15 points x 4 = 60. EU Sprint: one point a QSO, no multiplier: 5, or 4 without
// the second QSO.
TEST_F(LogOutput, ARepairedLogShowsAndClaimsWhatItsFreshOpeningDoes)
{
    using Fields = std::vector<std::string>;
    Station arrl;
    arrl.contest = QX_CONTEST_ARRL_DX;
    arrl.sent = "";
    arrl.powerText = "100";
    // In the form the Cabrillo header leaves it, so that the first writing finds nothing
    // to put right that the second would not.
    arrl.operators = "F5XYZ F6ABC F8ZZZ";
    Station sprint;
    sprint.contest = QX_CONTEST_EU_SPRINT;
    sprint.call = "DL1ABC";
    sprint.sent = "HANS";
    sprint.operators = arrl.operators;
    const std::vector<std::pair<std::string, Fields>> arrlQsos = {
        {"W1AW", {"MA"}},   {"K2AA", {"NY"}}, {"N3BB", {"PA"}},  {"W1AW", {"MA"}},
        {"VE3CC", {"ON"}},  {"K1ZZ", {"MA"}}, {"W9XX", {"IL"}}};
    const std::vector<std::pair<std::string, Fields>> sprintQsos = {
        {"F6ABC", {"1", "JEAN"}}, {"G4ABC", {"2", "JOHN"}}, {"OK1AB", {"3", "JAN"}},
        {"SP5AB", {"4", "ADAM"}}, {"OH2AB", {"5", "MATTI"}}};
    struct Case {
        const char* name;
        const Station* station;
        const std::vector<std::pair<std::string, Fields>>* qsos;
        bool dropped; // the second record loses its time text (else its unique id)
        int kept;
        const char* claimed;
    };
    const Case cases[] = {
        {"ARRLID", &arrl, &arrlQsos, false, 7, "CLAIMED-SCORE: 90"},
        {"ARRLTIME", &arrl, &arrlQsos, true, 6, "CLAIMED-SCORE: 60"},
        {"SPRINTID", &sprint, &sprintQsos, false, 5, "CLAIMED-SCORE: 5"},
        {"SPRINTTIME", &sprint, &sprintQsos, true, 4, "CLAIMED-SCORE: 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = std::string(c.name) + ".QX4";
        start(header(*c.station), name);
        ASSERT_TRUE(frame && frame->IsLogOpen()) << (boxes.boxes.empty() ? "" : boxes.boxes.back().text);
        for (const auto& [call, fields] : *c.qsos)
            typeQso(*frame, call, fields);
        ASSERT_EQ(LOG_getQsoCount(), int(c.qsos->size()));
        frame->CloseLog();
        frame.reset();

        std::string bytes = qxtest::readFile(log);
        ASSERT_EQ(bytes.size(), kHeader + c.qsos->size() * kRecord);
        const size_t second = kHeader + kRecord;
        if (c.dropped)
            text(bytes, second + offsetof(tagQSO_v4, szTime), std::string(sizeof tagQSO_v4::szTime, '\0'));
        else
            value<uint32_t>(bytes, second + offsetof(tagQSO_v4, dwUniqueID), 0xFFFFFFFFu);

        // Opened, repaired on Yes, then the summary and the log files.
        const std::string base = dir.file(c.name);
        auto writeLogFiles = [&] {
            for (const char* extension : {".log", ".sum"})
                std::filesystem::remove(base + extension);
            onModals({[&](QDialog* d) {
                choose(qobject_cast<CLogOutputConfigurationDlg*>(d),
                       {CLogOutputConfigurationDlg::IDC_CABRILLO, CLogOutputConfigurationDlg::IDC_SUMMARY});
                clickOk(d);
            }});
            menuCommand("32828")->trigger();
            settle(50);
            return std::pair{qxtest::readFile(base + ".log"), qxtest::readFile(base + ".sum")};
        };
        boxes.boxes.clear();
        boxes.answers = {platform::IDYES};
        start(bytes, name);
        ASSERT_FALSE(boxes.boxes.empty());
        EXPECT_NE(boxes.boxes[0].text.find("corrupted QSO [Offset = 0x3898]"), std::string::npos) << boxes.boxes[0].text;
        ASSERT_TRUE(frame->IsLogOpen());
        ASSERT_EQ(LOG_getQsoCount(), c.kept);
        EXPECT_TRUE(std::filesystem::exists(dir.file(std::string(c.name) + "_err.QX4")));
        const std::vector<std::string> repairedSummary = summaryCells();
        const auto repairedFiles = writeLogFiles();
        frame->CloseLog();
        frame.reset();

        // The same file opened afresh.
        boxes.boxes.clear();
        boxes.answers.clear();
        frame = qxtest::startQx(root);
        ASSERT_TRUE(frame);
        frame->SetLastLog(log);
        platform::postMessage(QXM_START_LOG);
        settle(150);
        ASSERT_TRUE(frame->IsLogOpen());
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().text;
        ASSERT_EQ(LOG_getQsoCount(), c.kept);
        const std::vector<std::string> freshSummary = summaryCells();
        const auto freshFiles = writeLogFiles();
        frame->CloseLog();
        frame.reset();

        EXPECT_EQ(repairedSummary, freshSummary);
        EXPECT_EQ(lineStarting(freshFiles.first, "CLAIMED-SCORE:"), c.claimed);
        EXPECT_EQ(lineStarting(repairedFiles.first, "CLAIMED-SCORE:"), c.claimed);
        EXPECT_EQ(repairedFiles.first, freshFiles.first);
        EXPECT_EQ(repairedFiles.second, freshFiles.second);
    }
}

// Every contest whose rule set reads an empty sent exchange as serial numbers, set up as a
// user does (File > New, the contest configuration with the exchange left empty): its QSOs
// go out with the serial numbers 001, 002 in the Cabrillo and, for a V/UHF log, in the EDI
// records.
TEST_F(LogOutput, AnExchangeLeftEmptySendsSerialNumbersInEveryContestThatReadsItSo)
{
    std::vector<int> contests;
    for (int row = 0; row < RULES_getDxpeditionRowCount(); ++row)
        if (RULES_emptyExchangeSendsSerials(RULES_getDxpeditionKey(row)))
            contests.push_back(RULES_getDxpeditionKey(row));
    ASSERT_FALSE(contests.empty());
    APP_writeSetting("StationInfo", "SAntHAsl", "30");
    CReg1TestSettingDlg::Runner previous = CReg1TestSettingDlg::SetRunner([](CReg1TestSettingDlg& d) {
        d.accept();
        return d.result() == QDialog::Accepted ? 1 : 2;
    });
    for (int contest : contests) {
        SCOPED_TRACE(contest);
        const std::string name = "VU" + std::to_string(contest);
        frame = qxtest::startQx(root);
        ASSERT_TRUE(frame);
        settle(150);
        bool refused = false;
        std::string hint;
        qxtest::onModal<CContestSettingsDlg>([&](CContestSettingsDlg* d) {
            qobject_cast<QLineEdit*>(d->Control(IDC_CS_CALLSIGN))->setText(QStringLiteral("SM5XYZ"));
            qobject_cast<QLineEdit*>(d->Control(IDC_CS_GRID))->setText(QStringLiteral("JO89KJ"));
            auto* contestBox = qobject_cast<QComboBox*>(d->Control(IDC_CS_CONTEST));
            contestBox->setCurrentIndex(contestBox->findData(contest));
            emit contestBox->activated(contestBox->currentIndex());
            qobject_cast<QLineEdit*>(d->Control(IDC_CS_EXCHANGE))->clear();
            hint = CONTESTCFG_getExplanation(CONTESTCFG_getFormFlags(contest, 0));
            qxtest::onModal<CNewContestFileDlg>([&](CNewContestFileDlg* n) {
                n->Edit(CNewContestFileDlg::IDC_LOCATION)->setText(QString::fromStdString(dir.path()));
                n->Edit(CNewContestFileDlg::IDC_FILE_NAME)->setText(QString::fromStdString(name));
                n->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            });
            d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            if (d->isVisible()) {
                refused = true;
                d->reject();
            }
        });
        frame->OnCommand(57600);
        settle(150);
        EXPECT_FALSE(refused) << "an empty exchange is refused";
        EXPECT_NE(hint.find("Leave the exchange empty to send serial numbers"), std::string::npos) << hint;
        ASSERT_TRUE(frame->IsLogOpen()) << (boxes.boxes.empty() ? "" : boxes.boxes.back().text);
        EXPECT_STREQ(LOG_getHeader()->szSentExchange, "");
        typeQso(*frame, "DL1AB", {"001", "JO62QM"});
        typeQso(*frame, "OK1AB", {"005", "JO70FD"});
        ASSERT_EQ(LOG_getQsoCount(), 2);

        bool cabrilloOffered = false;
        qxtest::onModal<CLogOutputConfigurationDlg>([&](CLogOutputConfigurationDlg* d) {
            // A contest whose sponsor takes no Cabrillo log (REF) has no Cabrillo to tick.
            cabrilloOffered = d->Check(CLogOutputConfigurationDlg::IDC_CABRILLO)->isEnabled();
            choose(d, {CLogOutputConfigurationDlg::IDC_CABRILLO});
            if (!d->Check(CLogOutputConfigurationDlg::IDC_REG1TEST)->isChecked())
                d->Check(CLogOutputConfigurationDlg::IDC_REG1TEST)->click();
            clickOk(d);
        });
        menuCommand("32828")->trigger();
        settle(50);
        // The sent number follows the own call and its report on each Cabrillo QSO line.
        const std::string cabrillo = qxtest::readFile(dir.file(name + ".log"));
        std::vector<std::string> sentNumbers;
        for (size_t at = cabrillo.find("\nQSO: "); at != std::string::npos; at = cabrillo.find("\nQSO: ", at + 1)) {
            std::istringstream line(cabrillo.substr(at + 1, cabrillo.find('\r', at) - at - 1));
            std::string word, report, number;
            while (line >> word && word != "SM5XYZ") {
            }
            line >> report >> number;
            sentNumbers.push_back(number);
        }
        if (cabrilloOffered)
            EXPECT_EQ(sentNumbers, (std::vector<std::string>{"001", "002"})) << cabrillo;
        else
            EXPECT_FALSE(std::filesystem::exists(dir.file(name + ".log")));
        // An EDI record: date;time;call;mode;sent report;sent number;...
        std::vector<std::string> ediNumbers;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            const std::string file = entry.path().filename().string();
            if (file.rfind(name + ".", 0) != 0 || entry.path().extension() != ".EDI")
                continue;
            std::istringstream records(qxtest::readFile(entry.path().string()));
            std::string record;
            while (std::getline(records, record))
                if (record.size() > 6 && std::isdigit(static_cast<unsigned char>(record[0])) && record[6] == ';') {
                    std::vector<std::string> fields;
                    std::istringstream split(record);
                    for (std::string field; std::getline(split, field, ';');)
                        fields.push_back(field);
                    ediNumbers.push_back(fields.size() > 5 ? fields[2] + " " + fields[5] : record);
                }
        }
        EXPECT_EQ(ediNumbers, (std::vector<std::string>{"DL1AB 001", "OK1AB 002"}));
        frame->CloseLog();
        frame.reset();
    }
    CReg1TestSettingDlg::SetRunner(previous);
}

} // namespace
