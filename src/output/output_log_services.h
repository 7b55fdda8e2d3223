// Minimal stand-in for the QSY-violation report state the log resets, until that report
// is built: nothing is kept.
#pragma once

void QSYREPORT_reset();
