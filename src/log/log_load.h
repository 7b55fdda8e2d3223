// Reading a log's QSOs: every record is counted into the trackers, the worked index and the
// LAN's sequence registry as it is read, so a load is the same road as logging them one by one.
#pragma once

// Reads every record into the QSO array and appends the entry QSO. 1 ok, 0 failed or
// cancelled (the log is then closed).
int LOG_loadQSOs();
// After the load the entry radio takes the stored frequency of the log's band and mode.
// The log opener hands the radio's restorer down; without one the radio is left alone.
void LOG_setBandModeRestorer(void (*restore)(int band, int mode, int radio));
