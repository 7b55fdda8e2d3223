/*
 * Draws the table of network stations and turns clicks on it into radio and network commands.
 * BuildColumns decides the columns from the rules and the display flags; PaintClient then draws
 * them from the live status records, fits the window to its content, and records where each name
 * and frequency was drawn. Mouse and menu code look positions up in those records, so what can be
 * clicked is what was last painted. A menu command finds its station through m_menuPoint, which
 * must be set before OnCommand. Changed columns need BuildColumns, other changes just a repaint.
 */
#include "network/ui/status_wnd.h"

#include "app/qx_app.h"
#include "foundation/ui/qt_platform.h"
#include "app/window_table.h"
#include "foundation/band_utils.h"
#include "foundation/frame_messages.h"
#include "foundation/settings_ids.h"
#include "foundation/string_table.h"
#include "foundation/ui/fitting_cells.h"
#include "foundation/ui/color_picker.h"
#include "foundation/ui/generic_string_dlg.h"
#include "foundation/small_window_rules.h"
#include "log/entry/entry_operations.h"
#include "log/operators.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "network/gab_store.h"
#include "network/network_trace.h"
#include "network/protocol.h"
#include "network/protocol_messages.h"
#include "network/status_list.h"
#include "network/status_xswap.h"
#include "platform/message_box.h"
#include "station/so2r_settings.h"
#include "control/so2r/so2r_operating.h"
#include "control/transmit/interlock.h"
#include "radio/radio_manager.h"
#include "rules/qsy_state.h"
#include "rules/rules_access.h"
#include "rules/rules_tables.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// Slots into Colors(), which PaintClient indexes with them; each must have its RegisterColor call
// in RegisterColors.
enum : int {
    COL_BACKGROUND = 0,
    COL_TEXT = 1,
    COL_HEADER_BACKGROUND = 2,
    COL_HEADER_TEXT = 3,
    COL_MY_BACKGROUND = 4,
    COL_MY_TEXT = 5,
    COL_ACTIVE_RADIO = 6,
    COL_OUT_OF_BAND = 7,
    COL_QSY_FORBIDDEN_BACKGROUND = 8,
    COL_QSY_FORBIDDEN_TEXT = 9,
    COL_QSY_ALLOWED_BACKGROUND = 10,
    COL_QSY_ALLOWED_TEXT = 11,
};

constexpr int kMaxRemoteCommand = 13;

bool isMultiOperatorCategory()
{
    return OPERATOR_isMultiOperatorCategory(LOG_getHeader()->nCategoryId) != 0;
}

std::string format(unsigned id, const char* fallback, const std::string& name)
{
    // The text from APP_string serves as the format, so a translation must hold exactly one %s and
    // no other conversion. Results longer than 159 characters are cut.
    char text[160];
    std::snprintf(text, sizeof text, APP_string(id, fallback).c_str(), name.c_str());
    return text;
}

// freq counts tenths of the unit shown: 140250 becomes 14025.0, in brackets when manual is set.
// Spaces take the place of the brackets so that the digits line up in the right-aligned cell, and
// the dashes for 0 end with the same space.
std::string frequencyText(uint32_t freq, bool manual)
{
    if (freq == 0)
        return RULES_isLocatorContest() ? "-------- " : "------ ";
    char text[32];
    std::snprintf(text, sizeof text, manual ? "(%.1f)" : " %.1f ", freq / 10.0);
    return text;
}

// The latest QSO times of the run and multiplier stations and where each stands.
struct QsyReference {
    int64_t runLatest = 0, multLatest = 0;
    int runBand = -1, runMode = -1, multBand = -1, multMode = -1;
};

// Works in two passes. The first takes the newest QSO time over the band and mode cells, apart for
// run and mult; the second looks for a station of the same kind whose own cell holds that time.
// With run cells at 1000 and 1060, runLatest is 1060 and the run station on that cell gives
// runBand and runMode.
QsyReference qsyReference(int option)
{
    QsyReference ref;
    const bool perMode = RULES_isQsyRulePerMode() != 0;
    for (int band = 0; band < QX_BAND_COUNT; ++band)
        for (int mode = 0; mode < (perMode ? QX_MODE_COUNT : 1); ++mode) {
            int64_t time = 0;
            char flags = 0;
            RULES_getQsyCell(band, mode, &time, &flags);
            if (time == 0)
                continue;
            // Mult times are gathered for option 0 alone. With other options multLatest stays 0,
            // which leaves the QSY cell of mult stations empty.
            if (!(flags & STATION_FLAG_MULT))
                ref.runLatest = std::max(ref.runLatest, time);
            else if (option == 0)
                ref.multLatest = std::max(ref.multLatest, time);
        }
    // The list ends at the first null record. Band and mode are checked before they serve as
    // indices, and a station that fails is passed over.
    for (int i = 0; const tagNETSTATION_STATUS* r = STATUS_getByIndex(i); ++i) {
        if (r->band < 0 || r->band >= QX_BAND_COUNT)
            continue;
        const int mode = perMode ? r->mode : 0;
        if (mode < 0 || mode >= QX_MODE_COUNT)
            continue;
        int64_t time = 0;
        char flags = 0;
        RULES_getQsyCell(r->band, mode, &time, &flags);
        const bool mult = (r->stationFlags & STATION_FLAG_MULT) != 0;
        if (!mult && ref.runLatest != 0 && time == ref.runLatest) {
            ref.runBand = r->band;
            ref.runMode = mode;
        } else if (mult && option != 1 && ref.multLatest != 0 && time == ref.multLatest) {
            ref.multBand = r->band;
            ref.multMode = mode;
        }
    }
    return ref;
}

} // namespace

// The order matters: the font and the flags come before BuildColumns, and the columns before the
// width is computed. The height starts at one line; PaintClient sets the real one.
bool CStatusWnd::Create(QWidget* parent)
{
    const tagWINDOW_TABLE_ENTRY* e = WNDTABLE_get(QX_WND_STATUS);
    setSettingsSection("Status");
    if (!CreateInfoWindow(parent, e->settingsName, e->titleId, APP_string(unsigned(e->titleId), e->title), e->helpTopic,
                          childwnd::Rect{e->left, e->top, e->right, e->bottom}, QX_WND_STATUS, e->titleBar, e->resizable,
                          e->vScroll, e->hScroll))
        return false;
    SetFontSize(0);
    std::string order;
    QxApp().GetSettingString(SECTION_Status, KEY_Status_DisplayOrder, "0", order);
    STATUS_setSortOrder(std::atoi(order.c_str()));
    readFlag(KEY_Status_NoShowSupportStations, 0, m_noShowSupport);
    readFlag(KEY_Status_DisplayRadio2, 1, m_displayRadio2);
    readFlag(KEY_Status_DisplayQsy, 1, m_displayQsy);
    // Outside the multi-operator categories the operator column is off, but the saved choice is
    // left as it was.
    if (isMultiOperatorCategory())
        readFlag(KEY_Status_DisplayOp, 1, m_displayOp);
    else
        m_displayOp = 0;
    BuildColumns();
    SetClientSize(contentWidth(), LineHeight());
    return true;
}

void CStatusWnd::readFlag(unsigned key, int defaultValue, int& flag)
{
    QxApp().GetSettingBool(SECTION_Status, key, defaultValue, flag);
}

// rebuild is for flags that add or remove a column. The support-station flag filters rows, which
// PaintClient tests afresh each time, so a repaint is enough.
void CStatusWnd::toggleFlag(unsigned key, int& flag, bool rebuild)
{
    flag = flag ? 0 : 1;
    QxApp().WriteSettingBool(SECTION_Status, key, flag);
    if (rebuild)
        BuildColumns();
    update();
}

// 0 asks for the saved size; any other size is saved first. Create passes 0, so opening the window
// does not save a size.
void CStatusWnd::SetFontSize(int size)
{
    if (size == 0)
        size = LoadFontSize("10 0");
    else
        SaveFontSize(size);
    CreateContentFont("", size, 400, 1);
    update();
}

void CStatusWnd::RegisterColors()
{
    RegisterColor(COL_BACKGROUND, childwnd::rgb(177, 234, 253), 58267, "Background");
    RegisterColor(COL_TEXT, childwnd::rgb(0, 0, 0), 58269, "Text");
    RegisterColor(COL_HEADER_BACKGROUND, childwnd::rgb(200, 200, 200), 58374, "Header background");
    RegisterColor(COL_HEADER_TEXT, childwnd::rgb(0, 0, 0), 58375, "Header text");
    RegisterColor(COL_MY_BACKGROUND, childwnd::rgb(0, 0, 160), 58356, "My station background");
    RegisterColor(COL_MY_TEXT, childwnd::rgb(255, 255, 255), 58357, "My station text");
    RegisterColor(COL_ACTIVE_RADIO, childwnd::rgb(255, 128, 128), 58358, "Active radio frequency");
    RegisterColor(COL_OUT_OF_BAND, childwnd::rgb(192, 192, 192), 58843, "Out of Band background");
    RegisterColor(COL_QSY_FORBIDDEN_BACKGROUND, childwnd::rgb(255, 0, 0), 58844, "QSY not allowed background");
    RegisterColor(COL_QSY_FORBIDDEN_TEXT, childwnd::rgb(255, 255, 255), 58846, "QSY not allowed text");
    RegisterColor(COL_QSY_ALLOWED_BACKGROUND, childwnd::rgb(50, 205, 50), 58845, "QSY allowed background");
    RegisterColor(COL_QSY_ALLOWED_TEXT, childwnd::rgb(0, 0, 0), 58847, "QSY allowed text");
    LoadColors();
}

// The QSY rule is cached here for painting, so a change of rules, category, SO2R technique or
// interlock needs another call to show in the columns. Widths are in characters. The station
// column must stay first: a timed-out row draws its name at the width of m_columns.front().
void CStatusWnd::BuildColumns()
{
    m_columns.clear();
    m_qsySeconds = RULES_getQsyRuleSeconds();
    m_qsyOption = RULES_getQsyRuleOption();
    m_offTime = RULES_getOffTimeFlag();
    const bool locator = RULES_isLocatorContest() != 0;
    const int freqWidth = locator ? 14 : 10;
    m_columns.push_back({STATUSCOL_STATION, 12, 0});
    if (RULES_getBandCount() > 1)
        m_columns.push_back({STATUSCOL_BAND, 5, 0});
    if (RULES_isMixedMode())
        m_columns.push_back({STATUSCOL_MODE, 5, 0});
    if (!locator && isMultiOperatorCategory())
        m_columns.push_back({STATUSCOL_TYPE, 4, 0});
    if (INTERLOCK_isEnabled())
        m_columns.push_back({STATUSCOL_TX, 4, 0});
    m_columns.push_back({STATUSCOL_RADIO, freqWidth, 0});
    if (m_displayRadio2 && SO2R_getTechnique() != 0)
        m_columns.push_back({STATUSCOL_RADIO, freqWidth, 1});
    if (m_qsySeconds != 0)
        m_columns.push_back({STATUSCOL_QSY, 6, 0});
    // m_displayQsy governs the PASS column; the QSY column above depends on the rule alone.
    if (m_displayQsy)
        m_columns.push_back({STATUSCOL_PASS, freqWidth, 0});
    if (m_displayOp)
        m_columns.push_back({STATUSCOL_OP, 9, 0});
    update();
}

std::string CStatusWnd::HeaderText(const tagSTATUS_COLUMN& c)
{
    std::string header;
    switch (c.kind) {
    case STATUSCOL_STATION: header = APP_string(57744, "STATION"); break;
    case STATUSCOL_TYPE: header = APP_string(57745, "TYPE"); break;
    case STATUSCOL_PASS: header = APP_string(57748, "PASS"); break;
    case STATUSCOL_RADIO: {
        char text[32];
        std::snprintf(text, sizeof text, APP_string(57747, "RADIO %d").c_str(), c.radio + 1);
        header = text;
        break;
    }
    case STATUSCOL_BAND: header = APP_string(57749, "BAND"); break;
    case STATUSCOL_MODE: header = APP_string(57712, "MODE"); break;
    case STATUSCOL_QSY: header = APP_string(57850, "QSY"); break;
    case STATUSCOL_OP: header = APP_string(58897, "OP."); break;
    default: header = "TX"; break;
    }
    return header;
}

// One character width serves all columns. The translated headers go in with their column widths,
// so that the result can allow for long titles.
int CStatusWnd::CellWidth() const
{
    std::vector<std::pair<std::string, int>> headers;
    for (const tagSTATUS_COLUMN& c : m_columns)
        headers.emplace_back(HeaderText(c), c.width);
    return CHILDWND_fittingCharWidth(ContentFont(), CharWidth(), headers);
}

int CStatusWnd::contentWidth() const
{
    int chars = 0;
    for (const tagSTATUS_COLUMN& c : m_columns)
        chars += c.width;
    return chars * CellWidth();
}

// More than drawing happens here: the window may resize itself, the scroll bar is placed, the
// click areas are rebuilt and each painted QSY cell updates its station's qsyStatus. Size and
// scroll position must be settled before the first row is drawn.
void CStatusWnd::PaintClient(QPainter& p, const QRect& client)
{
    const std::vector<uint32_t>& colors = Colors();
    auto color = [&colors](int slot) { return COLOR_toQColor(colors[size_t(slot)]); };
    const int count = STATUS_getCount();
    if (isMultiOperatorCategory()) {
        std::string title = APP_string(57743, "Status");
        if (count >= 2)
            title += " [" + std::to_string(count) + "]";
        // Setting the title only on a difference keeps each repaint from causing work, or another
        // repaint, for nothing.
        if (title != GetTitle())
            SetTitle(title);
    }
    QsyReference ref;
    if (m_qsySeconds != 0)
        ref = qsyReference(m_qsyOption);

    // Must use the same filter as the drawing loop below, or the height would not match the rows.
    int rows = 0;
    for (int i = 0; const tagNETSTATION_STATUS* r = STATUS_getByIndex(i); ++i)
        if (!(m_noShowSupport && (r->stationFlags & STATION_FLAG_SUPPORT)))
            ++rows;
    // Frames refused on arrival (malformed, unknown, impossible, a bad checksum): a line of
    // their count under the stations once there is one.
    const NETWORK_DROP_COUNTS drops = NETWORK_getDropCounts();
    const uint64_t refused = drops.refused + drops.badChecksum;
    m_refusedText = refused ? "Refused frames: " + std::to_string(refused) : std::string();
    // Frames lost in a flood (given up on a full buffer): a QSO among them is missing here
    // until the log synchronisation brings it. What the system dropped while this station
    // took a synchronisation's answers is told apart: the team's own traffic, asked again.
    const uint64_t flood = drops.overflow + drops.chatterDropped + drops.givenUp;
    const uint64_t lost = flood + drops.lostCatchingUp;
    // Three frames lost in a flood and five while catching up read: Lost frames: 3; lost while
    // catching up: 5. Without a flood the second part starts the line itself.
    m_lostText = flood ? "Lost frames: " + std::to_string(flood) : std::string();
    if (drops.lostCatchingUp)
        m_lostText += (flood ? "; lost while catching up: " : "Lost frames while catching up: ") +
                      std::to_string(drops.lostCatchingUp);
    const int notes = (refused ? 1 : 0) + (lost ? 1 : 0);
    const int w = CellWidth(), h = LineHeight();
    // Never past the main window's area over the entry line: the header and at least one
    // row stay, and the rows that do not fit scroll under the header.
    m_contentHeight = (rows + 1 + notes) * h;
    const int room = roomForClient();
    const bool scrolls = m_contentHeight > room;
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // While scrolling, the height is cut to whole lines but not below two: with 16-pixel lines a
    // room of 100 gives 96, and a room of 20 gives 32.
    const QSize wanted(contentWidth() + (scrolls ? bar : 0), scrolls ? std::max(2 * h, room - room % h) : m_contentHeight);
    // Resizing leads to another paint, so it must happen only on a difference or painting would
    // never come to rest.
    if (ClientRect().size() != wanted)
        SetClientSize(wanted.width(), wanted.height());
    // Must precede the next use of m_scroll, which it limits to the new range.
    placeScrollBar(scrolls);
    // Whole rows: a row is under the header or in sight, never half of it.
    const int scroll = scrolls ? m_scroll / h * h : 0;

    p.fillRect(client, color(COL_BACKGROUND));
    p.setFont(ContentFont());
    int x = client.left();
    const int top = client.top();
    for (const tagSTATUS_COLUMN& c : m_columns) {
        const QRect cell(x, top, c.width * w, h);
        p.fillRect(cell, color(COL_HEADER_BACKGROUND));
        p.setPen(color(COL_HEADER_TEXT));
        const std::string header = HeaderText(c);
        p.drawText(cell, Qt::AlignCenter, qxui::fromLocal8(header));
        x += cell.width();
    }
    if (x <= client.right())
        p.fillRect(QRect(x, top, client.right() + 1 - x, h), color(COL_HEADER_BACKGROUND));
    // From here on, pointers returned earlier by nameAt and frequencyAt are no longer valid.
    m_freqCells.clear();
    m_nameCells.clear();

    const tagNETSTATION_STATUS* own = STATUS_getOwnRecord();
    const bool so2r = SO2R_getTechnique() != 0;
    const int64_t now = int64_t(std::time(nullptr));
    int row = 0;
    for (int i = 0; tagNETSTATION_STATUS* r = STATUS_getByIndex(i); ++i) {
        if (m_noShowSupport && (r->stationFlags & STATION_FLAG_SUPPORT))
            continue;
        const bool mine = r == own;
        const QColor background = color(mine ? COL_MY_BACKGROUND : COL_BACKGROUND);
        const QColor text = color(mine ? COL_MY_TEXT : COL_TEXT);
        // row counts the listed stations, drawn or not, and is raised before the visibility test,
        // so a scrolled-off station keeps its place. The + 1 leaves room for the header.
        const int y = top + (row + 1) * h - scroll;
        ++row;
        // Skips rows under the header and rows that would pass the lower edge. A skipped row gets
        // no click areas either, so a hidden station cannot be clicked.
        if (y < top + h || y + h > top + ClientRect().height())
            continue;
        p.fillRect(QRect(client.left(), y, contentWidth(), h), background);
        auto draw = [&](const QRect& cell, const std::string& s, int align, const QColor& pen) {
            p.setPen(pen);
            const QRect inner = align == Qt::AlignHCenter ? cell : cell.adjusted(w / 2, 0, -w / 2, 0);
            p.drawText(inner, align | Qt::AlignVCenter, qxui::fromLocal8(s));
        };
        x = client.left();
        // A silent station keeps its name, which still takes clicks, while the message replaces
        // its other columns.
        if (r->lifeCounter <= STATUS_TIMEOUT_LIFE) {
            const QRect nameCell(x, y, m_columns.front().width * w, h);
            draw(nameCell, r->szName, Qt::AlignLeft, text);
            if (!mine)
                m_nameCells.emplace_back(nameCell, r->szName);
            const QRect rest(nameCell.right() + 1, y, contentWidth() - nameCell.width(), h);
            draw(rest, "<<< << < TIMEOUT > >> >>>", Qt::AlignHCenter, text);
            continue;
        }
        for (const tagSTATUS_COLUMN& c : m_columns) {
            const QRect cell(x, y, c.width * w, h);
            x += cell.width();
            switch (c.kind) {
            case STATUSCOL_STATION:
                draw(cell, r->szName, Qt::AlignLeft, text);
                if (!mine)
                    m_nameCells.emplace_back(cell, r->szName);
                break;
            case STATUSCOL_TYPE: {
                // Mult wins over run 2, and run 2 over the plain run, which reads R1 in the
                // multi-two category. The plus can follow each of them, so a supporting mult
                // station shows M+.
                std::string type = (r->stationFlags & STATION_FLAG_MULT)   ? "M"
                                   : (r->stationFlags & STATION_FLAG_RUN2) ? "R2"
                                   : RULES_isMultiTwoCategory()            ? "R1"
                                                                           : "R";
                if (r->stationFlags & STATION_FLAG_SUPPORT)
                    type += "+";
                draw(cell, type, Qt::AlignHCenter, text);
                break;
            }
            case STATUSCOL_PASS:
                draw(cell, frequencyText(r->passFreq, false), Qt::AlignRight, text);
                if (r->passFreq)
                    m_freqCells.emplace_back(cell, r->passFreq);
                break;
            case STATUSCOL_RADIO: {
                // A frequency outside the bands has its background painted before the text goes
                // over it; 0 shows as dashes and is neither marked nor made clickable.
                const uint32_t f = r->radio[c.radio].freq;
                if (f && TOOLS_getBandFromFrequency(f) < 0)
                    p.fillRect(cell, color(COL_OUT_OF_BAND));
                const bool active = so2r && c.radio == r->currentRadio;
                draw(cell, frequencyText(f, r->radio[c.radio].isManual != 0), Qt::AlignRight,
                     active ? color(COL_ACTIVE_RADIO) : text);
                if (f)
                    m_freqCells.emplace_back(cell, f);
                break;
            }
            case STATUSCOL_BAND:
                // A band out of range is left blank rather than used as an index; the mode cell
                // does the same.
                if (r->band >= 0 && r->band < QX_BAND_COUNT)
                    draw(cell, RULES_getBandName(r->band), Qt::AlignRight, text);
                break;
            case STATUSCOL_MODE:
                if (r->mode >= 0 && r->mode < QX_MODE_COUNT)
                    draw(cell, RULES_getModeTextOf(r->mode, -1), Qt::AlignLeft, text);
                break;
            case STATUSCOL_OP: draw(cell, r->szOperator, Qt::AlignLeft, text); break;
            case STATUSCOL_QSY: {
                // Cleared first, so the breaks below leave the record with no status.
                r->qsyStatus = QX_QSY_STATUS_NONE;
                if (r->stationFlags & STATION_FLAG_SUPPORT)
                    break;
                const bool mult = (r->stationFlags & STATION_FLAG_MULT) != 0;
                int64_t reference = mult ? ref.multLatest : ref.runLatest;
                if (reference == 0)
                    break;
                const int mode = RULES_isQsyRulePerMode() ? r->mode : 0;
                const bool onCell = mult ? r->band == ref.multBand && mode == ref.multMode
                                         : r->band == ref.runBand && mode == ref.runMode;
                // Without the off-time flag the count starts at the full minute: after a QSO at
                // 10:05:42, a 600-second rule ends at 10:15:00, not 10:15:42.
                if (!m_offTime)
                    reference -= reference % 60;
                const int64_t end = reference + m_qsySeconds;
                // The last second still counts as forbidden, so the countdown reaches 0:00 before
                // the cell changes. 125 seconds left reads 2:05. A station standing on the cell of
                // the latest QSO sees the time; others see WAIT or slashes.
                if (now <= end) {
                    char countdown[16];
                    const int64_t left = end - now;
                    std::snprintf(countdown, sizeof countdown, "%2d:%02d", int(left / 60), int(left % 60));
                    r->qsyStatus = uint8_t(onCell ? (mult ? QX_QSY_STATUS_TIMER_MULT : QX_QSY_STATUS_TIMER_RUN)
                                                  : (mult ? QX_QSY_STATUS_MULT_FORBIDDEN : QX_QSY_STATUS_RUN_FORBIDDEN));
                    p.fillRect(cell, color(COL_QSY_FORBIDDEN_BACKGROUND));
                    draw(cell, onCell ? countdown : mult ? "WAIT" : "////", Qt::AlignHCenter,
                         color(COL_QSY_FORBIDDEN_TEXT));
                } else if (onCell) {
                    // Once the time is up, a station elsewhere gets an empty cell and no status.
                    r->qsyStatus = uint8_t(mult ? QX_QSY_STATUS_MULT_OK : QX_QSY_STATUS_RUN_OK);
                    p.fillRect(cell, color(COL_QSY_ALLOWED_BACKGROUND));
                    draw(cell, mult ? "OK M" : "OK", Qt::AlignHCenter, color(COL_QSY_ALLOWED_TEXT));
                }
                break;
            }
            case STATUSCOL_TX: {
                // The lamp is a circle of six tenths of the cell's shorter side. Red means
                // transmitting; our own shows orange while the interlock is locked and green when
                // it is not, and another station's idle lamp is dark red.
                const int d = std::min(cell.width(), cell.height()) * 6 / 10;
                const QRectF lamp(cell.center().x() - d / 2.0, cell.center().y() - d / 2.0, d, d);
                QColor fill = r->isTransmitting ? QColor(235, 25, 25)
                              : mine            ? (INTERLOCK_isLocked() ? QColor(235, 140, 0) : QColor(40, 175, 40))
                                                : QColor(90, 15, 15);
                // Saved and restored so that the smoothing, brush and missing pen do not reach the
                // cells drawn next.
                p.save();
                p.setRenderHint(QPainter::Antialiasing, true);
                p.setPen(Qt::NoPen);
                p.setBrush(fill);
                p.drawEllipse(lamp);
                p.setBrush(QColor(255, 255, 255, 110));
                p.drawEllipse(QRectF(lamp.x() + d / 5.0, lamp.y() + d / 8.0, d * 3 / 5.0, d * 2 / 5.0));
                p.restore();
                break;
            }
            default: break;
            }
        }
    }
    for (const std::string* note : {&m_refusedText, &m_lostText}) {
        if (note->empty())
            continue;
        // row already stands at the last listed station, so the notes follow it; an empty note
        // uses up no line.
        const QRect line(client.left(), top + (++row) * h - scroll, contentWidth(), h);
        if (line.top() < top + h)
            continue;
        p.setPen(color(COL_TEXT));
        p.drawText(line.adjusted(w / 2, 0, -w / 2, 0), Qt::AlignLeft | Qt::AlignVCenter, qxui::fromLocal8(*note));
    }
}

// Returns a pointer into m_nameCells, good until the next paint rebuilds it. Our own name is not
// recorded there, so a click on it finds nothing.
const std::string* CStatusWnd::nameAt(const QPoint& p) const
{
    for (const auto& [rect, name] : m_nameCells)
        if (rect.contains(p))
            return &name;
    return nullptr;
}

// Covers the radio and PASS cells with a frequency other than 0. The pointer has the same short
// life as nameAt's.
const uint32_t* CStatusWnd::frequencyAt(const QPoint& p) const
{
    for (const auto& [rect, freq] : m_freqCells)
        if (rect.contains(p))
            return &freq;
    return nullptr;
}

void CStatusWnd::DoubleClickAt(const QPoint& point, bool alt)
{
    const int radio = RADIO_getCurrentRadio();
    if (const uint32_t* f = frequencyAt(point)) {
        if (alt) {
            if (RADIO_hasVfoB(radio)) {
                m_menuPoint = point;
                OnCommand(CMD_PASS_TO_SUB_VFO);
            }
        } else if (RULES_isContestBand(TOOLS_getBandFromFrequency(*f))) {
            // Copied because f points into m_freqCells, which a repaint during the radio call
            // would rebuild.
            const uint32_t freq = *f;
            RADIO_setFrequency(freq, radio);
            LOG_changeEntryFrequency(radio, freq, -1);
            platform::postMessage(platform::WM_APP, QX_WND_RADIO1, 0);
            platform::postMessage(platform::WM_APP, QX_WND_RADIO2, 0);
        }
    } else if (const std::string* name = nameAt(point)) {
        GAB_hooks().sendGabTo(*name);
    }
    // A floating window would keep the keyboard after the click, so the focus goes back to the
    // main window.
    if (IsPopup())
        if (QWidget* main = Context().mainWindow)
            main->setFocus(Qt::OtherFocusReason);
}

void CStatusWnd::SetAreaHeight(std::function<int()> height)
{
    // An empty function is replaced by one that answers -1, which roomForClient reads as no limit
    // but the parent's height; it can then call m_areaHeight without a test.
    m_areaHeight = height ? std::move(height) : [] { return -1; };
}

int CStatusWnd::roomForClient() const
{
    const QWidget* parent = parentWidget();
    if (IsPopup() || !parent || isWindow())
        return INT_MAX;
    const int area = m_areaHeight();
    // With an area of 600, a parent 700 high, the window at y 400 and 20 pixels of frame and
    // title, the room is 600 - 400 - 20 = 180.
    const int bottom = area >= 0 ? std::min(area, parent->height()) : parent->height();
    return std::max(0, bottom - y() - (height() - ClientRect().height()));
}

void CStatusWnd::placeScrollBar(bool shown)
{
    if (!shown) {
        m_scroll = 0;
        if (m_bar)
            m_bar->hide();
        return;
    }
    if (!m_bar) {
        m_bar = new QScrollBar(Qt::Vertical, this);
        connect(m_bar, &QScrollBar::valueChanged, this, [this](int value) {
            m_scroll = value;
            update();
        });
    }
    const QRect client = ClientRect();
    // This runs during painting: without the blocker, setRange and setValue could trigger the
    // handler above, whose update() would ask for another paint.
    const QSignalBlocker block(m_bar);
    m_bar->setGeometry(client.left() + contentWidth(), client.top(), client.width() - contentWidth(), client.height());
    m_bar->setPageStep(client.height());
    m_bar->setSingleStep(LineHeight());
    m_bar->setRange(0, std::max(0, m_contentHeight - client.height()));
    m_bar->setValue(m_scroll);
    // Read back because the bar limits the value: with 320 pixels of content in 200, the range
    // ends at 120 and an offset of 160 becomes 120.
    m_scroll = m_bar->value();
    m_bar->show();
}

void CStatusWnd::wheelEvent(QWheelEvent* event)
{
    if ((event->modifiers() & Qt::ControlModifier) || !m_bar || !m_bar->isVisible()) {
        CChildWnd::wheelEvent(event);
        return;
    }
    event->accept();
    // One notch is 120, so it moves three lines, up for a positive delta. The bar keeps the value
    // in range, and its handler stores it and repaints.
    m_bar->setValue(m_scroll - event->angleDelta().y() / 120 * 3 * LineHeight());
}

void CStatusWnd::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !ClientRect().contains(event->pos())) {
        CChildWnd::mouseDoubleClickEvent(event);
        return;
    }
    DoubleClickAt(event->pos(), (event->modifiers() & Qt::AltModifier) != 0);
}

void CStatusWnd::contextMenuEvent(QContextMenuEvent* event)
{
    TrackOwnContextMenu(event, [this, event](QMenu& menu) { BuildMenu(menu, event->pos()); });
}

void CStatusWnd::BuildMenu(QMenu& menu, const QPoint& point)
{
    // Kept for OnCommand, which runs when an entry is chosen and looks up the station and
    // frequency at this point.
    m_menuPoint = point;
    const std::string* name = nameAt(point);
    auto item = [this, &menu](QMenu& into, int command, const std::string& text, bool enabled = true) {
        QAction* a = into.addAction(qxui::fromLocal8(text), this, [this, command] { OnCommand(command); });
        a->setObjectName(QStringLiteral("cmd%1").arg(command));
        a->setEnabled(enabled);
        (void)menu;
        return a;
    };
    item(menu, CMD_PASS_TO_SUB_VFO, "Pass frequency to SUB VFO",
         frequencyAt(point) && RADIO_hasVfoB(RADIO_getCurrentRadio()));
    item(menu, CMD_SWAP_FREQUENCY,
         name ? format(58904, "Swap frequency with %s...", *name) : std::string("Swap frequency with..."), name != nullptr);
    QMenu* sort = menu.addMenu(QStringLiteral("Sort"));
    const int order = STATUS_getSortOrder();
    int i = 0;
    // The entries must follow the order codes 0, 1, 2, because i++ is compared with the current
    // order; OnCommand maps the commands to the same codes.
    for (auto [command, text] : {std::pair{int(CMD_SORT_BY_NAME), "By name"},
                                 std::pair{int(CMD_SORT_BY_FREQUENCY), "By frequency"},
                                 std::pair{int(CMD_SORT_BY_BAND), "By band / name"}}) {
        QAction* a = item(*sort, command, text);
        a->setCheckable(true);
        a->setChecked(order == i++);
    }
    QMenu* display = menu.addMenu(QStringLiteral("Display options"));
    QAction* support = item(*display, CMD_SUPPORT_STATIONS, "Support stations");
    support->setCheckable(true);
    support->setChecked(!m_noShowSupport);
    QAction* pass = item(*display, CMD_PASS_FREQ, "Pass freq.");
    pass->setCheckable(true);
    pass->setChecked(m_displayQsy != 0);
    const bool so2r = SO2R_getTechnique() != 0;
    QAction* radio2 = item(*display, CMD_RADIO2_FREQ, "Radio 2 freq.", so2r);
    radio2->setCheckable(true);
    radio2->setChecked(m_displayRadio2 && so2r);
    QAction* op = item(*display, CMD_OPERATOR, "Operator", isMultiOperatorCategory());
    op->setCheckable(true);
    op->setChecked(m_displayOp != 0);
    item(menu, CMD_PING, name ? "Ping " + *name : std::string("Ping"), name != nullptr);
    item(menu, CMD_REMOTE_COMMAND,
         name ? format(58902, "Remote command to %s...", *name) : std::string("Remote command..."), name != nullptr);
    QAction* logging = item(menu, CMD_ACTIVITY_LOGGING, "Network activity logging");
    logging->setCheckable(true);
    logging->setChecked(STATUS_isLogging() != 0);
}

void CStatusWnd::OnCommand(int command)
{
    // Copied into name, since the dialogs below let paints run, and a paint rebuilds the cells
    // that picked points into. With no station at the point, name is empty and the commands that
    // need one do nothing.
    const std::string* picked = nameAt(m_menuPoint);
    const std::string name = picked ? *picked : std::string();
    switch (command) {
    case CMD_PASS_TO_SUB_VFO:
        // Tested again although the menu disables the entry, because a repaint may have changed
        // the cells since it opened.
        if (const uint32_t* f = frequencyAt(m_menuPoint); f && RADIO_hasVfoB(RADIO_getCurrentRadio()))
            RADIO_setOtherVfoFrequency(RADIO_getCurrentRadio(), *f, 0);
        break;
    case CMD_SWAP_FREQUENCY:
        if (!name.empty() &&
            platform::messageBox(format(58411, "Confirm the frequency swap with %s?", name), "Quoxtera",
                                 platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDYES)
            XSWAP_request(name.c_str());
        break;
    case CMD_SORT_BY_NAME:
    case CMD_SORT_BY_FREQUENCY:
    case CMD_SORT_BY_BAND: {
        const int order = command == CMD_SORT_BY_NAME ? 0 : command == CMD_SORT_BY_FREQUENCY ? 1 : 2;
        QxApp().WriteSettingString(SECTION_Status, KEY_Status_DisplayOrder, std::to_string(order).c_str());
        STATUS_setSortOrder(order);
        update();
        break;
    }
    case CMD_SUPPORT_STATIONS: toggleFlag(KEY_Status_NoShowSupportStations, m_noShowSupport, false); break;
    case CMD_PASS_FREQ: toggleFlag(KEY_Status_DisplayQsy, m_displayQsy, true); break;
    case CMD_RADIO2_FREQ:
        if (SO2R_getTechnique() != 0)
            toggleFlag(KEY_Status_DisplayRadio2, m_displayRadio2, true);
        break;
    case CMD_OPERATOR:
        if (isMultiOperatorCategory())
            toggleFlag(KEY_Status_DisplayOp, m_displayOp, true);
        break;
    case CMD_PING:
        if (!name.empty())
            NETWORK_sendInventory(name.c_str(), "REQUEST", 0, 0, -1, -1, -1, -1, 0, "");
        break;
    case CMD_REMOTE_COMMAND:
        if (!name.empty()) {
            CGenericStringDlg dialog(format(58902, "Remote command to %s...", name), "",
                                     format(58903, "Remote command to send to %s:", name), smallwnd::STRING_UPPER, this);
            dialog.SetMaxLength(kMaxRemoteCommand);
            if (dialog.DoModal() == 1) {
                std::string text = dialog.GetText().substr(0, kMaxRemoteCommand);
                // The unsigned char parameter keeps toupper defined for characters above 127,
                // which a signed char would pass as negative.
                std::transform(text.begin(), text.end(), text.begin(), [](unsigned char ch) { return char(std::toupper(ch)); });
                // Reply mode 0 has the station report back whatever the outcome.
                if (!text.empty())
                    NETWORK_sendRemote(name.c_str(), text.c_str(), 0);
            }
        }
        break;
    case CMD_ACTIVITY_LOGGING: STATUS_setLogging(!STATUS_isLogging()); break;
    default: break;
    }
}
