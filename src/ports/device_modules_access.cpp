/*
 * Empty bodies let callers keep their open, close and band calls in place.
 */
#include "ports/device_modules_access.h"

void MICROHAM_checkRouter() {}
void MK2R_open() {}
void MK2R_close() {}
void MICROKEYER_open() {}
void MICROKEYER_close() {}
void OTRSP_open() {}
void OTRSP_close() {}
void MICROHAM_setBandOutputs(int, int) {}
void OTRSP_setBandOutputs(int, int) {}
