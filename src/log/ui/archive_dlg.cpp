/*
 * Lets the user pick which contest file types go into a ZIP archive, then builds that archive.
 * ARCHIVE_run loads the stored type mask into the dialog, and the dialog hands back a mask with
 * one bit per ticked type plus the "extended" choice. Questions about audio may then take the
 * audio bit out before the ZIP file is created. The remaining types are added in bit order while a
 * progress window steps once per type. The dialog object outlives its own closing here, because
 * its caption and labels serve the progress window.
 */
#include "log/ui/archive_dlg.h"

#include "foundation/ui/qt_platform.h"
#include "audio/recorder_engine.h"
#include "foundation/file_utils.h"
#include "foundation/settings_store.h"
#include "foundation/string_table.h"
#include "foundation/system_services.h"
#include "foundation/ui/child_wnd.h"
#include "foundation/ui/progress_wnd.h"
#include "platform/message_box.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <ctime>

namespace {

// A type's label is its check box text up to the first ")".
std::string archiveLabelOf(const std::string& text)
{
    // Keeps the closing bracket: a text such as "Notes (.txt) of the log" gives "Notes (.txt)". A
    // text without ")" is used whole.
    const size_t close = text.find(')');
    return close == std::string::npos ? text : text.substr(0, close + 1);
}

// Callers test for Cancel and No and treat what is left as Yes.
int archiveAsk(const std::string& text)
{
    return platform::messageBox(text, "Quoxtera", platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION);
}

// Lets the progress window show the type being taken before its files go in.
void archivePause(int ms)
{
    // A nested event loop, not a sleep, so that paint events are still handled during the wait.
    // Other events are delivered too.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

CArchiveDlg::CArchiveDlg(QWidget* parent) : CExtendedDialog(IDD, parent)
{
    SetCaption("Archive...");
    SetHelpTopic("Menu:File_open#Archive");
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    for (int bit = 0; bit < ARCHIVE_TYPE_COUNT; ++bit) {
        const tagARCHIVE_TYPE& type = ARCHIVE_TYPES[bit];
        auto* box = new QCheckBox(this);
        // The object name is the control id in decimal; Check() finds a box by that name, so the
        // two must stay in step.
        box->setObjectName(QString::number(type.controlId));
        m_boxes[bit] = box;
        if (bit == ARCHIVE_BIT_LOG) {
            // The log's box has no text of its own: a label beside it names it.
            auto* row = new QHBoxLayout;
            row->addWidget(box);
            auto* label = new QLabel(qxui::fromLocal8(type.text), this);
            label->setObjectName(QString::number(IDC_LOG_LABEL));
            row->addWidget(label, 1);
            grid->addLayout(row, 0, 0);
            continue;
        }
        box->setText(qxui::fromLocal8(type.text));
        // Audio gets a row of its own across both columns. The other types fill columns of 11 by
        // bit number: bit 13 goes to row 13 % 11 = 2, column 13 / 11 = 1.
        const int place = bit == ARCHIVE_BIT_AUDIO ? -1 : bit;
        if (place < 0)
            grid->addWidget(box, (ARCHIVE_TYPE_COUNT + 1) / 2, 0, 1, 2);
        else
            grid->addWidget(box, place % 11, place / 11);
    }
    layout->addLayout(grid);
    auto* extended = new QCheckBox(QStringLiteral("Extend to all selected file types in the log directory that do not "
                                                  "have the current log name"),
                                   this);
    extended->setObjectName(QString::number(IDC_EXTENDED));
    layout->addWidget(extended);
    layout->addWidget(new QLabel(QStringLiteral("Ctrl+A: select all (audio excepted) - Ctrl+Shift+A: clear all"), this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CArchiveDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CArchiveDlg::reject);
}

// Looks a box up by the object name set in the constructor; null when no check box has that id.
QCheckBox* CArchiveDlg::Check(int id) const { return findChild<QCheckBox*>(QString::number(id)); }

void CArchiveDlg::showEvent(QShowEvent* event)
{
    CExtendedDialog::showEvent(event);
    // A dialog can be shown more than once. Only the first show loads the members into the boxes,
    // so a later one does not undo the user's ticks.
    if (m_initialised)
        return;
    m_initialised = true;
    m_caption = qxui::toLocal8(windowTitle());
    // Cuts a bracketed hint off the title, so "Archive... [x]" becomes "Archive...", the form the
    // progress window uses as its caption.
    const size_t hint = m_caption.find(" [");
    if (hint != std::string::npos)
        m_caption.resize(hint);
    for (int bit = 0; bit < ARCHIVE_TYPE_COUNT; ++bit) {
        m_labels[bit] = archiveLabelOf(ARCHIVE_TYPES[bit].text);
        // The shift binds tighter than the &, so this tests one bit: a mask of 5 ticks the boxes
        // of bits 0 and 2.
        m_boxes[bit]->setChecked(m_mask >> bit & 1);
    }
    // The log is part of the archive whatever the stored mask says. A disabled box still reports
    // its tick, so accept() puts the log's bit into the mask.
    m_boxes[ARCHIVE_BIT_LOG]->setChecked(true);
    m_boxes[ARCHIVE_BIT_LOG]->setEnabled(false);
    Check(IDC_EXTENDED)->setChecked(m_extended != 0);
}

bool CArchiveDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        // Other modifier bits, such as the keypad's, are dropped so that the exact comparisons
        // below still match.
        const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        if ((widget == this || isAncestorOf(widget)) && key->key() == Qt::Key_A &&
            (mods == Qt::ControlModifier || mods == (Qt::ControlModifier | Qt::ShiftModifier))) {
            const bool tick = mods == Qt::ControlModifier;
            for (int bit = 0; bit < ARCHIVE_TYPE_COUNT; ++bit) {
                // Ctrl+A leaves the audio box as it is, ticked or not, and Ctrl+Shift+A leaves the
                // log's box ticked.
                if (tick && bit != ARCHIVE_BIT_AUDIO)
                    m_boxes[bit]->setChecked(true);
                else if (!tick && bit != ARCHIVE_BIT_LOG)
                    m_boxes[bit]->setChecked(false);
            }
            // The key is used up here, so a focused child does not act on it as well.
            return true;
        }
    }
    return CExtendedDialog::eventFilter(watched, event);
}

void CArchiveDlg::accept()
{
    // Rebuilt from the boxes, so bits at or above ARCHIVE_TYPE_COUNT in a stored mask do not
    // survive OK. Cancel does not come through here and leaves the mask as the caller set it.
    m_mask = 0;
    for (int bit = 0; bit < ARCHIVE_TYPE_COUNT; ++bit)
        if (m_boxes[bit]->isChecked())
            m_mask |= 1u << bit;
    m_extended = Check(IDC_EXTENDED)->isChecked() ? 1 : 0;
    CExtendedDialog::accept();
}

// Returns a reference to the one shared function, so assigning to the result installs the hook. It
// must not be set to an empty function, since calling that throws std::bad_function_call.
std::function<int()>& ARCHIVE_stopRecordingHook()
{
    // Without the recorder's window nothing records: stopped (0).
    static std::function<int()> hook = [] { return 0; };
    return hook;
}

void ARCHIVE_pumpProgress(CProgressWnd* window)
{
    if (window)
        window->PumpMessages(false);
}

void ARCHIVE_onZipProgress(CProgressWnd* window) { ARCHIVE_pumpProgress(window); }

void ARCHIVE_run()
{
    QWidget* parent = CChildWnd::Context().mainWindow;
    int stored = int(ARCHIVE_DEFAULT_MASK);
    QxSettings().GetSettingInt(SECTION_Archive, KEY_Archive_FileList, int(ARCHIVE_DEFAULT_MASK), stored);
    CArchiveDlg dialog(parent);
    dialog.m_mask = uint32_t(stored);
    if (dialog.DoModal() != 1 || dialog.m_mask == 0)
        return;
    uint32_t mask = dialog.m_mask;
    const int extended = dialog.m_extended;
    // Saved before the audio questions: answering No there drops audio from this run only, and its
    // box is ticked again next time.
    QxSettings().WriteSettingInt(SECTION_Archive, KEY_Archive_FileList, int(mask));
    const uint32_t audio = 1u << ARCHIVE_BIT_AUDIO;
    const std::string cancelLine = APP_string(59000, "- [Cancel] to cancel the archiving process.");

    if ((mask & audio) && LIBMP3_isRecording()) {
        const int answer = archiveAsk(
            APP_string(58997, "An audio recording is in progress. It must be stopped to be archived.") + "\n\n" +
            APP_string(58998, "- [Yes] to stop the recording and archive the audio file.") + "\n" +
            APP_string(58999, "- [No] not to stop the recording and the audio file won't be archived.") + "\n" +
            cancelLine);
        if (answer == platform::IDCANCEL)
            return;
        if (answer == platform::IDNO) {
            mask &= ~audio;
        } else {
            const std::function<int()>& stop = ARCHIVE_stopRecordingHook();
            // Nonzero means the recording goes on; the archive is then made without audio rather
            // than given up.
            if (stop() != 0) {
                platform::messageBox("The audio recording could not be stopped: the audio recordings are not "
                                     "archived.",
                                     "Quoxtera", platform::MB_OK | platform::MB_ICONWARNING);
                mask &= ~audio;
            }
        }
    }
    // Reached with the audio bit only if the recording question left it in. There is no ZIP writer
    // yet, hence the null; a nonzero result brings up the question. Cancel still leaves no archive
    // behind, as the file is created further down.
    if ((mask & audio) && ARCHIVE_addMatchingFiles(nullptr, ARCHIVE_AUDIO_PATTERN, "mp3", extended, 1)) {
        const int answer =
            archiveAsk(APP_string(59003, "Audio recordings (mp3) are often very large and it can take some time to "
                                         "compress them. Do you want to proceed anyway?") +
                       "\n\n" + APP_string(59004, "- [Yes] to continue") + "\n" +
                       APP_string(59005, "- [No] not to archive the audio recordings (.mp3)") + "\n" + cancelLine);
        if (answer == platform::IDCANCEL)
            return;
        if (answer == platform::IDNO)
            mask &= ~audio;
    }

    const std::string zipPath = ARCHIVE_zipPath(QxSettings().GetLogFullPath(), int64_t(std::time(nullptr)));
    CZipWriter zip;
    if (!zip.Create(zipPath)) {
        platform::messageBox(APP_string(59002, "Unable to create the zipped archive file."), "Quoxtera",
                             platform::MB_OK | platform::MB_ICONERROR);
        return;
    }
    int count = 0;
    // One progress step per set bit: a mask of binary 1011 gives a range of 3. The mask came from
    // accept(), so each bit counted here has its turn in the loop below.
    for (int bit = 0; bit < 32; ++bit)
        count += int(mask >> bit & 1);
    CProgressWnd progress;
    progress.BeginModal(dialog.m_caption, false, false);
    progress.SetRange(0, count, 1);
    progress.SetText(APP_string(57628, "In progress..."));
    progress.Layout(1, 390);
    // The hook holds a reference to the progress window, which is destroyed before the writer
    // because it is declared after it. The hook therefore has to be cleared before this function
    // ends.
    zip.SetProgressHook([&progress] { ARCHIVE_onZipProgress(&progress); });
    for (int bit = 0; bit < ARCHIVE_TYPE_COUNT; ++bit) {
        if (!(mask >> bit & 1))
            continue;
        progress.SetText(dialog.m_labels[bit]);
        archivePause(100);
        if (ARCHIVE_addType(zip, bit, extended))
            break; // what went in so far stays in the archive
        progress.Step();
        progress.PumpMessages(false);
    }
    // Closed while the window and the hook are still in place, so the writer can go on reporting
    // progress. The result decides between the error message and the clipboard.
    const int closed = zip.Close();
    zip.SetProgressHook({});
    progress.DestroyWindow();
    if (closed != 0) {
        ARCHIVE_showZipError(zip, closed, zipPath);
        return;
    }
    TOOLS_copyToClipboard(zipPath);
}
