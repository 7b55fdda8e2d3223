// The radio models' ids by name (QX_RADIO_KENWOOD, QX_RADIO_ICGENERIC, ...), one for each
// row of radio_models.h: code that treats one model apart names it so, never by number.
#pragma once

#define QX_RADIO_MODEL(ID, number, ...) constexpr int ID = number;
#include "ports/radio_models.h"
