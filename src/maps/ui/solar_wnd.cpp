/*
 * Shows the latest solar report from WWV or WCY, with a check box and an optional bar chart for
 * each of its four values. m_dataType selects the source for all reads, and m_charts holds which
 * charts are open. FitToContent derives the bar and scale widths from the font and sizes the
 * window, so it must run before painting and after a change of font or charts. Painting also
 * records the check box squares and bar rectangles that clicks and tooltips look up later. Changes
 * by mouse or menu end in onChartsChanged or onDataTypeChanged, which resize, repaint and save.
 */
#include "maps/ui/solar_wnd.h"

#include "app/qx_app.h"
#include "app/window_table.h"
#include "cluster/packet_stream.h"
#include "foundation/settings_ids.h"
#include "foundation/string_table.h"
#include "foundation/ui/color_picker.h"
#include "maps/solar_data.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// Indexes into Colors(). A value's colour is SOLAR_COLOR_FIRST_VALUE plus its number, so SSN to K
// take 4 to 7.
enum : int {
    SOLAR_COLOR_BACKGROUND = 0,
    SOLAR_COLOR_TEXT = 1,
    SOLAR_COLOR_AXIS = 2,
    SOLAR_COLOR_HANDLE = 3,
    SOLAR_COLOR_FIRST_VALUE = 4, // SSN, SFI, A, K follow in that order
};

// Names, setting keys, m_charts and the value colours share one index; a change of order has to be
// made in all of them.
const char* const kSolarValueNames[4] = {"SSN", "SFI", "A", "K"};
const unsigned kSolarChartKeys[4] = {KEY_Solar_ChartSSN, KEY_Solar_ChartSFI, KEY_Solar_ChartA, KEY_Solar_ChartK};

int solarValue(const tagSolarData& r, int value)
{
    switch (value) {
    case CSolarWnd::VALUE_SSN: return r.SSN;
    case CSolarWnd::VALUE_SFI: return r.SFI;
    case CSolarWnd::VALUE_A: return r.A;
    default: return r.K;
    }
}

// "%d-%b-%Y %H%Mz" in UTC with the English month names whatever the user's locale.
std::string solarTimeLine(const tagSolarData& r)
{
    static const char* const months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const time_t t = time_t(r.time);
    struct tm utc = {};
    gmtime_r(&t, &utc);
    char text[96];
    // The station is printed as a zero-terminated string. The remainder by 12 keeps the month
    // index inside the table.
    std::snprintf(text, sizeof text, "%02d-%s-%04d %02d%02dz <%s>", utc.tm_mday, months[utc.tm_mon % 12],
                  utc.tm_year + 1900, utc.tm_hour, utc.tm_min, r.station);
    return text;
}

QColor solarColor(const CChildWnd& w, int index)
{
    return COLOR_toQColor(w.Colors()[size_t(index)]);
}

} // namespace

CSolarWnd::~CSolarWnd() = default;

bool CSolarWnd::Create(QWidget* parent)
{
    const tagWINDOW_TABLE_ENTRY* e = WNDTABLE_get(QX_WND_SOLAR);
    setSettingsSection("Solar");
    if (!CreateInfoWindow(parent, e->settingsName, e->titleId, APP_string(unsigned(e->titleId), e->title), e->helpTopic,
                          childwnd::Rect{e->left, e->top, e->right, e->bottom}, QX_WND_SOLAR, e->titleBar, e->resizable,
                          e->vScroll, e->hScroll))
        return false;
    std::string type;
    QxApp().GetSettingString(SECTION_Solar, KEY_Solar_DataType, "0", type);
    // Only a stored 1 selects WCY; other text, including text that is not a number, falls back to
    // WWV.
    m_dataType = std::atoi(type.c_str()) == 1 ? 1 : 0;
    requestReports();
    // The flags must be read before SetFontSize, which calls FitToContent and sizes the window by
    // the charts shown.
    for (size_t i = 0; i < m_charts.size(); ++i) {
        int flag = 0;
        QxApp().GetSettingBool(SECTION_Solar, kSolarChartKeys[i], 0, flag);
        m_charts[i].shown = flag != 0;
    }
    SetFontSize(0);
    updateTitle();
    // The result is kept because ShowToolTipAt must not use a tooltip that could not be created.
    m_toolTipCreated = m_toolTip.Create(this);
    return true;
}

void CSolarWnd::RegisterColors()
{
    RegisterColor(SOLAR_COLOR_BACKGROUND, childwnd::rgb(177, 234, 253), 0, "Background");
    RegisterColor(SOLAR_COLOR_TEXT, childwnd::rgb(0, 0, 0), 0, "Text");
    RegisterColor(SOLAR_COLOR_AXIS, childwnd::rgb(0, 0, 0), 0, "Axis");
    RegisterColor(SOLAR_COLOR_HANDLE, childwnd::rgb(255, 0, 0), 0, "Handle");
    RegisterColor(SOLAR_COLOR_FIRST_VALUE + 0, childwnd::rgb(255, 0, 0), 0, "SSN");
    RegisterColor(SOLAR_COLOR_FIRST_VALUE + 1, childwnd::rgb(0, 160, 0), 0, "SFI");
    RegisterColor(SOLAR_COLOR_FIRST_VALUE + 2, childwnd::rgb(0, 0, 192), 0, "A index");
    RegisterColor(SOLAR_COLOR_FIRST_VALUE + 3, childwnd::rgb(128, 128, 128), 0, "K index");
    LoadColors();
}

void CSolarWnd::SetFontSize(int size)
{
    if (size == 0)
        size = LoadFontSize("8 0");
    else
        SaveFontSize(size);
    CreateContentFont("", size, 400, 1);
    // Bar width, scale width and window size all depend on the font, so they are computed again
    // for each new one.
    FitToContent(0, 0);
}

int CSolarWnd::FitToContent(int, int)
{
    const int w = CharWidth();
    const int h = LineHeight();
    // Room for three digits of the scale plus 4 pixels for the tick marks.
    m_scaleWidth = 3 * w + 4;
    m_barWidth = w - 2;
    // Four label lines and two text lines are always there, and each open chart adds six: 30 lines
    // with all four open, 6 with none.
    int lines = 30;
    for (const Chart& c : m_charts)
        if (!c.shown)
            lines -= 6;
    // The width equals 48 bars of w - 2 pixels, the scale and two margins of 5. With w = 7 that is
    // 240 + 25 + 10 = 275, the same as 51 * 7 - 82.
    SetClientSize(51 * w - 82, lines * h + 10);
    return 0;
}

// An index has meaning only for the source it was read from, so it must be used with the same
// m_dataType. Callers handle a null result.
const tagSolarData* CSolarWnd::reportAt(int index) const
{
    return m_dataType == 1 ? WCY_getAt(index) : WWV_getAt(index);
}

void CSolarWnd::PaintClient(QPainter& p, const QRect& client)
{
    p.save();
    p.translate(client.topLeft());
    const int width = client.width();
    p.fillRect(QRect(0, 0, width, client.height()), solarColor(*this, SOLAR_COLOR_BACKGROUND));
    p.setBackgroundMode(Qt::TransparentMode);
    p.setFont(ContentFont());
    const int h = LineHeight();

    const tagSolarData* latest = m_dataType == 1 ? WCY_getLatest() : WWV_getLatest();
    tagSolarSlot hours[SOLAR_SLOTS];
    // Index -1 marks a slot without a report, and drawChart skips it. The slots keep this value
    // when no chart is open, as nothing else reads them.
    for (tagSolarSlot& s : hours)
        s = {-1, 0};
    bool anyChart = false;
    for (const Chart& c : m_charts)
        anyChart = anyChart || c.shown;
    if (anyChart) {
        if (m_dataType == 1)
            WCY_getHourlyData(hours);
        else
            WWV_getHourlyData(hours);
    }
    // Cleared at each paint so that a closed chart or an old layout leaves no tooltip zones
    // behind.
    m_barZones.RemoveAll();

    QRect line(5, 5, width - 10, h);
    for (int value = 0; value < 4; ++value) {
        Chart& chart = m_charts[size_t(value)];
        // The square is stored relative to the client area, as the painter was translated above;
        // mousePressEvent subtracts the same origin before testing it. With a line height of 16 it
        // sits 2 pixels below the line's top.
        chart.box = QRect(line.left(), line.top() + (h - 12) / 2, 12, 12);
        drawCheckBox(p, chart.box, chart.shown);
        char label[32];
        if (latest)
            std::snprintf(label, sizeof label, "%s : %d", kSolarValueNames[value], solarValue(*latest, value));
        else
            std::snprintf(label, sizeof label, "%s", kSolarValueNames[value]);
        const QColor color = solarColor(*this, SOLAR_COLOR_FIRST_VALUE + value);
        p.setPen(color);
        p.drawText(QRect(line.left() + h + 3, line.top(), line.width() - h - 3, h), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromLatin1(label));
        // An open chart takes the six lines below its label, matching the six that FitToContent
        // counts for it.
        if (chart.shown) {
            drawChart(p, QRect(line.left(), line.top() + h, line.width(), 6 * h), value, hours, color);
            line.translate(0, 6 * h);
        }
        line.translate(0, h);
    }
    // After the loop the line rectangle stands below the last label or chart, where the report's
    // time and comment go.
    if (latest) {
        p.setPen(solarColor(*this, SOLAR_COLOR_TEXT));
        p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(solarTimeLine(*latest).c_str()));
        line.translate(0, h);
        p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(latest->comment));
    }
    p.restore();
}

void CSolarWnd::drawCheckBox(QPainter& p, const QRect& square, bool checked)
{
    // An 11 x 11 box in the square's corner, its mark in the "Handle" colour.
    const QRect box(square.left(), square.top(), 11, 11);
    p.setPen(QColor(64, 64, 64));
    p.setBrush(Qt::NoBrush);
    // A one-pixel pen draws the right and bottom edges just outside the rectangle, so it is made
    // one pixel smaller to cover 11 by 11.
    p.drawRect(box.adjusted(0, 0, -1, -1));
    if (checked) {
        QPen mark(solarColor(*this, SOLAR_COLOR_HANDLE));
        mark.setWidth(2);
        p.setPen(mark);
        p.drawLine(box.left() + 2, box.top() + 5, box.left() + 4, box.top() + 8);
        p.drawLine(box.left() + 4, box.top() + 8, box.left() + 8, box.top() + 2);
    }
}

// hourData must point to SOLAR_SLOTS entries of tagSolarSlot, filled from the current source.
void CSolarWnd::drawChart(QPainter& p, const QRect& area, int value, const void* hourData, const QColor& color)
{
    const auto* hours = static_cast<const tagSolarSlot*>(hourData);
    const int h = LineHeight();
    int maximum = 0, divisions = 1;
    // SSN, SFI and K have fixed scales, so K is labelled 0, 3, 6 and 9. The A index has its scale
    // chosen from the largest value among the slots.
    switch (value) {
    case VALUE_SSN: maximum = 400; divisions = 4; break;
    case VALUE_SFI: maximum = 300; divisions = 3; break;
    case VALUE_K: maximum = 9; divisions = 3; break;
    default: {
        int largest = 0;
        for (int s = 0; s < SOLAR_SLOTS; ++s)
            if (const tagSolarData* r = hours[s].index >= 0 ? reportAt(hours[s].index) : nullptr)
                largest = std::max(largest, r->A);
        SOLAR_aScale(largest, maximum, divisions);
    }
    }
    const int x = area.left() + m_scaleWidth;
    // Half a line stays free at the top and bottom because the scale numbers are centred on their
    // ticks and would otherwise be cut.
    const int bottom = area.top() + area.height() - h / 2 - 2;
    const int top = area.top() + h / 2 + 2;
    p.setPen(QPen(solarColor(*this, SOLAR_COLOR_AXIS), 1));
    p.drawLine(x, bottom, x, top);
    // The height is rounded down to a multiple of the divisions so that bars and ticks agree. For
    // SSN with 66 pixels, d is 16 and usable is 64, and a value of 100 gives 100 * 64 / 400 = 16,
    // exactly the first tick.
    const int d = (bottom - top) / divisions;
    const int usable = d * divisions;
    for (int i = 0; i <= divisions; ++i) {
        const int y = bottom - i * d;
        p.drawLine(x - 4, y, x, y);
        p.drawText(QRect(area.left(), y - h / 2, x - 4 - area.left(), h), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(maximum / divisions * i));
    }
    p.drawLine(x, bottom, area.left() + area.width(), bottom);

    for (int s = 0; s < SOLAR_SLOTS; ++s) {
        const tagSolarData* r = hours[s].index >= 0 ? reportAt(hours[s].index) : nullptr;
        if (!r)
            continue;
        // A value above the scale is drawn as a full bar instead of running into the label above.
        const int v = std::min(solarValue(*r, value), maximum);
        // Starting one pixel late leaves a gap between bars: at a width of 5 each bar fills 4
        // pixels.
        const int left = x + 1 + s * m_barWidth;
        const int right = x + (s + 1) * m_barWidth;
        const int barTop = bottom - v * usable / maximum;
        const QRect bar(left, barTop, right - left, bottom - barTop);
        // Extrapolated slots are hatched and get no zone, so a tooltip appears only over a bar
        // drawn from a slot's own report.
        if (hours[s].extrapolated) {
            p.fillRect(bar, QBrush(color, Qt::DiagCrossPattern));
        } else {
            p.fillRect(bar, color);
            // The report index itself is stored in the pointer and is not an address.
            m_barZones.SetAt(childwnd::Rect{left, barTop, right, bottom}, reinterpret_cast<void*>(intptr_t(hours[s].index)));
        }
    }
}

std::string CSolarWnd::ToolTipTextAt(int x, int y) const
{
    void* value = nullptr;
    // Index 0 is stored as a null pointer, so only the result of Lookup tells a hit from a miss.
    if (!m_barZones.Lookup(x, y, value))
        return {};
    const tagSolarData* r = reportAt(int(reinterpret_cast<intptr_t>(value)));
    // The zone dates from the last paint, and its report may no longer be found under that index.
    if (!r)
        return {};
    char text[256];
    std::snprintf(text, sizeof text, "SSN=%d SFI=%d A=%d K=%d\n%s\n%s", r->SSN, r->SFI, r->A, r->K,
                  solarTimeLine(*r).c_str(), r->comment);
    return text;
}

void CSolarWnd::ShowToolTipAt(int x, int y)
{
    const std::string text = ToolTipTextAt(x, y);
    if (text.empty() || !m_toolTipCreated)
        return;
    m_toolTip.SetText(text);
    // The caller's point is relative to the client area, while the tooltip is placed in window
    // coordinates.
    const QPoint at = ClientRect().topLeft() + QPoint(x, y);
    m_toolTip.ShowAt(at.x(), at.y(), 0);
}

void CSolarWnd::OnMouseLeft()
{
    if (m_toolTip.IsShown())
        m_toolTip.Hide();
}

void CSolarWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint p = event->position().toPoint() - ClientRect().topLeft();
        for (Chart& c : m_charts)
            if (c.box.contains(p)) {
                c.shown = !c.shown;
                // With Shift the other charts take the clicked chart's new state rather than each
                // being toggled, so all four end up alike.
                if (event->modifiers() & Qt::ShiftModifier)
                    for (Chart& other : m_charts)
                        other.shown = c.shown;
                onChartsChanged();
                break;
            }
    }
    // The base class sees the press even when it hit a check box.
    CChildWnd::mousePressEvent(event);
}

void CSolarWnd::BuildMenu(QMenu& menu)
{
    auto add = [this](QMenu& into, const char* text, int command, bool checked, bool enabled) {
        QAction* a = into.addAction(QString::fromLatin1(text), this, [this, command] { OnCommand(command); });
        a->setData(command);
        a->setCheckable(checked);
        a->setChecked(checked);
        a->setEnabled(enabled);
    };
    add(menu, "Copy as image", CMD_COPY_IMAGE, false, true);
    menu.addSeparator();
    QMenu* data = menu.addMenu(QStringLiteral("Displayed data"));
    add(*data, "WWV", CMD_WWV, m_dataType == 0, true);
    add(*data, "WCY", CMD_WCY, m_dataType == 1, true);
    int shown = 0;
    for (const Chart& c : m_charts)
        shown += c.shown ? 1 : 0;
    QMenu* graphs = menu.addMenu(QStringLiteral("Displayed graphs"));
    // Each of these two items is disabled when it would change nothing: "Display all" with four
    // charts open, "Hide all" with none.
    add(*graphs, "Display all", CMD_DISPLAY_ALL, false, shown < 4);
    add(*graphs, "Hide all", CMD_HIDE_ALL, false, shown > 0);
    graphs->addSeparator();
    // Adding the value to CMD_SSN requires the four chart commands to be numbered consecutively in
    // the order of the values; OnCommand subtracts it again.
    for (int value = 0; value < 4; ++value)
        add(*graphs, kSolarValueNames[value], CMD_SSN + value, m_charts[size_t(value)].shown, true);
    // Unchecked items stay checkable so the menu shows them as switches.
    for (QMenu* sub : {data, graphs})
        for (QAction* a : sub->actions())
            if (!a->isSeparator() && a->data().toInt() != CMD_DISPLAY_ALL && a->data().toInt() != CMD_HIDE_ALL)
                a->setCheckable(true);
}

void CSolarWnd::contextMenuEvent(QContextMenuEvent* event)
{
    TrackOwnContextMenu(event, [this](QMenu& menu) { BuildMenu(menu); });
}

void CSolarWnd::OnCommand(int command)
{
    switch (command) {
    case CMD_COPY_IMAGE:
        // repaint() draws at once, whereas update() would only schedule a paint, so the window is
        // current before its image is copied.
        repaint();
        CopyImageToClipboard(true);
        return;
    case CMD_WWV:
    case CMD_WCY:
        // Choosing the source already in use is not filtered out, so it sends the request again.
        m_dataType = command == CMD_WCY ? 1 : 0;
        onDataTypeChanged();
        return;
    case CMD_DISPLAY_ALL:
    case CMD_HIDE_ALL:
        for (Chart& c : m_charts)
            c.shown = command == CMD_DISPLAY_ALL;
        onChartsChanged();
        return;
    case CMD_SSN:
    case CMD_SFI:
    case CMD_A:
    case CMD_K:
        m_charts[size_t(command - CMD_SSN)].shown = !m_charts[size_t(command - CMD_SSN)].shown;
        onChartsChanged();
        return;
    default:
        return;
    }
}

void CSolarWnd::onChartsChanged()
{
    // The window height depends on the number of open charts, so the size is set before the
    // repaint.
    FitToContent(0, 0);
    update();
    saveChartFlags();
}

void CSolarWnd::onDataTypeChanged()
{
    FitToContent(0, 0);
    update();
    saveDataType();
    updateTitle();
    requestReports();
}

void CSolarWnd::saveChartFlags()
{
    // All four flags are written, since one action can change several of them.
    for (size_t i = 0; i < m_charts.size(); ++i)
        QxApp().WriteSettingBool(SECTION_Solar, kSolarChartKeys[i], m_charts[i].shown ? 1 : 0);
}

void CSolarWnd::saveDataType()
{
    // Stored as "0" or "1", the form Create reads back.
    QxApp().WriteSettingString(SECTION_Solar, KEY_Solar_DataType, std::to_string(m_dataType).c_str());
}

void CSolarWnd::updateTitle()
{
    SetTitle(APP_string(57936, "Solar activity") + (m_dataType == 1 ? " [WCY]" : " [WWV]"));
}

void CSolarWnd::requestReports()
{
    // Runs at creation and after each choice of source, so reports are asked for the source on
    // display.
    PACKET_sendShowCommand(m_dataType, m_dataType == 1 ? 48 : 16);
}
