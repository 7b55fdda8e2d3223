#include "log/entry/text_command_entry_pending.h"

#include "foundation/band_utils.h"
#include "log/entry/entry_keys.h"
#include "log/log_accessors.h"
#include "log/qso_record.h"

namespace {
std::string g_operatorName;
}

void LOG_changeEntryMode(tagQSO_v4* qso, int, int mode, int)
{
    if (!qso)
        return;
    qso->nModeID = mode;
    LOG_setCurrentModeId(mode);
}

void LOG_changeEntryFrequency(int radio, uint32_t frequency, int)
{
    if (tagQSO_v4* qso = LOG_getEntryQso(radio)) {
        qso->dwFrequency = frequency;
        const int band = TOOLS_getBandFromFrequency(frequency);
        if (band >= 0)
            LOG_changeEntryBand(qso, band);
    }
}

void LOG_setCwSpeedFromEntry() {}
void LOG_clearCwAutoSent(int) {}
std::string LOG_getCurrentOperatorName() { return g_operatorName; }
void LOG_setCurrentOperatorName(const std::string& name) { g_operatorName = name; }
