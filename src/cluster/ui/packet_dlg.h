// The DX-cluster terminal ("DX-Cluster (Alt+T)"): a modeless window owned by the main
// window with a command line and its ten-command history, the SH/DX and band buttons, WWV
// and WCY, and eight macro buttons (Shift-click edits one in CPacketMacroDlg). What it
// sends goes to the cluster ports and, when not blocked, to the station holding the
// cluster connection over the LAN. Received text is shown by the packet window.
#pragma once
#include "foundation/ui/extended_dialog.h"
#include "foundation/ui/red_caption_dialog.h"

#include <string>
#include <vector>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class CPacketMacroDlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum { IDD = 406, IDC_TITLE = 1346, IDC_MACRO = 1487 };
    explicit CPacketMacroDlg(QWidget* parent = nullptr);
    std::string m_title;
    std::string m_macro; // one line per line of the editor, joined with "\n"

    QLineEdit* TitleEdit() const { return m_titleEdit; }
    QPlainTextEdit* MacroEdit() const { return m_macroEdit; }
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_titleEdit;
    QPlainTextEdit* m_macroEdit;
};

class CPacketDlg : public CRedCaptionDialog {
    Q_OBJECT
public:
    enum { IDD = 210, IDC_COMMAND = 1081, IDC_CONN = 6, IDC_BYE = 7, IDC_SHDX = 8, IDC_BAND_FIRST = 9, IDC_WWV = 15,
           IDC_WCY = 16, IDC_MACRO_FIRST = 17, MACRO_COUNT = 8, HISTORY_SIZE = 10 };
    // The stored line separator of a macro: the four characters backslash r backslash n.
    static constexpr const char* kMacroSeparator = "\\r\\n";

    explicit CPacketDlg(QWidget* owner);
    // Shows or hides the terminal and saves its position.
    void ShowTerminal(bool show);
    void FocusEntry();
    void SendAndShare(const std::string& text);
    void AddToHistory(const std::string& command);
    void SendShowDx(const std::string& band);
    // Shift held: edit the macro; otherwise send it.
    void RunMacro(int index, bool edit);
    // Enter in the command line.
    void SendCommand();
    void HistoryOlder();
    void HistoryNewer();

    QLineEdit* CommandLine() const { return m_command; }
    QPushButton* Button(int id) const;
    const std::vector<std::string>& History() const { return m_history; }
    static std::string MacroKey(int index) { return "Macro" + std::to_string(index); }
    static std::string TitleKey(int index) { return "Title" + std::to_string(index); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void reject() override;

private:
    void savePosition();
    void showHistoryEntry();
    void runControlCharacter(char c);

    QLineEdit* m_command;
    std::vector<QPushButton*> m_buttons;
    std::vector<std::string> m_history{std::string()};
    int m_historyPos = 0;
    std::string m_defaultTitle;
    QWidget* m_owner;
    bool m_positionReady = false;
};

class QMenu;
// Adds "DX cluster" to a menu: the terminal's shortcuts (command syntax, spots count, solar
// infos count) and "Additional local skimmers...".
QMenu* PACKETUI_addClusterMenu(QMenu* parent);
