#include "ports/transmit_lines_access.h"

#include <atomic>

namespace {
std::atomic<int> g_lptAddress{0};
}

void PORTS_setLptAddress(int address) { g_lptAddress.store(address); }
int PORTS_getLptAddress() { return g_lptAddress.load(); }
void PORTS_resetLines() {}
int PORTS_isTransmitting() { return 0; }
void PORTS_cwKeyUp() {}
void PORTS_pttOff() {}
void PTT_buildLineLists() {}
void PTT_clearLineLists() {}
