// The FlexRadio 6000 series over its "ZZ" text CAT: Kenwood commands prefixed by "ZZ",
// 11-digit frequencies in Hz and a two-digit mode. It polls and reports as the Kenwood
// driver does; VFO B counts as missing until the rig answers a "ZZFB;" request, and a rig
// that rejects the request ("?") has none.
#pragma once
#include "radio/radio_generic.h"

#include <string>

class CRadioFlex6000 : public CRadioGeneric {
public:
    CRadioFlex6000();

    void ClearRit() override;
    void RitUpDown(int steps) override;
    void MoveFrequency(int deltaHz) override;
    int SetOtherVfoFrequency(uint32_t frequency, int mode) override;
    void SetMode(int mode, int band) override;
    void SetSplit(uint32_t transmitFrequency) override;
    int SelectVfo(int vfo) override;
    uint64_t GetFrequencyHz(int vfo) override;
    void SetFrequency(uint32_t frequency) override;
    void RecallBandMemory(int band, int mode) override;
    int Poll() override;
    void AfterOpen() override;

    // The two-digit "ZZMD" value of a mode on a band (band -1: outside every band).
    int GetModeDigit(int band, int mode) const;

private:
    void ParseAnswer(const std::string& answer);
    void Send(const char* text) { SendRaw(text, -1); }

    int m_requestCounter = 0;
    int m_requestShortcut = 20;
    long m_holdUntil = 0;
    int m_firstReport = 1;
};
