/*
 * Switches the modem-control lines through ioctls and lets another driver be swapped in at run
 * time, with a null pointer standing for the built-in one.
 */
#include "ports/serial_line_driver.h"

#include <atomic>
#include <sys/ioctl.h>

namespace {

class CIoctlLineDriver : public CSerialLineDriver {
public:
    bool SetLine(int fd, Line line, bool on) override
    {
        int bits = line == LINE_DTR ? TIOCM_DTR : TIOCM_RTS;
        // TIOCMBIS sets and TIOCMBIC clears only the bits given, so the other line keeps its
        // state.
        return ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &bits) == 0;
    }
};

CIoctlLineDriver g_ioctlDriver;
std::atomic<CSerialLineDriver*> g_driver{nullptr};

} // namespace

int CSerialLineDriver::GetInputs(int fd)
{
    int bits = 0;
    if (ioctl(fd, TIOCMGET, &bits) != 0)
        return -1;
    return (bits & TIOCM_CTS ? INPUT_CTS : 0) | (bits & TIOCM_DSR ? INPUT_DSR : 0);
}

CSerialLineDriver* SERIAL_setLineDriver(CSerialLineDriver* driver)
{
    return g_driver.exchange(driver);
}

CSerialLineDriver& SERIAL_lineDriver()
{
    CSerialLineDriver* driver = g_driver.load();
    return driver ? *driver : g_ioctlDriver;
}
