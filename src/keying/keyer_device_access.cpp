/*
 * Answers each microHAM and OTRSP query with 0 and drops whatever is sent to microHAM.
 */
#include "keying/keyer_device_access.h"

int MICROHAM_isOpen() { return 0; }
int MICROHAM_isTransmitting() { return 0; }
void MICROHAM_send(const std::string&, int) {}
int OTRSP_isOpen() { return 0; }
int OTRSP_isTransmitting() { return 0; }
int OTRSP_hasPttEvents() { return 0; }
int OTRSP_getUsePttEvents() { return 0; }
