// The main window's toolbar (the mouse way to the commands) and the menus' text-command
// tips (the keyboard way): every menu item gets its command id, the toolbar's buttons run
// the menu item of theirs and take its state, or their command's own enable rule.
#include "foundation/settings_by_name.h"
#include "app/ui/main_frame.h"
#include "foundation/ui/menu_tipper.h"
#include "log/entry/text_commands.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPolygon>
#include <QStyle>
#include <QTimer>

namespace qxui {

namespace {
constexpr int kToolBarWithoutLog = 195;
constexpr int kToolBarCommand = 33127; // Options > Toolbar
constexpr int kToolBarUpdateInterval = 500;

// A button's picture: one of the desktop's standard icons, or a small window with a mark.
struct tagTOOL_BUTTON {
    unsigned id; // 0: a separator
    QStyle::StandardPixmap icon;
    const char* mark; // drawn on a window picture when not null
    const char* text;
};
constexpr auto kNoStandardIcon = QStyle::SP_CustomBase;
// New and Close: the desktop's standard page is white on white and its close mark a black
// cross that a dark toolbar hides; ours are drawn to read on any.
constexpr auto kNewPicture = QStyle::StandardPixmap(QStyle::SP_CustomBase + 1);
constexpr auto kClosePicture = QStyle::StandardPixmap(QStyle::SP_CustomBase + 2);

// The buttons take their commands' state a moment after something happened (a key, a
// click, a window shown or hidden), as a desktop program updates its toolbar when it
// falls idle: a program left alone is not woken twice a second to look.
class CToolBarIdleUpdate : public QObject {
public:
    CToolBarIdleUpdate(QObject* parent, QTimer* timer) : QObject(parent), m_timer(timer) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::WindowActivate:
            if (!m_timer->isActive())
                m_timer->start();
            break;
        default:
            break;
        }
        return false;
    }

private:
    QTimer* m_timer;
};

// Resource 195: without a log only new and open make sense.
const tagTOOL_BUTTON kButtonsWithoutLog[] = {
    {57600, kNewPicture, nullptr, "New"},
    {57601, QStyle::SP_DialogOpenButton, nullptr, "Open"},
};
// Resource 140: the log's files and the windows used most during a contest.
const tagTOOL_BUTTON kButtonsWithLog[] = {
    {57600, kNewPicture, nullptr, "New"},
    {57601, QStyle::SP_DialogOpenButton, nullptr, "Open"},
    {57602, kClosePicture, nullptr, "Close"},
    {0, kNoStandardIcon, nullptr, nullptr},
    {32828, QStyle::SP_FileDialogDetailedView, nullptr, "Create log files"},
    {32798, QStyle::SP_DialogSaveButton, nullptr, "Backup contest"},
    {0, kNoStandardIcon, nullptr, nullptr},
    {32784, kNoStandardIcon, "P", "Check partials"},
    {32863, kNoStandardIcon, "N1", "N + 1"},
    {32822, kNoStandardIcon, "M", "Check multipliers"},
    {0, kNoStandardIcon, nullptr, nullptr},
    {33282, kNoStandardIcon, "S", "Summary"},
    {32797, kNoStandardIcon, "R", "Rate"},
    {32805, kNoStandardIcon, "G", "Gab"},
};

QIcon windowPicture(const char* mark)
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setPen(QColor(0, 0, 128));
    p.setBrush(Qt::white);
    p.drawRect(0, 1, 15, 14);
    p.fillRect(1, 2, 14, 3, QColor(0, 0, 128));
    QFont font = p.font();
    font.setPixelSize(9);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRect(1, 5, 14, 10), Qt::AlignCenter, QString::fromLatin1(mark));
    return QIcon(picture);
}

// A white page with a dark outline and its corner folded.
QIcon newPicture()
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    const QPolygon page({QPoint(2, 0), QPoint(10, 0), QPoint(14, 4), QPoint(14, 15), QPoint(2, 15)});
    p.setPen(QColor(40, 40, 40));
    p.setBrush(Qt::white);
    p.drawPolygon(page);
    p.drawPolyline(QPolygon({QPoint(10, 0), QPoint(10, 4), QPoint(14, 4)}));
    return QIcon(picture);
}

// A white cross on a red disc with a dark rim: it stands out on a light toolbar and a dark one.
QIcon closePicture()
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(96, 0, 0), 1));
    p.setBrush(QColor(212, 40, 40));
    p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5, 5), QPointF(11, 11));
    p.drawLine(QPointF(11, 5), QPointF(5, 11));
    return QIcon(picture);
}

// Gives every item below the menu the command id its name carries ("cmd33275" or "57600").
void giveCommandIds(QMenu* menu)
{
    for (QAction* a : menu->actions()) {
        if (a->menu()) {
            giveCommandIds(a->menu());
            continue;
        }
        static const std::pair<const char*, unsigned> named[] = {
            {"cmdExchangesDatabase", 33546},
        };
        QString name = a->objectName();
        for (const auto& [text, id] : named)
            if (name == QLatin1String(text))
                name = QString::number(id);
        if (name.startsWith(QLatin1String("cmd")))
            name.remove(0, 3);
        bool ok = false;
        const unsigned id = name.toUInt(&ok);
        if (ok && id)
            MENUTIP_setCommandId(a, id);
    }
}

QAction* findCommand(QMenu* menu, unsigned id)
{
    for (QAction* a : menu->actions()) {
        if (a->menu()) {
            if (QAction* found = findCommand(a->menu(), id))
                return found;
        } else if (MENUTIP_getCommandId(a) == id) {
            return a;
        }
    }
    return nullptr;
}
} // namespace

QAction* CQxFrame::MenuCommand(unsigned id) const
{
    for (QAction* top : menuBar()->actions())
        if (top->menu())
            if (QAction* found = findCommand(top->menu(), id))
                return found;
    return nullptr;
}

void CQxFrame::setUpToolBarAndTips()
{
    // Options > Toolbar, after the Windows submenu.
    RegisterCommand(kToolBarCommand, [this] {
        if (!m_toolBar)
            return;
        const bool show = m_toolBar->isHidden();
        m_toolBar->setVisible(show);
        APP_writeSetting("Options", "Toolbar", show ? "1" : "0");
    });
    QAction* toggle = new QAction(QStringLiteral("Toolbar"), m_optionsMenu);
    toggle->setObjectName(QStringLiteral("cmd%1").arg(kToolBarCommand));
    toggle->setCheckable(true);
    connect(toggle, &QAction::triggered, this, [this] { OnCommand(kToolBarCommand); });
    QAction* before = nullptr;
    const QList<QAction*> options = m_optionsMenu->actions();
    for (int i = 0; i + 1 < options.size(); ++i)
        if (options[i]->menu() && options[i]->menu()->title() == QLatin1String("Windows"))
            before = options[i + 1];
    m_optionsMenu->insertAction(before, toggle);
    connect(m_optionsMenu, &QMenu::aboutToShow, this,
            [this, toggle] { toggle->setChecked(m_toolBar && !m_toolBar->isHidden()); });

    for (QAction* top : menuBar()->actions())
        if (top->menu())
            giveCommandIds(top->menu());
    CMenuTipper::SetPromptProvider(
        [](unsigned id, std::string& names) { return LOG_getTextCommandTips(id, names); });
    m_menuTipper = new CMenuTipper(this);

    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(kToolBarUpdateInterval);
    connect(timer, &QTimer::timeout, this, &CQxFrame::updateToolBar);
    qApp->installEventFilter(new CToolBarIdleUpdate(this, timer));
    CreateToolBar(kToolBarWithoutLog);
}

void CQxFrame::CreateToolBar(int resourceId)
{
    bool visible = true;
    if (m_toolBar) {
        visible = !m_toolBar->isHidden();
        APP_writeSetting("Options", "Toolbar", visible ? "1" : "0");
        removeToolBar(m_toolBar);
        delete m_toolBar;
    } else {
        visible = APP_readSettingInt("Options", "Toolbar", 1) != 0;
    }
    m_toolBar = new CToolBarEx(this);
    m_toolBar->setObjectName(QStringLiteral("toolbar%1").arg(resourceId));
    m_toolBar->setWindowTitle(QStringLiteral("Toolbar"));
    m_toolBar->setAllowedAreas(Qt::AllToolBarAreas);
    m_toolBar->setIconSize(QSize(16, 16));
    QStyle* style = QApplication::style();
    auto add = [&](const tagTOOL_BUTTON& b) {
        if (!b.id) {
            m_toolBar->AddSeparator();
            return;
        }
        const QIcon icon = b.mark                   ? windowPicture(b.mark)
                           : b.icon == kNewPicture   ? newPicture()
                           : b.icon == kClosePicture ? closePicture()
                                                     : style->standardIcon(b.icon);
        QAction* button = m_toolBar->AddButton(b.id, icon, QString::fromLatin1(b.text));
        // The button runs the menu's item, so both take the same road.
        connect(button, &QAction::triggered, this, [this, id = b.id] {
            if (QAction* item = MenuCommand(id))
                item->trigger();
            else
                OnCommand(int(id));
            updateToolBar();
        });
    };
    if (resourceId == kToolBarWithoutLog)
        for (const tagTOOL_BUTTON& b : kButtonsWithoutLog)
            add(b);
    else
        for (const tagTOOL_BUTTON& b : kButtonsWithLog)
            add(b);
    m_toolBar->SetFlatLook(true);
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    m_toolBar->setVisible(visible);
    updateToolBar();
}

void CQxFrame::updateToolBar()
{
    if (!m_toolBar)
        return;
    UpdateWindowsMenu();
    m_toolBar->UpdateCommandUi([this](QAction* button) {
        const unsigned id = MENUTIP_getCommandId(button);
        // An item hidden while its menu is closed reads as disabled: such a command has
        // its own rule.
        if (auto rule = m_enableRules.find(id); rule != m_enableRules.end()) {
            button->setEnabled(rule->second());
            return;
        }
        QAction* item = id ? MenuCommand(id) : nullptr;
        if (!item)
            return;
        button->setCheckable(item->isCheckable());
        button->setChecked(item->isChecked());
        button->setEnabled(item->isEnabled());
    });
}

} // namespace qxui
