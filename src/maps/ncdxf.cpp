/*
 * Holds the beacon list with its schedule arithmetic and keeps status, notes and locators current
 * through a background refresh. NCDXF_startStatusDownload copies what the refresh needs into a
 * job, a thread runs NCDXF_downloadStatus on it, leaves the result under a lock and posts two
 * messages. NCDXF_applyStatusResult then moves that result into the beacons, which look up notes
 * and build paths on demand. Worker and UI share just the RefreshWorker members; the beacon module
 * has no lock. NCDXF_init expects an empty module, and NCDXF_free must end the thread before it
 * clears one.
 */
#include "maps/ncdxf.h"

#include "foundation/frame_messages.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "foundation/string_table.h"
#include "foundation/regexp/reg_exp.h"
#include "platform/post_queue.h"
#include "refdata/data_file_servers.h"
#include "refdata/download/download_http_file.h"
#include "refdata/locator.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

struct BeaconBand {
    int band;
    uint32_t frequency; // 100 Hz units
};
// The array position is the schedule band, while the first member is the program's band index:
// schedule band 2 is band 7 at 211500.
constexpr std::array<BeaconBand, NCDXF_BAND_COUNT> kBeaconBands{{
    {5, 141000}, {6, 181100}, {7, 211500}, {8, 249300}, {9, 282000},
}};

struct BuiltInBeacon {
    const char* callsign;
    const char* locator;
};
// The order is the transmission order: NCDXF_getBeaconIndex returns positions in this table, so
// reordering it would name the wrong beacon for a slot.
constexpr std::array<BuiltInBeacon, NCDXF_BEACON_COUNT> kBuiltInBeacons{{
    {"4U1UN", "FN30as"}, {"VE8AT", "CP38gh"}, {"W6WX", "CM97bd"},  {"KH6RS", "BL10ts"}, {"ZL6B", "RE78tw"},
    {"VK6RBP", "OF87av"}, {"JA2IGY", "PM84jk"}, {"RR9O", "NO14kx"}, {"VR2B", "OL72bg"}, {"4S7B", "MJ96wv"},
    {"ZS6DN", "KG33xi"}, {"5Z4B", "KI88hr"},  {"4X6TU", "KM72jb"}, {"OH2B", "KP20eh"}, {"CS3B", "IM12jt"},
    {"LU4AA", "GF05tj"}, {"OA4B", "FH17mw"},  {"YV5B", "FK60nd"},
}};

constexpr const char* kBeaconStatusFile = "IBPStatus.csv";
constexpr const char* kBeaconFootnotesFile = "IBPStatusFootnotes.csv";
constexpr const char* kBeaconCsvExport = "BeaconLst.php?csv=1";
constexpr const char* kBeaconHtmlPage = "beaconlocations.html";
// Compared with "greater than", so files become old at a difference of 86400 seconds, exactly one
// day.
constexpr uint64_t kSecondsBetweenBeaconDownloads = 86399;
// A dead network must not keep a log switch waiting: each transfer gives up after this.
constexpr long kBeaconTransferTimeoutMs = 20000;

bool beaconFilesOld(const tagNCDXF_STATUS_JOB& job)
{
    // The first test catches a clock set back behind the stored time; without it the unsigned
    // subtraction would be relied on to wrap to a huge number.
    return job.now < job.lastDownload || job.now - job.lastDownload > kSecondsBetweenBeaconDownloads;
}

// Whether the refresh downloads: a server is set and the files are a day old.
bool downloadDue(const tagNCDXF_STATUS_JOB& job) { return beaconFilesOld(job) && !job.baseAddress.empty(); }

// Owned by the UI thread.
struct BeaconModule {
    std::vector<std::unique_ptr<CNcdxfBcn>> beacons;
    // Non-owning pointers into beacons. They survive growth of the vector, because it moves the
    // unique_ptrs and not the objects.
    std::map<std::string, CNcdxfBcn*> byCallsign;
    std::map<int, std::string> footnotes;
    // First lines of the files last applied. The parsers skip a file whose first line still equals
    // the stored one.
    std::string footnotesFirstLine, statusFirstLine;
};
BeaconModule& beaconModule()
{
    static BeaconModule m;
    return m;
}

// Shared with the refresh thread.
struct RefreshWorker {
    std::thread thread;
    // True from the claim in NCDXF_startStatusDownload until the last statement of the thread, so
    // it also covers the time before the thread exists.
    std::atomic<bool> running{false};
    std::atomic<bool> cancel{false};
    std::mutex resultLock;
    std::unique_ptr<tagNCDXF_STATUS_RESULT> result; // under resultLock
};
// Never destroyed: a program that ends with a log open leaves its last refresh to the
// process's end instead of destroying a running thread.
RefreshWorker& refreshWorker()
{
    static RefreshWorker* w = new RefreshWorker;
    return *w;
}

std::string upperCased(std::string text)
{
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Searching resumes behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, as that matches at any position.
std::string replaceEvery(std::string text, const std::string& what, const std::string& with)
{
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// Returns at least one field, even for an empty line, so callers may read fields[0] unchecked.
// Empty fields are kept: "a,,b" gives "a", "" and "b". Quotes have no special meaning.
std::vector<std::string> splitAtSeparator(const std::string& line, char separator)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t at = line.find(separator); at != std::string::npos; at = line.find(separator, start)) {
        fields.push_back(line.substr(start, at - start));
        start = at + 1;
    }
    fields.push_back(line.substr(start));
    return fields;
}

// The lines of a text file without their endings; empty when it cannot be read.
std::vector<std::string> readTextLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

bool beaconFileExists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// Runs on the UI thread. Notes are replaced as a whole, whereas statuses and locators change only
// the beacons named in the result; unknown callsigns are ignored.
void applyRefreshResult(const tagNCDXF_STATUS_RESULT& r)
{
    BeaconModule& m = beaconModule();
    // The time is stored only after a complete download, so a partial one leaves the files old and
    // the next refresh tries again.
    if (r.downloaded) {
        char text[32];
        std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(r.downloadTime));
        QxSettings().WriteSettingString(SECTION_NCDXF, KEY_NCDXF_LastDownload, text);
    }
    if (r.footnotesRead) {
        m.footnotesFirstLine = r.footnotesFirstLine;
        m.footnotes = r.footnotes;
    }
    if (r.statusRead) {
        m.statusFirstLine = r.statusFirstLine;
        for (const tagNCDXF_STATUS_LINE& line : r.statuses)
            if (auto it = m.byCallsign.find(line.callsign); it != m.byCallsign.end())
                it->second->SetStatus(line.status, line.note);
    }
    for (const auto& [call, locator] : r.locations)
        if (auto it = m.byCallsign.find(call); it != m.byCallsign.end())
            it->second->SetLocator(locator.c_str());
}

} // namespace

CNcdxfBcn::CNcdxfBcn(const char* call, const char* text)
{
    // Cuts the callsign to 13 characters plus the terminator; a null pointer becomes an empty
    // callsign.
    std::snprintf(callsign, sizeof callsign, "%s", call ? call : "");
    SetLocator(text);
}

CNcdxfBcn::~CNcdxfBcn() = default;

void CNcdxfBcn::SetLocator(const char* text)
{
    const size_t length = text ? std::strlen(text) : 0;
    if (length != 4 && length != 6) {
        ClearLocation();
        return;
    }
    // The text is compared as given, before upper-casing and padding. "FN30AS" matches a stored
    // "FN30AS" and keeps the built paths, while "FN30as" or a 4-character locator goes through the
    // full calculation again.
    if (std::strcmp(text, locator) == 0)
        return;
    std::string value = upperCased(text);
    if (length == 4)
        value += "LL";
    if (!LOCATOR_isValidSubsquare(value.c_str())) {
        ClearLocation();
        return;
    }
    std::snprintf(locator, sizeof locator, "%s", value.c_str());
    LOCATOR_toLatLong(locator, &position.latitude, &position.longitude);
    double homeLatitude = 0, homeLongitude = 0;
    LOCATOR_getHomePosition(&homeLatitude, &homeLongitude);
    // The km begun, as the other distances from the station are counted.
    LOCATOR_distanceAndBearing(homeLatitude, homeLongitude, position.latitude, position.longitude, &shortPathBearing,
                               &distance, 0);
    // The opposite direction, kept within 0..359: a short path of 300 degrees gives 480 % 360 =
    // 120.
    longPathBearing = (shortPathBearing + 180) % 360;
    int back = 0, unused = 0;
    // Calculated from the beacon's end, since on a sphere the bearing back is in general not the
    // outward bearing plus 180. The distance of this call is discarded.
    LOCATOR_distanceAndBearing(position.latitude, position.longitude, homeLatitude, homeLongitude, &back, &unused, 1);
    returnBearing = back;
    // Cached paths end at the old position. Pointers handed out by GetShortPath and GetLongPath
    // are dangling from here on.
    FreePaths();
}

void CNcdxfBcn::ClearLocation()
{
    // A distance of -1 marks a beacon without a location; the zero position alone could not, as it
    // is a real point.
    distance = -1;
    shortPathBearing = longPathBearing = returnBearing = 0;
    position = {0, 0};
    locator[0] = '\0';
    FreePaths();
}

void CNcdxfBcn::SetStatus(int value, int number)
{
    status = value;
    note = number;
}

// An unknown status takes precedence over its note number. For a known status, note 0 means there
// is nothing to say and leaves the text empty.
void CNcdxfBcn::GetStatusText(std::string& out) const
{
    out.clear();
    if (status == NCDXF_STATUS_UNKNOWN) {
        out = NCDXF_getStatusAddress().empty() ? NCDXF_NO_ADDRESS_TEXT
                                               : APP_string(59014, "Unknown status. Unable to access the NCDXF status files.");
        return;
    }
    if (note == 0)
        return;
    const BeaconModule& m = beaconModule();
    // The number is resolved at the time of the call, so notes that were applied after the status
    // are found too.
    const auto it = m.footnotes.find(note);
    if (it == m.footnotes.end()) {
        out = APP_string(59013, "Unknown note");
        return;
    }
    // Works on a copy, because the stored first line must stay as read for the comparison in the
    // next refresh. Each capital T becomes a blank: "2000-01-02T03:04" shows as "2000-01-02
    // 03:04".
    std::string first = m.footnotesFirstLine;
    for (char& c : first)
        if (c == 'T')
            c = ' ';
    out = it->second + "\n\n" + first;
}

const CGeoPathSP* CNcdxfBcn::GetShortPath()
{
    if (!m_shortPath) {
        tagLOCATOR_COORDINATES home{0, 0};
        LOCATOR_getHomePosition(&home.latitude, &home.longitude);
        m_shortPath = std::make_unique<CGeoPathSP>(home, position);
    }
    return m_shortPath.get();
}

const CGeoPathLP* CNcdxfBcn::GetLongPath()
{
    if (!m_longPath) {
        tagLOCATOR_COORDINATES home{0, 0};
        LOCATOR_getHomePosition(&home.latitude, &home.longitude);
        // The long path is derived from the points of the short one, so this call builds the short
        // path first if it is not there yet.
        m_longPath = std::make_unique<CGeoPathLP>(home, position, &GetShortPath()->Points());
    }
    return m_longPath.get();
}

void CNcdxfBcn::FreePaths()
{
    // The long path was constructed with a pointer to the short path's points, so it is released
    // first.
    m_longPath.reset();
    m_shortPath.reset();
}

void NCDXF_init()
{
    BeaconModule& m = beaconModule();
    for (const BuiltInBeacon& b : kBuiltInBeacons) {
        m.beacons.push_back(std::make_unique<CNcdxfBcn>(b.callsign, b.locator));
        m.byCallsign[b.callsign] = m.beacons.back().get();
    }
    // Started last, so that the beacons exist by the time a result is applied; a result for an
    // empty module would find no callsign.
    NCDXF_startStatusDownload(0);
}

void NCDXF_free()
{
    RefreshWorker& w = refreshWorker();
    // The flag lets a transfer under way end early. It is lowered again only after the join, since
    // the next refresh uses the same flag and would otherwise start cancelled.
    w.cancel = true;
    NCDXF_waitStatusThread();
    w.cancel = false;
    {
        // What the refresh of the log being closed read is not for the next one.
        std::lock_guard<std::mutex> lock(w.resultLock);
        w.result.reset();
    }
    BeaconModule& m = beaconModule();
    // The map goes before the beacons it points to.
    m.byCallsign.clear();
    m.beacons.clear();
    m.footnotes.clear();
    // With the first lines emptied, the next NCDXF_init reads unchanged local files again;
    // otherwise its new beacons would stay without status.
    m.footnotesFirstLine.clear();
    m.statusFirstLine.clear();
}

CNcdxfBcn* NCDXF_getBeacon(int index)
{
    const BeaconModule& m = beaconModule();
    return index >= 0 && index < int(m.beacons.size()) ? m.beacons[size_t(index)].get() : nullptr;
}

int NCDXF_getBandId(int scheduleBand)
{
    return scheduleBand >= 0 && scheduleBand < NCDXF_BAND_COUNT ? kBeaconBands[size_t(scheduleBand)].band : -1;
}

uint32_t NCDXF_getBandFrequency(int scheduleBand)
{
    return scheduleBand >= 0 && scheduleBand < NCDXF_BAND_COUNT ? kBeaconBands[size_t(scheduleBand)].frequency : 0;
}

uint32_t NCDXF_getFrequencyOfBand(int band)
{
    if (band < 0 || band > 27)
        return 0;
    for (const BeaconBand& b : kBeaconBands)
        if (b.band == band)
            return b.frequency;
    return 0;
}

const CGeoPathSP* NCDXF_getShortPath(CNcdxfBcn* beacon) { return beacon ? beacon->GetShortPath() : nullptr; }
const CGeoPathLP* NCDXF_getLongPath(CNcdxfBcn* beacon) { return beacon ? beacon->GetLongPath() : nullptr; }

std::string NCDXF_getStatusAddress()
{
    return DATAFILES_address(DATAFILES_BEACONS);
}

const char* NCDXF_statusName(int status)
{
    switch (status) {
    case NCDXF_STATUS_OFF: return "OFF";
    case NCDXF_STATUS_ON: return "ON";
    default: return "???";
    }
}

int NCDXF_getSlot(int64_t utcSeconds)
{
    // Unix time 0 starts slot 0 and an hour holds exactly 20 cycles of 180 seconds, so each full
    // hour starts at slot 0 as well. Second 1000 gives 100 % 18 = 10. The remainder of a negative
    // time is negative and is lifted by 18: -20 gives -2, then 16.
    const int64_t slot = (utcSeconds / NCDXF_SLOT_SECONDS) % NCDXF_BEACON_COUNT;
    return int(slot < 0 ? slot + NCDXF_BEACON_COUNT : slot);
}

int NCDXF_getBeaconIndex(int slot, int scheduleBand)
{
    // A beacon moves up one schedule band per slot: index 2 sends on band 0 in slot 2 and on band
    // 1 in slot 3. The added 18 keeps the result in range when the band exceeds the slot: slot 0,
    // band 1 gives -1, then 17.
    return ((slot - scheduleBand) % NCDXF_BEACON_COUNT + NCDXF_BEACON_COUNT) % NCDXF_BEACON_COUNT;
}

int NCDXF_findScheduleBand(uint32_t frequency)
{
    for (int b = 0; b < NCDXF_BAND_COUNT; ++b) {
        const uint32_t f = kBeaconBands[size_t(b)].frequency;
        // Adding on both sides avoids an unsigned subtraction that could wrap. For 141000 the
        // values 140999 to 141001 match.
        if (frequency + 1 >= f && frequency <= f + 1)
            return b;
    }
    return -1;
}

// The first line serves as the version of the file. If it is unchanged or there are no lines,
// footnotesRead stays false and the notes in use are kept.
void NCDXF_parseFootnotes(const std::vector<std::string>& lines, tagNCDXF_STATUS_RESULT& r,
                          const std::string& storedFirstLine)
{
    if (lines.empty() || lines.front() == storedFirstLine)
        return;
    r.footnotesRead = true;
    r.footnotesFirstLine = lines.front();
    r.footnotes.clear();
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const size_t comma = line.find(',');
        // Without a comma the whole line is read as the number and the text is empty. A blank line
        // becomes note 0, which GetStatusText does not look up.
        const int number = std::atoi(line.substr(0, comma).c_str());
        std::string text = comma == std::string::npos ? std::string() : line.substr(comma + 1);
        // Drops leading quotes, then cuts at the next one, so commas inside the quotes survive:
        // 3,"Off air, antenna" gives note 3 with the text Off air, antenna. A repeated number
        // overwrites the earlier text.
        const size_t start = text.find_first_not_of('"');
        text = start == std::string::npos ? std::string() : text.substr(start);
        text = text.substr(0, text.find('"'));
        r.footnotes[number] = text;
    }
}

void NCDXF_parseStatus(const std::vector<std::string>& lines, tagNCDXF_STATUS_RESULT& r,
                       const std::string& storedFirstLine)
{
    if (lines.empty() || lines.front() == storedFirstLine)
        return;
    r.statusRead = true;
    r.statusFirstLine = lines.front();
    r.statuses.clear();
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> fields = splitAtSeparator(lines[i], ',');
        tagNCDXF_STATUS_LINE s;
        // Cut to 13 characters like CNcdxfBcn::callsign, so that long callsigns still compare
        // equal.
        s.callsign = fields[0].substr(0, 13);
        const std::string word = fields.size() > 1 ? fields[1] : std::string();
        // The match is exact, including case and blanks; other words, or a missing field, count as
        // unknown.
        s.status = word == "OK" ? NCDXF_STATUS_ON : word == "OFF" ? NCDXF_STATUS_OFF : NCDXF_STATUS_UNKNOWN;
        s.note = fields.size() > 2 ? std::atoi(fields[2].c_str()) : 0;
        r.statuses.push_back(s);
    }
}

// Skips the heading line, then takes the callsign from the second column and the locator from the
// fifth, cut to six characters. Shorter rows are passed over. Validity of the locator is left to
// SetLocator.
void NCDXF_parseLocationsCsv(const std::vector<std::string>& lines, tagNCDXF_STATUS_RESULT& r)
{
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> fields = splitAtSeparator(lines[i], ',');
        if (fields.size() < 5)
            continue;
        const std::string call = fields[1].substr(0, 13);
        const std::string locator = upperCased(fields[4].substr(0, 6));
        if (!call.empty() && !locator.empty())
            r.locations.emplace_back(call, locator);
    }
}

// Pairs each callsign with the next line that holds a locator. The callsign line itself is not
// searched for one, and a new callsign replaces one still waiting.
void NCDXF_parseLocationsHtml(const std::vector<std::string>& lines, tagNCDXF_STATUS_RESULT& r)
{
    // The page may write zero as a slashed O entity, so both patterns accept it and the matches
    // are turned back into the digit.
    CRegExp callPattern("'map'>(([A-Z0-9/]|&Oslash;)+)</a");
    CRegExp locatorPattern("<td>([A-R][A-R]([0-9]|&Oslash;)([0-9]|&Oslash;)([a-x][a-x])?)<");
    std::string current;
    for (const std::string& line : lines) {
        if (callPattern.Match(line)) {
            const std::string call = replaceEvery(callPattern.GetGroup(1), "&Oslash;", "0");
            // Measured after the replacement, because the entity takes eight characters for one
            // digit. A callsign of 14 or more is dropped, and so is the locator that follows it.
            current = call.size() < 14 ? call : std::string();
            continue;
        }
        if (!locatorPattern.Match(line))
            continue;
        const std::string locator = upperCased(replaceEvery(locatorPattern.GetGroup(1), "&Oslash;", "0"));
        if (!current.empty() && !locator.empty()) {
            r.locations.emplace_back(current, locator);
            // Cleared after use, so a further locator before the next callsign is not assigned to
            // the same beacon.
            current.clear();
        }
    }
}

// Runs on the worker thread, so it reads its job alone and never the settings or the beacon
// module. Without a download it still parses the local files, unless a forced refresh finds them
// less than a day old.
tagNCDXF_STATUS_RESULT NCDXF_downloadStatus(const tagNCDXF_STATUS_JOB& job, const std::atomic<bool>* cancel)
{
    tagNCDXF_STATUS_RESULT r;
    const std::string statusPath = job.extrasPath + kBeaconStatusFile;
    const std::string footnotesPath = job.extrasPath + kBeaconFootnotesFile;
    std::string temporary;
    if (!job.tempFolder.empty()) {
        std::string pattern = job.tempFolder + (job.tempFolder.back() == '/' ? "" : "/") + "QX_XXXXXX";
        // Creates the file and writes the final name into the pattern in place. Only the name is
        // needed afterwards, so the descriptor is closed; the exits below remove the file.
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0)
            return r;
        ::close(fd);
        temporary = pattern;
    }
    bool fromCsv = false, fromHtml = false;
    const bool due = beaconFilesOld(job);
    if (downloadDue(job)) {
        CDownloadHttpFile download;
        download.SetCancelFlag(cancel);
        download.SetTotalTimeout(kBeaconTransferTimeoutMs);
        const std::string base = job.baseAddress + (job.baseAddress.back() == '/' ? "" : "/");
        const bool status = download.Download((base + kBeaconStatusFile).c_str(), statusPath.c_str(), 0, 1, 1) != 0;
        const bool notes = download.Download((base + kBeaconFootnotesFile).c_str(), footnotesPath.c_str(), 0, 1, 1) != 0;
        if (!temporary.empty()) {
            fromCsv = download.Download((base + kBeaconCsvExport).c_str(), temporary.c_str(), 1, 1, 1) != 0;
            // The HTML page is only a fallback and is written to the same temporary file, so at
            // most one of the two flags is set and decides the parser.
            if (!fromCsv)
                fromHtml = download.Download((base + kBeaconHtmlPage).c_str(), temporary.c_str(), 1, 1, 1) != 0;
        }
        if (status && notes && (fromCsv || fromHtml)) {
            r.downloaded = true;
            r.downloadTime = job.now;
        }
    } else if (!due && job.force) {
        // A forced refresh with recent files ends with an empty result. An unforced one goes on to
        // parse, which is how a newly opened log gets its statuses without a download.
        if (!temporary.empty())
            std::remove(temporary.c_str());
        return r;
    }
    if (beaconFileExists(footnotesPath))
        NCDXF_parseFootnotes(readTextLines(footnotesPath), r, job.footnotesFirstLine);
    if (beaconFileExists(statusPath))
        NCDXF_parseStatus(readTextLines(statusPath), r, job.statusFirstLine);
    if (fromCsv)
        NCDXF_parseLocationsCsv(readTextLines(temporary), r);
    else if (fromHtml)
        NCDXF_parseLocationsHtml(readTextLines(temporary), r);
    if (!temporary.empty())
        std::remove(temporary.c_str());
    return r;
}

void NCDXF_startStatusDownload(int force)
{
    RefreshWorker& w = refreshWorker();
    // The exchange tests and claims the flag in one step, so a second caller leaves here while a
    // refresh is running.
    if (w.running.exchange(true))
        return;
    if (w.thread.joinable())
        w.thread.join(); // the previous refresh has ended: its flag was cleared
    tagNCDXF_STATUS_JOB job;
    job.force = force;
    const CQxSettings& settings = QxSettings();
    std::string text;
    settings.GetSettingString(SECTION_NCDXF, KEY_NCDXF_LastDownload, "0", text);
    job.lastDownload = std::strtoull(text.c_str(), nullptr, 10);
    job.baseAddress = NCDXF_getStatusAddress();
    job.extrasPath = settings.GetExtraPath();
    const char* tmp = std::getenv("TMPDIR");
    job.tempFolder = tmp && *tmp ? tmp : "/tmp";
    // Taken once and carried in the job, so the check below and the one on the worker reach the
    // same decision about downloading.
    job.now = uint64_t(std::time(nullptr));
    job.footnotesFirstLine = beaconModule().footnotesFirstLine;
    job.statusFirstLine = beaconModule().statusFirstLine;
    // Loading the HTTP library (and its TLS) costs the log's opening tens of milliseconds:
    // only a refresh that downloads pays for it.
    if (downloadDue(job))
        CDownloadHttpFile::LoadLibrary();
    try {
        // The job is captured by value because this function returns while the thread runs; the
        // worker object may be captured by reference since it is never destroyed.
        w.thread = std::thread([job, &w] {
            auto result = std::make_unique<tagNCDXF_STATUS_RESULT>(NCDXF_downloadStatus(job, &w.cancel));
            {
                std::lock_guard<std::mutex> lock(w.resultLock);
                // Stored before the messages are posted, so their handlers can find it. A result
                // not yet applied is replaced.
                w.result = std::move(result);
            }
            platform::postMessage(platform::WM_APP, QX_WND_NCDXF, 0);
            platform::postMessage(platform::WM_APP, QX_WND_MAP, 0);
            w.running = false;
        });
    } catch (const std::system_error&) {
        // No thread was created; releasing the claim lets a later call try again.
        w.running = false;
    }
}

// Does not cancel by itself: NCDXF_free raises the flag first. Must not be called on the refresh
// thread, which cannot join itself.
void NCDXF_waitStatusThread()
{
    RefreshWorker& w = refreshWorker();
    if (w.thread.joinable())
        w.thread.join();
    w.running = false;
}

bool NCDXF_isStatusThreadRunning() { return refreshWorker().running; }

bool NCDXF_applyStatusResult()
{
    std::unique_ptr<tagNCDXF_STATUS_RESULT> result;
    {
        RefreshWorker& w = refreshWorker();
        std::lock_guard<std::mutex> lock(w.resultLock);
        // Only the pointer is moved under the lock; applying it happens outside, so the worker
        // never waits for the settings or the path updates. A second call finds nothing and
        // returns false.
        result = std::move(w.result);
    }
    if (!result)
        return false;
    applyRefreshResult(*result);
    return true;
}

std::string NCDXF_wrapStatusText(const std::string& text)
{
    std::string out = text;
    size_t lastBreak = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '\n') {
            lastBreak = i;
            continue;
        }
        // The break replaces the blank, so the length stays the same. On the first line the mark
        // must stand at index 20 or later: 20 - 0 > 19 breaks, 19 does not. The subtraction cannot
        // wrap, as lastBreak is below i whenever i is above 0.
        if (out[i] == ' ' && i > 0 && (out[i - 1] == '.' || out[i - 1] == ',') && i - 1 - lastBreak > 19) {
            out[i] = '\n';
            lastBreak = i;
        }
    }
    return out;
}
