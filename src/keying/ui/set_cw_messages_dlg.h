// CSetCwMessagesDlg: the standard messages of the open log (dialog 187, "Standard CW/RTTY
// messages configuration..."): the Run and S&P texts of F1 to F7, INSERT and PLUS on the
// Messages page, the QSOB4 text and the sprint and Run-only switches on the Options page.
// The dialog edits copies: the message store and the settings change on OK only (the
// caller then writes the log header). "Save as..." writes what the dialog shows to an
// ".smsg" file; "Load..." reads an ".smsg" file or another log's sets into the dialog.
#pragma once
#include "foundation/ui/extended_dialog.h"
#include "keying/messages/message_files.h"

#include <QTabWidget>
#include <QWidget>

#include <string>

class CQXFlexGrid;
class QCheckBox;
class QLineEdit;
class QPushButton;

// The Messages page (template 427): a grid of the key labels and the two sets.
class CCwMessagesMessagesTabDlg : public QWidget {
    Q_OBJECT
public:
    enum { IDD = 427, IDC_GRID = 1517 };
    explicit CCwMessagesMessagesTabDlg(QWidget* parent);
    CQXFlexGrid* Grid() const { return m_grid; }
    std::string Text(int set, int slot) const;
    void SetText(int set, int slot, const std::string& text);
    // An edit under way goes into its cell.
    void CommitEdit();
    // Every row into the message store: the Run cell, then the S&P cell.
    void Store() const;

private:
    CQXFlexGrid* m_grid;
};

// The Options page (template 428).
class CCwMessagesOptionsTabDlg : public QWidget {
    Q_OBJECT
public:
    enum { IDD = 428, IDC_QSOB4 = 1519, IDC_SPRINT = 1144, IDC_RUN_ONLY = 1584 };
    explicit CCwMessagesOptionsTabDlg(QWidget* parent);
    QLineEdit* QsoB4Edit() const { return m_qsoB4; }
    QCheckBox* SprintBox() const { return m_sprint; }
    QCheckBox* RunOnlyBox() const { return m_runOnly; }
    void Store() const;

private:
    QLineEdit* m_qsoB4;
    QCheckBox* m_sprint;
    QCheckBox* m_runOnly;
};

class CCwMessagesTabCtrl : public QTabWidget {
    Q_OBJECT
public:
    explicit CCwMessagesTabCtrl(QWidget* parent);
    CCwMessagesMessagesTabDlg* Messages() const { return m_messages; }
    CCwMessagesOptionsTabDlg* Options() const { return m_options; }

private:
    CCwMessagesMessagesTabDlg* m_messages;
    CCwMessagesOptionsTabDlg* m_options;
};

class CSetCwMessagesDlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum { IDD = 187, IDC_LOAD = 1793, IDC_SAVE_AS = 1794 };
    // mode 2 (RTTY) makes the RTTY variant, any other the CW one.
    CSetCwMessagesDlg(int mode, QWidget* parent = nullptr);

    int GetMode() const { return m_mode; }
    CCwMessagesTabCtrl* Tabs() const { return m_tabs; }
    QPushButton* LoadButton() const { return m_load; }
    QPushButton* SaveAsButton() const { return m_saveAs; }

    // "Save as..." and "Load..." with the file chosen; false when the file could not be
    // opened (the user was told).
    bool StdMsgsExport(const std::string& path);
    bool StdMsgsImport(const std::string& path);

public slots:
    void accept() override;

private:
    void onLoad();
    void onSaveAs();

    int m_mode;
    CCwMessagesTabCtrl* m_tabs;
    QPushButton* m_load = nullptr;
    QPushButton* m_saveAs = nullptr;
};
