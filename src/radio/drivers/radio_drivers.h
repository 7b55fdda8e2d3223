// The maker of every radio model's driver, read from the model list (ports/radio_models.h).
#pragma once

class CRadioGeneric;

// A new driver of that model id, reporting the model its row says; null for a number that
// is no row of the list.
CRadioGeneric* RADIO_makeDriver(int modelId);
