// The LAN protocol's own state and the dispatcher: this station's name and instance id,
// the message classes switched off per direction ([Protocol] settings), the WAN
// bridgehead flag, and PROTOCOL_dispatch, which unseals a checked frame, tokenizes it and
// hands it to its keyword's handler. A handler's result decides the relay: 1 relays the
// frame, 0 drops it.
#pragma once
#include "network/lan_kinds.h"
#include "station/status_list_state.h"

#include <string>
#include <vector>

constexpr int PROTOCOL_VERSION = 131;

enum { PROTOCOL_LIST_INBOUND = 0, PROTOCOL_LIST_OUTBOUND = 1 };

// Reads the station name, draws the instance id and loads the settings.
void PROTOCOL_init();
void PROTOCOL_loadSettings();
void PROTOCOL_saveSettings();
void PROTOCOL_setBridgeHead(int flag);
int PROTOCOL_isBridgeHead();

int PROTOCOL_isClassDisabled(unsigned messageClass, int list);
std::vector<unsigned>& PROTOCOL_getDisabledList(int list);

// Rows of the class tables shown by the advanced settings: -1 outside the table.
int PROTOCOL_getInboundClass(int row);
const char* PROTOCOL_getInboundClassText(int row);
int PROTOCOL_getOutboundClass(int row);
const char* PROTOCOL_getOutboundClassText(int row);

int PROTOCOL_getInstanceId();

int PROTOCOL_isTimeRefused();
void PROTOCOL_setTimeRefused(int flag);

// 1 when the frame is valid and to be relayed. local 1: this station's own message fed
// to itself, which skips the own-sender rule.
int PROTOCOL_dispatch(const char* frame, int local);

// True when the keyword (with its colon) has a handler here.
bool PROTOCOL_hasHandler(const char* keyword);
// Every keyword that has a handler.
std::vector<const char*> PROTOCOL_routedKeywords();
// A handler refusing a well-formed frame (a rate, a bound) says why, for the trace: the
// frame is not counted as malformed.
void PROTOCOL_refuseWellFormed(const char* reason);

// Common handler rule: a message addressed to another station is valid but not acted on.
bool PROTOCOL_isForThisStation(const char* addressee);
