// The split-frequency command: the transmit frequency typed in kHz for the current radio.
// "+2" or "-1.5" is an offset from the receive frequency, text below 1,000 kHz the kHz
// within the current whole MHz, other text an absolute frequency, empty text or 0 split
// off; a frequency outside the entry line's band is ignored.
#pragma once
#include <string>

// 1 when split was set or cleared (both radio windows are then asked to repaint).
int RADIO_applySplitText(const std::string& text);
