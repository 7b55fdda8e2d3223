// The Skeds information window: the open skeds in the list's order (by time or by band,
// with a line between bands), each row coloured by how near its time is, "+"/"-" before
// the time of skeds a day or more away. The context menu sorts, hides past skeds, adds,
// modifies, deletes (under the LAN sked lock) and passes a sked's frequency to the sub
// VFO; a double click grabs the sked's frequency and callsign (with the note's locator in
// locator contests).
#pragma once
#include "foundation/ui/child_wnd.h"
#include "foundation/map_rect_to_ptr.h"
#include "foundation/regexp/reg_exp.h"

#include <memory>
#include <string>
#include <vector>

struct tagSKED;
class QMenu;

class CSkedWnd : public CChildWnd {
    Q_OBJECT
public:
    enum : int {
        CMD_PASS_FREQUENCY = 33412,
        CMD_SORT_BY_TIME = 32941,
        CMD_SORT_BY_BAND = 32942,
        CMD_HIDE_PAST = 32943,
        CMD_ADD = 33259,
        CMD_MODIFY = 32944,
        CMD_DELETE = 32945,
    };
    // The main window's Take-a-sked command, which Add... posts.
    enum : int { CMD_TAKE_SKED = 32946, CMD_PASS_STATION = 32947 };

    CSkedWnd();
    ~CSkedWnd() override;
    bool Create(QWidget* parent);

    void SetFontSize(int size) override;
    void RegisterColors() override;

    // Scrolls so that the sked is the top row; nothing when it is not shown.
    void ShowSked(const tagSKED& sked);

    // The rows drawn at the last paint, for tests: the text and the background colour.
    struct tagDRAWN_ROW {
        std::string text;
        uint32_t colour;
        bool separator;
    };
    const std::vector<tagDRAWN_ROW>& DrawnRows() const { return m_drawn; }
    int ScrollTop() const { return m_scroll; }
    // The sked drawn at a client point, null outside every row.
    tagSKED* SkedAt(int x, int y) const;
    // The context menu for the sked at a client point (null: none), its commands, and the
    // double click's action.
    void BuildMenu(QMenu& menu, tagSKED* sked);
    void OnCommand(int command);
    void ActivateAt(int x, int y, Qt::KeyboardModifiers modifiers);
    void Scroll(int delta, Qt::KeyboardModifiers modifiers);

protected:
    void PaintClient(QPainter& painter, const QRect& client) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void grab(tagSKED& sked, bool subVfo);
    void setScroll(int position, int rows);

    CMapRectToPtr m_hits;
    std::vector<tagDRAWN_ROW> m_drawn;
    tagSKED* m_menuSked = nullptr;
    tagSKED* m_highlighted = nullptr;
    int m_rows = -1;
    int m_scroll = 0;
    int m_wheel = 0;
    std::unique_ptr<CRegExp> m_locator6, m_locator4;
};
