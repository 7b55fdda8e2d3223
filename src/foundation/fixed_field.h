// Copies text into the fixed-width char fields of the records and buffers (tagQSO_v4,
// tagLOG_HEADER, key buffers). The field keeps its width on disk, so a copy must both stay
// inside it and leave it terminated for the readers that use strlen; zero-filling the rest
// keeps the bytes written to the log the same whatever the field held before.
#pragma once
#include <cstddef>
#include <cstring>
#include <string>

// At most size-1 characters of text (a null text copies as empty), then zeros to the end of
// the field. The text is read no further than size-1 characters, so an unterminated field of
// another record may be the source.
inline void TOOLS_copyField(char* field, std::size_t size, const char* text)
{
    if (size == 0)
        return;
    const std::size_t length = text ? strnlen(text, size - 1) : 0;
    if (length)
        std::memmove(field, text, length); // a field may be copied onto itself
    std::memset(field + length, 0, size - length);
}

template <std::size_t N> void TOOLS_copyField(char (&field)[N], const char* text)
{
    TOOLS_copyField(field, N, text);
}

// The text of a fixed-width field, which may fill it without a terminator.
inline std::string TOOLS_fieldText(const char* field, std::size_t width)
{
    return std::string(field, strnlen(field, width));
}
template <std::size_t N> std::string TOOLS_fieldText(const char (&field)[N])
{
    return TOOLS_fieldText(field, N);
}
