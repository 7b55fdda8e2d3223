// The serial line over a pseudo-terminal, and the reply buffer.
#include "rot_test_support.h"

#include "ports/byte_buffer.h"
#include "rotators/rot_app.h"
#include "rotators/serial_line.h"

#include <dirent.h>
#include <gtest/gtest.h>

namespace {

// Counts this process's open descriptors, so that a test can show that a refused Open leaves none
// behind. The number also includes the "." and ".." entries and the descriptor used for the
// listing itself, so only the difference between two calls means anything. It is 0 if the folder
// can't be read.
int openDescriptors()
{
    int n = 0;
    if (DIR* d = ::opendir("/proc/self/fd")) {
        while (::readdir(d))
            ++n;
        ::closedir(d);
    }
    return n;
}

} // namespace

TEST(RotSerialLine, OpensItsMappedDeviceAndExchangesBytes)
{
    rottest::RotStart start;
    qxtest::TempDir dir;
    rottest::PtyPair pty(dir.file("ttyA"));
    // Open(4) finds its device through this entry, so the mapping has to be stored first.
    RotApp().WriteProfileString("Ports", "COM4", pty.device().c_str());

    CSerialLine line;
    // A line that isn't open answers 0 to both calls.
    EXPECT_EQ(line.GetQueuedCount(), 0);
    EXPECT_EQ(line.Write("x", 1), 0);
    ASSERT_EQ(line.Open(4, 4800, 3, 0, 0, 0), 1);
    EXPECT_EQ(line.Open(4, 4800, 3, 0, 0, 0), 1); // already open: not reopened
    EXPECT_EQ(line.Write("C\r", 2), 2);
    EXPECT_EQ(line.Write("C\r", 0), 0);
    EXPECT_EQ(pty.receive(2), "C\r");

    char buf[64];
    EXPECT_EQ(line.Read(buf, sizeof buf), 0);
    // The explicit length keeps the zero byte, which would otherwise end the string; it and 0xff
    // must arrive unchanged.
    pty.send(std::string("+0123\r\n\0\xff", 9));
    // Bytes cross the pseudo-terminal with a delay, so this waits up to 200 x 5 ms, about a
    // second.
    for (int i = 0; i < 200 && line.GetQueuedCount() < 9; ++i)
        rottest::sleepMs(5);
    EXPECT_EQ(line.GetQueuedCount(), 9);
    EXPECT_EQ(line.Read(buf, 4), 4);
    EXPECT_EQ(line.Read(buf + 4, sizeof buf), 5);
    EXPECT_EQ(std::string(buf, 9), std::string("+0123\r\n\0\xff", 9));
    EXPECT_EQ(line.Close(), 1);
    EXPECT_EQ(line.Close(), 1);
    EXPECT_FALSE(line.IsOpen());
}

TEST(RotSerialLine, FailedOpensLeaveNothingOpen)
{
    rottest::RotStart start;
    qxtest::TempDir dir;
    RotApp().WriteProfileString("Ports", "COM4", dir.file("nothing").c_str());
    qxtest::writeFile(dir.file("plain"), "x");
    RotApp().WriteProfileString("Ports", "COM5", dir.file("plain").c_str());
    rottest::PtyPair pty(dir.file("ttyA"));
    RotApp().WriteProfileString("Ports", "COM6", pty.device().c_str());

    // Taken after the pseudo-terminal is open, so its own descriptors are part of the baseline.
    int before = openDescriptors();
    CSerialLine line;
    EXPECT_EQ(line.Open(4, 9600, 3, 0, 0, 0), 0);  // no such device
    EXPECT_EQ(line.Open(5, 9600, 3, 0, 0, 0), 0);  // not a terminal
    EXPECT_EQ(line.Open(6, 9600, 3, 0, 0, 1), 0);  // RTS toggling has no form here
    EXPECT_EQ(line.Open(6, 12345, 3, 0, 0, 0), 0); // no such speed
    EXPECT_FALSE(line.IsOpen());
    EXPECT_EQ(openDescriptors(), before);
    // The same port opens with ordinary settings, so the two refusals above came from the settings
    // and not from the device.
    EXPECT_EQ(line.Open(6, 1200, 3, 0, 0, 0), 1);
}

TEST(RotReplyBuffer, ReadPeekAndClear)
{
    CBuffer b;
    EXPECT_EQ(b.Append("abc", 3), 3);
    // Append returns the new total, 3 + 2 = 5, and the zero byte counts as data.
    EXPECT_EQ(b.Append("\0d", 2), 5);
    char out[16] = {};
    EXPECT_EQ(b.Peek(out, 2), 2);
    // Peek copied two bytes but removed none; the Read that follows takes all five, though 100
    // were asked for.
    EXPECT_EQ(b.GetLength(), 5);
    EXPECT_EQ(b.Read(out, 100), 5);
    EXPECT_EQ(std::string(out, 5), std::string("abc\0d", 5));
    EXPECT_EQ(b.GetLength(), 0);
    EXPECT_EQ(b.Read(out, 1), 0);
    b.Append("xy", 2);
    b.Clear();
    EXPECT_EQ(b.Peek(out, 4), 0);
}
