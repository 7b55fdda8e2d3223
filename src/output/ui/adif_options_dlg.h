// The ADIF options: the contest name in NOTES, the split frequencies swapped, and a QSO
// range that restricts the records written.
#pragma once
#include "foundation/ui/extended_dialog.h"
#include "output/makelog.h"

class QCheckBox;
class QLineEdit;

class CAdifOptionsDlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum : int { IDC_NOTES = 1144, IDC_SWAP = 1145, IDC_RESTRICT = 1690, IDC_FIRST = 1509, IDC_LAST = 1510 };
    explicit CAdifOptionsDlg(QWidget* parent = nullptr);

    tagADIF_OPTIONS options;
    int nQsoCount = 0;

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void enableRange();
    QCheckBox* m_notes;
    QCheckBox* m_swap;
    QCheckBox* m_restrict;
    QLineEdit* m_first;
    QLineEdit* m_last;
};

// Checks a QSO range typed in two edits against the QSO count; on a bad range tells the
// user, puts the focus on the edit at fault with its text selected, and returns false.
bool OUTPUT_checkQsoRange(QLineEdit* first, QLineEdit* last, int qsoCount, int& nFirst, int& nLast);
