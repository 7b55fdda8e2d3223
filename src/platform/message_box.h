// Message boxes from the core. The core asks; whoever owns the screen answers.
// The UI installs a handler that shows a QMessageBox; tests install one that records
// the text and gives scripted answers. By default (and after an empty handler is
// installed) the text goes to stderr and the default button is taken, so nothing is ever
// shown nowhere in silence.
#pragma once
#include <functional>
#include <string>

namespace platform {

// Buttons and icons keep the numeric values the program's callers were written with.
enum : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    // Yes, Yes to all, No: one question of a series, which "Yes to all" answers for the
    // rest of the series. (No counterpart among the system's boxes.)
    MB_YESALLNO = 0x6,
    MB_TYPEMASK = 0xF,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_ICONMASK = 0xF0,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200,
};

enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7, IDYESTOALL = 12 };

using MessageBoxHandler = std::function<int(const std::string& text, const std::string& caption, unsigned flags)>;

// Installs the handler and returns the previous one (tests restore it); an empty handler puts
// the default back, which prints the box to the error stream and answers its default button.
MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler);
// Installs the handler only while the default answers: a handler already in place (a test's
// recorder) keeps answering.
void offerMessageBoxHandler(MessageBoxHandler handler);

// Shows a message box and returns the button chosen (IDOK, IDYES, ...). The texts are
// the program's 8-bit (Windows-1252) text. Call it from the UI thread only.
int messageBox(const std::string& text, const std::string& caption = "Quoxtera", unsigned flags = MB_OK);

// The answer a box gives when nobody can be asked: its default button.
int defaultButton(unsigned flags);

} // namespace platform
