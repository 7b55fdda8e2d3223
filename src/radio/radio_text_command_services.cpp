/*
 * Routes band recall and the VFO calls to the no-radio driver, while the other orders are accepted
 * and ignored.
 */
#include "radio/radio_text_command_services.h"

#include "radio/radio_none.h"

namespace {
int radioOf(int radio)
{
    // Anything but 1 becomes radio 0, including -1.
    return radio == 1 ? 1 : 0;
}
} // namespace

void RADIO_setMode(int, int, int) {}
void RADIO_recallBandMemory(int band, int mode, int radio)
{
    RADIO_noneDriver(radioOf(radio)).RecallBandMemory(band, mode);
}
int RADIO_getVfo(int radio)
{
    return RADIO_noneDriver(radioOf(radio)).GetVfo();
}
void RADIO_selectVfo(int radio, int vfo)
{
    RADIO_noneDriver(radioOf(radio)).SelectVfo(vfo);
}
void RADIO_setSplit(int, int) {}
void RADIO_setFrequency(uint32_t, int) {}
void FREQOFFSET_setEnabled(int) {}
