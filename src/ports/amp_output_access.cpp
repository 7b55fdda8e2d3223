/*
 * The drain has an empty body, so calling it changes no state.
 */
#include "ports/amp_output_access.h"

void AMP_drainPorts() {}
