// CLastError: the program's one way to tell the user that a system call failed. Built on
// the stack right after the failing call (it captures errno at once), then shown with a
// first line naming the function and what failed and a last line naming the file.
#pragma once
#include <string>

class CLastError {
public:
    // Captures the calling thread's errno; build it before any other system call.
    CLastError();
    ~CLastError() = default;

    // Sets the text from the code: the system's description followed by a line end, or
    // "Error %i occurred (no further info)" when the system has none.
    void FormatText();

    // Shows "first line\n" + text + "\nlast line" (each line only when given) in a message
    // box titled with the program's name; style is the message-box flags (0: OK only).
    // Returns the button pressed.
    int Show(const char* firstLine, const char* lastLine, unsigned style = 0) const;
    // The same with the first line taken from the string table (an id without a text
    // gives an empty first line).
    int Show(unsigned firstLineId, const char* lastLine, unsigned style = 0) const;

    unsigned GetCode() const { return m_code; }
    const std::string& GetText() const { return m_text; }

private:
    unsigned m_code;
    std::string m_text;
};
