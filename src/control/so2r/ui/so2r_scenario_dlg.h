// The Advanced SO2R scenario editor: eight pages of one mode's scenarios (a name and the
// texts of F1..F7, INSERT and PLUS for the primary and the secondary radio), read from
// "SO2R_Advanced.ini" when it opens and written back only on OK. Five wizard buttons per
// page fill in ready-made scenarios.
#pragma once
#include "foundation/ui/extended_dialog.h"

#include <QTabWidget>
#include <QWidget>

#include <array>
#include <string>

class QLineEdit;
class QPushButton;

// One scenario page. Its strings, in order: primary F1..F7, INSERT, PLUS; secondary F1..F7,
// INSERT, PLUS; the name.
class CAdvSo2rCwScenarioDlg : public QWidget {
    Q_OBJECT
public:
    enum { STRING_NAME = 18, STRING_COUNT = 19 };
    enum { WIZARD_PLAIN, WIZARD_HEAVY, WIZARD_MULTIPLIER, WIZARD_ALTERNATE_CQ, WIZARD_CHECK_BAND, WIZARD_COUNT };
    // Control ids of the edits (in string order) and of the wizard buttons.
    static const int kEditIds[STRING_COUNT];
    static const int kWizardIds[WIZARD_COUNT];

    explicit CAdvSo2rCwScenarioDlg(QWidget* parent);

    // In SSB the INSERT and PLUS texts are kept but cannot be edited.
    void SetInsertPlusEnabled(bool on);
    std::string& String(int index) { return m_strings[size_t(index)]; }
    void UpdateData(bool fromControls);
    // Fills every text and the name with a ready-made scenario and shows them.
    void ApplyWizard(int wizard);
    QLineEdit* Edit(int index) const { return m_edits[size_t(index)]; }

private:
    std::array<std::string, STRING_COUNT> m_strings;
    std::array<QLineEdit*, STRING_COUNT> m_edits{};
};

class CScenarioTabCtrl : public QTabWidget {
    Q_OBJECT
public:
    explicit CScenarioTabCtrl(QWidget* parent);
    // Reads the eight scenarios of the mode (0 CW, 1 SSB, 2 RTTY) and shows page `current`.
    void Load(int mode, int current);
    // Writes the eight scenarios; false when the file could not be written.
    bool Save();
    CAdvSo2rCwScenarioDlg* Page(int index) const { return m_pages[size_t(index)]; }

private:
    std::array<CAdvSo2rCwScenarioDlg*, 8> m_pages{};
    int m_mode = 0;
};

class CAdvSo2rEditCwScenariiDlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum { IDD = 317, IDC_TAB = 1310 };
    // mode: 0 CW, 1 SSB, 2 RTTY.
    CAdvSo2rEditCwScenariiDlg(int mode, QWidget* parent);
    CScenarioTabCtrl* Tabs() const { return m_tabs; }

    void accept() override;

private:
    CScenarioTabCtrl* m_tabs;
};
