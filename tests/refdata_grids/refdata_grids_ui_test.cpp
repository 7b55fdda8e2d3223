// The program's grid-squares dialog (Options > Data files > Grid squares checking...): the
// installed release, the download from a loopback data-file server and the log reload that
// checks the QSOs against the new outlines; and the log's extra data files dialog.
#include "refdata_files_fixture.h"

#include "../refdata_scp/loopback_server.h"
#include "../ui_start.h"
#include "../ui_wait.h"
#include "foundation/ui/list_controls.h"
#include "log/entry_fields.h"
#include "log/entry/entry_keys.h"
#include "log/file/log_accessors.h"
#include "platform/post_queue.h"
#include "refdata/extra_data.h"
#include "refdata/ui/country_files_dialogs.h"
#include "refdata/ui/extra_data_files_selection_dlg.h"
#include "refdata/ui/grid_squares_file_info_dlg.h"
#include "station/entry_state.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

using qxtest::settle;
using qxtest::waitFor;
using namespace reftest;

struct GridsProgram : ::testing::Test {
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::string root = dir.path() + "root/";
    std::string log = dir.file("VHF.qx4");
    std::unique_ptr<qxui::CQxFrame> frame;

    void SetUp() override
    {
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        platform::takePostedMessages();
        qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        outtest::Station s;
        s.call = "F5XYZ";
        s.grid = "JN18EU";
        s.sent = "";
        s.contest = QX_CONTEST_IARU_VHF;
        std::string bytes = outtest::logBytes(s, {{"F6ABC", vhftest::B144, vhftest::CW, 1443000, "599001", 0}});
        outtest::text(bytes, outtest::kHeader + 61, "JN18EU");
        qxtest::writeFile(log, bytes);
    }
    void TearDown() override
    {
        frame.reset();
        unsetenv("XDG_RUNTIME_DIR");
    }
    void start(const std::string& ini)
    {
        qxtest::writeFile(qxtest::dataFolder(root, "cfg/") + "qx.ini", ini);
        frame = qxtest::startQx(root, {QString::fromStdString(log)});
        ASSERT_TRUE(frame);
        ASSERT_TRUE(waitFor([this] { return frame->IsLogOpen(); })) << (boxes.boxes.empty() ? "" : boxes.boxes.back().text);
    }
};

TEST_F(GridsProgram, DownloadFromTheMenuThenReloadChecksTheLogAgain)
{
    qxtest::writeFile(qxtest::dataFolder(root, "extras/") + "GRIDS.DTA", gridsFile(sampleEntities()));
    qxtest::TempDir served;
    std::filesystem::create_directories(served.path() + "files/extras");
    std::vector<Entity> moved = sampleEntities();
    moved[0].levels[2] = {rect(4416, 6624, 4464, 6672)}; // France's subsquares move to JN28
    Entity hb; // and the file grows: the downloader compares sizes
    hb.key = "HB";
    hb.levels[0] = {rect(4320, 6480, 4800, 6720)};
    moved.push_back(hb);
    qxtest::writeFile(served.path() + "files/extras/GRIDS.DTA", gridsFile(moved, "2026.12.12.01"));
    auto server = fileServer(served.path());
    ASSERT_GT(server->port(), 0);
    start("[DataFiles]\nMakerServer=http://127.0.0.1:" + std::to_string(server->port()) + "\n");
    ASSERT_EQ(LOG_getQsoCount(), 1);
    EXPECT_EQ(LOG_getQso(0)->byGridCheck, 0);

    std::string releaseBefore, releaseAfter, info;
    QTimer poll;
    bool downloaded = false, clicked = false, reloadAnswered = false;
    // The Download click runs outside the poll's own call, so that the poll can answer the
    // reload question the click brings up.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* reload = qobject_cast<CCountryFilesReloadLogWarningDlg*>(modal); reload && !reloadAnswered) {
            reloadAnswered = true;
            reload->CheckBox()->setChecked(true);
            static_cast<QDialog*>(reload)->accept();
        } else if (auto* d = qobject_cast<CGridSquaresFileInfoDlg*>(modal); d && !downloaded) {
            downloaded = true;
            releaseBefore = d->ReleaseText();
            QTimer::singleShot(0, d, [&, d] {
                d->DownloadButton()->click();
                releaseAfter = d->ReleaseText();
                info = d->InfoText();
                clicked = true;
            });
        } else if (d && clicked) {
            d->reject(); // the download did not lead to the reload: nothing more to wait for
        }
    });
    poll.start(20);
    QAction* command = frame->menuBar()->findChild<QAction*>(QStringLiteral("cmd33642"));
    ASSERT_TRUE(command);
    EXPECT_EQ(command->text().toStdString(), "Grid squares checking...");
    command->trigger();
    EXPECT_TRUE(waitFor([&] { return reloadAnswered && frame->IsLogOpen() && LOG_getQsoCount() == 1 &&
                                     LOG_getQso(0)->byGridCheck == 1; }, 8000))
        << (boxes.boxes.empty() ? "" : boxes.boxes.back().text);
    poll.stop();
    EXPECT_EQ(releaseBefore, "Installed release: 2026.12.01.01");
    EXPECT_EQ(releaseAfter, "Installed release: 2026.12.12.01");
    EXPECT_EQ(info, "Download completed");
    EXPECT_EQ(GRIDS_getInfoText(), "2026.12.12.01");
    EXPECT_EQ(qxtest::readFile(root + "extras/GRIDS.DTA"), gridsFile(moved, "2026.12.12.01"));
}

TEST_F(GridsProgram, TheEntryLineChecksTheLocatorAsItIsTyped)
{
    qxtest::writeFile(qxtest::dataFolder(root, "extras/") + "GRIDS.DTA", gridsFile(sampleEntities()));
    start("");
    QWidget* entry = reinterpret_cast<QWidget*>(frame->EntryWindow());
    tagQSO_v4* q = LOG_getEntryQso(-1);
    QTest::keyClicks(entry, QStringLiteral("dl1abc"));
    for (int i = 0; i < 6 && LOG_getEntryField(q->byCurrentField)->type != FIELD_LOCATOR; ++i)
        QTest::keyClick(entry, Qt::Key_Space);
    ASSERT_EQ(LOG_getEntryField(q->byCurrentField)->type, FIELD_LOCATOR);
    struct Step {
        const char* keys;
        int result;
    } steps[] = {{"j", 2}, {"n", 1}, {"1", 2}, {"8", 1}, {"\b\b\bo62", 0}, {"qm", 0}, {"\b\b\b\b\b\bjn18eu", 1}};
    for (const Step& step : steps) {
        for (const char* k = step.keys; *k; ++k) {
            if (*k == '\b') {
                QTest::keyClick(entry, Qt::Key_Backspace);
            } else {
                QTest::keyClicks(entry, QString(QChar(*k)));
            }
        }
        EXPECT_EQ(q->byGridCheck, step.result) << step.keys << " -> " << q->szRcvd2;
    }
}

TEST_F(GridsProgram, NoFileShowsNotFound)
{
    start("");
    CGridSquaresFileInfoDlg dialog(frame.get());
    EXPECT_EQ(dialog.ReleaseText(), "Installed release: File not found");
    EXPECT_EQ(dialog.InfoText(), "");
}

TEST_F(GridsProgram, ExtraDataFilesAreAddedOnceRemovedAndWrittenOnlyOnOk)
{
    start("");
    const std::string a = dir.file("a.xdt"), b = dir.file("b.xdt"), list = dir.file("VHF.xdl");
    qxtest::writeFile(a, "K1ABC from a\n");
    qxtest::writeFile(b, "K1ABC from b\n");
    ASSERT_EQ(EXTRAINFO_getListFilePath(), list);

    // Each file chooser is answered with the next path, typed as a user types it.
    std::vector<std::string> choices;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!chooser || choices.empty())
            return;
        chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QString::fromStdString(choices.front()));
        choices.erase(choices.begin());
        static_cast<QDialog*>(chooser)->accept();
    });
    poll.start(20);
    auto run = [&](std::function<void(CExtraDataFilesSelectionDlg*)> act) {
        int result = -1;
        qxtest::onModal<CExtraDataFilesSelectionDlg>([act](CExtraDataFilesSelectionDlg* d) { act(d); });
        result = EXTRAINFO_selectFiles(frame.get());
        return result;
    };

    // Added twice, listed once; Cancel writes nothing.
    EXPECT_EQ(run([&](CExtraDataFilesSelectionDlg* d) {
                  choices = {a, a};
                  d->OnBnClickedAdd();
                  d->OnBnClickedAdd();
                  EXPECT_EQ(d->Paths(), std::vector<std::string>{a});
                  d->reject();
              }),
              0);
    EXPECT_FALSE(std::filesystem::exists(list));

    // Two added, the first removed, OK: the list file holds the second.
    EXPECT_EQ(run([&](CExtraDataFilesSelectionDlg* d) {
                  choices = {a, b};
                  d->OnBnClickedAdd();
                  d->OnBnClickedAdd();
                  EXPECT_FALSE(d->RemoveButton()->isEnabled());
                  d->List()->setCurrentRow(0);
                  EXPECT_TRUE(d->RemoveButton()->isEnabled());
                  d->OnBnClickedRemove();
                  EXPECT_FALSE(d->RemoveButton()->isEnabled());
                  static_cast<QDialog*>(d)->accept();
              }),
              1);
    EXPECT_EQ(qxtest::readFile(list),
              "#\n# Extra data files list generated by Quoxtera - DO NOT EDIT -\n#\n# VERSION 100\n#\n" + b + "\n");
    EXTRAINFO_free();
    EXTRAINFO_load(log.c_str());
    ASSERT_EQ(EXTRAINFO_getFileCount(), 1);
    std::string value;
    EXPECT_EQ(EXTRAINFO_lookup("K1ABC", value, 0), 0);
    EXPECT_EQ(value, "from b");

    // The dialog starts with the list file's files; a list file that cannot be written
    // keeps the dialog open and tells why.
    std::filesystem::remove(list);
    std::filesystem::create_directories(list + "/blocked");
    bool stayed = false;
    run([&](CExtraDataFilesSelectionDlg* d) {
        EXPECT_EQ(d->Paths(), std::vector<std::string>{b});
        d->AddFile(a);
        static_cast<QDialog*>(d)->accept();
        stayed = d->isVisible();
        d->reject();
    });
    EXPECT_TRUE(stayed);
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_EQ(boxes.boxes.back().text.rfind("[EXTRAINFO_extraDataFilesSelect]\nProblem opening file, cause:\n", 0), 0u)
        << boxes.boxes.back().text;
}

} // namespace
