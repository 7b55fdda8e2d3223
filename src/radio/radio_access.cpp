#include "radio/radio_access.h"

void RADIO_openAll() {}
void RADIO_closeAll() {}
void OMNIRIG_open() {}
void OMNIRIG_close() {}
