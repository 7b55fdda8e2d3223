// Stand-in for the question whether a radio is free (not transmitting), until the keyer
// and the radios report per radio: a radio counts as busy while the station's transmit
// line is keyed. Replace with the per-radio answer.
#pragma once

int TOOLS_isRadioFree(int radio);
