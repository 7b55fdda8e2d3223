// What happened to the log, told to the subsystems above it. The road only publishes: each
// event is a list of plain calls, made at once on the calling thread in the order they
// were subscribed, so the order the application's wiring subscribes them in is the order
// they run in (the file on the disk first, then the counts, the band map, the LAN).
// Nothing here allocates or queues: a stored QSO costs its short call lists.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct tagLOG_HEADER;
struct tagQSO_v4;

// Says which list is full and who was left out, on stderr, and stops the program.
[[noreturn]] void LOG_eventListFull(const char* list, const char* subscriber);

template <typename... Args> class LogEventList {
public:
    using Call = void (*)(Args...);
    static constexpr size_t kCapacity = 64;

    explicit constexpr LogEventList(const char* listName) : listName_(listName) {}

    // The name tells a reader (and a test) who listens. A full list is a wiring fault, found
    // at start-up: the program stops there naming the list and the one left out, rather
    // than run with a subscriber that never hears.
    void subscribe(const char* name, Call call)
    {
        if (count_ == kCapacity)
            LOG_eventListFull(listName_, name);
        entries_[count_++] = {name, call};
    }
    void clear() { count_ = 0; }
    void publish(Args... args) const
    {
        for (size_t i = 0; i < count_; ++i)
            entries_[i].call(args...);
    }
    size_t size() const { return count_; }
    const char* name() const { return listName_; }
    const char* nameAt(size_t i) const { return i < count_ ? entries_[i].name : ""; }

private:
    struct Entry {
        const char* name = "";
        Call call = nullptr;
    };
    const char* listName_;
    Entry entries_[kCapacity] {};
    size_t count_ = 0;
};

// A QSO came into the log's counts: stored, received from the LAN, read from the file
// while the log opens, or counted again after a change.
LogEventList<const tagQSO_v4*>& LOG_qsoCountedEvents();
// A logged QSO was counted again with a new content; before is its old content.
LogEventList<const tagQSO_v4*, const tagQSO_v4*>& LOG_qsoChangedEvents();
// A QSO is on the disk, new (before null) or changed: what the other stations are told.
// Changes that came from the LAN are not published again.
LogEventList<const tagQSO_v4*, const tagQSO_v4&>& LOG_qsoStoredEvents();
// The QSOs of a band changed (stored, changed, deleted): mode, band.
LogEventList<int, int>& LOG_bandQsosChangedEvents();
// A record left the log (deleted, or taken back when the disk refused it).
LogEventList<const tagQSO_v4*>& LOG_qsoRemovedEvents();

// The log's life: closed (everything built on the previous log is freed; also before a
// log opens), opening (header read and the contest set up, before the QSOs are read),
// loaded (every QSO read and counted), ready (the entry line stands; the lists that
// follow the log are read in).
LogEventList<>& LOG_closedEvents();
LogEventList<const tagLOG_HEADER&, const std::string&>& LOG_openingEvents();
LogEventList<const tagLOG_HEADER&>& LOG_loadedEvents();
LogEventList<>& LOG_readyEvents();

// Questions the road asks above it, answered by hooks the wiring installs.
struct tagLOG_ROAD_HOOKS {
    // The LAN's sequence registry: the number a QSO is registered under (the next of its
    // station when sequence is 0); room for that many QSOs read from the file.
    // Without the LAN: no number (0).
    uint32_t (*registerSequence)(const char* stationName, uint16_t logId, const tagQSO_v4* qso, uint32_t sequence) =
        [](const char*, uint16_t, const tagQSO_v4*, uint32_t) { return uint32_t(0); };
    void (*expectQsos)(size_t count) = [](size_t) {};
    // The rows the log window shows (the cursor row stops above the last); ten where the
    // window is not there to ask.
    int (*visibleLines)() = [] { return 10; };
    // Runs a script file (the operators' log-in and log-out scripts).
    void (*runScriptFile)(const std::string& path) = [](const std::string&) {};
};
tagLOG_ROAD_HOOKS& LOG_roadHooks();
