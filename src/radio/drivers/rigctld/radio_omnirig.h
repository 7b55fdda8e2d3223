// The driver of the rigctld models (RADIO_TRAIT_RIGCTLD): radio 1 follows rig 1 and radio 2
// rig 2 of the outside radio-control link. Poll only reads the link's cache, so a pass costs
// no socket call; orders are queued to the link's worker and their outcome shows in a later
// cache read.
#pragma once
#include "radio/radio_generic.h"

class CRadioOmniRig : public CRadioGeneric {
public:
    int Open(const tagSERIAL_CONFIG* settings, int radio) override;
    int Poll() override;
    int HasLine() const override { return 1; } // the link's cache
    int IsLinkDown() const override;
    void SendRaw(const char* bytes, int length) override;
    void SetFrequency(uint32_t frequency) override;
    void SetMode(int mode, int band) override;
    void RecallBandMemory(int band, int mode) override;
    void SetSplit(uint32_t transmitFrequency) override;
    int SetOtherVfoFrequency(uint32_t frequency, int mode) override;
    int SelectVfo(int vfo) override;

    // The mode bit sent for a mode and band index, and the mode index of a received bit
    // (which also sets the CW reverse and data-upper flags).
    uint32_t ModeBitOf(int mode, int band) const;
    int ModeOfBit(uint32_t bit);

private:
    int m_rigNumber = 1;
};
