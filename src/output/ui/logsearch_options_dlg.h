// The LogSearch options: a QSO range (with the previous export's end to start from) and
// the archive packing.
#pragma once
#include "output/makelog.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

class CLogSearchOptionsDlg : public QDialog {
    Q_OBJECT
public:
    enum : int { IDC_RANGE = 1144, IDC_FIRST = 1551, IDC_LAST = 1552, IDC_PREVIOUS = 1553, IDC_LAST_QSO = 1554,
                 IDC_ZIP = 1564 };
    explicit CLogSearchOptionsDlg(QWidget* parent = nullptr);

    tagLOGSEARCH_OPTIONS options;
    int nQsoCount = 0;
    int nPreviousLast = 0; // the last QSO number of the previous export, from the log header

    int DoModal() { return exec() == QDialog::Accepted ? 1 : 2; }

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void enableRange();
    QCheckBox* m_range;
    QLineEdit* m_first;
    QLineEdit* m_last;
    QPushButton* m_previous;
    QPushButton* m_lastQso;
    QCheckBox* m_zip;
};
