/*
 * Streams a log file record by record into a new file, leaving out or changing QSOs by the ticked
 * choices, and puts the new file in place at the end. The steps build on each other: the header is
 * checked first, then the old file is copied, and only then is the output opened. Each record is
 * judged alone, so memory use does not grow with the log. The counts gathered on the way are what
 * CLEANLOG_reportText turns into the user's report.
 */
#include "log/housekeeping/log_cleaning.h"

#include "foundation/file_utils.h"
#include "foundation/last_error.h"
#include "foundation/string_table.h"
#include "log/housekeeping/log_file_check.h"
#include "log/store/qso_record.h"
#include "platform/atomic_file.h"
#include "platform/message_box.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The format's own length plus 32 bytes leaves ample room for the number, which takes at most 11
// characters for a 32-bit int.
std::string cleanLogCountLine(unsigned id, const char* fallback, int count)
{
    const std::string format = APP_string(id, fallback);
    std::vector<char> out(format.size() + 32);
    std::snprintf(out.data(), out.size(), format.c_str(), count);
    return out.data();
}

void cleanLogReportOpenError(const std::string& path)
{
    platform::messageBox(HOUSEKEEPING_formatText(57880, "Error opening file %s.\n\nOperation canceled!", path), "Quoxtera",
                         platform::MB_OK | platform::MB_ICONERROR);
}

// The comparison ends at the first NUL or after size bytes, so leftovers behind a callsign do not
// count and a field filled to its end needs no NUL.
bool cleanLogSameText(const char* a, size_t size, const char* b)
{
    return std::strncmp(a, b, size) == 0;
}

} // namespace

// A dropped QSO is counted once, under the first choice that fits: a dupe with the own callsign
// counts as withMyself when both are ticked. The counts are reset even when nothing is done.
bool LOG_cleanLogFile(const std::string& path, const tagCLEANLOG_CHOICES& choices, tagCLEANLOG_COUNTS& counts)
{
    counts = {};
    if (!choices.Any())
        return false;
    tagLOG_HEADER header;
    if (!HOUSEKEEPING_prepareRewrite(path, "LOG_cleanLogFile", header, [&path] { cleanLogReportOpenError(path); }))
        return false;
    // The old file is kept whole before anything else happens; without that copy the log
    // is not touched (an older ".BAK" of the same name must never stand in for it).
    if (!TOOLS_copyFileToBackup(path, nullptr, false))
        return false;
    FILE* in = std::fopen(path.c_str(), "rb");
    if (!in || std::fseek(in, long(sizeof header), SEEK_SET) != 0) {
        if (in)
            std::fclose(in);
        cleanLogReportOpenError(path);
        return false;
    }
    CAtomicFile out;
    if (!out.Open(path)) {
        std::fclose(in);
        cleanLogReportOpenError(path);
        return false;
    }
    // One byte longer than the field, so the callsign ends with a NUL even when it fills the
    // field.
    char ownCall[sizeof header.szMyCall + 1] = {};
    std::memcpy(ownCall, header.szMyCall, sizeof header.szMyCall);
    bool written = out.Write(&header, sizeof header);
    tagQSO_v4 q;
    // A trailing partial record is not a QSO: it is dropped.
    while (written && std::fread(&q, sizeof q, 1, in) == 1) {
        const bool myself = cleanLogSameText(q.szLoggedCall, sizeof q.szLoggedCall, ownCall);
        if (choices.deleteQsoWithMyself && myself) {
            ++counts.withMyself;
            continue;
        }
        if (choices.deleteDupes && (q.dwFlags & QSO_FLAG_DUPE)) {
            ++counts.dupes;
            continue;
        }
        // A QSO with the own callsign is left to its own choice: when only this one is ticked, it
        // stays in the log.
        if (choices.deleteZeroPoints && (q.dwFlags & QSO_FLAG_NOT_COUNTED) && !myself) {
            ++counts.zeroPoints;
            continue;
        }
        if (choices.removeQrp) {
            const size_t length = strnlen(q.szLoggedCall, sizeof q.szLoggedCall);
            // "W1AW/QRP" has 8 characters and becomes "W1AW"; "A1/QRP" has 6 and is left alone.
            if (length > 6 && std::memcmp(q.szLoggedCall + length - 4, "/QRP", 4) == 0) {
                std::memset(q.szLoggedCall + length - 4, 0, 4);
                ++counts.qrpRemoved;
            }
        }
        written = out.Write(&q, sizeof q);
    }
    // fread also stops on a read error, which must not pass for the end of the file, or a
    // shortened log would be committed. It has to be asked before fclose ends the stream.
    const bool readFailed = std::ferror(in) != 0;
    std::fclose(in);
    if (readFailed)
        errno = EIO;
    // Commit is tried only when reading and writing both succeeded; otherwise the old file stays
    // in place.
    if (readFailed || !written || !out.Commit()) {
        const CLastError error;
        error.Show("[LOG_cleanLogFile]\nProblem writing file, cause:", path.c_str(),
                   platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    return true;
}

// A ticked choice that found nothing still gives its line, with 0.
std::string CLEANLOG_reportText(const tagCLEANLOG_CHOICES& choices, const tagCLEANLOG_COUNTS& counts)
{
    std::string text;
    if (choices.deleteQsoWithMyself)
        text += cleanLogCountLine(58039, "%d QSO with my own callsign deleted.\n", counts.withMyself);
    if (choices.deleteDupes)
        text += cleanLogCountLine(58040, "%d duplicate QSO deleted.\n", counts.dupes);
    if (choices.deleteZeroPoints)
        text += cleanLogCountLine(58915, "%d 0 points QSO deleted.\n", counts.zeroPoints);
    if (choices.removeQrp)
        text += cleanLogCountLine(58041, "%d callsign(s) /QRP modified.\n", counts.qrpRemoved);
    return text + APP_string(58042, "Would you like to load this file?");
}
