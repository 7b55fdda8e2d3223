// Stand-in for the radio manager's current-radio question until radio control lands:
// with no radio manager the first radio is the current one.
#pragma once

// Index (0 or 1) of the radio whose entry line takes the keyboard input.
int RADIO_getCurrentRadio();
