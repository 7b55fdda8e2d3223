/*
 * Runs one rotator: an order's bearing becomes a rotator angle on its way to the serial line, and
 * replies from the line become status lines and readout updates on the way back. LoadSettings must
 * come before OpenPort, which needs the port number it reads. From then on a null m_port means
 * closed: sends are dropped, and ReadSerialReplies counts down to the next attempt. Both
 * directions share the offsets, added to a reported position and subtracted from an ordered
 * bearing. ROT_sendOrder offers one order to a whole set of controllers.
 */
#include "rotators/controller_generic.h"

#include "rotators/qxcom.h"
#include "rotators/rot_app.h"
#include "rotators/rot_utils.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

int64_t IRotatorHost::Now()
{
    return static_cast<int64_t>(std::time(nullptr));
}

bool ROT_limitsContain(int start, int stop, int angle)
{
    // Normalising would make 0-360 the single angle 0 and clamp every order to an end.
    if (start >= 0 && start < stop && stop <= 360)
        return start <= angle && angle <= stop;
    return ROT_isInRange(start, stop, angle, false);
}

int ROT_applyLimits(int start, int stop, int target)
{
    // Distance is measured along the scale, not around the circle: with limits 10 to 200, a target
    // of 355 becomes 200 (155 away) and not 10 (345 away).
    if (stop != -1 && start < stop && !ROT_limitsContain(start, stop, target))
        return std::abs(target - start) < std::abs(target - stop) ? start : stop;
    return target;
}

CControllersMngGeneric::CControllersMngGeneric(int controller, IRotatorHost& host)
    : m_host(host), m_controller(controller)
{
    // Starting from the present gives the link its full LinkSeconds before it counts as lost, and
    // puts the first forced report more than 15 s away.
    m_lastReplyTime = host.Now();
    m_lastForcedStatus = m_lastReplyTime;
}

CControllersMngGeneric::~CControllersMngGeneric()
{
    if (m_port) {
        m_port->Close();
        m_port.reset();
    }
    SaveAndDropReadout(1, m_readout);
}

void CControllersMngGeneric::SaveAndDropReadout(int r, std::unique_ptr<IRotatorReadout>& readout)
{
    if (!readout)
        return;
    int x = 0, y = 0;
    readout->GetPlace(x, y);
    char place[32];
    // The comma form is the one MakeRotatorReadout scans for; another separator would send the
    // window to 0,0 on the next run.
    std::snprintf(place, sizeof place, "%d,%d", x, y);
    RotApp().WriteProfileString(ROT_controllerRotatorSection(m_controller, r).c_str(), "Position", place);
    readout.reset();
}

void CControllersMngGeneric::SetRetryPeriod(int period)
{
    m_retryPeriod = period;
    // A port missing at start is first retried quietly one period later.
    m_retryCountdown = period;
}

void CControllersMngGeneric::LoadRotator(int r, ROT_ROTATOR_SETTINGS& settings)
{
    const CQxRotatorsApp& app = RotApp();
    const std::string section = ROT_controllerRotatorSection(m_controller, r);
    const char* s = section.c_str();
    settings.active = app.GetProfileInt(s, "IsActive", 1);
    settings.show = app.GetProfileInt(s, "ShowController", 1);
    // The default has no comma, so the "%d,%d" scan in MakeRotatorReadout fails on it and the
    // window starts at 0,0.
    app.GetProfileString(s, "Position", "0 0", settings.place);
    app.GetProfileString(s, "RotatorName", "", settings.name);
    settings.comPort = app.GetProfileInt(s, "ComPort", 0);
    int group = app.GetProfileInt(s, "AffectedGroup", 0);
    settings.groupName = group == 0 ? std::string() : ROT_groupDisplayName(group);
    settings.limitStart = app.GetProfileInt(s, "RotationLimitsStart", -1);
    settings.limitStop = app.GetProfileInt(s, "RotationLimitsStop", -1);
    settings.globalOffset = app.GetProfileInt(s, "GlobalOffset", ROT_noOffset);
    for (int i = 0; i < ANTENNAS; ++i) {
        std::string value;
        app.GetProfileString(s, ("Antenna" + std::to_string(i + 1)).c_str(), "", value);
        ROT_parseAntenna(value.c_str(), settings.antennas[i]);
    }
}

void CControllersMngGeneric::CheckRotatorName(const std::string& name)
{
    // The logger drops the reports of such a rotator without a word: say it here.
    if (name.size() > ROT_MAX_ROTATOR_NAME)
        m_host.LogText(0, "\n" + name + ": rotator names of more than 12 characters are not shown by the logger");
}

std::unique_ptr<IRotatorReadout> CControllersMngGeneric::MakeRotatorReadout(const ROT_ROTATOR_SETTINGS& settings)
{
    if (!settings.show)
        return nullptr;
    int x = 0, y = 0, width = 0, height = 0;
    m_host.MaxTrackSize(width, height);
    // At least 30 by 20 pixels must fit on the screen with 12 to spare, or the place falls back to
    // the corner. On a width of 1920 the largest x kept is 1878, as 1878 + 30 = 1908 = 1920 - 12.
    if (std::sscanf(settings.place.c_str(), "%d,%d", &x, &y) != 2 || x < 0 || y < 0 || x + 30 > width - 12 ||
        y + 20 > height - 12)
        x = y = 0;
    auto readout = m_host.MakeReadout(m_controller, settings.name, *this, x, y);
    if (readout)
        readout->SetGlobalOffset(ROT_validAngleOrZero(settings.globalOffset));
    return readout;
}

void CControllersMngGeneric::LoadSettings()
{
    ROT_ROTATOR_SETTINGS settings;
    LoadRotator(1, settings);
    CheckRotatorName(settings.name);
    m_showReadout = settings.show;
    m_rotatorName = settings.name;
    m_comPort = settings.comPort;
    m_groupName = settings.groupName;
    m_limitStart = settings.limitStart;
    m_limitStop = settings.limitStop;
    m_globalOffset = settings.globalOffset;
    for (int i = 0; i < ANTENNAS; ++i)
        m_antennas[i] = settings.antennas[i];
    // Made last, because the host is handed this controller and may ask it for the settings stored
    // above.
    m_readout = MakeRotatorReadout(settings);
}

void CControllersMngGeneric::OpenPort(bool quiet)
{
    char text[300];
    if (m_comPort <= 0) {
        // Nothing to open until the configuration names a port.
        if (!quiet) {
            std::snprintf(text, sizeof text, "\n%s: no Com Port is chosen", m_rotatorName.c_str());
            m_host.LogText(0, text);
        }
        OnPortOpenAttempt();
        return;
    }
    auto line = std::make_unique<CSerialLine>();
    if (line->Open(m_comPort, m_baud, m_byteSize, m_parity, m_stopBits, m_rtsMode)) {
        // Stored only once open, so that a failed attempt leaves m_port null and the retries go
        // on.
        m_port = std::move(line);
        m_openError = 0;
        std::snprintf(text, sizeof text, "\nCOM%d to %s: opened", m_comPort, m_rotatorName.c_str());
        m_host.LogText(0, text);
    } else {
        // The retries are quiet but for a new reason: a cable plugged in that this user may
        // not open is said, not waited for in silence.
        const int error = line->OpenError();
        if (!quiet || error != m_openError) {
            std::snprintf(text, sizeof text, "\nCOM%d to %s: failed to open", m_comPort, m_rotatorName.c_str());
            m_host.LogText(0, text);
            m_host.LogText(0, "\n        " + ROT_portOpenFailure(ROT_comDevice(m_comPort), error));
        }
        m_openError = error;
    }
    OnPortOpenAttempt();
}

void CControllersMngGeneric::SendCommand(const void* text, int length)
{
    if (!m_port || !text)
        return;
    // Counting stops at the first zero byte, so a binary command that may contain one must pass
    // its length.
    if (length < 0)
        length = static_cast<int>(std::strlen(static_cast<const char*>(text)));
    m_port->Write(text, length);
}

void CControllersMngGeneric::ReadReplies()
{
    if (!m_port)
        return;
    if (m_port->IsGone()) {
        // Said once; the port is then looked for again as one that failed to open, quietly,
        // and "opened" is said when it is back.
        char text[300];
        std::snprintf(text, sizeof text, "\nCOM%d to %s: device lost", m_comPort, m_rotatorName.c_str());
        m_host.LogText(0, text);
        m_openError = ENOENT; // what the retries will find: nothing new to say
        m_port.reset();
        m_retryCountdown = m_retryPeriod;
        return;
    }
    m_port->Flush();
    // Flush comes first, so a line it has just emptied can take the waiting turn in this same
    // tick. The exchange clears m_pendingTurn before GoToAzimuth runs, so the angle is sent once.
    if (m_pendingTurn >= 0 && m_port->PendingOutput() == 0)
        GoToAzimuth(std::exchange(m_pendingTurn, -1));
    int queued = m_port->GetQueuedCount();
    if (queued <= 0)
        return;
    uint8_t bytes[MAX_REPLY];
    int n = m_port->Read(bytes, MAX_REPLY);
    if (n > 0)
        m_replies.Append(bytes, n);
}

void CControllersMngGeneric::ShowControllerWindow(const void* after)
{
    if (m_readout)
        m_readout->StackBehind(after);
}

int CControllersMngGeneric::IsRefreshDue(int arm)
{
    int64_t now = m_host.Now();
    if (arm) {
        // With the strict comparison below, a report falls due from the next second on: armed at
        // 100, the stored 85 is overdue at 101.
        m_lastForcedStatus = now - 15;
        return 0;
    }
    if (now > m_lastForcedStatus + 15) {
        m_lastForcedStatus = now;
        return 1;
    }
    return 0;
}

void CControllersMngGeneric::SendStatus(int controller, int position)
{
    SendStatusLines(m_antennas, m_groupName, m_rotatorName, m_globalOffset, position);
}

void CControllersMngGeneric::SendStatusLines(const ROT_ANTENNA* antennas, const std::string& groupName,
                                             const std::string& rotatorName, int globalOffset, int position)
{
    const int global = ROT_validAngleOrZero(globalOffset);
    const int rotatorHeading = ROT_normalizeAngle(position + global);
    const std::string group = QXCOM_esc(groupName);
    const std::string rotator = QXCOM_esc(rotatorName);
    for (int i = 0; i < ANTENNAS; ++i) {
        const ROT_ANTENNA& antenna = antennas[i];
        if (antenna.name.empty())
            continue;
        // With position 350, antenna offset 90 and global offset 10 the antenna points to 450,
        // sent as 90, while the rotator's own heading is 360, sent as 0.
        int heading = ROT_normalizeAngle(position + ROT_validAngleOrZero(antenna.offset) + global);
        std::string name = QXCOM_esc(antenna.name);
        std::string line = "\"" + group + "\" \"" + rotator + "\" \"" + name + "\" " + std::to_string(antenna.band) +
                           " " + std::to_string(heading) + " " + std::to_string(rotatorHeading);
        m_host.StatusLine(line);
    }
}

int CControllersMngGeneric::OnNetworkOrder(ROT_ORDER order)
{
    // An empty name would match every rotator without a group or a name.
    if (order.kind != ROT_ORDER::KIND_AUTO && order.target.empty())
        return 0;
    // The reverse of SendStatusLines: bearing 90 less a global offset of 10 gives 80, and an
    // antenna offset of 90 then gives -10, that is 350. Group and rotator orders stop at the first
    // step, since they name no antenna.
    const int rotatorAngle = ROT_normalizeAngle(order.azimuth - ROT_validAngleOrZero(m_globalOffset));
    bool found = false;
    int d = 0;
    switch (order.kind) {
    case ROT_ORDER::KIND_AUTO:
        // The loop does not stop at a match, so among several matching antennas the last in the
        // table sets the angle.
        for (const ROT_ANTENNA& antenna : m_antennas) {
            if (antenna.name.empty() || antenna.band != order.band)
                continue;
            // The range is compared with the bearing less the global offset, before the antenna's
            // own offset is taken off.
            if (order.mode == 1 && !ROT_isInRange(antenna.rangeStart, antenna.rangeStop, rotatorAngle, false))
                continue;
            d = ROT_normalizeAngle(rotatorAngle - ROT_validAngleOrZero(antenna.offset));
            found = true;
        }
        break;
    case ROT_ORDER::KIND_GROUP:
        if (m_groupName == order.target) {
            d = rotatorAngle;
            found = true;
        }
        break;
    case ROT_ORDER::KIND_ROTATOR:
        if (m_rotatorName == order.target) {
            d = rotatorAngle;
            found = true;
        }
        break;
    case ROT_ORDER::KIND_ANTENNA:
        for (const ROT_ANTENNA& antenna : m_antennas) {
            if (antenna.name.empty() || antenna.name != order.target)
                continue;
            d = ROT_normalizeAngle(rotatorAngle - ROT_validAngleOrZero(antenna.offset));
            found = true;
        }
        break;
    default:
        break;
    }
    if (!found)
        return 0;
    // The limits belong to the rotator, so they apply after the offsets; the log then shows the
    // limited angle, which may differ from the one ordered.
    d = ROT_applyLimits(m_limitStart, m_limitStop, d);
    char text[300];
    std::snprintf(text, sizeof text, "\nSet %s rotator to: %03d", m_rotatorName.c_str(), d);
    m_host.LogText(0, text);
    TurnTo(d);
    return 1;
}

void CControllersMngGeneric::TurnTo(int angle)
{
    // Each newer order overwrites the waiting one: with 90, 120 and 150 ordered while output is
    // pending, only 150 is sent.
    if (m_port && m_port->PendingOutput() > 0) {
        m_pendingTurn = angle;
        return;
    }
    // Forgets an older waiting angle, which ReadReplies would otherwise send after this newer one.
    m_pendingTurn = -1;
    GoToAzimuth(angle);
}

void CControllersMngGeneric::ReadSerialReplies()
{
    // The qualified name bypasses virtual dispatch; a driver whose ReadReplies calls this method
    // would otherwise recurse without end.
    CControllersMngGeneric::ReadReplies();
    const int64_t now = m_host.Now();
    if (!m_port) {
        // Counted in calls, not seconds: with a period of 5, the port is tried on the fifth call,
        // starting with the one that found the device lost.
        if (--m_retryCountdown <= 0) {
            m_retryCountdown = m_retryPeriod;
            OpenPort(true);
        }
        return;
    }
    uint8_t bytes[MAX_REPLY];
    for (;;) {
        int count = m_replies.Peek(bytes, MAX_REPLY);
        if (count == 0)
            break;
        int take = 0;
        // A driver that returns a length must also set take to at least 1. Otherwise nothing is
        // removed, and with TakesAllReplies the loop would meet the same bytes for ever.
        int length = FindReplyEnd(bytes, count, take);
        if (length < 0) {
            if (count == MAX_REPLY) {
                // A full reply's worth without an end marker: noise, dropped.
                m_replies.Clear();
                return;
            }
            break;
        }
        m_replies.Read(bytes, take);
        int position = 0;
        if (ParseReply(bytes, length, position)) {
            // Asked before the comparison, so that a report due to movement also restarts the 15
            // s. Inside the condition it would be skipped on a change and could cause a second
            // report straight after.
            int due = IsRefreshDue(0);
            if (position != m_lastPosition || due) {
                m_lastPosition = position;
                // Status lines take whole degrees and the readout tenths: at scale 10 a position
                // of 1234 gives 123 and 1234, at scale 1 a position of 123 gives 123 and 1230.
                SendStatus(m_controller, position / PositionScale());
                if (m_readout)
                    m_readout->Update(IRotatorReadout::UPDATE_POSITION, position * 10 / PositionScale());
                OnPositionReported(position);
            }
            m_lastReplyTime = now;
        }
        if (!TakesAllReplies())
            break;
    }
    // Reached without a new reply too, which is how silence shows: with 3 seconds allowed, a reply
    // at 100 keeps the link alive through 102 and it is lost at 103.
    if (m_readout)
        m_readout->Update(IRotatorReadout::UPDATE_LINK, now - m_lastReplyTime < LinkSeconds() ? 1 : 0);
}

int ROT_sendOrder(const std::vector<CControllersMngGeneric*>& controllers, ROT_ORDER order)
{
    int taken = 0;
    order.mode = order.kind == ROT_ORDER::KIND_AUTO ? 1 : 0;
    // Every controller is asked even after one has accepted, so one order can turn several
    // rotators.
    for (CControllersMngGeneric* c : controllers)
        taken += c->OnNetworkOrder(order);
    if (taken == 0 && order.kind == ROT_ORDER::KIND_AUTO) {
        // OnNetworkOrder checks bearing ranges in mode 1 alone, so this pass accepts any antenna
        // of the band.
        order.mode = 2;
        for (CControllersMngGeneric* c : controllers)
            taken += c->OnNetworkOrder(order);
    }
    return taken;
}
