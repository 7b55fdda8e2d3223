// Minimal stand-in, until the main window's core interface exists, for the two things the
// network code asks of the main window: show a text in a status-bar slot, and repaint.
// The texts are kept (per slot) so the window can show them when it next paints and
// tests can read them; nothing is drawn here.
#pragma once
#include <string>

// Status-bar slot of the main window's second status line.
constexpr int QX_STATUS_SLOT_NETWORK = 4;

void FRAME_setStatusText(int slot, const std::string& text);
std::string FRAME_getStatusText(int slot);
// Asks the main window to repaint (counted; the window reads the count).
void FRAME_invalidate();
unsigned FRAME_getInvalidateCount();
