/*
 * Opens the first port of a device kind that works and moves bytes both ways: commands leave whole
 * under m_sendLock, received chunks pass through the line cutter under m_readLock. The atomic
 * m_port doubles as the open flag. Open sets it before the port can call back, Send, SendSlowly
 * and Receive give up while it is null, and Close clears it before the port objects go. Because
 * the two locks are separate, a line handler may send a reply while the read lock is held.
 */
#include "control/so2r/so2r_line_port.h"

#include "foundation/band_utils.h"
#include "foundation/settings_store.h"
#include "ports/com_port_error_dlg.h"
#include "ports/ports_config.h"
#include "ports/serial.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

void SO2R_readMaskTable(const char* prefix, int table[SO2R_MASK_BANDS][2])
{
    for (int band = 0; band < SO2R_MASK_BANDS; ++band) {
        char key[64];
        std::snprintf(key, sizeof key, "%s@%s", prefix, BAND_NAMES[band]);
        std::string text;
        QxSettings().GetSettingStringByName("EZMaster", key, "0 0", text);
        int m1 = 0, m2 = 0;
        // A text such as "5 x" has already put 5 into m1 when the scan stops, so both masks are
        // reset rather than half a row kept.
        if (std::sscanf(text.c_str(), "%d %d", &m1, &m2) != 2)
            m1 = m2 = 0;
        table[band][0] = m1;
        table[band][1] = m2;
    }
}

std::string SO2R_commandText(const std::string& text, int length)
{
    std::string bytes = text.substr(0, text.find('\0'));
    // A length of -1 or one beyond the text leaves it as it is; "TX1" with length 2 becomes "TX".
    if (length >= 0 && size_t(length) < bytes.size())
        bytes.resize(size_t(length));
    return bytes;
}

CSo2rLinePort::OpenResult CSo2rLinePort::Open(int kind, unsigned messageId, std::function<void()> onData)
{
    auto config = std::make_unique<tagINTERFACES_CONFIG>();
    PORTS_readConfig(config.get());
    for (int port = 1; port <= PORT_COUNT; ++port) {
        if (config->kind[port - 1] != kind)
            continue;
        const int i = port - 1;
        CSerial* serial = PORTS_createPortObject(i);
        const tagSERIAL_CONFIG sc = PORTS_makeSerialConfig(*config, port, kind);
        // A retry reuses the same port object and settings. While the dialog is up m_port is null,
        // so commands from other threads return -1.
        for (;;) {
            // The callback may run at once: the port must be known before it opens.
            m_port.store(serial);
            if (serial->Open(&sc, onData))
                return OPEN_OK;
            m_port.store(nullptr);
            if (CComPortErrorDlg::AskRetry(messageId, port))
                continue;
            PORTS_closePortObject(i);
            // A port disabled for good has its line reset: the kind is gone from it.
            auto now = std::make_unique<tagINTERFACES_CONFIG>();
            PORTS_readConfig(now.get());
            if (now->kind[i] != kind)
                return OPEN_DISABLED_PERMANENTLY;
            break;
        }
    }
    return OPEN_NONE;
}

void CSo2rLinePort::Close(int kind)
{
    CSerial* port;
    {
        // Taking the lock waits for a write in progress; later senders find null. The port objects
        // are then closed outside the lock.
        std::lock_guard lock(m_sendLock);
        port = m_port.exchange(nullptr);
    }
    if (port) {
        auto config = std::make_unique<tagINTERFACES_CONFIG>();
        PORTS_readConfig(config.get());
        for (int i = 0; i < PORT_COUNT; ++i)
            if (config->kind[i] == kind)
                PORTS_closePortObject(i);
    }
    ClearLines();
}

int CSo2rLinePort::Send(const std::string& text)
{
    std::lock_guard lock(m_sendLock);
    CSerial* port = m_port.load();
    if (!port)
        return -1;
    // An empty command writes nothing but returns 0, which callers can tell from the -1 of a
    // closed port.
    if (!text.empty())
        port->SendData(text.data(), int(text.size()));
    return int(text.size());
}

int CSo2rLinePort::SendSlowly(const std::string& text, int pauseMs)
{
    // The whole command under the lock: another thread's command cannot cut into it.
    std::lock_guard lock(m_sendLock);
    CSerial* port = m_port.load();
    if (!port)
        return -1;
    for (char c : text) {
        port->SendByte(uint8_t(c));
        // The pause runs under the send lock: ten characters at 20 ms hold up other senders, and
        // Close, for at least 200 ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    }
    return int(text.size());
}

void CSo2rLinePort::Receive(const std::function<void(const std::string&)>& onLine)
{
    CSerial* port = m_port.load();
    if (!port)
        return;
    std::vector<uint8_t> chunk(SO2R_MAX_LINE);
    const int n = port->ReadData(chunk.data(), int(chunk.size()));
    Take(chunk.data(), n, onLine);
}

void CSo2rLinePort::Take(const uint8_t* bytes, int n, const std::function<void(const std::string&)>& onLine)
{
    if (!bytes || n <= 0)
        return;
    // onLine runs with this non-recursive mutex held, so a handler must not call Receive, Take,
    // ClearLines or Close on the same object.
    std::lock_guard lock(m_readLock);
    m_cutter.Take(bytes, n, onLine);
}

void CSo2rLinePort::ClearLines()
{
    std::lock_guard lock(m_readLock);
    m_cutter.Clear();
}
