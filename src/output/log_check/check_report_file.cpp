/*
 * Gives the log checks their temporary files, their error box and the texts that describe a QSO.
 * Times are broken down in UTC, and band and mode ids are range-checked before the rules tables
 * are asked, so a damaged record yields an empty name.
 */
#include "output/log_check/check_report_file.h"

#include "foundation/last_error.h"
#include "log/store/qso_record.h"
#include "platform/message_box.h"
#include "rules/rules_access.h"
#include "rules/rules_tables.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

std::string CHECKFILE_tempFolder()
{
    const char* folder = std::getenv("TMPDIR");
    return folder && *folder ? std::string(folder) : std::string("/tmp");
}

std::string CHECKFILE_makeTemp(const char* suffix)
{
    const std::string s = suffix ? suffix : "";
    std::string path = CHECKFILE_tempFolder() + "/QX_XXXXXX" + s;
    // mkstemps creates the file and writes the chosen name into path. The descriptor is closed at
    // once but the file stays, so the caller must remove it.
    const int fd = ::mkstemps(path.data(), int(s.size()));
    if (fd < 0)
        return {};
    ::close(fd);
    return path;
}

// The reason comes from errno, so call this before anything that could overwrite it.
void CHECKFILE_showOpenError(const char* function, const std::string& path)
{
    CLastError error;
    error.FormatText();
    error.Show((std::string("[") + function + "]\nProblem opening file, cause:").c_str(), path.c_str(),
               platform::MB_OK | platform::MB_ICONERROR);
}

tagCHECK_QSO_TEXTS CHECKFILE_qsoTime(int64_t utc)
{
    const std::time_t when = std::time_t(utc);
    std::tm t{};
    gmtime_r(&when, &t);
    tagCHECK_QSO_TEXTS out{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, {}, {}};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", out.year, out.month, out.day);
    out.date = text;
    std::snprintf(text, sizeof text, "%02d:%02d", out.hour, out.minute);
    out.time = text;
    return out;
}

const char* CHECKFILE_bandName(int band)
{
    const char* name = band >= 0 && band < 28 ? RULES_getBandName(band) : nullptr;
    return name ? name : "";
}

std::string CHECKFILE_bandText(const tagQSO_v4& q)
{
    const char* band = CHECKFILE_bandName(q.nBandID);
    if (!RULES_isMixedMode())
        return band;
    // Band "20" with mode "CW" becomes " 20   CW", which keeps the columns aligned.
    const char* mode = q.nModeID >= 0 && q.nModeID < 8 ? RULES_getModeTextOf(q.nModeID, 0) : nullptr;
    char text[48];
    std::snprintf(text, sizeof text, "%3s %4s", band, mode ? mode : "");
    return text;
}

int CHECKFILE_isMarker(const tagQSO_v4& q, const char* ownCall)
{
    // The bounded comparison also copes with a callsign that fills its field without a terminator.
    return (q.dwFlags & QSO_FLAG_NOT_COUNTED) && ownCall && std::strncmp(q.szLoggedCall, ownCall, sizeof q.szLoggedCall) == 0;
}
