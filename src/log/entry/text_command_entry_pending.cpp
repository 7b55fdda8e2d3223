/*
 * Keeps one operator name in memory, shared by all callers; it starts empty and is not written to
 * disk.
 */
#include "log/entry/text_command_entry_pending.h"

#include "foundation/band_utils.h"
#include "log/entry/entry_keys.h"
#include "log/log_accessors.h"
#include "log/qso_record.h"

namespace {
std::string g_operatorName;
}

std::string LOG_getCurrentOperatorName() { return g_operatorName; }
void LOG_setCurrentOperatorName(const std::string& name) { g_operatorName = name; }
