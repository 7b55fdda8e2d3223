// The driver of a radio the program cannot control (no CAT port): it talks to no rig and
// echoes every change the program asks for back through the frequency message, as a rig
// that obeys at once would, so the entry line follows a band typed or recalled. Each
// radio keeps its last frequency per band, VFO and mode (the band memory) in the
// settings section "RADIO1" or "RADIO2".
#pragma once
#include <cstdint>

class CRadioNone {
public:
    static constexpr int kBands = 28;
    static constexpr int kModes = 8;

    // Loads the band memory of radio 0 or 1 from the settings.
    explicit CRadioNone(int radio);

    // Both VFOs take the band's memory for the mode, VFO A becomes current with that mode,
    // and the program is told of the frequency as a rig would report it.
    void RecallBandMemory(int band, int mode);
    // Makes the VFO (-1: the other one) current and reports its frequency.
    int SelectVfo(int vfo);
    int GetVfo() const { return m_currentVfo; }
    uint32_t GetVfoFrequency(int vfo) const { return m_vfoFreq[vfo & 1]; }
    uint32_t GetBandMemory(int band, int vfo, int mode) const { return m_bandMemory[band][vfo & 1][mode]; }

private:
    // The one road by which a frequency reaches the program: band memory (kept in the
    // settings at once), the frequency message to the main window, the band outputs.
    void OnFrequencyReport(int vfo, int mode, uint32_t frequency, int keepCurrent);
    void SetFrequency(uint32_t frequency);
    void LoadBandMemory(int band, int mode);
    void SaveBandMemory(int band, int mode) const;

    int m_radio;
    int m_currentVfo = 0;
    uint32_t m_vfoFreq[2] = {0, 0};
    int m_vfoMode[2] = {-1, -1};
    uint32_t m_bandMemory[kBands][2][kModes] = {};
};

// The driver of radio 0 or 1, made on first use and kept until the radios are closed.
CRadioNone& RADIO_noneDriver(int radio);
// Drops both drivers; the next use reloads the band memory from the settings.
void RADIO_dropNoneDrivers();
