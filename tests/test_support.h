// Helpers every test uses: a temporary folder of its own, a data root inside it, and
// message boxes answered by script.
#pragma once
#include "platform/message_box.h"

#include <deque>
#include <string>
#include <vector>

namespace qxtest {

// A fresh folder under $TMPDIR, removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return m_path; } // ends with '/'
    std::string file(const std::string& name) const { return m_path + name; }

private:
    std::string m_path;
};

// Records every message box while it lives and answers with the queued answers (then
// with each box's default button).
class MessageBoxRecorder {
public:
    MessageBoxRecorder();
    ~MessageBoxRecorder();
    struct Box { std::string text, caption; unsigned flags; };
    std::vector<Box> boxes;
    std::deque<int> answers;

private:
    platform::MessageBoxHandler m_previous;
};

// A small file system of its own mounted at a folder (tmpfs of the given mount options, such
// as "size=256k"), to fill up or make read-only; `folder` is empty when this process may
// not mount one. Unmounted when the object goes.
struct SmallDisk {
    std::string folder;
    SmallDisk(const std::string& at, const char* options);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool readOnly(bool on) const;
};

// A UDP port of 127.0.0.1 that nobody uses right now (0 when none could be found).
int freeUdpPort();

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

// Compares the written file byte for byte with tests/data/output/<name>; with
// QX_UPDATE_GOLDEN=1 in the environment it rewrites the golden file instead (review the
// difference before committing).
void expectGoldenFile(const std::string& written, const std::string& name);

// The folder a test leaves the pictures it draws in, for a person to look at: the one
// QX_TEST_PICTURES names when set (a run as another user, who may not write into this
// build), else `built` (the test's build folder).
std::string pictureFolder(const char* built);

} // namespace qxtest
