// The recording tools: old-recording conversion, timestamps export, the log's recordings by
// station and the QSO extract.
#include "audio/recorder_tools.h"

#include "audio/recorder_engine.h"
#include "audio/recorder_state.h"
#include "foundation/fixed_field.h"
#include "foundation/file_utils.h"
#include "foundation/last_error.h"
#include "foundation/string_table.h"
#include "log/file/log_file.h"
#include "log/store/qso_record.h"
#include "platform/message_box.h"
#include "rules/rules_tables.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...)
{
    char buffer[2048];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    return buffer;
}

std::string stationOf(const tagQSO_v4& q) { return TOOLS_fieldText(q.szStationName, sizeof q.szStationName); }
std::string callOf(const tagQSO_v4& q) { return TOOLS_fieldText(q.szLoggedCall, sizeof q.szLoggedCall); }

// A system error box for a step on a file, errno taken from the failed call.
void showFileError(int error, const char* firstLine, const std::string& path)
{
    errno = error;
    CLastError e;
    e.Show(firstLine, path.c_str(), platform::MB_ICONERROR);
}

int64_t sizeOf(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? int64_t(st.st_size) : -1;
}

// The byte rate and first audio byte of a recording file; false when it is none of ours.
bool readRecordingFormat(const std::string& path, tagLIBMP3_TAG& tag, tagLIBMP3_FRAME_INFO& frame)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = LIBMP3_readTag(fd, tag) == 0 && LIBMP3_readFrameInfo(fd, frame) == 0;
    close(fd);
    return ok;
}

} // namespace

LIBMP3_QSO_LIST LIBMP3_logQsos()
{
    LIBMP3_QSO_LIST out;
    const int count = LOG_getQsoCount();
    out.reserve(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        out.push_back(LOG_getQso(i));
    return out;
}

// ---------------------------------------------------------------------------------------
// Conversion of a previous-version recording.

bool LIBMP3_convert3to4(const std::string& source, const std::string& target)
{
    if (!TOOLS_fileExists(source) || TOOLS_isDirectory(source, 0)) {
        LIBMP3_showError(format("LIBMP3_convert3to4: could not find '%s'.", source.c_str()));
        return false;
    }
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    if (target.empty() || target.back() == '/' || (folder != "/" && !TOOLS_isDirectory(folder, 0))) {
        LIBMP3_showError("LIBMP3_convert3to4: could not find target directory.");
        return false;
    }
    // Copying a file onto itself would leave nothing to convert from and change the source.
    std::error_code same;
    if (std::filesystem::equivalent(source, target, same)) {
        showFileError(EINVAL, "LIBMP3_convert3to4: could not copy file, cause:", "");
        return false;
    }
    std::error_code copied;
    std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing, copied);
    if (copied) {
        showFileError(copied.value(), "LIBMP3_convert3to4: could not copy file, cause:", "");
        return false;
    }
    const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        showFileError(errno, "LIBMP3_convert3to4: could not open file for reading, cause:", source);
        return false;
    }
    const int out = open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (out < 0) {
        showFileError(errno, "LIBMP3_convert3to4: could not open file for writing, cause:", source);
        close(in);
        return false;
    }
    tagLIBMP3_TAG tag{};
    tagLIBMP3_FRAME_INFO frame{};
    if (LIBMP3_readTag(in, tag) != 0 || tag.firstRecordPos == 0 || tag.firstRecordPos >= tag.tagEnd ||
        LIBMP3_readFrameInfo(in, frame) != 0) {
        close(in);
        close(out);
        LIBMP3_showError("LIBMP3_convert3to4: could not detect QX MP3 header.\nIs is an MP3 file made by QX v3?");
        return false;
    }
    // The new records and their closing record must stay before the first audio byte.
    const uint32_t room = (tag.tagEnd - tag.firstRecordPos) / LIBMP3_SYNC_RECORD_SIZE;
    const uint32_t limit = room == 0 ? 0 : std::min(LIBMP3_CONVERTED_RECORD_LIMIT, room - 1);
    uint32_t written = 0, leftOut = 0;
    bool ok = room > 0;
    for (uint32_t i = 0; ok && i < LIBMP3_OLD_RECORD_COUNT; ++i) {
        tagLIBMP3_TIME_SYNC_V3 old{};
        if (pread(in, &old, sizeof old, off_t(tag.firstRecordPos) + off_t(i) * LIBMP3_OLD_RECORD_SIZE) !=
            ssize_t(sizeof old))
            continue;
        if (old.kind == 0)
            break;
        if (written >= limit) {
            ++leftOut;
            continue;
        }
        tagLIBMP3_TIME_SYNC record{int64_t(old.time), old.offset, old.kind};
        ok = pwrite(out, &record, sizeof record, off_t(tag.firstRecordPos) + off_t(written) * LIBMP3_SYNC_RECORD_SIZE) ==
             ssize_t(sizeof record);
        written += ok ? 1 : 0;
    }
    if (ok) {
        const tagLIBMP3_TIME_SYNC end{};
        ok = pwrite(out, &end, sizeof end, off_t(tag.firstRecordPos) + off_t(written) * LIBMP3_SYNC_RECORD_SIZE) ==
             ssize_t(sizeof end);
    }
    const int writeError = errno;
    close(in);
    if (close(out) != 0)
        ok = false;
    if (!ok) {
        showFileError(writeError, "LIBMP3_convert3to4: could not write file, cause:", target);
        return false;
    }
    if (leftOut > 0)
        platform::messageBox(format("%u time records of '%s' did not fit in the converted table and were left out "
                                    "(the first %u were converted).",
                                    leftOut, source.c_str(), written),
                             "Quoxtera", platform::MB_OK | platform::MB_ICONWARNING);
    return true;
}

// ---------------------------------------------------------------------------------------
// Timestamps export.

bool LIBMP3_dumpRecordings(const LIBMP3_QSO_LIST& qsos, int format, const std::string& path,
                           const std::string& contestName, const std::string& tableName,
                           const std::function<void(int)>& progress)
{
    std::map<std::string, int> stations;
    for (const tagQSO_v4* q : qsos)
        stations[stationOf(*q)] = 0;

    // Written whole beside the target, then renamed over it.
    const std::string temporary = path + ".tmp";
    FILE* f = std::fopen(temporary.c_str(), "w");
    if (!f) {
        showFileError(errno, "LIBMP3_dumpRecordings\nProblem opening file, cause:", path);
        return false;
    }
    const bool sql = format == LIBMP3_EXPORT_SQL;
    if (!sql) {
        std::fprintf(f, "#\n# Timestamps file generated by Quoxtera - DO NOT EDIT -\n#\n# VERSION %d\n#\n", 100);
    } else {
        std::fprintf(f, "-- Uncomment the following lines if you want to create the table structure:\n");
        std::fprintf(f, "-- CREATE TABLE `%s` (\n", tableName.c_str());
        for (const char* line : {"--   `id` int(10) unsigned NOT NULL auto_increment,",
                                 "--   `callsign` varchar(16) NOT NULL,", "--   `band` varchar(10) NOT NULL,",
                                 "--   `mode` varchar(10) NOT NULL,", "--   `station_name` varchar(16) NOT NULL,",
                                 "--   `ct_name` varchar(255) NOT NULL,", "--   `file_name` varchar(255) NOT NULL,",
                                 "--   `fpos` bigint(20) NOT NULL,", "--   PRIMARY KEY  (`id`),",
                                 "--   KEY `callsign` (`callsign`),", "--   KEY `ct_name` (`ct_name`),",
                                 "--   KEY `band` (`band`)", "-- );", ""})
            std::fprintf(f, "%s\n", line);
        std::fprintf(f, "INSERT INTO `%s` (`callsign`, `band`, `mode`, `station_name`, `ct_name`, `file_name`, "
                        "`fpos`) VALUES\n",
                     tableName.c_str());
    }
    if (progress)
        progress(int(stations.size()) * int(qsos.size() / 50));

    bool firstRow = true;
    for (const auto& [station, unused] : stations) {
        const bool found = LIBMP3_selectStation(station);
        std::string fileName;
        int currentFile = -1;
        tagLIBMP3_TAG tag{};
        tagLIBMP3_FRAME_INFO frame{};
        int examined = 0;
        for (const tagQSO_v4* q : qsos) {
            if (++examined % 50 == 0 && progress)
                progress(-1);
            if (stationOf(*q) != station)
                continue;
            long position = -1;
            tagLIBMP3_TIME_SYNC_EX entry{};
            if (found && LIBMP3_findTimeSync(q->lgmtTime, entry)) {
                if (entry.fileNumber != currentFile) {
                    std::string file;
                    LIBMP3_makeFileName(entry.fileNumber, nullptr, file);
                    std::string folder;
                    TOOLS_splitPath(file, folder, fileName);
                    currentFile = readRecordingFormat(file, tag, frame) ? entry.fileNumber : -1;
                }
                const int64_t seconds = q->lgmtTime - entry.time;
                if (currentFile >= 0 && seconds >= 0)
                    position = long(seconds * frame.bytesPerSecond + entry.offset);
            }
            const std::string call = callOf(*q);
            const char* band = RULES_getBandName(q->nBandID);
            const char* mode = RULES_getModeText(q->nModeID, -1);
            if (!sql) {
                std::fprintf(f, "\"%s\" \"%s\" \"%s\" \"%s\" \"%s\" %ld\n", call.c_str(), band ? band : "",
                             mode ? mode : "", station.c_str(), fileName.c_str(), position);
            } else {
                std::fprintf(f, "%s('%s', '%s', '%s', '%s', '%s', '%s', %ld)", firstRow ? "" : ",\n", call.c_str(),
                             band ? band : "", mode ? mode : "", station.c_str(), contestName.c_str(), fileName.c_str(),
                             position);
            }
            firstRow = false;
        }
    }
    if (sql)
        std::fprintf(f, ";\n");
    const bool written = std::ferror(f) == 0;
    const int error = errno;
    if (std::fclose(f) != 0 || !written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        showFileError(written ? errno : error, "LIBMP3_dumpRecordings\nProblem writing file, cause:", path);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// The log's recordings by station.

bool LIBMP3_isRecordingFileName(const std::string& name)
{
    const size_t n = name.size();
    return n > 8 && name.compare(n - 4, 4, ".mp3") == 0 && name[n - 8] == '-' &&
           std::all_of(name.end() - 7, name.end() - 4, [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<tagLIBMP3_RECORDING_STATION> LIBMP3_listRecordingStations(int year)
{
    tagLIBMP3_STATE& s = LIBMP3_state();
    std::vector<tagLIBMP3_RECORDING_STATION> out;
    std::string dir = s.folder;
    if (dir.empty())
        return out;
    if (dir.back() != '/')
        dir += '/';
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (const dirent* e = readdir(d))
            if (e->d_type != DT_DIR && LIBMP3_isRecordingFileName(e->d_name))
                names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const int fd = open((dir + name).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        tagLIBMP3_TAG tag{};
        const bool read = LIBMP3_readTag(fd, tag) == 0;
        close(fd);
        const int number = std::atoi(name.substr(name.size() - 7, 3).c_str());
        if (!read || s.performer != tag.performer || LIBMP3_makeTitle(s.titleKind, s.titleCategory, number) != tag.title ||
            tag.year != int16_t(year))
            continue;
        if (std::none_of(out.begin(), out.end(), [&](const auto& st) { return st.name == tag.album; }))
            out.push_back({tag.album, name.substr(0, name.size() - 8) + ".qx4"});
    }
    return out;
}

std::string LIBMP3_sizeText(uint64_t bytes)
{
    if (bytes > 1048576)
        return format("%0.0f%s", double(bytes) / 1048576.0, APP_string(58742, "MB").c_str());
    return format("%0.0f%s", double(bytes) / 1024.0, APP_string(58744, "kB").c_str());
}

std::string LIBMP3_durationText(int32_t seconds)
{
    const int h = seconds / 3600, m = seconds % 3600 / 60, sec = seconds % 60;
    if (h > 0)
        return format("%02dh%02d'%02d\"", h, m, sec);
    if (m > 0)
        return format("%02d'%02d\"", m, sec);
    return format("%02d\"", sec);
}

std::vector<tagLIBMP3_RECORDING_FILE> LIBMP3_listRecordingFiles(const std::string& logName)
{
    std::vector<tagLIBMP3_RECORDING_FILE> out;
    if (logName.empty())
        return out;
    LIBMP3_TIME_SYNC_LIST list;
    LIBMP3_listTimeSyncs(logName.c_str(), list);
    int number = -1;
    bool runOpen = false;
    for (const tagLIBMP3_TIME_SYNC_EX& e : list) {
        if (e.fileNumber != number) {
            number = e.fileNumber;
            runOpen = false;
            tagLIBMP3_RECORDING_FILE file;
            std::string path;
            LIBMP3_makeFileName(number, logName.c_str(), path);
            TOOLS_splitPath(path, file.folder, file.fileName);
            if (!file.folder.empty() && file.folder.back() == '/')
                file.folder.pop_back();
            const int64_t size = sizeOf(path);
            file.sizeText = LIBMP3_sizeText(uint64_t(std::max<int64_t>(size, 0)));
            if (const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
                tagLIBMP3_FRAME_INFO frame{};
                if (lseek(fd, std::max<int64_t>(size - 4096, 0), SEEK_SET) >= 0 && LIBMP3_readFrameInfo(fd, frame) == 0)
                    file.encoding = format("%d kBit/s, %d Hz, %s", int(frame.bitRate / 1000), int(frame.sampleRate),
                                           frame.channelMode == 3 ? "Mono" : "Stereo");
                close(fd);
            }
            out.push_back(std::move(file));
        }
        if (e.kind & LIBMP3_SYNC_START) {
            out.back().runs.push_back({e.time, e.seconds});
            runOpen = true;
        } else if (runOpen) {
            out.back().runs.back().duration += e.seconds;
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------
// QSO extract.

int LIBMP3_extractQsoIndex(const tagQSO_v4* entry, int cursorIndex, int qsoCount)
{
    if (!entry)
        return -1;
    if (entry->szLoggedCall[0] != '\0')
        return cursorIndex;
    return cursorIndex >= 1 && cursorIndex == qsoCount ? cursorIndex - 1 : -1;
}

std::string LIBMP3_extractFileName(const tagQSO_v4& qso)
{
    char call[14];
    TOOLS_makeFileNameFromCall(callOf(qso).c_str(), call, sizeof call);
    const char* band = RULES_getBandName(qso.nBandID);
    const char* mode = RULES_getModeText(qso.nModeID, -1);
    return format("%s@%s%s", call, band ? band : "", mode ? mode : "");
}

int LIBMP3_extractQso(const LIBMP3_QSO_LIST& qsos, int index, int before, int after, const std::string& destination)
{
    if (index < 0 || size_t(index) >= qsos.size())
        return 1;
    const tagQSO_v4& qso = *qsos[size_t(index)];
    const std::string station = stationOf(qso);
    int64_t start = qso.lgmtTime - 30;
    for (int i = index - 1; i >= 0; --i)
        if (stationOf(*qsos[size_t(i)]) == station) {
            start = std::max(start, qsos[size_t(i)]->lgmtTime);
            break;
        }
    start -= before;

    std::string recording;
    int64_t position = 0;
    uint32_t bytesPerSecond = 0;
    if (!LIBMP3_locateAudio(station.c_str(), start, recording, position, bytesPerSecond)) {
        platform::messageBox(APP_string(58892, "No record found for this QSO."), "Quoxtera",
                             platform::MB_OK | platform::MB_ICONERROR);
        return 1;
    }
    int64_t end = position + int64_t(bytesPerSecond) * (qso.lgmtTime + after - start);

    const int in = open(recording.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        showFileError(errno, "LIBMP3_extractQso: could not open file for reading, cause:", recording);
        return 2;
    }
    // The cut runs from frame to frame, so that every player takes the file.
    tagLIBMP3_TAG tag{};
    tagLIBMP3_FRAME_INFO frame{};
    if (LIBMP3_readTag(in, tag) == 0 && LIBMP3_readFrameInfo(in, frame) == 0) {
        const int64_t length = LIBMP3_fileLength(in);
        if (const int64_t at = LIBMP3_findFrameStart(in, position, frame); at >= 0)
            position = at;
        end = std::min(end, length);
        if (const int64_t at = LIBMP3_findFrameStart(in, end, frame); at >= 0)
            end = at;
    }
    const std::string temporary = destination + ".tmp";
    const int out = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        showFileError(errno, "LIBMP3_extractQso: could not create file, cause:", destination);
        close(in);
        return 2;
    }
    bool ok = true;
    char piece[1024];
    for (int64_t at = position; ok && at < end;) {
        const ssize_t got = pread(in, piece, size_t(std::min<int64_t>(end - at, int64_t(sizeof piece))), off_t(at));
        if (got <= 0)
            break;
        ok = write(out, piece, size_t(got)) == got;
        at += got;
    }
    const int error = errno;
    close(in);
    if (close(out) != 0)
        ok = false;
    if (!ok || std::rename(temporary.c_str(), destination.c_str()) != 0) {
        showFileError(ok ? errno : error, "LIBMP3_extractQso: could not write file, cause:", destination);
        std::remove(temporary.c_str());
        return 2;
    }
    return 0;
}
