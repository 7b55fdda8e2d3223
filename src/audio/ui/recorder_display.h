// The recorder window's toolkit-free parts: the three 12-character LCD lines (recording
// and playing), the recorded spans and the seek target across them, and the QSO heard at
// a play time, searched in a small window of the log so the per-second display never
// walks the whole log.
#pragma once
#include "audio/recorder_file.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

constexpr int RECORDER_LCD_CHARS = 12;
constexpr int RECORDER_LCD_LINES = 3;

// One recording run: from a start of recording to its stop or the end of its file.
struct tagRECORDED_SPAN {
    uint16_t fileNumber = 0;
    int64_t start = 0;
    int64_t end = 0;
};

// Cut at each "\n", every piece left-aligned in 12 characters, the whole padded to 36.
std::string RECORDER_lcdText(const std::string& text);

// One tick of the file-name scrolling; returns the 12 characters shown.
std::string RECORDER_scrollName(const std::string& name, int& offset, int& direction);

// "Size: 12MB" / "Free: 3TB" lines, the label shortened with "." when too long.
std::string RECORDER_sizeLine(uint64_t bytes);
std::string RECORDER_freeLine(uint64_t bytes);
// The file name part of a recording path ("???" when there is no folder separator).
std::string RECORDER_fileNamePart(const std::string& path);
// Free bytes of the drive holding the path's folder; 0 when it cannot be asked.
uint64_t RECORDER_freeSpace(const std::string& path);

// The three recording lines, "%s\n%s\n%s\n".
std::string RECORDER_recordingText(const std::string& fileName, uint64_t size, uint64_t freeBytes, int& offset,
                                   int& direction, int& cycle);

// Date, time and call heard at a play time (36 characters; blanks for time 0).
std::string RECORDER_playPositionText(int64_t time, const std::string& call);

// The spans of the time-synchronisation entries, in file order.
std::vector<tagRECORDED_SPAN> RECORDER_buildSpans(const LIBMP3_TIME_SYNC_LIST& entries);

// Where a jump of n seconds from position p lands, within and across the spans (p when
// there are none).
int64_t RECORDER_computeSeekTarget(const std::vector<tagRECORDED_SPAN>& spans, int64_t p, int n);

// The QSO heard at a play time, among up to 15 consecutive QSOs around it.
class CRecorderQsoWindow {
public:
    // count QSOs, time of QSO i (time-ordered).
    using TimeOf = std::function<int64_t(int index)>;
    // The index of the QSO heard at t, or -1.
    int Find(int64_t t, int count, const TimeOf& timeOf);
    void Load(int64_t t, int count, const TimeOf& timeOf);
    int First() const { return m_first; }
    int Size() const { return m_size; }

private:
    int Search(int64_t t, const TimeOf& timeOf) const;
    int m_first = 0;
    int m_size = 0;
};

// The lit threshold of meter segment i (0 lowest) and its group: 0 low, 1 medium, 2 high.
int RECORDER_meterThreshold(int segment);
int RECORDER_meterGroup(int segment);
constexpr int RECORDER_METER_SEGMENTS = 15;
