// The main window's spot command (Commands > "Spot...", Alt+F3) without its dialog: the
// QSO to spot (the entry line, or this station's previous QSO when the entry is empty),
// the spot line built from it and the radio, the line sent to the cluster and shared on
// the LAN, and the entry line cleared afterwards as the band map's LogFieldsClearing
// asks. Toolkit-free; user-interface thread only.
#pragma once
#include <string>

struct tagQSO_v4;

// The QSO the command spots; null when there is none.
const tagQSO_v4* SPOTCMD_findQso();
// "DX <call> <kHz> [QSX <kHz>] " (without CAT "DX <call> "), and in VHF contests with both
// locators "<own locator><PROP><locator> " for the dialog to fill the propagation mode.
std::string SPOTCMD_buildText(const tagQSO_v4* qso);
// The edited line trimmed, ended by a carriage return and sent; shared on the LAN when the
// cluster stream took it. 0 when it was empty or refused.
int SPOTCMD_sendLine(const std::string& text);
// After a sent spot: an entry line on a new QSO is cleared (band and mode kept) when
// LogFieldsClearing is 0, or 2 and the entry is a dupe; the check windows follow. 1 when
// the entry was cleared.
int SPOTCMD_clearEntryAfterSpot();
