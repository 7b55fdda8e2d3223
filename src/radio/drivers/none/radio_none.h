// The driver of a radio the program cannot control (models "---" and "Dummy", and every
// radio without a CAT port): it talks to no rig and echoes every frequency, mode and VFO
// change the program asks for back through the frequency message, as a rig that obeys at
// once would, so the entry line, the band outputs and the radio windows follow. With
// "Dummy" on a port the port is opened but nothing is sent and nothing received is parsed.
#pragma once
#include "radio/radio_generic.h"

class CRadioNone : public CRadioGeneric {
public:
    CRadioNone();

    void SetSplit(uint32_t transmitFrequency) override;
    int SelectVfo(int vfo) override;
    void SetFrequency(uint32_t frequency) override;
    void RecallBandMemory(int band, int mode) override;
    int Poll() override;
    void AfterOpen() override;
};
