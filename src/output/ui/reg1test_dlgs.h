// The REG1TEST dialogs: the two options of the log-output dialog, and the station data
// asked before each band's file (one dialog object per run, so what the user typed for
// one band is offered again for the next).
#pragma once
#include "foundation/ui/extended_dialog.h"
#include "output/makelog.h"
#include "output/output_prompts.h"

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;

class CReg1TestOptionsDlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum : int { IDC_IGNORE_MODE = 1144, IDC_ZERO_SCORE = 1782 };
    explicit CReg1TestOptionsDlg(QWidget* parent = nullptr);

    int bIgnoreMode = 0;
    int bZeroClaimedScore = 0;
    QCheckBox* Check(int id) const;

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
};

class CReg1TestSettingDlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum : int {
        IDC_BAND = 1116, IDC_STATION_ADDRESS1 = 1105, IDC_STATION_ADDRESS2 = 1106, IDC_EMAIL = 1126,
        IDC_OWNER_NAME = 1109, IDC_POWER = 1120, IDC_RECEIVER = 1121, IDC_TRANSMITTER = 1125,
        IDC_CONTEST_NAME = 1104, IDC_ANTENNAS = 1128, IDC_OWNER_ADDRESS1 = 1110, IDC_OWNER_ADDRESS2 = 1111,
        IDC_CITY = 1113, IDC_COUNTRY = 1114, IDC_PHONE = 1115, IDC_POSTAL_CODE = 1112, IDC_OWNER_CALL = 1129,
        IDC_ANTENNA_HEIGHT = 1122, IDC_ALTITUDE = 1124, IDC_CLUB = 1117
    };
    explicit CReg1TestSettingDlg(QWidget* parent = nullptr);

    tagREG1TEST_STATION station;
    QLineEdit* Edit(int id) const;
    QLabel* BandLabel() const { return m_band; }

    // Shows the dialog for station.band: 1 OK (station holds the fields), 2 Cancel. A
    // test answers through the runner instead of a modal loop.
    int Run();
    using Runner = std::function<int(CReg1TestSettingDlg&)>;
    static Runner SetRunner(Runner runner);

public slots:
    void accept() override;

private:
    static std::string* field(tagREG1TEST_STATION& s, int id);
    QLabel* m_band = nullptr;
};

// The REG1TEST writer's question: the dialog over the record; true on OK. The writer
// keeps one record for the whole run, so the typed fields carry over from band to band.
bool OUTPUT_askReg1TestStation(tagREG1TEST_STATION& station);
