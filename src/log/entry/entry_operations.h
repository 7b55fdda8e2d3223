// The entry operations behind the Ctrl and Alt keys and the menu commands: jumping in the
// log by time, the Go to QSO and Search Callsign dialogs, taking calls from the pile-up
// list, band, mode and frequency changes of an entry, the CW speed typed into the entry,
// opening the typed text through the shell, and the delayed exchange guess (timer 14).
#pragma once
#include "log/store/qso_record.h"

#include <cstdint>
#include <functional>
#include <string>

tagQSO_v4* LOG_getCurrentOrLastQso();
tagQSO_v4* LOG_getCurrentOrLastLocatorQso();
const tagQSO_v4* LOG_findLastStationQso();
// Ctrl+PageUp (back 1) and Ctrl+PageDown (back 0): the QSO twelve hours away.
void LOG_jumpTwelveHours(int back);
void LOG_gotoQsoDialog();
// How the Go to QSO dialog asks: true with "START", "END" or a QSO number in target,
// false when cancelled.
void LOG_setGotoQsoAsker(std::function<bool(std::string& target)> asker);
void LOG_searchCallsign();

void LOG_takePartnerCall(int slot, tagQSO_v4* qso);
void LOG_takeRealTimeRunCall(tagQSO_v4* qso);
void LOG_takeRealTimeSupportCall(int slot, tagQSO_v4* qso);
// kind 0 a list slot, 1 a support slot, 2 the run call.
void LOG_applyToEntry(int kind, int slot);
void LOG_takeFirstPartnerCall();
// The real-time support partner of the pile-up list into the keyboard entry, when the
// secondary entry has the keyboard or the cursor is on the new QSO.
void LOG_grabPartnerToEntry();
// Ctrl+1..9: the call of pile-up slot and the typed call change places.
void LOG_swapPartnerCall(int slot, tagQSO_v4* qso);

// A spot taken from a band map or the cluster announcements into the entry of a radio.
// Flags: 0x02 radio 2 (else radio 1); 0x04 the spot lies at the radio's own frequency (the
// radio is not tuned again, the call always filled); 0x08 the second text is a received
// exchange, 0x10 misc information; 0x80 the spot came from the cluster or a skimmer.
// firstText is a locator, secondText the exchange found in the spot's comment.
void LOG_takeSpotIntoEntry(const char* callsign, uint32_t frequency, uint32_t qsxFrequency, int mode,
                           const char* firstText, const char* secondText, uintptr_t flags);
void LOG_changeEntryMode(tagQSO_v4* qso, int radio, int mode, int noConvert);
void LOG_changeEntryFrequency(int radio, uint32_t frequency, int mode);
void LOG_copyPreviousCallToEntry();
void LOG_renumberEntrySerials();
void LOG_setCwSpeedFromEntry();
int LOG_executeEntryText();
void LOG_showPropagation();
void LOG_triggerExchangeGuess(tagQSO_v4* qso);
// Options/AutoGuessTimeout in milliseconds (1500 when unset).
int LOG_getAutoGuessTimeout();
// Timer 14 ran out: the delayed exchange guess or callsign check of the keyboard entry.
void LOG_onEntryActionTimer();
// The menu command "Apply exch. to every QSO with ...": the keyboard entry's received
// exchange written into every QSO with the same callsign.
void LOG_applyExchangeToMatchingQsos();
