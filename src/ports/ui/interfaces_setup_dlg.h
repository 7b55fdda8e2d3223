// The interface setup: device kind and line settings of each of the 42 ports (12 rows
// over a scroll bar), the parallel port, the PTT ON delay and keying compensation, the
// LAN, the sound-card voice keyer and the two transceivers with their polling. It works on
// its own copy of the port table; OK checks the whole set-up for conflicts and writes it
// only when every check passes.
#pragma once
#include "foundation/ui/extended_dialog.h"
#include "ports/ports_config.h"

#include <array>
#include <memory>
#include <string>

class QCheckBox;
class QLabel;
class QComboBox;
class QLineEdit;
class QPushButton;
class QScrollBar;

class CInterfaceSetupDlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 205,
        ROWS = 12,
        MAX_OFFSET = PORT_COUNT - ROWS,
        IDC_SCROLL = 1747, IDC_LPT = 1082, IDC_LPT_CONFIGURE = 1138, IDC_PTT_DELAY = 1189, IDC_COMPENSATION = 1190,
        IDC_LAN = 1071, IDC_BROADCAST = 1070, IDC_BROADCAST_DEFAULT = 5, IDC_UDP_PORT = 1121, IDC_UDP_DEFAULT = 1074,
        IDC_ADVANCED = 1472, IDC_SOUND_CARD = 1089, IDC_SOUND_DEVICE = 1390, IDC_MUTE_PLAYING = 1420,
        IDC_MUTE_NOT_PLAYING = 1421, IDC_MODEL1 = 1113, IDC_DONT_POLL1 = 1090, IDC_CIV1 = 1092, IDC_POLLING1 = 1114,
        IDC_MODEL2 = 1115, IDC_DONT_POLL2 = 1091, IDC_CIV2 = 1094, IDC_POLLING2 = 1117,
    };
    static const int ROW_CHECK_IDS[ROWS], ROW_KIND_IDS[ROWS], ROW_SUMMARY_IDS[ROWS], ROW_CONFIGURE_IDS[ROWS];

    explicit CInterfaceSetupDlg(QWidget* parent = nullptr);
    ~CInterfaceSetupDlg() override;

    // Controls by their ids.
    QCheckBox* Check(int id) const;
    QComboBox* List(int id) const;
    QLineEdit* Edit(int id) const;
    QPushButton* Button(int id) const;
    QScrollBar* ScrollBar() const { return m_scroll; }
    // The device column of a row: the device's name, "missing" when it is not plugged in.
    QLabel* DeviceLabel(int row) const;
    // The device path local port n stands for, as the dialog would write it.
    const std::string& Device(int port) const { return m_devices[size_t(port)]; }
    int Offset() const { return m_offset; }
    const tagINTERFACES_CONFIG& Config() const { return *m_config; }

    // "%s %s-%c-%s %s %s": 9600 8-N-1 HS HS.
    static std::string FormatSummary(const tagINTERFACES_CONFIG& config, int index);
    // The recommended settings word for a kind (the radio kinds take the model's word).
    static int RecommendedWord(int kind, int modelIndex);

public slots:
    void accept() override;

private:
    void showRows();
    void storeKinds();
    void updateAdvanced();
    void updateCivControls(int radio);
    void configurePort(int row);
    void configureLpt();
    bool deviceThere(int port) const;
    // A device of the machine that no local port stands for yet, or empty.
    std::string freeDevice() const;
    bool transferFields();
    bool checkConfiguration();
    void writeConfiguration();

    std::unique_ptr<tagINTERFACES_CONFIG> m_config;
    // By port number 1..32: the device each stands for (written to "SerialDevices" at OK
    // when changed), and as stored.
    std::array<std::string, LOCAL_PORT_COUNT + 1> m_devices, m_storedDevices;
    int m_offset = 0;
    bool m_showing = false;
    QScrollBar* m_scroll = nullptr;
};
