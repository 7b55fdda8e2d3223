// The CW message store: the Run and S&P message sets live in the open log's header;
// the store is bound to that header while a log is open. Slots 0-6 are F1-F7, 7 INSERT,
// 8 PLUS. Texts are kept in upper case, at most 120 characters.
#pragma once
#include <string>

struct tagLOG_HEADER;

constexpr int MORSEMSG_SET_RUN = 0;
constexpr int MORSEMSG_SET_SP = 1;
// The set that the operating mode (Run or S&P) of the radio argument selects.
constexpr int MORSEMSG_SET_OF_RADIO = 2;

// Binds the store to the open log's header; MORSEMSG_reset forgets it when the log closes.
void MORSEMSG_init();
void MORSEMSG_reset();

// The text of a slot of a set; empty when no log is bound or the slot does not exist.
std::string MORSEMSG_getText(int slot, int set, int radio = -1);

// Stores a text into a slot of a set of the bound header (nothing when none is bound).
void MORSEMSG_setText(int slot, int set, const std::string& text, int radio = -1);

// The text sent to a station already in the log ([Options] QsoB4), as it stands.
std::string MORSEMSG_getQsoB4();
