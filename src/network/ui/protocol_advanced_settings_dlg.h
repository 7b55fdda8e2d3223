// The protocol's advanced settings window over CProtocolAdvancedSettings: two ticked
// lists of message classes with their All / None / Invert buttons, the predefined
// configurations, the WAN bridgehead flag and the external radio-information address.
// Every button works on the settings object and the lists are redrawn from it.
#pragma once
#include "foundation/ui/extended_dialog.h"
#include "network/protocol_advanced_settings.h"

#include <functional>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

class CProtocolAdvancedSettingsDlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum : int {
        IDC_INBOUND = 1458, IDC_IN_ALL = 1459, IDC_IN_NONE = 1460, IDC_IN_INVERT = 1461,
        IDC_OUTBOUND = 1462, IDC_OUT_ALL = 1463, IDC_OUT_NONE = 1464, IDC_OUT_INVERT = 1465,
        IDC_DEFAULT = 1466, IDC_CURRENT = 1467, IDC_SILENT_TIME_MASTER = 1468, IDC_SILENT_BACKUP = 1469,
        IDC_PACKET_SHARING = 1470, IDC_SILENT_LOG_REBUILDING = 1471,
        IDC_BRIDGEHEAD = 1144, IDC_VERSION = 1685,
        IDC_RADIO_INFO = 1782, IDC_ADDRESS = 1788, IDC_PORT = 1789, IDC_ADDRESS_DEFAULT = 1790,
        IDC_PORT_DEFAULT = 1791,
    };

    // The settings must outlive the dialog; OK leaves the user's choices in them.
    CProtocolAdvancedSettingsDlg(CProtocolAdvancedSettings& settings, QWidget* parent = nullptr);

    QPushButton* Button(int id) const;
    QListWidget* List(CProtocolAdvancedSettings::List list) const { return m_lists[list]; }
    QCheckBox* BridgeHead() const { return m_bridgeHead; }
    QCheckBox* RadioInfo() const { return m_radioInfo; }
    QLineEdit* Address() const { return m_address; }
    QLineEdit* Port() const { return m_port; }

    // Makes PROTOCOL_showAdvancedSettings run this window.
    static void Install();

public slots:
    void accept() override;

private:
    void press(const std::function<void()>& action);
    void showTicks();
    void takeTicks();
    void enableRadioInfo();

    CProtocolAdvancedSettings& m;
    QListWidget* m_lists[2] = {};
    QCheckBox* m_bridgeHead = nullptr;
    QCheckBox* m_radioInfo = nullptr;
    QLineEdit* m_address = nullptr;
    QLineEdit* m_port = nullptr;
};
