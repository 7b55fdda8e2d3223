/*
 * Draws the score table by asking RULES_getSummaryCell for one cell after another until it answers
 * a negative result, and turns each shown row into one picture part. Direct painting and the
 * refresh by parts both get their rows from summaryParts, so the two draw the same thing. The
 * window's size comes from the same cells, measured in CellWidth and used in FitToContent. Menu
 * actions end in OnCommand, which copies the table, drives the network broadcast or switches the
 * counting of dupes.
 */
#include "windows/ui/summary_wnd.h"
#include "foundation/ui/client_picture.h"

#include "app/window_table.h"
#include "foundation/frame_messages.h"
#include "foundation/string_table.h"
#include "foundation/ui/fitting_cells.h"
#include "foundation/ui/generic_string_dlg.h"
#include "log/file/log_accessors.h"
#include "platform/text_encoding.h"
#include "rules/rules.h"
#include "rules/rules_access.h"
#include "windows/summary/summary_broadcast.h"
#include "rules/summary_counts_access.h"
#include "windows/summary/summary_text.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>

#include <cstdio>
#include <cstdlib>

namespace {

// These values index Colors() and are also the slots passed to RegisterColor, so a new one needs
// its own registration there.
enum : int {
    SUMMARY_COLOR_BACKGROUND = 0,
    SUMMARY_COLOR_TEXT,
    SUMMARY_COLOR_QSO_BACK,
    SUMMARY_COLOR_QSO_TEXT,
    SUMMARY_COLOR_HEADER_BACK,
    SUMMARY_COLOR_HEADER_TEXT,
    SUMMARY_COLOR_SCORE_BACK,
    SUMMARY_COLOR_SCORE_TEXT,
    SUMMARY_COLOR_LINE,
};

// The packed colour has red in its low byte: 0xFF8000 gives red 0, green 128, blue 255. A slot
// past the end of the list gives black instead of reading beyond the vector.
QColor summaryColor(const CChildWnd& w, int slot)
{
    const uint32_t c = w.Colors().size() > size_t(slot) ? w.Colors()[size_t(slot)] : 0;
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// The table's text is in code page 1252; without the conversion, fromStdString would take it for
// UTF-8 and spoil accented letters.
QString summaryQt(const std::string& text) { return QString::fromStdString(platform::cp1252ToUtf8(text)); }

// Reads a cell's result as a band number; a result outside the band range names no band and so
// hides nothing.
bool summaryHiddenBand(int result)
{
    if (result < 0 || result >= QX_BAND_COUNT)
        return false;
    // The mask has one bit for each band position, not band number: position 3 tests the value 8.
    // The limits keep the shift within 32 bits, beyond which it is undefined.
    const int position = RULES_findBandPosition(result);
    return position >= 0 && position < 32 && (LOG_getHiddenBandsMask() & (1u << position));
}

// The table as parts of the client area's picture, one a row, in the window's coordinates.
void summaryParts(const CSummaryWnd& w, const QRect& client, std::vector<CPicturePart>& parts)
{
    // CellWidth walks the whole table and measures its texts, so it is called once here and not
    // for each cell.
    const int cw = w.CellWidth(), lh = w.LineHeight();
    QFont bold = w.ContentFont();
    bold.setFamily(w.IsSerif() ? QStringLiteral("courier new") : QStringLiteral("andale mono"));
    bold.setStyleHint(QFont::TypeWriter);
    bold.setWeight(QFont::Bold);
    int y = client.top();
    tagSUMMARY_CELL cell;
    for (int row = 0;; ++row) {
        struct Drawn {
            tagSUMMARY_CELL cell;
            int left;
        };
        // The row's cells are collected before anything is drawn, because a later cell can still
        // show that the row belongs to a hidden band.
        std::vector<Drawn> cells;
        bool hidden = false;
        int left = 0;
        for (int c = 0;; ++c) {
            const int result = RULES_getSummaryCell(row, c, &cell, -1);
            if (result < 0)
                break;
            hidden = hidden || summaryHiddenBand(result);
            // A cell's x is its right edge in character columns, and the edge of the cell before
            // it is its left. With edges 10 and 16 and a column of 8 pixels, the second cell
            // starts at pixel 80 and is 48 wide. The final score starts at column 0 so that it can
            // be centred across the table.
            cells.push_back({cell, (cell.flags & SUMMARY_SCORE) ? 0 : left});
            left = cell.x;
        }
        // A row without cells is the end of the table. This must be tested apart from hidden rows,
        // which are skipped while the walk goes on.
        if (cells.empty())
            break;
        // Leaving before y moves on closes the gap: the next shown row takes this place.
        if (hidden)
            continue;
        // A row is one part: a line drawn on a cell's edge may fall on its neighbour's.
        CPicturePart& part = parts.emplace_back(QRect(client.left(), y, client.width(), lh));
        const QColor line = summaryColor(w, SUMMARY_COLOR_LINE);
        for (const Drawn& d : cells) {
            const QRect r(client.left() + d.left * cw, y, (d.cell.x - d.left) * cw, lh);
            const unsigned f = d.cell.flags;
            int align = Qt::AlignRight | Qt::AlignVCenter;
            QColor text = summaryColor(w, SUMMARY_COLOR_TEXT);
            // The first matching kind wins, so a header or totals cell keeps its colours even if
            // it is also in a band row. A cell of none of these kinds gets no fill and shows the
            // window's background.
            if (f & (SUMMARY_HEADER | SUMMARY_TOTALS)) {
                part.Fill(r, summaryColor(w, SUMMARY_COLOR_HEADER_BACK));
                text = summaryColor(w, SUMMARY_COLOR_HEADER_TEXT);
            } else if (f & SUMMARY_BAND_ROW) {
                const bool current = f & SUMMARY_CURRENT_BAND;
                part.Fill(r, summaryColor(w, current ? SUMMARY_COLOR_QSO_BACK : SUMMARY_COLOR_BACKGROUND));
                text = summaryColor(w, current ? SUMMARY_COLOR_QSO_TEXT : SUMMARY_COLOR_TEXT);
            } else if (f & SUMMARY_SCORE) {
                part.Fill(r, summaryColor(w, SUMMARY_COLOR_SCORE_BACK));
                text = summaryColor(w, SUMMARY_COLOR_SCORE_TEXT);
                align = Qt::AlignCenter;
                part.Font(bold);
            }
            part.Text(r, align, text, summaryQt(d.cell.text));
            // The bold font was for the score's text alone; what follows in the part goes back to
            // the content font.
            if (f & SUMMARY_SCORE)
                part.Font(w.ContentFont());
            // The lines come after the cell's fill, which would otherwise cover them. QRect's
            // right and bottom are the last pixels inside: a cell at 80, 48 wide, has its right
            // line at 127.
            if (f & SUMMARY_LINE_TOP)
                part.Line(r.left(), r.top(), r.right(), r.top(), line);
            if (f & SUMMARY_LINE_BOTTOM)
                part.Line(r.left(), r.bottom(), r.right(), r.bottom(), line);
            if (f & SUMMARY_LINE_LEFT)
                part.Line(r.left(), r.top(), r.left(), r.bottom(), line);
            if (f & SUMMARY_LINE_RIGHT)
                part.Line(r.right(), r.top(), r.right(), r.bottom(), line);
        }
        y += lh;
    }
}

} // namespace

CSummaryWnd::~CSummaryWnd() = default;

bool CSummaryWnd::Create(QWidget* parent)
{
    const tagWINDOW_TABLE_ENTRY* e = WNDTABLE_get(QX_WND_SUMMARY);
    setSettingsSection("Summary");
    m_baseTitle = APP_string(unsigned(e->titleId), e->title);
    if (!CreateInfoWindow(parent, e->settingsName, e->titleId, m_baseTitle, e->helpTopic,
                          childwnd::Rect{e->left, e->top, e->right, e->bottom}, QX_WND_SUMMARY, e->titleBar,
                          e->resizable, e->vScroll, e->hScroll))
        return false;
    // Size 0 takes the stored font size without saving one, and also fits the window to the table.
    SetFontSize(0);
    UpdateTitle();
    // A refresh works the table's rows out once and repaints those that changed from them.
    setToldByParts();
    return true;
}

void CSummaryWnd::RegisterColors()
{
    RegisterColor(SUMMARY_COLOR_BACKGROUND, childwnd::rgb(177, 234, 253), 58267, "Background");
    RegisterColor(SUMMARY_COLOR_TEXT, childwnd::rgb(0, 0, 0), 58269, "Text");
    RegisterColor(SUMMARY_COLOR_QSO_BACK, childwnd::rgb(0, 0, 160), 58327, "QSO band/mode background");
    RegisterColor(SUMMARY_COLOR_QSO_TEXT, childwnd::rgb(255, 255, 255), 58328, "QSO band/mode text");
    RegisterColor(SUMMARY_COLOR_HEADER_BACK, childwnd::rgb(200, 200, 200), 58329, "Header/footer background");
    RegisterColor(SUMMARY_COLOR_HEADER_TEXT, childwnd::rgb(0, 0, 0), 58330, "Header/footer text");
    RegisterColor(SUMMARY_COLOR_SCORE_BACK, childwnd::rgb(200, 200, 200), 58331, "Final score background");
    RegisterColor(SUMMARY_COLOR_SCORE_TEXT, childwnd::rgb(0, 0, 255), 58332, "Final score text");
    RegisterColor(SUMMARY_COLOR_LINE, childwnd::rgb(0, 0, 0), 58274, "Line");
    // Comes last, once every slot of the enumeration has been registered.
    LoadColors();
}

// Size 0 means the stored size, with "8 0" passed as the default; another size is saved first. The
// window is fitted again afterwards because the cell width and line height follow the font.
void CSummaryWnd::SetFontSize(int size)
{
    if (size == 0)
        size = LoadFontSize("8 0");
    else
        SaveFontSize(size);
    CreateContentFont("", size, 400, 1);
    FitToContent(0, 0);
}

int CSummaryWnd::FitToContent(int, int)
{
    // The rule set's row count includes all bands, so they are taken off and the shown ones added:
    // 12 rows with 6 bands, 4 of them shown, give 10. This has to agree with the rows summaryParts
    // skips.
    const int rows = RULES_getSummaryRowCount() - RULES_getBandCount() + LOG_getShownBandCount();
    SetClientSize(CellWidth() * RULES_getSummaryWidth(), LineHeight() * (rows > 0 ? rows : 0));
    return 0;
}

// Gathers each text with the number of columns it may use, then has one width worked out for them
// all. Rows of hidden bands are measured too, so hiding a band does not change the column width.
int CSummaryWnd::CellWidth() const
{
    // The final score is centred across the table in its own font: it sizes nothing.
    std::vector<std::pair<std::string, int>> texts;
    tagSUMMARY_CELL cell;
    for (int row = 0;; ++row) {
        int left = 0, c = 0;
        for (; RULES_getSummaryCell(row, c, &cell, -1) >= 0; ++c) {
            if (!(cell.flags & SUMMARY_SCORE))
                texts.emplace_back(cell.text, cell.x - left);
            left = cell.x;
        }
        if (c == 0)
            break;
    }
    return CHILDWND_fittingCharWidth(ContentFont(), CharWidth(), texts);
}

// Starts from the base title each time, so repeated calls do not add the station twice.
void CSummaryWnd::UpdateTitle()
{
    std::string own;
    RULES_formatOwnStation(&own);
    SetTitle(own.empty() ? m_baseTitle : m_baseTitle + " - " + own);
}

void CSummaryWnd::PaintClient(QPainter& painter, const QRect& client)
{
    // The parts leave plain cells and the space around the rows unfilled, so the background must
    // be laid down first.
    painter.fillRect(client, summaryColor(*this, SUMMARY_COLOR_BACKGROUND));
    PaintTable(painter, client);
}

bool CSummaryWnd::DescribeParts(const QRect& client, std::vector<CPicturePart>& parts, QColor& background,
                                std::string&)
{
    background = summaryColor(*this, SUMMARY_COLOR_BACKGROUND);
    summaryParts(*this, client, parts);
    return true;
}

void CSummaryWnd::PaintTable(QPainter& p, const QRect& client)
{
    std::vector<CPicturePart> parts;
    summaryParts(*this, client, parts);
    // The parts set a font only around the score, so the painter needs the content font
    // beforehand; save and restore keep that change from the caller.
    p.save();
    p.setFont(ContentFont());
    for (const CPicturePart& part : parts)
        part.Draw(p);
    p.restore();
}

void CSummaryWnd::BuildText(std::string& out, int column, int& boldStart, int& boldEnd) const
{
    SUMMARY_buildTextForm(out, column, boldStart, boldEnd);
}

void CSummaryWnd::CopyAsText(int column)
{
    std::string text;
    int boldStart = 0, boldEnd = 0;
    BuildText(text, column, boldStart, boldEnd);
    // The clipboard takes ownership of this object in setMimeData, so it is not deleted here.
    auto* data = new QMimeData;
    data->setText(summaryQt(text));
    // Programs on this desktop read the HTML document itself, without the offsets block.
    const std::string html = SUMMARY_buildClipboardHtml(text);
    // Relies on the builder writing its opening html tag in lower case, since substr throws when
    // find has no match.
    data->setHtml(summaryQt(html.substr(html.find("<html>"))));
    data->setData(QStringLiteral("text/rtf"), QByteArray::fromStdString(SUMMARY_buildClipboardRtf(text, boldStart, boldEnd)));
    QApplication::clipboard()->setMimeData(data);
}

void CSummaryWnd::ApplyPeriodicity(const std::string& minutes)
{
    char* end = nullptr;
    const long value = std::strtol(minutes.c_str(), &end, 10);
    // The end pointer must reach the terminator, so "15x" is refused while "15" sets 900 seconds.
    // Empty text needs its own test because strtol stops at the terminator there too.
    if (minutes.empty() || *end != 0 || value < 1 || value > 60)
        return;
    SUMMARY_setBroadcastPeriod(int(value) * 60);
}

void CSummaryWnd::OnCommand(int command)
{
    switch (command) {
    case CMD_COPY_IMAGE:
        // Paints at once, where update() would only queue it, so the copied image shows the
        // current table.
        repaint();
        CopyImageToClipboard(true);
        return;
    case CMD_COPY_TEXT_LOCAL: CopyAsText(-1); return;
    case CMD_COPY_TEXT_ENGLISH: CopyAsText(0); return;
    case CMD_BROADCAST_ENABLE: SUMMARY_setBroadcastEnabled(!SUMMARY_isBroadcastEnabled()); return;
    case CMD_SEND_NOW: SUMMARY_broadcast(); return;
    case CMD_BROADCAST_PERIOD: {
        char prompt[128];
        std::snprintf(prompt, sizeof prompt,
                      APP_string(58240, "Broadcasting periodicity (between %d and %d minutes):").c_str(), 1, 60);
        CGenericStringDlg dialog(APP_string(58239, "Broadcasting periodicity"),
                                 std::to_string(SUMMARY_getBroadcastPeriod() / 60), prompt, 0, this);
        if (dialog.DoModal() == 1)
            ApplyPeriodicity(dialog.GetText());
        return;
    }
    case CMD_INCLUDE_DUPES:
        SUMMARY_setIncludeDupes(!SUMMARY_getIncludeDupes());
        update();
        return;
    default: return;
    }
}

void CSummaryWnd::BuildMenu(QMenu& menu)
{
    auto add = [this](QMenu& into, const QString& text, int command, bool checkable, bool checked, bool enabled) {
        QAction* a = into.addAction(text, this, [this, command] { OnCommand(command); });
        // The command number is stored in the action as well, so an entry can be found by its
        // command and not by its text.
        a->setData(command);
        a->setCheckable(checkable);
        a->setChecked(checked);
        a->setEnabled(enabled);
    };
    add(menu, QStringLiteral("Copy as image"), CMD_COPY_IMAGE, false, false, true);
    if (LANG_getCurrentCode() == LANG_ENGLISH) {
        add(menu, QStringLiteral("Copy as text"), CMD_COPY_TEXT_ENGLISH, false, false, true);
    } else {
        static const char* const names[] = {"French", "English", "German", "Spanish", "Italian"};
        const int code = LANG_getCurrentCode();
        // The language code indexes the names; a code outside the five falls back to "English".
        const std::string language = code >= 0 && code < 5 ? names[code] : "English";
        add(menu, summaryQt("Copy as text (in " + language + ")"), CMD_COPY_TEXT_LOCAL, false, false,
            RULES_hasLocalizedSummary() != 0);
        add(menu, QStringLiteral("Copy as text (in English)"), CMD_COPY_TEXT_ENGLISH, false, false, true);
    }
    menu.addSeparator();
    QMenu* network = menu.addMenu(QStringLiteral("Broadcasting on the network"));
    // Greys the whole submenu unless the log is a network one; within it, sending and the period
    // also need broadcasting to be on.
    network->setEnabled(SUMMARY_isNetworkLog());
    const bool on = SUMMARY_isBroadcastEnabled();
    add(*network, QStringLiteral("Enable"), CMD_BROADCAST_ENABLE, true, on, true);
    add(*network, QStringLiteral("Send now!"), CMD_SEND_NOW, false, false, on);
    add(*network, QStringLiteral("Periodicity..."), CMD_BROADCAST_PERIOD, false, false, on);
    add(menu, QStringLiteral("Include dupes in QSO counts"), CMD_INCLUDE_DUPES, true, SUMMARY_getIncludeDupes(), true);
}

void CSummaryWnd::contextMenuEvent(QContextMenuEvent* event)
{
    // A click outside the client area, such as on the title, gets the base window's menu without
    // the summary entries.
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
