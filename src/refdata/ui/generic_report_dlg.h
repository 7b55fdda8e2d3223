// The resizable report dialog that the log checks show their findings in: one list
// (control 1361), its text opened as a temporary text file with the desktop's default
// program or copied to the clipboard as tab-separated text, and the window's place and
// size kept under the settings section the derived dialog names.
#pragma once
#include "foundation/windows/extended_dialog.h"

#include <string>

class QTreeWidget;
class QPushButton;
class QBoxLayout;
class QKeyEvent;

class CGenericReportDlg : public CExtendedDialog {
    Q_OBJECT
public:
    CGenericReportDlg(int templateId, const char* settingsSection, QWidget* parent);

    QTreeWidget* List() const { return m_list; }
    // The list as text: the named columns' titles, then one line per row; cells separated
    // by tabs, lines by "\n". Columns of width 0 are left out.
    std::string ListText() const;
    // Writes the list to a temporary text file and hands it to the desktop; false (after a
    // box) when that failed. The file's path goes to path when given.
    bool OnOpenInNotepad(std::string* path = nullptr);
    void OnCopy();

protected:
    // The derived dialog puts its own buttons in front of the base's.
    QBoxLayout* ButtonRow() const { return m_buttonRow; }
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The dialog's own keys, seen before the list sees them; true when handled.
    virtual bool HandleReportKey(QKeyEvent* key);

private:
    std::string m_section;
    QTreeWidget* m_list = nullptr;
    QBoxLayout* m_buttonRow = nullptr;
    bool m_placed = false;
};
