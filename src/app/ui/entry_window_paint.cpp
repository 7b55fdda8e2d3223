// The entry window's painting: the caption row, the last log lines with the entry line
// among them, and the three status lines, all in the one fixed-pitch entry font.
#include "app/ui/main_frame.h"
#include "app/ui/entry_status_text.h"
#include "foundation/ui/qt_platform.h"
#include "foundation/string_table.h"
#include "foundation/ui/child_wnd.h"
#include "station/entry_state.h"
#include "log/entry_fields.h"
#include "log/entry/entry_keys.h"
#include "log/entry/entry_store.h"
#include "log/index/mode_functions.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/log_recount.h"
#include "rules/rules_access.h"

#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

namespace qxui {

namespace {
// The window's bands: what changes in one is compared with what it drew before.
enum : int { kBandBackground = 0, kBandCaptions = 1, kBandCaret = 2, kBandStatus = 3, kBandRows = 10 };

// Marks in a text's alignment, beside the toolkit's flags: a field's characters drawn one to
// a cell of the width the bits above kCellShift hold; a status line fitted to its slot (the
// box) when it is drawn.
constexpr int kCells = 1 << 28, kStatus = 1 << 29, kCellShift = 21, kCellMask = 0x7F << kCellShift;
constexpr int kMarks = kCells | kStatus | kCellMask;

// Each character in its own cell, from the cell's left edge: the caret stands on cells of
// the same width, so it meets the character it is under whatever the font's own advances
// (a proportional font, or a fixed one whose advance has a fraction). The clip reaches
// into the gap before the next column: a glyph's ink may pass its cell by a pixel.
void addCells(std::vector<tagENTRY_DRAWN>& out, int band, const QColor& colour, int left, const QRect& row, int right,
              int cw, const char* text)
{
    if (!text || !*text || left >= right)
        return;
    out.push_back({band, QRect(left, row.top(), right - left, row.height()), colour, tagENTRY_DRAWN::Text,
                   int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine) | kCells | (std::min(cw, 0x7F) << kCellShift),
                   fromLocal8(text)});
}
int cellWidth(const tagENTRY_DRAWN& d) { return std::max(1, (d.align & kCellMask) >> kCellShift); }

// What the pixels a thing of the picture draws on are worked out from: the cell width and
// how far a character's ink reaches from its cell, and (when known) the font and the status
// lines' right end.
struct Reach {
    int inkLeft = 0, inkRight = 0; // from a cell's left edge: at most 0, at least the cell
    const QFont* font = nullptr;
    int lineRight = 0;
};

// A text as drawText lays it out in its box: where its ink may fall, on the box's rows (a
// text drawn whole in its box is not clipped to it, a wider one is).
QRect textReach(const QFontMetrics& metrics, const QRect& box, int align, const QString& text)
{
    const int advance = metrics.horizontalAdvance(text);
    int origin = box.left();
    if (align & Qt::AlignRight)
        origin = box.right() + 1 - advance;
    else if (align & Qt::AlignHCenter)
        origin = box.left() + (box.width() - advance) / 2;
    const QRect ink = metrics.boundingRect(text);
    // Two pixels more on each side: the layout places the text on fractions of a pixel.
    const int left = origin + std::min(0, ink.left()) - 2;
    const int right = origin + std::max(advance, ink.right() + 1) + 2;
    QRect reach(left, box.top(), right - left, box.height());
    if (advance > box.width())
        reach &= box;
    return reach;
}

QRect cellReach(const tagENTRY_DRAWN& d, int cell, const Reach& reach)
{
    const int cw = cellWidth(d);
    const int left = d.box.left() + cell * cw;
    return QRect(QPoint(left + reach.inkLeft - 1, d.box.top()), QPoint(left + std::max(cw, reach.inkRight), d.box.bottom()));
}

// The pixels one thing of the picture may draw on.
QRect reachOf(const tagENTRY_DRAWN& d, const Reach& reach)
{
    if (d.kind == tagENTRY_DRAWN::Fill)
        return d.box;
    // A stroked outline reaches a pixel past its rectangle's right and bottom.
    if (d.kind == tagENTRY_DRAWN::Outline)
        return d.box.adjusted(0, 0, 1, 1);
    if (d.align & kCells) {
        const int cw = cellWidth(d);
        const int last = std::min(int(d.text.size()), (d.box.width() + cw - 1) / cw) - 1;
        return cellReach(d, 0, reach).united(cellReach(d, std::max(0, last), reach));
    }
    if (d.align & kStatus) {
        if (d.text.isEmpty())
            return QRect();
        // Without the font: from the slot's start to the line's end, where a long one may run.
        if (!reach.font)
            return QRect(QPoint(d.box.left(), d.box.top()), QPoint(std::max(d.box.right(), reach.lineRight), d.box.bottom()));
        const QFontMetrics metrics(*reach.font);
        const EntryStatusText shown = ENTRY_fitStatusText(metrics, d.text, d.box, reach.lineRight);
        return textReach(metrics, shown.box, shown.align, shown.text);
    }
    if (!reach.font)
        return d.box;
    return textReach(QFontMetrics(*reach.font), d.box, d.align & ~kMarks, d.text);
}

// The runs of one band in a picture, in its order: [first, end) of each band.
struct BandRun {
    int band;
    size_t first, end;
};
std::vector<BandRun> bandRuns(const std::vector<tagENTRY_DRAWN>& picture)
{
    std::vector<BandRun> runs;
    for (size_t i = 0; i < picture.size(); ++i)
        if (runs.empty() || runs.back().band != picture[i].band)
            runs.push_back({picture[i].band, i, i + 1});
        else
            runs.back().end = i + 1;
    return runs;
}

// Band by band, the things at the same place in both pictures are compared: one that
// changed repaints what its ink reached before and reaches now, a field whose text alone
// changed only its cells that changed. A thing one picture has and the other not repaints
// what it reaches.
QRegion changesOf(const std::vector<tagENTRY_DRAWN>& before, const std::vector<tagENTRY_DRAWN>& now, const Reach& reach)
{
    const std::vector<BandRun> was = bandRuns(before), is = bandRuns(now);
    QRegion changed;
    auto whole = [&](const tagENTRY_DRAWN& d) { changed += reachOf(d, reach); };
    auto compare = [&](const tagENTRY_DRAWN& a, const tagENTRY_DRAWN& b) {
        if (a == b)
            return;
        if ((a.align & kCells) && a.align == b.align && a.box == b.box && a.colour == b.colour && a.kind == b.kind) {
            const qsizetype cells = std::max(a.text.size(), b.text.size());
            const int cw = cellWidth(a);
            for (qsizetype i = 0; i < cells && a.box.left() + int(i) * cw <= a.box.right(); ++i) {
                const QChar x = i < a.text.size() ? a.text[i] : QChar(), y = i < b.text.size() ? b.text[i] : QChar();
                if (x != y)
                    changed += cellReach(a, int(i), reach);
            }
            return;
        }
        whole(a);
        whole(b);
    };
    std::vector<bool> matched(was.size(), false);
    for (const BandRun& run : is) {
        const auto old = std::find_if(was.begin(), was.end(), [&](const BandRun& w) { return w.band == run.band; });
        if (old == was.end()) {
            for (size_t i = run.first; i < run.end; ++i)
                whole(now[i]);
            continue;
        }
        matched[size_t(old - was.begin())] = true;
        // Within a band each thing has its own place (a field's column): a field that fills
        // or empties leaves the others where they were.
        std::vector<bool> taken(old->end - old->first, false);
        for (size_t i = run.first; i < run.end; ++i) {
            const tagENTRY_DRAWN& d = now[i];
            size_t k = old->first;
            for (; k < old->end; ++k)
                if (!taken[k - old->first] && before[k].kind == d.kind && before[k].box.left() == d.box.left() &&
                    (before[k].align & kCells) == (d.align & kCells))
                    break;
            if (k == old->end) {
                whole(d);
                continue;
            }
            taken[k - old->first] = true;
            compare(before[k], d);
        }
        for (size_t k = old->first; k < old->end; ++k)
            if (!taken[k - old->first])
                whole(before[k]);
    }
    for (size_t k = 0; k < was.size(); ++k)
        if (!matched[k])
            for (size_t i = was[k].first; i < was[k].end; ++i)
                whole(before[i]);
    return changed;
}

// The reach of the entry font's ink the painting measured.
Reach measuredReach(const tagENTRY_PAINTING& painting, const QFont* font, int lineRight)
{
    Reach reach;
    reach.inkLeft = painting.inkLeft;
    reach.inkRight = painting.inkRight;
    reach.font = font;
    reach.lineRight = lineRight;
    return reach;
}
} // namespace

EntryStatusText ENTRY_fitStatusText(const QFontMetrics& metrics, const QString& text, const QRect& slot, int lineRight)
{
    if (metrics.horizontalAdvance(text) <= slot.width())
        return {slot, Qt::AlignHCenter, text};
    // Wider than its slot: the sentence takes the line to its right end from the slot's
    // start, and only what still does not fit is cut, at its end.
    QRect box = slot;
    box.setRight(std::max(slot.right(), lineRight));
    return {box, Qt::AlignLeft, metrics.elidedText(text, Qt::ElideRight, box.width())};
}

QColor CQxFrame::EntryColor(int index) const
{
    const uint32_t c = index < int(m_colors.current.size()) ? m_colors.current[size_t(index)] : 0;
    return QColor(childwnd::red(c), childwnd::green(c), childwnd::blue(c));
}

std::vector<tagENTRY_DRAWN> CQxFrame::EntryPicture(const QRect& r)
{
    std::vector<tagENTRY_DRAWN> out;
    out.reserve(160);
    out.push_back({kBandBackground, r, EntryColor(ENTRY_COLOR_BACKGROUND), tagENTRY_DRAWN::Fill, 0, QString()});
    // The one cell width of the entry font, the caret's too.
    const int cw = std::max(1, m_metrics.charWidth);
    const int lh = std::max(1, m_metrics.lineHeight);
    const int gap = m_metrics.halfCharWidth;
    const int lines = m_visibleLogLines;
    const int first = LOG_getCursorIndex() - LOG_getCursorRow();
    const tagENTRY_FIELD* numbers = LOG_findEntryFieldByType(FIELD_QSO_NUMBER);
    const int shift = m_hideQsoNumbers && numbers ? numbers->width : 0;
    QRect row(0, r.bottom() + 1 - lh * (lines + 2) - lh, r.width(), lh);
    auto skip = [this](const tagENTRY_FIELD& f) { return m_hideQsoNumbers && f.type == FIELD_QSO_NUMBER; };

    if (!m_hideHeaders) {
        const QColor header = EntryColor(ENTRY_COLOR_HEADER);
        const QRect captions = row.translated(0, -(lh + 5));
        for (int i = 0; i < ENTRY_FIELD_COUNT && LOG_getEntryField(i)->type; ++i) {
            const tagENTRY_FIELD& f = *LOG_getEntryField(i);
            if (skip(f))
                continue;
            const int left = (f.column - shift + 1) * cw;
            QRect box(left, captions.top(), f.width * cw, lh);
            const QString caption = fromLocal8(LOG_getFieldCaption(f.type));
            if (m_headersLeftAlign)
                out.push_back({kBandCaptions, box, header, tagENTRY_DRAWN::Text,
                               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption});
            else
                out.push_back({kBandCaptions, box.adjusted(-20, 0, 20, 0), header, tagENTRY_DRAWN::Text,
                               Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, caption});
        }
    }

    const int count = LOG_getQsoCount();
    const int checkCall = LOG_getCheckCallMode();
    const QColor plain = EntryColor(ENTRY_COLOR_TEXT);
    for (int k = 0; k < lines; ++k, row.translate(0, lh)) {
        tagQSO_v4* q = LOG_getQsoAsShown(LOG_getQso(first + k));
        if (!q)
            break;
        const int band = kBandRows + k;
        if (first + k == count && LOG_getActiveRadio() == 1)
            out.push_back({band, QRect(QPoint(cw, row.top()), QPoint(cw * m_entryLineEnd, row.bottom() + 3)), plain,
                           tagENTRY_DRAWN::Outline, 0, QString()});
        for (int i = 0; i < ENTRY_FIELD_COUNT && LOG_getEntryField(i)->type; ++i) {
            const tagENTRY_FIELD& f = *LOG_getEntryField(i);
            if (skip(f))
                continue;
            const char* text = LOG_getQsoFieldText(q, first + k, i, 1);
            if (!text)
                continue;
            int left = (f.column - shift + 1) * cw;
            const int right = left + f.width * cw;
            if (f.type == FIELD_RCVD && !RULES_hasComplexExchange() && f.width > 3) {
                const int n = MODE_getDefaultRstLength(q->nModeID);
                const std::string all(text);
                addCells(out, band, plain, left, row, right + gap, cw, all.substr(0, size_t(n)).c_str());
                left += (m_alignExchanges ? 3 : n) * cw + gap;
                if (int(all.size()) > n)
                    addCells(out, band, plain, left, row, right + gap, cw, all.c_str() + n);
                continue;
            }
            int colour = ENTRY_COLOR_TEXT;
            if (f.type == FIELD_CALLSIGN && checkCall && q->byCallCheck)
                colour = q->byCallCheck == 1 ? ENTRY_COLOR_CHECKCALL_WARNING : ENTRY_COLOR_CHECKCALL_ERROR;
            if (f.type == FIELD_LOCATOR && q->byGridCheck)
                colour = q->byGridCheck == 1 ? ENTRY_COLOR_GRID_WARNING : ENTRY_COLOR_GRID_ERROR;
            addCells(out, band, EntryColor(colour), left, row, right + gap, cw, text);
        }
    }

    QRect status(cw, r.bottom() + 1 - lh, 60 * cw, lh);
    for (int line = 2; line >= 0; --line, status.translate(0, -lh)) {
        const int kind = m_statusKind[size_t(line)];
        const QColor colour = EntryColor(kind == 1 ? ENTRY_COLOR_CHECKCALL_WARNING
                                          : kind == 2 ? ENTRY_COLOR_CHECKCALL_ERROR
                                                      : ENTRY_COLOR_WARNING);
        // Fitted to its slot where it is measured or drawn. Plain text: an ampersand stays an
        // ampersand.
        out.push_back({kBandStatus + line, status, colour, tagENTRY_DRAWN::Text,
                       int(Qt::AlignVCenter | Qt::TextSingleLine) | kStatus, fromLocal8(m_status[size_t(line)])});
    }
    // Placed again at every look: whatever changed the entry (a text command that emptied
    // the call, QSOs from the network, a new size) may have moved the cursor.
    if (IsCaretShown() && PlaceCaret())
        out.push_back({kBandCaret, CaretRect(), plain, tagENTRY_DRAWN::Fill, 0, QString()});
    return out;
}

void CQxFrame::RefreshEntry()
{
    if (!m_entry)
        return;
    tagENTRY_PAINTING& painting = m_entryPainting;
    if (!m_logOpen || !m_entry->isVisible()) {
        m_entryShown.clear();
        painting.asked = QRegion();
        m_entry->update();
        return;
    }
    std::vector<tagENTRY_DRAWN> now = EntryPicture(m_entry->rect());
    QRegion changed;
    if (m_entryShown.empty() || painting.fontKey != m_entryFont.key()) {
        changed = m_entry->rect();
    } else {
        changed = changesOf(m_entryShown, now,
                            measuredReach(painting, &m_entryFont, m_entry->rect().right() - std::max(1, m_metrics.charWidth)));
    }
    m_entryShown = std::move(now);
    if (changed.isEmpty())
        return;
    painting.asked += changed;
    m_entry->update(changed);
}

void CQxFrame::PaintEntryWindow(QPainter& dc, const std::vector<tagENTRY_DRAWN>& picture)
{
    const QRegion region = dc.hasClipping() ? dc.clipRegion() : QRegion(m_entry->rect());
    const int cw = std::max(1, m_metrics.charWidth);
    tagENTRY_PAINTING& painting = m_entryPainting;
    // The entry font's ink, measured once a font: every character the program's 8-bit text
    // can hold. One that draws nothing (the soft hyphen) has no ink rectangle to measure.
    if (painting.fontKey != m_entryFont.key()) {
        const QFontMetrics metrics(m_entryFont, m_entry);
        painting.inkLeft = painting.inkRight = 0;
        for (int c = 0x21; c <= 0xFF; ++c) {
            const QRect ink = metrics.boundingRect(fromLocal8(std::string(1, char(c))));
            if (ink.isEmpty())
                continue;
            painting.inkLeft = std::min(painting.inkLeft, ink.left());
            painting.inkRight = std::max(painting.inkRight, ink.right() + 1);
        }
        painting.fontKey = m_entryFont.key();
        m_entryShown.clear(); // drawn anew in the new cells
    }
    const Reach reach = measuredReach(painting, &m_entryFont, m_entry->rect().right() - cw);
    if (picture.empty()) {
        // A paint no refresh asked for (the window shown, uncovered or resized, a repaint of
        // its own) draws what is there now, and asks for what changed elsewhere since.
        if (m_entryShown.empty() || !region.subtracted(painting.asked).isEmpty()) {
            std::vector<tagENTRY_DRAWN> now = EntryPicture(m_entry->rect());
            if (!m_entryShown.empty()) {
                const QRegion elsewhere = changesOf(m_entryShown, now, reach).subtracted(region);
                if (!elsewhere.isEmpty()) {
                    painting.asked += elsewhere;
                    m_entry->update(elsewhere);
                }
            }
            m_entryShown = std::move(now);
        }
        painting.asked -= region;
    }
    const std::vector<tagENTRY_DRAWN>& drawn = picture.empty() ? m_entryShown : picture;
    const QRect bounds = region.boundingRect();
    const QFontMetrics metrics(m_entryFont);
    // Everything that reaches what is repainted, in the picture's order, as a whole paint
    // draws it there.
    for (const tagENTRY_DRAWN& d : drawn) {
        switch (d.kind) {
        case tagENTRY_DRAWN::Fill:
            if (d.box.intersects(bounds))
                dc.fillRect(d.box, d.colour);
            break;
        case tagENTRY_DRAWN::Outline:
            if (d.box.adjusted(0, 0, 1, 1).intersects(bounds)) {
                dc.setPen(d.colour);
                dc.setBrush(Qt::NoBrush);
                dc.drawRect(d.box);
            }
            break;
        case tagENTRY_DRAWN::Text:
            if (d.align & kCells) {
                if (!reachOf(d, reach).intersects(bounds))
                    break;
                const int end = d.box.left() + d.box.width();
                const int ccw = cellWidth(d);
                bool pen = false;
                for (int i = 0; i < d.text.size() && d.box.left() + i * ccw < end; ++i) {
                    const QRect ink = cellReach(d, i, reach);
                    if (!ink.intersects(bounds) || !region.intersects(ink))
                        continue;
                    if (!pen) {
                        dc.setPen(d.colour);
                        pen = true;
                    }
                    const int left = d.box.left() + i * ccw;
                    dc.drawText(QRect(left, d.box.top(), end - left, d.box.height()), d.align & ~kMarks, d.text.mid(i, 1));
                }
            } else if (d.align & kStatus) {
                if (d.text.isEmpty() || !region.intersects(reachOf(d, reach)))
                    break;
                const EntryStatusText shown = ENTRY_fitStatusText(metrics, d.text, d.box, reach.lineRight);
                dc.setPen(d.colour);
                dc.drawText(shown.box, shown.align | (d.align & ~kMarks), shown.text);
            } else if (d.box.adjusted(-cw, 0, cw, 0).intersects(bounds) && region.intersects(reachOf(d, reach))) {
                dc.setPen(d.colour);
                dc.drawText(d.box, d.align, d.text);
            }
            break;
        }
    }
}

} // namespace qxui
