// Minimal stand-in for the propagation link the log's opening and closing call, until it
// is built: no HamCAP link exists on Linux, so there is nothing to start or release.
#pragma once

void HAMCAP_init();
void HAMCAP_release();
