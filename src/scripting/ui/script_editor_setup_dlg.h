// "Script Editor Configuration": which editor opens the scripts (SciTE or another program
// with its command lines) and where print output goes. OK writes the settings; nothing
// is validated.
#pragma once
#include "foundation/ui/extended_dialog.h"

#include <string>

class CFilenameEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CScriptEditorSetupDlg : public CExtendedDialog {
    Q_OBJECT
public:
    explicit CScriptEditorSetupDlg(QWidget* parent = nullptr);

    QRadioButton* SciteButton() const { return m_scite; }
    QRadioButton* OtherButton() const { return m_other; }
    QRadioButton* SciteOutputButton() const { return m_sciteOutput; }
    QRadioButton* AlertBoxButton() const { return m_alertBox; }
    CFilenameEdit* PathEdit() const { return m_path; }
    QPushButton* BrowseButton() const { return m_browse; }
    QLineEdit* OpenEdit() const { return m_open; }
    QLineEdit* OpenWithLineEdit() const { return m_openWithLine; }

    // Enables what belongs to the chosen editor; without SciTE output goes to the box.
    void UpdateOutputChoice(bool scite);
    void accept() override;

private:
    void onBrowse();
    void readControls();

    int m_kind = 0;
    std::string m_editorPath, m_openCommand, m_openWithLineCommand;
    bool m_alert = false;
    QRadioButton *m_scite = nullptr, *m_other = nullptr, *m_sciteOutput = nullptr, *m_alertBox = nullptr;
    CFilenameEdit* m_path = nullptr;
    QPushButton* m_browse = nullptr;
    QLineEdit *m_open = nullptr, *m_openWithLine = nullptr;
};

// Command "Script Editor configuration...".
void SCRIPTEDITOR_runSetupDialog(QWidget* parent);
