// CRadioGeneric: the interface and the shared state of every transceiver driver. The radio
// manager owns one object per radio and drives it only through the virtual operations;
// each driver family overrides what its protocol does differently. Frequencies are in
// 100 Hz units (14.025.0 MHz is 140250), bands 0..27 and modes 0..7. Everything runs on
// the user-interface thread.
#pragma once
#include "ports/byte_buffer.h"
#include "ports/serial.h"
#include "ports/serial_config.h"

#include <chrono>
#include <cstdint>
#include <string>

class CRadioGeneric {
public:
    static constexpr int kBands = 28;
    static constexpr int kModes = 8;
    // Port codes of the two EZMaster CAT channels.
    static constexpr int kEzMasterRadio1 = 200;
    static constexpr int kEzMasterRadio2 = 201;

    CRadioGeneric() = default;
    CRadioGeneric(const CRadioGeneric&) = delete;
    CRadioGeneric& operator=(const CRadioGeneric&) = delete;
    // Writes "Init" and "CwReverse" of the radio, then closes the port.
    virtual ~CRadioGeneric();

    virtual void ClearRit() {}
    virtual int HasRit() { return m_hasRit; }
    // length -1: up to the terminating zero.
    virtual void SendRaw(const char* bytes, int length);
    virtual void SetFrequencyAndSplit(uint32_t frequency, uint32_t transmitFrequency, int splitOn);
    virtual void RitUpDown(int) {}
    virtual void MoveFrequency(int) {}
    virtual void SetFrequencyAndMode(uint32_t frequency, int mode);
    // 0: not supported; callers then select the other VFO and set it themselves.
    virtual int SetOtherVfoFrequency(uint32_t, int) { return 0; }
    virtual int IsVfoUnavailable(int vfo) { return vfo == 1 && m_vfoBNotReported; }
    virtual void SetMode(int mode, int band);
    virtual uint32_t GetFrequency() { return m_vfoFreq[m_currentVfo]; }
    virtual void SetCivAddress(int) {}
    // 0: split off.
    virtual void SetSplit(uint32_t transmitFrequency);
    // -1: the other VFO. Returns the VFO made current.
    virtual int SelectVfo(int vfo);
    virtual uint64_t GetFrequencyHz(int vfo);
    virtual void SetFrequency(uint32_t frequency);
    virtual void RecallBandMemory(int band, int mode);
    // Returns the number of bytes received on this pass.
    virtual int Poll();
    // Whether Poll has anything to read: the driver's own open port or an EZMaster channel.
    virtual int HasLine() const { return m_portOpen || m_portCode == kEzMasterRadio1 || m_portCode == kEzMasterRadio2; }
    // Nonzero while the rig cannot be heard: its own port's far side is gone. What the
    // driver last read is then no longer the rig's.
    virtual int IsLinkDown() const { return m_portOpen && m_serial.IsLinkDown(); }
    // 0: the manager deletes the object.
    virtual int Open(const tagSERIAL_CONFIG* settings, int radio);
    virtual void ApplyCivTransceive() {}
    virtual void AfterOpen() {}

    // The one road by which a frequency read from the rig reaches the program.
    void OnFrequencyReport(int vfo, int mode, uint32_t frequency, int keepCurrent);
    void SaveBandMemory(int band, int mode);
    // Writes the band memories changed by the rig's reports; unless forced, at most once
    // every kBandMemoryFlushInterval, so a rig reporting while it is tuned does not put a
    // settings-file write (and its sync) on the UI thread for every report.
    void FlushBandMemory(bool force);
    void LoadBandMemory(int band, int mode);
    // The polling-rate gate: true holds this pass back.
    int IsPollHeld();
    void ResetPollTimer() { m_pollTick = 0; }
    // Reads up to 15 bytes from the own open port and throws them away; true when any came.
    int DrainInput();
    void RefreshRadioWindow() const;
    CSerial* GetOpenSerial() { return m_portOpen ? &m_serial : nullptr; }
    void SetDontPoll(int on) { m_dontPoll = on; }
    void SetCivTransceive(int on);
    // The stored band without a CAT command: the base recall, whatever the driver overrides.
    void RestoreBandMemory(int band, int mode) { CRadioGeneric::RecallBandMemory(band, mode); }

    int GetVfo() const { return m_currentVfo; }
    int GetMode() const { return m_vfoMode[m_currentVfo]; }
    uint32_t GetVfoFrequency(int vfo) const { return m_vfoFreq[vfo & 1]; }
    int GetVfoMode(int vfo) const { return m_vfoMode[vfo & 1]; }
    int IsRitOn() const { return m_ritOn; }
    int IsSplit() const { return m_split; }
    int HasVfoB() const { return m_hasVfoB; }
    int GetRitOffset() const { return m_ritOffset; }
    uint32_t GetTxFrequency() const { return m_txFreq; }
    uint32_t GetRxFrequency() const { return m_rxFreq; }
    int GetModel() const { return m_model; }
    int GetProtocol() const { return m_protocol; }
    int HasCat() const { return m_hasCat; }
    int GetRadio() const { return m_radio; }
    int GetPortCode() const { return m_portCode; }
    int IsPortOpen() const { return m_portOpen; }
    int GetCwReverse() const { return m_cwReverse; }
    uint32_t GetBandMemory(int band, int vfo, int mode) const { return m_bandMemory[band][vfo & 1][mode]; }
    // The settings section of this radio: "RADIO1" or "RADIO2".
    std::string Section() const { return "RADIO" + std::to_string(m_radio + 1); }
    // The model the driver reports: its maker sets it from the model's row (a plain driver
    // made for an unknown model keeps -1).
    void SetModel(int model) { m_model = model; }

protected:
    // Posts the frequency message of this radio (0x8011 or 0x8012).
    void PostFrequency(uint32_t frequency, int mode) const;
    // The band-change notification of the station outputs.
    void BandChange(int band, int fromRadio) const;

    int m_vfoBNotReported = 0;
    int m_split = 0;
    int m_hasRit = 0;
    int m_ritOffset = 0;
    int m_ritOn = 0;
    int m_cwReverse = 0;
    int m_driverWord = 0;
    int m_dontPoll = 0;
    int m_civTransceive = 0;
    int m_hasVfoB = 0;
    int m_requestPeriod = 50;
    int m_answerSkip = 0;
    int m_hasCat = 1;
    uint32_t m_vfoFreq[2] = {0, 0};
    uint64_t m_vfoHz[2] = {0, 0};
    int m_vfoMode[2] = {-1, -1};
    uint32_t m_txFreq = 0;
    uint32_t m_rxFreq = 0;
    int m_currentVfo = 0;
    uint32_t m_bandMemory[kBands][2][kModes] = {};
    bool m_bandMemoryDirty[kBands][kModes] = {};
    std::chrono::steady_clock::time_point m_lastBandMemoryFlush {};
    static constexpr std::chrono::seconds kBandMemoryFlushInterval {2};
    CBuffer m_rxBuffer;
    int m_radio = 0;
    CSerial m_serial;
    int m_protocol = 0;
    int m_model = -1;
    int m_portCode = 0;
    int m_pollingRate = 0;
    int m_pollTick = 0;
    int m_portOpen = 0;
    // Set by Open: a driver never opened (unknown model) leaves the settings alone.
    bool m_opened = false;
};
