/*
 * Shows a delayed tip beside the hovered item of a menu, naming the text commands bound to its
 * command id. Each watched menu reports its hovers, closing and raw input to the tipper; a hover
 * looks up the id, asks the shared provider for the words, then places and starts the tip. Three
 * flags carry state between hovers: whether the last input was the mouse, whether that input chose
 * the current item, and whether the next tip may skip its delay.
 */
#include "foundation/ui/menu_tipper.h"

#include "foundation/string_table.h"
#include "foundation/ui/pup_text.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QWidget>

namespace {
const char* const kCommandIdProperty = "qxCommandId";
const char* const kWatchedProperty = "qxMenuTipper";

CMenuTipper::PromptProvider& promptProvider()
{
    // One provider serves all tippers. As a function-local static it is built on first use, so
    // setting it early in start-up does not depend on the order of static initialisation.
    static CMenuTipper::PromptProvider provider;
    return provider;
}
} // namespace

void MENUTIP_setCommandId(QAction* action, unsigned id)
{
    if (action)
        action->setProperty(kCommandIdProperty, id);
}

unsigned MENUTIP_getCommandId(const QAction* action)
{
    if (!action)
        return 0;
    const QVariant id = action->property(kCommandIdProperty);
    if (id.isValid())
        return id.toUInt();
    // Items named after their command ("cmd33534"), as menus of the windows build them.
    const QString name = action->objectName();
    bool ok = false;
    // A name such as "cmd33534" gives 33534; "cmdOpen" leaves ok false and gives 0, as does a name
    // without the prefix.
    const unsigned named = name.startsWith(QLatin1String("cmd")) ? name.mid(3).toUInt(&ok) : 0;
    return ok ? named : 0;
}

void CMenuTipper::SetPromptProvider(PromptProvider provider) { promptProvider() = std::move(provider); }

CMenuTipper::CMenuTipper(QWidget* window) : QObject(window), m_window(window) { WatchAll(); }

CMenuTipper::~CMenuTipper() = default;

void CMenuTipper::WatchAll()
{
    if (!m_window)
        return;
    for (QMenu* menu : m_window->findChildren<QMenu*>())
        Watch(menu);
}

void CMenuTipper::Watch(QMenu* menu)
{
    // One tipper per menu: a menu reached twice (a submenu found again) keeps its hook.
    if (!menu || menu->property(kWatchedProperty).isValid())
        return;
    // The mark sits on the menu itself, so a second tipper passes over the menu too and it never
    // gets two hooks.
    menu->setProperty(kWatchedProperty, true);
    menu->installEventFilter(this);
    connect(menu, &QMenu::hovered, this, [this, menu](QAction* item) { onHovered(menu, item); });
    connect(menu, &QMenu::aboutToHide, this, [this, menu] { onMenuClosed(menu); });
    // Submenus added after the hook are found when their parent opens.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        for (QAction* item : menu->actions())
            if (item->menu())
                Watch(item->menu());
    });
}

bool CMenuTipper::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
        m_lastInputMouse = true;
        break;
    case QEvent::KeyPress:
        m_lastInputMouse = false;
        break;
    case QEvent::Leave:
        // A menu driven by the mouse loses its tip when the pointer leaves it.
        if (m_mouseSelect && watched == m_menu)
            hide();
        break;
    default:
        break;
    }
    // The filter only observes: the event goes on to the menu, which still handles its own mouse
    // and keys.
    return QObject::eventFilter(watched, event);
}

void CMenuTipper::hide()
{
    if (m_tip)
        m_tip->Cancel();
    m_menu = nullptr;
}

void CMenuTipper::onHovered(QMenu* menu, QAction* item)
{
    if (!m_tip) {
        m_tip = std::make_unique<CPupText>();
        m_tip->Create(0, 0, nullptr);
    }
    // Read before any hide() or Cancel() below, which would make it false and lose the fact that
    // tips were already showing.
    const bool visible = m_tip->isVisible();
    if (item->menu()) {
        hide();
        m_sticky = false;
        return;
    }
    if (item->isSeparator()) {
        // Crossing a separator hides the tip but remembers that one was showing. With a tip up,
        // the separator sets m_sticky, and the next item finds visible false but m_sticky true, so
        // its tip appears with delay 0 instead of 1000 ms.
        m_sticky = visible;
        hide();
        return;
    }
    m_sticky = visible || m_sticky;
    m_mouseSelect = m_lastInputMouse;
    const std::string text = GetCommandPrompt(MENUTIP_getCommandId(item));
    const QRect place = GetMenuTipRect(menu, item);
    if (text.empty() || place.isEmpty()) {
        hide();
        return;
    }
    // Stops a show still pending for the previous item, which would otherwise bring up this tip
    // before its own delay has run.
    m_tip->Cancel();
    m_tip->SetText(text);
    m_tip->move(place.topLeft());
    m_menu = menu;
    m_tip->ShowDelayed(m_sticky ? 0 : m_delay);
    m_tip->raise();
}

void CMenuTipper::onMenuClosed(QMenu* menu)
{
    // A submenu closing while its parent stays open leaves a tip of the parent alone.
    const bool submenu = qobject_cast<QMenu*>(menu->parentWidget()) && menu->parentWidget()->isVisible();
    if (submenu && m_menu != menu)
        return;
    hide();
    m_sticky = false;
    m_mouseSelect = false;
}

std::string CMenuTipper::GetCommandPrompt(unsigned commandId) const
{
    if (!commandId || !promptProvider())
        return {};
    std::string names;
    const int count = promptProvider()(commandId, names);
    if (count <= 0)
        return {};
    // The names take the place of the %s; a translated text is never used as a format.
    std::string text =
        count == 1 ? APP_string(58721, "Text command:\n%s") : APP_string(58720, "Text commands:\n%s");
    // Only the first %s is replaced, and a text without one is returned as it is. The names are
    // inserted as plain characters, so a percent sign in them has no effect.
    const size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, names);
    return text;
}

QRect CMenuTipper::GetMenuTipRect(const QMenu* menu, QAction* item)
{
    if (!menu || !item || !menu->actions().contains(item))
        return {};
    QRect r = menu->actionGeometry(item);
    if (r.isEmpty())
        return {};
    // Only the corner moves; the size stays the item's. For a menu 200 wide at screen (100, 50),
    // an item whose top is at 40 gets its tip at (300, 90).
    r.moveTopLeft(menu->mapToGlobal(QPoint(menu->width(), r.top())));
    return r;
}
