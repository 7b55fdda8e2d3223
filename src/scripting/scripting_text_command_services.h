// Stand-in for scripts bound to text commands, until the script manager is built: no
// script is bound to any text, so none runs. Replace with the script bindings.
#pragma once

// Runs the script bound to the text as its text command; 1 when one ran.
int SCRIPTS_runForTextCommand(const char* text, const char* sender);
