#include "foundation/last_error.h"

#include "foundation/string_table.h"
#include "platform/message_box.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

CLastError::CLastError() : m_code(unsigned(errno))
{
    FormatText();
}

void CLastError::FormatText()
{
    // The callers' layout expects the system text to end with its own line end, which
    // leaves an empty-looking line before the file name.
    if (const char* description = ::strerrordesc_np(int(m_code))) {
        m_text = description;
        m_text += '\n';
        return;
    }
    char text[64];
    std::snprintf(text, sizeof text, "Error %i occurred (no further info)", int(m_code));
    m_text = text;
}

int CLastError::Show(const char* firstLine, const char* lastLine, unsigned style) const
{
    std::string message;
    if (firstLine)
        message.append(firstLine).append("\n");
    message += m_text;
    if (lastLine)
        message.append("\n").append(lastLine);
    return platform::messageBox(message, "Quoxtera", style);
}

int CLastError::Show(unsigned firstLineId, const char* lastLine, unsigned style) const
{
    std::string first;
    APP_loadString(firstLineId, first);
    return Show(first.c_str(), lastLine, style);
}
