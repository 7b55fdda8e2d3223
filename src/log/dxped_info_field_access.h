// Whether the DXpedition information field is shown belongs to the entry fields.
#pragma once
#include "log/entry/entry_fields.h"
