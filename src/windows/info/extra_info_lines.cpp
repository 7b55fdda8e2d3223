/*
 * Builds the list of typed text lines to paint and, separately, their number and the window title.
 * EXTRAINFO_lineCount repeats the branching of EXTRAINFO_buildLines as arithmetic, so a line added
 * to or dropped from one must be matched in the other.
 */
#include "windows/info/extra_info_lines.h"

#include "foundation/string_table.h"

std::vector<tagEXTRAINFO_LINE> EXTRAINFO_buildLines(const tagEXTRAINFO_VIEW& view)
{
    std::vector<tagEXTRAINFO_LINE> lines;
    if (view.files.empty())
        lines.push_back({EXTRAINFO_LINE_MARKED, "<< " + APP_string(58491, "No extra data file !") + " >>"});
    for (const tagEXTRAINFO_FILE_VIEW& f : view.files) {
        std::string heading = f.title;
        if (view.showVariables && !f.variables.empty())
            heading += " (" + f.variables + ")";
        lines.push_back({EXTRAINFO_LINE_HEADING, heading});
        lines.push_back({f.found ? EXTRAINFO_LINE_MARKED : EXTRAINFO_LINE_NORMAL, f.value});
    }
    if (view.privateFeatures) {
        lines.push_back({EXTRAINFO_LINE_HEADING, view.wantedLoaded ? "Most Wanted" : "Most Wanted [File not found]"});
        // Pushed even when the text is empty, so the private block stays at four lines whatever
        // was loaded.
        lines.push_back({EXTRAINFO_LINE_NORMAL, view.wantedLoaded ? view.wantedText : std::string()});
        lines.push_back({EXTRAINFO_LINE_HEADING, view.fccLoaded ? "FCC" : "FCC [Not running]"});
        lines.push_back({EXTRAINFO_LINE_NORMAL, !view.fccLoaded ? std::string()
                                                : view.fccText.empty() ? std::string("NOT FOUND")
                                                                       : std::string("Found in FCC database")});
    }
    return lines;
}

int EXTRAINFO_lineCount(int fileCount, bool privateFeatures)
{
    // Three files with private features give 2 * 3 + 4 = 10; no file and no private features give
    // 1.
    return (fileCount > 0 ? 2 * fileCount : 1) + (privateFeatures ? 4 : 0);
}

std::string EXTRAINFO_windowTitle(const std::string& lastCallsign)
{
    std::string title = APP_string(58490, "Extra information");
    if (!lastCallsign.empty())
        title += " " + lastCallsign;
    return title;
}
