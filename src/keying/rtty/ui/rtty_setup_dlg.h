// CRttySetupDlg: "RTTY configuration" (dialog 381): each radio's modem program path, the
// Run flag, the two modem window options (kept for the settings; fldigi has no
// counterpart) and the RTTY windows' grabbing options. OK writes the nine keys of
// section RTTY as shown; Cancel writes nothing. The caller applies them to the windows.
#pragma once
#include "foundation/ui/extended_dialog.h"

#include <functional>
#include <string>

class QCheckBox;
class QLineEdit;
class QPushButton;

class CRttySetupDlg : public CExtendedDialog {
    Q_OBJECT
public:
    explicit CRttySetupDlg(QWidget* parent = nullptr);

    // The Browse buttons' file chooser (initial folder, initial file): the chosen path,
    // empty on Cancel. Tests replace it; by default a QFileDialog.
    using Chooser = std::function<std::string(const std::string& folder, const std::string& file)>;
    static Chooser& BrowseHook();
    // The folder the Browse dialog starts in for a path.
    static std::string InitialFolder(const std::string& path);

    QLineEdit* PathBox(int radio) const { return radio ? m_path2 : m_path1; }
    QPushButton* BrowseButton(int radio) const { return radio ? m_browse2 : m_browse1; }
    QCheckBox* RunBox() const { return m_run; }
    QCheckBox* SingleClickBox() const { return m_singleClick; }
    QCheckBox* InsertBox() const { return m_insert; }
    QCheckBox* ActivateBox() const { return m_activate; }
    QCheckBox* SmallWindowBox() const { return m_small; }
    QCheckBox* StayOnTopBox() const { return m_onTop; }
    QCheckBox* FavourBox() const { return m_favour; }

    void OnBrowse(int radio);
    void accept() override;

private:
    void enableControls();

    QLineEdit* m_path1 = nullptr;
    QLineEdit* m_path2 = nullptr;
    QPushButton* m_browse1 = nullptr;
    QPushButton* m_browse2 = nullptr;
    QCheckBox* m_run = nullptr;
    QCheckBox* m_singleClick = nullptr;
    QCheckBox* m_insert = nullptr;
    QCheckBox* m_activate = nullptr;
    QCheckBox* m_small = nullptr;
    QCheckBox* m_onTop = nullptr;
    QCheckBox* m_favour = nullptr;
};
