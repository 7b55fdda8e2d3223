#include "ports/serial_line_driver.h"

#include <atomic>
#include <sys/ioctl.h>

namespace {

class CIoctlLineDriver : public CSerialLineDriver {
public:
    bool SetLine(int fd, Line line, bool on) override
    {
        int bits = line == LINE_DTR ? TIOCM_DTR : TIOCM_RTS;
        return ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &bits) == 0;
    }
};

CIoctlLineDriver g_ioctlDriver;
std::atomic<CSerialLineDriver*> g_driver{nullptr};

} // namespace

CSerialLineDriver* SERIAL_setLineDriver(CSerialLineDriver* driver)
{
    return g_driver.exchange(driver);
}

CSerialLineDriver& SERIAL_lineDriver()
{
    CSerialLineDriver* driver = g_driver.load();
    return driver ? *driver : g_ioctlDriver;
}
