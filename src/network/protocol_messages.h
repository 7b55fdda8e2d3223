// The LAN messages: for each keyword its formatter (PROTOCOL_format..., prints the
// message with its escaped strings and seals it), its sender (NETWORK_send..., applies
// the class rule, formats and broadcasts it as this station's own) and, where this
// program receives it, its handler (PROTOCOL_received..., checks the token count, the
// class and the addressee, acts, and returns 1 to relay the frame or 0 to drop it).
// Sender and handler of the QSO, admission, time, remote and swap messages live with
// their own modules; the senders the subsystems below the network use are declared with
// the outbox (station/lan_outbox.h), which the network fills with those here.
#pragma once
#include "station/lan_outbox.h"

#include <cstdint>
#include <string>
#include <vector>

struct tagNETSTATION_STATUS;
struct tagSKED;
struct tagQTC_LINE;
struct tagQSO_v4;

// Summary cell flags the summary messages look at: a totals row, the score line.
constexpr unsigned SUMMARY_CELL_TOTALS = 0x400;
constexpr unsigned SUMMARY_CELL_SCORE_LINE = 0x1000;

// --- formatters ---------------------------------------------------------------------
void PROTOCOL_formatHello(std::string& out);
void PROTOCOL_formatViolation(std::string& out, int instanceId, const char* reason);
void PROTOCOL_formatTime(std::string& out, uint64_t utc);
// addressee null or empty: a new QSO for every station; else the answer to that station.
void PROTOCOL_formatAddQso(std::string& out, const tagQSO_v4& qso, const char* addressee);
// before: the QSO as it was before the edit (its identity); qso: as it is now.
void PROTOCOL_formatUpdQso(std::string& out, const tagQSO_v4& before, const tagQSO_v4& qso);
void PROTOCOL_formatSummaryId(std::string& out, int id, int columns, int rows);
void PROTOCOL_formatSummaryHeaders(std::string& out, int id, int columns, const int* keys);
// The score line (SUMMARY_CELL_SCORE_LINE in flags) goes as SCORE, any other row as ROW.
void PROTOCOL_formatSummaryScore(std::string& out, int id, const std::vector<std::string>& cells, int row,
                                 unsigned flags);
void PROTOCOL_formatGab(std::string& out, const char* text, const char* addressee);
void PROTOCOL_formatNote(std::string& out, const char* key, int number, const char* date, const char* time, int band,
                         int mode, const char* callsign, const char* text);
void PROTOCOL_formatPacket(std::string& out, const char* line);
void PROTOCOL_formatReceivedPacket(std::string& out, const char* line);
void PROTOCOL_formatPileupAdd(std::string& out, int band, int mode, uint32_t freq, const char* callsign);
void PROTOCOL_formatPileupInit(std::string& out, int band, int mode);
void PROTOCOL_formatPileupRemove(std::string& out, int band, int mode, const char* callsign);
void PROTOCOL_formatPileupReplace(std::string& out, int band, int mode, uint32_t freq, const char* callsign,
                                  const char* newCallsign);
void PROTOCOL_formatPileupSetAt(std::string& out, int band, int mode, int slot, uint32_t freq, const char* callsign);
void PROTOCOL_formatPileupRtRun(std::string& out, int band, int mode, uint32_t freq, const char* callsign);
void PROTOCOL_formatPileupRtSupport(std::string& out, int band, int mode, int slot, uint32_t freq,
                                   const char* callsign);
void PROTOCOL_formatStatus(std::string& out, const tagNETSTATION_STATUS& status);
void PROTOCOL_formatTxState(std::string& out, int transmitting, int band, int mode, int priority);
void PROTOCOL_formatNeedQso(std::string& out, const char* station, const char* ownerKey, int first, int last);
void PROTOCOL_formatIHave(std::string& out, const char* addressee, const char* ownerKey, char kind, int first,
                          int firstRun, const char* runList, int wan);
void PROTOCOL_formatAddSked(std::string& out, const tagSKED& sked);
void PROTOCOL_formatUpdateSked(std::string& out, const tagSKED& oldSked, const tagSKED& newSked);
void PROTOCOL_formatDeleteSked(std::string& out, const tagSKED& sked);
void PROTOCOL_formatLockSked(std::string& out, const char* station);
void PROTOCOL_formatUnlockSked(std::string& out, const char* station);
void PROTOCOL_formatRemote(std::string& out, const char* addressee, const char* command, int replyMode);
void PROTOCOL_formatBandmap(std::string& out, int freq, int qsx, const char* callsign, int mode);
void PROTOCOL_formatQtc(std::string& out, const char* correspondent, int lineNumber, const tagQTC_LINE& line);
void PROTOCOL_formatInventory(std::string& out, const char* addressee, const char* word, int c1, int c2, int s1,
                              int s2, int s3, int s4, uint64_t time, const char* information);
void PROTOCOL_formatSelfSpot(std::string& out);
void PROTOCOL_formatXswap(std::string& out, const char* addressee, int answer, uint32_t freqA, uint32_t freqB,
                          int mode);
void PROTOCOL_formatSetAzimuth(std::string& out, int kind, const char* name, int firstValue, int azimuth);
void PROTOCOL_formatLogin(std::string& out, const char* callsign, const char* nickname);
void PROTOCOL_formatLogout(std::string& out);
void PROTOCOL_formatCwSkimmerFreq(std::string& out, const char* client, int radio, uint32_t freq);
void PROTOCOL_formatXfer(std::string& out, const char* addressee, const char* subCommand, const char* arguments);

// --- senders --------------------------------------------------------------------------
void NETWORK_sendHello();
void NETWORK_sendViolation(int instanceId, const char* reason);
void NETWORK_sendTime(uint64_t utc);
// before null (or with an empty callsign): ADDQSO:, addressed when addressee is given;
// else UPDQSO: of the edit.
void NETWORK_sendQso(const tagQSO_v4* before, const tagQSO_v4& qso, const char* addressee);
void NETWORK_sendSummaryId(int id, int columns, int rows);
void NETWORK_sendSummaryHeaders(int id, int columns, const int* keys);
void NETWORK_sendSummaryScore(int id, const std::vector<std::string>& cells, int row, unsigned flags);
void NETWORK_sendGab(const char* text, const char* addressee);
// A gab line of this station's own (typed, or from a script): not sent when the other
// stations would refuse it for their rate of lines from one station, and the refusal said
// on the status line, where the line can still be sent later. The refusal; empty when sent.
std::string NETWORK_sendOwnGab(const char* text, const char* addressee);
void NETWORK_sendNote(const char* key, int number, const char* date, const char* time, int band, int mode,
                      const char* callsign, const char* text);
// A note on the QSO under the entry cursor (on an empty entry, this station's previous
// QSO): saved here and sent. False, with nothing written, when there is no such QSO.
bool NETWORK_sendNote(const char* text);
void NETWORK_sendStatus(const tagNETSTATION_STATUS& status);
void NETWORK_sendTxState(int transmitting, int band, int mode, int priority);
void NETWORK_sendNeedQso(const char* station, const char* ownerKey, int first, int last);
void NETWORK_sendIHave(const char* addressee, const char* ownerKey, char kind, int first, int firstRun,
                       const char* runList);
void NETWORK_sendRemote(const char* addressee, const char* command, int replyMode);
void NETWORK_sendInventory(const char* addressee, const char* word, int c1, int c2, int s1, int s2, int s3, int s4,
                           uint64_t time, const char* information);
void NETWORK_sendXswap(const char* addressee, int answer, uint32_t freqA, uint32_t freqB, int mode);
// kind: 1 GROUP, 2 ROTATOR, 3 ANTENNA (name), 4 AUTO, 5 ALL (first value).
void NETWORK_sendSetAzimuth(int kind, const char* name, int firstValue, int azimuth);
void NETWORK_sendXferRreq(const char* addressee, const char* fileName);
void NETWORK_sendXferWreq(const char* addressee, const char* fileName, int size);
void NETWORK_sendXferWreqAck(const char* addressee);
void NETWORK_sendXferBlock(const char* addressee, int block, const char* base64);
void NETWORK_sendXferBlockAck(const char* addressee, int block);
void NETWORK_sendXferTerminated(const char* addressee);
void NETWORK_sendXferTerminatedAck(const char* addressee);
void NETWORK_sendXferCancel(const char* addressee, const char* reason);

// Seals a formatted message and broadcasts it as this station's own (source -1).
void NETWORK_sendFormatted(std::string& message);

// The network's senders of the outbox's messages, for the start-up wiring to fill it with.
tagLAN_OUTBOX NETWORK_outbox();

// --- handlers -------------------------------------------------------------------------
int PROTOCOL_receivedGab(char** tokens, int count);
int PROTOCOL_receivedNote(char** tokens, int count);
int PROTOCOL_receivedSendPkt(char** tokens, int count);
int PROTOCOL_receivedRcvdPkt(char** tokens, int count);
int PROTOCOL_receivedPileup(char** tokens, int count);
int PROTOCOL_receivedStatus(char** tokens, int count);
int PROTOCOL_receivedTxState(char** tokens, int count);
int PROTOCOL_receivedLockSked(char** tokens, int count);
int PROTOCOL_receivedUnlockSked(char** tokens, int count);
int PROTOCOL_receivedDeleteSked(char** tokens, int count);
int PROTOCOL_receivedUpdateSked(char** tokens, int count);
int PROTOCOL_receivedAddSked(char** tokens, int count);
int PROTOCOL_receivedBandmap(char** tokens, int count);
int PROTOCOL_receivedQtc(char** tokens, int count);
int PROTOCOL_receivedSelfSpot(char** tokens, int count);
int PROTOCOL_receivedReadAzimuth(char** tokens, int count);
int PROTOCOL_receivedLogin(char** tokens, int count);
int PROTOCOL_receivedLogout(char** tokens, int count);
int PROTOCOL_receivedCwSkimmerClient(char** tokens, int count);
int PROTOCOL_receivedXfer(char** tokens, int count);

// Handlers of the admission, QSO, time, remote and swap messages: the token count, class
// and addressee rules decide the relay; what they act on comes with their modules.
int PROTOCOL_receivedHello(char** tokens, int count);
int PROTOCOL_receivedViolation(char** tokens, int count);
int PROTOCOL_receivedFatalError(char** tokens, int count);
int PROTOCOL_receivedAddQso(char** tokens, int count);
int PROTOCOL_receivedUpdQso(char** tokens, int count);
// A received QSO the log could not open again is refused: counted every time
// (NETWORK_DROP_COUNTS::corruptQsos), said on the status line once per network start,
// which calls this.
void PROTOCOL_forgetQsoRefusals();
// Likewise for a refused sked.
void PROTOCOL_forgetSkedRefusals();
int PROTOCOL_receivedTime(char** tokens, int count);
int PROTOCOL_receivedNeedQso(char** tokens, int count);
int PROTOCOL_receivedIHave(char** tokens, int count);
int PROTOCOL_receivedRemote(char** tokens, int count);
int PROTOCOL_receivedInventory(char** tokens, int count);
int PROTOCOL_receivedXswap(char** tokens, int count);

// The transfer record the XFER handler posts to the main window (the receiver frees it).
struct tagXFER_PARAMS {
    char szSender[128];
    int32_t number;
    char szText[2048];
};
constexpr uint32_t WM_APP_XFER_REQUEST = 32811;
constexpr uint32_t WM_APP_XFER_EVENT = 32812;
