// Counting QSOs in and out of everything built on the log, and the operations that change
// the log through that counting: every change of a logged QSO takes one road (a copy of
// the record as it was, the change, the changed hook, the write, the update sent to the
// other stations unless the change came from them); adding and deleting run the added
// and removed hooks. Also the small completions of a QSO: serial number, frequency and
// station name.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct tagQSO_v4;

// The hooks. Added: inserted (later QSOs moved up), loading (appended in index order
// while the log is read), bandMap (spot it as worked), deferTotals (the operating-time
// totals are computed once afterwards). Changed: after the record was edited in place;
// before holds its old content. Removed: index -1 when the QSO stays in the log.
void LOG_onQsoAdded(tagQSO_v4* qso, int index, int inserted, int loading, int bandMap, int deferTotals);
void LOG_onQsoChanged(tagQSO_v4* qso, const tagQSO_v4* before, int index);
void LOG_onQsoRemoved(tagQSO_v4* qso, int index);

// While one lives, a QSO the hooks count is told to the listeners of the counted-QSO event
// (the partner list, the skeds) only by Release, once the QSO is on the disk: a QSO the
// disk refuses is counted nowhere. Held again inside a hold, the QSOs wait for the outer one.
class CCountedEventsHeld {
public:
    CCountedEventsHeld();
    ~CCountedEventsHeld();
    CCountedEventsHeld(const CCountedEventsHeld&) = delete;
    CCountedEventsHeld& operator=(const CCountedEventsHeld&) = delete;
    void Release();

private:
    bool m_released = false;
};

// Adds a copy of the QSO: appended (a QSO stored here, or the newest received), or put
// in time and sequence order (a QSO received that may be older). With local set the
// given record receives the unique id. 1 added and on the disk, 0 already in the log, -1
// not added because the file could not be written (the message was shown).
int LOG_addQso(tagQSO_v4* qso, int append, int local);
// Between these, QSOs inserted from the network (append 0) reach the file in one rewrite
// of its tail at the end instead of one each; if that write fails they leave the log again.
// Calls nest; only the outermost end writes.
void LOG_beginReceivedBatch();
void LOG_endReceivedBatch();
// Takes the QSO out of everything and out of the log, and the file after it.
void LOG_deleteQso(int index);
// A change received from another station: the QSO with the new record's unique id and
// station name whose time, band, mode and call are the old identity's is replaced.
// Nothing when there is none.
// A correction that carries its edit stamp (log/store/edit_stamp.h) replaces the QSO of
// the same station, unique id and log id when it is newer, whatever the old identity.
// `now` is the LAN's clock, which bounds how far copies move one QSO's count on per minute
// (QSO_EDIT_LAN_RAISE_PER_MINUTE).
void LOG_applyRemoteUpdate(const tagQSO_v4* oldIdentity, const tagQSO_v4* newQso,
                           std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());
// A copy of a QSO from another station: replaces the QSO of the same station, unique id
// and log id when it ranks above it (log/store/edit_stamp.h), held with a stamp at most a
// few corrections above the one it replaces. 1 when replaced, 0 when there is no such QSO
// or this one does not rank above it.
int LOG_applyNewerCopy(const tagQSO_v4& qso, std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());
// What copies moved on within their minute is forgotten (another log opens).
void LOG_forgetLanRaises();

// The one road of a change to logged QSO index: 1 when changed, 0 when there is no such
// QSO. With local clear the update is sent to the other stations.
int LOG_changeQso(int index, const std::function<void(tagQSO_v4&)>& change, int local);

// Changes many QSOs at once: each goes the road above, while the operating-time totals
// and the QSY-rule state are recomputed and the records written once at the end. The
// number of QSOs changed.
int LOG_changeQsos(const std::vector<int>& indexes, const std::function<void(tagQSO_v4&)>& change, int local);

// The operator correction: QSOs first..last (0-based, inclusive) whose operator is
// oldOperator (empty: no operator; anyOperator: every QSO) and whose band and mode are in
// the masks (0: all) get newOperator (empty: none).
struct tagOPERATOR_CORRECTION {
    std::string oldOperator, newOperator;
    bool anyOperator = false;
    int first = 0, last = -1;
    uint32_t bandMask = 0, modeMask = 0;
    bool local = false;
};
int LOG_applyOperatorCorrection(const tagOPERATOR_CORRECTION& correction);

// The time shift: QSOs first..last that have a time (and, when stations is not empty, of
// those stations) are moved by seconds; a dated copy of the log is made first. With qtc,
// the QTC lines of those stations exchanged between the first and the last QSO of the range
// (two days more each way for the whole log) move too.
struct tagTIME_SHIFT {
    int64_t seconds = 0;
    int first = 0, last = -1;
    std::vector<std::string> stations;
    bool local = false;
    bool qtc = false;
};
int LOG_applyTimeShift(const tagTIME_SHIFT& shift);

void LOG_setQsoQtcNumber(int index, int number);
// The serial number the QSO at index takes by the log's numbering; band -1: its own.
int LOG_getNextSerial(int index, int band);
void LOG_fillQsoFrequency(tagQSO_v4* qso);
void LOG_setQsoStationName(tagQSO_v4* qso);
// Makes the other radio's entry QSO the one being typed.
void LOG_selectEntryRadio(int radio);
void LOG_refreshRadioWindows();
