// The open log's module state (log_state.cpp), shared by the log's units and the station's
// readers of the entry QSO (src/station/entry_state.cpp).
#pragma once
#include "log/store/log_header.h"
#include "log/store/qso_pool.h"
#include "log/store/qso_record.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct LogState {
    std::vector<tagQSO_v4*> qsos; // logged QSOs, then the entry QSO; records owned by pool
    CQsoPool pool;
    std::string path;
    std::string location;        // this station's rover or QSO-party location, 4 characters
    std::string contestText;     // the contest-specific sent text (the NAQP operator's name)
    int cursorIndex = 0;
    int cursorRow = 0;
    int currentBand = 0;
    int currentMode = 0;
    uint8_t stationFlags = 0;
    int lowestChanged = -1;
    bool fileMissing = false;
    bool headerSaveSuppressed = false;
    uint16_t logId = 0;
    // The entry QSO of the radio that is not active, kept from the first opening on.
    std::unique_ptr<tagQSO_v4> secondaryEntry;
    int activeRadio = 0;
    tagLOG_HEADER header {};
};

LogState& logState();

// Shows the system's last error under firstLine with the path as the last line; returns
// the button chosen. Call it right after the failing system call.
int LOG_showLastError(const char* firstLine, const std::string& path, unsigned style);

// The name of the file (the part of the path after the last '/').
std::string LOG_fileNameOf(const std::string& path);
