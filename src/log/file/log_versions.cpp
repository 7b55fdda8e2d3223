/*
 * Tells which format a log file has, rewrites version 2 and 3 logs as version 4, repairs a version
 * 4 log with damaged records, and makes dated copies. Conversion and repair work alike: fixed-size
 * records are read one by one, mapped or checked, and written through CAtomicFile, whose Commit
 * comes last, so a failure before it leaves the target as it was. They share logState(): its path
 * names the log being worked on, and headerSaveSuppressed holds back header writes while that path
 * names a file in another format. Failures are shown through LOG_showLastError, which needs errno
 * still intact.
 */
#include "log/file/log_versions.h"

#include "foundation/fixed_field.h"
#include "platform/atomic_file.h"
#include "log/file/log_file.h"
#include "log/file/log_journal.h"
#include "log/store/log_state.h"
#include "log/store/progress_callback.h"
#include "log/store/unique_id.h"
#include "platform/message_box.h"
#include "rules/contest_kinds.h"
#include "rules/rules_access.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <vector>

namespace {
constexpr int kRecordsPerProgressStep = 50;
constexpr unsigned kErrorStyle = platform::MB_OK | platform::MB_ICONERROR;

// A log whose contest carries QTC traffic keeps it in a file beside the log.
bool hasQtcTraffic(const tagLOG_HEADER& header)
{
    // The answer depends on the contest id alone, not on whether a .qtc file exists, so the header
    // passed in must already be filled.
    return RULES_getLogFacts(header.nContestId).qtc == qxf::qtc::TRAFFIC;
}

// A failed stat for whatever reason counts as absent, and a directory of that name counts as
// present.
bool fileExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// The position of the extension's '.', in the file name only; npos when there is none.
size_t extensionDot(const std::string& path)
{
    // The last slash decides whether the dot belongs to the file name: in "/logs.d/test" the dot
    // is at 5 and the slash at 7, so there is no extension.
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string::npos;
    return dot;
}

// The copy is complete on the disk before anything relies on it (a repair replaces the
// log right after copying it away), and a copy cut short by a crash never appears. A tail
// cut off the file at tailAt (a partial record) goes back on the copy's end while the file
// still ends there.
bool copyFile(const std::string& from, const std::string& to, int64_t tailAt = -1, const std::string& tail = {})
{
    FILE* in = std::fopen(from.c_str(), "rb");
    if (!in)
        return false;
    // Held at the file's size from the start: a log of tens of megabytes grown a read at a
    // time was copied again, into fresh pages, at each growth.
    std::string bytes;
    // The size only sets the reservation. If fstat fails, the read loop still collects the whole
    // file, just with more growth on the way.
    struct stat st {};
    if (::fstat(::fileno(in), &st) == 0 && st.st_size > 0)
        bytes.reserve(size_t(st.st_size));
    char buffer[1 << 16];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        bytes.append(buffer, n);
    // The error flag has to be read before fclose, after which the stream may not be touched.
    const bool readFailed = std::ferror(in) != 0;
    std::fclose(in);
    if (readFailed) {
        // fclose may have changed errno since the failed read, so a definite value is set for the
        // message the caller shows.
        errno = EIO;
        return false;
    }
    // The size must equal tailAt exactly: with a cut at 5000, a file that has since grown to 5400
    // is copied without the tail, which would otherwise land after bytes it never followed. The
    // default of -1 makes this a plain copy.
    if (tailAt >= 0 && int64_t(bytes.size()) == tailAt)
        bytes += tail;
    return platform::writeFileAtomically(to, bytes);
}

// Little readers and writers over the bytes of an old record or header.
struct Bytes {
    const uint8_t* data;
    // The bytes are copied out because an offset into a byte buffer need not suit a direct load.
    // Values are taken in the machine's own byte order, and nothing checks the offset against the
    // buffer's end.
    int32_t i32(size_t at) const { int32_t v; std::memcpy(&v, data + at, 4); return v; }
    uint16_t u16(size_t at) const { uint16_t v; std::memcpy(&v, data + at, 2); return v; }
    uint8_t u8(size_t at) const { return data[at]; }
};

// Copies up to the first zero byte, the old field's length or the target's room less one,
// whichever is least, and fills the rest with zeros. The target is therefore terminated even when
// the old field was not. toSize must be at least 1, since toSize - 1 would wrap at 0.
void copyText(char* to, size_t toSize, const uint8_t* from, size_t limit)
{
    const size_t n = strnlen(reinterpret_cast<const char*>(from), std::min(limit, toSize - 1));
    std::memcpy(to, from, n);
    std::memset(to + n, 0, toSize - n);
}

// The target's size comes from the array type, so a member that changes its length needs no change
// in the mappings.
template <size_t N> void copyText(char (&to)[N], const Bytes& b, size_t at, size_t limit)
{
    copyText(to, N, b.data + at, limit);
}

// Copies bits as they are, for floats and window slots; size must not exceed either side.
void copyRaw(void* to, const Bytes& b, size_t at, size_t size) { std::memcpy(to, b.data + at, size); }

// Builds a current record from one version 3 record. The reads reach byte 189, so data must hold
// at least 190 bytes. Each text limit is the old field's length without its terminator: the text
// at 42 has 10 characters and a zero, and the next begins at 53.
tagQSO_v4 mapRecordV3(const uint8_t* data)
{
    const Bytes b{data};
    tagQSO_v4 q {};
    q.nSerialSent = b.i32(0);
    q.nBandID = b.i32(4);
    q.nModeID = b.i32(8);
    copyText(q.szTime, b, 12, 5);
    q.wQtcNumber = b.u16(18);
    q.lgmtTime = b.i32(20);
    copyText(q.szLoggedCall, b, 24, 13);
    copyText(q.szRstSent, b, 38, 3);
    copyText(q.szRcvd, b, 42, 10);
    copyText(q.szRcvd2, b, 53, 9);
    copyText(q.szPrecedence, b, 63, 1);
    q.nDistance = b.i32(68);
    q.nAzimuth = b.i32(72);
    q.nPoints = b.i32(76);
    q.dwFlags = uint32_t(b.i32(80));
    q.dwFrequency = uint32_t(b.i32(84));
    copyText(q.szStationName, b, 88, 10);
    q.byRadio = b.u8(99);
    q.byStationFlags = b.u8(100);
    q.byCurrentField = b.u8(103);
    q.dwUniqueID = uint32_t(b.i32(104));
    copyText(q.szMyGrid, b, 108, 6);
    copyText(q.szMiscInfo, b, 115, 25);
    copyText(q.szLocation, b, 141, 4);
    q.wLogId = b.u16(146);
    copyRaw(&q.fLatitude, b, 148, 4);
    copyRaw(&q.fLongitude, b, 152, 4);
    copyRaw(&q.fTimeOffset, b, 156, 4);
    q.dwRxFrequency = uint32_t(b.i32(160));
    copyText(q.szMiscInfo2, b, 164, 13);
    copyText(q.szOperator, b, 178, 7);
    copyText(q.szOldText, b, 186, 4);
    return q;
}

// The offsets agree with version 3 up to the received text at 42 and then drift apart: the second
// received text is at 51 instead of 53, the distance at 64 instead of 68. Fields set only by
// mapRecordV3, such as the position, the receive frequency and the operator, stay zero.
tagQSO_v4 mapRecordV2(const uint8_t* data)
{
    const Bytes b{data};
    tagQSO_v4 q {};
    q.nSerialSent = b.i32(0);
    q.nBandID = b.i32(4);
    q.nModeID = b.i32(8);
    copyText(q.szTime, b, 12, 5);
    q.wQtcNumber = b.u16(18);
    q.lgmtTime = b.i32(20);
    copyText(q.szLoggedCall, b, 24, 13);
    copyText(q.szRstSent, b, 38, 3);
    copyText(q.szRcvd, b, 42, 8); // the received text ends where the second one begins
    copyText(q.szRcvd2, b, 51, 9);
    copyText(q.szPrecedence, b, 61, 1);
    q.nDistance = b.i32(64);
    q.nAzimuth = b.i32(68);
    q.nPoints = b.i32(72);
    q.dwFlags = uint32_t(b.i32(76));
    q.dwFrequency = uint32_t(b.i32(80));
    copyText(q.szStationName, b, 84, 10);
    q.byRadio = b.u8(95);
    q.byStationFlags = b.u8(97);
    q.byCurrentField = b.u8(99);
    q.dwUniqueID = uint32_t(b.i32(100));
    copyText(q.szMyGrid, b, 104, 6);
    copyText(q.szMiscInfo, b, 111, 25);
    copyText(q.szLocation, b, 125, 4);
    q.wLogId = b.u16(130);
    return q;
}

// Must run after the header is cleared, which would wipe the text again. A converted header
// carries the current version text, not the old one.
void stampVersion(tagLOG_HEADER& h)
{
    TOOLS_copyField(h.szVersion, LOG_VERSION_TEXT);
}

// Fills a current header from a version 3 one. Related fields are not always adjacent in the old
// layout (the first sent exchange is at 31, the second at 3766), so each is fetched by its own
// offset. Clearing h first leaves fields without an old counterpart at zero.
void mapHeaderV3(const uint8_t* data, tagLOG_HEADER& h)
{
    const Bytes b{data};
    std::memset(&h, 0, sizeof h);
    stampVersion(h);
    copyText(h.szMyCall, b, 10, 13);
    copyText(h.szMyGrid, b, 24, 6);
    copyText(h.szSentExchange, b, 31, 9);
    copyText(h.szSentExchange2, b, 3766, 9);
    copyText(h.szDxccPrefix, b, 3776, 5);
    copyText(h.szWazZone, b, 3782, 2);
    copyText(h.szItuZone, b, 3785, 2);
    copyText(h.szStateProvince, b, 3788, 4);
    copyText(h.szFieldDayClass, b, 3760, 4);
    copyText(h.szName, b, 41, 79);
    copyText(h.szAddress1, b, 121, 79);
    copyText(h.szAddress2, b, 201, 79);
    copyText(h.szAddress3, b, 281, 59);
    h.nSerialMode = b.i32(344);
    h.nModeCategoryId = b.i32(348);
    h.nCategoryId = b.i32(352);
    h.nContestId = b.i32(356);
    copyText(h.szOperators, b, 360, 254);
    copyText(h.szClub, b, 3720, 39);
    // Fifty slots of 20 bytes run from 616 to 1616, where the run messages start. They are copied
    // raw, so tagLOG_WINDOW_SLOT has to keep the layout of the old slot.
    for (int k = 0; k < 50; ++k) {
        copyRaw(&h.aWindowSlots[k], b, 616 + 20 * k, sizeof(tagLOG_WINDOW_SLOT));
        h.abyWindowState[k] = b.u8(3392 + k);
    }
    // Eleven messages of 60 characters and a terminator: 1616 + 11 * 61 = 2287, just before the
    // speed at 2288. The second set likewise ends at 4464, where the export range begins.
    for (int k = 0; k <= 10; ++k) {
        copyText(h.aszRunMessages[k], LOG_MESSAGE_SIZE, data + 1616 + 61 * k, 60);
        copyText(h.aszSpMessages[k], LOG_MESSAGE_SIZE, data + 3793 + 61 * k, 60);
    }
    h.nCwSpeed = b.i32(2288);
    h.anMapCentre[0] = b.i32(2292);
    h.anMapCentre[1] = b.i32(2296);
    h.byMapZoom = b.u8(2300);
    h.byMapView = b.u8(2301);
    for (int k = 0; k < 4; ++k)
        h.anOldValues[k] = b.i32(2304 + 4 * k);
    h.nTimeDistribution = b.i32(2320);
    copyText(h.szStationName, b, 2324, 10);
    copyText(h.szPower, b, 2335, 6);
    h.nPowerClassId = b.i32(2344);
    copyText(h.szSoapbox, b, 2348, 1023);
    h.nOverlayId = b.i32(3372);
    h.nRateSheetBand = b.i32(3376);
    h.nRateSheetMode = b.i32(3380);
    h.dwHiddenBands = uint32_t(b.i32(3384));
    h.dwAnnouncementBands = uint32_t(b.i32(3388));
    copyText(h.szTargetsPath, b, 3442, 259);
    h.nMinOffTime = b.i32(3704);
    h.nRatePeriod = b.i32(3708);
    h.nRateSheetBand2 = b.i32(3712);
    h.nRateSheetMode2 = b.i32(3716);
    h.byBandPlan = b.u8(3765);
    h.nLastExportFirst = b.i32(4464);
    h.nLastExportLast = b.i32(4468);
    h.byDxpeditionDays = b.u8(4472);
    h.nVoiceTempo = b.i32(4476);
    h.byAutoStartRecording = b.u8(4480);
}

// Same method as mapHeaderV3 with the version 2 offsets. What that mapping fills and this one does
// not, such as the second exchange, the zones and the export range, stays zero from the memset.
void mapHeaderV2(const uint8_t* data, tagLOG_HEADER& h)
{
    const Bytes b{data};
    std::memset(&h, 0, sizeof h);
    stampVersion(h);
    copyText(h.szMyCall, b, 10, 13);
    copyText(h.szMyGrid, b, 24, 6);
    copyText(h.szSentExchange, b, 31, 9);
    copyText(h.szName, b, 41, 79);
    copyText(h.szAddress1, b, 121, 79);
    copyText(h.szAddress2, b, 201, 79);
    copyText(h.szAddress3, b, 281, 59);
    // Any non-zero old value becomes 1, so a stored 5 is carried over as 1; version 3 values are
    // taken unchanged.
    h.nSerialMode = b.i32(344) != 0 ? 1 : 0;
    h.nModeCategoryId = b.i32(348);
    h.nCategoryId = b.i32(352);
    h.nContestId = b.i32(356);
    copyText(h.szOperators, b, 360, 254);
    // Only 30 slots are read here, ending at 616 + 30 * 20 = 1216 where the messages begin. Slots
    // 30 to 49 of the new header stay zero.
    for (int k = 0; k < 30; ++k) {
        copyRaw(&h.aWindowSlots[k], b, 616 + 20 * k, sizeof(tagLOG_WINDOW_SLOT));
        h.abyWindowState[k] = b.u8(2992 + k);
    }
    // Only the run messages are read from this layout; the aszSpMessages entries stay empty.
    for (int k = 0; k <= 10; ++k)
        copyText(h.aszRunMessages[k], LOG_MESSAGE_SIZE, data + 1216 + 61 * k, 60);
    h.nCwSpeed = b.i32(1888);
    h.anMapCentre[0] = b.i32(1892);
    h.anMapCentre[1] = b.i32(1896);
    h.byMapZoom = b.u8(1900);
    h.byMapView = b.u8(1901);
    for (int k = 0; k < 4; ++k)
        h.anOldValues[k] = b.i32(1904 + 4 * k);
    h.nTimeDistribution = b.i32(1920);
    copyText(h.szStationName, b, 1924, 10);
    copyText(h.szPower, b, 1935, 6);
    h.nPowerClassId = b.i32(1944);
    copyText(h.szSoapbox, b, 1948, 1023);
    h.nOverlayId = b.i32(2972);
    h.nRateSheetBand = b.i32(2976);
    h.nRateSheetMode = b.i32(2980);
    h.dwHiddenBands = uint32_t(b.i32(2984));
    h.dwAnnouncementBands = uint32_t(b.i32(2988));
    copyText(h.szTargetsPath, b, 3022, 259);
    h.nMinOffTime = b.i32(3284);
    h.nRatePeriod = b.i32(3288);
    h.nRateSheetBand2 = b.i32(3292);
    h.nRateSheetMode2 = b.i32(3296);
    copyText(h.szClub, b, 3300, 39);
    copyText(h.szFieldDayClass, b, 3340, 4);
}

// Shared by convertLog and convertQtcFile, so the same heading appears for a version 2 log and for
// the QTC file.
constexpr char kConvertOpenFailure[] = "[LOG_convertVersion]\nProblem opening file, cause:";
constexpr char kConvertReadFailure[] = "[LOG_convertVersion]\nProblem reading file, cause:";
constexpr char kConvertWriteFailure[] = "[LOG_convertVersion]\nProblem writing file, cause:";

// Converts the QTC file of a version-3 log record by record. The target is written
// through a temporary file, so converting a file onto its own name is safe.
bool convertQtcFile(const std::string& from, const std::string& to)
{
    // A missing QTC file is a failure here, shown to the user like any other.
    FILE* in = std::fopen(from.c_str(), "rb");
    if (!in) {
        LOG_showLastError(kConvertOpenFailure, from, kErrorStyle);
        return false;
    }
    CAtomicFile out;
    if (!out.Open(to)) {
        LOG_showLastError(kConvertOpenFailure, to, kErrorStyle);
        std::fclose(in);
        return false;
    }
    uint8_t old[QTC_V3_RECORD_SIZE];
    // Only whole records pass: a partial one at the end stops the loop and is left out. A read
    // error stops it the same way, which is why ferror is asked afterwards.
    while (std::fread(old, 1, sizeof old, in) == sizeof old) {
        const Bytes b{old};
        // Cleared for each record, so the gap at bytes 61 to 63 before the last number is written
        // as zeros rather than leftovers.
        uint8_t rec[QTC_RECORD_SIZE] = {};
        // The time grows from 4 to 8 bytes, which moves each later field up by 4: the number goes
        // from 4 to 8, the first text from 8 to 12, the last number from 60 to 64.
        const int64_t time = b.i32(0);
        const int32_t number = b.i32(4);
        const int32_t last = b.i32(60);
        std::memcpy(rec + 0, &time, 8);
        std::memcpy(rec + 8, &number, 4);
        copyText(reinterpret_cast<char*>(rec + 12), 14, old + 8, 13);
        copyText(reinterpret_cast<char*>(rec + 26), 10, old + 22, 9);
        copyText(reinterpret_cast<char*>(rec + 36), 5, old + 32, 4);
        copyText(reinterpret_cast<char*>(rec + 41), 14, old + 37, 13);
        copyText(reinterpret_cast<char*>(rec + 55), 6, old + 51, 5);
        std::memcpy(rec + 64, &last, 4);
        if (!out.Write(rec, sizeof rec)) {
            LOG_showLastError(kConvertWriteFailure, to, kErrorStyle);
            std::fclose(in);
            return false;
        }
    }
    const bool readFailed = std::ferror(in) != 0;
    std::fclose(in);
    if (readFailed) {
        LOG_showLastError(kConvertReadFailure, from, kErrorStyle);
        return false;
    }
    if (!out.Commit()) {
        LOG_showLastError(kConvertWriteFailure, to, kErrorStyle);
        return false;
    }
    return true;
}

// Asks the user, then writes the header and the mapped records into a new file and makes it the
// current log. A value of oldVersion other than 3 is handled as version 2. Returns 1 when all was
// converted, 0 when the user declined or a step failed.
int convertLog(int oldVersion)
{
    LogState& log = logState();
    char question[256];
    std::snprintf(question, sizeof question,
                  "QX will convert this v%d log to the v%d format.\nA new file with the \"%s\" extension will be created.",
                  oldVersion, 4, "qx4");
    if (platform::messageBox(question, "Quoxtera", platform::MB_OKCANCEL | platform::MB_ICONQUESTION) != platform::IDOK) {
        // The declined log stays in its old layout, and a header in the new layout written over it
        // would overwrite its first records or fields.
        log.headerSaveSuppressed = true;
        return 0;
    }
    const std::string oldPath = log.path;
    const size_t dot = extensionDot(oldPath);
    if (dot == std::string::npos)
        return 0;
    // Only the last extension is replaced: "field.day.qx3" becomes "field.day.qx4".
    const std::string newPath = oldPath.substr(0, dot) + ".qx4";
    // Until the new file is complete the log path still names the old log, which must
    // not be stamped by a header write.
    log.headerSaveSuppressed = true;

    const size_t headerSize = oldVersion == 3 ? LOG_V3_HEADER_SIZE : LOG_V2_HEADER_SIZE;
    const size_t recordSize = oldVersion == 3 ? LOG_V3_RECORD_SIZE : LOG_V2_RECORD_SIZE;

    FILE* in = std::fopen(oldPath.c_str(), "rb");
    if (!in) {
        LOG_showLastError(kConvertOpenFailure, oldPath, kErrorStyle);
        return 0;
    }
    // The new log is written beside the old one and renamed into place, so a log that
    // already has the new extension is never written over while it is being read.
    CAtomicFile out;
    if (!out.Open(newPath)) {
        LOG_showLastError(kConvertOpenFailure, newPath, kErrorStyle);
        std::fclose(in);
        return 0;
    }
    // Zeroed so that a file shorter than its header maps its missing part as zeros and empty
    // texts.
    std::vector<uint8_t> oldHeader(headerSize, 0);
    std::fread(oldHeader.data(), 1, headerSize, in);
    tagLOG_HEADER header;
    if (oldVersion == 3)
        mapHeaderV3(oldHeader.data(), header);
    else
        mapHeaderV2(oldHeader.data(), header);
    bool ok = out.Write(&header, LOG_HEADER_SIZE);
    std::vector<uint8_t> oldRecord(recordSize);
    // The size read must match the old version's record exactly, since one wrong byte would shift
    // each record after it. A partial last record ends the loop and is not converted.
    while (ok && std::fread(oldRecord.data(), 1, recordSize, in) == recordSize) {
        const tagQSO_v4 qso = oldVersion == 3 ? mapRecordV3(oldRecord.data()) : mapRecordV2(oldRecord.data());
        ok = out.Write(&qso, QSO_RECORD_SIZE);
    }
    // A write failure also ends the loop, so it is told apart first and the message names the new
    // file. The message comes before fclose, which could change errno.
    if (!ok) {
        LOG_showLastError(kConvertWriteFailure, newPath, kErrorStyle);
        std::fclose(in);
        return 0;
    }
    if (std::ferror(in)) {
        LOG_showLastError(kConvertReadFailure, oldPath, kErrorStyle);
        std::fclose(in);
        return 0;
    }
    std::fclose(in);
    if (!out.Commit()) {
        LOG_showLastError(kConvertWriteFailure, newPath, kErrorStyle);
        return 0;
    }
    // Only after Commit does the new file exist under its name. From here the path names a log in
    // the current layout, so header writes are allowed again.
    log.path = newPath;
    log.headerSaveSuppressed = false;
    // The contest is taken from the header just converted, not from log.header. The suffix goes
    // after the whole log name, so "a.qx3.qtc" becomes "a.qx4.qtc". Version 2 logs skip this step.
    if (oldVersion == 3 && hasQtcTraffic(header) && !convertQtcFile(oldPath + ".qtc", newPath + ".qtc"))
        return 0;
    return 1;
}

// Writes one rejected record to the repair report, first as readable fields and then as a hex
// dump, so that it can be entered again by hand. Since the record is damaged, no field is trusted
// to be in range or terminated.
void appendReport(FILE* report, const tagQSO_v4& q, int64_t offset)
{
    char date[32] = "Unknown";
    // A zero time, or one gmtime_r cannot represent, leaves the date as "Unknown".
    if (q.lgmtTime != 0) {
        const std::time_t t = std::time_t(q.lgmtTime);
        std::tm tm {};
        if (::gmtime_r(&t, &tm))
            std::snprintf(date, sizeof date, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    }
    // An id past the band table names no band (the rules' name would be the default band's).
    const char* band = q.nBandID < 0 || q.nBandID >= QX_BAND_COUNT ? "Unknown" : RULES_getBandName(q.nBandID);
    const char* mode = RULES_getModeText(q.nModeID, 0);
    // The length is bounded by the field, because a damaged text may have no zero byte and would
    // run on into the next field.
    const std::string time(q.szTime, strnlen(q.szTime, sizeof q.szTime));
    const std::string call(q.szLoggedCall, strnlen(q.szLoggedCall, sizeof q.szLoggedCall));
    std::fprintf(report, "Offset 0x%08x - Date %s - Time %s - BandID %d (%s) - Freq %3.1f - ModeID %d (%s) - Callsign %s\n\n",
                 unsigned(offset), date, time.c_str(), q.nBandID, band, q.dwFrequency / 10.0, q.nModeID,
                 mode ? mode : "Unknown", call.c_str());
    const auto* bytes = reinterpret_cast<const uint8_t*>(&q);
    constexpr size_t kLine = 32;
    for (size_t at = 0; at < QSO_RECORD_SIZE; at += kLine) {
        std::fprintf(report, "%08x ", unsigned(offset + int64_t(at)));
        char text[kLine + 1];
        for (size_t i = 0; i < kLine; ++i) {
            const uint8_t c = bytes[at + i];
            std::fprintf(report, " %02x", c);
            // Control characters would break the column layout: 0x41 is shown as A, 0x0a as a dot.
            // Bytes from 128 to 175 are passed through unchanged.
            text[i] = (c >= 32 && c <= 175) ? char(c) : '.';
        }
        text[kLine] = '\0';
        std::fprintf(report, at + kLine < QSO_RECORD_SIZE ? "  %s\n" : "  %s\n\n", text);
    }
}

// A record whose unique id alone is out of range is an intact QSO: it keeps its place with
// the next number of its station's sequence (station name and log id) in the file.
class CSequenceRenumbering {
public:
    // The highest number each sequence holds in the log file in, read from its first record.
    void ReadHighest(FILE* in)
    {
        // Starts at the first record wherever the stream stands, and goes back there at the end so
        // the caller can read the same records again.
        tagQSO_v4 q;
        ::fseeko(in, LOG_HEADER_SIZE, SEEK_SET);
        // Ids out of range are left out, or one damaged value would use up the whole sequence. A
        // record with other faults still counts, so its number is not given out again even if the
        // repair drops it.
        while (std::fread(&q, 1, QSO_RECORD_SIZE, in) == QSO_RECORD_SIZE)
            if (q.dwUniqueID <= QSO_MAX_UNIQUE_ID) {
                uint32_t& highest = m_highest[KeyOf(q)];
                highest = std::max(highest, q.dwUniqueID);
            }
        ::fseeko(in, LOG_HEADER_SIZE, SEEK_SET);
    }
    // Gives q the next number of its sequence; false when the sequence has none left.
    bool Renumber(tagQSO_v4& q)
    {
        // A sequence without a valid id starts at 0 here, so its first renumbered record gets 1.
        // With 41 as the highest, the next two get 42 and 43, because the stored value moves
        // along. On false q is unchanged.
        uint32_t& highest = m_highest[KeyOf(q)];
        if (highest >= QSO_MAX_UNIQUE_ID)
            return false;
        q.dwUniqueID = ++highest;
        return true;
    }

private:
    // The log id belongs to the key because one station name may occur with several log ids, each
    // counting for itself.
    static std::pair<std::string, uint16_t> KeyOf(const tagQSO_v4& q)
    {
        return {std::string(q.szStationName, strnlen(q.szStationName, sizeof q.szStationName)), q.wLogId};
    }
    std::map<std::pair<std::string, uint16_t>, uint32_t> m_highest;
};

// q already holds its new number, so the old one has to be passed separately.
void appendRenumbered(FILE* report, const tagQSO_v4& q, uint32_t was, int64_t offset)
{
    const std::string call(q.szLoggedCall, strnlen(q.szLoggedCall, sizeof q.szLoggedCall));
    std::fprintf(report, "Offset 0x%08x - Unique id %u out of range, renumbered %u - Callsign %s\n\n", unsigned(offset),
                 unsigned(was), unsigned(q.dwUniqueID), call.c_str());
}
} // namespace

// Returns 4, 3 or 2 for a known version text and 0 for anything else. "4.1" gives 4, "3.0 beta"
// gives 2 and a plain "3.0" gives 3.
int LOG_versionOfText(const char* text)
{
    char v[10] = {};
    TOOLS_copyField(v, text);
    // Tested before the number, since atoi yields 0 for a text that starts with letters.
    if (std::strncmp(v, "QX ", 3) == 0)
        return 4;
    const int value = std::atoi(v);
    if (value == 4)
        return 4;
    // The beta test has to come before the plain 3: atoi gives 3 for both, but the beta is read
    // with the version 2 layout.
    if (value == 2 || (std::strncmp(v, "3.0", 3) == 0 && std::strstr(v, "beta")))
        return 2;
    if (value == 3)
        return 3;
    return 0;
}

// Returns 1 when opening may go on, after a conversion if one was needed, and 0 when it may not. A
// file that cannot be opened also gives 1, without a message.
int LOG_checkVersion()
{
    LogState& log = logState();
    FILE* f = std::fopen(log.path.c_str(), "rb");
    if (!f)
        return 1;
    // The version text takes the first 10 bytes of the header, with the own call following at 10.
    // Starting from zeros keeps a shorter file's text terminated.
    char text[10] = {};
    std::fread(text, 1, sizeof text, f);
    std::fclose(f);
    text[9] = '\0';
    switch (LOG_versionOfText(text)) {
    case 4:
        return 1;
    case 3:
        return LOG_convertVersion();
    case 2:
        return LOG_convertVersion2To4();
    default:
        platform::messageBox("This log can't be opened with this version of Quoxtera.", "Quoxtera", kErrorStyle);
        // The layout of this file is unknown, so a header write would destroy part of it.
        log.headerSaveSuppressed = true;
        return 0;
    }
}

int LOG_convertVersion() { return convertLog(3); }

int LOG_convertVersion2To4() { return convertLog(2); }

// Copies the log to an error copy, reads that copy record by record, and writes the good records
// to a new file that takes the log's name at the end. Records left out or renumbered are listed in
// a text report beside the copy. Returns 1 on success; on 0 a message has been shown.
int LOG_fixFile()
{
    LogState& log = logState();
    const std::string path = log.path;
    const size_t dot = extensionDot(path);
    if (dot == std::string::npos) {
        errno = EINVAL;
        LOG_showLastError("[LOG_fixFile]\nProblem saving original file, cause:", path, kErrorStyle);
        return 0;
    }
    const std::string base = path.substr(0, dot);
    const std::string extension = path.substr(dot + 1);
    // An earlier error copy is never overwritten: after "a_err.qx4" come "a_err1.qx4" to
    // "a_err99.qx4", and when all are taken the repair stops before touching anything.
    std::string errorCopy = base + "_err." + extension;
    if (fileExists(errorCopy)) {
        errorCopy.clear();
        for (int i = 1; i <= 99 && errorCopy.empty(); ++i) {
            const std::string candidate = base + "_err" + std::to_string(i) + "." + extension;
            if (!fileExists(candidate))
                errorCopy = candidate;
        }
        if (errorCopy.empty()) {
            // No system call has failed here, so errno is set by hand to give the message a cause.
            errno = EEXIST;
            LOG_showLastError("[LOG_fixFile]\nProblem saving the original file, cause:", path, kErrorStyle);
            return 0;
        }
    }
    // The original is the file as the user had it: with the partial record this opening
    // cut off before the damage was found.
    int64_t cutAt = -1;
    std::string cutBytes;
    if (!LOG_partialRecordCut(path, cutAt, cutBytes))
        cutAt = -1;
    if (!copyFile(path, errorCopy, cutAt, cutBytes)) {
        LOG_showLastError("[LOG_fixFile]\nProblem while copying the original file, cause:", errorCopy, kErrorStyle);
        return 0;
    }
    // The report takes the name of the error copy, so "a_err1.qx4" goes with "a_err1.txt". A
    // report already there under that name is replaced.
    const std::string reportPath = errorCopy.substr(0, extensionDot(errorCopy)) + ".txt";
    FILE* report = std::fopen(reportPath.c_str(), "w");
    if (!report) {
        LOG_showLastError("[LOG_fixFile]\nProblem while creating the error file, cause:", reportPath, kErrorStyle);
        return 0;
    }
    // The repaired log replaces the original only once it is complete; the error copy
    // keeps the original either way.
    CAtomicFile fixed;
    // The header comes from memory, not from the file, so header values held in log.header are
    // what the repaired log gets.
    if (!fixed.Open(path) || !fixed.Write(&log.header, LOG_HEADER_SIZE)) {
        LOG_showLastError("[LOG_fixFile]\nProblem while creating the fixed file, cause:", path, kErrorStyle);
        std::fclose(report);
        return 0;
    }
    FILE* in = std::fopen(errorCopy.c_str(), "rb");
    if (!in) {
        LOG_showLastError("[LOG_fixFile]\nProblem while opening the fixed file, cause:", errorCopy, kErrorStyle);
        std::fclose(report);
        return 0;
    }
    struct stat st {};
    ::fstat(::fileno(in), &st);
    // Zero for a file no longer than its header, which also means no progress window below.
    const int64_t recordBytes = st.st_size > int64_t(LOG_HEADER_SIZE) ? st.st_size - int64_t(LOG_HEADER_SIZE) : 0;
    std::unique_ptr<CProgressScope> progress;
    if (recordBytes >= int64_t(QSO_RECORD_SIZE)) {
        char title[512];
        std::snprintf(title, sizeof title, "Fixing QSO (%s)", LOG_fileNameOf(path).c_str());
        // One step stands for 50 records: 120 records make 2 steps, taken at records 50 and 100.
        progress = std::make_unique<CProgressScope>(title, "In progress...",
                                                    int(recordBytes / int64_t(QSO_RECORD_SIZE * kRecordsPerProgressStep)));
    }
    int result = 1;
    CSequenceRenumbering renumbering;
    // The highest numbers must be known from the whole file before the first record is renumbered,
    // or a new number could match one further on.
    renumbering.ReadHighest(in);
    tagQSO_v4 q;
    // n counts the records left out too, so the offsets in the report are positions in the error
    // copy. A partial record put back at its end is too short for a full read and ends the loop.
    for (int64_t n = 0; std::fread(&q, 1, QSO_RECORD_SIZE, in) == QSO_RECORD_SIZE; ++n) {
        if (n > 0 && n % kRecordsPerProgressStep == 0 && progress)
            progress->Step();
        const unsigned faults = LOG_recordFaults(q);
        const uint32_t was = q.dwUniqueID;
        // Equality, not a bit test: only a record with this single fault is kept. When a second
        // fault is present, or the sequence has no number left, the record goes to the report and
        // is left out.
        if (faults == QSO_FAULT_UNIQUE_ID && renumbering.Renumber(q)) {
            appendRenumbered(report, q, was, LOG_recordOffset(int(n)));
        } else if (faults) {
            appendReport(report, q, LOG_recordOffset(int(n)));
            continue;
        }
        if (!fixed.Write(&q, QSO_RECORD_SIZE)) {
            LOG_showLastError("[LOG_fixFile]\nProblem while writing the fixed file, cause:", path, kErrorStyle);
            result = 0;
            break;
        }
    }
    if (result && std::ferror(in)) {
        LOG_showLastError("[LOG_fixFile]\nProblem while opening the fixed file, cause:", errorCopy, kErrorStyle);
        result = 0;
    }
    std::fclose(in);
    // Closing flushes the last of the report, so a full disk may show only here. It is checked
    // before Commit: the log is not replaced unless the list of dropped records is written.
    if (std::fclose(report) != 0 && result) {
        LOG_showLastError("[LOG_fixFile]\nProblem while creating the error file, cause:", reportPath, kErrorStyle);
        result = 0;
    }
    if (result && !fixed.Commit()) {
        LOG_showLastError("[LOG_fixFile]\nProblem while writing the fixed file, cause:", path, kErrorStyle);
        result = 0;
    }
    return result;
}

// Cuts the last four characters, whatever they are, so it expects a dot and three letters:
// "test.qx4" at 2024-01-02 03:04:05 UTC gives "test_20240102030405.qx4", with "_WARMUP" before the
// stamp when warmUp is not zero.
std::string LOG_datedCopyName(const std::string& logPath, int warmUp, std::time_t utc)
{
    std::tm tm {};
    ::gmtime_r(&utc, &tm);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "_%04d%02d%02d%02d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    const std::string stem = logPath.size() >= 4 ? logPath.substr(0, logPath.size() - 4) : logPath;
    return stem + (warmUp ? "_WARMUP" : "") + stamp + ".qx4";
}

// The name is made once, so the log and its QTC file carry the same stamp. The QTC file goes
// first, and if that fails the log itself is not copied.
void LOG_saveDatedCopy(int warmUp)
{
    LogState& log = logState();
    const std::string copy = LOG_datedCopyName(log.path, warmUp, std::time(nullptr));
    if (hasQtcTraffic(log.header) && !copyFile(log.path + ".qtc", copy + ".qtc")) {
        LOG_showLastError("[LOG_saveDatedCopy]\nProblem while copying the file, cause:", log.path + ".qtc", kErrorStyle);
        return;
    }
    if (!copyFile(log.path, copy))
        LOG_showLastError("[LOG_saveDatedCopy]\nProblem while copying the file, cause:", log.path, kErrorStyle);
}

// Gives the time of the first record in file order, which need not be the earliest. 0 stands for a
// log without a complete record and for one that cannot be read.
int64_t LOG_getFirstQsoTime()
{
    const std::string& path = logState().path;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        LOG_showLastError("[LOG_getFirstQsoTime]\nProblem opening file, cause:", path, kErrorStyle);
        return 0;
    }
    struct stat st {};
    ::fstat(::fileno(f), &st);
    int64_t time = 0;
    // The offset of record 1 is the end of record 0, so this asks for one complete record after
    // the header.
    if (st.st_size >= LOG_recordOffset(1)) {
        tagQSO_v4 q;
        if (::fseeko(f, LOG_HEADER_SIZE, SEEK_SET) == 0 && std::fread(&q, 1, QSO_RECORD_SIZE, f) == QSO_RECORD_SIZE)
            time = q.lgmtTime;
    }
    std::fclose(f);
    return time;
}
