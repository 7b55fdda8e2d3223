// The DX-cluster stream of this station: the TNC ports (or the EZMaster's TNC channel) it
// reads every 100 ms, the traffic list the packet window shows, the .pkt packet log, the
// cluster options and show commands, the stream time-out alarm; and the line parser that
// cuts received text into lines and hands spots, WWV/WCY reports, talk and announcements
// to their stores, and screens every line sent to the cluster. UI thread only.
#pragma once
#include <chrono>
#include <string>

constexpr int PACKET_TRAFFIC_LIMIT = 65535;
constexpr long PACKET_RELOAD_BYTES = 5242800;
// Received text goes to the parser in pieces of this size (one LAN frame each).
constexpr int PACKET_READ_SIZE = 255;
// The time one tick may spend on received text; what is left waits for the next tick.
constexpr std::chrono::milliseconds PACKET_READ_BUDGET{25};
// A stream without line feeds is cut into lines of this length.
constexpr size_t PACKET_PENDING_LIMIT = 4096;

// Connection life cycle (log opening and closing).
void PACKET_open(const char* logPath);
void PACKET_openPorts();
void PACKET_closePorts(int clearTraffic);
int PACKET_isOpen();
// One receive step of the 100 ms timer; takes only what the ports already received.
void PACKET_onTimer();
// The number of TNC ports in use (0 when the EZMaster channel is the cluster port).
int PACKET_getPortCount();
// Nonzero while the timer has a cluster input to read: a TNC port or the EZMaster channel.
int PACKET_hasInput();

// Traffic list.
void PACKET_appendTraffic(const std::string& text);
const char* PACKET_getTrafficLine(int index);
int PACKET_getLastTrafficIndex();
const std::string& PACKET_getPendingTraffic();
void PACKET_clearTraffic();

// Packet log.
void PACKET_setFileName(const char* logPath);
const std::string& PACKET_getFileName();
void PACKET_saveText(const char* text, int force);
void PACKET_loadText();

// Options.
int PACKET_getClusterType();
void PACKET_setClusterType(int type);
int PACKET_getSpotsCount();
void PACKET_setSpotsCount(int count);
int PACKET_getSolarInfosCount();
void PACKET_setSolarInfosCount(int count);
int PACKET_isLoggingDisabled();
void PACKET_setLoggingDisabled(int flag);
// [DxCluster] LocalSkimmers: the skimmer nodes of this station, as typed.
std::string PACKET_getLocalSkimmers();
void PACKET_setLocalSkimmers(const char* text);
// Minutes; the main window keeps the timer.
int PACKET_getTimeoutAlarm();
void PACKET_setTimeoutAlarm(int minutes);

// Asks the cluster for its last WWV (kind 0) or WCY (kind 1) reports; a negative kind is
// the solar window's choice, a count below 1 the configured count.
void PACKET_sendShowCommand(int kind, int count);

// Parser.
void PACKET_compilePatterns();
void PACKET_freePatterns();
void PACKET_resetPendingLine();
// A chunk of received cluster text: any number of lines, possibly ending inside one.
void PACKET_processLine(const char* text);
int PACKET_spotFromLine(const std::string& line);
int PACKET_processWcy(const std::string& line);
int PACKET_processWwv(const std::string& line);
int PACKET_processTalk(const std::string& line);
int PACKET_processAllLocal(const std::string& line);
// A line for the cluster, already ended by the caller. 1 when it was written to the
// cluster ports (or there are none), 0 when it was blocked as a self-spot. lanSender names
// the station that sent it in SENDPKT:, null when typed here: only a self-spot typed here
// closes the program.
int PACKET_sendLine(const char* text, const char* lanSender = nullptr);
// Another station reported (SELFSPOT:) that a self-spot was typed there: the warning here
// names it, nothing is closed.
void PACKET_reportLanSelfSpot(const char* sender);
const std::string& PACKET_getLanSelfSpotSender();
// The warning of a self-spot, naming the station it came from when it came over the LAN.
std::string PACKET_selfSpotWarning(const char* sender);

// Code page 437 <-> Windows-1252 for the upper half; bytes below 0x80 pass unchanged.
void PACKET_oemToAnsi(std::string& text);
void PACKET_ansiToOem(std::string& text);
