/*
 * Keeps one plan of running totals per hour slot and target kind, filled from a text file.
 * TARGETS_open sets the slot count and then calls TARGETS_loadFile, which splits lines into words,
 * stores the values through TARGETS_set and, once the file is read, fills the gaps in the rows.
 * TARGETS_getValue turns the totals back into single-hour targets by subtracting neighbouring
 * slots. The export goes the other way: it takes its values from the rate sheet, not from the
 * plan, and writes them in the syntax the reader accepts. Reader and queries share the static plan
 * behind targetsPlan(), so one plan exists at a time.
 */
#include "windows/summary/targets_file.h"

#include "foundation/last_error.h"
#include "log/index/dupe_sheet.h"
#include "log/file/log_accessors.h"
#include "platform/atomic_file.h"
#include "platform/message_box.h"
#include "rules/rules_access.h"
#include "windows/summary/rate_sheet_data.h"

#include <array>
#include <cctype>
#include <cstdarg>
#include <cstdint>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <strings.h>

namespace {

// The order inside a kind matters: TARGETS_rowName returns the first match, and that name goes
// into exported files. A name must not contain a blank or '=', because targetsTokens splits there.
const tagTARGETS_KEYWORD kTargetsKeywords[] = {
    {0, "QSO"},        {0, "QSOS"},
    {1, "QSONODUPES"}, {1, "QSOSNODUPES"},
    {2, "DUPES"},      {2, "DUPE"},
    {3, "QSOANDQTC"},  {3, "QSOSANDQTCS"},
    {4, "QSOANDQTCNODUPES"}, {4, "QSOSANDQTCSNODUPES"},
    {5, "QTC"},        {5, "QTCS"},
    {6, "MULT"},       {6, "MULTS"},      {6, "MULTIS"},   {6, "MULTIPLIERS"},
    {7, "QSOPOINTS"},  {7, "QSOPTS"},     {7, "QSOSPOINTS"}, {7, "QSOSPTS"},
    {8, "POINTS"},     {8, "TOTAL"},      {8, "SCORE"},    {8, "PTS"},       {8, "PTSTOTAL"},
    {9, "AVGPTS"},     {9, "PTSAVG"},     {9, "AVG"},      {9, "AVGPOINTS"}, {9, "POINTSAVG"},
    {10, "KM"},        {10, "DISTKM"},
    {11, "AVGKM"},     {11, "KMAVG"},
    {12, "MI"},        {12, "DISTMI"},    {12, "MILES"},
    {13, "AVGMI"},     {13, "MIAVG"},
    {-1, ""},
};

struct TargetsKindText {
    int id;
    const char* text;
};
// Indexed directly by kind, so the entries must stay in kind order 0 to 13; the ids are not
// consecutive and cannot be computed from the kind.
const TargetsKindText kTargetsKindTexts[TARGETS_KIND_COUNT] = {
    {57951, "QSOs (with dupes)"}, {57952, "QSOs (without dupes)"}, {57953, "Dupes"},
    {58177, "QSO + QTC (w/dupes)"}, {58178, "QSO + QTC (w/o dupes)"}, {57986, "QTC"},
    {57954, "Multipliers"}, {57955, "QSO Points"}, {57956, "Points"}, {57957, "Avg. points/QSO"},
    {57958, "Kilometers"}, {57959, "Avg. km/QSO"}, {58625, "Miles"}, {58626, "Avg. mi/QSO"},
};

// An empty row means the kind is not planned; a row in use has slotCount totals. Both first and
// last are inclusive, so 48 slots give a last of 47.
struct TargetsPlan {
    std::array<std::vector<int>, TARGETS_KIND_COUNT> rows;
    std::string path, title;
    int slotCount = 48;
    int first = 0;
    int last = 47;
};

TargetsPlan& targetsPlan()
{
    static TargetsPlan p;
    return p;
}

bool targetsValidKind(int kind) { return kind >= 0 && kind < TARGETS_KIND_COUNT; }

int targetsFindKeyword(const std::string& word)
{
    // The loop stops at the entry with kind -1, so that entry must stay last. Case is ignored:
    // "qso" finds kind 0.
    for (const tagTARGETS_KEYWORD* k = kTargetsKeywords; k->kind >= 0; ++k)
        if (strcasecmp(k->name, word.c_str()) == 0)
            return k->kind;
    return -1;
}

// All digits, at least one, and no more than the limit.
bool targetsReadNumber(const std::string& text, int limit, int& out)
{
    // Nine digits at most, so the largest value, 999999999, fits an int and atoi cannot overflow.
    // A sign or a decimal point also fails the digit test.
    if (text.empty() || text.size() > 9)
        return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    out = std::atoi(text.c_str());
    return out <= limit;
}

// Averages outside locator contests hold one decimal point and are kept in hundredths.
bool targetsReadValue(int kind, const std::string& text, int& out)
{
    if (kind != RATESHEET_AVG_POINTS || RULES_isLocatorContest())
        return targetsReadNumber(text, INT_MAX, out);
    int digits = 0, points = 0;
    for (char c : text) {
        if (c == '.')
            ++points;
        else if (std::isdigit(static_cast<unsigned char>(c)))
            ++digits;
        else
            return false;
    }
    if (digits == 0 || points > 1 || text.size() > 12)
        return false;
    // Half a hundredth is added before the cast cuts the fraction off, which rounds to the nearest
    // hundredth: "2.35" becomes 235.5 and is kept as 235.
    const double value = (std::strtod(text.c_str(), nullptr) + 0.005) * 100;
    if (value > INT_MAX)
        return false;
    out = int(value);
    return true;
}

// Splits at blanks, tabs, line ends and '=', so "5 QSO = 100" and "5 QSO 100" give the same three
// words. If asked for, ends receives the index just behind each word, which lets TITLE take the
// rest of the line unsplit.
std::vector<std::string> targetsTokens(const std::string& line, std::vector<size_t>* ends = nullptr)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::strchr(" =\t\n\r", line[i]))
            ++i;
        if (i >= line.size())
            break;
        const size_t start = i;
        while (i < line.size() && !std::strchr(" =\t\n\r", line[i]))
            ++i;
        out.push_back(line.substr(start, i - start));
        if (ends)
            ends->push_back(i);
    }
    return out;
}

// One line of the file; false on an error.
bool targetsReadLine(const std::string& line, bool& endSeen)
{
    TargetsPlan& p = targetsPlan();
    std::vector<size_t> ends;
    const std::vector<std::string> t = targetsTokens(line, &ends);
    if (t.empty())
        return true;
    int n = 0;
    if (strcasecmp(t[0].c_str(), "START") == 0) {
        // START is limited to a real slot, so it can be at most slotCount - 1.
        if (t.size() < 2 || !targetsReadNumber(t[1], p.slotCount - 1, n))
            return false;
        p.first = n;
        return true;
    }
    if (strcasecmp(t[0].c_str(), "END") == 0) {
        // An END of 0 would leave no last slot.
        if (t.size() < 2 || !targetsReadNumber(t[1], p.slotCount, n) || n == 0)
            return false;
        // END in the file is exclusive while last is inclusive: END = 24 makes slot 23 the last
        // one.
        p.last = n - 1;
        endSeen = true;
        return true;
    }
    if (strcasecmp(t[0].c_str(), "TITLE") == 0) {
        // Skips only the one separator behind the keyword, so further blanks and any '=' inside
        // the title survive. The file is read in binary mode, hence the CR to strip at the end.
        std::string title = ends[0] < line.size() ? line.substr(ends[0] + 1) : std::string();
        while (!title.empty() && (title.back() == '\r' || title.back() == '\n'))
            title.pop_back();
        if (!title.empty())
            p.title = title;
        return true;
    }
    int slot = 0;
    if (!targetsReadNumber(t[0], p.slotCount - 1, slot))
        return false;
    // Keyword and value alternate after the slot number: "5 QSO = 100 MULT = 20" has keywords at
    // words 1 and 3. A keyword without a value is an error, but pairs stored before the bad one
    // stay in the plan.
    for (size_t i = 1; i < t.size(); i += 2) {
        const int kind = targetsFindKeyword(t[i]);
        int value = 0;
        if (kind < 0 || i + 1 >= t.size() || !targetsReadValue(kind, t[i + 1], value))
            return false;
        TARGETS_set(slot, kind, value);
    }
    return true;
}

// Makes a row usable for every slot: zero before first, the last total repeated behind last, and
// gaps in between interpolated. A value of 0 or less counts as a gap. For first 0, last 3 and a
// row 0, 0, 30, 0 the result is 10, 20, 30, 30.
void targetsCompleteRow(std::vector<int>& r, int first, int last)
{
    const int count = int(r.size());
    for (int s = 0; s < first && s < count; ++s)
        r[size_t(s)] = 0;
    // Runs before the gaps are filled, so it may copy an empty last slot; the open-ended case
    // below then overwrites this tail as well.
    for (int s = last + 1; s < count; ++s)
        r[size_t(s)] = r[size_t(s - 1)];
    // Gaps of the targetsPlan are filled in a straight line to the next planned total.
    for (int a = first; a <= last && a < count;) {
        if (r[size_t(a)] > 0) {
            ++a;
            continue;
        }
        int b = a;
        while (b <= last && b < count && r[size_t(b)] <= 0)
            ++b;
        // The slot before a gap is already filled at this point, as the loop moves upwards; a gap
        // at the very start rises from 0.
        const int lo = a == first ? 0 : r[size_t(a - 1)];
        if (b > last || b >= count) {
            // The targetsPlan stops here: its last total holds to the end, as after END, so no
            // hourly target turns negative.
            for (int s = a; s < count; ++s)
                r[size_t(s)] = lo;
            break;
        }
        const int hi = r[size_t(b)];
        // The gap has b - a slots but b - a + 1 steps, the last one landing on the planned total.
        // From 0 to 30 over two empty slots gives 1 * 30 / 3 = 10 and 2 * 30 / 3 = 20. The product
        // is taken in 64 bits so large totals do not overflow.
        for (int s = a; s < b; ++s)
            r[size_t(s)] = lo + int((int64_t(s - a + 1) * (hi - lo)) / (b - a + 1));
        a = b;
    }
}

std::string targetsFormat(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string targetsFormat(const char* pattern, ...)
{
    // Output longer than 511 characters is cut off, so text of free length such as the title is
    // appended by the callers without this function.
    char buffer[512];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    return buffer;
}

} // namespace

const tagTARGETS_KEYWORD* TARGETS_keywords() { return kTargetsKeywords; }

const char* TARGETS_rowName(int kind)
{
    for (const tagTARGETS_KEYWORD* k = kTargetsKeywords; k->kind >= 0; ++k)
        if (k->kind == kind)
            return k->name;
    return nullptr;
}

int TARGETS_kindTextId(int kind) { return targetsValidKind(kind) ? kTargetsKindTexts[kind].id : 0; }
const char* TARGETS_kindText(int kind) { return targetsValidKind(kind) ? kTargetsKindTexts[kind].text : ""; }

void TARGETS_clear()
{
    TARGETS_reset();
}

void TARGETS_open(const char* path)
{
    TargetsPlan& p = targetsPlan();
    // The slot count has to be set before the load, because START, END and slot numbers are
    // checked against it and new rows take it as their size.
    p.slotCount = RATESHEET_slotCount();
    p.first = 0;
    p.last = p.slotCount - 1;
    p.title.clear();
    TARGETS_loadFile(path ? path : "");
}

// Drops the totals and opens the range to all slots. Title, path and slot count stay as they are.
void TARGETS_reset()
{
    TargetsPlan& p = targetsPlan();
    for (auto& row : p.rows)
        row.clear();
    p.first = 0;
    p.last = p.slotCount - 1;
}

void TARGETS_loadFile(const std::string& path)
{
    if (path.empty())
        return;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return;
    TargetsPlan& p = targetsPlan();
    // Done only after the file has opened, so a path that cannot be read leaves the present plan
    // untouched.
    TARGETS_reset();
    bool endSeen = false;
    std::string line;
    int number = 0;
    while (std::getline(file, line)) {
        ++number;
        if (line.empty() || line[0] == '\r' || line[0] == '\n' || line[0] == '#')
            continue;
        if (targetsReadLine(line, endSeen))
            continue;
        char text[1024];
        std::snprintf(text, sizeof text,
                      "Error in line %d in the targets file %s.\n\nDo you want to continue anyway?", number,
                      path.c_str());
        // Yes skips the rest of the faulty line and reads on; any other answer drops the totals
        // read so far and leaves the stored path unchanged.
        if (platform::messageBox(text, "Quoxtera", platform::MB_YESNO | platform::MB_ICONERROR) != platform::IDYES) {
            TARGETS_reset();
            return;
        }
    }
    // Waits until the whole file is read, since START and END may stand behind the slot lines and
    // a gap needs the next planned total.
    for (auto& row : p.rows)
        if (!row.empty())
            targetsCompleteRow(row, p.first, p.last);
    p.path = path;
    // The log is told only about a path that differs from the one it already holds.
    if (path != LOG_getTargetsPath())
        LOG_setTargetsPath(path.c_str());
}

bool TARGETS_hasRow(int kind) { return targetsValidKind(kind) && !targetsPlan().rows[size_t(kind)].empty(); }

int TARGETS_get(int slot, int kind)
{
    if (!TARGETS_hasRow(kind))
        return -1;
    const std::vector<int>& row = targetsPlan().rows[size_t(kind)];
    return slot >= 0 && slot < int(row.size()) ? row[size_t(slot)] : -1;
}

void TARGETS_set(int slot, int kind, int value)
{
    TargetsPlan& p = targetsPlan();
    if (!targetsValidKind(kind) || slot < 0 || slot >= p.slotCount)
        return;
    std::vector<int>& row = p.rows[size_t(kind)];
    // The first value of a kind creates the whole row with zeros, which targetsCompleteRow later
    // takes as gaps.
    if (row.empty())
        row.assign(size_t(p.slotCount), 0);
    row[size_t(slot)] = value;
}

// Plain kinds give the difference to the slot before: totals 40 and 65 make 25. An average cannot
// be subtracted that way, so it is worked out again from the hour's share of its sum and of the
// QSOs. Slot 0 has no predecessor and returns its stored value; a missing row gives 0.
int TARGETS_getValue(int slot, int kind)
{
    const int here = TARGETS_get(slot, kind);
    if (slot == 0 || here < 0)
        return here < 0 ? 0 : (slot == 0 ? here : 0);
    const bool average = kind == 9 || kind == 11 || kind == 13;
    if (!average) {
        const int before = TARGETS_get(slot - 1, kind);
        return before < 0 ? 0 : here - before;
    }
    // The sum behind each average: QSO points for 9, kilometres for 11, miles for 13. With QSOs
    // going from 10 to 30 and kilometres from 1000 to 5000, the hour's average is 4000 / 20 = 200.
    const int x = kind == 9 ? 7 : kind == 11 ? 10 : 12;
    const int q1 = TARGETS_get(slot, 0), q0 = TARGETS_get(slot - 1, 0);
    const int x1 = TARGETS_get(slot, x), x0 = TARGETS_get(slot - 1, x);
    // Besides missing rows this catches an hour without planned QSOs, which would divide by zero.
    if (q1 < 0 || q0 < 0 || x1 < 0 || x0 < 0 || q1 - q0 <= 0)
        return 0;
    const int m = kind == 9 ? RATESHEET_averageScale() : 1;
    return int(int64_t(x1 - x0) * m / (q1 - q0));
}

const std::string& TARGETS_getTitle() { return targetsPlan().title; }
const std::string& TARGETS_getPath() { return targetsPlan().path; }
int TARGETS_getSlotCount() { return targetsPlan().slotCount; }
int TARGETS_getFirstSlot() { return targetsPlan().first; }
int TARGETS_getLastSlot() { return targetsPlan().last; }

bool TARGETS_findQsoHours(int& first, int& last)
{
    const int slots = TARGETS_getSlotCount();
    first = last = -1;
    for (int s = 0; s < slots && first < 0; ++s)
        if (DUPE_getStatsCountInHour(s, -1, -1) > 0)
            first = s;
    last = RATESHEET_lastHourWithQso(slots, -1, -1);
    return first >= 0;
}

// Both lists are emptied first; checked ends up as a subset of kinds, holding QSOs, multipliers
// and points where the contest has them.
void TARGETS_exportKinds(std::vector<int>& kinds, std::vector<int>& checked)
{
    kinds.clear();
    checked.clear();
    for (int kind = 0; kind < TARGETS_KIND_COUNT; ++kind)
        if (RATESHEET_isKindAvailable(kind)) {
            kinds.push_back(kind);
            if (kind == 0 || kind == 6 || kind == 8)
                checked.push_back(kind);
        }
}

// The slot range excludes end, which matches the END line as targetsReadLine takes it. The kinds
// must be valid, because TARGETS_rowName returns null for others and its result is formatted as a
// string.
std::string TARGETS_buildExport(const std::string& title, int start, int end, const std::vector<int>& kinds)
{
    std::string out = "#\r\n# Targets file generated by Quoxtera\r\n#\r\n";
    out += targetsFormat("# VERSION %d\r\n#\r\n", TARGETS_FILE_VERSION);
    if (!title.empty())
        out += "TITLE " + title + "\r\n";
    if (start != 0)
        out += targetsFormat("START = %d\r\n", start);
    if (end < TARGETS_getSlotCount())
        out += targetsFormat("END = %d\r\n", end);
    const bool locator = RULES_isLocatorContest() != 0;
    for (int h = start; h < end; ++h) {
        out += targetsFormat("%2d", h);
        for (int kind : kinds) {
            const int v = RATESHEET_getValueUpToHour(kind, h, -1, -1);
            std::string text;
            // The widths only align the columns; the reader skips the padding. An average is
            // written as hundredths with two decimals, 235 as "2.35", except in locator contests,
            // where the reader expects a whole number.
            if (kind <= 5)
                text = targetsFormat("%6d", v);
            else if (kind == 6)
                text = targetsFormat("%4d", v);
            else if (kind == 7 || kind == 8)
                text = targetsFormat("%8d", v);
            else if (kind == 9)
                text = locator ? targetsFormat("%d", v) : targetsFormat("%.2f", v / 100.0);
            else
                text = targetsFormat("%5d", v);
            out += targetsFormat(" %s = %s", TARGETS_rowName(kind), text.c_str());
        }
        out += "\r\n";
    }
    return out;
}

bool TARGETS_writeExport(const std::string& path, const std::string& title, int start, int end,
                         const std::vector<int>& kinds)
{
    if (platform::writeFileAtomically(path, TARGETS_buildExport(title, start, end, kinds)))
        return true;
    CLastError error;
    error.FormatText();
    error.Show("[OnRatesheetExport]\nProblem opening file, cause:", path.c_str(), platform::MB_ICONERROR);
    return false;
}
