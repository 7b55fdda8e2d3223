// Minimal service of the score-summary window for the rule sets' summaries until the
// window lands: the QSO counts a summary shows per band, per mode and per band and
// mode, dupes included when the option IncludeDupesInQsoCount is set.
#pragma once

int SUMMARY_getBandQsoCount(int band);
int SUMMARY_getModeQsoCount(int mode);
int SUMMARY_getQsoCount(int band, int mode);
