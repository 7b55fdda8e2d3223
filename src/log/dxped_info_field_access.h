// Minimal service of the entry line for the DXpedition rules until the entry line lands:
// whether the DXpedition information field is shown. No entry line shows it yet.
#pragma once

int LOG_isDxpedInfoFieldShown();
