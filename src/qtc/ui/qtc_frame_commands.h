// The main window's QTC commands: "Receive QTC..." (command 33046, Alt+L) in the Commands
// menu of the logs that can receive QTCs, the modeless receive window an RTTY WAE log
// keeps, and the QTC action message (0x8024) from the RTTY window and the entry line.
#pragma once
#include <cstdint>
#include <memory>

class QAction;
class QMenuBar;
class CQtcReceiveDlg;
namespace qxui {
class CQxFrame;
}

class CQtcCommands {
public:
    CQtcCommands(qxui::CQxFrame& frame, QMenuBar* menuBar);
    ~CQtcCommands();
    CQtcCommands(const CQtcCommands&) = delete;
    CQtcCommands& operator=(const CQtcCommands&) = delete;

    // With the information windows: the modeless window of an RTTY WAE log, the menu.
    void OnLogOpened();
    void OnLogClosed();

    // The log's contest lets this station receive QTCs.
    bool IsReceivingPossible() const;
    // 0 no modeless receive window, 1 one without its window, 2 its window open.
    int GetReceiveDialogState() const;
    // Alt+L: the worked grid squares in locator contests, else Receive QTC when possible.
    void OnAltL();
    void OnReceiveQtc();
    void OnQtcAction(uintptr_t what, intptr_t value);
    CQtcReceiveDlg* ModelessReceiveDlg() const { return m_modeless.get(); }
    QAction* MenuAction() const { return m_menuAction; }

private:
    qxui::CQxFrame& m_frame;
    QAction* m_menuAction = nullptr;
    QAction* m_receive = nullptr;
    std::unique_ptr<CQtcReceiveDlg> m_modeless;
};
