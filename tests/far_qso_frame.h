// A QSO frame as another station of the LAN sends it when its operator logs a QSO, for the
// tests and benchmarks that play that station.
#pragma once
#include "log/store/qso_record.h"
#include "network/protocol_messages.h"
#include "station/status_list_state.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace qxtest {

// The station's QSO number serial (its log id 1234, 20 m, a call of its own) at time.
inline std::string farQsoFrame(const char* station, int serial, int64_t time)
{
    tagQSO_v4 q{};
    q.nSerialSent = serial;
    q.nBandID = 5;
    q.lgmtTime = time;
    q.dwFrequency = 140250;
    q.dwUniqueID = uint32_t(serial);
    q.wLogId = 1234;
    std::snprintf(q.szLoggedCall, sizeof q.szLoggedCall, "DL%dABC", serial % 10);
    std::strcpy(q.szRstSent, "599");
    std::strcpy(q.szRcvd, "14");
    std::snprintf(q.szStationName, sizeof q.szStationName, "%s", station);
    std::strcpy(q.szOperator, "F5ABC");
    // The formatter signs with this station's name: the far one's, for the one frame.
    const std::string own = PROTOCOL_getOwnStationName();
    PROTOCOL_setOwnStationName(station);
    std::string frame;
    PROTOCOL_formatAddQso(frame, q, nullptr);
    PROTOCOL_setOwnStationName(own.c_str());
    return frame;
}

} // namespace qxtest
