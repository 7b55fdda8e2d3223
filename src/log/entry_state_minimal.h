// The entry-line state and the exchange guesser that the N+1 window reads.
#pragma once
#include "log/entry/entry_keys.h"
#include "log/exchange_guess.h"
#include "log/log_recount.h"
