// The off-time periods of a Cabrillo header: proposes the three longest breaks of the
// log, lets the operator correct or empty them, and gives the "OFFTIME:" lines on OK.
#pragma once
#include "output/break_times.h"

#include <QDialog>

class QLineEdit;

class CRefBreakTimeDlg : public QDialog {
    Q_OBJECT
public:
    explicit CRefBreakTimeDlg(QWidget* parent = nullptr);

    // Scans the log, tells the total off time, then runs; 1 OK, 2 Cancel.
    int DoModal();
    const std::string& OffTimeText() const { return m_model.OffTimeText(); }
    // The edit of a period (0 to 2) and field (CRefBreakTimes::Field).
    QLineEdit* Edit(int period, int field) const { return m_edits[period][field]; }

public slots:
    void accept() override;

private:
    CRefBreakTimes m_model;
    QLineEdit* m_edits[CRefBreakTimes::PERIOD_COUNT][4] = {};
};
