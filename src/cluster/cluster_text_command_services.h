// Stand-ins for self-spotting, until the spot services are built: there are no
// self-spotting settings to show and no self-spotting to switch. Replace with them.
#pragma once

void SELFSPOT_showSettings();
void SELFSPOT_setEnabled(int flag);
