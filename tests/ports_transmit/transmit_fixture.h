// The fixture of the transmit-state tests: a data root of its own, a parallel-port driver
// that records the two register writes (and can be told to fail), and a line driver that
// records every DTR/RTS switch with the port it went to. Ports with line roles are
// socat pseudo-terminals opened as "Other interface..." ports.
#pragma once
#include "app/qx_app.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "platform/post_queue.h"
#include "ports/port_status.h"
#include "ports/ports_config.h"
#include "ports/serial.h"
#include "ports/serial_line_driver.h"
#include "control/transmit/lpt_driver.h"
#include "control/transmit/transmit_lines.h"
#include "../ports/serial_peers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace qxtest {

// "D41": data byte 0x41 written; "C0D": control byte 0x0D written.
class LptRecorder : public CLptDriver {
public:
    bool Open(const std::string& path, std::string& error) override
    {
        std::lock_guard lock(m_lock);
        opened = path;
        if (!openError.empty()) {
            error = openError;
            return false;
        }
        isOpen = true;
        return true;
    }
    void Close() override
    {
        std::lock_guard lock(m_lock);
        isOpen = false;
        ++closes;
    }
    bool WriteData(uint8_t byte, std::string& error) override { return write('D', byte, error); }
    bool WriteControl(uint8_t byte, std::string& error) override { return write('C', byte, error); }
    std::vector<std::string> take()
    {
        std::lock_guard lock(m_lock);
        return std::exchange(m_writes, {});
    }

    std::string openError;  // Open fails with this text when set
    std::string writeError; // every write fails with this text when set
    std::string opened;
    bool isOpen = false;
    int closes = 0;

private:
    bool write(char reg, uint8_t byte, std::string& error)
    {
        std::lock_guard lock(m_lock);
        if (!writeError.empty()) {
            error = writeError;
            return false;
        }
        char text[8];
        std::snprintf(text, sizeof text, "%c%02X", reg, byte);
        m_writes.push_back(text);
        return true;
    }
    std::mutex m_lock;
    std::vector<std::string> m_writes;
};

// "<fd> DTR+" for every switch.
class PortLineRecorder : public CSerialLineDriver {
public:
    bool SetLine(int fd, Line line, bool on) override
    {
        std::lock_guard lock(m_lock);
        m_events.push_back(std::to_string(fd) + (line == LINE_DTR ? " DTR" : " RTS") + (on ? "+" : "-"));
        return true;
    }
    std::vector<std::string> take()
    {
        std::lock_guard lock(m_lock);
        return std::exchange(m_events, {});
    }

private:
    std::mutex m_lock;
    std::vector<std::string> m_events;
};

class TransmitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SETTINGS_initNames();
        QxApp().SetDataRoot(dir.path());
        platform::takePostedMessages();
        PORTS_takeStatusTexts();
        m_previousLines = SERIAL_setLineDriver(&lines);
        m_previousLpt = PORTS_setLptDriver(&lpt);
        QxSettings().WriteSettingInt(SECTION_Interfaces, KEY_Interfaces_PTTOnDelay, 0);
    }
    void TearDown() override
    {
        stop();
        PORTS_setLptDriver(m_previousLpt);
        SERIAL_setLineDriver(m_previousLines);
        platform::takePostedMessages();
        QxApp().SetIniPath("");
    }
    // LPT1 enabled with its record: base, DVK, DVK stop, band data, band radio, active
    // radio, CW/PTT, extended DVK, stereo, stereo pin, headphones, code set, 60 m choice.
    void setLpt(const char* record)
    {
        QxApp().WriteSettingStringByName("Interfaces", "LPT1", "1");
        QxApp().WriteSettingStringByName("Interfaces", "LPT1 Settings", record);
    }
    // A kind-10 port on a pseudo-terminal with its RTS and DTR modes for a line radio
    // (0 both, 1 radio 1, 2 radio 2).
    void setRolePort(int port, const std::string& device, int rtsMode, int dtrMode, int lineRadio)
    {
        const std::string name = "COM" + std::to_string(port);
        QxApp().WriteSettingStringByName("SerialDevices", name.c_str(), device.c_str());
        const std::string line = "10 9600 3 0 0 0 0 " + std::to_string(dtrMode) + " " + std::to_string(rtsMode) + " " +
                                 std::to_string(lineRadio) + " 0 0 \"-empty-\" 7000";
        QxApp().WriteSettingStringByName("Interfaces", name.c_str(), line.c_str());
    }
    // The parts of the port start-up these tests need: the module, the role ports, the lists.
    void start(bool rolePorts = false)
    {
        PORTS_init();
        m_started = true;
        if (rolePorts) {
            PORTS_openOtherPorts();
            PTT_buildLineLists();
        }
    }
    void stop()
    {
        if (!m_started)
            return;
        PORTS_shutdown();
        PORTS_closeOtherPorts();
        m_started = false;
    }
    int fdOf(int port) { return PORTS_getPortObject(port - 1) ? PORTS_getPortObject(port - 1)->GetHandle() : -1; }
    std::string ev(int port, const char* what) { return std::to_string(fdOf(port)) + " " + what; }
    std::vector<std::string> statusTexts() { return PORTS_takeStatusTexts(); }

    TempDir dir;
    LptRecorder lpt;
    PortLineRecorder lines;

private:
    CSerialLineDriver* m_previousLines = nullptr;
    CLptDriver* m_previousLpt = nullptr;
    bool m_started = false;
};

} // namespace qxtest
