// The check-partial and N+1 master files and contest-specific files: which files a
// contest uses (general, per mode, per band, per band and mode), reading them into their
// callsign stores when a log opens, choosing the stores for the current band and mode,
// and the store of the calls in the log. The searches over the stores are in
// scp_search.h.
#pragma once
#include "foundation/file_utils.h"
#include "refdata/scp/np1_buffer.h"

#include <cstdio>
#include <memory>
#include <string>

constexpr int SCP_MODE_COUNT = 8;
constexpr int SCP_BAND_COUNT = 28;

// File layouts.
enum : int { SCP_LAYOUT_NONE = -1, SCP_LAYOUT_DTB = 0, SCP_LAYOUT_DTA = 1, SCP_LAYOUT_SCP = 2 };

struct tagSCP_FILE_ENTRY {
    std::unique_ptr<CNp1Buffer> buffer;
    std::string name; // file name without folder
    std::string path; // where it was read: the databases folder or the installed copy
    tagDATA_FILE_RELEASE release{};
    int layout = SCP_LAYOUT_NONE;
    int records = 0;   // records read from the file
    int callsigns = 0; // calls stored
};

// What decides the files a contest uses; SCP_open asks the rules for it.
struct tagSCP_OPEN_PLAN {
    std::string folder;        // the databases folder, ending with '/'
    std::string bandClass;     // "HF" or "VHF"
    std::string contestFileId; // name part of contest-specific files, "" for none
    bool vuhfLocatorContest = false;
    bool contestBand[SCP_BAND_COUNT] = {};
    bool contestMode[SCP_MODE_COUNT] = {};
};
tagSCP_OPEN_PLAN SCP_planFromRules();

// Builds the stores, loads every file of the plan, reads the settings and starts the
// N+1 search thread. SCP_open uses the plan of the current rule set and folders.
void SCP_open();
void SCP_openWith(const tagSCP_OPEN_PLAN& plan);
// Stops the search thread and frees everything; nothing when not open.
void SCP_close();
bool SCP_isOpen();

// Reads one opened file (closed here) into the current store of its set; the records read.
int SCP_loadFile(FILE* f, const char* name, const char* path, int layout, tagSCP_FILE_ENTRY* entry, int isContestFile);

// The calls of the log, kept by the dupe index as QSOs come and go.
void SCP_addLogCall(const char* call);
void SCP_removeLogCall(const char* call);
// Around the reading of a whole log: its calls are indexed once, at the end.
void SCP_beginLogLoad();
void SCP_endLogLoad();
// A call read from a master / contest-specific file, unless the rules keep it out.
void SCP_addMasterCall(const char* call);
void SCP_addContestCall(const char* call);

// Chooses the stores the searches use: the first present of the band-and-mode, mode,
// band and general entries of each set.
void SCP_selectBandMode(int mode, int band);
void SCP_selectForCurrentQso();

// (-1, -1) general, (-1, m) per mode, (b, -1) per band, (b, m) per band and mode; null
// when absent.
tagSCP_FILE_ENTRY* SCP_getMasterFile(int band, int mode);
tagSCP_FILE_ENTRY* SCP_getContestFile(int band, int mode);
int SCP_getMasterFileCount();
int SCP_getContestFileCount();
tagSCP_FILE_ENTRY* SCP_getSelectedMasterFile();
tagSCP_FILE_ENTRY* SCP_getSelectedContestFile();
void SCP_compactMasterBuffer();
void SCP_compactContestBuffer();
