#include "log/entry/text_command_entry_pending.h"

#include "foundation/band_utils.h"
#include "log/log_accessors.h"
#include "log/log_file.h"
#include "log/qso_record.h"

namespace {
std::string g_operatorName;
}

tagQSO_v4* LOG_getEntryQso(int) { return LOG_getQso(LOG_getCursorIndex()); }
tagQSO_v4* LOG_getKeyboardEntryQso() { return LOG_getEntryQso(-1); }
int LOG_getCurrentQsoIndex() { return LOG_getCursorIndex(); }
int LOG_getEntryStationFlags() { return LOG_getNewEntryStationFlags(); }
void LOG_setStationFlags(int) {}

void LOG_changeEntryMode(tagQSO_v4* qso, int, int mode, int)
{
    if (!qso)
        return;
    qso->nModeID = mode;
    LOG_setCurrentModeId(mode);
}

void LOG_changeEntryFrequency(int, uint32_t frequency, int)
{
    if (tagQSO_v4* qso = LOG_getEntryQso(-1)) {
        qso->dwFrequency = frequency;
        const int band = TOOLS_getBandFromFrequency(frequency);
        if (band >= 0)
            qso->nBandID = band;
    }
}

void LOG_setCwSpeedFromEntry() {}
void LOG_clearCwAutoSent(int) {}
int LOG_getEntryFieldIndex(int) { return -1; }
std::string LOG_getCurrentOperatorName() { return g_operatorName; }
void LOG_setCurrentOperatorName(const std::string& name) { g_operatorName = name; }
