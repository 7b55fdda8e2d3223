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
#include <map>
#include <utility>

namespace qxui {

namespace {
// The window's bands: what changes in one is repainted alone.
enum : int { kBandBackground = 0, kBandCaptions = 1, kBandCaret = 2, kBandStatus = 3, kBandRows = 10 };

// Each character in its own cell, from the cell's left edge: the caret stands on cells of
// the same width, so it meets the character it is under whatever the font's own advances
// (a proportional font, or a fixed one whose advance has a fraction). The clip reaches
// into the gap before the next column: a glyph's ink may pass its cell by a pixel.
void drawCells(std::vector<tagENTRY_DRAWN>& out, int band, const QColor& colour, int left, const QRect& row, int right,
               int cw, const QString& text)
{
    for (int i = 0; i < text.size() && left + i * cw < right; ++i)
        out.push_back({band, QRect(left + i * cw, row.top(), right - left - i * cw, row.height()), colour,
                       tagENTRY_DRAWN::Text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text.mid(i, 1)});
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
                drawCells(out, band, plain, left, row, right + gap, cw, fromLocal8(all.substr(0, size_t(n))));
                left += (m_alignExchanges ? 3 : n) * cw + gap;
                if (int(all.size()) > n)
                    drawCells(out, band, plain, left, row, right + gap, cw, fromLocal8(all.substr(size_t(n))));
                continue;
            }
            int colour = ENTRY_COLOR_TEXT;
            if (f.type == FIELD_CALLSIGN && checkCall && q->byCallCheck)
                colour = q->byCallCheck == 1 ? ENTRY_COLOR_CHECKCALL_WARNING : ENTRY_COLOR_CHECKCALL_ERROR;
            if (f.type == FIELD_LOCATOR && q->byGridCheck)
                colour = q->byGridCheck == 1 ? ENTRY_COLOR_GRID_WARNING : ENTRY_COLOR_GRID_ERROR;
            drawCells(out, band, EntryColor(colour), left, row, right + gap, cw, fromLocal8(text));
        }
    }

    QRect status(cw, r.bottom() + 1 - lh, 60 * cw, lh);
    for (int line = 2; line >= 0; --line, status.translate(0, -lh)) {
        const int kind = m_statusKind[size_t(line)];
        const QColor colour = EntryColor(kind == 1 ? ENTRY_COLOR_CHECKCALL_WARNING
                                          : kind == 2 ? ENTRY_COLOR_CHECKCALL_ERROR
                                                      : ENTRY_COLOR_WARNING);
        // Plain text: an ampersand stays an ampersand.
        const EntryStatusText shown =
            ENTRY_fitStatusText(QFontMetrics(EntryFont()), fromLocal8(m_status[size_t(line)]), status, r.right() - cw);
        out.push_back({kBandStatus + line, shown.box, colour, tagENTRY_DRAWN::Text,
                       shown.align | Qt::AlignVCenter | Qt::TextSingleLine, shown.text});
    }
    // Placed again at every look: whatever changed the entry (a text command that emptied
    // the call, QSOs from the network, a new size) may have moved the cursor.
    if (IsCaretShown() && PlaceCaret())
        out.push_back({kBandCaret, CaretRect(), plain, tagENTRY_DRAWN::Fill, 0, QString()});
    return out;
}

void CQxFrame::PaintEntryWindow(QPainter& dc, const std::vector<tagENTRY_DRAWN>& picture)
{
    for (const tagENTRY_DRAWN& d : picture) {
        switch (d.kind) {
        case tagENTRY_DRAWN::Fill: dc.fillRect(d.box, d.colour); break;
        case tagENTRY_DRAWN::Outline:
            dc.setPen(d.colour);
            dc.setBrush(Qt::NoBrush);
            dc.drawRect(d.box);
            break;
        case tagENTRY_DRAWN::Text:
            dc.setPen(d.colour);
            dc.drawText(d.box, d.align, d.text);
            break;
        }
    }
}

QRegion CQxFrame::EntryChanges(const std::vector<tagENTRY_DRAWN>& before, const std::vector<tagENTRY_DRAWN>& now,
                               int width)
{
    // Each band compared whole; a band that differs is repainted across the window's width
    // (a centred status text may run past its box) over the rows of what it drew before and
    // draws now.
    std::map<int, std::pair<std::vector<const tagENTRY_DRAWN*>, std::vector<const tagENTRY_DRAWN*>>> bands;
    for (const tagENTRY_DRAWN& d : before)
        bands[d.band].first.push_back(&d);
    for (const tagENTRY_DRAWN& d : now)
        bands[d.band].second.push_back(&d);
    QRegion changed;
    for (const auto& [band, drawn] : bands) {
        const auto& [was, is] = drawn;
        const bool same = was.size() == is.size() &&
                          std::equal(was.begin(), was.end(), is.begin(), [](auto* a, auto* b) { return *a == *b; });
        if (same)
            continue;
        for (const auto* list : {&was, &is})
            for (const tagENTRY_DRAWN* d : *list)
                // A stroked outline reaches a pixel past its rectangle's right and bottom.
                changed += d->kind == tagENTRY_DRAWN::Text ? QRect(0, d->box.top(), width, d->box.height())
                                                           : d->box.adjusted(0, 0, 1, 1);
    }
    return changed;
}

} // namespace qxui
