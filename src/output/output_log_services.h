// Minimal stand-in for the log-check report and the QSY-violation report state the log
// loads and resets, until log output is built: no report is read.
#pragma once

void LCR_load(const char* logPath);
void LCR_free();
void QSYREPORT_reset();
