/*
 * Builds dialog templates byte by byte, in the plain and the extended layout, and checks that
 * replacing the caption moves what follows it without damage. makeTemplate reports where the font
 * starts and which item bytes it added, and the test works out from these where both must lie
 * afterwards. The second test covers templates that are empty or end too early.
 */
#include "foundation/dialog_template_ex.h"

#include <gtest/gtest.h>

namespace {
void put16(std::vector<uint8_t>& d, uint16_t v)
{
    d.push_back(uint8_t(v & 0xFF));
    d.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& d, uint32_t v)
{
    put16(d, uint16_t(v & 0xFFFF));
    put16(d, uint16_t(v >> 16));
}
void putString(std::vector<uint8_t>& d, const std::u16string& s)
{
    for (char16_t c : s)
        put16(d, c);
    put16(d, 0);
}

// A template with a menu ordinal, a class string, the caption, a font and two items.
std::vector<uint8_t> makeTemplate(bool extended, const std::u16string& caption, std::vector<uint8_t>& items,
                                  size_t& fontAt)
{
    std::vector<uint8_t> d;
    // DS_SETFONT announces the font block behind the caption; without it a reader would take those
    // bytes for the items.
    const uint32_t style = 0x80C800C0 | CDialogTemplateEx::DS_SETFONT;
    // The extended header opens with 1 and 0xFFFF and puts the style last, whereas the plain one
    // begins with the style.
    if (extended) {
        put16(d, 1);
        put16(d, 0xFFFF);
        put32(d, 0);     // help id
        put32(d, 0);     // extended style
        put32(d, style);
    } else {
        put32(d, style);
        put32(d, 0);
    }
    put16(d, 2);                       // item count
    for (int i = 0; i < 4; ++i)
        put16(d, uint16_t(10 * (i + 1))); // x, y, cx, cy
    put16(d, 0xFFFF);
    put16(d, 128); // menu ordinal
    putString(d, u"QxDlg");
    putString(d, caption);
    fontAt = d.size();
    put16(d, 8);
    if (extended) {
        put16(d, 700);
        d.push_back(1);
        d.push_back(0);
    }
    putString(d, u"MS Shell Dlg");
    // Items start on a four-byte boundary, so a caption of another length can change the amount of
    // padding.
    while (d.size() % 4)
        d.push_back(0);
    items.clear();
    for (uint8_t b = 1; b <= 40; ++b)
        items.push_back(b);
    d.insert(d.end(), items.begin(), items.end());
    return d;
}
} // namespace

TEST(DialogTemplate, CaptionReplacementKeepsFontAndItemsAligned)
{
    for (bool extended : {false, true}) {
        // The last literal is split because the a of "ais" would otherwise count as a further hex
        // digit of \xE7.
        for (const char* caption : {"Band selection [Alt+H for help]", "", "Colors", "Caf\xE9 Fran\xE7" "ais"}) {
            std::vector<uint8_t> items;
            size_t fontAt = 0;
            const std::vector<uint8_t> original = makeTemplate(extended, u"Colors", items, fontAt);
            // The font is a size, in the extended layout also four bytes of weight, italic and
            // character set, then 12 letters and a null of two bytes each.
            const std::vector<uint8_t> font(original.begin() + long(fontAt),
                                            original.begin() + long(fontAt + (extended ? 6 : 2) + 2 * 13));
            CDialogTemplateEx t(original);
            ASSERT_TRUE(t.HasTemplate());
            std::string text;
            ASSERT_TRUE(t.GetCaption(text));
            EXPECT_EQ(text, "Colors");

            ASSERT_TRUE(t.SetCaption(caption));
            ASSERT_TRUE(t.GetCaption(text));
            EXPECT_EQ(text, caption);
            const std::vector<uint8_t>& d = t.Data();
            // Header, menu and class unchanged; the font right behind the new caption.
            EXPECT_TRUE(std::equal(original.begin(), original.begin() + long(fontAt - 2 * 7), d.begin()));
            // The six letters of "Colors" go and the new ones come, two bytes each, while the null
            // stays: an empty caption moves the font 12 bytes forward.
            const size_t newFont = fontAt - 2 * 6 + 2 * std::string(caption).size();
            ASSERT_LE(newFont + font.size(), d.size());
            EXPECT_TRUE(std::equal(font.begin(), font.end(), d.begin() + long(newFont)));
            const size_t itemsAt = (newFont + font.size() + 3) & ~size_t(3);
            ASSERT_EQ(d.size(), itemsAt + items.size()) << caption;
            EXPECT_TRUE(std::equal(items.begin(), items.end(), d.begin() + long(itemsAt)));
        }
    }
}

TEST(DialogTemplate, EmptyOrTruncatedTemplatesAreRefused)
{
    CDialogTemplateEx empty;
    std::string text;
    EXPECT_FALSE(empty.GetCaption(text));
    EXPECT_FALSE(empty.SetCaption("x"));

    std::vector<uint8_t> items;
    size_t fontAt = 0;
    std::vector<uint8_t> cut = makeTemplate(false, u"Colors", items, fontAt);
    // Four bytes less drops the caption's last letter and its null, so the string never ends
    // within the data.
    cut.resize(fontAt - 4); // inside the caption
    CDialogTemplateEx broken;
    EXPECT_FALSE(broken.Load(cut));
    EXPECT_FALSE(broken.HasTemplate());
}
