// The extra-information window's lines: a heading and a value per loaded extra data file
// (or the "no file" line), then with the private features the Most Wanted and FCC lines.
// Toolkit-free: the window paints what this returns.
#pragma once
#include <string>
#include <vector>

enum : int { EXTRAINFO_LINE_HEADING = 0, EXTRAINFO_LINE_NORMAL = 1, EXTRAINFO_LINE_MARKED = 2 };

struct tagEXTRAINFO_LINE {
    int kind = EXTRAINFO_LINE_NORMAL;
    std::string text;
};

struct tagEXTRAINFO_FILE_VIEW {
    std::string title, variables, value;
    bool found = false;
};

struct tagEXTRAINFO_VIEW {
    std::vector<tagEXTRAINFO_FILE_VIEW> files;
    bool showVariables = false;
    bool privateFeatures = false;
    bool wantedLoaded = false;
    std::string wantedText;
    bool fccLoaded = false;
    std::string fccText;
};

std::vector<tagEXTRAINFO_LINE> EXTRAINFO_buildLines(const tagEXTRAINFO_VIEW& view);
// Lines of the window's height: 2 per file (1 without a file), 4 more with private features.
int EXTRAINFO_lineCount(int fileCount, bool privateFeatures);
// "Extra information" and the callsign looked up last.
std::string EXTRAINFO_windowTitle(const std::string& lastCallsign);
