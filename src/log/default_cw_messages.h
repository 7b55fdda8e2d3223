// The Run and S&P CW messages a new log starts with, chosen by the contest: the fixed
// slots, and the exchange slots 1 (exchange) and 2 (repeated exchange) built from the
// contest's exchange macros. Texts go through the CW message store, which keeps them in
// the log header.
#pragma once

void LOG_setDefaultRunMessages();
void LOG_setDefaultSpMessages();
// Run slot 1 = the sent report and the first macro (then the second one when given);
// slot 2 = the first macro ("$RAWSERIAL" for "$SERIAL"), then the second one.
void LOG_setExchangeMessages(const char* first, const char* second = nullptr);
