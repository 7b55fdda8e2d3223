// CSerialLine: one controller's serial port, used from the user-interface thread only
// (the drivers' timer calls): writes never wait (what the device cannot take yet waits in
// the line's own queue for the next flush), reads take only what the device has already
// queued. There is no reader thread.
#pragma once
#include <cstdint>
#include <string>

class CSerialLine {
public:
    CSerialLine() = default;
    ~CSerialLine();
    CSerialLine(const CSerialLine&) = delete;
    CSerialLine& operator=(const CSerialLine&) = delete;

    // Opens COM port n (its device from ROT_comDevice) exclusively. Byte size index 0..3 =
    // 5..8 bits; parity 0 none, 1 even, 2 odd, 3 mark, 4 space; stop bits 0 one, 1 one
    // and a half (taken as two), 2 two; an index outside its list keeps the device's
    // setting. RTS mode 0 holds RTS on without handshake; RTS mode 1 (toggle while
    // sending) has no form on this system and is refused. 1 on success or when already
    // open, 0 on failure.
    int Open(int port, int baud, int byteSize, int parity, int stopBits, int rtsMode);
    int Close();
    // Queues the bytes behind those still waiting and hands the device what it takes now.
    // The length, or 0 when not open, the length is not positive or the queue is full (then
    // none of the bytes is kept: a command goes whole or not at all).
    int Write(const void* bytes, int length);
    // Write of one byte; always 1.
    int WriteByte(uint8_t byte);
    // Hands the device what it takes now of the queue.
    void Flush();
    // Bytes written and not yet sent: those in the queue and those the device still holds,
    // where it says (a pseudo-terminal does not).
    int PendingOutput();
    int GetQueuedCount();
    // Reads min(queued, maximum) bytes; 0 when not open or nothing is queued.
    int Read(void* buffer, int maximum);
    bool IsOpen() const { return m_open != 0; }
    // Why the last Open failed (an errno value; EINVAL for a speed or RTS mode this system
    // has no form for), 0 after one that succeeded.
    int OpenError() const { return m_openError; }
    // The device went away (a USB cable pulled): the line is of no further use.
    bool IsGone() const;

private:
    // Closes fd (when one) and keeps the reason; returns 0.
    int Failed(int error, int fd);

    int m_fd = -1;
    int m_open = 0;
    int m_openError = 0;
    std::string m_out; // written, not yet taken by the device
};
