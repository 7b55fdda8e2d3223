#include "app/ui/frame_text_commands.h"

#include "app/key_router.h"
#include "app/redefined_keys.h"
#include "app/ui/main_frame.h"
#include "app/ui/qt_platform.h"
#include "app/ui/redefine_key_dlg.h"
#include "foundation/frame_text_command_hooks.h"
#include "foundation/windows/generic_string_dlg.h"
#include "log/entry/text_commands.h"
#include "log/index/operators.h"
#include "log/ui/log_correction_commands.h"

#include <QGuiApplication>
#include <QPointer>

namespace {

constexpr int kGenericStringUpperCase = 1;

} // namespace

void FRAME_installTextCommands(qxui::CQxFrame& frame)
{
    using qxui::CQxFrame;
    QPointer<CQxFrame> self(&frame);
    REDEFKEYS_load();
    frame.KeyRouter().translate = [](int& code, int& modifiers) {
        uint32_t c = uint32_t(code), m = uint32_t(modifiers & 7);
        if (REDEFKEYS_translate(&c, &m)) {
            code = int(c);
            modifiers = (modifiers & ~7) | int(m);
        }
    };
    FRAME_setTextCommandHandler([self](int op, int64_t a, int64_t b, int64_t c, int64_t d) -> int {
        CQxFrame* f = self.data();
        if (!f)
            return 0;
        switch (op) {
        case FRAMEOP_DO_ACTION:
            if (a == 8)
                REDEFKEYS_runEditor(f->GetLanguage() == 0, f);
            else
                f->DoTextCommandAction(int(a));
            return 1;
        case FRAMEOP_SET_TEXT_COMMAND_TIPS: f->SetTextCommandTips(a != 0); return 1;
        case FRAMEOP_GET_TEXT_COMMAND_TIPS: return f->IsTextCommandTips() ? 1 : 0;
        case FRAMEOP_SET_ALWAYS_ON_TOP: f->SetAlwaysOnTop(a != 0, false); return 1;
        case FRAMEOP_WIZZ_WINDOW: return f->WizzWindow(int(a)) ? 1 : 0;
        case FRAMEOP_IS_INTERLOCK_ENABLED: return f->IsInterlockEnabled() ? 1 : 0;
        case FRAMEOP_REPAINT: f->EntryWindow()->update(); return 1;
        case FRAMEOP_IS_SHIFT_DOWN:
            return (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) ? 1 : 0;
        case FRAMEOP_CHILD_MESSAGE:
            return f->MessageToChildWindow(int(a), b != 0, uint32_t(c), uintptr_t(d), 0);
        default: // the windows and dialogs behind the other operations are not built yet
            return 0;
        }
    });
    FRAME_setAskStringHandler([self](const std::string& title, const std::string& prompt, std::string& value,
                                     bool upper) {
        if (!self)
            return false;
        CGenericStringDlg dialog(title, value, prompt, upper ? kGenericStringUpperCase : 0, self.data());
        if (dialog.exec() != QDialog::Accepted)
            return false;
        value = dialog.GetText();
        return true;
    });
    LOG_installOperatorLoginDialog(&frame);
    auto previous = frame.onPostedMessage;
    frame.onPostedMessage = [self, previous](const platform::PostedMessage& m) {
        if (CQxFrame* f = self.data()) {
            if (m.message == QX_WM_CLOSE) {
                f->close();
            } else if (m.message == QX_WM_COMMAND) {
                switch (m.wParam) {
                case 33372: OPERATOR_runLoginDialog(); break;
                case 33373: LOG_editOperatorName(); break;
                case 33391: LOG_replaceOperator(f); break;
                case 33348: LOG_shiftTimes(f); break;
                case 33123: REDEFKEYS_runEditor(f->GetLanguage() == 0, f); break;
                default: break;
                }
            }
        }
        if (previous)
            previous(m);
    };
}

void FRAME_uninstallTextCommands()
{
    FRAME_setTextCommandHandler(nullptr);
    FRAME_setAskStringHandler(nullptr);
    OPERATOR_setLoginDialog(nullptr);
}
