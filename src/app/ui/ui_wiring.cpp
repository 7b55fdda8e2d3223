#include "app/ui/ui_wiring.h"

#include "app/spot_notice.h"
#include "app/ui/frame_text_commands.h"
#include "app/ui/help_viewer.h"
#include "app/ui/main_frame.h"
#include "audio/ui/contest_recorder_wnd.h"
#include "audio/ui/recording_dlg.h"
#include "cluster/self_spotting.h"
#include "cluster/spot_store.h"
#include "cluster/ui/bandmap_properties_dlg.h"
#include "cluster/ui/partial_spot_dlg.h"
#include "cluster/ui/self_spotting_dlg.h"
#include "foundation/help_page_opener.h"
#include "foundation/system_services.h"
#include "foundation/ui/child_wnd.h"
#include "foundation/ui/dialog_placement.h"
#include "foundation/ui/extended_dialog.h"
#include "foundation/ui/qt_platform.h"
#include "keying/rtty/ui/rtty_wnd.h"
#include "keying/ui/keying_commands.h"
#include "log/entry_window_link.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/ui/archive_dlg.h"
#include "log/ui/log_progress_wnd.h"
#include "maps/sked_list.h"
#include "maps/ui/sked_frame_commands.h"
#include "network/ui/gab_frame_commands.h"
#include "network/ui/protocol_advanced_settings_dlg.h"
#include "network/ui/sync_date_error_dlg.h"
#include "network/ui/xfer_dlgs.h"
#include "output/log_check/lcr_load.h"
#include "output/ui/lcr_report_dlg.h"
#include "output/ui/output_prompt_dialogs.h"
#include "platform/post_queue.h"
#include "qtc/ui/qtc_frame_commands.h"
#include "platform/ui/caption_fit.h"
#include "ports/port_status.h"
#include "ports/ui/com_port_error_dialog.h"
#include "radio/ui/radio_wnd.h"
#include "radio/ui/rigctld_dlg.h"
#include "refdata/ui/download_progress_wnd.h"
#include "rules/ui/contest_settings_dlg.h"
#include "scripting/ui/script_ui_hooks_qt.h"
#include "windows/summary/summary_broadcast.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace qxui {

void installUiWiring()
{
    installMessageBoxHandler();
    CContestSettingsDlg::InstallRunners();
    OUTPUT_installPromptDialogs();
    CComPortErrorDialog::Install();
    CProtocolAdvancedSettingsDlg::Install();
    CSyncDateErrorDlg::Install();
    CRigctldDlg::Install();
    RADIOUI_setBandmapPropertiesOpener([](QWidget* parent, int radio) { BANDMAPPROPS_run(parent, radio); });

    // The desktop's clipboard and default programs (web pages, help pages, documents).
    tagDESKTOP_HOOKS desktop;
    desktop.copyToClipboard = [](const std::string& text) {
        QGuiApplication::clipboard()->setText(fromLocal8(text));
        return true;
    };
    desktop.openAddress = [](const std::string& address) {
        const QString text = fromLocal8(address);
        const QUrl url = text.contains(QStringLiteral("://")) ? QUrl(text) : QUrl::fromLocalFile(text);
        return QDesktopServices::openUrl(url);
    };
    TOOLS_setDesktopHooks(std::move(desktop));
    TOOLS_setHelpPageOpener([](const std::string& file, const std::string& anchor) {
        HELPVIEW_openPage(fromLocal8(file), fromLocal8(anchor));
    });
    HELPVIEW_installDialogHelpKey();
    // Placed after the caption fitter has widened a dialog (the later filter runs first).
    DIALOG_installPlacement();
    CAPTION_installFitter();
    // Data-file downloads and a log's loading and repair show their progress in a window.
    DOWNLOADUI_installProgressWindow();
    LOGUI_installProgressWindow();
    XFERUI_installCancelSender();
    QTCUI_installMessagesEditor();
}

void installFrameWiring(CQxFrame& frame)
{
    CQxFrame* f = &frame;
    QPointer<CQxFrame> self(f);
    // Any thread may post; the drain always runs on the UI thread. What was posted while the
    // window was being built is read at the event loop's first turn.
    const auto drainSoon = [self] {
        if (CQxFrame* target = self.data())
            QMetaObject::invokeMethod(
                target, [self] { if (self) self->DrainPostedMessages(); }, Qt::QueuedConnection);
    };
    platform::setPostWakeup(drainSoon);
    drainSoon();

    // A port thread's notice is shown at once, not at the next tick of an idle program.
    PORTS_setStatusTextWakeup([self] {
        QMetaObject::invokeMethod(
            qApp, [self] {
                if (self)
                    for (const std::string& text : PORTS_takeStatusTexts())
                        self->m_ticks.Hooks().showStatus(4, text);
            }, Qt::QueuedConnection);
    });

    tagCHILDWND_CONTEXT& context = CChildWnd::Context();
    context.mainWindow = f->m_entry;
    // Alt+H and F1 in a dialog, and the "?" of an information window's caption, open the
    // manual at the window's own page.
    context.showHelp = [](const std::string& topic) { TOOLS_showHelp(topic.c_str()); };
    CExtendedDialog::GetHooks().showHelp = context.showHelp;
    context.findSnapEdges = [f](int index, childwnd::SnapEdges& edges) { return f->FindSnapEdges(index, edges); };
    context.saveWindowLayouts = [f] {
        for (auto& w : f->m_windows)
            if (w)
                f->SaveWindowLayout(w.get());
        f->ScheduleLayoutSave();
    };
    context.sizedItself = [f](int index) { f->windowSizedItself(index); };
    context.placedByUser = [f](int index) { f->windowPlacedByUser(index); };
    context.opened = [f](int index) { f->placeWindow(index); };
    context.getWindowLayout = [](int index, childwnd::Rect& rect, int& titleColor) {
        if (LOG_getFilePath().empty())
            return -1;
        LogRect r;
        uint8_t state = 0;
        const int position = LOG_getWindowLayout(index, r, state);
        if (position >= 0) {
            rect = childwnd::Rect{r.left, r.top, r.right, r.bottom};
            titleColor = state;
        }
        return position;
    };

    // Spots, self-spotting and skeds.
    BANDMAP_setGrabHandler([f](uintptr_t bits, tagBANDMAP_SPOT* spot) { f->OnGrabSpot(bits, spot); });
    BANDMAP_setAnnounceHandler([f](const tagBANDMAP_SPOT* spot) { f->ShowSpotInStatus(ENTRY_spotNotice(*spot)); });
    PARTIALSPOT_install(f);
    SELFSPOTDLG_install(f, [f] { return f->ArePrivateFeaturesEnabled(); });
    SKEDUI_installCommands(frame);

    ARCHIVE_stopRecordingHook() = [] {
        CContestRecorderWnd* w = CContestRecorderWnd::Instance();
        return w ? w->StopRecording(false) : 1;
    };
    VOICEUI_install(f);
    KEYINGUI_installHooks(f);
    FRAME_installTextCommands(frame);

    // The entry line.
    tagENTRY_WINDOW_LINK& link = LOG_entryWindowLink();
    link.hasWindow = true;
    link.setStatusText = [f](int slot, const std::string& text, int kind) {
        f->SetStatusText(slot, text, kind);
        f->RefreshEntry();
    };
    link.clearStatusTexts = [f](bool entryWindow) {
        f->ClearStatusTexts(entryWindow);
        f->RefreshEntry();
    };
    link.repaint = [f] {
        if (f->m_logOpen)
            f->UpdateCaretPos();
        f->RefreshEntry();
    };
    link.visibleLines = [f] { return f->m_visibleLogLines; };
    link.scrollInMyLog = [f] { return f->m_scrollInMyLog; };
    link.stayInField = [f] { return f->m_stayInField; };
    // Shift as the input being handled found it, not as the keyboard is now: a key typed
    // ahead of a busy program is handled after the operator has pressed the next ones.
    link.shiftDown = [] { return bool(QGuiApplication::keyboardModifiers() & Qt::ShiftModifier); };
    link.startEntryTimer = [f](int ms) { f->timer(QX_TIMER_ENTRY_ACTION)->start(ms); };
    link.killEntryTimer = [f] {
        if (f->m_timers.count(QX_TIMER_ENTRY_ACTION))
            f->m_timers[QX_TIMER_ENTRY_ACTION]->stop();
    };
    tagSUMMARY_TIMER_HOOKS summaryHooks;
    summaryHooks.startPeriodic = [f](int ms) { f->timer(QX_TIMER_SUMMARY)->start(ms); };
    summaryHooks.killPeriodic = [f] {
        if (f->m_timers.count(QX_TIMER_SUMMARY))
            f->m_timers[QX_TIMER_SUMMARY]->stop();
    };
    // The frames of one broadcast keep their spacing without the window thread waiting.
    summaryHooks.schedulePace = [f](int ms) { QTimer::singleShot(ms, f, [] { SUMMARY_sendNextFrame(); }); };
    SUMMARY_setTimerHooks(summaryHooks);
    link.qtcReceiveDialogState = [f] { return f->GetQtcReceiveDialogState(); };
    // Words clicked in the RTTY windows fill the QTC receive window while it is there.
    CRttyWnd::QtcReceiveState() = [f] { return f->GetQtcReceiveDialogState(); };
    link.windowVisible = [f](int index) {
        const CChildWnd* w = f->ExistingChildWindow(index);
        return w && w->isVisible();
    };
    SCRIPTUI_install(frame);
    GABUI_installHooks(frame);
    LCRUI_installViewer(f);
}

void uninstallFrameWiring()
{
    CRttyWnd::QtcReceiveState() = [] { return 0; };
    BANDMAP_setGrabHandler({});
    BANDMAP_setAnnounceHandler({});
    BANDMAP_setSpotChooser({});
    SELFSPOT_setDialogRunner({});
    SKED_setDueAlertHandler({});
    VOICEUI_uninstall();
    KEYINGUI_uninstall();
    FRAME_uninstallTextCommands();
    SCRIPTUI_uninstall();
    LOG_entryWindowLink() = tagENTRY_WINDOW_LINK{};
    SUMMARY_setTimerHooks({});
    LCR_setViewer({});
    GABUI_uninstallHooks();
    PORTS_setStatusTextWakeup({});
    platform::setPostWakeup({});
    CChildWnd::Context() = tagCHILDWND_CONTEXT{};
    CExtendedDialog::GetHooks().showHelp = CExtendedDialog::Hooks{}.showHelp;
}

} // namespace qxui
