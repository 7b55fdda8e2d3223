/*
 * Shows the running rates of a log in a window: a pass over the log fills m_figures, and
 * DescribeParts turns the figures into a list of picture parts, pane by pane from the top, with a
 * status line fixed at the bottom. Flags read from the settings and the contest rules together
 * decide which panes appear, and the window's height is worked out from that same choice. A
 * one-second timer repaints just the off-time bar, using the rectangle and figures left by the
 * last full description. Menu commands change an option, store it and ask for a repaint. A small
 * dialog supplies minute values that the menus do not list.
 */
#include "windows/ui/rate_wnd.h"
#include "foundation/ui/own_menu_command.h"

#include "foundation/settings_by_name.h"
#include "app/window_table.h"
#include "foundation/frame_messages.h"
#include "foundation/string_table.h"
#include "keying/cw/morse_engine.h"
#include "keying/winkey/winkey_protocol.h"
#include "log/entry/entry_store.h"
#include "log/index/operating_time.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "log/store/qso_record.h"
#include "platform/message_box.h"
#include "platform/text_encoding.h"
#include "refdata/country_resolver.h"
#include "rules/output_facts.h"
#include "rules/rules_access.h"
#include "rules/rules_tables.h"
#include "windows/summary/rate_sheet_data.h"
#include "windows/summary/summary_text.h"

#include <QContextMenuEvent>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

// The values are slot numbers in Colors(), and RegisterColors has to register the same ones. The
// continents are registered there with the plain numbers 10 to 15, so an entry inserted above
// RATE_COLOR_CONTINENT_FIRST would shift this list away from them.
enum : int {
    RATE_COLOR_BACKGROUND = 0,
    RATE_COLOR_TEXT,
    RATE_COLOR_DATA,
    RATE_COLOR_SPLIT_TOP,
    RATE_COLOR_SPLIT_BOTTOM,
    RATE_COLOR_INSTANT,
    RATE_COLOR_MAX,
    RATE_COLOR_MIN,
    RATE_COLOR_TIMER_START,
    RATE_COLOR_TIMER_END,
    RATE_COLOR_CONTINENT_FIRST, // Europe .. Oceania: 10..15
    RATE_COLOR_WARNING = 16,
    RATE_COLOR_ERROR = 17,
};

// Minutes, indexed by the distance of a command from CMD_SHIFT_FIRST. BuildMenu and OnCommand both
// rely on this order and on the count of 5.
constexpr int kRateWndShiftValues[5] = {5, 10, 15, 20, 30};
// Seconds, in whole minutes because BuildMenu divides by 60 for the entry's text. The index is the
// distance from CMD_ALARM_FIRST.
constexpr int kRateWndAlarmSeconds[8] = {60, 120, 180, 240, 300, 600, 1200, 1800};
// Seconds: 360000 / 3600 is the 100 hours after which the timer rests.
constexpr int kRateWndMaxTimedOff = 360000;
// The text rows are as high as the font, with no pixel to spare: each pair of split lines
// gets a band of its own below the row it follows, and the off-time bar starts a pixel
// below its title, so neither is drawn over a letter's ascender or descender.
constexpr int kRateWndSplitSpace = 3;
constexpr int kRateWndBarGap = 1;

QColor rateWndColor(const CChildWnd& w, int slot)
{
    // A slot outside the list gives 0, which is drawn as black, instead of reading past the end.
    const uint32_t c = w.Colors().size() > size_t(slot) ? w.Colors()[size_t(slot)] : 0;
    // Red sits in the low byte and blue in the third: 0x00A00000 unpacks to red 0, green 0, blue
    // 160.
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// The strings drawn here are cp1252 bytes, while QString::fromStdString expects UTF-8. Without the
// conversion an accented letter in a translated label would come out broken.
QString rateWndQt(const std::string& text) { return QString::fromStdString(platform::cp1252ToUtf8(text)); }

// The log as the window counts it: a new QSO still being written (its write-error message
// may be up, the windows painting under it) is no QSO of the log yet.
tagRATE_INPUT rateWndInput(const tagRATE_OPTIONS& options, double multTotal, int64_t now)
{
    tagRATE_INPUT in = RATE_inputFromLog(options, multTotal, now);
    // A negative index answers null before the log is asked.
    in.qso = [](int i) -> const tagQSO_v4* { return i >= 0 ? LOG_getQsoAsShown(LOG_getQso(i)) : nullptr; };
    return in;
}

// The string found for id is itself the printf format, so a translation must take exactly one int,
// like its fallback. Results longer than 127 characters are cut.
std::string rateWndFormat(unsigned id, const char* fallback, int value)
{
    char text[128];
    std::snprintf(text, sizeof text, APP_string(id, fallback).c_str(), value);
    return text;
}

// Perceived brightness 0..255 (the usual weights of red, green and blue).
int rateWndBrightness(const QColor& c) { return (299 * c.red() + 587 * c.green() + 114 * c.blue()) / 1000; }
// Below this step between text and background a text cannot be read.
constexpr int kRateWndMinBrightnessStep = 40;

// Moves each channel in a straight line from a (f = 0) to b (f = 1) and drops the fraction. Half
// way from green 0,255,0 to red 255,0,0 gives 127,127,0.
QColor rateWndMix(const QColor& a, const QColor& b, double f)
{
    return QColor(int(a.red() + (b.red() - a.red()) * f), int(a.green() + (b.green() - a.green()) * f),
                  int(a.blue() + (b.blue() - a.blue()) * f));
}

} // namespace

// Entry i stands for a threshold of 5 * (i + 1) minutes, so 33380 at index 2 means 15 and the last
// entry means 60. The numbers are not consecutive, which is why OnCommand searches the table
// instead of subtracting a first command.
const int CRateWnd::kMinOffCommands[12] = {33385, 33151, 33380, 33152, 33382, 33153,
                                           33383, 33154, 33381, 33155, 33384, 33156};

CRateWnd::CRateWnd() = default;
CRateWnd::~CRateWnd() = default;

// The options are read before the window is made, so that a layout or paint during its creation
// finds the pane flags set. SetFontSize(0) comes last and gives the window its font and its fitted
// size. The timer is not started here: showEvent does that, or DescribeParts when the window is
// already visible.
bool CRateWnd::Create(QWidget* parent)
{
    const tagWINDOW_TABLE_ENTRY* e = WNDTABLE_get(QX_WND_RATE);
    setSettingsSection("Rate");
    readOptions();
    if (!CreateInfoWindow(parent, e->settingsName, e->titleId, APP_string(unsigned(e->titleId), e->title), e->helpTopic,
                          childwnd::Rect{e->left, e->top, e->right, e->bottom}, QX_WND_RATE, e->titleBar, e->resizable,
                          e->vScroll, e->hScroll))
        return false;
    setClientPictureKept(true);
    // A refresh works the lines out once and repaints those that changed from them.
    setToldByParts(&m_picture);
    m_timer = new QTimer(this);
    m_timer->setInterval(1000); // the bar moves with the seconds of the newest QSO's age
    connect(m_timer, &QTimer::timeout, this, [this] { onTimer(); });
    SetFontSize(0);
    return true;
}

// Brings stored values into the range the code can use, since the settings may hold anything. Text
// that is not a number counts as 0 through atoi. The pane flags default to on, HideOdx to off.
void CRateWnd::readOptions()
{
    auto flag = [](const char* key) { return APP_readSettingInt("Rate", key, 1) != 0; };
    const int filter = std::atoi(APP_readSetting("Rate", "BandModeDisplay", "0").c_str());
    m_options.bandModeDisplay = filter > 1 ? 2 : filter < 1 ? 0 : 1;
    const int shift = std::atoi(APP_readSetting("Rate", "ShiftTime", "15").c_str());
    // The period is limited to 5..30 but not rounded to a menu value: a stored 12 stays 12, and
    // then no entry of the period menu is checked.
    m_options.shiftTime = shift < 5 ? 5 : shift > 30 ? 30 : shift;
    const int unit = std::atoi(APP_readSetting("Rate", "Unit", "0").c_str());
    m_options.unit = unit > 3 ? 3 : unit < 0 ? 0 : unit;
    m_options.lastChangeMethod = APP_readSettingInt("Rate", "LastBandChangesElapsedTimeMethod", 0) > 0 ? 1 : 0;
    m_instant = flag("InstantRateDisplay");
    m_offTimer = flag("OffTimeTimerDisplay");
    m_continents = flag("InstantContinentDisplay");
    m_timeOnOff = flag("TimeOnTimeOffDisplay");
    m_bandChanges = flag("BandChangesDisplay");
    m_lastChanges = flag("LastBandChangesElapsedTimeDisplay");
    m_ratios = flag("QsoMultRatiosDisplay");
    m_distances = flag("DistanceDataDisplay");
    m_hideOdx = APP_readSettingInt("Rate", "HideOdx", 0) != 0;
}

void CRateWnd::RegisterColors()
{
    RegisterColor(RATE_COLOR_BACKGROUND, childwnd::rgb(0x00, 0x00, 0xA0), 58267, "Background");
    RegisterColor(RATE_COLOR_TEXT, childwnd::rgb(0xFF, 0xFF, 0x00), 58269, "Text");
    RegisterColor(RATE_COLOR_DATA, childwnd::rgb(0xFF, 0xFF, 0xFF), 58366, "Data");
    RegisterColor(RATE_COLOR_SPLIT_TOP, childwnd::rgb(0x80, 0x80, 0x80), 58367, "Split line 3D effect top-left");
    RegisterColor(RATE_COLOR_SPLIT_BOTTOM, childwnd::rgb(0xFF, 0xFF, 0xFF), 58368, "Split line 3D effect bottom-right");
    RegisterColor(RATE_COLOR_INSTANT, childwnd::rgb(0xFF, 0xFF, 0xFF), 58369, "Instantaneous rate");
    RegisterColor(RATE_COLOR_MAX, childwnd::rgb(0x00, 0xFF, 0x00), 58370, "Maximum instantaneous rate");
    RegisterColor(RATE_COLOR_MIN, childwnd::rgb(0xFF, 0x80, 0x80), 58371, "Minimum instantaneous rate");
    RegisterColor(RATE_COLOR_TIMER_START, childwnd::rgb(0x00, 0xFF, 0x00), 58372, "Last QSO timer start");
    RegisterColor(RATE_COLOR_TIMER_END, childwnd::rgb(0xFF, 0x00, 0x00), 58373, "Last QSO timer end");
    // Continent c is drawn in slot 10 + c - 1, so the order of these six has to follow the
    // continent numbers: number 3, for instance, takes slot 12.
    RegisterColor(10, childwnd::rgb(0xFF, 0x00, 0x00), 57670, "Europe");
    RegisterColor(11, childwnd::rgb(0x00, 0xFF, 0x00), 57671, "North America");
    RegisterColor(12, childwnd::rgb(0x00, 0x00, 0xFF), 57672, "South America");
    RegisterColor(13, childwnd::rgb(0xFF, 0xFF, 0x00), 57673, "Africa");
    RegisterColor(14, childwnd::rgb(0x00, 0xFF, 0xFF), 57674, "Asia");
    RegisterColor(15, childwnd::rgb(0xFF, 0x00, 0xFF), 57675, "Oceania");
    RegisterColor(RATE_COLOR_WARNING, childwnd::rgb(0xFF, 0x80, 0x00), 58378, "Warning text");
    RegisterColor(RATE_COLOR_ERROR, childwnd::rgb(0xFF, 0x00, 0x00), 58493, "Error color text");
    LoadColors();
}

// Size 0 means "use the stored size"; another size is stored first. The font has to exist before
// FitToContent, which measures the window in characters and line heights.
void CRateWnd::SetFontSize(int size)
{
    if (size == 0)
        size = LoadFontSize("8 0");
    else
        SaveFontSize(size);
    CreateContentFont("", size, 700, 1);
    // PaintClient hands this key to the kept picture together with the parts, so it must be
    // renewed whenever the font is.
    m_fontKey = ContentFont().key().toStdString();
    FitToContent(0, 0);
}

// The canShow functions ask the contest rules and the log's category, not the user's flags.
// PaneShown joins both, and BuildMenu uses them to disable an entry whose pane makes no sense in
// this contest.
bool CRateWnd::canShowContinents() const { return RULES_isVhfDisplay() == 0; }
bool CRateWnd::canShowBandChanges() const
{
    const bool split =
        RATE_isRunMultSplit(RULES_getRunMultSplitModeCategory(), LOG_getModeCategoryId(), LOG_getCategoryId());
    // Without a counter the pane would hold nothing but its split line, so it is not offered.
    return RATE_counterCount(RULES_getQsyLimitPerHour(), LOG_getCategoryId(), split) > 0;
}
bool CRateWnd::canShowLastChanges() const
{
    return RATE_hasLastChangeLines(RULES_isLocatorContest() != 0, LOG_getCategoryId());
}
bool CRateWnd::canShowRatios() const
{
    return RULES_isLocatorContest() == 0 && RULES_getDxpedition() != RulesDxpedition::Hf;
}
bool CRateWnd::canShowDistances() const { return RULES_isLocatorContest() != 0; }

// The one answer to whether a pane is wanted, used for the height in LineCount and SplitCount, for
// the drawing and for the menu. If these disagreed, the window would be too short or leave a gap.
// A command that is no pane gives false.
bool CRateWnd::PaneShown(int command) const
{
    switch (command) {
    case CMD_INSTANT: return m_instant;
    case CMD_CONTINENTS: return m_continents && canShowContinents();
    case CMD_OFFTIME_TIMER: return m_offTimer;
    case CMD_TIME_ON_OFF: return m_timeOnOff;
    case CMD_BAND_CHANGES: return m_bandChanges && canShowBandChanges();
    case CMD_LAST_CHANGES: return m_lastChanges && canShowLastChanges();
    case CMD_DISTANCES: return m_distances && canShowDistances();
    case CMD_RATIOS: return m_ratios && canShowRatios();
    default: return false;
    }
}

// Counts text rows. Each number must match what the pane adds to y in DescribeParts: the rate
// graph, for example, is a title, three rows of bars, the Min/Max row and a caption, which makes
// 6. A pane that grows without its number growing may be dropped at the bottom of the window.
int CRateWnd::LineCount() const
{
    // The header, four rate rows, the status line and one spare row.
    int lines = 7;
    if (PaneShown(CMD_INSTANT))
        lines += 6;
    if (PaneShown(CMD_CONTINENTS))
        lines += 5;
    if (PaneShown(CMD_OFFTIME_TIMER))
        lines += 3;
    if (PaneShown(CMD_TIME_ON_OFF))
        lines += 3;
    // One row per counter, and one more for the two half rows of space above and below them.
    if (PaneShown(CMD_BAND_CHANGES))
        lines += RATE_counterCount(RULES_getQsyLimitPerHour(), LOG_getCategoryId(),
                                   RATE_isRunMultSplit(RULES_getRunMultSplitModeCategory(), LOG_getModeCategoryId(),
                                                       LOG_getCategoryId())) +
                 1;
    if (PaneShown(CMD_LAST_CHANGES))
        lines += 4;
    if (PaneShown(CMD_DISTANCES))
        lines += 6;
    if (PaneShown(CMD_RATIOS))
        lines += 6;
    return lines;
}

int CRateWnd::SplitCount() const
{
    // One above each pane shown and one above the status line.
    int splits = 1;
    for (int pane : {CMD_INSTANT, CMD_CONTINENTS, CMD_OFFTIME_TIMER, CMD_TIME_ON_OFF, CMD_BAND_CHANGES, CMD_LAST_CHANGES,
                     CMD_DISTANCES, CMD_RATIOS})
        splits += PaneShown(pane) ? 1 : 0;
    return splits;
}

int CRateWnd::FitToContent(int, int)
{
    // The 10 pixels of width are the margins of 5 on either side of a text row. With the rate
    // graph, the off-time bar and the ON/OFF times shown there are 7 + 6 + 3 + 3 = 19 rows and 4
    // splits, so a line height of 12 gives 228 + 12 + 5 = 245 pixels.
    SetClientSize(38 * CharWidth() + 10, LineCount() * LineHeight() + SplitCount() * kRateWndSplitSpace + 5);
    return 0;
}

// The alarm in seconds, read from the settings on each call, so that a menu choice counts from the
// next paint on without a copy to keep in step. Zero or a negative value falls back to 300.
int CRateWnd::OffTimeAlarm() const
{
    const int alarm = APP_readSettingInt("Rate", "OffTimeAlarm", 300);
    return alarm > 0 ? alarm : 300;
}

// Answers 0, which OnCommand takes as "cancelled". contextMenuEvent recognises this very function
// in askMinutes and puts the dialog in its place, so it must keep its own address.
int CRateWnd::noMinutes(int, int) { return 0; }

int64_t CRateWnd::systemClock() { return QDateTime::currentSecsSinceEpoch(); }

// The tick and the full paint both take the time from m_now, so whatever clock is set there
// governs both.
int64_t CRateWnd::now() const { return m_now(); }

void CRateWnd::SetHideOdx(bool hide)
{
    // No new fit is needed: the distances pane keeps the row of the best DX empty when it is
    // hidden, so the height stays the same.
    m_hideOdx = hide;
    APP_writeSetting("Rate", "HideOdx", hide ? "1" : "0");
    update();
}

void CRateWnd::showEvent(QShowEvent* event)
{
    CChildWnd::showEvent(event);
    // The timer runs while the window is visible. It may not exist yet, because Create makes it
    // after the window. Showing the window also wakes a timer that onTimer put to rest.
    if (m_timer)
        m_timer->start();
}

void CRateWnd::hideEvent(QHideEvent* event)
{
    if (m_timer)
        m_timer->stop();
    CChildWnd::hideEvent(event);
}

// Keeps the bar moving between full paints without counting the log's rates again. The rectangle
// is empty before the first paint and when the pane was left out for lack of room, and then there
// is nothing to do.
void CRateWnd::onTimer()
{
    if (!PaneShown(CMD_OFFTIME_TIMER) || m_offTimeBar.isEmpty())
        return;
    // Beyond 100 hours the bar no longer moves: the timer rests until the next show.
    if (m_figures.sinceLastQso > kRateWndMaxTimedOff) {
        m_timer->stop();
        return;
    }
    // Only the bar: the newest QSO's age against the clock.
    m_figures.sinceLastQso = RATE_secondsSinceLastQso(rateWndInput(m_options, 1, now()));
    // The new age must be in m_figures before this call, since paintEvent draws the bar from there
    // and not from an argument.
    update(offTimeBarChange(m_figures.sinceLastQso));
}

// Compares the bar on the screen, as noted in m_barDrawn, with the bar for the given age and
// returns the area that differs. onTimer uses it to invalidate little, paintEvent to learn whether
// a paint covered enough.
QRegion CRateWnd::offTimeBarChange(int64_t elapsed) const
{
    const QRect& bar = m_offTimeBar;
    const int alarm = OffTimeAlarm();
    // Nothing certain is known about the screen, so the whole bar has to be drawn.
    if (!m_barDrawn)
        return bar;
    bool fullBefore = false, fullNow = false;
    const int before = RATE_offTimeColumns(m_barDrawn->elapsed, m_barDrawn->alarm, bar.width(), fullBefore);
    const int after = RATE_offTimeColumns(elapsed, alarm, bar.width(), fullNow);
    // A full bar is one colour, and a newer QSO empties it: all of it changes.
    if (fullBefore != fullNow || after < before || m_barDrawn->alarm != alarm)
        return bar;
    // Columns already filled keep their colour, so growth from 40 to 42 columns adds a strip 2
    // pixels wide that starts at left + 40. The changed text is added below.
    QRegion changed;
    if (after > before)
        changed += QRect(bar.left() + before, bar.top(), after - before, bar.height());
    // These two parts are never painted. They hold the old and the new text so that ChangedFrom
    // can tell where the two differ.
    CPicturePart was(bar), is(bar);
    const QColor ink = rateWndColor(*this, RATE_COLOR_DATA);
    auto text = [](int64_t e) { return rateWndQt(e < 0 ? std::string("-") : CRateWnd_formatSeconds(e)); };
    was.Text(bar, Qt::AlignCenter, ink, text(m_barDrawn->elapsed));
    is.Text(bar, Qt::AlignCenter, ink, text(elapsed));
    changed += is.ChangedFrom(was, ContentFont());
    // The text may be wider than a narrow bar; what lies outside belongs to other parts of the
    // window.
    return changed & bar;
}

// Used by the full paint and by the bar-only paint, so that both give the same picture. It leaves
// the columns not yet filled untouched, and the caller has to provide the background.
void CRateWnd::paintOffTimeBar(CPicturePart& p, const QRect& bar, int64_t elapsed, int alarm) const
{
    const QColor start = rateWndColor(*this, RATE_COLOR_TIMER_START), end = rateWndColor(*this, RATE_COLOR_TIMER_END);
    bool full = false;
    const int filled = RATE_offTimeColumns(elapsed, alarm, bar.width(), full);
    if (full) {
        p.Fill(bar, end);
    } else {
        // A column's colour depends on its place in the whole bar and not on how much is filled.
        // In a bar 101 pixels wide, column 50 is mixed at 50 / 100 = 0.5 whatever the age.
        // offTimeBarChange counts on this when it asks for the new columns alone. A bar one pixel
        // wide takes the end colour, which avoids a division by zero.
        for (int x = 0; x < filled; ++x)
            p.Line(bar.left() + x, bar.top(), bar.left() + x, bar.bottom(),
                   rateWndMix(start, end, bar.width() > 1 ? double(x) / (bar.width() - 1) : 1.0));
    }
    // A negative age means there is no QSO to measure from and shows as a dash.
    p.Text(bar, Qt::AlignCenter, rateWndColor(*this, RATE_COLOR_DATA),
           rateWndQt(elapsed < 0 ? std::string("-") : CRateWnd_formatSeconds(elapsed)));
}

void CRateWnd::paintEvent(QPaintEvent* event)
{
    // Kept because the full paint below can run DescribeParts, which clears m_offTimeBar and may
    // set it to another place.
    const QRect barBefore = m_offTimeBar;
    // The timer's tick invalidates the bar alone: it is drawn without the other panes.
    if (!m_offTimeBar.isEmpty() && m_offTimeBar.contains(event->rect())) {
        QPainter p(this);
        p.setFont(ContentFont());
        // Clears the old text and the unfilled columns, neither of which paintOffTimeBar would
        // cover.
        p.fillRect(m_offTimeBar, rateWndColor(*this, RATE_COLOR_BACKGROUND));
        p.setClipRect(m_offTimeBar);
        CPicturePart bar(m_offTimeBar);
        paintOffTimeBar(bar, m_offTimeBar, m_figures.sinceLastQso, OffTimeAlarm());
        bar.Draw(p);
    } else {
        CChildWnd::paintEvent(event);
    }
    // The bar is known to show the figures now only when this paint covered all of it that
    // differed from what it showed.
    const QRegion owed = m_offTimeBar != barBefore ? QRegion(m_offTimeBar) : offTimeBarChange(m_figures.sinceLastQso);
    // If the paint missed some of that area, the note is dropped. offTimeBarChange then asks for
    // the whole bar at the next tick, so a stale piece cannot stay on the screen.
    if (!m_offTimeBar.isEmpty() && owed.subtracted(event->region()).isEmpty())
        m_barDrawn = BarDrawn {m_figures.sinceLastQso, OffTimeAlarm()};
    else
        m_barDrawn.reset();
}

// Works out the complete list of parts for each call and leaves it to m_picture to decide what to
// draw. The font is set first because the parts carry no font of their own.
void CRateWnd::PaintClient(QPainter& p, const QRect& client)
{
    std::vector<CPicturePart> parts;
    QColor background;
    std::string shown;
    DescribeParts(client, parts, background, shown);
    p.setFont(ContentFont());
    m_picture.PaintParts(p, client, m_fontKey, background, std::move(parts));
}

// Builds the window's content from the top down, with y as the position of the next free row. It
// is more than a description: it renews m_figures and m_offTimeBar, on which the timer and
// paintEvent depend, and may start the timer again.
bool CRateWnd::DescribeParts(const QRect& client, std::vector<CPicturePart>& parts, QColor& background, std::string&)
{
    const tagRATE_TOTALS totals = RATE_totalsFromLog();
    double mults = totals.mults;
    // A locator contest counts its rates with a multiplier of 1, unless grids multiply. Then the
    // sum up to the last hour with a QSO is used, and a log without QSOs gives 0.
    if (RULES_isLocatorContest()) {
        mults = 1;
        if (RULES_hasGridMultipliers()) {
            const int hour = RATESHEET_lastHourWithQso(RATESHEET_slotCount(), -1, -1);
            mults = hour >= 0 ? RATESHEET_getValueUpToHour(RATESHEET_MULTS, hour, -1, -1) : 0;
        }
    }
    const tagRATE_INPUT in = rateWndInput(m_options, mults, now());
    RATE_compute(in, m_figures);
    const tagRATE_FIGURES& f = m_figures;
    // A QSO after a long break brings the off-time timer back.
    if (m_timer && isVisible() && !m_timer->isActive() && f.sinceLastQso >= 0 && f.sinceLastQso <= kRateWndMaxTimedOff)
        m_timer->start();

    // Each line, bar chart and split line is a part of the kept picture: a QSO or a clock
    // tick draws again only the lines whose figures changed.
    parts.reserve(48);
    // Adding another part may move the vector, so the reference returned is good just until the
    // next call. Each pane fills its part before it asks for a new one.
    auto part = [&parts](const QRect& r) -> CPicturePart& { return parts.emplace_back(r); };
    const int h = LineHeight(), W = client.width();
    int y = client.top() + 2;
    auto row = [&] { return QRect(client.left(), y, W, h); };
    // Label and value share one part as wide as the window, so a change in either draws the row
    // again.
    auto line = [&](const std::string& label, const std::string& value, int valueColor = RATE_COLOR_DATA) {
        const QRect r(client.left() + 5, y, W - 10, h);
        CPicturePart& a = part(row());
        a.Text(r, Qt::AlignLeft | Qt::AlignVCenter, rateWndColor(*this, RATE_COLOR_TEXT), rateWndQt(label));
        a.Text(r, Qt::AlignRight | Qt::AlignVCenter, rateWndColor(*this, valueColor), rateWndQt(value));
        y += h;
    };
    auto centred = [&](const std::string& text, int color) {
        part(row()).Text(QRect(client.left() + 5, y, W - 10, h), Qt::AlignCenter, rateWndColor(*this, color), rateWndQt(text));
        y += h;
    };
    // Takes 3 pixels: one left free, then the two lines at y + 1 and y + 2. SplitCount has to
    // count each call, as FitToContent adds the same 3 pixels for it.
    auto separator = [&] {
        CPicturePart& a = part(QRect(client.left(), y + 1, W, 2));
        a.Line(client.left() + 2, y + 1, client.right() - 2, y + 1, rateWndColor(*this, RATE_COLOR_SPLIT_TOP));
        a.Line(client.left() + 2, y + 2, client.right() - 2, y + 2, rateWndColor(*this, RATE_COLOR_SPLIT_BOTTOM));
        y += kRateWndSplitSpace;
    };

    // Header: the filter.
    if (in.filterBand < 0) {
        centred(APP_string(57804, "All bands - All modes"), RATE_COLOR_DATA);
    } else {
        char text[128];
        std::snprintf(text, sizeof text, APP_string(57806, "Band: %s - Mode: %s").c_str(), RULES_getBandName(in.filterBand),
                      RULES_getModeTextOf(in.filterMode, 0));
        centred(text, RATE_COLOR_DATA);
    }
    line(APP_string(57641, "Last hour:"), RATE_formatRate(f.lastHour, m_options.unit));
    line(APP_string(57640, "10 last QSO:"), RATE_formatRate(f.last10, m_options.unit));
    line(APP_string(57639, "100 last QSO:"), RATE_formatRate(f.last100, m_options.unit));
    {
        std::string count = rateWndFormat(57991, "%d QSO", f.sinceHour);
        // The hour is padded to two digits: 7 reads "Since 0700z:".
        line(rateWndFormat(57990, "Since %02d00z:", f.hourOfRef), count);
    }

    // A window too short for every pane shows those that fit whole above its status line, in
    // their order: a pane that would run into the status line is left out, and the ones
    // after it too.
    const int statusTop = client.bottom() - h - 1;
    bool full = false;
    struct PaneStart {
        size_t parts;
        int y;
    };
    // Notes the number of parts and the position before a pane is laid out, so that fits can take
    // the pane back as a whole.
    auto begin = [&] { return PaneStart{parts.size(), y}; };
    auto fits = [&](const PaneStart& pane) {
        // Leaves room for the split line above the status line. With a line height of 12 and a
        // client bottom of 199, statusTop is 186; a pane that ends at y = 184 needs 187 and is
        // removed. References to that pane's parts are dead afterwards.
        if (y + kRateWndSplitSpace > statusTop) {
            parts.resize(pane.parts);
            y = pane.y;
            full = true;
        }
        return !full;
    };

    // Bars of the graph and the continents: the oldest minute on the left.
    const int barArea = W - 62;
    const int barWidth = barArea / RATE_BUCKETS;
    // The division's remainder and 20 more pixels are halved for the left margin: a remainder of 6
    // starts the first bar 13 pixels in.
    const int barLeft = client.left() + (barArea % RATE_BUCKETS + 20) / 2;
    const int barHeight = 3 * h - 2;
    auto barRect = [&](int k, int top, int height) {
        // Bucket 0 is the newest and must come out on the right, so the index is turned round. The
        // bars stand 3 pixels apart and grow upwards from a common base line.
        const int i = RATE_BUCKETS - 1 - k;
        return QRect(barLeft + i * (barWidth + 3), top + barHeight - height, barWidth, height);
    };

    if (!full && PaneShown(CMD_INSTANT)) {
        const PaneStart pane = begin();
        separator();
        centred(rateWndFormat(57803, "- %d last minutes -", RATE_BUCKETS), RATE_COLOR_TEXT);
        const int top = y;
        CPicturePart& bars = part(QRect(client.left(), top, W, 3 * h));
        if (f.maxValue > 0)
            for (int k = 0; k < RATE_BUCKETS; ++k) {
                // Scaled so that the highest bucket fills the height: 30 against a maximum of 60
                // gives 17 of 34 pixels. The test of maxValue above keeps an empty graph from
                // dividing by zero.
                const int height = int(barHeight * f.bucketValue[k] / f.maxValue);
                // The maximum is tested first, so a bucket that is both highest and lowest gets
                // the colour of the maximum.
                const int color = k == f.maxBucket ? RATE_COLOR_MAX : k == f.minBucket ? RATE_COLOR_MIN : RATE_COLOR_INSTANT;
                bars.Fill(barRect(k, top, height), rateWndColor(*this, color));
            }
        y += 3 * h;
        // Min always on the left and Max on the right, each in its bar's colour: texts that
        // changed sides with the bars' places were read the wrong way round.
        const std::string minText = RATE_formatMinMax(f.minValue, m_options.unit, false);
        const std::string maxText = RATE_formatMinMax(f.maxValue, m_options.unit, true);
        const QRect r(client.left() + 5, y, W - 10, h);
        CPicturePart& minMax = part(row());
        minMax.Text(r, Qt::AlignLeft | Qt::AlignVCenter, rateWndColor(*this, RATE_COLOR_MIN), rateWndQt(minText));
        minMax.Text(r, Qt::AlignRight | Qt::AlignVCenter, rateWndColor(*this, RATE_COLOR_MAX), rateWndQt(maxText));
        y += h;
        centred(rateWndFormat(57805, "Moving graph computed on %d mins", m_options.shiftTime), RATE_COLOR_TEXT);
        fits(pane);
    }

    // The seventh class exists when the contest uses country overrides. It has no continent slot
    // and borrows the warning colour, both in the bars and in the names.
    const int continents = RULES_usesCountryOverrides() ? 7 : 6;
    if (!full && PaneShown(CMD_CONTINENTS)) {
        const PaneStart pane = begin();
        separator();
        centred(APP_string(58562, "Continental distribution"), RATE_COLOR_TEXT);
        const int top = y;
        CPicturePart& bars = part(QRect(client.left(), top, W, 3 * h));
        for (int k = 0; k < RATE_BUCKETS; ++k) {
            int total = 0;
            for (int c = 1; c <= continents; ++c)
                total += f.bucketContinent[k][c];
            // A bucket without QSOs leaves a gap, and the division by total below is not reached.
            if (total <= 0)
                continue;
            // Segments are stacked from the base line upwards. These bars show shares, so each
            // bucket with QSOs has the full height however few it holds.
            int bottom = top + barHeight, last = RATE_COLOR_CONTINENT_FIRST;
            for (int c = 1; c <= continents; ++c) {
                const int count = f.bucketContinent[k][c];
                if (count <= 0)
                    continue;
                // Rounds to the nearest pixel in thousandths: 1 QSO of 3 at a height of 34 is
                // 11333 + 500, which gives 11 pixels.
                const int segment = (count * barHeight * 1000 / total + 500) / 1000;
                last = c == 7 ? RATE_COLOR_WARNING : RATE_COLOR_CONTINENT_FIRST + c - 1;
                // Inside this loop full is the bar's rectangle and hides the flag of the same name
                // that tells whether the window has run out of room.
                const QRect full = barRect(k, top, barHeight);
                bars.Fill(QRect(full.left(), bottom - segment, full.width(), segment), rateWndColor(*this, last));
                bottom -= segment;
            }
            // Rounding can leave the stack short: three equal shares of 34 pixels take 11 each and
            // leave one. That rest at the top gets the colour of the last continent drawn.
            const QRect full = barRect(k, top, barHeight);
            if (bottom > top)
                bars.Fill(QRect(full.left(), top, full.width(), bottom - top), rateWndColor(*this, last));
        }
        y += 3 * h;
        const int slot = (W - 10) / continents;
        CPicturePart& names = part(row());
        const QFontMetrics metrics(ContentFont());
        const QColor background = rateWndColor(*this, RATE_COLOR_BACKGROUND);
        for (int c = 1; c <= continents; ++c) {
            const char* name = CTY_getContinentName(c);
            const QRect cell(client.left() + 5 + (c - 1) * slot, y, slot, h);
            const QColor color = rateWndColor(*this, c == 7 ? RATE_COLOR_WARNING : RATE_COLOR_CONTINENT_FIRST + c - 1);
            // A name as dark as the background (South America's blue on the default dark
            // blue) gets a light plate of the data colour behind it.
            if (std::abs(rateWndBrightness(color) - rateWndBrightness(background)) < kRateWndMinBrightnessStep) {
                // On the default colours, blue 0,0,255 has a brightness of 29 and the background
                // 0,0,160 one of 18. The step of 11 is below 40, so the plate is drawn. It must be
                // filled before the text, and it is 4 pixels wider than the name.
                const int width = metrics.horizontalAdvance(rateWndQt(name ? name : "")) + 4;
                names.Fill(QRect(cell.center().x() - width / 2, cell.top(), width, cell.height()),
                           rateWndColor(*this, RATE_COLOR_DATA));
            }
            names.Text(cell, Qt::AlignCenter, color, rateWndQt(name ? name : ""));
        }
        y += h;
        fits(pane);
    }

    // The timer's tick draws the bar alone: only a bar that is shown.
    m_offTimeBar = QRect();
    if (!full && PaneShown(CMD_OFFTIME_TIMER)) {
        const PaneStart pane = begin();
        separator();
        centred(APP_string(58107, "Elapsed time since the last QSO:"), RATE_COLOR_TEXT);
        const QRect bar(client.left() + 5, y + kRateWndBarGap, W - 10, 2 * h - 2 - kRateWndBarGap);
        paintOffTimeBar(part(bar), bar, f.sinceLastQso, OffTimeAlarm());
        y += 2 * h;
        if (fits(pane))
            m_offTimeBar = bar;
    }

    if (!full && PaneShown(CMD_TIME_ON_OFF)) {
        const PaneStart pane = begin();
        separator();
        // Half a row of space above the lines and the rest below. Taking h - h / 2 for the second
        // half keeps the sum exact for odd heights, 6 + 7 = 13, and makes up the one extra row in
        // LineCount.
        y += h / 2;
        line(APP_string(58095, "Time ON:"), CRateWnd_formatMinutes(OPTIME_getOnTimeMinutes()));
        line(APP_string(58097, "Time OFF:"), CRateWnd_formatMinutes(OPTIME_getOffTimeMinutes()));
        y += h - h / 2;
        fits(pane);
    }

    if (!full && PaneShown(CMD_BAND_CHANGES)) {
        const PaneStart pane = begin();
        separator();
        y += h / 2;
        const int limit = in.qsyLimit;
        for (int s = 0; s < f.counters; ++s) {
            std::string label;
            if (f.counters == 1)
                label = APP_string(58109, "Band change:");
            else if (in.runMultSplit)
                label = s == 0 ? APP_string(58857, "Band chg Run:") : APP_string(58858, "Band chg Mult:");
            else
                label = rateWndFormat(58108, "Band chg Run %d:", s + 1);
            char value[64];
            std::snprintf(value, sizeof value, APP_string(58110, "%d of %d allowed").c_str(), f.bandChanges[s], limit);
            static const int levelColors[3] = {RATE_COLOR_DATA, RATE_COLOR_WARNING, RATE_COLOR_ERROR};
            // The level picks one of three colours, so RATE_bandChangeLevel has to answer 0, 1 or
            // 2.
            line(label, value, levelColors[RATE_bandChangeLevel(f.bandChanges[s], limit)]);
        }
        y += h - h / 2;
        fits(pane);
    }

    if (!full && PaneShown(CMD_LAST_CHANGES)) {
        const PaneStart pane = begin();
        separator();
        y += h / 2;
        centred(in.lastChangeModes ? APP_string(58896, "Last band/mode changes:") : APP_string(58416, "Last band changes:"),
                RATE_COLOR_TEXT);
        static const unsigned ids[3][2] = {{58417, 58418}, {58419, 58420}, {58421, 58422}};
        static const char* texts[3][2] = {{"Radio 1:", "Radio 2:"}, {"Run:", "Mult:"}, {"Run 1:", "Run 2:"}};
        // Picks the row of labels. A category other than these two multi-operator ones is shown as
        // radio 1 and radio 2.
        const int kind = in.category == QX_CATEGORY_MULTI_SINGLE ? 1 : in.category == QX_CATEGORY_MULTI_TWO ? 2 : 0;
        for (int s = 0; s < 2; ++s) {
            // Seconds, negative when there is no change to measure from. Up to 59 reads "< 1
            // Minute", and 150 is passed on as 2 whole minutes.
            const int64_t v = f.lastChange[s];
            const std::string value = v < 0 ? std::string("-")
                                      : v < 60 ? APP_string(58423, "< 1 Minute")
                                               : CRateWnd_formatMinutes(int(v / 60));
            line(APP_string(ids[kind][s], texts[kind][s]), value);
        }
        y += h - h / 2;
        fits(pane);
    }

    if (!full && PaneShown(CMD_DISTANCES)) {
        const PaneStart pane = begin();
        separator();
        // This pane follows the band being worked now, not the filter named in the window's
        // header. The mode appears in its title, but the sums below are taken for the band alone.
        const int band = LOG_getCurrentBandId(), mode = LOG_getCurrentModeId();
        char text[128];
        std::snprintf(text, sizeof text, APP_string(57806, "Band: %s - Mode: %s").c_str(), RULES_getBandName(band),
                      RULES_getModeTextOf(mode, 0));
        centred(text, RATE_COLOR_DATA);
        const bool miles = LOG_getDistancesInMiles() != 0;
        // A negative hour means no QSO on this band; the sums then stay 0 and the table is not
        // asked.
        const int hour = RATESHEET_lastHourWithQso(RATESHEET_slotCount(), band, -1);
        const int qsos = hour >= 0 ? RATESHEET_getValueUpToHour(RATESHEET_QSO, hour, band, -1) : 0;
        const int km = hour >= 0 ? RATESHEET_getValueUpToHour(RATESHEET_KM, hour, band, -1) : 0;
        const int points = hour >= 0 ? RATESHEET_getValueUpToHour(RATESHEET_QSO_POINTS, hour, band, -1) : 0;
        // Works in tenths and adds 5 to round: a sum of 1000 over 3 gives 3333, then 3338 / 10 =
        // 333. The 64-bit sum keeps the factor of 10 from overflowing, and a count of 0 gives 0.
        auto rounded = [](int64_t sum, int n) { return n > 0 ? int((sum * 10 / n + 5) / 10) : 0; };
        // Rounds to the nearest mile: 500 km is 310.69 and becomes 311.
        auto toMiles = [](int km) { return int(km * 0.621371192237334 + 0.5); };
        const int averageKm = rounded(km, qsos);
        if (miles)
            line(APP_string(58623, "Average mi:"), rateWndFormat(58624, "%d mi", toMiles(averageKm)));
        else
            line(APP_string(57642, "Average km:"), rateWndFormat(57825, "%d km", averageKm));
        // The factor for the average points: where grids do not multiply, or the band has no QSO,
        // it is 1 and leaves the average as it is. With 12 grids and an average of 350 the line
        // shows 4200.
        const int grids = RULES_hasGridMultipliers() && hour >= 0 ? RATESHEET_getValueUpToHour(RATESHEET_MULTS, hour, band, -1) : 1;
        char avg[64];
        std::snprintf(avg, sizeof avg, APP_string(57824, "%.0f Pts").c_str(), double(int64_t(grids) * rounded(points, qsos)));
        line(APP_string(57807, "Average points:"), avg);
        centred(APP_string(57808, "- Best DX (ODX) -"), RATE_COLOR_TEXT);
        const int best = LASTQSO_getFarthestForBand(band);
        const tagQSO_v4* q = best >= 0 ? LOG_getQso(best) : nullptr;
        if (!m_hideOdx && q) {
            char odx[128];
            std::snprintf(odx, sizeof odx, miles ? "%s  %s  %d mi" : "%s  %s  %d km", q->szLoggedCall, q->szRcvd2,
                          miles ? toMiles(q->nDistance) : q->nDistance);
            centred(odx, RATE_COLOR_DATA);
        } else {
            // Takes the row that centred would have taken, so the pane is 6 rows high with or
            // without a best DX, as LineCount expects.
            y += h;
        }
        y += h;
        fits(pane);
    }

    if (!full && PaneShown(CMD_RATIOS)) {
        const PaneStart pane = begin();
        separator();
        centred(APP_string(57804, "All bands - All modes"), RATE_COLOR_DATA);
        const bool kinds = RULES_getMultiplierKinds() != 0;
        // Uses the totals of the whole log, whatever band and mode filter is set, which is why the
        // pane carries its own "All bands" title.
        const tagRATE_RATIOS r = RATE_computeRatios(totals.qsos, totals.points, totals.mults, totals.firstTime, totals.lastTime);
        char text[64];
        line(APP_string(57655, "Time by mult:"),
             kinds && r.timePerMult >= 0 ? CRateWnd_formatSeconds(r.timePerMult) : std::string("-"));
        std::snprintf(text, sizeof text, APP_string(57824, "%.0f Pts").c_str(), r.a);
        line(APP_string(57657, "1 QSO counts:"), text);
        std::snprintf(text, sizeof text, APP_string(57824, "%.0f Pts").c_str(), r.b);
        line(APP_string(57656, "1 mult counts:"), kinds ? text : "-");
        // Compares the points of one QSO with those of one multiplier and expresses the larger in
        // units of the smaller. Either branch writes one row, so the height does not change.
        if (r.a < r.b) {
            std::snprintf(text, sizeof text, "%0.1f QSO", r.r1);
            line(APP_string(57659, "1 mult worth:"), kinds ? text : "-");
        } else {
            std::snprintf(text, sizeof text, "%0.1f MULT", r.r2);
            line(APP_string(57658, "1 QSO worth:"), text);
        }
        y += h;
        fits(pane);
    }

    // Status line.
    separator();
    // The status line is tied to the bottom edge and not to the last pane, at the same place as
    // statusTop. Space left in a taller window therefore lies above it.
    y = client.bottom() - h - 1;
    const int mode = LOG_getCurrentModeId();
    const char* modeText = RULES_getModeTextOf(mode, 0);
    char status[128];
    if (mode == QX_MODE_CW) {
        // A speed above 0 from the keyer's pot is shown after the program's own, as in "28/30
        // WPM"; otherwise the program's speed stands alone.
        const int pot = WINKEY_getPotSpeed();
        if (pot > 0)
            std::snprintf(status, sizeof status, "%s  %d/%d WPM", modeText, MORSE_getSpeed(), pot);
        else
            std::snprintf(status, sizeof status, "%s  %d WPM", modeText, MORSE_getSpeed());
    } else if (mode == QX_MODE_SSB) {
        const tagLOG_HEADER* header = LOG_getHeader();
        // The header stores the tempo as a difference from normal: -10 shows as 90%, and a missing
        // header as 100%.
        std::snprintf(status, sizeof status, "%s  TEMPO=%d%%", modeText, (header ? header->nVoiceTempo : 0) + 100);
    } else {
        std::snprintf(status, sizeof status, "%s", modeText);
    }
    const tagRATE_FRAME_STATE state = m_frameState();
    char switches[16];
    // A switch that is off prints a space, so the other letters keep their places in the text.
    std::snprintf(switches, sizeof switches, "    %c%c%c", state.headphoneLatch ? 'L' : ' ', state.headphoneToggle ? 'T' : ' ',
                  state.headphoneSplit ? 'S' : ' ');
    const QRect r(client.left() + 5, y, W - 10, h);
    CPicturePart& statusLine = part(row());
    statusLine.Text(r, Qt::AlignLeft | Qt::AlignVCenter, rateWndColor(*this, RATE_COLOR_DATA),
                    rateWndQt(std::string(status) + switches));
    if (state.cqRepeat)
        statusLine.Text(r, Qt::AlignRight | Qt::AlignVCenter, rateWndColor(*this, RATE_COLOR_DATA), QStringLiteral("REPEAT"));

    background = rateWndColor(*this, RATE_COLOR_BACKGROUND);
    return true;
}

// The flag has to change before FitToContent, which counts the rows of the panes now shown. The
// repaint itself comes from the end of OnCommand.
void CRateWnd::toggle(const char* key, bool& flag)
{
    flag = !flag;
    APP_writeSetting("Rate", key, flag ? "1" : "0");
    FitToContent(0, 0);
}

bool CRateWnd::RunMenuCommand(int command) { return CHILDWND_runOwnMenuCommand(*this, command); }

// Applies a menu command and stores the choice at once. Apart from the image copy, each path ends
// in update(), so a number not known here costs one repaint and changes nothing.
void CRateWnd::OnCommand(int command)
{
    switch (command) {
    case CMD_COPY_IMAGE:
        // repaint() draws at once, where update() would wait for the event loop and the copy could
        // show older figures.
        repaint();
        CopyImageToClipboard(true);
        return;
    case CMD_INSTANT: toggle("InstantRateDisplay", m_instant); break;
    case CMD_CONTINENTS: toggle("InstantContinentDisplay", m_continents); break;
    case CMD_OFFTIME_TIMER: toggle("OffTimeTimerDisplay", m_offTimer); break;
    case CMD_TIME_ON_OFF: toggle("TimeOnTimeOffDisplay", m_timeOnOff); break;
    case CMD_BAND_CHANGES: toggle("BandChangesDisplay", m_bandChanges); break;
    case CMD_LAST_CHANGES: toggle("LastBandChangesElapsedTimeDisplay", m_lastChanges); break;
    case CMD_RATIOS: toggle("QsoMultRatiosDisplay", m_ratios); break;
    case CMD_DISTANCES: toggle("DistanceDataDisplay", m_distances); break;
    case CMD_FILTER_ALL:
    case CMD_FILTER_CURRENT:
    case CMD_FILTER_QSO:
        m_options.bandModeDisplay = command == CMD_FILTER_ALL ? 0 : command == CMD_FILTER_CURRENT ? 1 : 2;
        APP_writeSettingInt("Rate", "BandModeDisplay", m_options.bandModeDisplay);
        break;
    case CMD_UNIT_QSO:
    case CMD_UNIT_QSO_POINTS:
    case CMD_UNIT_POINTS_QSO:
    case CMD_UNIT_SCORE:
        m_options.unit = command == CMD_UNIT_QSO ? 0 : command == CMD_UNIT_QSO_POINTS ? 1 : command == CMD_UNIT_POINTS_QSO ? 2 : 3;
        APP_writeSettingInt("Rate", "Unit", m_options.unit);
        break;
    case CMD_METHOD_SAME_BAND:
    case CMD_METHOD_QUIT:
        m_options.lastChangeMethod = command == CMD_METHOD_QUIT ? 1 : 0;
        APP_writeSettingInt("Rate", "LastBandChangesElapsedTimeMethod", m_options.lastChangeMethod);
        break;
    case CMD_ALARM_OTHER: {
        // The dialog works in minutes and the setting in seconds. The dialog starts from the whole
        // minutes of the present alarm, so 90 seconds is offered as 1. An answer of 0 means
        // cancelled.
        const int minutes = askMinutes(COffThresholdDlg::MODE_ALARM, OffTimeAlarm() / 60);
        if (minutes > 0 && minutes * 60 != OffTimeAlarm())
            APP_writeSettingInt("Rate", "OffTimeAlarm", minutes * 60);
        break;
    }
    case CMD_MINOFF_RULE:
    case CMD_MINOFF_OTHER: {
        int minutes = command == CMD_MINOFF_RULE ? RULES_getMinOffTimeMinutes()
                                                 : askMinutes(COffThresholdDlg::MODE_THRESHOLD, LOG_getMinOffTime());
        // A contest rule of 0 minutes or a cancelled dialog leaves the threshold alone, and an
        // unchanged value saves the new computation.
        if (minutes > 0 && minutes != LOG_getMinOffTime()) {
            // The log and the operating-time index are each told the threshold, and OPTIME_compute
            // has to follow them. Without it the ON and OFF times would still be those of the old
            // threshold.
            LOG_setMinOffTime(minutes);
            OPTIME_setMinOffTime(minutes);
            OPTIME_compute();
        }
        break;
    }
    default:
        if (command >= CMD_SHIFT_FIRST && command < CMD_SHIFT_FIRST + 5) {
            m_options.shiftTime = kRateWndShiftValues[command - CMD_SHIFT_FIRST];
            APP_writeSettingInt("Rate", "ShiftTime", m_options.shiftTime);
        } else if (command >= CMD_ALARM_FIRST && command < CMD_ALARM_FIRST + 8) {
            const int alarm = kRateWndAlarmSeconds[command - CMD_ALARM_FIRST];
            if (alarm != OffTimeAlarm())
                APP_writeSettingInt("Rate", "OffTimeAlarm", alarm);
        } else {
            for (int i = 0; i < 12; ++i)
                if (command == kMinOffCommands[i]) {
                    // The place in the table gives the minutes: command 33152 at index 3 means 20.
                    const int minutes = 5 * (i + 1);
                    if (minutes != LOG_getMinOffTime()) {
                        LOG_setMinOffTime(minutes);
                        OPTIME_setMinOffTime(minutes);
                        OPTIME_compute();
                    }
                }
        }
        break;
    }
    update();
}

// Checks and enabled states are taken afresh from the options, the log and the rules each time the
// menu is built. The actions call OnCommand directly.
void CRateWnd::BuildMenu(QMenu& menu)
{
    auto add = [this](QMenu& into, const QString& text, int command, bool checkable, bool checked, bool enabled) {
        QAction* a = into.addAction(text, this, [this, command] { OnCommand(command); });
        a->setData(command);
        a->setCheckable(checkable);
        a->setChecked(checked);
        a->setEnabled(enabled);
        return a;
    };
    // With seconds set, the argument called minutes holds seconds: 420 reads "Other (7 mins)...",
    // and whatever is below 120 reads as 1 min. The alarm is passed that way, the threshold in
    // real minutes.
    auto other = [](int minutes, bool seconds) {
        const int value = seconds ? minutes / 60 : minutes;
        const bool one = seconds ? minutes < 120 : minutes < 2;
        if (one)
            return QString::fromStdString(APP_string(58104, "Other (1 min)..."));
        return QString::fromStdString(rateWndFormat(58103, "Other (%d mins)...", value));
    };
    add(menu, QStringLiteral("Copy as image"), CMD_COPY_IMAGE, false, false, true);
    menu.addSeparator();
    add(menu, QStringLiteral("Instant rate moving graph"), CMD_INSTANT, true, m_instant, true);
    // An entry whose pane this contest cannot show appears unchecked and disabled, but the user's
    // flag keeps its value for a contest that can.
    add(menu, QStringLiteral("Instant continents distribution"), CMD_CONTINENTS, true, m_continents && canShowContinents(),
        canShowContinents());
    add(menu, QStringLiteral("Off-time timer"), CMD_OFFTIME_TIMER, true, m_offTimer, true);
    add(menu, QStringLiteral("Time ON / Time OFF"), CMD_TIME_ON_OFF, true, m_timeOnOff, true);
    add(menu, QStringLiteral("Band changes"), CMD_BAND_CHANGES, true, PaneShown(CMD_BAND_CHANGES), canShowBandChanges());
    add(menu, QStringLiteral("Band changes elapsed times"), CMD_LAST_CHANGES, true, PaneShown(CMD_LAST_CHANGES),
        canShowLastChanges());
    add(menu, QStringLiteral("QSO/Mult ratios"), CMD_RATIOS, true, PaneShown(CMD_RATIOS), canShowRatios());
    add(menu, QStringLiteral("Distances data"), CMD_DISTANCES, true, PaneShown(CMD_DISTANCES), canShowDistances());
    menu.addSeparator();
    QMenu* filter = menu.addMenu(QStringLiteral("Band/Mode"));
    add(*filter, QStringLiteral("All"), CMD_FILTER_ALL, true, m_options.bandModeDisplay == 0, true);
    add(*filter, QStringLiteral("Current"), CMD_FILTER_CURRENT, true, m_options.bandModeDisplay == 1, true);
    add(*filter, QStringLiteral("According to QSO"), CMD_FILTER_QSO, true, m_options.bandModeDisplay == 2, true);
    QMenu* unit = menu.addMenu(QStringLiteral("Unit"));
    add(*unit, QStringLiteral("QSO / h"), CMD_UNIT_QSO, true, m_options.unit == 0, true);
    add(*unit, QStringLiteral("QSO.Points / h"), CMD_UNIT_QSO_POINTS, true, m_options.unit == 1, true);
    add(*unit, QStringLiteral("Points / QSO"), CMD_UNIT_POINTS_QSO, true, m_options.unit == 2, true);
    add(*unit, QStringLiteral("Points / h"), CMD_UNIT_SCORE, true, m_options.unit == 3, true);
    QMenu* shift = menu.addMenu(QStringLiteral("Moving graph period"));
    // The period serves both graphs, so the submenu stays usable while either of them is shown.
    shift->setEnabled(PaneShown(CMD_INSTANT) || PaneShown(CMD_CONTINENTS));
    for (int i = 0; i < 5; ++i)
        add(*shift, QStringLiteral("%1 mins").arg(kRateWndShiftValues[i]), CMD_SHIFT_FIRST + i, true,
            m_options.shiftTime == kRateWndShiftValues[i], true);
    QMenu* alarm = menu.addMenu(QStringLiteral("Off-time alarm"));
    alarm->setEnabled(m_offTimer);
    const int alarmNow = OffTimeAlarm();
    bool alarmFixed = false;
    for (int i = 0; i < 8; ++i) {
        const int m = kRateWndAlarmSeconds[i] / 60;
        add(*alarm, m == 1 ? QStringLiteral("1 min") : QStringLiteral("%1 mins").arg(m), CMD_ALARM_FIRST + i, true,
            alarmNow == kRateWndAlarmSeconds[i], true);
        alarmFixed = alarmFixed || alarmNow == kRateWndAlarmSeconds[i];
    }
    // "Other" carries the check mark, and the present value in its text, when no fixed entry
    // matches: an alarm of 420 seconds, for example, is not in the table.
    add(*alarm, alarmFixed ? QStringLiteral("Other...") : other(alarmNow, true), CMD_ALARM_OTHER, true, !alarmFixed, true);
    QMenu* threshold = menu.addMenu(QStringLiteral("Off-time calculation threshold"));
    threshold->setEnabled(m_timeOnOff);
    const int minOff = LOG_getMinOffTime();
    add(*threshold, QStringLiteral("Apply the contest rule"), CMD_MINOFF_RULE, false, false, true);
    bool thresholdFixed = false;
    for (int i = 0; i < 12; ++i) {
        const int m = 5 * (i + 1);
        add(*threshold, m == 60 ? QStringLiteral("1 hour") : QStringLiteral("%1 mins").arg(m), kMinOffCommands[i], true,
            minOff == m, true);
        thresholdFixed = thresholdFixed || minOff == m;
    }
    add(*threshold, thresholdFixed ? QStringLiteral("Other...") : other(minOff, false), CMD_MINOFF_OTHER, true,
        !thresholdFixed, true);
    QMenu* method = menu.addMenu(QStringLiteral("Band changes elapsed times"));
    method->setEnabled(PaneShown(CMD_LAST_CHANGES));
    add(*method, QStringLiteral("Time between QSO on the same band"), CMD_METHOD_SAME_BAND, true,
        m_options.lastChangeMethod == 0, true);
    add(*method, QStringLiteral("Time since the previous band was quit"), CMD_METHOD_QUIT, true,
        m_options.lastChangeMethod == 1, true);
}

void CRateWnd::contextMenuEvent(QContextMenuEvent* event)
{
    using Answer = int (*)(int, int);
    // The dialog is installed when askMinutes still holds noMinutes; a function set by someone
    // else stays in place. It has to happen before the menu is tracked, because its commands may
    // ask for minutes.
    if (const Answer* answer = askMinutes.target<Answer>(); answer && *answer == &noMinutes)
        askMinutes = [this](int mode, int minutes) {
            COffThresholdDlg dialog(this);
            dialog.m_mode = mode;
            dialog.m_minutes = minutes;
            // 0 reports a cancelled dialog. It cannot be mistaken for an answer, as the dialog
            // accepts nothing below 1.
            return dialog.exec() == QDialog::Accepted ? dialog.m_minutes : 0;
        };
    QMenu menu(this);
    BuildMenu(menu);
    BuildContextMenu(menu);
    AppendHelpMenuItem(menu);
    TrackContextMenu(menu, event->globalPos());
}

// Asks for one number of minutes, either the alarm or the calculation threshold. The caller sets
// m_mode and m_minutes between construction and exec(), because showEvent reads them, and takes
// the answer from m_minutes.
COffThresholdDlg::COffThresholdDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Off-time"));
    auto* grid = new QGridLayout(this);
    m_threshold = new QLabel(QStringLiteral("Calculation threshold (in minutes):"), this);
    m_alarm = new QLabel(QStringLiteral("Alarm (in minutes):"), this);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("edit1353"));
    grid->addWidget(m_threshold, 0, 0);
    // Both labels share the first cell; showEvent makes the one for the mode visible.
    grid->addWidget(m_alarm, 0, 0);
    grid->addWidget(m_edit, 0, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    grid->addWidget(buttons, 1, 0, 1, 2);
    // OK closes the dialog after Accept has approved the text. Otherwise it stays open with the
    // entry as typed.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (Accept())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void COffThresholdDlg::showEvent(QShowEvent* event)
{
    m_threshold->setVisible(m_mode != MODE_ALARM);
    m_alarm->setVisible(m_mode == MODE_ALARM);
    m_edit->setText(QString::number(m_minutes));
    QDialog::showEvent(event);
}

// Takes the text over into m_minutes, or reports the allowed range and leaves the old value. Empty
// text and text that is no whole number fail through ok. Spaces at the ends are ignored, so " 45 "
// passes, while 0 and 121 are refused.
bool COffThresholdDlg::Accept()
{
    bool ok = false;
    const int value = m_edit->text().trimmed().toInt(&ok);
    if (!ok || value < 1 || value > 120) {
        platform::messageBox("Please enter an integer between 1 and 120.", "Off-time");
        return false;
    }
    m_minutes = value;
    return true;
}
