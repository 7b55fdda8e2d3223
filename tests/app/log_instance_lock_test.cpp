#include "app/log_instance_lock.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <filesystem>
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

// The lock file lives as long as the lock: a folder nobody empties (/tmp without a runtime
// folder) keeps no file per log ever opened, and a log opened again after its holder let go
// locks a file of its own that a third program is refused.
TEST(LogInstanceLock, TheLockFileGoesWithTheLock)
{
    qxtest::TempDir dir;
    setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
    const std::string log = dir.file("cq ww.qx4");
    const std::string file = CLogInstanceLock::LockFolder() + CLogInstanceLock::LockName(log);
    {
        CLogInstanceLock lock;
        ASSERT_EQ(lock.Acquire(log), 0);
        EXPECT_TRUE(std::filesystem::exists(file));
        lock.Release();
        EXPECT_FALSE(std::filesystem::exists(file)) << "released";
        ASSERT_EQ(lock.Acquire(log), 0);
        EXPECT_TRUE(std::filesystem::exists(file));
    }
    EXPECT_FALSE(std::filesystem::exists(file)) << "the holder is gone";
    // A refused program leaves the holder's file in place.
    CLogInstanceLock first, second, third;
    ASSERT_EQ(first.Acquire(log), 0);
    EXPECT_EQ(second.Acquire(log), 1);
    EXPECT_TRUE(std::filesystem::exists(file));
    first.Release();
    EXPECT_EQ(second.Acquire(log), 0);
    EXPECT_EQ(third.Acquire(log), 1);
    second.Release();
    EXPECT_FALSE(std::filesystem::exists(file));
    unsetenv("XDG_RUNTIME_DIR");
}
