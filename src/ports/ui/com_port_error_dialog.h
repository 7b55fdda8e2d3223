// The window behind CComPortErrorDlg: the error icon, the message naming the port, the
// advice, and three buttons whose ids are the results the openers act on (retry, disable
// for this session, disable permanently).
#pragma once
#include "ports/com_port_error_dlg.h"

#include <QDialog>

class QLabel;
class QPushButton;

class CComPortErrorDialog : public QDialog {
    Q_OBJECT
public:
    explicit CComPortErrorDialog(const CComPortErrorDlg& model, QWidget* parent = nullptr);

    // Runs modally; the result is the id of the button pressed.
    int DoModal();
    QPushButton* Button(int result) const;
    QLabel* Message() const { return m_message; }
    QLabel* Advice() const { return m_advice; }

    // Makes every CComPortErrorDlg::DoModal show this window.
    static void Install();

public slots:
    // Escape and the window's close box leave the port configured: only a deliberate
    // press of the button rewrites the port table.
    void reject() override;

private:
    QLabel* m_message = nullptr;
    QLabel* m_advice = nullptr;
    QPushButton* m_buttons[3] = {};
};
