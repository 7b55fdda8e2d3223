// What the entry window shows besides the log lines, kept toolkit-free: its colour table,
// where the caret stands, and the texts of the two status-line producers that live in
// the main window (the sked reminder and the spot announcement).
#pragma once
#include "log/entry/entry_caret_access.h"

#include <cstdint>
#include <string>
#include <vector>

// Colour numbers of the entry window.
enum : int {
    ENTRY_COLOR_BACKGROUND = 0,
    ENTRY_COLOR_TEXT = 1,
    ENTRY_COLOR_HEADER = 2,
    ENTRY_COLOR_WARNING = 3,
    ENTRY_COLOR_CHECKCALL_WARNING = 4,
    ENTRY_COLOR_CHECKCALL_ERROR = 5,
    ENTRY_COLOR_GRID_WARNING = 6,
    ENTRY_COLOR_GRID_ERROR = 7,
};

// Current and factory colours (red in the low byte) with the string ids of their names;
// the background always follows colour 0.
struct tagENTRY_COLORS {
    std::vector<uint32_t> current, defaults;
    std::vector<int> nameIds;
    uint32_t background = 0;
};

// Sets one entry; an index past the end first fills the gap with colour 0 and name -1.
void ENTRY_addColor(tagENTRY_COLORS& colors, int index, uint32_t factory, int nameId);
// The eight colours with their factory values, then the Colors setting over them: at most
// 255 characters, split at blanks, commas, semicolons and tabs; token i is colour i and
// counts only as exactly six hexadecimal digits RRGGBB.
void ENTRY_initColors(tagENTRY_COLORS& colors, const std::string& setting);

struct tagENTRY_METRICS {
    int caretHeightBase = 0; // ascent - 2
    int lineHeight = 0;      // height + external leading
    int charWidth = 0;       // one character cell in whole pixels (the font is spaced to it)
    int halfCharWidth = 0;   // half a cell
};
// The caret's top-left point in the client area.
void ENTRY_caretPoint(const tagENTRY_CARET& caret, const tagENTRY_METRICS& metrics, int clientBottom, int visibleLines,
                      bool hideQsoNumbers, bool alignExchanges, int& x, int& y);

// The top of the caption row: below it, anchored to the bottom of the client area, lie
// the log lines with the entry line and the three status lines.
int ENTRY_captionRowTop(const tagENTRY_METRICS& metrics, int clientHeight, int visibleLines);

// "SKED %1.1f %s %02d:%02dz": kHz from 100 Hz units, callsign, UTC hour and minute.
std::string ENTRY_skedReminderText(uint32_t frequency, const std::string& callsign, int64_t time);

// The fields of a new spot that the announcement reads.
struct tagSPOT_NOTICE {
    uint32_t frequency = 0; // 100 Hz units
    std::string callsign, spotter, comment;
    int band = 0, mode = 0, origin = 0; // origin 1: entered at this station
    bool newQso = true;                 // not worked yet
    // Legend string ids of its kind, 0 when it is not one.
    int newMultLabelId = 0, secondMultLabelId = 0, newHqLabelId = 0;
};
struct tagSPOT_NOTICE_OPTIONS {
    bool activated = true, thisBandOnly = false, multOnly = true, hideDupes = false;
    int imSpotted = 1; // 0 off, 1 always, 2 only on the entry's band and mode
};
// The status text announcing the spot; false when it is not to be shown.
bool ENTRY_spotNoticeText(const tagSPOT_NOTICE& spot, const tagSPOT_NOTICE_OPTIONS& options, const std::string& ownCall,
                          int entryBand, int entryMode, std::string& text);
