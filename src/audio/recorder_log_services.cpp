/*
 * Ignores start and stop calls and always answers that nothing is recording.
 */
#include "audio/recorder_log_services.h"

void LIBMP3_init(const char*, const char*, const char*, int, const char*, const char*, const char*) { }
int LIBMP3_isRecording() { return 0; }
void LIBMP3_shutdown() { }
