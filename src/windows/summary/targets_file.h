// The contest plan of the targets file (".obf"): per hour slot of the contest and per
// target kind, the running total the operator wants to have reached. The module keeps
// the plan of the open log (its path lives in the log header), reads a file with its
// line-error box, answers the hourly targets of the rate sheet, and writes a plan from
// the log as it stands (the export). Toolkit-free.
#pragma once
#include <string>
#include <vector>

constexpr int TARGETS_KIND_COUNT = 14;
constexpr int TARGETS_FILE_VERSION = 100;

// Keyword table: the kinds in order, several names each, the first the one written.
struct tagTARGETS_KEYWORD {
    int kind;
    char name[21];
};
const tagTARGETS_KEYWORD* TARGETS_keywords(); // ends with kind -1
const char* TARGETS_rowName(int kind);        // null for an unknown kind
// The string id and the text of a kind in the export's list.
int TARGETS_kindTextId(int kind);
const char* TARGETS_kindText(int kind);

void TARGETS_clear();
void TARGETS_open(const char* path);
void TARGETS_reset();
// Reads a file; nothing for an empty path or a file that cannot be opened.
void TARGETS_loadFile(const std::string& path);
bool TARGETS_hasRow(int kind);
int TARGETS_get(int slot, int kind);      // -1 for an empty row or a slot outside
void TARGETS_set(int slot, int kind, int value);
int TARGETS_getValue(int slot, int kind); // the target of that one hour
const std::string& TARGETS_getTitle();
const std::string& TARGETS_getPath();
int TARGETS_getSlotCount();
int TARGETS_getFirstSlot();
int TARGETS_getLastSlot();

// Export. The first and the last hour slot holding a QSO; false when the log has none.
bool TARGETS_findQsoHours(int& first, int& last);
// The kinds the contest allows, in list order, and which of them start checked.
void TARGETS_exportKinds(std::vector<int>& kinds, std::vector<int>& checked);
// The file's text for slots start .. end - 1 and the chosen kinds.
std::string TARGETS_buildExport(const std::string& title, int start, int end, const std::vector<int>& kinds);
// Writes it; a file that cannot be created shows the system's error box, false.
bool TARGETS_writeExport(const std::string& path, const std::string& title, int start, int end,
                         const std::vector<int>& kinds);
