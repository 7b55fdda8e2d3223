#include "foundation/ui/extended_dialog.h"

#include "foundation/ui/dialog_help_topic.h"
#include "foundation/ui/dialog_placement.h"

#include "foundation/ui/qt_platform.h"
#include "foundation/string_table.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// Key codes the entry line uses: 256 + the virtual-key code for keys without a character.
constexpr int kKeyF1 = 368;
constexpr int kKeyInsert = 256 + 0x2D;
constexpr int kKeyEscape = 27;
constexpr char kManualTopic[] = "Main_Page";
constexpr char kTopicProperty[] = "qxHelpTopic";
constexpr char kPassesF1Property[] = "qxPassesF1";
constexpr char kFittedProperty[] = "qxFittedToScreen";
// What a title bar takes beside its caption: the window's icon and three buttons.
constexpr int kTitleBarRoom = 110;
enum : int { MOD_SHIFT = 1, MOD_ALT = 2, MOD_CTRL = 4 };
} // namespace

CExtendedDialog::CExtendedDialog(int templateId, QWidget* parent)
    : QDialog(parent), m_hint(APP_string(58620, "[Alt+H for help]")), m_templateId(templateId)
{
    qApp->installEventFilter(this);
}

CExtendedDialog::~CExtendedDialog()
{
    qApp->removeEventFilter(this);
}

CExtendedDialog::Hooks& CExtendedDialog::GetHooks()
{
    static Hooks hooks;
    return hooks;
}

void CExtendedDialog::SetHelpTopic(const std::string& topic)
{
    m_helpTopic = topic;
    if (m_captionSet)
        SetCaption(m_caption);
}

void CExtendedDialog::SetCaption(const std::string& text)
{
    m_caption = text;
    m_captionSet = true;
    setWindowTitle(qxui::fromLocal8(m_helpTopic.empty() ? text : text + " " + m_hint));
}


void CExtendedDialog::showEvent(QShowEvent* event)
{
    if (!m_captionSet)
        SetCaption(qxui::toLocal8(windowTitle()));
    // Fitted to the screen before Qt centres it, so that it is centred at the size it shows.
    DIALOG_fitToScreen(this);
    // Qt centres the dialog over its parent here unless it was moved: widened and kept on
    // the screen only then, it stays centred over the main window.
    QDialog::showEvent(event);
    DIALOG_fitCaption(this);
}

int CExtendedDialog::DoModal()
{
    const int result = exec();
    return result == QDialog::Rejected ? 2 : result;
}

bool CExtendedDialog::openHelp()
{
    // A dialog without a page of its own opens the manual: the key is never typed.
    GetHooks().showHelp(m_helpTopic.empty() ? std::string(kManualTopic) : m_helpTopic);
    return true;
}

bool CExtendedDialog::handleKey(QKeyEvent* key)
{
    const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
    const int k = key->key();
    const Hooks& hooks = GetHooks();
    const bool secondary = hooks.secondaryEntryActive();
    const bool plain = mods == Qt::NoModifier || (mods == Qt::ShiftModifier && secondary);
    auto forward = [&](int code, int modifiers) {
        hooks.forwardKey(code, modifiers);
        return true;
    };
    if (mods == Qt::AltModifier && k == Qt::Key_H)
        return openHelp();
    if (plain && k == Qt::Key_F1)
        return m_forwardKeys ? forward(kKeyF1, mods & Qt::ShiftModifier ? MOD_SHIFT : 0) : openHelp();
    // Qt's line edit types the letter of an Alt key that no shortcut took.
    const bool altCharacter = (mods & Qt::AltModifier) && !(mods & Qt::ControlModifier) && !key->text().isEmpty() &&
                              key->text()[0].isPrint();
    if (!m_forwardKeys)
        return m_altKeysNeverType && altCharacter;
    const int shift = mods & Qt::ShiftModifier ? MOD_SHIFT : 0;
    if (plain && k >= Qt::Key_F2 && k <= Qt::Key_F7)
        return forward(kKeyF1 + (k - Qt::Key_F1), shift);
    if (plain && k == Qt::Key_Insert)
        return forward(kKeyInsert, shift);
    if (plain && key->text() == QStringLiteral("+"))
        return forward('+', shift);
    if (plain && k == Qt::Key_Escape && hooks.transmitting()) {
        hooks.stopKeyer();
        return true;
    }
    if (mods == Qt::AltModifier && k == Qt::Key_K)
        return forward(256 + 'K', MOD_ALT);
    if (mods == Qt::AltModifier && (k == Qt::Key_F9 || k == Qt::Key_F10))
        return forward(kKeyF1 + (k - Qt::Key_F1), MOD_ALT);
    (void)kKeyEscape;
    return m_altKeysNeverType && altCharacter;
}

bool CExtendedDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if ((widget == this || isAncestorOf(widget)) && handleKey(static_cast<QKeyEvent*>(event)))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

namespace {

// The frame the window manager puts around a window, title bar included: known once the
// window is framed; before, that of the main window it opens over. A frame with no room for
// a caption (none known yet, or a platform's thin border) is given a title bar's height, so
// that a title bar never lands above the screen's top where it cannot be grabbed.
QMargins frameOf(const QWidget* window)
{
    auto margins = [](const QWidget* w) {
        return QMargins(w->geometry().left() - w->frameGeometry().left(), w->geometry().top() - w->frameGeometry().top(),
                        w->frameGeometry().right() - w->geometry().right(),
                        w->frameGeometry().bottom() - w->geometry().bottom());
    };
    QMargins frame = margins(window);
    if (window->windowFlags() & Qt::FramelessWindowHint)
        return frame;
    if (const QWidget* over = window->parentWidget() ? window->parentWidget()->window() : nullptr;
        frame.isNull() && over && over->isVisible())
        frame = margins(over);
    const int bar = QFontMetrics(QApplication::font()).height() * 2;
    if (frame.top() < bar)
        frame = QMargins(std::max(frame.left(), 4), bar, std::max(frame.right(), 4), std::max(frame.bottom(), 4));
    return frame;
}

// The room a window has inside its screen's free area, its frame taken off.
QSize roomFor(const QWidget* window, const QMargins& frame)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const QRect area = screen->availableGeometry();
    return QSize(area.width() - frame.left() - frame.right(), area.height() - frame.top() - frame.bottom());
}

// The layout that holds an item directly, searched from a top layout down.
QLayout* holderOf(QLayout* layout, const QWidget* widget, const QLayout* sub = nullptr)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if ((widget && item->widget() == widget) || (sub && item->layout() == sub))
            return layout;
        if (QLayout* inner = item->layout())
            if (QLayout* found = holderOf(inner, widget, sub))
                return found;
    }
    return nullptr;
}

bool isClosingButton(const QPushButton* button)
{
    const QString text = button->text().remove(QLatin1Char('&')).trimmed();
    return button->isDefault() || text.compare(QLatin1String("OK"), Qt::CaseInsensitive) == 0 ||
           text.compare(QLatin1String("Cancel"), Qt::CaseInsensitive) == 0 ||
           text.compare(QLatin1String("Close"), Qt::CaseInsensitive) == 0;
}

// The dialog's own closing buttons, to stand below its scrolling body: its button boxes, or
// else its OK, Cancel, Close and default buttons with the row they stand in when that row
// holds nothing else. Taken out of the dialog's layout and handed back in a new row.
QLayout* takeClosingButtons(QWidget* dialog, QLayout* top)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    bool any = false;
    for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (box->isHidden())
            continue;
        if (QLayout* holder = holderOf(top, box)) {
            holder->removeWidget(box);
            row->addWidget(box);
            any = true;
        }
    }
    if (any)
        return row;
    std::vector<QPushButton*> buttons;
    for (QPushButton* b : dialog->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly))
        if (!b->isHidden() && isClosingButton(b) && holderOf(top, b))
            buttons.push_back(b);
    if (buttons.empty()) {
        delete row;
        return nullptr;
    }
    // A row of buttons alone (with its spacing) goes as it is, its other buttons with it.
    QLayout* shared = holderOf(top, buttons.front());
    bool alone = shared != top;
    for (QPushButton* b : buttons)
        alone = alone && holderOf(top, b) == shared;
    for (int i = 0; alone && i < shared->count(); ++i) {
        QLayoutItem* item = shared->itemAt(i);
        alone = item->spacerItem() || qobject_cast<QAbstractButton*>(item->widget());
    }
    if (alone) {
        if (QLayout* parent = holderOf(top, nullptr, shared)) {
            parent->removeItem(shared);
            shared->setParent(nullptr);
            delete row;
            return shared;
        }
    }
    row->addStretch(1);
    for (QPushButton* b : buttons) {
        holderOf(top, b)->removeWidget(b);
        row->addWidget(b);
    }
    return row;
}

} // namespace

bool DIALOG_fitToScreen(QWidget* dialog)
{
    QLayout* top = dialog->layout();
    if (!top || dialog->property(kFittedProperty).toBool())
        return false;
    const QMargins frame = frameOf(dialog);
    const QSize room = roomFor(dialog, frame);
    const QSize least = top->totalMinimumSize();
    if (least.width() <= room.width() && least.height() <= room.height()) {
        // Its layout fits at a smaller size: it is given that, a size fixed to its wider
        // contents (or caption) let go of on this screen.
        if (dialog->width() > room.width() || dialog->height() > room.height()) {
            if (top->sizeConstraint() == QLayout::SetFixedSize)
                top->setSizeConstraint(QLayout::SetDefaultConstraint);
            dialog->setMinimumSize(least);
            dialog->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            dialog->resize(dialog->size().boundedTo(room));
        }
        return false;
    }
    // Larger than the screen even at its smallest: the body scrolls inside the room there
    // is, and the buttons that close the dialog stay below it, always in sight.
    dialog->setProperty(kFittedProperty, true);
    const QMargins margins = top->contentsMargins();
    QLayout* closing = takeClosingButtons(dialog, top);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("qxDialogBody"));
    body->setLayout(top); // takes the layout over with every widget in it
    auto* area = new QScrollArea(dialog);
    area->setObjectName(QStringLiteral("qxDialogScroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(body);
    auto* outer = new QVBoxLayout(dialog);
    outer->setContentsMargins(0, 0, 0, margins.bottom());
    outer->addWidget(area, 1);
    if (closing) {
        closing->setContentsMargins(margins.left(), 0, margins.right(), 0);
        outer->addLayout(closing);
    }
    dialog->setMinimumSize(0, 0);
    dialog->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    outer->activate();
    // As large as the body wants, with room for the scroll bars, as far as the screen lets.
    const int bar = dialog->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area);
    const QSize want = body->sizeHint().expandedTo(body->minimumSizeHint());
    const int below = closing ? closing->sizeHint().height() + outer->spacing() + margins.bottom() : margins.bottom();
    // A little less than the room: centred over its window, it then stands clear of the
    // screen's edges whole.
    constexpr int kEdgePlay = 8;
    dialog->resize(std::min(want.width() + bar, room.width() - kEdgePlay),
                   std::min(want.height() + bar + below, room.height() - kEdgePlay));
    return true;
}

void DIALOG_keepOnScreen(QWidget* dialog)
{
    const QScreen* screen = dialog->screen();
    if (!screen)
        return;
    const QMargins frame = frameOf(dialog);
    const QRect area = screen->availableGeometry();
    // Taller or wider than the free area: as small as its layout lets it be.
    const int roomW = area.width() - frame.left() - frame.right(), roomH = area.height() - frame.top() - frame.bottom();
    if (dialog->width() > roomW || dialog->height() > roomH)
        dialog->resize(std::max(std::min(dialog->width(), roomW), dialog->minimumWidth()),
                       std::max(std::min(dialog->height(), roomH), dialog->minimumHeight()));
    // Then inside the area, the title bar first when it cannot all be.
    // A window's pos() is its frame's corner once framed: the client area is placed, and the
    // frame moved by as much.
    const QPoint client = dialog->geometry().topLeft();
    QPoint at = client;
    at.setX(std::max(area.left() + frame.left(), std::min(at.x(), area.right() + 1 - frame.right() - dialog->width())));
    at.setY(std::max(area.top() + frame.top(), std::min(at.y(), area.bottom() + 1 - frame.bottom() - dialog->height())));
    if (at != client)
        dialog->move(dialog->pos() + (at - client));
}

void DIALOG_fitCaption(QWidget* dialog)
{
    // The window manager cuts a caption wider than its title bar (in its middle, which can
    // leave "ARRL/... ection"): a dialog being shown widens to its caption in a bold face,
    // with the room the title bar's icon and buttons take, and stays centred where it was
    // put, inside the screen's free area. Its minimum size stays its layout's.
    QFont face = QApplication::font();
    face.setBold(true);
    const int grow = QFontMetrics(face).horizontalAdvance(dialog->windowTitle()) + kTitleBarRoom - dialog->width();
    if (grow > 0) {
        dialog->resize(dialog->width() + grow, dialog->height());
        dialog->move(dialog->x() - grow / 2, dialog->y());
    }
    DIALOG_keepOnScreen(dialog);
}

void DIALOG_setHelpTopic(QDialog* dialog, const char* topic) { dialog->setProperty(kTopicProperty, QByteArray(topic)); }

std::string DIALOG_getHelpTopic(const QDialog* dialog)
{
    return dialog->property(kTopicProperty).toByteArray().toStdString();
}

void DIALOG_setPassesF1(QDialog* dialog) { dialog->setProperty(kPassesF1Property, true); }

bool DIALOG_passesF1(const QDialog* dialog) { return dialog->property(kPassesF1Property).toBool(); }

namespace {

constexpr char kFramePendingProperty[] = "qxFramePending";

// Whether the program places a top-level window itself: every dialog and every window of
// its own (a floating information window, the progress window, the help viewer...), not
// the main window, which comes back where the user left it, nor menus and tips.
bool placedByTheProgram(const QWidget* w)
{
    if (!w->isWindow())
        return false;
    switch (w->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop: return false;
    default: break;
    }
    if (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return false;
    return !(w->inherits("QMainWindow") && !w->parentWidget());
}

// The one step every window goes through as it opens, whoever opens it (a menu, a text
// command, a hot key, the program by itself): a dialog is fitted to its screen before it
// shows (Qt or the dialog then centres it at the size it shows); once shown where its opener
// put it, any window is kept inside the screen's free area with room for its title bar; and
// once the window manager has framed it, kept so again with the frame it really has (a
// frame taller than the one guessed, or a window the manager placed by itself, can leave a
// title bar above the screen).
class WindowPlacement : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::Show:
            if (!event->spontaneous() && w->isWindow())
                if (auto* dialog = qobject_cast<QDialog*>(w))
                    DIALOG_fitToScreen(dialog);
            break;
        case QEvent::ShowToParent: // after the window's own showEvent placed it
            if (placedByTheProgram(w)) {
                DIALOG_keepOnScreen(w);
                w->setProperty(kFramePendingProperty, !(w->windowFlags() & Qt::FramelessWindowHint));
            }
            break;
        case QEvent::Move:
        case QEvent::Resize:
            if (w->isWindow() && w->property(kFramePendingProperty).toBool() && w->frameGeometry() != w->geometry()) {
                w->setProperty(kFramePendingProperty, false);
                DIALOG_keepOnScreen(w);
            }
            break;
        case QEvent::Hide:
            if (w->isWindow() && w->property(kFramePendingProperty).toBool())
                w->setProperty(kFramePendingProperty, false);
            break;
        default: break;
        }
        return false;
    }
};

} // namespace

void DIALOG_installPlacement()
{
    static WindowPlacement* placement = nullptr;
    if (!placement) {
        placement = new WindowPlacement;
        qApp->installEventFilter(placement);
    }
}
