/*
 * Turns segment text files into per-band lists of drawn ranges. Parsed lines collect in
 * g_segmentWork across all files; SEGMENTS_load then sorts each band, assigns columns and moves
 * the result to g_segmentLists, which is what SEGMENTS_getList returns. Ranges read by
 * SEGMENTS_loadFile alone stay out of those lists until the next SEGMENTS_load.
 */
#include "radio/band_segments.h"

#include "foundation/band_utils.h"
#include "foundation/color_names.h"
#include "radio/band_map_files.h"
#include "rules/rules_access.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr uint32_t kSegmentYellow = COLOR_rgb(255, 255, 0);

std::array<SegmentList, BAND_COUNT> g_segmentLists;
std::array<SegmentList, BAND_COUNT> g_segmentWork;

int segmentContestBand(uint32_t frequency)
{
    const int band = TOOLS_getBandFromFrequency(frequency);
    return band >= 0 && band < BAND_COUNT && RULES_isContestBand(band) ? band : -1;
}

// "14000 - 14060<tab>CW": the low edge ends at a blank, '-' or tab; the high edge (after
// any of those) at a blank or tab; the name is what follows that one separator.
void readSegmentLine(const char* line, uint32_t colour)
{
    const char* p = line;
    const size_t lowLength = std::strcspn(p, " -\t\r\n");
    const std::string lowText(p, lowLength);
    p += lowLength;
    p += std::strspn(p, " -\t");
    const size_t highLength = std::strcspn(p, " \t\r\n");
    const std::string highText(p, highLength);
    p += highLength;
    if (*p == ' ' || *p == '\t')
        ++p;
    std::string name(p, std::strcspn(p, "\r\n"));

    tagBAND_SEGMENT_RANGE segment;
    if (!BANDFILES_khzToUnits(lowText.c_str(), segment.low) || !BANDFILES_khzToUnits(highText.c_str(), segment.high))
        return;
    const int band = segmentContestBand(segment.low);
    // Both edges must lie in the same contest band, and an empty or reversed range is dropped, so
    // the unsigned subtraction below cannot wrap. 14000 to 14060 kHz is 140000 to 140600 units, a
    // span of 600.
    if (band < 0 || segmentContestBand(segment.high) != band || segment.low >= segment.high)
        return;
    segment.span = segment.high - segment.low;
    segment.colour = colour;
    // The 32-byte name starts zeroed, so copying at most 30 characters leaves it terminated.
    name.resize(std::min<size_t>(name.size(), 30));
    std::memcpy(segment.name, name.data(), name.size());
    g_segmentWork[size_t(band)].push_back(segment);
}

bool segmentsOverlap(const tagBAND_SEGMENT_RANGE& s, const tagBAND_SEGMENT_RANGE& other)
{
    // Touching edges do not count: 14000-14060 and 14060-14100 can share a column. The test misses
    // an s that strictly encloses other, so the caller must pass the narrower or equal range
    // first.
    return (s.low > other.low && s.low < other.high) || (s.high > other.low && s.high < other.high) ||
           (s.low == other.low && s.high == other.high);
}

// Widest first (equal spans keep their file order); each range's column is one more than
// that of the nearest earlier range it segmentsOverlap.
void orderSegmentBand(SegmentList& work, SegmentList& list)
{
    std::stable_sort(work.begin(), work.end(),
                     [](const tagBAND_SEGMENT_RANGE& a, const tagBAND_SEGMENT_RANGE& b) { return a.span > b.span; });
    for (size_t i = 1; i < work.size(); ++i) {
        // Searching backwards finds the nearest overlap: 14000-14100, 14000-14060 and 14010-14030
        // get columns 0, 1 and 2.
        for (size_t j = i; j-- > 0;) {
            if (segmentsOverlap(work[i], work[j])) {
                work[i].column = work[j].column + 1;
                break;
            }
        }
    }
    // Columns are worked out within this batch only; ranges already in the list are not compared.
    list.insert(list.end(), work.begin(), work.end());
    work.clear();
}

} // namespace

int SEGMENTS_loadFile(const std::string& fileName)
{
    uint32_t colour = kSegmentYellow;
    const bool read = BANDFILES_readLines(fileName, [&colour](char* line) {
        if (line[0] == '\0' || line[0] == '\r' || line[0] == '\n')
            return;
        // A colour read here applies to the lines after it; each file starts again with yellow.
        if (line[0] == '#' || line[0] == '!') {
            BANDFILES_readColour(line, "# COLOR ", colour);
            return;
        }
        readSegmentLine(line, colour);
    });
    return read ? 0 : 1;
}

void SEGMENTS_load()
{
    BANDFILES_forEachFile("Segments", [](const std::string& name) { SEGMENTS_loadFile(name); });
    for (size_t band = 0; band < g_segmentLists.size(); ++band)
        orderSegmentBand(g_segmentWork[band], g_segmentLists[band]);
}

void SEGMENTS_free()
{
    for (auto& list : g_segmentLists)
        list.clear();
    for (auto& work : g_segmentWork)
        work.clear();
}

const SegmentList& SEGMENTS_getList(int band)
{
    // Static, so that the returned reference stays valid for an index outside the bands.
    static const SegmentList empty;
    return band >= 0 && band < BAND_COUNT ? g_segmentLists[size_t(band)] : empty;
}
