/*
 * Turns each device's transmit flag and radio choice into a free-or-busy answer for one radio; the
 * pair counts as free when both radios do.
 */
#include "control/transmit/radio_free_access.h"

#include "control/so2r/ezmaster_link.h"
#include "control/so2r/microham_link.h"
#include "control/so2r/otrsp_link.h"
#include "control/transmit/transmit_lines.h"

int TOOLS_isRadioFree(int radio)
{
    if (radio == -1)
        return TOOLS_isRadioFree(0) && TOOLS_isRadioFree(1) ? 1 : 0;
    if (EZMASTER_isOpen())
        return EZMASTER_isTransmitting() && EZMASTER_getSelectedRadio() == radio ? 0 : 1;
    if (MICROHAM_isOpen())
        return MICROHAM_isTransmitting() && MICROHAM_getTxRadio() == radio ? 0 : 1;
    if (OTRSP_isOpen() && OTRSP_getUsePttEvents() && OTRSP_hasPttEvents())
        return OTRSP_isTransmitting() && OTRSP_getTxRadio() == radio ? 0 : 1;
    // This answer names no radio, so while the station transmits both radios count as busy.
    return PORTS_isTransmitting() ? 0 : 1;
}
