#include "app/log_instance_lock.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(LogInstanceLock, NameComesFromThePathAndLongPathsStayUniqueAndShort)
{
    EXPECT_EQ(CLogInstanceLock::LockName("/home/op/cq ww.qx4"), "QX__home_op_cq ww.qx4");
    const std::string a = CLogInstanceLock::LockName("/" + std::string(300, 'a') + "/x.qx4");
    const std::string b = CLogInstanceLock::LockName("/" + std::string(300, 'a') + "/y.qx4");
    EXPECT_LE(a.size(), 255u);
    EXPECT_NE(a, b);
}

TEST(LogInstanceLock, SecondHolderOfTheSameLogIsRefusedUntilTheFirstLetsGo)
{
    qxtest::TempDir dir;
    setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
    const std::string log = dir.file("field day.qx4");
    CLogInstanceLock first, second, other;
    EXPECT_EQ(first.Acquire(log), 0);
    EXPECT_EQ(second.Acquire(log), 1);
    EXPECT_FALSE(second.IsHeld());
    EXPECT_EQ(other.Acquire(dir.file("other.qx4")), 0);

    // Another process sees the lock too.
    const pid_t child = fork();
    if (child == 0) {
        CLogInstanceLock lock;
        _exit(lock.Acquire(log));
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 1);

    first.Release();
    EXPECT_EQ(second.Acquire(log), 0);
    unsetenv("XDG_RUNTIME_DIR");
}
