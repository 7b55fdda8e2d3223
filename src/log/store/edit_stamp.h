// How corrected a QSO is (tagQSO_v4::dwEditStamp): every station keeps the copy that ranks
// highest, so a correction that missed a station (lost, or the station was off) reaches it
// later through the log synchronisation instead of being lost for good.
// Bits 8..22 count the corrections, bits 0..7 are a check of the fields a correction can
// change (log/store/qso_message_fields.h). 0: never corrected (every QSO of an older log).
//
// Copies rank by their count, then, between two copies of one count that differ, by the
// whole text of their fields, which every station sees alike: stations that corrected the
// same QSO apart end with one and the same copy. The count runs round (after 0x7FFF comes 1)
// and is compared within half its range, so it never sticks at a top that no later
// correction can pass. A copy from the LAN is taken at most a few corrections above the
// one held: whatever a frame says, the next correction made here ranks above it.
#pragma once
#include "log/store/qso_message_fields.h"
#include "log/store/qso_record.h"

#include <algorithm>
#include <cstdint>
#include <string>

constexpr uint32_t QSO_EDIT_STAMP_COUNT_SHIFT = 8;
constexpr uint32_t QSO_EDIT_STAMP_MAX_COUNT = 0x7FFF;
// Corrections a copy from the LAN may be taken above the one held: a station that missed
// more catches up over the following announcements.
constexpr uint32_t QSO_EDIT_LAN_STEP = 8;
// Corrections that copies from the LAN may move one QSO's count on per minute, all of them
// together: a host that sends copy after copy, each a bounded step above the last, walks
// one station's copy no further than this above the others', which they reach within an
// announcement or two, and the operator's next correction wins again. A team's
// corrections of one QSO stay well within it; a returning station catches up a QSO
// corrected more often than this while it was off over the minutes that follow.
constexpr uint32_t QSO_EDIT_LAN_RAISE_PER_MINUTE = 2 * QSO_EDIT_LAN_STEP;

inline uint32_t QSO_editCount(uint32_t stamp) { return (stamp >> QSO_EDIT_STAMP_COUNT_SHIFT) & QSO_EDIT_STAMP_MAX_COUNT; }

// The fields a correction can change, as one text: numbers in decimal, texts as they
// travel, each ended by a NUL. Two copies with the same text are the same copy.
inline std::string QSO_editText(const tagQSO_v4& q)
{
    std::string text;
    for (const QsoMessageField& f : QSO_MESSAGE_FIELDS) {
        if (!QSO_isComparedField(f.roles))
            continue;
        text += f.kind == QsoFieldKind::Text ? QSO_fieldText(q, f) : std::to_string(QSO_fieldNumber(q, f));
        text += '\0';
    }
    return text;
}

// A 32-bit check of that text (FNV-1a), which the announcements tell.
inline uint32_t QSO_editHash(const tagQSO_v4& q)
{
    uint32_t h = 2166136261u;
    for (unsigned char c : QSO_editText(q))
        h = (h ^ c) * 16777619u;
    return h;
}

// The 8 bits of it that the stamp keeps.
inline uint32_t QSO_editCheck(const tagQSO_v4& q)
{
    const uint32_t h = QSO_editHash(q);
    return (h ^ (h >> 8) ^ (h >> 16) ^ (h >> 24)) & 0xFF;
}

inline uint32_t QSO_makeEditStamp(uint32_t count, const tagQSO_v4& q)
{
    count &= QSO_EDIT_STAMP_MAX_COUNT;
    return count ? (count << QSO_EDIT_STAMP_COUNT_SHIFT) | QSO_editCheck(q) : 0;
}

// The count steps corrections after count, round past the top (never to 0).
inline uint32_t QSO_laterEditCount(uint32_t count, uint32_t steps)
{
    const uint32_t later = (count + steps) & QSO_EDIT_STAMP_MAX_COUNT;
    return later ? later : 1;
}

// How many corrections count a is after count b: negative when before, within half the
// range either way.
inline int32_t QSO_editCountDistance(uint32_t a, uint32_t b)
{
    constexpr int32_t range = int32_t(QSO_EDIT_STAMP_MAX_COUNT) + 1;
    int32_t d = int32_t((a - b) & QSO_EDIT_STAMP_MAX_COUNT);
    if (d >= range / 2)
        d -= range;
    return d;
}

// The stamp of the QSO as it is now, one correction later than `previous`.
inline uint32_t QSO_nextEditStamp(uint32_t previous, const tagQSO_v4& now)
{
    return QSO_makeEditStamp(QSO_laterEditCount(QSO_editCount(previous), 1), now);
}

// A correction made here: the QSO's stamp moves on.
inline void QSO_stampEdit(tagQSO_v4& q) { q.dwEditStamp = QSO_nextEditStamp(q.dwEditStamp, q); }

// A copy of a held QSO from another station, its stamp as the frame told it: whether it
// ranks above the copy held. When it does, its stamp becomes the one it is held with (at
// most QSO_EDIT_LAN_STEP corrections above the held one, the check its own).
inline bool QSO_takeCopy(const tagQSO_v4& held, tagQSO_v4& copy)
{
    const uint32_t mine = QSO_editCount(held.dwEditStamp), theirs = QSO_editCount(copy.dwEditStamp);
    if (theirs == 0)
        return false;
    const int32_t d = QSO_editCountDistance(theirs, mine);
    if (d < 0)
        return false;
    if (d == 0) {
        // Two corrections of one count: the copy whose fields' text ranks higher, alike
        // everywhere.
        if (QSO_editText(copy) <= QSO_editText(held))
            return false;
        copy.dwEditStamp = QSO_makeEditStamp(mine, copy);
        return true;
    }
    copy.dwEditStamp = QSO_makeEditStamp(QSO_laterEditCount(mine, std::min<uint32_t>(uint32_t(d), QSO_EDIT_LAN_STEP)), copy);
    return true;
}

// A copy of a QSO not held here: its stamp is taken as for a copy of the QSO uncorrected.
inline void QSO_takeNewCopy(tagQSO_v4& copy)
{
    tagQSO_v4 uncorrected = copy;
    uncorrected.dwEditStamp = 0;
    if (!QSO_takeCopy(uncorrected, copy))
        copy.dwEditStamp = 0;
}
