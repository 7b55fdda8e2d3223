#include "rotators/serial_line.h"

#include "rotators/rot_utils.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Room for a few minutes of polls and commands of a controller that takes nothing.
constexpr size_t kLineQueueBytes = 1024;

bool rotBaudCode(int baud, speed_t& code)
{
    switch (baud) {
    case 300: code = B300; return true;
    case 600: code = B600; return true;
    case 1200: code = B1200; return true;
    case 2400: code = B2400; return true;
    case 4800: code = B4800; return true;
    case 9600: code = B9600; return true;
    case 19200: code = B19200; return true;
    case 38400: code = B38400; return true;
    case 57600: code = B57600; return true;
    case 115200: code = B115200; return true;
    default: return false;
    }
}

} // namespace

CSerialLine::~CSerialLine()
{
    Close();
}

int CSerialLine::Open(int port, int baud, int byteSize, int parity, int stopBits, int rtsMode)
{
    if (m_open)
        return 1;
    speed_t speed{};
    if (rtsMode != 0 || !rotBaudCode(baud, speed))
        return Failed(EINVAL, -1);
    const std::string device = ROT_comDevice(port);
    int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Failed(errno, -1);
    // Held by us alone, as the controller's port is never shared (Close takes the mark off).
    if (::ioctl(fd, TIOCEXCL) != 0)
        return Failed(errno, fd);
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0)
        return Failed(errno, fd);
    cfmakeraw(&tio);
    cfsetspeed(&tio, speed);
    static const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
    if (byteSize >= 0 && byteSize <= 3)
        tio.c_cflag = (tio.c_cflag & ~CSIZE) | sizes[byteSize];
    if (parity >= 0 && parity <= 4) {
        tio.c_cflag &= ~(PARENB | PARODD | CMSPAR);
        if (parity == 1)
            tio.c_cflag |= PARENB;
        else if (parity == 2)
            tio.c_cflag |= PARENB | PARODD;
        else if (parity == 3)
            tio.c_cflag |= PARENB | PARODD | CMSPAR;
        else if (parity == 4)
            tio.c_cflag |= PARENB | CMSPAR;
    }
    if (stopBits == 0)
        tio.c_cflag &= ~CSTOPB;
    else if (stopBits == 1 || stopBits == 2)
        tio.c_cflag |= CSTOPB;
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~CRTSCTS;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (::tcsetattr(fd, TCSANOW, &tio) != 0)
        return Failed(errno, fd);
    // RTS on where the device has modem lines; a pseudo-terminal has none.
    int rts = TIOCM_RTS;
    ::ioctl(fd, TIOCMBIS, &rts);
    m_fd = fd;
    m_open = 1;
    m_openError = 0;
    return 1;
}

int CSerialLine::Failed(int error, int fd)
{
    if (fd >= 0)
        ::close(fd);
    m_openError = error;
    return 0;
}

int CSerialLine::Close()
{
    if (m_fd >= 0) {
        // The exclusive mark would outlive the close on a device whose other side stays open
        // (a bridge, a pseudo-terminal) and keep everyone but root from opening it again.
        ::ioctl(m_fd, TIOCNXCL);
        ::close(m_fd);
    }
    m_fd = -1;
    m_open = 0;
    m_out.clear();
    return 1;
}

int CSerialLine::Write(const void* bytes, int length)
{
    if (!m_open || length <= 0 || !bytes)
        return 0;
    // A controller that takes nothing must not fill memory with the polls of hours.
    if (m_out.size() + size_t(length) > kLineQueueBytes)
        return 0;
    m_out.append(static_cast<const char*>(bytes), size_t(length));
    Flush();
    return length;
}

int CSerialLine::WriteByte(uint8_t byte)
{
    Write(&byte, 1);
    return 1;
}

void CSerialLine::Flush()
{
    // A full device refuses the rest now (the descriptor never blocks): it goes at the next
    // flush, so that a slow or stopped line never holds the window.
    while (m_open && !m_out.empty()) {
        const ssize_t n = ::write(m_fd, m_out.data(), m_out.size());
        if (n > 0) {
            m_out.erase(0, size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
}

int CSerialLine::PendingOutput()
{
    if (!m_open)
        return 0;
    int held = 0;
    if (::ioctl(m_fd, TIOCOUTQ, &held) != 0 || held < 0)
        held = 0;
    return int(m_out.size()) + held;
}

bool CSerialLine::IsGone() const
{
    if (!m_open)
        return false;
    pollfd pfd{m_fd, 0, 0};
    return ::poll(&pfd, 1, 0) > 0 && (pfd.revents & (POLLHUP | POLLERR | POLLNVAL));
}

int CSerialLine::GetQueuedCount()
{
    if (!m_open)
        return 0;
    int queued = 0;
    if (::ioctl(m_fd, FIONREAD, &queued) != 0)
        return 0;
    return queued;
}

int CSerialLine::Read(void* buffer, int maximum)
{
    int queued = GetQueuedCount();
    if (queued <= 0 || maximum <= 0)
        return 0;
    int want = queued < maximum ? queued : maximum;
    ssize_t n;
    do {
        n = ::read(m_fd, buffer, want);
    } while (n < 0 && errno == EINTR);
    return n > 0 ? static_cast<int>(n) : 0;
}
