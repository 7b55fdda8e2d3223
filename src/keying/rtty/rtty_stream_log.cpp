/*
 * Gathers stream text into one pending line and appends it to the log file, which is opened and
 * closed again for each write. AddLogText collects until a line break or the width limit,
 * WriteLine puts the direction prefix in front and LogString does the file work. The prefix
 * follows the direction passed at the moment of writing, so FlushLogLine has to be called with the
 * old direction before that changes.
 */
#include "keying/rtty/rtty_stream_log.h"

#include "foundation/last_error.h"
#include "keying/rtty/rtty_settings.h"

#include <cstdio>

std::string CRttyStreamLog::FileNameFor(const std::string& logPath, int radio)
{
    std::string base = logPath;
    const size_t dot = base.find_last_of('.');
    const size_t slash = base.find_last_of('/');
    // A dot counts only with a name before it: "/logs/a.b" is cut to "/logs/a", while
    // "/logs.d/test" and "/logs/.hidden" stay whole.
    if (dot != std::string::npos && dot != 0 && (slash == std::string::npos || dot > slash + 1))
        base.erase(dot);
    return base + ".ry" + std::to_string(radio + 1);
}

int CRttyStreamLog::LogString(const std::string& text)
{
    if (!RTTY_getLogging())
        return 0;
    std::FILE* file = std::fopen(m_fileName.c_str(), "a");
    if (!file) {
        const CLastError error;
        error.Show("[CRttyWnd::LogString]\nProblem opening file, cause:", m_fileName.c_str());
        // Without this the error box would come back with every later line.
        RTTY_setLogging(0, false);
        return 1;
    }
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    return 0;
}

int CRttyStreamLog::WriteLine(const std::string& line, bool transmitting)
{
    return LogString((transmitting ? "> " : "< ") + line + "\n");
}

void CRttyStreamLog::AddLogText(const std::string& text, bool transmitting)
{
    if (text.empty())
        return;
    // A line break is recognized only at the start of text, so it has to arrive as a chunk of its
    // own.
    if (text[0] == '\r' || text[0] == '\n') {
        WriteLine(m_pending, transmitting);
        m_pending.clear();
        return;
    }
    m_pending += text;
    if (m_pending.size() < RTTY_LOG_LINE_WIDTH)
        return;
    const size_t blank = m_pending.find_last_of(' ');
    if (blank == std::string::npos) {
        WriteLine(m_pending, transmitting);
        m_pending.clear();
        return;
    }
    std::string line = m_pending.substr(0, blank);
    // The blank at the break is dropped, and the unfinished word after it opens the next line.
    m_pending.erase(0, blank + 1);
    const size_t end = line.find_last_not_of(" \t\r\n");
    line.erase(end == std::string::npos ? 0 : end + 1);
    WriteLine(line, transmitting);
}

void CRttyStreamLog::FlushLogLine(bool transmitting)
{
    if (m_pending.empty())
        return;
    WriteLine(m_pending, transmitting);
    m_pending.clear();
}

int CRttyStreamLog::WriteLogMarker(int kind, bool transmitting, time_t utc)
{
    if (kind == RTTY_MARKER_STOP && !m_pending.empty()) {
        const int failed = WriteLine(m_pending, transmitting);
        m_pending.clear();
        if (failed)
            return 1;
    }
    struct tm t {};
    gmtime_r(&utc, &t);
    const char* suffix = kind == RTTY_MARKER_START ? " < LOG START >" : kind == RTTY_MARKER_STOP ? " < LOG STOP >" : "";
    char text[96];
    std::snprintf(text, sizeof text, "\n## %04d-%02d-%02d %02d:%02dz ##%s\n\n", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, suffix);
    return LogString(text);
}
