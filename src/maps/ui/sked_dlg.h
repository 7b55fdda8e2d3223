// The sked dialog (dialog 241) in its three kinds: take a sked (Commands, Alt+E), modify
// one (the Skeds window), and pass a station to another computer of the LAN (Alt+D): a
// sked at the current minute on a frequency that computer reports. The commands hold the
// LAN sked lock while the dialog is open and refuse while another station holds it.
#pragma once
#include "foundation/ui/extended_dialog.h"
#include "maps/sked_list.h"

#include <cstdint>
#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTimer;

class CSkedDlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum : int { KIND_TAKE = 0, KIND_MODIFY = 1, KIND_PASS = 2 };

    CSkedDlg(QWidget* parent, int kind);

    // Members exchanged with the caller (filled before DoModal, read after IDOK).
    std::string callsign, comments, frequency, time;
    bool plus24 = false;
    int kind = KIND_TAKE;
    int mode = 0;
    int bandFilter = -1, modeFilter = -1, selectedStation = -1;
    uint32_t qsyFrequency = 0, radio1Frequency = 0, radio2Frequency = 0;

    // The controls, for tests.
    QLineEdit* CallsignEdit() const { return m_call; }
    QLineEdit* FrequencyEdit() const { return m_frequency; }
    QLineEdit* TimeEdit() const { return m_time; }
    QLineEdit* CommentsEdit() const { return m_comments; }
    QCheckBox* Plus24() const { return m_plus24; }
    QComboBox* ModeCombo() const { return m_mode; }
    QComboBox* StationCombo() const { return m_station; }
    QComboBox* BandFilterCombo() const { return m_bandFilter; }
    QComboBox* ModeFilterCombo() const { return m_modeFilter; }
    QGroupBox* FrequenciesGroup() const { return m_group; }
    QPushButton* FrequencyButton(int which) const { return m_buttons[which]; }
    // What timer 99 does each second in kind 2.
    void RefreshButtons();

    // The sked the members describe; for kinds 0 and 1 its time follows the typed hour and
    // minute (keepToday: not moved to tomorrow when earlier, as for a due sked modified).
    tagSKED BuildSked(bool keepToday) const;

    // Save: the checks, then the dialog ends with IDOK.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillStations();
    void readBack();
    void refuse(QLineEdit* field);

    QLineEdit *m_call = nullptr, *m_frequency = nullptr, *m_time = nullptr, *m_comments = nullptr;
    QCheckBox* m_plus24 = nullptr;
    QComboBox *m_mode = nullptr, *m_bandFilter = nullptr, *m_modeFilter = nullptr, *m_station = nullptr;
    QGroupBox* m_group = nullptr;
    QPushButton* m_buttons[3] = {};
    QTimer* m_timer = nullptr;
    bool m_initialised = false;
};

// Take a sked (kind 0) or Pass a station (kind 2) on the QSO of the entry line: refused
// with "Skeds locked by %s" on the entry window's status line while the lock is held
// elsewhere; otherwise locked, prefilled, run and unlocked.
void SKEDUI_takeSked(QWidget* parent, int kind);
// Modify... and Delete of the Skeds window, under the lock.
void SKEDUI_modifySked(QWidget* parent, const tagSKED& sked);
void SKEDUI_deleteSked(const tagSKED& sked);
// How the dialog runs (tests replace it to fill and answer it): returns the button.
using SkedDialogRunner = std::function<int(CSkedDlg& dialog)>;
void SKEDUI_setDialogRunner(SkedDialogRunner runner);
