// The operator correction over a range of QSOs: which operator to replace (any, none or a
// callsign), by whom (none or a callsign), the range of QSO numbers with a description of
// its first and last QSO, optional bands and modes, and whether the other stations hear
// of it. It only collects and checks; its caller applies.
#pragma once
#include "foundation/ui/extended_dialog.h"

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class COperatorReplaceDlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum : int {
        IDC_OLD_OPERATOR = 1569, IDC_NEW_OPERATOR = 1570, IDC_FIRST = 1575, IDC_LAST = 1576,
        IDC_FIRST_TEXT = 1572, IDC_LAST_TEXT = 1574, IDC_LAST_BUTTON = 1577, IDC_BANDS = 1305, IDC_MODES = 1306,
        IDC_LOCAL = 1144,
    };
    // The arrays receive the checked bands and modes on OK.
    COperatorReplaceDlg(std::vector<int>* bands, std::vector<int>* modes, QWidget* parent = nullptr);

    // Out on OK: the combo texts ("Any operator", "Not specified" or a callsign), the
    // QSO numbers (1-based) and the keep-it-local choice.
    std::string oldOperator, newOperator;
    int first = 0, last = 0;
    bool local = false;

    // "Invalid QSO number" outside the log, empty for an empty field.
    static std::string DescribeQso(const QString& number);

    QComboBox* OldOperator() const { return m_old; }
    QComboBox* NewOperator() const { return m_new; }
    QLineEdit* First() const { return m_first; }
    QLineEdit* Last() const { return m_last; }
    QLabel* FirstText() const { return m_firstText; }
    QLabel* LastText() const { return m_lastText; }
    QListWidget* Bands() const { return m_bands; }
    QListWidget* Modes() const { return m_modes; }
    QCheckBox* Local() const { return m_local; }
    QPushButton* LastButton() const { return m_lastButton; }

public slots:
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<int>* m_arrays[2];
    QComboBox* m_old;
    QComboBox* m_new;
    QLineEdit* m_first;
    QLineEdit* m_last;
    QLabel* m_firstText;
    QLabel* m_lastText;
    QPushButton* m_lastButton;
    QListWidget* m_bands = nullptr;
    QListWidget* m_modes = nullptr;
    QCheckBox* m_local;
    QPushButton* m_ok = nullptr;
};
