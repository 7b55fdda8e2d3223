// The RTTY window's stream log ("<log>.ry1" / ".ry2" beside the log file): received text
// on lines beginning "< ", transmitted text on lines beginning "> ", wrapped at 80
// characters, and dated marker blocks when the window is shown or hidden, every 10
// minutes and when logging is switched. Written only while stream logging is on; a file
// that cannot be opened shows the error box and switches logging off.
#pragma once
#include <ctime>
#include <string>

enum : int { RTTY_MARKER_NONE = 0, RTTY_MARKER_START = 1, RTTY_MARKER_STOP = 2 };

constexpr size_t RTTY_LOG_LINE_WIDTH = 80;

class CRttyStreamLog {
public:
    // The log file's path cut before its last "." (not a leading one), then ".ry<radio + 1>".
    static std::string FileNameFor(const std::string& logPath, int radio);
    void SetFileName(const std::string& name) { m_fileName = name; }
    const std::string& FileName() const { return m_fileName; }

    // transmitting picks the prefix of what is written now.
    void AddLogText(const std::string& text, bool transmitting);
    void FlushLogLine(bool transmitting);
    // 1 when the file could not be opened, else 0.
    int LogString(const std::string& text);
    // 1 when it could not be written. utc: seconds since 1970.
    int WriteLogMarker(int kind, bool transmitting, time_t utc);
    const std::string& PendingLine() const { return m_pending; }

private:
    int WriteLine(const std::string& line, bool transmitting);

    std::string m_fileName;
    std::string m_pending;
};
