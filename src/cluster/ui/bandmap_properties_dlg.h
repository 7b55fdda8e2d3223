// "Bandmaps properties": the spot store's lifetimes, log-fields clearing, grab options and
// spot bandwidths, the search-and-pounce options of the entry line ([Operating]: wipe the
// QSO, populate the band map, the frequency-change threshold) and the band plan in use.
// The opener fills the store's values and applies them after OK; the [Operating] values
// the dialog stores itself on OK.
#pragma once
#include "foundation/ui/extended_dialog.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;

class CBandmapPropertiesDlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum {
        IDD = 269,
        IDC_CLUSTER_LIFETIME = 1189,
        IDC_LOCAL_LIFETIME = 1190,
        IDC_DONT_FILL = 1191,
        IDC_RANDOMIZE = 1192,
        IDC_WIPE_QSO = 1144,
        IDC_POPULATE = 1518,
        IDC_POPULATE_CHECK_CALL = 1521,
        IDC_THRESHOLD = 1520,
        IDC_BANDWIDTH_CW = 1383,
        IDC_BANDWIDTH_SSB = 1384,
        IDC_BANDWIDTH_RTTY = 1385,
        IDC_BANDWIDTH_OTHERS = 1386,
        IDC_CLEARING_ALWAYS = 1387,
        IDC_CLEARING_NEVER = 1388,
        IDC_CLEARING_DUPE = 1389,
        IDC_BAND_PLAN = 1456,
        IDC_BAND_PLAN_SETUP = 1457,
    };
    // The bandwidth rows: CW, SSB, RTTY, and the others (the store's default).
    static constexpr int BANDWIDTH_ROWS = 4;

    explicit CBandmapPropertiesDlg(QWidget* parent);

    // Filled by the opener before the dialog runs, read back after OK.
    int m_clusterLifetime = 30;
    int m_localLifetime = 30;
    int m_logFieldsClearing = 0;
    bool m_dontFill = false;
    bool m_randomize = false;
    int m_bandwidth[BANDWIDTH_ROWS] = {};
    int m_band = -1;          // the radio's band for the band plan dialog, -1 when none
    int m_bandPlan = 0;
    bool m_bandPlanChanged = false;

    QLineEdit* Field(int id) const;
    QCheckBox* Box(int id) const;
    QComboBox* BandPlanCombo() const { return m_plans; }
    QPushButton* SetupButton() const { return m_setup; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDialog();
    void FillBandPlans();
    void ApplyEnablingRules();
    void OnSetup();
    QLineEdit* addNumber(QWidget* box, class QGridLayout* grid, int row, const char* label, int id, const char* unit);
    QCheckBox* addBox(const char* text, int id);

    QComboBox* m_plans = nullptr;
    QPushButton* m_setup = nullptr;
    QButtonGroup* m_clearing = nullptr;
    QPushButton* m_ok = nullptr;
    bool m_initialised = false;
};

// The radio band-map window's "Properties...": the dialog filled from the spot store,
// and after OK its values handed back to the store (the spots reloaded or aged when a
// lifetime changed) and the band plan switched when another was chosen. radio 0 or 1.
// 1 on OK.
int BANDMAPPROPS_run(QWidget* parent, int radio);
