// A dialog template held in memory in the platform's binary layout (the short form of 18
// header bytes or the extended form of 26, then menu, class and caption, then the font
// when the style has DS_SETFONT, then the items on 4-byte boundaries), whose caption can
// be read and replaced without disturbing the font or the items. Dialog bases use it to
// put a hint into a caption before a dialog is built from a template.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class CDialogTemplateEx {
public:
    static constexpr uint32_t DS_SETFONT = 0x40;

    CDialogTemplateEx() = default;
    explicit CDialogTemplateEx(std::vector<uint8_t> bytes) { Load(std::move(bytes)); }

    // Takes a template; false (and nothing held) when its header or strings run past its end.
    bool Load(std::vector<uint8_t> bytes);
    bool HasTemplate() const { return !m_data.empty(); }
    const std::vector<uint8_t>& Data() const { return m_data; }

    // The caption as Windows-1252 text, at most 512 bytes; false when no template is held.
    bool GetCaption(std::string& out) const;
    // Replaces the caption (at most 512 characters), moving the font and the items so that
    // the items still start on a 4-byte boundary; false when no template is held.
    bool SetCaption(const std::string& text);

private:
    struct Layout {
        size_t captionStart = 0, captionEnd = 0; // the caption's characters, terminator excluded
        size_t fontStart = 0, fontEnd = 0;       // fontStart == fontEnd without DS_SETFONT
        size_t itemsStart = 0;
    };
    bool layout(Layout& out) const;
    std::vector<uint8_t> m_data;
};
