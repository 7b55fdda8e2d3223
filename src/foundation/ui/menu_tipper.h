// Tips beside the highlighted item of an open menu that name the text commands doing the
// same thing, so that the operator learns the keyboard way to every menu command. The main
// window and every information window own one; it watches the menus its window opens.
// Menu items carry their command id (MENUTIP_setCommandId); the words come from a provider
// the application hands down at start-up.
#pragma once
#include <QObject>
#include <QPointer>
#include <QRect>
#include <functional>
#include <memory>
#include <string>

class CPupText;
class QAction;
class QMenu;
class QWidget;

// The command id a menu item or toolbar button runs (set, else read from an object name
// "cmd<id>"); 0 when it has none.
void MENUTIP_setCommandId(QAction* action, unsigned id);
unsigned MENUTIP_getCommandId(const QAction* action);

class CMenuTipper : public QObject {
    Q_OBJECT
public:
    // Words bound to a command, one per line, and their number (0: no tip).
    using PromptProvider = std::function<int(unsigned commandId, std::string& names)>;
    static void SetPromptProvider(PromptProvider provider);

    // Hooks the tipper to the window: every menu below it now, and every menu given to
    // Watch later, shows tips.
    explicit CMenuTipper(QWidget* window);
    ~CMenuTipper() override;

    void Watch(QMenu* menu);
    // Every menu below the window (menus built after construction).
    void WatchAll();

    virtual std::string GetCommandPrompt(unsigned commandId) const;
    // The item's rectangle moved so that its left edge lies on the menu's right edge, in
    // screen coordinates; empty when the item is not in the menu.
    static QRect GetMenuTipRect(const QMenu* menu, QAction* item);
    // The menu whose item the tip shows (null when none shows).
    QMenu* GetRunningMenuWnd() const { return m_menu; }

    CPupText* Tip() const { return m_tip.get(); }
    bool IsSticky() const { return m_sticky; }
    int Delay() const { return m_delay; }
    void SetDelay(int milliseconds) { m_delay = milliseconds; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onHovered(QMenu* menu, QAction* item);
    void onMenuClosed(QMenu* menu);
    void hide();

    QPointer<QWidget> m_window;
    std::unique_ptr<CPupText> m_tip;
    QPointer<QMenu> m_menu;
    bool m_mouseSelect = false;
    bool m_sticky = false;
    bool m_lastInputMouse = false;
    int m_delay = 1000;
};
