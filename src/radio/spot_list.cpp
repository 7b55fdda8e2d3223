/*
 * Turns the spots of one band into list rows and moves a current spot through them. Build filters
 * with Passes, finds the rows at the radio and other-VFO frequencies and sorts with MustFollow;
 * Walk, Select and Scroll work on the result. The rows are raw pointers to spots the band vector
 * owns, so Build must run again after a spot is removed and before the rows are read. currentSpot
 * and rememberedRow carry over from build to build, so a walk can go on after its spot has gone.
 */
#include "radio/spot_list.h"

#include "radio/bandmap_spot.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// qtcersOnly has no effect outside a QTC contest, and phone input lets a spot by without asking
// the quality filter.
bool CSpotList::Passes(const tagBANDMAP_SPOT& s, const tagSPOTLIST_INPUT& in) const
{
    if (options.hideDupes && !s.bNewQso)
        return false;
    if (options.multsOnly && !s.bMult1 && !s.bMult2 && !s.bMult3)
        return false;
    if (in.qtcContest && options.qtcersOnly && s.nQtcCount == 0)
        return false;
    return in.phone || filter.Accepts(s.cQuality);
}

int CSpotList::RowOf(const tagBANDMAP_SPOT* spot) const
{
    if (!spot)
        return -1;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i] == spot)
            return int(i);
    return -1;
}

void CSpotList::Build(const std::vector<std::unique_ptr<tagBANDMAP_SPOT>>& band, const tagSPOTLIST_INPUT& in)
{
    // Remember where the current spot stood when it leaves the store, so the walk can go on
    // from there. Only the pointer is compared: the spot may be gone.
    if (currentSpot && (rememberedRow < 0 || (in.isSpot && !in.isSpot(currentSpot)))) {
        // Searches the old rows, so it has to come before they are cleared. While the store still
        // holds the spot, a row already remembered is kept.
        for (int i = int(rows.size()) - 1; i >= 0; --i)
            if (rows[size_t(i)] == currentSpot) {
                rememberedRow = i;
                break;
            }
    }
    rows.clear();
    const uint32_t fr = in.radioFrequency;
    const uint32_t g = in.otherVfoFrequency;
    radioRow = radioInsertionRow = -1;
    otherRow = otherInsertionRow = -1;
    otherVfoSpot = nullptr;

    bool local = false, remote = false;
    // Origins are counted over the listed spots, not the whole band: a remote spot that is
    // filtered out does not make the list mixed. An empty list counts as homogeneous.
    for (const auto& p : band)
        if (Passes(*p, in))
            (p->nOrigin == SPOT_ORIGIN_LOCAL ? local : remote) = true;
    homogeneous = !(local && remote);
    markerMode = options.order == 0 && (!options.localSpotsOnTop || homogeneous);

    tagBANDMAP_SPOT* atRadio = nullptr;
    for (const auto& p : band) {
        tagBANDMAP_SPOT* s = p.get();
        if (!Passes(*s, in))
            continue;
        const int n = int(rows.size());
        const uint32_t F = s->dwFrequency;
        if (markerMode) {
            if (F < fr)
                radioInsertionRow = n;
            if (g && F < g)
                otherInsertionRow = n;
        }
        // Half the bandwidth in the 100 Hz units of the frequencies: 2400 Hz gives 12, a spot
        // within 1.2 kHz on either side. The division truncates, so 500 Hz gives 2.
        int t = in.bandwidth ? in.bandwidth(s->nMode) / 200 : 0;
        // The shift down is capped at F because the subtraction is unsigned and would wrap. The
        // upper side is looked at when the lower side has the spot's own mode; -1, no segment,
        // leaves the tolerance as it is.
        if (in.modeAt && in.bandwidth) {
            // A neighbouring segment of another mode narrows the tolerance to its own.
            const int below = in.modeAt(F - uint32_t(std::min<int64_t>(t, F)));
            if (below == s->nMode) {
                const int above = in.modeAt(F + uint32_t(t));
                if (above >= 0 && above != s->nMode)
                    t = std::min(t, in.bandwidth(above) / 200);
            } else if (below >= 0) {
                t = std::min(t, in.bandwidth(below) / 200);
            }
        }
        // When several spots lie within tolerance, the last one in band order wins. The test
        // follows the insertion-row assignments so that -2 replaces the number just set for this
        // same spot.
        if (g && std::llabs(int64_t(g) - int64_t(F)) <= t) {
            otherVfoSpot = s;
            if (markerMode) {
                otherRow = n;
                otherInsertionRow = -2;
            }
        }
        if (std::llabs(int64_t(fr) - int64_t(F)) <= t) {
            atRadio = s;
            if (markerMode) {
                radioRow = n;
                radioInsertionRow = -2;
            }
        }
        rows.push_back(s);
    }
    // A spot at the radio frequency becomes the current one. Otherwise the old one stays if it is
    // still listed; RowOf compares pointers without reading the spot, so this works for one
    // already deleted.
    if (atRadio)
        currentSpot = atRadio;
    else if (RowOf(currentSpot) < 0)
        currentSpot = nullptr;

    const bool group = options.localSpotsOnTop && !homogeneous;
    // With quality sorting off, frequency order without grouping leaves the rows in the order of
    // the band vector.
    if (rows.size() < 2 || (options.disableQualitySorting && options.order == 0 && !group))
        return;
    // MustFollow is strict, so with the arguments swapped it is a valid less-than: x goes first
    // when y must follow it. Equal spots keep their band order through the stable sorts.
    auto less = [this](const tagBANDMAP_SPOT* x, const tagBANDMAP_SPOT* y) { return MustFollow(*y, *x); };
    if (group) {
        // Local spots move to the front, then both parts are sorted on their own so that no remote
        // spot gets between them.
        auto mid = std::stable_partition(rows.begin(), rows.end(),
                                         [](const tagBANDMAP_SPOT* s) { return s->nOrigin == SPOT_ORIGIN_LOCAL; });
        if (mid - rows.begin() >= 2)
            std::stable_sort(rows.begin(), mid, less);
        if (rows.end() - mid >= 2)
            std::stable_sort(mid, rows.end(), less);
    } else {
        std::stable_sort(rows.begin(), rows.end(), less);
    }
}

bool CSpotList::MustFollow(const tagBANDMAP_SPOT& a, const tagBANDMAP_SPOT& b) const
{
    if (!options.disableQualitySorting) {
        // The rank outweighs the chosen order, and lower ranks come first. It is compared as a
        // signed byte: 0xFF counts as -1 and goes above 0.
        const auto ra = int8_t(a.byQualityRank), rb = int8_t(b.byQualityRank);
        if (ra != rb)
            return ra > rb;
    }
    // More points come first, then the smaller heading: 3 points at 90 degrees stand above 1 point
    // at 20.
    auto pointsThenHeading = [&] {
        if (a.nPoints != b.nPoints)
            return a.nPoints < b.nPoints;
        return a.nHeading > b.nHeading;
    };
    switch (options.order) {
    case 1: return a.lgmtTime > b.lgmtTime;
    case 2: return std::strcmp(a.szCall, b.szCall) > 0;
    // The higher priority comes first. Points count among spots of priority 1; at other priorities
    // the heading alone decides.
    case 3:
        if (a.nPriority != b.nPriority)
            return a.nPriority < b.nPriority;
        if (a.nPriority == 1)
            return pointsThenHeading();
        return a.nHeading > b.nHeading;
    case 4:
        if (a.nHeading != b.nHeading)
            return a.nHeading > b.nHeading;
        return std::strcmp(a.szCall, b.szCall) > 0;
    case 5: return pointsThenHeading();
    default: return a.dwFrequency > b.dwFrequency;
    }
}

tagBANDMAP_SPOT* CSpotList::Select(int row)
{
    // Cleared even when the row is out of range, because a selection attempt ends the walk from a
    // vanished spot's place.
    rememberedRow = -1;
    if (row < 0 || row >= int(rows.size()))
        return nullptr;
    currentSpot = rows[size_t(row)];
    // Scrolls just far enough to show the row: with 10 visible rows from row 0, row 14 makes row 5
    // the first, limited by lastFirstRow. A visibleRows of 0 is treated as 1.
    if (row < firstVisibleRow)
        firstVisibleRow = row;
    else if (row >= firstVisibleRow + std::max(1, visibleRows))
        firstVisibleRow = std::min(row - std::max(1, visibleRows) + 1, std::max(lastFirstRow, 0));
    return currentSpot;
}

tagBANDMAP_SPOT* CSpotList::Walk(bool next, bool includeWorked, uint32_t rxFrequency)
{
    // The rows may come from a build made before hideDupes was set, so worked spots are skipped
    // here too.
    if (options.hideDupes)
        includeWorked = false;
    const int n = int(rows.size());
    // In marker mode the walk starts from the receive frequency, not the current spot, and takes
    // the nearest spot strictly beyond it. With rows at 140150, 140200 and 140230 and the receiver
    // on 140200, next gives 140230 and previous 140150. With none beyond, best stays -1 and Select
    // returns null.
    if (markerMode) {
        int best = -1;
        for (int i = 0; i < n; ++i) {
            const tagBANDMAP_SPOT* s = rows[size_t(i)];
            if (!includeWorked && !s->bNewQso)
                continue;
            if (next ? s->dwFrequency > rxFrequency : s->dwFrequency < rxFrequency) {
                if (best < 0 || (next ? s->dwFrequency < rows[size_t(best)]->dwFrequency
                                      : s->dwFrequency > rows[size_t(best)]->dwFrequency))
                    best = i;
            }
        }
        return Select(best);
    }
    if (n == 0) {
        rememberedRow = -1;
        return nullptr;
    }
    // A single row is selected in both directions, even if it is worked or already current.
    if (n == 1)
        return Select(0);
    int start;
    if (currentSpot) {
        start = RowOf(currentSpot);
        if (start < 0)
            return Select(0);
    } else if (rememberedRow >= 0 && rememberedRow <= n) {
        // The spot that stood at the remembered row is gone: the walk goes on from its place.
        start = next ? rememberedRow - 1 : rememberedRow;
    } else {
        return Select(next ? 0 : n - 1);
    }
    const int step = next ? 1 : -1;
    // The walk stops at the ends without wrapping round. The current spot then stays as it was.
    for (int i = start + step; i >= 0 && i < n; i += step)
        if (includeWorked || rows[size_t(i)]->bNewQso)
            return Select(i);
    rememberedRow = -1;
    return nullptr;
}

tagBANDMAP_SPOT* CSpotList::NextRow(bool includeWorked, uint32_t rxFrequency)
{
    return Walk(true, includeWorked, rxFrequency);
}

tagBANDMAP_SPOT* CSpotList::PreviousRow(bool includeWorked, uint32_t rxFrequency)
{
    return Walk(false, includeWorked, rxFrequency);
}

void CSpotList::Scroll(int button)
{
    int row = firstVisibleRow;
    switch (button) {
    case 0: row = 0; break;
    case 1: --row; break;
    case 2: ++row; break;
    case 3: row = lastFirstRow; break;
    default: return;
    }
    // The upper limit is raised to 0 because std::clamp needs it to be no lower than the lower
    // one.
    firstVisibleRow = std::clamp(row, 0, std::max(lastFirstRow, 0));
}

bool CSpotList::SetSortOrder(int order)
{
    if (order == options.order)
        return false;
    // The rows keep their old order until the next Build. A remembered row number would mean
    // another place in the new order.
    options.order = order;
    rememberedRow = -1;
    return true;
}

std::string SPOTLIST_rowText(const tagBANDMAP_SPOT& s, const tagSPOTLIST_OPTIONS& o, const tagSPOTLIST_TEXT_CONTEXT& c)
{
    char part[64];
    std::snprintf(part, sizeof part, c.locatorContest ? "%12.1f " : "%8.1f ", s.dwFrequency / 10.0);
    std::string text = part;
    // Keeps the last three kHz digits, the decimal and the space: 140253 is formatted as " 14025.3
    // " and becomes "025.3 ".
    if (o.khzOnly && text.size() > 6)
        text = text.substr(text.size() - 6);
    // Blanks replace a missing heading at the same width, 14, 10 or 5 characters, so the calls
    // stay aligned. Both heading fields at 0 count as missing. With a VHF prefix nHeading2 is a
    // distance in km: 500 km is shown as 311 mi.
    if (o.heading) {
        if (c.usesVhfPrefix) {
            if (s.nHeading || s.nHeading2) {
                if (c.miles)
                    std::snprintf(part, sizeof part, "%3d\xB0 %5d mi ", s.nHeading, int(s.nHeading2 * 0.621371192237334 + 0.5));
                else
                    std::snprintf(part, sizeof part, "%3d\xB0 %5d km ", s.nHeading, s.nHeading2);
            } else {
                std::snprintf(part, sizeof part, "%-14s", "");
            }
        } else if (o.longPath) {
            if (s.nHeading || s.nHeading2)
                std::snprintf(part, sizeof part, "%3d\xB0 %3d\xB0 ", s.nHeading, s.nHeading2);
            else
                std::snprintf(part, sizeof part, "%-10s", "");
        } else if (s.nHeading || s.nHeading2) {
            std::snprintf(part, sizeof part, "%3d\xB0 ", s.nHeading);
        } else {
            std::snprintf(part, sizeof part, "%-5s", "");
        }
        text += part;
    }
    if (s.nOrigin == SPOT_ORIGIN_LOCAL)
        text += '~';
    else if (s.nOrigin == SPOT_ORIGIN_SKIMMER)
        text += '#';
    if (s.dwQsxFrequency)
        text += '*';
    // The length is bounded by the array, so a call that fills it without a closing zero is not
    // read past its end.
    text += std::string(s.szCall, strnlen(s.szCall, sizeof s.szCall));
    // A QTC contest leaves out the exchange even when the QTC count is switched off.
    if (c.qtcContest) {
        if (o.qtc && s.nQtcCount) {
            std::snprintf(part, sizeof part, " %d", s.nQtcCount);
            text += part;
        }
    } else if (o.exchange && s.szExchange[0]) {
        text += ' ';
        text += std::string(s.szExchange, strnlen(s.szExchange, sizeof s.szExchange));
    }
    if (o.spotQuality && s.cQuality) {
        text += ' ';
        text += s.cQuality;
    }
    return text;
}
