// The two sides of a LAN file transfer on screen: the download dialog (modal, "Downloading
// from %s...") and the upload window ("Uploading to %s..."), which the main window opens
// by itself on a request and which never takes the focus from the entry line. Both run
// their session (network/xfer_transfer.h) on a 1 s timer; the main window hands them the
// transfer records (XFERUI_onMessage).
#pragma once
#include "network/xfer_transfer.h"

#include <QDialog>
#include <memory>

class QLabel;
class QProgressBar;
class QTimer;
namespace platform {
struct PostedMessage;
}
namespace qxui {
class CQxFrameBase;
}

class CXferDialog : public QDialog {
public:
    ~CXferDialog() override;
    // One step of the 1 s timer (tests call it to play the clock).
    void Tick();
    void OnRecord(int code, int number, const char* text);
    CXferSession& Session() { return *m_session; }
    // The timer's period; tests shorten it.
    static int& TickMilliseconds();

protected:
    CXferDialog(std::unique_ptr<CXferSession> session, const char* caption, QWidget* parent);
    void StartTimer();
    void Update();
    // Called once when the session is over.
    virtual void Finished() = 0;
    void reject() override;

    std::unique_ptr<CXferSession> m_session;
    QLabel* m_text = nullptr;
    QProgressBar* m_progress = nullptr;
    QTimer* m_timer = nullptr;
    bool m_finished = false;
};

class CXferReqFileDlg : public CXferDialog {
public:
    CXferReqFileDlg(const std::string& peer, const std::string& item, const std::string& destinationFolder,
                    QWidget* parent);
    ~CXferReqFileDlg() override;
    // Runs the download; 1 when the file was unpacked.
    int DoModal();
    // The running download, null when none.
    static CXferReqFileDlg* Running();

protected:
    void Finished() override;
};

class CXferSendFileDlg : public CXferDialog {
public:
    CXferSendFileDlg(const std::string& peer, const std::string& item, qxui::CQxFrameBase* frame);
    ~CXferSendFileDlg() override;
    void Start();

protected:
    void Finished() override;

private:
    qxui::CQxFrameBase* m_frame;
};

// The main window's side: the records of 32811 and 32812 (freed here), the uploads they
// start, and the "Download Files through the Network..." command (33451).
void XFERUI_onMessage(qxui::CQxFrameBase& frame, const platform::PostedMessage& m);
void XFERUI_addCommands(qxui::CQxFrameBase& frame);
// The failing side's CANCELs, spaced on the event loop (made by the start-up wiring).
void XFERUI_installCancelSender();
