// Minimal service of the QTC store for the rule sets until the store lands: the number of
// QTC lines exchanged on a band. No store exists yet, so no line has been exchanged.
#pragma once

int QTC_getBandCount(int band);
