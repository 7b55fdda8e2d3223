/*
 * Runs the QTC commands of the main frame: menu items and Alt+L go through the frame's command
 * table to a handler here, which picks the correspondent's QSO, asks the rules and opens the
 * receive or transmit window. RTTY logs with QTCs get one receive window that stays alive while
 * the log is open; otherwise a modal one is made for the exchange. A modal exchange that finished
 * also logs the QSO being entered. AddMenuItems has to run before OnLogOpened, which does nothing
 * without the menu items.
 */
#include "qtc/ui/qtc_frame_commands.h"

#include "foundation/ui/main_frame_base.h"
#include "cluster/spot_store.h"
#include "foundation/frame_messages.h"
#include "log/entry/entry_keys.h"
#include "log/entry/entry_store.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "qtc/qtc_store.h"
#include "qtc/ui/qtc_receive_dlg.h"
#include "qtc/ui/qtc_transmit_dlg.h"
#include "qtc/ui/wae_messages_dlg.h"
#include "rules/output_facts.h"
#include "rules/rules_access.h"
#include "rules/rules_tables.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {
// 33046 and 33047 also appear in the object names set by AddMenuItems, so change both places
// together.
constexpr int kCmdReceiveQtc = 33046;
constexpr int kCmdTransmitQtc = 33047;
constexpr int kCmdWaeMessages = 33364;
constexpr int kCmdWorkedGridSquares = 32782;
constexpr int kCmdEnter = 13;

bool isQtcRttyWaeLog()
{
    const tagLOG_HEADER* header = LOG_getHeader();
    return header && RULES_usesQtcs() && header->nModeCategoryId == QX_MODECATEGORY_RTTY;
}
} // namespace

CQtcCommands::CQtcCommands(qxui::CQxFrameBase& frame) : m_frame(frame)
{
    // The handlers hold this object's address and the destructor does not withdraw them, so the
    // frame must not run them after it is gone.
    frame.RegisterCommand(kCmdReceiveQtc, [this] { OnReceiveQtc(); });
    frame.RegisterCommand(kCmdTransmitQtc, [this] { OnTransmitQtc(); });
    frame.RegisterCommand(kCmdWaeMessages, [this] {
        if (m_frame.IsLogOpen())
            QTCUI_receiveHooks().editMessages(&m_frame, LOG_getCurrentModeId());
    });
}

void QTCUI_installMessagesEditor()
{
    QTCUI_receiveHooks().editMessages = [](QWidget* parent, int mode) {
        CWaeMessagesConfigurationDlg dialog(mode, parent);
        return dialog.DoModal() == 1;
    };
}

void CQtcCommands::AddMenuItems(QMenu* commands)
{
    m_menuAction = commands->menuAction();
    // The text after the tab is shown as a key hint and binds nothing. The item stays hidden until
    // OnLogOpened finds the command possible.
    m_receive = commands->addAction(QStringLiteral("Receive QTC...\tAlt+L"), &m_frame, [this] { m_frame.OnCommand(kCmdReceiveQtc); });
    m_receive->setObjectName(QStringLiteral("cmd33046"));
    m_receive->setVisible(false);
    m_transmit = commands->addAction(QStringLiteral("Transmit QTC...\tCtrl+L"), &m_frame,
                                     [this] { m_frame.OnCommand(kCmdTransmitQtc); });
    m_transmit->setObjectName(QStringLiteral("cmd33047"));
    m_transmit->setVisible(false);
}

CQtcCommands::~CQtcCommands() = default;

bool CQtcCommands::IsReceivingPossible() const
{
    const tagLOG_HEADER* header = LOG_getHeader();
    if (!m_frame.IsLogOpen() || !header || !RULES_usesQtcs())
        return false;
    // RTTY allows both directions; in other modes IsSendingPossible makes the opposite test, so
    // exactly one of the two is offered.
    return header->nModeCategoryId == QX_MODECATEGORY_RTTY || !RULES_isOwnStationDx();
}

bool CQtcCommands::IsSendingPossible() const
{
    const tagLOG_HEADER* header = LOG_getHeader();
    if (!m_frame.IsLogOpen() || !header || !RULES_usesQtcs())
        return false;
    return header->nModeCategoryId == QX_MODECATEGORY_RTTY || RULES_isOwnStationDx();
}

void CQtcCommands::OnLogOpened()
{
    if (!m_receive)
        return;
    m_receive->setVisible(IsReceivingPossible());
    m_transmit->setVisible(IsSendingPossible());
    if (isQtcRttyWaeLog() && !m_modeless)
        m_modeless = std::make_unique<CQtcReceiveDlg>(&m_frame, &m_frame);
}

void CQtcCommands::OnLogClosed()
{
    // Without this window the next log's OnReceiveQtc takes the modal way, as a log outside RTTY
    // needs.
    m_modeless.reset();
    if (m_receive) {
        m_receive->setVisible(false);
        m_transmit->setVisible(false);
    }
}

int CQtcCommands::GetReceiveDialogState() const
{
    if (!m_modeless)
        return 0;
    return m_modeless->isVisible() ? 2 : 1;
}

void CQtcCommands::OnAltL()
{
    if (!m_frame.IsLogOpen())
        return;
    if (RULES_isLocatorContest())
        m_frame.OnCommand(kCmdWorkedGridSquares);
    else if (IsReceivingPossible())
        m_frame.OnCommand(kCmdReceiveQtc);
}

void CQtcCommands::OnReceiveQtc()
{
    if (!m_frame.IsLogOpen())
        return;
    tagQSO_v4* qso = LOG_getKeyboardEntryQso();
    const bool onEntry = qso && qso->szLoggedCall[0];
    if (!onEntry) {
        // The previous QSO of this station.
        const int index = LOG_findPreviousStationQso();
        qso = index >= 0 && index < LOG_getQsoCount() ? LOG_getQso(index) : nullptr;
    }
    if (!qso || !qso->szLoggedCall[0]) {
        QApplication::beep();
        return;
    }
    // strnlen bounds the copy, so a callsign that fills its field without a closing zero is not
    // read past the end.
    const std::string call(qso->szLoggedCall, strnlen(qso->szLoggedCall, sizeof qso->szLoggedCall));
    if (!RULES_canReceiveQtcFrom(call.c_str())) {
        char text[96];
        std::snprintf(text, sizeof text, "Not allowed to receive QTC from %s", call.c_str());
        const bool current = qso->byRadio == LOG_getKeyboardRadio();
        m_frame.SetStatusText(current ? 0 : 1, text, 0);
        platform::postMessage(platform::WM_APP, current ? QX_REFRESH_ENTRY : uintptr_t(QX_WND_SECONDARYRADIO), 0);
        QApplication::beep();
        return;
    }
    if (m_modeless) {
        // Prepare runs just for a hidden window, so a repeated command leaves an exchange under
        // way alone.
        if (!m_modeless->isVisible()) {
            m_modeless->Prepare(qso);
            m_modeless->show();
        }
        return;
    }
    CQtcReceiveDlg dialog(nullptr, &m_frame);
    dialog.Prepare(qso);
    if (dialog.DoModal() != 1 || !dialog.IsFinished())
        return;
    logEntryQso(onEntry, dialog.GetStartTime());
}

void CQtcCommands::logEntryQso(bool onEntry, int64_t startTime)
{
    // The exchange ended with its final message: the QSO being entered is logged.
    tagQSO_v4* entry = LOG_getKeyboardEntryQso();
    // The start of the exchange becomes the QSO time when none is set, so a time already there is
    // kept. The text is UTC: a start of 3725 seconds gives "01:02".
    if (onEntry && entry && !entry->szTime[0] && LOG_validateQso(entry) < 0) {
        const time_t start = time_t(startTime);
        std::tm utc{};
        gmtime_r(&start, &utc);
        std::snprintf(entry->szTime, sizeof entry->szTime, "%02d:%02d", utc.tm_hour, utc.tm_min);
        entry->lgmtTime = startTime;
    }
    // Enter is routed whether or not the time was filled in.
    m_frame.RouteKey(kCmdEnter, 0);
}

void CQtcCommands::OnTransmitQtc()
{
    if (!IsSendingPossible())
        return;
    tagQSO_v4* qso = LOG_getKeyboardEntryQso();
    const bool onEntry = qso && qso->szLoggedCall[0];
    if (!onEntry) {
        // On the new-QSO line of a log with QSOs: the last QSO.
        const int count = LOG_getQsoCount();
        qso = count > 0 && LOG_getCurrentQsoIndex() == count ? LOG_getQso(count - 1) : nullptr;
    }
    if (!qso || !qso->szLoggedCall[0]) {
        QApplication::beep();
        return;
    }
    const std::string call(qso->szLoggedCall, strnlen(qso->szLoggedCall, sizeof qso->szLoggedCall));
    if (!RULES_canSendQtcTo(call.c_str())) {
        char text[96];
        std::snprintf(text, sizeof text, "Not allowed to transmit QTC to %s", call.c_str());
        const bool current = qso->byRadio == LOG_getKeyboardRadio();
        m_frame.SetStatusText(current ? 0 : 1, text, 0);
        platform::postMessage(platform::WM_APP, current ? QX_REFRESH_ENTRY : uintptr_t(QX_WND_SECONDARYRADIO), 0);
        QApplication::beep();
        return;
    }
    // Limited by both the free rows of the block and the QSOs left to relay: 7 rows filled leave
    // 3, so 5 sendable QSOs give 3.
    const int count = std::min(QTC_LINES_PER_BLOCK - QTC_getFilledLineCount(call.c_str()),
                               QTC_countSendableTo(call.c_str()));
    // qso points into the log's own data, which can change while the modal window runs, so the
    // window and the band refresh use a copy.
    const tagQSO_v4 copy = *qso;
    CQtcTransmitDlg dialog(&m_frame);
    dialog.Prepare(copy, count, count);
    if (dialog.DoModal() != 1)
        return;
    if (dialog.IsFinished())
        logEntryQso(onEntry, dialog.GetStartTime());
    // Reached whenever the window returned 1, finished or not, and after the logging step, so the
    // band map can take the new QSO into account.
    BANDMAP_reclassifyBand(0, copy.nBandID);
    platform::postMessage(platform::WM_APP, QX_WND_SUMMARY, 0);
    platform::postMessage(platform::WM_APP, QX_WND_CLOCK, 0);
}

void CQtcCommands::OnQtcAction(uintptr_t what, intptr_t value)
{
    if (!m_modeless)
        return;
    if (!m_modeless->isVisible()) {
        // A series pick may open the hidden window; other picks need one already visible.
        if (what != CQtcReceiveDlg::PICK_SERIES)
            return;
        // The window opens at once; when it is refused (no callsign) the series is dropped.
        m_frame.OnCommand(kCmdReceiveQtc);
        if (!m_modeless || !m_modeless->isVisible())
            return;
    }
    m_modeless->OnQtcPick(what, value);
}
