// How a local port switches its DTR and RTS lines. The real driver uses the modem-control
// ioctls; pseudo-terminals carry no such lines, so tests install a driver of their own that
// records every switch.
#pragma once

class CSerialLineDriver {
public:
    enum Line { LINE_DTR, LINE_RTS };
    virtual ~CSerialLineDriver() = default;
    // Switches one line of the open device; true on success.
    virtual bool SetLine(int fd, Line line, bool on) = 0;
};

// The driver every local port uses from its next switch on. Null restores the ioctl one.
// Returns the previous driver (null for the built-in one).
CSerialLineDriver* SERIAL_setLineDriver(CSerialLineDriver* driver);
CSerialLineDriver& SERIAL_lineDriver();
