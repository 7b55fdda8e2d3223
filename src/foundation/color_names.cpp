/*
 * Supplies named colours from two separate tables and turns the custom colour slots into settings
 * text and back. The palette is constant and can be read at any time, while the name map exists
 * just between COLOR_buildNameMap and COLOR_freeNameMap, and lookups outside that span find
 * nothing. Colours written as RRGGBB, in the tables or in the settings, go through hexRgb, which
 * puts red in the low byte. Loading fills the slots with the unset mark first and then lets the
 * parser overwrite those it can read.
 */
#include "foundation/color_names.h"

#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "foundation/string_table.h"

#include <cstdio>
#include <memory>
#include <unordered_map>

namespace {
// Swaps the outer bytes: 0xA52A00 becomes 0x002AA5. COLOR_rgb masks each argument to 8 bits, so
// the higher bits left by the shifts do no harm.
constexpr uint32_t hexRgb(uint32_t rrggbb)
{
    return COLOR_rgb(int(rrggbb >> 16), int(rrggbb >> 8), int(rrggbb));
}

// The position is the palette index, so moving an entry changes which colour an index means. These
// names are separate from the name map: "Green" is 009300 here, but GREEN is 00FF00 there.
const tagCOLOR_PALETTE_ENTRY kPalette[COLOR_PALETTE_SIZE] = {
    {hexRgb(0x000000), 58279, "Black"},           {hexRgb(0xA52A00), 58280, "Brown"},
    {hexRgb(0x004040), 58281, "Dark Olive Green"}, {hexRgb(0x005500), 58282, "Dark Green"},
    {hexRgb(0x00005E), 58283, "Dark Teal"},       {hexRgb(0x00008B), 58284, "Dark blue"},
    {hexRgb(0x4B0082), 58285, "Indigo"},          {hexRgb(0x282828), 58286, "Dark grey"},
    {hexRgb(0x8B0000), 58287, "Dark red"},        {hexRgb(0xFF6820), 58288, "Orange"},
    {hexRgb(0x8B8B00), 58289, "Dark yellow"},     {hexRgb(0x009300), 58290, "Green"},
    {hexRgb(0x388E8E), 58291, "Teal"},            {hexRgb(0x0000FF), 58292, "Blue"},
    {hexRgb(0x7B7BC0), 58293, "Blue-grey"},       {hexRgb(0x666666), 58294, "Grey - 40"},
    {hexRgb(0xFF0000), 58295, "Red"},             {hexRgb(0xFFAD5B), 58296, "Light orange"},
    {hexRgb(0x32CD32), 58297, "Lime"},            {hexRgb(0x3CB371), 58298, "Sea green"},
    {hexRgb(0x7FFFD4), 58299, "Aqua"},            {hexRgb(0x7D9EC0), 58300, "Light blue"},
    {hexRgb(0x800080), 58301, "Violet"},          {hexRgb(0x7F7F7F), 58302, "Grey - 50"},
    {hexRgb(0xFFC0CB), 58303, "Pink"},            {hexRgb(0xFFD700), 58304, "Gold"},
    {hexRgb(0xFFFF00), 58305, "Yellow"},          {hexRgb(0x00FF00), 58306, "Bright green"},
    {hexRgb(0x40E0D0), 58307, "Turquoise"},       {hexRgb(0xC0FFFF), 58308, "Skyblue"},
    {hexRgb(0x480048), 58309, "Plum"},            {hexRgb(0xC0C0C0), 58310, "Light grey"},
    {hexRgb(0xFFE4E1), 58311, "Rose"},            {hexRgb(0xD2B48C), 58312, "Tan"},
    {hexRgb(0xFFFFE0), 58313, "Light yellow"},    {hexRgb(0x98FB98), 58314, "Pale green"},
    {hexRgb(0xAFEEEE), 58315, "Pale turquoise"},  {hexRgb(0x68838B), 58316, "Pale blue"},
    {hexRgb(0xE6E6FA), 58317, "Lavender"},        {hexRgb(0xFFFFFF), 58318, "White"},
};

std::unique_ptr<std::unordered_map<std::string, uint32_t>> g_colorNames;

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool parseHexColor(const std::string& token, uint32_t& color)
{
    if (token.size() != 6)
        return false;
    uint32_t value = 0;
    for (char c : token) {
        const int d = hexDigit(c);
        if (d < 0)
            return false;
        value = value << 4 | uint32_t(d);
    }
    // Written after the sixth digit has passed, so a bad token leaves the caller's colour
    // untouched.
    color = hexRgb(value);
    return true;
}
} // namespace

const tagCOLOR_PALETTE_ENTRY& COLOR_paletteEntry(int index)
{
    // An index out of range gives entry 0, black, so the reference is good for any int.
    return kPalette[index < 0 || index >= COLOR_PALETTE_SIZE ? 0 : index];
}

std::string COLOR_paletteName(int index)
{
    const tagCOLOR_PALETTE_ENTRY& entry = COLOR_paletteEntry(index);
    return APP_string(entry.nameId, entry.name);
}

void COLOR_buildNameMap()
{
    if (g_colorNames)
        return;
    // The keys are upper case and the search is exact, so "red" is not found.
    g_colorNames = std::make_unique<std::unordered_map<std::string, uint32_t>>(std::unordered_map<std::string, uint32_t>{
        {"WHITE", hexRgb(0xFFFFFF)},
        {"BLACK", hexRgb(0x000000)},
        {"RED", hexRgb(0xFF0000)},
        {"GREEN", hexRgb(0x00FF00)},
        {"BLUE", hexRgb(0x0000FF)},
        {"YELLOW", hexRgb(0xFFFF00)},
        {"MAGENTA", hexRgb(0xFF00FF)},
        {"CYAN", hexRgb(0x00FFFF)},
    });
}

void COLOR_freeNameMap()
{
    g_colorNames.reset();
}

int COLOR_lookupName(const char* name, uint32_t& value)
{
    if (!g_colorNames || !name)
        return 0;
    const auto it = g_colorNames->find(name);
    if (it == g_colorNames->end())
        return 0;
    value = it->second;
    return 1;
}

void COLOR_parseCustomColors(const std::string& text, CustomColorSlots& slots)
{
    // The settings line is read into a 1,024-byte buffer.
    const std::string line = text.substr(0, 1023);
    const char* separators = " ,;\t";
    size_t pos = line.find_first_not_of(separators);
    // A run of separators counts as one, so an empty place between commas skips no slot, but an
    // unreadable token does: "FF0000,,x,00FF00" sets slots 0 and 2. A token cut short by the
    // length limit fails the six-digit test in the same way.
    for (int k = 0; k < COLOR_CUSTOM_COUNT && pos != std::string::npos; ++k) {
        const size_t end = line.find_first_of(separators, pos);
        uint32_t color = 0;
        if (parseHexColor(line.substr(pos, end == std::string::npos ? std::string::npos : end - pos), color))
            slots[size_t(k)] = color;
        pos = end == std::string::npos ? end : line.find_first_not_of(separators, end);
    }
}

std::string COLOR_formatCustomColors(const CustomColorSlots& slots)
{
    std::string text;
    char buffer[8];
    for (uint32_t c : slots) {
        // Six digits, the blank and the terminator fill the 8 bytes exactly. The top byte is not
        // written, so an unset slot is saved as FFFFFF and comes back as white, 0x00FFFFFF, no
        // longer as COLOR_CUSTOM_UNSET.
        std::snprintf(buffer, sizeof buffer, "%02X%02X%02X ", COLOR_red(c), COLOR_green(c), COLOR_blue(c));
        text += buffer;
    }
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

CustomColorSlots COLOR_loadCustomColors()
{
    CustomColorSlots slots;
    // Must come before the parse, which leaves slots without a readable token as they are.
    slots.fill(COLOR_CUSTOM_UNSET);
    std::string text;
    QxSettings().GetSettingString(SECTION_Options, KEY_Options_CustomColors, "", text);
    COLOR_parseCustomColors(text, slots);
    return slots;
}

void COLOR_saveCustomColors(const CustomColorSlots& slots)
{
    QxSettings().WriteSettingString(SECTION_Options, KEY_Options_CustomColors, COLOR_formatCustomColors(slots).c_str());
}
