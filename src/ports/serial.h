// CSerial: the port object every device module holds. It opens a local device or a
// network (RFC 2217) port from a tagSERIAL_CONFIG and forwards the nine port operations;
// every operation is a harmless 0 while nothing is open. CSerialNetwork adds the frame
// reader of the LAN protocol's serial links.
#pragma once
#include "ports/serial_generic.h"

#include <memory>
#include <string>

class CSerial {
public:
    CSerial() = default;
    ~CSerial() { Close(); }
    CSerial(const CSerial&) = delete;
    CSerial& operator=(const CSerial&) = delete;

    // Nonzero on success. Closes what is open first. With a callback the notify flag is
    // ignored and the port starts disarmed.
    int Open(const tagSERIAL_CONFIG* config, SerialCallback callback = nullptr, int notify = 0);
    int Close();
    int ReadData(void* buffer, int maximum);
    int ReadDataWaiting();
    int SendByte(uint8_t byte);
    int SendData(const void* bytes, int length);
    void SetDTR(bool on);
    void SetRTS(bool on);
    int GetHandle();
    // As CSerialGeneric::UseHandle; false while nothing is open.
    bool UseHandle(const std::function<void(int fd)>& use);
    // The next data posts WM_PORT_DATA again.
    void ArmNotify();

    bool IsOpen() const { return m_impl != nullptr; }
    // As CSerialGeneric::IsLinkDown; false while nothing is open.
    bool IsLinkDown() const { return m_impl && m_impl->IsLinkDown(); }
    CSerialGeneric* GetImplementation() { return m_impl.get(); }

private:
    std::unique_ptr<CSerialGeneric> m_impl;
};

class CSerialNetwork : public CSerial {
public:
    virtual ~CSerialNetwork() = default;

    static constexpr int READ_CHUNK = 1023;
    // Bytes kept while waiting for a frame's end; a peer that never ends its frame must not
    // make the buffer grow without bound. Matches the UDP side's limit.
    static constexpr size_t MAX_PENDING = 4095;

    // Reads what the port has and returns the first whole LAN frame (it ends with the first
    // byte that has bit 7 set), cut to `maximum` and followed by a zero byte; 0 when no
    // whole frame is pending. `buffer` must hold maximum + 1 bytes.
    int ReadFrame(char* buffer, int maximum);

private:
    std::string m_pending; // bytes received, not yet returned as a frame (zeros too)
};
