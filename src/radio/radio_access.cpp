/*
 * Opens no radios; closing them calls RADIO_dropNoneDrivers.
 */
#include "radio/radio_access.h"

#include "radio/radio_none.h"

void RADIO_openAll() {}
void RADIO_closeAll()
{
    RADIO_dropNoneDrivers();
}
void OMNIRIG_open() {}
void OMNIRIG_close() {}
