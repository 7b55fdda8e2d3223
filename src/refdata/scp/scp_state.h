// The module state shared by the check-partial files and the searches (internal to this
// folder). Locks: a buffer lock is held alone while one store is searched; the result
// lock is taken before the limit lock; no code holds two buffer locks at once.
#pragma once
#include "foundation/sortable_arrays.h"
#include "refdata/scp/scp_files.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace scp {

struct FileSet {
    tagSCP_FILE_ENTRY general;
    std::unique_ptr<tagSCP_FILE_ENTRY> perMode[SCP_MODE_COUNT];
    std::unique_ptr<tagSCP_FILE_ENTRY> perBand[SCP_BAND_COUNT];
    std::unique_ptr<tagSCP_FILE_ENTRY> perBandMode[SCP_BAND_COUNT * SCP_MODE_COUNT];
    int fileCount = 0;
    CNp1Buffer* current = nullptr; // under `lock`
    tagSCP_FILE_ENTRY* selected = nullptr;
    std::mutex lock;

    void clear();
};

struct State {
    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    // The program may end with the files open (no log was closed): the search thread is
    // stopped before the members it works on go.
    ~State();

    bool open = false;
    std::unique_ptr<CNp1Buffer> logBuffer; // under logLock
    std::mutex logLock;
    // The log's calls read in one go are indexed on a thread of their own while the open
    // goes on: it holds logLock meanwhile, and logIndexing (under logLock) is set from
    // before it starts until it is done, so that nothing reaches the store ahead of it
    // (lockLogBuffer). The loading thread alone starts and joins it.
    bool logIndexing = false;
    std::condition_variable logIndexed;
    std::thread logIndexer;
    bool logLoading = false; // loading thread only: the calls are set aside meanwhile
    FileSet master, contest;
    int selectedMode = -1, selectedBand = -1;

    // Check partial (user-interface thread only).
    CSortedStringArray partialList;
    std::string partialText;
    int logOnly = 0, minChars = 3, minCharsInLogOnly = 3, limitSearches = 0;

    // N+1 request (requestLock) and flags shared with the search thread.
    std::mutex requestLock;
    std::condition_variable requestSignal;
    std::string requestText;
    std::string excludedCall; // a copy of the kept entry's call, taken when a request is accepted
    std::atomic<bool> newRequest{false}, limitHit{false}, stop{false}, windowActive{false}, skipOwnEntry{false};
    std::atomic<int> np1LogOnly{0}, np1LimitSearches{0};
    std::atomic<unsigned> requestsAccepted{0}, requestsSearched{0};

    // N+1 results (resultLock) and limit value (limitLock).
    std::mutex resultLock;
    std::vector<std::string> np1List;
    std::mutex limitLock;
    int np1Limit = 0;

    // How many N+1 calls the window shows; without the window none.
    static constexpr auto kNoNp1Window = [] { return 0; };
    std::function<int()> np1Capacity = kNoNp1Window;
    std::thread thread;
};

State& state();

// The log's store under its lock, once a load's calls are indexed (scp_files.cpp).
std::unique_lock<std::mutex> lockLogBuffer();
// Waits for the indexing of a load's calls to end (the loading thread only).
void joinLogIndexer();

// Search thread body and its start (scp_search.cpp).
void searchThread();
void resetSearchState();
void readSearchSettings();

} // namespace scp
