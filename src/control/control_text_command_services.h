// What text commands and the entry line ask of the station interfaces: the transmit lines
// and band outputs, the operating technique with Run/S&P and ESM, and the EZMaster's
// WinKeyer (whose set-up follows the WinKey options).
#pragma once
#include "control/so2r/ezmaster_link.h"
#include "control/so2r/so2r_operating.h"
#include "control/transmit/transmit_lines.h"
