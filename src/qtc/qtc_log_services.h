// Minimal stand-in for the QTC store the log opens and closes, until QTC traffic is
// built: no QTC file is read, so no QTC line is stored and the series counter stays.
#pragma once

void QTC_open(const char* logPath, int modeCategory);
void QTC_close();
void QTC_initSerial();
