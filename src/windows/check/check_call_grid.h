// The check-call window's content, toolkit-free: for the callsign in the entry line (or
// the last logged one) a grid of the shown contest bands by the contest modes, each cell
// holding the QSO the dupe index finds there, the worked/examined counter, and the text
// of the tooltip over a worked cell.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct tagQSO_v4;

namespace checkcall {

struct Column {
    int mode = 0;
    std::string text;
    bool current = false; // highlighted: the entry's mode in a contest of several modes
};

struct Cell {
    int qsoIndex = -1;        // 0-based log index of the QSO found, -1 for none
    bool highlighted = false; // the entry's mode in a row that is not the current band's
};

struct Row {
    int band = 0;
    std::string label; // the band name right-aligned in 6 characters
    bool current = false;
    std::vector<Cell> cells; // one per column
};

struct Grid {
    std::string call;
    std::vector<Column> columns;
    std::vector<Row> rows;
    int worked = 0, examined = 0;
    std::string corner; // "[worked/examined]"
};

// The grid for the QSO (null: no callsign, every cell empty). The dupe index counts per
// band and per mode while it looks, and gets its own settings back afterwards.
Grid CHECKCALL_build(const tagQSO_v4* qso, int currentBand, int currentMode);

// The window's size in characters: mode columns x 5 + 7 wide, shown bands + 1 high.
int CHECKCALL_widthInChars();
int CHECKCALL_heightInLines();

// The lines of the tooltip over the QSO at the 0-based log index, "today"/"yesterday"
// taken against now (seconds since 1970 UTC); empty for no such QSO.
std::string CHECKCALL_tooltip(int qsoIndex, int64_t now);

} // namespace checkcall
