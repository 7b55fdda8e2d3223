// The older Yaesu transceivers' binary CAT: every command is one 5-byte block (four
// parameter bytes, then the opcode), every answer one or two fixed-length status records.
// `CRadioYaesuGeneric` holds the family's commands and the request rhythm of the poll; the
// eleven model classes replace the record layouts and the commands their radios do
// otherwise. Pauses the radios need between blocks are kept by a paced queue drained from
// the poll, so the UI thread never sleeps. Answers that are short, of the wrong length, or
// carry a frequency field that is not a frequency (a BCD nibble above 9, a count out of
// range) are dropped whole, and the request is repeated on the counter.
#pragma once
#include "radio/drivers/text_cat.h"
#include "radio/radio_generic.h"

#include <array>
#include <cstdint>
#include <string>

// The four BCD bytes of a frequency (100 Hz units, offset already removed) in 10 Hz units:
// least significant pair first, or most significant first. False when it does not fit
// eight digits: such a frequency is never sent.
bool YAESU_frequencyBytes(uint32_t frequency, bool mostSignificantFirst, uint8_t out[4]);
// A BCD field as a number; false when a nibble is not a decimal digit.
bool YAESU_readBcd(const uint8_t* bytes, int count, bool mostSignificantFirst, uint32_t* value);

class CRadioYaesuGeneric : public CRadioGeneric {
public:
    static constexpr std::chrono::milliseconds kBlockPause{100};
    static constexpr std::chrono::milliseconds kShortPause{50};

    CRadioYaesuGeneric();
    ~CRadioYaesuGeneric() override;

    void ClearRit() override;
    int SetOtherVfoFrequency(uint32_t frequency, int mode) override;
    void SetMode(int mode, int band) override;
    void SetSplit(uint32_t transmitFrequency) override;
    int SelectVfo(int vfo) override;
    void SetFrequency(uint32_t frequency) override;
    void RecallBandMemory(int band, int mode) override;
    uint64_t GetFrequencyHz(int vfo) override { return m_vfoHz[vfo & 1]; }
    virtual void RequestStatus();
    virtual void SendSplit(int on);

    void SendStatusRequest();
    void SendFlagsRequest();

protected:
    // One VFO record as read: the frequency in the log's terms, the radio's exact Hz and the
    // mode index (the VFO's own when the record's code means "keep").
    struct Record {
        uint32_t frequency = 0;
        uint64_t hz = 0;
        int mode = 1;
    };
    // How the model's codes differ from the family's (-1: the family's CW rule).
    struct ModeCodes {
        int cw = -1;
        bool digitalUpperOnHighBands = false;
        int pkt = 10;
    };

    // A block of four parameter bytes and the opcode.
    void SendBlock(uint8_t p0, uint8_t p1, uint8_t p2, uint8_t p3, uint8_t opcode);
    void SendBlock(const std::array<uint8_t, 5>& block);
    // The frequency block; false (nothing sent) when the frequency does not fit the field.
    bool SendFrequencyBlock(uint32_t frequency, bool mostSignificantFirst, uint8_t opcode);
    void Pause(std::chrono::milliseconds gap) { m_paced.Pause(gap); }
    // The radio's code of a mode index, or -1 when there is none.
    int ModeCode(int mode, int band) const;
    // The first steps of every model's Poll: false when the pass stops here.
    bool PollStart();
    // A complete answer: the next request follows 20 passes after the polling rate.
    void EndAnswer();
    // A dropped answer: the buffer is emptied and the counter repeats the request.
    void DropAnswer() { m_rxBuffer.Clear(); }
    // The model's request of the poll.
    virtual void Request() { RequestStatus(); }
    // Reports a VFO when its frequency or mode changed, keeping the current VFO.
    void ReportVfo(int vfo, const Record& record);
    // Reports the current VFO unconditionally, making it current.
    void ReportAsCurrent(uint32_t frequency, int mode) { OnFrequencyReport(m_currentVfo, mode, frequency, 0); }
    // A record's count times its unit, in Hz, as a record.
    Record MakeRecord(uint64_t hz, int mode) const;
    // The transmit and receive frequencies as the FT-100 and FT-990 flags give them.
    void SplitFrequencies(int split, bool transmitOnCurrent, const Record records[2]);
    // Takes `count` bytes from the front of the receive buffer; false when fewer wait.
    bool Take(uint8_t* out, int count);

    // The bytes the last pass received (what Poll answers).
    int m_received = 0;
    int m_requestPhase = 0;
    int m_selectVfoBAfterSplit = 0;
    int m_requestCounter = 100;
    std::array<uint8_t, 5> m_statusRequest{0x00, 0x00, 0x00, 0x03, 0x10};
    std::array<uint8_t, 5> m_flagsRequest{0x00, 0x00, 0x00, 0x00, 0xFA};
    ModeCodes m_modeCodes;
    CPacedSender m_paced;
};

class CRadioFt100 : public CRadioYaesuGeneric {
public:
    CRadioFt100();
    void RequestStatus() override;
    int Poll() override;
};

class CRadioFt757GxII : public CRadioYaesuGeneric {
public:
    void RequestStatus() override;
    int Poll() override;
};

// The FT-817 group and the FT-847 set the frequency and mode with their own opcodes and the
// most significant pair first.
class CRadioFt897 : public CRadioYaesuGeneric {
public:
    CRadioFt897();
    void SetFrequency(uint32_t frequency) override;
    void SetMode(int mode, int band) override;
    void SetSplit(uint32_t transmitFrequency) override;
    int SelectVfo(int vfo) override { return CRadioGeneric::SelectVfo(vfo); }
    void SendSplit(int on) override;
    virtual void ToggleVfo();
    int Poll() override;

protected:
    void Request() override { SendStatusRequest(); }
    uint32_t m_keptFrequency = 0;
    uint64_t m_keptHz = 0;
    int m_keptMode = 1;
};

class CRadioFt817 : public CRadioFt897 {};

class CRadioFt857 : public CRadioFt897 {};

class CRadioFt847 : public CRadioYaesuGeneric {
public:
    CRadioFt847();
    void SetFrequency(uint32_t frequency) override;
    void SetMode(int mode, int band) override;
    void SetSplit(uint32_t) override {}
    int SelectVfo(int vfo) override { return CRadioGeneric::SelectVfo(vfo); }
    void RequestStatus() override;
    virtual void CatOn();
    int Poll() override;

protected:
    void Request() override;
    int m_catOnPending = 1;
};

class CRadioFt900 : public CRadioYaesuGeneric {
public:
    CRadioFt900();
    void SetMode(int mode, int band) override;
    int Poll() override;

protected:
    void Request() override;
    Record m_parsed[2];
    // 0 idle, 1 records awaited, 2 flags awaited.
    int m_requestState = 0;
};

class CRadioFt920 : public CRadioYaesuGeneric {
public:
    CRadioFt920();
    void SetFrequency(uint32_t frequency) override;
    void SetMode(int mode, int band) override;
    int SelectVfo(int vfo) override;
    int Poll() override;

protected:
    int m_ritVfo = 0;
};

class CRadioFt990 : public CRadioYaesuGeneric {
public:
    CRadioFt990();
    void SetFrequencyAndMode(uint32_t frequency, int mode) override;
    void RequestStatus() override;
    int Poll() override;

protected:
    uint8_t m_modeSetting[16] = {};
};

class CRadioFt1000 : public CRadioYaesuGeneric {
public:
    CRadioFt1000();
    int SetOtherVfoFrequency(uint32_t frequency, int mode) override;
    void SetMode(int mode, int band) override;
    int Poll() override;

protected:
    void Request() override { SendStatusRequest(); }
    uint8_t m_modeSetting[16] = {};
    Record m_parsed[2];
};

class CRadioFt1000mp : public CRadioYaesuGeneric {
public:
    CRadioFt1000mp();
    int SelectVfo(int vfo) override;
    void SetSplit(uint32_t transmitFrequency) override;
    int Poll() override;

protected:
    void Request() override { SendStatusRequest(); }
    Record m_parsed[2];
    int m_rxVfo = 0;
    int m_txVfo = 0;
};
