// Minimal stand-in for the SO2R operating settings the log reads at opening and saves at
// closing, until the SO2R controllers are built: there are no operating modes to keep.
#pragma once

void SO2R_readSettings();
void SO2R_saveOperatingModes();
