// Stand-in for the transmit interlock between the stations of the network, which the ports
// subsystem will provide: its settings read and reset at the start and stop of the ports,
// whether it is on, and the report that another station transmits. It is not built yet,
// so it is off and a remote transmission locks nothing. Replace with the real interlock.
#pragma once

void INTERLOCK_readSettings();
void INTERLOCK_resetSettings();
// [Interlock] InterlockEnabled.
int INTERLOCK_isEnabled();
// Another station reports transmitting on band and mode with its priority.
void INTERLOCK_onRemoteTransmit(const char* ownStation, const char* station, int band, int mode, int priority);
// Another station of the network holds the transmit lock (never, until the interlock is
// built); whether this station may transmit; whether tuning is blocked too.
int INTERLOCK_isLocked();
int INTERLOCK_canTransmit();
int INTERLOCK_isBlockTune();
// Shows the locked message in the entry window's status line: the string-table text of the
// id, or "Locked: another station is transmitting" for 0.
void INTERLOCK_showLockedMessage(unsigned messageId);
