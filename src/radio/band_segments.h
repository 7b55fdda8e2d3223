// Band segments: named frequency ranges from up to ten text files of the extras folder
// (settings section Segments, keys File0 to File9), kept per band for the band map, which
// draws each as a thin coloured bar beside its scale. Ranges of one band are ordered
// widest first and given a bar column, so that overlapping ranges stand side by side.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One named range. The band plan's own segment type is a plain low-high pair; this is the
// drawn range with its column, colour and name.
struct tagBAND_SEGMENT_RANGE {
    uint32_t low = 0;     // 100 Hz units
    uint32_t high = 0;    // 100 Hz units, above low
    uint32_t span = 0;    // high - low
    int32_t column = 0;   // bar column 0, 1, 2 ...
    uint32_t colour = 0;  // COLORREF
    char name[32] = {};   // at most 30 characters
};

using SegmentList = std::vector<tagBAND_SEGMENT_RANGE>;

// Reads the files named by File0.. in order up to the first empty key, then orders every
// band and moves its ranges into the band's list. Without SEGMENTS_free first the files'
// ranges are added again.
void SEGMENTS_load();
// Reads one file (relative to the extras folder, its name in any case) into the work
// arrays; 1 when it cannot be opened, 0 after reading it.
int SEGMENTS_loadFile(const std::string& fileName);
void SEGMENTS_free();
// The list of a band index 0..27; an empty list for other indexes.
const SegmentList& SEGMENTS_getList(int band);
