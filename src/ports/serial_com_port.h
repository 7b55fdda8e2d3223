// CSerialComPort: a local serial device (termios), opened from its port record, with a
// thread of its own that either calls the owner's callback or posts WM_PORT_DATA once per
// arming, or, for a port its owner polls, only watches the device. A device that goes away
// (USB unplugged, the far side of a pseudo-terminal closed) is reported on the status line
// once and looked for again every few seconds; when it is back the port takes it, with the
// settings and lines it had. A device of this machine that is not plugged in at the open is
// waited for in the same way instead of failing the open.
#pragma once
#include "ports/serial_generic.h"

#include <atomic>
#include <chrono>
#include <termios.h>
#include <thread>

// Fills the termios of a port from its record: raw bytes, speed, size, parity, stop bits
// and RTS/CTS flow control for an RTS handshake.
void SERIAL_applyLineSettings(const tagSERIAL_CONFIG& config, termios& tio);

// The error (errno) of the last failed open of local port n, 0 after a good one.
int SERIAL_getOpenError(int port);
// The pause between two looks for a device that is gone: REOPEN_PERIOD_MS, or ms when
// above 0.
void SERIAL_setReopenPeriod(int ms);

class CSerialComPort : public CSerialGeneric {
public:
    // As a controller's port of the rotator program is looked for again.
    static constexpr int REOPEN_PERIOD_MS = 5000;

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

    // True while the device is gone (or was not there at the open).
    bool IsLost() const { return m_lost.load(); }
    bool IsLinkDown() const override { return IsLost(); }

private:
    // How often a port its owner polls looks whether the device is still there: a pulled
    // USB adapter's hang-up does not wake a wait that asks for no data, so it is looked
    // for; the close wakes the thread at once (m_wakeFd), so this costs no close time.
    static constexpr auto WATCH_PERIOD = std::chrono::milliseconds(1000);

    // Opens, marks exclusive and sets up the device; -1 with the error on failure.
    int OpenDevice(int* error);
    // Takes the exclusive mark off and closes.
    static void CloseDevice(int fd);
    // The driven lines as the open sets them, or (restore) as the owner last set them.
    void ApplyLines(bool restore);
    void LoseDevice();
    void TryReopen();
    bool WaitStoppable(int milliseconds);
    void ReaderThread();
    void TraceError(const char* what, int code);
    void PostStatus(const char* format, bool withDevice);

    // Waits up to `milliseconds` for the close's wake-up (or for `fd`'s events, when given);
    // the revents of fd.
    short WaitForStop(int milliseconds, int fd = -1, short events = 0);

    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_lost{false};
    int m_wakeFd = -1; // an eventfd the close writes, so the thread's waits end at once
    std::thread m_reader;
    int m_fd = -1; // -1 while the device is gone; changed under m_lock
    std::atomic<bool> m_dtr{false}, m_rts{false}; // last line states set
    int m_lastReopenError = 0;
    std::string m_devicePath;
};
