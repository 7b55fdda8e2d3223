// The serial side the line-protocol SO2R links share (microHAM keyers, OTRSP): the port of
// one device kind opened from the port table with the common failure dialog, every
// command written whole under one lock, and the reader's bytes cut into CR-ended lines.
//
// Threads: the port's reader thread calls Receive; Send comes from the UI thread, the
// keyer threads and the voice sequencer. The port pointer is atomic; Close takes it under
// the send lock so that no write meets a port being deleted.
#pragma once
#include "control/so2r/so2r_lines.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

class CSerial;

constexpr int SO2R_MASK_BANDS = 28;
// The band-output masks of both radios per band index, from the keys "<prefix>@<band>" of
// section EZMaster ("%d %d", radio 1 then radio 2; anything else reads 0 0).
void SO2R_readMaskTable(const char* prefix, int table[SO2R_MASK_BANDS][2]);
// A caller's text as a command: up to its first zero, cut to `length` unless that is -1.
std::string SO2R_commandText(const std::string& text, int length);

class CSo2rLinePort {
public:
    enum OpenResult { OPEN_NONE = 0, OPEN_OK = 1, OPEN_DISABLED_PERMANENTLY = 2 };

    // Opens the first port of `kind` in the port table that opens; a port that does not
    // shows the failure dialog with `messageId`: retry, disable for this session (the next
    // port of the kind is tried) or permanently (its line reset; the open ends at once).
    OpenResult Open(int kind, unsigned messageId, std::function<void()> onData);
    // Closes every port object of `kind`; the reader thread ends with it.
    void Close(int kind);
    bool IsOpen() const { return m_port.load() != nullptr; }

    // Writes the bytes in one call; -1 when closed, else the length.
    int Send(const std::string& text);
    // One character a write, `pauseMs` after each (devices that cannot take a whole line).
    int SendSlowly(const std::string& text, int pauseMs);

    // On the reader thread: takes what the port has and hands each whole line over.
    void Receive(const std::function<void(const std::string& line)>& onLine);
    // The same over bytes that did not come from a port (fuzzing).
    void Take(const uint8_t* bytes, int n, const std::function<void(const std::string& line)>& onLine);
    void ClearLines();

private:
    std::atomic<CSerial*> m_port{nullptr};
    std::mutex m_sendLock;
    std::mutex m_readLock; // the cutter: the reader thread, or a test feeding bytes
    CSo2rLineCutter m_cutter;
};
