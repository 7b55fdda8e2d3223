// The current operator's name as text commands set and read it, until the operators'
// log-in keeps its own. The entry operations the commands call are in entry_operations.h.
#pragma once
#include <cstdint>
#include <string>
struct tagQSO_v4;
#include "log/entry/entry_keys.h"
#include "log/entry/entry_operations.h"
std::string LOG_getCurrentOperatorName();
void LOG_setCurrentOperatorName(const std::string& name);
