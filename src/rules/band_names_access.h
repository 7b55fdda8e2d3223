// Minimal stand-in for the rules' band and mode-category texts until the rules land: the
// constant tables that the foundation's helpers name bands and file names with.
#pragma once

// The band's name ("2KM", "160", ..., "60" for index 27). Without a rule set there is no
// default band to stand for an index above 27: such an index gives the empty text.
const char* RULES_getBandName(int band);
