// CControllersMngGeneric: one configured rotator controller. The base owns what every
// driver shares: the settings and antenna table of its rotator, the serial port and the
// reply buffer, the readout window, turning an azimuth order into a rotator angle, the
// per-antenna status lines and the link-alive rule. Drivers add the wire protocol.
#pragma once
#include "ports/byte_buffer.h"
#include "rotators/rot_utils.h"
#include "rotators/serial_line.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CControllersMngGeneric;

// A controller's readout window, as the controller sees it.
class IRotatorReadout {
public:
    enum { UPDATE_POSITION = 1, UPDATE_LINK = 2 };
    virtual ~IRotatorReadout() = default;
    // Position in tenths of a degree (UPDATE_POSITION) or the link state 1/0 (UPDATE_LINK).
    virtual void Update(int what, int value) = 0;
    // Added to every position the readout shows.
    virtual void SetGlobalOffset(int offset) = 0;
    // Left and top of the window, kept for the next run.
    virtual void GetPlace(int& x, int& y) = 0;
    // Re-stacks the window directly behind `after` without activating it, or on top of all
    // when `after` is null; neither moves, sizes nor shows it.
    virtual void StackBehind(const void* after) = 0;
};

// What a controller needs of the main dialog that owns it.
class IRotatorHost {
public:
    virtual ~IRotatorHost() = default;
    // A text for the log pane in the colour given (0 normal).
    virtual void LogText(int colour, const std::string& text) = 0;
    // One antenna's status line, to be reported as "READAZIMUTH:".
    virtual void StatusLine(const std::string& line) = 0;
    // Makes and shows the readout window of the controller's rotator at x,y; null when
    // none can be made.
    virtual std::unique_ptr<IRotatorReadout> MakeReadout(int controller, const std::string& rotatorName,
                                                         CControllersMngGeneric& owner, int x, int y) = 0;
    // The largest window size the screen tracks.
    virtual void MaxTrackSize(int& width, int& height) = 0;
    // Seconds of the system clock.
    virtual int64_t Now();
};

// One rotator's entries of section "Controller%dRotator%d".
struct ROT_ROTATOR_SETTINGS {
    int active = 1; // IsActive: read for the two-rotator RCI SE only
    int show = 1;
    std::string place;  // "x,y" of its readout window
    std::string name;
    std::string groupName; // the display name of its group, empty for none
    int comPort = 0;
    int limitStart = -1;
    int limitStop = -1;
    int globalOffset = ROT_noOffset;
    ROT_ANTENNA antennas[10];
};

// The logger refuses READAZIMUTH: reports whose rotator name is longer than this.
constexpr size_t ROT_MAX_ROTATOR_NAME = 12;

// An azimuth order as the main dialog hands it to every controller.
struct ROT_ORDER {
    enum { KIND_AUTO = 1, KIND_GROUP = 2, KIND_ROTATOR = 3, KIND_ANTENNA = 4, KIND_ALL = 5 };
    int mode = 0;    // AUTO: 1 first pass (bearing ranges count), 2 second pass; else 0
    int kind = 0;
    std::string target;
    int band = 0;    // the target word read as a number (AUTO)
    int azimuth = 0; // true bearing, degrees
};

class CControllersMngGeneric {
public:
    static constexpr int ANTENNAS = 10;
    static constexpr int MAX_REPLY = 1023;

    CControllersMngGeneric(int controller, IRotatorHost& host);
    virtual ~CControllersMngGeneric();
    CControllersMngGeneric(const CControllersMngGeneric&) = delete;
    CControllersMngGeneric& operator=(const CControllersMngGeneric&) = delete;

    // Sends the go-to command for a rotator angle in whole degrees.
    virtual void GoToAzimuth(int angle) {}
    // Every 200 ms: moves what the port has received into the reply buffer; drivers then
    // parse it.
    virtual void ReadReplies();
    // Direction 1 clockwise, 2 counter-clockwise; start 1 starts turning, 0 stops.
    virtual void ManualRotate(const std::string& rotatorName, int direction, int start) {}
    // 1 when this controller took the order.
    virtual int OnNetworkOrder(ROT_ORDER order);
    // A go-to still waiting for the line is dropped (the operator turns the rotator by hand).
    void CancelPendingTurn() { m_pendingTurn = -1; }
    virtual void ShowControllerWindow(const void* after);
    // Every 1000 ms: sends the position query.
    virtual void RequestPosition() {}

    void LoadSettings();
    void OpenPort(bool quiet);
    // A negative length sends text up to its terminating zero.
    void SendCommand(const void* text, int length);
    // One status line per named antenna for a rotator position in whole degrees.
    void SendStatus(int controller, int position);
    // With arm set the next parsed position is re-reported; otherwise 1 when 15 s have
    // passed since the last forced report.
    int IsRefreshDue(int arm);

    int ControllerNumber() const { return m_controller; }
    int ComPort() const { return m_comPort; }
    const std::string& RotatorName() const { return m_rotatorName; }
    const std::string& GroupName() const { return m_groupName; }
    int LastPosition() const { return m_lastPosition; }
    bool HasPort() const { return m_port != nullptr; }
    IRotatorReadout* Readout() const { return m_readout.get(); }
    const ROT_ANTENNA& Antenna(int i) const { return m_antennas[i]; }
    int RotationLimitStart() const { return m_limitStart; }
    int RotationLimitStop() const { return m_limitStop; }
    int GlobalOffset() const { return m_globalOffset; }

protected:
    // Reads rotator r of this controller.
    void LoadRotator(int r, ROT_ROTATOR_SETTINGS& settings);
    // A rotator name the logger would refuse is reported in the log pane.
    void CheckRotatorName(const std::string& name);
    // The readout of a rotator to be shown, placed from its saved place; null when not shown.
    std::unique_ptr<IRotatorReadout> MakeRotatorReadout(const ROT_ROTATOR_SETTINGS& settings);
    // Writes a readout's place to rotator r's section and destroys it.
    void SaveAndDropReadout(int r, std::unique_ptr<IRotatorReadout>& readout);
    // One status line per named antenna of a rotator at a position in whole degrees.
    void SendStatusLines(const ROT_ANTENNA* antennas, const std::string& group, const std::string& rotator,
                         int globalOffset, int position);

    // Goes to the angle now when the line has nothing left to send, else at the tick that
    // finds it empty: orders faster than the line keep only the newest angle.
    void TurnTo(int angle);

    // The reply-handling skeleton of the serial drivers, built on the hooks below.
    void ReadSerialReplies();
    void SetRetryPeriod(int period);
    // Called after every attempt to open the port.
    virtual void OnPortOpenAttempt() {}

    // Where the first reply in bytes ends: returns the reply's length without its end
    // marker and sets `take` to the bytes to remove, or returns -1 when no reply is whole.
    virtual int FindReplyEnd(const uint8_t* bytes, int count, int& take) { return -1; }
    // The position a reply carries, in the driver's unit.
    virtual bool ParseReply(const uint8_t* reply, int length, int& position) { return false; }
    // 10 when positions are in tenths of a degree.
    virtual int PositionScale() const { return 1; }
    // Seconds without a valid reply after which the link counts as lost.
    virtual int LinkSeconds() const { return 3; }
    // Whether one ReadReplies call handles every whole reply, not just one.
    virtual bool TakesAllReplies() const { return false; }
    // A new position, or an unchanged one re-reported, has been sent out.
    virtual void OnPositionReported(int position) {}

    IRotatorHost& m_host;
    int m_retryCountdown = 5;
    int m_retryPeriod = 5;
    int64_t m_lastReplyTime = 0;
    std::unique_ptr<IRotatorReadout> m_readout;
    int m_lastPosition = 0;
    // The newest go-to angle not yet sent because the line still had output to send; -1 none.
    int m_pendingTurn = -1;
    CBuffer m_replies;
    int m_rtsMode = 0;
    int m_stopBits = 0;
    int m_parity = 0;
    int m_byteSize = 3;
    int m_baud = 9600;
    std::unique_ptr<CSerialLine> m_port;
    int m_showReadout = 1;
    int m_limitStop = -1;
    int m_limitStart = -1;
    int m_globalOffset = ROT_noOffset;
    std::string m_name;
    std::string m_groupName;
    std::string m_rotatorName;
    ROT_ANTENNA m_antennas[ANTENNAS];
    int64_t m_lastForcedStatus = 0;
    int m_controller = 0;
    int m_comPort = 0;
    // Why the port last failed to open (0: it opened, or was never tried).
    int m_openError = 0;
};

// Whether an angle (0..359) lies within rotation limits start..stop. Limits that span the
// whole scale up to 360 are taken as written; others as ROT_isInRange takes them.
bool ROT_limitsContain(int start, int stop, int angle);
// A target outside limits start..stop becomes the nearer limit (the stop limit on a tie);
// limits that are not set, or whose start is not below their stop, leave it alone.
int ROT_applyLimits(int start, int stop, int target);

// Hands an order to every controller, as the main dialog does: an AUTO order goes first
// in mode 1 (only antennas whose bearing range holds the angle) and, when no controller
// took it, again in mode 2. Returns how many controllers took it.
int ROT_sendOrder(const std::vector<CControllersMngGeneric*>& controllers, ROT_ORDER order);
