// The per-user local socket of a companion program (qxRotators): where Windows finds a
// program by its window title and stops it with a posted quit message, here the program
// listens on $XDG_RUNTIME_DIR/<program>.socket. A connection proves it runs; the line
// "QUIT" asks it to end as a close of its window does.
#pragma once
#include <string>
#include <vector>

namespace platform {

// Set (to any value) in a companion's environment to start it minimised, as the logger
// starts qxRotators.
constexpr const char* COMPANION_START_MINIMIZED_ENV = "QX_START_MINIMIZED";

// $XDG_RUNTIME_DIR/<program>.socket, or /tmp/<program>-<uid>.socket without it.
std::string companionSocketPath(const char* program);

// The client side: true when a program listens on its socket; true when the quit request
// was delivered.
bool companionIsRunning(const char* program);
bool companionRequestQuit(const char* program);
// Starts the program file detached from this process (its own session, not this
// program's child), with COMPANION_START_MINIMIZED_ENV in its environment: true when it
// was started, false when it could not be run.
bool companionStart(const std::string& programFile);
// Starts a program file (arguments[0], a full path; no shell) detached as above, in the
// working folder when one is given, with extraEnv ("NAME=value") added when not null:
// true when it was started, false when it could not be run.
bool startDetached(const std::vector<std::string>& arguments, const std::string& workingFolder,
                   const char* extraEnv = nullptr);

// The program's side. Listens on the socket (a stale socket file left by a crash is
// replaced; one a running instance answers on is left alone): the listening descriptor,
// non-blocking, or -1.
int companionListen(const char* program);
// Takes the connections waiting on the listening descriptor; true when one of them asked
// the program to quit.
bool companionTakeRequests(int listenFd);
// Closes the listening descriptor and removes the socket file.
void companionStopListening(int listenFd, const char* program);

} // namespace platform
