// The main window's menus found as the user reads them: a title underlines its letter only
// where Alt and that letter open the menu, so "&File" without a log is "File" beside one.
#pragma once
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QString>

namespace qxtest {

// An item's text as the user reads it: no mnemonic mark ("&&" is one '&'), no shortcut after
// the tab.
inline QString shownText(const QAction* action)
{
    QString text = action->text().section(QLatin1Char('\t'), 0, 0);
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&'));
    return text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

// The menu of the bar whose title reads `title` ("File"), or null.
inline QMenu* menuTitled(const QMenuBar* bar, const QString& title)
{
    for (QAction* a : bar->actions())
        if (a->menu() && shownText(a) == title)
            return a->menu();
    return nullptr;
}

// The first item, depth first through the submenus, whose text reads `text`; a submenu's own
// item counts too. Null when there is none.
inline QAction* findAction(const QList<QAction*>& actions, const QString& text)
{
    for (QAction* a : actions) {
        if (shownText(a) == text)
            return a;
        if (a->menu())
            if (QAction* inner = findAction(a->menu()->actions(), text))
                return inner;
    }
    return nullptr;
}

inline QAction* findAction(const QMenu& menu, const QString& text) { return findAction(menu.actions(), text); }

// The first item, depth first through the submenus, that carries `command` as its data; null
// when there is none.
inline QAction* findCommand(const QList<QAction*>& actions, int command)
{
    for (QAction* a : actions) {
        if (a->menu()) {
            if (QAction* inner = findCommand(a->menu()->actions(), command))
                return inner;
        } else if (a->data().toInt() == command) {
            return a;
        }
    }
    return nullptr;
}

inline QAction* findCommand(const QMenu& menu, int command) { return findCommand(menu.actions(), command); }

} // namespace qxtest
