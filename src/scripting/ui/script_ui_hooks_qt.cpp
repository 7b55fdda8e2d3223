#include "scripting/ui/script_ui_hooks_qt.h"

#include "app/key_router.h"
#include "foundation/ui/main_frame_base.h"
#include "foundation/key_codes.h"
#include "foundation/ui/generic_string_dlg.h"
#include "foundation/small_window_rules.h"
#include "foundation/ui/timeout_dlg.h"
#include "log/entry_window_link.h"
#include "scripting/lua_engine.h"
#include "scripting/script_ui_hooks.h"
#include "scripting/editor_link.h"
#include "scripting/ui/caps_lock_x11.h"
#include "scripting/ui/script_editor_setup_dlg.h"
#include "scripting/ui/script_manager_dlg.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>

#include <memory>
#include <vector>

namespace {

// Esc and the main window's close box while a script runs: both ask it to stop, and the
// close is made again once the script has ended. While a script that keeps the window
// thread lets the windows look at their input (pollWhileRunning), the rest of the typed
// keys wait and are delivered after the script, the mouse is ignored, and the program's
// timers and sockets wait for their next turn, so that nothing the operator or the
// program would start runs in the middle of the script.
class CScriptStopFilter : public QObject {
public:
    explicit CScriptStopFilter(QWidget* frame) : m_frame(frame) {}

    void Poll()
    {
        m_polling = true;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        m_polling = false;
    }

    void RunsEnded()
    {
        std::vector<HeldKey> held;
        held.swap(m_held);
        QWidget* frame = m_frame.data();
        if (!frame)
            return;
        if (m_closeAfterRuns) {
            m_closeAfterRuns = false;
            if (frame->isVisible())
                QMetaObject::invokeMethod(frame, [frame] { frame->close(); }, Qt::QueuedConnection);
            return;
        }
        for (HeldKey& k : held)
            if (k.receiver)
                QCoreApplication::postEvent(k.receiver.data(), k.event.release());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!LUA_isRunning())
            return false;
        const QEvent::Type type = event->type();
        // In a dialog the script opened, Esc is the dialog's.
        if (type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
            (m_polling || !QApplication::activeModalWidget())) {
            LUA_requestStop();
            return true;
        }
        if (type == QEvent::Close && watched == m_frame.data()) {
            LUA_requestStop();
            m_closeAfterRuns = true;
            event->ignore();
            return true;
        }
        if (!m_polling)
            return false;
        switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // Held where they entered the program, at the window, which hands them on.
            if (watched->isWindowType())
                m_held.push_back({QPointer<QObject>(watched), std::unique_ptr<QEvent>(event->clone())});
            return true;
        case QEvent::ShortcutOverride:
            event->accept();
            return true;
        case QEvent::Timer:
        case QEvent::SockAct:
        case QEvent::SockClose:
            return true;
        default:
            return dynamic_cast<QInputEvent*>(event) != nullptr;
        }
    }

private:
    struct HeldKey {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
    };
    QPointer<QWidget> m_frame;
    bool m_polling = false;
    bool m_closeAfterRuns = false;
    std::vector<HeldKey> m_held;
};

std::unique_ptr<CScriptStopFilter> g_stopFilter;

// Qt's own X connection; null on any other platform (offscreen, Wayland-native).
void* x11Display()
{
    auto* app = qGuiApp;
    if (!app)
        return nullptr;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? static_cast<void*>(x11->display()) : nullptr;
}

unsigned inputOptions(int kind)
{
    switch (kind) {
    case SCRIPT_INPUT_INTEGER: return smallwnd::STRING_DIGITS;
    case SCRIPT_INPUT_NUMBER: return smallwnd::STRING_DIGITS_POINT;
    case SCRIPT_INPUT_UPPER: return smallwnd::STRING_UPPER;
    default: return 0;
    }
}

} // namespace

void SCRIPTUI_install(qxui::CQxFrameBase& frame)
{
    using qxui::CQxFrameBase;
    QPointer<CQxFrameBase> self(&frame);
    tagSCRIPT_UI_HOOKS& h = SCRIPT_uiHooks();
    // A script asks what is held now, wherever the keys it was started by have gone.
    h.modifiers = [] {
        const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
        return ((held & Qt::ShiftModifier) ? int(KEYMOD_SHIFT) : 0) | ((held & Qt::AltModifier) ? int(KEYMOD_ALT) : 0) |
               ((held & Qt::ControlModifier) ? int(KEYMOD_CTRL) : 0);
    };
    h.processMessages = [] { QCoreApplication::processEvents(QEventLoop::AllEvents); };
    g_stopFilter = std::make_unique<CScriptStopFilter>(&frame);
    QCoreApplication::instance()->installEventFilter(g_stopFilter.get());
    h.pollWhileRunning = [] {
        if (g_stopFilter)
            g_stopFilter->Poll();
    };
    h.runsEnded = [self] {
        if (g_stopFilter)
            g_stopFilter->RunsEnded();
        // Posted messages that arrived while the script held the thread.
        if (self)
            QMetaObject::invokeMethod(self.data(), [self] { if (self) self->DrainPostedMessages(); }, Qt::QueuedConnection);
    };
    h.routeKey = [self](int code, int modifiers) { return self ? self->RouteKey(code, modifiers) : 0; };
    h.isPostKeyProcess = [self] { return self && self->KeyRouter().IsPostKeyProcess(); };
    h.setCapsLock = [](bool on) { CAPSLOCK_set(x11Display(), on); };
    LOG_entryWindowLink().capsLockOn = [] { return CAPSLOCK_isOn(x11Display()); };
    h.inputBox = [self](const std::string& caption, const std::string& prompt, std::string& value, int kind) {
        if (!self)
            return false;
        CGenericStringDlg dialog(caption, value, prompt, inputOptions(kind), self.data());
        if (dialog.exec() != QDialog::Accepted)
            return false;
        value = dialog.GetText();
        return true;
    };
    h.timeoutBox = [self](int64_t milliseconds, const std::string& text, bool abortable) {
        CTimeoutDlg dialog(self.data());
        dialog.SetText(text);
        dialog.SetTimeout(milliseconds);
        dialog.SetAbortAllowed(abortable);
        dialog.DoModal();
    };
    h.windowCommand = [self](int command, int index) {
        CQxFrameBase* f = self.data();
        if (!f || !f->GetChildWindow(index))
            return false;
        switch (command) {
        case SCRIPT_WINDOW_SHOW: f->ShowWindowByIndex(index); break;
        case SCRIPT_WINDOW_HIDE: f->HideWindowByIndex(index); break;
        case SCRIPT_WINDOW_WIZZ: f->WizzWindow(index); break;
        default: f->ToggleChildWindow(index); break;
        }
        return true;
    };
    h.setWindowColor = [self](int index, int red, int green, int blue, int slot) {
        CQxFrameBase* f = self.data();
        if (!f)
            return false;
        if (index < 0) {
            f->SetEntryColor(red, green, blue, slot);
            return true;
        }
        if (!f->GetChildWindow(index))
            return false;
        f->SetWindowColor(index, red, green, blue, slot);
        return true;
    };
    h.scriptError = [self](const std::string& message, bool noFile) {
        return SCRIPTMGR_showScriptError(message, noFile, self.data());
    };
    h.statusLine2 = [self](const std::string& text) {
        if (self) {
            self->SetStatusText(4, text, 0);
            self->update();
        }
    };
    h.raiseMainWindow = [self] {
        if (self) {
            self->raise();
            self->activateWindow();
        }
    };
    SCRIPTEDITOR_loadSettings();
    frame.RegisterCommand(SCRIPTUI_ID_EDITOR_SETUP, [self] { SCRIPTEDITOR_runSetupDialog(self.data()); });
    frame.RegisterCommand(SCRIPTUI_ID_SCRIPTS_MANAGER, [self] { SCRIPTMGR_runManager(self.data()); });
}

void SCRIPTUI_uninstall()
{
    SCRIPT_uiHooks() = tagSCRIPT_UI_HOOKS{};
    g_stopFilter.reset();
    LOG_entryWindowLink().capsLockOn = tagSTATION_KEYBOARD_LINK{}.capsLockOn;
}
