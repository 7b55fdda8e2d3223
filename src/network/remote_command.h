// Remote commands and the inventory. REMOTE: runs a text command sent by another station
// as if typed here and answers by a gab line as the sender asked. The LAN has no
// authentication, so a received command is held to a short plain text and a script it
// would start must lie inside the data root or the log's folder; a refused command counts
// as not carried out. INVENTORY: asks the stations to identify themselves; the answers
// (this station's own among them) land in the gab with their round-trip time.
#pragma once
#include <cstdint>
#include <string>

// The longest command text a station takes from the LAN.
constexpr size_t REMOTE_MAX_COMMAND = 255;

// Why a command received from another station is not run; empty when it may run.
std::string REMOTE_refusal(const std::string& command);
// The LAN starts: the bound on whole-log words from the LAN starts afresh, as the senders'
// rates do.
void REMOTE_forgetCopyRate();
// The path lies inside the data root or the open log's folder once links are followed; a
// name with a ".." component is refused as it is.
bool REMOTE_isPathAllowed(const std::string& path);

// The information of a STATUS answer: "v4.60.0 [mbs] 123 Q".
std::string INVENTORY_statusText();
// The own STATUS answer that an INVENTORY request to every station lists on the asker.
void INVENTORY_answerLocally(uint64_t time, int s1, int s2, int s3, int s4);
