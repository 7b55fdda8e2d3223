/*
 * Holds what the ports have in common: the trace of what passes through them, the one-shot notice
 * of arrived data and guarded use of the device's descriptor. ReadTraceSetting works from
 * m_config, so the record must be copied there first; the mode and path it finds then steer Trace
 * and TraceData.
 */
#include "ports/serial_generic.h"

#include "platform/post_queue.h"
#include "ports/ports_config.h"
#include "ports/serial_settings.h"

#include <cctype>
#include <cstdio>
#include <cstring>

CSerialGeneric::CSerialGeneric()
{
    std::memset(&m_config, 0, sizeof m_config);
}

CSerialGeneric::~CSerialGeneric()
{
    // By now the derived destructor has closed the port and joined its threads, so this is the
    // trace's last line.
    if (m_traceMode != TRACE_OFF)
        Trace("Closed");
}

bool CSerialGeneric::UseHandle(const std::function<void(int fd)>& use)
{
    // The local port changes its descriptor under this same lock. The mutex is not recursive, so a
    // callback that sent or read through the port would deadlock.
    std::lock_guard lock(m_lock);
    const int fd = GetHandle();
    if (fd < 0)
        return false;
    use(fd);
    return true;
}

void CSerialGeneric::ReadTraceSetting()
{
    const int port = m_config.port;
    const std::string mode = SERIAL_readTraceSetting(port);
    // Only the first letter counts, in either case. The cast to unsigned char matters because
    // tolower is undefined for negative values.
    const char first = mode.empty() ? '\0' : static_cast<char>(std::tolower(static_cast<unsigned char>(mode[0])));
    m_traceMode = first == 'h' ? TRACE_HEX : first == 'a' ? TRACE_TEXT : TRACE_OFF;
    if (m_traceMode == TRACE_OFF)
        return;
    m_tracePath = SERIAL_traceFilePath(port);
    char line[512];
    std::snprintf(line, sizeof line, "Initializing COM port #%d: %d / %s-%s-%s / DTR %s / RTS %s", port,
                  m_config.baudRate, PORTS_getDataBitsText(m_config.dataBitsCode).c_str(),
                  PORTS_getParityText(m_config.parityCode).c_str(), PORTS_getStopBitsText(m_config.stopBitsCode).c_str(),
                  PORTS_getLineModeText(m_config.dtrMode).c_str(), PORTS_getLineModeText(m_config.rtsMode).c_str());
    Trace(line);
}

void CSerialGeneric::Trace(const std::string& line)
{
    if (m_traceMode != TRACE_OFF && !m_tracePath.empty())
        SERIAL_appendTraceLine(m_tracePath, line);
}

void CSerialGeneric::TraceData(const char* mark, const void* bytes, int n)
{
    if (m_traceMode != TRACE_OFF)
        Trace(SERIAL_formatTraceData(m_traceMode, mark, bytes, n));
}

std::string SERIAL_formatTraceData(int mode, const char* mark, const void* bytes, int n)
{
    std::string line = mark;
    const auto* p = static_cast<const uint8_t*>(bytes);
    if (mode == CSerialGeneric::TRACE_HEX) {
        // Room for a space, two digits and the terminator: bytes 0d 41 after the mark "<-" give
        // "<- 0d 41".
        char hex[4];
        for (int i = 0; i < n; ++i) {
            std::snprintf(hex, sizeof hex, " %02x", p[i]);
            line += hex;
        }
    } else {
        // Text mode shows the bytes as text up to the first zero byte.
        line += ' ';
        for (int i = 0; i < n && p[i] != 0; ++i)
            line += static_cast<char>(p[i]);
    }
    return line;
}

void CSerialGeneric::NotifyData(int count)
{
    if (m_callback) {
        m_callback();
        return;
    }
    int armed = 1;
    // The exchange succeeds only from 1 to 0, so further data posts nothing until the owner calls
    // ArmNotify again.
    if (m_notify.compare_exchange_strong(armed, 0))
        platform::postMessage(WM_PORT_DATA, static_cast<uintptr_t>(m_config.port), count);
}
