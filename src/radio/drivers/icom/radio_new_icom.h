// CRadioNewIcomGeneric: the CI-V driver of the Icoms that keep both VFOs (or main and sub
// receivers) readable at once. A status cycle reads them in a chain of seven requests, each
// written when the reply to the one before comes: VFO A (25 00), VFO B (25 01), RIT on
// (21 01), RIT offset (21 00), the selected band (07 D2), split (0F), the mode (04). In CI-V
// transceive the radio's own frequency and mode frames start a band query, and what they
// said is applied once the band is known. The other VFO is set directly (25 01, 26 01).
#pragma once
#include "radio/drivers/icom/radio_civ.h"

class CRadioNewIcomGeneric : public CRadioCivDriver {
public:
    CRadioNewIcomGeneric();

    int SetOtherVfoFrequency(uint32_t frequency, int mode) override;
    int IsVfoUnavailable(int) override { return 0; }

protected:
    void ParseFrame(const uint8_t* frame, int length) override;
    std::string StatusRequest() const override;

private:
    void OnVfoReply(int vfo, const uint8_t* frame, int length);
    void OnRitOffsetReply(const uint8_t* frame, int length);
    void OnSplitReply(const uint8_t* frame, int length);
    void OnModeReply(const uint8_t* frame);
    void OnTransceiveFrequency(const uint8_t* frame, int length);
    void OnTransceiveMode();
    // An unsolicited frame goes on with the band query.
    void AskBandForTransceive();

    // An unsolicited frame started a band query whose answer is still to be applied.
    bool m_transceivePending = false;
    // The last unsolicited frequency (log terms; 0 after an unsolicited mode) and its Hz.
    uint32_t m_pendingFrequency = 0;
    uint64_t m_pendingHz = 0;
    // 0 main, 1 sub, as the last 07 D2 reply said.
    int m_selectedBand = 0;
    // A VFO's frequency moved at the rig since its last report: without CI-V transceive the
    // end of the status cycle reports it, even when the mode stayed.
    bool m_movedSinceReport[2] = {false, false};
};
