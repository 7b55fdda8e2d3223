// Whether a radio is free, that is nothing transmits on it: the first device in charge of
// the transmit state answers (EZMaster, then the microHAM MK2R, then an OTRSP box that
// reports PTT and is asked to, else the port layer's transmit state for the station).
#pragma once

// radio 0 or 1, or -1 for both.
int TOOLS_isRadioFree(int radio);
