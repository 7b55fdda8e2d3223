// Stand-in for the beacon window's frequency table, until the beacons are built: no band
// has a known beacon frequency yet. Replace with the beacon module.
#pragma once

#include <cstdint>
// 100 Hz units; 0 when the band has no beacon frequency.
uint32_t NCDXF_getFrequencyOfBand(int band);
