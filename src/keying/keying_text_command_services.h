// The keying switches that text commands and the Options menu reach: the RTTY keyer's
// serial-number format and work-dupes switch (keying/rtty/rtty_keyer.h) and the WinKey's
// paddles and set-up (the WinKey modules). The CW switches are the Morse engine's
// (keying/cw/morse_engine.h).
#pragma once
#include "keying/rtty/rtty_keyer.h"
#include "keying/winkey/winkey_port.h"
#include "keying/winkey/winkey_protocol.h"
