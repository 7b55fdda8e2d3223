// The EA4TX RCI SE: one controller with an azimuth rotator (rotator 1) and an elevation
// rotator (rotator 2). Its interface is owned by the Windows program ARSWIN, which the
// controller drives as a DDE client: every order is a text poked to item "AZIMUTH" of
// service "ARSWIN", topic "RCI", and positions are requested back from the same item.
// DDE does not exist on this system, so the transport here never connects: the controller
// says so once, looks for ARSWIN quietly every 5 s and shows its readouts' link as lost.
// The order logic sits behind the transport so that it can be driven all the same.
#pragma once
#include "rotators/controller_generic.h"

#include <memory>
#include <string>

// The DDE client conversation. This system has no DDE: Connect always fails and nothing is
// ever sent. A transport that does connect derives from it.
class CDDE {
public:
    virtual ~CDDE() = default;
    // True when a conversation is open.
    virtual bool Connect(const char* service, const char* topic);
    virtual void Disconnect();
    // Pokes command (with its terminating zero) to item and, when reply is given, requests
    // the item's value into it. True when the last transaction succeeded.
    virtual bool Transact(const char* command, const char* item, std::string* reply);
};

class CControllersMngRciSe : public CControllersMngGeneric {
public:
    static constexpr int RETRY_PERIOD = 5;

    CControllersMngRciSe(int controller, IRotatorHost& host, std::unique_ptr<CDDE> dde = nullptr);
    ~CControllersMngRciSe() override;

    void ManualRotate(const std::string& rotatorName, int direction, int start) override;
    int OnNetworkOrder(ROT_ORDER order) override;
    void ShowControllerWindow(const void* after) override;
    void RequestPosition() override;
    // No serial port is ever opened.
    void ReadReplies() override {}

    void LoadSettings();
    void Connect(bool quiet);
    void OnConnectionLost();
    void SendRotatorStatus(int rotator, int position);

    bool IsConnected() const { return m_connected; }
    const ROT_ROTATOR_SETTINGS& Rotator(int r) const { return r == 2 ? m_elevation : m_azimuth; }
    IRotatorReadout* AzimuthReadout() const { return m_azReadout.get(); }
    IRotatorReadout* ElevationReadout() const { return m_elReadout.get(); }

private:
    // Reads the position of rotator r with its request text; false when the transaction failed.
    bool ReadPosition(int r, int& position);
    // Pokes the go-to command of rotator r; true when it went out.
    bool SendTarget(int r, int target);
    void PostLink(int state);

    bool m_connected = false;
    ROT_ROTATOR_SETTINGS m_azimuth;
    ROT_ROTATOR_SETTINGS m_elevation;
    std::unique_ptr<IRotatorReadout> m_azReadout;
    std::unique_ptr<IRotatorReadout> m_elReadout;
    int m_lastElevation = 0;
    int m_lastAzimuth = 0;
    std::unique_ptr<CDDE> m_dde;
};
