// CRadioIcomGeneric: the Icom CI-V driver of the radios that read one operating frequency
// and mode, and the "IC-Generic" radio itself (its address comes from the settings). It
// asks for the frequency (03) after a quiet spell and for the mode (04) on the frequency
// reply, reports on the mode reply, and in CI-V transceive follows the radio's own 00/01
// frames instead, asking only until the first frequency reply.
#pragma once
#include "radio/drivers/icom/radio_civ.h"

class CRadioIcomGeneric : public CRadioCivDriver {
public:
    CRadioIcomGeneric() = default;

    // VFO B only while split is on.
    int IsVfoUnavailable(int vfo) override { return vfo == 1 && !m_split; }
    void SetSplit(uint32_t transmitFrequency) override;

protected:
    void ParseFrame(const uint8_t* frame, int length) override;
    bool MayRequestStatus() const override { return !m_civTransceive || m_awaitingFirstFrequency; }
    std::string StatusRequest() const override;

    // No frequency reply yet since the driver was made.
    bool m_awaitingFirstFrequency = true;
    // The length of an acceptable mode reply: 8, 7, or -1 for either.
    int m_modeReplyLength = 8;
    // The frequency of the last frequency reply, in the log's terms.
    uint32_t m_lastFrequency = 0;

private:
    void OnFrequencyReply(const uint8_t* frame, int length);
    void OnModeReply(const uint8_t* frame, int length);
    // CI-V transceive: the radio's own frames.
    void OnTransceiveFrequency(const uint8_t* frame, int length);
    void OnTransceiveMode(const uint8_t* frame, int length);
};
