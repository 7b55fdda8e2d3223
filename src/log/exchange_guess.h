// Guessing the exchange a station will send as soon as its callsign is known, from a
// fixed chain of sources per contest: the exchange database (learnt from this log or read
// from the contest's file), the US callsign database, the Canadian call areas, the oblast,
// CIS, EU and IOTA tables, earlier QSOs with the station, and its country's zone, prefix
// or continent. Also the received exchange the keyboard entry holds.
#pragma once
#include <string>
#include <vector>

struct tagQSO_v4;

// Entry-field types the guess writes.
constexpr int GUESS_FIELD_RCVD = 3;
constexpr int GUESS_FIELD_INFO = 15;
constexpr int GUESS_FIELD_PRECEDENCE = 17;

// Lookup modes of the exchange database: 0 learnt, else the file's; 1 learnt only; 2 file only.
// Without force nothing is done while the target field's dwGuessed bit is set.
void LOG_guessExchange(tagQSO_v4* qso, int force, int lookupMode);
// The target field type of a contest (0: the contest writes its fields itself).
int LOG_getGuessTargetField(int contestId, int modeCategory);
// The province or section code of a Canadian callsign for the current contest, or "".
std::string LOG_getCanadianArea(const char* callsign);
// 1 when at least one QSO is logged and every received-exchange text of the keyboard
// entry QSO is non-empty; texts (when given) receive them in order.
int LOG_getReceivedExchangeTexts(std::vector<std::string>* texts);
// The received text after the QSO's own default report, and writing it there.
std::string LOG_getTextAfterReport(const tagQSO_v4* q);
void LOG_setTextAfterReport(tagQSO_v4* q, const std::string& text);
