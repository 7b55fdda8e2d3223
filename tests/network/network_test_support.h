// Loopback helpers of the network tests: waiting for a
// socket to become readable, and a fixture that opens this process's LAN on loopback
// (broadcast 127.255.255.255) with its own settings file and station name.
#pragma once
#include "network/ether_network.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <string>

namespace qxtest {

constexpr const char* kLoopbackBroadcast = "127.255.255.255";

// Sets the station name of the log header, where the LAN start reads it.
void setStationName(const char* name);
bool waitReadable(int fd, int milliseconds);

// Writes [Interfaces] ETHERNET for the LAN on loopback and sets the station name.
void configureLan(const TempDir& dir, int port, const char* stationName);

// A far station on the same loopback port: the raw carrier, as a peer program has it.
struct FarStation {
    CEtherNetwork udp;
    explicit FarStation(int port);
    // Seals the text and sends it with its terminating NUL.
    void send(std::string text);
    void sendRaw(const std::string& bytes);
    // The next frame, or "" after the wait.
    std::string receive(int milliseconds = 10000);
    // Every frame waiting now.
    int drain();
};

// A sealed frame's text without its checksum byte.
std::string textOf(const std::string& frame);

class LanFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Polls this station until at least one frame was taken or the time ran out.
    int pollUntilFrames(int milliseconds = 10000);

    TempDir dir;
    MessageBoxRecorder boxes;
    int port = 0;
};

} // namespace qxtest
