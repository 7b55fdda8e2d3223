// The radio window's arithmetic, free of any toolkit: where a frequency lies on the band
// map's scale, the scale's ticks and visible range, the stacking of spot labels, a spot's
// age and colour class, and the VFO readout's texts and field layout. The window only
// draws what these compute.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct tagBANDMAP_SPOT;

// y of frequency F on a scale centred on f at yc, s pixels per kHz (higher frequencies
// lower on the screen).
int BANDMAP_yOf(uint32_t F, uint32_t f, int yc, int s);

struct tagBANDMAP_TICK {
    int khz;
    int y;
    int length;  // 15 at multiples of 10 kHz (labelled), 10 at other multiples of 5, else 5
};
struct tagBANDMAP_SCALE {
    std::vector<tagBANDMAP_TICK> ticks;
    uint32_t visibleLow = 0;   // 100 Hz units
    uint32_t visibleHigh = 0;
};
// The ticks of a scale centred on f (not 0) at yc between top and bottom.
tagBANDMAP_SCALE BANDMAP_computeScale(uint32_t f, int yc, int top, int bottom, int s);
// The label of a tick: "%d" of the kHz, only its last three characters when khzOnly.
std::string BANDMAP_tickLabel(int khz, bool khzOnly);

// The label row of the next spot: max(y, previous row + ascent - 1); the first spot's
// previous row is 0.
int BANDMAP_nextLabelRow(int y, int previousRow, int ascent);

// Minutes between the spot's time text ("hhmm" and one more character) and now (minutes
// of the UTC day), on the 24-hour clock: 0..720; -1 when the text is not five characters,
// its first four are not digits or they name no minute of the day.
int BANDMAP_spotAgeMinutes(const char* timeText, int nowMinutes);

// The window colour of a spot's text: 5 new double mult, 3 first-kind or HQ mult, 4
// second-kind mult, 2 new QSO, 6 dupe or invalid.
int BANDMAP_spotColorIndex(const tagBANDMAP_SPOT& spot);

// Readout texts: a VFO ("14.025.0 ", "-.---.- " unavailable, empty for 0) and the RIT field
// ("--.---" off, else the offset clamped to +-9999 Hz as "+9.999").
std::string VFO_frequencyText(uint32_t frequency, bool unavailable);
std::string VFO_ritText(bool on, int offsetHz);
// The side of the RIT LED: 1 right (positive), -1 left (negative), 0 none.
int VFO_ritLedSide(bool on, int offsetHz);

struct tagVFO_RECT {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};
struct tagVFO_LAYOUT {
    tagVFO_RECT vfoA, vfoB, rit;
    bool hasRit = false;
    int areaBottom = 0;  // the readout area spans the client's width from its top to here
};
// Places VFO A at the box, then VFO B and (with showRit) the RIT field beside it, moving
// down to the box's left edge whenever the next field would pass clientRight.
tagVFO_LAYOUT VFO_layout(const tagVFO_RECT& box, int clientTop, int clientRight, bool showRit);

// The footer's first-multiplier count format ("%dC", "%dP", ...) for the current contest.
const char* BANDMAP_firstMultFormat();
