/*
 * Decides whether a log file may be read or rewritten with the current record layout.
 * HOUSEKEEPING_prepareRewrite first has the journal put back, then reads the header and turns the
 * three results of that read into yes or no, with one report for each kind of failure.
 */
#include "log/housekeeping/log_file_check.h"

#include "log/file/log_journal.h"
#include "log/file/log_versions.h"
#include "foundation/string_table.h"
#include "platform/message_box.h"

#include <cstdio>
#include <cstring>
#include <vector>

int HOUSEKEEPING_readLogHeader(const std::string& path, tagLOG_HEADER& header)
{
    std::memset(&header, 0, sizeof header);
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return -1;
    const size_t got = std::fread(&header, 1, sizeof header, f);
    std::fclose(f);
    // The last byte stays zero, so the version text ends even when the field in the file has no
    // NUL.
    char version[sizeof header.szVersion] = {};
    std::memcpy(version, header.szVersion, sizeof version - 1);
    // An older log has other record sizes: read as this layout it would give garbage QSOs.
    if (got != sizeof header || LOG_versionOfText(version) != 4)
        return 0;
    return 1;
}

void HOUSEKEEPING_reportNotCurrentLog(const std::string& path)
{
    platform::messageBox(path + "\n\nis not a log of this version of Quoxtera (open it once to convert it).\n\n"
                                "Operation canceled!",
                         "Quoxtera", platform::MB_OK | platform::MB_ICONERROR);
}

bool HOUSEKEEPING_prepareRewrite(const std::string& path, const char* caller, tagLOG_HEADER& header,
                                 const std::function<void()>& reportOpenError)
{
    // The order matters, as recovery may change the file the header is read from. When recovery
    // fails, header is not filled in and the caller's open error is reported.
    const int read = LOG_recoverJournal(path, caller) ? HOUSEKEEPING_readLogHeader(path, header) : -1;
    if (read < 0)
        reportOpenError();
    else if (read == 0)
        HOUSEKEEPING_reportNotCurrentLog(path);
    return read > 0;
}

std::string HOUSEKEEPING_formatText(unsigned id, const char* fallback, const std::string& text)
{
    const std::string format = APP_string(id, fallback);
    // Always enough for one "%s": "Error %s." with a 5-character text needs 12 characters and a
    // NUL, and gets 9 + 5 + 1 = 15 bytes.
    std::vector<char> out(format.size() + text.size() + 1);
    std::snprintf(out.data(), out.size(), format.c_str(), text.c_str());
    return out.data();
}
