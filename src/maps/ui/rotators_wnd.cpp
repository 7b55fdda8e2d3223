/*
 * Shows a table of headings with four arrow buttons per row and sends a set-azimuth order over the
 * network when an arrow is clicked. The selected tab decides which table entries gatherRows
 * collects, which name and heading PaintClient shows, and which kind of order a click sends.
 * PaintClient also rebuilds m_buttons, the geometry and entry copies that the mouse handlers work
 * on, so a click refers to what was last painted. A press marks a button and a release over that
 * same button sends the order. The paint also measures the size it needs and queues a resize.
 */
#include "maps/ui/rotators_wnd.h"

#include "app/qx_app.h"
#include "foundation/ui/qt_platform.h"
#include "app/window_table.h"
#include "foundation/frame_messages.h"
#include "foundation/settings_ids.h"
#include "foundation/string_table.h"
#include "foundation/ui/color_picker.h"
#include "foundation/ui/folder_tab_ctrl.h"
#include "network/protocol_messages.h"
#include "radio/radio_manager.h"
#include "station/so2r_settings.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include <cstdio>
#include <cstdlib>

namespace {

// Indexes into Colors(), each registered in RegisterColors.
enum : int {
    ROT_COLOR_BACKGROUND = 0,
    ROT_COLOR_MARK = 1,
    ROT_COLOR_DATA = 2,
    ROT_COLOR_ARROW = 3,
    ROT_COLOR_ARROW_CLICKED = 4,
    ROT_COLOR_TIMEOUT = 5,
};

// SETAZIMUTH: kinds by tab.
constexpr int kKindGroup = 1, kKindRotator = 2, kKindAntenna = 3;
// The degree sign of the 8-bit text.
constexpr char kDegree = char(176);
// Visible, as the control's creation style asks.
constexpr unsigned kVisibleStyle = 0x10000000;

QColor rotColor(const CChildWnd& w, int index)
{
    return COLOR_toQColor(w.Colors()[size_t(index)]);
}

// A larger nAge means a fresher entry here: one exactly at ROTATORS_STALE_AGE already counts as
// stale and is painted in the timeout colour.
bool fresh(const tagROTATOR_INFO& e)
{
    return e.nAge > ROTATORS_STALE_AGE;
}

// A filled triangle drawn line by line, `height` tall, its point at pointX facing left or
// right; it is height / 2 + 1 pixels wide.
void drawTriangle(QPainter& p, int pointX, int centreY, int height, bool left, const QColor& color)
{
    // Column i is 2 * i + 1 pixels tall, growing away from the point. A height of 10 gives half =
    // 5, so six columns, the last one 11 pixels tall.
    const int half = height / 2;
    p.setPen(color);
    for (int i = 0; i <= half; ++i) {
        const int x = left ? pointX + i : pointX - i;
        p.drawLine(x, centreY - i, x, centreY + i);
    }
}

} // namespace

CRotatorsWnd::~CRotatorsWnd() = default;

bool CRotatorsWnd::Create(QWidget* parent)
{
    const tagWINDOW_TABLE_ENTRY* e = WNDTABLE_get(QX_WND_ROTATORS);
    setSettingsSection("Rotators");
    if (!CreateInfoWindow(parent, e->settingsName, e->titleId, APP_string(unsigned(e->titleId), e->title), e->helpTopic,
                          childwnd::Rect{e->left, e->top, e->right, e->bottom}, QX_WND_ROTATORS, e->titleBar, e->resizable,
                          e->vScroll, e->hScroll))
        return false;
    SetFontSize(0);
    m_tabs = new CFolderTabCtrl(this);
    const QRect c = ClientRect();
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. With a client 200 high
    // starting at 0 and a strip of 16, the strip starts at 199 + 1 - 16 = 184.
    m_tabs->Create(kVisibleStyle, QRect(c.left(), c.bottom() + 1 - tabStripHeight(), c.width(), tabStripHeight()), this,
                   kTabControlId);
    // The labels must stay in the order of TAB_ANTENNAS, TAB_STACKS and TAB_ROTATORS, because the
    // clicked index goes to SelectTab unchanged.
    m_tabs->SetTabs(qxui::fromLocal8(APP_string(58678, "Antennas\nStacks\nRotators")));
    // RegisterColors passes the background on only when m_tabs exists, so a new tab control gets
    // its colour here.
    m_tabs->SetTabColor(Colors()[ROT_COLOR_BACKGROUND]);
    connect(m_tabs, &CFolderTabCtrl::tabClicked, this, [this](const FolderTabNotify& notify) {
        // A click on the current tab stops here, so it neither rewrites the setting nor moves the
        // focus.
        if (notify.index < 0 || notify.index == m_tab)
            return;
        SelectTab(notify.index);
        QxApp().WriteSettingString(SECTION_Rotators, KEY_Rotators_Tab, std::to_string(m_tab).c_str());
        // Typing goes on in the entry window.
        if (IsPopup())
            if (QWidget* main = Context().mainWindow)
                main->setFocus(Qt::OtherFocusReason);
    });
    std::string tab;
    QxApp().GetSettingString(SECTION_Rotators, KEY_Rotators_Tab, "0", tab);
    const int stored = std::atoi(tab.c_str());
    // Any stored text gives a valid tab: atoi turns non-numeric text into 0, values below 1 mean
    // antennas, 1 means stacks and anything above means rotators.
    SelectTab(stored < 1 ? TAB_ANTENNAS : stored == 1 ? TAB_STACKS : TAB_ROTATORS);
    layoutTabs();
    return true;
}

void CRotatorsWnd::RegisterColors()
{
    RegisterColor(ROT_COLOR_BACKGROUND, childwnd::rgb(0, 0, 160), 0, "Background");
    RegisterColor(ROT_COLOR_MARK, childwnd::rgb(255, 255, 0), 0, "Mark");
    RegisterColor(ROT_COLOR_DATA, childwnd::rgb(255, 255, 255), 0, "Data");
    RegisterColor(ROT_COLOR_ARROW, childwnd::rgb(177, 234, 253), 0, "Arrow");
    RegisterColor(ROT_COLOR_ARROW_CLICKED, childwnd::rgb(177, 0, 0), 0, "Arrow (clicked)");
    RegisterColor(ROT_COLOR_TIMEOUT, childwnd::rgb(255, 0, 0), 0, "Rotator Timeouts");
    LoadColors();
    // Colours can be registered before Create has made the tab control.
    if (m_tabs)
        m_tabs->SetTabColor(Colors()[ROT_COLOR_BACKGROUND]);
}

void CRotatorsWnd::SetFontSize(int size)
{
    if (size == 0)
        size = LoadFontSize("8 0");
    else
        SaveFontSize(size);
    CreateContentFont("", size, 400, 1);
    // A repaint is enough to refit the window, since PaintClient works out the wanted size from
    // the new font and asks for it.
    update();
}

int CRotatorsWnd::tabStripHeight() const
{
    // The tab strip is as tall as the style's scroll bar is thick, so it follows the desktop style
    // and not the content font.
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

void CRotatorsWnd::layoutTabs()
{
    if (!m_tabs)
        return;
    const QRect c = ClientRect();
    const int h = tabStripHeight();
    m_tabs->setGeometry(c.left(), c.bottom() + 1 - h, c.width(), h);
}

void CRotatorsWnd::resizeEvent(QResizeEvent* event)
{
    CChildWnd::resizeEvent(event);
    layoutTabs();
}

// Switches the tab shown and brings the tab control into line; a number out of range is ignored.
// Saving the choice is left to the click handler, so a call from code does not change the setting.
void CRotatorsWnd::SelectTab(int tab)
{
    if (tab < TAB_ANTENNAS || tab > TAB_ROTATORS)
        return;
    // Stored before the control is told: should the control report the change as a click, the
    // handler finds the index equal to m_tab and returns.
    m_tab = tab;
    if (m_tabs && m_tabs->GetSelectedTab() != tab)
        m_tabs->SelectTab(tab);
    update();
}

// Collects the entries for the current tab as pointers into the rotator table. They are meant for
// use within one paint; whatever must last until a click is copied into m_buttons.
std::vector<const tagROTATOR_INFO*> CRotatorsWnd::gatherRows() const
{
    std::vector<const tagROTATOR_INFO*> rows;
    if (m_tab == TAB_ROTATORS) {
        for (int i = 0; const tagROTATOR_INFO* e = ROTATORS_getAt(i); ++i)
            rows.push_back(e);
        return rows;
    }
    // The second radio counts only when an SO2R technique is set, and its band is added only if it
    // differs from the first, otherwise each row would appear twice.
    std::vector<int> bands{RADIO_getBand(0)};
    if (SO2R_getTechnique() != 0 && RADIO_getBand(1) != bands[0])
        bands.push_back(RADIO_getBand(1));
    for (int band : bands) {
        // A radio without a band has no rows; the other radio's band is still listed.
        if (band < 0)
            continue;
        for (int i = 0;; ++i) {
            // The two lookups take band and position in opposite order. Both end their list with a
            // null pointer.
            const tagROTATOR_INFO* e = m_tab == TAB_ANTENNAS ? ROTATORS_getInRow(band, i) : ROTATORS_getInGroup(i, band);
            if (!e)
                break;
            rows.push_back(e);
        }
    }
    return rows;
}

void CRotatorsWnd::PaintClient(QPainter& p, const QRect& client)
{
    // The tab strip covers the bottom of the client area. The limit of 0 keeps the height from
    // going negative when the window is shorter than the strip.
    const QRect area(client.left(), client.top(), client.width(), std::max(0, client.height() - tabStripHeight()));
    p.fillRect(area, rotColor(*this, ROT_COLOR_BACKGROUND));
    p.setFont(ContentFont());
    const std::vector<const tagROTATOR_INFO*> rows = gatherRows();

    const int w = CharWidth(), h = LineHeight();
    const int nameLeft = area.left() + 3, nameWidth = 12 * w;
    const int headingLeft = nameLeft + nameWidth, headingWidth = 4 * w;
    // Four buttons in eight characters are a few pixels each in a small font: a click
    // meant for one arrow would turn by its neighbour's step. Each is at least two lines wide.
    const int buttonWidth = std::max(2 * w, 2 * h);
    const int arrowLeft = headingLeft + headingWidth, arrowWidth = 4 * buttonWidth;
    // Leaves some air above and below the arrow: a line of 16 gives 16 - 2 - 4 = 10. The lower
    // limit of 1 covers very small fonts.
    const int triangle = std::max(1, h - h / 8 - 4);

    std::vector<tagROTATOR_BUTTON> buttons;
    buttons.reserve(rows.size());
    for (size_t k = 0; k < rows.size(); ++k) {
        const tagROTATOR_INFO& e = *rows[k];
        const int top = area.top() + int(k) * h;
        const char* name = m_tab == TAB_ANTENNAS ? e.szAntennaName : m_tab == TAB_STACKS ? e.szGroupName : e.szRotatorName;
        char text[300];
        // The name is right-aligned against the heading column, so the trailing space keeps the
        // two apart.
        std::snprintf(text, sizeof text, "%s ", name);
        p.setPen(rotColor(*this, fresh(e) ? ROT_COLOR_MARK : ROT_COLOR_TIMEOUT));
        p.drawText(QRect(nameLeft, top, nameWidth, h), Qt::AlignRight | Qt::AlignVCenter, qxui::fromLocal8(text));
        if (fresh(e)) {
            std::snprintf(text, sizeof text, "%3d%c", m_tab == TAB_ANTENNAS ? e.nAntennaHeading : e.nRotatorHeading, kDegree);
            p.setPen(rotColor(*this, ROT_COLOR_DATA));
        } else {
            std::snprintf(text, sizeof text, "----");
            p.setPen(rotColor(*this, ROT_COLOR_TIMEOUT));
        }
        p.drawText(QRect(headingLeft, top, headingWidth, h), Qt::AlignRight | Qt::AlignVCenter, qxui::fromLocal8(text));

        tagROTATOR_BUTTON record;
        record.entry = e;
        record.hasEntry = true;
        record.row = int(k);
        record.area = QRect(arrowLeft, top, arrowWidth, h);
        // The records are rebuilt on each paint, so the held state is carried over by row number.
        // Without this the repaint that follows a press would clear it, and the release would find
        // no pressed button to act on.
        for (const tagROTATOR_BUTTON& old : m_buttons)
            if (old.row == record.row)
                record.pressed = old.pressed;
        const int centreY = top + h / 2;
        for (int b = 0; b < 4; ++b) {
            record.button[size_t(b)] = QRect(arrowLeft + b * buttonWidth, top, buttonWidth, h);
            const QColor color = rotColor(*this, (record.pressed >> b) & 1 ? ROT_COLOR_ARROW_CLICKED : ROT_COLOR_ARROW);
            const bool left = b < 2;
            const bool twice = b == 0 || b == 3;
            const int half = triangle / 2;
            // The outer buttons carry two triangles side by side, the inner ones a single
            // triangle. For a triangle height of 10, half is 5, so the shapes are 12 and 6 pixels
            // wide; in a 30 pixel button they start 9 and 12 pixels in.
            const int shape = twice ? 2 * (half + 1) : half + 1;
            const int x0 = arrowLeft + b * buttonWidth + (buttonWidth - shape) / 2;
            if (left) {
                drawTriangle(p, x0, centreY, triangle, true, color);
                if (twice)
                    drawTriangle(p, x0 + half + 1, centreY, triangle, true, color);
            } else {
                // A right-facing triangle is given by its rightmost column. With half = 5 a double
                // arrow has its points at x0 + 11 and x0 + 5, filling the same 12 columns as the
                // left-facing pair.
                drawTriangle(p, x0 + shape - 1, centreY, triangle, false, color);
                if (twice)
                    drawTriangle(p, x0 + half, centreY, triangle, false, color);
            }
        }
        buttons.push_back(record);
    }
    // Replaced only after the loop, which still reads the previous records for their pressed bits.
    m_buttons = std::move(buttons);

    // With no row the window says what it waits for rather than showing an empty strip.
    m_emptyText = rows.empty() ? emptyText() : QString();
    int textWidth = 0;
    if (!m_emptyText.isEmpty()) {
        p.setPen(rotColor(*this, ROT_COLOR_DATA));
        textWidth = p.fontMetrics().horizontalAdvance(m_emptyText);
        p.drawText(QRect(nameLeft, area.top(), textWidth, h), Qt::AlignLeft | Qt::AlignVCenter, m_emptyText);
    }

    // Wide enough for the three tab labels and that line too.
    const int wantWidth = std::max({arrowLeft + arrowWidth + 3 - client.left(), m_tabs ? m_tabs->GetDesiredWidth() : 0,
                                    nameLeft + textWidth + 3 - client.left()});
    // At least one line is kept even without rows, so the waiting text has room.
    const int wantHeight = int(std::max<size_t>(rows.size(), 1)) * h + tabStripHeight();
    // The resize is queued so that it runs from the event loop, not in the middle of painting. The
    // comparison ends the cycle: once the size fits, a repaint asks for nothing more. With this
    // window as the context object, Qt drops the call if the window is destroyed first.
    if (wantWidth != client.width() || wantHeight != client.height())
        QMetaObject::invokeMethod(this, [this, wantWidth, wantHeight] { SetClientSize(wantWidth, wantHeight); },
                                  Qt::QueuedConnection);
}

// Picks the reason for an empty list, the most general first: no entries at all, then no band on
// radio 1, then nothing for the band. The rotators tab lists the whole table, so it has no reason
// of its own once an entry exists.
QString CRotatorsWnd::emptyText() const
{
    if (!ROTATORS_getAt(0))
        return QStringLiteral("Waiting for qxRotators' headings");
    if (m_tab == TAB_ROTATORS)
        return QString();
    if (RADIO_getBand(0) < 0)
        return QStringLiteral("No band: radio 1 has no frequency");
    return m_tab == TAB_ANTENNAS ? QStringLiteral("No antenna on this band") : QStringLiteral("No stack on this band");
}

// Tests against the rectangles of the last paint. On false, row and button keep the values the
// caller gave them.
bool CRotatorsWnd::buttonAt(const QPoint& point, size_t& row, int& button) const
{
    for (size_t r = 0; r < m_buttons.size(); ++r)
        for (int b = 0; b < 4; ++b)
            if (m_buttons[r].button[size_t(b)].contains(point)) {
                row = r;
                button = b;
                return true;
            }
    return false;
}

void CRotatorsWnd::mousePressEvent(QMouseEvent* event)
{
    size_t row = 0;
    int button = 0;
    if (event->button() == Qt::LeftButton && buttonAt(event->position().toPoint(), row, button)) {
        m_buttons[row].pressed = 1u << button;
        update();
        // With the mouse grabbed, the release reaches this window even when the pointer has left
        // it, so a held button cannot stay marked.
        grabMouse();
        m_captured = true;
    }
    CChildWnd::mousePressEvent(event);
}

void CRotatorsWnd::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        if (m_captured) {
            releaseMouse();
            m_captured = false;
        }
        size_t row = 0;
        int button = 0;
        const bool over = buttonAt(event->position().toPoint(), row, button);
        for (size_t r = 0; r < m_buttons.size(); ++r) {
            const tagROTATOR_BUTTON& b = m_buttons[r];
            // The order goes out only if the release is over the button that was pressed; sliding
            // off it first cancels the turn.
            if (!over || r != row || b.pressed != (1u << button) || !b.hasEntry)
                continue;
            // Group and rotator orders turn the rotator itself: the step goes on the
            // heading the row shows, which for them is the rotator's.
            const int from = m_tab == TAB_ANTENNAS ? b.entry.nAntennaHeading : b.entry.nRotatorHeading;
            // The C++ remainder keeps the sign, so 360 is added and the remainder taken again.
            // From 10 with -45: -35, then 325; from 350 with +15: 365 becomes 5.
            const int heading = ((from + kSteps[size_t(button)]) % 360 + 360) % 360;
            if (m_tab == TAB_ANTENNAS)
                NETWORK_sendSetAzimuth(kKindAntenna, b.entry.szAntennaName, 0, heading);
            else if (m_tab == TAB_STACKS)
                NETWORK_sendSetAzimuth(kKindGroup, b.entry.szGroupName, 0, heading);
            else
                NETWORK_sendSetAzimuth(kKindRotator, b.entry.szRotatorName, 0, heading);
        }
        // Cleared for each row whether or not an order was sent, so the next paint shows no arrow
        // as clicked.
        for (tagROTATOR_BUTTON& b : m_buttons)
            b.pressed = 0;
        update();
    }
    CChildWnd::mouseReleaseEvent(event);
}

void CRotatorsWnd::BuildMenu(QMenu& menu)
{
    // Adds one checkable item that runs its command through OnCommand. The command number is also
    // stored as the item's data, which the loop at the end reads.
    auto add = [this](QMenu& into, const char* text, int command, bool checked, bool enabled) {
        QAction* a = into.addAction(QString::fromLatin1(text), this, [this, command] { OnCommand(command); });
        a->setData(command);
        a->setCheckable(true);
        a->setChecked(checked);
        a->setEnabled(enabled);
    };
    const int order = ROTATORS_getDisplayOrder();
    QMenu* sort = menu.addMenu(QStringLiteral("Sort"));
    add(*sort, "By ascending name", CMD_SORT_ASCENDING, order == 0, true);
    add(*sort, "By descending name", CMD_SORT_DESCENDING, order == 1, true);
    const bool running = ROTATORS_findProgramWindow();
    QMenu* program = menu.addMenu(QStringLiteral("Local qxRotators"));
    // Start and Stop are enabled in opposition, depending on whether the program's window was
    // found when the menu was built.
    add(*program, "Start", CMD_START, false, !running);
    add(*program, "Stop", CMD_STOP, false, running);
    add(*program, "Start/stop automatically", CMD_START_STOP_AUTO, ROTATORS_getStartStop() != 0, true);
    // Start and Stop are plain actions, so the checkable state that add gave them is taken away
    // again; only the automatic item keeps its mark.
    for (QAction* a : program->actions())
        if (a->data().toInt() != CMD_START_STOP_AUTO)
            a->setCheckable(false);
}

void CRotatorsWnd::contextMenuEvent(QContextMenuEvent* event)
{
    TrackOwnContextMenu(event, [this](QMenu& menu) { BuildMenu(menu); });
}

void CRotatorsWnd::OnCommand(int command)
{
    switch (command) {
    case CMD_SORT_ASCENDING: ROTATORS_setDisplayOrder(0); return;
    case CMD_SORT_DESCENDING: ROTATORS_setDisplayOrder(1); return;
    case CMD_START: ROTATORS_startProgram(); return;
    case CMD_STOP: ROTATORS_stopProgram(); return;
    // A toggle: any nonzero setting becomes 0, and 0 becomes 1.
    case CMD_START_STOP_AUTO: ROTATORS_setStartStop(ROTATORS_getStartStop() ? 0 : 1); return;
    default: return;
    }
}
