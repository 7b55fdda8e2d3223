// Log synchronisation: each computer announces, per sequence key, which numbers it holds
// (IHAVE, run-length coded), asks for what another's announcement shows it lacks
// (NEEDQSO), and the holders answer with addressed ADDQSO. One announcement per slow
// step of the main window; user-interface thread only.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

// Called by SYNC_init / SYNC_free: reads [Options] SynLogsDisabled, empties the lists,
// the announcer maps, the request history and the requests not yet sent.
void SYNC_startLog();
void SYNC_stopLog();

int SYNC_isEnabled();
// Writes [Options] SynLogsDisabled as the inverse; switching on restarts the cycle.
void SYNC_setEnabled(int on);
void SYNC_restartCycle();
// One announcement step: at most one IHAVE.
void SYNC_onTimer();

// 1: ignore this relayed announcement (synchronisation off, or the announcer has not yet
// announced the key alone for 180 s).
int SYNC_noteAnnouncer(const char* announcer, const char* key);
void SYNC_forgetAnnouncers(const char* key);
void SYNC_onAnnouncement(const char* announcer, const char* key, int64_t firstNumber, int firstHeld,
                         const char* runList);
// Sends the next of the requests an announcement's gaps made (a hundred at a time: the
// first with the announcement, the rest one batch per LAN poll).
void SYNC_sendQueuedRequests();
// An announcement's run list is followed by this mark and the corrections of the QSOs it
// covers: each QSO whose edit stamp is not 0 as network/qso_wire.h tells it, separated by
// ",". A station that knows nothing of it reads the runs and stops at the mark.
constexpr char SYNC_EDIT_LIST_MARK = '/';
// The corrections an announcement told (editList, after the mark) against the copies held
// here, for the numbers the announcer holds, whoever's log the key is and whoever
// announces it: a copy there that ranks higher is asked for, one here that ranks higher is
// sent to the announcer (at most 50 for one announcement); two copies of one count that
// differ are both asked for and sent, and each side keeps the one that ranks higher.
void SYNC_onEditList(const char* announcer, const char* key, int64_t firstNumber, int firstHeld, const char* runList,
                     const char* editList);
// A QSO of another station came in from holder with its number: numbers of the key
// below it that this station lacks are asked of the holder at once, and again while
// they stay lacking (every 500 ms, eight times; the announcements remain the backstop).
// Holes given up are asked again so when a later number shows the LAN is back, two
// rounds at most while the oldest of them stays lacking; then they are the
// announcements' alone. Requests count in the 500 QSOs per 10 s that announcements may ask.
void SYNC_onReceivedQso(const char* holder, const char* key, int64_t number);
// How many QSOs may be sent now to answer asker (NEEDQSO or IHAVE), at most wanted: as the
// asking side asks at most 500 QSOs per 10 s, a station answers one asker no more than
// that, and all askers together no more than a few stations' worth, so that requests a
// host makes up (under any name) cannot make this station flood the network.
int SYNC_answerBudget(const char* asker, int wanted);
// Records the QSOs sent to answer asker.
void SYNC_noteAnswered(const char* asker, int sent);
// This station numbered a QSO of its own log: the own log is announced from it soon.
void SYNC_noteOwnQso(int64_t number);
// A QSO was corrected here: its key is announced from it soon, so that a station that
// missed the correction, the QSO's own station first, asks for it.
void SYNC_noteEditedQso(const char* key, int64_t number);
// Every LAN poll: the waiting requests, the gaps asked again, the quick announcements of
// the own log after it changed.
void SYNC_onPoll();

// The run list of a key's array from start number continuation (at least 1): the text
// "start state runs" in text, the runs followed by the mark and the corrections of the
// QSOs they cover when there are any; returns the continuation for the next announcement,
// 0 when complete, -1 when the key is not announced.
int SYNC_buildRunList(const char* key, int continuation, std::string& text);

// The runs of an announcement's run list ("25-3-10") from firstNumber, held or not as
// firstHeld says and alternating: visit(first number, length, held) for each, in order,
// until it returns false. Lengths are read as the C library reads numbers and bounded.
void SYNC_walkRuns(const std::string& runList, int64_t firstNumber, bool firstHeld,
                   const std::function<bool(int64_t first, int64_t length, bool held)>& visit);

// Test seam: the UTC clock, in seconds.
void SYNC_setClock(std::function<int64_t()> clock);
