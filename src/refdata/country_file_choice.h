// The country file a log without a file of its contest reads, as the CtyFile setting
// counts it (0 CTY.DAT, 1 CTY_QX.DAT, 2 CTY_QX_MOD.DAT): the chosen one, or the next
// simpler one present when it is missing.
#pragma once

int CTY_getFileChoiceInUse();
