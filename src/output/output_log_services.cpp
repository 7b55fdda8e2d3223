#include "output/output_log_services.h"

void LCR_load(const char*) { }
void LCR_free() { }
void QSYREPORT_reset() { }
