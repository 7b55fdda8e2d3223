// The transmit-state broadcast: on every 100 ms tick it compares this station's transmit
// state with the last one sent and broadcasts TXSTATE: messages, three about 100 ms apart
// after each change, then every 500 ms for a while, then every 1 s while transmitting and
// every 5 s while receiving. The messages leave only while the interlock is on; the timing
// runs regardless. UI thread only; times from STATUS_tickCount.
#pragma once

void TXSTATE_init();
void TXSTATE_close();
void TXSTATE_onTimer();
void TXSTATE_onTxOn(int radio);
void TXSTATE_onTxOff();
// The last state sent (0/1).
int TXSTATE_isTransmitting();
