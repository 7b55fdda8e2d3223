// The Kenwood text CAT family: two-letter commands with fixed-width decimal parameters,
// each ended by ";". CRadioKenwood polls "IF;" with the other VFO's "FA;"/"FB;" and reports
// what changed; the Elecraft K2 and the FlexRadio SDR-1000 speak it unchanged; the Elecraft
// K3 and K4 poll in their own rhythm, take each command alone with a 10 ms gap, can only
// choose VFO A and set the other VFO's mode with "MD$".
#pragma once
#include "radio/drivers/text_cat.h"
#include "radio/radio_generic.h"

#include <string>

class CRadioKenwood : public CRadioGeneric {
public:
    // What sets a dialect of these commands apart: the prefix of the frequency, mode, RIT
    // and status commands ("ZZ" on the Flex 6000), the width of the mode value, and where
    // the fields of the status ("IF") answer stand.
    struct tagDIALECT {
        const char* prefix;
        int modeWidth;
        size_t statusLength, vfoLength; // ";" included
        int ritAt, ritOnAt, modeAt, vfoAt, splitAt;
    };

    CRadioKenwood();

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

    // The "MD" value of a mode on a band (band -1: outside every band).
    virtual int GetModeDigit(int band, int mode) const;

protected:
    explicit CRadioKenwood(const tagDIALECT& dialect);
    // The mode index of the status answer's mode value; CW also tells whether it is reversed.
    virtual int ModeOfValue(int value, int* cwReverse) const;
    // A "?" answer: the rig refused a request.
    virtual void OnRefusedRequest() {}

    // Takes every whole answer from the receive buffer and parses each in turn.
    void TakeAnswers();
    void ParseAnswer(const std::string& answer);
    void Send(const char* text) { SendRaw(text, -1); }
    uint32_t ToRadio(uint32_t frequency) const;
    uint32_t ToLog(uint32_t frequency) const;

    int m_requestCounter = 0;
    int m_requestShortcut = 20;
    // Whether the shortcut after an "FA"/"FB" answer counts from the request it answers.
    bool m_shortcutFromRequest = true;
    long m_holdUntil = 0;
    int m_firstReport = 1;

private:
    std::string Command(const char* name) const { return std::string(m_dialect.prefix) + name; }
    tagDIALECT m_dialect;
};

class CRadioElecraftK2 : public CRadioKenwood {
public:
    CRadioElecraftK2();
};

class CRadioFlexSdr1000 : public CRadioKenwood {
public:
    CRadioFlexSdr1000();
};

class CRadioElecraftK3 : public CRadioKenwood {
public:
    // The least time between two commands the K3 takes.
    static constexpr std::chrono::milliseconds kCommandGap{10};

    CRadioElecraftK3();
    ~CRadioElecraftK3() override;

    // Each ";"-ended command goes out alone, kCommandGap after the one before; text after
    // the last ";" is not sent. length -1: up to the terminating zero.
    void SendRaw(const char* bytes, int length) override;
    int SetOtherVfoFrequency(uint32_t frequency, int mode) override;
    int SelectVfo(int vfo) override;
    int Poll() override;

private:
    CPacedSender m_paced;
};

class CRadioElecraftK4 : public CRadioElecraftK3 {};
