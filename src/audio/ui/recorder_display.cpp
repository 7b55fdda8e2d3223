/*
 * Formats the recorder's 36-character LCD text and works out playback positions from recorded
 * spans and logged QSO times, without touching a widget. What lasts between ticks (scroll offset,
 * direction and cycle) belongs to the caller and is passed by reference. Spans built by
 * RECORDER_buildSpans feed RECORDER_computeSeekTarget, which carries a jump over the gaps between
 * them. CRecorderQsoWindow keeps just an index range into the log, reads times through a callback
 * and reloads the range when a lookup misses or falls near its end.
 */
#include "audio/ui/recorder_display.h"

#include "foundation/string_table.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace {

// Appends the text cut or padded with blanks to the width.
void appendPadded(std::string& out, const std::string& text, size_t width)
{
    const size_t n = std::min(text.size(), width);
    out.append(text, 0, n);
    out.append(width - n, ' ');
}

// Label and ": <value><unit>", the label cut to fit 12 characters.
std::string labelledValue(std::string label, uint64_t value, const std::string& unit)
{
    const std::string number = ": " + std::to_string(value) + unit;
    if (label.size() + number.size() > size_t(RECORDER_LCD_CHARS)) {
        // "Free" with ": 123456MB" (10 characters) leaves keep at 1, giving "F.: 123456MB",
        // exactly 12. The number itself is never cut.
        const int keep = std::max(0, RECORDER_LCD_CHARS - 1 - int(number.size()));
        label = label.substr(0, size_t(keep)) + ".";
    }
    return label + number;
}

// Five seconds before the end, so that something is left to play; a span of five seconds or less
// gives its start.
int64_t clampToEnd(const tagRECORDED_SPAN& s) { return s.end - 5 > s.start ? s.end - 5 : s.start; }

} // namespace

std::string RECORDER_lcdText(const std::string& text)
{
    std::string out;
    size_t begin = 0;
    while (begin < text.size()) {
        const size_t cut = text.find('\n', begin);
        appendPadded(out, text.substr(begin, cut == std::string::npos ? std::string::npos : cut - begin),
                     RECORDER_LCD_CHARS);
        if (cut == std::string::npos)
            break;
        begin = cut + 1;
    }
    const size_t total = RECORDER_LCD_CHARS * RECORDER_LCD_LINES;
    // Adds blank rows when there are too few pieces and drops those after the third.
    out.resize(total, ' ');
    return out;
}

std::string RECORDER_scrollName(const std::string& name, int& offset, int& direction)
{
    const int length = int(name.size());
    if (length <= RECORDER_LCD_CHARS) {
        offset = 0;
        return name;
    }
    // A 15-character name allows offsets 0 to 3. The direction turns on the tick that reaches an
    // edge, so the offsets run 1, 2, 3, 2, 1, 0, 1. The clamp also pulls in an offset left over
    // from a longer name.
    offset = std::clamp(offset + direction, 0, length - RECORDER_LCD_CHARS);
    if (direction > 0 && offset + RECORDER_LCD_CHARS >= length)
        direction = -1;
    else if (direction < 0 && offset <= 0)
        direction = 1;
    return name.substr(size_t(offset), RECORDER_LCD_CHARS);
}

std::string RECORDER_sizeLine(uint64_t bytes)
{
    const std::string label = APP_string(58749, "Size");
    if (bytes >= (uint64_t(1) << 30))
        return labelledValue(label, bytes >> 30, APP_string(58751, "GB"));
    if (bytes < (uint64_t(1) << 20))
        return labelledValue(label, bytes >> 10, APP_string(58744, "kB"));
    return labelledValue(label, bytes >> 20, APP_string(58742, "MB"));
}

std::string RECORDER_freeLine(uint64_t bytes)
{
    const std::string label = APP_string(58750, "Free");
    if (bytes >= (uint64_t(1) << 40))
        return labelledValue(label, bytes >> 40, APP_string(59077, "TB"));
    if (bytes >= (uint64_t(1) << 30))
        return labelledValue(label, bytes >> 30, APP_string(58751, "GB"));
    // There is no kB step here, so less than 1 MB free reads as 0MB.
    return labelledValue(label, bytes >> 20, APP_string(58742, "MB"));
}

std::string RECORDER_fileNamePart(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "???" : path.substr(slash + 1);
}

uint64_t RECORDER_freeSpace(const std::string& path)
{
    std::error_code error;
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty())
        folder = ".";
    // The error_code overload reports a failure without throwing.
    const std::filesystem::space_info info = std::filesystem::space(folder, error);
    return error ? 0 : uint64_t(info.available);
}

std::string RECORDER_recordingText(const std::string& fileName, uint64_t size, uint64_t freeBytes, int& offset,
                                   int& direction, int& cycle)
{
    std::string line1 = APP_string(58748, "Recording...");
    if (line1.size() > size_t(RECORDER_LCD_CHARS))
        line1 = line1.substr(0, RECORDER_LCD_CHARS - 1) + ".";
    const std::string line2 = RECORDER_scrollName(fileName, offset, direction);
    // Cycle runs from 0 to 5: three calls show the size, the next three the free space. Each call
    // also scrolls the name one step, so call this once per tick.
    const std::string line3 = cycle < 3 ? RECORDER_sizeLine(size) : RECORDER_freeLine(freeBytes);
    cycle = cycle >= 5 ? 0 : cycle + 1;
    return line1 + "\n" + line2 + "\n" + line3 + "\n";
}

std::string RECORDER_playPositionText(int64_t time, const std::string& call)
{
    if (time == 0)
        return std::string(RECORDER_LCD_CHARS * RECORDER_LCD_LINES, ' ');
    const time_t t = time_t(time);
    struct tm u {};
    gmtime_r(&t, &u);
    char callField[16];
    std::snprintf(callField, sizeof callField, "%-11.11s", call.c_str());
    char out[64];
    // Three rows of 12 without newlines, the blanks in the format filling each row.
    // RECORDER_lcdText must not be applied to the result: it would see one piece and keep its
    // first 12 characters.
    std::snprintf(out, sizeof out, " %04d/%02d/%02d   %02d:%02d:%02d  %12s", u.tm_year + 1900, u.tm_mon + 1, u.tm_mday,
                  u.tm_hour, u.tm_min, u.tm_sec, callField);
    return std::string(out).substr(0, RECORDER_LCD_CHARS * RECORDER_LCD_LINES);
}

std::vector<tagRECORDED_SPAN> RECORDER_buildSpans(const LIBMP3_TIME_SYNC_LIST& entries)
{
    std::vector<tagRECORDED_SPAN> spans;
    bool open = false;
    tagRECORDED_SPAN current;
    for (const tagLIBMP3_TIME_SYNC_EX& e : entries) {
        if (open && e.fileNumber != current.fileNumber) {
            spans.push_back(current);
            open = false;
        }
        // Bit 0 of kind starts a run. Other entries lengthen the open run, or are skipped when
        // none is open: a start at 100 with 10 seconds, then 10 more, gives 100 to 120.
        if (e.kind & 1) {
            if (open)
                spans.push_back(current);
            current = tagRECORDED_SPAN{e.fileNumber, e.time, e.time + e.seconds};
            open = true;
        } else if (open) {
            current.end += e.seconds;
        }
    }
    if (open)
        spans.push_back(current);
    return spans;
}

int64_t RECORDER_computeSeekTarget(const std::vector<tagRECORDED_SPAN>& spans, int64_t p, int n)
{
    if (spans.empty())
        return p;
    int64_t jump = n;
    // Each step moves to a neighbouring span; overlapping spans must not loop for ever.
    for (size_t guard = 0; guard <= spans.size() + 1; ++guard) {
        size_t i = 0;
        while (i < spans.size() && !(spans[i].start <= p && p <= spans[i].end))
            ++i;
        // A position outside the spans has no neighbour to count from, so the jump goes to the far
        // end in its direction.
        if (i == spans.size())
            return jump >= 0 ? clampToEnd(spans.back()) : spans.back().start;
        const tagRECORDED_SPAN& s = spans[i];
        const int64_t target = p + jump;
        if (target >= s.start && target <= s.end)
            return target >= s.end - 3 ? clampToEnd(s) : target;
        if (target > s.end) {
            if (i + 1 == spans.size())
                return clampToEnd(s);
            // Only the seconds left over carry on in the next span. With spans 100..200 and
            // 300..400, p = 190 and n = 30 leave 20 and land on 320.
            jump = target - s.end;
            p = spans[i + 1].start;
        } else {
            if (i == 0)
                return s.start;
            jump = target - s.start;
            p = spans[i - 1].end;
        }
    }
    return p;
}

void CRecorderQsoWindow::Load(int64_t t, int count, const TimeOf& timeOf)
{
    int start = 0;
    if (count > 14) {
        int low = 0, high = count;
        while (low < high) {
            const int mid = low + (high - low) / 2;
            if (timeOf(mid) < t)
                low = mid + 1;
            else
                high = mid;
        }
        // Low is the first QSO not earlier than t. With 100 QSOs and low at 50 the window covers
        // 44 to 58.
        start = std::max(0, low - 6);
    }
    m_first = start;
    m_size = std::max(0, std::min(15, count - start));
}

int CRecorderQsoWindow::Search(int64_t t, const TimeOf& timeOf) const
{
    if (m_size < 1)
        return -1;
    const int64_t lastTime = timeOf(m_first + m_size - 1);
    for (int e = m_size - 2; e >= 0; --e) {
        const int index = m_first + e;
        const int64_t time = timeOf(index);
        // A QSO is heard from 30 seconds before its time, but not before the previous QSO's time.
        // The window's last entry serves as an upper bound and is never returned; e == 0 avoids
        // reading before the window.
        if (t >= time - 30 && t < std::min(time + 60, lastTime) && (e == 0 || timeOf(index - 1) <= t))
            return index;
    }
    return -1;
}

int CRecorderQsoWindow::Find(int64_t t, int count, const TimeOf& timeOf)
{
    if (m_first + m_size > count)
        m_size = std::max(0, count - m_first);
    int found = Search(t, timeOf);
    // A hit on the last entry that Search can return also reloads, to get later QSOs into the
    // window.
    if (m_size < 2 || found < 0 || found == m_first + m_size - 2) {
        Load(t, count, timeOf);
        found = Search(t, timeOf);
    }
    return found;
}

int RECORDER_meterThreshold(int segment)
{
    static constexpr int thresholds[RECORDER_METER_SEGMENTS] = {9, 15, 20, 28, 40, 51, 57, 64,
                                                                72, 81, 86, 90, 96, 101, 107};
    // An index outside the table gets 128, above every threshold in it.
    return segment >= 0 && segment < RECORDER_METER_SEGMENTS ? thresholds[segment] : 128;
}

int RECORDER_meterGroup(int segment) { return segment < 8 ? 0 : segment < 12 ? 1 : 2; }
