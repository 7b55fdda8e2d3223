/*
 * Shows one radio's window: a VFO readout above either a band map or a spot list, chosen by m_tab.
 * Create sets up fonts, settings, tabs and the callbacks through which other code asks for this
 * window's spots. Each paint recomputes the layout and records hot rectangles with pointers to
 * what was drawn, and the mouse, tooltip and menu code looks things up in those records. Spot
 * pointers can therefore outlive their spots, and the code that acts on one asks BANDMAP_isSpot
 * first. Option changes go through SaveSettings, which writes the settings of the tab that is
 * showing.
 */
#include "radio/ui/radio_wnd.h"

#include "foundation/ui/qt_platform.h"
#include "app/window_table.h"
#include "cluster/spot_store.h"
#include "foundation/band_utils.h"
#include "foundation/frame_messages.h"
#include "foundation/frame_status_text_access.h"
#include "foundation/frame_text_command_hooks.h"
#include "platform/hook_default.h"
#include "foundation/settings_store.h"
#include "foundation/string_table.h"
#include "foundation/text_utils.h"
#include "foundation/ui/folder_tab_ctrl.h"
#include "foundation/ui/sun_icon.h"
#include "log/file/log_accessors.h"
#include "maps/hamcap_link.h"
#include "network/protocol_messages.h"
#include "platform/post_queue.h"
#include "ports/ports_config.h"
#include "ports/radio_model_traits.h"
#include "radio/band_markers.h"
#include "radio/band_plan.h"
#include "radio/band_segments.h"
#include "radio/drivers/rigctld/omnirig_link.h"
#include "radio/radio_manager.h"
#include "radio/radio_state.h"
#include "rules/contest_ids.h"
#include "rules/output_facts.h"
#include "rules/rules_access.h"
#include "rules/rules_tables.h"
#include "station/entry_state.h"
#include "station/status_list_state.h"

#include <QContextMenuEvent>
#include <QImage>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QStyle>
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>

namespace {

// Without the band map's dialog nothing opens.
constexpr auto kNoOpener = [](QWidget*, int) {};

// Holds the opener in a function-local static, so it exists from the first call whatever the order
// of static initialisation. It starts as kNoOpener, not as an empty std::function, which would
// throw when the menu's Properties command calls it.
std::function<void(QWidget*, int)>& bandmapPropertiesOpener()
{
    static std::function<void(QWidget*, int)> opener = kNoOpener;
    return opener;
}

QFont radioWndFont(const char* face, int points, int weight, bool italic)
{
    QFont font(QString::fromLatin1(face));
    font.setPointSize(points);
    font.setWeight(QFont::Weight(weight));
    font.setItalic(italic);
    return font;
}

// Ties a band map option to its settings key and its default text. ReadSettings and SaveSettings
// both walk the table of these, so an option added there is loaded and stored without further
// code.
struct RadioDisplayKey {
    int tagBANDMAP_VIEW_OPTIONS::*member;
    const char* key;
    const char* factory;
};
// The same idea for the list's options, which are bool and not int and so need their own member
// pointer type. There is no default column: ReadSettings uses "0" for each of them.
struct RadioListKey {
    bool tagSPOTLIST_OPTIONS::*member;
    const char* key;
};
const RadioListKey kListKeys[] = {
    {&tagSPOTLIST_OPTIONS::exchange, "ListDisplayExchange"},
    {&tagSPOTLIST_OPTIONS::spotQuality, "ListDisplaySpotQuality"},
    {&tagSPOTLIST_OPTIONS::sun, "ListDisplaySun"},
    {&tagSPOTLIST_OPTIONS::hideDupes, "ListDisplayHideDupes"},
    {&tagSPOTLIST_OPTIONS::multsOnly, "ListDisplayMultsOnly"},
    {&tagSPOTLIST_OPTIONS::khzOnly, "ListDisplayKhz"},
    {&tagSPOTLIST_OPTIONS::heading, "ListDisplayHeading"},
    {&tagSPOTLIST_OPTIONS::longPath, "ListDisplayLp"},
    {&tagSPOTLIST_OPTIONS::localSpotsOnTop, "ListLocalSpotsOnTop"},
};

const RadioDisplayKey kBandMapKeys[] = {
    {&tagBANDMAP_VIEW_OPTIONS::displayExchange, "DisplayExchange", "0"},
    {&tagBANDMAP_VIEW_OPTIONS::displaySpotQuality, "DisplaySpotQuality", "0"},
    {&tagBANDMAP_VIEW_OPTIONS::displayHeading, "DisplayHeading", "0"},
    {&tagBANDMAP_VIEW_OPTIONS::displayLp, "DisplayLp", "0"},
    {&tagBANDMAP_VIEW_OPTIONS::displaySun, "DisplaySun", "0"},
    {&tagBANDMAP_VIEW_OPTIONS::displayKhz, "DisplayKhz", "0"},
    {&tagBANDMAP_VIEW_OPTIONS::displayCqCursor, "DisplayCqCursor", "1"},
    {&tagBANDMAP_VIEW_OPTIONS::displayQsyCursor, "DisplayQsyCursor", "0"},
    {&tagBANDMAP_VIEW_OPTIONS::displayMarkers, "DisplayMarkers", "1"},
    {&tagBANDMAP_VIEW_OPTIONS::displaySegments, "DisplaySegments", "1"},
};

// Pairs of menu command and scale value. The menu shows half the value, so 2 reads "1:1" and 60
// reads "30:1". The wheel can also reach even values that are not in this table, such as 6, and
// then no scale item is checked.
const int kScaleCommands[][2] = {{32895, 2},  {32896, 4},  {32897, 8},  {32898, 16}, {32901, 24},
                                 {33379, 32}, {33376, 40}, {33377, 50}, {33378, 60}};

// Colours are packed with red in the lowest byte: 0xFDEAB1 becomes red 0xB1, green 0xEA, blue
// 0xFD. A value written the usual RRGGBB way would come out with red and blue swapped.
QColor bandMapColor(uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

// True for the window's CQ and QSY labels (origins 4 and 6) and for markers. They share the spot
// structure and the hot rectangles, but they are not handled as spots of the store, so callers use
// this to skip deletion and the spot-only grab flags.
bool isRadioWndLabel(const tagBANDMAP_SPOT* s) { return s->nOrigin == 4 || s->nOrigin == 6 || s->nOrigin == SPOT_ORIGIN_MARKER; }

uintptr_t radioGrabBit(int radio) { return radio == 1 ? GRAB_RADIO2 : GRAB_RADIO1; }

// Gives 0 to 1439, UTC, the clock against which SpotAgeMinutes measures a spot's time text.
int utcMinuteOfDay()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc {};
    gmtime_r(&now, &utc);
    return utc.tm_hour * 60 + utc.tm_min;
}

// The distance comes in km and is converted on demand; adding 0.5 before the cast rounds it, so
// 100 km gives 62.14 + 0.5, cut to 62 mi. The degree sign is the single byte B0, so the text is
// 8-bit text and not UTF-8.
std::string markerHeadingText(int bearing, int distance)
{
    char text[48];
    if (LOG_getDistancesInMiles())
        std::snprintf(text, sizeof text, "Az %d\xB0 %d mi", bearing, int(distance * 0.621371192237334 + 0.5));
    else
        std::snprintf(text, sizeof text, "Az %d\xB0 %d km", bearing, distance);
    return text;
}

// The tooltip builder ends each optional line with a line break without knowing whether another
// follows; this removes what is left over at the end.
void trimTrailingLineBreaks(std::string& text)
{
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
}

} // namespace

// Both callbacks registered in Create capture this, so they are replaced by empty functions before
// the object goes away. m_tabs is set in Create ahead of the walker's registration, so a window
// that never got that far leaves the radio's walker alone.
CRadioWnd::~CRadioWnd()
{
    BANDMAP_setSpotCollector(GetIndex(), {});
    if (m_tabs)
        BANDMAP_setNextSpotWalker(m_radio, {});
}

// Gives the requested face names fallbacks for systems that lack them. The static initialiser runs
// the lambda once per process, however many radio windows are created. Create calls this before it
// builds and measures fonts, since m_box is derived from the metrics of the substituted faces.
void CRadioWnd::InstallFontSubstitutes()
{
    static const bool done = [] {
        QFont::insertSubstitutions(QStringLiteral("Digital Readout Upright"),
                                   {QStringLiteral("DSEG7 Classic"), QStringLiteral("DejaVu Sans Mono")});
        QFont::insertSubstitutions(QStringLiteral("andale mono"),
                                   {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")});
        QFont::insertSubstitutions(QStringLiteral("arial"), {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
        QFont::insertSubstitutions(QStringLiteral("Arial black"),
                                   {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
        // Left to fontconfig, these two resolve to URW faces that Debian installs as Type 1
        // beside their OpenType copies, and the Type 1 files are the ones opened: slow to
        // load, and hinted worse on screen.
        QFont::insertSubstitutions(QStringLiteral("times new roman"),
                                   {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")});
        QFont::insertSubstitutions(QStringLiteral("courier new"),
                                   {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")});
        return true;
    }();
    (void)done;
}

// The order of the steps matters. The font substitutes come before the first metrics, m_qtcContest
// before ReadSettings, which uses it to mask the QTC options, and ReadSettings before SelectTab,
// which needs the stored m_tab. The callbacks are registered last, when the state they read is in
// place.
bool CRadioWnd::Create(QWidget* parent, int index)
{
    InstallFontSubstitutes();
    m_radio = index == QX_WND_RADIO2 ? 1 : 0;
    m_qtcContest = RULES_usesQtcs() != 0;
    m_cqLabel.nOrigin = 4;
    m_qsyLabel.nOrigin = 6;
    SetBackground(childwnd::rgb(0xB1, 0xEA, 0xFD));
    setSizeSteps(8, 8);
    const tagWINDOW_TABLE_ENTRY* e = WNDTABLE_get(index);
    const bool ok = CreateInfoWindow(parent, e->settingsName, e->titleId, APP_string(unsigned(e->titleId), e->title),
                                     e->helpTopic, childwnd::Rect {e->left, e->top, e->right, e->bottom}, index,
                                     e->titleBar, e->resizable, e->vScroll, e->hScroll);
    SetFontSize(0);
    m_labelFont = radioWndFont("Arial black", 6, 400, false);
    m_digitFont = radioWndFont("Digital Readout Upright", 14, 800, false);
    const QFontMetrics digits(m_digitFont), labels(m_labelFont);
    // Two label lines high, and never lower than the digits with the 2 pixels they are
    // lowered by and the frame: scaled screens round the two fonts apart, and the digits
    // (their decimal points) and the labels were cut at the frame.
    m_box = tagVFO_RECT {5, 5, digits.horizontalAdvance(QStringLiteral("99999.999.9 ")) +
                                   labels.horizontalAdvance(QStringLiteral(" VFO A")) + 10,
                         5 + std::max(2 * labels.height() + 2, digits.height() + 4)};
    // Never narrower than one readout field.
    setMinimumSize(m_box.right + (width() - ClientRect().width()) + 10, 200);
    ReadSettings();
    m_tabs = new CFolderTabCtrl(this);
    m_tabs->Create(0, QRect(0, 0, width(), tabStripHeight()), this, 15000);
    m_tabs->SetTabs(QString::fromStdString(APP_string(58117, "Bandmap\nList")));
    m_tabs->SetTabColor(0xFDEAB1);
    m_tabs->SelectTab(m_tab);
    placeTabStrip();
    // The test for a negative index is needed because SetTab clamps its argument: -1 would become
    // 0 and switch to the band map.
    connect(m_tabs, &CFolderTabCtrl::tabClicked, this, [this](const FolderTabNotify& n) {
        if (n.index >= 0)
            SetTab(n.index);
    });
    m_listRepeat = new QTimer(this);
    m_listRepeat->setSingleShot(true);
    connect(m_listRepeat, &QTimer::timeout, this, [this] { onListRepeat(); });
    m_toolTipCreated = m_toolTip.Create(this);
    // A hidden window contributes nothing. Otherwise the answer follows the showing tab: the list
    // offers the rows it has drawn, the band map the spots between the limits of its last paint.
    // The collector is keyed by window index, while the walker below is keyed by radio number.
    BANDMAP_setSpotCollector(index, [this](const char* text, std::vector<tagBANDMAP_SPOT*>& out) {
        if (!isVisible())
            return;
        if (m_tab == 1)
            collectListRows(text, out);
        else
            BANDMAP_collectSpotsMatching(m_radio, m_visibleLow, m_visibleHigh, text, out);
    });
    // The return value says whether the list handled the request, not whether it found a spot.
    // False leaves grabbed untouched; true can come with a null grabbed when there is no row to go
    // to.
    BANDMAP_setNextSpotWalker(m_radio, [this](bool up, int includeWorked, tagBANDMAP_SPOT*& grabbed) {
        if (m_tab != 1 || !isVisible())
            return false;
        grabbed = GrabNextListSpot(up, includeWorked != 0);
        return true;
    });
    return ok;
}

// Gives "RADIO1" or "RADIO2"; both tabs of a window keep their settings in this one section, which
// is why the list's keys carry a "List" prefix.
std::string CRadioWnd::GetSettingsSection() const { return "RADIO" + std::to_string(GetIndex() == QX_WND_RADIO2 ? 2 : 1); }

// A size of 0 means the stored size, "8 0" if there is none, and is not written back; another size
// is applied and saved. The five drawing fonts are then rebuilt from the resulting size and serif
// choice, so they must be set after CreateContentFont.
void CRadioWnd::SetFontSize(int size)
{
    if (size) {
        CreateContentFont("", size, 800, 0);
        SaveFontSize(size);
    } else {
        CreateContentFont("", LoadFontSize("8 0"), 800, 0);
    }
    const int points = GetFontSize();
    const bool serif = IsSerif();
    const char* sans = serif ? "times new roman" : "arial";
    const char* mono = serif ? "courier new" : "andale mono";
    // The index of a font is its meaning elsewhere: 0 is the proportional font of the scale and
    // footer, 1 to 4 are fixed-width as regular, italic, bold and bold italic. drawSpots picks
    // among the last four by a spot's state.
    m_fonts[0] = radioWndFont(sans, points, 400, false);
    m_fonts[1] = radioWndFont(mono, points, 400, false);
    m_fonts[2] = radioWndFont(mono, points, 400, true);
    m_fonts[3] = radioWndFont(mono, points, 800, false);
    m_fonts[4] = radioWndFont(mono, points, 800, true);
}

// A colour's position in the table is the number the drawing code passes to color(): 0 is the
// background, 7 the lines, 12 and 13 the active and non-active VFO backgrounds, 17 the RIT light.
// Inserting an entry in the middle would shift the ones after it, so new colours belong at the
// end.
void CRadioWnd::RegisterColors()
{
    struct Entry {
        uint32_t colour;
        int id;
        const char* name;
    };
    const Entry entries[] = {
        {0xFDEAB1, 58267, "Background"},
        {0x000000, 58269, "Text"},
        {0x000000, 58270, "Not worked"},
        {0x00A000, 57652, "New country"},
        {0xC00000, RULES_getNewMultiplierTextId(), "New zone"},
        {0x0000FF, 58338, "New double mult"},
        {0x808080, 0, "Dupe"},
        {0x000000, 0, "Line"},
        {0xFDEAB1, 0, "Comments background"},
        {0x000000, 0, "Comments text"},
        {0x5A5A64, 0, "VFO area background"},
        {0x000000, 0, "VFO text"},
        {0x64DCDC, 0, "Active VFO background"},
        {0xC8C8C8, 0, "Non-active VFO background"},
        {0x0000FF, 0, "Active VFO 3D effect top-left"},
        {0x008080, 0, "Non-active VFO 3D effect top-left"},
        {0x000000, 0, "VFO 3D effect bottom-right"},
        {0x2068FF, 0, "RIT LED"},
    };
    int index = 0;
    for (const Entry& e : entries)
        RegisterColor(index++, e.colour, e.id, e.name);
    // Comes after the loop because the whole table has to be registered before colours are loaded
    // for it.
    LoadColors();
}

// An index outside the registered colours gives black, so painting before the colours are
// registered does not read past the vector.
QColor CRadioWnd::color(int index) const
{
    const auto& colors = Colors();
    return bandMapColor(index >= 0 && size_t(index) < colors.size() ? colors[size_t(index)] : 0);
}

// Settings.

void CRadioWnd::ReadSettings()
{
    const std::string section = GetSettingsSection();
    // Anything but exactly "0" counts as on, including text that is not a number. The result is
    // always 0 or 1, which the toggles rely on when they invert it.
    auto readBool = [&section](const char* key, const char* factory) {
        std::string text;
        QxSettings().GetSettingStringByName(section.c_str(), key, factory, text);
        return text == "0" ? 0 : 1;
    };
    std::string scale;
    QxSettings().GetSettingStringByName(section.c_str(), "VerticalScale", "8", scale);
    // Text that is not a number gives 0 from atoi and so ends up as scale 2, and 100 becomes 60.
    // These are the limits OnWheel keeps too.
    m_options.scale = std::clamp(std::atoi(scale.c_str()), 2, 60);
    for (const RadioDisplayKey& k : kBandMapKeys)
        m_options.*(k.member) = readBool(k.key, k.factory);
    // Outside a QTC contest the option is forced off without reading its key, so the painting code
    // can test it without asking for the contest again.
    m_options.displayQtc = m_qtcContest ? readBool("DisplayQtc", "0") : 0;
    m_displayTimeAndSpotter = readBool("DisplayTimeAndSpotter", "1");
    m_displayComments = readBool("DisplayComments", "1");
    m_displayRit = readBool("DisplayRit", "1");
    tagSPOTLIST_OPTIONS& o = m_list.options;
    for (const RadioListKey& k : kListKeys)
        o.*(k.member) = readBool(k.key, "0") != 0;
    o.qtc = m_qtcContest && readBool("ListDisplayQtc", "0");
    o.qtcersOnly = m_qtcContest && readBool("ListDisplayQtcersOnly", "0");
    std::string text;
    QxSettings().GetSettingStringByName(section.c_str(), "ListDisplayOrder", "0", text);
    o.order = std::clamp(std::atoi(text.c_str()), 0, 5);
    QxSettings().GetSettingStringByName(section.c_str(), "ListSpotQualityFilter", "VQB?", text);
    m_list.filter.Parse(text);
    // The filter has to be parsed before this line. While it is inactive, quality sorting is
    // switched off regardless of the stored value, and SaveSettings skips the key in that state,
    // so the user's choice survives until the filter is active again.
    o.disableQualitySorting = m_list.filter.IsActive() ? readBool("ListDisableSpotQualitySorting", "0") != 0 : true;
    QxSettings().GetSettingStringByName(section.c_str(), "Tab", "0", text);
    m_tab = std::clamp(std::atoi(text.c_str()), 0, 1);
    // The second heading field holds a distance in these contests.
    if (RULES_usesVhfPrefix())
        m_options.displayLp = 0, o.longPath = false;
}

// Writes the options of the showing tab, then the three display switches that both tabs share. A
// change to the hidden tab's options would not be stored, so code that alters an option should do
// so while its tab is showing, as the two menus do.
void CRadioWnd::SaveSettings() const
{
    const std::string section = GetSettingsSection();
    auto write = [&section](const char* key, int value) {
        QxSettings().WriteSettingStringByName(section.c_str(), key, std::to_string(value).c_str());
    };
    if (m_tab == 0) {
        write("VerticalScale", m_options.scale);
        for (const RadioDisplayKey& k : kBandMapKeys)
            write(k.key, m_options.*(k.member) ? 1 : 0);
        // Outside a QTC contest displayQtc was forced to 0 on reading; writing it here would
        // overwrite the stored choice.
        if (m_qtcContest)
            write("DisplayQtc", m_options.displayQtc ? 1 : 0);
    } else {
        const tagSPOTLIST_OPTIONS& o = m_list.options;
        for (const RadioListKey& k : kListKeys)
            write(k.key, o.*(k.member) ? 1 : 0);
        write("ListDisplayQtc", o.qtc ? 1 : 0);
        write("ListDisplayQtcersOnly", o.qtcersOnly ? 1 : 0);
        write("ListDisplayOrder", o.order);
        QxSettings().WriteSettingStringByName(section.c_str(), "ListSpotQualityFilter", m_list.filter.Format().c_str());
        if (m_list.filter.IsActive())
            write("ListDisableSpotQualitySorting", o.disableQualitySorting ? 1 : 0);
    }
    write("DisplayRit", m_displayRit ? 1 : 0);
    write("DisplayTimeAndSpotter", m_displayTimeAndSpotter ? 1 : 0);
    write("DisplayComments", m_displayComments ? 1 : 0);
}

// Takes the value as it is, so callers must keep it within 2 to 60: the menu passes table values
// and OnWheel clamps. SaveSettings stores the scale only with the band map showing, which is where
// both of them work.
void CRadioWnd::SetScale(int value)
{
    m_options.scale = value;
    SaveSettings();
    update();
}

// Spots.

uint32_t CRadioWnd::SpotColor(const tagBANDMAP_SPOT& spot) const
{
    // Returns the packed colour, which callers pass through bandMapColor. The cast to size_t turns
    // a negative index into a huge one, so the single comparison catches both ends and gives
    // black.
    const auto& colors = Colors();
    const size_t index = size_t(BANDMAP_spotColorIndex(spot));
    return index < colors.size() ? colors[index] : 0;
}

int CRadioWnd::SpotAgeMinutes(const tagBANDMAP_SPOT& spot) const { return BANDMAP_spotAgeMinutes(spot.szTime, utcMinuteOfDay()); }

// Builds the band map label from the enabled parts. A local spot with a QSX frequency and headings
// 50 and 230 reads "~*CALL 50°/230°" when heading and long path are on; a skimmer spot starts with
// "#". The text is 8-bit, and drawSpots converts it before measuring and drawing.
std::string CRadioWnd::spotText(const tagBANDMAP_SPOT& s) const
{
    std::string text = s.nOrigin == SPOT_ORIGIN_LOCAL ? "~" : s.nOrigin == SPOT_ORIGIN_SKIMMER ? "#" : "";
    if (s.dwQsxFrequency)
        text += "*";
    text += s.szCall;
    char part[64];
    if (m_options.displayHeading && (s.nHeading || s.nHeading2)) {
        // nHeading2 has two meanings: in contests that use the VHF prefix it is a distance in km,
        // otherwise the long path bearing. So 300 shows as "300 km" or, rounded, as "186 mi" in
        // the first case.
        if (RULES_usesVhfPrefix()) {
            if (LOG_getDistancesInMiles())
                std::snprintf(part, sizeof part, " %d\xB0 %d mi", s.nHeading, int(s.nHeading2 * 0.621371192237334 + 0.5));
            else
                std::snprintf(part, sizeof part, " %d\xB0 %d km", s.nHeading, s.nHeading2);
        } else if (m_options.displayLp) {
            std::snprintf(part, sizeof part, " %d\xB0/%d\xB0", s.nHeading, s.nHeading2);
        } else {
            std::snprintf(part, sizeof part, " %d\xB0", s.nHeading);
        }
        text += part;
    }
    // In a QTC contest the QTC count takes the place of the exchange, which is then not shown even
    // if its option is on.
    if (m_qtcContest) {
        if (m_options.displayQtc && s.nQtcCount) {
            std::snprintf(part, sizeof part, " %d", s.nQtcCount);
            text += part;
        }
    } else if (m_options.displayExchange && s.szExchange[0]) {
        text += " ";
        // strnlen stops at the array's end, so an exchange that fills the array without a
        // terminating zero is not read beyond it.
        text += std::string(s.szExchange, strnlen(s.szExchange, sizeof s.szExchange));
    }
    if (m_options.displaySpotQuality && s.cQuality) {
        text += " ";
        text += s.cQuality;
    }
    return text;
}

// Painting.

void CRadioWnd::PaintClient(QPainter& p, const QRect& client)
{
    // After the translation the client's top left is 0,0, the same origin the mouse handlers
    // subtract, so hot rectangles and clicks agree. The drawing area leaves out the tab strip at
    // the bottom.
    p.save();
    p.translate(client.topLeft());
    const QRect r(0, 0, client.width(), std::max(0, client.height() - tabStripHeight()));
    // The two tabs need opposite orders. The list starts where the readout ends, so paintReadout
    // must first compute m_readout.areaBottom; the band map spans the full height and the readout
    // is painted over its top. Each branch also drops the other tab's leftovers, the scale labels
    // or the list rows.
    if (m_tab == 1) {
        m_scaleLabels.clear();
        paintReadout(p, r);
        paintList(p, QRect(r.left(), m_readout.areaBottom, r.width(), r.bottom() + 1 - m_readout.areaBottom));
    } else {
        m_list.rows.clear();
        paintBandMap(p, r);
        paintReadout(p, r);
    }
    p.restore();
}

void CRadioWnd::paintBandMap(QPainter& p, const QRect& r)
{
    // The receive frequency sits at the vertical centre yc and everything else is placed relative
    // to it by BANDMAP_yOf. The visible limits, the hot rectangles and the footer spot are reset
    // before the test for a zero frequency, so without a frequency nothing from an earlier paint
    // can be hit or collected.
    p.setFont(m_fonts[0]);
    const QFontMetrics metrics(m_fonts[0]);
    const int ascent = metrics.ascent();
    const int d = metrics.horizontalAdvance(QLatin1Char('0'));
    const uint32_t f = RADIO_getRxFrequency(m_radio);
    m_visibleLow = m_visibleHigh = 0;
    m_primary.RemoveAll();
    m_secondary.RemoveAll();
    m_segmentHotSpots.RemoveAll();
    m_footerSpot = nullptr;
    m_scaleLabels.clear();
    p.fillRect(r, color(0));
    if (f == 0)
        return;

    const int s = m_options.scale;
    // The label column is 4 digits wide for kHz only, 9 in locator contests and 6 otherwise; the
    // 15 pixels added for x0 hold the longest ticks. With digits 7 pixels wide the usual scale
    // line is at 6 * 7 + 15 = 57.
    const int w = m_options.displayKhz ? 4 * d : RULES_isLocatorContest() ? 9 * d : 6 * d;
    const int x0 = r.left() + 15 + w;
    const int top = r.top(), bottom = r.top() + r.height();
    const int yc = top + (bottom - top) / 2;
    p.setPen(color(7));
    p.drawLine(x0, top, x0, bottom);
    p.setPen(color(12));
    p.drawLine(r.left(), yc, r.left() + r.width(), yc);

    const tagBANDMAP_SCALE scale = BANDMAP_computeScale(f, yc, top, bottom, s);
    const int h = LineHeight();
    // The readout is drawn over the scale's top afterwards: a label that would sit partly
    // under it is left out rather than shown cut in half.
    const int readoutBottom =
        VFO_layout(m_box, r.top(), r.left() + r.width(), RADIO_hasRit(m_radio) && m_displayRit).areaBottom;
    for (const tagBANDMAP_TICK& t : scale.ticks) {
        p.setPen(color(7));
        p.drawLine(x0, t.y, x0 - t.length, t.y);
        // Only the 15-pixel ticks carry a label. With a line height of 12 the label starts 7
        // pixels above its tick, so if the readout ends at 40 a tick at 46 stays unlabelled and
        // one at 47 gets its text.
        if (t.length == 15 && t.y - h / 2 - 1 >= readoutBottom) {
            p.setPen(color(1));
            m_scaleLabels.emplace_back(0, t.y - h / 2 - 1, w, h + 2);
            p.drawText(m_scaleLabels.back(), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                       QString::fromStdString(BANDMAP_tickLabel(t.khz, m_options.displayKhz)));
        }
    }
    const uint32_t low = scale.visibleLow, high = scale.visibleHigh;
    // The view can straddle a band edge, so the band is sought at the low end, then at the high
    // end, then at the receive frequency. With no band at any of them the visible limits stay 0
    // and markers, segments, spots and footer are left out, while the scale and pointers still
    // appear.
    int band = TOOLS_getBandFromFrequency(low);
    if (band < 0)
        band = TOOLS_getBandFromFrequency(high);
    if (band < 0)
        band = TOOLS_getBandFromFrequency(f);
    if (band >= 0) {
        m_visibleLow = low;
        m_visibleHigh = high;
    }
    // Both tests are strict, so something exactly on the edge of the view is not drawn. Zero
    // stands for no frequency.
    auto inView = [&](uint32_t q) {
        const int y = BANDMAP_yOf(q, f, yc, s);
        return q != 0 && low < q && q < high && top < y && y < bottom;
    };

    if (band >= 0 && m_options.displayMarkers) {
        for (const auto& marker : MARKERS_getList(band))
            if (inView(marker->dwFrequency))
                drawPointer(p, x0, BANDMAP_yOf(marker->dwFrequency, f, yc, s), nullptr, marker.get());
    }
    if (band >= 0 && m_options.displaySegments) {
        // Segments are bars 4 pixels wide in five columns to the right of the scale line: column 2
        // covers x0 + 9 up to but not including x0 + 13. Ranges with another column, a zero end or
        // no overlap with the view are skipped. The hot rectangle keeps a pointer to the range so
        // that the tooltip can show its name.
        for (const tagBAND_SEGMENT_RANGE& seg : SEGMENTS_getList(band)) {
            if (seg.column < 0 || seg.column > 4 || !seg.low || !seg.high || seg.low > high || seg.high < low)
                continue;
            const int y1 = BANDMAP_yOf(seg.low, f, yc, s), y2 = BANDMAP_yOf(seg.high, f, yc, s);
            const childwnd::Rect bar {x0 + 1 + 4 * seg.column, y1, x0 + 5 + 4 * seg.column, y2};
            p.fillRect(QRect(QPoint(bar.left, bar.top), QPoint(bar.right - 1, bar.bottom - 1)), bandMapColor(seg.colour));
            m_segmentHotSpots.SetAt(bar, const_cast<tagBAND_SEGMENT_RANGE*>(&seg));
        }
    }
    const QColor active = color(12), other = color(13);
    // The label is a member because its address goes into the hot rectangles and is used after the
    // paint, by a click. Its frequency, split and mode are filled in here so that grabbing the
    // label sends the radio to this status.
    if (m_options.displayCqCursor) {
        if (const tagRADIO_STATUS* status = RADIOSTATE_get(m_radio); status && inView(status->frequency)) {
            drawPointer(p, x0, BANDMAP_yOf(status->frequency, f, yc, s), &active, &m_cqLabel);
            m_cqLabel.dwFrequency = status->frequency;
            m_cqLabel.dwQsxFrequency = status->splitFrequency;
            m_cqLabel.nMode = status->mode;
        }
    }
    // The same for the station's own pass frequency, taken from its status record. It has no
    // split, so the QSX field is cleared.
    if (m_options.displayQsyCursor) {
        if (const tagNETSTATION_STATUS* own = STATUS_getOwnRecord(); own && inView(own->passFreq)) {
            drawPointer(p, x0, BANDMAP_yOf(own->passFreq, f, yc, s), &active, &m_qsyLabel);
            m_qsyLabel.dwFrequency = own->passFreq;
            m_qsyLabel.dwQsxFrequency = 0;
            m_qsyLabel.nMode = own->mode;
        }
    }
    // Finds the VFO that is not selected. g stays 0 when that VFO is unavailable, and drawSpots
    // takes 0 as "no second frequency". The pointer is left out when both VFOs are on the same
    // frequency, and the active one is drawn after it so that it lies on top.
    const int o = RADIO_getVfo(m_radio) == 1 ? 0 : 1;
    uint32_t g = 0;
    if (!RADIO_isVfoUnavailable(m_radio, o)) {
        g = RADIO_getVfoFrequency(m_radio, o);
        const int y = BANDMAP_yOf(g, f, yc, s);
        if (g != 0 && low < g && g < high && g != f && y != 0 && top < y && y < bottom)
            drawPointer(p, x0, y, &other, nullptr);
    }
    drawPointer(p, x0, yc, &active, nullptr);
    if (band >= 0) {
        // The spots come before the footer because drawSpots sets m_footerSpot, which drawFooter
        // describes, and because the footer covers labels that reach down to it. The font is set
        // again since drawSpots leaves the last spot's font in the painter.
        drawSpots(p, r, x0, band, f, g, ascent);
        p.setFont(m_fonts[0]);
        drawFooter(p, r, band);
    }
}

// Draws a triangle whose tip points at the scale from the left, as vertical lines: 2 pixels high
// at x - 3, growing by 2 for each step left, h steps in all. A label adds a text box further left
// and a hot rectangle; without one the triangle cannot be clicked.
void CRadioWnd::drawPointer(QPainter& p, int x, int y, const QColor* pen, tagBANDMAP_SPOT* label)
{
    // A marker keeps its colours in spot fields it has no other use for here: nSunrise is the
    // colour of the triangle and the box, nSunset that of the text.
    QColor line = pen ? *pen : label && label->nOrigin == SPOT_ORIGIN_MARKER ? bandMapColor(uint32_t(label->nSunrise)) : color(7);
    p.setPen(line);
    const int h = std::max(LineHeight() - 7, 7);
    for (int i = 1; i <= h; ++i)
        p.drawLine(x - 2 - i, y - i, x - 2 - i, y + i - 1);
    if (!label)
        return;
    std::string text;
    QColor box;
    if (label->nOrigin == 4 || label->nOrigin == 6) {
        text = label->nOrigin == 4 ? "CQ" : "QSY";
        box = color(12);
    } else if (label->nOrigin == SPOT_ORIGIN_MARKER) {
        text = label->szCall;
        box = bandMapColor(uint32_t(label->nSunrise));
    }
    if (text.empty())
        return;
    const QFontMetrics metrics(p.font());
    const QString shown = qxui::fromLocal8(text);
    const int cx = metrics.horizontalAdvance(shown), cy = metrics.height();
    // The box ends just left of the triangle's base and is cx + 4 pixels wide, which leaves 2
    // pixels on each side of the text.
    const QRect frame(QPoint(x - h - cx - 6, y - h), QPoint(x - h - 2 - 1, y + h - 1));
    p.fillRect(frame, box);
    p.setPen(label->nOrigin == SPOT_ORIGIN_MARKER ? bandMapColor(uint32_t(label->nSunset)) : color(1));
    const QRect textRect(QPoint(frame.left(), y - cy / 2), QPoint(frame.right(), y + cy / 2 - 1));
    p.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, shown);
    const childwnd::Rect hot {textRect.left(), textRect.top(), textRect.right() + 1, textRect.bottom() + 1};
    // A marker whose text starts left of the window is cut off, so it goes into the secondary map.
    // ToolTipTextAt reads that as a sign to repeat the marker's name.
    if (label->nOrigin == SPOT_ORIGIN_MARKER && hot.left < 0)
        m_secondary.SetAt(hot, label);
    else
        m_primary.SetAt(hot, label);
}

// Draws the spots of the visible range with a leader line from the frequency on the scale to the
// label. The band list has to be in order of frequency: the loop stops at the first spot above the
// range, and row carries the previous label's position so that the next label is placed with
// regard to it.
void CRadioWnd::drawSpots(QPainter& p, const QRect& r, int x0, int band, uint32_t f, uint32_t g, int ascent)
{
    int row = 0;
    const int right = r.left() + r.width(), bottom = r.top() + r.height();
    const std::array<QFontMetrics, 5> metrics {QFontMetrics(m_fonts[0]), QFontMetrics(m_fonts[1]), QFontMetrics(m_fonts[2]),
                                               QFontMetrics(m_fonts[3]), QFontMetrics(m_fonts[4])};
    for (const auto& owned : BANDMAP_getBandList(band)) {
        tagBANDMAP_SPOT* spot = owned.get();
        const uint32_t F = spot->dwFrequency;
        if (F < m_visibleLow)
            continue;
        if (F > m_visibleHigh)
            break;
        const int y = BANDMAP_yOf(F, f, r.top() + (r.height()) / 2, m_options.scale);
        const int labelRow = BANDMAP_nextLabelRow(y, row, ascent);
        p.setPen(color(7));
        p.drawLine(x0, y, x0 + 21, labelRow);
        row = labelRow;
        childwnd::Rect L {x0 + 23, row - ascent / 2 - 1, right, row + ascent / 2 + 1};
        // Half the mode's bandwidth, in frequency units: a bandwidth of 2400 gives 12 units on
        // either side. A negative bandwidth counts as 0 and then just an exact match is accepted.
        const uint32_t tolerance = uint32_t(std::max(0, BANDMAP_getSpotBandwidth(spot->nMode)) / 200);
        const bool multiplier = spot->bMult1 || spot->bMult2 || spot->bMult3;
        int font;
        bool atRadio = false, atOther = false;
        // The larger value is the minuend because the frequencies are unsigned and would wrap. The
        // radio's own frequency is tested before the other VFO, so a spot near both counts as at
        // the radio. If several spots are within tolerance, the last one, highest in frequency,
        // ends up in the footer.
        if ((F > f ? F - f : f - F) <= tolerance) {
            atRadio = true;
            m_footerSpot = spot;
            font = spot->bNewQso ? 3 : 4;
        } else if (g && (F > g ? F - g : g - F) <= tolerance) {
            atOther = true;
            // The fonts tell the state: bold near a VFO, italic when the spot is not a new QSO. A
            // multiplier away from both VFOs is bold upright in either case.
            font = spot->bNewQso ? 3 : 4;
        } else if (!multiplier) {
            font = spot->bNewQso ? 1 : 2;
        } else {
            font = 3;
        }
        // A label pushed below the window can be neither seen nor clicked: only its leader
        // line is drawn, so that a crowded band costs one pass and few texts.
        if (L.top >= bottom)
            continue;
        // The icon takes a square as high as the label. If no icon is drawn the width is 0 and the
        // text keeps its place.
        if (m_options.displaySun && !RULES_isVhfDisplay())
            if (const int w = SUN_drawStateIcon(p, QRect(L.left, L.top, L.bottom - L.top, L.bottom - L.top), spot->nSunState))
                L.left += w + 2;
        const QString text = qxui::fromLocal8(spotText(*spot));
        const int width = metrics[size_t(font)].horizontalAdvance(text);
        // Text that runs past the right edge puts the spot into the secondary map, and the tooltip
        // then begins with the callsign. The hot rectangle reaches to the window's edge in both
        // cases, not just to the end of the text.
        if (L.left + width > right)
            m_secondary.SetAt(L, spot);
        else
            m_primary.SetAt(L, spot);
        p.setFont(m_fonts[size_t(font)]);
        const QRect textRect(QPoint(L.left, L.top), QPoint(L.right - 1, L.bottom - 1));
        // The order decides which background shows: the context menu's highlight wins over the
        // radio's colour, and that over the other VFO's.
        if (spot == m_highlighted)
            p.fillRect(QRect(L.left, L.top, width, L.bottom - L.top), bandMapColor(TOOLS_getShadedColor(Colors()[0])));
        else if (atRadio)
            p.fillRect(QRect(L.left, L.top, width, L.bottom - L.top), color(12));
        else if (atOther)
            p.fillRect(QRect(L.left, L.top, width, L.bottom - L.top), color(13));
        p.setPen(bandMapColor(SpotColor(*spot)));
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    }
}

// Draws from the bottom up and returns the top of the counts line, on which drawFooter stacks its
// lines. With a height of 400 and lines of 15 the points line starts at 385 and the counts at 370,
// the result. paintList also calls this with a throwaway painter just to get that number, so it
// must not change the window's state.
int CRadioWnd::drawFooterCounts(QPainter& p, const QRect& r, int band)
{
    const QFontMetrics metrics(m_fonts[0]);
    const int lineHeight = metrics.height() + metrics.leading();
    int bottom = r.top() + r.height();
    const tagSPOT_BAND_STATS* stats = BANDMAP_getBandStats(band);
    if (!RULES_isLocatorContest() && RULES_getDxpedition() != RulesDxpedition::Hf) {
        const QRect line(r.left(), bottom - lineHeight, r.width(), lineHeight);
        p.fillRect(line, color(8));
        if (stats && stats->nPoints > 0) {
            std::string points = std::to_string(stats->nPoints);
            TOOLS_groupThousands(points);
            p.setPen(color(9));
            p.drawText(line, Qt::AlignCenter | Qt::TextSingleLine, QString::fromStdString(points + " Points"));
        }
        bottom -= lineHeight;
    }
    const QRect line(r.left(), bottom - lineHeight, r.width(), lineHeight);
    p.fillRect(line, color(8));
    if (stats) {
        // The fifth cell exists only when nMult3 is not zero. A count of zero leaves its text
        // empty but keeps its cell, so the other counts do not move sideways as numbers come and
        // go.
        const int cells = stats->nMult3 ? 5 : 4;
        char text[5][32] = {};
        if (stats->nSpots)
            std::snprintf(text[0], sizeof text[0], "%dS", stats->nSpots);
        if (stats->nNewQso)
            std::snprintf(text[1], sizeof text[1], "%dN", stats->nNewQso);
        // The format is supplied at run time and gets exactly one integer, so whatever
        // BANDMAP_firstMultFormat returns must consume just that.
        if (stats->nMult1)
            std::snprintf(text[2], sizeof text[2], BANDMAP_firstMultFormat(), stats->nMult1);
        if (stats->nMult2)
            std::snprintf(text[3], sizeof text[3], "%d%c", stats->nMult2, char(RULES_getMultMarker1()));
        if (stats->nMult3)
            std::snprintf(text[4], sizeof text[4], "%dH", stats->nMult3);
        const int colours[5] = {9, 2, 3, 4, 3};
        const int fonts[5] = {1, 1, 3, 3, 3};
        for (int i = 0; i < cells; ++i) {
            if (!text[i][0])
                continue;
            const QRect cell(r.left() + r.width() * i / cells, line.top(), r.width() / cells, lineHeight);
            p.setFont(m_fonts[size_t(fonts[i])]);
            p.setPen(color(colours[i]));
            p.drawText(cell, Qt::AlignCenter | Qt::TextSingleLine, QString::fromLatin1(text[i]));
        }
        // drawFooter writes its text lines next without choosing a font, so the bold or
        // fixed-width font of the last cell must not be left behind.
        p.setFont(m_fonts[0]);
    }
    return line.top();
}

// Adds up to two lines above the counts: the comment first, then time and spotter above it. A
// switched-on line is filled even when no spot is at the radio, so the footer keeps its height;
// paintList subtracts the same lines when it works out the space for its rows.
void CRadioWnd::drawFooter(QPainter& p, const QRect& r, int band)
{
    const QFontMetrics metrics(m_fonts[0]);
    const int lineHeight = metrics.height() + metrics.leading();
    const int countsTop = drawFooterCounts(p, r, band);
    int y = countsTop;
    p.setPen(color(9));
    const tagBANDMAP_SPOT* spot = m_footerSpot;
    if (m_displayComments) {
        y -= lineHeight;
        const QRect line(r.left(), y, r.width(), lineHeight);
        p.fillRect(line, color(8));
        if (spot)
            p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       qxui::fromLocal8(std::string(" ") + spot->szComment));
    }
    if (m_displayTimeAndSpotter) {
        y -= lineHeight;
        const QRect line(r.left(), y, r.width(), lineHeight);
        p.fillRect(line, color(8));
        if (spot) {
            const char* mode = RULES_getModeTextOf(spot->nMode, -1);
            char text[96];
            const int age = SpotAgeMinutes(*spot);
            // A negative age means that none is known, and the minutes are left out.
            if (age < 0)
                std::snprintf(text, sizeof text, " <%s> %s", spot->szSpotter, mode ? mode : "");
            else
                std::snprintf(text, sizeof text, " %d Min <%s> %s", age, spot->szSpotter, mode ? mode : "");
            p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, qxui::fromLocal8(text));
        }
    }
    p.setPen(color(7));
    p.drawLine(r.left(), countsTop - 1, r.left() + r.width(), countsTop - 1);
}

// Stores the layout in m_readout, where OnClick and OnDoubleClick look for the VFO fields, so the
// clickable areas are those last drawn. paintBandMap calls VFO_layout with the same values to
// learn where this area will end.
void CRadioWnd::paintReadout(QPainter& p, const QRect& client)
{
    const bool showRit = RADIO_hasRit(m_radio) && m_displayRit;
    m_readout = VFO_layout(m_box, client.top(), client.left() + client.width(), showRit);
    p.fillRect(QRect(client.left(), client.top(), client.width(), m_readout.areaBottom - client.top()), color(10));
    auto qrect = [](const tagVFO_RECT& v) { return QRect(v.left, v.top, v.Width(), v.Height()); };
    // A label line at the field's top or bottom, inside its one-pixel frame.
    auto labelRect = [](const tagVFO_RECT& v, int height, bool top) {
        return QRect(v.left + 1, top ? v.top + 1 : v.bottom - 1 - height, v.Width() - 2, height);
    };
    auto frame = [&](const tagVFO_RECT& v, const QColor& topLeft) {
        p.setPen(topLeft);
        p.drawLine(v.left, v.top, v.right - 1, v.top);
        p.drawLine(v.left, v.top, v.left, v.bottom - 1);
        p.setPen(color(16));
        p.drawLine(v.left, v.bottom - 1, v.right - 1, v.bottom - 1);
        p.drawLine(v.right - 1, v.top, v.right - 1, v.bottom - 1);
    };
    const int current = RADIO_getVfo(m_radio);
    const QFontMetrics labels(m_labelFont);
    // A rig that cannot be heard shows what it last reported, faded, under a mark that says
    // so, as the status line says its link is gone: it is no longer the rig's frequency.
    const bool unheard = RADIO_isLinkDown(m_radio) != 0;
    // A colour half way to the field's background: what the rig last reported.
    auto faded = [](const QColor& ink, const QColor& background) {
        return QColor((ink.red() + background.red()) / 2, (ink.green() + background.green()) / 2,
                      (ink.blue() + background.blue()) / 2);
    };
    for (int v = 0; v < 2; ++v) {
        const tagVFO_RECT& field = v == 0 ? m_readout.vfoA : m_readout.vfoB;
        // The active colour needs both the selected VFO and the current radio, while the frame's
        // colour depends on the VFO alone. A window whose radio is not current thus still shows
        // which VFO is selected, by its frame.
        const QColor background = color(v == current && RADIO_isCurrent(m_radio) ? 12 : 13);
        p.fillRect(qrect(field), background);
        frame(field, color(v == current ? 14 : 15));
        p.setFont(m_labelFont);
        p.setPen(color(11));
        p.drawText(labelRect(field, labels.height(), false), Qt::AlignLeft | Qt::TextSingleLine,
                   QString::fromLatin1(v == 0 ? " VFO A" : " VFO B"));
        // " SPLIT" goes to the VFO that is not selected and " NO RADIO" to the one that is, so the
        // two never share the top line of a field.
        if (v != current && RADIO_isSplit(m_radio))
            p.drawText(labelRect(field, labels.height(), true), Qt::AlignLeft | Qt::TextSingleLine, QStringLiteral(" SPLIT"));
        if (v == current && unheard)
            p.drawText(labelRect(field, labels.height(), true), Qt::AlignLeft | Qt::TextSingleLine,
                       QStringLiteral(" NO RADIO"));
        const std::string text =
            VFO_frequencyText(RADIO_getVfoFrequency(m_radio, v), RADIO_isVfoUnavailable(m_radio, v) != 0);
        // Only the digits and the RIT light are faded; the labels are drawn before this, so they
        // keep the full text colour.
        if (!text.empty()) {
            if (unheard)
                p.setPen(faded(color(11), background));
            p.setFont(m_digitFont);
            p.drawText(QRect(field.left, field.top + 2, field.Width(), field.Height() - 2),
                       Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, QString::fromLatin1(text.c_str()));
        }
    }
    if (showRit) {
        const tagVFO_RECT& field = m_readout.rit;
        const bool on = RADIO_isRitOn(m_radio);
        const int offset = RADIO_getRitOffset(m_radio);
        const QColor background = color(on ? 12 : 13);
        p.fillRect(qrect(field), background);
        frame(field, color(15));
        p.setFont(m_labelFont);
        p.setPen(color(11));
        p.drawText(labelRect(field, labels.height(), false), Qt::AlignLeft | Qt::TextSingleLine, QStringLiteral(" RIT"));
        QRect value(field.left + labels.horizontalAdvance(QStringLiteral(" RIT")), field.top + 2, 0, field.Height() - 2);
        value.setRight(field.right - 1);
        const int w6 = QFontMetrics(m_digitFont).horizontalAdvance(QStringLiteral("000000"));
        // Moves both sides of the value so that the margin beside six digits equals the height,
        // room for a square light there. With a height of 24, a width of 90 and digits of 60 the
        // margin is 15, so each side moves out by 9: 108 wide, margins of 24. A margin that is
        // already larger makes d negative and narrows the value.
        const int d = value.height() - (value.width() - w6) / 2;
        value.adjust(-d, 0, d, 0);
        const int led = VFO_ritLedSide(on, offset);
        // The sign of led chooses the side, right for positive and left for negative, and 0 shows
        // no light. The 5-pixel inset turns a height of 24 into a light of 14 by 14.
        if (led) {
            const int side = value.height();
            QRect square = led > 0 ? QRect(value.right() + 1 - side, value.top(), side, side)
                                   : QRect(value.left(), value.top(), side, side);
            p.fillRect(square.adjusted(5, 5, -5, -5), unheard ? faded(color(17), background) : color(17));
        }
        if (unheard)
            p.setPen(faded(color(11), background));
        p.setFont(m_digitFont);
        p.drawText(value, Qt::AlignCenter | Qt::TextSingleLine, QString::fromLatin1(VFO_ritText(on, offset).c_str()));
    }
}

// Mouse.

tagBANDMAP_SPOT* CRadioWnd::HitTest(int x, int y, HitKind& kind) const
{
    void* value = nullptr;
    // The primary map holds labels shown in full and is asked first; the secondary one holds
    // labels that are cut off. The pointer found dates from the last paint and its spot may have
    // been deleted since, which is why OnDoubleClick, contextMenuEvent and TurnAntenna check it
    // with BANDMAP_isSpot.
    if (m_primary.Lookup(x, y, value)) {
        kind = HIT_PRIMARY;
        return static_cast<tagBANDMAP_SPOT*>(value);
    }
    if (m_secondary.Lookup(x, y, value)) {
        kind = HIT_SECONDARY;
        return static_cast<tagBANDMAP_SPOT*>(value);
    }
    kind = HIT_NONE;
    return nullptr;
}

// A single click selects the VFO of this radio but does not make the radio current; that takes a
// double click. A click on an unavailable VFO, or outside both fields, changes nothing and causes
// no repaint.
void CRadioWnd::OnClick(int x, int y)
{
    if (m_readout.vfoA.Contains(x, y) && !RADIO_isVfoUnavailable(m_radio, 0))
        RADIO_selectVfo(m_radio, 0);
    else if (m_readout.vfoB.Contains(x, y) && !RADIO_isVfoUnavailable(m_radio, 1))
        RADIO_selectVfo(m_radio, 1);
    else
        return;
    update();
}

// Sends a label or spot to this window's radio. The CQ, QSY and marker labels carry the radio bit
// and the caller's extra bits alone; a real spot adds the contest's flags, the random offset flag
// if that is on and, for cluster and skimmer spots, their origin. Only real spots are remembered
// in m_lastGrabbed.
void CRadioWnd::grabSpot(tagBANDMAP_SPOT* spot, uintptr_t extra)
{
    uintptr_t bits = radioGrabBit(m_radio) | extra;
    if (!isRadioWndLabel(spot)) {
        bits |= BANDMAP_getGrabFlagsForContest();
        if (BANDMAP_getRandomizeFrequency())
            bits |= GRAB_RANDOMIZE;
        if (spot->nOrigin == SPOT_ORIGIN_CLUSTER || spot->nOrigin == SPOT_ORIGIN_SKIMMER)
            bits |= GRAB_FROM_CLUSTER;
        m_lastGrabbed = spot;
    }
    BANDMAP_sendGrab(bits, spot);
}

// The VFO fields are tested first because the readout is painted over the band map. Below them the
// modifier decides: Ctrl deletes a spot, Alt passes the frequency to the sub VFO, and neither
// grabs it. Ctrl on one of the window's own labels does nothing.
void CRadioWnd::OnDoubleClick(int x, int y, Qt::KeyboardModifiers modifiers)
{
    for (int v = 0; v < 2; ++v) {
        const tagVFO_RECT& field = v == 0 ? m_readout.vfoA : m_readout.vfoB;
        if (field.Contains(x, y) && !RADIO_isVfoUnavailable(m_radio, v)) {
            RADIO_selectRadio(m_radio, 1);
            RADIO_selectVfo(m_radio, v);
            // Both radio windows are told, because making one radio current also changes how the
            // other one's selected VFO is coloured.
            platform::postMessage(platform::WM_APP, QX_WND_RADIO1, 0);
            platform::postMessage(platform::WM_APP, QX_WND_RADIO2, 0);
            return;
        }
    }
    HitKind kind;
    tagBANDMAP_SPOT* spot = HitTest(x, y, kind);
    if (!spot)
        return;
    const bool own = isRadioWndLabel(spot);
    if (!own && !BANDMAP_isSpot(spot))
        return;
    if (modifiers & Qt::ControlModifier) {
        if (own)
            return;
        // Cleared before the deletion so that the member does not keep a pointer to a spot that is
        // gone.
        if (spot == m_lastGrabbed)
            m_lastGrabbed = nullptr;
        BANDMAP_deleteSpot(spot, 1);
        update();
        return;
    }
    if (modifiers & Qt::AltModifier) {
        // The sub VFO takes the spot's frequency, as the menu's pass command does.
        if (RADIO_hasVfoB(m_radio))
            BANDMAP_sendGrab(radioGrabBit(m_radio) | GRAB_SUB_VFO, spot);
        return;
    }
    grabSpot(spot, 0);
}

// Adds up wheel movement until it makes a full step of 120, so fine-grained devices work too.
// Turning down raises the scale: at 8 a delta of -120 gives steps = 1, n = 1 + 4 = 5 and a new
// scale of 10. Clamping n to 1 to 30 keeps the scale between 2 and 60.
void CRadioWnd::OnWheel(int delta)
{
    m_wheel += delta;
    const int steps = m_wheel / -120;
    if (steps == 0)
        return;
    m_wheel = 0;
    const int n = std::clamp(steps + m_options.scale / 2, 1, 30);
    SetScale(2 * n);
}

void CRadioWnd::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->pos() - ClientRect().topLeft();
    if (event->button() == Qt::LeftButton && ClientRect().contains(event->pos())) {
        OnClick(at.x(), at.y());
        // The list's scroll buttons exist only on that tab; their rectangles stay behind from the
        // last list paint, so without the test a click on the band map could press one.
        if (m_tab == 1)
            OnListButtonDown(at.x(), at.y());
    }
    CChildWnd::mousePressEvent(event);
}

void CRadioWnd::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint at = event->pos() - ClientRect().topLeft();
    if (event->button() == Qt::LeftButton && ClientRect().contains(event->pos()))
        OnDoubleClick(at.x(), at.y(), event->modifiers());
    CChildWnd::mouseDoubleClickEvent(event);
}

void CRadioWnd::wheelEvent(QWheelEvent* event)
{
    // With Ctrl held the event belongs to the base class and changes neither the scale nor the
    // list.
    if (event->modifiers() & Qt::ControlModifier) {
        CChildWnd::wheelEvent(event);
        return;
    }
    event->accept();
    if (m_tab == 1) {
        // One list scroll for each 120 units, and the remainder stays for the next event: 300
        // gives two calls of Scroll(1) and leaves 60. The arguments are the numbers of the
        // single-arrow buttons, 1 for up and 2 for down.
        m_wheel += event->angleDelta().y();
        for (; m_wheel >= 120; m_wheel -= 120)
            m_list.Scroll(1);
        for (; m_wheel <= -120; m_wheel += 120)
            m_list.Scroll(2);
        update();
        return;
    }
    OnWheel(event->angleDelta().y());
}

// Tooltips.

std::string CRadioWnd::ToolTipTextAt(int x, int y) const
{
    std::string hide;
    // Read on each call, so a change of the setting works at once. Any value other than "0" turns
    // the tooltips off.
    QxSettings().GetSettingStringByName("Bandmap", "HideTooltips", "0", hide);
    if (hide != "0")
        return {};
    HitKind kind;
    const tagBANDMAP_SPOT* s = HitTest(x, y, kind);
    // A segment's name appears only where no label or spot is hit, as those lie over the bars.
    if (!s) {
        void* value = nullptr;
        if (m_segmentHotSpots.Lookup(x, y, value))
            return static_cast<const tagBAND_SEGMENT_RANGE*>(value)->name;
        return {};
    }
    if (s->nOrigin == 4 || s->nOrigin == 6)
        return {};
    std::string text;
    if (s->nOrigin == SPOT_ORIGIN_MARKER) {
        // The name is repeated only when the label was cut off; otherwise it can be read in the
        // window. Spots below follow the same rule with their "DX" line.
        if (kind == HIT_SECONDARY)
            text += std::string(s->szCall) + "\n";
        if (s->szComment[0])
            text += std::string(s->szComment) + "\n";
        if (s->nHeading && s->nHeading2)
            text += markerHeadingText(s->nHeading, s->nHeading2);
        trimTrailingLineBreaks(text);
        return text;
    }
    char line[128];
    if (kind == HIT_SECONDARY) {
        if (s->szExchange[0])
            std::snprintf(line, sizeof line, "DX : %s (%.14s)\n", s->szCall, s->szExchange);
        else
            std::snprintf(line, sizeof line, "DX : %s\n", s->szCall);
        text += line;
    }
    if (s->dwQsxFrequency) {
        // Frequencies are held in tenths of a kHz, so 142055 is shown as 14205.5.
        std::snprintf(line, sizeof line, "QSX %.1f\n", s->dwQsxFrequency / 10.0);
        text += line;
    }
    text += s->bNewQso ? APP_string(unsigned(BANDMAP_getNewQsoLabelId()), "New QSO")
                       : APP_string(58007, "Dupe or invalid QSO");
    text += "\n";
    if (s->bMult1)
        text += APP_string(unsigned(BANDMAP_getNewMultLabelId())) + "\n";
    if (s->bMult2)
        text += APP_string(unsigned(BANDMAP_getSecondMultLabelId())) + "\n";
    if (s->bMult3)
        text += APP_string(unsigned(BANDMAP_getNewHqLabelId())) + "\n";
    const char* mode = RULES_getModeTextOf(s->nMode, -1);
    text += std::string(mode ? mode : "") + "\n";
    const int age = SpotAgeMinutes(*s);
    if (age < 0)
        std::snprintf(line, sizeof line, "<%s>\n", s->szSpotter);
    else
        std::snprintf(line, sizeof line, "%d Min <%s>\n", age, s->szSpotter);
    text += line;
    if (s->szComment[0])
        text += std::string(s->szComment) + "\n";
    if (s->nHeading || s->nHeading2) {
        if (RULES_usesVhfPrefix()) {
            text += markerHeadingText(s->nHeading, s->nHeading2);
        } else {
            std::snprintf(line, sizeof line, "Az %d\xB0 Lp %d\xB0", s->nHeading, s->nHeading2);
            text += line;
        }
    }
    // Which lines appear depends on the spot, so any of several may be the last and leave a line
    // break behind.
    trimTrailingLineBreaks(text);
    return text;
}

// Takes client coordinates, as the hot rectangles use, and converts them to the widget's for
// display. Empty text hides a tooltip that is still up from the previous position.
void CRadioWnd::ShowToolTipAt(int x, int y)
{
    const std::string text = ToolTipTextAt(x, y);
    if (text.empty() || !m_toolTipCreated) {
        OnMouseLeft();
        return;
    }
    m_toolTip.SetText(text);
    const QPoint at = ClientRect().topLeft() + QPoint(x, y);
    m_toolTip.ShowAt(at.x(), at.y(), 0);
}

void CRadioWnd::OnMouseLeft()
{
    if (m_toolTip.IsShown())
        m_toolTip.Hide();
}

// Context menu: the scale, the display options, markers and segments.

void CRadioWnd::BuildMenu(QMenu& menu)
{
    // Reads m_highlighted, so contextMenuEvent has to set that before it builds the menu. The
    // shared commands frame the tab's own ones: spot commands first, tab and properties commands
    // last.
    addSpotCommands(menu);
    if (m_tab == 1) {
        buildListMenu(menu);
        addTailCommands(menu);
        BuildContextMenu(menu);
        return;
    }
    QMenu* display = menu.addMenu(QStringLiteral("Display options"));
    // Each action keeps a reference to the flag itself, so flag must be a member and not a local
    // variable. A disabled item is shown unchecked whatever the flag says, and the flag keeps its
    // value for when the item is available again.
    auto toggle = [this](QMenu* into, const char* text, int command, int& flag, bool enabled = true) {
        QAction* a = into->addAction(QString::fromLatin1(text), this, [this, &flag] {
            flag = !flag;
            SaveSettings();
            update();
        });
        a->setData(command);
        a->setCheckable(true);
        a->setEnabled(enabled);
        a->setChecked(enabled && flag);
        return a;
    };
    toggle(display, "RIT", 33537, m_displayRit, RADIO_hasRit(m_radio) != 0);
    toggle(display, "kHz only", 33197, m_options.displayKhz);
    toggle(display, "Sun", 33150, m_options.displaySun, !RULES_isVhfDisplay());
    toggle(display, "Heading", 33260, m_options.displayHeading);
    toggle(display, "Long path", 33261, m_options.displayLp, m_options.displayHeading && !RULES_usesVhfPrefix());
    toggle(display, "Exchange", 33149, m_options.displayExchange);
    toggle(display, "Spot quality", 33584, m_options.displaySpotQuality, LOG_getModeCategoryId() != 1);
    if (m_qtcContest)
        toggle(display, "Potential QTC", 33237, m_options.displayQtc);
    toggle(display, "CQ cursor", 33336, m_options.displayCqCursor);
    toggle(display, "QSY cursor", 33337, m_options.displayQsyCursor);
    toggle(display, "Time and spotter", 32902, m_displayTimeAndSpotter);
    toggle(display, "Comments", 32903, m_displayComments);
    // The old list is freed before the new one is loaded, and both radio windows are notified
    // since both draw from the same lists.
    auto reload = [](void (*freeAll)(), void (*load)()) {
        freeAll();
        load();
        platform::postMessage(platform::WM_APP, QX_WND_RADIO1, 0);
        platform::postMessage(platform::WM_APP, QX_WND_RADIO2, 0);
    };
    // The file lists are the main window's Options > data files commands.
    auto files = [this](QMenu* into, int command, int frameCommand) {
        into->addAction(QStringLiteral("Files..."), this, [frameCommand] { platform::postMessage(QX_WM_COMMAND, uintptr_t(frameCommand)); })
            ->setData(command);
    };
    QMenu* markers = display->addMenu(QStringLiteral("Markers"));
    markers->addAction(QStringLiteral("Reload"), this, [reload] { reload(MARKERS_free, MARKERS_load); })->setData(33342);
    toggle(markers, "Display", 33345, m_options.displayMarkers);
    files(markers, 33369, 33341);
    QMenu* segments = display->addMenu(QStringLiteral("Segments"));
    segments->addAction(QStringLiteral("Reload"), this, [reload] { reload(SEGMENTS_free, SEGMENTS_load); })->setData(33344);
    toggle(segments, "Display", 33346, m_options.displaySegments);
    files(segments, 33370, 33343);
    auto* scale = menu.addMenu(QStringLiteral("Scale"));
    for (const auto& entry : kScaleCommands) {
        const int value = entry[1];
        QAction* a = scale->addAction(QStringLiteral("%1:1").arg(value / 2), this, [this, value] { SetScale(value); });
        a->setData(entry[0]);
        a->setCheckable(true);
        // Compares for equality, so a scale set by the wheel to a value between the entries leaves
        // the whole group unchecked.
        a->setChecked(m_options.scale == value);
    }
    addTailCommands(menu);
    BuildContextMenu(menu);
}

void CRadioWnd::contextMenuEvent(QContextMenuEvent* event)
{
    if (!ClientRect().contains(event->pos())) {
        CChildWnd::contextMenuEvent(event);
        return;
    }
    const QPoint at = event->pos() - ClientRect().topLeft();
    // Kept for TurnAntenna, which looks up the spot under the click again when its command runs.
    m_lastClick = at;
    HitKind kind;
    tagBANDMAP_SPOT* spot = HitTest(at.x(), at.y(), kind);
    // Only a spot that is still in the store is highlighted, so the window's own labels and
    // markers get no spot commands. The highlight lasts as long as the menu: it is cleared after
    // TrackContextMenu returns, and painting only compares the pointer, without reading through
    // it.
    m_highlighted = spot && BANDMAP_isSpot(spot) ? spot : nullptr;
    if (m_highlighted)
        update();
    QMenu menu(this);
    BuildMenu(menu);
    AppendHelpMenuItem(menu);
    TrackContextMenu(menu, event->globalPos());
    m_highlighted = nullptr;
    update();
}

// The spot list (tab 1).

int CRadioWnd::tabStripHeight() const { return m_tabs ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0; }

void CRadioWnd::resizeEvent(QResizeEvent* event)
{
    CChildWnd::resizeEvent(event);
    placeTabStrip();
}

void CRadioWnd::placeTabStrip()
{
    // A resize can arrive before Create has made the tab strip. QRect::bottom() is the last row
    // inside the rectangle, hence the + 1: in a client area 400 high at 0, a strip of 16 starts at
    // 384.
    if (m_tabs) {
        const QRect c = ClientRect();
        m_tabs->setGeometry(c.left(), c.bottom() + 1 - tabStripHeight(), c.width(), tabStripHeight());
    }
}

// m_tab changes before SaveSettings runs, so the options written are those of the tab being
// opened. The "Tab" key is written only on a real change. Values outside 0 and 1 are clamped.
void CRadioWnd::SetTab(int tab)
{
    tab = std::clamp(tab, 0, 1);
    if (m_tabs)
        m_tabs->SelectTab(tab);
    if (tab != m_tab) {
        m_tab = tab;
        QxSettings().WriteSettingStringByName(GetSettingsSection().c_str(), "Tab", std::to_string(tab).c_str());
    }
    SaveSettings();
    update();
}

// Collects what the list needs to know about the radio. It uses RADIO_getFrequency, whereas the
// band map is centred on the receive frequency. An unavailable second VFO is passed as 0, and
// phone is the inverse of the quality filter being active, not the radio's mode.
tagSPOTLIST_INPUT CRadioWnd::listInput() const
{
    tagSPOTLIST_INPUT in;
    in.radioFrequency = RADIO_getFrequency(m_radio);
    const int other = RADIO_getVfo(m_radio) == 0 ? 1 : 0;
    in.otherVfoFrequency = RADIO_isVfoUnavailable(m_radio, other) ? 0 : RADIO_getVfoFrequency(m_radio, other);
    in.qtcContest = m_qtcContest;
    in.phone = !m_list.filter.IsActive();
    in.modeAt = [](uint32_t f) { return BANDPLAN_getModeOfFrequency(f); };
    in.bandwidth = [](int mode) { return BANDMAP_getSpotBandwidth(mode); };
    in.isSpot = [](const void* p) { return BANDMAP_isSpot(p) != 0; };
    return in;
}

// The button numbers are the arguments of Scroll: 0 and 1 point up, 2 and 3 point down, and the
// outer two have a bar at the tip for the ends of the list. Swapping the light and dark edges
// makes a button look pressed.
void CRadioWnd::drawListButtons(QPainter& p)
{
    for (int i = 0; i < 4; ++i) {
        const QRect& b = m_listButtons[size_t(i)];
        p.fillRect(b, bandMapColor(0xFFD3C6));
        const bool pressed = i == m_pressedButton;
        const QColor light = bandMapColor(0xF7C3AD), dark = bandMapColor(0x84614A);
        p.setPen(pressed ? dark : light);
        p.drawLine(b.left(), b.top(), b.right(), b.top());
        p.drawLine(b.left(), b.top(), b.left(), b.bottom());
        p.setPen(pressed ? light : dark);
        p.drawLine(b.left(), b.bottom(), b.right(), b.bottom());
        p.drawLine(b.right(), b.top(), b.right(), b.bottom());
        p.setPen(Qt::black);
        const int cx = b.left() + b.width() / 2;
        for (int k = 0; k < 6; ++k) {
            const int half = 6 - k;  // 12 pixels wide at the arrow's base, 2 narrower a row
            // The up arrows run from their base in row 11 to the tip in row 6, the down arrows
            // from row 5 to row 10.
            const int row = i < 2 ? 11 - k : 5 + k;
            p.drawLine(cx - half, b.top() + row, cx + half - 1, b.top() + row);
        }
        if (i == 0)
            p.drawLine(cx - 6, b.top() + 5, cx + 5, b.top() + 5);
        if (i == 3)
            p.drawLine(cx - 6, b.top() + 11, cx + 5, b.top() + 11);
    }
}

void CRadioWnd::paintList(QPainter& p, const QRect& r)
{
    p.fillRect(r, color(0));
    m_primary.RemoveAll();
    m_secondary.RemoveAll();
    m_segmentHotSpots.RemoveAll();
    m_footerSpot = nullptr;
    // The band map's visible range stays from its last paint.
    const uint32_t fr = RADIO_getFrequency(m_radio);
    const int band = fr ? TOOLS_getBandFromFrequency(fr) : -1;
    const int buttonHeight = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int w = r.width() / 4;
    for (int i = 0; i < 4; ++i) {
        // Each button is a quarter of the width with a gap of one pixel. At a width of 200 they
        // start at 0, 51, 102 and 153; the last would end at 202 and is cut to 198.
        const int left = r.left() + i * (w + 1);
        m_listButtons[size_t(i)] = QRect(QPoint(left, r.top()), QPoint(std::min(left + w - 1, r.right() - 1), r.top() + buttonHeight - 1));
    }
    drawListButtons(p);
    // Without a band the rows of the last build remain, but the hot rectangles were emptied above,
    // so collectListRows returns none of them.
    if (band < 0)
        return;
    m_list.Build(BANDMAP_getBandList(band), listInput());

    const QFontMetrics rowMetrics(m_fonts[1]);
    const int rowHeight = rowMetrics.ascent() + 2;
    const QFontMetrics footerMetrics(m_fonts[0]);
    const int footerLine = footerMetrics.height() + footerMetrics.leading();
    const int top = r.top() + buttonHeight + 1;
    // Where the footer's counts line begins, measured without drawing.
    QImage scratch(1, 1, QImage::Format_RGB32);
    QPainter measure(&scratch);
    const int countsTop = drawFooterCounts(measure, r, band);
    measure.end();
    // The height left for rows between the buttons and the footer, with the same two optional
    // lines that drawFooter will draw.
    const int space = countsTop - (m_displayComments ? footerLine : 0) - (m_displayTimeAndSpotter ? footerLine : 0) - top;
    const int n = int(m_list.rows.size());
    m_list.visibleRows = std::max(1, space / rowHeight);
    // The highest first row that still fills the window: 20 rows with room for 7 give 13, and
    // fewer rows than fit give 0. The clamp after it pulls the list back when spots have
    // disappeared since it was scrolled.
    m_list.lastFirstRow = std::max(0, n - space / std::max(1, rowHeight));
    m_list.firstVisibleRow = std::clamp(m_list.firstVisibleRow, 0, m_list.lastFirstRow);

    tagSPOTLIST_TEXT_CONTEXT context;
    context.locatorContest = RULES_isLocatorContest();
    context.usesVhfPrefix = RULES_usesVhfPrefix();
    context.miles = LOG_getDistancesInMiles();
    context.qtcContest = m_qtcContest;
    const bool sun = m_list.options.sun && !RULES_isVhfDisplay();
    p.setFont(m_fonts[1]);
    const int left = r.left() + 2, right = r.left() + r.width();
    auto lineUnder = [&](int row, int colorIndex) {
        const int y = top + (row - m_list.firstVisibleRow + 1) * rowHeight - 1;
        p.setPen(color(colorIndex));
        p.drawLine(left, y, right, y);
    };
    // The rows may run on below the counted space down to the window's edge; the footer is drawn
    // last and covers them.
    for (int i = m_list.firstVisibleRow, y = top; i < n && y <= r.bottom(); ++i, y += rowHeight) {
        tagBANDMAP_SPOT* spot = m_list.rows[size_t(i)];
        QRect row(left, y, right - left, rowHeight);
        QRect textRect = row;
        if (sun)
            if (const int iw = SUN_drawStateIcon(p, QRect(row.left(), row.top(), rowHeight, rowHeight), spot->nSunState))
                textRect.setLeft(textRect.left() + iw + 2);
        bool current = false;
        // In marker mode the VFO rows are found by row number, otherwise by comparing spots. In
        // both, the current radio's colour is painted second, so it wins when both VFOs are on the
        // same row.
        if (m_list.markerMode) {
            if (i == m_list.otherRow)
                p.fillRect(row, color(13));
            if (i == m_list.radioRow) {
                p.fillRect(row, color(12));
                current = true;
            }
        } else {
            if (spot == m_list.otherVfoSpot)
                p.fillRect(row, color(13));
            if (spot == m_list.currentSpot) {
                p.fillRect(row, color(12));
                current = true;
            }
        }
        if (current || spot == m_list.currentSpot)
            m_footerSpot = spot;
        if (spot == m_highlighted)
            p.fillRect(row, bandMapColor(TOOLS_getShadedColor(Colors()[0])));
        const QString text = qxui::fromLocal8(SPOTLIST_rowText(*spot, m_list.options, context));
        p.setPen(bandMapColor(SpotColor(*spot)));
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        const childwnd::Rect hot {row.left(), row.top(), row.left() + row.width(), row.top() + row.height()};
        // Measured against the width left after the sun icon, though the hot rectangle covers the
        // whole row, icon included.
        if (rowMetrics.horizontalAdvance(text) > textRect.width())
            m_secondary.SetAt(hot, spot);
        else
            m_primary.SetAt(hot, spot);
    }
    // A VFO frequency that matches no row is shown as a line under the row it follows. For the
    // radio, -1 means ahead of the first row, so its line goes just above the list; for the other
    // VFO a negative value draws nothing.
    if (m_list.markerMode) {
        if (m_list.otherInsertionRow >= 0)
            lineUnder(m_list.otherInsertionRow, 13);
        if (m_list.radioInsertionRow >= 0)
            lineUnder(m_list.radioInsertionRow, 12);
        else if (m_list.radioInsertionRow == -1 && n > 0) {
            p.setPen(color(12));
            p.drawLine(left, top - 1, right, top - 1);
        }
    }
    drawFooter(p, r, band);
}

void CRadioWnd::collectListRows(const char* text, std::vector<tagBANDMAP_SPOT*>& out) const
{
    // Rows scrolled out of sight have no hot rectangle, so this search limits the result to rows
    // that were painted.
    auto drawn = [](const CMapRectToPtr& map, const void* spot) {
        for (const auto& e : map.Entries())
            if (e.value == spot)
                return true;
        return false;
    };
    for (tagBANDMAP_SPOT* spot : m_list.rows) {
        // Rows of the last paint: a spot deleted since is only compared, never read.
        if (!BANDMAP_isSpot(spot) || !std::strstr(spot->szCall, text))
            continue;
        if (drawn(m_primary, spot) || drawn(m_secondary, spot))
            out.push_back(spot);
    }
}

// Steps to a neighbouring row relative to the receive frequency and grabs it. up selects NextRow,
// otherwise PreviousRow, and includeWorked is passed on to them. Returns null when the radio is
// outside the bands or there is no such row; the window is repainted in the second case as well,
// because the rows were rebuilt.
tagBANDMAP_SPOT* CRadioWnd::GrabNextListSpot(bool up, bool includeWorked)
{
    // Rows kept from the last paint may name spots deleted since: walk fresh rows.
    const int band = TOOLS_getBandFromFrequency(RADIO_getFrequency(m_radio));
    if (band < 0)
        return nullptr;
    m_list.Build(BANDMAP_getBandList(band), listInput());
    const uint32_t rx = RADIO_getRxFrequency(m_radio);
    tagBANDMAP_SPOT* spot = up ? m_list.NextRow(includeWorked, rx) : m_list.PreviousRow(includeWorked, rx);
    if (spot)
        grabSpot(spot, 0);
    update();
    return spot;
}

// Starts a press: it scrolls once at once, remembers the button and the mouse position, and starts
// the timer that repeats the scroll. mouseMoveEvent keeps the position up to date, and
// mouseReleaseEvent ends the repetition.
void CRadioWnd::OnListButtonDown(int x, int y)
{
    for (int i = 0; i < 4; ++i)
        if (m_listButtons[size_t(i)].contains(x, y)) {
            m_list.Scroll(i);
            m_pressedButton = i;
            m_listMouse = QPoint(x, y);
            // The press grabs the mouse implicitly until the button is released.
            m_listRepeat->start(150);
            update();
            return;
        }
}

// The timer is single-shot, so each repetition has to start the next one, 150 ms later. If the
// mouse is off the button when it fires, the press is over; moving back does not resume it, as
// m_pressedButton is then -1.
void CRadioWnd::onListRepeat()
{
    if (m_pressedButton >= 0 && m_listButtons[size_t(m_pressedButton)].contains(m_listMouse)) {
        m_list.Scroll(m_pressedButton);
        m_listRepeat->start(150);
    } else {
        m_listRepeat->stop();
        m_pressedButton = -1;
    }
    update();
}

void CRadioWnd::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_R && (event->modifiers() & Qt::ControlModifier)) {
        NextTab();
        event->accept();
        return;
    }
    CChildWnd::keyPressEvent(event);
}

void CRadioWnd::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_pressedButton >= 0 && event->button() == Qt::LeftButton) {
        m_listRepeat->stop();
        m_pressedButton = -1;
        update();
    }
    CChildWnd::mouseReleaseEvent(event);
}

void CRadioWnd::mouseMoveEvent(QMouseEvent* event)
{
    // m_listMouse matters only during a press; it uses the client coordinates of the button
    // rectangles.
    if (m_pressedButton >= 0)
        m_listMouse = event->pos() - ClientRect().topLeft();
    CChildWnd::mouseMoveEvent(event);
}

// Runs only for the list tab, so SaveSettings in its handlers stores the list's options. The
// handlers keep references into m_list, which stays valid because it is part of the window.
void CRadioWnd::buildListMenu(QMenu& menu)
{
    tagSPOTLIST_OPTIONS& o = m_list.options;
    const bool qualityActive = m_list.filter.IsActive() != 0;
    auto changed = [this] {
        SaveSettings();
        update();
    };
    auto toggle = [this, changed](QMenu* into, const char* text, int command, bool& flag, bool enabled = true) {
        QAction* a = into->addAction(QString::fromLatin1(text), this, [&flag, changed] {
            flag = !flag;
            changed();
        });
        a->setData(command);
        a->setCheckable(true);
        a->setEnabled(enabled);
        a->setChecked(enabled && flag);
        return a;
    };
    // The switches shared with the band map are int, the list's own are bool, and a reference to
    // one cannot bind to the other, so each type has its own helper.
    auto toggleInt = [this, changed](QMenu* into, const char* text, int command, int& flag, bool enabled = true) {
        QAction* a = into->addAction(QString::fromLatin1(text), this, [&flag, changed] {
            flag = !flag;
            changed();
        });
        a->setData(command);
        a->setCheckable(true);
        a->setEnabled(enabled);
        a->setChecked(enabled && flag);
    };
    toggle(&menu, "Hide dupes and invalid QSO", 33181, o.hideDupes);
    toggle(&menu, "Multipliers only", 33182, o.multsOnly);
    QMenu* quality = menu.addMenu(QStringLiteral("Spot quality"));
    quality->setEnabled(qualityActive);
    CSpotQualityFilter& f = m_list.filter;
    struct Switch {
        const char* text;
        int command;
        int (CSpotQualityFilter::*get)() const;
        void (CSpotQualityFilter::*set)(int);
    };
    // Pointers to the getter and setter let one loop build the four items; each click reads the
    // current state and sets the opposite.
    static const Switch kSwitches[] = {
        {"V - Valid", 33597, &CSpotQualityFilter::GetV, &CSpotQualityFilter::SetV},
        {"Q - QSY", 33600, &CSpotQualityFilter::GetQ, &CSpotQualityFilter::SetQ},
        {"B - Busted", 33598, &CSpotQualityFilter::GetB, &CSpotQualityFilter::SetB},
        {"? - Unknown", 33599, &CSpotQualityFilter::GetUnknown, &CSpotQualityFilter::SetUnknown},
    };
    for (const Switch& s : kSwitches) {
        QAction* a = quality->addAction(QString::fromLatin1(s.text), this, [&f, s, changed] {
            (f.*s.set)(!(f.*s.get)());
            changed();
        });
        a->setData(s.command);
        a->setCheckable(true);
        a->setChecked(qualityActive && (f.*s.get)());
    }
    quality->addSeparator();
    // Sets the four switches first and calls changed once, so the settings are stored and the
    // window repainted a single time.
    auto setAll = [&f, changed](int on) {
        f.SetV(on), f.SetQ(on), f.SetB(on), f.SetUnknown(on);
        changed();
    };
    quality->addAction(QStringLiteral("All"), this, [setAll] { setAll(1); })->setData(33596);
    quality->addAction(QStringLiteral("None"), this, [setAll] { setAll(0); })->setData(33602);
    toggle(&menu, "Local spots on top", 33637, o.localSpotsOnTop);
    if (m_qtcContest)
        toggle(&menu, "Potential QTCers only", 33395, o.qtcersOnly);
    QMenu* sort = menu.addMenu(QStringLiteral("Sort"));
    static const std::pair<const char*, int> kOrders[] = {{"By arrival time", 1}, {"By callsign", 2}, {"By frequency", 0},
                                                         {"By mult type", 3},    {"By heading", 4},  {"By QSO points", 5}};
    // Indexed by the order value, not by the position in kOrders: "By frequency" is order 0 and
    // gets 33187, "By arrival time" is order 1 and gets 33185. A new order needs an entry in both
    // tables and a wider clamp in ReadSettings.
    static const int kOrderCommands[] = {33187, 33185, 33186, 33188, 33189, 33515};
    for (const auto& [text, order] : kOrders) {
        const int value = order;
        QAction* a = sort->addAction(QString::fromLatin1(text), this, [this, value, changed] {
            // Choosing the order already in use is expected to report no change, and then nothing
            // is stored or repainted.
            if (m_list.SetSortOrder(value))
                changed();
        });
        a->setData(kOrderCommands[value]);
        a->setCheckable(true);
        a->setChecked(o.order == value);
    }
    sort->addSeparator();
    QAction* noQuality = sort->addAction(QStringLiteral("Disable spot quality sorting"), this, [this, changed] {
        m_list.options.disableQualitySorting = !m_list.options.disableQualitySorting;
        // A remembered row number belongs to the old sorting, so it is dropped before the rows are
        // built in the new one.
        m_list.rememberedRow = -1;
        changed();
    });
    noQuality->setData(33604);
    noQuality->setCheckable(true);
    noQuality->setChecked(o.disableQualitySorting);
    noQuality->setEnabled(qualityActive);
    QMenu* display = menu.addMenu(QStringLiteral("Display options"));
    toggleInt(display, "RIT", 33537, m_displayRit, RADIO_hasRit(m_radio) != 0);
    toggle(display, "kHz only", 33198, o.khzOnly);
    toggle(display, "Sun", 33183, o.sun, !RULES_isVhfDisplay());
    toggle(display, "Heading", 33199, o.heading);
    toggle(display, "Long path", 33200, o.longPath, o.heading && !RULES_usesVhfPrefix());
    toggle(display, "Exchange", 33184, o.exchange);
    toggle(display, "Spot quality", 33586, o.spotQuality, qualityActive);
    if (m_qtcContest)
        toggle(display, "Potential QTC", 33238, o.qtc);
    toggleInt(display, "Time and spotter", 32902, m_displayTimeAndSpotter);
    toggleInt(display, "Comments", 32903, m_displayComments);
}

// Adds the spot commands even without a spot under the click, but disabled, so the menu keeps its
// shape. The spot is kept in m_contextSpot, and the handlers check it again when they run because
// it can be deleted while the menu is open.
void CRadioWnd::addSpotCommands(QMenu& menu)
{
    tagBANDMAP_SPOT* spot = m_highlighted && BANDMAP_isSpot(m_highlighted) ? m_highlighted : nullptr;
    m_contextSpot = spot;
    const bool locator = RULES_isLocatorContest() != 0;
    const bool ordinary = spot && spot->nOrigin != 4 && spot->nOrigin != 6 && spot->nOrigin != SPOT_ORIGIN_MARKER;
    auto item = [this, &menu](const char* text, int command, bool enabled, std::function<void()> run) {
        QAction* a = menu.addAction(QString::fromLatin1(text), this, std::move(run));
        a->setData(command);
        a->setEnabled(enabled);
    };
    item("Pass frequency to SUB VFO", 33265, spot && RADIO_hasVfoB(m_radio), [this] {
        // Unlike Alt with a double click, this command adds the random offset flag when that
        // option is on.
        if (m_contextSpot && BANDMAP_isSpot(m_contextSpot))
            BANDMAP_sendGrab(radioGrabBit(m_radio) | GRAB_SUB_VFO | (BANDMAP_getRandomizeFrequency() ? uintptr_t(GRAB_RANDOMIZE) : uintptr_t(0)),
                             m_contextSpot);
    });
    const bool heading = spot && (spot->nHeading || spot->nHeading2);
    item("Turn antenna SP", 33638, heading, [this] { TurnAntenna(false); });
    item("Turn antenna LP", 33639, heading && !locator, [this] { TurnAntenna(true); });
    menu.addSeparator();
    // ordinary has to come first: it is false for a null spot, so spot->nBand is read only when
    // there is one.
    item("Propagation", 33092, ordinary && !locator && HAMCAP_isReady() && HAMCAP_bandIndex(spot->nBand) >= 0, [this] {
        if (m_contextSpot && BANDMAP_isSpot(m_contextSpot))
            HAMCAP_showStation(m_contextSpot->szCall, m_contextSpot->nBand, 0);
    });
    item("Modify...", 33191, ordinary, [this] {
        if (m_contextSpot && BANDMAP_isSpot(m_contextSpot))
            BANDMAP_editSpot(m_contextSpot);
        update();
    });
    item("Delete", 33129, ordinary, [this] {
        tagBANDMAP_SPOT* victim = m_contextSpot;
        if (!victim || !BANDMAP_isSpot(victim))
            return;
        BANDMAP_deleteSpot(victim, 0);
        // The pointer is only compared: the spot may be gone.
        if (m_lastGrabbed == victim && !BANDMAP_isSpot(victim))
            m_lastGrabbed = nullptr;
        update();
    });
    menu.addSeparator();
}

// The Properties opener gets the radio counted from 0, the rigctld dialog gets it counted from 1.
// The rigctld entry appears only if the radio's model has that trait.
void CRadioWnd::addTailCommands(QMenu& menu)
{
    menu.addSeparator();
    menu.addAction(QStringLiteral("Next tab\tCtrl+R"), this, [this] { NextTab(); })->setData(33556);
    menu.addSeparator();
    menu.addAction(QStringLiteral("Properties..."), this, [this] {
            bandmapPropertiesOpener()(this, m_radio);
            update();
        })
        ->setData(33032);
    if (PORTS_getRadioModelTraits(RADIO_getModel(m_radio)) & RADIO_TRAIT_RIGCTLD)
        menu.addAction(QStringLiteral("Hamlib rigctld Settings..."), this, [this] { OMNIRIG_showDialog(1, m_radio + 1); })
            ->setData(33464);
}

// Looks again at the point of the right click and falls back on m_contextSpot if nothing is there
// now, as a repaint may have moved the rows. Two zero headings mean that no bearing is known. For
// headings 45 and 225 the short path turns to 45 and the long path to 225.
void CRadioWnd::TurnAntenna(bool longPath)
{
    HitKind kind;
    tagBANDMAP_SPOT* spot = HitTest(m_lastClick.x(), m_lastClick.y(), kind);
    if (!spot && m_contextSpot)
        spot = m_contextSpot;
    if (!spot || !BANDMAP_isSpot(spot) || (!spot->nHeading && !spot->nHeading2))
        return;
    const int azimuth = longPath ? spot->nHeading2 : spot->nHeading;
    // The format comes from the string table, so a replacement text must keep %d for the azimuth
    // and then %s for the path, in that order.
    const std::string format = APP_string(58687, "Pointing Antenna to %d\xB0 (%s)");
    char text[128];
    std::snprintf(text, sizeof text, format.c_str(), azimuth, longPath ? "LP" : "SP");
    FRAME_setStatusText(LOG_isSecondaryEntryActive() ? 5 : 4, text);
    NETWORK_sendSetAzimuth(4, "", spot->nBand, azimuth);
}

// Lets the band map's dialog plug itself in without this window depending on it. kNoOpener is
// handed over as the default, the same value the opener starts with.
void RADIOUI_setBandmapPropertiesOpener(std::function<void(QWidget*, int)> opener)
{
    HOOK_install(bandmapPropertiesOpener(), std::move(opener), kNoOpener);
}
