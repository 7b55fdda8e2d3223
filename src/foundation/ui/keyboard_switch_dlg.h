// The keyboard-switch chooser: one line "ABR - language" per keyboard layout of the
// desktop, in the desktop's order, the active one selected; OK or a double click on
// another line switches to that line's language.
#pragma once
#include <QDialog>
#include <string>
#include <vector>

class QListWidget;

class CKeyboardSwitchDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 446, IDC_LAYOUTS = 1561 };
    explicit CKeyboardSwitchDlg(QWidget* parent = nullptr);

    QListWidget* Layouts() const { return m_list; }
    int OpenedSelection() const { return m_opened; }

    void accept() override;

private:
    QListWidget* m_list;
    std::vector<std::string> m_abbreviations;
    int m_opened = -1;
};
