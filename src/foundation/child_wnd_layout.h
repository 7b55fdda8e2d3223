// The toolkit-free rules of the information windows' outer behaviour: the texts their
// placement, colours and font size are saved as, the caption gradients and frame
// geometry, snapping, sizing in steps, the shake and the font-size wheel. CChildWnd (the
// Qt window) applies them; tests check them without a display.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace childwnd {

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;
};

// Colours are 32-bit RGB values with red in the low byte.
constexpr uint32_t rgb(int r, int g, int b) { return uint32_t(r & 255) | uint32_t(g & 255) << 8 | uint32_t(b & 255) << 16; }
constexpr int red(uint32_t c) { return int(c & 255); }
constexpr int green(uint32_t c) { return int(c >> 8 & 255); }
constexpr int blue(uint32_t c) { return int(c >> 16 & 255); }

// "%04d %04d %04d %04d %d": top, left, bottom, right, title colour index.
std::string formatPosition(const Rect& r, int titleColor);

// Reads a Position text. Missing numbers stay 0; the colour counts only when all five
// numbers were read and it is 0..255 (else titleColor is left as it was).
Rect parsePosition(const std::string& text, int& titleColor);

// A stored placement (from the settings or the log) made one a desktop can show: the
// corners no further than maxWidth/maxHeight beyond the origin either way, and an extent
// that is not positive or larger than the desktop replaced by the fallback's. A damaged
// value cannot size a window's pixels or move it in loops by its value.
Rect boundPlacement(Rect stored, const Rect& fallback, int maxWidth, int maxHeight);

// Applies a Color text to the current colours: blank-separated tokens, token k to colour
// k; only a token of exactly six hexadecimal digits (RRGGBB) counts.
void loadColors(const std::string& text, std::vector<uint32_t>& colors);
// "RRGGBB RRGGBB ..." upper case, without a trailing blank.
std::string saveColors(const std::vector<uint32_t>& colors);

// FontSize "%d %d" (size, serif); falls back wholly to the default text when it does not
// hold two numbers; the size is clamped to 6..24.
int parseFontSize(const std::string& stored, const std::string& defaultText, bool& serif);

// Caption gradient of a title colour index (6..255 draw as 0): the colour of row k of a
// caption of the given height, and whether the caption counts as light.
uint32_t gradientRow(int titleColor, int k, int captionHeight);
bool isLightCaption(int titleColor);

// Frame geometry.
int borderWidth(bool resizable);
Rect captionRect(int windowWidth, int border, int captionHeight);
Rect closeButtonRect(const Rect& caption);
Rect helpButtonRect(const Rect& caption, bool hasHelp); // (-1,-1,-1,-1) when absent
Rect scrollEndButtonRect(const Rect& caption, bool hasHelp, bool shown);
bool contains(const Rect& r, int x, int y); // left/top inclusive, right/bottom exclusive

// Child windows pulled into the main window's client area.
Rect pullIntoClient(Rect r, int clientWidth, int clientHeight);

// Nearest edges of the other visible windows (65536 when none nearer).
struct SnapEdges {
    int left = 65536, right = 65536, top = 65536, bottom = 65536;
};
SnapEdges findSnapEdges(const Rect& moving, const std::vector<Rect>& others);
// Shift-snapping of a proposed rectangle (size kept) to edges within 8 pixels.
Rect snap(Rect proposed, const SnapEdges& edges);

// Sizing in steps. edge: bit 1 left, 2 right, 4 top, 8 bottom.
enum : int { EDGE_LEFT = 1, EDGE_RIGHT = 2, EDGE_TOP = 4, EDGE_BOTTOM = 8 };
Rect sizeInSteps(Rect window, int edges, int nonClientWidth, int nonClientHeight, int stepX, int stepY);

// Shake: the next counter value when Wizz starts, and the move of step n (n = c - 1).
int wizzStart(int counter);
void shakeMove(int n, int& dx, int& dy);

// Ctrl+wheel: the accumulator takes the delta; returns the new font size, or 0 when the
// accumulated delta is not yet a whole step.
int wheelFontSize(int& accumulator, int delta, int fontSize);

} // namespace childwnd
