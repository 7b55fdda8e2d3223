// An information window's own menu command run as if chosen there (a text command names
// some): the window builds its menu, and the command runs only when the menu offers it
// enabled now. For the windows with BuildMenu(QMenu&) and OnCommand(int).
#pragma once
#include <QAction>
#include <QMenu>

// The item of the menu, or of one of its submenus, whose data is the command; null when none.
inline QAction* CHILDWND_findMenuCommand(const QMenu& menu, int command)
{
    for (QAction* a : menu.actions()) {
        if (a->menu()) {
            if (QAction* inner = CHILDWND_findMenuCommand(*a->menu(), command))
                return inner;
        } else if (a->data().isValid() && a->data().toInt() == command) {
            return a;
        }
    }
    return nullptr;
}

template <class Window> bool CHILDWND_runOwnMenuCommand(Window& window, int command)
{
    QMenu menu;
    window.BuildMenu(menu);
    const QAction* item = CHILDWND_findMenuCommand(menu, command);
    if (!item || !item->isEnabled())
        return false;
    window.OnCommand(command);
    return true;
}
