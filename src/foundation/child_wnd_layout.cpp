/*
 * Turns plain numbers and text into rectangles, colours and counters for framed windows, and keeps
 * no state between calls: the wheel accumulator, for one, is passed in by reference. A saved
 * placement is read by parsePosition, which checks just the colour index, so boundPlacement has to
 * limit the coordinates afterwards. In snapping, findSnapEdges gathers the nearest edges and snap
 * applies them. The caption buttons are placed by shifting closeButtonRect, so a change there
 * moves the others too.
 */
#include "foundation/child_wnd_layout.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace childwnd {

std::string formatPosition(const Rect& r, int titleColor)
{
    char text[96];
    // Top comes before left, unlike the field order of Rect, and parsePosition relies on that.
    // Five ints of at most 11 characters, four blanks and the terminator take 60 bytes, so nothing
    // is cut off.
    std::snprintf(text, sizeof text, "%04d %04d %04d %04d %d", r.top, r.left, r.bottom, r.right, titleColor);
    return text;
}

Rect parsePosition(const std::string& text, int& titleColor)
{
    int v[5] = {0, 0, 0, 0, 0};
    const int n = std::sscanf(text.c_str(), "%d %d %d %d %d", &v[0], &v[1], &v[2], &v[3], &v[4]);
    if (n == 5 && v[4] >= 0 && v[4] <= 255)
        titleColor = v[4];
    Rect r;
    r.top = v[0];
    r.left = v[1];
    r.bottom = v[2];
    r.right = v[3];
    return r;
}

Rect boundPlacement(Rect stored, const Rect& fallback, int maxWidth, int maxHeight)
{
    const auto bound = [](int from, int to, int fallbackExtent, int most, int& outFrom, int& outTo) {
        most = std::max(most, 1);
        // Damaged values can lie so far apart that an int would overflow, hence 64 bits. The end
        // then follows the bounded start: 5000 to 5300 with a limit of 1920 becomes 1920 to 2220.
        const int64_t extent = int64_t(to) - from;
        outFrom = std::clamp(from, -most, most);
        outTo = outFrom + int(extent > 0 && extent <= most ? extent : std::clamp(fallbackExtent, 1, most));
    };
    Rect r;
    bound(stored.left, stored.right, fallback.width(), maxWidth, r.left, r.right);
    bound(stored.top, stored.bottom, fallback.height(), maxHeight, r.top, r.bottom);
    return r;
}

void loadColors(const std::string& text, std::vector<uint32_t>& colors)
{
    size_t pos = 0;
    for (size_t k = 0; k < colors.size(); ++k) {
        pos = text.find_first_not_of(' ', pos);
        if (pos == std::string::npos)
            return;
        size_t end = text.find(' ', pos);
        if (end == std::string::npos)
            end = text.size();
        const std::string token = text.substr(pos, end - pos);
        pos = end;
        // A token that fails still uses up its place: "FF0000 xyz 00FF00" sets colours 0 and 2 and
        // leaves colour 1 alone.
        if (token.size() != 6 || !std::all_of(token.begin(), token.end(), [](unsigned char c) { return std::isxdigit(c); }))
            continue;
        const unsigned long value = std::strtoul(token.c_str(), nullptr, 16);
        colors[k] = rgb(int(value >> 16 & 255), int(value >> 8 & 255), int(value & 255));
    }
}

std::string saveColors(const std::vector<uint32_t>& colors)
{
    std::string text;
    for (uint32_t c : colors) {
        char token[8];
        std::snprintf(token, sizeof token, "%02X%02X%02X", red(c), green(c), blue(c));
        if (!text.empty())
            text += ' ';
        text += token;
    }
    return text;
}

int parseFontSize(const std::string& stored, const std::string& defaultText, bool& serif)
{
    int size = 0, flag = 0;
    // A lone size is dropped as well, so it cannot mix with the default. If the default is
    // unreadable too, the size stays 0 and is clamped to 6.
    if (std::sscanf(stored.c_str(), "%d %d", &size, &flag) < 2) {
        size = 0;
        flag = 0;
        std::sscanf(defaultText.c_str(), "%d %d", &size, &flag);
    }
    serif = flag != 0;
    return std::clamp(size, 6, 24);
}

namespace {
struct Gradient {
    int start[3];
    int delta[3];
};
// Each start plus its delta stays within 0..255. A new entry must keep to that, because rgb masks
// the channels and would wrap them round.
const Gradient kGradients[6] = {
    {{255, 0, 0}, {-100, 0, 0}},
    {{100, 200, 0}, {-100, -100, 0}},
    {{255, 150, 0}, {-100, -100, 0}},
    {{200, 50, 150}, {-100, -50, -100}},
    {{150, 150, 150}, {-100, -100, -100}},
    {{255, 255, 0}, {-85, -85, 0}},
};
const Gradient& gradient(int titleColor)
{
    return kGradients[titleColor >= 0 && titleColor <= 5 ? titleColor : 0];
}
} // namespace

uint32_t gradientRow(int titleColor, int k, int captionHeight)
{
    const Gradient& g = gradient(titleColor);
    // One more than the height, so the last row stops just short of the full delta. With height 19
    // and index 0, row 10 has red 255 - 1000 / 20 = 205.
    const int n = captionHeight + 1;
    int c[3];
    for (int i = 0; i < 3; ++i)
        c[i] = g.start[i] + (k * g.delta[i]) / n;
    return rgb(c[0], c[1], c[2]);
}

bool isLightCaption(int titleColor)
{
    const Gradient& g = gradient(titleColor);
    int mid[3];
    for (int i = 0; i < 3; ++i)
        mid[i] = g.start[i] + g.delta[i] / 2;
    const int mx = std::max({mid[0], mid[1], mid[2]});
    const int mn = std::min({mid[0], mid[1], mid[2]});
    // Lightness on a scale of 0..240, rounded. Index 5 has the middle colour 213, 213, 0 and just
    // reaches 100, so it is light; index 0 with 205, 0, 0 gets 96.
    return ((mx + mn) * 240 + 255) / 510 >= 100;
}

int borderWidth(bool resizable)
{
    return resizable ? 6 : 3;
}

Rect captionRect(int windowWidth, int border, int captionHeight)
{
    return Rect{border, border, windowWidth - border, border + captionHeight};
}

Rect closeButtonRect(const Rect& caption)
{
    Rect r;
    r.left = caption.right - 15;
    r.right = caption.right - 2;
    r.top = caption.top + (caption.height() - 13) / 2;
    r.bottom = r.top + 13;
    return r;
}

namespace {
Rect shifted(Rect r, int dx)
{
    r.left -= dx;
    r.right -= dx;
    return r;
}
// Left equals right, so contains finds no point in it and an absent button cannot be hit.
const Rect kAbsent{-1, -1, -1, -1};
} // namespace

Rect helpButtonRect(const Rect& caption, bool hasHelp)
{
    return hasHelp ? shifted(closeButtonRect(caption), 15) : kAbsent;
}

Rect scrollEndButtonRect(const Rect& caption, bool hasHelp, bool shown)
{
    if (!shown)
        return kAbsent;
    return shifted(closeButtonRect(caption), hasHelp ? 30 : 15);
}

bool contains(const Rect& r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

Rect pullIntoClient(Rect r, int clientWidth, int clientHeight)
{
    auto move = [&r](int dx, int dy) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    };
    // The top and left loops run last, so in a tiny client the upper left corner wins. The steps
    // are coarse: left 1000 in a client 800 wide goes to 900, 800, then 700.
    while (r.left > clientWidth - 10)
        move(-100, 0);
    while (r.top > clientHeight - 10)
        move(0, -15);
    while (r.top < 0)
        move(0, 15);
    while (r.left < 0)
        move(10, 0);
    return r;
}

SnapEdges findSnapEdges(const Rect& moving, const std::vector<Rect>& others)
{
    SnapEdges e;
    int dl = 65536, dr = 65536, dt = 65536, db = 65536;
    auto consider = [](int edge, int candidate, int& best, int& bestDistance) {
        const int d = std::abs(edge - candidate);
        if (d < bestDistance) {
            bestDistance = d;
            best = candidate;
        }
    };
    for (const Rect& o : others) {
        consider(moving.left, o.left, e.left, dl);
        consider(moving.left, o.right, e.left, dl);
        consider(moving.right, o.right, e.right, dr);
        consider(moving.right, o.left, e.right, dr);
        consider(moving.top, o.top, e.top, dt);
        consider(moving.top, o.bottom, e.top, dt);
        consider(moving.bottom, o.bottom, e.bottom, db);
        consider(moving.bottom, o.top, e.bottom, db);
    }
    return e;
}

Rect snap(Rect r, const SnapEdges& e)
{
    const int w = r.width(), h = r.height();
    auto near = [](int a, int b) { return std::abs(a - b) <= 8; };
    // The first match decides the axis. With e.left 100, a left of 103 becomes 100, while a right
    // of 97 shifts the whole rectangle by 3.
    if (near(r.left, e.left))
        r.left = e.left;
    else if (near(r.right, e.left))
        r.left = e.left - w;
    else if (near(r.left, e.right))
        r.left = e.right;
    else if (near(r.right, e.right))
        r.left = e.right - w;
    if (near(r.top, e.top))
        r.top = e.top;
    else if (near(r.bottom, e.top))
        r.top = e.top - h;
    else if (near(r.top, e.bottom))
        r.top = e.bottom;
    else if (near(r.bottom, e.bottom))
        r.top = e.bottom - h;
    r.right = r.left + w;
    r.bottom = r.top + h;
    return r;
}

Rect sizeInSteps(Rect w, int edges, int ncw, int nch, int stepX, int stepY)
{
    int cw = w.width() - ncw;
    int ch = w.height() - nch;
    if (stepX)
        cw -= cw % stepX;
    if (stepY)
        ch -= ch % stepY;
    // The dragged edge moves and the opposite one stays. Width 207 with 7 non-client and a step of
    // 16 leaves 200, cut to 192, so the window becomes 199 wide.
    if (edges & EDGE_LEFT)
        w.left = w.right - ncw - cw;
    if (edges & EDGE_RIGHT)
        w.right = w.left + ncw + cw;
    if (edges & EDGE_TOP)
        w.top = w.bottom - nch - ch;
    if (edges & EDGE_BOTTOM)
        w.bottom = w.top + nch + ch;
    return w;
}

int wizzStart(int counter)
{
    // Adding a multiple of 5 keeps the place in shakeMove's cycle: a restart at 23 goes on from 53
    // without a jump.
    return counter < 0 ? 50 : counter % 5 + 50;
}

void shakeMove(int n, int& dx, int& dy)
{
    dx = dy = 0;
    if (n < 0)
        return;
    // The five moves add up to zero in both directions, so a full round brings the window back.
    switch (n % 5) {
    case 0:
    case 4: dx = -4; break;
    case 1:
    case 3: dx = 4; dy = -4; break;
    case 2: dy = 8; break;
    }
}

int wheelFontSize(int& accumulator, int delta, int fontSize)
{
    accumulator += delta;
    const int steps = -(accumulator / 120);
    // A part step stays in the accumulator: 60 and 60 again make one step, which lowers the size
    // by 1. A delta of 0 goes on and returns the clamped current size.
    if (steps == 0 && delta != 0)
        return 0;
    accumulator = 0;
    return std::clamp(fontSize + steps, 6, 24);
}

} // namespace childwnd
