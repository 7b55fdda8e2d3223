// The Ten-Tec transceivers. The Orion and Orion II speak text lines ("*AF14025000\r" sets,
// "?AF\r" asks, "@AF14025000\r" answers): one queued line goes out per 10 ms, and a line
// that reads a receiver's filter holds what follows until the filter answer (written back
// at once) or 500 ms. The Jupiter and Omni VII take command letters with four-byte
// big-endian frequencies and answer fixed records; the Omni VII adds split. The Omni VI is
// an Icom CI-V radio at its own address.
#pragma once
#include "radio/drivers/icom/radio_icom.h"
#include "radio/drivers/text_cat.h"
#include "radio/radio_generic.h"

#include <cstdint>
#include <deque>
#include <string>

class CRadioTentecGeneric : public CRadioGeneric {
public:
    static constexpr int64_t kLineGapMs = 10;
    static constexpr int64_t kFilterHoldMs = 500;

    CRadioTentecGeneric();

    // Queues the bytes as one line; length -1: up to the terminating zero.
    void SendRaw(const char* bytes, int length) override;
    void SetFrequencyAndSplit(uint32_t frequency, uint32_t transmitFrequency, int splitOn) override;
    void SetMode(int mode, int band) override;
    void SetSplit(uint32_t transmitFrequency) override;
    int SelectVfo(int vfo) override;
    uint64_t GetFrequencyHz(int vfo) override { return m_vfoHz[vfo & 1]; }
    void SetFrequency(uint32_t frequency) override;
    void RecallBandMemory(int band, int mode) override;
    int Poll() override;

    // The digit the Orion takes for a mode on a band, or -1 for none.
    int OrionModeDigit(int mode, int band) const;
    // The mode of a digit the Orion answers (CW reverse follows digits 2 and 3).
    int OrionMode(int digit);

protected:
    static int64_t NowMs();
    void Queue(const std::string& line) { SendRaw(line.data(), int(line.size())); }
    // Writes the oldest queued line when no gap or filter hold stops it.
    void RunSender();
    void ParseLine(const std::string& line);
    // Reads and parses the oldest whole reply line; false when none has arrived whole.
    bool ParseNextLine();
    // Both VFOs' frequency lines, the mode lines and the split assignment.
    void SetSplitLines(uint32_t receiveFrequency, uint32_t transmitFrequency);
    // "*AF%ld\r"-style frequency text in Hz, offset removed.
    std::string FrequencyLine(const char* prefix, char vfo, uint32_t frequency) const;

    int64_t m_nextSendTime = 0;
    std::deque<std::string> m_lineQueue;
    int m_pollCounter = 100;
    int64_t m_subFilterHold = 0;
    int64_t m_mainFilterHold = 0;
    int m_vfoModeTT[2] = {1, 1};
    int m_mainRxMode = 1;
    int m_subRxMode = 1;
};

class CRadioTentecOrion : public CRadioTentecGeneric {
public:
    CRadioTentecOrion();
    int SetOtherVfoFrequency(uint32_t frequency, int mode) override;
};

class CRadioTentecOrionII : public CRadioTentecOrion {};

class CRadioTentecJupiter : public CRadioGeneric {
public:
    // The radio wants 10 ms of quiet before and after each write.
    static constexpr std::chrono::milliseconds kWriteGap{20};

    CRadioTentecJupiter();
    ~CRadioTentecJupiter() override;

    void SendRaw(const char* bytes, int length) override;
    void SetMode(int mode, int band) override;
    uint64_t GetFrequencyHz(int vfo) override { return m_vfoHz[vfo & 1]; }
    void SetFrequency(uint32_t frequency) override;
    void RecallBandMemory(int band, int mode) override;
    int Poll() override;

    int JupiterModeDigit(int mode, int band) const;
    virtual int JupiterMode(int digit) const;

protected:
    // A command letter, the frequency as four big-endian bytes of Hz and CR; false (nothing
    // written) when the frequency does not fit.
    bool SendFrequency(char letter, uint32_t frequency);
    // One VFO record as parsed.
    struct Parsed {
        bool valid = false;
        uint32_t frequency = 0;
        uint64_t hz = 0;
        int mode = 1;
    };
    // The records of a buffered answer: VFO A (6 bytes), VFO B (6), modes (4) and, on the
    // Omni VII, split (3). A VFO whose record is missing or malformed stays invalid.
    void ParseStatus(const uint8_t* answer, Parsed parsed[2], int* split);

    int m_pollCounter = 100;
    bool m_hasSplitQuery = false;
    CPacedSender m_paced;
};

class CRadioTentecOmni7 : public CRadioTentecJupiter {
public:
    CRadioTentecOmni7();
    void SetSplit(uint32_t transmitFrequency) override;
    int JupiterMode(int digit) const override;
};

class CRadioTentecOmni6 : public CRadioIcomGeneric {
public:
    CRadioTentecOmni6();
};
