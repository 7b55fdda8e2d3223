// Free functions shared by the rotator program's dialogs and drivers: the words of the
// antenna values, the band table, angle arithmetic, limit and range tests, section and
// group names of qxRotators.ini, folder creation and serial-port discovery. Angles are
// whole degrees.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

constexpr int ROT_noOffset = -999;
constexpr int ROT_MAX_WORDS = 31;
// Band indexes are 0 to ROT_BANDS - 1; a heading ordered is 0 to ROT_MAX_HEADING degrees.
constexpr int ROT_BANDS = 28;
constexpr int ROT_MAX_HEADING = 360;

struct ROT_ANTENNA {
    std::string name;
    int band = -1;
    int offset = ROT_noOffset;
    int rangeStart = -1;
    int rangeStop = -1;
    int bidirectional = 0;
};

// Splits line in place at white space; a word that begins with a double quote runs to
// its closing quote and is unescaped. At most 31 words; words receives their pointers
// and a null entry (room for 32). Returns the count, or 0 when a quoted word ends in a
// lone backslash.
int ROT_tokenize(char* line, char** words);
// Decodes in place from just after an opening quote up to the closing quote or the end;
// returns the position after the closing quote (the end when there is none), or null
// when a backslash is the last character.
char* ROT_unquote(char* text);
// Exactly six words fill the record and give true; anything else gives the empty record.
bool ROT_parseAntenna(const char* text, ROT_ANTENNA& antenna);

const char* ROT_bandName(int index);
uint32_t ROT_bandValue(int index);

bool ROT_isAngleValid(int a);
int ROT_validAngleOrZero(int a);
int ROT_normalizeAngle(int a);
bool ROT_isInRange(int start, int stop, int angle, bool exclusive);
// "%d-%d" with both numbers 0..360: true. No number at all: -1/-1 and true. Else false.
bool ROT_parseLimits(const char* text, int& start, int& stop);

std::string ROT_controllerSection(int n);
std::string ROT_controllerRotatorSection(int n, int r);
std::string ROT_groupDisplayName(int n);
// 1 controller name, 2 rotator name, 3 antenna name, 0 free.
int ROT_findNameInUse(const std::string& name, int skipController);

// Creates every missing folder of path; the part after the last '/' is not created.
void ROT_createPath(const std::string& path);
// The device that COM port n stands for: [Ports] COM<n> of qxRotators.ini, else
// /dev/ttyS<n-1>.
std::string ROT_comDevice(int port);
// Why a controller's port did not open, for the log pane: its device is missing (the port is
// looked for again), this user may not open it (the group to join), or it is in use.
std::string ROT_portOpenFailure(const std::string& device, int error);
// The numbers of the COM ports whose device exists, ascending.
void ROT_enumComPorts(std::vector<unsigned>& list);
// The machine's serial devices that none of `ports` (as ROT_enumComPorts gives them) stands
// for, each with the number it would take: the lowest that no port has and no "Ports" key
// maps, by-id names first.
std::vector<std::pair<int, std::string>> ROT_unmappedDevices(const std::vector<unsigned>& ports);
int ROT_compareUInt(const void* a, const void* b);
