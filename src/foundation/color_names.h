// Colours as the program keeps them (COLORREF: red in the low byte, then green, then blue),
// the picker's table of 40 named colours, the colour-name map the band-map marker and
// band-segment readers use, and the text form of the colour dialog's 16 custom colours.
#pragma once
#include <array>
#include <cstdint>
#include <string>

// "No colour chosen": the default colour stands for it.
constexpr uint32_t COLOR_NONE = 0xFF000000u;

constexpr uint32_t COLOR_rgb(int r, int g, int b)
{
    return uint32_t(r & 255) | uint32_t(g & 255) << 8 | uint32_t(b & 255) << 16;
}
constexpr int COLOR_red(uint32_t c) { return int(c & 255); }
constexpr int COLOR_green(uint32_t c) { return int(c >> 8 & 255); }
constexpr int COLOR_blue(uint32_t c) { return int(c >> 16 & 255); }

// The picker's palette: 8 columns by 5 rows, numbered row by row.
constexpr int COLOR_PALETTE_SIZE = 40;
constexpr int COLOR_PALETTE_COLUMNS = 8;
struct tagCOLOR_PALETTE_ENTRY {
    uint32_t color;      // COLORREF
    unsigned nameId;     // string id of the translated name
    const char* name;    // the English name
};
const tagCOLOR_PALETTE_ENTRY& COLOR_paletteEntry(int index);
// The name in the user-interface language.
std::string COLOR_paletteName(int index);

// The colour-name map: built at every log opening, freed before.
void COLOR_buildNameMap();
void COLOR_freeNameMap();
// Non-zero and the colour when the name (matched exactly, case and all) is known; zero
// otherwise, also before the map is built.
int COLOR_lookupName(const char* name, uint32_t& value);

// The colour dialog's custom colours and their settings text (Options/CustomColors).
constexpr int COLOR_CUSTOM_COUNT = 16;
// Slots not set by the text keep this start value.
constexpr uint32_t COLOR_CUSTOM_UNSET = 0xFFFFFFFFu;
using CustomColorSlots = std::array<uint32_t, COLOR_CUSTOM_COUNT>;
// Token k (split at blanks, commas, semicolons and tabs) sets slot k when it is exactly six
// hexadecimal digits (red, green, blue); other tokens leave their slot as it is.
void COLOR_parseCustomColors(const std::string& text, CustomColorSlots& slots);
// "RRGGBB" per slot, blank-separated; an unset slot reads FFFFFF.
std::string COLOR_formatCustomColors(const CustomColorSlots& slots);
// The slots as the settings hold them, and writing them back.
CustomColorSlots COLOR_loadCustomColors();
void COLOR_saveCustomColors(const CustomColorSlots& slots);
