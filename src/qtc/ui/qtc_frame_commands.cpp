#include "qtc/ui/qtc_frame_commands.h"

#include "app/ui/main_frame.h"
#include "foundation/frame_messages.h"
#include "log/entry/entry_keys.h"
#include "log/entry/entry_store.h"
#include "log/log_accessors.h"
#include "log/log_file.h"
#include "log/log_header.h"
#include "qtc/ui/qtc_receive_dlg.h"
#include "rules/contest_ids.h"
#include "rules/rules_access.h"
#include "rules/rules_tables.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {
constexpr int kCmdReceiveQtc = 33046;
constexpr int kCmdWorkedGridSquares = 32782;
constexpr int kCmdEnter = 13;

bool isQtcRttyWaeLog()
{
    const tagLOG_HEADER* header = LOG_getHeader();
    return header && LOG_getContestId() == QX_CONTEST_WAEDC && header->nModeCategoryId == QX_MODECATEGORY_RTTY;
}
} // namespace

CQtcCommands::CQtcCommands(qxui::CQxFrame& frame, QMenuBar* menuBar) : m_frame(frame)
{
    QMenu* commands = menuBar->addMenu(QStringLiteral("&Commands"));
    m_menuAction = commands->menuAction();
    m_receive = commands->addAction(QStringLiteral("Receive QTC...\tAlt+L"), &frame, [this] { m_frame.OnCommand(kCmdReceiveQtc); });
    m_receive->setObjectName(QStringLiteral("cmd33046"));
    m_menuAction->setVisible(false);
    frame.RegisterCommand(kCmdReceiveQtc, [this] { OnReceiveQtc(); });
}

CQtcCommands::~CQtcCommands() = default;

bool CQtcCommands::IsReceivingPossible() const
{
    const tagLOG_HEADER* header = LOG_getHeader();
    if (!m_frame.IsLogOpen() || !header || LOG_getContestId() != QX_CONTEST_WAEDC)
        return false;
    return header->nModeCategoryId == QX_MODECATEGORY_RTTY || !RULES_isOwnStationDx();
}

void CQtcCommands::OnLogOpened()
{
    const bool possible = IsReceivingPossible();
    m_receive->setVisible(possible);
    m_menuAction->setVisible(possible);
    if (isQtcRttyWaeLog() && !m_modeless)
        m_modeless = std::make_unique<CQtcReceiveDlg>(&m_frame, &m_frame);
}

void CQtcCommands::OnLogClosed()
{
    m_modeless.reset();
    m_menuAction->setVisible(false);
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
    // The reception ended with its final message: the QSO being entered is logged.
    tagQSO_v4* entry = LOG_getKeyboardEntryQso();
    if (onEntry && entry && !entry->szTime[0] && LOG_validateQso(entry) < 0) {
        const time_t start = time_t(dialog.GetStartTime());
        std::tm utc{};
        gmtime_r(&start, &utc);
        std::snprintf(entry->szTime, sizeof entry->szTime, "%02d:%02d", utc.tm_hour, utc.tm_min);
        entry->lgmtTime = dialog.GetStartTime();
    }
    m_frame.RouteKey(kCmdEnter, 0);
}

void CQtcCommands::OnQtcAction(uintptr_t what, intptr_t value)
{
    if (!m_modeless)
        return;
    if (!m_modeless->isVisible()) {
        if (what != CQtcReceiveDlg::PICK_SERIES)
            return;
        // The window opens at once; when it is refused (no callsign) the series is dropped.
        m_frame.OnCommand(kCmdReceiveQtc);
        if (!m_modeless || !m_modeless->isVisible())
            return;
    }
    m_modeless->OnQtcPick(what, value);
}
