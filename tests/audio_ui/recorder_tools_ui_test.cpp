// The recording tools in the real program: the recorder window's "Extract and Save QSO..."
// (AltGr+E), "Export Timestamps..." and "Files Information..." on a recording made there
// from the fake sound card, and the CONVERTMP3 command's dialog.
#include "audio/recorder_test_support.h"
#include "audio/recorder_tools.h"
#include "audio/ui/recorder_tools_dlgs.h"
#include "foundation/ui/edit_controls.h"
#include "recorder_wnd_fixture.h"
#include "rules/rules_tables.h"

#include <QLabel>
#include <QSlider>
#include <QTreeWidget>

#include <filesystem>

namespace {

using qxtest::RecorderWindow;

struct RecorderTools : RecorderWindow {
    // A recording of 40 s from `from` seconds after the first QSO (QSOs every 60 s).
    void recordForty(int from)
    {
        LIBMP3_setClock([this, from] { return lifecycle::kStart + from + int64_t(audio->sourceFrames() / 16000); });
        start(0);
        startRecording(false);
        ASSERT_TRUE(qxtest::waitFor([this] { return audio->sourceFrames() >= 40u * 16000u; }, 10000));
        qxtest::onModal<CContestRecorderStopRecordingDlg>([](CContestRecorderStopRecordingDlg* d) { d->accept(); });
        altGr(Qt::Key_O);
        ASSERT_TRUE(qxtest::waitFor([this] { return !window()->IsRecording(); }));
    }
    QAction* menuItem(QMenu& menu, int id)
    {
        window()->FillContextMenu(menu);
        return menu.findChild<QAction*>(QStringLiteral("cmd%1").arg(id));
    }
    std::string ini() { return qxtest::readFile(root + "cfg/qx.ini"); }
};

TEST_F(RecorderTools, AltGrECutsTheQsoUnderTheCursor)
{
    recordForty(80);
    QMenu menu;
    for (int id : {int(CContestRecorderWnd::ID_EXTRACT_QSO), int(CContestRecorderWnd::ID_FILES_INFORMATION),
                   int(CContestRecorderWnd::ID_EXPORT_TIMESTAMPS)})
        EXPECT_TRUE(menuItem(menu, id)->isEnabled()) << id;

    // QSO 3 (at 120 s): from QSO 2 (60 s) or 30 s before (90 s), to the end of the recording.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(entry(), Qt::Key_Up);
    const lifecycle::Qso qso = lifecycle::cqwwQsos(6)[2];
    const std::string name = qso.call + "@" + RULES_getBandName(qso.band) + "CW";
    const std::string folder = dir.path().back() == '/' ? dir.path().substr(0, dir.path().size() - 1) : dir.path();
    qxtest::onModal<CContestRecorderExtractAndSaveQsoDlg>([&](CContestRecorderExtractAndSaveQsoDlg* d) {
        EXPECT_EQ(d->FileNameEdit()->text().toStdString(), name);
        EXPECT_EQ(d->LocationEdit()->GetPath(), folder);
        EXPECT_EQ(d->BeforeLabel()->text().toStdString(), "0min 00s");
        EXPECT_EQ(d->AfterLabel()->text().toStdString(), "0min 10s");
        EXPECT_EQ(d->AfterSlider()->minimum(), 10);
        d->AfterSlider()->setValue(75);
        EXPECT_EQ(d->AfterLabel()->text().toStdString(), "1min 15s");
        d->AfterSlider()->setValue(10);
        d->accept();
    });
    altGr(Qt::Key_E);
    qxtest::settle(200);
    const std::string out = dir.file(name + ".mp3");
    ASSERT_TRUE(std::filesystem::exists(out)) << boxTexts();
    // 90 s to 120 s of the recording.
    tagLIBMP3_FRAME_INFO frame{};
    tagLIBMP3_TAG tag{};
    {
        const int fd = open(dir.file("cqww-000.mp3").c_str(), O_RDONLY);
        ASSERT_EQ(LIBMP3_readTag(fd, tag), 0);
        ASSERT_EQ(LIBMP3_readFrameInfo(fd, frame), 0);
        close(fd);
    }
    EXPECT_NEAR(double(std::filesystem::file_size(out)), 30.0 * frame.bytesPerSecond, 2.0 * frame.bytesPerSecond);
    const auto [status, text] = qxtest::runCommand("mpg123 -q -t '" + out + "'");
    EXPECT_EQ(status, 0) << text;

    // The last QSO (at 300 s) from the empty entry line after it: nothing recorded there.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(entry(), Qt::Key_Down);
    const size_t before = boxes.boxes.size();
    qxtest::onModal<CContestRecorderExtractAndSaveQsoDlg>([&](CContestRecorderExtractAndSaveQsoDlg* d) {
        EXPECT_EQ(d->FileNameEdit()->text().toStdString(),
                  lifecycle::cqwwQsos(6)[5].call + "@" + RULES_getBandName(lifecycle::cqwwQsos(6)[5].band) + "CW");
        d->accept();
    });
    altGr(Qt::Key_E);
    qxtest::settle(200);
    ASSERT_EQ(boxes.boxes.size(), before + 1) << boxTexts();
    EXPECT_EQ(boxes.boxes.back().text, "No record found for this QSO.");
}

TEST_F(RecorderTools, ExportTimestampsAndTheFilesInformation)
{
    recordForty(100);
    QMenu menu;
    QAction* exportItem = menuItem(menu, CContestRecorderWnd::ID_EXPORT_TIMESTAMPS);
    qxtest::onModal<CContestRecorderExportTimestampsDlg>([](CContestRecorderExportTimestampsDlg* d) {
        EXPECT_EQ(d->FileNameEdit()->text().toStdString(), "cqww.ts.txt");
        EXPECT_TRUE(d->TxtButton()->isChecked());
        EXPECT_FALSE(d->TableEdit()->isEnabled());
        EXPECT_EQ(d->TableEdit()->text().toStdString(), "db_qx_mp3");
        EXPECT_EQ(d->ContestEdit()->text().toStdString().substr(d->ContestEdit()->text().size() - 5), " 2025");
        d->SqlButton()->click();
        EXPECT_EQ(d->FileNameEdit()->text().toStdString(), "cqww.ts.sql");
        EXPECT_TRUE(d->TableEdit()->isEnabled());
        d->FileNameEdit()->setText(QStringLiteral("cqww.TXT"));
        d->SqlButton()->click();
        EXPECT_EQ(d->FileNameEdit()->text().toStdString(), "cqww.sql");
        d->FileNameEdit()->setText(QStringLiteral("cqww.csv"));
        d->TxtButton()->click();
        EXPECT_EQ(d->FileNameEdit()->text().toStdString(), "cqww.csv");
        // TXT does not ask for the table.
        d->TableEdit()->clear();
        d->FileNameEdit()->setText(QStringLiteral("cq:ww.txt"));
        d->accept();
        EXPECT_TRUE(d->isVisible()); // the invalid name
        d->FileNameEdit()->setText(QStringLiteral("cqww.ts.txt"));
        d->accept();
    });
    exportItem->trigger();
    qxtest::settle(200);
    EXPECT_NE(boxTexts().find("Invalid file name."), std::string::npos) << boxTexts();
    const std::string exported = qxtest::readFile(dir.file("cqww.ts.txt"));
    ASSERT_FALSE(exported.empty()) << boxTexts();
    EXPECT_EQ(exported.rfind("#\n# Timestamps file generated by Quoxtera - DO NOT EDIT -\n#\n# VERSION 100\n#\n", 0), 0u);
    const auto q = lifecycle::cqwwQsos(6);
    // QSO 3 lies 20 s into the recording; QSO 2 before it, QSO 4 after it.
    tagLIBMP3_TAG tag{};
    tagLIBMP3_FRAME_INFO frame{};
    {
        const int fd = open(dir.file("cqww-000.mp3").c_str(), O_RDONLY);
        ASSERT_EQ(LIBMP3_readTag(fd, tag), 0);
        ASSERT_EQ(LIBMP3_readFrameInfo(fd, frame), 0);
        close(fd);
    }
    const auto row = [&](int i, const std::string& tail) {
        return "\"" + q[size_t(i)].call + "\" \"" + RULES_getBandName(q[size_t(i)].band) + "\" \"CW\" \"STN1\" " + tail + "\n";
    };
    EXPECT_NE(exported.find(row(1, "\"cqww-000.mp3\" -1")), std::string::npos) << exported;
    EXPECT_NE(exported.find(row(2, "\"cqww-000.mp3\" " + std::to_string(20 * frame.bytesPerSecond))), std::string::npos)
        << exported;
    EXPECT_NE(exported.find(row(3, "\"cqww-000.mp3\" -1")), std::string::npos) << exported;
    EXPECT_NE(ini().find("ExportFormatType=0"), std::string::npos);
    EXPECT_EQ(ini().find("ExportSqlTableName"), std::string::npos);

    // An existing file: No keeps the dialog open.
    qxtest::onModal<CContestRecorderExportTimestampsDlg>([this](CContestRecorderExportTimestampsDlg* d) {
        boxes.answers.push_back(platform::IDNO);
        d->accept();
        EXPECT_TRUE(d->isVisible());
        EXPECT_NE(boxes.boxes.back().text.find("The target file already exists:\ncqww.ts.txt\n"), std::string::npos);
        d->reject();
    });
    exportItem->trigger();
    qxtest::settle(200);

    // SQL: the table and the contest are asked for, then both keys are written.
    qxtest::onModal<CContestRecorderExportTimestampsDlg>([this](CContestRecorderExportTimestampsDlg* d) {
        d->SqlButton()->click();
        d->ContestEdit()->clear();
        d->TableEdit()->setText(QStringLiteral("qsos"));
        d->accept();
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(boxes.boxes.back().text, "Please specify a Name for the Contest");
        d->ContestEdit()->setText(QStringLiteral("CQ WW 2025"));
        d->accept();
    });
    exportItem->trigger();
    qxtest::settle(200);
    const std::string sql = qxtest::readFile(dir.file("cqww.ts.sql"));
    EXPECT_NE(sql.find("INSERT INTO `qsos` ("), std::string::npos) << sql;
    EXPECT_NE(sql.find("'STN1', 'CQ WW 2025', 'cqww-000.mp3', " + std::to_string(20 * frame.bytesPerSecond) + "),\n"),
              std::string::npos)
        << sql;
    EXPECT_EQ(sql.substr(sql.size() - 3), ");\n");
    EXPECT_NE(ini().find("ExportFormatType=1"), std::string::npos);
    EXPECT_NE(ini().find("ExportSqlTableName=qsos"), std::string::npos);

    // Files information: the one station and file, its run; lower-case "ok" deletes nothing.
    QMenu menu2;
    QAction* filesItem = menuItem(menu2, CContestRecorderWnd::ID_FILES_INFORMATION);
    const std::string recording = dir.file("cqww-000.mp3");
    qxtest::onModal<CContestRecorderFilesInformationsDlg>([&](CContestRecorderFilesInformationsDlg* d) {
        ASSERT_EQ(d->Stations()->count(), 1);
        EXPECT_EQ(d->Stations()->currentText().toStdString(), "STN1");
        EXPECT_EQ(d->Folder()->toolTip().toStdString() + "/", dir.path());
        ASSERT_EQ(d->Files()->topLevelItemCount(), 1);
        QTreeWidgetItem* row = d->Files()->topLevelItem(0);
        EXPECT_EQ(row->text(1).toStdString(), "cqww-000.mp3");
        EXPECT_NE(row->text(2).toStdString().find(" Hz, Mono"), std::string::npos);
        EXPECT_TRUE(d->DeleteButton()->isEnabled());
        d->Files()->setCurrentItem(row);
        EXPECT_EQ(d->DetailsFor()->text().toStdString(), "Details for: cqww-000.mp3");
        ASSERT_EQ(d->Details()->topLevelItemCount(), 1);
        EXPECT_EQ(d->Details()->topLevelItem(0)->text(1).toStdString(), "2025/11/28");
        EXPECT_EQ(d->Details()->topLevelItem(0)->text(2).toStdString(), "00:01:40");
        EXPECT_NEAR(std::stoi(d->Details()->topLevelItem(0)->text(4).toStdString()), 40, 1);
        row->setCheckState(0, Qt::Checked);
        qxtest::onModal<CContestRecorderConfirmDeleteDlg>([](CContestRecorderConfirmDeleteDlg* c) {
            c->ConfirmEdit()->setText(QStringLiteral("ok"));
            c->accept();
        });
        d->DeleteButton()->click();
        EXPECT_TRUE(std::filesystem::exists(recording));
        EXPECT_TRUE(d->isVisible());
        qxtest::onModal<CContestRecorderConfirmDeleteDlg>([](CContestRecorderConfirmDeleteDlg* c) {
            c->ConfirmEdit()->setText(QStringLiteral("OK"));
            c->accept();
        });
        d->DeleteButton()->click();
    });
    filesItem->trigger();
    qxtest::settle(300);
    EXPECT_FALSE(std::filesystem::exists(recording));
}

TEST_F(RecorderTools, ConvertMp3CommandOpensTheConversionThatStaysOpenAfterAFailure)
{
    start(0);
    qxtest::onModal<CConvertMp3V3ToV4Dlg>([this](CConvertMp3V3ToV4Dlg* d) {
        d->SourceEdit()->setText(QString::fromStdString(dir.file("old.mp3")));
        d->TargetEdit()->setText(QString::fromStdString(dir.file("new.mp3")));
        d->accept();
        EXPECT_TRUE(d->isVisible());
        ASSERT_FALSE(boxes.boxes.empty());
        EXPECT_EQ(boxes.boxes.back().text,
                  "Exception in LIBMP3!\n\nLIBMP3_convert3to4: could not find '" + dir.file("old.mp3") + "'.");
        d->reject();
    });
    QTest::keyClicks(entry(), QStringLiteral("CONVERTMP3"));
    QTest::keyClick(entry(), Qt::Key_Return);
    qxtest::settle(300);
    EXPECT_EQ(boxes.boxes.size(), startupBoxes + 1) << boxTexts();
    // The codec help offers nothing to enable here.
    EXPECT_FALSE(CMp3CodecFixDlg::RepairScriptExists());
}

} // namespace
