/*
 * Returns 0, meaning not written, whatever the arguments are.
 */
#include "output/output_text_command_services.h"

int MAKELOG_do(const char*, unsigned) { return 0; }
