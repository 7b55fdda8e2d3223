// The protocol's advanced settings as the port configuration edits them: which message
// classes are switched off per direction, the WAN bridgehead flag, and the external
// radio-information address. CProtocolAdvancedSettings is the toolkit-free state of the
// dialog (the two ticked class lists and the buttons that tick them); the dialog itself
// is installed by the UI and drives it. PROTOCOL_showAdvancedSettings runs the dialog and
// applies and saves what the user confirmed.
#pragma once
#include <functional>
#include <string>
#include <vector>

struct tagINTERFACES_CONFIG;

class CProtocolAdvancedSettings {
public:
    enum { IDD = 402 };
    static constexpr const char* CAPTION = "Protocol advanced settings...";
    static constexpr const char* HELP_TOPIC = "Menu:Options#Network_Protocol_Advanced_Settings";
    static constexpr int DEFAULT_RADIO_INFO_PORT = 12060;
    static constexpr size_t ADDRESS_WIDTH = 15;

    struct Item {
        int messageClass;
        std::string name;
        bool ticked;
    };
    enum List { INBOUND = 0, OUTBOUND = 1 };

    // Fills both lists from the class tables (class 0 is never offered), then ticks as
    // "Current" does.
    void Init(int bridgeHead, int radioInfo, const std::string& address, int port);

    std::vector<Item>& Items(List list) { return m_items[list]; }
    // "Protocol v%d".
    std::string VersionText() const;

    void TickAll(List list);
    void TickNone(List list);
    void Invert(List list);
    void Default();
    // Ticks every class, then unticks those the protocol has switched off now.
    void Current();
    void SilentTimeMaster();
    void SilentBackup();
    void PacketSharingOnly();
    void SilentLogRebuilding();

    // OK: false (the dialog stays open) when the port is outside 1..65535; else the
    // unticked classes of each list, in list order, become the result lists.
    bool OnOK();

    int bridgeHead = 0;
    int radioInfo = 0;
    std::string address;
    int port = DEFAULT_RADIO_INFO_PORT;
    std::vector<unsigned> disabledInbound, disabledOutbound; // results

private:
    void Tick(List list, int messageClass, bool on);

    std::vector<Item> m_items[2];
};

// The dialog: runs modally over the settings and returns 1 for OK, 0 for Cancel.
using PROTOCOL_ADVANCED_DIALOG = std::function<int(CProtocolAdvancedSettings& settings)>;
// Installed by the UI; returns the previous one.
PROTOCOL_ADVANCED_DIALOG PROTOCOL_setAdvancedSettingsDialog(PROTOCOL_ADVANCED_DIALOG dialog);

// Runs the dialog over the protocol's settings and the configuration's radio-information
// values. On OK the class lists and the bridgehead flag are applied and saved at once,
// and the radio-information values are copied into config (the caller saves it with the
// ports). Returns 1 on OK; 0 on Cancel, or when no dialog is installed (nothing changes).
int PROTOCOL_showAdvancedSettings(tagINTERFACES_CONFIG& config);
