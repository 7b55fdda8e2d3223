// Small text steps on a keyer's send buffer, shared by the Morse engine and the WinKey
// sender, which read the same control bytes out of the same buffer.
#pragma once
#include <string>

// Cuts the buffer after the next `closing` byte; false (buffer untouched) when none.
inline bool KEYBUF_cutAfter(std::string& buffer, unsigned char closing, std::string* before = nullptr)
{
    const size_t end = buffer.find(char(closing));
    if (end == std::string::npos)
        return false;
    if (before)
        *before = buffer.substr(0, end);
    buffer.erase(0, end + 1);
    return true;
}

inline void KEYBUF_dropLeadingBlank(std::string& buffer)
{
    if (!buffer.empty() && buffer[0] == ' ')
        buffer.erase(0, 1);
}
