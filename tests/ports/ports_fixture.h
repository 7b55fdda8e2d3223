// The fixture of the port tests: a data root of its own (settings file, trace files), the
// posted-message queue emptied, and a line driver that records every DTR/RTS switch.
#pragma once
#include "app/qx_app.h"
#include "foundation/settings_store.h"
#include "platform/post_queue.h"
#include "ports/port_status.h"
#include "ports/serial_line_driver.h"
#include "serial_peers.h"

#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <vector>

namespace qxtest {

class LineRecorder : public CSerialLineDriver {
public:
    bool SetLine(int fd, Line line, bool on) override
    {
        std::lock_guard lock(m_lock);
        m_events.push_back(std::string(line == LINE_DTR ? "DTR" : "RTS") + (on ? "+" : "-"));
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

class PortsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SETTINGS_initNames();
        QxApp().SetDataRoot(dir.path());
        platform::takePostedMessages();
        PORTS_takeStatusTexts();
        m_previousDriver = SERIAL_setLineDriver(&lines);
    }
    void TearDown() override
    {
        SERIAL_setLineDriver(m_previousDriver);
        QxApp().SetIniPath("");
    }
    void setDevice(int port, const std::string& path)
    {
        QxApp().WriteSettingStringByName("SerialDevices", ("COM" + std::to_string(port)).c_str(), path.c_str());
    }
    // Waits for a status text and returns every text seen so far.
    bool waitStatus(const std::string& text, int timeoutMs = 5000)
    {
        return waitFor([&] {
            for (auto& t : PORTS_takeStatusTexts())
                statusSeen.push_back(t);
            for (auto& t : statusSeen)
                if (t == text)
                    return true;
            return false;
        }, timeoutMs);
    }

    TempDir dir;
    LineRecorder lines;
    std::vector<std::string> statusSeen;

private:
    CSerialLineDriver* m_previousDriver = nullptr;
};

} // namespace qxtest
