// Stand-in for the prefix-multiplier tracker's per-mode option until the prefix tracker
// lands: no prefix index exists, so none is kept per mode.
#pragma once

int PREFIX_isPerMode();
