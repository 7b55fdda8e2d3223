// What the interface setup and the radio manager treat apart for a radio model beyond its
// port: the traits column of ports/radio_models.h, which a reader of that column includes
// this file before.
#pragma once

enum : unsigned {
    // An Icom on CI-V: the interface setup offers CI-V transceive for it. Its driver derives
    // from CRadioCivDriver, but not every such driver is an Icom's (the Ten-Tec Omni VI).
    RADIO_TRAIT_CIV = 0x01,
    // Its CI-V address is the one set for the radio, not the model's own (CRadioIcomGeneric
    // itself).
    RADIO_TRAIT_SET_ADDRESS = 0x02,
    // Reached through rigctld over TCP (CRadioOmniRig): no COM port of its own, its link set
    // up from the radio window.
    RADIO_TRAIT_RIGCTLD = 0x04,
};
