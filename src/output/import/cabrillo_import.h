// A new log from a Cabrillo file, for the contests whose QSO: lines it reads (their rows'
// cabrilloImport, the DXpeditions): the header tags fill the log header, the contest
// known by its log name, the "QSO:" lines become QSO records and the "QTC:"
// lines QTC records, in blocks of ten per correspondent, in the log's ".qtc" file.
// A failed or cancelled import leaves nothing on disk.
#pragma once
#include <functional>
#include <string>

struct tagLOG_HEADER;
struct tagQSO_v4;
struct tagQTC_LINE;

// 1 when the log (the target with ".qx4" appended unless it holds it) was created; 0 when
// the import failed or was cancelled.
int IMPORT_cabrillo2Qx(const std::string& cabrilloPath, const std::string& targetPath);

// Reads the value of a "QSO:" line (upper case) for the header's contest into a cleared
// record; false when the line does not fit the contest's layout.
bool IMPORT_parseCabrilloQso(const std::string& value, const tagLOG_HEADER& header, tagQSO_v4& qso);

// The contest chooser shown for a CONTEST value that names no such contest: given the
// value, it returns the chosen contest id, or 0 when the user aborts. The UI installs the
// dialog; without one the import is aborted. Returns the previous chooser.
using ImportContestChooser = std::function<int(const std::string& value)>;
ImportContestChooser IMPORT_setContestChooser(ImportContestChooser chooser);
