/*
 * Answers each interlock question with a fixed value: not enabled, not locked, free to transmit,
 * tuning not blocked. Only the locked message does any work, sending its text to the network
 * status slot.
 */
#include "ports/interlock_access.h"

#include "foundation/frame_status_text_access.h"
#include "foundation/string_table.h"

void INTERLOCK_readSettings() {}
void INTERLOCK_resetSettings() {}
int INTERLOCK_isEnabled() { return 0; }
void INTERLOCK_onRemoteTransmit(const char*, const char*, int, int, int) {}
int INTERLOCK_isLocked() { return 0; }
int INTERLOCK_canTransmit() { return 1; }
int INTERLOCK_isBlockTune() { return 0; }

void INTERLOCK_showLockedMessage(unsigned messageId)
{
    const std::string text = messageId ? APP_string(messageId) : std::string("Locked: another station is transmitting");
    FRAME_setStatusText(QX_STATUS_SLOT_NETWORK, text);
}
