// The main window's toolbar: flat buttons that light up under the mouse (kept lit until the
// pointer has been off the bar for a moment), sunken when checked, embossed when disabled,
// a gripper, and buttons the operator rearranges by dragging them with Alt held: within
// the bar, onto another bar of the same window, or off the bar to remove them.
#pragma once
#include <QPointer>
#include <QToolBar>
#include <functional>

class QTimer;
class QWidgetAction;
class CToolBarEx;
class CDragInsertMark;

// The window holding the bars answers whether a button may leave a bar or be put into
// one (the default allows both).
enum : int { TBN_QUERYINSERT = -706, TBN_QUERYDELETE = -707 };
class CToolBarExParent {
public:
    virtual ~CToolBarExParent() = default;
    virtual bool QueryToolBarButton(CToolBarEx& bar, int notification, int index, QAction* button);
};

class CToolBarEx : public QToolBar {
    Q_OBJECT
public:
    explicit CToolBarEx(QWidget* parent = nullptr);
    ~CToolBarEx() override;

    // A button running the command; its icon travels with it to another bar.
    QAction* AddButton(unsigned commandId, const QIcon& icon, const QString& text);
    // A real separator (at most 8 pixels wide).
    QAction* AddSeparator();
    // A control hosted on the bar in place of a wide separator; it dies with its button.
    QAction* AddHostedControl(unsigned commandId, QWidget* control);
    bool IsHostedControl(const QAction* button) const;

    void SetFlatLook(bool on);
    bool IsFlatLook() const { return m_flat; }
    // Only bars with the adjustable style can be rearranged.
    void SetAdjustable(bool on) { m_adjustable = on; }
    bool IsAdjustable() const { return m_adjustable; }

    // The buttons in their order (separators included) and the hot one (-1 none).
    QList<QAction*> Buttons() const { return actions(); }
    int HotIndex() const { return m_hot; }
    // The widget a button is shown with, or null.
    QWidget* ButtonWidget(int index) const;

    // The command-UI update: the handler sets each button's state; only buttons whose state
    // changed are repainted. Gives how many were.
    int UpdateCommandUi(const std::function<void(QAction*)>& handler);
    int RepaintCount() const { return m_repaints; }

    // Drag and drop of buttons. The gap nearest to a point of this bar: the left half of a
    // button is the gap before it, the right half the gap after it; -1 past the last.
    int DropIndex(const QPoint& local) const;
    bool IsDragging() const { return m_dragIndex >= 0; }
    int DragIndex() const { return m_dragIndex; }
    void CancelDrag();
    // The insertion mark's place in this bar while a drag points into it (null rect: none).
    QRect InsertMarkRect() const;
    bool QueryButton(int notification, int index, QAction* button);

    // The two drag cursors: 32x32 with the hot spot at (4, 2).
    static QCursor MoveCursor();
    static QCursor RemoveCursor();

protected:
    void actionEvent(QActionEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setHot(int index);
    void onHoverTimer();
    void trackHot(QWidget* button);
    bool beginDrag(int index);
    void dragTo(const QPoint& global);
    void endDrag(const QPoint& global);
    void finishDrag();
    void deleteButton(int index);
    void removeTrailingSeparators();
    CToolBarEx* barAt(const QPoint& global) const;
    int indexOfWidget(const QWidget* widget) const;
    void showInsertMark(int gap);

    bool m_flat = false;
    bool m_adjustable = true;
    int m_hot = -1;
    QTimer* m_hoverTimer;
    QTimer* m_grabWatch;
    int m_repaints = 0;
    // The drag: the button's index, the bar the insertion mark is in, its gap.
    int m_dragIndex = -1;
    QPointer<CToolBarEx> m_markBar;
    int m_markGap = -1;
    CDragInsertMark* m_mark = nullptr;
};
