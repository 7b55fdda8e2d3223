/*
 * Shows for one callsign a grid of bands by modes and lets the user jump to the QSO behind a mark.
 * Each paint builds the grid anew from the log's current or last QSO and records the rectangles of
 * the worked cells in m_marks. Tooltip and double click look points up in that map, so they answer
 * for what was last painted. The context menu switches automatic refresh, a setting held by the
 * log and not by the window.
 */
#include "windows/ui/check_call_wnd.h"

#include "foundation/ui/qt_platform.h"
#include "app/window_table.h"
#include "foundation/frame_messages.h"
#include "foundation/string_table.h"
#include "foundation/ui/color_picker.h"
#include "log/entry/entry_keys.h"
#include "log/entry/entry_operations.h"
#include "log/file/log_accessors.h"
#include "platform/post_queue.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <ctime>

namespace {

// The worked mark: an 8 x 8 tick drawn through its mask in the "Worked" colour.
const uint8_t kMarkMask[8] = {0x01, 0x03, 0x06, 0x8C, 0xD8, 0x70, 0x20, 0x00};

// In each mask byte the high bit is the left column. Pixels outside the mask stay transparent, so
// the cell's own background shows around the tick.
QImage markImage(const QColor& colour)
{
    QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (kMarkMask[y] & (0x80 >> x))
                image.setPixelColor(x, y, colour);
    return image;
}

} // namespace

bool CCheckCallWnd::Create(QWidget* parent)
{
    const tagWINDOW_TABLE_ENTRY* e = WNDTABLE_get(QX_WND_CHECKCALL);
    setSettingsSection("CheckCall");
    if (!CreateInfoWindow(parent, e->settingsName, e->titleId, APP_string(unsigned(e->titleId), e->title), e->helpTopic,
                          childwnd::Rect{e->left, e->top, e->right, e->bottom}, QX_WND_CHECKCALL, e->titleBar,
                          e->resizable, e->vScroll, e->hScroll))
        return false;
    // Size 0 loads the saved font size and also gives the window its first fit, as ApplyFont ends
    // in FitToContent.
    SetFontSize(0);
    // A failed tooltip does not fail the window; the flag only keeps ShowToolTipAt from using it.
    m_toolTipCreated = m_toolTip.Create(this);
    return true;
}

void CCheckCallWnd::ApplyFont(CChildWnd& w, int size)
{
    // Only a size given by the caller is saved; loading the stored one writes nothing back. The
    // fit comes last because it measures in characters and lines of the content font.
    if (size > 0) {
        w.CreateContentFont("", size, 400, 0);
        w.SaveFontSize(size);
    } else {
        w.CreateContentFont("", w.LoadFontSize("10 1"), 400, 0);
    }
    w.FitToContent(0, 0);
}

void CCheckCallWnd::SetFontSize(int size) { ApplyFont(*this, size); }

int CCheckCallWnd::FitToContent(int notify, int)
{
    SetClientSize(CharWidth() * checkcall::CHECKCALL_widthInChars(), LineHeight() * checkcall::CHECKCALL_heightInLines());
    // Sent only on request, so the fit inside ApplyFont stays silent.
    if (notify)
        platform::postMessage(QXM_BAND_DISPLAY_CHANGED, 0, GetIndex());
    return 0;
}

// The constants passed here are the indexes with which colour() reads Colors(), so a new colour
// needs both an enum value and an entry here.
void CCheckCallWnd::RegisterColors()
{
    RegisterColor(COLOR_BACKGROUND, childwnd::rgb(177, 234, 253), 58267, "Background");
    RegisterColor(COLOR_TEXT, childwnd::rgb(0, 0, 0), 58269, "Text");
    RegisterColor(COLOR_CURRENT_BACKGROUND, childwnd::rgb(0, 0, 160), 58327, "QSO band/mode background");
    RegisterColor(COLOR_CURRENT_TEXT, childwnd::rgb(255, 255, 255), 58328, "QSO band/mode text");
    RegisterColor(COLOR_WORKED, childwnd::rgb(255, 0, 0), 58271, "Worked");
    LoadColors();
}

QColor CCheckCallWnd::colour(int index) const { return COLOR_toQColor(Colors()[size_t(index)]); }

int64_t CCheckCallWnd::systemClock() { return int64_t(std::time(nullptr)); }

int64_t CCheckCallWnd::now() const { return m_now(); }

void CCheckCallWnd::PaintClient(QPainter& p, const QRect& client)
{
    p.fillRect(client, colour(COLOR_BACKGROUND));
    p.setFont(ContentFont());
    // From here on the drawing coordinates start at the client corner. The rectangles stored in
    // m_marks are therefore relative to it, as the mouse lookups expect; the shift is taken back
    // at the end.
    p.translate(client.topLeft());
    m_grid = checkcall::CHECKCALL_build(LOG_getCurrentOrLastQso(), LOG_getCurrentBandId(), LOG_getCurrentModeId());
    const std::string base = APP_string(58013, "Check callsign");
    SetTitle(m_grid.call.empty() ? base : base + " " + m_grid.call);

    const int cw = CharWidth(), lh = LineHeight();
    const QImage mark = markImage(colour(COLOR_WORKED));
    // Column -1 is the band label, 7 characters wide; the mode columns take 5 each. With 8 pixel
    // characters column 2 starts at (7 + 10) * 8 = 136 and is 40 wide.
    auto cellRect = [cw, lh](int column, int row) {
        return column < 0 ? QRect(0, row * lh, 7 * cw, lh) : QRect((7 + 5 * column) * cw, row * lh, 5 * cw, lh);
    };
    auto text = [&p](const QRect& r, const std::string& s, int align) {
        p.drawText(r, align | Qt::AlignVCenter | Qt::TextSingleLine, qxui::fromLocal8(s));
    };
    // Without this, marks of the previous callsign would still answer to the mouse.
    m_marks.RemoveAll();
    // Header row: the modes.
    for (size_t k = 0; k < m_grid.columns.size(); ++k) {
        const checkcall::Column& c = m_grid.columns[k];
        const QRect r = cellRect(int(k), 0);
        p.fillRect(r, colour(c.current ? COLOR_CURRENT_BACKGROUND : COLOR_BACKGROUND));
        p.setPen(colour(c.current ? COLOR_CURRENT_TEXT : COLOR_TEXT));
        text(r, c.text, Qt::AlignHCenter);
    }
    for (size_t row = 0; row < m_grid.rows.size(); ++row) {
        const checkcall::Row& r = m_grid.rows[row];
        // Row 0 is the header, so the bands start one line lower.
        const int y = int(row) + 1;
        const QRect line(0, y * lh, client.width(), lh);
        p.fillRect(line, colour(r.current ? COLOR_CURRENT_BACKGROUND : COLOR_BACKGROUND));
        p.setPen(colour(r.current ? COLOR_CURRENT_TEXT : COLOR_TEXT));
        text(cellRect(-1, y), r.label, Qt::AlignLeft);
        for (size_t k = 0; k < r.cells.size(); ++k) {
            const checkcall::Cell& cell = r.cells[k];
            const QRect box = cellRect(int(k), y);
            // Painted over the row's fill and before the mark, which has to stay on top.
            if (cell.highlighted)
                p.fillRect(box, colour(COLOR_CURRENT_BACKGROUND));
            if (cell.qsoIndex >= 0) {
                p.drawImage(box.left() + (5 * cw - 8) / 2, box.top() + (lh - 8) / 2, mark);
                // QRect::right() and bottom() name the last pixel inside, so 1 is added to get the
                // outer edge: a box from 56 with width 40 has right() 95 and is stored with 96.
                // The index is stored plus 1 so that the first QSO does not turn into a null
                // pointer.
                m_marks.SetAt(childwnd::Rect {box.left(), box.top(), box.right() + 1, box.bottom() + 1},
                              reinterpret_cast<void*>(intptr_t(cell.qsoIndex + 1)));
            }
        }
    }
    // The corner: worked cells of examined cells.
    const QRect corner = cellRect(-1, 0);
    // The corner uses the text and background colours swapped.
    p.fillRect(corner, colour(COLOR_TEXT));
    p.setPen(colour(COLOR_BACKGROUND));
    text(corner, m_grid.corner, Qt::AlignHCenter);
    p.translate(-client.topLeft());
}

int CCheckCallWnd::QsoAt(int x, int y) const
{
    void* value = nullptr;
    return m_marks.Lookup(x, y, value) ? int(reinterpret_cast<intptr_t>(value)) : 0;
}

std::string CCheckCallWnd::ToolTipTextAt(int x, int y) const
{
    const int position = QsoAt(x, y);
    // The map holds 1-based positions while the tooltip builder takes the 0-based index, hence the
    // minus 1.
    return position > 0 ? checkcall::CHECKCALL_tooltip(position - 1, now()) : std::string();
}

void CCheckCallWnd::ShowToolTipAt(int x, int y)
{
    const std::string text = ToolTipTextAt(x, y);
    if (text.empty() || !m_toolTipCreated)
        return;
    m_toolTip.SetText(text);
    // The point comes in relative to the client area and is moved back to window coordinates for
    // the tooltip.
    const QPoint at = ClientRect().topLeft() + QPoint(x, y);
    m_toolTip.ShowAt(at.x(), at.y(), 0);
}

void CCheckCallWnd::OnMouseLeft()
{
    if (m_toolTip.IsShown())
        m_toolTip.Hide();
}

void CCheckCallWnd::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The event's position is relative to the whole widget, the map's to the client area. A double
    // click outside a mark goes on to the base class.
    const QPoint p = event->position().toPoint() - ClientRect().topLeft();
    if (const int position = QsoAt(p.x(), p.y())) {
        LOG_gotoQso(position);
        return;
    }
    CChildWnd::mouseDoubleClickEvent(event);
}

void CCheckCallWnd::BuildMenu(QMenu& menu)
{
    QMenu* update = menu.addMenu(QStringLiteral("Update data"));
    // Guess modes 1 and 2 force automatic updating: it is shown checked whatever the setting says,
    // and the space bar choice is disabled.
    const bool guessing = LOG_getAutoGuessMode() == 1 || LOG_getAutoGuessMode() == 2;
    const bool automatic = guessing || LOG_getCheckCallAutoRefresh();
    QAction* space = update->addAction(QStringLiteral("Pressing the space bar"), this, [this] { OnCommand(CMD_SPACE_BAR); });
    space->setData(int(CMD_SPACE_BAR));
    space->setCheckable(true);
    // setChecked emits toggled but not triggered, so building the menu does not run OnCommand.
    space->setChecked(!automatic);
    space->setEnabled(!guessing);
    QAction* autoAction = update->addAction(QStringLiteral("Automatically"), this, [this] { OnCommand(CMD_AUTOMATIC); });
    autoAction->setData(int(CMD_AUTOMATIC));
    autoAction->setCheckable(true);
    autoAction->setChecked(automatic);
    menu.addSeparator();
    AppendBandsMenuItem(menu);
}

void CCheckCallWnd::contextMenuEvent(QContextMenuEvent* event)
{
    TrackOwnContextMenu(event, [this](QMenu& menu) { BuildMenu(menu); });
}

// Only the log's setting changes here; the check marks follow when BuildMenu reads it for the next
// menu.
void CCheckCallWnd::OnCommand(int command)
{
    if (command == CMD_AUTOMATIC)
        LOG_setCheckCallAutoRefresh(1);
    else if (command == CMD_SPACE_BAR)
        LOG_setCheckCallAutoRefresh(0);
}
