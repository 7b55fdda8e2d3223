// The model factory of the text CAT families: the Kenwood-style drivers (Kenwood, Elecraft
// K2/K3/K4, FlexRadio SDR-1000), the Flex 6000 and the newer Yaesus.
#pragma once

class CRadioGeneric;

// A new driver of that model id, or null when the model is not one of these families.
CRadioGeneric* RADIO_makeTextCatDriver(int modelId);
