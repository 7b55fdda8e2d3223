// Stand-ins for downloading the US licence database again and for its state zones, until
// that database is built: nothing is downloaded and no state has a known zone. Replace with the download of the licence files.
#pragma once

void FCC_downloadAgain();
// The CQ zone of a US state or Canadian province (kind 1: CQ), 0 when unknown.
int FCC_getStateZone(const char* state, int kind);
