/*
 * Proposes off-time periods from the gaps between QSOs and checks what the user makes of them.
 * Scan fills the text fields from the open log, the fields are then edited through Text, and
 * Accept checks them and builds the OFFTIME lines, which OffTimeText returns. A code other than 0
 * from Accept is turned into words by Message. The fields are plain text throughout, so Accept
 * relies on nothing Scan has worked out.
 */
#include "output/break_times.h"

#include "foundation/regexp/reg_exp.h"
#include "foundation/string_table.h"
#include "log/file/log_file.h"
#include "log/store/qso_record.h"
#include "output/output_text.h"

#include <cstdlib>
#include <utility>

namespace {
// Fixes the form and the position of each part but still allows months up to 19 and days up to 39;
// validDate narrows that down.
const char kDatePattern[] = "^[1-2]\\d\\d\\d\\-[0-1]\\d\\-[0-3]\\d$";
const char kTimePattern[] = "^(([0-1][0-9]|2[0-3])):[0-5][0-9]$";

struct Break {
    int64_t length = 0;
    int index = 0; // the QSO that ends the break; 0 = no break
};

bool validTime(CRegExp& pattern, const std::string& text) { return text.empty() || pattern.Match(text); }

bool validDate(CRegExp& pattern, const std::string& text)
{
    // An empty date is valid, as an unused period has none. Otherwise the pattern has to match
    // before the substr calls, which rely on its fixed positions: "2024-13-01" matches but fails
    // on the month.
    if (text.empty())
        return true;
    if (pattern.Match(text) == false)
        return false;
    const int year = std::atoi(text.substr(0, 4).c_str());
    const int month = std::atoi(text.substr(5, 2).c_str());
    const int day = std::atoi(text.substr(8, 2).c_str());
    return year >= 1950 && year <= 2100 && month <= 12 && day <= 31;
}
} // namespace

CRefBreakTimes::CRefBreakTimes()
{
    for (auto& period : m_fields) {
        period[START_TIME] = period[END_TIME] = kTimeHint;
        period[START_DATE] = period[END_DATE] = kDateHint;
    }
}

std::string CRefBreakTimes::Scan()
{
    Break held[PERIOD_COUNT];
    m_total = 0;
    const int count = LOG_getQsoCount();
    for (int i = 1; i < count; ++i) {
        // The gap between two neighbouring QSOs. If the later entry has the earlier time the
        // result is negative, and the default minimum of an hour skips it.
        const int64_t length = LOG_getQso(i)->lgmtTime - LOG_getQso(i - 1)->lgmtTime;
        if (length < minBreakSeconds)
            continue;
        for (int place = 0; place < PERIOD_COUNT; ++place) {
            // held stays sorted, longest first: with 7200, 5400 and 4000 held, a break of 6000
            // gives 7200, 6000, 5400. A break of equal length does not push out an earlier one.
            if (length > held[place].length) {
                for (int below = PERIOD_COUNT - 1; below > place; --below)
                    held[below] = held[below - 1];
                held[place] = {length, i};
                break;
            }
        }
    }
    // Puts the breaks back in the order of the log. Two passes over neighbouring pairs are enough
    // for three places, and unused places are already at the end.
    for (int pass = 0; pass < 2; ++pass)
        for (int place = 0; place + 1 < PERIOD_COUNT; ++place)
            if (held[place].index && held[place + 1].index && held[place].index > held[place + 1].index)
                std::swap(held[place], held[place + 1]);

    for (int place = 0; place < PERIOD_COUNT; ++place) {
        std::string* period = m_fields[place];
        if (held[place].index) {
            m_total += held[place].length;
            struct tm start {}, end {};
            OUTPUT_utc(LOG_getQso(held[place].index - 1)->lgmtTime, start);
            OUTPUT_utc(LOG_getQso(held[place].index)->lgmtTime, end);
            period[START_DATE] =
                OUTPUT_format("%04d-%02d-%02d", start.tm_year + 1900, start.tm_mon + 1, start.tm_mday);
            period[START_TIME] = OUTPUT_format("%02d:%02d", start.tm_hour, start.tm_min);
            period[END_DATE] = OUTPUT_format("%04d-%02d-%02d", end.tm_year + 1900, end.tm_mon + 1, end.tm_mday);
            period[END_TIME] = OUTPUT_format("%02d:%02d", end.tm_hour, end.tm_min);
        } else if (m_total >= 28800) {
            // The used places come first, so m_total is complete here. Once the breaks add up to 8
            // hours (28800 seconds), the unused periods are emptied; below that they keep their
            // text.
            for (int field = 0; field < 4; ++field)
                period[field].clear();
        }
    }
    const std::string format = APP_string(57725, "Total OFF time: %d H %02d Min.");
    // Seconds are cut off, not rounded: 30900 gives 8 H 35 Min.
    return OUTPUT_format(format.c_str(), int(m_total / 3600), int(m_total % 3600 / 60));
}

// The two parameters are themselves the loop variables, so an early return leaves them on the
// field to focus. When all is valid both are set to 0.
int CRefBreakTimes::Accept(int& period, int& field)
{
    // A field still holding its hint ("HH:MM", "YYYY-MM-DD") was left unused: a station
    // without off times goes on with OK, as with the fields emptied.
    for (auto& p : m_fields) {
        for (int f : {START_TIME, END_TIME})
            if (p[f] == kTimeHint)
                p[f].clear();
        for (int f : {START_DATE, END_DATE})
            if (p[f] == kDateHint)
                p[f].clear();
    }
    // Times have the field numbers 0 and 2, dates 1 and 3, hence the steps of 2 below. All times
    // are checked before any date.
    CRegExp date(kDatePattern), time(kTimePattern);
    // Control order: the start and end time of period 1, then of period 2, ...; the
    // same for the dates.
    for (period = 0; period < PERIOD_COUNT; ++period)
        for (field = START_TIME; field <= END_TIME; field += 2)
            if (validTime(time, m_fields[period][field]) == false)
                return 57713;
    for (period = 0; period < PERIOD_COUNT; ++period)
        for (field = START_DATE; field <= END_DATE; field += 2)
            if (validDate(date, m_fields[period][field]) == false)
                return 57714;
    std::string text;
    for (period = 0; period < PERIOD_COUNT; ++period) {
        const std::string* p = m_fields[period];
        // A period counts only with both dates; without them its times are ignored.
        if (p[START_DATE].empty() || p[END_DATE].empty())
            continue;
        for (field = START_TIME; field <= END_TIME; field += 2)
            if (p[field].empty())
                return 1;
        // Characters 0, 1, 3 and 4 skip the colon, so "07:30" is written as "0730". The checks
        // above guarantee that all of them exist.
        OUTPUT_appendf(text, "OFFTIME: %s %c%c%c%c %s %c%c%c%c\n", p[START_DATE].c_str(), p[START_TIME][0],
                       p[START_TIME][1], p[START_TIME][3], p[START_TIME][4], p[END_DATE].c_str(), p[END_TIME][0],
                       p[END_TIME][1], p[END_TIME][3], p[END_TIME][4]);
    }
    // Set only once every period has passed; after a failed check the text of an earlier success
    // remains.
    m_offTimeText = text;
    period = field = 0;
    return 0;
}

std::string CRefBreakTimes::Message(int code)
{
    switch (code) {
    case 57713: return APP_string(57713, "Invalid time");
    case 57714: return APP_string(57714, "Invalid date");
    case 1: return "Both times of an off-time period are needed when its dates are given.";
    default: return std::string();
    }
}
