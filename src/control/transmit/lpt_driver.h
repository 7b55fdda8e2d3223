// How the parallel port LPT1 is reached: two register writes, the data byte (pins 2..9)
// and the control byte (pins 1, 14, 16, 17). The real driver is Linux ppdev: the device
// path comes from section "ParallelDevices", key "LPT1" (default /dev/parport0), opened and
// claimed for the life of the ports. Tests install a driver of their own that records the
// writes.
#pragma once
#include <cstdint>
#include <string>

class CLptDriver {
public:
    virtual ~CLptDriver() = default;
    // Opens and claims the device; false with the system's text of the error.
    virtual bool Open(const std::string& path, std::string& error) = 0;
    virtual void Close() = 0;
    // One register write each; false with the system's text of the error.
    virtual bool WriteData(uint8_t byte, std::string& error) = 0;
    virtual bool WriteControl(uint8_t byte, std::string& error) = 0;
};

// The driver the parallel port uses from its next open on. Null restores the ppdev one.
// Returns the previous driver (null for the built-in one).
CLptDriver* PORTS_setLptDriver(CLptDriver* driver);
CLptDriver& PORTS_lptDriver();

// The device LPT1 stands for.
std::string PORTS_getLptDevicePath();
