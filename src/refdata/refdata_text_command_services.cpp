/*
 * Returns zone 0 whatever the arguments; the download call returns at once.
 */
#include "refdata/refdata_text_command_services.h"

void FCC_downloadAgain() {}
int FCC_getStateZone(const char*, int) { return 0; }
