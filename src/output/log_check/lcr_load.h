// Reading a sponsor's log-check report against the open log: the two pre-processors that
// turn an IARU HF text report and an HTML table into lines the template matches, loading
// a report file into the viewer, and downloading one over HTTP(S).
#pragma once
#include <functional>
#include <string>

// The viewer the UI installs: report file (as chosen), file to parse (empty: the report
// file) and the URL it came from (empty when none). Without one, nothing is shown.
using LcrViewer = std::function<void(const std::string& reportFile, const std::string& parseFile,
                                     const std::string& sourceUrl)>;
void LCR_setViewer(LcrViewer viewer);

// 0 on success (the output is the pre-processed file), 1 after a message on failure.
int LCR_preprocessIaruHf(const char* path);
int LCR_preprocessLx(const char* path);

// Shows a report file in the viewer; null path: the file linked to the log.
void LCR_loadFile(const char* path, const char* sourceUrl = nullptr);
// Fetches a report and shows it; a text that is not an http(s) URL is ignored.
void LCR_downloadReport(const char* url);
// True when the text has the form of an http or https URL.
bool LCR_isReportUrl(const std::string& url);

// The opener's name for linking the report file to the log just opened.
void LCR_load(const char* logPath);
