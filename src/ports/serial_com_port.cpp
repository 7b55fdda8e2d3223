#include "ports/serial_com_port.h"

#include "ports/port_status.h"
#include "ports/ports_config.h"
#include "ports/serial_line_driver.h"
#include "ports/serial_settings.h"

#include "platform/serial_devices.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int OPEN_ATTEMPTS = 3;
constexpr auto OPEN_RETRY_DELAY = std::chrono::milliseconds(100);
constexpr int WRITE_WAIT_MS = 100;
constexpr int WAIT_TIMEOUT_CODE = 0x102; // what a timed-out wait reports in the trace

speed_t speedFor(int baud)
{
    switch (baud) {
    case 50: return B50;
    case 75: return B75;
    case 110: return B110;
    case 134: return B134;
    case 150: return B150;
    case 200: return B200;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 1800: return B1800;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    case 460800: return B460800;
    case 500000: return B500000;
    case 576000: return B576000;
    case 921600: return B921600;
    case 1000000: return B1000000;
    default: return B0;
    }
}

} // namespace

void SERIAL_applyLineSettings(const tagSERIAL_CONFIG& config, termios& tio)
{
    // Raw bytes both ways: no echo, no line editing, no translation, reads return at once
    // with what has arrived.
    cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;

    const speed_t speed = speedFor(config.baudRate);
    if (speed != B0)
        cfsetspeed(&tio, speed);

    tio.c_cflag &= ~CSIZE;
    switch (config.dataBitsCode) {
    case 0: tio.c_cflag |= CS5; break;
    case 1: tio.c_cflag |= CS6; break;
    case 2: tio.c_cflag |= CS7; break;
    default: tio.c_cflag |= CS8; break;
    }
    switch (config.parityCode) {
    case 0: tio.c_cflag &= ~(PARENB | PARODD | CMSPAR); break;
    case 1: tio.c_cflag = (tio.c_cflag & ~(PARODD | CMSPAR)) | PARENB; break;
    case 2: tio.c_cflag = (tio.c_cflag & ~CMSPAR) | PARENB | PARODD; break;
    case 3: tio.c_cflag |= PARENB | PARODD | CMSPAR; break;
    case 4: tio.c_cflag = (tio.c_cflag & ~PARODD) | PARENB | CMSPAR; break;
    default: break;
    }
    // One and a half stop bits exist only with 5 data bits, where the two-stop-bit flag
    // gives them.
    switch (config.stopBitsCode) {
    case 0: tio.c_cflag &= ~CSTOPB; break;
    case 1:
    case 2: tio.c_cflag |= CSTOPB; break;
    default: break;
    }
    // Handshake on RTS is RTS/CTS flow control; Linux has no DTR/DSR flow control, so a
    // DTR handshake leaves the line as the driver raised it.
    if (config.rtsMode == LINE_MODE_HANDSHAKE)
        tio.c_cflag |= CRTSCTS;
    else if (config.rtsMode > 0 && config.rtsMode < LINE_MODE_COUNT)
        tio.c_cflag &= ~CRTSCTS;

}

CSerialComPort::~CSerialComPort()
{
    Close();
}

namespace {
// The error of each local port's last failed open (0 after a good one), for the failure
// dialog's advice.
std::atomic<int> s_openErrors[LOCAL_PORT_COUNT + 1];
std::atomic<int> s_reopenPeriodMs{CSerialComPort::REOPEN_PERIOD_MS};

void serialNoteOpenError(int port, int error)
{
    if (port >= 1 && port <= LOCAL_PORT_COUNT)
        s_openErrors[port].store(error);
}
} // namespace

int SERIAL_getOpenError(int port)
{
    return port >= 1 && port <= LOCAL_PORT_COUNT ? s_openErrors[port].load() : 0;
}

void SERIAL_setReopenPeriod(int ms)
{
    s_reopenPeriodMs.store(ms > 0 ? ms : CSerialComPort::REOPEN_PERIOD_MS);
}

void CSerialComPort::TraceError(const char* what, int code)
{
    if (m_traceMode != TRACE_OFF && code != 0) {
        char line[160];
        std::snprintf(line, sizeof line, "%s 0x%04x", what, code);
        Trace(line);
    }
}

void CSerialComPort::PostStatus(const char* format, bool withDevice)
{
    char name[16];
    PORTS_formatPortName(name, m_config.port);
    char text[1200];
    if (withDevice)
        std::snprintf(text, sizeof text, format, name, PORTS_shortDeviceName(m_devicePath).c_str());
    else
        std::snprintf(text, sizeof text, format, name);
    PORTS_postStatusText(text);
}

int CSerialComPort::OpenDevice(int* error)
{
    const int fd = ::open(m_devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = errno;
        return -1;
    }
    // Nobody else may open the device while we hold it; the mark is taken off again before
    // the close (CloseDevice), as it would outlive it on a device whose other side stays open.
    ioctl(fd, TIOCEXCL);
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) {
        *error = errno;
        TraceError("[Open] GetCommState Error", *error);
        CloseDevice(fd);
        return -1;
    }
    SERIAL_applyLineSettings(m_config, tio);
    if (tcsetattr(fd, TCSANOW, &tio) != 0) {
        *error = errno;
        TraceError("[Open] SetCommState Error", *error);
        CloseDevice(fd);
        return -1;
    }
    return fd;
}

void CSerialComPort::CloseDevice(int fd)
{
    if (fd < 0)
        return;
    ioctl(fd, TIOCNXCL);
    ::close(fd);
}

void CSerialComPort::ApplyLines(bool restore)
{
    if (SERIAL_isDrivenLineMode(m_config.dtrMode))
        SetDTR(restore ? m_dtr.load() : m_config.dtrMode == LINE_MODE_ALWAYS_ON);
    if (SERIAL_isDrivenLineMode(m_config.rtsMode))
        SetRTS(restore ? m_rts.load() : m_config.rtsMode == LINE_MODE_ALWAYS_ON);
}

int CSerialComPort::Open(const tagSERIAL_CONFIG* config, SerialCallback callback, int notify)
{
    if (m_open.load())
        return 1;
    m_callback = std::move(callback);
    m_notify.store(m_callback ? 0 : (notify ? 1 : 0));
    m_config = *config;
    ReadTraceSetting();

    m_devicePath = SERIAL_getDevicePath(m_config.port);
    int error = 0, fd = -1;
    for (int attempt = 1; attempt <= OPEN_ATTEMPTS; ++attempt) {
        error = 0;
        fd = OpenDevice(&error);
        if (fd >= 0) {
            if (attempt > 1 && m_traceMode != TRACE_OFF) {
                char line[80];
                std::snprintf(line, sizeof line, "[Open] CreateFile : %d retries to succeed...", attempt);
                Trace(line);
            }
            break;
        }
        if (error == ENOENT)
            break; // not there: trying again 100 ms later changes nothing
        if (attempt < OPEN_ATTEMPTS)
            std::this_thread::sleep_for(OPEN_RETRY_DELAY);
    }
    serialNoteOpenError(m_config.port, fd >= 0 ? 0 : error);
    // A device of this machine that is not plugged in is waited for, not refused: the port
    // opens without it, says so once, and takes the device when it comes.
    const bool missing = fd < 0 && error == ENOENT && platform::isSerialDevicePath(m_devicePath);
    if (fd < 0 && !missing) {
        TraceError("[Open] CreateFile Error", error);
        return 0;
    }
    m_fd = fd;
    // What the open sets; a device still to come gets these when it does.
    m_dtr = m_config.dtrMode == LINE_MODE_ALWAYS_ON;
    m_rts = m_config.rtsMode == LINE_MODE_ALWAYS_ON;
    m_stop.store(false);
    m_lost.store(missing);
    if (missing)
        PostStatus(PORTS_TEXT_DEVICE_MISSING, true);
    else
        ApplyLines(false);

    m_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_reader = std::thread([this] { ReaderThread(); });
    if (m_config.deviceKind == DEVICE_KIND_WINKEY) {
        // The keyer's callback must keep pace with the chip; without the privilege the
        // thread simply stays at normal priority.
        sched_param param{};
        param.sched_priority = sched_get_priority_max(SCHED_FIFO);
        pthread_setschedparam(m_reader.native_handle(), SCHED_FIFO, &param);
    }
    m_open.store(true);
    return 1;
}

void CSerialComPort::LoseDevice()
{
    {
        std::lock_guard lock(m_lock);
        CloseDevice(m_fd);
        m_fd = -1;
    }
    m_lost.store(true);
    Trace("<- [ReaderThread] device lost");
    PostStatus(PORTS_TEXT_LOST_CONNECTION, true);
}

short CSerialComPort::WaitForStop(int milliseconds, int fd, short events)
{
    pollfd waits[2] = {{m_wakeFd, POLLIN, 0}, {fd, events, 0}};
    if (poll(waits, fd >= 0 ? 2 : 1, milliseconds) < 0)
        return 0;
    return fd >= 0 ? waits[1].revents : 0;
}

bool CSerialComPort::WaitStoppable(int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!m_stop.load()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            break;
        WaitForStop(int(left));
    }
    return !m_stop.load();
}

void CSerialComPort::TryReopen()
{
    int error = 0;
    const int fd = OpenDevice(&error);
    serialNoteOpenError(m_config.port, fd >= 0 ? 0 : error);
    if (fd < 0) {
        // Only a change of reason is worth a word: the device came but may not be opened.
        if (error != m_lastReopenError && (error == EACCES || error == EPERM))
            PostStatus(PORTS_TEXT_NO_PERMISSION, true);
        m_lastReopenError = error;
        return;
    }
    m_lastReopenError = 0;
    {
        std::lock_guard lock(m_lock);
        m_fd = fd;
    }
    // The lines come back as the owner last set them.
    ApplyLines(true);
    m_lost.store(false);
    Trace("<- [ReaderThread] device back");
    PostStatus(PORTS_TEXT_CONNECTED, false);
}

void CSerialComPort::ReaderThread()
{
    using namespace std::chrono_literals;
    const bool reads = m_callback || m_notify.load();
    while (!m_stop.load()) {
        if (m_lost.load()) {
            // A pseudo-terminal named by its own number is not looked for again: the number
            // goes to the next one made, which is someone else's.
            if (platform::isPseudoTerminalPath(m_devicePath))
                break;
            if (WaitStoppable(s_reopenPeriodMs.load()))
                TryReopen();
            continue;
        }
        if (!reads) {
            // The owner polls; this thread only watches for the device going away.
            if (WaitForStop(int(WATCH_PERIOD.count()), m_fd) & (POLLHUP | POLLERR | POLLNVAL))
                LoseDevice();
            continue;
        }
        if (m_callback) {
            // A callback port answers as soon as data comes (the WinKey's next character
            // goes out from here); its callback takes what waits, so this does not spin.
            pollfd wait{m_fd, POLLIN, 0};
            poll(&wait, 1, 5);
        } else {
            std::this_thread::sleep_for(5ms);
            // A disarmed port waits for its owner.
            if (!m_notify.load())
                std::this_thread::sleep_for(50ms);
        }
        if (m_stop.load())
            break;
        const int n = ReadDataWaiting();
        if (n == 0) {
            pollfd pfd{m_fd, POLLIN, 0};
            if (poll(&pfd, 1, 0) > 0 && (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)))
                LoseDevice(); // said once; the device is looked for again as at a failed open
            continue;
        }
        if (m_callback)
            m_callback();
        else
            NotifyData(n);
    }
}

int CSerialComPort::ReadDataWaiting()
{
    std::lock_guard lock(m_lock);
    int queued = 0;
    if (m_fd < 0 || ioctl(m_fd, FIONREAD, &queued) != 0)
        return 0;
    return queued;
}

int CSerialComPort::ReadData(void* buffer, int maximum)
{
    if (!m_open.load() || maximum <= 0)
        return 0;
    std::lock_guard lock(m_lock);
    int queued = 0;
    if (m_fd < 0 || ioctl(m_fd, FIONREAD, &queued) != 0 || queued <= 0)
        return 0;
    const int n = std::min(maximum, queued);
    const ssize_t got = ::read(m_fd, buffer, n);
    if (got > 0) {
        TraceData("<-", buffer, static_cast<int>(got));
        return static_cast<int>(got);
    }
    if (got < 0 && errno != EAGAIN && errno != EINTR)
        TraceError("<- [ReadData] ReadFile Error", errno);
    return 0;
}

int CSerialComPort::SendData(const void* bytes, int length)
{
    if (!m_open.load() || !bytes || length <= 0)
        return 0;
    // Under the lock only so that a device being reopened is never written by a stale handle.
    std::lock_guard lock(m_lock);
    if (m_fd < 0)
        return 0;
    const auto* p = static_cast<const uint8_t*>(bytes);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WRITE_WAIT_MS);
    int written = 0;
    while (written < length) {
        const ssize_t n = ::write(m_fd, p + written, length - written);
        if (n > 0) {
            written += static_cast<int>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            TraceError("-> [SendData] WriteFile Error", errno);
            break;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            TraceError("-> [SendData] WaitForSingleObject Error", WAIT_TIMEOUT_CODE);
            break;
        }
        pollfd pfd{m_fd, POLLOUT, 0};
        poll(&pfd, 1, static_cast<int>(left.count()));
    }
    // Bytes the driver took are on their way: report them, so a caller that repeats the
    // rest does not send any byte twice.
    if (written > 0)
        TraceData("->", bytes, length);
    return written;
}

void CSerialComPort::SetDTR(bool on)
{
    m_dtr = on;
    std::lock_guard lock(m_lock);
    if (m_fd < 0)
        return;
    SERIAL_lineDriver().SetLine(m_fd, CSerialLineDriver::LINE_DTR, on);
}

void CSerialComPort::SetRTS(bool on)
{
    m_rts = on;
    std::lock_guard lock(m_lock);
    if (m_fd < 0)
        return;
    SERIAL_lineDriver().SetLine(m_fd, CSerialLineDriver::LINE_RTS, on);
    // Some drivers touch DTR when RTS changes: put back the state we set, but only on a
    // DTR line the program drives. A DTR left to the driver often powers or keys the
    // interface, and dropping it here would cut that.
    if (SERIAL_isDrivenLineMode(m_config.dtrMode))
        SERIAL_lineDriver().SetLine(m_fd, CSerialLineDriver::LINE_DTR, m_dtr);
}

int CSerialComPort::Close()
{
    m_stop.store(true);
    if (m_wakeFd >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_wakeFd, &one, sizeof one);
    }
    if (m_reader.joinable())
        m_reader.join();
    if (m_wakeFd >= 0) {
        ::close(m_wakeFd);
        m_wakeFd = -1;
    }
    {
        std::lock_guard lock(m_lock);
        CloseDevice(m_fd);
        m_fd = -1;
    }
    m_open.store(false);
    return 1;
}
