// How a local port switches its DTR and RTS lines and reads its CTS and DSR inputs. The
// real driver uses the modem-control ioctls; pseudo-terminals carry no such lines, so tests
// install a driver of their own that records every switch (or plays the far device).
#pragma once

class CSerialLineDriver {
public:
    enum Line { LINE_DTR, LINE_RTS };
    enum Input { INPUT_CTS = 1, INPUT_DSR = 2 };
    virtual ~CSerialLineDriver() = default;
    // Switches one line of the open device; true on success.
    virtual bool SetLine(int fd, Line line, bool on) = 0;
    // The inputs of the open device that are on, as INPUT_ bits; -1 when they cannot be
    // read. The base reads them with the modem-status ioctl.
    virtual int GetInputs(int fd);
};

// The driver every local port uses from its next switch on. Null restores the ioctl one.
// Returns the previous driver (null for the built-in one).
CSerialLineDriver* SERIAL_setLineDriver(CSerialLineDriver* driver);
CSerialLineDriver& SERIAL_lineDriver();
