// The edit stamp on the wire, both its forms, written and read here only:
// - in ADDQSO and UPDQSO it rides above the entry-flags byte (the stamp shifted up 8 bits);
//   a receiver that knows nothing of it reads the byte alone (its low 8 bits), and the
//   check bits are the sender's: a receiver takes the count and makes the check itself
//   from the fields it read;
// - after an announcement's runs each corrected QSO is told as "number.stamp.hash": the
//   stamp as the record holds it, then the 32-bit check of its fields in hexadecimal, which
//   tells two copies of one count apart where 8 bits may not. A reader that knows only
//   "number.stamp" stops at the second dot.
#pragma once
#include "log/store/edit_stamp.h"
#include "log/store/qso_message_fields.h"
#include "log/store/qso_record.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

constexpr uint32_t QSOWIRE_STAMP_SHIFT = 8;

// The entry-flags token of a QSO message.
inline int32_t QSOWIRE_flagsToken(const tagQSO_v4& q)
{
    const uint32_t stamp = QSO_makeEditStamp(QSO_editCount(q.dwEditStamp), q);
    return int32_t(QSO_travellingEntryFlags(q.byEntryFlags) | (stamp << QSOWIRE_STAMP_SHIFT));
}

// Reads the token's value (as the C library reads a number): the entry-flags byte goes into
// the record; returns the count of corrections the sender told. Whatever the upper bits
// say, the count is one of the counts a stamp can hold.
inline uint32_t QSOWIRE_readFlagsToken(int32_t value, tagQSO_v4& q)
{
    q.byEntryFlags = QSO_travellingEntryFlags(uint8_t(uint32_t(value) & 0xFF));
    return QSO_editCount(uint32_t(value) >> QSOWIRE_STAMP_SHIFT);
}

// One corrected QSO as an announcement tells it.
inline std::string QSOWIRE_toldStamp(int64_t number, const tagQSO_v4& q)
{
    char hash[12];
    std::snprintf(hash, sizeof hash, "%08x", unsigned(QSO_editHash(q)));
    const uint32_t stamp = QSO_makeEditStamp(QSO_editCount(q.dwEditStamp), q);
    return std::to_string(number) + '.' + std::to_string(stamp) + '.' + hash;
}

struct QSOWIRE_TOLD_STAMP {
    int64_t number = 0;
    uint32_t count = 0;
    uint32_t check = 0; // the stamp's 8 bits
    bool hashTold = false;
    uint32_t hash = 0;
};

// Reads "number.stamp" or "number.stamp.hash"; false when there is no stamp.
inline bool QSOWIRE_readToldStamp(const std::string& entry, QSOWIRE_TOLD_STAMP& told)
{
    const size_t dot = entry.find('.');
    if (dot == std::string::npos)
        return false;
    told.number = std::atoll(entry.c_str());
    char* end = nullptr;
    const uint32_t stamp = uint32_t(std::strtoul(entry.c_str() + dot + 1, &end, 10));
    told.count = QSO_editCount(stamp);
    told.check = stamp & 0xFF;
    told.hashTold = end && *end == '.' && end[1];
    told.hash = told.hashTold ? uint32_t(std::strtoul(end + 1, nullptr, 16)) : 0;
    return true;
}
