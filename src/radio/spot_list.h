// The radio window's spot list without the toolkit: which spots of a band are listed, in
// which order, which rows sit at the radio and other-VFO frequencies, the walk through the
// rows with the entry line's next-spot keys, and the text of a row. The view only paints
// the rows built here.
#pragma once
#include "radio/spot_quality_filter.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct tagBANDMAP_SPOT;

struct tagSPOTLIST_OPTIONS {
    bool hideDupes = false;
    bool multsOnly = false;
    bool sun = false;
    bool exchange = false;
    bool qtcersOnly = false;
    bool qtc = false;
    bool heading = false;
    bool longPath = false;
    bool khzOnly = false;
    bool spotQuality = false;
    bool disableQualitySorting = false;
    bool localSpotsOnTop = false;
    int order = 0;  // 0 frequency, 1 arrival, 2 call, 3 mult type, 4 heading, 5 QSO points
};

// What the build needs from the radio, the log and the band plan.
struct tagSPOTLIST_INPUT {
    uint32_t radioFrequency = 0;      // 100 Hz units
    uint32_t otherVfoFrequency = 0;   // 0 when the other VFO is unavailable
    bool qtcContest = false;
    bool phone = false;               // the quality filter passes everything
    std::function<int(uint32_t)> modeAt;    // band-plan mode of a frequency, -1 none
    std::function<int(int)> bandwidth;      // spot bandwidth of a mode, Hz
    std::function<bool(const void*)> isSpot;  // still held by the spot store
};

class CSpotList {
public:
    tagSPOTLIST_OPTIONS options;
    CSpotQualityFilter filter;

    // Rebuilt by Build.
    std::vector<tagBANDMAP_SPOT*> rows;
    bool homogeneous = true;
    bool markerMode = false;
    int radioRow = -1;
    int radioInsertionRow = -1;   // last row below the radio frequency; -2 a row is at it
    int otherRow = -1;
    int otherInsertionRow = -1;
    tagBANDMAP_SPOT* otherVfoSpot = nullptr;

    // Kept between builds.
    tagBANDMAP_SPOT* currentSpot = nullptr;
    int rememberedRow = -1;
    int firstVisibleRow = 0;
    int lastFirstRow = 0;
    int visibleRows = 1;

    void Build(const std::vector<std::unique_ptr<tagBANDMAP_SPOT>>& band, const tagSPOTLIST_INPUT& in);
    bool Passes(const tagBANDMAP_SPOT& spot, const tagSPOTLIST_INPUT& in) const;
    // True when row a, listed above b, must follow it.
    bool MustFollow(const tagBANDMAP_SPOT& a, const tagBANDMAP_SPOT& b) const;

    // The entry line's next/previous-spot keys: the row selected (it becomes the current
    // spot and is scrolled into view), or null when nothing is selected.
    tagBANDMAP_SPOT* NextRow(bool includeWorked, uint32_t rxFrequency);
    tagBANDMAP_SPOT* PreviousRow(bool includeWorked, uint32_t rxFrequency);

    // Scroll buttons: 0 top, 1 a row up, 2 a row down, 3 bottom.
    void Scroll(int button);
    // Forgets the remembered row; false when the order did not change.
    bool SetSortOrder(int order);
    int RowOf(const tagBANDMAP_SPOT* spot) const;

private:
    tagBANDMAP_SPOT* Walk(bool next, bool includeWorked, uint32_t rxFrequency);
    tagBANDMAP_SPOT* Select(int row);
};

struct tagSPOTLIST_TEXT_CONTEXT {
    bool locatorContest = false;
    bool usesVhfPrefix = false;
    bool miles = false;
    bool qtcContest = false;
};
// The text of a row (Windows-1252: the degree sign is the byte 0xB0).
std::string SPOTLIST_rowText(const tagBANDMAP_SPOT& spot, const tagSPOTLIST_OPTIONS& options,
                             const tagSPOTLIST_TEXT_CONTEXT& context);
