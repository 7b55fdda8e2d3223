// The FlexRadio 6000 series over its "ZZ" text CAT: Kenwood commands prefixed by "ZZ",
// 11-digit frequencies in Hz and a two-digit mode. It polls and reports as the Kenwood
// driver does; VFO B counts as missing until the rig answers a "ZZFB;" request, and a rig
// that rejects the request ("?") has none.
#pragma once
#include "radio/drivers/kenwood/radio_kenwood.h"

class CRadioFlex6000 : public CRadioKenwood {
public:
    CRadioFlex6000();

    // The two-digit "ZZMD" value of a mode on a band (band -1: outside every band).
    int GetModeDigit(int band, int mode) const override;

protected:
    int ModeOfValue(int value, int* cwReverse) const override;
    void OnRefusedRequest() override;
};
