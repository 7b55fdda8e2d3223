// The main window's QTC commands: "Receive QTC..." (command 33046, Alt+L) and "Transmit
// QTC..." (33047, Ctrl+L), put into the Commands menu by its builder and shown in the logs
// that can receive or send QTCs, the modeless receive window an RTTY WAE log keeps, the QTC
// action message (0x8024) from the RTTY window and the entry line, and the WAE messages
// editor (33364, Options menu).
#pragma once
#include <cstdint>
#include <memory>

class QAction;
class QMenu;
class CQtcReceiveDlg;
namespace qxui {
class CQxFrameBase;
}

class CQtcCommands {
public:
    explicit CQtcCommands(qxui::CQxFrameBase& frame);
    // The QTC items at their place in the Commands menu.
    void AddMenuItems(QMenu* commands);
    ~CQtcCommands();
    CQtcCommands(const CQtcCommands&) = delete;
    CQtcCommands& operator=(const CQtcCommands&) = delete;

    // With the information windows: the modeless window of an RTTY WAE log, the menu.
    void OnLogOpened();
    void OnLogClosed();

    // The log's contest lets this station receive QTCs.
    bool IsReceivingPossible() const;
    // The log's contest lets this station send QTCs.
    bool IsSendingPossible() const;
    // 0 no modeless receive window, 1 one without its window, 2 its window open.
    int GetReceiveDialogState() const;
    // Alt+L: the worked grid squares in locator contests, else Receive QTC when possible.
    void OnAltL();
    void OnReceiveQtc();
    void OnTransmitQtc();
    void OnQtcAction(uintptr_t what, intptr_t value);
    CQtcReceiveDlg* ModelessReceiveDlg() const { return m_modeless.get(); }
    QAction* MenuAction() const { return m_menuAction; }

private:
    // After a QTC window ended with its final message: the entry QSO is completed and logged.
    void logEntryQso(bool onEntry, int64_t startTime);

    qxui::CQxFrameBase& m_frame;
    QAction* m_menuAction = nullptr;
    QAction* m_receive = nullptr;
    QAction* m_transmit = nullptr;
    std::unique_ptr<CQtcReceiveDlg> m_modeless;
};

// The WAE messages editor the QTC windows open (made by the start-up wiring).
void QTCUI_installMessagesEditor();
