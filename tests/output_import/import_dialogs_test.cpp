// The path dialogs of the importers and exports (captions, the target that follows the
// source, drops, the existing-target question, the contest chooser) and their roads from
// the File menu and from files dropped on the main window, in the program started as
// main() starts it.
#include "app/ui/main_frame.h"
#include "log/file/log_file.h"
#include "output/import/cabrillo_import.h"
#include "output/output_log_fixture.h"
#include "output/ui/import_export_dlgs.h"
#include "rules/contest_ids.h"
#include "rules/ui/contest_settings_dlg.h"
#include "test_support.h"
#include "ui_start.h"
#include "ui_wait.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

using qxtest::onModal;
using qxtest::waitFor;
namespace fs = std::filesystem;

QString q(const std::string& text) { return QString::fromStdString(text); }

// Clicking the real Ok button runs the dialog's own checks and questions, which calling accept()
// from here could bypass. The lookup is not checked for null, so the dialog must hold a button box
// with an Ok button.
void clickOk(QDialog* d) { d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click(); }

// The dialogs' push buttons carry their numeric id, written in decimal, as object name. An id that
// the dialog lacks gives null.
QPushButton* button(QWidget* d, int id) { return d->findChild<QPushButton*>(QString::number(id)); }

// Sends a drag of the files onto the widget: it enters, then drops. True when the drag was
// taken in.
bool drop(QWidget* widget, const std::vector<std::string>& paths)
{
    // Both events keep only a pointer to this data, so it has to live until the second sendEvent()
    // has returned.
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& p : paths)
        urls.push_back(QUrl::fromLocalFile(q(p)));
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // sendEvent() delivers at once, so the widget's handler has finished, with any modal dialog it
    // ran, when the call returns.
    QApplication::sendEvent(widget, &enter);
    // The drop follows even when the enter was refused. The result tells only about the enter;
    // what the drop did has to be read from the widget.
    QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &dropped);
    return enter.isAccepted();
}

// Two QSO lines, DL1AB then K1ZZ, so an import must give two records with K1ZZ at index 1. The
// menu test expects this CONTEST name to become QX_CONTEST_DXPEDITION_HF and answers no contest
// chooser on the way.
const char kCabrillo[] = "START-OF-LOG: 3.0\nCONTEST: DXPED-HFCW\nCALLSIGN: TX5A\nCATEGORY-OPERATOR: SINGLE-OP\n"
                         "QSO: 14025 CW 2025-11-28 0001 TX5A 599 DL1AB 599\n"
                         "QSO: 21025 CW 2025-11-28 0002 TX5A 599 K1ZZ 599\nEND-OF-LOG:\n";

struct ImportDialogs : ::testing::Test {
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::vector<QString> choices; // what the next Browse buttons are given
    std::vector<QString> filters; // what they were asked with
    // Held so that TearDown can put it back, and so that one test can return to it early to get
    // the system's file dialog.
    ImportChooseFile previousHook;

    void SetUp() override
    {
        previousHook = IMPORTUI_chooseFileHook();
        // The hook function hands out a reference, so this assignment replaces the chooser for all
        // later Browse clicks. The lambda captures the fixture, which is why it must be removed
        // before the fixture is destroyed.
        IMPORTUI_chooseFileHook() = [this](QWidget*, const QString&, const QString& filter, bool) {
            filters.push_back(filter);
            // With no choice queued the click still records its filter and answers with no path.
            // The caption test relies on this to read filters without choosing a file.
            if (choices.empty())
                return QString();
            const QString next = choices.front();
            // Each click uses up one choice, so the order of the list is the order of the clicks.
            choices.erase(choices.begin());
            return next;
        };
    }
    void TearDown() override { IMPORTUI_chooseFileHook() = previousHook; }
    // The temporary folder's path ends in a separator and the dialogs' fields show it without one:
    // "/tmp/x/" becomes "/tmp/x".
    std::string folder() const { return dir.path().substr(0, dir.path().size() - 1); }
};

TEST_F(ImportDialogs, CaptionLabelAndFilterOfEachKind)
{
    const struct {
        int kind;
        const char* caption;
        const char* label;
        const char* filter;
    } cases[] = {
        {CImportFileDlg::KIND_EDITEST, "Import an Editest file...", "Editest file to import:", "Editest (*.bin)"},
        {CImportFileDlg::KIND_CABRILLO, "Import a Cabrillo file...", "Cabrillo file to import:", "Cabrillo (*.log)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        CImportFileDlg dialog;
        dialog.m_kind = c.kind;
        // Kind and paths are set before show(), since the caption, label and fields checked below
        // are expected to reflect them once the dialog is up.
        dialog.m_source = dialog.m_target = folder();
        dialog.show();
        EXPECT_TRUE(dialog.windowTitle().startsWith(QString::fromLatin1(c.caption))) << dialog.windowTitle().toStdString();
        EXPECT_EQ(dialog.SourceLabel()->text().toStdString(), c.label);
        EXPECT_EQ(dialog.SourceEdit()->text().toStdString(), folder());
        EXPECT_FALSE(dialog.LoadCheck()->isChecked());
        // The list belongs to the fixture and outlives each dialog. Without clearing it, the
        // second kind would find two filters and fail the count below.
        filters.clear();
        button(&dialog, CImportFileDlg::IDC_BROWSE_SOURCE)->click();
        ASSERT_EQ(filters.size(), 1u);
        EXPECT_EQ(filters[0].toStdString(), c.filter);
    }
}

TEST_F(ImportDialogs, TargetFollowsTheSourceUntilEdited)
{
    CImportFileDlg dialog;
    dialog.m_kind = CImportFileDlg::KIND_CABRILLO;
    dialog.m_source = dialog.m_target = folder();
    dialog.show();
    // The name with two dots shows that only the last extension is replaced: other.day.log gives
    // other.day.qx4, not other.qx4.
    choices = {q(dir.file("field.log")), q(dir.file("other.day.log")), q(dir.file("third.log"))};
    button(&dialog, CImportFileDlg::IDC_BROWSE_SOURCE)->click();
    EXPECT_EQ(dialog.SourceEdit()->text(), q(dir.file("field.log")));
    EXPECT_EQ(dialog.TargetEdit()->text(), q(dir.file("field.qx4")));
    // The target now holds a name the dialog derived itself, which does not count as an edit, so
    // it must follow the source again.
    button(&dialog, CImportFileDlg::IDC_BROWSE_SOURCE)->click();
    EXPECT_EQ(dialog.TargetEdit()->text(), q(dir.file("other.day.qx4")));
    // QLineEdit::setText() emits textChanged but not textEdited, so a dialog relying on textEdited
    // alone would miss this change and overwrite mine.qx4 at the next Browse.
    dialog.TargetEdit()->setText(q(dir.file("mine.qx4")));
    button(&dialog, CImportFileDlg::IDC_BROWSE_SOURCE)->click();
    EXPECT_EQ(dialog.SourceEdit()->text(), q(dir.file("third.log")));
    EXPECT_EQ(dialog.TargetEdit()->text(), q(dir.file("mine.qx4")));
    // The target's own Browse button writes what was chosen.
    choices = {q(dir.file("chosen.qx4"))};
    button(&dialog, CImportFileDlg::IDC_BROWSE_TARGET)->click();
    EXPECT_EQ(dialog.TargetEdit()->text(), q(dir.file("chosen.qx4")));
}

// The system's file dialog behind Browse: it starts in the field's folder, and a name
// typed without an extension takes the filter's.
TEST_F(ImportDialogs, BrowseOpensTheFileDialogInTheFieldsFolder)
{
    // Undoes the replacement made in SetUp, so that Browse reaches a real QFileDialog. TearDown
    // assigns the same hook again, which changes nothing.
    IMPORTUI_chooseFileHook() = previousHook;
    // The folder has to exist for a file dialog to start in it. The file old.qx4 is never created;
    // only its folder matters.
    fs::create_directories(dir.file("logs"));
    CImportFileDlg dialog;
    dialog.m_kind = CImportFileDlg::KIND_CABRILLO;
    // Source and target lie in different folders, so starting in logs proves that the target's
    // Browse button looks at its own field.
    dialog.m_source = dir.file("in.log");
    dialog.m_target = dir.file("logs/old.qx4");
    dialog.show();
    std::string startedIn;
    QTimer poll; // the file dialog takes a while to come up
    // The Browse click below blocks in the file dialog's own event loop. The timer keeps firing
    // inside that loop, so it has to be connected and started before the click.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!files || !files->isVisible())
            return;
        // Only the first sighting counts, because later ticks come after a name was typed and
        // accept() was tried.
        if (startedIn.empty())
            startedIn = files->directory().absolutePath().toStdString();
        if (auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name->setText(QStringLiteral("new"));
        // QFileDialog::accept() is protected, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(files, "accept"); // again on the next tick until it is taken
    });
    poll.start(20);
    // If the dialog never accepts the name, this closes it after ten seconds. The click then
    // returns and the expectations below fail, instead of the run hanging.
    QTimer::singleShot(10000, [] {
        if (auto* stuck = QApplication::activeModalWidget())
            stuck->close();
    });
    button(&dialog, CImportFileDlg::IDC_BROWSE_TARGET)->click();
    EXPECT_EQ(startedIn, dir.file("logs"));
    EXPECT_EQ(dialog.TargetEdit()->text(), q(dir.file("logs/new.qx4")));
}

TEST_F(ImportDialogs, DropsTakeTheFirstFileOfTheKind)
{
    CImportFileDlg dialog;
    dialog.m_kind = CImportFileDlg::KIND_CABRILLO;
    dialog.m_source = dialog.m_target = folder();
    dialog.show();
    // A drag of the wrong kind is still let in; the extension is judged only at the drop, which
    // leaves the source field as it was. None of the files dropped in this test exists, so names
    // alone decide.
    EXPECT_TRUE(drop(&dialog, {dir.file("contest.bin")}));
    EXPECT_EQ(dialog.SourceEdit()->text().toStdString(), folder()); // not a Cabrillo file
    drop(&dialog, {dir.file("noextension")});
    EXPECT_EQ(dialog.SourceEdit()->text().toStdString(), folder());
    // The extension matches in any case, and of two matching files the first wins. The derived
    // target keeps the case of the base name: FIELD.LOG gives FIELD.qx4.
    drop(&dialog, {dir.file("FIELD.LOG"), dir.file("second.log")});
    EXPECT_EQ(dialog.SourceEdit()->text(), q(dir.file("FIELD.LOG")));
    EXPECT_EQ(dialog.TargetEdit()->text(), q(dir.file("FIELD.qx4")));

    CImportFileDlg editest;
    editest.m_kind = CImportFileDlg::KIND_EDITEST;
    editest.show();
    // The same file that the Cabrillo dialog took is passed over here, so the accepted extension
    // depends on the dialog's kind.
    drop(&editest, {dir.file("FIELD.LOG")});
    EXPECT_TRUE(editest.SourceEdit()->text().isEmpty());
    drop(&editest, {dir.file("contest.Bin")});
    EXPECT_EQ(editest.SourceEdit()->text(), q(dir.file("contest.Bin")));
}

TEST_F(ImportDialogs, ExistingTargetIsAskedAbout)
{
    qxtest::writeFile(dir.file("taken.qx4"), "log");
    CImportFileDlg dialog;
    dialog.m_kind = CImportFileDlg::KIND_CABRILLO;
    dialog.m_source = dir.file("in.log");
    dialog.m_target = dir.file("taken"); // the import writes taken.qx4
    dialog.show();
    boxes.answers = {platform::IDNO};
    clickOk(&dialog);
    // A result of 0 is also what a rejected dialog reports, so visibility is what shows that No
    // left the dialog open for another target.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "The target file already exists:\n" + dir.file("taken.qx4") +
                                       "\nWould you like to continue anyway?\nIf you click on YES, the data of the "
                                       "old file will be lost.");
    // The extension is added for the existence check and the question only; the field keeps what
    // was typed.
    EXPECT_EQ(dialog.TargetEdit()->text(), q(dir.file("taken")));
    boxes.answers = {platform::IDYES};
    dialog.LoadCheck()->setChecked(true);
    // The target still exists, so the second Ok asks again and this time receives Yes.
    clickOk(&dialog);
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(dialog.m_target, dir.file("taken"));
    EXPECT_EQ(dialog.m_loadAfterImport, 1);
    // Yes only accepts the dialog. The old file is still intact here, since replacing it is left
    // to the import.
    EXPECT_EQ(qxtest::readFile(dir.file("taken.qx4")), "log");
}

TEST_F(ImportDialogs, ContestChooserOffersTheDxpeditionKinds)
{
    CImportContestChooserDlg chooser("DXPED-HF-CW");
    EXPECT_EQ(chooser.Label()->text().toStdString(),
              "\"DXPED-HF-CW\" is not a standard Cabrillo contest identifier.\nPlease choose a contest below or abort "
              "import.");
    ASSERT_EQ(chooser.Combo()->count(), 2);
    EXPECT_EQ(chooser.Combo()->itemText(0).toStdString(), "DX expedition (HF+50MHz)");
    // The contest id travels in the item's data, so the result does not depend on the item's text.
    EXPECT_EQ(chooser.Combo()->itemData(1).toInt(), QX_CONTEST_DXPEDITION_VHF);
    // DoModal() blocks until the dialog ends, so the clicks are scheduled beforehand and run
    // inside its event loop.
    QTimer::singleShot(50, [&] {
        chooser.Combo()->setCurrentIndex(1);
        clickOk(&chooser);
    });
    EXPECT_EQ(chooser.DoModal(), QX_CONTEST_DXPEDITION_VHF);
    QTimer::singleShot(50, [&] { chooser.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Abort)->click(); });
    // Abort gives 0 although the second entry is still selected from the first run, so callers can
    // tell it from a chosen contest id.
    EXPECT_EQ(chooser.DoModal(), 0);
}

// The program as main() starts it, with a log of its own to open.
struct ImportFromFrame : ImportDialogs {
    // The base class part is built first, so dir is ready to be used in this initializer.
    std::string root = dir.path() + "root/";
    std::unique_ptr<qxui::CQxFrame> frame;

    void SetUp() override
    {
        ImportDialogs::SetUp();
        // The environment and the country file must be in place before startQx(), as the program
        // starts up during that call.
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        frame = qxtest::startQx(root);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use frame
        // without checking it.
        ASSERT_TRUE(frame);
    }
    void TearDown() override
    {
        // The frame goes first, while the runtime folder and the chooser hook it may use are still
        // in place.
        frame.reset();
        unsetenv("XDG_RUNTIME_DIR");
        ImportDialogs::TearDown();
    }
    void openLog(const std::string& name)
    {
        // Drops the boxes recorded while starting, so that a test looks only at those from here
        // on.
        boxes.boxes.clear();
        outtest::Station s;
        qxtest::writeFile(dir.file(name), outtest::logBytes(s, {{"DL1AB", 5, 0, 140255, "59914", 0},
                                                               {"K1ZZ", 7, 0, 210300, "59905", 3}}));
        frame->SetLastLog(dir.file(name));
        // OpenAndStartLog() reports success with 0. A failed ASSERT leaves only this helper, and
        // the calling test carries on.
        ASSERT_EQ(frame->OpenAndStartLog(1, 0), 0);
        ASSERT_TRUE(frame->IsLogOpen());
    }
    // Menu actions are found like the dialogs' buttons, by their command id as object name. An
    // unknown id gives null.
    QAction* action(int id) const { return frame->menuBar()->findChild<QAction*>(QString::number(id)); }
};

TEST_F(ImportFromFrame, CabrilloFromTheFileMenuBecomesTheOpenLog)
{
    openLog("CQWW.qx4");
    qxtest::writeFile(dir.file("tx5a.log"), kCabrillo);
    ASSERT_TRUE(action(32855));
    EXPECT_EQ(action(32855)->text().toStdString(), "Cabrillo...");
    std::string source, target;
    int stationDialogs = 0;
    // The handler is registered before the action is triggered, because the import dialog blocks
    // the code that opens it.
    onModal<CImportFileDlg>([&](CImportFileDlg* d) {
        source = d->SourceEdit()->text().toStdString();
        target = d->TargetEdit()->text().toStdString();
        choices = {q(dir.file("tx5a.log"))};
        button(d, CImportFileDlg::IDC_BROWSE_SOURCE)->click();
        d->LoadCheck()->setChecked(true);
        // The station dialog comes up only after the import dialog is accepted, so its handler
        // must be waiting before that Ok is clicked.
        onModal<CContestSettingsDlg>([&](CContestSettingsDlg* settings) {
            ++stationDialogs;
            clickOk(settings);
        });
        clickOk(d);
    });
    boxes.answers = {platform::IDYES}; // close the open log
    action(32855)->trigger();
    // An open log alone would prove nothing, since CQWW.qx4 was open at the start; the path must
    // also have moved to the imported file. On a timeout the last message box explains the
    // failure.
    ASSERT_TRUE(waitFor([&] { return frame->IsLogOpen() && frame->GetLastLogPath() == dir.file("tx5a.qx4"); }))
        << (boxes.boxes.empty() ? std::string() : boxes.boxes.back().text);
    const std::string question = "It is mandatory to close the current opened log file\nin order to import a "
                                 "file.\nDo you want to close it now?";
    // Other boxes may appear during the import, so the question is searched for instead of
    // expected at a fixed position.
    EXPECT_TRUE(std::any_of(boxes.boxes.begin(), boxes.boxes.end(), [&](const auto& b) { return b.text == question; }));
    EXPECT_EQ(source, folder());
    EXPECT_EQ(target, folder());
    EXPECT_EQ(stationDialogs, 1);
    EXPECT_EQ(LOG_getQsoCount(), 2);
    EXPECT_EQ(LOG_getHeader()->nContestId, QX_CONTEST_DXPEDITION_HF);
    EXPECT_STREQ(LOG_getQso(1)->szLoggedCall, "K1ZZ");
}

TEST_F(ImportFromFrame, DroppedCabrilloFileGoesToTheImportDialog)
{
    openLog("CQWW.qx4");
    qxtest::writeFile(dir.file("FIELD.LOG"), kCabrillo);
    // With a log open, the drop first asks to close it. No ends the matter before any import
    // dialog is shown.
    boxes.answers = {platform::IDNO};
    EXPECT_TRUE(drop(frame.get(), {dir.file("FIELD.LOG")}));
    EXPECT_TRUE(frame->IsLogOpen()); // No keeps the log

    std::string source, target;
    onModal<CImportFileDlg>([&](CImportFileDlg* d) {
        source = d->SourceEdit()->text().toStdString();
        target = d->TargetEdit()->text().toStdString();
        // Cancelling here comes after the log was closed, and the log is not reopened: the checks
        // below find no open log and no FIELD.qx4.
        d->reject();
    });
    boxes.answers = {platform::IDYES};
    // The first file decides what the drop does, so the log named second is not opened.
    drop(frame.get(), {dir.file("FIELD.LOG"), dir.file("CQWW.qx4")});
    EXPECT_EQ(source, dir.file("FIELD.LOG"));
    EXPECT_EQ(target, dir.file("FIELD.qx4"));
    EXPECT_FALSE(frame->IsLogOpen());
    EXPECT_FALSE(fs::exists(dir.file("FIELD.qx4")));
    EXPECT_EQ(frame->GetLastLogPath(), dir.file("CQWW.qx4")); // the next start opens no Cabrillo file

    // A dropped log opens; any other file is ignored.
    const size_t asked = boxes.boxes.size();
    // An unchanged box count shows that a foreign file raises neither a question nor an error.
    drop(frame.get(), {dir.file("notes.txt")});
    EXPECT_EQ(boxes.boxes.size(), asked);
    // Opening a log by a drop brings up the station dialog, which has to be confirmed before the
    // log counts as open.
    onModal<CContestSettingsDlg>([](CContestSettingsDlg* settings) { clickOk(settings); });
    drop(frame.get(), {dir.file("CQWW.qx4")});
    ASSERT_TRUE(waitFor([&] { return frame->IsLogOpen(); }));
    EXPECT_EQ(frame->GetLastLogPath(), dir.file("CQWW.qx4"));
}

TEST_F(ImportFromFrame, ExportsFromTheFileMenu)
{
    openLog("CQWW.qx4");
    // The File menu is reached as the parent of one of its actions, so the cast fails if that
    // action belongs to something else.
    QMenu* file = qobject_cast<QMenu*>(action(57600)->parent());
    ASSERT_TRUE(file);
    // The menu is never popped up in the test, so the signal that refreshes its entries is sent by
    // hand.
    emit file->aboutToShow();
    EXPECT_TRUE(action(33274)->isVisible());

    std::string presetSource, presetTarget;
    onModal<CExportFileDlg>([&](CExportFileDlg* d) {
        // The presets are read before the fields are overwritten and compared once the dialog is
        // closed.
        presetSource = d->SourceEdit()->text().toStdString();
        presetTarget = d->TargetEdit()->text().toStdString();
        d->SourceEdit()->setText(q(dir.file("CQWW.qx4")));
        d->TargetEdit()->setText(q(dir.file("CQWW.qxb")));
        clickOk(d);
    });
    action(33427)->trigger();
    EXPECT_EQ(presetSource, folder());
    EXPECT_EQ(presetTarget, folder());
    // The size is a header of 7268 bytes plus 292 for each of the two QSOs, 7852 in all.
    EXPECT_EQ(qxtest::readFile(dir.file("CQWW.qxb")).size(), 7268u + 2 * 292u);

    onModal<CQxToEditestDlg>([&](CQxToEditestDlg* d) {
        d->LogEdit()->setText(q(dir.file("CQWW.qx4")));
        d->EditestEdit()->setText(q(dir.file("CQWW.bin")));
        clickOk(d);
    });
    action(32793)->trigger();
    // An Editest file has no header here: two records of 68 bytes make 136.
    EXPECT_EQ(qxtest::readFile(dir.file("CQWW.bin")).size(), 2 * 68u);

    onModal<CExportFileDlg>([&](CExportFileDlg* d) { clickOk(d); });
    const size_t before = boxes.boxes.size();
    action(33274)->trigger();
    ASSERT_EQ(boxes.boxes.size(), before + 1);
    EXPECT_EQ(boxes.boxes.back().text, "Conversion to QX v2 in not supported yet, sorry");

    ASSERT_TRUE(frame->CloseLog());
    // Closing the log does not by itself prove the entries are up to date; the signal is sent
    // again so that they are set for the closed state.
    emit file->aboutToShow();
    EXPECT_FALSE(action(33274)->isVisible()); // version 2 is offered beside an open log only
    EXPECT_TRUE(action(33427)->isVisible());
}

} // namespace
