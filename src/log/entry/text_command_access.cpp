/*
 * Answers 0 whatever the arguments, so callers find no command.
 */
#include "log/entry/text_command_access.h"

int LOG_processTextCommand(const char*, tagQSO_v4*, int) { return 0; }
