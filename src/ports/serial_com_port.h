// CSerialComPort: a local serial device (termios), opened from its port record, with an
// optional reader thread that either calls the owner's callback or posts WM_PORT_DATA once
// per arming. A device that goes away (USB unplugged, the far side of a pseudo-terminal
// closed) is reported on the status line once and the reader stops polling it.
#pragma once
#include "ports/serial_generic.h"

#include <atomic>
#include <termios.h>
#include <thread>

// Fills the termios of a port from its record: raw bytes, speed, size, parity, stop bits
// and RTS/CTS flow control for an RTS handshake.
void SERIAL_applyLineSettings(const tagSERIAL_CONFIG& config, termios& tio);

class CSerialComPort : public CSerialGeneric {
public:
    CSerialComPort() = default;
    ~CSerialComPort() override;

    int Open(const tagSERIAL_CONFIG* config, SerialCallback callback, int notify) override;
    int Close() override;
    int SendData(const void* bytes, int length) override;
    int ReadData(void* buffer, int maximum) override;
    int ReadDataWaiting() override;
    void SetRTS(bool on) override;
    void SetDTR(bool on) override;
    int GetHandle() override { return m_fd; }

    // True once the reader has seen the device go away.
    bool IsLost() const { return m_lost.load(); }

private:
    bool ApplyLineSettings();
    void ReaderThread();
    void TraceError(const char* what, int code);

    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_lost{false};
    std::thread m_reader;
    int m_fd = -1;
    bool m_dtr = false; // last DTR state set
    std::string m_devicePath;
};
