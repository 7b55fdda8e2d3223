/*
 * Turns rotator orders into the byte sequences of several serial controllers and decodes their
 * answers into positions. The constructors that open a port first set the baud rate where it
 * differs from the base's, load the settings and set the retry period. Orders leave through the
 * base's SendCommand, text with length -1 and binary frames with their size. Input goes from
 * ReadReplies to the base's ReadSerialReplies; for it, FindReplyEnd marks off one reply and
 * ParseReply passes that to a free parser function. A parser that returns false leaves its output
 * argument untouched.
 */
#include "rotators/serial_controllers.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint8_t kRotStx = 0x02;
constexpr uint8_t kRotCr = 0x0D;
// Closes the frames sent to the AlphaSpid as well as the replies that come from it.
constexpr uint8_t kRotSpidEnd = 0x20;
constexpr int kRotSerialRetryPeriod = 25;

bool rotIsDigit(uint8_t c)
{
    return c >= '0' && c <= '9';
}

// The decimal number of the digits from p on (at most end), as atoi would read them.
int rotLeadingNumber(const uint8_t* p, const uint8_t* end)
{
    long value = 0;
    // The bound stops the reading after at most nine significant digits: 99999999 may still grow
    // to 999999999, which fits an int. With no digit at p the result is 0, so callers test for a
    // digit first.
    while (p < end && rotIsDigit(*p) && value < 100000000)
        value = value * 10 + (*p++ - '0');
    return static_cast<int>(value);
}

// Index of the first byte `mark` in bytes, or -1.
int rotFind(const uint8_t* bytes, int count, uint8_t mark)
{
    const void* hit = std::memchr(bytes, mark, static_cast<size_t>(count));
    return hit ? static_cast<int>(static_cast<const uint8_t*>(hit) - bytes) : -1;
}

// Returns the length of the reply without its CR, while take is the number of bytes to remove, CR
// included: "+0180\r" gives 5 and take 6. Without a CR the result is -1 and take is not set.
int rotEndAtCr(const uint8_t* bytes, int count, int& take)
{
    int cr = rotFind(bytes, count, kRotCr);
    if (cr < 0)
        return -1;
    take = cr + 1;
    return cr;
}

} // namespace

// Accepts "+0180" (180) and "AZ=123" (123), with any bytes before them skipped. The first marker
// found decides: when too few digits follow it, the reply is refused and no later marker is tried.
bool ROT_parseYaesuReply(const uint8_t* reply, int length, int& degrees)
{
    const uint8_t* end = reply + length;
    for (const uint8_t* p = reply; p < end; ++p) {
        if (*p == '+') {
            // The length test must come first, as it keeps all_of from reading past the end of a
            // reply that was cut short.
            if (end - p < 5 || !std::all_of(p + 1, p + 5, rotIsDigit))
                return false;
            degrees = rotLeadingNumber(p + 1, end);
            return true;
        }
        if (end - p >= 3 && p[0] == 'A' && p[1] == 'Z' && p[2] == '=') {
            if (end - p < 6 || !std::all_of(p + 3, p + 6, rotIsDigit))
                return false;
            degrees = rotLeadingNumber(p + 3, end);
            return true;
        }
    }
    return false;
}

// The number must start at the first byte. The length test covers the empty reply that two
// semicolons in a row produce.
bool ROT_parseDcu1Reply(const uint8_t* reply, int length, int& degrees)
{
    if (length < 1 || !rotIsDigit(reply[0]))
        return false;
    degrees = rotLeadingNumber(reply, reply + length);
    return true;
}

// Reads "A,?,123" as 123; whatever follows the digits is ignored.
bool ROT_parseProsistelReply(const uint8_t* reply, int length, int& degrees)
{
    const uint8_t* p = reply;
    const uint8_t* end = reply + length;
    // Starts after the last STX, so the remains of an earlier, broken message in front of it are
    // dropped. Without an STX the reply is read from its first byte.
    for (const uint8_t* q = reply; q < end; ++q)
        if (*q == kRotStx)
            p = q + 1;
    if (end - p < 5 || std::memcmp(p, "A,?,", 4) != 0 || !rotIsDigit(p[4]))
        return false;
    degrees = rotLeadingNumber(p + 4, end);
    return true;
}

// The frame is located from its end, 'W' and ten more bytes, so noise in front of it does no harm.
bool ROT_parseAlphaSpidReply(const uint8_t* reply, int length, int& tenths)
{
    if (length < 11 || reply[length - 11] != 'W')
        return false;
    const uint8_t* h = reply + length - 10;
    // The heading comes as four digit values, not characters; anything else is noise.
    if (!std::all_of(h, h + 4, [](uint8_t v) { return v <= 9; }))
        return false;
    // The heading carries an extra 360 degrees, as in GoToAzimuth, and the remainder takes it off:
    // digits 4, 5, 0, 0 make 4500, which becomes 900 tenths or 90 degrees. A full turn reads as 0.
    tenths = (1000 * h[0] + 100 * h[1] + 10 * h[2] + h[3]) % 3600;
    return true;
}

// Finds the first "A=" that has a digit after it: "A=123.4" gives 1234 and "A=8" gives 80. Further
// decimals are cut off, not rounded, so "A=8.27" gives 82.
bool ROT_parseM2Reply(const uint8_t* reply, int length, int& tenths)
{
    const uint8_t* end = reply + length;
    for (const uint8_t* p = reply; end - p >= 3; ++p) {
        if (p[0] != 'A' || p[1] != '=' || !rotIsDigit(p[2]))
            continue;
        // Whole degrees and the first decimal, read exactly: a product in floating point
        // truncates readings such as 8.2 to 81 tenths.
        const uint8_t* q = p + 2;
        long value = 0;
        while (q < end && rotIsDigit(*q) && value < 100000000)
            value = value * 10 + (*q++ - '0');
        value *= 10;
        if (q < end && *q == '.' && q + 1 < end && rotIsDigit(q[1]))
            value += q[1] - '0';
        tenths = static_cast<int>(value);
        return true;
    }
    return false;
}

// ---- Yaesu GS-232 and K3NG ----

CControllersMngYaesu::CControllersMngYaesu(int controller, IRotatorHost& host)
    : CControllersMngYaesu(controller, host, 4800)
{
}

// The rate is an argument because the port is opened here, before the body of a derived
// constructor runs; CControllersMngK3ng could not change m_baud in time by itself.
CControllersMngYaesu::CControllersMngYaesu(int controller, IRotatorHost& host, int baud)
    : CControllersMngGeneric(controller, host)
{
    m_baud = baud;
    LoadSettings();
    SetRetryPeriod(kRotSerialRetryPeriod);
    OpenPort(false);
}

// The heading is padded to three digits: 45 goes out as "M045\r".
void CControllersMngYaesu::GoToAzimuth(int angle)
{
    char command[32];
    std::snprintf(command, sizeof command, "M%03d\r", angle);
    SendCommand(command, -1);
}

void CControllersMngYaesu::ReadReplies()
{
    ReadSerialReplies();
}

// A start of 0 stops the turn whatever the direction; otherwise 1 turns clockwise, 2
// counter-clockwise, and other values send nothing. The rotator name is not used.
void CControllersMngYaesu::ManualRotate(const std::string&, int direction, int start)
{
    if (!start)
        SendCommand("A\r", -1);
    else if (direction == 1)
        SendCommand("R\r", -1);
    else if (direction == 2)
        SendCommand("L\r", -1);
}

void CControllersMngYaesu::RequestPosition()
{
    SendCommand("C\r", -1);
}

int CControllersMngYaesu::FindReplyEnd(const uint8_t* bytes, int count, int& take)
{
    int cr = rotEndAtCr(bytes, count, take);
    // Takes a line feed along with the CR if it has already arrived. One that comes later ends up
    // at the head of the next reply, where ROT_parseYaesuReply skips it.
    if (cr >= 0 && take < count && bytes[take] == '\n')
        ++take;
    return cr;
}

bool CControllersMngYaesu::ParseReply(const uint8_t* reply, int length, int& position)
{
    return ROT_parseYaesuReply(reply, length, position);
}

CControllersMngK3ng::CControllersMngK3ng(int controller, IRotatorHost& host)
    : CControllersMngYaesu(controller, host, 9600)
{
}

// ---- Hy-Gain DCU-1 ----

CControllersMngHygainDcu1::CControllersMngHygainDcu1(int controller, IRotatorHost& host)
    : CControllersMngGeneric(controller, host)
{
    m_baud = 4800;
    LoadSettings();
    SetRetryPeriod(kRotSerialRetryPeriod);
    OpenPort(false);
    m_stepClockwise = m_stepCounterClockwise = false;
    m_stepTarget = 0;
}

// Two commands in a fixed order: AP1 gives the heading, then AM1 starts the turn towards it.
void CControllersMngHygainDcu1::GoToAzimuth(int angle)
{
    char command[32];
    std::snprintf(command, sizeof command, "AP1%03d;", angle);
    SendCommand(command, -1);
    SendCommand("AM1;", -1);
}

void CControllersMngHygainDcu1::ReadReplies()
{
    ReadSerialReplies();
}

// The turn is made of short go-to orders: this sends the first, 15 degrees from the last position
// and held within 0 to 360, and OnPositionReported sends the following ones while a step flag is
// set.
void CControllersMngHygainDcu1::ManualRotate(const std::string&, int direction, int start)
{
    if (!start) {
        SendCommand(";", -1);
        // Both flags must be cleared on a stop, or the next position near the target would set the
        // rotator moving again.
        m_stepClockwise = m_stepCounterClockwise = false;
    } else if (direction == 1) {
        m_stepClockwise = true;
        m_stepTarget = std::min(m_lastPosition + 15, 360);
        GoToAzimuth(m_stepTarget);
    } else if (direction == 2) {
        m_stepCounterClockwise = true;
        m_stepTarget = std::max(m_lastPosition - 15, 0);
        GoToAzimuth(m_stepTarget);
    }
}

void CControllersMngHygainDcu1::RequestPosition()
{
    SendCommand("AI1;", -1);
}

int CControllersMngHygainDcu1::FindReplyEnd(const uint8_t* bytes, int count, int& take)
{
    int end = rotFind(bytes, count, ';');
    if (end < 0)
        return -1;
    take = end + 1;
    return end;
}

bool CControllersMngHygainDcu1::ParseReply(const uint8_t* reply, int length, int& position)
{
    return ROT_parseDcu1Reply(reply, length, position);
}

// Moves the target on shortly before it is reached, so that the turn continues. Clockwise from 100
// the target is 115; a report of 111 is less than 5 away and makes it 126. Counter-clockwise, a
// position of 0 ends the stepping.
void CControllersMngHygainDcu1::OnPositionReported(int position)
{
    if (m_stepClockwise && std::abs(position - m_stepTarget) < 5) {
        m_stepTarget = std::min(position + 15, 360);
        GoToAzimuth(m_stepTarget);
    } else if (m_stepCounterClockwise && std::abs(position - m_stepTarget) < 5 && position > 0) {
        m_stepTarget = std::max(position - 15, 0);
        GoToAzimuth(m_stepTarget);
    }
}

// ---- Prosistel ----

CControllersMngProsistel::CControllersMngProsistel(int controller, IRotatorHost& host)
    : CControllersMngGeneric(controller, host)
{
    LoadSettings();
    SetRetryPeriod(kRotSerialRetryPeriod);
    OpenPort(false);
}

void CControllersMngProsistel::GoToAzimuth(int angle)
{
    char command[32];
    // The literal is split because a hex escape takes in all hex digits that follow: in "\x02AG"
    // the A would become part of the escape. RequestPosition splits its literal for the same
    // reason.
    std::snprintf(command, sizeof command, "\x02" "AG%03d\r", angle);
    SendCommand(command, -1);
}

void CControllersMngProsistel::ReadReplies()
{
    ReadSerialReplies();
}

// Stop and both directions are sent as go-to values. The %03d in GoToAzimuth is only a minimum
// width, so 9970 and 3600 go out with all four digits.
void CControllersMngProsistel::ManualRotate(const std::string&, int direction, int start)
{
    if (!start)
        GoToAzimuth(9970);
    else if (direction == 1)
        GoToAzimuth(3600);
    else if (direction == 2)
        GoToAzimuth(0);
}

void CControllersMngProsistel::RequestPosition()
{
    SendCommand("\x02" "A?\r", -1);
}

int CControllersMngProsistel::FindReplyEnd(const uint8_t* bytes, int count, int& take)
{
    return rotEndAtCr(bytes, count, take);
}

bool CControllersMngProsistel::ParseReply(const uint8_t* reply, int length, int& position)
{
    return ROT_parseProsistelReply(reply, length, position);
}

// ---- AlphaSpid RAK ----

CControllersMngAlphaSpidRak::CControllersMngAlphaSpidRak(int controller, IRotatorHost& host)
    : CControllersMngGeneric(controller, host)
{
    m_baud = 1200;
    LoadSettings();
    SetRetryPeriod(kRotSerialRetryPeriod);
    OpenPort(false);
}

void CControllersMngAlphaSpidRak::GoToAzimuth(int angle)
{
    char digits[16];
    // The heading is sent with 360 added, so 0 to 360 becomes 360 to 720 and fills exactly the
    // three digits copied into the frame; 90 is sent as the characters 4, 5, 0.
    std::snprintf(digits, sizeof digits, "%03ld", static_cast<long>(angle) + 360);
    // The byte before the end mark tells the frames apart: 0x2F here, 0x0F in the stop frame and
    // 0x1F in the status request.
    const uint8_t frame[13] = {'W', '0', static_cast<uint8_t>(digits[0]), static_cast<uint8_t>(digits[1]),
                               static_cast<uint8_t>(digits[2]), 0x01, 0, 0, 0, 0, 0x01, 0x2F, kRotSpidEnd};
    SendCommand(frame, sizeof frame);
}

void CControllersMngAlphaSpidRak::ReadReplies()
{
    ReadSerialReplies();
}

void CControllersMngAlphaSpidRak::ManualRotate(const std::string&, int direction, int start)
{
    if (!start) {
        const uint8_t stop[13] = {'W', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0F, kRotSpidEnd};
        // The size is passed because the frame contains zero bytes, which would end it early if it
        // were treated as text.
        SendCommand(stop, sizeof stop);
    } else if (direction == 1) {
        GoToAzimuth(360);
    } else if (direction == 2) {
        GoToAzimuth(0);
    }
}

void CControllersMngAlphaSpidRak::RequestPosition()
{
    const uint8_t status[13] = {'W', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x1F, kRotSpidEnd};
    SendCommand(status, sizeof status);
}

int CControllersMngAlphaSpidRak::FindReplyEnd(const uint8_t* bytes, int count, int& take)
{
    int end = rotFind(bytes, count, kRotSpidEnd);
    if (end < 0)
        return -1;
    take = end + 1;
    return end;
}

// Gives tenths of a degree, which goes with the PositionScale of 10; the two must change together.
bool CControllersMngAlphaSpidRak::ParseReply(const uint8_t* reply, int length, int& position)
{
    return ROT_parseAlphaSpidReply(reply, length, position);
}

// ---- M2 RC-2800PX and RC-2800P-A ----

CControllersMngM2Rc2800Px::CControllersMngM2Rc2800Px(int controller, IRotatorHost& host)
    : CControllersMngGeneric(controller, host)
{
    LoadSettings();
    SetRetryPeriod(kRotSerialRetryPeriod);
    OpenPort(false);
}

// Sends one decimal, so 90 becomes "A90.0\r".
void CControllersMngM2Rc2800Px::GoToAzimuth(int angle)
{
    char command[32];
    std::snprintf(command, sizeof command, "A%3.1f\r", static_cast<double>(angle));
    SendCommand(command, -1);
}

void CControllersMngM2Rc2800Px::ReadReplies()
{
    ReadSerialReplies();
}

void CControllersMngM2Rc2800Px::ManualRotate(const std::string&, int direction, int start)
{
    if (!start)
        SendCommand("S\r", -1);
    else if (direction == 1)
        GoToAzimuth(360);
    else if (direction == 2)
        GoToAzimuth(0);
}

bool CControllersMngM2Rc2800Px::ReplyOverdue() const
{
    return m_host.Now() - m_lastReplyTime > 2;
}

// The controller reports by itself, so it is asked only after a silence, and again at each call
// for as long as the silence lasts.
void CControllersMngM2Rc2800Px::RequestPosition()
{
    if (ReplyOverdue())
        SendCommand("A\r", -1);
}

int CControllersMngM2Rc2800Px::FindReplyEnd(const uint8_t* bytes, int count, int& take)
{
    return rotEndAtCr(bytes, count, take);
}

bool CControllersMngM2Rc2800Px::ParseReply(const uint8_t* reply, int length, int& position)
{
    return ROT_parseM2Reply(reply, length, position);
}

// The base constructor has opened the port by now, and during it virtual calls do not reach this
// class's OnPortOpenAttempt. The flag therefore has to start out false here.
CControllersMngM2Rc2800Pa::CControllersMngM2Rc2800Pa(int controller, IRotatorHost& host)
    : CControllersMngM2Rc2800Px(controller, host)
{
    m_initialised = false;
}

// The inherited ManualRotate calls this override, so turns by hand also use this form, "360\r" and
// "0\r", without the leading A.
void CControllersMngM2Rc2800Pa::GoToAzimuth(int angle)
{
    char command[32];
    std::snprintf(command, sizeof command, "%d\r", angle);
    SendCommand(command, -1);
}

// The first call after an opening sends the start-up pair and nothing else; OnPortOpenAttempt
// clears the flag, so a reopened port gets the pair again. Later calls send a bare CR, and only
// when a reply is overdue.
void CControllersMngM2Rc2800Pa::RequestPosition()
{
    if (!m_initialised) {
        SendCommand("A\r", -1);
        SendCommand("U\r", -1);
        m_initialised = true;
        return;
    }
    if (ReplyOverdue())
        SendCommand("\r", -1);
}
