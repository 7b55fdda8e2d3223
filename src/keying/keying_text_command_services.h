// Stand-ins for the RTTY keying switches and the WinKey settings that text commands reach,
// until they are built: there is no RTTY keyer whose switch could change, so each call
// changes nothing. The CW switches are the Morse engine's (keying/cw/morse_engine.h), the
// WinKey's paddles and set-up the WinKey modules'. Replace with the RTTY keyer.
#pragma once
#include "keying/winkey/winkey_port.h"
#include "keying/winkey/winkey_protocol.h"

void RTTY_setNoLeadingZeros(int flag);
void RTTY_setWorkDupes(int flag);
