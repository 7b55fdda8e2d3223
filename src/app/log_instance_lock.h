// One running program per log file: a lock file named from "QX_" and the log's full path
// (every '/' turned into '_'), held with flock from the moment a log is started until it
// is closed. A second program (or a second lock in this one) on the same log is refused.
#pragma once
#include <string>

class CLogInstanceLock {
public:
    CLogInstanceLock() = default;
    ~CLogInstanceLock() { Release(); }
    CLogInstanceLock(const CLogInstanceLock&) = delete;
    CLogInstanceLock& operator=(const CLogInstanceLock&) = delete;

    // The lock's name for a log path. A name too long for a file name keeps its start
    // and ends with a hash of the whole text, so it stays unique.
    static std::string LockName(const std::string& logPath);
    // Folder of the lock files: $XDG_RUNTIME_DIR, else the system's temporary folder.
    static std::string LockFolder();

    // 0 when the lock is ours, 1 when another holder has it. A lock file that cannot be
    // made at all does not stop the log from opening (0, nothing held).
    int Acquire(const std::string& logPath);
    void Release();
    bool IsHeld() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};
