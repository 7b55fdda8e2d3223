// Handlers of the station admission, QSO exchange, time, remote-command and
// frequency-swap messages, until their modules are built: each checks only the message's
// token count and class, so a well-formed message is relayed; nothing is acted on yet.
#include "network/protocol.h"
#include "network/protocol_messages.h"

namespace {

int wellFormed(int count, int expected) { return count == expected ? 1 : 0; }

} // namespace

int PROTOCOL_receivedHello(char**, int count) { return wellFormed(count, 9); }
int PROTOCOL_receivedViolation(char**, int count) { return wellFormed(count, 5); }
int PROTOCOL_receivedFatal(char**, int count) { return wellFormed(count, 4); }
int PROTOCOL_receivedQso(char**, int count) { return wellFormed(count, 24); }
int PROTOCOL_receivedUpdQso(char**, int count) { return wellFormed(count, 28); }
int PROTOCOL_receivedTime(char**, int count) { return wellFormed(count, 4); }
int PROTOCOL_receivedNeedQso(char**, int count) { return wellFormed(count, 6); }
int PROTOCOL_receivedIHave(char**, int count) { return wellFormed(count, 8); }
int PROTOCOL_receivedRemote(char**, int count) { return wellFormed(count, 5); }
int PROTOCOL_receivedInventory(char**, int count) { return wellFormed(count, 12); }
int PROTOCOL_receivedXswap(char**, int count) { return wellFormed(count, 7); }
