// The QSO notes' dialogs: writing a note on the QSO under the entry cursor (Alt+N), and
// the notes report, which lists the notes of a notes file with their QSOs, moves the entry
// cursor to a note's QSO on a double click and edits a note's text on Alt+N.
#pragma once
#include "foundation/ui/extended_dialog.h"
#include "refdata/ui/generic_report_dlg.h"

#include <string>

class QLineEdit;
class QKeyEvent;
struct tagNOTE;

class CNoteDlg : public CExtendedDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 168;
    static constexpr int IDC_NOTE = 1028;
    static constexpr int kMaxText = 80;

    explicit CNoteDlg(QWidget* parent = nullptr);
    QLineEdit* Edit() const { return m_edit; }

    std::string m_text;

protected:
    // Write: the note goes to the log's notes file and to the other stations.
    void accept() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_edit = nullptr;
};

class CNotesReportDlg : public CGenericReportDlg {
    Q_OBJECT
public:
    static constexpr int IDD = 497;

    explicit CNotesReportDlg(QWidget* parent = nullptr);

    // One row per note of the notes list.
    void FillList();
    // A double click on a row, with the modifier keys held.
    void OnRowActivated(int row, Qt::KeyboardModifiers modifiers);
    // Alt+N: edits the selected row's note.
    void EditSelectedNote();

protected:
    void showEvent(QShowEvent* event) override;
    bool HandleReportKey(QKeyEvent* key) override;

private:
    static QString RemarkOf(const tagNOTE& note);
    bool m_filled = false;
};

// Shows the notes report when the notes module has read a file.
void NOTEUI_install(QWidget* frame);
void NOTEUI_uninstall();
// "Write a note regarding this QSO..." (Alt+N).
void NOTEUI_writeNote(QWidget* parent);
// "Open a different notes file...": a notes file chosen in the log's folder.
void NOTEUI_openOtherNotes(QWidget* parent);
