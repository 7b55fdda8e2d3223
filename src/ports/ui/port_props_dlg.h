// The dialogs that edit one port for the interface setup: a serial port of the port table
// (local, or a network port with its RFC 2217 host and TCP port), the parallel port's
// output functions, and the band-data pin table with the 60 m code. They work on the
// caller's copies and write nothing to the settings.
#pragma once
#include "foundation/ui/extended_dialog.h"
#include "ports/ports_config.h"

#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CComPortPropertyDlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 225,
        IDC_BAUD = 1138, IDC_DATA_BITS = 1139, IDC_PARITY = 1140, IDC_STOP_BITS = 1141, IDC_DTR = 1143,
        IDC_RTS = 1147, IDC_ACTIVE_WITH = 1148, IDC_RECOMMENDED = 1405, IDC_DEVICE = 1149,
    };
    // `index` is the port number less 1; `settingsWord` the recommended settings (0: none);
    // `modelIndex` the radio model's list position for kinds 3 and 4. `device`, for a local
    // port, is the device path the port stands for: the dialog offers the machine's serial
    // devices for it and OK stores the one chosen there.
    CComPortPropertyDlg(tagINTERFACES_CONFIG* config, int index, int kind, int settingsWord, int modelIndex,
                        bool network, QWidget* parent = nullptr, std::string* device = nullptr);

    QComboBox* List(int id) const;
    QPushButton* Recommended() const { return m_recommended; }
    QLineEdit* Host() const { return m_host; }
    QLineEdit* TcpPort() const { return m_tcpPort; }

    // Whether a host name resolves; name resolution by default. Returns the previous one.
    using HostResolver = std::function<bool(const std::string& host)>;
    static HostResolver SetHostResolver(HostResolver resolver);

public slots:
    void accept() override;

private:
    void applyRecommended();
    void updateActiveWith();

    tagINTERFACES_CONFIG* m_config;
    int m_index;
    int m_settingsWord;
    std::string* m_device = nullptr;
    QPushButton* m_recommended = nullptr;
    QLineEdit* m_host = nullptr;
    QLineEdit* m_tcpPort = nullptr;
};

class CLptPropertyDlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 303,
        IDC_ADDRESS = 1296, IDC_DVK = 1144, IDC_DVK_STOP = 1297, IDC_BAND_DATA = 1301, IDC_RADIO1 = 1298,
        IDC_RADIO2 = 1300, IDC_ACTIVE_RADIO = 1302, IDC_CW_PTT = 1306, IDC_EXTENDED_DVK = 1145, IDC_STEREO = 1304,
        IDC_PIN9 = 1299, IDC_PIN5 = 1305, IDC_HEADPHONES = 1303, IDC_YAESU = 1783, IDC_VHF = 1784,
        IDC_PINS_MAPPING = 1785,
    };
    // The caller passes the LPT number for the caption and the base address as text.
    CLptPropertyDlg(int lptNumber, const std::string& addressText, const tagLPT_SETTINGS& settings,
                    QWidget* parent = nullptr);

    // The thirteen fields as edited (valid after OK).
    const tagLPT_SETTINGS& Settings() const { return m_settings; }
    QLineEdit* Address() const { return m_address; }
    QCheckBox* Check(int id) const;
    QRadioButton* Radio(int id) const;
    QPushButton* PinsMapping() const { return m_pinsMapping; }

public slots:
    void accept() override;

private:
    void updateEnabling();

    tagLPT_SETTINGS m_settings;
    QLineEdit* m_address = nullptr;
    QPushButton* m_pinsMapping = nullptr;
};

class CBandDataDlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum : int { IDD = 524, IDC_60M = 1786 };
    explicit CBandDataDlg(int code60m, QWidget* parent = nullptr);

    int Choice() const;
    QComboBox* List() const { return m_list; }
    // The pin table as shown: one line per band, "160m  L L L H".
    QString TableText() const;

private:
    QComboBox* m_list = nullptr;
    QString m_table;
};
