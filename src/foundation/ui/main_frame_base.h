// What the subsystems' windows and commands ask of the main window: its commands, its
// information windows, its status lines, its key road and the operating options it read.
// The main window implements it; the subsystems' ui folders, which sit below the main
// window, reach it only through this class (qobject_cast on the top-level window, or the
// frame handed to their install functions).
#pragma once
#include "platform/post_queue.h"

#include <QMainWindow>
#include <cstdint>
#include <functional>
#include <string>

struct tagSKED;
class CChildWnd;
class CFrameTicks;
class CKeyRouter;
class CPacketDlg;

namespace qxui {

class CQxFrameBase : public QMainWindow {
    Q_OBJECT
public:
    using QMainWindow::QMainWindow;
    ~CQxFrameBase() override;

    // Handles every message posted so far (tests call it directly).
    virtual void DrainPostedMessages() = 0;
    virtual void OnMessage(const platform::PostedMessage& m) = 0;

    // Information windows, by their index.
    virtual CChildWnd* GetChildWindow(int index) = 0;
    virtual bool ToggleChildWindow(int index) = 0;
    virtual bool ShowWindowByIndex(int index) = 0;
    virtual bool HideWindowByIndex(int index) = 0;
    virtual bool WizzWindow(int index) = 0;
    virtual bool SetWindowColor(int index, int r, int g, int b, int slot) = 0;

    // The one road of every command id; false when no command of that id is built.
    virtual bool OnCommand(int id) = 0;
    virtual void RegisterCommand(int id, std::function<void()> handler) = 0;
    virtual bool IsLogOpen() const = 0;

    virtual void SetEntryColor(int r, int g, int b, int index) = 0;
    virtual void SetStatusText(int slot, const std::string& text, int colorKind) = 0;
    virtual void ShowSked(const tagSKED* sked) = 0;
    virtual void ShowSkedReminder(uint32_t frequency, const std::string& callsign, int64_t time) = 0;

    // Keys: every key, whatever its source, takes this road.
    virtual int RouteKey(int code, int modifiers) = 0;
    virtual CKeyRouter& KeyRouter() = 0;

    // Options read at first activation.
    virtual bool IsSearchAndPounceEnabled() const = 0;
    virtual bool IsHeadphoneLatch() const = 0;
    virtual bool IsHeadphoneSplit() const = 0;
    virtual bool IsHeadphoneToggle() const = 0;
    virtual bool IsBlockCaret() const = 0;

    virtual CPacketDlg* PacketTerminal() const = 0;
    // The title-bar flash for a new gab message.
    virtual void StartFlashing() = 0;
    virtual void StopFlashing() = 0;
    virtual CFrameTicks& Ticks() = 0;
};

} // namespace qxui
