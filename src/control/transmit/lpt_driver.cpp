/*
 * Drives the parallel port through the Linux ppdev device, or through a substitute driver if one
 * is installed. PORTS_lptDriver picks between them on each call. The built-in driver needs a
 * successful Open before it can write, and holds its claim on the port until Close.
 */
#include "control/transmit/lpt_driver.h"

#include "foundation/settings_store.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

class CPpdevDriver : public CLptDriver {
public:
    bool Open(const std::string& path, std::string& error) override
    {
        // Opening again first releases the device held so far, so a second Open does not leak its
        // descriptor.
        Close();
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) {
            error = std::strerror(errno);
            return false;
        }
        // The port may be shared with a printer driver: claim it for the life of the ports.
        if (::ioctl(fd, PPCLAIM) != 0) {
            // The error text is taken before the close, which may change errno.
            error = std::strerror(errno);
            ::close(fd);
            return false;
        }
        // Stored only once the claim has succeeded, so Close never releases a port that was not
        // claimed.
        m_fd = fd;
        return true;
    }
    void Close() override
    {
        if (m_fd < 0)
            return;
        ::ioctl(m_fd, PPRELEASE);
        ::close(m_fd);
        m_fd = -1;
    }
    bool WriteData(uint8_t byte, std::string& error) override { return write(PPWDATA, byte, error); }
    bool WriteControl(uint8_t byte, std::string& error) override { return write(PPWCONTROL, byte, error); }

private:
    bool write(unsigned long request, uint8_t byte, std::string& error)
    {
        unsigned char value = byte;
        if (m_fd >= 0 && ::ioctl(m_fd, request, &value) == 0)
            return true;
        // Without an open device no ioctl is made and errno would be stale, so EBADF supplies the
        // text.
        error = m_fd < 0 ? std::strerror(EBADF) : std::strerror(errno);
        return false;
    }
    int m_fd = -1;
};

CPpdevDriver g_ppdev;
std::atomic<CLptDriver*> g_lptDriverOverride{nullptr};

} // namespace

CLptDriver* PORTS_setLptDriver(CLptDriver* driver) { return g_lptDriverOverride.exchange(driver); }

CLptDriver& PORTS_lptDriver()
{
    CLptDriver* driver = g_lptDriverOverride.load();
    return driver ? *driver : g_ppdev;
}

std::string PORTS_getLptDevicePath()
{
    std::string path;
    QxSettings().GetSettingStringByName("ParallelDevices", "LPT1", "/dev/parport0", path);
    return path.empty() ? std::string("/dev/parport0") : path;
}
