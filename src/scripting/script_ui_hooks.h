// What the script objects ask of the windows: the main window installs these calls when it
// is built and puts the defaults back when it goes; tests install scripted ones. A default
// answers as a program without windows would: no modifier held, nothing pending,
// Caps Lock unchanged, every input box cancelled, no information window, script errors
// in a message box.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

// Kinds of input box: typed text, digits only, digits and the point, upper-case text.
enum : int { SCRIPT_INPUT_TEXT = 0, SCRIPT_INPUT_INTEGER = 1, SCRIPT_INPUT_NUMBER = 2, SCRIPT_INPUT_UPPER = 3 };
// Window commands.
enum : int { SCRIPT_WINDOW_TOGGLE = 0, SCRIPT_WINDOW_SHOW = 1, SCRIPT_WINDOW_HIDE = 2, SCRIPT_WINDOW_WIZZ = 3 };

// Without windows a script error goes to a message box, and no editor is offered (false).
bool SCRIPT_showErrorInMessageBox(const std::string& message, bool noFile);

struct tagSCRIPT_UI_HOOKS {
    // The modifier keys held now: 1 Shift, 2 Alt, 4 Ctrl.
    std::function<int()> modifiers = [] { return 0; };
    // Dispatches every event pending on the window thread.
    std::function<void()> processMessages = [] {};
    // A script has kept the window thread for a while: windows repaint, and Esc or the
    // main window's close box ask the script to stop (LUA_requestStop); every other input
    // waits until the script has ended.
    std::function<void()> pollWhileRunning = [] {};
    // The outermost run has ended: what waited for it (a close, typed keys) goes on.
    std::function<void()> runsEnded = [] {};
    // The main window's road of typed keys (bindings, hot keys, entry line).
    std::function<int(int code, int modifiers)> routeKey = [](int, int) { return 0; };
    // A key-bound script runs for the second time, after its key was processed.
    std::function<bool()> isPostKeyProcess = [] { return false; };
    // Switches Caps Lock (its state is read through the entry line's window link).
    std::function<void(bool on)> setCapsLock = [](bool) {};
    // The one-line input box: true on OK with the typed value.
    std::function<bool(const std::string& caption, const std::string& prompt, std::string& value, int kind)> inputBox =
        [](const std::string&, const std::string&, std::string&, int) { return false; };
    // The self-closing notice, modal, for that many milliseconds.
    std::function<void(int64_t milliseconds, const std::string& text, bool abortable)> timeoutBox =
        [](int64_t, const std::string&, bool) {};
    // False when no window object of that index exists; a window the contest does not
    // offer is left alone (true).
    std::function<bool(int command, int index)> windowCommand = [](int, int) { return false; };
    // index < 0: the entry window's own colours. False as above.
    std::function<bool(int index, int red, int green, int blue, int slot)> setWindowColor =
        [](int, int, int, int, int) { return false; };
    // The "Script Error" dialog: true when the user chose Edit (offered only with a file).
    std::function<bool(const std::string& message, bool noFile)> scriptError = &SCRIPT_showErrorInMessageBox;
    // A text on status line 2 of the main window.
    std::function<void(const std::string& text)> statusLine2 = [](const std::string&) {};
    // Gives the focus back to the logger's main window.
    std::function<void()> raiseMainWindow = [] {};
};

tagSCRIPT_UI_HOOKS& SCRIPT_uiHooks();
