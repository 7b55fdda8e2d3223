#include "windows/ui/rate_sheet_wnd.h"

#include "app/qx_app.h"
#include "app/window_table.h"
#include "foundation/frame_messages.h"
#include "foundation/settings_ids.h"
#include "foundation/string_table.h"
#include "log/log_accessors.h"
#include "platform/text_encoding.h"
#include "refdata/country_resolver.h"
#include "rules/contest_ids.h"
#include "rules/current_rules.h"
#include "rules/rules_access.h"
#include "windows/summary/rate_sheet_data.h"
#include "windows/summary/summary_text.h"
#include "windows/summary/targets_file.h"
#include "windows/ui/targets_objectives_data_dlg.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QTabBar>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

enum : int {
    RATESHEET_COLOR_BACKGROUND = 0,
    RATESHEET_COLOR_TEXT,
    RATESHEET_COLOR_SHADOW,
    RATESHEET_COLOR_AXIS,
    RATESHEET_COLOR_MARK,
    RATESHEET_COLOR_DEFAULT_DATA,
    RATESHEET_COLOR_DATA1,
};

const char* const kRateKindTexts[14] = {
    "QSO with dupes", "QSO without dupes", "Dupes", "QSO + QTC w/ dupes", "QSO + QTC w/o dupes", "QTC",
    "Multipliers", "QSO points", "Points", "Avg. points per QSO", "Kilometers", "Avg. km per QSO", "Miles",
    "Avg. mi per QSO"};
const int kRateKindCommands[14] = {33082, 33083, 33084, 33223, 33224, 33091, 33085,
                               33086, 33087, 33088, 33089, 33090, 33357, 33358};
const char* const kRateSylkFormat = "application/x-openoffice-sylk;windows_formatname=\"Sylk\"";

std::string rateFormat(const char* pattern, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    return buffer;
}

int rateReadSetting(unsigned key)
{
    std::string text;
    QxApp().GetSettingString(SECTION_RateSheet, key, "0", text);
    return std::atoi(text.c_str());
}

QString rateQt(const std::string& text) { return QString::fromStdString(platform::cp1252ToUtf8(text)); }

std::string rateKindTitle(int kind)
{
    if (kind < TARGETS_KIND_COUNT)
        return APP_string(unsigned(TARGETS_kindTextId(kind)), TARGETS_kindText(kind));
    const int id = RULES_getMultiplierTitleId(kind - RATESHEET_FIRST_MULT_KIND);
    return id > 0 ? APP_string(unsigned(id), "Multipliers") : "Multipliers";
}

// The two y-axis steps of a maximum: the labelled one and the minor one.
void rateAxisSteps(int maximum, int& labelled, int& minor)
{
    int v = std::max(maximum, 1), s = 1;
    while (v > 100) {
        v /= 10;
        s *= 10;
    }
    labelled = v > 50 ? 10 * s : 5 * s;
    minor = v > 50 ? 2 * s : s;
}

} // namespace

CRateSheetWnd::~CRateSheetWnd() = default;

int CRateSheetWnd::KindCommand(int kind)
{
    return kind < 14 ? kRateKindCommands[kind] : CMD_FIRST_MULT_KIND + kind - RATESHEET_FIRST_MULT_KIND;
}

bool CRateSheetWnd::Create(QWidget* parent)
{
    const tagWINDOW_TABLE_ENTRY* e = WNDTABLE_get(QX_WND_RATESHEET);
    setSettingsSection("RateSheet");
    if (!CreateInfoWindow(parent, e->settingsName, e->titleId, APP_string(unsigned(e->titleId), e->title),
                          e->helpTopic, childwnd::Rect{e->left, e->top, e->right, e->bottom}, QX_WND_RATESHEET,
                          e->titleBar, e->resizable, e->vScroll, e->hScroll))
        return false;
    m_data = rateReadSetting(KEY_RateSheet_Data);
    if (m_data < 0 || m_data >= RATESHEET_KIND_COUNT || !RATESHEET_isKindAvailable(m_data))
        m_data = 0;
    m_display = rateReadSetting(KEY_RateSheet_Display) == 1 ? 1 : 0;
    m_objectives = rateReadSetting(KEY_RateSheet_Objectives);
    if (m_objectives < 0 || m_objectives >= TARGETS_KIND_COUNT || !RATESHEET_isKindAvailable(m_objectives))
        m_objectives = 0;
    m_objectivesDisplay = rateReadSetting(KEY_RateSheet_ObjectivesDisplay) == 1 ? 1 : 0;
    m_slots = RATESHEET_slotCount();
    m_tabs = new QTabBar(this);
    m_tabs->setShape(QTabBar::RoundedSouth);
    m_tabs->addTab(QStringLiteral("Log"));
    m_tabs->addTab(QStringLiteral("Targets"));
    if (!RULES_isVhfDisplay())
        m_tabs->addTab(QStringLiteral("Continents"));
    const int contest = LOG_getContestId();
    const bool noTargets = contest == QX_CONTEST_DXPEDITION_HF || contest == QX_CONTEST_DXPEDITION_VHF;
    m_tabs->setTabEnabled(TAB_TARGETS, !noTargets);
    int tab = std::clamp(rateReadSetting(KEY_RateSheet_Tab), 0, 2);
    if (tab >= TabCount() || (tab == TAB_TARGETS && noTargets))
        tab = TAB_LOG;
    m_tab = -1;
    SelectTab(tab);
    connect(m_tabs, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index < 0 || !m_tabs->isTabEnabled(index))
            return;
        show();
        SelectTab(index);
        QxApp().WriteSettingInt(SECTION_RateSheet, KEY_RateSheet_Tab, index);
    });
    SetFontSize(0);
    setMinimumSize(304, 224);
    layoutTabs();
    return true;
}

int CRateSheetWnd::TabCount() const { return m_tabs ? m_tabs->count() : 0; }

void CRateSheetWnd::SelectTab(int index)
{
    if (index == m_tab || index < 0)
        return;
    m_tab = index;
    if (m_tabs && m_tabs->currentIndex() != index) {
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(index);
    }
    update();
}

void CRateSheetWnd::RegisterColors()
{
    static const uint32_t data[12] = {0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF,
                                      0xFF00FF, 0x808000, 0x808080, 0x800000, 0x008000, 0x000080};
    auto rgb = [](uint32_t c) { return childwnd::rgb(int(c >> 16), int((c >> 8) & 0xFF), int(c & 0xFF)); };
    RegisterColor(RATESHEET_COLOR_BACKGROUND, rgb(0x000000), 58267, "Background");
    RegisterColor(RATESHEET_COLOR_TEXT, rgb(0x00FFFF), 58269, "Text");
    RegisterColor(RATESHEET_COLOR_SHADOW, rgb(0xAA0000), 58386, "Shadow");
    RegisterColor(RATESHEET_COLOR_AXIS, rgb(0xFFFFFF), 58360, "Axis");
    RegisterColor(RATESHEET_COLOR_MARK, rgb(0x606060), 58400, "Mark line");
    RegisterColor(RATESHEET_COLOR_DEFAULT_DATA, rgb(0xFFFF00), 58387, "Default data");
    for (int i = 0; i < 12; ++i) {
        const std::string name = "Data " + std::to_string(i + 1);
        RegisterColor(RATESHEET_COLOR_DATA1 + i, rgb(data[i]), 58388 + i, name.c_str());
    }
    LoadColors();
}

void CRateSheetWnd::SetFontSize(int size)
{
    if (size == 0)
        size = LoadFontSize("8 1");
    else
        SaveFontSize(size);
    CreateContentFont("", size, 400, 1);
    update();
}

void CRateSheetWnd::resizeEvent(QResizeEvent* event)
{
    CChildWnd::resizeEvent(event);
    layoutTabs();
}

void CRateSheetWnd::layoutTabs()
{
    if (!m_tabs)
        return;
    const QRect c = ClientRect();
    const int h = m_tabs->sizeHint().height();
    m_tabs->setGeometry(c.left(), c.bottom() - h + 1, c.width(), h);
}

static QColor rateColor(const CChildWnd& w, int slot)
{
    const uint32_t c = w.Colors().size() > size_t(slot) ? w.Colors()[size_t(slot)] : 0;
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

CRateSheetWnd::Series CRateSheetWnd::logSeries()
{
    Series s;
    s.values.assign(size_t(m_slots), -1);
    const int kind = m_data;
    const bool average = kind == 9 || kind == 11 || kind == 13;
    const int last = RATESHEET_lastHourWithQso(m_slots, -1, -1);
    for (int h = 0; h < m_slots; ++h) {
        if (m_display == 1 && h > last)
            break;
        const int v = m_display == 0 ? RATESHEET_getValueInHour(kind, h, -1, -1)
                                     : RATESHEET_getValueUpToHour(kind, h, -1, -1);
        s.values[size_t(h)] = v;
        if (m_display == 0 || average ? v > s.maximum : true) {
            if (m_display == 0 || average || h == last) {
                s.maximum = std::max(s.maximum, v);
                if (v == s.maximum)
                    s.maxSlot = h;
            }
        }
    }
    s.decimal = kind == 9 && !RULES_isLocatorContest();
    m_kilo = kind == 8 && s.maximum >= 1000000;
    if (m_kilo) {
        for (int& v : s.values)
            if (v > 0)
                v /= 1000;
        s.maximum /= 1000;
    }
    return s;
}

CRateSheetWnd::Series CRateSheetWnd::targetsSeries()
{
    Series s;
    s.values.assign(size_t(m_slots), -1);
    s.second.assign(size_t(m_slots), -1);
    const int kind = m_objectives;
    if (!TARGETS_hasRow(kind))
        return s;
    s.decimal = kind == 9 && !RULES_isLocatorContest();
    if (m_objectivesDisplay == 0) {
        const int last = RATESHEET_lastHourWithQso(m_slots, -1, -1);
        for (int h = 0; h <= last; ++h) {
            const int target = TARGETS_get(h, kind);
            if (target < 0)
                continue;
            const int d = RATESHEET_getValueUpToHour(kind, h, -1, -1) - target;
            s.values[size_t(h)] = d;
            s.maximum = std::max(s.maximum, d);
            s.minimum = std::min(s.minimum, d);
        }
    } else {
        for (int h = 0; h < m_slots; ++h) {
            const int t = TARGETS_getValue(h, kind);
            if (t < 0)
                continue;
            const int a = RATESHEET_getValueInHour(kind, h, -1, -1);
            s.values[size_t(h)] = a;
            s.second[size_t(h)] = t;
            if (std::max(a, t) > s.maximum) {
                s.maximum = std::max(a, t);
                s.maxSlot = h;
            }
        }
    }
    return s;
}

std::string CRateSheetWnd::titleBlock() const
{
    const std::string call = LOG_getMyCallsign();
    if (m_tab == TAB_TARGETS) {
        const std::string display = m_objectivesDisplay == 0 ? APP_string(58098, "Overall difference")
                                                             : APP_string(58099, "Hourly comparison");
        return call + " - " + APP_string(58085, "Targets tracking") + "\n" + TARGETS_getTitle() + "\n" +
               rateKindTitle(m_objectives) + " - " + display;
    }
    const std::string bands = APP_string(57775, "All bands"), modes = APP_string(57777, "All modes");
    if (m_tab == TAB_CONTINENTS)
        return call + " - " + APP_string(58116, "Continents") + "\n" + bands + " - " + modes + "\n" +
               "QSOs (with dupes)";
    std::string data = rateKindTitle(m_data);
    if (m_kilo)
        data += " (kPts)";
    const std::string display = m_display == 0 ? APP_string(57780, "By time") : APP_string(57779, "Overall");
    return call + "\n" + bands + " - " + modes + "\n" + data + " - " + display;
}

void CRateSheetWnd::PaintClient(QPainter& p, const QRect& client)
{
    const int tabHeight = m_tabs ? m_tabs->height() : 0;
    const QRect area(client.left(), client.top(), client.width(), client.height() - tabHeight);
    p.fillRect(client, rateColor(*this, RATESHEET_COLOR_BACKGROUND));
    p.setFont(ContentFont());
    p.setPen(rateColor(*this, RATESHEET_COLOR_TEXT));
    Series s;
    if (m_tab == TAB_LOG)
        s = logSeries();
    else if (m_tab == TAB_TARGETS)
        s = targetsSeries();
    const QStringList lines = rateQt(titleBlock()).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i)
        p.drawText(area.left() + 4, area.top() + 2 + i * LineHeight(), area.width() - 8, LineHeight(),
                   Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
    if (m_tab == TAB_CONTINENTS)
        paintContinents(p, area);
    else
        paintChart(p, area, s, m_tab == TAB_TARGETS && m_objectivesDisplay == 1);
}

void CRateSheetWnd::paintChart(QPainter& p, const QRect& area, const Series& s, bool comparison)
{
    const int cw = CharWidth(), lh = LineHeight();
    const int legend = comparison ? 7 * cw + 45 : 10;
    const int x0 = area.left() + 6 * cw + 14, y0 = area.top() + 4 * lh + 5;
    const int yAxis = area.bottom() - 40, xEnd = area.right() - legend;
    if (xEnd <= x0 + m_slots || yAxis <= y0 + 10)
        return;
    const int slotWidth = (xEnd - x0) / m_slots;
    int labelled = 0, minor = 0;
    const int low = s.minimum < 0 ? s.minimum : 0;
    rateAxisSteps(std::max(s.maximum - low, 1), labelled, minor);
    const int floor = low < 0 ? -((-low + labelled - 1) / labelled + 1) * labelled : 0;
    const int range = std::max(s.maximum - floor, 1);
    const int minorCount = std::max((range + minor - 1) / minor, 1);
    const double pixelsPerMinor = double(yAxis - y0) / minorCount;
    auto yOf = [&](int v) { return yAxis - int(((int64_t(v - floor) * pixelsPerMinor * 1000 / minor + 500) / 1000) + 0.5); };
    // Axes.
    p.setPen(rateColor(*this, RATESHEET_COLOR_AXIS));
    p.drawLine(x0, yAxis, xEnd, yAxis);
    p.drawLine(xEnd, yAxis, xEnd - 4, yAxis - 3);
    p.drawLine(xEnd, yAxis, xEnd - 4, yAxis + 3);
    p.drawLine(x0, yAxis, x0, y0 - 6);
    p.drawLine(x0, y0 - 6, x0 - 3, y0 - 2);
    p.drawLine(x0, y0 - 6, x0 + 3, y0 - 2);
    for (int v = floor; v <= floor + minorCount * minor; v += minor) {
        const int y = yOf(v);
        if ((v - floor) % labelled == 0) {
            p.setPen(rateColor(*this, RATESHEET_COLOR_MARK));
            p.drawLine(x0 + 1, y, xEnd, y);
            p.setPen(rateColor(*this, RATESHEET_COLOR_TEXT));
            const std::string text = s.decimal ? rateFormat("%.2f", v / 100.0) : rateFormat("%d", v);
            p.drawText(area.left(), y - lh / 2, x0 - area.left() - 4, lh, Qt::AlignRight | Qt::AlignVCenter, rateQt(text));
        } else {
            p.setPen(rateColor(*this, RATESHEET_COLOR_AXIS));
            p.drawLine(x0 - 3, y, x0, y);
        }
    }
    // Hour labels, turned a quarter.
    int every = 1;
    while (every < 8 && slotWidth * every < lh)
        every *= 2;
    for (int h = 0; h < m_slots; ++h) {
        const int x = x0 + h * slotWidth;
        p.setPen(rateColor(*this, RATESHEET_COLOR_AXIS));
        p.drawLine(x, yAxis, x, yAxis + 3);
        if (h % every)
            continue;
        p.save();
        p.translate(x + slotWidth / 2 + lh / 2, yAxis + 5);
        p.rotate(90);
        p.setPen(rateColor(*this, RATESHEET_COLOR_TEXT));
        p.drawText(0, 0, 30, lh, Qt::AlignLeft | Qt::AlignVCenter, rateQt(rateFormat("%02d", h % 24)));
        p.restore();
    }
    const int barWidth = slotWidth <= 4 ? 1 : slotWidth - 4;
    auto bar = [&](int h, int v, const QColor& color, int width, bool shadow) {
        const int x = x0 + h * slotWidth + (slotWidth - barWidth) / 2;
        const int top = std::min(yOf(v), yOf(0)), bottom = std::max(yOf(v), yOf(0));
        if (shadow && slotWidth > 8) {
            p.fillRect(x + 1, top - 1, width, bottom - top, rateColor(*this, RATESHEET_COLOR_SHADOW));
            if (slotWidth > 10)
                p.fillRect(x + 2, top - 2, width, bottom - top, rateColor(*this, RATESHEET_COLOR_SHADOW));
        }
        p.fillRect(x, top, width, bottom - top, color);
    };
    for (int h = 0; h < m_slots; ++h) {
        const int v = s.values[size_t(h)];
        if (!comparison) {
            if (v < 0 && m_tab == TAB_LOG)
                continue;
            if (m_tab == TAB_TARGETS && (v == -1 && s.values[size_t(h)] == -1) && TARGETS_get(h, m_objectives) < 0)
                continue;
            const QColor color = m_tab == TAB_TARGETS ? rateColor(*this, v >= 0 ? RATESHEET_COLOR_DATA1 + 2 : RATESHEET_COLOR_DATA1 + 1)
                                                      : rateColor(*this, RATESHEET_COLOR_DEFAULT_DATA);
            bar(h, v, color, barWidth, true);
        } else {
            const int t = s.second[size_t(h)];
            if (t < 0)
                continue;
            const QColor logColor = rateColor(*this, RATESHEET_COLOR_DATA1 + 6), targetColor = rateColor(*this, RATESHEET_COLOR_DATA1 + 5);
            const bool logLarger = v >= t;
            bar(h, logLarger ? v : t, logLarger ? logColor : targetColor, barWidth, true);
            bar(h, logLarger ? t : v, logLarger ? targetColor : logColor, std::max(barWidth - 1, 1), false);
        }
    }
    if (s.maxSlot >= 0) {
        p.setPen(rateColor(*this, RATESHEET_COLOR_TEXT));
        const int x = x0 + s.maxSlot * slotWidth + slotWidth / 2;
        const std::string text = s.decimal ? rateFormat("%.2f", s.maximum / 100.0) : rateFormat("%d", s.maximum);
        p.drawText(x - 5 * cw, yOf(s.maximum) - lh - 2, 10 * cw, lh, Qt::AlignCenter, rateQt(text));
    }
    if (comparison) {
        const int lx = xEnd + 10;
        const QColor frame = rateColor(*this, RATESHEET_COLOR_AXIS);
        const char* names[2] = {"Log", "Targets"};
        const int colors[2] = {RATESHEET_COLOR_DATA1 + 6, RATESHEET_COLOR_DATA1 + 5};
        for (int i = 0; i < 2; ++i) {
            const int y = y0 + i * (lh + 4);
            p.fillRect(lx, y, cw, lh - 2, rateColor(*this, colors[i]));
            p.setPen(frame);
            p.drawRect(lx, y, cw, lh - 2);
            p.setPen(rateColor(*this, RATESHEET_COLOR_TEXT));
            p.drawText(lx + cw + 4, y, 7 * cw, lh, Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(names[i]));
        }
    }
}

void CRateSheetWnd::paintContinents(QPainter& p, const QRect& area)
{
    const int lh = LineHeight(), cw = CharWidth();
    const int total = CTY_getTotalQsoCount(-1, -1);
    const int groups = RULES_usesCountryOverrides() ? 8 : 7;
    const QRect draw = area.adjusted(4, 4 * lh + 5, -(2 * cw + 45), -4);
    const int side = std::min(draw.width(), draw.height());
    if (side <= 10 || total <= 0)
        return;
    const QRect pie(draw.left() + (draw.width() - side) / 2, draw.top() + (draw.height() - side) / 2, side, side);
    int angle = 0, legendRow = 0;
    for (int g = 0; g < groups; ++g) {
        const int count = CTY_getContinentQsoCount(g, -1, -1);
        if (count <= 0)
            continue;
        const int span = int((int64_t(count) * 360 * 2 + total) / (2 * total));
        const QColor color = rateColor(*this, RATESHEET_COLOR_DATA1 + g % 12);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawPie(pie, angle * 16, span * 16);
        const std::string code = g == 0 ? "??" : CTY_getContinentName(g);
        if (span > 25) {
            const double middle = (angle + span / 2.0) * 3.14159265358979 / 180.0;
            const QPoint centre = pie.center();
            const int r = side * 3 / 10;
            const int x = centre.x() + int(r * std::cos(middle)), y = centre.y() - int(r * std::sin(middle));
            const int share = count * 100 / total;
            const std::string label = code + (share < 1 ? " [<1%]" : rateFormat(" [%d%%]", share));
            const int lightness = ((std::min({color.red(), color.green(), color.blue()}) +
                                    std::max({color.red(), color.green(), color.blue()})) * 16 + 17) / 34;
            p.setPen(lightness < 100 ? Qt::white : Qt::black);
            p.drawText(x - 5 * cw, y - lh / 2, 10 * cw, lh, Qt::AlignCenter, rateQt(label));
        }
        const int ly = draw.top() + legendRow++ * (lh + 4);
        p.fillRect(draw.right() + 10, ly, cw, lh - 2, color);
        p.setPen(rateColor(*this, RATESHEET_COLOR_TEXT));
        p.drawText(draw.right() + 12 + cw, ly, 3 * cw, lh, Qt::AlignLeft | Qt::AlignVCenter, rateQt(code));
        angle += span;
    }
    p.setBrush(Qt::NoBrush);
}

void CRateSheetWnd::BuildCopy(std::string& text, std::string& sylk)
{
    std::string title = titleBlock();
    for (size_t at = title.find('\n'); at != std::string::npos; at = title.find('\n', at + 2))
        title.replace(at, 1, "\r\n");
    text = title + "\r\n\r\n";
    sylk = "ID;Quoxtera\r\n";
    std::string header, rows, totals, headerCells;
    auto cellText = [](int row, int column, const std::string& t) { return rateFormat("C;Y%d;X%d;K\"%s\"\r\n", row, column, t.c_str()); };
    auto cellInt = [](int row, int column, int v) { return rateFormat("C;Y%d;X%d;K%d\r\n", row, column, v); };
    auto cellHundredths = [](int row, int column, int v) { return rateFormat("C;Y%d;X%d;K%.2f\r\n", row, column, v / 100.0); };
    auto number = [](int v, bool decimal) {
        if (v == 0)
            return std::string("          |");
        return decimal ? rateFormat(" %8.2f |", v / 100.0) : rateFormat(" %8d |", v);
    };
    int row = 2;
    if (m_tab == TAB_CONTINENTS) {
        const int groups = RULES_usesCountryOverrides() ? 8 : 7;
        const int total = CTY_getTotalQsoCount(-1, -1);
        header = "|";
        std::string line = "|";
        headerCells += cellText(1, 1, "");
        for (int g = 0; g < groups; ++g) {
            const std::string code = g == 0 ? "??" : CTY_getContinentName(g);
            header += rateFormat("   %2s   |", code.c_str());
            headerCells += cellText(1, g + 2, code);
            const int count = CTY_getContinentQsoCount(g, -1, -1);
            if (count > 0 && total > 0) {
                line += rateFormat(" %5.1f%% |", count * 100.0 / total);
                sylk += cellHundredths(2, g + 2, count * 10000 / total);
            } else {
                line += "        |";
            }
        }
        rows = line + "\r\n";
    } else {
        const Series s = m_tab == TAB_LOG ? logSeries() : targetsSeries();
        const bool comparison = m_tab == TAB_TARGETS && m_objectivesDisplay == 1;
        header = comparison ? rateFormat("| Hr | %8.8s | %8.8s |", "Log", "Targets") : std::string("| Hr |          |");
        headerCells += cellText(1, 1, "Hr");
        int sum = 0;
        for (int h = 0; h < m_slots; ++h) {
            const int v = s.values[size_t(h)];
            const bool hasTarget = m_tab != TAB_TARGETS || (comparison ? s.second[size_t(h)] >= 0 : TARGETS_get(h, m_objectives) >= 0);
            if (m_tab == TAB_LOG && v < 0)
                break;
            if (m_tab == TAB_TARGETS && m_objectivesDisplay == 0 && h > RATESHEET_lastHourWithQso(m_slots, -1, -1))
                break;
            rows += rateFormat("| %02d |", h % 24);
            sylk += cellInt(row, 1, h);
            if (!hasTarget) {
                rows += comparison ? "          |          |" : "          |";
            } else {
                rows += number(v, s.decimal);
                sylk += s.decimal ? cellHundredths(row, 2, v) : cellInt(row, 2, v);
                if (comparison) {
                    rows += number(s.second[size_t(h)], s.decimal);
                    sylk += s.decimal ? cellHundredths(row, 3, s.second[size_t(h)]) : cellInt(row, 3, s.second[size_t(h)]);
                }
                sum += v;
            }
            rows += "\r\n";
            ++row;
        }
        const bool average = m_data == 9 || m_data == 11 || m_data == 13;
        if (m_tab == TAB_LOG && m_display == 0 && !average) {
            totals = "|    |" + rateFormat(" %8d |", sum);
            sylk += cellInt(row, 2, sum);
        }
    }
    const std::string dashes(header.size(), '-');
    text += header + "\r\n" + dashes + "\r\n" + rows + dashes + "\r\n";
    if (!totals.empty())
        text += totals + "\r\n";
    text += "\r\n" + SUMMARY_poweredByLine(0) + "\r\n";
    sylk += headerCells + "E\r\n";
}

void CRateSheetWnd::OnExport()
{
    int first = 0, last = 0;
    if (!TARGETS_findQsoHours(first, last))
        return;
    const QString path = QFileDialog::getSaveFileName(this, QString(), QString(),
                                                      QStringLiteral("Targets files (*.obf)"));
    if (path.isEmpty())
        return;
    std::string file = path.toStdString();
    if (QFileInfo(path).suffix().isEmpty())
        file += ".obf";
    std::vector<int> kinds, checked;
    TARGETS_exportKinds(kinds, checked);
    CObjectivesDataDlg dialog(TARGETS_getSlotCount(), kinds, checked, this);
    dialog.SetRange(first, last + 1);
    if (dialog.DoModal() != 1)
        return;
    TARGETS_writeExport(file, dialog.Title(), dialog.Start(), dialog.End(), dialog.Checked());
}

void CRateSheetWnd::saveOptions()
{
    QxApp().WriteSettingInt(SECTION_RateSheet, KEY_RateSheet_Data, m_data);
    QxApp().WriteSettingInt(SECTION_RateSheet, KEY_RateSheet_Display, m_display);
    QxApp().WriteSettingInt(SECTION_RateSheet, KEY_RateSheet_Objectives, m_objectives);
    QxApp().WriteSettingInt(SECTION_RateSheet, KEY_RateSheet_ObjectivesDisplay, m_objectivesDisplay);
}

void CRateSheetWnd::OnCommand(int command)
{
    switch (command) {
    case CMD_COPY_IMAGE:
        repaint();
        CopyImageToClipboard(true);
        return;
    case CMD_COPY_TEXT: {
        std::string text, sylk;
        BuildCopy(text, sylk);
        auto* data = new QMimeData;
        data->setText(rateQt(text));
        data->setData(QString::fromLatin1(kRateSylkFormat), QByteArray::fromStdString(sylk));
        QApplication::clipboard()->setMimeData(data);
        return;
    }
    case CMD_BY_TIME:
    case CMD_OVERALL: m_display = command == CMD_OVERALL ? 1 : 0; break;
    case CMD_DEFAULTS:
        m_display = 0;
        m_data = 0;
        break;
    case CMD_OVERALL_DIFFERENCE:
    case CMD_HOURLY_COMPARISON: m_objectivesDisplay = command == CMD_HOURLY_COMPARISON ? 1 : 0; break;
    case CMD_LOAD_TARGETS: {
        const QString folder = QFileInfo(QString::fromStdString(TARGETS_getPath())).absolutePath();
        const QString path = QFileDialog::getOpenFileName(this, QString(), TARGETS_getPath().empty() ? QString() : folder,
                                                          QStringLiteral("Targets files (*.obf)"));
        if (!path.isEmpty()) {
            TARGETS_loadFile(path.toStdString());
            if (m_tab == TAB_TARGETS)
                update();
        }
        return;
    }
    case CMD_EXPORT_TARGETS: OnExport(); return;
    default:
        for (int kind = 0; kind < RATESHEET_KIND_COUNT; ++kind)
            if (command == KindCommand(kind)) {
                if (m_tab == TAB_TARGETS)
                    m_objectives = kind;
                else
                    m_data = kind;
            }
        break;
    }
    saveOptions();
    update();
}

void CRateSheetWnd::BuildMenu(QMenu& menu)
{
    auto add = [this](QMenu& into, const QString& text, int command, bool checked, bool enabled) {
        QAction* a = into.addAction(text, this, [this, command] { OnCommand(command); });
        a->setData(command);
        a->setCheckable(true);
        a->setChecked(checked);
        a->setEnabled(enabled);
    };
    add(menu, QStringLiteral("Copy as image"), CMD_COPY_IMAGE, false, true);
    add(menu, QStringLiteral("Copy as text"), CMD_COPY_TEXT, false, true);
    if (m_tab == TAB_CONTINENTS)
        return;
    menu.addSeparator();
    QMenu* data = menu.addMenu(QStringLiteral("Displayed data"));
    const int current = m_tab == TAB_TARGETS ? m_objectives : m_data;
    for (int kind = 0; kind < 14; ++kind)
        add(*data, QString::fromLatin1(kRateKindTexts[kind]), kRateKindCommands[kind], kind == current,
            RATESHEET_isKindAvailable(kind) && (m_tab != TAB_TARGETS || TARGETS_hasRow(kind)));
    if (m_tab == TAB_LOG && RULES_getMultiplierKinds()) {
        data->addSeparator();
        for (int kind = RATESHEET_FIRST_MULT_KIND; kind < RATESHEET_KIND_COUNT; ++kind)
            if (RATESHEET_isKindAvailable(kind))
                add(*data, rateQt(rateKindTitle(kind)), KindCommand(kind), kind == current, true);
    }
    QMenu* display = menu.addMenu(QStringLiteral("Display"));
    if (m_tab == TAB_LOG) {
        add(*display, QStringLiteral("By time"), CMD_BY_TIME, m_display == 0, true);
        add(*display, QStringLiteral("Overall"), CMD_OVERALL, m_display == 1, true);
        add(menu, QStringLiteral("Default options"), CMD_DEFAULTS, false, true);
    } else {
        add(*display, QStringLiteral("Overall difference"), CMD_OVERALL_DIFFERENCE, m_objectivesDisplay == 0, true);
        add(*display, QStringLiteral("Hourly comparison"), CMD_HOURLY_COMPARISON, m_objectivesDisplay == 1, true);
    }
    menu.addSeparator();
    add(menu, QStringLiteral("Load a targets file..."), CMD_LOAD_TARGETS, false, true);
    add(menu, QStringLiteral("Export a targets file..."), CMD_EXPORT_TARGETS, false, true);
    for (QAction* a : menu.actions())
        if (!a->menu() && (a->data().toInt() == CMD_COPY_IMAGE || a->data().toInt() == CMD_COPY_TEXT ||
                           a->data().toInt() == CMD_LOAD_TARGETS || a->data().toInt() == CMD_EXPORT_TARGETS ||
                           a->data().toInt() == CMD_DEFAULTS))
            a->setCheckable(false);
}

void CRateSheetWnd::contextMenuEvent(QContextMenuEvent* event)
{
    if (!ClientRect().contains(event->pos())) {
        CChildWnd::contextMenuEvent(event);
        return;
    }
    QMenu menu(this);
    BuildMenu(menu);
    menu.addSeparator();
    BuildContextMenu(menu);
    AppendHelpMenuItem(menu);
    TrackContextMenu(menu, event->globalPos());
}
