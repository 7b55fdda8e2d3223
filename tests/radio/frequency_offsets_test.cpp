#include "radio_test_fixture.h"

#include "foundation/band_utils.h"
#include "radio/frequency_offsets.h"

using namespace qxtest;

namespace {
class FrequencyOffsets : public RadioTest {};
} // namespace

TEST_F(FrequencyOffsets, LoadFollowsTheSwitchAndTheRadiosOpenReadsIt)
{
    const int band2m = TOOLS_getBandFromFrequency(1441500);
    const std::string key = "R0B" + std::to_string(band2m);
    QxApp().WriteSettingStringByName("FrequencyOffset", key.c_str(), "1160000");
    EXPECT_EQ(FREQOFFSET_isEnabled(), 1); // on by default
    RADIO_openAll();                      // opening the radios loads the table
    EXPECT_EQ(FREQOFFSET_get(0, band2m), 1160000u);
    EXPECT_EQ(FREQOFFSET_get(1, band2m), 0u);
    EXPECT_EQ(FREQOFFSET_toRadio(0, 1442000), 282000u);
    EXPECT_EQ(FREQOFFSET_toRadio(1, 1442000), 1442000u);
    // Without a log there is no entry band: the rig's frequency is taken as it is.
    EXPECT_EQ(FREQOFFSET_toLog(0, 281500), 281500u);

    FREQOFFSET_setEnabled(0);
    EXPECT_EQ(setting("FrequencyOffset", "IsEnabled"), "0");
    EXPECT_EQ(FREQOFFSET_get(0, band2m), 0u);
    EXPECT_EQ(FREQOFFSET_toRadio(0, 1442000), 1442000u);
    FREQOFFSET_setEnabled(1);
    EXPECT_EQ(FREQOFFSET_get(0, band2m), 1160000u);
}
