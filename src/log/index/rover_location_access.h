// Minimal stand-in for the log header accessor of this station's rover location until
// the log's accessors provide it: the location kept in the open log's state.
#pragma once

// This station's rover or QSO-party location (up to 4 characters); empty when none.
const char* LOG_getRoverLocation();
