/*
 * Ties the text commands, a group of menu commands and the redefined keys to the main frame.
 * FRAME_installTextCommands sets the global handlers, extends the key router and the
 * posted-message hook, and registers the command ids; FRAME_uninstallTextCommands takes the global
 * handlers back. The lambdas that use the frame hold it in a QPointer, which turns null when the
 * frame is destroyed, so they test it first. The frame's option setters keep a member and its
 * entry under "Options" in step.
 */
#include "app/ui/frame_text_commands.h"

#include "foundation/settings_by_name.h"
#include "app/key_router.h"
#include "app/qx_app.h"
#include "app/redefined_keys.h"
#include "app/ui/main_frame.h"
#include "foundation/ui/qt_platform.h"
#include "app/ui/redefine_key_dlg.h"
#include "audio/ui/recorder_tools_dlgs.h"
#include "foundation/frame_messages.h"
#include "foundation/frame_text_command_hooks.h"
#include "foundation/string_table.h"
#include "foundation/ui/generic_string_dlg.h"
#include "foundation/ui/keyboard_switch_dlg.h"
#include "foundation/small_window_rules.h"
#include "keying/keyer.h"
#include "station/entry_state.h"
#include "log/entry/entry_store.h"
#include "log/entry_window_link.h"
#include "log/entry/text_commands.h"
#include "log/log_recount.h"
#include "log/operators.h"
#include "log/housekeeping/qso_notes.h"
#include "log/ui/log_correction_commands.h"
#include "log/ui/notes_dlgs.h"
#include "network/ui/remote_command_dlg.h"
#include "control/control_text_command_services.h"
#include "radio/ui/pass_freq_dlg.h"
#include "radio/ui/split_frequency_dlg.h"
#include "refdata/ui/generic_report_dlg.h"
#include "rules/rules_access.h"
#include "windows/ui/rate_wnd.h"

#include <QGuiApplication>
#include <QPointer>

namespace {

// Bits of the entry's station flags that Alt+Y toggles.
constexpr int kStationRun2 = 1;
constexpr int kStationMult = 2;

// Handles the actions that open a dialog or run a menu command here and leaves the other numbers
// to the frame. The result is 1 in each case, so it tells nothing about whether the operator
// cancelled.
int doAction(qxui::CQxFrame& frame, int action)
{
    switch (action) {
    case 6: frame.OnCommand(32867); return 1; // TUNE: "Carrier"
    case 7: RADIOUI_runPassFrequencyCommand(&frame); return 1;  // PASSFREQ
    case 8: REDEFKEYS_runEditor(frame.GetLanguage() == 0, &frame); return 1;
    case 9: RADIOUI_runSplitFrequencyCommand(&frame); return 1;  // SPLIT
    default: frame.DoTextCommandAction(action); return 1;
    }
}

// The status message of a string-table id, on the slot given.
int statusMessage(qxui::CQxFrame& frame, unsigned id, int slot)
{
    // An id that cannot be loaded returns 0 and leaves the status line as it was.
    std::string text;
    if (!APP_loadString(id, text))
        return 0;
    frame.SetStatusText(slot, text, 0);
    frame.EntryWindow()->update();
    return 1;
}

} // namespace

namespace qxui {

// The setting is written at the moment of the change and does not wait for the program to close.
void CQxFrame::SetScrollInMyLog(bool on)
{
    m_scrollInMyLog = on;
    APP_writeSetting("Options", "ScrollInMyLog", on ? "1" : "0");
}

// The sense is negative in both places: a true member and a stored "1" mean that cut numbers are
// off.
void CQxFrame::SetCwCutNumbersTranslationDisabled(bool disabled)
{
    m_noCutNumbers = disabled;
    APP_writeSetting("Options", "DisableCwCutNumbersTranslation", disabled ? "1" : "0");
}

void CQxFrame::SetSearchAndPounceEnabled(bool on)
{
    // Setting the same value again must stop here, or it would throw both entry lines back to Run
    // in the middle of operating.
    if (on == m_searchAndPounce)
        return;
    m_searchAndPounce = on;
    APP_writeSetting("Options", "SearchAndPounceEnabled", on ? "1" : "0");
    syncSo2rOptions();
    // Both entry lines start again in Run, whichever way the switch went.
    tagQSO_v4* entry = m_logOpen ? LOG_getEntryQso(-1) : nullptr;
    if (entry)
        SO2R_setOperatingMode(entry, 0);
    // 1 minus the active radio gives the other of radios 0 and 1. The comparison keeps a record
    // already reset above from being reset twice.
    if (tagQSO_v4* secondary = m_logOpen ? LOG_getEntryQso(1 - LOG_getActiveRadio()) : nullptr)
        if (secondary != entry)
            SO2R_setOperatingMode(secondary, 0);
    // Either window may be missing, so each pointer is tested before the repaint.
    for (int index : {int(QX_WND_CLOCK), int(QX_WND_SECONDARYRADIO)})
        if (CChildWnd* w = GetChildWindow(index))
            w->update();
    RefreshEntry();
}

void CQxFrame::OnWriteNote()
{
    if (m_logOpen)
        NOTEUI_writeNote(this);
}

void CQxFrame::OnOpenNotes()
{
    if (m_logOpen)
        NOTE_loadFile(nullptr);
}

void CQxFrame::OnOpenOtherNotes()
{
    if (m_logOpen)
        NOTEUI_openOtherNotes(this);
}

// Returns 1 when a flag was changed, and 0 without a log or in a category that has no such flag.
int CQxFrame::ToggleStationFlag()
{
    if (!m_logOpen)
        return 0;
    const bool two = RULES_isMultiTwoCategory() != 0;
    // The multiplier flag needs both the multi-single category and its option 4. Where multi-two
    // applies as well, multi-two decides which flag is set below.
    const bool mult = RULES_isMultiSingleCategory() && RULES_hasCategoryOption(4);
    if (!two && !mult)
        return 0;
    int flags = LOG_getEntryStationFlags();
    // A flag that is set is cleared first, whatever the category. In multi-two the flags go 0, 1,
    // 0; in multi-single 0, 2, 0. If both bits were set, 3 would go to 2 and then to 0 before a
    // new flag is set.
    if (flags & kStationRun2)
        flags &= ~kStationRun2;
    else if (flags & kStationMult)
        flags &= ~kStationMult;
    else
        flags |= two ? kStationRun2 : kStationMult;
    LOG_setStationFlags(flags);
    UpdateCaretPos();
    RefreshEntry();
    return 1;
}

} // namespace qxui

// Meant to run once per frame: the router action and the posted-message hook wrap what they find,
// so a second run would wrap the first, and one key press would toggle the station flag twice,
// back to where it was.
void FRAME_installTextCommands(qxui::CQxFrame& frame)
{
    using qxui::CQxFrame;
    QPointer<CQxFrame> self(&frame);
    REDEFKEYS_load();
    // Only the low three modifier bits take part in the translation; the higher ones are put back
    // unchanged. With modifiers 9 and a translation of 1 to 2, the result is 10. A key without a
    // translation leaves both values alone.
    frame.KeyRouter().translate = [](int& code, int& modifiers) {
        uint32_t c = uint32_t(code), m = uint32_t(modifiers & 7);
        if (REDEFKEYS_translate(&c, &m)) {
            code = int(c);
            modifiers = (modifiers & ~7) | int(m);
        }
    };
    // One entry point for the operations other modules ask of the frame. The meaning of a to d
    // depends on the operation, and the result is a plain int: 0 for an unknown operation or a
    // frame that is gone.
    FRAME_setTextCommandHandler([self](int op, int64_t a, int64_t b, int64_t c, int64_t d) -> int {
        CQxFrame* f = self.data();
        if (!f)
            return 0;
        switch (op) {
        case FRAMEOP_DO_ACTION: return doAction(*f, int(a));
        case FRAMEOP_SET_SCROLL_IN_MY_LOG: f->SetScrollInMyLog(a != 0); return 1;
        case FRAMEOP_SET_RUN_SP_SWITCHING: f->SetSearchAndPounceEnabled(a != 0); return 1;
        case FRAMEOP_SET_CUT_NUMBERS_DISABLED: f->SetCwCutNumbersTranslationDisabled(a != 0); return 1;
        case FRAMEOP_SET_TEXT_COMMAND_TIPS: f->SetTextCommandTips(a != 0); return 1;
        case FRAMEOP_GET_TEXT_COMMAND_TIPS: return f->IsTextCommandTips() ? 1 : 0;
        case FRAMEOP_SET_ALWAYS_ON_TOP: f->SetAlwaysOnTop(a != 0, false); return 1;
        case FRAMEOP_IS_BLOCK_CARET: return f->IsBlockCaret() ? 1 : 0;
        case FRAMEOP_REQUEST_RESTART: QxApp().RequestRestart(); return 1;
        case FRAMEOP_WIZZ_WINDOW: return f->WizzWindow(int(a)) ? 1 : 0;
        case FRAMEOP_IS_INTERLOCK_ENABLED: return f->IsInterlockEnabled() ? 1 : 0;
        case FRAMEOP_REPAINT: f->EntryWindow()->update(); return 1;
        case FRAMEOP_STATUS_MESSAGE: return statusMessage(*f, unsigned(a), int(b));
        case FRAMEOP_IS_SHIFT_DOWN:
            return (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) ? 1 : 0;
        case FRAMEOP_CHILD_MESSAGE:
            // The last argument travels as 64 bits and is cast to uintptr_t, so a pointer-sized
            // value survives the way through the handler.
            return f->MessageToChildWindow(int(a), b != 0, uint32_t(c), uintptr_t(d), 0);
        case FRAMEOP_IS_REPORT_OPEN: return CGenericReportDlg::IsReportOpen() ? 1 : 0;
        case FRAMEOP_SET_HIDE_ODX:
            // The cast also gives null when the window does not exist, so 0 tells the caller that
            // nothing was set.
            if (auto* rate = dynamic_cast<CRateWnd*>(f->GetChildWindow(QX_WND_RATE))) {
                rate->SetHideOdx(a != 0);
                return 1;
            }
            return 0;
        // Without a keyer there is nothing to set, and the answer is 0.
        case FRAMEOP_SET_DONT_MUTE_MIC: return f->Keyer() ? f->Keyer()->SetDontMuteMic(a != 0) : 0;
        case FRAMEOP_SET_DONT_MUTE_MIC_PLAYING: return f->Keyer() ? f->Keyer()->SetDontMuteMicWhenPlaying(a != 0) : 0;
        case FRAMEOP_SHOW_REPEAT_SETTINGS: f->ShowRepeatSettings(a != 0); return 1;
        case FRAMEOP_SHOW_WWV: f->ShowWwv(); return 1;
        case FRAMEOP_SHOW_WCY: f->ShowWcy(); return 1;
        case FRAMEOP_SHOW_REMOTE_DIALOG: return REMOTEUI_sendRemoteCommand(f);
        case FRAMEOP_RUN_CONVERT_MP3: {
            CConvertMp3V3ToV4Dlg dialog(f);
            dialog.DoModal();
            return 1;
        }
        case FRAMEOP_COUNTDOWN_TIMER: return f->ShowCountdownTimer(int(a), int(b), c != 0, d);
        case FRAMEOP_KEYBOARD_SWITCH: {
            CKeyboardSwitchDlg chooser(f);
            chooser.exec();
            return 1;
        }
        default: return 0;
        }
    });
    // The value is replaced only when the dialog is accepted; on cancel the caller's string stays
    // as it was and the result is false.
    FRAME_setAskStringHandler([self](const std::string& title, const std::string& prompt, std::string& value,
                                     bool upper) {
        if (!self)
            return false;
        CGenericStringDlg dialog(title, value, prompt, upper ? unsigned(smallwnd::STRING_UPPER) : 0u, self.data());
        if (dialog.exec() != QDialog::Accepted)
            return false;
        value = dialog.GetText();
        return true;
    });
    // Hot-key actions built here; every action still reaches the frame's own list.
    auto previousAction = frame.KeyRouter().runAction;
    // The earlier handler is copied before it is replaced, since calling runAction from inside
    // would recurse without end. It must already be set, as an empty std::function throws when
    // called. The frame is looked up only after it has run, because the action itself may have
    // ended the frame.
    frame.KeyRouter().runAction = [self, previousAction](const std::string& action, int code, int modifiers) {
        previousAction(action, code, modifiers);
        if (CQxFrame* f = self.data())
            if (action == "ToggleStationFlag")
                f->ToggleStationFlag();
    };
    // Without a frame the answer is true, that is, cut numbers off.
    LOG_entryWindowLink().cutNumbersDisabled = [self] {
        return self ? self->IsCwCutNumbersTranslationDisabled() : true;
    };
    LOG_installOperatorLoginDialog(&frame);
    LOG_installCorrectionDialogs(&frame);
    frame.RegisterCommand(32938, [self] { if (self) RADIOUI_runPassFrequencyCommand(self.data()); });
    frame.RegisterCommand(32939, [self] { if (self) RADIOUI_runSplitFrequencyCommand(self.data()); });
    frame.RegisterCommand(32861, [self] { if (self) LOG_editQsoDateTime(self.data()); });
    frame.RegisterCommand(33042, [self] { if (self) LOG_editSerialNumberSent(self.data()); });
    frame.RegisterCommand(33372, [] { OPERATOR_runLoginDialog(); });
    // The frame is tested after the edit and not before, since only the key routing that follows
    // needs it.
    frame.RegisterCommand(33373, [self] {
        LOG_editOperatorName();
        if (self)
            self->RouteKey(343, 0);
    });
    frame.RegisterCommand(33391, [self] { if (self) LOG_replaceOperator(self.data()); });
    frame.RegisterCommand(33348, [self] { if (self) LOG_shiftTimes(self.data()); });
    frame.RegisterCommand(33123, [self] { if (self) REDEFKEYS_runEditor(self->GetLanguage() == 0, self.data()); });
    frame.RegisterCommand(33389, [] { LOG_showKeyboardSwitch(); }); // "Switch keyboard..."
    frame.RegisterCommand(32921, [self] { if (self) self->OnDeleteAllQso(); }); // "Delete all QSO..."
    NOTEUI_install(&frame);
    frame.RegisterCommand(32814, [self] { if (self) self->OnWriteNote(); });
    frame.RegisterCommand(33521, [self] { if (self) self->OnOpenNotes(); });
    frame.RegisterCommand(33522, [self] { if (self) self->OnOpenOtherNotes(); });
    auto previous = frame.onPostedMessage;
    // A close message closes the frame and is still handed on to the earlier handler, as is every
    // other message. That handler must be set before this function runs.
    frame.onPostedMessage = [self, previous](const platform::PostedMessage& m) {
        if (CQxFrame* f = self.data(); f && m.message == QX_WM_CLOSE)
            f->close();
        previous(m);
    };
}

// Takes back the handlers that live outside the frame, which would otherwise stay installed after
// it. The link's cutNumbersDisabled is not reset here; its own test of the frame covers that case.
void FRAME_uninstallTextCommands()
{
    FRAME_setTextCommandHandler(nullptr);
    FRAME_setAskStringHandler(nullptr);
    OPERATOR_setLoginDialog(nullptr);
    LOG_uninstallCorrectionDialogs();
    NOTEUI_uninstall();
}
