/*
 * Steers an azimuth and an elevation rotator with text commands passed to a replaceable transport,
 * and publishes the positions read back through it. Construction loads the settings and makes one
 * connection attempt; after that RequestPosition either counts down to the next quiet attempt or
 * polls the active rotators. Network orders and manual turns use the same transport and send
 * nothing while m_connected is false. A read that fails during polling drops the connection and
 * puts the controller back in the retry state.
 */
#include "rotators/rci_se.h"

#include "rotators/controller_list.h"
#include "rotators/rot_app.h"

#include <cstdio>
#include <cstdlib>

namespace {

const char* const kService = "ARSWIN";
const char* const kTopic = "RCI";
const char* const kItem = "AZIMUTH";

// Manual rotation codes of "AR:%d": [rotator 1 azimuth, rotator 2 elevation][stop, direction 1, direction 2].
const int kTurnCodes[2][3] = {{0, 4, 2}, {7, 6, 8}};

} // namespace

bool CDDE::Connect(const char*, const char*)
{
    return false;
}

void CDDE::Disconnect() {}

bool CDDE::Transact(const char*, const char*, std::string*)
{
    return false;
}

// The order of steps matters: LoadSettings decides which rotators are active and makes the
// readouts, and Connect uses both. A null dde is replaced by the base transport, so m_dde can be
// called without a test.
CControllersMngRciSe::CControllersMngRciSe(int controller, IRotatorHost& host, std::unique_ptr<CDDE> dde)
    : CControllersMngGeneric(controller, host), m_dde(dde ? std::move(dde) : std::make_unique<CDDE>())
{
    // The messages name the controller: the name it has in the Controllers menu.
    ROT_getControllerName(controller, m_name);
    LoadSettings();
    m_connected = false;
    Connect(false);
}

CControllersMngRciSe::~CControllersMngRciSe()
{
    if (m_connected) {
        m_dde->Disconnect();
        m_host.LogText(0, "\nARSWIN: DDE connection closed with " + m_name + ".");
    }
    SaveAndDropReadout(1, m_azReadout);
    SaveAndDropReadout(2, m_elReadout);
}

void CControllersMngRciSe::LoadSettings()
{
    LoadRotator(1, m_azimuth);
    LoadRotator(2, m_elevation);
    for (ROT_ROTATOR_SETTINGS* r : {&m_azimuth, &m_elevation}) {
        if (r->active)
            CheckRotatorName(r->name);
        // An inactive rotator is not shown; this must be settled before the readouts are made from
        // the same settings.
        r->show = r->show && r->active;
    }
    m_azReadout = MakeRotatorReadout(m_azimuth);
    m_elReadout = MakeRotatorReadout(m_elevation);
}

void CControllersMngRciSe::PostLink(int state)
{
    for (IRotatorReadout* r : {m_azReadout.get(), m_elReadout.get()})
        if (r)
            r->Update(IRotatorReadout::UPDATE_LINK, state);
}

// The position is written only when the transaction succeeds. A reply of RA:123 gives 123; a reply
// of three characters or fewer gives 0 and still counts as success.
bool CControllersMngRciSe::ReadPosition(int r, int& position)
{
    std::string reply;
    if (!m_dde->Transact(r == 1 ? "RA:" : "RE:", kItem, &reply))
        return false;
    // The reply's first three characters echo the request.
    position = reply.size() > 3 ? std::atoi(reply.c_str() + 3) : 0;
    return true;
}

// Success publishes each active rotator's position at once; failure arms the countdown that
// RequestPosition runs down. With quiet set, a failed attempt touches neither the log nor the
// readouts, so periodic retries do not repeat the message.
void CControllersMngRciSe::Connect(bool quiet)
{
    if (m_dde->Connect(kService, kTopic)) {
        m_host.LogText(0, "\nARSWIN: DDE connection established with " + m_name + "!");
        m_connected = true;
        char text[64];
        for (int r = 1; r <= 2; ++r) {
            if (!Rotator(r).active)
                continue;
            int position = 0;
            ReadPosition(r, position);
            if (r == 1) {
                m_lastAzimuth = position;
                std::snprintf(text, sizeof text, "\n        Az=%03d", position);
            } else {
                m_lastElevation = position;
                std::snprintf(text, sizeof text, "%sEl=%03d", m_azimuth.active ? " " : "\n        ", position);
            }
            m_host.LogText(0, text);
            if (IRotatorReadout* readout = r == 1 ? m_azReadout.get() : m_elReadout.get()) {
                readout->Update(IRotatorReadout::UPDATE_POSITION, position * 10);
                readout->Update(IRotatorReadout::UPDATE_LINK, 1);
            }
            SendRotatorStatus(r, position);
        }
        return;
    }
    m_connected = false;
    m_retryCountdown = RETRY_PERIOD;
    if (!quiet) {
        m_host.LogText(0, "\nARSWIN: can't establish DDE connection with " + m_name);
        m_host.LogText(0, "\n        Is ARSWIN running?");
        PostLink(0);
    }
}

// The guard on m_connected makes a repeated call harmless, so one loss gives one log message and
// one countdown.
void CControllersMngRciSe::OnConnectionLost()
{
    if (!m_connected)
        return;
    m_connected = false;
    m_dde->Disconnect();
    m_host.LogText(0, "\nARSWIN: lost DDE connection with " + m_name + " :-(");
    m_retryCountdown = RETRY_PERIOD;
    PostLink(0);
}

void CControllersMngRciSe::RequestPosition()
{
    if (!m_connected) {
        // The countdown is in calls, not in time: set to 5, it reaches 0 on the fifth call.
        if (--m_retryCountdown <= 0) {
            m_retryCountdown = RETRY_PERIOD;
            Connect(true);
        }
        return;
    }
    // Asked once, ahead of the loop, so that both rotators act on the same answer; when set,
    // unchanged positions are published too.
    const int due = IsRefreshDue(0);
    for (int r = 1; r <= 2; ++r) {
        if (!Rotator(r).active)
            continue;
        int position = 0;
        if (!ReadPosition(r, position)) {
            OnConnectionLost();
            return;
        }
        int& last = r == 1 ? m_lastAzimuth : m_lastElevation;
        if (position != last || due) {
            last = position;
            if (IRotatorReadout* readout = r == 1 ? m_azReadout.get() : m_elReadout.get())
                readout->Update(IRotatorReadout::UPDATE_POSITION, position * 10);
            SendRotatorStatus(r, position);
        }
    }
}

void CControllersMngRciSe::SendRotatorStatus(int rotator, int position)
{
    const ROT_ROTATOR_SETTINGS& r = Rotator(rotator);
    SendStatusLines(r.antennas, r.groupName, r.name, r.globalOffset, position);
}

bool CControllersMngRciSe::SendTarget(int r, int target)
{
    const ROT_ROTATOR_SETTINGS& rotator = Rotator(r);
    target = ROT_applyLimits(rotator.limitStart, rotator.limitStop, target);
    char command[32];
    std::snprintf(command, sizeof command, r == 1 ? "GA:%d" : "GE:%d", target);
    // Without ARSWIN the rotator does not turn: the log pane does not say it does.
    if (!m_connected || !m_dde->Transact(command, kItem, nullptr))
        return false;
    char text[300];
    std::snprintf(text, sizeof text, "\nARSWIN: Set %s rotator to: %03d", rotator.name.c_str(), target);
    m_host.LogText(0, text);
    return true;
}

// Finds a target for each rotator, then sends what was found. A target left at -1 means the order
// does not concern that rotator. Index 0 of both arrays is unused so that r indexes them directly.
// The result is 1 even when both rotators took the order.
int CControllersMngRciSe::OnNetworkOrder(ROT_ORDER order)
{
    int angle[3] = {0, 0, 0};
    int target[3] = {-1, -1, -1};
    // The rotator's own offset is taken out of the heading: 10 with an offset of 30 gives -20,
    // normalized to 340.
    for (int r = 1; r <= 2; ++r)
        angle[r] = ROT_normalizeAngle(order.azimuth - ROT_validAngleOrZero(Rotator(r).globalOffset));
    switch (order.kind) {
    case ROT_ORDER::KIND_AUTO:
        for (int i = 0; i < ANTENNAS; ++i) {
            for (int r = 1; r <= 2; ++r) {
                const ROT_ANTENNA& a = Rotator(r).antennas[i];
                if (a.band != order.band || a.name.empty())
                    continue;
                // Mode 1 also requires the antenna's range to cover the angle, bounds included;
                // otherwise the band match is enough. When several antennas of a rotator qualify,
                // the last one sets the target.
                if (order.mode == 1 && !ROT_isInRange(a.rangeStart, a.rangeStop, angle[r], false))
                    continue;
                target[r] = angle[r] - (ROT_isAngleValid(a.offset) && a.offset > 0 ? a.offset : 0);
            }
        }
        break;
    case ROT_ORDER::KIND_GROUP:
    case ROT_ORDER::KIND_ROTATOR:
        // An empty name would match every rotator without a group or a name.
        for (int r = 1; r <= 2; ++r) {
            const std::string& name = order.kind == ROT_ORDER::KIND_GROUP ? Rotator(r).groupName : Rotator(r).name;
            if (!order.target.empty() && name == order.target)
                target[r] = angle[r];
        }
        break;
    case ROT_ORDER::KIND_ANTENNA:
        for (int r = 1; r <= 2; ++r)
            for (const ROT_ANTENNA& a : Rotator(r).antennas)
                if (!a.name.empty() && a.name == order.target)
                    target[r] = angle[r] - ROT_validAngleOrZero(a.offset);
        break;
    default:
        break;
    }
    int sent = 0;
    for (int r = 1; r <= 2; ++r) {
        if (target[r] >= 0 && SendTarget(r, target[r]))
            ++sent;
    }
    return sent > 0 ? 1 : 0;
}

// A stop ignores direction, while a start needs 1 or 2 because the value indexes kTurnCodes.
// Starting azimuth in direction 1 pokes AR:4; stopping elevation pokes AR:7. If both rotators have
// the same name, azimuth takes the command.
void CControllersMngRciSe::ManualRotate(const std::string& rotatorName, int direction, int start)
{
    int r = rotatorName == m_azimuth.name ? 1 : (rotatorName == m_elevation.name ? 2 : 0);
    if (r == 0 || (start && direction != 1 && direction != 2))
        return;
    char command[32];
    std::snprintf(command, sizeof command, "AR:%d", kTurnCodes[r - 1][start ? direction : 0]);
    if (m_connected)
        m_dde->Transact(command, kItem, nullptr);
}

void CControllersMngRciSe::ShowControllerWindow(const void* after)
{
    for (IRotatorReadout* r : {m_azReadout.get(), m_elReadout.get()})
        if (r)
            r->StackBehind(after);
}
