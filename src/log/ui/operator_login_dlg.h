// The operator log-in dialog: a callsign chosen from the station's operators or typed
// (completed from the list, upper case) and a nickname, which follows the operator chosen.
#pragma once
#include "foundation/ui/extended_dialog.h"

#include <string>

class CComboCompletion;
class QLineEdit;

class COperatorLoginDlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum : int { IDC_CALLSIGN = 1541, IDC_NICKNAME = 1542 };
    explicit COperatorLoginDlg(QWidget* parent = nullptr);

    std::string callsign, nickname; // out on OK

    CComboCompletion* Callsign() const { return m_callsign; }
    QLineEdit* Nickname() const { return m_nickname; }

public slots:
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnSelChangeCallsign(int index);

    CComboCompletion* m_callsign;
    QLineEdit* m_nickname;
};
