// The QSO counts a score summary shows per band, per mode and per band and mode, dupes
// included when the summary's option IncludeDupesInQsoCount is set; every rule set's
// summary builder reads them.
#pragma once

int SUMMARY_getBandQsoCount(int band);
int SUMMARY_getModeQsoCount(int mode);
int SUMMARY_getQsoCount(int band, int mode);
// The summary's option IncludeDupesInQsoCount; the summary window sets it.
bool SUMMARY_getIncludeDupes();
