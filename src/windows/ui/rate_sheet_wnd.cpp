/*
 * Draws a log's hourly figures as a chart, compares them with targets, or shows the shares of the
 * continents, one view per tab. PaintClient fetches a Series for the log or targets tab, and
 * paintChart turns it into picture parts; the continents tab counts its QSOs while drawing.
 * BuildCopy writes the same figures as a text table and as SYLK cells. The menu sends command ids
 * to OnCommand, which changes the choices, saves them and asks for a repaint. A chosen single band
 * or mode lives in the log header, the other choices in the settings.
 */
#include "windows/ui/rate_sheet_wnd.h"

#include "app/qx_app.h"
#include "app/window_table.h"
#include "foundation/frame_messages.h"
#include "foundation/settings_ids.h"
#include "foundation/string_table.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "platform/message_box.h"
#include "platform/text_encoding.h"
#include "refdata/country_resolver.h"
#include "rules/current_rules.h"
#include "rules/output_facts.h"
#include "rules/rules_access.h"
#include "rules/rules_tables.h"
#include "windows/summary/rate_sheet_data.h"
#include "windows/summary/summary_text.h"
#include "windows/summary/targets_file.h"
#include "windows/ui/targets_objectives_data_dlg.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QTabBar>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cmath>
#include <cstdlib>

namespace {

// Slots in the colour table, in the order RegisterColors fills them. RATESHEET_COLOR_DATA1 starts
// a run of twelve data colours, so code that adds an index to it takes the index modulo 12.
enum : int {
    RATESHEET_COLOR_BACKGROUND = 0,
    RATESHEET_COLOR_TEXT,
    RATESHEET_COLOR_SHADOW,
    RATESHEET_COLOR_AXIS,
    RATESHEET_COLOR_MARK,
    RATESHEET_COLOR_DEFAULT_DATA,
    RATESHEET_COLOR_DATA1,
};

// Indexed by kind number, as is the command table below; both must keep the same order. Other code
// relies on these numbers too, such as 8 for "Points" and 9, 11 and 13 for the averages.
const char* const kRateKindTexts[14] = {
    "QSO with dupes", "QSO without dupes", "Dupes", "QSO + QTC w/ dupes", "QSO + QTC w/o dupes", "QTC",
    "Multipliers", "QSO points", "Points", "Avg. points per QSO", "Kilometers", "Avg. km per QSO", "Miles",
    "Avg. mi per QSO"};
const int kRateKindCommands[14] = {33082, 33083, 33084, 33223, 33224, 33091, 33085,
                               33086, 33087, 33088, 33089, 33090, 33357, 33358};
const char* const kRateSylkFormat = "application/x-openoffice-sylk;windows_formatname=\"Sylk\"";

// Text beyond 1023 characters is cut off. The arguments pass through C varargs, so a std::string
// must be given as c_str() and each type must match its pattern.
std::string rateFormat(const char* pattern, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    return buffer;
}

// Settings are read as text, and atoi turns anything that isn't a number into 0; callers still
// have to check the range.
int rateReadSetting(unsigned key)
{
    std::string text;
    QxApp().GetSettingString(SECTION_RateSheet, key, "0", text);
    return std::atoi(text.c_str());
}

// The program's strings are Windows-1252, so they are converted on the way into Qt; without this,
// accented letters would come out wrong.
QString rateQt(const std::string& text) { return QString::fromStdString(platform::cp1252ToUtf8(text)); }

std::string rateKindTitle(int kind)
{
    // Kinds below TARGETS_KIND_COUNT have fixed texts. Those after them are the contest's
    // multiplier kinds, whose title comes from the rules, or is "Multipliers" when the rules give
    // no id.
    if (kind < TARGETS_KIND_COUNT)
        return APP_string(unsigned(TARGETS_kindTextId(kind)), TARGETS_kindText(kind));
    const int id = RULES_getMultiplierTitleId(kind - RATESHEET_FIRST_MULT_KIND);
    return id > 0 ? APP_string(unsigned(id), "Multipliers") : "Multipliers";
}

// The two y-axis steps of a maximum: the labelled one and the minor one.
void rateAxisSteps(int maximum, int& labelled, int& minor)
{
    // Scales the maximum down to at most 100 and picks the steps there. For 730, v is 73 and s is
    // 10, giving steps of 100 and 20; for 430, v is 43, giving 50 and 10. The labelled step is
    // five times the minor one, so each labelled value also falls on a minor step.
    int v = std::max(maximum, 1), s = 1;
    while (v > 100) {
        v /= 10;
        s *= 10;
    }
    labelled = v > 50 ? 10 * s : 5 * s;
    minor = v > 50 ? 2 * s : s;
}

// An average can't be added up over hours, bands or modes, so totals are left out and breakdowns
// are disabled for these kinds.
bool rateIsAverage(int kind) { return kind == 9 || kind == 11 || kind == 13; }

// Lightness of a colour as the colour dialogs give it (0..240).
int rateLightness(const QColor& c)
{
    // White gives (510 * 16 + 17) / 34 = 240 and black gives 0. Callers draw white on colours
    // below 100 and black on the others.
    return ((std::min({c.red(), c.green(), c.blue()}) + std::max({c.red(), c.green(), c.blue()})) * 16 + 17) / 34;
}

// A negative id stands for all bands, or all modes below, and has no name.
std::string rateBandName(int band) { return band < 0 ? std::string() : RULES_getBandName(band); }
std::string rateModeName(int mode) { return mode < 0 ? std::string() : RULES_getModeTextOf(mode, 0); }

// A band or mode choice other than "Detailed" as the band or mode it stands for (-1 all).
int rateResolve(int choice, int stored, bool band)
{
    switch (choice) {
    case CRateSheetWnd::CHOICE_CURRENT: return band ? LOG_getEntryBandId() : LOG_getEntryModeId();
    case CRateSheetWnd::CHOICE_QSO: return band ? LOG_getCurrentBandId() : LOG_getCurrentModeId();
    case CRateSheetWnd::CHOICE_ONE:
        // The log header may hold a band or mode that the present contest doesn't have; the
        // entry's own one is used then.
        if (band ? RULES_isContestBand(stored) : RULES_isContestMode(stored))
            return stored;
        return band ? LOG_getEntryBandId() : LOG_getEntryModeId();
    default: return -1;
    }
}

} // namespace

CRateSheetWnd::~CRateSheetWnd() = default;

// Multiplier kinds have consecutive command ids from CMD_FIRST_MULT_KIND. OnCommand finds a kind
// by comparing against this function, so menu and handler can't drift apart.
int CRateSheetWnd::KindCommand(int kind)
{
    return kind < 14 ? kRateKindCommands[kind] : CMD_FIRST_MULT_KIND + kind - RATESHEET_FIRST_MULT_KIND;
}

// Replaces stored bands and modes that the contest doesn't have with those of the entry, using the
// CHOICE_ONE rule of rateResolve. Only the header in memory changes here; without a header nothing
// happens.
void CRateSheetWnd::SettleStoredChoices()
{
    if (tagLOG_HEADER* h = LOG_getHeader()) {
        h->nRateSheetBand = rateResolve(CHOICE_ONE, h->nRateSheetBand, true);
        h->nRateSheetMode = rateResolve(CHOICE_ONE, h->nRateSheetMode, false);
        h->nRateSheetBand2 = rateResolve(CHOICE_ONE, h->nRateSheetBand2, true);
        h->nRateSheetMode2 = rateResolve(CHOICE_ONE, h->nRateSheetMode2, false);
    }
}

bool CRateSheetWnd::Create(QWidget* parent)
{
    const tagWINDOW_TABLE_ENTRY* e = WNDTABLE_get(QX_WND_RATESHEET);
    setSettingsSection("RateSheet");
    if (!CreateInfoWindow(parent, e->settingsName, e->titleId, APP_string(unsigned(e->titleId), e->title),
                          e->helpTopic, childwnd::Rect{e->left, e->top, e->right, e->bottom}, QX_WND_RATESHEET,
                          e->titleBar, e->resizable, e->vScroll, e->hScroll))
        return false;
    // Stored choices are checked before use: a kind out of range, or one the present contest
    // lacks, falls back to 0. The range test comes first, so RATESHEET_isKindAvailable isn't asked
    // about a number that is no kind.
    m_data = rateReadSetting(KEY_RateSheet_Data);
    if (m_data < 0 || m_data >= RATESHEET_KIND_COUNT || !RATESHEET_isKindAvailable(m_data))
        m_data = 0;
    m_display = rateReadSetting(KEY_RateSheet_Display) == 1 ? 1 : 0;
    m_objectives = rateReadSetting(KEY_RateSheet_Objectives);
    if (m_objectives < 0 || m_objectives >= TARGETS_KIND_COUNT || !RATESHEET_isKindAvailable(m_objectives))
        m_objectives = 0;
    m_objectivesDisplay = rateReadSetting(KEY_RateSheet_ObjectivesDisplay) == 1 ? 1 : 0;
    auto choice = [](unsigned key) {
        const int v = rateReadSetting(key);
        return v >= CHOICE_TOTAL && v <= CHOICE_ONE ? v : CHOICE_TOTAL;
    };
    m_band = choice(KEY_RateSheet_Band);
    m_mode = choice(KEY_RateSheet_Mode);
    m_continentBand = choice(KEY_RateSheet_ContinentBand);
    m_continentMode = choice(KEY_RateSheet_ContinentMode);
    setClientPictureKept(true);
    m_slots = RATESHEET_slotCount();
    m_tabs = new QTabBar(this);
    m_tabs->setShape(QTabBar::RoundedSouth);
    m_tabs->setFocusPolicy(Qt::NoFocus);
    m_tabs->addTab(QStringLiteral("Log"));
    m_tabs->addTab(QStringLiteral("Targets"));
    // Continents is the last tab, so leaving it out doesn't shift the numbers of the other two.
    if (!RULES_isVhfDisplay())
        m_tabs->addTab(QStringLiteral("Continents"));
    const bool noTargets = RULES_getDxpedition() != RulesDxpedition::None;
    m_tabs->setTabEnabled(TAB_TARGETS, !noTargets);
    // The setting may name a tab that this contest lacks or has disabled. A stored 2 with two tabs
    // present, or Targets while it is disabled, opens the log tab; the setting itself isn't
    // rewritten.
    int tab = std::clamp(rateReadSetting(KEY_RateSheet_Tab), 0, 2);
    if (tab >= TabCount() || (tab == TAB_TARGETS && noTargets))
        tab = TAB_LOG;
    // SelectTab returns early when the index equals m_tab, so an impossible value makes this first
    // selection go through.
    m_tab = -1;
    SelectTab(tab);
    // The tab is stored here, on a click, and not in SelectTab, so a selection made by code leaves
    // the setting alone.
    connect(m_tabs, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index < 0 || !m_tabs->isTabEnabled(index))
            return;
        // The tabs never keep the focus: typing goes on in the main window.
        ShowNoActivate();
        SelectTab(index);
        QxApp().WriteSettingInt(SECTION_RateSheet, KEY_RateSheet_Tab, index);
    });
    SetFontSize(0);
    setMinimumSize(304, 224);
    layoutTabs();
    return true;
}

int CRateSheetWnd::TabCount() const { return m_tabs ? m_tabs->count() : 0; }

// Brings m_tab and the tab bar into step and asks for a repaint. A negative index and the tab
// already shown are ignored.
void CRateSheetWnd::SelectTab(int index)
{
    if (index == m_tab || index < 0)
        return;
    m_tab = index;
    if (m_tabs && m_tabs->currentIndex() != index) {
        // Moving the bar from code would otherwise emit its change signals.
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(index);
    }
    update();
}

void CRateSheetWnd::RegisterColors()
{
    // Written as 0xRRGGBB; the lambda below splits them for childwnd::rgb. The targets view uses
    // fixed entries: the second and third for behind and ahead, the sixth and seventh for target
    // and log, so their order matters beyond the stacked bars.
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
    // Size 0 means the stored size, which is loaded without being saved again; another size is
    // saved.
    if (size == 0)
        size = LoadFontSize("8 1");
    else
        SaveFontSize(size);
    CreateContentFont("", size, 400, 1);
    // The key names the font to PaintParts, so it must be renewed together with the font.
    m_fontKey = ContentFont().key().toStdString();
    update();
}

void CRateSheetWnd::resizeEvent(QResizeEvent* event)
{
    CChildWnd::resizeEvent(event);
    layoutTabs();
}

void CRateSheetWnd::layoutTabs()
{
    // A resize can arrive before Create has made the tab bar.
    if (!m_tabs)
        return;
    const QRect c = ClientRect();
    const int h = m_tabs->sizeHint().height();
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. In a client of rows 0
    // to 299, a bar 24 high starts at 276 and ends on row 299.
    m_tabs->setGeometry(c.left(), c.bottom() - h + 1, c.width(), h);
}

static QColor rateColor(const CChildWnd& w, int slot)
{
    // The lowest byte is red, then green, then blue. A slot beyond the table gives black instead
    // of reading past its end.
    const uint32_t c = w.Colors().size() > size_t(slot) ? w.Colors()[size_t(slot)] : 0;
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Turns the band and mode choices of the log or continents tab into the columns to count, together
// with their title texts. Without a detailed choice there is exactly one column.
CRateSheetWnd::Breakdown CRateSheetWnd::breakdown(bool continents) const
{
    Breakdown b;
    const int bandChoice = continents ? m_continentBand : m_band, modeChoice = continents ? m_continentMode : m_mode;
    const tagLOG_HEADER* h = LOG_getHeader();
    const int storedBand = h ? (continents ? h->nRateSheetBand2 : h->nRateSheetBand) : -1;
    const int storedMode = h ? (continents ? h->nRateSheetMode2 : h->nRateSheetMode) : -1;
    b.bandDetailed = bandChoice == CHOICE_DETAILED;
    b.modeDetailed = modeChoice == CHOICE_DETAILED;
    // For "total" and "detailed" alike this gives -1, all bands. That is why logSeries can use
    // b.band and b.mode to find the last hour even when the columns are split.
    b.band = rateResolve(bandChoice, storedBand, true);
    b.mode = rateResolve(modeChoice, storedMode, false);
    b.bandText = bandChoice == CHOICE_TOTAL      ? APP_string(57775, "All bands")
                 : bandChoice == CHOICE_DETAILED ? APP_string(57776, "By band")
                                                 : rateBandName(b.band);
    b.modeText = modeChoice == CHOICE_TOTAL      ? APP_string(57777, "All modes")
                 : modeChoice == CHOICE_DETAILED ? APP_string(57778, "By mode")
                                                 : rateModeName(b.mode);
    std::vector<int> bands{b.band}, modes{b.mode};
    if (b.bandDetailed) {
        bands.clear();
        for (int i = 0; i < RULES_getBandCount(); ++i)
            bands.push_back(RULES_getBand(i));
    }
    if (b.modeDetailed) {
        modes.clear();
        for (int i = 0; i < RULES_getModeCount(); ++i)
            modes.push_back(RULES_getMode(i));
    }
    // Bands form the outer loop, so the modes of one band stand together: two bands with two modes
    // give band 1 mode 1, band 1 mode 2, band 2 mode 1, band 2 mode 2. Chart colours, legend and
    // copied columns all follow this order.
    for (int band : bands)
        for (int mode : modes)
            b.columns.push_back(Column{band, mode, rateBandName(band), rateModeName(mode)});
    return b;
}

// Fills one value per hour slot, adding up the columns of the breakdown and keeping the single
// parts when it is detailed. It also sets m_kilo, which titleBlock reads.
CRateSheetWnd::Series CRateSheetWnd::logSeries()
{
    Series s;
    // -1 marks an hour without a value. In the overall display the hours after the last QSO keep
    // it, so the bars end there instead of running on flat.
    s.values.assign(size_t(m_slots), -1);
    const int kind = m_data;
    const bool average = rateIsAverage(kind);
    const Breakdown b = breakdown(false);
    const int last = RATESHEET_lastHourWithQso(m_slots, b.band, b.mode);
    if (b.Detailed())
        s.parts.assign(b.columns.size(), std::vector<int>(size_t(m_slots), 0));
    for (int h = 0; h < m_slots; ++h) {
        if (m_display == 1 && h > last)
            break;
        int v = 0;
        for (size_t c = 0; c < b.columns.size(); ++c) {
            const Column& col = b.columns[c];
            const int part = m_display == 0 ? RATESHEET_getValueInHour(kind, h, col.band, col.mode)
                                            : RATESHEET_getValueUpToHour(kind, h, col.band, col.mode);
            if (b.Detailed())
                s.parts[c][size_t(h)] = part;
            v += part;
        }
        s.values[size_t(h)] = v;
        // "Overall" scales to the running value at the last hour, averages to their peak.
        const bool candidate = m_display == 0 || average || h == last;
        if (candidate && v > s.maximum) {
            s.maximum = v;
            s.maxSlot = h;
        }
    }
    // Decimal values are held as hundredths: 250 is shown as 2.50.
    s.decimal = kind == 9 && !RULES_isLocatorContest();
    // From a million points on, the chart counts in thousands: 1234567 becomes 1234, and the title
    // adds "(kPts)".
    m_kilo = kind == 8 && s.maximum >= 1000000;
    if (m_kilo) {
        // The -1 marks must be skipped: in integer division -1 / 1000 is 0, which would turn an
        // hour without a value into one with 0. The parts carry no such marks.
        for (int& v : s.values)
            if (v > 0)
                v /= 1000;
        for (auto& part : s.parts)
            for (int& v : part)
                v /= 1000;
        s.maximum /= 1000;
    }
    return s;
}

// Always counts all bands and modes. The result is either the running total minus its target, or
// the hour's value beside the hour's target. A kind without a row of targets gives a series with
// every hour marked empty.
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
            // A running total of 280 against a target of 300 gives -20. Since a difference of -1
            // is a real value here, "no target" has to be read from second, not from values.
            const int d = RATESHEET_getValueUpToHour(kind, h, -1, -1) - target;
            s.values[size_t(h)] = d;
            s.second[size_t(h)] = target; // marks the slots that get a bar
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
            // The axis has to hold the larger of the two bars, so the maximum is taken over both.
            if (std::max(a, t) > s.maximum) {
                s.maximum = std::max(a, t);
                s.maxSlot = h;
            }
        }
    }
    return s;
}

// Gives the heading as lines separated by '\n'; PaintClient splits them and BuildCopy turns them
// into CR LF. The chart starts four line heights below the top to leave room for it.
std::string CRateSheetWnd::titleBlock() const
{
    const std::string call = LOG_getMyCallsign();
    if (m_tab == TAB_TARGETS) {
        const std::string display = m_objectivesDisplay == 0 ? APP_string(58098, "Overall difference")
                                                             : APP_string(58099, "Hourly comparison");
        return call + " - " + APP_string(58085, "Targets tracking") + "\n" + TARGETS_getTitle() + "\n" +
               rateKindTitle(m_objectives) + " - " + display;
    }
    const Breakdown b = breakdown(m_tab == TAB_CONTINENTS);
    const std::string& bands = b.bandText;
    const std::string& modes = b.modeText;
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
    // Read again on each paint, because the series vectors and the chart's loops are sized by it.
    m_slots = RATESHEET_slotCount();
    const int tabHeight = m_tabs ? m_tabs->height() : 0;
    const QRect area(client.left(), client.top(), client.width(), client.height() - tabHeight);
    p.setFont(ContentFont());
    Series s;
    if (m_tab == TAB_LOG)
        s = logSeries();
    else if (m_tab == TAB_TARGETS)
        s = targetsSeries();
    // The title, the axes, each hour's bar and the legends are parts of the kept picture:
    // a QSO draws again only the bars (and labels) it changed.
    std::vector<CPicturePart> parts;
    // Built after the series on purpose: logSeries has just decided m_kilo, and the title has to
    // name the same unit as the bars.
    const QStringList lines = rateQt(titleBlock()).split(QLatin1Char('\n'));
    // The reference points into the vector, and the next emplace_back may move the elements.
    // Finish a part before adding another one; the code in paintChart keeps to this too.
    CPicturePart& title = parts.emplace_back(QRect(area.left(), area.top(), area.width(), 2 + int(lines.size()) * LineHeight()));
    for (int i = 0; i < lines.size(); ++i)
        title.Text(QRect(area.left() + 4, area.top() + 2 + i * LineHeight(), area.width() - 8, LineHeight()),
                   Qt::AlignLeft | Qt::AlignVCenter, rateColor(*this, RATESHEET_COLOR_TEXT), lines[i]);
    if (m_tab == TAB_CONTINENTS)
        paintContinents(parts.emplace_back(area), area);
    else
        paintChart(parts, area, s, m_tab == TAB_TARGETS && m_objectivesDisplay == 1);
    m_picture.PaintParts(p, client, m_fontKey, rateColor(*this, RATESHEET_COLOR_BACKGROUND), std::move(parts));
}

// Adds the chart's parts in a fixed order: axes, step values, hour labels, one part per hour, the
// peak's value and the legend. In a comparison, second holds the target of each hour; a stacked
// chart reads the columns from breakdown again to name them.
void CRateSheetWnd::paintChart(std::vector<CPicturePart>& parts, const QRect& area, const Series& s, bool comparison)
{
    const int cw = CharWidth(), lh = LineHeight();
    const bool stacked = m_tab == TAB_LOG && !s.parts.empty();
    const Breakdown b = stacked ? breakdown(false) : Breakdown();
    // Room on the right: a narrow margin for a plain chart, and wider space for a legend, most of
    // all when its entries name both band and mode.
    const int legend = comparison ? 7 * cw + 45 : stacked ? (b.bandDetailed && b.modeDetailed ? 9 : 4) * cw + 45 : 10;
    const int x0 = area.left() + 6 * cw + 14, y0 = area.top() + 4 * lh + 5;
    const int yAxis = area.bottom() - 40, xEnd = area.right() - legend;
    // Too small to draw. The first test also makes sure that slotWidth below is at least 1.
    if (xEnd <= x0 + m_slots || yAxis <= y0 + 10)
        return;
    const int slotWidth = (xEnd - x0) / m_slots;
    int labelled = 0, minor = 0;
    // Zero is part of the axis even when all values are positive or all are negative.
    const int low = s.minimum < 0 ? s.minimum : 0;
    rateAxisSteps(std::max(s.maximum - low, 1), labelled, minor);
    // Goes down in whole labelled steps, so 0 falls on a labelled line, with a spare step below
    // the lowest value. With a low of -20 and a maximum of 60 the step is 10: (20 + 9) / 10 + 1 =
    // 3 steps, so the axis starts at -30.
    const int floor = low < 0 ? -((-low + labelled - 1) / labelled + 1) * labelled : 0;
    const int range = std::max(s.maximum - floor, 1);
    // Rounded up so that the top mark isn't below the maximum: 73 with a minor step of 2 needs 37
    // steps and ends at 74.
    const int minorCount = std::max((range + minor - 1) / minor, 1);
    const double pixelsPerMinor = double(yAxis - y0) / minorCount;
    // Pixel rows count downwards, so a larger value gives a smaller y. Grid, step values, bars and
    // the peak's label all use this one function, which keeps them aligned.
    auto yOf = [&](int v) { return yAxis - int(((int64_t(v - floor) * pixelsPerMinor * 1000 / minor + 500) / 1000) + 0.5); };
    // Axes, their marks and ticks.
    const QRect chart(area.left(), y0 - 6, area.width(), yAxis + 4 - (y0 - 6));
    CPicturePart& axes = parts.emplace_back(chart);
    const QColor axis = rateColor(*this, RATESHEET_COLOR_AXIS), text = rateColor(*this, RATESHEET_COLOR_TEXT);
    axes.Line(x0, yAxis, xEnd, yAxis, axis);
    axes.Line(xEnd, yAxis, xEnd - 4, yAxis - 3, axis);
    axes.Line(xEnd, yAxis, xEnd - 4, yAxis + 3, axis);
    axes.Line(x0, yAxis, x0, y0 - 6, axis);
    axes.Line(x0, y0 - 6, x0 - 3, y0 - 2, axis);
    axes.Line(x0, y0 - 6, x0 + 3, y0 - 2, axis);
    // Labelled values get a line across the whole chart, the steps between them a short tick left
    // of the axis.
    for (int v = floor; v <= floor + minorCount * minor; v += minor) {
        const int y = yOf(v);
        if ((v - floor) % labelled == 0)
            axes.Line(x0 + 1, y, xEnd, y, rateColor(*this, RATESHEET_COLOR_MARK));
        else
            axes.Line(x0 - 3, y, x0, y, axis);
    }
    for (int h = 0; h < m_slots; ++h)
        axes.Line(x0 + h * slotWidth, yAxis, x0 + h * slotWidth, yAxis + 3, axis);
    // The values of the labelled steps, left of the y axis.
    CPicturePart& steps = parts.emplace_back(QRect(area.left(), area.top(), x0 - 4 - area.left(), area.height()));
    for (int v = floor; v <= floor + minorCount * minor; v += labelled) {
        const std::string value = s.decimal ? rateFormat("%.2f", v / 100.0) : rateFormat("%d", v);
        steps.Text(QRect(area.left(), yOf(v) - lh / 2, x0 - area.left() - 4, lh), Qt::AlignRight | Qt::AlignVCenter, text,
                   rateQt(value));
    }
    // Hour labels, turned a quarter.
    int every = 1;
    // Doubles the distance between labels until one line of turned text fits, up to every eighth
    // hour. Slots 5 wide with a line height of 14 go from 5 to 10 to 20, so every fourth hour is
    // labelled.
    while (every < 8 && slotWidth * every < lh)
        every *= 2;
    CPicturePart& hours = parts.emplace_back(QRect(area.left(), yAxis + 4, area.width(), area.bottom() - yAxis - 3));
    for (int h = 0; h < m_slots; h += every) {
        // Read upwards, ending just under the axis.
        hours.TurnedText(QPoint(x0 + h * slotWidth + slotWidth / 2 - lh / 2, yAxis + 35), QRect(0, 0, 30, lh),
                         Qt::AlignRight | Qt::AlignVCenter, text, rateQt(rateFormat("%02d", h % 24)));
    }
    // Leaves a gap of 4 pixels between bars while the slot allows it; a slot of 12 gets a bar of 8
    // with 2 pixels on either side. Slots of 4 or less get a bar of one pixel.
    const int barWidth = slotWidth <= 4 ? 1 : slotWidth - 4;
    // A bar (or a segment of a stacked bar) from value lo to value hi, in the part of its hour.
    CPicturePart* column = nullptr;
    auto segment = [&](int h, int lo, int hi, const QColor& color, int width, bool shadow) {
        const int x = x0 + h * slotWidth + (slotWidth - barWidth) / 2;
        // A negative value puts hi below lo on the screen; sorting the two edges keeps the height
        // positive, so a deficit hangs down from the zero line.
        const int top = std::min(yOf(hi), yOf(lo)), bottom = std::max(yOf(hi), yOf(lo));
        if (shadow && slotWidth > 8) {
            column->Fill(QRect(x + 1, top - 1, width, bottom - top), rateColor(*this, RATESHEET_COLOR_SHADOW));
            if (slotWidth > 10)
                column->Fill(QRect(x + 2, top - 2, width, bottom - top), rateColor(*this, RATESHEET_COLOR_SHADOW));
        }
        // An invalid colour asks for the shadow alone, which the stacked bars use.
        if (color.isValid())
            column->Fill(QRect(x, top, width, bottom - top), color);
    };
    auto bar = [&](int h, int v, const QColor& color, int width, bool shadow) { segment(h, 0, v, color, width, shadow); };
    for (int h = 0; h < m_slots; ++h) {
        // Every hour has its part, with or without a bar, so that the parts keep their places.
        column = &parts.emplace_back(QRect(x0 + h * slotWidth, y0 - 8, slotWidth + 3, yAxis - y0 + 9));
        const int v = s.values[size_t(h)];
        if (!comparison) {
            // In the log view a negative value means "no value". In the targets view it can be a
            // real deficit, so the test there looks at the target instead.
            if (v < 0 && m_tab == TAB_LOG)
                continue;
            if (m_tab == TAB_TARGETS && s.second[size_t(h)] < 0)
                continue;
            if (stacked) {
                // One shadow for the whole stack, drawn first. A shadow per segment would be
                // painted over the segment above it.
                segment(h, 0, v, QColor(), barWidth, true);
                int base = 0;
                for (size_t c = 0; c < s.parts.size(); ++c) {
                    const int part = s.parts[c][size_t(h)];
                    segment(h, base, base + part, rateColor(*this, RATESHEET_COLOR_DATA1 + int(c % 12)), barWidth, false);
                    base += part;
                }
                continue;
            }
            const QColor color = m_tab == TAB_TARGETS ? rateColor(*this, v >= 0 ? RATESHEET_COLOR_DATA1 + 2 : RATESHEET_COLOR_DATA1 + 1)
                                                      : rateColor(*this, RATESHEET_COLOR_DEFAULT_DATA);
            bar(h, v, color, barWidth, true);
        } else {
            const int t = s.second[size_t(h)];
            if (t < 0)
                continue;
            const QColor logColor = rateColor(*this, RATESHEET_COLOR_DATA1 + 6), targetColor = rateColor(*this, RATESHEET_COLOR_DATA1 + 5);
            const bool logLarger = v >= t;
            // The larger bar goes first and the smaller one over it, one pixel narrower where the
            // width allows, so both stay visible. When they are equal, the log's bar is behind.
            bar(h, logLarger ? v : t, logLarger ? logColor : targetColor, barWidth, true);
            bar(h, logLarger ? t : v, logLarger ? targetColor : logColor, std::max(barWidth - 1, 1), false);
        }
    }
    // The overall difference sets no peak slot and so gets no label here.
    if (s.maxSlot >= 0) {
        const int x = x0 + s.maxSlot * slotWidth + slotWidth / 2;
        const std::string value = s.decimal ? rateFormat("%.2f", s.maximum / 100.0) : rateFormat("%d", s.maximum);
        const QRect r(x - 5 * cw, yOf(s.maximum) - lh - 2, 10 * cw, lh);
        parts.emplace_back(r).Text(r, Qt::AlignCenter, text, rateQt(value));
    }
    if (comparison)
        paintLegend(parts, xEnd + 10, y0,
                    {{RATESHEET_COLOR_DATA1 + 6, APP_string(58100, "Log")}, {RATESHEET_COLOR_DATA1 + 5, APP_string(58101, "Targets")}});
    if (stacked) {
        std::vector<std::pair<int, std::string>> entries;
        for (size_t c = 0; c < b.columns.size(); ++c) {
            const Column& col = b.columns[c];
            const std::string name = b.bandDetailed && b.modeDetailed ? col.bandName + " " + col.modeName
                                     : b.bandDetailed                 ? col.bandName
                                                                      : col.modeName;
            entries.emplace_back(RATESHEET_COLOR_DATA1 + int(c % 12), name);
        }
        paintLegend(parts, xEnd + 10, y0, entries);
    }
}

void CRateSheetWnd::paintLegend(std::vector<CPicturePart>& parts, int x, int y,
                                const std::vector<std::pair<int, std::string>>& entries)
{
    // Makes one part large enough for the whole legend: the entries below need a box one character
    // wide, a gap of 4 and ten characters of text.
    const int cw = CharWidth(), lh = LineHeight();
    paintLegend(parts.emplace_back(QRect(x, y, 11 * cw + 5, int(entries.size()) * (lh + 2))), x, y, entries);
}

void CRateSheetWnd::paintLegend(CPicturePart& p, int x, int y, const std::vector<std::pair<int, std::string>>& entries)
{
    const int cw = CharWidth(), lh = LineHeight();
    // The box frame stands out against the background.
    const QColor frame = rateLightness(rateColor(*this, RATESHEET_COLOR_BACKGROUND)) < 100 ? Qt::white : Qt::black;
    for (size_t i = 0; i < entries.size(); ++i) {
        const int top = y + int(i) * (lh + 2);
        p.Fill(QRect(x, top + 2, cw, lh - 4), rateColor(*this, entries[i].first));
        p.Box(QRect(x, top + 2, cw, lh - 4), frame);
        p.Text(QRect(x + cw + 4, top, 10 * cw, lh), Qt::AlignLeft | Qt::AlignVCenter, rateColor(*this, RATESHEET_COLOR_TEXT),
               rateQt(entries[i].second));
    }
}

void CRateSheetWnd::paintContinents(CPicturePart& p, const QRect& area)
{
    const int lh = LineHeight(), cw = CharWidth();
    const int groups = RULES_usesCountryOverrides() ? 8 : 7;
    const Breakdown b = breakdown(true);
    auto groupCode = [](int g) { return g == 0 ? std::string("??") : std::string(CTY_getContinentName(g)); };
    auto groupColor = [this](int g) { return rateColor(*this, RATESHEET_COLOR_DATA1 + g % 12); };
    const int legendWidth = 2 * cw + 45;
    std::vector<std::pair<int, std::string>> legend;
    if (b.Detailed()) {
        // One 100 % bar per column, in every second of 2 n + 1 parts of the width.
        const int x0 = area.left() + 4, y0 = area.top() + 4 * lh + 5, yAxis = area.bottom() - 40;
        const int xEnd = area.right() - legendWidth;
        const int n = int(b.columns.size());
        // Three columns make seven parts: in a width of 700 each is 100 wide and the bars stand at
        // 100, 300 and 500, with gaps as wide as the bars.
        const int part = (xEnd - x0) / (2 * n + 1);
        const int height = yAxis - y0;
        if (part < 1 || height < 10)
            return;
        // Collects the groups found in at least one column, so the legend lists no colour that
        // doesn't appear.
        std::vector<bool> shown(size_t(groups), false);
        p.Line(x0, yAxis, xEnd, yAxis, rateColor(*this, RATESHEET_COLOR_AXIS));
        for (int c = 0; c < n; ++c) {
            const Column& col = b.columns[size_t(c)];
            const int x = x0 + (2 * c + 1) * part;
            const std::string label = col.bandName + "\n" + col.modeName;
            p.Text(QRect(x - part / 2, yAxis + 4, 2 * part, 2 * lh), Qt::AlignHCenter | Qt::AlignTop,
                   rateColor(*this, RATESHEET_COLOR_TEXT), rateQt(label));
            const int total = CTY_getTotalQsoCount(col.band, col.mode);
            if (total <= 0)
                continue;
            // Rounds to the nearest pixel. The 64-bit product matters: 5000 QSOs * 600 pixels *
            // 1000 is already beyond a 32-bit int.
            auto heightOf = [&](int count) { return int((int64_t(count) * height * 1000 / total + 500) / 1000); };
            if (part > 8) {
                p.Fill(QRect(x + 1, y0 - 1, part, height), rateColor(*this, RATESHEET_COLOR_SHADOW));
                if (part > 10)
                    p.Fill(QRect(x + 2, y0 - 2, part, height), rateColor(*this, RATESHEET_COLOR_SHADOW));
            }
            int below = 0;
            for (int g = 0; g < groups; ++g) {
                const int count = CTY_getContinentQsoCount(g, col.band, col.mode);
                if (count <= 0)
                    continue;
                shown[size_t(g)] = true;
                // Both edges come from running sums, not from separately rounded heights. Three
                // equal groups in 100 pixels end at 33, 67 and 100, so they fill the bar without a
                // gap.
                const int bottom = yAxis - heightOf(below), top = yAxis - heightOf(below + count);
                p.Fill(QRect(x, top, part, bottom - top), groupColor(g));
                below += count;
            }
        }
        for (int g = 0; g < groups; ++g)
            if (shown[size_t(g)])
                legend.emplace_back(RATESHEET_COLOR_DATA1 + g % 12, groupCode(g));
        paintLegend(p, xEnd + 10, y0, legend);
        return;
    }
    const int total = CTY_getTotalQsoCount(b.band, b.mode);
    const QRect draw = area.adjusted(4, 4 * lh + 5, -legendWidth, -4);
    const int side = std::min(draw.width(), draw.height());
    // Besides a window that is too small, an empty log ends here, before anything is divided by
    // total.
    if (side <= 10 || total <= 0)
        return;
    const QRect pie(draw.left() + (draw.width() - side) / 2, draw.top() + (draw.height() - side) / 2, side, side);
    int angle = 0;
    for (int g = 0; g < groups; ++g) {
        const int count = CTY_getContinentQsoCount(g, b.band, b.mode);
        if (count <= 0)
            continue;
        // Whole degrees, rounded to the nearest by adding half the divisor. The angles passed on
        // are in sixteenths of a degree, hence the factor 16.
        const int span = int((int64_t(count) * 360 * 2 + total) / (2 * total));
        const QColor color = groupColor(g);
        p.Pie(pie, angle * 16, span * 16, color);
        const std::string code = groupCode(g);
        // A narrower slice has no room for the text; its group is still named in the legend.
        if (span > 25) {
            // The middle of the slice in radians. The angle runs anticlockwise from the right
            // while y grows downwards, so the sine is subtracted. The text sits at 3/10 of the
            // side, which is 60 % of the radius.
            const double middle = (angle + span / 2.0) * 3.14159265358979 / 180.0;
            const QPoint centre = pie.center();
            const int r = side * 3 / 10;
            const int x = centre.x() + int(r * std::cos(middle)), y = centre.y() - int(r * std::sin(middle));
            const int share = count * 100 / total;
            const std::string label = code + (share < 1 ? " [<1%]" : rateFormat(" [%d%%]", share));
            p.Text(QRect(x - 5 * cw, y - lh / 2, 10 * cw, lh), Qt::AlignCenter,
                   rateLightness(color) < 100 ? Qt::white : Qt::black, rateQt(label));
        }
        legend.emplace_back(RATESHEET_COLOR_DATA1 + g % 12, code);
        angle += span;
    }
    // The legend stands evenly down the right edge.
    const int x = draw.right() + 10;
    // Each entry is drawn as a legend of its own to set its height freely. The list can't be empty
    // when the division by its size runs, as the loop wouldn't be entered.
    for (size_t i = 0; i < legend.size(); ++i) {
        const int y = draw.top() + int(i) * draw.height() / int(legend.size());
        paintLegend(p, x, y, {legend[i]});
    }
}

namespace {

// One SYLK cell record: Y is the row, X the column, both counted from 1, and K the value, in
// quotes for text. Since a cell names its own place, the records may be written in any order.
std::string rateCellText(int row, int column, const std::string& t) { return rateFormat("C;Y%d;X%d;K\"%s\"\r\n", row, column, t.c_str()); }
std::string rateCellInt(int row, int column, int v) { return rateFormat("C;Y%d;X%d;K%d\r\n", row, column, v); }
std::string rateCellHundredths(int row, int column, int v) { return rateFormat("C;Y%d;X%d;K%.2f\r\n", row, column, v / 100.0); }
std::string rateCellValue(int row, int column, int v, bool decimal)
{
    return decimal ? rateCellHundredths(row, column, v) : rateCellInt(row, column, v);
}
// A table cell: blank for 0.
std::string rateNumber(int v, bool decimal)
{
    // Exactly as wide as the two formats below, so the columns stay straight. The SYLK cells don't
    // go through here and keep their zeros.
    if (v == 0)
        return "          |";
    return decimal ? rateFormat(" %8.2f |", v / 100.0) : rateFormat(" %8d |", v);
}

} // namespace

// Fills both clipboard texts for the tab shown. Rows go into sylk at once, while the header cells
// are gathered and added last, just before the closing E record.
void CRateSheetWnd::BuildCopy(std::string& text, std::string& sylk)
{
    m_slots = RATESHEET_slotCount();
    std::string title = titleBlock();
    // The search goes on at + 2, behind the inserted pair. From at + 1 it would find the same '\n'
    // again and never end.
    for (size_t at = title.find('\n'); at != std::string::npos; at = title.find('\n', at + 2))
        title.replace(at, 1, "\r\n");
    text = title + "\r\n\r\n";
    sylk = "ID;Quoxtera\r\n";
    std::string header, rows, totals, headerCells;
    int row = 2;
    if (m_tab == TAB_CONTINENTS) {
        copyContinents(header, rows, sylk, headerCells);
    } else {
        const Series s = m_tab == TAB_LOG ? logSeries() : targetsSeries();
        // copyLogDetailed writes its own header, totals, closing line and E record, so nothing
        // below may run after it.
        if (!s.parts.empty()) {
            copyLogDetailed(breakdown(false), s, text, sylk);
            return;
        }
        const bool comparison = m_tab == TAB_TARGETS && m_objectivesDisplay == 1;
        header = comparison ? rateFormat("| Hr | %8.8s | %8.8s |", APP_string(58100, "Log").c_str(), APP_string(58101, "Targets").c_str())
                            : std::string("| Hr |          |");
        headerCells += rateCellText(1, 1, "Hr");
        const int last = RATESHEET_lastHourWithQso(m_slots, -1, -1);
        int sum = 0;
        for (int h = 0; h < m_slots; ++h) {
            const int v = s.values[size_t(h)];
            const bool hasTarget = m_tab != TAB_TARGETS || s.second[size_t(h)] >= 0;
            // The first hour without a value ends the log table. The difference table can't use
            // that test, as its values may be negative, and stops after the last hour with a QSO;
            // the comparison runs through all slots.
            if (m_tab == TAB_LOG && v < 0)
                break;
            if (m_tab == TAB_TARGETS && m_objectivesDisplay == 0 && h > last)
                break;
            rows += rateFormat("| %02d |", h % 24);
            // The text shows the hour of the day, the SYLK cell the running slot: slot 30 appears
            // as 06 in one and as 30 in the other.
            sylk += rateCellInt(row, 1, h);
            // The row keeps its place with blank cells, and the SYLK gets its hour alone.
            if (!hasTarget) {
                rows += comparison ? "          |          |" : "          |";
            } else {
                rows += rateNumber(v, s.decimal);
                sylk += rateCellValue(row, 2, v, s.decimal);
                if (comparison) {
                    rows += rateNumber(s.second[size_t(h)], s.decimal);
                    sylk += rateCellValue(row, 3, s.second[size_t(h)], s.decimal);
                }
                sum += v;
            }
            rows += "\r\n";
            ++row;
        }
        // Only separate hours may be added up. In the overall display each row already contains
        // the ones before it, and averages don't add.
        if (m_tab == TAB_LOG && m_display == 0 && !rateIsAverage(m_data)) {
            totals = "|    |" + rateFormat(" %8d |", sum);
            sylk += rateCellInt(row, 2, sum);
        }
    }
    const std::string dashes(header.size(), '-');
    text += header + "\r\n" + dashes + "\r\n" + rows + dashes + "\r\n";
    if (!totals.empty())
        text += totals + "\r\n";
    text += "\r\n" + SUMMARY_poweredByLine(0) + "\r\n";
    sylk += headerCells + "E\r\n";
}

// Writes the log table with one column per band and mode plus a total. It appends to text, which
// already holds the title, and to sylk, which already holds its ID record.
void CRateSheetWnd::copyLogDetailed(const Breakdown& b, const Series& s, std::string& text, std::string& sylk)
{
    const size_t n = b.columns.size();
    // Without a breakdown by mode and with all modes chosen, every column's mode is -1 and the
    // second header line would be blank, so it is left out.
    const bool modeLine = std::any_of(b.columns.begin(), b.columns.end(), [](const Column& c) { return c.mode >= 0; });
    std::string header = "| Hr |", header2 = "|    |", headerCells = rateCellText(1, 1, "Hr");
    for (size_t c = 0; c < n; ++c) {
        header += rateFormat(" %8s |", b.columns[c].bandName.c_str());
        header2 += rateFormat(" %8s |", b.columns[c].modeName.c_str());
        headerCells += rateCellText(1, int(c) + 2, b.columns[c].bandName);
        if (modeLine)
            headerCells += rateCellText(2, int(c) + 2, b.columns[c].modeName);
    }
    header += "   Total  |";
    header2 += "          |";
    headerCells += rateCellText(1, int(n) + 2, "TOTAL");
    std::string rows;
    std::vector<int> columnTotals(n, 0);
    // Rows 1 and 2 belong to the band and mode names; row 2 stays reserved even when there is no
    // mode line. After the loop, row is the next free one, where the totals go.
    int row = 3;
    for (int h = 0; h < m_slots && s.values[size_t(h)] >= 0; ++h, ++row) {
        rows += rateFormat("| %02d |", h % 24);
        sylk += rateCellText(row, 1, rateFormat("%02d", h % 24));
        for (size_t c = 0; c < n; ++c) {
            const int v = s.parts[c][size_t(h)];
            rows += rateNumber(v, s.decimal);
            sylk += rateCellValue(row, int(c) + 2, v, s.decimal);
            columnTotals[c] += v;
        }
        rows += rateNumber(s.values[size_t(h)], s.decimal) + "\r\n";
        sylk += rateCellValue(row, int(n) + 2, s.values[size_t(h)], s.decimal);
    }
    const std::string dashes(header.size(), '-');
    text += header + "\r\n";
    if (modeLine)
        text += header2 + "\r\n";
    text += dashes + "\r\n" + rows + dashes + "\r\n";
    // The same rule as in BuildCopy: totals are written for separate hours of a kind that can be
    // added up.
    if (m_display == 0 && !rateIsAverage(m_data)) {
        std::string totals = "|    |";
        int grand = 0;
        for (size_t c = 0; c < n; ++c) {
            totals += rateNumber(columnTotals[c], false);
            sylk += rateCellInt(row, int(c) + 2, columnTotals[c]);
            grand += columnTotals[c];
        }
        totals += rateNumber(grand, false);
        sylk += rateCellInt(row, int(n) + 2, grand);
        text += totals + "\r\n";
    }
    text += "\r\n" + SUMMARY_poweredByLine(0) + "\r\n";
    sylk += headerCells + "E\r\n";
}

// Writes one row per column of the breakdown and one column per group, as shares of that row's
// QSOs. The caller adds the title, the dashes and the end. Group g goes to SYLK column g + 2,
// since column 1 holds the band or mode.
void CRateSheetWnd::copyContinents(std::string& header, std::string& rows, std::string& sylk, std::string& headerCells)
{
    const int groups = RULES_usesCountryOverrides() ? 8 : 7;
    const Breakdown b = breakdown(true);
    const bool both = b.bandDetailed && b.modeDetailed;
    header = both ? "| Band / Mode |" : b.bandDetailed ? "| Band |" : b.modeDetailed ? "| Mode |" : "|";
    if (b.Detailed())
        headerCells += rateCellText(1, 1, both ? "Band / Mode" : b.bandDetailed ? "Band" : "Mode");
    for (int g = 0; g < groups; ++g) {
        const std::string code = g == 0 ? "??" : CTY_getContinentName(g);
        header += rateFormat("   %2s   |", code.c_str());
        headerCells += rateCellText(1, g + 2, code);
    }
    int row = 2;
    for (const Column& col : b.columns) {
        std::string line = "|";
        if (both) {
            line = rateFormat("| %4s   %4s |", col.bandName.c_str(), col.modeName.c_str());
            sylk += rateCellText(row, 1, col.bandName + " " + col.modeName);
        } else if (b.Detailed()) {
            const std::string& name = b.bandDetailed ? col.bandName : col.modeName;
            line = rateFormat("| %4s |", name.c_str());
            sylk += rateCellText(row, 1, name);
        }
        const int total = CTY_getTotalQsoCount(col.band, col.mode);
        for (int g = 0; g < groups; ++g) {
            const int count = CTY_getContinentQsoCount(g, col.band, col.mode);
            if (count > 0 && total > 0) {
                line += rateFormat(" %5.1f%% |", count * 100.0 / total);
                // The share is computed in hundredths of a percent and rounded: 1 of 3 gives
                // (10000 + 1) / 3 = 3333, written as 33.33.
                sylk += rateCellHundredths(row, g + 2, int((int64_t(count) * 10000 + total / 2) / total));
            } else {
                line += "        |";
            }
        }
        rows += line + "\r\n";
        ++row;
    }
}

// Asks for the file first, then for the range and kinds. Cancelling either dialog ends it before
// TARGETS_writeExport is called.
void CRateSheetWnd::OnExport()
{
    int first = 0, last = 0;
    if (!TARGETS_findQsoHours(first, last)) {
        // The file holds the log's running totals hour by hour: an empty log has none.
        platform::messageBox("The log has no QSO yet: a targets file is made from the hours of the log's QSOs.",
                             "Quoxtera", platform::MB_OK | platform::MB_ICONINFORMATION);
        return;
    }
    const std::string file = TARGETS_exportPathDialog(this);
    if (file.empty())
        return;
    std::vector<int> kinds, checked;
    TARGETS_exportKinds(kinds, checked);
    CObjectivesDataDlg dialog(TARGETS_getSlotCount(), kinds, checked, this);
    // The end passed is one past the last hour with a QSO: hours 0 to 23 are offered as 0 to 24.
    dialog.SetRange(first, last + 1);
    if (dialog.DoModal() != 1)
        return;
    TARGETS_writeExport(file, dialog.Title(), dialog.Start(), dialog.End(), dialog.Checked());
}

// Stores only the choices of the tab shown, which are the ones its menu can change.
void CRateSheetWnd::saveOptions()
{
    CQxApp& app = QxApp();
    if (m_tab == TAB_CONTINENTS) {
        app.WriteSettingInt(SECTION_RateSheet, KEY_RateSheet_ContinentData, 0);
        app.WriteSettingInt(SECTION_RateSheet, KEY_RateSheet_ContinentBand, m_continentBand);
        app.WriteSettingInt(SECTION_RateSheet, KEY_RateSheet_ContinentMode, m_continentMode);
    } else if (m_tab == TAB_TARGETS) {
        app.WriteSettingInt(SECTION_RateSheet, KEY_RateSheet_Objectives, m_objectives);
        app.WriteSettingInt(SECTION_RateSheet, KEY_RateSheet_ObjectivesDisplay, m_objectivesDisplay);
        // The targets tab keeps nothing in the log header, so it skips the header save below.
        return;
    } else {
        app.WriteSettingInt(SECTION_RateSheet, KEY_RateSheet_Data, m_data);
        app.WriteSettingInt(SECTION_RateSheet, KEY_RateSheet_Band, m_band);
        app.WriteSettingInt(SECTION_RateSheet, KEY_RateSheet_Mode, m_mode);
        app.WriteSettingInt(SECTION_RateSheet, KEY_RateSheet_Display, m_display);
    }
    // The single band or mode behind CHOICE_ONE is a header field; without this save the settings
    // would say "one band" while the log still named the earlier one.
    if (LOG_getHeader())
        LOG_saveHeader();
}

// Commands that only copy, load or export return directly. Those that change a choice leave the
// switch by break and share the save and repaint at the end.
void CRateSheetWnd::OnCommand(int command)
{
    switch (command) {
    case CMD_COPY_IMAGE:
        // repaint() draws at once, unlike update(), so the image copied next shows the present
        // state.
        repaint();
        CopyImageToClipboard(true);
        return;
    case CMD_COPY_TEXT: {
        std::string text, sylk;
        BuildCopy(text, sylk);
        // The clipboard takes ownership in setMimeData, so this isn't deleted here. The text is
        // converted to Unicode, while the SYLK goes out as the raw bytes of the string.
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
        m_band = m_mode = CHOICE_TOTAL;
        break;
    case CMD_CONTINENT_QSO:
    case CMD_CONTINENT_TIME: return;
    case CMD_OVERALL_DIFFERENCE:
    case CMD_HOURLY_COMPARISON: m_objectivesDisplay = command == CMD_HOURLY_COMPARISON ? 1 : 0; break;
    case CMD_LOAD_TARGETS:
        if (TARGETS_loadDialog(this) && m_tab == TAB_TARGETS)
            update();
        return;
    case CMD_EXPORT_TARGETS: OnExport(); return;
    default: {
        tagLOG_HEADER* h = LOG_getHeader();
        // The ids in each group are consecutive, so subtracting the first gives the choice. The
        // log tab's "total" for modes stands apart from its other three and needs its own test.
        if (command >= CMD_BAND_TOTAL && command < CMD_BAND_TOTAL + 4)
            m_band = command - CMD_BAND_TOTAL;
        else if (command == CMD_MODE_TOTAL)
            m_mode = CHOICE_TOTAL;
        else if (command >= CMD_MODE_DETAILED && command < CMD_MODE_DETAILED + 3)
            m_mode = CHOICE_DETAILED + command - CMD_MODE_DETAILED;
        else if (command >= CMD_CONTINENT_BAND && command < CMD_CONTINENT_BAND + 4)
            m_continentBand = command - CMD_CONTINENT_BAND;
        else if (command >= CMD_CONTINENT_MODE && command < CMD_CONTINENT_MODE + 4)
            m_continentMode = command - CMD_CONTINENT_MODE;
        else if (h && command >= CMD_FIRST_BAND && command < CMD_FIRST_BAND + QX_BAND_COUNT) {
            // A single band is two pieces of state: CHOICE_ONE in m_band and the band id in the
            // header. Without a header there is nowhere to keep the id, so these branches require
            // one.
            m_band = CHOICE_ONE;
            h->nRateSheetBand = command - CMD_FIRST_BAND;
        } else if (h && command >= CMD_FIRST_MODE && command < CMD_FIRST_MODE + QX_MODE_COUNT) {
            m_mode = CHOICE_ONE;
            h->nRateSheetMode = command - CMD_FIRST_MODE;
        } else if (h && command >= CMD_FIRST_CONTINENT_BAND && command < CMD_FIRST_CONTINENT_BAND + QX_BAND_COUNT) {
            m_continentBand = CHOICE_ONE;
            h->nRateSheetBand2 = command - CMD_FIRST_CONTINENT_BAND;
        } else if (h && command >= CMD_FIRST_CONTINENT_MODE && command < CMD_FIRST_CONTINENT_MODE + QX_MODE_COUNT) {
            m_continentMode = CHOICE_ONE;
            h->nRateSheetMode2 = command - CMD_FIRST_CONTINENT_MODE;
        } else {
            // Data kinds are tried last, by comparing with each kind's command. The tab shown
            // decides whether the targets kind or the log kind changes.
            for (int kind = 0; kind < RATESHEET_KIND_COUNT; ++kind)
                if (command == KindCommand(kind)) {
                    if (m_tab == TAB_TARGETS) {
                        m_objectives = kind;
                    } else {
                        m_data = kind;
                        // These kinds only make sense over the whole log.
                        if (kind == 8 || rateIsAverage(kind))
                            m_band = m_mode = CHOICE_TOTAL;
                    }
                }
        }
        break;
    }
    }
    saveOptions();
    update();
}

// Builds the items of the tab shown, with the present choices checked. The numbers used for bands
// and modes have to agree with the ranges OnCommand tests, and their order with the order of the
// choices.
void CRateSheetWnd::BuildMenu(QMenu& menu)
{
    auto add = [this](QMenu& into, const QString& text, int command, bool checked, bool enabled, bool checkable = true) {
        QAction* a = into.addAction(text, this, [this, command] { OnCommand(command); });
        a->setData(command);
        a->setCheckable(checkable);
        a->setChecked(checked);
        a->setEnabled(enabled);
    };
    // The Band and Mode popups: four choices, then the contest's bands or modes.
    auto addChoices = [&](const QString& title, const int (&commands)[4], const char* const (&texts)[4], int choice,
                          bool band, int firstCommand, int stored, bool enabled) {
        QMenu* sub = menu.addMenu(title);
        // The first choice, all bands or modes together, stays usable when the rest is greyed, as
        // it is the one OnCommand sets for kinds that can't be split.
        for (int i = 0; i < 4; ++i)
            add(*sub, QString::fromLatin1(texts[i]), commands[i], choice == i, enabled || i == 0);
        const int count = band ? RULES_getBandCount() : RULES_getModeCount();
        for (int i = 0; i < count; ++i) {
            const int id = band ? RULES_getBand(i) : RULES_getMode(i);
            add(*sub, rateQt(band ? rateBandName(id) : rateModeName(id)), firstCommand + id,
                choice == CHOICE_ONE && stored == id, enabled);
        }
    };
    add(menu, QStringLiteral("Copy as image"), CMD_COPY_IMAGE, false, true, false);
    add(menu, QStringLiteral("Copy as text"), CMD_COPY_TEXT, false, true, false);
    menu.addSeparator();
    const tagLOG_HEADER* h = LOG_getHeader();
    if (m_tab == TAB_CONTINENTS) {
        QMenu* data = menu.addMenu(QStringLiteral("Displayed data"));
        add(*data, QStringLiteral("QSO (with dupes)"), CMD_CONTINENT_QSO, true, true);
        add(*data, QStringLiteral("Time"), CMD_CONTINENT_TIME, false, false);
        static const char* const texts[4] = {"All", "Detailed", "Current", "According to QSO"};
        const int bands[4] = {33172, 33173, 33174, 33175}, modes[4] = {33176, 33177, 33178, 33179};
        addChoices(QStringLiteral("Band"), bands, texts, m_continentBand, true, CMD_FIRST_CONTINENT_BAND,
                   h ? h->nRateSheetBand2 : -1, true);
        addChoices(QStringLiteral("Mode"), modes, texts, m_continentMode, false, CMD_FIRST_CONTINENT_MODE,
                   h ? h->nRateSheetMode2 : -1, true);
        // The continents tab ends here, so it offers neither a display choice nor the targets file
        // commands.
        return;
    }
    QMenu* data = menu.addMenu(QStringLiteral("Displayed data"));
    const int current = m_tab == TAB_TARGETS ? m_objectives : m_data;
    // Kinds that the contest lacks are greyed, not left out; on the targets tab a kind also needs
    // a row of targets.
    for (int kind = 0; kind < 14; ++kind)
        add(*data, QString::fromLatin1(kRateKindTexts[kind]), kRateKindCommands[kind], kind == current,
            RATESHEET_isKindAvailable(kind) && (m_tab != TAB_TARGETS || TARGETS_hasRow(kind)));
    if (m_tab == TAB_LOG && RULES_getMultiplierKinds()) {
        data->addSeparator();
        for (int kind = RATESHEET_FIRST_MULT_KIND; kind < RATESHEET_KIND_COUNT; ++kind)
            if (RATESHEET_isKindAvailable(kind))
                add(*data, rateQt(rateKindTitle(kind)), KindCommand(kind), kind == current, true);
    }
    if (m_tab == TAB_LOG) {
        // Matches the rule in OnCommand, which sets band and mode back to the total for points and
        // averages. logSeries adds its columns, so averages of 200 and 300 would be shown as 500.
        const bool breakdowns = m_data != 8 && !rateIsAverage(m_data);
        static const char* const texts[4] = {"All (total)", "All (detailed)", "Current", "According to QSO"};
        const int bands[4] = {32951, 32952, 32953, 32954}, modes[4] = {32955, 32960, 32961, 32962};
        addChoices(QStringLiteral("Band"), bands, texts, m_band, true, CMD_FIRST_BAND, h ? h->nRateSheetBand : -1,
                   breakdowns);
        addChoices(QStringLiteral("Mode"), modes, texts, m_mode, false, CMD_FIRST_MODE, h ? h->nRateSheetMode : -1,
                   breakdowns);
    }
    QMenu* display = menu.addMenu(QStringLiteral("Display"));
    if (m_tab == TAB_LOG) {
        add(*display, QStringLiteral("By time"), CMD_BY_TIME, m_display == 0, true);
        add(*display, QStringLiteral("Overall"), CMD_OVERALL, m_display == 1, true);
        add(menu, QStringLiteral("Default options"), CMD_DEFAULTS, false, true, false);
    } else {
        add(*display, QStringLiteral("Overall difference"), CMD_OVERALL_DIFFERENCE, m_objectivesDisplay == 0, true);
        add(*display, QStringLiteral("Hourly comparison"), CMD_HOURLY_COMPARISON, m_objectivesDisplay == 1, true);
    }
    menu.addSeparator();
    add(menu, QStringLiteral("Load a targets file..."), CMD_LOAD_TARGETS, false, true, false);
    add(menu, QStringLiteral("Export a targets file..."), CMD_EXPORT_TARGETS, false, true, false);
}

void CRateSheetWnd::contextMenuEvent(QContextMenuEvent* event)
{
    // Outside the client area, the base class decides what the right click does.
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
