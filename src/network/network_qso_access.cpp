/*
 * The body is empty: no argument is read, so null pointers are accepted.
 */
#include "network/network_qso_access.h"

void NETWORK_sendQso(const tagQSO_v4*, const tagQSO_v4*, int) {}
