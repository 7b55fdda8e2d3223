// The check-partial and N+1 searches over the log, contest and master stores. The
// check-partial search runs on the calling (user-interface) thread and fills a sorted
// list; the N+1 search runs on its own lowest-priority thread, is restarted by every new
// request, fills its list under a lock and posts the N+1 window's refresh after each step.
#pragma once
#include <functional>
#include <string>
#include <vector>

// Check partial.
void SCP_startSearch(const char* text, int capacity, int force);
int SCP_getPartialResultCount();
int SCP_getPartialResult(int i, std::string& out);
int SCP_isLogOnly();
void SCP_setLogOnly(int on);
int SCP_getMinChars();
void SCP_setMinChars(int count);
int SCP_getMinCharsInLogOnly();
void SCP_setMinCharsInLogOnly(int count);
int SCP_getLimitSearches();
void SCP_setLimitSearches(int on);

// N+1. Requests come from the user-interface thread.
void SCP_requestNp1(const char* text, int force, int skipOwnEntry);
void SCP_setNp1WindowActive(int active);
int SCP_isNp1WindowActive();
int SCP_getNp1ResultCount();
int SCP_getNp1Result(int i, std::string& out);
int SCP_isNp1LogOnly();
void SCP_setNp1LogOnly(int on);
int SCP_getNp1LimitSearches();
void SCP_setNp1LimitSearches(int on);
void SCP_clearNp1Results();

// The steps of one N+1 search (the thread runs them; the uniques report calls them too).
void SCP_addResult(const char* call);
void SCP_np1SearchLog(const char* call);
void SCP_np1SearchContest(const char* call);
void SCP_np1SearchMaster(const char* call);
void SCP_mergeNp1Results(const std::vector<std::string>& candidates);

int SCP_isInLog(const char* call);
int SCP_isInAdditionalFile(const char* call);
int SCP_isInMasterFile(const char* call);

// How many entries the N+1 window shows; the window installs it while it exists (without
// one the capacity is 0). Called on the user-interface thread when a request is accepted.
void SCP_setNp1CapacityProvider(std::function<int()> provider);
int SCP_getNp1Capacity();

// 1 when the last accepted request has been searched to its end (or to the limit);
// tests and benchmarks wait on it.
int SCP_isNp1Settled();
