// Stand-in for a status-line text that is not in the string table (a text formatted with
// a number, such as a socket error code): the main window shows string-table texts through
// QXM_STATUS_STRING, but has no message for a formatted text yet. The text is kept per
// slot for the window to show and an entry-line repaint is posted. Replace with the main
// window's own formatted-status message.
#pragma once
#include <string>

// Status slot of the entry window's third status line (where the LAN reports).
constexpr int QX_STATUS_SLOT_NETWORK = 4;

void FRAME_setStatusText(int slot, const std::string& text);
std::string FRAME_getStatusText(int slot);
