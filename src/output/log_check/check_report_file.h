// What the log checks share: the report's temporary file ("QX_" in the temporary folder),
// the box that tells why it could not be written, and the texts a finding shows for its
// QSO (date, time, band with the mode in contests of several modes).
#pragma once
#include <cstdint>
#include <string>

struct tagQSO_v4;

// The temporary folder ($TMPDIR, else /tmp).
std::string CHECKFILE_tempFolder();
// A new, unique, empty file "QX_..." (then the suffix) in the temporary folder; empty
// (errno set) on failure.
std::string CHECKFILE_makeTemp(const char* suffix = nullptr);
// "[function]\nProblem opening file, cause:", the system's reason and the path.
void CHECKFILE_showOpenError(const char* function, const std::string& path);

struct tagCHECK_QSO_TEXTS {
    int year, month, day, hour, minute;
    std::string date; // "YYYY-MM-DD"
    std::string time; // "HH:MM"
};
tagCHECK_QSO_TEXTS CHECKFILE_qsoTime(int64_t utc);
// The band's name; "" for a band outside the program's bands.
const char* CHECKFILE_bandName(int band);
// The band name, or "%3s %4s" of band and mode names when the contest has several modes.
std::string CHECKFILE_bandText(const tagQSO_v4& qso);
// 1 when the QSO is a marker: not counted and logged with the station's own callsign.
int CHECKFILE_isMarker(const tagQSO_v4& qso, const char* ownCall);
