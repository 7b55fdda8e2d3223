// The set-up dialogs of the SO2R devices (Options menu): the EZMaster's
// channels, radios and output matrix; the microHAM devices' DVK, router and
// accessory outputs; the OTRSP box's PTT events, init string and aux outputs.
// Each reads the settings when it opens and writes them only on an accepted OK;
// a refused check keeps the dialog and the input.
#pragma once
#include "foundation/ui/extended_dialog.h"

#include <QDialog>

class CMatrixTabCtrl;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class CEZMasterPropertiesDlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 306,
        IDC_WINKEY = 1144,
        IDC_CAT1 = 1145,
        IDC_CAT2 = 1146,
        IDC_TNC = 1147,
        IDC_NOPOLL1 = 1148,
        IDC_NOPOLL2 = 1149,
        IDC_MODEL1 = 1113,
        IDC_MODEL2 = 1115,
        IDC_CHANNEL1 = 1333,
        IDC_CHANNEL2 = 1335,
        IDC_CHANNEL_TNC = 1337,
        IDC_SPEED1 = 1324,
        IDC_BITS1 = 1325,
        IDC_PARITY1 = 1326,
        IDC_STOP1 = 1327,
        IDC_SPEED2 = 1328,
        IDC_BITS2 = 1329,
        IDC_PARITY2 = 1330,
        IDC_STOP2 = 1331,
        IDC_SPEED_TNC = 1316,
        IDC_BITS_TNC = 1317,
        IDC_PARITY_TNC = 1318,
        IDC_STOP_TNC = 1319,
        IDC_MATRIX = 1310,
    };
    explicit CEZMasterPropertiesDlg(QWidget* parent = nullptr);
    QCheckBox* Check(int id) const;
    QComboBox* Combo(int id) const;
    CMatrixTabCtrl* Matrix() const { return m_matrix; }

public slots:
    void accept() override;

private:
    void applyEnabling();
    // The channel used twice and the ports already serving the same device: false keeps
    // the dialog open with nothing written.
    bool checkPorts();
    CMatrixTabCtrl* m_matrix = nullptr;
};

class CMk2rSetupDlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 411,
        IDC_DVK = 1494,
        IDC_CHECK_ROUTER = 1144,
        IDC_START_ROUTER = 1565,
        IDC_ROUTER_PATH = 1566,
        IDC_BROWSE = 1567,
        IDC_MATRIX = 1495,
    };
    explicit CMk2rSetupDlg(QWidget* parent = nullptr);
    QCheckBox* Check(int id) const;
    QLineEdit* RouterPath() const { return m_path; }
    CMatrixTabCtrl* Matrix() const { return m_matrix; }

public slots:
    void accept() override;

private:
    void browse();
    QLineEdit* m_path = nullptr;
    CMatrixTabCtrl* m_matrix = nullptr;
};

class COTRSPSetupDlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 499,
        IDC_PTT_EVENTS = 1144,
        IDC_NO_TX_CHECK = 1782,
        IDC_INIT_STRING = 1672,
        IDC_PTT_TEXT = 1710,
        IDC_MATRIX = 1495,
    };
    explicit COTRSPSetupDlg(QWidget* parent = nullptr);
    QCheckBox* Check(int id) const;
    QLineEdit* InitString() const { return m_init; }
    CMatrixTabCtrl* Matrix() const { return m_matrix; }

public slots:
    void accept() override;

private:
    QLineEdit* m_init = nullptr;
    CMatrixTabCtrl* m_matrix = nullptr;
};
