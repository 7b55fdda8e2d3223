// The time-shift parameters: how much (days, hours, minutes, seconds, added or taken
// away), which QSOs (all or a range of numbers), entered on which stations (all, this
// one, or some chosen by name), and whether the other stations hear of it and the QTCs
// move too. It only collects and checks; its caller shifts.
#pragma once
#include "foundation/ui/extended_dialog.h"

#include <string>
#include <vector>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CTimeShiftDlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum : int {
        IDC_SECONDS = 1501, IDC_MINUTES = 1502, IDC_HOURS = 1503, IDC_DAYS = 1504, IDC_FIRST = 1509,
        IDC_LAST = 1510, IDC_LAST_BUTTON = 1514, IDC_LIST = 1511, IDC_LOCAL = 1144, IDC_ADD = 1499,
        IDC_SUBTRACT = 1500, IDC_ALL_QSO = 1505, IDC_RANGE = 1508, IDC_ALL_STATIONS = 1717,
        IDC_THIS_STATION = 1506, IDC_SEVERAL_STATIONS = 1507, IDC_QTC = 1673,
    };
    // The names are the distinct station names of the log; selected is edited by "List...".
    CTimeShiftDlg(int qsoCount, const std::vector<std::string>* stationNames, std::vector<std::string>* selected,
                  QWidget* parent = nullptr);

    // Out on OK.
    int days = 0, hours = 0, minutes = 0, seconds = 0, first = 1, last = 0;
    int direction = 0; // 0 add, 1 subtract
    int range = 0;     // 0 all, 1 first..last
    int stations = 0;  // 0 all, 1 this station only, 2 the selected ones
    bool local = false, applyToQtc = false;

    QLineEdit* Edit(int id) const;
    QRadioButton* Radio(int id) const;
    QCheckBox* Check(int id) const;
    QPushButton* Button(int id) const;

public slots:
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyEnabling();

    int m_count;
    const std::vector<std::string>* m_names;
    std::vector<std::string>* m_selected;
};
