// The score summary as text: the sheet of the summary window's "Copy as text" and of the
// log files' ".sum" (station block, the rule set's table cell by cell, the dupes note,
// the ODX lines of V/UHF contests, operators, soapbox and the closing line), and the two
// richer clipboard forms of it (the clipboard HTML document and RTF). Toolkit-free.
#pragma once
#include <string>

// The sheet with labels and values in English (column 0) or in the user's language
// (column -1). boldStart and boldEnd receive the byte range of the final-score line
// (both 0 when the table has none).
void SUMMARY_buildTextForm(std::string& out, int column, int& boldStart, int& boldEnd);

// The English sheet for the log files (lines ending in CR LF); false without a log.
bool SUMMARY_buildText(std::string& text);

// The clipboard HTML document: the header with its four "%08u" offsets filled in, the
// text inside <pre>.
std::string SUMMARY_buildClipboardHtml(const std::string& text);
// The RTF document: Courier New, the bold range marked, every line break a paragraph.
std::string SUMMARY_buildClipboardRtf(const std::string& text, int boldStart, int boldEnd);

// The closing line of the sheets and tables: the program's version in the label of key
// 113 (column 0 English, -1 the user's language).
std::string SUMMARY_poweredByLine(int column);

// The QSO with the greatest distance on a band, -1 when the band has none.
int LASTQSO_getFarthestForBand(int band);
