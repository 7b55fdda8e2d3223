/*
 * Returns 0 for any text and sender, running no script.
 */
#include "scripting/scripting_text_command_services.h"

int SCRIPTS_runForTextCommand(const char*, const char*) { return 0; }
