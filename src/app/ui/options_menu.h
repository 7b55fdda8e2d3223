// The Options menu of the main window: one builder for the menu with a log open and the
// smaller one without, in one order; every item runs its command id through
// CQxFrame::OnCommand, and its tick, grey and visibility rules run each time a menu opens.
// An item whose command no subsystem has registered is greyed. Also the small CW option
// dialogs (custom cut-number table, auto sending) and the companion DX-telnet program.
#pragma once
#include "foundation/windows/extended_dialog.h"

#include <string>
#include <sys/types.h>

class QCheckBox;
class QComboBox;
class QLineEdit;

// "CW serial number custom table": the substitutes of the digits 0 to 9, one character
// each, and whether zeros are substituted only when leading.
class CCwCustomTableDlg : public CExtendedDialog {
    Q_OBJECT
public:
    explicit CCwCustomTableDlg(QWidget* parent = nullptr);
    std::string m_digits[10]; // in and out
    bool m_lzOnly = false;
    QLineEdit* DigitEdit(int digit) const { return m_edits[digit]; }
    QCheckBox* LzOnlyBox() const { return m_lzBox; }

protected:
    void showEvent(QShowEvent* event) override;
    void accept() override;

private:
    QLineEdit* m_edits[10] = {};
    QCheckBox* m_lzBox = nullptr;
};

// "CW Auto Sending": the switch and when the sending starts (0 after 3, 1 after 4 characters).
class CCwAutoSendingDlg : public CExtendedDialog {
    Q_OBJECT
public:
    explicit CCwAutoSendingDlg(QWidget* parent = nullptr);
    bool m_enabled = false;
    int m_mode = 0;
    QCheckBox* EnableBox() const { return m_box; }
    QComboBox* ModeList() const { return m_list; }

protected:
    void showEvent(QShowEvent* event) override;
    void accept() override;

private:
    QCheckBox* m_box = nullptr;
    QComboBox* m_list = nullptr;
};

// The companion DX-telnet program, found by its process name: its process id, 0 when none
// runs. (No window titles can be read under Wayland.)
pid_t DXTELNET_findWindow();
// The program file beside ours; empty when it is not installed.
std::string DXTELNET_programFile();
