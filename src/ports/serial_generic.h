// CSerialGeneric: the abstract port behind CSerial. A local serial device and a remote
// RFC 2217 port derive from it; the owner sees the same nine operations for both. It
// keeps the open record, the data callback, the notify (armed) flag and the debug trace.
#pragma once
#include "ports/serial_config.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

// Called on the port's own thread when data waits; it reads the data itself.
using SerialCallback = std::function<void()>;

class CSerialGeneric {
public:
    CSerialGeneric();
    virtual ~CSerialGeneric();
    CSerialGeneric(const CSerialGeneric&) = delete;
    CSerialGeneric& operator=(const CSerialGeneric&) = delete;

    virtual int Open(const tagSERIAL_CONFIG* config, SerialCallback callback, int notify) { return 0; }
    virtual int Close() { return 0; }
    virtual int SendByte(uint8_t byte) { return SendData(&byte, 1); }
    virtual int SendData(const void* bytes, int length) { return 0; }
    virtual int ReadData(void* buffer, int maximum) { return 0; }
    virtual int ReadDataWaiting() { return 0; }
    virtual void SetRTS(bool on) {}
    virtual void SetDTR(bool on) {}
    // The local device's file descriptor; -1 for a network port, while closed or while the
    // device is gone. A descriptor kept past the call may be stale: a pulled device comes
    // back under another one.
    virtual int GetHandle() { return -1; }
    // Calls `use` with the device's descriptor, held so that the device is neither closed
    // nor replaced meanwhile; false, without the call, when there is no device. `use` must
    // not call the port.
    bool UseHandle(const std::function<void(int fd)>& use);

    void ArmNotify() { m_notify.store(1); }
    bool IsOpen() const { return m_open.load(); }
    // True while the port is open but its far side is gone: the device pulled or closed,
    // the network port's server not connected. Nothing sent or read arrives meanwhile.
    virtual bool IsLinkDown() const { return false; }
    const tagSERIAL_CONFIG& GetConfig() const { return m_config; }

    enum { TRACE_OFF = 0, TRACE_HEX = 1, TRACE_TEXT = 2 };
    int GetTraceMode() const { return m_traceMode; }

protected:
    // Reads the port's trace setting and, when tracing, writes the opening line.
    void ReadTraceSetting();
    void Trace(const std::string& line);
    // A data line: mark "->" for sent bytes, "<-" for received ones.
    void TraceData(const char* mark, const void* bytes, int n);

    // Posts WM_PORT_DATA when armed (and disarms), or calls the callback.
    void NotifyData(int count);

    std::mutex m_lock; // serialises calls on the device or socket
    tagSERIAL_CONFIG m_config;
    SerialCallback m_callback;
    std::atomic<int> m_notify{0};
    std::atomic<bool> m_open{false};
    int m_traceMode = TRACE_OFF;
    std::string m_tracePath;
};

std::string SERIAL_formatTraceData(int mode, const char* mark, const void* bytes, int n);
