// The two small dialogs of the QTC windows: the corrected callsign of the correspondent,
// and how many QTC lines to send.
#pragma once
#include "foundation/ui/extended_dialog.h"

#include <QDialog>

#include <array>
#include <string>

class QLineEdit;
class QPushButton;

class CQtcChangeCallsignDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 285, IDC_CALLSIGN = 1001 };
    explicit CQtcChangeCallsignDlg(QWidget* parent = nullptr);
    // Runs it: 1 (IDOK) with the callsign read back, 2 cancelled.
    int DoModal();

    std::string m_callsign; // at most 14 characters

private:
    QLineEdit* m_edit;
};

// The correspondent's callsign corrected through that dialog, in the QTC store too: true
// with `call` the new one; false when cancelled, unchanged, or refused because QTCs were
// already exchanged with the new call (the user is told why).
bool QTCUI_changeCallsign(QWidget* parent, std::string& call);

class CQtcChooseTxCountDlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum { IDD = 280, IDC_TRICK = 1357 };
    explicit CQtcChooseTxCountDlg(QWidget* parent = nullptr);
    // The control id of the button of a count 1..10.
    static int ButtonId(int count);
    QPushButton* Button(int count) const;
    int DoModal();

    int m_available = 10;
    int m_chosen = -1; // on IDOK: 0 (show the lines already sent) or 1..10

public slots:
    // Without a button: the most that can be sent.
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void choose(int count);
    void prepare();

    std::array<QPushButton*, 10> m_buttons{};
};
