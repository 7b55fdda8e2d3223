// Handlers of the QSO messages: a received ADDQSO or UPDQSO goes into the log as if typed
// here; NEEDQSO and IHAVE are answered from the sequence registry and drive the requests
// of log synchronisation. Numbers from frames are bounded before they index anything, and
// a QSO the log's opening would call corrupted is refused before it is stored.
#include "foundation/band_utils.h"
#include "foundation/frame_status_text_access.h"
#include "log/entry_fields.h"
#include "log/file/log_file.h"
#include "log/log_recount.h"
#include "log/store/edit_stamp.h"
#include "log/store/qso_message_fields.h"
#include "log/store/qso_record.h"
#include "log/store/unique_id.h"
#include "network/lan_clock.h"
#include "network/lan_frame.h"
#include "network/log_sync.h"
#include "network/network_trace.h"
#include "network/protocol.h"
#include "network/protocol_messages.h"
#include "network/qso_wire.h"
#include "network/sequence_id.h"
#include "refdata/grid_polygons.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <string>

namespace {

// Unique ids beyond any real log: such a QSO is dropped, such a number finds nothing.
constexpr int64_t kMaxUniqueId = QSO_MAX_UNIQUE_ID;
constexpr int kMaxAnswered = 50;

// A text field from a frame: cut to its width, control bytes blanked.
void frameTextField(char* field, size_t width, const char* text)
{
    PROTOCOL_copyField(field, width, text);
    for (char* p = field; *p; ++p)
        if (static_cast<unsigned char>(*p) < 0x20)
            *p = ' ';
}

template <size_t N>
void frameTextField(char (&field)[N], const char* text)
{
    frameTextField(field, N - 1, text);
}

// A time of 0 (or before 1970) is no time at all: such a QSO gets no time text, which makes
// it one the log refuses.
void setQsoTimeText(tagQSO_v4& q)
{
    if (q.lgmtTime <= 0)
        return;
    const std::time_t t = std::time_t(q.lgmtTime);
    std::tm utc{};
    gmtime_r(&t, &utc);
    std::snprintf(q.szTime, sizeof q.szTime, "%02u:%02u", unsigned(utc.tm_hour) % 24u, unsigned(utc.tm_min) % 60u);
}

// Fields from..to of the one list of a QSO message's fields from their tokens, in order
// (ADDQSO's, or UPDQSO's without the band); returns the count of corrections the entry-flags
// token told.
uint32_t readFields(char** t, tagQSO_v4& q, bool withBand, size_t from = 0, size_t to = std::size(QSO_MESSAGE_FIELDS))
{
    uint32_t corrections = 0;
    int i = 0;
    for (size_t n = from; n < to; ++n) {
        const QsoMessageField& f = QSO_MESSAGE_FIELDS[n];
        if (!withBand && (f.roles & QSO_FIELD_ADDQSO_ONLY))
            continue;
        const char* token = t[i++];
        switch (f.kind) {
        case QsoFieldKind::Text:
            frameTextField(QSO_fieldChars(q, f), f.size - 1, token);
            break;
        case QsoFieldKind::Time:
            QSO_setFieldNumber(q, f, int64_t(PROTOCOL_toTime(token)));
            break;
        case QsoFieldKind::Unsigned:
            QSO_setFieldNumber(q, f, PROTOCOL_toUInt(token));
            break;
        case QsoFieldKind::EntryFlags:
            corrections = QSOWIRE_readFlagsToken(PROTOCOL_toInt(token), q);
            break;
        default:
            QSO_setFieldNumber(q, f, PROTOCOL_toInt(token));
            break;
        }
    }
    return corrections;
}

// The QSO from its tokens, t[0] its station name; the band is read (ADDQSO) or derived
// from the frequency (UPDQSO). The edit stamp's check is made here from the fields read,
// whatever the sender put there.
bool readFrameQso(char** t, bool withBand, tagQSO_v4& q)
{
    std::memset(&q, 0, sizeof q);
    const uint32_t corrections = readFields(t, q, withBand);
    if (!withBand)
        q.nBandID = TOOLS_getBandFromFrequency(q.dwFrequency);
    const int64_t unique = int32_t(q.dwUniqueID);
    if (unique < 1 || unique > kMaxUniqueId)
        return false;
    q.dwEditStamp = QSO_makeEditStamp(corrections, q);
    setQsoTimeText(q);
    q.byCurrentField = uint8_t(LOG_getEntryFieldIndex(2));
    return true;
}

// Whether the refusal of a corrupted QSO was said on the status line since the network started.
bool s_refusalSaid = false;

// A QSO the log could not open again (the opening's own checks) is refused where it
// arrives: stored, it would make every station's next opening call its log corrupted.
// Not relayed: the other stations would refuse it too.
int refuseCorruptedQso(const char* sender)
{
    NETWORK_countCorruptQso();
    if (!s_refusalSaid) {
        s_refusalSaid = true;
        char name[sizeof(tagQSO_v4::szStationName)];
        frameTextField(name, sender);
        FRAME_setStatusText(QX_STATUS_SLOT_NETWORK, std::string("Network refused a corrupted QSO from ") + name);
    }
    return 0;
}

// A number from a frame, as a sequence number: negative and huge ones find nothing.
int64_t frameSequenceNumber(const char* token)
{
    return PROTOCOL_toInt(token);
}

} // namespace

void PROTOCOL_forgetQsoRefusals() { s_refusalSaid = false; }

int PROTOCOL_receivedAddQso(char** t, int count)
{
    if (count != 24)
        return 0;
    const bool answer = *t[2] != 0;
    if (answer && !PROTOCOL_isForThisStation(t[2]))
        return 1;
    if (PROTOCOL_isClassDisabled(answer ? PROTOCOL_CLASS_SYNC : PROTOCOL_CLASS_QSO, PROTOCOL_LIST_INBOUND))
        return 1;
    tagQSO_v4 q;
    if (!readFrameQso(t + 3, true, q) || !LOG_isRecordValid(q))
        return refuseCorruptedQso(t[1]);
    GRIDS_checkQsoGrid(&q);
    // A QSO new here is held with its stamp bounded as a copy of an uncorrected one would
    // be; a copy of a QSO already held counts when it ranks above the one here.
    tagQSO_v4 fresh = q;
    QSO_takeNewCopy(fresh);
    if (LOG_addQso(&fresh, answer ? 0 : 1, 0) == 0 && q.dwEditStamp != 0)
        LOG_applyNewerCopy(q, LAN_now());
    if (SYNC_isEnabled() && !PROTOCOL_isClassDisabled(PROTOCOL_CLASS_SYNC, PROTOCOL_LIST_INBOUND))
        SYNC_onReceivedQso(t[1], SYNC_makeKey(q.szStationName, q.wLogId).c_str(), q.dwUniqueID);
    return 1;
}

int PROTOCOL_receivedUpdQso(char** t, int count)
{
    if (count != 28)
        return 0;
    if (PROTOCOL_isClassDisabled(PROTOCOL_CLASS_QSO, PROTOCOL_LIST_INBOUND))
        return 1;
    tagQSO_v4 old{};
    readFields(t + 4, old, false, QSO_OLD_IDENTITY_FIRST, QSO_OLD_IDENTITY_END);
    old.nBandID = TOOLS_getBandFromFrequency(old.dwFrequency);
    frameTextField(old.szLoggedCall, t[4 + QSO_OLD_IDENTITY_END - QSO_OLD_IDENTITY_FIRST]);
    tagQSO_v4 q;
    if (!readFrameQso(t + 8, false, q) || !LOG_isRecordValid(q))
        return refuseCorruptedQso(t[1]);
    GRIDS_checkQsoGrid(&q);
    LOG_applyRemoteUpdate(&old, &q, LAN_now());
    return 1;
}

int PROTOCOL_receivedNeedQso(char** t, int count)
{
    if (count != 6)
        return 0;
    int64_t first = frameSequenceNumber(t[4]);
    int64_t last = frameSequenceNumber(t[5]);
    if (last < first)
        return 1;
    if (!PROTOCOL_isForThisStation(t[2]) || !*t[2] || !SYNC_isEnabled() || PROTOCOL_isClassDisabled(PROTOCOL_CLASS_SYNC, PROTOCOL_LIST_OUTBOUND))
        return 1;
    const CSequenceSlots* qsos = SYNC_getSequence(t[3]);
    if (!qsos)
        return 1;
    last = std::min<int64_t>(last, qsos->Size() - 1);
    const std::string asker = t[1];
    const int budget = SYNC_answerBudget(asker.c_str(), kMaxAnswered);
    int sent = 0;
    for (int64_t n = qsos->NextHeld(first); n <= last && sent < budget; n = qsos->NextHeld(n + 1)) {
        NETWORK_sendQso(nullptr, *qsos->Stored(n), asker.c_str());
        ++sent;
    }
    SYNC_noteAnswered(asker.c_str(), sent);
    return 1;
}

int PROTOCOL_receivedIHave(char** t, int count)
{
    if (count != 8)
        return 0;
    if (PROTOCOL_isClassDisabled(PROTOCOL_CLASS_SYNC, PROTOCOL_LIST_INBOUND) || !SYNC_isEnabled())
        return 1;
    if (std::strcmp(t[0], "IHAVEWAN:") == 0 && !PROTOCOL_isBridgeHead())
        return 1;
    const std::string announcer = t[1];
    const std::string key = t[3];
    const char kind = t[4][0];
    const int64_t first = frameSequenceNumber(t[5]);
    const bool firstHeld = PROTOCOL_toInt(t[6]) > 0;
    // The run list is read from at most 255 characters.
    const std::string token(t[7], strnlen(t[7], 255));
    // The run list, then the corrections of the QSOs it covers (absent from stations that
    // do not tell them).
    const size_t mark = token.find(SYNC_EDIT_LIST_MARK);
    const std::string runs = token.substr(0, mark);
    const bool toldEdits = mark != std::string::npos;
    const std::string edits = toldEdits ? token.substr(mark + 1) : std::string();
    const bool own = key == SYNC_getOwnKey() ||
                     (SYNC_stationOfKey(key) == PROTOCOL_getOwnStationName() && SYNC_findStationKey(key.c_str()));
    if (own) {
        // Push what the announcer lacks of this station's log.
        const CSequenceSlots* qsos = SYNC_getSequence(key.c_str());
        if (!qsos)
            return 1;
        const int64_t size = qsos->Size();
        const int budget = SYNC_answerBudget(announcer.c_str(), kMaxAnswered);
        int sent = 0;
        SYNC_walkRuns(runs, first, firstHeld, [&](int64_t start, int64_t length, bool held) {
            if (sent >= budget || start >= size)
                return false;
            if (!held) {
                const int64_t end = std::min(start + length - 1, size - 1);
                for (int64_t n = qsos->NextHeld(start); n <= end && sent < budget; n = qsos->NextHeld(n + 1)) {
                    NETWORK_sendQso(nullptr, *qsos->Stored(n), announcer.c_str());
                    ++sent;
                }
            }
            return true;
        });
        SYNC_noteAnswered(announcer.c_str(), sent);
        if (toldEdits)
            SYNC_onEditList(announcer.c_str(), key.c_str(), first, firstHeld ? 1 : 0, runs.c_str(), edits.c_str());
        return 1;
    }
    // Corrections are compared with any announcer at once, the owner or not: a station
    // that holds a more corrected copy of a QSO of a log whose station is off (or tells no
    // corrections) is the only one that can bring it.
    if (toldEdits)
        SYNC_onEditList(announcer.c_str(), key.c_str(), first, firstHeld ? 1 : 0, runs.c_str(), edits.c_str());
    if (kind == 'O')
        SYNC_forgetAnnouncers(key.c_str());
    else if (SYNC_noteAnnouncer(announcer.c_str(), key.c_str()))
        return 1;
    SYNC_onAnnouncement(announcer.c_str(), key.c_str(), first, firstHeld ? 1 : 0, runs.c_str());
    return 1;
}
