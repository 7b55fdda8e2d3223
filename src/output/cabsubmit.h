// The check-partial database's submission call. The maker's library behind it has no
// Linux build, so this is our own with the same arguments: it sends nothing and always
// answers that submission is not available, never a fake acceptance.
#pragma once
#include <cstdint>

constexpr int32_t CABSUBMIT_ACCEPTED = 200;
constexpr int CABSUBMIT_ID_WORDS = 10;

// version, client name, the client's identification words, the whole Cabrillo text, a
// buffer for the error text and its usable length. Returns 200 when the log was accepted;
// any other status leaves its reason in the buffer.
int32_t cabsubmit(int32_t version, const char* client, const uint32_t* clientId, const char* cabrillo, char* error,
                  int32_t errorLength);

// The submission call MAKELOG_scpSubmit makes; a test puts a double of its own here and
// gives back null to restore ours. Returns the previous one.
using CabSubmitFunction = int32_t (*)(int32_t, const char*, const uint32_t*, const char*, char*, int32_t);
CabSubmitFunction CABSUBMIT_setFunction(CabSubmitFunction function);
// The call in use: the test's double when one is set, else ours.
CabSubmitFunction CABSUBMIT_getFunction();
