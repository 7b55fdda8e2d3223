// Stand-in for the operating-time figures that the log subsystem will provide (total on
// and off time over the logged QSOs, as last recomputed). The recomputation is not built
// yet, so nothing has been computed: both read 0, as for an empty log. Replace with the
// real operating-time module.
#pragma once

int OPTIME_getOnTimeMinutes();
int OPTIME_getOffTimeMinutes();
