// The base of every list report: one list (control 1361) that stretches as the dialog
// grows or shrinks vertically, copy of the list as text and SYLK (Ctrl+C), a picture of
// the window (Ctrl+P), the report opened outside the program (Ctrl+O), a web look-up of a
// callsign, refresh (F5, Ctrl+R), the keys the operator types passed on to the entry line
// of the main window, and the window's place and size kept under the settings section
// the derived dialog names. While one runs, the main window's report-open flag is set.
#pragma once
#include "foundation/ui/extended_dialog.h"

#include <functional>
#include <string>

class QTreeWidget;
class QPushButton;
class QBoxLayout;
class QKeyEvent;

class CGenericReportDlg : public CExtendedDialog {
    Q_OBJECT
public:
    static constexpr int IDC_REFRESH_REPORT = 1377;

    CGenericReportDlg(int templateId, const char* settingsSection, QWidget* parent);
    ~CGenericReportDlg() override;

    QTreeWidget* List() const { return m_list; }
    // The list as text: the named columns' titles, then one line per row; cells separated
    // by tabs, lines by "\n". Columns of width 0 are left out.
    std::string ListText() const;
    // Opens the report file outside the program; without one, the list is written to a
    // temporary text file and that is opened. False (after a box) when that failed. The
    // opened file's path goes to path when given.
    virtual bool OnOpenInNotepad(std::string* path = nullptr);
    // The copy command (control 4, Ctrl+C).
    void OnCopy();
    // Rebuilds the report; the base does nothing.
    virtual void OnRefresh();

    // The copy of the list: plain text (tab-separated, CR LF) and SYLK records, from
    // column m_firstCopiedColumn on; empty texts when there is nothing to copy.
    void BuildCopyTexts(std::string& plain, std::string& sylk) const;
    void CopyToClipboard();
    // The window as a picture; refused with a box when the window is not fully visible.
    bool CopyPictureToClipboard();
    // Two web pages about the callsign, when the private features option is on.
    void LookupCallsignOnWeb(const std::string& callsign);
    // Hands a page, file or address to the desktop (the HTML browser for pages when asked).
    bool ShellOpen(const std::string& target, bool htmlBrowser);

    // Runs the dialog with the main window's report-open flag set.
    int DoModal();
    static bool IsReportOpen();

    std::string m_reportFile;       // the report as a file; empty when there is none
    int m_firstCopiedColumn = 2;    // negative: no copy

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
