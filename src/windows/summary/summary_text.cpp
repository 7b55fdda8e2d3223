/*
 * Builds the score summary as one CR LF text and converts that text to clipboard HTML or RTF.
 * SUMMARY_buildTextForm appends the parts in sheet order: station lines, table, dupes note,
 * farthest QSOs, operators, soapbox and closing line. Labels come from the rule set by key and
 * language column. The table step also records where the final-score line lies, as byte offsets
 * into the finished text, and the RTF form needs them to set that line in bold.
 */
#include "windows/summary/summary_text.h"

#include "foundation/version_text_access.h"
#include "log/index/operating_time.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/operators.h"
#include "log/store/qso_record.h"
#include "rules/points_tally.h"
#include "rules/rules.h"
#include "rules/rules_access.h"
#include "windows/summary/summary_broadcast.h"
#include "rules/summary_counts_access.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Output beyond 2047 bytes is cut to fit the buffer and its terminator.
std::string sheetFormat(const char* pattern, ...)
{
    char buffer[2048];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    return buffer;
}

// Header and QSO fields are fixed arrays; the bounded length also handles one filled to the end
// without a terminator.
std::string sheetField(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

// The rule lookups may give null, which neither std::string nor %s accepts.
const char* sheetOrEmpty(const char* text) { return text ? text : ""; }

const char* sheetLabel(int key, int column) { return sheetOrEmpty(RULES_getSummaryLabelText(RULES_findSummaryLabel(key), column)); }

void sheetLabelLine(std::string& out, int key, int column, const std::string& value)
{
    out += sheetFormat("%-15s : %s\r\n", sheetLabel(key, column), value.c_str());
}

// Names a single band only when exactly one band has points; with none or several the text of
// category 0 is used. A lone band named 20 is appended as " 20 m", and locator contests leave out
// the " m".
std::string sheetBandCategory(int column)
{
    int bandsWithPoints = 0, band = -1;
    for (int position = 0; position < RULES_getBandCount(); ++position) {
        const int b = RULES_getBand(position);
        if (POINTS_getBandTotal(b) > 0) {
            ++bandsWithPoints;
            band = b;
        }
    }
    if (bandsWithPoints != 1)
        return sheetOrEmpty(RULES_getBandCategoryText(RULES_findBandCategory(0), column));
    std::string text = sheetOrEmpty(RULES_getBandCategoryText(RULES_findBandCategory(1), column));
    text += " ";
    text += RULES_getBandName(band);
    if (!RULES_isLocatorContest())
        text += " m";
    return text;
}

// Lays out the table with the cells' right edges as column stops, then sets rules around header,
// totals and score rows according to the flags found in any cell of the row.
void sheetAppendTable(std::string& out, int column, int& boldStart, int& boldEnd)
{
    const int width = RULES_getSummaryWidth();
    const std::string dashes(size_t(width > 0 ? width : 0), '-');
    const std::string equals(size_t(width > 0 ? width : 0), '=');
    tagSUMMARY_CELL cell;
    for (int row = 0;; ++row) {
        if (RULES_getSummaryCell(row, 0, &cell, column) < 0)
            break;
        std::string line;
        unsigned rowFlags = 0;
        int left = 0;
        for (int c = 0;; ++c) {
            // Cell 0 was already read by the row loop, so only later cells are fetched here.
            if (c > 0 && RULES_getSummaryCell(row, c, &cell, column) < 0)
                break;
            rowFlags |= cell.flags;
            // Each cell's x is its right edge, so the width is the distance from the previous edge
            // and the text is right-aligned in it.
            const int cellWidth = cell.x - left;
            const int length = int(cell.text.size());
            // The final score stands in the middle of its width.
            const int field = (cell.flags & SUMMARY_SCORE) ? (cellWidth + length) / 2 : cellWidth;
            line += sheetFormat("%*s", field > 0 ? field : 0, cell.text.c_str());
            left = cell.x;
        }
        if (rowFlags & SUMMARY_TOTALS)
            out += dashes + "\r\n";
        if (rowFlags & SUMMARY_SCORE) {
            out += equals + "\r\n";
            // Taken after the line of equals signs and before the row is appended, so the range
            // covers the score line without its CR LF.
            boldStart = int(out.size());
            boldEnd = boldStart + int(line.size());
        }
        out += line + "\r\n";
        if (rowFlags & SUMMARY_HEADER)
            out += dashes + "\r\n";
    }
}

// Writes one line per band in the rule set's band order and skips bands for which no QSO is found.
void sheetAppendFarthest(std::string& out, int column)
{
    const bool miles = LOG_getDistancesInMiles() != 0;
    for (int position = 0; position < RULES_getBandCount(); ++position) {
        const int band = RULES_getBand(position);
        const tagQSO_v4* qso = LOG_getQso(LASTQSO_getFarthestForBand(band));
        if (!qso)
            continue;
        // The label text is itself the format pattern and receives the band name.
        const std::string label = sheetFormat(sheetLabel(116, column), RULES_getBandName(band));
        const std::string call = sheetField(qso->szLoggedCall, sizeof qso->szLoggedCall);
        // Distances are stored in kilometres; adding 0.5 rounds the miles, so 1000 km shows as 621
        // mi.
        if (miles)
            out += sheetFormat("%-15s : %d mi (%s)\r\n", label.c_str(), int(qso->nDistance * 0.621371192237334 + 0.5),
                          call.c_str());
        else
            out += sheetFormat("%-15s : %d km (%s)\r\n", label.c_str(), int(qso->nDistance), call.c_str());
    }
    out += "\r\n";
}

} // namespace

// Scans the whole log. Only a strictly greater distance replaces the best, so the earlier of two
// equal QSOs wins and a distance of 0 never counts.
int LASTQSO_getFarthestForBand(int band)
{
    int best = -1, distance = 0;
    for (int i = 0; i < LOG_getQsoCount(); ++i) {
        const tagQSO_v4* qso = LOG_getQso(i);
        if (qso && qso->nBandID == band && qso->nDistance > distance) {
            distance = qso->nDistance;
            best = i;
        }
    }
    return best;
}

void SUMMARY_buildTextForm(std::string& out, int column, int& boldStart, int& boldEnd)
{
    // Cleared before the header is checked, so without a log the result is empty, which
    // SUMMARY_buildText reports as false.
    out.clear();
    boldStart = boldEnd = 0;
    const tagLOG_HEADER* h = LOG_getHeader();
    if (!h)
        return;
    sheetLabelLine(out, 101, column, sheetOrEmpty(RULES_getDxpeditionText(RULES_findDxpeditionKind(h->nContestId), column)));
    sheetLabelLine(out, 102, column, sheetField(h->szMyCall, sizeof h->szMyCall));
    sheetLabelLine(out, 103, column, sheetOrEmpty(RULES_getModeCategoryText(RULES_findModeCategory(h->nModeCategoryId), column)));
    sheetLabelLine(out, 104, column, sheetOrEmpty(RULES_getCategoryText(RULES_findCategory(h->nCategoryId), column)));
    sheetLabelLine(out, 105, column, sheetOrEmpty(RULES_getOverlayText(RULES_findOverlay(h->nOverlayId), column)));
    sheetLabelLine(out, 106, column, sheetBandCategory(column));
    sheetLabelLine(out, 107, column, sheetOrEmpty(RULES_getPowerClassText(RULES_findPowerClass(h->nPowerClassId), column)));
    sheetLabelLine(out, 108, column, sheetField(h->szSentExchange, sizeof h->szSentExchange));
    sheetLabelLine(out, 109, column, sheetField(h->szMyGrid, sizeof h->szMyGrid));
    const int minutes = OPTIME_getOnTimeMinutes();
    // 125 minutes appear as 2h05.
    out += sheetFormat("%-15s : %dh%02d\r\n", sheetLabel(110, column), minutes / 60, minutes % 60);
    out += "\r\n";
    sheetAppendTable(out, column, boldStart, boldEnd);
    // The note says whether the QSO counts above include dupes, so it follows the same setting.
    out += sheetLabel(SUMMARY_getIncludeDupes() ? 114 : 115, column);
    out += "\r\n\r\n\r\n";
    if (RULES_isVhfContest())
        sheetAppendFarthest(out, column);
    // As the Cabrillo file names them, whichever file is written first.
    sheetLabelLine(out, 111, column, OPERATOR_formatList(sheetField(h->szOperators, sizeof h->szOperators).c_str()));
    sheetLabelLine(out, 112, column, sheetField(h->szSoapbox, sizeof h->szSoapbox));
    out += "\r\n\r\n" + SUMMARY_poweredByLine(column) + "\r\n";
}

std::string SUMMARY_poweredByLine(int column)
{
    std::string version;
    TOOLS_getVersionText(version);
    // As with the band label, the label of key 113 is the pattern and the version fills it.
    return sheetFormat(sheetLabel(113, column), version.c_str());
}

// Uses column 0, so the log files get English whatever the user's language, and drops the bold
// range that plain text cannot show.
bool SUMMARY_buildText(std::string& text)
{
    int boldStart = 0, boldEnd = 0;
    SUMMARY_buildTextForm(text, 0, boldStart, boldEnd);
    return !text.empty();
}

std::string SUMMARY_buildClipboardHtml(const std::string& text)
{
    // The text is escaped: a soapbox may hold "<" or "&".
    std::string escaped;
    for (char c : text) {
        if (c == '<')
            escaped += "&lt;";
        else if (c == '>')
            escaped += "&gt;";
        else if (c == '&')
            escaped += "&amp;";
        else
            escaped += c;
    }
    // The zeros hold the place of the offsets, which are known only once the whole document is
    // assembled.
    std::string html = "Version:0.9\r\nStartHTML:00000000\r\nEndHTML:00000000\r\nStartFragment:00000000\r\n"
                       "EndFragment:00000000\r\n<html><body>\r\n<!--StartFragment-->\r\n";
    html += "<pre>" + escaped + "</pre>";
    html += "\r\n<!--EndFragment-->\r\n</body>\r\n</html>";
    auto fill = [&html](const char* field, size_t value) {
        // The first match is the header field, since the header precedes the text. Exactly eight
        // digits replace eight, so the document keeps its length and offsets found before or after
        // a fill stay right.
        const size_t at = html.find(field) + std::strlen(field);
        char digits[16];
        std::snprintf(digits, sizeof digits, "%08u", unsigned(value));
        html.replace(at, 8, digits);
    };
    // The markup searches cannot hit the user's text, because every "<" in it was escaped.
    fill("StartHTML:", html.find("<html>"));
    fill("EndHTML:", html.size());
    fill("StartFragment:", html.find("<!--StartFrag"));
    fill("EndFragment:", html.find("<!--EndFrag"));
    return html;
}

// Copies the text character by character and puts the bold switches at the given byte offsets; an
// empty range leaves them out.
std::string SUMMARY_buildClipboardRtf(const std::string& text, int boldStart, int boldEnd)
{
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fmodern\\fprq1\\fcharset0 Courier New;}}\\pard\\f0\\fs20 ";
    const bool bold = boldEnd > boldStart;
    // Runs one step past the last character so that a bold range ending with the text is still
    // closed.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (bold && int(i) == boldStart)
            rtf += "\\b ";
        if (bold && int(i) == boldEnd)
            rtf += "\\b0 ";
        if (i == text.size())
            break;
        const char c = text[i];
        // The CR of a CR LF pair is skipped and the LF writes the paragraph, so a pair gives one
        // break, not two. A lone CR or LF also gives one.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        if (c == '\n' || c == '\r')
            rtf += "\\par ";
        else if (c == '\\' || c == '{' || c == '}') {
            // Escaped so that a brace in the soapbox cannot end the document early.
            rtf += '\\';
            rtf += c;
        } else
            rtf += c;
    }
    rtf += "}";
    return rtf;
}
