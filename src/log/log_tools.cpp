/*
 * Compares QSO records, expands naming patterns and sums up the open log. The two pattern
 * expansions share one UTC time and go through expand, which replaces one token after another in
 * the growing text. The title and the list of bands per call read the log directly instead, and
 * the list also asks the dupe sheet about each contest band. That query works by briefly changing
 * the band of a logged QSO, so nothing else may use the record until the band is put back.
 */
#include "log/log_tools.h"

#include "log/index/dupe_sheet.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "log/store/qso_record.h"
#include "platform/atomic_file.h"
#include "rules/contest_kinds.h"
#include "rules/rules_access.h"

#include <chrono>
#include <cstring>
#include <ctime>
#include <iomanip>
#include <locale>
#include <map>
#include <sstream>

namespace {

template <class T> bool differs(const T& a, const T& b) { return std::memcmp(&a, &b, sizeof a) != 0; }

// Stops at the first null in both texts, so leftover bytes behind the terminator don't count: "59"
// followed by different old bytes is still equal.
bool textDiffers(const char* a, const char* b, size_t size) { return std::strncmp(a, b, size) != 0; }

// The length is bounded by the array, so a text that fills its field without a terminator is read
// no further than the field's end.
std::string field(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

void replaceAll(std::string& text, const std::string& token, const std::string& value)
{
    // The search resumes behind the inserted value, so a value that contains its own token is not
    // expanded again and the loop ends.
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size()))
        text.replace(at, token.size(), value);
}

void replaceChar(std::string& text, char from, char to)
{
    for (char& c : text)
        if (c == from)
            c = to;
}

// A date part in the user's language; the C names when the user's locale cannot be made.
std::string localName(const std::tm& utc, const char* format)
{
    std::ostringstream out;
    try {
        // std::locale("") throws when the environment names a locale that is not installed; the
        // classic locale is then used, so a date part is still produced.
        out.imbue(std::locale(""));
    } catch (const std::exception&) {
        out.imbue(std::locale::classic());
    }
    out << std::put_time(&utc, format);
    return out.str();
}

std::tm utcOf(int64_t time)
{
    std::tm tm {};
    const time_t t = time_t(time);
    gmtime_r(&t, &tm);
    return tm;
}

int64_t now() { return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count(); }

// Tokens are case-sensitive: %m is the month number, %M the mode category. Each replacement runs
// over the whole text so far, values inserted earlier included, so the order of the steps matters.
std::string expand(std::string text, const tagLOG_HEADER& header, const std::tm& utc)
{
    char number[16];
    std::snprintf(number, sizeof number, "%04d", utc.tm_year + 1900);
    replaceAll(text, "%Y", number);
    // Two digits with a leading zero: tm_year 105 is 2005, and 2005 % 100 gives "05".
    std::snprintf(number, sizeof number, "%02d", (utc.tm_year + 1900) % 100);
    replaceAll(text, "%y", number);
    // tm_mon counts from 0, so January becomes "01".
    std::snprintf(number, sizeof number, "%02d", utc.tm_mon + 1);
    replaceAll(text, "%m", number);
    replaceAll(text, "%N", localName(utc, "%B"));
    replaceAll(text, "%n", localName(utc, "%b"));
    std::snprintf(number, sizeof number, "%02d", utc.tm_mday);
    replaceAll(text, "%d", number);
    replaceAll(text, "%A", localName(utc, "%A"));
    replaceAll(text, "%a", localName(utc, "%a"));

    const char* kind = RULES_getDxpeditionText(RULES_findDxpeditionKind(header.nContestId), 1);
    std::string contest = kind ? kind : "";
    // A "/" in a value would act as a folder separator in the resulting path.
    replaceChar(contest, '/', '_');
    if (!contest.empty() && contest.back() == '-')
        contest.pop_back();
    replaceAll(text, "%C", contest);

    const char* category = RULES_getModeCategoryText(RULES_findModeCategory(header.nModeCategoryId), 1);
    std::string mode = category ? category : "";
    replaceChar(mode, '/', '_');
    replaceAll(text, "%M", mode);

    std::string call = field(header.szMyCall, sizeof header.szMyCall);
    // One form of the call is chosen for the whole pattern: K1ABC/7 becomes K1ABC_7 if %L occurs,
    // otherwise K1ABC-7 for %l.
    if (text.find("%L") != std::string::npos) {
        replaceChar(call, '/', '_');
        replaceAll(text, "%L", call);
    } else {
        replaceChar(call, '/', '-');
        replaceAll(text, "%l", call);
    }
    // Expanded last, so a percent token inside the station name stays as plain text.
    replaceAll(text, "%S", field(header.szStationName, sizeof header.szStationName));
    return text;
}

} // namespace

int TOOLS_qsoDiffers(const tagQSO_v4* a, const tagQSO_v4* b)
{
    // Also covers two null pointers, which count as equal; a single null below counts as
    // different.
    if (a == b)
        return 0;
    if (!a || !b)
        return 1;
    const bool same = !differs(a->nSerialSent, b->nSerialSent) && !differs(a->nBandID, b->nBandID) &&
                      !differs(a->nModeID, b->nModeID) && !textDiffers(a->szTime, b->szTime, sizeof a->szTime) &&
                      !differs(a->wQtcNumber, b->wQtcNumber) && !differs(a->lgmtTime, b->lgmtTime) &&
                      !textDiffers(a->szLoggedCall, b->szLoggedCall, sizeof a->szLoggedCall) &&
                      !textDiffers(a->szRstSent, b->szRstSent, sizeof a->szRstSent) &&
                      !textDiffers(a->szRcvd, b->szRcvd, sizeof a->szRcvd) &&
                      !textDiffers(a->szRcvd2, b->szRcvd2, sizeof a->szRcvd2) &&
                      !textDiffers(a->szPrecedence, b->szPrecedence, sizeof a->szPrecedence) &&
                      !differs(a->dwFlags, b->dwFlags) && !differs(a->dwFrequency, b->dwFrequency) &&
                      !textDiffers(a->szStationName, b->szStationName, sizeof a->szStationName) &&
                      !differs(a->byRadio, b->byRadio) && !differs(a->byStationFlags, b->byStationFlags) &&
                      !differs(a->dwUniqueID, b->dwUniqueID) &&
                      !textDiffers(a->szMyGrid, b->szMyGrid, sizeof a->szMyGrid) &&
                      !textDiffers(a->szMiscInfo, b->szMiscInfo, sizeof a->szMiscInfo) &&
                      !textDiffers(a->szLocation, b->szLocation, sizeof a->szLocation) &&
                      !differs(a->wLogId, b->wLogId) &&
                      !textDiffers(a->szMiscInfo2, b->szMiscInfo2, sizeof a->szMiscInfo2) &&
                      !textDiffers(a->szOperator, b->szOperator, sizeof a->szOperator);
    return same ? 0 : 1;
}

void TOOLS_formatFileName(const tagLOG_HEADER* header, std::string& fileName, std::string& folderName,
                          const std::string& filePattern, const std::string& folderPattern)
{
    if (!header)
        return;
    // Taken once for both names, so folder and file carry the same date even around midnight.
    const std::tm utc = utcOf(now());
    folderName = expand(folderPattern, *header, utc);
    fileName = expand(filePattern, *header, utc) + ".qx4";
}

void TOOLS_getLogTitle(std::string& out)
{
    const tagLOG_HEADER& header = *LOG_getHeader();
    const char* kind = RULES_getDxpeditionText(RULES_findDxpeditionKind(header.nContestId), 0);
    const char* category = RULES_getModeCategoryText(RULES_findModeCategory(header.nModeCategoryId), -1);
    const tagQSO_v4* first = LOG_getQsoCount() > 0 ? LOG_getQso(0) : nullptr;
    // A first QSO without a time (0) falls back to the current time, as an empty log does, so the
    // title doesn't show 1970.
    const int64_t when = first && first->lgmtTime > 0 ? first->lgmtTime : now();
    char text[256];
    std::snprintf(text, sizeof text, "%s %s %04d @%s", kind ? kind : "", category ? category : "",
                  utcOf(when).tm_year + 1900, field(header.szMyCall, sizeof header.szMyCall).c_str());
    out = text;
}

bool TOOLS_writeWorkedBandsByCall()
{
    std::map<std::string, std::string> bandsByCall;
    const int count = LOG_getQsoCount();
    for (int i = 0; i < count; ++i) {
        tagQSO_v4* q = LOG_getQso(i);
        const std::string call = field(q->szLoggedCall, sizeof q->szLoggedCall);
        // The first QSO of a call does the lookup for all bands; later ones are skipped.
        if (bandsByCall.count(call))
            continue;
        std::string bands;
        const int ownBand = q->nBandID;
        for (int position = 0; position < RULES_getBandCount(); ++position) {
            // The dupe sheet is asked with the logged record itself, its band swapped for each
            // contest band in turn. The own band must be restored after the loop, so no exit may
            // be added in between.
            q->nBandID = RULES_getBand(position);
            if (DUPE_findQso(q) >= 0) {
                if (!bands.empty())
                    bands += ' ';
                bands += RULES_getBandName(q->nBandID);
            }
        }
        q->nBandID = ownBand;
        // Stored even when no band was found, so the call still gets its line. The map's ordering
        // yields the call order of the file.
        bandsByCall.emplace(call, bands);
    }
    std::string text;
    for (const auto& [call, bands] : bandsByCall)
        text += call + ' ' + bands + '\n';
    return platform::writeFileAtomically("WORKED_ZONES_BY_CALL.TXT", text);
}
