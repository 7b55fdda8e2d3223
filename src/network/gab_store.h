// The gab: every chat line of the open log, between the station's operators (GAB:
// messages), from the DX cluster (talk and announcements) and from the network pings
// (inventory answers). Lines are kept in memory oldest first, appended to the log's
// ".gab" file as they come and read back when the log opens. A new line asks the main
// window, through hooks it installs, to show the gab window, shake it and flash the
// taskbar. UI thread only.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

// Kinds of line.
enum : int32_t {
    GAB_KIND_ALL = 0,          // chat to every station
    GAB_KIND_PRIVATE_SENT = 1, // private chat sent by this station
    GAB_KIND_PRIVATE_RECEIVED = 2,
    GAB_KIND_TALK_SENT = 3,     // cluster talk sent by this station
    GAB_KIND_TALK_RECEIVED = 4, // cluster talk or announcement to this station
    GAB_KIND_ANNOUNCEMENT = 5,  // cluster announcement to all ("[ALL] ", "[LOCAL] ")
};

struct tagGAB {
    int32_t kind;
    char szTime[9];  // "hh:mm:ss" of arrival (UTC), "--:--:--" for a file line without one
    char szFrom[11];
    char szTo[11];   // addressee of a private line, else empty
    char szText[80];
};

constexpr int GAB_FILE_VERSION = 100;

// What the store asks of the main window; without one each does nothing (and no talk line
// is edited).
struct tagGAB_HOOKS {
    // The main window is minimised: a new line is then not shown.
    std::function<bool()> isMainMinimized = [] { return false; };
    // Shows the gab window (without taking the focus from the operator's window) and
    // refreshes it; shake: the line is an all-capitals chat from another station.
    std::function<void(bool shake)> showNewLine = [](bool) {};
    std::function<void()> startFlashing = [] {};
    std::function<void()> stopFlashing = [] {};
    // The send-gab dialog addressed to a station.
    std::function<void(const std::string& station)> sendGabTo = [](const std::string&) {};
    // The one-line cluster dialog on a prepared talk line; false when cancelled.
    std::function<bool(std::string& line)> editTalkLine = [](std::string&) { return false; };
};
tagGAB_HOOKS& GAB_hooks();

// Log opening: the file beside the log (contest.qx4 gives contest.gab), this station's
// name from the log header and [Gab] TaskbarFlashing.
void GAB_init(const std::string& logPath);
void GAB_loadFile();
void GAB_free();

// Adds a line: the kind follows from sender, addressee and origin; the line is stored,
// written to the file and shown. Control bytes of the texts become blanks.
void GAB_addMessage(const char* from, const char* text, const char* to, int fromCluster);
// A chat line from the LAN may be taken: at most 20 a minute from one sender and 120 from
// all of them, so that a flood fills neither the file nor memory. When refused, refusal
// holds what to say on the status line (empty when it was said within the last minute).
bool GAB_admitLanLine(const char* sender, std::string& refusal);
// This station sent a chat line to the LAN (the rate above holds it at every receiver).
void GAB_noteOwnLanLine();
// Why a line the operator would send now would be refused by the other stations' rate
// (20 a minute from one sender): the text to say here, empty when it may go.
std::string GAB_ownLineRefusal();
// Appends a record, each text cut to its field.
void GAB_addRecord(int kind, const char* time, const char* from, const char* to, const char* text);
// Parses one line of the file into a record (empty lines are ignored).
void GAB_loadLine(const std::string& line);
// Appends one line to the file, with the file's header first when it is empty.
void GAB_saveLine(const std::string& line);

const tagGAB* GAB_getRecord(int index);
int GAB_getLastIndex();
const std::string& GAB_getFilePath();
const std::string& GAB_getOwnName();

// The newest line that can be answered (kind 2 or 4); without one the oldest line; null
// when the store is empty.
const tagGAB* GAB_findLastReplyable();
void GAB_grabSender(const tagGAB* record);
void GAB_replyByTalk(const tagGAB* record);

int GAB_getTaskbarFlashing();
void GAB_setTaskbarFlashing(int on);
