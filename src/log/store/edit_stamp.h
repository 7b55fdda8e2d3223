// How corrected a QSO is (tagQSO_v4::dwEditStamp): every station keeps the copy with the
// highest stamp, so a correction that missed a station (lost, or the station was off)
// reaches it later through the log synchronisation instead of being lost for good.
// Bits 8..22 count the corrections; bits 0..7 are a check of the corrected texts, so that
// two stations correcting the same QSO at once still end with one and the same copy.
// 0: never corrected (every QSO of an older log).
#pragma once
#include "log/store/qso_record.h"

#include <cstdint>
#include <cstring>

constexpr uint32_t QSO_EDIT_STAMP_COUNT_SHIFT = 8;
constexpr uint32_t QSO_EDIT_STAMP_MAX_COUNT = 0x7FFF;
// The stamp rides in the bits above the entry-flags byte of the QSO messages: a receiver
// that knows nothing of it keeps the byte and drops the rest.
constexpr uint32_t QSO_EDIT_STAMP_MASK = (QSO_EDIT_STAMP_MAX_COUNT << QSO_EDIT_STAMP_COUNT_SHIFT) | 0xFF;
constexpr uint32_t QSO_EDIT_STAMP_WIRE_SHIFT = 8;

inline uint32_t QSO_editCount(uint32_t stamp) { return (stamp & QSO_EDIT_STAMP_MASK) >> QSO_EDIT_STAMP_COUNT_SHIFT; }

// The check: the fields the QSO messages carry, so that every station reckons the same.
inline uint32_t QSO_editCheck(const tagQSO_v4& q)
{
    uint32_t h = 2166136261u;
    auto mix = [&h](const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            h = (h ^ p[i]) * 16777619u;
    };
    auto mixText = [&mix](const char* text, size_t width) { mix(text, strnlen(text, width)); mix("", 1); };
    mix(&q.lgmtTime, sizeof q.lgmtTime);
    mix(&q.dwFrequency, sizeof q.dwFrequency);
    mix(&q.nModeID, sizeof q.nModeID);
    mix(&q.nSerialSent, sizeof q.nSerialSent);
    mix(&q.wQtcNumber, sizeof q.wQtcNumber);
    mix(&q.byStationFlags, sizeof q.byStationFlags);
    mixText(q.szLoggedCall, sizeof q.szLoggedCall);
    mixText(q.szRstSent, sizeof q.szRstSent);
    mixText(q.szRcvd, sizeof q.szRcvd);
    mixText(q.szRcvd2, sizeof q.szRcvd2);
    mixText(q.szMiscInfo, sizeof q.szMiscInfo);
    mixText(q.szMiscInfo2, sizeof q.szMiscInfo2);
    mixText(q.szLocation, sizeof q.szLocation);
    mixText(q.szPrecedence, sizeof q.szPrecedence);
    mixText(q.szOperator, sizeof q.szOperator);
    return (h ^ (h >> 8) ^ (h >> 16) ^ (h >> 24)) & 0xFF;
}

// The stamp of the QSO as it is now, one correction later than `previous`.
inline uint32_t QSO_nextEditStamp(uint32_t previous, const tagQSO_v4& now)
{
    uint32_t count = QSO_editCount(previous);
    if (count < QSO_EDIT_STAMP_MAX_COUNT)
        ++count;
    return (count << QSO_EDIT_STAMP_COUNT_SHIFT) | QSO_editCheck(now);
}

// A correction made here: the QSO's stamp moves on.
inline void QSO_stampEdit(tagQSO_v4& q) { q.dwEditStamp = QSO_nextEditStamp(q.dwEditStamp, q); }
