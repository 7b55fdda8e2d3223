// qxApp: the program as a whole, for scripts. Text commands (here or at another station of
// the network), the modifier keys, keys injected into the main window's own key road,
// Caps Lock, pinning the keyboard to one radio, message and input boxes, the self-closing
// notice, waits, the information windows, the program's folders and window messages.
// Windows-side calls go through SCRIPT_uiHooks(); nothing is sent to the desktop.
#pragma once
#include "scripting/lua_binder.h"

#include <cstdint>

class CLuaQxApp : public CLuaQx {
public:
    static constexpr const char* kClassName = "LuaQxApp";
    static const CLuaQxMethod<CLuaQxApp> kMethods[];
    explicit CLuaQxApp(lua_State* L);

    int TextCommand(lua_State* L);
    int MessageBox(lua_State* L);
    int AlertBox(lua_State* L);
    int Sleep(lua_State* L);
    int GetKeyState(lua_State* L);
    int SendKeyCode(lua_State* L);
    int SendKey(lua_State* L);
    int SendFKey(lua_State* L);
    int SendAltKey(lua_State* L);
    int SendCtrlKey(lua_State* L);
    int IsCapsLock(lua_State* L);
    int SetCapsLock(lua_State* L);
    int ResetCapsLock(lua_State* L);
    int ToggleCapsLock(lua_State* L);
    int InputText(lua_State* L);
    int InputUpperText(lua_State* L);
    int InputNumber(lua_State* L);
    int InputInteger(lua_State* L);
    int ProcessMessages(lua_State* L);
    int ShowWindow(lua_State* L);
    int HideWindow(lua_State* L);
    int ToggleWindow(lua_State* L);
    int WizzWindow(lua_State* L);
    int SetWindowColor(lua_State* L);
    int CallScript(lua_State* L);
    int IsPostKeyProcess(lua_State* L);
    int GetLogPath(lua_State* L);
    int GetAppPath(lua_State* L);
    int GetCfgPath(lua_State* L);
    int GetCtyPath(lua_State* L);
    int GetDatabasePath(lua_State* L);
    int GetOpPath(lua_State* L);
    int GetScriptPath(lua_State* L);
    int GetExtraPath(lua_State* L);
    int GetCurrentOpPath(lua_State* L);
    int GetLogFileName(lua_State* L);
    int GetIniFileName(lua_State* L);
    int GetLuaApiVersion(lua_State* L);
    int SetForceBindToNonActiveRadio(lua_State* L);
    int ResetForceBindToNonActiveRadio(lua_State* L);
    int GetForceBindToNonActiveRadio(lua_State* L);
    int SetForceBindToActiveRadio(lua_State* L);
    int ResetForceBindToActiveRadio(lua_State* L);
    int GetForceBindToActiveRadio(lua_State* L);
    int PostMessage(lua_State* L);
    int SendMessage(lua_State* L);
    int GetLastError(lua_State* L);
    int Timeout(lua_State* L);
    int TimeoutBox(lua_State* L);

    // Shared bodies: kind 0..8 in the order GetLogPath .. GetCurrentOpPath; 0 log file
    // name, 1 INI file name; SCRIPT_WINDOW_* commands (the error id, 0 when none);
    // SCRIPT_INPUT_* boxes; a message box's answer.
    static int PushPath(lua_State* L, int kind, const char* label);
    static int PushFileName(lua_State* L, int kind, const char* label);
    static unsigned ApplyWindowCommand(int command, int index);
    static int InputBox(lua_State* L, int kind, const char* label);
    static int ShowMessageBox(const char* text, const char* caption, unsigned type);

    // The modifiers held now (1 Shift, 2 Alt, 4 Ctrl).
    static int CurrentModifiers();
    // The last message error of PostMessage and SendMessage.
    static uint32_t LastMessageError();
};

// The system's code for a window handle that names no window: what every window message
// to another program ends with here, as there are no such windows to find.
constexpr uint32_t SCRIPT_ERROR_INVALID_WINDOW_HANDLE = 1400;
