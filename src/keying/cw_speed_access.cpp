/*
 * Holds one speed value; zero or negative requests leave it unchanged.
 */
#include "keying/cw_speed_access.h"

namespace {
int g_speed = 30;
}

int MORSE_getSpeed() { return g_speed; }
void MORSE_setSpeed(int wpm, int)
{
    if (wpm > 0)
        g_speed = wpm;
}
int WINKEYPORT_isSpeedLocked() { return 0; }
