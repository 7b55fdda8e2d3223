// "DX-Cluster" (window 15): the scrolling monitor of the cluster traffic list, newest line
// at the bottom with the line still being received. It follows new text while the view is
// at the bottom and holds while scrolled back, counting in its title the lines below the
// view. Its context menu sets the stream time-out alarm and the packet logging.
#pragma once
#include "foundation/ui/child_wnd.h"
#include "foundation/line_list_view.h"

#include <string>

class QMenu;

class CPacketWnd : public CChildWnd {
    Q_OBJECT
public:
    enum : int { CMD_TIMEOUT_OFF = 33440, CMD_TIMEOUT_3 = 33441, CMD_TIMEOUT_5 = 33442, CMD_TIMEOUT_10 = 33443,
                 CMD_TIMEOUT_15 = 33444, CMD_LOGGING = 33445 };

    CPacketWnd() = default;
    bool Create(QWidget* parent);
    void RegisterColors() override;
    void SetFontSize(int size) override;
    void ScrollToEnd() override;

    void OnCommand(int command);
    void BuildMenu(QMenu& menu);
    // Line up (negative) or down by lines, clamped to the range.
    void ScrollBy(int lines);
    int ScrollPos() const { return m_list.view; }
    int LastIndex() const { return m_list.last; }
    int LinesThatFit() const { return m_list.fit; }
    std::string TitleText() const;

protected:
    void PaintClient(QPainter& painter, const QRect& client) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int newestIndex() const;
    void setScrollPos(int pos);
    void updateTitle();

    childwnd::LineListView m_list;
    bool m_updateBar = true;
    int m_wheel = 0;
    int m_barSeen = -1;
};
