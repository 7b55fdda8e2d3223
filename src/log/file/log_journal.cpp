#include "log/file/log_journal.h"

#include "log/store/log_header.h"
#include "log/file/log_versions.h"
#include "log/store/qso_record.h"
#include "platform/atomic_file.h"
#include "platform/message_box.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

// Journal layout: magic, old file size, number of pieces, then per piece its offset, its
// length and the old bytes, and last a checksum of everything before it. A journal cut
// short by a crash fails the checksum: the log was not touched yet, it is dropped.
constexpr char kMagic[8] = {'Q', 'X', 'J', 'O', 'U', 'R', 'N', '2'};

// A checksum fast enough for a journal of megabytes (an insert early in a long log moves
// most of it): four independent lanes over 8-byte words. A change of any single word
// always changes the sum.
class Checksum {
public:
    void add(const char* data, size_t size)
    {
        total_ += size;
        if (held_ > 0) {
            const size_t take = std::min(kBlock - held_, size);
            std::memcpy(block_ + held_, data, take);
            held_ += take;
            data += take;
            size -= take;
            if (held_ < kBlock)
                return;
            mix(block_);
            held_ = 0;
        }
        for (; size >= kBlock; data += kBlock, size -= kBlock)
            mix(data);
        std::memcpy(block_, data, size);
        held_ = size;
    }
    uint64_t value() const
    {
        uint64_t h = total_ * kPrime1;
        for (uint64_t lane : lanes_)
            h = rotate(h ^ (lane * kPrime2), 27) * kPrime1 + kPrime3;
        for (size_t i = 0; i < held_; ++i)
            h = rotate(h ^ (uint8_t(block_[i]) * kPrime3), 11) * kPrime1;
        h ^= h >> 33;
        h *= kPrime2;
        return h ^ (h >> 29);
    }

private:
    static constexpr size_t kBlock = 32;
    static constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ull, kPrime2 = 0xC2B2AE3D27D4EB4Full,
                              kPrime3 = 0x165667B19E3779F9ull;
    static uint64_t rotate(uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }
    void mix(const char* p)
    {
        for (int i = 0; i < 4; ++i) {
            uint64_t word;
            std::memcpy(&word, p + 8 * i, sizeof word);
            lanes_[i] = rotate(lanes_[i] + word * kPrime2, 31) * kPrime1;
        }
    }
    uint64_t lanes_[4] = {kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1};
    char block_[kBlock] = {};
    size_t held_ = 0;
    uint64_t total_ = 0;
};

uint64_t checksum(const char* data, size_t size)
{
    Checksum sum;
    sum.add(data, size);
    return sum.value();
}

template <class T> bool take(const std::string& in, size_t& at, T& value)
{
    if (in.size() - at < sizeof value)
        return false;
    std::memcpy(&value, in.data() + at, sizeof value);
    at += sizeof value;
    return true;
}

struct Piece {
    int64_t offset;
    std::string bytes;
};

struct Journal {
    int64_t oldSize = 0;
    std::vector<Piece> pieces;
};

bool decode(const std::string& in, Journal& j)
{
    if (in.size() < sizeof kMagic + sizeof(uint64_t) || std::memcmp(in.data(), kMagic, sizeof kMagic) != 0)
        return false;
    uint64_t stored = 0;
    std::memcpy(&stored, in.data() + in.size() - sizeof stored, sizeof stored);
    if (stored != checksum(in.data(), in.size() - sizeof stored))
        return false;
    size_t at = sizeof kMagic;
    uint32_t count = 0;
    if (!take(in, at, j.oldSize) || !take(in, at, count))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        Piece p {};
        uint64_t length = 0;
        if (!take(in, at, p.offset) || !take(in, at, length) || in.size() - sizeof stored - at < length)
            return false;
        p.bytes.assign(in.data() + at, size_t(length));
        at += size_t(length);
        j.pieces.push_back(std::move(p));
    }
    return at + sizeof stored == in.size() && j.oldSize >= 0;
}

bool writeAll(int fd, const void* data, size_t size, int64_t offset)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, p, size, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            platform::diskStep();
            return false;
        }
        p += n;
        size -= size_t(n);
        offset += n;
        platform::diskStep();
    }
    return true;
}

// The disk starts on what was just written while the next part is put together, so the
// sync at the end has less left to wait for. Only a hint: the sync is what counts.
void startWriteBack(int fd, int64_t offset, size_t size)
{
    ::sync_file_range(fd, offset, int64_t(size), SYNC_FILE_RANGE_WRITE);
}

// Writes the regions, taken straight from the caller's memory: neighbouring regions
// (the records of a tail) go out together, many per system call.
bool writeRegions(int fd, const std::vector<LogRegion>& regions)
{
    thread_local std::vector<iovec> vectors;
    size_t next = 0;
    while (next < regions.size()) {
        vectors.clear();
        const int64_t offset = regions[next].offset;
        int64_t end = offset;
        while (next < regions.size() && regions[next].offset == end && vectors.size() < size_t(IOV_MAX)) {
            if (regions[next].size > 0)
                vectors.push_back({const_cast<void*>(regions[next].data), regions[next].size});
            end += int64_t(regions[next].size);
            ++next;
        }
        // Whatever a short write left is written from where it stopped.
        size_t first = 0;
        int64_t at = offset;
        while (first < vectors.size()) {
            const ssize_t n = ::pwritev(fd, vectors.data() + first, int(std::min(vectors.size() - first, size_t(IOV_MAX))), at);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                if (n == 0)
                    errno = ENOSPC;
                platform::diskStep();
                return false;
            }
            platform::diskStep();
            startWriteBack(fd, at, size_t(n));
            at += n;
            size_t done = size_t(n);
            while (first < vectors.size() && done >= vectors[first].iov_len) {
                done -= vectors[first].iov_len;
                ++first;
            }
            if (done > 0) {
                vectors[first].iov_base = static_cast<char*>(vectors[first].iov_base) + done;
                vectors[first].iov_len -= done;
            }
        }
    }
    return true;
}

bool readAll(int fd, char* data, size_t size, int64_t offset)
{
    while (size > 0) {
        const ssize_t n = ::pread(fd, data, size, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        data += n;
        size -= size_t(n);
        offset += n;
    }
    return true;
}

// The journal is put together in a buffer kept from one write to the next and goes out
// a slice at a time: the old bytes of a tail of megabytes pass through it without a
// buffer of their size (fresh memory of that size costs more than the disk).
class JournalWriter {
public:
    explicit JournalWriter(int fd) : fd_(fd)
    {
        if (buffer().empty())
            buffer().resize(kSlice);
    }
    template <class T> bool put(T value) { return putBytes(reinterpret_cast<const char*>(&value), sizeof value); }
    bool putBytes(const char* data, size_t size)
    {
        while (size > 0) {
            const size_t n = std::min(size, kSlice - used_);
            std::memcpy(buffer().data() + used_, data, n);
            used_ += n;
            data += n;
            size -= n;
            if (used_ == kSlice && !send())
                return false;
        }
        return true;
    }
    // Copies size bytes of the log at offset into the journal.
    bool putFrom(int logFd, int64_t offset, size_t size)
    {
        while (size > 0) {
            const size_t n = std::min(size, kSlice - used_);
            if (!readAll(logFd, buffer().data() + used_, n, offset))
                return false;
            used_ += n;
            offset += int64_t(n);
            size -= n;
            if (used_ == kSlice && !send())
                return false;
        }
        return true;
    }
    // The checksum of everything put, then all of it on its way to the file.
    bool finish()
    {
        if (kSlice - used_ < sizeof(uint64_t) && !send())
            return false;
        sum_.add(buffer().data(), used_);
        const uint64_t value = sum_.value();
        std::memcpy(buffer().data() + used_, &value, sizeof value);
        used_ += sizeof value;
        return writeAll(fd_, buffer().data(), used_, written_);
    }

private:
    static constexpr size_t kSlice = size_t(1) << 20;
    static std::vector<char>& buffer()
    {
        thread_local std::vector<char> slice;
        return slice;
    }
    bool send()
    {
        sum_.add(buffer().data(), used_);
        if (!writeAll(fd_, buffer().data(), used_, written_))
            return false;
        startWriteBack(fd_, written_, used_);
        written_ += int64_t(used_);
        used_ = 0;
        return true;
    }
    int fd_;
    Checksum sum_;
    size_t used_ = 0;
    int64_t written_ = 0;
};

bool syncData(int fd)
{
    const bool ok = ::fdatasync(fd) == 0;
    platform::diskStep();
    return ok;
}

bool truncateTo(int fd, int64_t size)
{
    const bool ok = ::ftruncate(fd, off_t(size)) == 0;
    platform::diskStep();
    return ok;
}

// The file a rewrite replaces: the target of a symbolic link (as the atomic writer does).
std::string resolved(const std::string& path)
{
    char buffer[PATH_MAX];
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::realpath(path.c_str(), buffer))
        return buffer;
    return path;
}

// Puts the old bytes back and the old size; true when that is on the disk.
bool rollBack(int fd, const Journal& j)
{
    for (const Piece& p : j.pieces)
        if (!writeAll(fd, p.bytes.data(), p.bytes.size(), p.offset))
            return false;
    return truncateTo(fd, j.oldSize) && syncData(fd);
}

// Puts back what the journal open at jfd holds (a write that failed half way).
bool rollBackFrom(int jfd, int fd)
{
    struct stat st {};
    if (::fstat(jfd, &st) != 0)
        return false;
    std::string bytes(size_t(st.st_size), '\0');
    Journal journal;
    return readAll(jfd, bytes.data(), bytes.size(), 0) && decode(bytes, journal) && rollBack(fd, journal);
}

// Empties the journal for good: a journal left whole would undo a finished write.
// Spoiling the magic is a small write in place, cheap to sync; once that is on the disk
// the journal can undo nothing, and cutting it to nothing need not wait for the disk.
bool clearJournal(int fd)
{
    static constexpr char kSpoilt[sizeof kMagic] = {};
    if (writeAll(fd, kSpoilt, sizeof kSpoilt, 0) && syncData(fd)) {
        truncateTo(fd, 0);
        return true;
    }
    return truncateTo(fd, 0) && syncData(fd);
}

// Removes a journal for good. An unlink is only durable once its folder is synced, and
// appends never sync the folder: until then a power cut can bring the journal back. One
// that could still undo something is spoilt on the disk first, so that what comes back
// is harmless, and the folder is synced so that it does not come back at all.
void removeJournal(const std::string& journalPath)
{
    const int fd = ::open(journalPath.c_str(), O_RDWR | O_CLOEXEC);
    if (fd >= 0) {
        struct stat st {};
        if (::fstat(fd, &st) == 0 && st.st_size > 0)
            clearJournal(fd);
        ::close(fd);
    }
    if (::unlink(journalPath.c_str()) == 0) {
        platform::diskStep();
        platform::syncFolderOf(journalPath);
    }
}

std::string readWhole(const std::string& path, bool& ok)
{
    std::string bytes;
    ok = false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return bytes;
    struct stat st {};
    if (::fstat(fd, &st) == 0) {
        bytes.resize(size_t(st.st_size));
        ok = readAll(fd, bytes.data(), bytes.size(), 0);
    }
    ::close(fd);
    return bytes;
}

// The atomic writer's temporary files of this log and of the files made from it (dated
// copies, repair copies, a conversion's new log): the log's name without its extension at
// the start, ".tmp" and six characters at the end. One program works on a folder at a time,
// so nothing else is writing them.
void removeStaleTemporaries(const std::string& target)
{
    const std::string file = resolved(target);
    const std::string folder = platform::folderOf(file);
    const size_t slash = file.rfind('/');
    std::string stem = slash == std::string::npos ? file : file.substr(slash + 1);
    if (const size_t dot = stem.rfind('.'); dot != std::string::npos && dot > 0)
        stem.erase(dot);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    std::vector<std::string> stale;
    constexpr size_t kSuffix = 10; // ".tmp" and six characters
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name.size() > stem.size() + kSuffix && name.compare(0, stem.size(), stem) == 0 &&
            name.compare(name.size() - kSuffix, 4, ".tmp") == 0)
            stale.push_back(folder + "/" + name);
    }
    ::closedir(dir);
    for (const std::string& path : stale)
        ::unlink(path.c_str());
}

// True when the regions hold the bytes the file already has there and its size stays:
// such a write has nothing to make durable (a log opened and saved again unchanged). Only
// while no journal holds old bytes: a failed write may have left its new bytes in the
// page cache with the journal to undo them, and skipping would keep them.
bool leavesFileAsItIs(int fd, const std::string& journalPath, const std::vector<LogRegion>& regions,
                      int64_t oldSize, int64_t newSize)
{
    if (newSize != oldSize)
        return false;
    struct stat st {};
    if (::stat(journalPath.c_str(), &st) == 0 && st.st_size != 0)
        return false;
    std::vector<char> old;
    for (const LogRegion& r : regions) {
        if (r.offset < 0 || r.offset + int64_t(r.size) > oldSize)
            return false;
        old.resize(r.size);
        if (!readAll(fd, old.data(), r.size, r.offset) || std::memcmp(old.data(), r.data, r.size) != 0)
            return false;
    }
    return true;
}

void tell(const std::string& text)
{
    platform::messageBox(text, "Quoxtera", platform::MB_OK | platform::MB_ICONWARNING);
}

// The partial record the last opening cut off, for the repair's copy of the original.
struct CutRecord {
    std::string path;
    int64_t offset = 0;
    std::string bytes;
};
CutRecord& lastCut()
{
    static CutRecord cut;
    return cut;
}

// The first free name beside the log for the bytes of a partial record.
std::string partialRecordCopyPath(const std::string& logPath)
{
    std::string name = logPath + ".incomplete";
    struct stat st {};
    for (int n = 2; ::lstat(name.c_str(), &st) == 0; ++n)
        name = logPath + ".incomplete" + std::to_string(n);
    return name;
}

// A partial record at the end of the log (an append cut short): with the user's OK its
// bytes go to a copy beside the log and are cut off, so that the next QSO is written at a
// record's place; Cancel leaves the file as it is, unopened. True when the log may open.
bool cutPartialRecord(int fd, const std::string& path, int64_t size, int64_t partial)
{
    const std::string copy = partialRecordCopyPath(path);
    const int answer = platform::messageBox(
        "[LOG_loadQSOs]\nThe file ended with an incomplete QSO: " + std::to_string(partial) +
            " bytes.\nOK cuts them off the log and keeps them in\n" + copy +
            "\nCancel leaves the file as it is and does not open it.\n" + path,
        "Quoxtera", platform::MB_OKCANCEL | platform::MB_ICONWARNING);
    if (answer != platform::IDOK)
        return false;
    std::string bytes(size_t(partial), '\0');
    if (!readAll(fd, bytes.data(), bytes.size(), size - partial) || !platform::writeFileAtomically(copy, bytes)) {
        tell("[LOG_loadQSOs]\nThe incomplete QSO could not be kept in\n" + copy + "\n" + std::strerror(errno) +
             "\nThe file stays as it is and is not opened.\n" + path);
        return false;
    }
    // Should the cut fail the log opens all the same: the reader skips a partial record,
    // and the next QSO is written over it.
    if (truncateTo(fd, size - partial))
        syncData(fd);
    lastCut() = {path, size - partial, std::move(bytes)};
    return true;
}

} // namespace

std::string LOG_journalPath(const std::string& logPath) { return logPath + "-journal"; }

bool LOG_writeDurably(const std::string& path, const std::vector<LogRegion>& regions, int64_t newSize,
                      LogWriteStep& failedStep)
{
    failedStep = LogWriteStep::Open;
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    int saved = 0;
    auto fail = [&](int error) {
        ::close(fd);
        errno = error;
        return false;
    };
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return fail(errno);
    const int64_t oldSize = st.st_size;
    int64_t end = oldSize;
    for (const LogRegion& r : regions)
        end = std::max(end, r.offset + int64_t(r.size));
    if (newSize < 0)
        newSize = end;
    const std::string journalPath = LOG_journalPath(path);
    if (leavesFileAsItIs(fd, journalPath, regions, oldSize, newSize)) {
        ::close(fd);
        return true;
    }

    // What the write destroys: old bytes under the regions (neighbouring regions make
    // one piece), and the old tail a shorter file drops.
    struct Span {
        int64_t offset, length;
    };
    std::vector<Span> spans;
    for (const LogRegion& r : regions) {
        const int64_t stop = std::min(oldSize, r.offset + int64_t(r.size));
        if (r.offset >= stop)
            continue;
        if (!spans.empty() && spans.back().offset + spans.back().length == r.offset)
            spans.back().length += stop - r.offset;
        else
            spans.push_back({r.offset, stop - r.offset});
    }
    if (newSize < oldSize)
        spans.push_back({newSize, oldSize - newSize});

    failedStep = LogWriteStep::Write;
    int jfd = -1;
    if (!spans.empty()) {
        const bool existed = ::access(journalPath.c_str(), F_OK) == 0;
        jfd = ::open(journalPath.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (jfd < 0)
            return fail(errno);
        JournalWriter out(jfd);
        bool written = out.putBytes(kMagic, sizeof kMagic) && out.put<int64_t>(oldSize) &&
                       out.put<uint32_t>(uint32_t(spans.size()));
        for (const Span& span : spans)
            written = written && out.put<int64_t>(span.offset) && out.put<uint64_t>(uint64_t(span.length)) &&
                      out.putFrom(fd, span.offset, size_t(span.length));
        if (!written || !out.finish() || !syncData(jfd)) {
            saved = errno;
            clearJournal(jfd);
            ::close(jfd);
            return fail(saved);
        }
        if (!existed)
            platform::syncFolderOf(journalPath); // the journal's name must be on the disk before the log changes
    }

    bool ok = writeRegions(fd, regions);
    if (ok && newSize != end)
        ok = truncateTo(fd, newSize);
    if (ok)
        ok = syncData(fd);
    if (ok && jfd >= 0)
        ok = clearJournal(jfd);
    if (!ok) {
        saved = errno;
        // The file goes back to what it was; if even that fails the journal stays for
        // the next open to finish the job.
        if (jfd >= 0) {
            if (rollBackFrom(jfd, fd))
                clearJournal(jfd);
        } else {
            truncateTo(fd, oldSize);
            syncData(fd);
        }
    }
    if (jfd >= 0)
        ::close(jfd);
    if (!ok)
        return fail(saved);
    ::close(fd);
    return true;
}

bool LOG_recoverJournal(const std::string& path, const char* caller)
{
    const std::string journalPath = LOG_journalPath(path);
    bool read = false;
    const std::string bytes = readWhole(journalPath, read);
    if (!read)
        return true;
    Journal journal;
    if (!bytes.empty() && decode(bytes, journal)) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        const bool undone = fd >= 0 && rollBack(fd, journal);
        if (fd >= 0)
            ::close(fd);
        if (!undone)
            return false;
        tell(std::string("[") + caller +
             "]\nThe last change to the file was interrupted; the file is as it was before it.\n" + path);
    }
    removeJournal(journalPath);
    return true;
}

bool LOG_recoverLogFile(const std::string& path)
{
    lastCut() = {};
    if (path.empty())
        return true;
    removeStaleTemporaries(path);
    if (!LOG_recoverJournal(path, "LOG_loadQSOs"))
        return true; // kept for a later open that can write the log

    // A whole log (nearly always) needs no open here: the start opens it enough already.
    struct stat before {};
    if (::stat(path.c_str(), &before) != 0 || before.st_size <= int64_t(LOG_HEADER_SIZE) ||
        (before.st_size - int64_t(LOG_HEADER_SIZE)) % int64_t(QSO_RECORD_SIZE) == 0)
        return true;
    // Read-only: a partial record there cannot be cut, and the reader skips it.
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return true;
    struct stat st {};
    char version[10] = {};
    const bool current = ::fstat(fd, &st) == 0 && readAll(fd, version, sizeof version, 0) &&
                         (version[9] = '\0', LOG_versionOfText(version) == 4);
    const int64_t size = st.st_size;
    bool open = true;
    if (current && size > int64_t(LOG_HEADER_SIZE)) {
        const int64_t partial = (size - int64_t(LOG_HEADER_SIZE)) % int64_t(QSO_RECORD_SIZE);
        if (partial != 0)
            open = cutPartialRecord(fd, path, size, partial);
    }
    ::close(fd);
    return open;
}

bool LOG_partialRecordCut(const std::string& path, int64_t& offset, std::string& bytes)
{
    const CutRecord& cut = lastCut();
    if (cut.path.empty() || cut.path != path)
        return false;
    offset = cut.offset;
    bytes = cut.bytes;
    return true;
}

void LOG_releaseJournal(const std::string& path)
{
    if (path.empty())
        return;
    const std::string journalPath = LOG_journalPath(path);
    struct stat st {};
    if (::stat(journalPath.c_str(), &st) == 0 && st.st_size == 0)
        removeJournal(journalPath);
}
