/*
 * Chooses a local or RFC 2217 implementation by the configured transport and passes the port
 * operations on to it; a null m_impl is what "closed" means. The frame reader gathers received
 * bytes in m_pending and hands out at most one frame per call, so bytes behind that frame wait for
 * the next call.
 */
#include "ports/serial.h"

#include "ports/serial_com_port.h"
#include "ports/serial_rfc2217.h"

#include <algorithm>
#include <cstring>

int CSerial::Open(const tagSERIAL_CONFIG* config, SerialCallback callback, int notify)
{
    // Comes before the null check, so a null config still closes the open port.
    Close();
    if (!config)
        return 0;
    std::unique_ptr<CSerialGeneric> impl;
    if (config->transport == SERIAL_TRANSPORT_LOCAL)
        impl = std::make_unique<CSerialComPort>();
    else if (config->transport == SERIAL_TRANSPORT_NETWORK)
        impl = std::make_unique<CSerialRfc2217>();
    else
        return 0;
    const int armed = callback ? 0 : notify;
    // In place before its threads start: a callback may read through this object at once.
    m_impl = std::move(impl);
    if (!m_impl->Open(config, std::move(callback), armed)) {
        // Dropping the failed implementation makes IsOpen false again.
        m_impl.reset();
        return 0;
    }
    return 1;
}

int CSerial::Close()
{
    if (!m_impl)
        return 0;
    const int result = m_impl->Close();
    m_impl.reset();
    return result;
}

int CSerial::ReadData(void* buffer, int maximum) { return m_impl ? m_impl->ReadData(buffer, maximum) : 0; }
int CSerial::ReadDataWaiting() { return m_impl ? m_impl->ReadDataWaiting() : 0; }
int CSerial::SendByte(uint8_t byte) { return m_impl ? m_impl->SendByte(byte) : 0; }
int CSerial::SendData(const void* bytes, int length) { return m_impl ? m_impl->SendData(bytes, length) : 0; }
void CSerial::SetDTR(bool on) { if (m_impl) m_impl->SetDTR(on); }
void CSerial::SetRTS(bool on) { if (m_impl) m_impl->SetRTS(on); }
int CSerial::GetHandle() { return m_impl ? m_impl->GetHandle() : -1; }
bool CSerial::UseHandle(const std::function<void(int fd)>& use) { return m_impl && m_impl->UseHandle(use); }
void CSerial::ArmNotify() { if (m_impl) m_impl->ArmNotify(); }

int CSerialNetwork::ReadFrame(char* buffer, int maximum)
{
    char chunk[READ_CHUNK];
    const int n = ReadData(chunk, READ_CHUNK);
    if (n > 0)
        m_pending.append(chunk, static_cast<size_t>(n));

    // For the bytes 41 42 C3 44 (hex) the end is C3: the frame is 3 bytes long and 44 stays
    // pending.
    const auto end = std::find_if(m_pending.begin(), m_pending.end(),
                                  [](char c) { return (static_cast<unsigned char>(c) & 0x80) != 0; });
    if (end == m_pending.end()) {
        // 4095 bytes without an end are kept, 4096 are dropped.
        if (m_pending.size() > MAX_PENDING)
            m_pending.clear(); // no frame ends within the limit: what came is noise
        return 0;
    }
    // The frame stays pending for a call with a usable size.
    if (maximum <= 0)
        return 0;
    const size_t frameLength = static_cast<size_t>(end - m_pending.begin()) + 1;
    const int count = static_cast<int>(std::min(frameLength, static_cast<size_t>(maximum)));
    std::memcpy(buffer, m_pending.data(), static_cast<size_t>(count));
    buffer[count] = '\0';
    // Erases the whole frame even when it was cut: of 10 bytes with maximum 4, the last 6 are
    // lost, so the next call starts at a frame boundary.
    m_pending.erase(0, frameLength);
    return count;
}
