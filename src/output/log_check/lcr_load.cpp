/*
 * Brings a log-check report to the installed viewer, from a local file or from a URL. Downloading
 * ends in LCR_loadFile, which checks that the file can be read, runs the pre-processor its format
 * asks for and then calls the viewer. A pre-processor writes a temporary file and records its path
 * through LCR_setPreprocessedFile; LCR_loadFile picks it up from there and deletes it once the
 * viewer returns. Failures are reported in a message box where they occur, so callers only need to
 * stop.
 */
#include "output/log_check/lcr_load.h"

#include "platform/hook_default.h"
#include "foundation/last_error.h"
#include "foundation/regexp/reg_exp.h"
#include "foundation/system_services.h"
#include "output/log_check/check_report_file.h"
#include "rules/lcr_template.h"
#include "platform/message_box.h"
#include "refdata/download/download_http_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// Without a window the report is read and shown nowhere.
void showNowhere(const std::string&, const std::string&, const std::string&) {}

// A static inside a function is built on first use, so a viewer can be installed during start-up
// whatever the order in which other files' statics are initialised.
LcrViewer& viewer()
{
    static LcrViewer v = showNowhere;
    return v;
}

// One line of a report, as the readers see it: the line end and anything from the first
// CR on cut off.
bool readLine(std::istream& in, std::string& line)
{
    if (!std::getline(in, line))
        return false;
    const size_t cr = line.find('\r');
    if (cr != std::string::npos)
        line.resize(cr);
    return true;
}

// Opens the input and a fresh temporary output; false after the message on failure.
bool openPair(const char* function, const char* path, std::ifstream& in, std::ofstream& out, std::string& temp)
{
    in.open(path ? path : "", std::ios::binary);
    if (!in) {
        CHECKFILE_showOpenError(function, path ? path : "");
        return false;
    }
    temp = CHECKFILE_makeTemp(nullptr);
    if (!temp.empty())
        out.open(temp, std::ios::binary | std::ios::trunc);
    // Covers both a name that could not be created and a created file that would not open. The
    // message comes before the removal because the removal could change errno.
    if (temp.empty() || !out) {
        CHECKFILE_showOpenError(function, temp.empty() ? CHECKFILE_tempFolder() + "/QX_XXXXXX" : temp);
        if (!temp.empty())
            std::remove(temp.c_str());
        return false;
    }
    return true;
}

// Ends a pre-processor's output. Closing flushes the buffer, and a write error from any earlier
// line remains in the stream's state, so one test after the close is enough. The path is recorded
// only on success; otherwise the partial file is removed.
bool finish(std::ofstream& out, const std::string& temp, const char* function)
{
    out.close();
    if (!out) {
        CHECKFILE_showOpenError(function, temp);
        std::remove(temp.c_str());
        return false;
    }
    LCR_setPreprocessedFile(temp);
    return true;
}

} // namespace

void LCR_setViewer(LcrViewer v) { HOOK_install(viewer(), std::move(v), showNowhere); }

// Copies text outside the callsign results block unchanged and rewrites the entries inside it. An
// entry is a run of non-empty lines closed by a blank one, and its kind shows only in its last
// line, so lines are held back until the blank line arrives.
int LCR_preprocessIaruHf(const char* path)
{
    std::ifstream in;
    std::ofstream out;
    std::string temp;
    if (!openPair("LCR_preprocessIaruHf", path, in, out, temp))
        return 1;
    CRegExp blockStart("^CALLSIGN CHECK RESULTS");
    CRegExp qsoLine("^( |\\d)\\d\\d(CW|SSB)\\b+\\i+ is");
    CRegExp possible("^Possible");
    CRegExp callLine("^\\i\\i+");
    CRegExp blockEnd("^You had \\d+ calls in your log");
    std::string line, p1, p2, p3;
    bool inBlock = false;
    while (readLine(in, line)) {
        if (!inBlock) {
            out << line << '\n';
            inBlock = blockStart.Match(line);
            continue;
        }
        if (!line.empty() && line[0] == '-') {
            out << line << '\n';
        } else if (blockEnd.Match(line)) {
            out << line << '\n';
            inBlock = false;
        } else if (!line.empty()) {
            // Keeps the latest three lines, p1 being the newest. Older lines of a longer entry
            // fall out.
            p3 = std::move(p2);
            p2 = std::move(p1);
            p1 = line;
        } else {
            // Decides the entry by its last line. Each branch puts out a fixed word or layout for
            // the template to match, and an entry that fits none of them leaves just the blank
            // line.
            if (possible.Match(p1)) {
                out << p2 << '\n' << "Unique - " << p1 << '\n';
            } else if (qsoLine.Match(p1)) {
                out << p1 << '\n';
                size_t at;
                // A p1 ending in "The correct call is X" is written whole, then again as "Bad Call
                // - The correct call is X". With neither phrase present the QSO is marked
                // "Unique".
                if ((at = p1.find("The correct country")) != std::string::npos)
                    out << "Bad country - " << p1.substr(at) << '\n';
                else if ((at = p1.find("The correct call")) != std::string::npos)
                    out << "Bad Call - " << p1.substr(at) << '\n';
                else
                    out << "Unique" << '\n';
            } else if (callLine.Match(p1)) {
                out << p3 << '\n' << p2 << ' ' << p1 << '\n';
            }
            // Cleared so that a second blank line in a row does not put out the same entry again.
            p1.clear();
            p2.clear();
            p3.clear();
            out << '\n';
        }
    }
    return finish(out, temp, "LCR_preprocessIaruHf") ? 0 : 1;
}

// Reshapes an HTML table so that a cell starts its own line and the spans following it are joined
// to it. The lines "<td>A", "<span>B", "<td>C" come out as "<td>A<span>B" and "<td>C".
int LCR_preprocessLx(const char* path)
{
    std::ifstream in;
    std::ofstream out;
    std::string temp;
    if (!openPair("LCR_preprocessLx", path, in, out, temp))
        return 1;
    CRegExp cellStart("^ (<td)");
    CRegExp twoCells("<td.*(<td).*");
    CRegExp span("^<span");
    std::string line, rest, joined;
    bool pending = false;
    for (;;) {
        // The part split off an earlier line is handled before more input is read, which keeps the
        // order of the cells.
        if (pending) {
            line = std::move(rest);
            rest.clear();
            pending = false;
        } else if (!readLine(in, line)) {
            if (!joined.empty())
                out << joined << '\n';
            break;
        }
        // Drops the space before a leading cell, so that the cell begins the line.
        while (cellStart.Match(line)) {
            const int at = cellStart.GetGroupStart(1);
            if (at <= 0)
                break;
            line.erase(0, size_t(at));
        }
        if (twoCells.Match(line)) {
            const int at = twoCells.GetGroupStart(1);
            if (at > 0 && size_t(at) < line.size()) {
                rest = line.substr(size_t(at));
                line.resize(size_t(at));
                pending = true;
            }
        }
        if (span.Match(line)) {
            joined += line;
            continue;
        }
        // A line that is no span ends the joined one. Empty lines vanish here, since an empty
        // joined is not written.
        if (!joined.empty())
            out << joined << '\n';
        joined = line;
    }
    return finish(out, temp, "LCR_preprocessLx") ? 0 : 1;
}

void LCR_loadFile(const char* path, const char* sourceUrl)
{
    const std::string file = path ? path : LCR_getLinkedFile();
    std::error_code ec;
    std::ifstream probe;
    if (std::filesystem::is_directory(file, ec))
        errno = EISDIR; // a folder opens but reads nothing
    else
        probe.open(file);
    if (!probe.is_open()) {
        // Saved because the existence test below may overwrite errno, which the error box needs.
        const int cause = errno;
        if (!file.empty() && std::filesystem::exists(file, ec)) {
            errno = cause;
            CHECKFILE_showOpenError("LCR_loadFile", file);
        } else {
            platform::messageBox("No LCR file linked to this log", "Quoxtera", platform::MB_OK | platform::MB_ICONERROR);
        }
        return;
    }
    probe.close();
    const int format = LCR_getReportFormat();
    if (format == 1 || format == 2) {
        const int failed = format == 1 ? LCR_preprocessLx(file.c_str()) : LCR_preprocessIaruHf(file.c_str());
        if (failed)
            return;
    }
    // An empty name tells the viewer to parse the report file itself.
    const std::string parse = format == 1 || format == 2 ? LCR_getPreprocessedFile() : std::string();
    viewer()(file, parse, sourceUrl ? sourceUrl : "");
    if (!parse.empty()) {
        std::remove(parse.c_str());
        LCR_setPreprocessedFile("");
    }
}

bool LCR_isReportUrl(const std::string& url)
{
    static CRegExp pattern("^http(s?)\\:\\/\\/\\m((\\m|-|\\.)*\\m)*(:\\d*)*(\\/?)"
                           "([a-zA-Z0-9\\-\\.\\?\\,\\'\\/\\\\+&%\\$#_]*)?");
    return pattern.Match(url);
}

void LCR_downloadReport(const char* url)
{
    const std::string address = url ? url : "";
    if (!LCR_isReportUrl(address))
        return;
    // A file of our own, made exclusively: no other program's file is overwritten.
    const std::string target = CHECKFILE_makeTemp(".htm");
    CDownloadHttpFile download;
    if (!target.empty() && download.Download(address.c_str(), target.c_str(), 1, 0, 0)) {
        LCR_loadFile(target.c_str(), address.c_str());
        std::remove(target.c_str());
        return;
    }
    // The file exists from the moment its name was made, so a failed download leaves an empty or
    // partial one behind.
    if (!target.empty())
        std::remove(target.c_str());
    if (platform::messageBox("The LCR could not be downloaded.\n\nIf you're sure of the URL, use your browser to "
                             "download the LCR and save it in the log directory.\n\nDo you want to open this URL "
                             "in your browser now?",
                             "Quoxtera", platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDYES)
        TOOLS_openUrl(address.c_str());
}

void LCR_load(const char* logPath) { LCR_setLogFile(logPath); }
