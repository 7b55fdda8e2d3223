/*
 * Checks what the correction dialogs hold and writes accepted values into QSO records. A check
 * returns an empty refusal when the values may be used; the apply functions do not repeat the
 * checks, so a caller runs the check first. Logged QSOs are changed through LOG_changeQso, while
 * the QSO being entered is written in place. Frequencies arrive in kHz and are stored in units of
 * 100 Hz. The power question is separate: it loops over an installed callback until that gives a
 * text or gives up.
 */
#include "log/qso_corrections.h"

#include "foundation/band_utils.h"
#include "foundation/fixed_field.h"
#include "platform/hook_default.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/log_recount.h"
#include "log/store/log_header.h"
#include "log/store/qso_record.h"
#include "rules/contest_kinds.h"
#include "rules/rules_access.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// Times from this one on cannot be stored (the year 3001).
constexpr int64_t kFirstInvalidTime = 32535244801LL;
constexpr long kLastSerial = 99999;

// Without a window the question is cancelled.
constexpr auto kPowerCancelled = [](std::string&) { return -1; };

// The static is built on the first call, so the asker is usable even during static initialisation
// of other units.
LogPowerAsker& powerAsker()
{
    static LogPowerAsker asker = kPowerCancelled;
    return asker;
}

// A correction stored on the QSO under the cursor becomes what Ctrl+Z goes back to: the
// copy taken when the cursor arrived would undo the correction and store the old values
// again when the cursor leaves.
void refreshSavedEntry(int index)
{
    if (index == LOG_getCursorIndex())
        if (const tagQSO_v4* q = LOG_getQso(index))
            *LOG_getSavedEntry() = *q;
}

// The month must already be 1 to 12, since it indexes the table; the lower end of day is not
// tested here. 29 February passes in 2024 (28 + 1) and fails in 2023 (28 + 0); 2000 is a leap year
// by the 400 rule.
bool qsoDateExists(int year, int month, int day)
{
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

// The cast cuts rather than rounds: 14025.19 kHz gives 140251. Zero and negative input become 0
// before the cast, because converting a negative double to unsigned is undefined.
uint32_t hundredHzOfKhz(double khz) { return khz <= 0 ? 0u : uint32_t(khz * 10.0); }

} // namespace

tagCORRECTION_REFUSAL LOG_rangeRefusal(int control, long low, long high)
{
    return {control, "Please enter an integer between " + std::to_string(low) + " and " + std::to_string(high) + "."};
}

// Only the date and time members are filled; the frequency and QSX members keep their defaults.
tagQSO_DATE_TIME LOG_splitQsoTime(int64_t time)
{
    if (time <= 0)
        time = TOOLS_getUtcTime();
    const time_t t = static_cast<time_t>(time);
    struct tm utc {};
    gmtime_r(&t, &utc);
    tagQSO_DATE_TIME v;
    // struct tm counts years from 1900 and months from 0.
    v.year = utc.tm_year + 1900;
    v.month = utc.tm_mon + 1;
    v.day = utc.tm_mday;
    v.hour = utc.tm_hour;
    v.minute = utc.tm_min;
    v.second = utc.tm_sec;
    return v;
}

// Uses the same cut to 100 Hz as the stored value, so the band that is checked is the band of what
// gets written.
int LOG_bandOfKhz(double khz) { return TOOLS_getBandFromFrequency(hundredHzOfKhz(khz)); }

// time may be null when only the verdict is wanted, and it is left untouched on a refusal.
tagCORRECTION_REFUSAL LOG_checkQsoDateTime(const tagQSO_DATE_TIME& v, int startBand, int64_t* time)
{
    // The table's order decides which fault is told first: hour 24 together with month 13 is
    // reported on the hour.
    const struct {
        int control, value, low, high;
    } ranges[] = {
        {IDC_QSODT_HOUR, v.hour, 0, 23},   {IDC_QSODT_MINUTE, v.minute, 0, 59}, {IDC_QSODT_MONTH, v.month, 1, 12},
        {IDC_QSODT_SECOND, v.second, 0, 59}, {IDC_QSODT_YEAR, v.year, 1970, 2036}, {IDC_QSODT_DAY, v.day, 1, 31},
    };
    // This has to come before the date check, which uses the month as an index.
    for (const auto& r : ranges)
        if (r.value < r.low || r.value > r.high)
            return LOG_rangeRefusal(r.control, r.low, r.high);

    // A day past the end of its month is refused, not rolled into the next month.
    struct tm utc {};
    utc.tm_year = v.year - 1900;
    utc.tm_mon = v.month - 1;
    utc.tm_mday = v.day;
    utc.tm_hour = v.hour;
    utc.tm_min = v.minute;
    utc.tm_sec = v.second;
    const int64_t made = TOOLS_makeTime(utc);
    if (!qsoDateExists(v.year, v.month, v.day) || made < 0 || made >= kFirstInvalidTime)
        return {IDC_QSODT_DAY, "Invalid date"};
    if (LOG_bandOfKhz(v.frequencyKhz) != startBand)
        return {IDC_QSODT_FREQUENCY, "The Frequency is not on the QSO band"};
    // Without QSX the typed QSX frequency is ignored, in step with LOG_applyQsoDateTime storing 0
    // for it.
    if (v.qsx && LOG_bandOfKhz(v.qsxKhz) != startBand)
        return {IDC_QSODT_QSX_FREQUENCY, "QSX Frequency is not the QSO band"};
    if (time)
        *time = made;
    return {};
}

int LOG_applyQsoDateTime(int index, int64_t time, double frequencyKhz, bool qsx, double qsxKhz, const std::string& op)
{
    if (index < 0)
        return 0;
    const tagQSO_DATE_TIME fields = LOG_splitQsoTime(time);
    // Both routes below share this one writer, so a logged QSO and the entry QSO get the same
    // fields.
    const auto write = [&](tagQSO_v4& q) {
        q.lgmtTime = time;
        // The remainders have at most two digits, so the text is five characters: 7 and 5 give
        // "07:05".
        std::snprintf(q.szTime, sizeof q.szTime, "%02u:%02u", unsigned(fields.hour) % 24u, unsigned(fields.minute) % 60u);
        q.dwFrequency = hundredHzOfKhz(frequencyKhz);
        q.dwRxFrequency = qsx ? hundredHzOfKhz(qsxKhz) : 0;
        TOOLS_copyField(q.szOperator, op.c_str());
    };
    if (index >= LOG_getQsoCount()) {
        // The QSO being entered: storing it keeps the typed time and its date.
        tagQSO_v4* entry = LOG_getQso(index);
        if (!entry)
            return 0;
        write(*entry);
        return 1;
    }
    // The saved entry is refreshed only after a successful change, because it is copied from the
    // record as it then stands.
    const int changed = LOG_changeQso(index, write, 0);
    if (changed)
        refreshSavedEntry(index);
    return changed;
}

tagCORRECTION_REFUSAL LOG_checkSerialSent(long value)
{
    if (value < 1 || value > kLastSerial)
        return LOG_rangeRefusal(IDC_SERIAL_SENT, 1, kLastSerial);
    return {};
}

// The range of serial is not tested here; LOG_checkSerialSent does that. An index outside the
// logged QSOs goes to LOG_getQso, and a null from it gives 0.
int LOG_applySerialSent(int index, int serial)
{
    if (index >= 0 && index < LOG_getQsoCount()) {
        const int changed = LOG_changeQso(index, [serial](tagQSO_v4& q) { q.nSerialSent = serial; }, 0);
        if (changed)
            refreshSavedEntry(index);
        return changed;
    }
    tagQSO_v4* entry = LOG_getQso(index);
    if (!entry)
        return 0;
    entry->nSerialSent = serial;
    return 1;
}

void LOG_setPowerAsker(LogPowerAsker asker) { HOOK_install(powerAsker(), std::move(asker), kPowerCancelled); }

// Returns 1 only when a text was put into the header; a cancelled question also gives 0. A power
// already stated is never asked for again.
int LOG_askPowerIfNeeded(tagLOG_HEADER& header)
{
    if (RULES_getLogFacts(header.nContestId).power != qxf::power::ASKED_WHEN_DX || !RULES_isOwnStationDx() ||
        header.szPower[0] != '\0')
        return 0;
    // An answer of 0, or a positive one with an empty text, goes round again. Only a negative
    // answer ends the loop without a power, so an asker that cannot show anything must return one.
    for (;;) {
        std::string power;
        const int answer = powerAsker()(power);
        if (answer < 0)
            return 0;
        if (answer > 0 && !power.empty()) {
            TOOLS_copyField(header.szPower, power.c_str());
            return 1;
        }
    }
}
