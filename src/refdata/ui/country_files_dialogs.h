// The country-file choice (which of CTY.DAT, CTY_QX.DAT and CTY_QX_MOD.DAT the resolver
// loads, with each installed file's release and a download of the chosen one) and the
// log-reload question shared by every data-file download dialog.
#pragma once
#include "foundation/ui/extended_dialog.h"

#include <functional>
#include <string>

class QCheckBox;
class QLabel;
class QRadioButton;

class CCountryFilesReloadLogWarningDlg : public CExtendedDialog {
    Q_OBJECT
public:
    explicit CCountryFilesReloadLogWarningDlg(QWidget* parent = nullptr);
    int m_reloadNow = 0;
    QCheckBox* CheckBox() const { return m_check; }

protected:
    void accept() override;

private:
    QCheckBox* m_check = nullptr;
};

// Asks the reload question; true when it ended with OK, reloadNow then holds the box.
// Tests replace it.
extern std::function<bool(QWidget* parent, int& reloadNow)> g_askReloadLog;

class CCountryFilesSelectionDlg : public CExtendedDialog {
    Q_OBJECT
public:
    static constexpr const char* kFiles[3] = {"CTY.DAT", "CTY_QX.DAT", "CTY_QX_MOD.DAT"};

    explicit CCountryFilesSelectionDlg(QWidget* parent = nullptr);

    int m_logOpen = 0;
    int m_reloadNow = 0;
    int m_choice = 2;
    std::string m_release[3];
    int m_downloaded = 0;

    void SetInfoText(const std::string& text);
    std::string InfoText() const;
    // Selects a radio button as the user would.
    void SetChoice(int choice);
    void OnBnClickedDownload();
    // OK: false when the dialog stays open (the reload question was cancelled).
    bool OnOK();

protected:
    void accept() override;

private:
    QRadioButton* m_radio[3] = {};
    QLabel* m_releaseLabel[3] = {};
    QLabel* m_info = nullptr;
};

// The "Installed release: ..." line of a country file's release, naming the file when it
// is the system's installed copy read in place.
std::string COUNTRYUI_releaseLine(const std::string& path);
// After a data file came in: the reload question; true when it was left with OK and
// "Reload log now." checked.
bool COUNTRYUI_askReloadNow(QWidget* parent);
// Lets the pending messages through, then asks the main window to reopen the log so that
// the contest reads its data files anew.
void COUNTRYUI_postLogReload();

// Runs the country-file dialog from the main window: afterwards, when the user asked for
// it, the log is reloaded.
void COUNTRYUI_runCountryFilesDialog(QWidget* parent, bool logOpen);
