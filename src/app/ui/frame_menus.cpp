// The menu as the open log's contest wants it: the Windows menu names the contest's own
// multiplier windows and leaves out a second zone window it does not have, the station
// toggle speaks of Run1 / Run2 in multi-two, the operator-name item is only there for the
// one contest that logs it, and File > Close only beside a log. Redone at every opening
// and closing, so nothing of one contest stays in the next.
#include "app/ui/main_frame.h"
#include "app/ui/menu_bar_keys.h"
#include "app/window_table.h"
#include "foundation/ui/qt_platform.h"
#include "foundation/string_table.h"
#include "log/file/log_accessors.h"
#include "rules/output_facts.h"
#include "rules/rules_access.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace qxui {

namespace {
constexpr int kToggleRunRun2Text = 59058; // "Toggle Run1 / Run2"

// The item's text as built, kept the first time it is changed.
QString builtText(QAction* a)
{
    if (!a->property("qxBuiltText").isValid())
        a->setProperty("qxBuiltText", a->text());
    return a->property("qxBuiltText").toString();
}

// A text as shown, without its mnemonic mark ("&&" stays one '&' on the screen).
QString withoutMnemonic(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    return text.replace(QLatin1Char('\x01'), QStringLiteral("&&"));
}

// The item takes the string (its accelerator label stays); 0 gives it its own text back.
void retitle(QAction* a, int stringId, const char* fallback = "")
{
    if (!a)
        return;
    const QString built = builtText(a);
    if (stringId <= 0) {
        a->setText(built);
        return;
    }
    const int tab = built.indexOf(QLatin1Char('\t'));
    const QString label = fromLocal8(APP_string(unsigned(stringId), fallback));
    a->setText(tab < 0 ? label : label + built.mid(tab));
}
} // namespace

std::string CQxFrame::WindowMenuText(int index) const
{
    if (m_windowsMenu)
        for (const QAction* a : m_windowsMenu->actions())
            if (!a->isSeparator() && a->data().isValid() && a->data().toInt() == index)
                return toLocal8(a->text().section(QLatin1Char('\t'), 0, 0));
    return WNDTABLE_menuText(index);
}

void CQxFrame::AdaptMenusToLog()
{
    const bool open = m_logOpen;
    // A menu title underlines the letter whose Alt key opens it, and only then: the entry
    // line keeps every Alt+letter beside a log, and Alt+H without one. A hidden title's
    // mnemonic would still take its key from the entry line, opening nothing.
    for (QAction* title : menuBar()->actions()) {
        const QString built = builtText(title);
        const QKeySequence mnemonic = QKeySequence::mnemonic(built);
        const bool opens = title->isVisible() && !mnemonic.isEmpty() &&
                           !entryKeepsKey(open, mnemonic[0].key(), mnemonic[0].keyboardModifiers());
        title->setText(opens ? built : withoutMnemonic(built));
    }
    if (QAction* close = MenuCommand(57602))
        close->setVisible(open);
    if (!open)
        return;
    retitle(MenuCommand(33023), RULES_getZoneWindowTitleId());
    QAction* zones2 = MenuCommand(33298);
    if (zones2) {
        const int id = RULES_getZoneWindowTitleId2();
        zones2->setVisible(id > 0);
        retitle(zones2, id);
    }
    retitle(MenuCommand(32824), RULES_getCountryWindowTitleId());
    retitle(MenuCommand(33624), RULES_isMultiTwoCategory() ? kToggleRunRun2Text : 0, "Toggle Run1 / Run2");
    if (QAction* opName = MenuCommand(33373))
        opName->setVisible(RULES_usesOperatorNameCommand() && RULES_isMultiTwoCategory());
}

} // namespace qxui
