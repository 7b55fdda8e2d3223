/*
 * Converts between the log and the Editest ".bin" file, whose records have a fixed size:
 * right-aligned text columns, one band code byte and filler. The import reads the whole file into
 * memory, takes the station data from the ".dta" file beside it, has the user confirm the header
 * and then writes one QSO for each usable record. The export walks through the log's records and
 * lays each out in the same columns. Both directions write through an atomic file, so the target
 * changes only at the final commit.
 */
#include "output/import/editest_files.h"

#include "foundation/band_utils.h"
#include "foundation/fixed_field.h"
#include "foundation/last_error.h"
#include "foundation/string_table.h"
#include "foundation/version_text_access.h"
#include "log/index/mode_functions.h"
#include "log/store/log_header.h"
#include "log/log_open.h"
#include "log/store/progress_callback.h"
#include "log/store/qso_record.h"
#include "output/import/import_files.h"
#include "output/output_text.h"
#include "platform/atomic_file.h"
#include "platform/message_box.h"
#include "rules/contest_kinds.h"
#include "rules/rules_tables.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string_view>
#include <vector>

namespace {

constexpr int kBandCodeCount = 6;
// The sum of the text columns before it: 9 + 6 + 14 + 4 + 4 + 5 + 7 + 5 + 5 = 59. A changed width
// must change this too, or the import reads the code from the wrong byte.
constexpr size_t kBandCodeAt = 59;
constexpr uint8_t kFiller = 0x7F;

// Field widths of the ".bin" record, in record order, up to the band code.
constexpr size_t kDateWidth = 9, kTimeWidth = 6, kCallWidth = 14, kRstWidth = 4, kNumberWidth = 5, kGridWidth = 7;

// Replaces the extension: "/a/log.bin" gives "/a/log.dta". A dot before the last slash belongs to
// a directory, so "/a.b/log" has no extension and comes back unchanged.
std::string dtaPathOf(const std::string& binPath)
{
    const size_t slash = binPath.rfind('/');
    const size_t dot = binPath.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return binPath;
    return binPath.substr(0, dot) + ".dta";
}

// A NUL-terminated text of the station record, at most the field's size less one.
template <size_t N> void copyStationText(char (&field)[N], const uint8_t* dta, size_t at)
{
    const char* text = reinterpret_cast<const char*>(dta + at);
    // Two limits apply: the room in the field less its NUL, and the bytes left in the station
    // record, so that a text without a NUL is not read past the end.
    const size_t n = strnlen(text, std::min(N - 1, EDITEST_STATION_SIZE - at));
    std::memset(field, 0, N);
    std::memcpy(field, text, n);
}

// Splits at blanks and tabs. The first NUL ends the text, and whatever follows it in the record is
// not read.
std::vector<std::string> tokensOf(std::string_view bytes)
{
    std::vector<std::string> tokens;
    size_t at = 0;
    while (at < bytes.size()) {
        while (at < bytes.size() && (bytes[at] == ' ' || bytes[at] == '\t'))
            ++at;
        const size_t start = at;
        while (at < bytes.size() && bytes[at] != ' ' && bytes[at] != '\t' && bytes[at] != '\0')
            ++at;
        if (at > start)
            tokens.emplace_back(bytes.substr(start, at - start));
        if (at < bytes.size() && bytes[at] == '\0')
            break;
    }
    return tokens;
}

// The number at a position of a token, kept within what a date or a time can be made of.
int numberAt(const std::string& text, size_t at)
{
    // A missing or short token gives 0 instead of a read behind its end.
    if (at >= text.size())
        return 0;
    // strtol stops at the first character that is no digit, so "25-12-03" read at 0, 3 and 6 gives
    // 25, 12 and 3.
    const long value = std::strtol(text.c_str() + at, nullptr, 10);
    return int(std::clamp(value, -100000L, 100000L));
}

// The length is bounded by the array, so a field without a NUL gives its full width and no more.
template <size_t N> std::string fieldText(const char (&field)[N]) { return std::string(field, strnlen(field, N)); }

std::string cut(const std::string& text, size_t n) { return text.substr(0, n); }

// One ".bin" record made into a QSO; false for a record that has no meaning (short, or
// a band code the format does not have).
bool readRecord(std::string_view bytes, int contestId, tagQSO_v4& q)
{
    // Only the last piece of a file can be short, when the size is not a multiple of the record.
    if (bytes.size() < EDITEST_RECORD_SIZE)
        return false;
    // Taken as unsigned so that a byte above 0x7F is a large code, refused as unknown, and not a
    // negative number.
    const int code = static_cast<unsigned char>(bytes[kBandCodeAt]);
    const int band = IMPORT_editestBandOf(code, contestId);
    if (band < 0)
        return false;
    // Only the columns before the band code are split; the code and the filler are not text. The
    // tokens are date, time, call, report sent, report received, number received, second received
    // field, running number and serial sent; the running number is not used.
    std::vector<std::string> t = tokensOf(bytes.substr(0, kBandCodeAt));
    t.resize(9); // an all-blank field gives no token: the fields after it move up
    struct tm utc {};
    utc.tm_mday = numberAt(t[0], 0);
    utc.tm_mon = numberAt(t[0], 3) - 1;
    const int year = numberAt(t[0], 6);
    utc.tm_year = year < 80 ? year + 100 : year; // 00 to 79 are 2000 to 2079
    utc.tm_hour = numberAt(t[1], 0);
    utc.tm_min = numberAt(t[1], 3);
    char hhmm[32];
    // The buffer is larger than "HH:MM" because damaged numbers of up to 100000 can also arrive
    // here.
    std::snprintf(hhmm, sizeof hhmm, "%02d:%02d", utc.tm_hour, utc.tm_min);
    TOOLS_copyField(q.szTime, hhmm);
    q.lgmtTime = TOOLS_makeTime(utc);
    TOOLS_copyField(q.szLoggedCall, cut(t[2], 13).c_str());
    TOOLS_copyField(q.szRstSent, cut(t[3], 3).c_str());
    // The log keeps report and number in one field: "59" and "001" become "59001". The export
    // takes them apart again with TOOLS_splitReport.
    TOOLS_copyField(q.szRcvd, (cut(t[4], 10) + cut(t[5], 10)).c_str());
    // The record has no mode, so the length of the report sent decides: "59" gives SSB, "599"
    // gives CW. It must be known before the default frequency is looked up.
    q.nModeID = std::strlen(q.szRstSent) < 3 ? QX_MODE_SSB : QX_MODE_CW;
    TOOLS_copyField(q.szRcvd2, cut(t[6], 9).c_str());
    q.nSerialSent = std::atoi(t[8].c_str());
    q.nBandID = band;
    q.dwFrequency = RULES_getDefaultFrequency(band, q.nModeID);
    TOOLS_copyField(q.szStationName, "EDITEST");
    return true;
}

// A text right-aligned in its field; a longer text is cut to the field, so that it never
// runs into the next one.
void putField(char* at, size_t width, const char* text)
{
    // "599" in a field of 4 becomes one blank and the three digits. No NUL is written, as the next
    // column follows directly.
    const size_t n = std::min(std::strlen(text), width);
    std::memset(at, ' ', width - n);
    std::memcpy(at + width - n, text, n);
}

void putNumber(char* at, size_t width, int value)
{
    // Sixteen characters hold any 32-bit number with its sign and NUL; putField then fits it to
    // the column.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    putField(at, width, text);
}

} // namespace

// Turns the kind byte of the station file into a contest id by way of the rules: the first
// DXpedition row with the same Editest value wins. 0 means that the kind is outside the table, has
// no counterpart, or that no row carries it.
int IMPORT_editestContestOf(int kind)
{
    // The contest kinds of the Editest station file, as the file format numbers them.
    using qxf::editest;
    static const editest kKinds[] = {editest::REF_THF, editest::DEFAULT,  editest::THF_EU,
                                     editest::THF_EU,  editest::IARU_CW,  editest::THF_EU_GRIDSQUARE,
                                     editest::THF_EU,  editest::IARU_VHF, editest::IARU_UHF,
                                     editest::THF_EU,  editest::REF_HF,   editest::REF_HF,
                                     editest::THF_EU};
    if (kind < 0 || kind >= int(std::size(kKinds)) || kKinds[kind] == editest::DEFAULT)
        return 0;
    for (int row = 0; row < RULES_getDxpeditionRowCount(); ++row) {
        const int id = RULES_getDxpeditionKey(row);
        if (RULES_getLogFacts(id).editest == kKinds[kind])
            return id;
    }
    return 0;
}

int IMPORT_editestBandOf(int code, int contestId)
{
    static const int kHf[kBandCodeCount] = {2, 3, 5, 7, 9, 9};
    static const int kVhf[kBandCodeCount] = {12, 14, 16, 17, 19, 20};
    // Checked before the contest is looked at, so a bad code is refused even where the band is
    // fixed.
    if (code < 0 || code >= kBandCodeCount)
        return -1;
    switch (RULES_getLogFacts(contestId).editest) {
    case qxf::editest::IARU_VHF:
        return 12; // the contest is held on 2 m only
    case qxf::editest::REF_HF:
        // The same code means another band in each table: code 2 is band 5 on HF and band 16 on
        // VHF. On HF the codes 4 and 5 both give band 9.
        return kHf[code];
    default:
        return kVhf[code];
    }
}

int IMPORT_editest2Qx(const std::string& binPath, const std::string& given)
{
    const std::string logPath = IMPORT_logPathOf(given);
    // Both source files are checked against the target, since the ".dta" file is read as well.
    if (!IMPORT_checkTarget(binPath, logPath) || !IMPORT_checkTarget(dtaPathOf(binPath), logPath))
        return 0;
    std::FILE* bin = std::fopen(binPath.c_str(), "rb");
    if (!bin) {
        const CLastError error;
        error.Show("[IMPORT_editest2Qx]\nProblem opening file, cause:", binPath.c_str(), IMPORT_ERROR_STYLE);
        return 0;
    }
    const int64_t size = IMPORT_fileSize(bin);
    std::string bytes(size_t(std::max<int64_t>(size, 0)), '\0');
    const bool readOk = size >= 0 && std::fread(bytes.data(), 1, bytes.size(), bin) == bytes.size();
    // The error is captured before fclose, which could overwrite the cause that the message has to
    // show.
    const CLastError readError;
    std::fclose(bin);
    if (!readOk) {
        readError.Show("[IMPORT_editest2Qx]\nProblem reading file, cause:", binPath.c_str(), IMPORT_ERROR_STYLE);
        return 0;
    }
    // Written beside the target and renamed into place at the end: a failure leaves
    // nothing behind.
    CAtomicFile out;
    if (!out.Open(logPath)) {
        const CLastError error;
        error.Show("[IMPORT_editest2Qx]\nProblem opening file, cause:", given.c_str(), IMPORT_ERROR_STYLE);
        return 0;
    }

    tagLOG_HEADER header {};
    // The station file is optional. When it is missing or shorter than a full station record, the
    // header stays empty and the user fills it in the settings dialog.
    if (std::FILE* dta = std::fopen(dtaPathOf(binPath).c_str(), "rb")) {
        uint8_t station[EDITEST_STATION_SIZE];
        const bool whole = std::fread(station, 1, sizeof station, dta) == sizeof station;
        std::fclose(dta);
        if (whole) {
            // Byte 210 holds the contest kind and byte 212 the mode, where 0 is phone and anything
            // else CW.
            header.nContestId = IMPORT_editestContestOf(station[210]);
            if (header.nContestId == 0) {
                platform::messageBox(
                    APP_string(57631, "Import not possible:\nThis contest is not supported by QX!"), "Quoxtera",
                    IMPORT_ERROR_STYLE);
                return 0;
            }
            header.nModeCategoryId = station[212] == 0 ? QX_MODECATEGORY_PHONE : QX_MODECATEGORY_CW;
            copyStationText(header.szMyCall, station, 0);
            copyStationText(header.szSentExchange, station, 13);
            copyStationText(header.szMyGrid, station, 16);
            copyStationText(header.szName, station, 23);
            copyStationText(header.szAddress1, station, 73);
            // The file keeps this address line in two parts, at 123 and 130, which are joined with
            // a blank into one field.
            char first[60] = {}, second[60] = {};
            copyStationText(first, station, 123);
            copyStationText(second, station, 130);
            TOOLS_copyField(header.szAddress3, (std::string(first) + " " + second).c_str());
            copyStationText(header.szOperators, station, 160);
        }
    }
    // A header without a version text would be refused when the log is opened.
    // The log layout's stamp, not the program's version: the opening checks it.
    TOOLS_copyField(header.szVersion, LOG_VERSION_TEXT);
    // A cancelled dialog returns before any commit, so the target is not touched.
    if (!LOG_contestSettingsDialog(&header, 0))
        return 0;

    // Rounded up, so a file of two and a half records counts as three; readRecord then refuses the
    // half one.
    const size_t count = (bytes.size() + EDITEST_RECORD_SIZE - 1) / EDITEST_RECORD_SIZE;
    bool written = out.Write(&header, sizeof header);
    CProgressScope progress(APP_string(57632, "Converting file..."), APP_string(57628, "In progress..."), int(count));
    const std::string_view all(bytes);
    for (size_t k = 0; written && k < count; ++k) {
        progress.Step();
        tagQSO_v4 q {};
        // A record that can't be read is left out without a message, and the conversion goes on.
        if (readRecord(all.substr(k * EDITEST_RECORD_SIZE, EDITEST_RECORD_SIZE), header.nContestId, q))
            written = out.Write(&q, sizeof q);
    }
    if (!written || !out.Commit()) {
        const CLastError error;
        error.Show("[IMPORT_editest2Qx]\nProblem writing file, cause:", logPath.c_str(), IMPORT_ERROR_STYLE);
        return 0;
    }
    return 1;
}

int IMPORT_Qx2Editest(const std::string& logPath, const std::string& binPath)
{
    if (!IMPORT_checkTarget(logPath, binPath))
        return 0;
    if (!IMPORT_confirmOverwrite(binPath))
        return 0;
    platform::messageBox(APP_string(57849, "The \".dta\" file will not be generated during export."), "Quoxtera",
                         platform::MB_OK | platform::MB_ICONWARNING);
    std::FILE* in = std::fopen(logPath.c_str(), "rb");
    if (!in) {
        const CLastError error;
        error.Show("[IMPORT_Qx2Editest]\nProblem opening file, cause:", logPath.c_str(), IMPORT_ERROR_STYLE);
        return 0;
    }
    const int64_t count = IMPORT_recordCountOfLog(IMPORT_fileSize(in), logPath);
    if (count < 0) {
        std::fclose(in);
        return 0;
    }
    CAtomicFile out;
    if (!out.Open(binPath)) {
        const CLastError error;
        error.Show("[IMPORT_Qx2Editest]\nProblem opening file, cause:", binPath.c_str(), IMPORT_ERROR_STYLE);
        std::fclose(in);
        return 0;
    }
    CProgressScope progress(APP_string(57632, "Converting file..."), APP_string(57628, "In progress..."), int(count));
    // The QSO records begin directly behind the header.
    std::fseek(in, long(LOG_HEADER_SIZE), SEEK_SET);
    bool written = true;
    char date[40] = "";
    tagQSO_v4 q;
    // Reading ends at the first incomplete record; whether that was the end of the file or an
    // error is asked after the loop.
    for (int number = 1; written && std::fread(&q, 1, sizeof q, in) == sizeof q; ++number) {
        progress.Step();
        struct tm utc {};
        // Day, month and two-digit year, the order readRecord expects: tm_year 103 is written as
        // "03", which the import takes back as 2003.
        if (OUTPUT_utc(q.lgmtTime, utc))
            std::snprintf(date, sizeof date, "%02d-%02d-%02d", utc.tm_mday, utc.tm_mon + 1, utc.tm_year % 100);
        // A record of a damaged file may hold its texts without their NUL.
        const std::string received = fieldText(q.szRcvd);
        // Each part can be as long as the whole received text, so both buffers hold the full field
        // and a NUL.
        char report[sizeof q.szRcvd + 1] = {}, rest[sizeof q.szRcvd + 1] = {};
        TOOLS_splitReport(received.c_str(), report, rest, q.nModeID);
        char record[EDITEST_RECORD_SIZE];
        // The pointer moves on by each column's width; order and widths must stay those that
        // readRecord splits, and nine columns bring it to the band code.
        char* at = record;
        putField(at, kDateWidth, date), at += kDateWidth;
        putField(at, kTimeWidth, fieldText(q.szTime).c_str()), at += kTimeWidth;
        putField(at, kCallWidth, fieldText(q.szLoggedCall).c_str()), at += kCallWidth;
        putField(at, kRstWidth, fieldText(q.szRstSent).c_str()), at += kRstWidth;
        putField(at, kRstWidth, report), at += kRstWidth;
        putField(at, kNumberWidth, rest), at += kNumberWidth;
        putField(at, kGridWidth, fieldText(q.szRcvd2).c_str()), at += kGridWidth;
        // The running number counts the records of the log from 1, apart from the serial sent in
        // the next column.
        putNumber(at, kNumberWidth, number), at += kNumberWidth;
        putNumber(at, kNumberWidth, q.nSerialSent), at += kNumberWidth;
        *at++ = char(TOOLS_getEditestBandCode(q.nBandID));
        // The bytes behind the band code are filled so that no uninitialised part of the buffer
        // reaches the file.
        std::memset(at, kFiller, record + sizeof record - at);
        written = out.Write(record, sizeof record);
    }
    // Asked before fclose, after which the stream may no longer be used.
    const bool readFailed = std::ferror(in) != 0;
    std::fclose(in);
    // A read error prevents the commit, so a partly read log does not replace an existing ".bin"
    // file.
    if (readFailed || !written || !out.Commit()) {
        const CLastError error;
        error.Show(readFailed ? "[IMPORT_Qx2Editest]\nProblem reading file, cause:"
                              : "[IMPORT_Qx2Editest]\nProblem writing file, cause:",
                   (readFailed ? logPath : binPath).c_str(), IMPORT_ERROR_STYLE);
        return 0;
    }
    return 1;
}
