#include "windows/summary/summary_text.h"

#include "foundation/version_text_access.h"
#include "log/index/operating_time.h"
#include "log/log_accessors.h"
#include "log/log_file.h"
#include "log/qso_record.h"
#include "rules/points_tally.h"
#include "rules/rules.h"
#include "rules/rules_access.h"
#include "windows/summary/summary_broadcast.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// The maker's address on the closing line.
constexpr char kWebAddress[] = "https://quoxtera.example.org";

std::string format(const char* pattern, ...)
{
    char buffer[2048];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    return buffer;
}

std::string fieldText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

const char* orEmpty(const char* text) { return text ? text : ""; }

const char* labelOf(int key, int column) { return orEmpty(RULES_getSummaryLabelText(RULES_findSummaryLabel(key), column)); }

void labelLine(std::string& out, int key, int column, const std::string& value)
{
    out += format("%-15s : %s\r\n", labelOf(key, column), value.c_str());
}

std::string bandCategoryText(int column)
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
        return orEmpty(RULES_getBandCategoryText(RULES_findBandCategory(0), column));
    std::string text = orEmpty(RULES_getBandCategoryText(RULES_findBandCategory(1), column));
    text += " ";
    text += RULES_getBandName(band);
    if (!RULES_isLocatorContest())
        text += " m";
    return text;
}

void appendTable(std::string& out, int column, int& boldStart, int& boldEnd)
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
            if (c > 0 && RULES_getSummaryCell(row, c, &cell, column) < 0)
                break;
            rowFlags |= cell.flags;
            const int cellWidth = cell.x - left;
            const int length = int(cell.text.size());
            // The final score stands in the middle of its width.
            const int field = (cell.flags & SUMMARY_SCORE) ? (cellWidth + length) / 2 : cellWidth;
            line += format("%*s", field > 0 ? field : 0, cell.text.c_str());
            left = cell.x;
        }
        if (rowFlags & SUMMARY_TOTALS)
            out += dashes + "\r\n";
        if (rowFlags & SUMMARY_SCORE) {
            out += equals + "\r\n";
            boldStart = int(out.size());
            boldEnd = boldStart + int(line.size());
        }
        out += line + "\r\n";
        if (rowFlags & SUMMARY_HEADER)
            out += dashes + "\r\n";
    }
}

void appendFarthest(std::string& out, int column)
{
    const bool miles = LOG_getDistancesInMiles() != 0;
    for (int position = 0; position < RULES_getBandCount(); ++position) {
        const int band = RULES_getBand(position);
        const tagQSO_v4* qso = LOG_getQso(LASTQSO_getFarthestForBand(band));
        if (!qso)
            continue;
        const std::string label = format(labelOf(116, column), RULES_getBandName(band));
        const std::string call = fieldText(qso->szLoggedCall, sizeof qso->szLoggedCall);
        if (miles)
            out += format("%-15s : %d mi (%s)\r\n", label.c_str(), int(qso->nDistance * 0.621371192237334 + 0.5),
                          call.c_str());
        else
            out += format("%-15s : %d km (%s)\r\n", label.c_str(), int(qso->nDistance), call.c_str());
    }
    out += "\r\n";
}

} // namespace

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
    out.clear();
    boldStart = boldEnd = 0;
    const tagLOG_HEADER* h = LOG_getHeader();
    if (!h)
        return;
    labelLine(out, 101, column, orEmpty(RULES_getDxpeditionText(RULES_findDxpeditionKind(h->nContestId), column)));
    labelLine(out, 102, column, fieldText(h->szMyCall, sizeof h->szMyCall));
    labelLine(out, 103, column, orEmpty(RULES_getModeCategoryText(RULES_findModeCategory(h->nModeCategoryId), column)));
    labelLine(out, 104, column, orEmpty(RULES_getCategoryText(RULES_findCategory(h->nCategoryId), column)));
    labelLine(out, 105, column, orEmpty(RULES_getOverlayText(RULES_findOverlay(h->nOverlayId), column)));
    labelLine(out, 106, column, bandCategoryText(column));
    labelLine(out, 107, column, orEmpty(RULES_getPowerClassText(RULES_findPowerClass(h->nPowerClassId), column)));
    labelLine(out, 108, column, fieldText(h->szSentExchange, sizeof h->szSentExchange));
    labelLine(out, 109, column, fieldText(h->szMyGrid, sizeof h->szMyGrid));
    const int minutes = OPTIME_getOnTimeMinutes();
    out += format("%-15s : %dh%02d\r\n", labelOf(110, column), minutes / 60, minutes % 60);
    out += "\r\n";
    appendTable(out, column, boldStart, boldEnd);
    out += labelOf(SUMMARY_getIncludeDupes() ? 114 : 115, column);
    out += "\r\n\r\n\r\n";
    if (RULES_isVhfContest())
        appendFarthest(out, column);
    labelLine(out, 111, column, fieldText(h->szOperators, sizeof h->szOperators));
    labelLine(out, 112, column, fieldText(h->szSoapbox, sizeof h->szSoapbox));
    std::string version;
    TOOLS_getVersionText(version);
    out += "\r\n\r\n";
    out += format(labelOf(113, column), version.c_str(), kWebAddress);
    out += "\r\n";
}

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
    std::string html = "Version:0.9\r\nStartHTML:00000000\r\nEndHTML:00000000\r\nStartFragment:00000000\r\n"
                       "EndFragment:00000000\r\n<html><body>\r\n<!--StartFragment-->\r\n";
    html += "<pre>" + escaped + "</pre>";
    html += "\r\n<!--EndFragment-->\r\n</body>\r\n</html>";
    auto fill = [&html](const char* field, size_t value) {
        const size_t at = html.find(field) + std::strlen(field);
        char digits[16];
        std::snprintf(digits, sizeof digits, "%08u", unsigned(value));
        html.replace(at, 8, digits);
    };
    fill("StartHTML:", html.find("<html>"));
    fill("EndHTML:", html.size());
    fill("StartFragment:", html.find("<!--StartFrag"));
    fill("EndFragment:", html.find("<!--EndFrag"));
    return html;
}

std::string SUMMARY_buildClipboardRtf(const std::string& text, int boldStart, int boldEnd)
{
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fmodern\\fprq1\\fcharset0 Courier New;}}\\pard\\f0\\fs20 ";
    const bool bold = boldEnd > boldStart;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (bold && int(i) == boldStart)
            rtf += "\\b ";
        if (bold && int(i) == boldEnd)
            rtf += "\\b0 ";
        if (i == text.size())
            break;
        const char c = text[i];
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
