// Whether a new QSO is being typed belongs to the entry line.
#pragma once
#include "log/entry/entry_keys.h"
