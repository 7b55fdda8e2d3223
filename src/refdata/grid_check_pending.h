// Stand-in for the grid-square check of a bare callsign and locator until the grid-square
// polygons land: nothing is checked, and the answer is 0 (no result).
#pragma once

int GRIDS_checkCallGrid(const char* callsign, const char* grid);
