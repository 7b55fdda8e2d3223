// The contest configuration dialog: the station's details, the contest kind and its
// categories, the band plan and the five stored station profiles, bound to the
// toolkit-free form (rules/config/contest_settings_form.h) that holds the members and
// the rules. Controls carry their numeric ids as object names.
#pragma once
#include "foundation/ui/extended_dialog.h"
#include "rules/config/contest_settings_form.h"

#include <map>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CContestSettingsDlg : public CExtendedDialog {
    Q_OBJECT
public:
    explicit CContestSettingsDlg(QWidget* parent = nullptr);

    // The members: filled before DoModal, read after OK.
    CContestSettings m;

    // The control of an id (1000, 1001, ...), null for an id the dialog lacks.
    QWidget* Control(int id) const;

    // Installs the runners through which the core opens this dialog and the
    // working-conditions dialog.
    static void InstallRunners();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void accept() override;

private:
    void build();
    void OnInitDialog();
    void OnContestChanged();
    void FillBandPlans();
    void UpdateStationButtons();
    void ShowMembers();
    void SaveControls();
    void SaveSelections();
    void OnLoadStation(int n);
    void OnSaveStation(int n);
    void OnRenameStation(int n);
    void OnBnClickedSetDefault();
    void OnBnClickedDays();
    void OnBnClickedSetup();
    void OnBnClickedExchangeHelp();
    void OnBnClickedTimeDistribution(bool checked);

    QLineEdit* edit(int id) const;
    QComboBox* combo(int id) const;

    std::map<int, QWidget*> m_controls;
    std::map<QLineEdit*, std::string CContestSettings::*> m_texts;
    QLabel* m_powerLabel = nullptr;
    QCheckBox* m_timeDistribution = nullptr;
    bool m_initialised = false;
};

// The operating class of a Field Day log, captioned with the contest's name: OK only with a
// class.
class CContestSettingsArrlFdDlg : public CExtendedDialog {
    Q_OBJECT
public:
    CContestSettingsArrlFdDlg(QWidget* parent, const std::string& caption);
    std::string strClass;
    QLineEdit* Edit() const { return m_edit; }

protected:
    void showEvent(QShowEvent* event) override;

public slots:
    void accept() override;

private:
    QLineEdit* m_edit = nullptr;
};

// The working conditions of a log whose Cabrillo describes the station (the REF contests), a
// free text of several lines, captioned for the contest.
class CWorkingCondxDlg : public CExtendedDialog {
    Q_OBJECT
public:
    CWorkingCondxDlg(QWidget* parent, const std::string& caption);
    std::string strText;
    class QPlainTextEdit* Edit() const { return m_edit; }

public slots:
    void accept() override;

private:
    class QPlainTextEdit* m_edit = nullptr;
};
