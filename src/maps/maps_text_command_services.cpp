/*
 * Answers 0 for every index, in or out of range.
 */
#include "maps/maps_text_command_services.h"

uint32_t NCDXF_getFrequencyOfBand(int) { return 0; }
