// The multipliers window's layout pass, toolkit-free: sections opened by header bars that
// double as bookmarks, filled with items (a label and one cell per shown band, or band and
// mode) that flow left to right in lines, with the display settings' passes and filters.
// The pass returns what to draw, the bookmarks and the line count; the window paints the
// pieces. Items outside the visible part are laid out but not drawn, so the bookmarks and
// the line count are the same wherever the window is scrolled.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mult {

// The window's colour slots; ORANGE is the fixed once-worked mark.
enum Colour : uint8_t {
    BACKGROUND = 0,
    MULTIPLIERS = 1,
    WORKED = 2,
    NOT_WORKED = 3,
    BOOKMARK_BACKGROUND = 4,
    BOOKMARKS = 5,
    BONUS = 6,
    ORANGE = 7,
};

struct Metrics {
    int charWidth = 8;
    int lineHeight = 14;
    int clientWidth = 0;
    int clientHeight = 0;
    int scroll = 0; // vertical scroll position in pixels
};

struct Display {
    bool hideCleanSweeps = false;
    bool hideNeverWorked = false;
    int order = 0; // 0 alphabetical, 1 inverse worked bands/mode order
    bool privateFeatures = false;
};

// The bands and modes the cells stand for.
struct Bands {
    std::vector<int> bands;             // shown bands, contest order
    std::vector<std::string> bandNames; // their names
    std::vector<int> modes;             // contest modes, contest order
    std::vector<char> modeLetters;      // first character of each mode's name
    int currentMode = 0;
    int currentBand = 0;
    int shownBandCount = 0;
};

struct Text {
    int x = 0; // client pixels
    int y = 0;
    std::string text;
    Colour colour = MULTIPLIERS;
};
struct Bar {
    int y = 0;
    int stringId = 0;
    std::string text;
};
struct Bookmark {
    int stringId = 0;
    std::string text;
    int position = 0; // pixels from the top of the content
};

struct Output {
    std::vector<Text> texts;
    std::vector<Bar> bars;
    std::vector<Bookmark> bookmarks;
    int lines = 0; // lines used, with the trailing blank line
};

using Test = std::function<bool(int item, int mode, int band)>;

// One section kind: its items are numbered 0 .. count-1 in the section's order.
struct Section {
    int count = 0;
    std::function<std::string(int item)> label;
    int advance = -1;                       // label advance; -1: the label's length + 1
    std::function<int(int item)> continent; // set: grouped by the continent order
    std::function<bool(int item)> excluded; // set: an item it names is never listed
    bool perMode = false;
    bool orange = true;
    bool displaySettings = true;
    Test notWorked;
    Test atMostOnce;
    // Set: the colour of a worked cell instead of Worked (and the orange rule).
    std::function<Colour(int item, int mode, int band)> workedColour;
    // Single text instead of label and cells; its colour from single(item).
    std::function<Colour(int item)> single;
    int slotCount = 0;
    // Worked count always taken and only items worked at least once shown.
    bool workedOnly = false;
};

class CMultEngine {
public:
    CMultEngine(const Metrics& metrics, const Display& display, const Bands& bands);

    // A header bar on the current line (nothing drawn for string id 0), then one line down.
    void HeaderBar(int stringId, const std::string& text);
    // The continent bar of continent 1..7 ("Europe" .. "Antarctica"); 0 draws nothing.
    void ContinentBar(int continent);
    // Runs the section; with a continent function, once per entry of the order (-1 skipped).
    // Returns the number of items shown.
    int Run(const Section& section, const std::vector<int>& continentOrder = {});
    // Whether the last pass of the last Run showed nothing.
    bool LastPassEmpty() const { return m_lastPassEmpty; }

    // Free flow for the layouts that do not follow the item-and-cells pattern.
    void Put(int col, const std::string& text, Colour colour);
    bool Visible() const { return !(m_y < -m_metrics.lineHeight || m_y > m_metrics.clientHeight); }
    // After an item of that width: learns the width on the first, then wraps by the limit.
    void EndItem(int width);
    void NewLine();
    void BlankLines(int n);
    int& col() { return m_col; }
    int y() const { return m_y; }
    int lines() const { return m_lines; }
    // The cell texts of one item over the shown bands (and modes in the per-mode form).
    std::vector<std::pair<std::string, std::pair<int, int>>> Cells(bool perMode) const;

    const Metrics& metrics() const { return m_metrics; }
    const Display& display() const { return m_display; }
    const Bands& bands() const { return m_bands; }
    Output Finish();

private:
    int workedCount(const Section& s, int item) const;
    void showItem(const Section& s, int item);
    Colour cellColour(const Section& s, int item, int mode, int band) const;
    int runPasses(const Section& s, std::vector<int>& state, int continent);

    Metrics m_metrics;
    Display m_display;
    Bands m_bands;
    Output m_out;
    int m_y = 0;
    int m_col = 0;
    int m_lines = 0;
    int m_itemWidth = -1;
    int m_wrapLimit = -1;
    bool m_lastPassEmpty = true;
};

// printf-style formatting into a string (texts of up to 511 characters).
std::string MULT_format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

// The continent order of the window: the own continent first, then the others in index
// order, each only when it counts (-1 otherwise). An unknown own continent starts at Europe.
std::vector<int> MULT_continentOrder(int ownContinent, int positions, const std::function<bool(int)>& counts);

} // namespace mult
