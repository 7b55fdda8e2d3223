/*
 * Parses a dialog template just far enough to find where its caption, font and items lie, and
 * rebuilds the bytes around a new caption. One routine computes these offsets, and loading,
 * reading and replacing the caption go through it, so the bytes held are either none or a block
 * whose header and strings were walked successfully. Offsets are recomputed on each call and not
 * stored, because a new caption moves what follows it. Captions pass through UTF-8 on the way
 * between Windows-1252 and the template's UTF-16.
 */
#include "foundation/dialog_template_ex.h"

#include "platform/text_encoding.h"

#include <algorithm>

namespace {
constexpr size_t kShortHeader = 18;
constexpr size_t kExtendedHeader = 26;
constexpr size_t kMaxCaption = 512;

// Reads a little-endian 16-bit value: bytes 90 01 give 0x0190, which is 400. There is no bounds
// check, so the caller must know that at + 1 lies inside the data.
uint16_t word(const std::vector<uint8_t>& d, size_t at)
{
    return uint16_t(d[at] | d[at + 1] << 8);
}

uint32_t dword(const std::vector<uint8_t>& d, size_t at)
{
    return uint32_t(word(d, at)) | uint32_t(word(d, at + 2)) << 16;
}

// Skips a zero-terminated UTF-16 string from at; false when it runs past the end.
bool skipString(const std::vector<uint8_t>& d, size_t& at)
{
    while (at + 1 < d.size()) {
        const uint16_t c = word(d, at);
        at += 2;
        if (c == 0)
            return true;
    }
    return false;
}

// A menu or class field: an ordinal (0xFFFF and a number) or a string.
bool skipNameOrOrdinal(const std::vector<uint8_t>& d, size_t& at)
{
    // Two bytes are needed even for an absent field, which is stored as a single zero word and is
    // then skipped as an empty string.
    if (at + 1 >= d.size())
        return false;
    if (word(d, at) == 0xFFFF) {
        at += 4;
        return at <= d.size();
    }
    return skipString(d, at);
}

// Rounds up to a multiple of 4: 30 becomes 32, and 32 stays 32.
size_t align4(size_t at)
{
    return (at + 3) & ~size_t(3);
}

std::u16string toUtf16(const std::string& cp1252)
{
    const std::string utf8 = platform::cp1252ToUtf8(cp1252);
    std::u16string out;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char c = utf8[i];
        char32_t cp = c;
        // The lead byte tells how many continuation bytes follow, and the mask keeps its payload
        // bits. The euro sign E2 82 AC has two: E2 leaves 2, then 2 and 0x2C are shifted in,
        // giving 0x20AC.
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (extra)
            cp = c & (0x3F >> extra);
        ++i;
        for (; extra > 0 && i < utf8.size(); --extra, ++i)
            cp = cp << 6 | (utf8[i] & 0x3F);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += char16_t(0xD800 + (cp >> 10));
            out += char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            out += char16_t(cp);
        }
    }
    return out;
}

std::string fromUtf16(const std::u16string& text)
{
    std::string utf8;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < text.size())
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (cp < 0x80) {
            utf8 += char(cp);
        } else if (cp < 0x800) {
            utf8 += char(0xC0 | cp >> 6);
            utf8 += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            utf8 += char(0xE0 | cp >> 12);
            utf8 += char(0x80 | (cp >> 6 & 0x3F));
            utf8 += char(0x80 | (cp & 0x3F));
        } else {
            utf8 += char(0xF0 | cp >> 18);
            utf8 += char(0x80 | (cp >> 12 & 0x3F));
            utf8 += char(0x80 | (cp >> 6 & 0x3F));
            utf8 += char(0x80 | (cp & 0x3F));
        }
    }
    return platform::utf8ToCp1252(utf8);
}
} // namespace

bool CDialogTemplateEx::layout(Layout& out) const
{
    const std::vector<uint8_t>& d = m_data;
    if (d.size() < kShortHeader)
        return false;
    // The extended form has 0xFFFF at offset 2. In the short form these bytes are the upper half
    // of the style, which is why the style is read only after this test.
    const bool extended = word(d, 2) == 0xFFFF;
    if (extended && d.size() < kExtendedHeader)
        return false;
    const uint32_t style = extended ? dword(d, 12) : dword(d, 0);
    size_t at = extended ? kExtendedHeader : kShortHeader;
    if (!skipNameOrOrdinal(d, at) || !skipNameOrOrdinal(d, at))
        return false;
    out.captionStart = at;
    if (!skipString(d, at))
        return false;
    // skipString leaves the position behind the two-byte terminator, so stepping back 2 gives the
    // end of the characters.
    out.captionEnd = at - 2;
    out.fontStart = out.fontEnd = at;
    if (style & DS_SETFONT) {
        // The font name follows a point size (2 bytes) or, in the extended form, point size,
        // weight, italic and character set (6 bytes).
        at += extended ? 6 : 2;
        if (at > d.size() || !skipString(d, at))
            return false;
        out.fontEnd = at;
    }
    // A template without items may end before the next boundary. Held to the size, itemsStart
    // remains a valid position for SetCaption to copy from.
    out.itemsStart = std::min(align4(at), d.size());
    return true;
}

bool CDialogTemplateEx::Load(std::vector<uint8_t> bytes)
{
    m_data = std::move(bytes);
    Layout l;
    if (!layout(l)) {
        m_data.clear();
        return false;
    }
    return true;
}

bool CDialogTemplateEx::GetCaption(std::string& out) const
{
    Layout l;
    if (!HasTemplate() || !layout(l))
        return false;
    std::u16string caption;
    for (size_t at = l.captionStart; at < l.captionEnd; at += 2)
        caption += char16_t(word(m_data, at));
    out = fromUtf16(caption);
    if (out.size() > kMaxCaption)
        out.resize(kMaxCaption);
    return true;
}

bool CDialogTemplateEx::SetCaption(const std::string& text)
{
    Layout l;
    if (!HasTemplate() || !layout(l))
        return false;
    std::u16string caption = toUtf16(text);
    if (caption.size() > kMaxCaption)
        caption.resize(kMaxCaption);
    // The old block stays untouched until the new one is complete, since font and items are still
    // copied from it by the old offsets.
    std::vector<uint8_t> rebuilt(m_data.begin(), m_data.begin() + long(l.captionStart));
    for (char16_t c : caption) {
        rebuilt.push_back(uint8_t(c & 0xFF));
        rebuilt.push_back(uint8_t(c >> 8));
    }
    rebuilt.push_back(0);
    rebuilt.push_back(0);
    rebuilt.insert(rebuilt.end(), m_data.begin() + long(l.fontStart), m_data.begin() + long(l.fontEnd));
    // The padding depends on the new caption's length. With a short header, empty menu and class
    // and no font, the caption starts at 22: "Hey" ends at 30 with its terminator and gets two
    // zero bytes. The old padding is left out because copying resumes at itemsStart.
    rebuilt.resize(align4(rebuilt.size()), 0);
    rebuilt.insert(rebuilt.end(), m_data.begin() + long(l.itemsStart), m_data.end());
    m_data = std::move(rebuilt);
    return true;
}
