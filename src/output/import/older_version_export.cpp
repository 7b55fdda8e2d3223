/*
 * Rewrites a current log file in the version-3 layout, one record at a time. The export first
 * settles that the target may be written and the source is long enough, then passes the header
 * through buildHeader and each QSO through buildRecord. Both clear a buffer of the older size and
 * place the fields at fixed offsets through Out. Commit is reached only when reading and writing
 * both succeeded, so the order of these steps must be kept.
 */
#include "output/import/older_version_export.h"

#include "foundation/last_error.h"
#include "foundation/string_table.h"
#include "log/store/log_header.h"
#include "log/file/log_versions.h"
#include "log/store/progress_callback.h"
#include "log/store/qso_record.h"
#include "output/import/import_files.h"
#include "platform/atomic_file.h"
#include "platform/message_box.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr char kOpenFailure[] = "[EXPORT_Qx4toQx3]\nProblem opening file, cause:";
constexpr int kOldMessageCount = 11;
// 60 characters and the closing NUL.
constexpr size_t kOldMessageStride = 61;
// Limits both the slots at 616 and the window state bytes at 3392, which end at 3421, before the
// path at 3442.
constexpr int kOldWindowSlots = 30;

// Writers into the older record at its offsets.
struct Out {
    // Borrowed from the caller. Nothing checks the bounds, so each offset plus its size must stay
    // inside the older layout.
    uint8_t* data;
    // At most limit characters of the text, always followed by a NUL.
    void text(size_t at, const char* from, size_t fromSize, size_t limit) const
    {
        // A text takes up to limit + 1 bytes, so limit is one less than the room in the older
        // field. The length search also stops at the end of the source array, which lets a full
        // field without a NUL be copied.
        const size_t n = strnlen(from, std::min(fromSize, limit));
        std::memcpy(data + at, from, n);
        data[at + n] = 0;
    }
    // Takes the source size from the array itself, so it cannot disagree with the field.
    template <size_t N> void text(size_t at, const char (&from)[N], size_t limit) const { text(at, from, N, limit); }
    // Copies the bytes as they lie in memory; the size must not exceed the source field.
    void raw(size_t at, const void* from, size_t size) const { std::memcpy(data + at, from, size); }
};

void buildHeader(const tagLOG_HEADER& h, uint8_t* data)
{
    // The gaps between fields are not written below, for example bytes 341 to 343 after the third
    // address line, so they must be zeroed here.
    std::memset(data, 0, LOG_V3_HEADER_SIZE);
    const Out o{data};
    o.text(0, "3.0.0", 6, 9);
    o.text(10, h.szMyCall, 13);
    o.text(24, h.szMyGrid, 6);
    o.text(31, h.szSentExchange, 9);
    o.text(41, h.szName, 79);
    o.text(121, h.szAddress1, 79);
    o.text(201, h.szAddress2, 79);
    o.text(281, h.szAddress3, 59);
    o.raw(344, &h.nSerialMode, 4);
    o.raw(348, &h.nModeCategoryId, 4);
    o.raw(352, &h.nCategoryId, 4);
    o.raw(356, &h.nContestId, 4);
    o.text(360, h.szOperators, 254);
    // The slots have the 1,000 bytes from 616 up to the first Run message at 1616.
    o.raw(616, h.aWindowSlots, kOldWindowSlots * sizeof(tagLOG_WINDOW_SLOT));
    // The last message, i = 10, starts at 1616 + 610 = 2226 and ends at 2286, just before the
    // speed at 2288. In the S&P block it starts at 4403 and ends at 4463, right before the field
    // at 4464. A twelfth message would run into those fields.
    for (int i = 0; i < kOldMessageCount; ++i) {
        o.text(1616 + kOldMessageStride * i, h.aszRunMessages[i], LOG_MESSAGE_SIZE, 60);
        o.text(3793 + kOldMessageStride * i, h.aszSpMessages[i], LOG_MESSAGE_SIZE, 60);
    }
    o.raw(2288, &h.nCwSpeed, 4);
    o.raw(2292, h.anMapCentre, 8);
    o.raw(2300, &h.byMapZoom, 1);
    o.raw(2301, &h.byMapView, 1);
    o.raw(2304, h.anOldValues, 16);
    o.raw(2320, &h.nTimeDistribution, 4);
    o.text(2324, h.szStationName, 10);
    o.text(2335, h.szPower, 6);
    o.raw(2344, &h.nPowerClassId, 4);
    // 1,023 characters and the NUL fill 2348 to 3371 exactly; a higher limit would reach the next
    // field.
    o.text(2348, h.szSoapbox, 1023);
    o.raw(3372, &h.nOverlayId, 4);
    o.raw(3376, &h.nRateSheetBand, 4);
    o.raw(3380, &h.nRateSheetMode, 4);
    o.raw(3384, &h.dwHiddenBands, 4);
    o.raw(3388, &h.dwAnnouncementBands, 4);
    o.raw(3392, h.abyWindowState, kOldWindowSlots);
    o.text(3442, h.szTargetsPath, 259);
    o.raw(3704, &h.nMinOffTime, 4);
    o.raw(3708, &h.nRatePeriod, 4);
    o.raw(3712, &h.nRateSheetBand2, 4);
    o.raw(3716, &h.nRateSheetMode2, 4);
    o.text(3720, h.szClub, 39);
    o.text(3760, h.szFieldDayClass, 4);
    o.raw(3765, &h.byBandPlan, 1);
    o.text(3766, h.szSentExchange2, 9);
    o.text(3776, h.szDxccPrefix, 5);
    o.text(3782, h.szWazZone, 2);
    o.text(3785, h.szItuZone, 2);
    o.text(3788, h.szStateProvince, 4);
    o.raw(4464, &h.nLastExportFirst, 4);
    o.raw(4468, &h.nLastExportLast, 4);
    o.raw(4472, &h.byDxpeditionDays, 1);
    o.raw(4476, &h.nVoiceTempo, 4);
    // The last field placed; the bytes from 4481 to the end of the header stay zero.
    o.raw(4480, &h.byAutoStartRecording, 1);
}

void buildRecord(const tagQSO_v4& q, uint8_t* data)
{
    // Also clears what the previous QSO left, as the caller uses one buffer for all records.
    std::memset(data, 0, LOG_V3_RECORD_SIZE);
    const Out o{data};
    o.raw(0, &q.nSerialSent, 4);
    o.raw(4, &q.nBandID, 4);
    o.raw(8, &q.nModeID, 4);
    o.text(12, q.szTime, 5);
    o.raw(18, &q.wQtcNumber, 2);
    // The older layout keeps 32-bit seconds: a time past 2038 loses its high half.
    const uint32_t time = uint32_t(uint64_t(q.lgmtTime) & 0xFFFFFFFFu);
    o.raw(20, &time, 4);
    o.text(24, q.szLoggedCall, 13);
    o.text(38, q.szRstSent, 3);
    // Ten characters and the NUL end at 52, directly before the second received text at 53.
    o.text(42, q.szRcvd, 10);
    o.text(53, q.szRcvd2, 9);
    o.text(63, q.szPrecedence, 1);
    o.raw(68, &q.nDistance, 4);
    o.raw(72, &q.nAzimuth, 4);
    o.raw(76, &q.nPoints, 4);
    o.raw(80, &q.dwFlags, 4);
    o.raw(84, &q.dwFrequency, 4);
    o.text(88, q.szStationName, 10);
    o.raw(99, &q.byRadio, 1);
    o.raw(100, &q.byStationFlags, 1);
    o.raw(103, &q.byCurrentField, 1);
    o.raw(104, &q.dwUniqueID, 4);
    o.text(108, q.szMyGrid, 6);
    o.text(115, q.szMiscInfo, 25);
    o.text(141, q.szLocation, 4);
    o.raw(146, &q.wLogId, 2);
    o.raw(148, &q.fLatitude, 4);
    o.raw(152, &q.fLongitude, 4);
    o.raw(156, &q.fTimeOffset, 4);
    o.raw(160, &q.dwRxFrequency, 4);
    o.text(164, q.szMiscInfo2, 13);
    o.text(178, q.szOperator, 7);
    // Ends at byte 190; the rest of the 292-byte record stays zero.
    o.text(186, q.szOldText, 4);
}

} // namespace

int EXPORT_Qx4toQx3(const std::string& source, const std::string& target)
{
    // The order matters: a forbidden target is refused before the user is asked about replacing
    // it, and nothing has been opened yet.
    if (!IMPORT_checkTarget(source, target) || !IMPORT_confirmOverwrite(target))
        return 0;
    std::FILE* in = std::fopen(source.c_str(), "rb");
    if (!in) {
        const CLastError error;
        error.Show(kOpenFailure, source.c_str(), IMPORT_ERROR_STYLE);
        return 0;
    }
    // The count refuses a file without a full header and sizes the progress window. The copy loop
    // does not use it but reads until the file ends.
    const int64_t count = IMPORT_recordCountOfLog(IMPORT_fileSize(in), source);
    if (count < 0) {
        std::fclose(in);
        return 0;
    }
    CAtomicFile out;
    // Opened only after the source passed the size check, so a source that is too short never gets
    // this far.
    if (!out.Open(target)) {
        const CLastError error;
        error.Show(kOpenFailure, target.c_str(), IMPORT_ERROR_STYLE);
        std::fclose(in);
        return 0;
    }
    CProgressScope progress(APP_string(57632, "Converting file..."), APP_string(57628, "In progress..."), int(count));
    bool written = true;
    tagLOG_HEADER header;
    std::vector<uint8_t> old(LOG_V3_HEADER_SIZE);
    if (std::fread(&header, 1, sizeof header, in) == sizeof header) {
        buildHeader(header, old.data());
        written = out.Write(old.data(), old.size());
    }
    // One record is held at a time, so memory use does not grow with the log. An incomplete record
    // at the end stops the loop and is left out, as it is in the count.
    tagQSO_v4 qso;
    uint8_t record[LOG_V3_RECORD_SIZE];
    // Cancel in the progress window does not stop the copy: half a log is no use.
    while (written && std::fread(&qso, 1, sizeof qso, in) == sizeof qso) {
        progress.Step();
        buildRecord(qso, record);
        // A failed write ends the loop through its condition.
        written = out.Write(record, sizeof record);
    }
    // A short read looks the same at the end of the file and on an error; only ferror tells them
    // apart, and it must be asked before the file is closed.
    const bool readFailed = std::ferror(in) != 0;
    std::fclose(in);
    // The tests run from left to right, so Commit is not called after a failed read or write.
    if (readFailed || !written || !out.Commit()) {
        const CLastError error;
        // A read failure takes precedence and names the source; otherwise the target is named.
        error.Show(readFailed ? "[EXPORT_Qx4toQx3]\nProblem reading file, cause:"
                              : "[EXPORT_Qx4toQx3]\nProblem writing file, cause:",
                   (readFailed ? source : target).c_str(), IMPORT_ERROR_STYLE);
        return 0;
    }
    return 1;
}

int EXPORT_Qx4toQx2(const std::string&, const std::string&)
{
    // Neither path is used, so the result 1 does not mean that a target file exists.
    platform::messageBox("Conversion to QX v2 in not supported yet, sorry", "Quoxtera", platform::MB_OK);
    return 1;
}
