// The text CAT driver tests' harness: a driver of any family opened on one end of a socat
// pseudo-terminal pair, with the test itself as the rig on the other end, in lock step:
// the test runs the driver's 10 ms poll passes one by one, reads what the driver wrote
// and writes the rig's answers, waiting until they have reached the driver's port before
// the next pass, so requests and answers are counted in passes.
#pragma once
#include "../radio/radio_test_fixture.h"

#include "ports/ports_config.h"
#include "radio/drivers/radio_drivers.h"
#include "radio/radio_generic.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

namespace qxtest {

// Opens up the driver's state to the test.
template <class T> class Open : public T {
public:
    using T::m_answerSkip;
    using T::m_currentVfo;
    using T::m_cwReverse;
    using T::m_ritOffset;
    using T::m_ritOn;
    using T::m_split;
    using T::m_vfoBNotReported;
    using T::m_vfoFreq;
    using T::m_vfoMode;
    int Waiting() { return this->GetOpenSerial() ? this->GetOpenSerial()->ReadDataWaiting() : 0; }
};

class TextCatTest : public RadioTest {
protected:
    static constexpr int kPort = 7;

    void SetUp() override
    {
        RadioTest::SetUp();
        m_pair = std::make_unique<PtyPair>(m_extra);
        ASSERT_TRUE(m_pair->ok());
        m_peer = openPeer(m_pair->b);
        ASSERT_GE(m_peer, 0);
        setDevice(kPort, m_pair->a);
        setPort(kPort, DEVICE_KIND_RADIO1);
    }
    void TearDown() override
    {
        if (m_peer >= 0)
            ::close(m_peer);
        RadioTest::TearDown();
    }

    template <class T> std::unique_ptr<Open<T>> open()
    {
        auto driver = std::make_unique<Open<T>>();
        tagINTERFACES_CONFIG config{};
        PORTS_readConfig(&config);
        tagSERIAL_CONFIG settings = PORTS_makeSerialConfig(config, kPort, DEVICE_KIND_RADIO1);
        EXPECT_EQ(driver->Open(&settings, 0), 1);
        EXPECT_TRUE(driver->IsPortOpen());
        return driver;
    }

    // What the driver wrote: waits for `expected`'s length (running `pump` meanwhile, for
    // drivers that pace their commands from the poll), then a little longer for any more.
    template <class Pump> std::string sent(const std::string& expected, Pump pump, int timeoutMs = 10000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (m_got.size() < expected.size() && std::chrono::steady_clock::now() < end) {
            pump();
            m_got += readPeer(m_peer, expected.size() - m_got.size(), 10);
        }
        for (int round = 0; round < 3; ++round) {
            pump();
            m_got += readPeer(m_peer, 4096, 10);
        }
        return std::exchange(m_got, {});
    }
    std::string sent(const std::string& expected = "")
    {
        return sent(expected, [] {});
    }
    // All the driver has written so far, however late the relay between the two terminals
    // hands it over on a loaded machine: a marker written behind it through the driver's own
    // port comes out last.
    std::string sentUpToNow(CRadioGeneric& driver)
    {
        static const std::string marker = "\x7f<sent up to now>\x7f";
        CSerial* port = driver.GetOpenSerial();
        if (!port || port->SendData(marker.data(), int(marker.size())) != int(marker.size())) {
            ADD_FAILURE() << "the driver's port took no marker";
            return std::exchange(m_got, {});
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        size_t at = std::string::npos;
        while ((at = m_got.find(marker)) == std::string::npos && std::chrono::steady_clock::now() < end)
            m_got += readPeer(m_peer, 4096, 10);
        if (at == std::string::npos) {
            ADD_FAILURE() << "the driver's port passed nothing on";
            return std::exchange(m_got, {});
        }
        std::string before = m_got.substr(0, at);
        m_got.erase(0, at + marker.size());
        return before;
    }
    // Throws away all the driver has written so far.
    void discardSent(CRadioGeneric& driver) { sentUpToNow(driver); }
    // The rig answers; returns once the bytes wait in the driver's port.
    void answer(CRadioGeneric& driver, const std::string& text)
    {
        CSerial* port = driver.GetOpenSerial();
        ASSERT_NE(port, nullptr);
        const int before = port->ReadDataWaiting();
        ASSERT_EQ(::write(m_peer, text.data(), text.size()), ssize_t(text.size()));
        ASSERT_TRUE(waitFor([&] { return port->ReadDataWaiting() >= before + int(text.size()); }));
    }
    // A driver of a model id, made by the factory the radio manager uses, and opened.
    std::unique_ptr<CRadioGeneric> openModel(int model) { return openMade(RADIO_makeDriver(model), model); }
    // A driver made for `model`, opened on the test's port.
    std::unique_ptr<CRadioGeneric> openMade(CRadioGeneric* made, int model)
    {
        std::unique_ptr<CRadioGeneric> driver(made);
        EXPECT_NE(driver, nullptr) << model;
        if (!driver)
            return driver;
        tagINTERFACES_CONFIG config{};
        PORTS_readConfig(&config);
        tagSERIAL_CONFIG settings = PORTS_makeSerialConfig(config, kPort, DEVICE_KIND_RADIO1);
        EXPECT_EQ(driver->Open(&settings, 0), 1);
        EXPECT_TRUE(driver->IsPortOpen());
        return driver;
    }
    // `passes` poll passes during which the driver must not write; checked once at the end,
    // so a request sent too early shows however late it arrives.
    template <class D> void quietPasses(D& driver, int passes)
    {
        for (int i = 0; i < passes; ++i)
            driver.Poll();
        EXPECT_EQ(sentUpToNow(driver), "") << "written during " << passes << " quiet passes";
    }

    TempDir m_extra;
    std::unique_ptr<PtyPair> m_pair;
    int m_peer = -1;
    std::string m_got;
};

// Answers of the Kenwood family: "IF" of 38 bytes, "FA"/"FB" of 14.
inline std::string kenwoodIf(unsigned long long hz, char mode, char vfo = '0', char split = '0',
                             const char* rit = "+0000", char ritOn = '0')
{
    char text[64];
    std::snprintf(text, sizeof text, "IF%011llu     %s%c00000%c%c0%c0000;", hz, rit, ritOn, mode, vfo, split);
    return text;
}
inline std::string kenwoodVfo(char vfo, unsigned long long hz)
{
    char text[32];
    std::snprintf(text, sizeof text, "F%c%011llu;", vfo, hz);
    return text;
}
// "ZZIF" of 41 bytes.
inline std::string flexIf(unsigned long long hz, int mode, char vfo = '0', char split = '0',
                          const char* rit = "+0000", char ritOn = '0')
{
    char text[64];
    std::snprintf(text, sizeof text, "ZZIF%011llu0000%s0%c00000%02d%c0%c0000;", hz, rit, ritOn, mode, vfo, split);
    return text;
}
// Yaesu "IF"/"OI" answers of 27 (8 digits), 28 (9 digits) or 30 (FTX-1) characters.
inline std::string yaesuIf(const char* kind, int length, unsigned long long hz, char mode,
                           const char* rit = "+0000", char ritOn = '0')
{
    char text[64];
    if (length == 27)
        std::snprintf(text, sizeof text, "%s001%08llu%s%c0%c00000;", kind, hz, rit, ritOn, mode);
    else if (length == 28)
        std::snprintf(text, sizeof text, "%s001%09llu%s%c0%c00000;", kind, hz, rit, ritOn, mode);
    else
        std::snprintf(text, sizeof text, "%s00001%09llu%s%c0%c00000;", kind, hz, rit, ritOn, mode);
    return text;
}

} // namespace qxtest
