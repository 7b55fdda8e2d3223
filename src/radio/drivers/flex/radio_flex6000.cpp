#include "radio/drivers/flex/radio_flex6000.h"

namespace {
constexpr int kProtocolFlexRadio = 6;
// "ZZIF" answers: 41 characters, the frequency at 4, the RIT offset at 19, the RIT flag at
// 25, the two-digit mode at 31, the VFO at 33, split at 35; "ZZFA"/"ZZFB" answers 16.
constexpr CRadioKenwood::tagDIALECT kZzDialect{"ZZ", 2, 41, 16, 19, 25, 31, 33, 35};
} // namespace

CRadioFlex6000::CRadioFlex6000() : CRadioKenwood(kZzDialect)
{
    m_protocol = kProtocolFlexRadio;
    m_vfoBNotReported = 1;
}

int CRadioFlex6000::GetModeDigit(int band, int mode) const
{
    switch (mode) {
    case 0:
        return m_cwReverse ? 3 : 4;
    case 1:
        return band < 4 ? 0 : 1;
    case 2:
        return 30;
    case 3:
        return 5;
    case 4:
    case 5:
    case 6:
    case 7:
        return 7;
    default:
        return 1;
    }
}

int CRadioFlex6000::ModeOfValue(int value, int* cwReverse) const
{
    switch (value) {
    case 3:
        *cwReverse = 1;
        return 0;
    case 4:
        *cwReverse = 0;
        return 0;
    case 5:
    case 11:
        return 3;
    case 30:
        return 2;
    default:
        return 1;
    }
}

void CRadioFlex6000::OnRefusedRequest()
{
    // The only request a rig refuses is the "ZZFB;" of a rig without a usable VFO B. It
    // ends the polling cycle as an answer would.
    m_vfoBNotReported = 1;
    m_requestCounter = m_requestPeriod - m_requestShortcut;
    ResetPollTimer();
}
