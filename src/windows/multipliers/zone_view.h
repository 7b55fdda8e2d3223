// The zone windows' content, toolkit-free: the compact list of a zone-like exchange table
// coloured by worked state on the entry line's band and mode, the grid of entries against
// bands, modes or both, the title counts, and "Copy as text" with its SYLK twin. Each of
// the two windows reads its own tracker and its own exchange table.
#pragma once
#include "windows/multipliers/mult_copy.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zone {

// The tracker and table of one window instance (1: first tracker and table A; 2: second
// tracker and table B).
struct Source {
    int instance = 1;
    bool NotWorked(const std::string& entry, int mode, int band) const;
    bool AtMostOnce(const std::string& entry, int mode, int band) const;
    int Count(const std::string& entry, int mode, int band) const;
    // The table's entry at index; empty past the end.
    std::string Entry(int index, bool sorted) const;
    int Width(bool withHeaders) const;
    int TitleId() const;
};

enum Display : int { ACCORDING_TO_QSO = 0, ALL_BANDS = 1, ALL_MODES = 2, ALL_BANDS_AND_MODES = 3 };

// Which displays a contest allows.
struct Allowed {
    bool display[4] = {true, true, false, false};
};
Allowed ZONEVIEW_allowedDisplays(unsigned zoneViewFlags, bool mixedMode); // RULES_getZoneViewFlags

// Colour slots of the window; ORANGE is the fixed once-worked mark.
enum Colour : uint8_t {
    BACKGROUND = 0,
    ALTERNATE = 1,
    TEXT = 2,
    NOT_WORKED = 3,
    WORKED = 4,
    CLEAN_SWEEP = 5,
    NEVER_WORKED = 6,
    LINE = 7,
    MARK = 8,
    ORANGE = 9,
};

// A layout mark of the table (its first character), or 0 for an entry name.
char ZONEVIEW_markKind(const std::string& entry);

struct CompactCell {
    int line = 0;
    int cell = 0;
    std::string text;
    Colour colour = NOT_WORKED;
    bool bold = false;
};
struct Compact {
    std::vector<CompactCell> cells;
    int cellWidth = 1; // characters
    int lines = 0;
    int longestLine = 0; // cells
    int worked = 0;
    int total = 0;
};
Compact ZONEVIEW_compact(const Source& source, bool marks, bool alphabetical, int mode, int band,
                         bool privateFeatures);

struct GridRow {
    std::string label;
    int band = 0;
    int mode = 0;
};
struct GridColumn {
    bool separator = false;
    std::string name;
    std::vector<uint8_t> cells; // per row: 0 not worked, 1 worked, 2 worked once (orange)
    Colour nameColour = NEVER_WORKED;
};
struct Grid {
    std::vector<GridRow> rows;
    std::vector<std::vector<GridColumn>> blocks;
    int worked = 0;
    int cells = 0;
};
Grid ZONEVIEW_grid(const Source& source, int display, bool alphabetical, int mode, int band, bool privateFeatures);

// "Copy as text" of a display; false when the display has no copy (display 3, or display 0
// in a contest of more than one band).
bool ZONEVIEW_copy(const Source& source, const std::string& title, int display, int mode, int band,
                   mult::Copy& out);

// The title with " [worked/total]".
std::string ZONEVIEW_title(const std::string& title, int worked, int total);

} // namespace zone
