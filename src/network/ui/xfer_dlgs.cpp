/*
 * Puts progress windows on file transfers between stations and routes posted transfer messages to
 * them. Timer ticks, incoming records and the Cancel button each go to the session first and then
 * to Update(), which redraws and calls Finished() once when the outcome is done. A download runs
 * modally and is found through runningDownload(); uploads are modeless windows found by peer name
 * in the XFER registry. XFERUI_onMessage opens an upload on a request and hands later records to
 * the matching window.
 */
#include "network/ui/xfer_dlgs.h"

#include "foundation/ui/main_frame_base.h"
#include "foundation/ui/qt_platform.h"
#include "foundation/frame_messages.h"
#include "foundation/string_table.h"
#include "log/log_tools.h"
#include "network/protocol_messages.h"
#include "network/ui/download_files_dlg.h"
#include "platform/message_box.h"
#include "platform/post_queue.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// The QPointer turns null if the dialog is destroyed, so Running() cannot return a dangling
// pointer.
QPointer<CXferReqFileDlg>& runningDownload()
{
    static QPointer<CXferReqFileDlg> dialog;
    return dialog;
}

// The pattern must hold one %s and no other conversion; a result over 511 bytes is cut off.
std::string captionFor(const char* pattern, const std::string& peer)
{
    char text[512];
    std::snprintf(text, sizeof text, pattern, peer.c_str());
    return text;
}

} // namespace

// Returned by reference so a caller can change the period; a running timer picks it up at its next
// start().
int& CXferDialog::TickMilliseconds()
{
    static int period = 1000;
    return period;
}

CXferDialog::CXferDialog(std::unique_ptr<CXferSession> session, const char* caption, QWidget* parent)
    : QDialog(parent), m_session(std::move(session))
{
    setWindowTitle(qxui::fromLocal8(captionFor(caption, m_session->Peer())));
    auto* layout = new QVBoxLayout(this);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("text1611"));
    m_text->setMinimumWidth(320);
    m_text->hide();
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progress"));
    // A range of 0 to 0 makes Qt draw a busy bar until Update() learns the block count.
    m_progress->setRange(0, 0);
    m_progress->setValue(0);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    layout->addWidget(m_text);
    layout->addSpacing(20);
    layout->addWidget(m_progress);
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, [this] { Tick(); });
}

CXferDialog::~CXferDialog() = default;

void CXferDialog::StartTimer() { m_timer->start(TickMilliseconds()); }

void CXferDialog::Tick()
{
    if (m_finished)
        return;
    m_session->OnTick();
    Update();
}

void CXferDialog::OnRecord(int code, int number, const char* text)
{
    if (m_finished)
        return;
    m_session->OnRecord(code, number, text);
    // An acknowledged block restarts the period: the next resend is a full second away.
    if (code == XFER_BLOCK_ACK && m_timer->isActive())
        m_timer->start(TickMilliseconds());
    Update();
}

// Before the end this cancels the session and leaves closing to Finished(). Once m_finished is set
// it really closes, which the close() of an upload relies on, since QDialog routes a visible
// window's close through reject().
void CXferDialog::reject()
{
    if (m_finished) {
        QDialog::reject();
        return;
    }
    m_session->Cancel();
    Update();
}

void CXferDialog::Update()
{
    const CXferSession& s = *m_session;
    if (!s.FileName().empty() && m_text->isHidden()) {
        m_text->setText(qxui::fromLocal8(captionFor("Transferring %s", s.FileName())));
        m_text->show();
    }
    if (s.Blocks() > 0) {
        // Range and value share one ceiling: with 70000 blocks the bar runs to 65535 and stands
        // full from block 65535 on.
        m_progress->setRange(0, std::min(s.Blocks(), 0xFFFF));
        m_progress->setValue(std::min(s.Progress(), 0xFFFF));
    }
    if (s.Outcome().done && !m_finished) {
        // Set before Finished(), which may open a message box with its own event loop; ticks and
        // records arriving there are then ignored.
        m_finished = true;
        m_timer->stop();
        Finished();
    }
}

// The download.

CXferReqFileDlg::CXferReqFileDlg(const std::string& peer, const std::string& item, const std::string& destinationFolder,
                                 QWidget* parent)
    : CXferDialog(
          [&] {
              std::string title;
              TOOLS_getLogTitle(title);
              return std::make_unique<CXferDownload>(peer, item, destinationFolder, title);
          }(),
          APP_string(0, "Downloading from %s...").c_str(), parent)
{
    setObjectName(QStringLiteral("CXferReqFileDlg"));
}

CXferReqFileDlg::~CXferReqFileDlg() = default;

CXferReqFileDlg* CXferReqFileDlg::Running() { return runningDownload().data(); }

// Returns 1 for a completed download and 0 for a failure, a cancel or a download already running.
int CXferReqFileDlg::DoModal()
{
    if (runningDownload())
        return 0;
    // Registered before Start(), so that a record dispatched from here on finds this dialog.
    runningDownload() = this;
    if (static_cast<CXferDownload&>(*m_session).Start())
        StartTimer();
    Update();
    // If Update() has already seen the end, exec() is skipped and the result comes straight from
    // the outcome.
    const int result = m_finished ? (m_session->Outcome().ok ? 1 : 0) : (exec() == QDialog::Accepted ? 1 : 0);
    runningDownload() = nullptr;
    return result;
}

void CXferReqFileDlg::Finished()
{
    const tagXFER_OUTCOME& o = m_session->Outcome();
    if (!o.ok && !o.silent)
        platform::messageBox(o.message, "Quoxtera", platform::MB_OK | platform::MB_ICONWARNING);
    // Deferred: the end may come before exec() started its loop.
    QTimer::singleShot(0, this, [this] { done(m_session->Outcome().ok ? QDialog::Accepted : QDialog::Rejected); });
}

// The upload.

CXferSendFileDlg::CXferSendFileDlg(const std::string& peer, const std::string& item, qxui::CQxFrameBase* frame)
    : CXferDialog(std::make_unique<CXferUpload>(peer, item), APP_string(0, "Uploading to %s...").c_str(), frame),
      m_frame(frame)
{
    setObjectName(QStringLiteral("CXferSendFileDlg"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
}

// The registry entry points at this window, so it must be gone before the window is.
CXferSendFileDlg::~CXferSendFileDlg() { XFER_unregister(m_session->Peer().c_str()); }

void CXferSendFileDlg::Start()
{
    static_cast<CXferUpload&>(*m_session).Start();
    StartTimer();
    show();
}

void CXferSendFileDlg::Finished()
{
    const tagXFER_OUTCOME& o = m_session->Outcome();
    // The serving operator is in the middle of a contest: a failure is a line in the
    // status bar, never a box over the entry line.
    if (!o.ok && !o.silent && m_frame) {
        // Line breaks become spaces because the message is shown as one status line.
        std::string line = o.message;
        for (char& c : line)
            if (c == '\n')
                c = ' ';
        m_frame->SetStatusText(0, "Upload to " + m_session->Peer() + ": " + line, 0);
    }
    // Unregistered before the deferred close, so the ended upload no longer counts against
    // XFER_MAX_UPLOADS.
    XFER_unregister(m_session->Peer().c_str());
    QTimer::singleShot(0, this, [this] { close(); });
}

// The main window's side.

void XFERUI_onMessage(qxui::CQxFrameBase& frame, const platform::PostedMessage& m)
{
    // The message carries ownership of the parameters in lParam; taking it first frees them on
    // every return below.
    std::unique_ptr<tagXFER_PARAMS> params(reinterpret_cast<tagXFER_PARAMS*>(m.lParam));
    if (!params)
        return;
    const int code = int(m.wParam);
    const std::string sender = params->szSender;
    if (m.message == WM_APP_XFER_EVENT) {
        CXferReqFileDlg* download = CXferReqFileDlg::Running();
        if (download) {
            // Only the station asked may answer.
            if (download->Session().Peer() == sender)
                download->OnRecord(code, params->number, params->szText);
        } else if (code == XFER_TERMINATED) {
            // With no download running, a termination notice is still acknowledged to its sender;
            // other codes are dropped.
            NETWORK_sendXferTerminatedAck(sender.c_str());
        }
        return;
    }
    if (m.message != WM_APP_XFER_REQUEST)
        return;
    if (code == XFER_RREQ) {
        // A second request from a station being served starts nothing; past the limit the
        // requester's next try comes back later.
        if (!frame.IsLogOpen() || XFER_find(sender.c_str()) || XFER_count() >= XFER_MAX_UPLOADS || sender.empty())
            return;
        auto* upload = new CXferSendFileDlg(sender, params->szText, &frame);
        // Registered before Start(), so the sender's next records reach this window through
        // XFER_find; it deletes itself on close.
        XFER_register(sender.c_str(), upload);
        upload->Start();
        return;
    }
    if (auto* upload = static_cast<CXferSendFileDlg*>(XFER_find(sender.c_str())))
        upload->OnRecord(code, params->number, params->szText);
}

// The first CANCEL goes out at once and the others after 50, 100, 150 and 200 ms. The timers hold
// copies of both strings and are tied to no dialog, so they still fire after the window has
// closed.
void XFERUI_installCancelSender()
{
    // The failing side's five CANCELs, 50 ms apart, without holding the event loop.
    XFER_cancelSender() = [](const std::string& peer, const std::string& reason) {
        NETWORK_sendXferCancel(peer.c_str(), reason.c_str());
        for (int i = 1; i < 5; ++i)
            QTimer::singleShot(50 * i, [peer, reason] { NETWORK_sendXferCancel(peer.c_str(), reason.c_str()); });
    };
}

// The command keeps a reference to the frame, which must outlive it, and checks for an open log
// each time it runs.
void XFERUI_addCommands(qxui::CQxFrameBase& frame)
{
    frame.RegisterCommand(XFERUI_CMD_DOWNLOAD_FILES, [&frame] {
        if (frame.IsLogOpen())
            XFERUI_downloadFilesThruNetwork(frame);
    });
}
