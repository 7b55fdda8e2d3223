// The announcement's view of a spot the store keeps: what the status-line warning reads.
#pragma once
#include "app/entry_display.h"

struct tagBANDMAP_SPOT;

// Its legends are the contest's, by the kinds of multiplier the spot is new for.
tagSPOT_NOTICE ENTRY_spotNotice(const tagBANDMAP_SPOT& spot);
