// The NCDXF/IARU beacons: the 18 beacons in schedule order, which one sends on which of the
// five beacon frequencies at any UTC second (10-second slots, a 3-minute cycle), each
// beacon's position, distance, bearings and great-circle paths from the station, and their
// operating status refreshed from the beacon project's published files by a worker thread.
// The worker parses into a result of its own; the UI thread applies it
// (`NCDXF_applyStatusResult`, on the WM_APP 30 refresh the worker posts), so the beacon
// records and their paths are only ever touched on the UI thread.
#pragma once
#include "maps/geo_path.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

inline constexpr int NCDXF_BEACON_COUNT = 18;
inline constexpr int NCDXF_BAND_COUNT = 5;
inline constexpr int NCDXF_SLOT_SECONDS = 10;

enum : int { NCDXF_STATUS_UNKNOWN = 0, NCDXF_STATUS_OFF = 1, NCDXF_STATUS_ON = 2 };

class CNcdxfBcn {
public:
    CNcdxfBcn(const char* callsign, const char* locator);
    ~CNcdxfBcn();
    CNcdxfBcn(const CNcdxfBcn&) = delete;
    CNcdxfBcn& operator=(const CNcdxfBcn&) = delete;

    // A 4- or 6-character locator (4 characters stand for their square's centre, "LL");
    // any other length, or an invalid result, clears the location.
    void SetLocator(const char* text);
    void ClearLocation();
    void SetStatus(int status, int note);
    // The note of the status, the unknown-status text, or empty.
    void GetStatusText(std::string& out) const;
    // Built from the station to the beacon on first use; the same objects afterwards.
    const CGeoPathSP* GetShortPath();
    const CGeoPathLP* GetLongPath();
    void FreePaths();

    char callsign[14] = {};
    char locator[10] = {};
    tagLOCATOR_COORDINATES position{0, 0};
    int distance = -1;
    int shortPathBearing = 0;
    int longPathBearing = 0;
    int returnBearing = 0;
    int status = NCDXF_STATUS_UNKNOWN;
    int note = 0;

private:
    std::unique_ptr<CGeoPathSP> m_shortPath;
    std::unique_ptr<CGeoPathLP> m_longPath;
};

// Builds the beacons with their built-in locators and starts a status refresh (force 0).
void NCDXF_init();
// Cancels and joins a running refresh, then frees the beacons and the notes.
void NCDXF_free();

CNcdxfBcn* NCDXF_getBeacon(int index);
// Band index of a schedule band (0 = 20 m .. 4 = 10 m); -1 outside 0..4.
int NCDXF_getBandId(int scheduleBand);
// Beacon frequency of a schedule band in 100 Hz units; 0 outside 0..4.
uint32_t NCDXF_getBandFrequency(int scheduleBand);
// Beacon frequency of a band index in 100 Hz units; 0 when the band has no beacon.
uint32_t NCDXF_getFrequencyOfBand(int band);
const CGeoPathSP* NCDXF_getShortPath(CNcdxfBcn* beacon);
const CGeoPathLP* NCDXF_getLongPath(CNcdxfBcn* beacon);
const char* NCDXF_statusName(int status);
// The address the status files are fetched from ([NCDXF] BaseAddress); empty when none is
// set, and then nothing is fetched.
std::string NCDXF_getStatusAddress();
// What a beacon's status cell and its tooltip say while no address is set.
constexpr const char* NCDXF_NO_ADDRESS_STATUS = "n/a";
constexpr const char* NCDXF_NO_ADDRESS_TEXT =
    "No beacon status: the download address is not set ([NCDXF] BaseAddress in Options > Data "
    "files > Download servers...).";

// The slot of a UTC second (0..17) and the schedule position of the beacon sending on a
// schedule band in that slot.
int NCDXF_getSlot(int64_t utcSeconds);
int NCDXF_getBeaconIndex(int slot, int scheduleBand);
// The first schedule band whose beacon frequency lies within 100 Hz of a frequency; -1.
int NCDXF_findScheduleBand(uint32_t frequency);

// Starts the refresh thread unless one runs; returns at once. With force, nothing happens
// within a day of the last successful download.
void NCDXF_startStatusDownload(int force);
// Waits for the refresh thread (it gives up on a dead network within its time-outs).
void NCDXF_waitStatusThread();
bool NCDXF_isStatusThreadRunning();
// Applies what the last refresh read (statuses, notes, locations, the download time);
// false when there was nothing to apply. UI thread.
bool NCDXF_applyStatusResult();

// What a refresh reads, for the thread and the tests.
struct tagNCDXF_STATUS_LINE {
    std::string callsign;
    int status = NCDXF_STATUS_UNKNOWN;
    int note = 0;
};
struct tagNCDXF_STATUS_RESULT {
    bool downloaded = false; // both status files and a location source arrived
    uint64_t downloadTime = 0;
    bool footnotesRead = false; // the first line differed: the notes below replace the old ones
    std::string footnotesFirstLine;
    std::map<int, std::string> footnotes;
    bool statusRead = false; // the first line differed: the statuses below are applied
    std::string statusFirstLine;
    std::vector<tagNCDXF_STATUS_LINE> statuses;
    std::vector<std::pair<std::string, std::string>> locations; // callsign, locator
};
struct tagNCDXF_STATUS_JOB {
    int force = 0;
    std::string baseAddress; // empty: no download is tried
    std::string extrasPath;  // ends with '/'
    std::string tempFolder;
    uint64_t lastDownload = 0;
    uint64_t now = 0;
    std::string footnotesFirstLine, statusFirstLine; // as read at the last parse
};
// The refresh itself: downloads when due, then parses the local files. cancel (may be
// null) ends a transfer under way.
tagNCDXF_STATUS_RESULT NCDXF_downloadStatus(const tagNCDXF_STATUS_JOB& job, const std::atomic<bool>* cancel);

// The parsers of the published files, lines without their line endings.
void NCDXF_parseFootnotes(const std::vector<std::string>& lines, tagNCDXF_STATUS_RESULT& result,
                          const std::string& storedFirstLine);
void NCDXF_parseStatus(const std::vector<std::string>& lines, tagNCDXF_STATUS_RESULT& result,
                       const std::string& storedFirstLine);
void NCDXF_parseLocationsCsv(const std::vector<std::string>& lines, tagNCDXF_STATUS_RESULT& result);
void NCDXF_parseLocationsHtml(const std::vector<std::string>& lines, tagNCDXF_STATUS_RESULT& result);

// The status text with a line break after a "." or "," followed by a blank once the
// line has passed 19 characters, as the tool tips show it.
std::string NCDXF_wrapStatusText(const std::string& text);
