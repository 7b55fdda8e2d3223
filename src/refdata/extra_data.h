// Extra data files (.xdt): any text attached to callsigns, one line per key, with an
// optional title and "$" variable. The files named in the settings (ExtraInfo, File0 to
// File9, under the extras folder) and those of the log's list file (<log>.xdl) are
// indexed when a log opens; a look-up reads the key's line again from its file. The
// keyers' macros look values up on their own threads: every look-up runs under the
// module's lock, and loading and freeing swap the whole set under it, so a look-up never
// meets a freed file.
#pragma once
#include "log/store/qso_record.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class CExtraData {
public:
    CExtraData() = default;
    virtual ~CExtraData() = default;

    // 0 when loaded, 1 when the file cannot be opened. Without fromListFile the name is
    // taken in the extras folder, with it the name is the path.
    int Load(const std::string& name, int fromListFile);
    // out is emptied; 0 with the value (or nothing when the key is not indexed), 1 with
    // the "not found" text when the file cannot be read any more.
    int Lookup(const std::string& key, std::string& out) const;

    const std::string& GetPath() const { return m_path; }
    const std::string& GetTitle() const { return m_title; }
    const std::string& GetVariable() const { return m_variable; }
    int IsFromListFile() const { return m_fromListFile; }
    int IsUtf8() const { return m_utf8; }
    size_t GetKeyCount() const { return m_index.size(); }

private:
    std::unordered_map<std::string, uint64_t> m_index; // key to the offset of its line
    std::string m_path, m_title, m_variable;
    int m_fromListFile = 0;
    int m_utf8 = 0;
};

// The last answer of one file, as the extra-information window shows it.
struct tagEXTRAINFO_RESULT {
    int nError = 0;
    std::string text;
};

constexpr int EXTRAINFO_MAX_SETTINGS_FILES = 10;
constexpr int EXTRAINFO_LIST_VERSION = 100;

// Loads the settings' files, then those of the log's list file (the log path with the
// extension "xdl"; null keeps the previous list file).
void EXTRAINFO_load(const char* logPath);
void EXTRAINFO_free();

int EXTRAINFO_getFileCount();
std::string EXTRAINFO_getTitle(int index);
std::string EXTRAINFO_getVariable(int index);
std::string EXTRAINFO_getPath(int index);
int EXTRAINFO_isFromListFile(int index);
// The result of file `index` (null beyond the count). UI thread: valid until the next
// load, free or refresh.
const tagEXTRAINFO_RESULT* EXTRAINFO_getResult(int index);
std::string EXTRAINFO_getLastCallsign();
std::string EXTRAINFO_getListFilePath();

// The value file `index` holds for the callsign: 0 after a look-up (value empty when the
// call is not there or the index is outside the loaded files), 1 when the file cannot be
// read (value: the error text). Any thread.
int EXTRAINFO_lookup(const std::string& callsign, std::string& value, int index);
// The index of the last loaded file whose variable is the token (any case); -1 when none.
int EXTRAINFO_findVariable(const std::string& token);
// The entry line's callsign (or the last QSO's) looked up in every file, when it changed.
void EXTRAINFO_refresh();
// The QSO whose callsign is looked up: the one being typed, or the last logged. The entry
// line hands it down when a log opens; until then there is none and nothing is looked up.
void EXTRAINFO_setCurrentQsoHook(tagQSO_v4* (*currentQso)());

int EXTRAINFO_getAutomaticRefresh();
void EXTRAINFO_setAutomaticRefresh(int flag);

// The list file's text for these paths, in order.
std::string EXTRAINFO_formatListFile(const std::vector<std::string>& paths);
// Writes the list file whole (a temporary file renamed over it); false, with errno set,
// when it cannot be written.
bool EXTRAINFO_writeListFile(const std::string& path, const std::vector<std::string>& paths);
