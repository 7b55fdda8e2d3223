// The fields of a QSO as the QSO messages of the LAN carry them (ADDQSO from the QSO's
// station name to its log id; UPDQSO the same without the band), in their order on the
// wire. The one list: the messages' formatter and reader walk it, and the edit stamp's
// check (log/store/edit_stamp.h) covers every field of it that is neither part of the QSO's
// identity nor left out of UPDQSO, so a field added here travels, is read and is compared
// alike.
#pragma once
#include "log/store/qso_record.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

enum class QsoFieldKind : uint8_t {
    Text,       // a fixed-width text: at most size - 1 characters travel
    Time,       // int64 seconds since 1970, written as an unsigned 64-bit number
    Unsigned,   // uint32
    Signed,     // int32
    Byte,       // uint8, written as a number
    Word,       // uint16, written as a number
    EntryFlags, // the entry-flags byte, with the edit stamp above it on the wire
};

enum : uint8_t {
    QSO_FIELD_IDENTITY = 0x1, // names the QSO (station, unique id, log id): equal in every copy
    QSO_FIELD_ADDQSO_ONLY = 0x2, // UPDQSO leaves it out; its receiver derives it (the band)
};

// Whether the edit stamp's check covers the field: what a correction can change.
inline constexpr bool QSO_isComparedField(uint8_t roles)
{
    return (roles & (QSO_FIELD_IDENTITY | QSO_FIELD_ADDQSO_ONLY)) == 0;
}

struct QsoMessageField {
    const char* name;
    QsoFieldKind kind;
    size_t offset;
    size_t size; // of the record's member
    uint8_t roles;
};

#define QSO_MESSAGE_FIELD(member, kind, roles) \
    QsoMessageField { #member, QsoFieldKind::kind, offsetof(tagQSO_v4, member), sizeof(tagQSO_v4::member), roles }

inline constexpr QsoMessageField QSO_MESSAGE_FIELDS[] = {
    QSO_MESSAGE_FIELD(szStationName, Text, QSO_FIELD_IDENTITY),
    QSO_MESSAGE_FIELD(lgmtTime, Time, 0),
    QSO_MESSAGE_FIELD(dwFrequency, Unsigned, 0),
    QSO_MESSAGE_FIELD(nModeID, Signed, 0),
    // Derived from the frequency where it matters (UPDQSO): not compared.
    QSO_MESSAGE_FIELD(nBandID, Signed, QSO_FIELD_ADDQSO_ONLY),
    QSO_MESSAGE_FIELD(byRadio, Byte, 0),
    QSO_MESSAGE_FIELD(byEntryFlags, EntryFlags, 0),
    QSO_MESSAGE_FIELD(byStationFlags, Byte, 0),
    QSO_MESSAGE_FIELD(dwUniqueID, Signed, QSO_FIELD_IDENTITY),
    QSO_MESSAGE_FIELD(nSerialSent, Signed, 0),
    QSO_MESSAGE_FIELD(szLoggedCall, Text, 0),
    QSO_MESSAGE_FIELD(szRstSent, Text, 0),
    QSO_MESSAGE_FIELD(szRcvd, Text, 0),
    QSO_MESSAGE_FIELD(szRcvd2, Text, 0),
    QSO_MESSAGE_FIELD(szMiscInfo, Text, 0),
    QSO_MESSAGE_FIELD(szMiscInfo2, Text, 0),
    QSO_MESSAGE_FIELD(wQtcNumber, Word, 0),
    QSO_MESSAGE_FIELD(szLocation, Text, 0),
    QSO_MESSAGE_FIELD(szPrecedence, Text, 0),
    QSO_MESSAGE_FIELD(szOperator, Text, 0),
    QSO_MESSAGE_FIELD(wLogId, Word, QSO_FIELD_IDENTITY),
};

#undef QSO_MESSAGE_FIELD

// UPDQSO names the QSO it corrects by its old identity: these fields (time, frequency and
// mode, after the station name), then the old call.
constexpr size_t QSO_OLD_IDENTITY_FIRST = 1, QSO_OLD_IDENTITY_END = 4;
static_assert(std::string_view(QSO_MESSAGE_FIELDS[QSO_OLD_IDENTITY_FIRST].name) == "lgmtTime" &&
              std::string_view(QSO_MESSAGE_FIELDS[QSO_OLD_IDENTITY_END - 1].name) == "nModeID");

// Entry flag bit 2 says the unique id was numbered here: it means nothing elsewhere, and
// neither travels nor is compared.
inline uint8_t QSO_travellingEntryFlags(uint8_t flags) { return uint8_t(flags & ~QSO_ENTRY_LOCAL_UNIQUE_ID); }

namespace qso_fields_detail {
template <class T> int64_t load(const unsigned char* at)
{
    T v;
    std::memcpy(&v, at, sizeof v);
    return int64_t(v);
}
template <class T> void store(unsigned char* at, int64_t value)
{
    const T v = T(value);
    std::memcpy(at, &v, sizeof v);
}
} // namespace qso_fields_detail

// A numeric field's value as the message writes it.
inline int64_t QSO_fieldNumber(const tagQSO_v4& q, const QsoMessageField& f)
{
    using namespace qso_fields_detail;
    const auto* at = reinterpret_cast<const unsigned char*>(&q) + f.offset;
    switch (f.kind) {
    case QsoFieldKind::Time: return load<int64_t>(at);
    case QsoFieldKind::Unsigned: return load<uint32_t>(at);
    case QsoFieldKind::Signed: return load<int32_t>(at);
    case QsoFieldKind::Word: return load<uint16_t>(at);
    case QsoFieldKind::Byte: return *at;
    case QsoFieldKind::EntryFlags: return QSO_travellingEntryFlags(*at);
    case QsoFieldKind::Text: break;
    }
    return 0;
}

// Sets a numeric field from a message's number, cut to the member's width.
inline void QSO_setFieldNumber(tagQSO_v4& q, const QsoMessageField& f, int64_t value)
{
    using namespace qso_fields_detail;
    auto* at = reinterpret_cast<unsigned char*>(&q) + f.offset;
    switch (f.kind) {
    case QsoFieldKind::Time: store<int64_t>(at, value); break;
    case QsoFieldKind::Unsigned: store<uint32_t>(at, value); break;
    case QsoFieldKind::Signed: store<int32_t>(at, value); break;
    case QsoFieldKind::Word: store<uint16_t>(at, value); break;
    case QsoFieldKind::Byte: *at = uint8_t(value); break;
    case QsoFieldKind::EntryFlags: *at = QSO_travellingEntryFlags(uint8_t(value)); break;
    case QsoFieldKind::Text: break;
    }
}

// A text field's text: what travels of it (at most size - 1 characters).
inline std::string QSO_fieldText(const tagQSO_v4& q, const QsoMessageField& f)
{
    const char* at = reinterpret_cast<const char*>(&q) + f.offset;
    return std::string(at, strnlen(at, f.size - 1));
}

// The member a text field is read into.
inline char* QSO_fieldChars(tagQSO_v4& q, const QsoMessageField& f) { return reinterpret_cast<char*>(&q) + f.offset; }
