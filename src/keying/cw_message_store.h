// The message store: the Run and S&P message sets that CW and the digital modes send live
// in the open log's header, so each log carries its own; the store is bound to that header
// while a log is open. Slots 0-6 are F1-F7, 7 INSERT, 8 PLUS (9-13 are reserved and never
// touched). Texts are kept in upper case, at most 120 characters. The QSOB4 text and the
// sprint and Run-only flags live in [Options]. Besides, the store reads standard messages
// files (".smsg") and the sets of another log file.
#pragma once
#include "keying/messages/message_files.h"

#include <cstdio>
#include <functional>
#include <string>

struct tagLOG_HEADER;

constexpr int MORSEMSG_SET_RUN = 0;
constexpr int MORSEMSG_SET_SP = 1;
// The set that the operating mode (Run or S&P) of the radio argument selects.
constexpr int MORSEMSG_SET_OF_RADIO = 2;
constexpr int MORSEMSG_SLOT_COUNT = 9;

// Binds the store to the open log's header and reads the three settings; MORSEMSG_reset
// forgets the header when the log closes.
void MORSEMSG_init();
void MORSEMSG_reset();

// The text of a slot as the set and the radio resolve it (radio 0 or 1 enables the sprint
// INSERT rule and the Run-only redirection; -1 asks for the raw slot); empty when no log
// is bound, the set is unknown or the slot does not exist.
std::string MORSEMSG_getText(int slot, int set, int radio = -1);

// Stores a text (upper case, at most 120 characters) into the slot resolved as for reading,
// and returns what was stored. The header is not saved: the caller does.
std::string MORSEMSG_setText(int slot, int set, const std::string& text, int radio = -1);

// The raw QSOB4 text; with an output, the text expanded as the keying threads send it
// ($MYCALL, "#" script calls). Safe from any thread.
std::string MORSEMSG_getQsoB4(std::string* expanded = nullptr);
void MORSEMSG_setQsoB4(const std::string& text);
int MORSEMSG_getSprintLogic();
void MORSEMSG_setSprintLogic(int flag);
int MORSEMSG_getIgnoreSearchAndPounceMsgs();
void MORSEMSG_setIgnoreSearchAndPounceMsgs(int flag);

// Reads messages from a ".smsg" file or from another log's header ("qx4"); with no path a
// file is chosen first. 0 when messages were read, 1 when nothing was loaded.
int MORSEMSG_load(const char* path);

// The Run and S&P sets (slots 0-8) and the contest id of another log file's header. False
// when the file is shorter than a header: nothing is taken from it.
bool MORSEMSG_readLogFileSets(std::FILE* file, int& contestId, StandardMessageTexts& sets);
// True when the contest is the open log's or the operator agreed to take the messages of
// another contest.
bool MORSEMSG_confirmContest(int contestId);

// The Open dialog of MORSEMSG_load, installed by the start-up wiring once the main window is
// built (KEYINGUI_installHooks): start folder and filter ("text|pattern|...|"); true and the
// path when a file was chosen. By default (no window) no file is chosen.
using MorseMsgFileChooser = std::function<bool(const std::string& folder, const std::string& filter, std::string& path)>;
void MORSEMSG_setFileChooser(MorseMsgFileChooser chooser);
