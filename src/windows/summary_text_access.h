// Minimal service of the score-summary window for the summary sheet of the log output,
// until the window lands: the sheet's text is not available, so no ".sum" file is made.
#pragma once
#include <string>

// The finished summary sheet (lines ending in CR LF); false when it cannot be built.
bool SUMMARY_buildText(std::string& text);
