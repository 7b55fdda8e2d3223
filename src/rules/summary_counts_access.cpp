/*
 * Chooses between the dupe sheet's counts with and without dupes by one stored option, which is
 * asked for again at every count.
 */
#include "rules/summary_counts_access.h"

#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "log/index/dupe_sheet.h"

bool SUMMARY_getIncludeDupes()
{
    // Starts at 0, so dupes stay out if the call leaves it unset.
    int flag = 0;
    QxSettings().GetSettingBool(SECTION_Summary, KEY_Summary_IncludeDupesInQsoCount, 0, flag);
    return flag != 0;
}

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
