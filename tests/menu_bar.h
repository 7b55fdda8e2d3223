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

} // namespace qxtest
