// The amplifier frequency outputs (port kinds 13 and 14) are not part of the build yet:
// with no amplifier module no amplifier port is ever opened, so there is nothing to drain.
// The amplifier module replaces this file.
#pragma once

// Reads what arrived on the amplifier ports.
void AMP_drainPorts();
