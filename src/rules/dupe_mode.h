// The mode under which the dupe sheet files a QSO: its own, unless the contest counts a
// station once per group of modes (ARRL Field Day: CW, phone, digital).
#pragma once

int RULES_getDupeMode(int mode);
