// Status-line texts that are not in the string table (a text formatted with a number,
// such as a socket error code). Any thread may set one: the text is kept per slot and
// QXM_STATUS_TEXT is posted, on which the main window shows the slot's text (string-table
// texts go through QXM_STATUS_STRING instead).
#pragma once
#include <string>

// Status slot of the entry window's third status line (where the LAN reports).
constexpr int QX_STATUS_SLOT_NETWORK = 4;

void FRAME_setStatusText(int slot, const std::string& text);
std::string FRAME_getStatusText(int slot);
