/*
 * Accepts the reset call and does nothing, having no state.
 */
#include "output/output_log_services.h"

void QSYREPORT_reset() { }
