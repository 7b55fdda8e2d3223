// File > New: the new log's contest set-up, the proposed file name and folder from the
// naming settings, the refusals of the new-file dialog and the properties dialog, and the
// log created and opened where the user said. The program starts as main() starts it.
#include "foundation/settings_by_name.h"
#include "foundation/drive_list.h"
#include "foundation/frame_messages.h"
#include "foundation/ui/child_wnd.h"
#include "foundation/key_codes.h"
#include "log/file/log_file.h"
#include "log/entry_fields.h"
#include "log/file/log_accessors.h"
#include "log/index/mode_functions.h"
#include "station/entry_state.h"
#include "log/store/log_header.h"
#include "foundation/ui/dir_tree_ctrl.h"
#include "log/ui/new_contest_file_dlg.h"
#include "log/ui/qso_correction_dlgs.h"
#include "rules/config/contest_settings_form.h"
#include "rules/contest_ids.h"
#include "rules/summary_counts_access.h"
#include "rules/contest_kinds.h"
#include "platform/message_box.h"
#include "rules/rules_access.h"
#include "rules/rules_tables.h"
#include "rules/ui/contest_settings_dlg.h"
#include "refdata/data_file_path.h"
#include "set_up_answers.h"
#include "test_support.h"
#include "ui_start.h"
#include "ui_wait.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenuBar>
#include <QAction>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>
#include <set>
#include <map>

namespace {

using qxtest::waitFor;
using qxtest::onModal;

namespace fs = std::filesystem;

void fillCqww(CContestSettingsDlg* d)
{
    qobject_cast<QLineEdit*>(d->Control(IDC_CS_CALLSIGN))->setText("F5XYZ");
    auto* contests = qobject_cast<QComboBox*>(d->Control(IDC_CS_CONTEST));
    contests->setCurrentIndex(contests->findData(QX_CONTEST_CQWW_DX));
    emit contests->activated(contests->currentIndex());
    qobject_cast<QLineEdit*>(d->Control(IDC_CS_EXCHANGE))->setText("14");
}

// File > New for CQ WW, OK in the new-file dialog on what it proposes: the location it
// proposed.
std::string newCqwwLogWhereProposed(qxui::CQxFrame& frame)
{
    std::string location;
    onModal<CContestSettingsDlg>([&](CContestSettingsDlg* d) {
        fillCqww(d);
        onModal<CNewContestFileDlg>([&](CNewContestFileDlg* n) {
            location = n->Edit(CNewContestFileDlg::IDC_LOCATION)->text().toStdString();
            n->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    frame.OnCommand(57600);
    return location;
}

struct NewContestFile : ::testing::Test {
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::string root = dir.path() + "root/";
    std::unique_ptr<qxui::CQxFrame> frame;

    void SetUp() override
    {
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        qxtest::writeFile(qxtest::dataFolder(root, "cfg/") + "qx.ini",
                          "[Files]\nLogDefaultDirectory=" + dir.path() + "contests\n");
        frame = qxtest::startQx(root);
        ASSERT_TRUE(frame);
    }
    void TearDown() override
    {
        frame.reset();
        unsetenv("XDG_RUNTIME_DIR");
    }
    static tagLOG_HEADER cqwwHeader()
    {
        tagLOG_HEADER h;
        LOG_initHeader(&h);
        std::strcpy(h.szMyCall, "F5XYZ/P");
        std::strcpy(h.szStationName, "STN1");
        h.nContestId = QX_CONTEST_CQWW_DX;
        h.nModeCategoryId = 0;
        return h;
    }
};

} // namespace

TEST_F(NewContestFile, NewCreatesTheLogInTheProposedFolderAndOpensIt)
{
    std::string proposedName, proposedLocation;
    onModal<CContestSettingsDlg>([&](CContestSettingsDlg* d) {
        fillCqww(d);
        onModal<CNewContestFileDlg>([&](CNewContestFileDlg* n) {
            proposedName = n->Edit(CNewContestFileDlg::IDC_FILE_NAME)->text().toStdString();
            proposedLocation = n->Edit(CNewContestFileDlg::IDC_LOCATION)->text().toStdString();
            n->Edit(CNewContestFileDlg::IDC_FILE_NAME)->setText("my-cqww"); // ".qx4" is added
            n->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    frame->RouteKey(KEY_VIRTUAL + 'N', KEYMOD_CTRL); // Ctrl+N without a log: File > New
    ASSERT_TRUE(waitFor([this] { return frame->IsLogOpen(); }))
        << (boxes.boxes.empty() ? "" : boxes.boxes.back().text);

    const std::string year = std::to_string(1900 + [] {
        const std::time_t now = std::time(nullptr);
        std::tm utc{};
        gmtime_r(&now, &utc);
        return utc.tm_year;
    }());
    EXPECT_EQ(proposedName, "CQ-WW-CW_" + year + "_STN1@F5XYZ.qx4");
    EXPECT_EQ(proposedLocation, dir.path() + "contests/CQ-WW-CW_" + year + "@F5XYZ");
    const std::string path = proposedLocation + "/my-cqww.qx4";
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(frame->GetLastLogPath(), path);
    EXPECT_EQ(std::string(LOG_getHeader()->szMyCall), "F5XYZ");
    EXPECT_EQ(LOG_getHeader()->nContestId, QX_CONTEST_CQWW_DX);
    // A new log opens with the default windows (Options > Windows > Default layout), and
    // says so only once: the next opening keeps the layout the operator leaves. (Rate,
    // larger than what the test's small screen leaves it, is the first a crowded first
    // layout keeps closed.)
    for (int index : {int(QX_WND_SUMMARY), int(QX_WND_CHECKPARTIAL), int(QX_WND_CLOCK)}) {
        CChildWnd* w = frame->GetChildWindow(index);
        ASSERT_NE(w, nullptr) << index;
        EXPECT_TRUE(w->isVisible()) << index;
    }
    EXPECT_EQ(LOG_getHeader()->byCreateDefaultWindows, 0);
    EXPECT_EQ(uint8_t(qxtest::readFile(path)[13940]), 0);
}

// An opening refused after the file was made (here: no country file at all) leaves no
// header-only log behind to be opened by mistake later.
TEST_F(NewContestFile, ARefusedNewLogLeavesNoFileBehind)
{
    const std::string installed = REFDATA_installedFolder();
    REFDATA_setInstalledFolder("");
    fs::remove(root + "countryFiles/cty.dat");
    const std::string location = newCqwwLogWhereProposed(*frame);
    REFDATA_setInstalledFolder(installed);
    EXPECT_FALSE(frame->IsLogOpen());
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_EQ(boxes.boxes.back().text.rfind("Fatal error : Unable to open file " + root + "countryFiles/CTY.DAT", 0), 0u)
        << boxes.boxes.back().text;
    ASSERT_FALSE(location.empty());
    std::vector<std::string> left;
    if (fs::exists(location))
        for (const auto& e : fs::directory_iterator(location))
            left.push_back(e.path().filename().string());
    EXPECT_TRUE(left.empty()) << left.front();
}

TEST_F(NewContestFile, CancellingTheSetUpCreatesNothing)
{
    onModal<CContestSettingsDlg>([](CContestSettingsDlg* d) { d->reject(); });
    frame->OnCommand(57600);
    EXPECT_FALSE(frame->IsLogOpen());
    EXPECT_FALSE(fs::exists(dir.path() + "contests"));
}

// File > New for the ARRL RTTY Roundup from a station outside the USA and Canada, the mode
// left as the form shows it: the mode category the form showed.
int newRoundupLogAsDx(qxui::CQxFrame& frame)
{
    int shownMode = -1;
    onModal<CContestSettingsDlg>([&](CContestSettingsDlg* d) {
        qobject_cast<QLineEdit*>(d->Control(IDC_CS_CALLSIGN))->setText("F5XYZ");
        auto* contests = qobject_cast<QComboBox*>(d->Control(IDC_CS_CONTEST));
        contests->setCurrentIndex(contests->findData(QX_CONTEST_ARRL_RU));
        emit contests->activated(contests->currentIndex());
        qobject_cast<QLineEdit*>(d->Control(IDC_CS_EXCHANGE))->setText("001");
        shownMode = qobject_cast<QComboBox*>(d->Control(1010)) // "Mode:"
                        ->currentData().toInt();
        onModal<CNewContestFileDlg>([&](CNewContestFileDlg* n) {
            n->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    frame.OnCommand(57600);
    return shownMode;
}

// A contest held in RTTY alone: choosing it in File > New turns the mode the form left (CW
// for a new log) into RTTY, and the new log's entry line proposes RTTY.
TEST_F(NewContestFile, ANewLogOfAnRttyContestProposesRtty)
{
    const int shownMode = newRoundupLogAsDx(*frame);
    ASSERT_TRUE(waitFor([this] { return frame->IsLogOpen(); }))
        << (boxes.boxes.empty() ? "" : boxes.boxes.back().text);
    EXPECT_EQ(shownMode, QX_MODECATEGORY_RTTY);
    EXPECT_EQ(LOG_getHeader()->nModeCategoryId, QX_MODECATEGORY_RTTY);
    EXPECT_EQ(LOG_getEntryQso(-1)->nModeID, QX_MODE_RTTY);
    EXPECT_EQ(LOG_getCurrentModeId(), QX_MODE_RTTY);
    EXPECT_FALSE(RULES_isContestMode(QX_MODE_CW));
}

// The log's headings are centred over their columns in cells of the entry font: no two
// neighbours may touch, or "Pts" and "Stn" read as one word.
TEST_F(NewContestFile, TheHeadingsOfANewLogStandApart)
{
    newRoundupLogAsDx(*frame);
    ASSERT_TRUE(waitFor([this] { return frame->IsLogOpen(); }))
        << (boxes.boxes.empty() ? "" : boxes.boxes.back().text);
    double lastEnd = -1;
    std::string last;
    for (int i = 0; i < ENTRY_FIELD_COUNT && LOG_getEntryField(i)->type; ++i) {
        const tagENTRY_FIELD& f = *LOG_getEntryField(i);
        const std::string caption = LOG_getFieldCaptionText(LOG_getFieldCaptionId(f.type));
        const double begin = f.column + (f.width - double(caption.size())) / 2;
        EXPECT_GE(begin - lastEnd, 0.5) << last << " and " << caption;
        lastEnd = begin + double(caption.size());
        last = caption;
    }
    EXPECT_EQ(last, "Stn");
}

// File > New shows Ctrl+N, and the key starts a new log whether a log is open or not.
TEST_F(NewContestFile, CtrlNStartsANewLogWithOrWithoutALogAsTheMenuShows)
{
    auto* item = frame->menuBar()->findChild<QAction*>(QStringLiteral("57600"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text().section(QLatin1Char('\t'), 1).toStdString(), "Ctrl+N");
    auto* entry = reinterpret_cast<QWidget*>(frame->EntryWindow());
    onModal<CContestSettingsDlg>([&](CContestSettingsDlg* d) {
        fillCqww(d);
        onModal<CNewContestFileDlg>([&](CNewContestFileDlg* n) {
            n->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    QTest::keyClick(entry, Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([this] { return frame->IsLogOpen(); })) << (boxes.boxes.empty() ? "" : boxes.boxes.back().text);
    const std::string first = frame->GetLastLogPath();

    bool asked = false;
    qxtest::onModalWithin<CContestSettingsDlg>(qxtest::modalAnswerBoundMs(), [&](CContestSettingsDlg* d) {
        asked = true;
        d->reject();
    });
    QTest::keyClick(entry, Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(waitFor([&] { return asked; }, qxtest::modalAnswerBoundMs())) << "Ctrl+N did nothing with a log open";
    EXPECT_TRUE(frame->IsLogOpen());
    EXPECT_EQ(frame->GetLastLogPath(), first);
    item = frame->menuBar()->findChild<QAction*>(QStringLiteral("57600"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text().section(QLatin1Char('\t'), 1).toStdString(), "Ctrl+N");
}

TEST_F(NewContestFile, TheNewFileDialogRefusesWhatCannotBeALog)
{
    fs::create_directories(dir.path() + "here");
    qxtest::writeFile(dir.path() + "here/taken.qx4", "");
    CNewContestFileDlg dialog;
    dialog.m_fileName = "x.qx4";
    dialog.m_location = dir.path() + "here";
    dialog.show();
    QLineEdit* name = dialog.Edit(CNewContestFileDlg::IDC_FILE_NAME);
    QLineEdit* location = dialog.Edit(CNewContestFileDlg::IDC_LOCATION);
    EXPECT_EQ(name->text(), "x.qx4");

    struct Case {
        const char *name, *location;
        int answer;
        const char* box; // null: no box
        bool accepted;
    };
    const std::string here = dir.path() + "here";
    const Case cases[] = {
        {"a:b", here.c_str(), 0, "Invalid file name. You can't use the characters \"*/:<>?\\|\"", false},
        {"ok.qx4", "ab", 0, nullptr, false},
        {"taken.qx4", here.c_str(), 0, "A Contest File already exists with that name.", false},
        // The log file a name without its extension names: the new header would be written
        // over that log's own.
        {"taken", here.c_str(), 0, "A Contest File already exists with that name.", false},
        {"free", here.c_str(), 0, nullptr, true},
        {"net.qx4", "//server/logs", platform::IDNO, "Do you really want to use a network drive ?", false},
        {"net.qx4", "//server/logs", platform::IDYES, "Do you really want to use a network drive ?", true},
    };
    for (const Case& c : cases) {
        boxes.boxes.clear();
        if (c.answer)
            boxes.answers.push_back(c.answer);
        dialog.show();
        dialog.setResult(0);
        name->setText(QString::fromLatin1(c.name));
        location->setText(QString::fromStdString(c.location));
        dialog.accept();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.name << " in " << c.location;
        if (c.box) {
            ASSERT_EQ(boxes.boxes.size(), 1u) << c.name;
            EXPECT_NE(boxes.boxes[0].text.find(c.box), std::string::npos) << boxes.boxes[0].text;
        } else {
            EXPECT_TRUE(boxes.boxes.empty()) << c.name << ": " << boxes.boxes[0].text;
        }
    }
}

TEST_F(NewContestFile, TheNetworkQuestionFollowsTheDriveOfTheLocation)
{
    const DriveProvider previous = DRIVES_setProvider([this] {
        return std::vector<tagDRIVE>{{"/", DRIVE_FIXED}, {dir.path() + "share", DRIVE_REMOTE}};
    });
    fs::create_directories(dir.path() + "share");
    CNewContestFileDlg dialog;
    dialog.m_fileName = "a.qx4";
    dialog.m_location = dir.path() + "share/not-yet";
    dialog.show();
    boxes.answers.push_back(platform::IDNO);
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].flags, platform::MB_YESNO | platform::MB_ICONWARNING | platform::MB_DEFBUTTON2);
    DRIVES_setProvider(previous);
}

TEST_F(NewContestFile, ThePropertiesDialogShowsSamplesAndRefusesABadFilePattern)
{
    const tagLOG_HEADER header = cqwwHeader();
    CEditDefaultDirectoryForNewContestFilesDlg dialog(&header);
    dialog.m_defaultFolder = dir.path();
    dialog.m_filePattern = "%L";
    dialog.m_folderPattern = "%l";
    dialog.show();
    using D = CEditDefaultDirectoryForNewContestFilesDlg;
    EXPECT_EQ(dialog.Edit(D::IDC_FILE_SAMPLE)->text(), "F5XYZ_P.qx4");
    EXPECT_EQ(dialog.Edit(D::IDC_FOLDER_SAMPLE)->text(), "F5XYZ-P");

    QTest::keyClicks(dialog.Edit(D::IDC_FILE_PATTERN), "-%S");
    EXPECT_EQ(dialog.Edit(D::IDC_FILE_SAMPLE)->text(), "F5XYZ_P-STN1.qx4") << "the sample follows the typing";
    dialog.Button(D::IDC_FOLDER_DEFAULT)->click();
    EXPECT_EQ(dialog.Edit(D::IDC_FOLDER_PATTERN)->text(), "%C-%M_%Y@%L");
    EXPECT_EQ(dialog.Edit(D::IDC_FOLDER_SAMPLE)->text().left(9), "CQ-WW-CW_");

    dialog.Edit(D::IDC_FILE_PATTERN)->setText("%C/%L");
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].flags, platform::MB_OK | platform::MB_ICONERROR);
    EXPECT_EQ(dialog.focusWidget(), dialog.Edit(D::IDC_FILE_PATTERN));
    EXPECT_EQ(dialog.Edit(D::IDC_FILE_PATTERN)->selectedText(), "%C/%L");

    dialog.Edit(D::IDC_FILE_PATTERN)->setText("%C");
    dialog.Edit(D::IDC_FOLDER_PATTERN)->setText("%Y/%C");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << "a sub-folder pattern may hold folders";
    EXPECT_EQ(dialog.m_folderPattern, "%Y/%C");
}

TEST_F(NewContestFile, AdvancedEditsTheSettingsAndTheNamesAreProposedAgain)
{
    const tagLOG_HEADER header = cqwwHeader();
    std::string second;
    onModal<CNewContestFileDlg>([&](CNewContestFileDlg* n) {
        onModal<CEditDefaultDirectoryForNewContestFilesDlg>([&](CEditDefaultDirectoryForNewContestFilesDlg* p) {
            p->Edit(CEditDefaultDirectoryForNewContestFilesDlg::IDC_FILE_PATTERN)->setText("%l");
            onModal<CNewContestFileDlg>([&](CNewContestFileDlg* again) {
                second = again->Edit(CNewContestFileDlg::IDC_FILE_NAME)->text().toStdString();
                again->reject();
            });
            p->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        n->Button(CNewContestFileDlg::IDC_ADVANCED)->click();
    });
    std::string path;
    EXPECT_FALSE(NEWLOG_chooseFile(frame.get(), header, path));
    EXPECT_EQ(second, "F5XYZ-P.qx4");
    EXPECT_EQ(APP_readSetting("Files", "LogNameFormat", ""), "%l");
}

TEST_F(NewContestFile, BrowseKeepsAFolderStillToBeMadeBehindTheChosenOne)
{
    fs::create_directories(dir.path() + "here");
    fs::create_directories(dir.path() + "other");
    CNewContestFileDlg dialog;
    dialog.m_fileName = "a.qx4";
    dialog.m_location = dir.path() + "here/new-contest";
    dialog.show();
    QPushButton* browse = dialog.Button(CNewContestFileDlg::IDC_BROWSE);
    QLineEdit* location = dialog.Edit(CNewContestFileDlg::IDC_LOCATION);

    std::string started;
    onModal<CDirTreeDlg>([&](CDirTreeDlg* d) {
        started = d->Tree()->GetSelectedPath();
        d->accept();
    });
    browse->click();
    EXPECT_EQ(started, dir.path() + "here");
    EXPECT_EQ(location->text().toStdString(), dir.path() + "here/new-contest") << "OK at once: the name once";

    location->setText(QString::fromStdString(dir.path() + "here"));
    onModal<CDirTreeDlg>([&](CDirTreeDlg* d) {
        d->m_folderPath.clear();
        d->Tree()->Initialize(dir.path() + "other");
        d->accept();
    });
    browse->click();
    EXPECT_EQ(location->text().toStdString(), dir.path() + "other") << "an existing folder keeps nothing aside";
}

// Tab walks the station fields in their order, whether the contest shows the exchange
// field or not (a new log starts on a contest without one), so every one can be reached
// from the keyboard.
TEST_F(NewContestFile, TabVisitsEveryStationFieldInOrder)
{
    const std::vector<std::string> after = {"1489", "1490", "1491", "1492", "1004", "1005", "1012", "1006", "1020",
                                            "1021", "1022", "1023", "1019", "1016", "1013", "1014", "1015"};
    std::vector<std::string> withoutExchange, withExchange;
    auto walk = [](CContestSettingsDlg* d, std::vector<std::string>& seen) {
        d->activateWindow();
        qxtest::waitFor([d] { return d->isActiveWindow(); }, 2000);
        d->Control(IDC_CS_CALLSIGN)->setFocus();
        for (int i = 0; i < 19; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            seen.push_back(QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "");
        }
    };
    onModal<CContestSettingsDlg>([&](CContestSettingsDlg* d) {
        ASSERT_FALSE(d->Control(IDC_CS_EXCHANGE)->isVisible()) << "a new log's first contest has no exchange";
        walk(d, withoutExchange);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
        EXPECT_EQ(qobject_cast<QLineEdit*>(d->Control(IDC_CS_GRID))->text(), "");
        fillCqww(d);
        walk(d, withExchange);
        d->reject();
    });
    frame->RouteKey(KEY_VIRTUAL + 'N', KEYMOD_CTRL);
    std::vector<std::string> expected = {"1002"};
    expected.insert(expected.end(), after.begin(), after.end());
    ASSERT_GE(withoutExchange.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(withoutExchange.begin(), withoutExchange.begin() + long(expected.size())), expected);
    expected.insert(expected.begin() + 1, "1003");
    ASSERT_GE(withExchange.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(withExchange.begin(), withExchange.begin() + long(expected.size())), expected);
}

// Without a folder of the user's own, a new log is proposed in the documents folder the
// desktop names (user-dirs.dirs), else in the data root, and never inside a git work tree:
// there "git clean -fdx" deletes the log, as in the checkout the README clones into the home
// folder. Each case is a home folder of its own and the program started on it.
TEST(NewContestFileDefault, TheProposedFolderFollowsTheDocumentsFolderAndStaysOutOfGitWorkTrees)
{
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    struct Case {
        const char* name;
        const char* userDirs;    // the line of ~/.config/user-dirs.dirs, none when null
        const char* documents;   // a folder made in the home folder, none when null
        const char* workTree;    // a git work tree made in the home folder, none when null
        const char* expected;    // under the home folder, or "ROOT" for the data root's logs/
    };
    const Case cases[] = {
        {"no documents folder, the clone in ~/quoxtera", nullptr, nullptr, "quoxtera", "ROOT"},
        {"~/Documents named by user-dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"", "Documents", "quoxtera",
         "Documents/quoxtera"},
        {"a documents folder of another name", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"", "Dokumente", nullptr,
         "Dokumente/quoxtera"},
        {"~/Documents without user-dirs", nullptr, "Documents", nullptr, "Documents/quoxtera"},
        {"~/Documents inside a git work tree", nullptr, "Documents", "Documents", "ROOT"},
        {"documents set to the home folder itself", "XDG_DOCUMENTS_DIR=\"$HOME/\"", "Documents", "quoxtera", "ROOT"},
    };
    const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DOCUMENTS_DIR");
    int n = 0;
    for (const Case& c : cases) {
        const std::string home = dir.path() + "home" + std::to_string(n) + "/";
        const std::string root = dir.path() + "root" + std::to_string(n++) + "/";
        fs::create_directories(home);
        if (c.userDirs)
            qxtest::writeFile(qxtest::dataFolder(home, ".config/") + "user-dirs.dirs",
                              std::string("# written by xdg-user-dirs-update\n") + c.userDirs + "\n");
        if (c.documents)
            fs::create_directories(home + c.documents);
        if (c.workTree) {
            ASSERT_EQ(std::system(("git init -q '" + home + c.workTree + "'").c_str()), 0) << c.name;
        }
        qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        setenv("HOME", home.c_str(), 1);
        auto frame = qxtest::startQx(root);
        ASSERT_TRUE(frame) << c.name;

        const std::string location = newCqwwLogWhereProposed(*frame);
        EXPECT_TRUE(waitFor([&] { return frame->IsLogOpen(); })) << c.name;
        const std::string parent = std::string(c.expected) == "ROOT" ? root + "logs/" : home + c.expected + "/";
        EXPECT_EQ(location.rfind(parent, 0), 0u) << c.name << ": " << location;
        // git itself says the new log's folder is in no work tree.
        EXPECT_TRUE(fs::is_directory(location)) << c.name << ": " << location;
        EXPECT_NE(std::system(("git -C '" + location + "' rev-parse --is-inside-work-tree >/dev/null 2>&1").c_str()), 0)
            << c.name << ": " << location;
        frame.reset();
    }
    setenv("HOME", savedHome.c_str(), 1);
    unsetenv("XDG_RUNTIME_DIR");
}

// Every contest of the list as a new log of File > New, the dialogs answered as a user who
// fills what is asked for and takes what is proposed: the entry line's headings stand apart
// with one over each column, Ctrl+W gives every field back as a fresh line has it, and one
// QSO typed on the proposed band and mode is stored where the contest counts it and opens
// again without a question.
namespace {

// What to type into a field the store refused, tried in turn: the exchanges of the
// contests of the list, one of them fits each.
const std::map<int, std::vector<const char*>> kTried = {
    {FIELD_RCVD, {"14", "CT", "5", "2A", "001", "ON", "F", "DX", "NY", "JN18"}},
    {FIELD_INFO, {"CT", "BOB", "14", "001", "ON", "HQ", "2A"}},
    {FIELD_INFO2, {"CT", "BOB", "001"}},
    {FIELD_LOCATOR, {"JN18DQ", "JN18", "001", "99"}},
    {FIELD_PRECEDENCE, {"A"}},
    {FIELD_SERIAL, {"001"}},
    {FIELD_SERIAL2, {"001"}},
    {FIELD_SENT, {"599", "59"}},
    {FIELD_CALLSIGN, {"K1ABC"}},
};

struct EveryContest : NewContestFile {
    void SetUp() override
    {
        NewContestFile::SetUp();
        // The contests that resolve calls with a country file of their own (CQ-M, the
        // Commonwealth contest) open with the real one under its name: Debian ships neither.
        const std::string cty = qxtest::readFile("/usr/share/hamradio-files/cty.dat");
        for (const char* name : {"CTY_CQM.DAT", "CTY_CMW.DAT"})
            qxtest::writeFile(root + "countryFiles/" + name, cty);
    }

    QWidget* entry() { return reinterpret_cast<QWidget*>(frame->EntryWindow()); }
    void type(const std::string& text) { QTest::keyClicks(entry(), QString::fromStdString(text)); }
    void ctrlW() { QTest::keyClick(entry(), Qt::Key_W, Qt::ControlModifier); }
    tagQSO_v4* line() { return LOG_getEntryQso(-1); }
    std::string fieldText(int index)
    {
        const char* text = LOG_getQsoFieldText(line(), LOG_getQsoCount(), index, 0);
        return text ? text : "";
    }
    int field() { return line()->byCurrentField; }
    // '>' walks the editable fields in a ring: to the field at index.
    bool goTo(int index)
    {
        for (int step = 0; step < ENTRY_FIELD_COUNT && field() != index; ++step)
            QTest::keyClicks(entry(), QStringLiteral(">"));
        return field() == index;
    }
    // The keys that move the cursor between fields, each pressed again and again from the
    // callsign: for each field reached, the key and how many presses lead there.
    struct Road {
        Qt::Key key;
        int presses;
    };
    std::map<int, Road> roads()
    {
        const int call = LOG_getEntryFieldIndex(FIELD_CALLSIGN);
        std::map<int, Road> found;
        for (Qt::Key key : {Qt::Key_Greater, Qt::Key_Less, Qt::Key_Tab, Qt::Key_Space}) {
            if (!goTo(call))
                break;
            for (int presses = 1; presses <= ENTRY_FIELD_COUNT; ++presses) {
                press(key);
                found.emplace(field(), Road {key, presses});
            }
        }
        found.emplace(call, Road {Qt::Key_Greater, 0});
        return found;
    }
    void press(Qt::Key key)
    {
        if (key == Qt::Key_Greater || key == Qt::Key_Less)
            QTest::keyClicks(entry(), key == Qt::Key_Greater ? QStringLiteral(">") : QStringLiteral("<"));
        else
            QTest::keyClick(entry(), key);
    }
    bool follow(int index, const Road& road)
    {
        if (!goTo(LOG_getEntryFieldIndex(FIELD_CALLSIGN)))
            return false;
        for (int i = 0; i < road.presses; ++i)
            press(road.key);
        return field() == index;
    }

    // Ctrl+W in every field that takes typing: the field as the fresh line has it, and
    // what was typed before can be typed again. The fields no key leads to go into
    // unreachable, named with the layout's name.
    void checkCtrlW(const std::string& name, std::set<std::string>& unreachable)
    {
        std::set<int> editable;
        for (int i = 0; i < ENTRY_FIELD_COUNT && LOG_getEntryField(i)->type; ++i)
            if (LOG_getEntryField(i)->editFlags >= 0)
                editable.insert(i);
        const std::map<int, Road> reached = roads();
        for (int i : editable) {
            const int fieldType = LOG_getEntryField(i)->type;
            const auto road = reached.find(i);
            if (road == reached.end()) {
                // No key leads the cursor there: nothing is typed into it.
                unreachable.insert(name + ": field type " + std::to_string(fieldType));
                continue;
            }
            ASSERT_TRUE(follow(i, road->second)) << "field type " << fieldType;
            const std::string fresh = fieldText(i);
            type("A1");
            const std::string typed = fieldText(i);
            ctrlW();
            EXPECT_EQ(fieldText(i), fresh) << "Ctrl+W in the field of type " << fieldType;
            type("A1");
            EXPECT_EQ(fieldText(i), typed) << "typing after Ctrl+W in the field of type " << fieldType;
            ctrlW();
        }
    }

    // File > New for the contest; true when the new log is open.
    bool newLog(int contest)
    {
        frame->OnCommand(57600);
        return waitFor([this] { return frame->IsLogOpen(); }, 10000) && LOG_getHeader()->nContestId == contest;
    }
};

std::string describe(const std::vector<qxtest::MessageBoxRecorder::Box>& boxes)
{
    std::ostringstream out;
    for (const auto& b : boxes)
        out << "\n  [" << b.caption << "] " << b.text;
    return out.str();
}

} // namespace

TEST_F(EveryContest, ANewLogShowsItsHeadingsEmptiesItsFieldsAndTakesAQsoThatOpensAgain)
{
    int contests = 0;
    // The editable fields no key leads to: the Sweepstakes sent number (the program numbers
    // the QSOs, the QSO edit dialog corrects a number) and the time of the two Sprints'
    // lines (the program stamps it).
    std::set<std::string> unreachable;
    for (int row = 0; row < RULES_getDxpeditionRowCount(); ++row) {
        const int contest = RULES_getDxpeditionKey(row);
        if (contest == QX_CONTEST_KIND_HEADING)
            continue;
        ++contests;
        const std::string name = RULES_getDxpeditionText(row, -1);
        SCOPED_TRACE(name);
        boxes.boxes.clear();
        qxtest::SetUpAnswers answers(contest);
        if (!newLog(contest)) {
            ADD_FAILURE() << "no new log" << describe(boxes.boxes);
            if (frame->IsLogOpen())
                frame->CloseLog();
            continue;
        }
        const std::vector<qxtest::MessageBoxRecorder::Box> atFirstOpening = boxes.boxes;
        for (const auto& b : atFirstOpening)
            EXPECT_FALSE(b.flags & platform::MB_YESNO) << "a question at the new log's opening: " << b.text;

        // Headings: one over each column, centred, none touching its neighbour.
        double lastEnd = -1;
        std::string last;
        for (int i = 0; i < ENTRY_FIELD_COUNT && LOG_getEntryField(i)->type; ++i) {
            const tagENTRY_FIELD& f = *LOG_getEntryField(i);
            const std::string caption = LOG_getFieldCaption(f.type);
            EXPECT_FALSE(caption.empty()) << "no heading over column " << i << " (field type " << f.type << ")";
            if (caption.empty())
                continue;
            const double begin = f.column + (f.width - double(caption.size())) / 2;
            EXPECT_GE(begin - lastEnd, 0.5) << "\"" << last << "\" and \"" << caption << "\" run together";
            lastEnd = begin + double(caption.size());
            last = caption;
        }

        checkCtrlW(name, unreachable);
        const int call = LOG_getEntryFieldIndex(FIELD_CALLSIGN);

        // One QSO on the band and mode the line proposes; where the store names a field,
        // that field gets the next exchange to try.
        EXPECT_TRUE(goTo(call));
        const int band = line()->nBandID;
        const int mode = line()->nModeID;
        EXPECT_TRUE(RULES_isContestBand(band)) << "the new log proposes band " << band;
        type("K1ABC");
        std::map<int, size_t> tried;
        for (int attempt = 0; attempt < 12 && LOG_getQsoCount() == 0; ++attempt) {
            QTest::keyClick(entry(), Qt::Key_Return);
            if (LOG_getQsoCount() > 0)
                break;
            const int refused = LOG_getEntryField(field())->type;
            const auto candidates = kTried.find(refused);
            if (candidates == kTried.end() || tried[refused] >= candidates->second.size())
                break;
            ctrlW();
            type(candidates->second[tried[refused]++]);
        }
        if (LOG_getQsoCount() != 1) {
            ADD_FAILURE() << "refused in the field of type " << LOG_getEntryField(field())->type << " with \""
                          << fieldText(field()) << "\"";
            frame->CloseLog();
            continue;
        }
        EXPECT_EQ(LOG_getQso(0)->nBandID, band);
        EXPECT_EQ(LOG_getQso(0)->nModeID, mode);
        const std::string path = frame->GetLastLogPath();

        EXPECT_TRUE(frame->CloseLog());
        boxes.boxes.clear();
        frame->SetLastLog(path);
        frame->OpenAndStartLog(1, 0);
        if (!waitFor([this] { return frame->IsLogOpen(); })) {
            ADD_FAILURE() << "not opened again" << describe(boxes.boxes);
            continue;
        }
        for (const auto& b : boxes.boxes) {
            bool said = false;
            for (const auto& first : atFirstOpening)
                said = said || first.text == b.text;
            EXPECT_TRUE(said && !(b.flags & platform::MB_YESNO)) << "the opening again says: " << b.text;
        }
        EXPECT_EQ(LOG_getQsoCount(), 1);
        EXPECT_EQ(SUMMARY_getQsoCount(band, mode), 1) << "the QSO is not counted on its band and mode";
        EXPECT_TRUE(frame->CloseLog());
    }
    EXPECT_GT(contests, 100);
    EXPECT_EQ(unreachable, std::set<std::string>({"ARRL Sweepstakes: field type 6", "NCCC Sprint: field type 1",
                                                   "North American Sprint: field type 1"}));
}

// The layouts a station's country or the mode category chooses, beside those of the test
// above (F5XYZ in each contest's proposed mode): Ctrl+W in every field of each.
TEST_F(EveryContest, CtrlWEmptiesEveryFieldOfTheLayoutsOfOtherStationsAndModes)
{
    const struct {
        int contest;
        const char* call;
        int modeCategory;
    } variants[] = {
        {QX_CONTEST_CQWW_DX, "F5XYZ", QX_MODECATEGORY_RTTY},  // zone and state or province
        {QX_CONTEST_CQWW_DX, "K1XYZ", QX_MODECATEGORY_RTTY},
        {QX_CONTEST_RDXC, "F5XYZ", QX_MODECATEGORY_MIXED},    // a DX station's mixed log
        {QX_CONTEST_RDXC, "UA3XYZ", QX_MODECATEGORY_MIXED},   // a home station's
        {QX_CONTEST_RDXC, "UA3XYZ", QX_MODECATEGORY_CW},
        {QX_CONTEST_WAEDC, "F5XYZ", QX_MODECATEGORY_MIXED},
        {QX_CONTEST_ARRL_10, "K1XYZ", QX_MODECATEGORY_MIXED},
        {QX_CONTEST_ARRL_160, "K1XYZ", QX_MODECATEGORY_CW},  // a W/VE station's
        {QX_CONTEST_CQIR, "F5XYZ", QX_MODECATEGORY_MIXED},
        {QX_CONTEST_QP_TX, "K5XYZ", QX_MODECATEGORY_MIXED},
    };
    std::set<std::string> unreachable;
    for (const auto& v : variants) {
        const std::string name = std::to_string(v.contest) + " " + v.call + " " + std::to_string(v.modeCategory);
        SCOPED_TRACE(name);
        boxes.boxes.clear();
        qxtest::SetUpAnswers answers(v.contest, v.call, v.modeCategory);
        if (!newLog(v.contest)) {
            ADD_FAILURE() << "no new log" << describe(boxes.boxes);
            if (frame->IsLogOpen())
                frame->CloseLog();
            continue;
        }
        EXPECT_EQ(LOG_getModeCategoryId(), v.modeCategory);
        checkCtrlW(name, unreachable);
        EXPECT_TRUE(frame->CloseLog());
    }
    EXPECT_TRUE(unreachable.empty()) << *unreachable.begin();
}

// Every mode of every contest's list (each mode category the contest offers, or its "All
// modes" or mixed one): the mode word switches the new line to it, and a QSO typed with
// the report the line proposes is stored with that report, the mode's own ("+00" in FT8
// and FT4, whose check refuses "599"). In FT8 and FT4 a report typed with its sign, -12,
// is stored as typed: '-' and '+' are typed in a report field there, not run as hot keys.
TEST_F(EveryContest, EveryModeOfTheListStoresTheReportTheLineProposes)
{
    int contests = 0, signedModes = 0;
    std::set<std::string> refused;
    int serial = 0;
    // A QSO typed on the line: the call, the report typed over the proposed one (empty:
    // as proposed), the exchanges the store asks for; true once stored.
    int reportField = FIELD_RCVD; // where the report was typed: Rcvd, else Sent where no key leads to Rcvd
    auto store = [&](const std::string& report) {
        const int before = LOG_getQsoCount();
        EXPECT_TRUE(goTo(LOG_getEntryFieldIndex(FIELD_CALLSIGN)));
        ctrlW();
        const int n = serial++;
        type("K" + std::to_string(n % 10) + std::string(1, char('A' + n / 10 % 26)) + std::string(1, char('A' + n / 260 % 26)) + "Z");
        reportField = FIELD_RCVD;
        if (!report.empty()) {
            if (!goTo(LOG_getEntryFieldIndex(FIELD_RCVD))) {
                reportField = FIELD_SENT;
                EXPECT_TRUE(goTo(LOG_getEntryFieldIndex(FIELD_SENT))) << "no report field to type in";
            }
            type(report);
        }
        std::map<int, size_t> tried;
        for (int attempt = 0; attempt < 12 && LOG_getQsoCount() == before; ++attempt) {
            QTest::keyClick(entry(), Qt::Key_Return);
            if (LOG_getQsoCount() > before)
                break;
            const int refusedField = LOG_getEntryField(field())->type;
            const auto candidates = kTried.find(refusedField);
            if (candidates == kTried.end() || tried[refusedField] >= candidates->second.size())
                break;
            ctrlW();
            type((refusedField == reportField ? report : std::string()) + candidates->second[tried[refusedField]++]);
        }
        if (LOG_getQsoCount() == before)
            refused.insert(std::to_string(LOG_getContestId()) + " mode " + std::to_string(line()->nModeID) +
                           " report \"" + report + "\": field type " + std::to_string(LOG_getEntryField(field())->type) +
                           " \"" + fieldText(field()) + "\"");
        return LOG_getQsoCount() > before;
    };
    for (int row = 0; row < RULES_getDxpeditionRowCount(); ++row) {
        const int contest = RULES_getDxpeditionKey(row);
        if (contest == QX_CONTEST_KIND_HEADING)
            continue;
        ++contests;
        SCOPED_TRACE(RULES_getDxpeditionText(row, -1));
        std::vector<int> offered;
        std::vector<int> categories = {qxtest::SetUpAnswers::kWidestModes};
        for (size_t run = 0; run < categories.size(); ++run) {
            boxes.boxes.clear();
            qxtest::SetUpAnswers answers(contest, "F5XYZ", categories[run], run == 0 ? &offered : nullptr);
            if (!newLog(contest)) {
                ADD_FAILURE() << "no new log" << describe(boxes.boxes);
                if (frame->IsLogOpen())
                    frame->CloseLog();
                continue;
            }
            const int category = LOG_getModeCategoryId();
            SCOPED_TRACE("mode category " + std::to_string(category));
            // Without "All modes" or mixed, each category the contest offers is a log of its own.
            if (run == 0 && category != QX_MODECATEGORY_ALL && category != QX_MODECATEGORY_MIXED)
                for (int other : offered)
                    if (other != category)
                        categories.push_back(other);
            for (int position = 0; position < RULES_getModeCount(); ++position) {
                const int mode = RULES_getMode(position);
                SCOPED_TRACE("mode " + std::to_string(mode));
                EXPECT_TRUE(goTo(LOG_getEntryFieldIndex(FIELD_CALLSIGN)));
                ctrlW();
                type(RULES_getModeText(mode, 0));
                QTest::keyClick(entry(), Qt::Key_Return);
                ASSERT_EQ(line()->nModeID, mode) << "the mode word did not switch the line";
                const std::string proposed = MODE_getDefaultRst(mode, 0);
                const bool signedReport = proposed == "+00";
                signedModes += signedReport;
                for (const std::string& typed : signedReport ? std::vector<std::string> {"", "-12"}
                                                             : std::vector<std::string> {""}) {
                    if (!store(typed))
                        continue;
                    const tagQSO_v4& q = *LOG_getQso(LOG_getQsoCount() - 1);
                    EXPECT_EQ(q.nModeID, mode);
                    const std::string inRcvd = reportField == FIELD_RCVD && !typed.empty() ? typed : proposed;
                    const std::string inSent = reportField == FIELD_SENT && !typed.empty() ? typed : proposed;
                    EXPECT_EQ(std::string(q.szRstSent), inSent);
                    EXPECT_EQ(std::string(q.szRcvd).substr(0, proposed.size()), inRcvd);
                }
            }
            EXPECT_TRUE(frame->CloseLog());
        }
    }
    EXPECT_GT(contests, 100);
    EXPECT_GT(signedModes, 1);
    EXPECT_TRUE(refused.empty()) << refused.size() << " QSOs refused, the first: " << *refused.begin();
}