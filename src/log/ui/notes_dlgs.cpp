/*
 * Connects the user to the notes module: one dialog takes a note's text and passes it to
 * NETWORK_sendNote, another lists the loaded notes and acts on the chosen one. The report is not
 * opened directly by the commands here; NOTEUI_install registers a hook with the notes module, and
 * the hook runs the report. Within the report a row's index is also the index of its note, and
 * both the double click and the edit command rely on that. Work for the main window is posted as
 * messages instead of being called directly.
 */
#include "log/ui/notes_dlgs.h"

#include "foundation/ui/qt_platform.h"
#include "foundation/file_utils.h"
#include "foundation/frame_messages.h"
#include "foundation/string_table.h"
#include "foundation/ui/generic_string_dlg.h"
#include "log/entry/entry_keys.h"
#include "log/housekeeping/qso_notes.h"
#include "log/file/log_file.h"
#include "network/protocol_messages.h"
#include "platform/message_box.h"
#include "platform/post_queue.h"

#include <QBoxLayout>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr int kNoteKeyF1 = 368; // the entry line's code of F1; F2 to F7 follow
constexpr int kNoteModShift = 1;
// The index counts the hidden first column. It must match the position of the remark in kColumns
// and in the strings FillList builds.
constexpr int kNoteRemarkColumn = 7;
constexpr int kNoteEnterKey = 13;

// The QPointer turns null by itself when the frame is destroyed, so a report opened after that has
// no parent instead of a dangling one.
QPointer<QWidget>& notesReportParent()
{
    static QPointer<QWidget> parent;
    return parent;
}

} // namespace

// The note dialog.

CNoteDlg::CNoteDlg(QWidget* parent) : CExtendedDialog(IDD, parent)
{
    SetHelpTopic("Menu:Messages#Write_a_note_regarding_this_QSO");
    SetCaption("Write a note for this QSO");
    auto* layout = new QHBoxLayout(this);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QString::number(IDC_NOTE));
    m_edit->setMaxLength(kMaxText);
    m_edit->setMinimumWidth(360);
    auto* write = new QPushButton(QStringLiteral("Write"), this);
    write->setObjectName(QStringLiteral("1"));
    write->setDefault(true);
    connect(write, &QPushButton::clicked, this, &CNoteDlg::accept);
    layout->addWidget(m_edit, 1);
    layout->addWidget(write);
}

void CNoteDlg::accept()
{
    // The cut is made before the conversion, so the limit counts characters and not bytes of the
    // local encoding.
    m_text = qxui::toLocal8(m_edit->text().left(kMaxText));
    if (!NETWORK_sendNote(m_text.c_str()))
        platform::messageBox("There is no QSO to attach the note to.", "Quoxtera",
                             platform::MB_OK | platform::MB_ICONWARNING);
    // Reached after a failed send too: the user gets the warning and then the dialog closes.
    CExtendedDialog::accept();
}

// Takes the function keys before the focused widget sees them. The widget test must come before
// the cast, since a filter can be handed objects that are not widgets.
bool CNoteDlg::eventFilter(QObject* watched, QEvent* event)
{
    // F1 to F7 send their messages while the note is typed.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        (watched == this || isAncestorOf(static_cast<QWidget*>(watched)))) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Other modifier bits, such as the keypad's, are masked out so that they do not spoil the
        // exact comparisons below. Combinations with Ctrl or Alt go on to the base class.
        const auto mods = key->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
        if ((mods == Qt::NoModifier || mods == Qt::ShiftModifier) && key->key() >= Qt::Key_F1 &&
            key->key() <= Qt::Key_F7) {
            // Shift+F3, for example, is forwarded as 368 + 2 = 370 with the shift flag 1.
            // Returning true then stops the key from reaching the note box.
            GetHooks().forwardKey(kNoteKeyF1 + (key->key() - Qt::Key_F1), mods == Qt::ShiftModifier ? kNoteModShift : 0);
            return true;
        }
    }
    return CExtendedDialog::eventFilter(watched, event);
}

// The notes report.

CNotesReportDlg::CNotesReportDlg(QWidget* parent) : CGenericReportDlg(IDD, "NotesReport", parent)
{
    SetCaption("Notes...");
    struct Column {
        unsigned id;
        const char* title;
        int width;
        bool right;
    };
    // The order is that of the strings in FillList. An id of 0 means the title is used as it is,
    // without asking the string table.
    static const Column kColumns[] = {{0, " ", 0, false},           {0, " ", 38, true},
                                      {58581, "QSO #", 50, true},   {58582, "Date", 70, false},
                                      {58583, "Time", 45, false},   {58584, "Band", 60, false},
                                      {58585, "Callsign", 80, false}, {58586, "Remark", 225, false}};
    QTreeWidget* list = List();
    list->setColumnCount(int(std::size(kColumns)));
    QStringList titles;
    for (const Column& c : kColumns)
        titles << qxui::fromLocal8(c.id ? APP_string(c.id, c.title) : std::string(c.title));
    list->setHeaderLabels(titles);
    for (int i = 0; i < int(std::size(kColumns)); ++i) {
        list->setColumnWidth(i, kColumns[i].width);
        if (kColumns[i].right)
            list->headerItem()->setTextAlignment(i, Qt::AlignRight | Qt::AlignVCenter);
    }
    list->setColumnHidden(0, true);
    // The signal carries no modifiers, so they are read from the keyboard state while the double
    // click is handled.
    connect(list, &QTreeWidget::itemDoubleClicked, this, [this, list](QTreeWidgetItem* item, int) {
        OnRowActivated(list->indexOfTopLevelItem(item), QGuiApplication::keyboardModifiers());
    });

    // The report offers Close and Copy.
    if (auto* notepad = findChild<QPushButton*>(QStringLiteral("3")))
        notepad->hide();
    auto* close = new QPushButton(QStringLiteral("Close\n[Esc]"), this);
    close->setObjectName(QStringLiteral("2"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    ButtonRow()->insertWidget(0, close);
    resize(720, 360);
}

QString CNotesReportDlg::RemarkOf(const tagNOTE& note)
{
    const QString text = qxui::fromLocal8(note.text);
    // With a writer "AB" the remark reads "[AB] text". The two-argument arg() fills both places in
    // one pass, so a "%2" inside the writer's name is not replaced.
    return note.szWriter[0] ? QStringLiteral("[%1] %2").arg(qxui::fromLocal8(note.szWriter), text) : text;
}

// Rebuilds the list from the notes module, one row per note in the module's order. Sorting the
// rows would break the match between row and note index. Setting m_filled first tells showEvent
// not to fill the list a second time.
void CNotesReportDlg::FillList()
{
    m_filled = true;
    QTreeWidget* list = List();
    list->clear();
    const int count = NOTE_getNoteCount();
    QList<QTreeWidgetItem*> items;
    items.reserve(count);
    for (int i = 0; i < count; ++i) {
        const tagNOTE& n = *NOTE_getNote(i);
        // Positions count from 0 and are shown from 1, so 0 reads "1". A negative one is shown in
        // brackets without its sign: -5 reads "(5)". Widening to 64 bits before negating keeps the
        // lowest 32-bit value from overflowing.
        const QString number = n.nPosition >= 0 ? QString::number(n.nPosition + 1)
                                                : QStringLiteral("(%1)").arg(-qint64(n.nPosition));
        auto* item = new QTreeWidgetItem(QStringList{
            QString(), QString::number(i + 1), number, qxui::fromLocal8(n.szDate), qxui::fromLocal8(n.szTime),
            QStringLiteral("%1 %2").arg(qxui::fromLocal8(n.szBand), qxui::fromLocal8(n.szMode)),
            qxui::fromLocal8(n.szCallsign), RemarkOf(n)});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        items.push_back(item);
    }
    list->addTopLevelItems(items);
}

void CNotesReportDlg::showEvent(QShowEvent* event)
{
    // A caller may have filled the list before showing the dialog; later shows keep the rows as
    // they are.
    if (!m_filled)
        FillList();
    CGenericReportDlg::showEvent(event);
}

// Moves to the note's QSO first and then does what the modifiers ask. Ctrl+Alt is tested before
// Ctrl, which would match it as well. The Enter key is posted, so it is handled after the move.
// The callsign's length is bounded by its array, so it needs no terminating zero.
void CNotesReportDlg::OnRowActivated(int row, Qt::KeyboardModifiers modifiers)
{
    const tagNOTE* note = NOTE_getNote(row);
    if (!note)
        return;
    if (QTreeWidgetItem* item = List()->topLevelItem(row))
        List()->scrollToItem(item);
    LOG_gotoQso(NOTE_getQsoNumber(*note));
    // Ctrl+Alt stores the QSO as Enter would; Ctrl alone looks the call up on the web.
    if ((modifiers & Qt::ControlModifier) && (modifiers & Qt::AltModifier))
        platform::postMessage(QXM_ROUTE_KEY, kNoteEnterKey, 0);
    else if (modifiers & Qt::ControlModifier)
        LookupCallsignOnWeb(std::string(note->szCallsign, strnlen(note->szCallsign, sizeof note->szCallsign)));
}

// Works on the selected row; a current row that is not selected does not count. Cancel or an empty
// text leaves the note as it was, so a note cannot be blanked this way.
void CNotesReportDlg::EditSelectedNote()
{
    QTreeWidgetItem* item = List()->currentItem();
    if (!item || !item->isSelected())
        return;
    const int row = List()->indexOfTopLevelItem(item);
    if (tagNOTE* note = NOTE_getNote(row)) {
        CGenericStringDlg dialog(APP_string(59033, "Note modification"), note->text,
                                 APP_string(59034, "Enter the new comment:"), 0, this);
        if (dialog.DoModal() == 1 && !dialog.GetText().empty()) {
            // The note is changed first because RemarkOf reads the new text from it for the row;
            // the file is saved last, with the change in it.
            NOTE_setText(*note, dialog.GetText());
            item->setText(kNoteRemarkColumn, RemarkOf(*note));
            NOTE_saveFile();
        }
    }
    // Also posted when the edit was cancelled, so the focus is asked back to the main window
    // either way.
    platform::postMessage(QXM_FOCUS_MAIN, 0, 0);
}

bool CNotesReportDlg::HandleReportKey(QKeyEvent* key)
{
    const auto mods = key->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
    // The match is exact: Alt+N with Shift or Ctrl held goes to the base class.
    if (mods == Qt::AltModifier && key->key() == Qt::Key_N) {
        EditSelectedNote();
        return true;
    }
    // Pressing Alt by itself is the start of Alt+N, so it is reported as not handled and the base
    // class does not see it.
    if (key->key() == Qt::Key_Alt)
        return false;
    return CGenericReportDlg::HandleReportKey(key);
}

// Commands.

void NOTEUI_install(QWidget* frame)
{
    notesReportParent() = frame;
    // The parent is looked up when the hook runs, not when it is installed. The report is modal,
    // so the hook returns once it is closed.
    NOTE_setReportHook([] {
        CNotesReportDlg dialog(notesReportParent().data());
        dialog.DoModal();
    });
}

void NOTEUI_uninstall()
{
    NOTE_setReportHook({});
    notesReportParent() = nullptr;
}

// Does nothing while no log is open, which shows as an empty log path.
void NOTEUI_writeNote(QWidget* parent)
{
    if (LOG_getFilePath().empty())
        return;
    CNoteDlg dialog(parent);
    dialog.DoModal();
}

void NOTEUI_openOtherNotes(QWidget* parent)
{
    std::string folder;
    TOOLS_getFolder(LOG_getFilePath(), folder);
    std::string filter = APP_string(58879, "QX notes (*.not)|*.not|");
    // The string has a label and a pattern split by "|", while Qt takes the pattern from the
    // brackets in the label. "QX notes (*.not)|*.not|" becomes "QX notes (*.not)"; a text without
    // "|" is kept whole.
    filter = filter.substr(0, filter.find('|'));
    QFileDialog dialog(parent, QString(), qxui::fromLocal8(folder), qxui::fromLocal8(filter));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("not"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // Loading is all that is asked for here; the report comes up through the hook set by
    // NOTEUI_install.
    NOTE_loadFile(qxui::toLocal8(dialog.selectedFiles().first()).c_str());
}
