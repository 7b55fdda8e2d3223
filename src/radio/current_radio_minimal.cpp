/*
 * Answers 0 on every call, whatever else has happened.
 */
#include "radio/current_radio_minimal.h"

int RADIO_getCurrentRadio() { return 0; }
