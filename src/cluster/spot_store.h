// The spot store: every spot the station knows (cluster, skimmer and local spots) in 28
// per-band lists sorted by frequency, each classified against the log and the contest
// (new QSO, three multiplier kinds, points, sun times, headings), aged out by origin,
// counted per band, appended to the spot file beside the log (<log>.dxc) and mirrored in
// the announcements list. A spot pointer is valid only until the next store operation:
// holders check it with BANDMAP_isSpot. User-interface thread only.
#pragma once
#include "radio/bandmap_spot.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct tagQSO_v4;

// Bits of the grab message (QXM_GRAB_SPOT) that the main window receives.
enum : uintptr_t {
    GRAB_RADIO1 = 0x01,
    GRAB_RADIO2 = 0x02,
    GRAB_AT_RADIO = 0x04,
    GRAB_CONTEST_RDA = 0x08,
    GRAB_CONTEST_IOTA = 0x10,
    GRAB_SUB_VFO = 0x20,
    GRAB_RANDOMIZE = 0x40,
    GRAB_FROM_CLUSTER = 0x80,
};

// What the store asks of the windows above it. The main window installs the grab
// receiver (it tunes the radio and fills the entry line); a window that lists spots
// installs a collector under its window index while it exists (the store asks it for the
// visible spots whose call contains a text); the partial-spot chooser picks one of several
// spots (null: cancelled). Without them nothing is grabbed.
using BandmapGrabHandler = std::function<void(uintptr_t bits, tagBANDMAP_SPOT* spot)>;
using BandmapSpotCollector = std::function<void(const char* text, std::vector<tagBANDMAP_SPOT*>& out)>;
using BandmapSpotChooser = std::function<tagBANDMAP_SPOT*(const std::vector<tagBANDMAP_SPOT*>& spots)>;
void BANDMAP_setGrabHandler(BandmapGrabHandler handler);
void BANDMAP_setSpotCollector(int windowIndex, BandmapSpotCollector collector);
void BANDMAP_setSpotChooser(BandmapSpotChooser chooser);
// A radio window showing its spot list walks that list for the entry line's next-spot
// keys: the walker returns false when it leaves the walk to the store.
using BandmapNextSpotWalker = std::function<bool(bool up, int includeWorked, tagBANDMAP_SPOT*& grabbed)>;
void BANDMAP_setNextSpotWalker(int radio, BandmapNextSpotWalker walker);
// The main window's spot ticker (a live spot arrived); none by default.
void BANDMAP_setAnnounceHandler(std::function<void(const tagBANDMAP_SPOT* spot)> handler);

// The longest call a spot holds whole, whichever road brings it (a cluster line, another
// station's spot on the LAN, the spot dialog): what the LAN's spot record (a QSO's call)
// holds; a longer call is no spot, never a cut one.
constexpr size_t SPOT_CALL_LENGTH = 13;
// 1 when the call is one a spot holds: not empty and no longer than SPOT_CALL_LENGTH.
int BANDMAP_isSpotCall(const char* call);

// Life cycle (the log's opening).
void BANDMAP_free();
void BANDMAP_init(const char* logPath);
void BANDMAP_initBands();
void BANDMAP_reload();
void BANDMAP_deleteAllSpots();

// 0 when the frequency's band is not a contest band. A time of 0 is a live spot (now,
// written to the spot file, announced); another time a spot read back from the file.
int BANDMAP_addSpot(uint32_t frequency, uint32_t qsxFrequency, int mode, const char* call, const char* comment,
                    const char* spotter, const char* timeText, int64_t time);
void BANDMAP_addLocalSpot(const tagQSO_v4* qso, int broadcast, int quiet, int useQsoFrequency, int keepTime);
void BANDMAP_deleteSpot(tagBANDMAP_SPOT* spot, int noConfirmation);
void BANDMAP_deleteSpotAtFreq(uint32_t frequency);
void BANDMAP_editSpot(tagBANDMAP_SPOT* spot);
void BANDMAP_ageSpots();
void BANDMAP_reclassifyBand(int ignored, int band);
void BANDMAP_classifySpot(tagBANDMAP_SPOT* spot);
void BANDMAP_updateSpotPriority(tagBANDMAP_SPOT* spot);
void BANDMAP_updateSpotDaylight(tagBANDMAP_SPOT* spot);

// Queries.
const BandmapList& BANDMAP_getBandList(int band);
const tagSPOT_BAND_STATS* BANDMAP_getBandStats(int band);
int BANDMAP_isSpot(const void* pointer);
int BANDMAP_getSpotBandwidth(int mode);
void BANDMAP_setSpotBandwidth(int mode, int hz);
void BANDMAP_saveSpotBandwidth();
int BANDMAP_getClusterSpotLifetime();
int BANDMAP_getLocalSpotsLifetime();
void BANDMAP_setClusterSpotLifetime(int minutes);
void BANDMAP_setLocalSpotsLifetime(int minutes);
int BANDMAP_getDontFillCallsign();
void BANDMAP_setDontFillCallsign(int flag);
int BANDMAP_getLogFieldsClearing();
void BANDMAP_setLogFieldsClearing(int value);
int BANDMAP_getRandomizeFrequency();
void BANDMAP_setRandomizeFrequency(int flag);
int BANDMAP_getNewQsoLabelId();
int BANDMAP_getNewHqLabelId();
int BANDMAP_getSecondMultLabelId();
int BANDMAP_getNewMultLabelId();
uintptr_t BANDMAP_getGrabFlagsForContest();
void BANDMAP_notifyWindows();

// Grabs (radio 0 or 1); each returns the grabbed spot or null.
tagBANDMAP_SPOT* BANDMAP_grabSpotAtRadio(int radio);
tagBANDMAP_SPOT* BANDMAP_grabNextSpotUp(int radio, int includeWorked);
tagBANDMAP_SPOT* BANDMAP_grabNextSpotDown(int radio, int includeWorked);
// 1 when a spot whose call contains the text was found and grabbed.
int BANDMAP_grabSpotByCall(int radio, const char* partialCall);
void BANDMAP_collectSpotsMatching(int radio, uint32_t low, uint32_t high, const char* text,
                                  std::vector<tagBANDMAP_SPOT*>& list);
// Sends the grab message to the main window.
void BANDMAP_sendGrab(uintptr_t bits, tagBANDMAP_SPOT* spot);

// Comment searches (upper-cased first 30 characters); empty when none.
std::string BANDMAP_findLocatorInComment(const char* comment);
std::string BANDMAP_findIotaInComment(const char* comment);
std::string BANDMAP_findRdaInComment(const char* comment);

// The spot file (<log>.dxc).
void BANDMAP_saveSpot(const tagBANDMAP_SPOT* spot);
void BANDMAP_writeHeader(std::FILE* file);
void BANDMAP_loadSpots();
int BANDMAP_convertFile(int version);
const std::string& BANDMAP_getSpotPath();
// Writing starts again after a Cancel in the file error box (each log opening).
void BANDMAP_resetSpotFileErrors();
// Seconds a spot of that call from that spotter lives (the spot file's reader).
int BANDMAP_getLifetimeOf(const char* call, const char* spotter);
