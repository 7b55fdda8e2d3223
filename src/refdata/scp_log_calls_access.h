// Minimal stand-in for the check-partial engine's list of logged calls until the engine
// lands: there is no store of logged calls yet, so adding and removing do nothing, as
// they do whenever the engine has not created its store.
#pragma once

void SCP_addLogCall(const char* callsign);
void SCP_removeLogCall(const char* callsign);
