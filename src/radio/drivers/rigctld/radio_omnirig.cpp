/*
 * Drives a radio through the link's cache and order queue instead of a port of its own. Each poll
 * copies the cache, turns it into the two VFO frequencies, mode, split and RIT of the generic
 * driver, and reports what changed. Orders go the other way: the generic part runs first, then the
 * value is converted and queued for the rig. Frequencies here count 100 Hz steps, while the link
 * counts Hz. Open has to run before the rest, since it sets the rig number that the calls use.
 */
#include "radio/drivers/rigctld/radio_omnirig.h"

#include "radio/drivers/rigctld/omnirig_link.h"
#include "radio/frequency_offsets.h"

namespace {
constexpr int kOmniRigModeCw = 0, kOmniRigModeSsb = 1, kOmniRigModeRtty = 2, kOmniRigModeFm = 3, kOmniRigModePsk = 4, kOmniRigModePkt = 5;
} // namespace

int CRadioOmniRig::Open(const tagSERIAL_CONFIG* settings, int radio)
{
    // The link owns the connection: the driver never opens a port of its own.
    tagSERIAL_CONFIG none{};
    (void)settings;
    if (!CRadioGeneric::Open(&none, radio))
        return 0;
    // Radios count from 0 and rigs from 1, so radio 0 uses rig 1.
    m_rigNumber = m_radio + 1;
    OMNIRIG_readAll(m_rigNumber);
    tagOMNIRIG_CACHE c;
    // The result is ignored because the answer may not be in yet; Poll takes both flags again on
    // each successful read.
    OMNIRIG_readCache(m_rigNumber, &c);
    m_hasRit = OMNIRIG_canReadRit(c);
    m_hasVfoB = OMNIRIG_canSetVfoB(c);
    return 1;
}

uint32_t CRadioOmniRig::ModeBitOf(int mode, int band) const
{
    switch (mode) {
    case kOmniRigModeCw:
        return m_cwReverse ? omnirig::kCwUpper : omnirig::kCwLower;
    case kOmniRigModeSsb:
        // Bands with an index below 4 use the lower sideband: SSB on band 3 gives kSsbLower, on
        // band 4 kSsbUpper.
        return band < 4 ? omnirig::kSsbLower : omnirig::kSsbUpper;
    case kOmniRigModeRtty:
    case kOmniRigModePsk:
    case kOmniRigModePkt:
        // Three modes share the data bits, so the way back loses which one was set: PSK goes out
        // as a data bit and ModeOfBit returns RTTY.
        return m_driverWord ? omnirig::kDataUpper : omnirig::kDataLower;
    case kOmniRigModeFm:
        return omnirig::kFm;
    default:
        return omnirig::kSsbUpper;
    }
}

int CRadioOmniRig::ModeOfBit(uint32_t bit)
{
    switch (bit) {
    case omnirig::kCwUpper:
        // The side is remembered so that ModeBitOf sends the same CW side on the next mode order.
        m_cwReverse = 1;
        return kOmniRigModeCw;
    case omnirig::kCwLower:
        m_cwReverse = 0;
        return kOmniRigModeCw;
    case omnirig::kDataUpper:
        m_driverWord = 1;
        return kOmniRigModeRtty;
    case omnirig::kDataLower:
        m_driverWord = 0;
        return kOmniRigModeRtty;
    case omnirig::kFm:
        return kOmniRigModeFm;
    default:
        return kOmniRigModeSsb;
    }
}

int CRadioOmniRig::IsLinkDown() const
{
    return !OMNIRIG_isConnected(m_rigNumber);
}

int CRadioOmniRig::Poll()
{
    tagOMNIRIG_CACHE c;
    if (!OMNIRIG_readCache(m_rigNumber, &c))
        return 0; // no server, or an order still on its way: nothing to report
    // The capabilities come with the connection, which may be made after Open.
    m_hasRit = OMNIRIG_canReadRit(c);
    m_hasVfoB = OMNIRIG_canSetVfoB(c);
    const uint32_t aHz = OMNIRIG_getVfoAFrequency(c);
    const uint32_t bHz = OMNIRIG_getVfoBFrequency(c);
    // Division drops what lies below 100 Hz: 14025070 Hz becomes 140250, so smaller tuning steps
    // cause no report.
    const uint32_t a = FREQOFFSET_toLog(m_radio, aHz / 100);
    const uint32_t b = FREQOFFSET_toLog(m_radio, bHz / 100);
    const int m = ModeOfBit(c.mode);
    m_split = c.split;
    const int vfoB = c.vfoB ? 1 : 0;
    // A VFO the rig switched to is reported even when its frequency stayed, so the entry
    // line moves to it.
    const bool switched = vfoB != m_currentVfo;
    m_currentVfo = vfoB;
    // A VFO the rig gives no frequency for reports nothing: a 0 would empty the entry line.
    if (aHz && (a != m_vfoFreq[0] || (vfoB == 0 && (m != m_vfoMode[0] || switched)))) {
        m_vfoMode[0] = m;
        OnFrequencyReport(0, m, a, m_hasVfoB);
    }
    // The cache has one mode for the whole rig, so a mode change alone is reported only for the
    // current VFO.
    if (bHz && (b != m_vfoFreq[1] || (vfoB == 1 && (m != m_vfoMode[1] || switched)))) {
        m_vfoMode[1] = m;
        OnFrequencyReport(1, m, b, m_hasVfoB);
    }
    m_currentVfo = vfoB;
    const uint32_t own = m_vfoFreq[vfoB];
    const uint32_t other = m_vfoFreq[1 - vfoB];
    // Without receive and transmit VFO bits the pair follows from the split flag: with B current
    // and split on, receive is B and transmit is A.
    if (OMNIRIG_hasVfoState(c)) {
        m_txFreq = c.txOnB ? m_vfoFreq[1] : m_vfoFreq[0];
        m_rxFreq = c.rxOnB ? m_vfoFreq[1] : m_vfoFreq[0];
    } else {
        m_rxFreq = own;
        m_txFreq = m_split ? other : own;
    }
    m_ritOn = OMNIRIG_isRitOn(c);
    m_ritOffset = OMNIRIG_getRitOffset(c);
    return 0;
}

void CRadioOmniRig::SendRaw(const char* bytes, int length)
{
    if (bytes && length > 0)
        OMNIRIG_sendCustomCommand(m_rigNumber, bytes, length);
}

void CRadioOmniRig::SetFrequency(uint32_t frequency)
{
    CRadioGeneric::SetFrequency(frequency);
    OMNIRIG_setFrequency(m_rigNumber, FREQOFFSET_toRadio(m_radio, frequency) * 100);
}

void CRadioOmniRig::SetMode(int mode, int band) { OMNIRIG_setMode(m_rigNumber, ModeBitOf(mode, band)); }

void CRadioOmniRig::RecallBandMemory(int band, int mode)
{
    CRadioGeneric::RecallBandMemory(band, mode);
    SetMode(mode, band);
    // The generic call has to come first, because the recalled frequency is read from m_vfoFreq
    // after it.
    SetFrequency(m_vfoFreq[m_currentVfo]);
}

void CRadioOmniRig::SetSplit(uint32_t transmitFrequency)
{
    CRadioGeneric::SetSplit(transmitFrequency);
    if (transmitFrequency)
        OMNIRIG_setSplitFrequencies(m_rigNumber, FREQOFFSET_toRadio(m_radio, m_vfoFreq[m_currentVfo]) * 100,
                                    FREQOFFSET_toRadio(m_radio, transmitFrequency) * 100);
    else
        OMNIRIG_setSplitOff(m_rigNumber);
}

int CRadioOmniRig::SetOtherVfoFrequency(uint32_t frequency, int)
{
    return OMNIRIG_setOtherVfoFrequency(m_rigNumber, FREQOFFSET_toRadio(m_radio, frequency) * 100);
}

int CRadioOmniRig::SelectVfo(int vfo)
{
    // The order uses the VFO the generic call returns, not the requested one.
    vfo = CRadioGeneric::SelectVfo(vfo);
    OMNIRIG_selectVfo(m_rigNumber, vfo);
    return vfo;
}
