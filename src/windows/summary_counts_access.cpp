/*
 * Answers QSO counts by band, by mode and by both from the dupe sheet, asking
 * SUMMARY_getIncludeDupes at each call, so no count is kept here.
 */
#include "windows/summary_counts_access.h"

#include "log/index/dupe_sheet.h"
#include "windows/summary/summary_broadcast.h"

int SUMMARY_getBandQsoCount(int band)
{
    return SUMMARY_getIncludeDupes() ? DUPE_getBandCountWithDupes(band) : DUPE_getBandCount(band);
}
int SUMMARY_getModeQsoCount(int mode)
{
    return SUMMARY_getIncludeDupes() ? DUPE_getModeCountWithDupes(mode) : DUPE_getModeCount(mode);
}
int SUMMARY_getQsoCount(int band, int mode)
{
    return SUMMARY_getIncludeDupes() ? DUPE_getBandModeCountWithDupes(band, mode) : DUPE_getBandModeCount(band, mode);
}
