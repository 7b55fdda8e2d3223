// QxCom: the rotator program's side of the logger's LAN. Its messages are the logger's own
// frames on the logger's UDP port (the frame rules and the carrier are the logger's code,
// linked from qx_lan), so the logger accepts the reports and its orders arrive here. The
// link never waits: the main dialog watches QXCOM_socket() and calls QXCOM_poll(), which
// delivers each received text on the caller's thread.
#pragma once
#include <functional>
#include <string>

// One received text: frame, checksum and the framing's escape byte removed, NUL-terminated;
// valid while the call lasts.
using QXCOM_DELIVER = std::function<void(const char* text)>;

// Stops the link; harmless when it never ran.
void QXCOM_close();
// Starts the link on UDP port `port` (every local address, shared with the logger on the
// same computer), broadcasting to `address` (dotted text; empty sends nothing). 1 when
// the socket is open; 0 with errorNumber set when it could not be opened.
int QXCOM_init(QXCOM_DELIVER deliver, const char* address, int port, int* errorNumber = nullptr);
// The socket to watch for input; -1 while the link is stopped.
int QXCOM_socket();
// Takes the frames waiting, at most a batch of them, and delivers each well-formed one;
// returns how many it delivered. A frame whose checksum is wrong is dropped.
int QXCOM_poll();
// Frames the text as one LAN message and broadcasts it. 1 when sent; 0 when the link is
// stopped, has no broadcast address, or the send failed.
int QXCOM_send(const char* text);
// 1 when the link runs but has no broadcast address to send to.
int QXCOM_hasNoAddress();
// Splits a received text in place into tokens as the logger's dispatcher does; tokens
// must have room for 32 entries. Returns the count.
int QXCOM_parse(char** tokens, char* text);
// The text escaped for use between double quotes, as the logger escapes strings; cut
// (between whole escapes) to fit a buffer of 1024 bytes.
std::string QXCOM_esc(const std::string& text);
