// The newer Yaesu transceivers' text CAT: a question chain that reads both VFOs ("IF;",
// "OI;") and the split state ("FR;"/"FT;", "ST;" or "VS;"/"TX;" by model), one answer per
// poll pass, each understood answer asking the next question; at the chain's end the
// split and VFO state is worked out and what changed is reported. Commands are fire and
// forget; the next chain shows what the rig did. Eleven models: six only name themselves,
// the FT-450, FT-891, FT-991, FTDX-10/101 and FTX-1 replace what their rigs do otherwise.
#pragma once
#include "radio/drivers/text_cat.h"
#include "radio/radio_generic.h"

#include <string>

class CRadioNewYaesuGeneric : public CRadioGeneric {
public:
    // The pause between the mode and the frequency when a band memory is recalled.
    static constexpr std::chrono::milliseconds kRecallPause{250};

    CRadioNewYaesuGeneric();
    ~CRadioNewYaesuGeneric() override;

    void ClearRit() override {}
    int SetOtherVfoFrequency(uint32_t frequency, int mode) override;
    void SetMode(int mode, int band) override;
    void SetSplit(uint32_t transmitFrequency) override;
    int SelectVfo(int vfo) override;
    void SetFrequency(uint32_t frequency) override;
    void RecallBandMemory(int band, int mode) override;
    int Poll() override;

    // One answer ("XX...;"); 0 when understood, 1 when not.
    virtual int OnAnswer(const char* text, int length);
    virtual int GetModeCode(int band, int mode);
    virtual int ParseFt(const char* text, int length);
    virtual int ParseFr(const char* text, int length);
    // An "IF" or "OI" answer for VFO 0 or 1.
    virtual int ParseIf(const char* text, int length, int vfo);

protected:
    // Where the fields of the model's "IF"/"OI" answer are.
    struct IfLayout {
        int length, freqAt, freqDigits, ritAt, ritOnAt, modeAt;
    };
    static constexpr IfLayout kIf27{27, 5, 8, 13, 18, 20};
    static constexpr IfLayout kIf28{28, 5, 9, 14, 19, 21};
    static constexpr IfLayout kIf30{30, 7, 9, 16, 21, 23};

    void Send(const std::string& text) { m_paced.Send(text, std::chrono::milliseconds(0)); }
    // The next question of the chain after an understood answer.
    void Ask(const char* question);
    // Reports both VFOs, `first` first, when they changed (or the split did); then the chain
    // is over: the next one starts after the polling rate and 20 passes.
    void ReportVfos(int first, bool splitChanged);
    void EndChain();
    // A frequency as the rig takes it: offset removed, in Hz, `m_setDigits` wide.
    std::string RigHz(uint32_t frequency) const;
    // Split with "ST"-style or "FT3"/"FT2"-style commands on the models that have them.
    void SetSplitWith(uint32_t transmitFrequency, const char* onPrefix, const char* offText);
    // Parses a 4-character answer "XXn;" into its number; false when it is not one.
    static bool ParseNumber(const char* text, int length, int* value);
    int ModeOfChar(char c);

    int m_frValue = 0;
    int m_ftValue = 0;
    uint32_t m_parsedFreq[2] = {0, 0};
    int m_parsedMode[2] = {1, 1};
    int m_requestCounter = 0;
    std::string m_pollQuestion = "IF;";
    int m_ritVfo = 0;
    int m_nextCurrentVfo = 0;

    IfLayout m_ifLayout = kIf27;
    int m_setDigits = 8;
    // The FTX-1 reads more of its mode characters as FM.
    bool m_moreFmModes = false;
    // The chain without "FR;" (FT-991, FTDX-10/101, FTX-1).
    bool m_chainWithoutFr = false;
    CPacedSender m_paced;
};

class CRadioFt2000 : public CRadioNewYaesuGeneric {
public:
    CRadioFt2000();
};
class CRadioFt950 : public CRadioNewYaesuGeneric {
public:
    CRadioFt950();
};
class CRadioFtdx1200 : public CRadioNewYaesuGeneric {
public:
    CRadioFtdx1200();
};
class CRadioFtdx3000 : public CRadioNewYaesuGeneric {
public:
    CRadioFtdx3000();
};
class CRadioFtdx5000 : public CRadioNewYaesuGeneric {
public:
    CRadioFtdx5000();
};
class CRadioFtdx9000 : public CRadioNewYaesuGeneric {
public:
    CRadioFtdx9000();
};

class CRadioFt991 : public CRadioNewYaesuGeneric {
public:
    CRadioFt991();
    void SetSplit(uint32_t transmitFrequency) override;
};

// Made for the FTDX-10 and the FTDX-101 alike.
class CRadioFtdx101 : public CRadioNewYaesuGeneric {
public:
    CRadioFtdx101();
    void SetSplit(uint32_t transmitFrequency) override;
};

class CRadioFtx1 : public CRadioNewYaesuGeneric {
public:
    CRadioFtx1();
    void SetSplit(uint32_t transmitFrequency) override;
    int SelectVfo(int vfo) override;
};

class CRadioFt891 : public CRadioNewYaesuGeneric {
public:
    CRadioFt891();
    int OnAnswer(const char* text, int length) override;
    int SetOtherVfoFrequency(uint32_t frequency, int mode) override;
    void SetSplit(uint32_t transmitFrequency) override;

private:
    int ParseSt(const char* text, int length);
    int m_splitValue = 0;
};

class CRadioFt450 : public CRadioNewYaesuGeneric {
public:
    CRadioFt450();
    int OnAnswer(const char* text, int length) override;
    void SetMode(int mode, int band) override;
    void SetSplit(uint32_t transmitFrequency) override;
    int SelectVfo(int vfo) override;
    virtual int ParseVs(const char* text, int length);
    virtual int ParseTx(const char* text, int length);

private:
    // The chain reads the VFOs the other way round while transmitting on the other VFO.
    bool Swapped() const { return m_vsValue != m_ftValue && m_txValue; }
    int m_vsValue = 0;
    int m_txValue = 0;
};
