/*
 * Lays out sections line by line around one cursor, m_y in pixels and m_col in characters. Run
 * goes through the continents, runPasses filters and orders the items, and showItem places each
 * one through Put and EndItem, which wraps the line. Whatever moves m_y also counts m_lines, so
 * the height and the drawing stay in step. Finish hands over the collected output and comes last.
 */
#include "windows/multipliers/mult_engine.h"

#include "foundation/string_table.h"

#include <cstdarg>
#include <cstdio>

namespace mult {

namespace {
// Both markers are negative, so they cannot be mistaken for a worked count, which starts at 0.
constexpr int kNotEvaluated = -1;
constexpr int kFinished = -2;

struct ContinentName {
    int id;
    const char* text;
};
const ContinentName kContinents[] = {{57670, "Europe"}, {57671, "North America"}, {57672, "South America"},
                                     {57673, "Africa"}, {57674, "Asia"},          {57675, "Oceania"},
                                     {57914, "Antarctica"}};
} // namespace

CMultEngine::CMultEngine(const Metrics& metrics, const Display& display, const Bands& bands)
    : m_metrics(metrics), m_display(display), m_bands(bands), m_y(-metrics.scroll)
{
}

void CMultEngine::HeaderBar(int stringId, const std::string& text)
{
    if (stringId != 0) {
        m_out.bars.push_back({m_y, stringId, text});
        m_out.bookmarks.push_back({stringId, text, m_metrics.scroll + m_y});
    }
    m_y += m_metrics.lineHeight;
    ++m_lines;
}

void CMultEngine::ContinentBar(int continent)
{
    if (continent >= 1 && continent <= 7) {
        const ContinentName& c = kContinents[continent - 1];
        HeaderBar(c.id, APP_string(unsigned(c.id), c.text));
    } else {
        HeaderBar(0, "");
    }
}

// Each entry pairs a cell's text with its mode and band, in that order.
std::vector<std::pair<std::string, std::pair<int, int>>> CMultEngine::Cells(bool perMode) const
{
    std::vector<std::pair<std::string, std::pair<int, int>>> cells;
    for (size_t b = 0; b < m_bands.bands.size(); ++b) {
        if (perMode) {
            for (size_t m = 0; m < m_bands.modes.size(); ++m)
                cells.push_back({m_bands.bandNames[b] + m_bands.modeLetters[m], {m_bands.modes[m], m_bands.bands[b]}});
        } else {
            cells.push_back({m_bands.bandNames[b], {m_bands.currentMode, m_bands.bands[b]}});
        }
    }
    return cells;
}

// runPasses compares the result with the section's slotCount, which therefore has to match the
// number of cells tested here.
int CMultEngine::workedCount(const Section& s, int item) const
{
    int w = 0;
    for (int band : m_bands.bands) {
        if (s.perMode) {
            for (int mode : m_bands.modes)
                w += s.notWorked(item, mode, band) ? 0 : 1;
        } else {
            w += s.notWorked(item, m_bands.currentMode, band) ? 0 : 1;
        }
    }
    return w;
}

Colour CMultEngine::cellColour(const Section& s, int item, int mode, int band) const
{
    if (s.notWorked(item, mode, band))
        return NOT_WORKED;
    if (s.workedColour)
        return s.workedColour(item, mode, band);
    if (s.orange && m_display.privateFeatures && s.atMostOnce && s.atMostOnce(item, mode, band))
        return ORANGE;
    return WORKED;
}

void CMultEngine::Put(int col, const std::string& text, Colour colour)
{
    m_out.texts.push_back({3 + col * m_metrics.charWidth, m_y, text, colour});
}

void CMultEngine::EndItem(int width)
{
    if (m_itemWidth < 0) {
        m_itemWidth = width;
        // The last column where an item of this width still fits. A client width of 803,
        // characters of 8 and an item of 20 give 800 / 8 - 20 = 80, so items start at 0, 23, 46
        // and 69, and the next column, 92, wraps. The first item's width holds for all later
        // sections too.
        m_wrapLimit = (m_metrics.clientWidth - 3) / m_metrics.charWidth - m_itemWidth;
    }
    m_col += 3;
    if (m_wrapLimit < m_col)
        NewLine();
}

void CMultEngine::NewLine()
{
    m_y += m_metrics.lineHeight;
    ++m_lines;
    m_col = 0;
}

void CMultEngine::BlankLines(int n)
{
    m_y += n * m_metrics.lineHeight;
    m_lines += n;
}

void CMultEngine::showItem(const Section& s, int item)
{
    const int start = m_col;
    const std::string label = s.label(item);
    if (s.single) {
        if (Visible())
            Put(m_col, label, s.single(item));
        m_col += int(label.size());
    } else {
        const int advance = s.advance >= 0 ? s.advance : int(label.size()) + 1;
        // Taken once for the whole item. The column moves on even when nothing is drawn, so
        // wrapping does not depend on the scroll position.
        const bool visible = Visible();
        if (visible)
            Put(m_col, label, MULTIPLIERS);
        m_col += advance;
        for (int b = 0; b < int(m_bands.bands.size()); ++b) {
            const int band = m_bands.bands[size_t(b)];
            const int modes = s.perMode ? int(m_bands.modes.size()) : 1;
            for (int m = 0; m < modes; ++m) {
                const int mode = s.perMode ? m_bands.modes[size_t(m)] : m_bands.currentMode;
                const std::string& name = m_bands.bandNames[size_t(b)];
                const int length = int(name.size()) + (s.perMode ? 1 : 0);
                if (visible)
                    Put(m_col, s.perMode ? name + m_bands.modeLetters[size_t(m)] : name, cellColour(s, item, mode, band));
                m_col += length + 1;
            }
        }
    }
    EndItem(m_col - start);
}

int CMultEngine::runPasses(const Section& s, std::vector<int>& state, int continent)
{
    const bool settings = s.displaySettings;
    const bool hideClean = settings && m_display.hideCleanSweeps;
    const bool hideNever = settings && m_display.hideNeverWorked;
    const int order = settings ? m_display.order : 0;
    const bool counted = hideClean || hideNever || order == 1 || s.workedOnly;
    const int slots = s.slotCount;
    // Order 1 makes one pass per worked count, from the highest down to 0; with 6 slots that is
    // 6..0, or 5..0 when clean sweeps are hidden. Otherwise a single pass takes the items as
    // numbered.
    const int first = order == 1 ? (hideClean ? slots - 1 : slots) : 0;
    int shown = 0;
    m_lastPassEmpty = true;
    for (int p = first; p >= 0; --p) {
        m_col = 0;
        int inPass = 0;
        for (int i = 0; i < s.count; ++i) {
            int& st = state[size_t(i)];
            if (st == kFinished)
                continue;
            if (st == kNotEvaluated && s.excluded && s.excluded(i)) {
                st = kFinished;
                continue;
            }
            if (s.continent && s.continent(i) != continent)
                continue;
            // Counted once and kept in state, since later passes meet the item again. When nothing
            // needs the count, 0 stands in and the tests below are all switched off.
            if (st == kNotEvaluated)
                st = counted ? workedCount(s, i) : 0;
            const int w = st;
            if (hideClean && w >= slots)
                continue;
            if (hideNever && w < 1)
                continue;
            if (order == 1 && w != p)
                continue;
            if (s.workedOnly && w < 1)
                continue;
            st = kFinished;
            showItem(s, i);
            ++inPass;
        }
        // An unfinished line needs two steps, one to end it and one for the gap; after a wrap the
        // cursor is already on a new line.
        if (inPass > 0)
            BlankLines(m_col != 0 ? 2 : 1);
        m_col = 0;
        shown += inPass;
        m_lastPassEmpty = inPass == 0;
    }
    return shown;
}

int CMultEngine::Run(const Section& s, const std::vector<int>& continentOrder)
{
    // Shared by all continents of this run, so an item once shown or excluded is skipped from then
    // on.
    std::vector<int> state(size_t(s.count > 0 ? s.count : 0), kNotEvaluated);
    if (!s.continent)
        return runPasses(s, state, 0);
    int shown = 0;
    bool firstPosition = true;
    bool previousEmpty = false;
    for (int continent : continentOrder) {
        if (continent == -1)
            continue;
        // runPasses adds its closing gap only after a pass that showed items, so after an empty
        // one the gap before the next bar is made here.
        if (s.displaySettings && m_display.hideNeverWorked && !firstPosition && previousEmpty)
            BlankLines(1);
        ContinentBar(continent);
        shown += runPasses(s, state, continent);
        previousEmpty = m_lastPassEmpty;
        firstPosition = false;
    }
    return shown;
}

Output CMultEngine::Finish()
{
    m_out.lines = m_lines;
    // Moves the collected output away, so call it once, after the last section.
    return std::move(m_out);
}

std::string MULT_format(const char* pattern, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    return buffer;
}

std::vector<int> MULT_continentOrder(int ownContinent, int positions, const std::function<bool(int)>& counts)
{
    // An unknown continent would open with a section without its bar and leave the last
    // continent out: start at Europe instead.
    int k = ownContinent >= 1 && ownContinent <= positions ? ownContinent : 1;
    std::vector<int> order;
    for (int i = 0; i < positions; ++i) {
        // Own continent 3 of 7 gives 3, 4, 5, 6, 7, 1, 2; one that does not count leaves -1 in its
        // place, which Run skips.
        order.push_back(counts(k) ? k : -1);
        k = k + 1 > positions ? 1 : k + 1;
    }
    return order;
}

} // namespace mult
