// "Gab" (window 7): the chat lines of the gab store, newest at the bottom, coloured by
// kind. It follows new lines while the view is at the newest one and counts them in its
// title while scrolled back. A new line pops it up; a window that popped up by itself
// hides again 15 s after the last line, one the operator opened stays. A double click
// answers the line's sender by gab or, for cluster talk, by talk.
#pragma once
#include "foundation/ui/child_wnd.h"
#include "foundation/line_list_view.h"

#include <QPointer>
#include <string>

struct tagGAB;
class QMenu;
class QTimer;

class CGabWnd : public CChildWnd {
    Q_OBJECT
public:
    enum : int { CMD_COPY_IMAGE = 32991, CMD_SHOW_TIME = 32989, CMD_SHOW_SECONDS = 32990, CMD_CLEAR = 33534,
                 CMD_TASKBAR_FLASHING = 33276 };
    enum : int { POPUP_TIMER_MS = 15000 };

    CGabWnd();
    bool Create(QWidget* parent);
    void RegisterColors() override;
    void SetFontSize(int size) override;
    void ScrollToEnd() override;

    // Shows the window for a new line: activated or not; a pop-up hides after 15 s.
    void ShowGab(bool activate);
    bool IsPopupTimerRunning() const;
    // How long a pop-up stays (tests shorten it).
    void SetPopupInterval(int ms) { m_popupMs = ms; }

    void OnCommand(int command);
    // A command of the window's own menu, as if chosen there; false when the menu does not
    // offer it enabled now.
    bool RunMenuCommand(int command);
    void BuildMenu(QMenu& menu);
    // Moves the view by lines (negative: back to older lines), within the range.
    void ScrollBy(int lines);
    int ViewIndex() const { return m_list.view; }
    int LastIndex() const { return m_list.last; }
    int VisibleLines() const { return m_list.fit; }
    std::string TitleText() const;
    // The text a record is drawn with under the current options.
    std::string LineText(const tagGAB& record) const;
    // The store index of the line drawn at a client height (y from the client's top).
    int IndexAt(int y) const;

protected:
    void PaintClient(QPainter& painter, const QRect& client) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setViewIndex(int index);
    void followStore();
    void onPopupTimer();

    // viewIndex, lastIndex and visibleLines.
    childwnd::LineListView m_list;
    bool m_scrollDirty = true;
    int m_showTime = 0;
    int m_showSeconds = 0;
    int m_wheel = 0;
    int m_barSeen = -1;
    QTimer* m_popupTimer = nullptr;
    int m_popupMs = POPUP_TIMER_MS;
    QPointer<QWidget> m_focusBefore;
};
