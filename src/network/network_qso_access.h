// Sending a stored or changed QSO to the other computers of the station. The network
// transport is not part of the build yet: until it is nothing is sent. The network
// subsystem replaces this file.
#pragma once

struct tagQSO_v4;

// old null or without a callsign: a new QSO; else an update of old.
void NETWORK_sendQso(const tagQSO_v4* old, const tagQSO_v4* qso, int flags);
