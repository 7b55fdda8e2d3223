// What both Icom CI-V drivers share: the command queue that keeps one command on the bus
// until the radio's OK (written again every kConfirmPasses passes without it, and after the
// twelfth time dropped with everything queued behind it), the frame loop of the 10 ms poll,
// the counter of quiet passes towards the next status request, and the frequency, mode,
// VFO and split orders. The older driver (CRadioIcomGeneric) and the newer two-VFO one
// (CRadioNewIcomGeneric) differ in what they ask and how they read the answers.
#pragma once
#include "radio/drivers/icom/civ_frame.h"
#include "radio/radio_generic.h"

#include <deque>
#include <string>

class CRadioCivDriver : public CRadioGeneric {
public:
    // Poll passes (10 ms) a command waits for its OK before it is written again.
    static constexpr int kConfirmPasses = 30;
    // Retransmissions after which the next timeout gives up: the command is written 13
    // times in all.
    static constexpr int kRetriesBeforeDrop = 10;
    // The model id and protocol family of the generic Icom radio.
    static constexpr int kProtocolIcom = 1;

    // Queued: written when no command is waiting for its OK. length -1: up to the zero.
    void SendRaw(const char* bytes, int length) override;
    void SetFrequencyAndMode(uint32_t frequency, int mode) override;
    void SetMode(int mode, int band) override;
    void SetCivAddress(int address) override { m_civAddress = address; }
    void SetSplit(uint32_t transmitFrequency) override;
    int SelectVfo(int vfo) override;
    uint64_t GetFrequencyHz(int vfo) override { return m_vfoHz[vfo & 1]; }
    void SetFrequency(uint32_t frequency) override;
    void RecallBandMemory(int band, int mode) override;
    int Poll() override;
    // Models with a CI-V transceive menu item set it to the port's UseCIVTransceive.
    void ApplyCivTransceive() override;
    void AfterOpen() override { SelectVfo(0); }

protected:
    CRadioCivDriver();
    // One frame of the radio at our address (the OK reply already handled).
    virtual void ParseFrame(const uint8_t* frame, int length) = 0;
    // Whether quiet passes count towards the next status request.
    virtual bool MayRequestStatus() const { return true; }
    // The request that starts a status cycle.
    virtual std::string StatusRequest() const = 0;

    std::string Frame(std::initializer_list<uint8_t> body) const { return CIV_frame(m_civAddress, body); }
    // Outside the queue, at once: status requests and the transceive menu item.
    void WriteNow(const std::string& frame) { CRadioGeneric::SendRaw(frame.data(), int(frame.size())); }
    void Queue(const std::string& frame) { SendRaw(frame.data(), int(frame.size())); }
    // After an answer: the next status request comes kRequestShortcut passes earlier.
    void ShortenNextRequest() { m_pollCounter = m_requestPeriod - kRequestShortcut; }

    static constexpr int kRequestShortcut = 20;
    static constexpr int kCommandSkip = 2;
    static constexpr int kModeSsb = 1;

    int m_retries = 0;
    // The command written last and not yet confirmed (empty: none).
    std::string m_pendingCommand;
    // 0: no command outstanding; else the passes since it was written, from 1.
    int m_waitTicks = 0;
    std::deque<std::string> m_commandQueue;
    int m_pollCounter = 0;
    int m_civAddress = 0;
    // Filter byte after a CW mode; -1: none.
    int m_cwFilter = -1;
    // Main/sub band commands (07 D0/D1, equalize 07 B1) instead of VFO A/B (07 00/01, 07 A0).
    bool m_mainSubCommands = false;
    int m_frequencyBytes = 5;
    // The model's CI-V transceive menu item (hh ll as 0xhhll); -1: none.
    int m_transceiveMenuItem = -1;

private:
    void SendNextCommand();
    void CountWaitingPass();
};
