#include "platform/ini_store.h"

#include "platform/atomic_file.h"

#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <type_traits>
#include <mutex>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace platform {
namespace {

char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

struct NoCaseHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const
    {
        size_t h = 14695981039346656037ull;
        for (char c : text)
            h = (h ^ (unsigned char)lowerAscii(c)) * 1099511628211ull;
        return h;
    }
};

struct NoCaseEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const
    {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (lowerAscii(a[i]) != lowerAscii(b[i]))
                return false;
        return true;
    }
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// What a reader sees of a stored value: no surrounding blanks, one pair of enclosing
// quotes (double or single) removed.
std::string cleanValue(std::string_view raw)
{
    std::string_view value = trim(raw);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

struct Line {
    std::string raw;   // the line as it stands in the file, without its line end
    std::string key;   // empty for a line that is not key=value
    std::string value; // cleaned value of a key line
};

struct Section {
    std::string header; // the "[name]" line as written; empty for the lines before any section
    std::string name;
    std::vector<Line> lines;
    std::unordered_map<std::string, size_t, NoCaseHash, NoCaseEqual> keys; // first occurrence wins
};

struct Document {
    std::vector<Section> sections; // sections[0] holds the lines before the first header
    std::unordered_map<std::string, size_t, NoCaseHash, NoCaseEqual> index;
    bool crlf = false;

    void reindex()
    {
        index.clear();
        for (size_t s = 1; s < sections.size(); ++s) {
            index.emplace(sections[s].name, s);
            Section& section = sections[s];
            section.keys.clear();
            for (size_t i = 0; i < section.lines.size(); ++i)
                if (!section.lines[i].key.empty())
                    section.keys.emplace(section.lines[i].key, i);
        }
    }

    const Section* find(std::string_view name) const
    {
        const auto it = index.find(name);
        return it == index.end() ? nullptr : &sections[it->second];
    }

    const Line* find(std::string_view section, std::string_view key) const
    {
        const Section* s = find(section);
        if (!s)
            return nullptr;
        const auto it = s->keys.find(key);
        return it == s->keys.end() ? nullptr : &s->lines[it->second];
    }
};

Line parseLine(std::string raw)
{
    Line line;
    line.raw = std::move(raw);
    const std::string_view text = trim(line.raw);
    if (text.empty() || text.front() == ';')
        return line;
    const size_t equal = text.find('=');
    if (equal == std::string_view::npos)
        return line;
    line.key = std::string(trim(text.substr(0, equal)));
    line.value = cleanValue(text.substr(equal + 1));
    return line;
}

Document parse(std::string_view bytes)
{
    Document doc;
    doc.sections.emplace_back();
    while (!bytes.empty()) {
        const size_t end = bytes.find('\n');
        std::string_view raw = bytes.substr(0, end);
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (!raw.empty() && raw.back() == '\r') {
            raw.remove_suffix(1);
            doc.crlf = true;
        }
        const std::string_view text = trim(raw);
        if (!text.empty() && text.front() == '[') {
            Section section;
            section.header = std::string(raw);
            const size_t close = text.find(']');
            section.name = std::string(trim(text.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1)));
            doc.sections.push_back(std::move(section));
            continue;
        }
        doc.sections.back().lines.push_back(parseLine(std::string(raw)));
    }
    doc.reindex();
    return doc;
}

std::string serialize(const Document& doc)
{
    const char* eol = doc.crlf ? "\r\n" : "\n";
    std::string out;
    for (const Section& section : doc.sections) {
        if (!section.header.empty())
            out.append(section.header).append(eol);
        for (const Line& line : section.lines)
            out.append(line.raw).append(eol);
    }
    return out;
}

// What identifies one version of a file on the disk.
struct Identity {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{}, ctime{};

    static Identity of(const struct stat& st)
    {
        return {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
    }
    bool operator==(const Identity& o) const
    {
        return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
               mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
    }
};

struct CachedFile {
    Identity identity;
    std::shared_ptr<const Document> doc;
};

std::mutex cacheMutex;
std::unordered_map<std::string, CachedFile> cache;
// Counts the cached readings dropped (a file gone, unreadable, forgotten), under
// cacheMutex: a burst's look at a file holds only while no reading was dropped since.
uint64_t cacheEpoch = 0;
// The files being replaced, with what they will hold, under cacheMutex: readers take it
// from here rather than waiting for the disk; the next write of such a file waits for
// writeDone.
std::unordered_map<std::string, std::shared_ptr<const Document>> inFlight;
std::condition_variable writeDone;

void dropCached(const std::string& path)
{
    if (cache.erase(path))
        ++cacheEpoch;
}

// The files this thread's burst has looked at on the disk, with the epoch of each look.
// Nothing to destroy at the thread's end: the list lives only while a burst runs, and a
// burst may still begin in a static object's destructor after the main thread's
// thread-local objects are gone (a log closed at the program's exit).
struct Burst {
    int depth = 0;
    std::vector<std::pair<std::string, uint64_t>>* looked = nullptr;

    std::pair<std::string, uint64_t>* find(const std::string& path)
    {
        if (looked)
            for (auto& entry : *looked)
                if (entry.first == path)
                    return &entry;
        return nullptr;
    }
    void remember(const std::string& path)
    {
        if (depth == 0 || !looked)
            return;
        if (auto* entry = find(path))
            entry->second = cacheEpoch;
        else
            looked->emplace_back(path, cacheEpoch);
    }
};
static_assert(std::is_trivially_destructible_v<Burst>);
thread_local Burst burst;

bool readWhole(const std::string& path, std::string& bytes, Identity& identity)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        identity = Identity::of(st);
        bytes.clear();
        char chunk[65536];
        for (;;) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                ok = false;
                break;
            }
            if (n == 0)
                break;
            bytes.append(chunk, size_t(n));
        }
    }
    ::close(fd);
    return ok;
}

// The parsed file as it is on the disk now; null when there is no readable file. A write
// looks again even in a burst: it must not replace a change made behind the store's back.
// Call with cacheMutex held.
std::shared_ptr<const Document> load(const std::string& path, bool forWrite = false)
{
    if (!forWrite)
        if (const auto writing = inFlight.find(path); writing != inFlight.end())
            return writing->second;
    if (burst.depth > 0 && !forWrite)
        if (const auto* looked = burst.find(path); looked && looked->second == cacheEpoch) {
            // What this store wrote since is in the cache; no cached reading: no file.
            const auto it = cache.find(path);
            return it == cache.end() ? nullptr : it->second.doc;
        }
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        dropCached(path);
        burst.remember(path);
        return nullptr;
    }
    const auto it = cache.find(path);
    if (it != cache.end() && it->second.identity == Identity::of(st)) {
        burst.remember(path);
        return it->second.doc;
    }
    std::string bytes;
    Identity identity;
    if (!readWhole(path, bytes, identity)) {
        dropCached(path);
        burst.remember(path);
        return nullptr;
    }
    auto doc = std::make_shared<const Document>(parse(bytes));
    cache[path] = CachedFile{identity, doc};
    burst.remember(path);
    return doc;
}

int copyOut(std::string_view text, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    const size_t n = std::min(text.size(), size_t(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return int(n);
}

// A value is one line of the file: a line end in it would start a line of its own.
std::string oneLine(const char* value)
{
    std::string text(value);
    const size_t end = text.find_first_of("\r\n");
    if (end != std::string::npos)
        text.erase(end);
    return text;
}

} // namespace

int getProfileString(const char* section, const char* key, const char* defaultText, char* buffer, int size,
                     const std::string& path)
{
    {
        std::lock_guard lock(cacheMutex);
        if (section && key)
            if (const auto doc = load(path))
                if (const Line* line = doc->find(section, key))
                    return copyOut(line->value, buffer, size);
    }
    std::string_view fallback = defaultText ? defaultText : "";
    while (!fallback.empty() && fallback.back() == ' ')
        fallback.remove_suffix(1);
    return copyOut(fallback, buffer, size);
}

namespace {

// The edit of a write: false when it leaves the document as it is.
using Edit = std::function<bool(Document&)>;

// A write's first step, under cacheMutex: waits for the file's write underway, applies the
// edit to the file as it is now and, when the text changes, makes the result what readers
// see until the file is replaced. Writing again what the file holds costs nothing: the
// start and every log opening write back settings they read, and each atomic replace is
// two syncs. Null when there is nothing to write.
//
// Nor does it wait for a write underway: when the edit changes neither what the file
// held before that write nor what it will hold after it, the file ends up as the edit
// wants whether that write succeeds or fails. (A log's opening writes its settings back
// while its log-id write is still being synced.)
std::unique_ptr<ProfileWrite> begin(std::unique_lock<std::mutex>& lock, const std::string& path, const Edit& edit)
{
    // The edited text of a document, or nullopt when the edit leaves it as it is.
    auto edited = [&edit](const std::shared_ptr<const Document>& current, Document& doc) -> std::optional<std::string> {
        doc = current ? *current : Document{};
        if (doc.sections.empty())
            doc.sections.emplace_back();
        if (!edit(doc))
            return std::nullopt;
        doc.reindex();
        std::string text = serialize(doc);
        if (current && text == serialize(*current))
            return std::nullopt;
        return text;
    };
    Document doc;
    if (const auto writing = inFlight.find(path); writing != inFlight.end()) {
        const auto after = writing->second;
        if (!edited(after, doc) && !edited(load(path, true), doc))
            return nullptr;
    }
    writeDone.wait(lock, [&path] { return !inFlight.count(path); });
    std::optional<std::string> change = edited(load(path, true), doc);
    if (!change)
        return nullptr;
    std::string text = std::move(*change);
    auto written = std::make_shared<const Document>(std::move(doc));
    inFlight[path] = written;
    return std::unique_ptr<ProfileWrite>(new ProfileWrite(path, std::move(text), std::move(written)));
}

bool editProfile(const std::string& path, const Edit& edit)
{
    std::unique_lock lock(cacheMutex);
    auto write = begin(lock, path, edit);
    lock.unlock();
    return !write || write->Finish();
}

} // namespace

ProfileWrite::ProfileWrite(std::string path, std::string text, std::shared_ptr<const void> doc)
    : m_path(std::move(path)), m_text(std::move(text)), m_doc(std::move(doc))
{
}

ProfileWrite::~ProfileWrite() { Finish(); }

bool ProfileWrite::Finish()
{
    if (m_finished)
        return m_written;
    m_finished = true;
    // The disk is written outside the cache's lock: readers meanwhile get the new content.
    m_written = writeFileAtomically(m_path, m_text);
    struct stat st {};
    const bool known = m_written && ::stat(m_path.c_str(), &st) == 0;
    {
        std::lock_guard lock(cacheMutex);
        if (known)
            cache[m_path] = CachedFile{Identity::of(st), std::static_pointer_cast<const Document>(m_doc)};
        else if (m_written)
            dropCached(m_path);
        // A failed write leaves the file and the cached reading as they were.
        inFlight.erase(m_path);
    }
    writeDone.notify_all();
    return m_written;
}

namespace {

bool editString(Document& doc, const char* section, const char* key, const char* value)
{
    const auto found = doc.index.find(std::string_view(section));
    Section* target = found == doc.index.end() ? nullptr : &doc.sections[found->second];
    if (!key) {
        if (!target)
            return false;
        doc.sections.erase(doc.sections.begin() + std::ptrdiff_t(found->second));
    } else if (!value) {
        if (!target)
            return false;
        const auto line = target->keys.find(std::string_view(key));
        if (line == target->keys.end())
            return false;
        target->lines.erase(target->lines.begin() + std::ptrdiff_t(line->second));
    } else {
        const std::string text = oneLine(value);
        if (!target) {
            Section fresh;
            fresh.header = std::string("[") + section + "]";
            fresh.name = section;
            doc.sections.push_back(std::move(fresh));
            target = &doc.sections.back();
        }
        const auto line = target->keys.find(std::string_view(key));
        if (line != target->keys.end()) {
            Line& existing = target->lines[line->second];
            existing = parseLine(existing.key + "=" + text);
        } else {
            // New keys go after the section's last non-blank line, so blank lines that
            // separate sections stay between them.
            size_t at = target->lines.size();
            while (at > 0 && trim(target->lines[at - 1].raw).empty())
                --at;
            target->lines.insert(target->lines.begin() + std::ptrdiff_t(at), parseLine(std::string(key) + "=" + text));
        }
    }
    return true;
}

} // namespace

bool writeProfileString(const char* section, const char* key, const char* value, const std::string& path)
{
    if (!section)
        return false;
    return editProfile(path, [&](Document& doc) { return editString(doc, section, key, value); });
}

std::unique_ptr<ProfileWrite> beginProfileWrite(const char* section, const char* key, const char* value,
                                                const std::string& path)
{
    if (!section)
        return nullptr;
    std::unique_lock lock(cacheMutex);
    return begin(lock, path, [&](Document& doc) { return editString(doc, section, key, value); });
}

bool writeProfileSection(const char* section, const std::vector<std::pair<std::string, std::string>>& keys,
                         const std::string& path)
{
    if (!section)
        return false;
    return editProfile(path, [&](Document& doc) {
        const auto found = doc.index.find(std::string_view(section));
        size_t at = doc.sections.size();
        if (found != doc.index.end()) {
            at = found->second;
            doc.sections.erase(doc.sections.begin() + std::ptrdiff_t(at));
        }
        if (!keys.empty()) {
            Section fresh;
            fresh.header = std::string("[") + section + "]";
            fresh.name = section;
            for (const auto& [key, value] : keys)
                fresh.lines.push_back(parseLine(key + "=" + oneLine(value.c_str())));
            doc.sections.insert(doc.sections.begin() + std::ptrdiff_t(at), std::move(fresh));
        }
        return true;
    });
}

std::vector<std::string> getProfileSectionNames(const std::string& path)
{
    std::lock_guard lock(cacheMutex);
    std::vector<std::string> names;
    if (const auto doc = load(path))
        for (size_t s = 1; s < doc->sections.size(); ++s)
            names.push_back(doc->sections[s].name);
    return names;
}

std::vector<std::pair<std::string, std::string>> getProfileSection(const char* section, const std::string& path)
{
    std::lock_guard lock(cacheMutex);
    std::vector<std::pair<std::string, std::string>> pairs;
    if (!section)
        return pairs;
    if (const auto doc = load(path))
        if (const Section* s = doc->find(section))
            for (const Line& line : s->lines)
                if (!line.key.empty())
                    pairs.emplace_back(line.key, line.value);
    return pairs;
}

void clearProfileCache()
{
    std::lock_guard lock(cacheMutex);
    cache.clear();
    ++cacheEpoch;
}

ProfileReadBurst::ProfileReadBurst()
{
    if (burst.depth++ == 0)
        burst.looked = new std::vector<std::pair<std::string, uint64_t>>();
}

ProfileReadBurst::~ProfileReadBurst()
{
    if (--burst.depth == 0) {
        delete burst.looked;
        burst.looked = nullptr;
    }
}

} // namespace platform
