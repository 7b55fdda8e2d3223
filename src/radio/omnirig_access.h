// Stand-in for the OmniRig link, which the port start and stop open and close: the OmniRig
// server is a Windows automation program, and its link is not built yet, so there is
// nothing to attach to. Replace with the OmniRig link.
#pragma once

void OMNIRIG_open();
void OMNIRIG_close();
