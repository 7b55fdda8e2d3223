// "Band plans setup...": the ten band plans edited one band at a time in a plan object of
// the dialog's own. Load buttons load a plan, Save-as buttons save the object under a
// plan number (asking a name the first time), Shift-click on a Save-as button renames or
// deletes that plan (never the Default one). What was typed for a band is checked before
// the band changes and before every save. The opener sets the plan to show first and
// reads, after OK, the plan last loaded or saved and the use-for-current-log answer.
#pragma once
#include "foundation/ui/extended_dialog.h"
#include "radio/band_plan.h"

#include <memory>

class CFrequencyEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

class CBandPlanDlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum { IDD = 401 };
    explicit CBandPlanDlg(QWidget* parent = nullptr);
    ~CBandPlanDlg() override;

    // Set by the opener before the dialog runs.
    void SetEditedPlan(int n) { m_editedPlan = n; }
    void SetCurrentBand(int band) { m_currentBand = band; }
    void SetContestBandsOnly(bool on) { m_contestBandsOnly = on; }
    void SetDisableUseForCurrentLog(bool on) { m_disableUseForCurrentLog = on; }
    // Read by the opener after OK.
    int GetEditedPlan() const { return m_editedPlan; }
    bool IsUseForCurrentLog() const { return m_useForCurrentLog; }

    // The controls, for the dialog's tests.
    QComboBox* BandCombo() const { return m_bandCombo; }
    QCheckBox* ModeBox(int mode) const { return m_modeBoxes[mode]; }
    CFrequencyEdit* LowEdit(int mode) const { return m_low[mode]; }
    CFrequencyEdit* HighEdit(int mode) const { return m_high[mode]; }
    QPushButton* LoadButton(int n) const { return m_loadButtons[n]; }
    QPushButton* SaveButton(int n) const { return m_saveButtons[n]; }
    QCheckBox* FilterBox() const { return m_filterBox; }
    QCheckBox* UseForLogBox() const { return m_useBox; }
    QLabel* PlanLabel() const { return m_planLabel; }
    int CurrentBand() const { return m_currentBand; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDialog();
    void RefreshCaptions();
    void LoadPlan(int n);
    void ShowBand();
    void OnModeClicked(int mode);
    void OnBandChanged();
    // The band on screen into the plan object; the control to fix on an error, else null.
    CFrequencyEdit* CollectBand();
    void FocusControl(CFrequencyEdit* edit);
    // Save-as button n (OK: the edited plan); false when nothing was saved.
    bool SaveAs(int n, bool shift);
    void RenameOrDelete(int n);
    int BandOfItem(int item) const;

    QCheckBox* m_useBox = nullptr;
    CFrequencyEdit* m_low[BANDPLAN_MODES] = {};
    CFrequencyEdit* m_high[BANDPLAN_MODES] = {};
    QComboBox* m_bandCombo = nullptr;
    QCheckBox* m_filterBox = nullptr;
    QLabel* m_planLabel = nullptr;
    int m_editedPlan = 0;
    bool m_contestBandsOnly = false;
    int m_currentBand = -1;
    std::unique_ptr<CBandPlan> m_plan;
    QPushButton* m_loadButtons[BANDPLAN_COUNT] = {};
    QPushButton* m_saveButtons[BANDPLAN_COUNT] = {};
    QCheckBox* m_modeBoxes[BANDPLAN_MODES] = {};
    bool m_useForCurrentLog = false;
    bool m_disableUseForCurrentLog = false;
    bool m_initialised = false;
};
