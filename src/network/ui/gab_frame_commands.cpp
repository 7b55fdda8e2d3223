/*
 * Connects the gab with the main window in both directions. The menu entries made by
 * GABUI_addCommands only pass their number to the frame's OnCommand; the handlers registered there
 * for sending, replying and remote commands act only while a log is open. The other way round,
 * GABUI_installHooks fills the gab's hook table with functions that show, shake or flash windows
 * of the frame or open its dialogs, and GABUI_uninstallHooks empties that table again.
 */
#include "network/ui/gab_frame_commands.h"

#include "foundation/ui/main_frame_base.h"
#include "foundation/ui/qt_platform.h"
#include "cluster/ui/packet_dlg.h"
#include "cluster/ui/spot_dlg.h"
#include "foundation/frame_messages.h"
#include "foundation/ui/extended_dialog.h"
#include "network/gab_store.h"
#include "network/ui/gab_dlg.h"
#include "network/ui/gab_wnd.h"
#include "network/ui/remote_command_dlg.h"
#include "station/status_list_state.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QVBoxLayout>

namespace {

enum : int { kCmdSendGab = 32807, kCmdReplyGab = 33092, kCmdWriteNote = 32814, kCmdRemoteCommand = 33278 };

QMenu* gabMenuNamed(QMenuBar* bar, const QString& title)
{
    // The title must match exactly, ampersand included; a menu already in the bar is then shared
    // instead of appearing twice.
    for (QAction* a : bar->actions())
        if (a->menu() && a->text() == title)
            return a->menu();
    return bar->addMenu(title);
}

QAction* gabAddCommand(qxui::CQxFrameBase& frame, QMenu* menu, const char* text, int id)
{
    // The frame is also the connection's context object, so the connection ends with it and the
    // captured reference is not used afterwards.
    QAction* a = menu->addAction(QString::fromLatin1(text), &frame, [&frame, id] { frame.OnCommand(id); });
    a->setObjectName(QStringLiteral("cmd%1").arg(id));
    return a;
}

void gabReplyToLast(qxui::CQxFrameBase& frame)
{
    // The kind of the record decides how it is answered: a private line by gab, a cluster talk by
    // talk. No record, or one of another kind, ends in the status line message.
    const tagGAB* record = GAB_findLastReplyable();
    if (record && record->kind == GAB_KIND_PRIVATE_RECEIVED) {
        GAB_grabSender(record);
    } else if (record && record->kind == GAB_KIND_TALK_RECEIVED) {
        GAB_replyByTalk(record);
    } else {
        // The key is not lost in silence: nothing came to this station to answer.
        frame.SetStatusText(0, "No private gab or cluster talk to reply to", 1);
        platform::postMessage(platform::WM_APP, QX_REFRESH_ENTRY, 0);
    }
}

} // namespace

void GABUI_showGabWindow(qxui::CQxFrameBase& frame)
{
    auto* gab = dynamic_cast<CGabWnd*>(frame.GetChildWindow(QX_WND_GAB));
    if (!gab)
        return;
    // activeWindow is null while another application is in front, so a new line does not pull the
    // operator away from there.
    const QWidget* active = QApplication::activeWindow();
    const bool activate = active && (active == &frame || active == frame.PacketTerminal());
    gab->ShowGab(activate);
    platform::postMessage(platform::WM_APP, QX_WND_GAB, 0);
}

std::vector<QAction*> GABUI_addCommands(qxui::CQxFrameBase& frame, QMenuBar* bar)
{
    QMenu* messages = bar->addMenu(QStringLiteral("&Messages"));
    gabAddCommand(frame, messages, "Send a gab...\tAlt+G", kCmdSendGab);
    QAction* reply = gabAddCommand(frame, messages, "Reply to the last private gab...\tAlt+P", kCmdReplyGab);
    gabAddCommand(frame, messages, "Write a note regarding this QSO...\tAlt+N", kCmdWriteNote);
    // The state is worked out afresh each time the menu opens. It guards the menu entry only,
    // which is why gabReplyToLast checks for a missing record itself.
    QObject::connect(messages, &QMenu::aboutToShow, &frame, [reply] { reply->setEnabled(GAB_findLastReplyable() != nullptr); });

    QMenu* commands = gabMenuNamed(bar, QStringLiteral("&Commands"));
    QAction* remote = gabAddCommand(frame, commands, "Remote command...", kCmdRemoteCommand);
    QObject::connect(commands, &QMenu::aboutToShow, &frame, [remote] { remote->setEnabled(STATUS_hasOtherStation()); });

    frame.RegisterCommand(kCmdSendGab, [&frame] {
        if (frame.IsLogOpen())
            GABUI_sendGab(&frame, std::string());
    });
    frame.RegisterCommand(kCmdReplyGab, [&frame] {
        if (frame.IsLogOpen())
            gabReplyToLast(frame);
    });
    frame.RegisterCommand(kCmdRemoteCommand, [&frame] {
        if (frame.IsLogOpen())
            REMOTEUI_sendRemoteCommand(&frame);
    });
    return {messages->menuAction(), commands->menuAction()};
}

void GABUI_installHooks(qxui::CQxFrameBase& frame)
{
    // Each hook keeps its own copy of this guarded pointer. It turns null when the frame is
    // destroyed, so a late call does nothing, or answers false where a result is due.
    const QPointer<qxui::CQxFrameBase> self(&frame);
    tagGAB_HOOKS& hooks = GAB_hooks();
    hooks.isMainMinimized = [self] { return self && self->isMinimized(); };
    hooks.showNewLine = [self](bool shake) {
        if (!self)
            return;
        GABUI_showGabWindow(*self);
        if (shake)
            self->WizzWindow(QX_WND_GAB);
    };
    hooks.startFlashing = [self] {
        if (self)
            self->StartFlashing();
    };
    hooks.stopFlashing = [self] {
        if (self)
            self->StopFlashing();
    };
    hooks.sendGabTo = [self](const std::string& station) {
        if (self)
            GABUI_sendGab(self, station);
    };
    // The spot dialog as a private message: the talk command to the line's sender.
    hooks.editTalkLine = [self](std::string& line) { return self && SPOTDLG_editTalkLine(self, line); };
}

void GABUI_uninstallHooks()
{
    GAB_hooks() = tagGAB_HOOKS{};
}
