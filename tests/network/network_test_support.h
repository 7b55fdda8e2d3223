// Loopback helpers of the network tests: waiting for a
// socket to become readable, and a fixture that opens this process's LAN on loopback
// (broadcast 127.255.255.255) with its own settings file and station name.
#pragma once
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

class LanFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Polls this station until at least one frame was taken or the time ran out.
    int pollUntilFrames(int milliseconds = 1000);

    TempDir dir;
    MessageBoxRecorder boxes;
    int port = 0;
};

} // namespace qxtest
