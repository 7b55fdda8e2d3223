// qx_test_run COMMAND [ARGUMENTS...]: runs one test in a scratch folder of its own and leaves
// nothing behind. ctest starts every test through it.
//
// The test gets a home, a temporary folder, XDG folders and a runtime folder of its own in a
// new folder of $TMPDIR (or /tmp; QX_TEST_SCRATCH names another place), so that neither the
// program nor a peer it starts (fldigi, SciTE, Qt's file dialogs) writes into the real home
// or leaves anything in /tmp. Not under the build: a build inside a git work tree would put
// every test's files into one, and the program keeps new logs out of git work trees; and
// short, as some tests' paths must fit a dialog's field.
// Processes the test left running are ended (they are this process's children once their
// parents are gone: it is their subreaper), X servers gently, so that they remove their
// locks; the lock of an X server that was killed outright during the test is removed too.
// Then the folder goes, and the test's exit status (or signal) is this process's.
// A run that ctest ended for its time-out was killed with its whole tree before it could
// do that: each run holds a lock on its folder while it lives, and a run's start removes
// the folders of the base whose runs are gone, with the locks of X servers that died with
// them.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

volatile sig_atomic_t g_signal = 0;

void remember(int signal) { g_signal = signal; }

// The X display numbers whose lock files /tmp holds now.
std::set<std::string> xLocks()
{
    std::set<std::string> numbers;
    DIR* folder = ::opendir("/tmp");
    if (!folder)
        return numbers;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name.size() > 7 && name.compare(0, 2, ".X") == 0 && name.rfind("-lock") == name.size() - 5)
            numbers.insert(name.substr(2, name.size() - 7));
    }
    ::closedir(folder);
    return numbers;
}

// A lock that appeared during the test whose server is gone (killed before it could remove
// it) is removed with the server's socket, as the next server would find it stale anyway.
void removeStaleXLocks(const std::set<std::string>& before)
{
    for (const std::string& number : xLocks()) {
        if (before.count(number))
            continue;
        const std::string lock = "/tmp/.X" + number + "-lock";
        std::ifstream in(lock);
        long pid = 0;
        if (!(in >> pid) || pid <= 0 || (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)) {
            ::unlink(lock.c_str());
            ::unlink(("/tmp/.X11-unix/X" + number).c_str());
        }
    }
}

std::vector<pid_t> children()
{
    std::vector<pid_t> found;
    const pid_t self = ::getpid();
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return found;
    while (const dirent* entry = ::readdir(proc)) {
        const pid_t pid = pid_t(std::atol(entry->d_name));
        if (pid <= 0)
            continue;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        std::getline(stat, line);
        // pid (name) state ppid ...: the name may hold spaces and parentheses.
        const size_t close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        char state = 0;
        long parent = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %ld", &state, &parent) == 2 && parent == self && state != 'Z')
            found.push_back(pid);
    }
    ::closedir(proc);
    return found;
}

std::string nameOf(pid_t pid)
{
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

// Reaps the children that ended; false once there is none left at all.
bool reapAll()
{
    for (;;) {
        const pid_t pid = ::waitpid(-1, nullptr, WNOHANG);
        if (pid == 0)
            return true;
        if (pid < 0)
            return errno != ECHILD;
    }
}

// Ends what the test left running: each child gets SIGTERM, its own children become ours as
// it goes and get theirs in the next round; what still runs after 10 s is killed.
void endLeftovers()
{
    if (!reapAll())
        return;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::set<pid_t> told;
    for (;;) {
        const std::vector<pid_t> left = children();
        if (left.empty())
            return;
        const bool late = std::chrono::steady_clock::now() > end;
        for (pid_t pid : left) {
            if (late) {
                ::kill(pid, SIGKILL);
            } else if (told.insert(pid).second) {
                std::fprintf(stderr, "qx_test_run: the test left %s (pid %d) running: ended\n", nameOf(pid).c_str(), int(pid));
                ::kill(pid, SIGTERM);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (!reapAll())
            return;
    }
}

// Removes the folder whatever rights the test left on its subfolders.
void removeFolder(const fs::path& folder)
{
    std::error_code error;
    fs::remove_all(folder, error);
    if (!error)
        return;
    for (auto i = fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, error);
         !error && i != fs::recursive_directory_iterator(); i.increment(error))
        if (i->is_directory(error) && !i->is_symlink(error))
            fs::permissions(i->path(), fs::perms::owner_all, fs::perm_options::add, error);
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, error);
    error.clear();
    fs::remove_all(folder, error);
    if (error)
        std::fprintf(stderr, "qx_test_run: %s stays: %s\n", folder.c_str(), error.message().c_str());
}

// Beside the lock (taken on the folder itself before this file is made), the mark of a
// folder this program owns: a folder without it, in the making or of another program, is
// left alone.
constexpr const char* kOwnedMark = ".qx_test_run";

// Locks the new folder for this run's life and marks it; the descriptor stays open (and out
// of the test's processes) until this process ends, however it ends.
bool claim(const fs::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return false;
    const int mark = ::open((folder / kOwnedMark).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (mark < 0)
        return false;
    ::close(mark);
    return true;
}

// The X locks of /tmp of this user whose server is gone: a server killed with its test
// (ctest ends the whole tree) leaves them.
void removeDeadXLocks()
{
    for (const std::string& number : xLocks()) {
        const std::string lock = "/tmp/.X" + number + "-lock";
        struct stat info {};
        if (::stat(lock.c_str(), &info) != 0 || info.st_uid != ::geteuid())
            continue;
        std::ifstream in(lock);
        long pid = 0;
        if ((in >> pid) && pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH) {
            ::unlink(lock.c_str());
            ::unlink(("/tmp/.X11-unix/X" + number).c_str());
        }
    }
}

// Removes the folders of `base` that runs killed before their end left: marked, of this
// user, and with nobody holding their lock.
void removeAbandoned(const std::string& base)
{
    DIR* listing = ::opendir(base.c_str());
    if (!listing)
        return;
    std::vector<fs::path> abandoned;
    std::vector<int> held;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name.compare(0, 4, "qxt-") != 0)
            continue;
        const fs::path folder = fs::path(base) / name;
        struct stat info {};
        if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
            continue;
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        if (::access((folder / kOwnedMark).c_str(), F_OK) == 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            abandoned.push_back(folder);
            held.push_back(fd); // held while it goes: no other run takes it meanwhile
        } else {
            ::close(fd);
        }
    }
    ::closedir(listing);
    for (const fs::path& folder : abandoned) {
        std::fprintf(stderr, "qx_test_run: %s was left by a run that was killed: removed\n", folder.c_str());
        removeFolder(folder);
    }
    for (int fd : held)
        ::close(fd);
    if (!abandoned.empty())
        removeDeadXLocks();
}

std::string scratchBase()
{
    for (const char* name : {"QX_TEST_SCRATCH", "TMPDIR"})
        if (const char* chosen = std::getenv(name); chosen && *chosen)
            return chosen;
    return "/tmp";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: qx_test_run COMMAND [ARGUMENTS...]\n");
        return 2;
    }
    std::error_code error;
    const std::string base = scratchBase();
    fs::create_directories(base, error);
    std::string pattern = base + "/qxt-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        std::fprintf(stderr, "qx_test_run: no scratch folder in %s: %s\n", base.c_str(), std::strerror(errno));
        return 2;
    }
    const fs::path folder = pattern;
    if (!claim(folder)) {
        std::fprintf(stderr, "qx_test_run: cannot lock %s: %s\n", folder.c_str(), std::strerror(errno));
        removeFolder(folder);
        return 2;
    }
    removeAbandoned(base);
    const std::string home = (folder / "h").string();
    const std::pair<const char*, std::string> places[] = {
        {"HOME", home},
        {"TMPDIR", (folder / "t").string()},
        {"XDG_CONFIG_HOME", home + "/.config"},
        {"XDG_DATA_HOME", home + "/.local/share"},
        {"XDG_STATE_HOME", home + "/.local/state"},
        {"XDG_CACHE_HOME", home + "/.cache"},
        {"XDG_RUNTIME_DIR", (folder / "r").string()},
    };
    for (const auto& [name, path] : places) {
        fs::create_directories(path, error);
        ::setenv(name, path.c_str(), 1);
    }
    ::chmod((folder / "r").c_str(), 0700);
    // Script tests run from the source tree: Python's compiled copies would land there.
    ::setenv("PYTHONDONTWRITEBYTECODE", "1", 1);

    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    struct sigaction forward {};
    forward.sa_handler = remember;
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        ::sigaction(signal, &forward, nullptr);

    const std::set<std::string> locksBefore = xLocks();
    const pid_t test = ::fork();
    if (test == 0) {
        struct sigaction plain {};
        plain.sa_handler = SIG_DFL;
        for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
            ::sigaction(signal, &plain, nullptr);
        ::execvp(argv[1], argv + 1);
        std::fprintf(stderr, "qx_test_run: %s: %s\n", argv[1], std::strerror(errno));
        ::_exit(127);
    }
    int status = 0;
    if (test < 0) {
        std::fprintf(stderr, "qx_test_run: fork: %s\n", std::strerror(errno));
        status = 2 << 8;
    } else {
        for (;;) {
            const pid_t ended = ::waitpid(-1, &status, 0);
            if (ended == test)
                break;
            if (ended < 0 && errno == EINTR && g_signal) {
                ::kill(test, g_signal);
                g_signal = 0;
            } else if (ended < 0 && errno != EINTR) {
                break;
            }
        }
    }
    endLeftovers();
    removeStaleXLocks(locksBefore);
    removeFolder(folder);

    if (WIFSIGNALED(status)) {
        // The test's death by a signal is passed on as such (without a core of this process).
        const rlimit none {0, 0};
        ::setrlimit(RLIMIT_CORE, &none);
        struct sigaction plain {};
        plain.sa_handler = SIG_DFL;
        ::sigaction(WTERMSIG(status), &plain, nullptr);
        ::kill(::getpid(), WTERMSIG(status));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
