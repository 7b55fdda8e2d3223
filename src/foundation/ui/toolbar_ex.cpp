/*
 * Runs a tool bar whose buttons light up under the pointer and can be dragged with Alt held to
 * another place, to another bar of the window, or off the bars to remove them. Each button's
 * widget is watched by the bar's event filter, which feeds hot tracking and starts drags. During a
 * drag the bar holds the mouse and keyboard, and no button moves until the release. The bar tells
 * its drawing style what to show through properties set on the button widgets, so one style object
 * serves every bar.
 */
#include "foundation/ui/toolbar_ex.h"

#include "foundation/ui/menu_tipper.h"

#include <QActionEvent>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>
#include <QTimer>
#include <QToolButton>
#include <QWidgetAction>
#include <qdrawutil.h>

#include <iterator>
#include <vector>

namespace {
const char* const kFlatProperty = "qxFlat";
const char* const kHotProperty = "qxHot";
const char* const kDragFrameProperty = "qxDragFrame";
constexpr int kHoverTimeout = 250;
constexpr int kSeparatorWidth = 8;
// The same point as the tip of the arrow that dragCursor draws.
constexpr QPoint kCursorHotSpot(4, 2);

// The image in one colour, keeping its shape: the disabled look is made of two of them.
QPixmap tinted(const QPixmap& source, const QColor& color)
{
    QImage image = source.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    // SourceIn keeps the alpha already in the image and replaces its colour, so the image needs
    // the alpha format it was converted to above.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(image.rect(), color);
    return QPixmap::fromImage(image);
}

QCursor dragCursor(bool remove)
{
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QPoint arrow[] = {{4, 2}, {4, 18}, {8, 14}, {11, 21}, {13, 20}, {10, 13}, {16, 13}};
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawPolygon(arrow, int(std::size(arrow)));
    // A cross by the arrow means the button will be removed; otherwise a small box stands for the
    // button being carried.
    if (remove) {
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(17, 19, 27, 29);
        p.drawLine(27, 19, 17, 29);
    } else {
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        p.drawRect(16, 20, 11, 8);
        p.drawLine(18, 24, 25, 24);
    }
    // Painting has to end before the pixmap is handed to the cursor.
    p.end();
    return QCursor(picture, kCursorHotSpot.x(), kCursorHotSpot.y());
}

// The bar's own look: flat buttons, raised when hot, sunken when checked or pressed (with
// the half-tone fill unless hot), an embossed image when disabled, etched separators and a
// gripper of two raised bars.
class CToolBarExStyle : public QProxyStyle {
public:
    static CToolBarExStyle* instance()
    {
        // One for every bar, gone with the application.
        static QPointer<CToolBarExStyle> style;
        // The QPointer turns null when the application deletes the style, so a later call makes a
        // new one instead of using a dead object.
        if (!style) {
            style = new CToolBarExStyle;
            style->setParent(qApp);
        }
        return style;
    }

    // The gripper's 10 pixels hold its two bars, which are 3 wide and start at offsets 1 and 5.
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_ToolBarSeparatorExtent)
            return kSeparatorWidth;
        if (metric == PM_ToolBarHandleExtent)
            return 10;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* p,
                       const QWidget* widget) const override
    {
        const QPalette& pal = option->palette;
        const QRect& r = option->rect;
        // This is the bar's direction, not the line's: a horizontal bar has upright separators and
        // upright gripper bars.
        const bool horizontal = option->state & State_Horizontal;
        if (element == PE_IndicatorToolBarSeparator) {
            p->setPen(pal.dark().color());
            if (horizontal) {
                const int x = r.center().x();
                p->drawLine(x, r.top() + 2, x, r.bottom() - 2);
                p->setPen(pal.light().color());
                p->drawLine(x + 1, r.top() + 2, x + 1, r.bottom() - 2);
            } else {
                const int y = r.center().y();
                p->drawLine(r.left() + 2, y, r.right() - 2, y);
                p->setPen(pal.light().color());
                p->drawLine(r.left() + 2, y + 1, r.right() - 2, y + 1);
            }
            return;
        }
        if (element == PE_IndicatorToolBarHandle) {
            for (int bar = 0; bar < 2; ++bar) {
                if (horizontal)
                    qDrawShadePanel(p, r.left() + 1 + 4 * bar, r.top() + 4, 3, r.height() - 8, pal, false, 1);
                else
                    qDrawShadePanel(p, r.left() + 4, r.top() + 1 + 4 * bar, r.width() - 8, 3, pal, false, 1);
            }
            return;
        }
        QProxyStyle::drawPrimitive(element, option, p, widget);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* p,
                            const QWidget* widget) const override
    {
        const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option);
        // Only widgets the bar has marked flat are drawn here; everything else goes to the base
        // style.
        if (control != CC_ToolButton || !button || !widget || !widget->property(kFlatProperty).toBool()) {
            QProxyStyle::drawComplexControl(control, option, p, widget);
            return;
        }
        const QPalette& pal = button->palette;
        const QRect r = button->rect;
        const bool hot = widget->property(kHotProperty).toBool();
        const bool down = button->state & (State_On | State_Sunken);
        const bool enabled = button->state & State_Enabled;
        p->fillRect(r, down && !hot ? pal.midlight() : pal.button());
        if (down) {
            qDrawShadeRect(p, r, pal, true, 1);
            // Inset by two pixels so that the pattern does not cover the sunken edge.
            if (!hot)
                p->fillRect(r.adjusted(2, 2, -2, -2), QBrush(pal.light().color(), Qt::Dense4Pattern));
        } else if (hot) {
            qDrawShadeRect(p, r, pal, false, 1);
        }
        const int offset = down ? 1 : 0;
        const bool withText = button->toolButtonStyle == Qt::ToolButtonTextUnderIcon && !button->text.isEmpty();
        const QSize iconSize = button->iconSize;
        const QPixmap image = button->icon.pixmap(iconSize);
        const int textHeight = withText ? button->fontMetrics.height() : 0;
        // Image and text are centred as one block. In a 40 by 40 button with a 16 pixel icon and
        // 14 pixel text, the image lies at 12, 5, and at 13, 6 when down.
        const QPoint at(r.left() + (r.width() - iconSize.width()) / 2 + offset,
                        r.top() + (r.height() - iconSize.height() - textHeight) / 2 + offset);
        if (enabled) {
            p->drawPixmap(at, image);
        } else {
            // The system's highlight and shadow, not the greyed ones of a disabled palette.
            p->drawPixmap(at + QPoint(1, 1), tinted(image, pal.color(QPalette::Active, QPalette::Light)));
            // Drawn second, so that the light copy shows only along the lower right edges as the
            // embossed rim.
            p->drawPixmap(at, tinted(image, pal.color(QPalette::Active, QPalette::Dark)));
        }
        if (withText) {
            p->setPen(enabled ? pal.buttonText().color() : pal.dark().color());
            p->drawText(QRect(r.left(), at.y() + iconSize.height(), r.width(), textHeight), Qt::AlignCenter,
                        button->text);
        }
        // Drawn last, over image and text, so the button being dragged stays marked whatever its
        // state.
        if (widget->property(kDragFrameProperty).toBool()) {
            p->setPen(QPen(Qt::black, 2));
            p->setBrush(Qt::NoBrush);
            p->drawRect(r.adjusted(1, 1, -1, -1));
        }
    }
};
} // namespace

// The I-shaped mark of the gap a dragged button would drop into; being a child of the bar,
// it leaves the bar's picture as it was when it goes.
class CDragInsertMark : public QWidget {
public:
    explicit CDragInsertMark(QWidget* bar) : QWidget(bar)
    {
        // Without this the mark would take pointer events meant for the bar or the button beneath
        // it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(Qt::black);
        // The stem is two pixels wide: at the width of 6 used in a horizontal bar it covers
        // columns 2 and 3.
        const int x = width() / 2;
        p.drawLine(x, 0, x, height() - 1);
        p.drawLine(x - 1, 0, x - 1, height() - 1);
        p.drawLine(0, 0, width() - 1, 0);
        p.drawLine(0, 1, width() - 1, 1);
        p.drawLine(0, height() - 1, width() - 1, height() - 1);
        p.drawLine(0, height() - 2, width() - 1, height() - 2);
    }
};

// A window that does not override this allows every change.
bool CToolBarExParent::QueryToolBarButton(CToolBarEx&, int, int, QAction*) { return true; }

CToolBarEx::CToolBarEx(QWidget* parent) : QToolBar(parent)
{
    // Without tracking, Qt sends moves only while a mouse button is held, and nothing would turn
    // hot.
    setMouseTracking(true);
    m_hoverTimer = new QTimer(this);
    connect(m_hoverTimer, &QTimer::timeout, this, &CToolBarEx::onHoverTimer);
    m_grabWatch = new QTimer(this);
    m_grabWatch->setInterval(50);
    // Another window taking the mouse away ends the drag as Escape does.
    connect(m_grabWatch, &QTimer::timeout, this, [this] {
        if (IsDragging() && QWidget::mouseGrabber() != this)
            CancelDrag();
    });
    m_mark = new CDragInsertMark(this);
    SetFlatLook(true);
}

// Ends a running drag without moving anything, so the grabs, the override cursor and a mark on
// another bar do not outlive this bar.
CToolBarEx::~CToolBarEx()
{
    if (IsDragging())
        finishDrag();
}

QAction* CToolBarEx::AddButton(unsigned commandId, const QIcon& icon, const QString& text)
{
    // The bar as parent marks the action as its own. deleteButton and endDrag test this to decide
    // whether to delete the action or hand it over.
    QAction* a = new QAction(icon, text, this);
    MENUTIP_setCommandId(a, commandId);
    addAction(a);
    return a;
}

QAction* CToolBarEx::AddSeparator() { return addSeparator(); }

QAction* CToolBarEx::AddHostedControl(unsigned commandId, QWidget* control)
{
    auto* a = new QWidgetAction(this);
    // The action takes ownership of the control, so deleting the action deletes the control as
    // well.
    a->setDefaultWidget(control);
    MENUTIP_setCommandId(a, commandId);
    addAction(a);
    return a;
}

bool CToolBarEx::IsHostedControl(const QAction* button) const
{
    const auto* hosted = qobject_cast<const QWidgetAction*>(button);
    return hosted && hosted->defaultWidget();
}

// Gives null for an index out of range, so setHot and finishDrag can pass -1 without checking.
QWidget* CToolBarEx::ButtonWidget(int index) const
{
    const QList<QAction*> list = actions();
    return index >= 0 && index < list.size() ? widgetForAction(list[index]) : nullptr;
}

void CToolBarEx::actionEvent(QActionEvent* event)
{
    // The base class must run first, as it creates the widget that is looked up below. Every added
    // action passes here, including one dropped from another bar, so it is always prepared for its
    // new bar.
    QToolBar::actionEvent(event);
    if (event->type() != QEvent::ActionAdded)
        return;
    QWidget* w = widgetForAction(event->action());
    if (!w)
        return;
    w->installEventFilter(this);
    w->setMouseTracking(true);
    w->setProperty(kFlatProperty, m_flat);
    // A hosted control keeps its own style. A null style returns a button to the application's.
    if (!IsHostedControl(event->action()))
        w->setStyle(m_flat ? CToolBarExStyle::instance() : nullptr);
    // Hosted controls sit at their button's place and are shown with it; the bar's
    // layout already moves them there.
}

void CToolBarEx::SetFlatLook(bool on)
{
    // The flag alone does not prove that the style was applied, so turning the look on compares
    // the style too. This lets the constructor's call take effect whatever the flag holds.
    if (on == m_flat && (on ? style() == CToolBarExStyle::instance() : true))
        return;
    m_flat = on;
    setStyle(on ? CToolBarExStyle::instance() : nullptr);
    for (QAction* a : actions())
        if (QWidget* w = widgetForAction(a)) {
            w->setProperty(kFlatProperty, on);
            if (!IsHostedControl(a))
                w->setStyle(on ? CToolBarExStyle::instance() : nullptr);
        }
    update();
    if (auto* frame = qobject_cast<QMainWindow*>(parentWidget()))
        frame->update();
    // Separator and gripper widths come from the style, so the bar's size may change with it.
    updateGeometry();
}

int CToolBarEx::indexOfWidget(const QWidget* widget) const
{
    const QList<QAction*> list = actions();
    for (int i = 0; i < list.size(); ++i)
        if (widgetForAction(list[i]) == widget)
            return i;
    return -1;
}

// Marks at most one button hot and repaints just the old and the new one; -1 leaves none hot.
void CToolBarEx::setHot(int index)
{
    if (index == m_hot)
        return;
    if (QWidget* old = ButtonWidget(m_hot)) {
        old->setProperty(kHotProperty, false);
        old->update();
    }
    m_hot = index;
    if (QWidget* now = ButtonWidget(m_hot)) {
        now->setProperty(kHotProperty, true);
        now->update();
    }
}

void CToolBarEx::trackHot(QWidget* button)
{
    if (!m_flat || IsDragging())
        return;
    QWidget* top = window();
    // In an inactive or disabled window the hot button is left as it is; the hover timer clears it
    // once the pointer has gone.
    if (!top->isActiveWindow() || !top->isEnabled())
        return;
    int index = button ? indexOfWidget(button) : -1;
    if (index >= 0) {
        // Disabled buttons, separators and hosted controls never turn hot; over them the previous
        // highlight goes out.
        QAction* a = actions()[index];
        if (!a->isEnabled() || a->isSeparator() || IsHostedControl(a))
            index = -1;
    }
    setHot(index);
    // Each move restarts the 250 ms wait, so the check runs only after the pointer has rested or
    // left.
    m_hoverTimer->start(kHoverTimeout);
}

void CToolBarEx::onHoverTimer()
{
    // The position alone would also match while another window covers the bar, hence underMouse.
    // The timer repeats, so it keeps checking for as long as the pointer stays.
    if (rect().contains(mapFromGlobal(QCursor::pos())) && underMouse())
        return;
    setHot(-1);
    m_hoverTimer->stop();
}

// Compares each action's state before and after the handler and returns how many differ. An action
// that is both disabled and unchecked counts once. The handler must not delete actions, as the
// list keeps plain pointers to them.
int CToolBarEx::UpdateCommandUi(const std::function<void(QAction*)>& handler)
{
    struct State {
        bool enabled, checked, visible;
    };
    const QList<QAction*> list = actions();
    std::vector<State> before;
    for (QAction* a : list)
        before.push_back({a->isEnabled(), a->isChecked(), a->isVisible()});
    // The buttons repaint themselves when their action changes; the count is what the
    // update cost.
    for (QAction* a : list)
        handler(a);
    int changed = 0;
    for (int i = 0; i < list.size(); ++i) {
        const State& s = before[size_t(i)];
        if (s.enabled != list[i]->isEnabled() || s.checked != list[i]->isChecked() || s.visible != list[i]->isVisible()) {
            ++changed;
            if (QWidget* w = widgetForAction(list[i]))
                w->update();
            // trackHot would not make a disabled button hot, so one disabled under the pointer
            // must lose its highlight here.
            if (i == m_hot && !list[i]->isEnabled())
                setHot(-1);
        }
    }
    m_repaints += changed;
    return changed;
}

QCursor CToolBarEx::MoveCursor() { return dragCursor(false); }
QCursor CToolBarEx::RemoveCursor() { return dragCursor(true); }

bool CToolBarEx::QueryButton(int notification, int index, QAction* button)
{
    // The window takes part only if it also derives from CToolBarExParent; otherwise every change
    // is allowed.
    auto* parent = dynamic_cast<CToolBarExParent*>(window());
    return !parent || parent->QueryToolBarButton(*this, notification, index, button);
}

// Gives the gap for a point, looking only along the bar's direction. The first visible button
// whose far edge is not passed decides: left of its centre means the gap before it, otherwise the
// one after. If button 2 spans 40 to 63, x = 45 gives 2 and x = 55 gives 3. Past the last button
// the result is -1, which callers treat as the end.
int CToolBarEx::DropIndex(const QPoint& local) const
{
    const bool horizontal = orientation() == Qt::Horizontal;
    const QList<QAction*> list = actions();
    for (int i = 0; i < list.size(); ++i) {
        const QWidget* w = widgetForAction(list[i]);
        if (!w || !w->isVisible())
            continue;
        const QRect r = w->geometry();
        const int at = horizontal ? local.x() : local.y();
        if (at <= (horizontal ? r.right() : r.bottom()))
            return at < (horizontal ? r.center().x() : r.center().y()) ? i : i + 1;
    }
    return -1;
}

// Sees the events of the button widgets before they do. Returning true keeps an event from the
// button, so a drag cannot also trigger its command.
bool CToolBarEx::eventFilter(QObject* watched, QEvent* event)
{
    auto* w = qobject_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(event);
        if (IsDragging()) {
            dragTo(me->globalPosition().toPoint());
            return true;
        }
        trackHot(w);
        break;
    }
    case QEvent::MouseButtonPress:
    // The second of two quick presses comes as a double click, and must obey the same rules.
    case QEvent::MouseButtonDblClick: {
        auto* me = static_cast<QMouseEvent*>(event);
        if (IsDragging())
            return true;
        if (me->button() != Qt::LeftButton)
            break;
        if (me->modifiers() & Qt::ShiftModifier)
            return true; // nothing: neither the command nor a drag
        if (m_adjustable && (me->modifiers() & Qt::AltModifier)) {
            const int index = indexOfWidget(w);
            // A refused drag is swallowed too, so an Alt click on an adjustable bar never runs the
            // command.
            if (index >= 0)
                beginDrag(index);
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        if (IsDragging()) {
            endDrag(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            return true;
        }
        break;
    case QEvent::KeyPress:
        if (IsDragging() && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            CancelDrag();
            return true;
        }
        break;
    default:
        break;
    }
    return QToolBar::eventFilter(watched, event);
}

// Once the bar has grabbed the mouse, moves arrive here rather than through the filter, so both
// ways lead to dragTo.
void CToolBarEx::mouseMoveEvent(QMouseEvent* event)
{
    if (IsDragging()) {
        dragTo(event->globalPosition().toPoint());
        return;
    }
    // A move a button passed on comes here too: the button under the point is the hot one.
    QWidget* under = nullptr;
    for (QAction* a : actions())
        if (QWidget* w = widgetForAction(a); w && w->isVisible() && w->geometry().contains(event->position().toPoint()))
            under = w;
    trackHot(under);
    QToolBar::mouseMoveEvent(event);
}

void CToolBarEx::mouseReleaseEvent(QMouseEvent* event)
{
    if (IsDragging()) {
        endDrag(event->globalPosition().toPoint());
        return;
    }
    QToolBar::mouseReleaseEvent(event);
}

void CToolBarEx::keyPressEvent(QKeyEvent* event)
{
    if (IsDragging() && event->key() == Qt::Key_Escape) {
        CancelDrag();
        return;
    }
    QToolBar::keyPressEvent(event);
}

void CToolBarEx::hideEvent(QHideEvent* event)
{
    // A hidden bar must not go on holding the mouse, the keyboard and the override cursor.
    CancelDrag();
    QToolBar::hideEvent(event);
}

void CToolBarEx::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        CancelDrag();
    QToolBar::changeEvent(event);
}

// The window is asked before anything changes, so a refusal leaves nothing to undo. Everything set
// up after that is taken back by finishDrag.
bool CToolBarEx::beginDrag(int index)
{
    QAction* a = actions()[index];
    // A real separator does not move; a wide one is a hosted control's place.
    if (a->isSeparator() || !QueryButton(TBN_QUERYDELETE, index, a))
        return false;
    m_dragIndex = index;
    setHot(-1);
    if (QWidget* w = widgetForAction(a)) {
        w->setProperty(kDragFrameProperty, true);
        w->update();
    }
    // Override cursors stack. This pushes one, dragTo only replaces it, and finishDrag pops it, so
    // the calls must stay paired.
    QGuiApplication::setOverrideCursor(MoveCursor());
    grabMouse();
    grabKeyboard();
    // Started after the grab, since the watch cancels the drag when this bar is not the mouse
    // grabber.
    m_grabWatch->start();
    return true;
}

// Finds the bar of the same window under the point, this one included. Bars that are hidden or not
// adjustable do not count, so a release over them removes the button.
CToolBarEx* CToolBarEx::barAt(const QPoint& global) const
{
    for (CToolBarEx* bar : window()->findChildren<CToolBarEx*>())
        if (bar->IsAdjustable() && bar->isVisible() && QRect(bar->mapToGlobal(QPoint()), bar->size()).contains(global))
            return bar;
    return nullptr;
}

QRect CToolBarEx::InsertMarkRect() const { return m_mark->isVisible() ? m_mark->geometry() : QRect(); }

void CToolBarEx::showInsertMark(int gap)
{
    const QList<QAction*> list = actions();
    QRect place;
    // A gap inside the list is marked at the leading edge of the button it precedes.
    if (gap >= 0 && gap < list.size() && widgetForAction(list[gap]))
        place = widgetForAction(list[gap])->geometry();
    else
        // Past the last button: the gap after it.
        for (QAction* a : list)
            if (QWidget* w = widgetForAction(a); w && w->isVisible())
                place = w->geometry().translated(orientation() == Qt::Horizontal ? w->width() : 0,
                                                 orientation() == Qt::Horizontal ? 0 : w->height());
    // With no visible button to measure by, there is no place for the mark.
    if (place.isNull()) {
        m_mark->hide();
        return;
    }
    // The mark is six pixels across and straddles the edge: a button starting at 40 gets it over
    // 37 to 42. Past a last button at 100 that is 24 wide, it starts at 121.
    if (orientation() == Qt::Horizontal)
        m_mark->setGeometry(place.left() - 3, place.top(), 6, place.height());
    else
        m_mark->setGeometry(place.left(), place.top() - 3, place.width(), 6);
    m_mark->show();
    // Raised above the button widgets, which are its siblings and could cover it.
    m_mark->raise();
}

void CToolBarEx::dragTo(const QPoint& global)
{
    CToolBarEx* target = barAt(global);
    QGuiApplication::changeOverrideCursor(target ? MoveCursor() : RemoveCursor());
    const int gap = target ? target->DropIndex(target->mapFromGlobal(global)) : -1;
    // The old mark goes only if the bar or the gap changed, so small moves within a gap do not
    // make it blink. It may belong to another bar, which is why that bar is remembered.
    if (m_markBar && (m_markBar != target || m_markGap != gap))
        m_markBar->m_mark->hide();
    m_markBar = target;
    m_markGap = gap;
    if (target)
        target->showInsertMark(gap);
}

void CToolBarEx::deleteButton(int index)
{
    QAction* a = actions()[index];
    // The action leaves the list at once, but deleteLater keeps the object until the event loop
    // runs again, so the handler still at work can finish.
    removeAction(a);
    // A button of the bar's own dies (its hosted control with it); one the window lent
    // it is only taken off.
    if (a->parent() == this)
        a->deleteLater();
}

// Taking away the last button can leave several separators at the end. Each deleteButton shortens
// the list immediately, which is what ends the loop.
void CToolBarEx::removeTrailingSeparators()
{
    while (!actions().isEmpty() && actions().back()->isSeparator())
        deleteButton(int(actions().size()) - 1);
}

void CToolBarEx::endDrag(const QPoint& global)
{
    // The index and the target are read before finishDrag, which resets the index. The grabs are
    // then released before the window is asked anything below.
    const int from = m_dragIndex;
    CToolBarEx* target = barAt(global);
    finishDrag();
    QList<QAction*> list = actions();
    // The bar's actions may have changed while the drag ran, so the stored index is checked again.
    if (from < 0 || from >= list.size())
        return;
    QAction* button = list[from];
    // No question here: the window already agreed to the removal when beginDrag sent
    // TBN_QUERYDELETE.
    if (!target) {
        deleteButton(from);
        removeTrailingSeparators();
        return;
    }
    int gap = target->DropIndex(target->mapFromGlobal(global));
    if (target != this) {
        if (gap < 0)
            gap = int(target->actions().size());
        // A refusal leaves the button where it was, since nothing has been taken off yet.
        if (!target->QueryButton(TBN_QUERYINSERT, gap, button))
            return;
        // A null action makes insertAction append at the end.
        QAction* before = gap < target->actions().size() ? target->actions()[gap] : nullptr;
        removeAction(button);
        // Ownership moves along with the button, or the old bar's destruction would delete it. A
        // button owned by someone else keeps its parent.
        if (button->parent() == this)
            button->setParent(target);
        target->insertAction(before, button);
        removeTrailingSeparators();
        return;
    }
    if (gap < 0)
        gap = int(list.size());
    QAction* previous = from > 0 ? list[from - 1] : nullptr;
    // Both gaps beside the button leave it in place and edit the separator before it instead. For
    // button 2, gap 3 adds a separator unless one is there already, and gap 2 removes it.
    if (gap == from + 1) {
        // Just behind itself: a separator opens a group before the button.
        if ((!previous || !previous->isSeparator()) && QueryButton(TBN_QUERYINSERT, from, nullptr))
            insertSeparator(button);
    } else if (gap == from) {
        // Just before itself: the separator before it goes.
        if (previous && previous->isSeparator() && !IsHostedControl(previous) &&
            QueryButton(TBN_QUERYDELETE, from - 1, previous))
            deleteButton(from - 1);
    } else {
        // The neighbour is taken before the removal shifts the indexes, so the gap needs no
        // correction. Moving B to gap 4 in A B C D E picks E and gives A C D B E.
        QAction* before = gap < list.size() ? list[gap] : nullptr;
        removeAction(button);
        insertAction(before, button);
    }
}

// Takes back what beginDrag set up and hides the mark, without moving a button. Shared by the
// drop, the cancel and the destructor.
void CToolBarEx::finishDrag()
{
    if (QWidget* w = ButtonWidget(m_dragIndex)) {
        w->setProperty(kDragFrameProperty, false);
        w->update();
    }
    m_dragIndex = -1;
    m_grabWatch->stop();
    // Another widget may have taken the mouse or keyboard meanwhile, so only a grab that is still
    // this bar's is released.
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    if (QWidget::keyboardGrabber() == this)
        releaseKeyboard();
    QGuiApplication::restoreOverrideCursor();
    if (m_markBar)
        m_markBar->m_mark->hide();
    m_markBar = nullptr;
    m_markGap = -1;
}

// May be called at any time, as it does nothing without a drag. The buttons need no restoring,
// because only endDrag changes their order.
void CToolBarEx::CancelDrag()
{
    if (IsDragging())
        finishDrag();
}
