// The check-partial and N+1 master files and contest-specific files: which files a
// contest uses (general, per mode, per band, per band and mode), reading them into their
// callsign stores when a log opens, choosing the stores for the current band and mode,
// and the store of the calls in the log. The searches over the stores are in
// scp_search.h.
#pragma once
#include "foundation/file_utils.h"
#include "foundation/frame_messages.h"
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
// With deferred loading the files are read after the call: worker threads find and parse
// them and index their calls, and the user-interface thread stores the calls the rules
// keep, a few milliseconds at a time, each piece asked for by a posted QXM_SCP_LOAD_STEP:
// meanwhile the searches see the log's calls only. Closing, the next open and
// SCP_finishLoading wait for the workers.
void SCP_open();
void SCP_openWith(const tagSCP_OPEN_PLAN& plan);
// The program defers the reading so that an opened log is ready to type in before the
// master file has been read; off by default (the files are read within SCP_openWith).
void SCP_setDeferredLoading(bool deferred);
// One piece of the deferred reading of load `number` (QXM_SCP_LOAD_STEP's wParam); 1 when
// this piece completed it and the searches now see the files (the check-partial and N+1
// results are then to be searched again).
int SCP_continueLoading(unsigned number);
// Completes a deferred reading at once; nothing when none is pending.
void SCP_finishLoading();
int SCP_isLoading();
// Stops the search thread and frees everything; nothing when not open.
void SCP_close();
bool SCP_isOpen();

// The current buffer of a set is the one its files' calls go to: while a reading is in
// progress, the buffer of the file being read (or, between files, the general entry's),
// which belongs to the reading's own sets and becomes a searched one when the reading
// ends; otherwise the buffer the searches use, as SCP_selectBandMode chose it.
//
// Reads one opened file of that layout (SCP_LAYOUT_*) into the current buffer of the
// master set, or the contest-specific set when isContestFile, closes it and returns the
// records read; `e` takes the file's release. Name and path are the file's, for the
// progress window and the release taken from the file itself.
int SCP_loadFile(FILE* f, const char* name, const char* path, int layout, tagSCP_FILE_ENTRY* e, int isContestFile);
// Adds a call read from a file to the current buffer of that set unless the rules keep
// it out (RULES_isCallExcludedFromScp).
void SCP_addMasterCall(const char* call);
void SCP_addContestCall(const char* call);
// Shrinks each length's block of the current buffer of that set to its used size.
void SCP_compactMasterBuffer();
void SCP_compactContestBuffer();

// The calls of the log, kept by the dupe index as QSOs come and go.
void SCP_addLogCall(const char* call);
void SCP_removeLogCall(const char* call);
// Around the reading of a whole log: its calls are set aside as they come (only the
// reading thread adds calls in between) and indexed once, at the end, on a thread of
// their own while the open goes on; a search, addition or removal meanwhile waits for the
// index. Closing and the next reading wait for it too.
void SCP_beginLogLoad();
void SCP_endLogLoad();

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
