// The small dialogs of the CW keyer's everyday values: speed and weight (each with a Test
// that keys "TEST" and a Cancel that puts the starting value back), the cut-number table,
// the auto sending of the INSERT message, the tune carrier and its timer. They show the
// values and hand them back; the commands that open them (installed with the keying's
// other commands) store them in the Morse engine and the log options.
#pragma once
#include "foundation/ui/extended_dialog.h"
#include "keying/ui/keying_commands.h"

#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

// A decimal text as the number of tenths it holds, truncated ("2.3" is 23, not 22 as the
// binary double 2.29999... would give); 0 for a text that begins with no number.
int KEYINGUI_tenths(const std::string& text);
int KEYINGUI_tenths(double value);

// "CW speed" (dialog 263): the speed in words per minute, two digits.
class CCwSpeedDlg : public CExtendedDialog {
    Q_OBJECT
public:
    explicit CCwSpeedDlg(QWidget* parent = nullptr);
    std::string m_speed; // in and out
    QLineEdit* Edit() const { return m_edit; }
    QPushButton* TestButton() const { return m_test; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void accept() override;
    void reject() override;

private:
    void onTest();

    QLineEdit* m_edit = nullptr;
    QPushButton* m_test = nullptr;
    int m_start = 0;
};

// "CW weight" (dialog 276): the dit/dah ratio as "3.0" (2.0 to 4.0).
class CCwWeightDlg : public CExtendedDialog {
    Q_OBJECT
public:
    explicit CCwWeightDlg(QWidget* parent = nullptr);
    std::string m_weight; // in and out
    QLineEdit* Edit() const { return m_edit; }
    QPushButton* TestButton() const { return m_test; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void accept() override;
    void reject() override;

private:
    bool checkRatio(int ratio);
    void onTest();

    QLineEdit* m_edit = nullptr;
    QPushButton* m_test = nullptr;
    int m_start = 0;
};

// "CW serial number custom table" (dialog 389): the substitutes of the digits 0 to 9, one
// letter or digit each, and whether zeros are substituted only when leading. OK stays
// open on the first box left empty.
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

// "CW Auto Sending" (dialog 390): the switch and when the sending starts (0 after 3,
// 1 after 4 characters).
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

// "Carrier..." (dialog 203): the carrier starts when the dialog comes up, in the kind of
// [Commands] Tune (1 continuous, 2 pulses); the kind switches at a click; with the carrier
// timer on, the Stop button counts the seconds down and the dialog ends at 0. Stop, Esc
// or any typed character end it; the caller then turns the carrier off.
class CTuneDlg : public CExtendedDialog {
    Q_OBJECT
public:
    // What DoModal returns when Alt+H ended the carrier: the caller opens the help once
    // the carrier is off.
    static constexpr int HELP_ASKED = 3;

    explicit CTuneDlg(QWidget* parent = nullptr);
    QRadioButton* ContinuousButton() const { return m_continuous; }
    QRadioButton* PulsesButton() const { return m_pulses; }
    QPushButton* StopButton() const { return m_stop; }
    int SecondsLeft() const { return m_seconds; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void setKind(int kind);
    void onTick();
    void showSeconds();

    QRadioButton* m_continuous = nullptr;
    QRadioButton* m_pulses = nullptr;
    QPushButton* m_stop = nullptr;
    QTimer* m_timer = nullptr;
    std::string m_stopFormat;
    int m_seconds = 0;
    bool m_started = false;
};

// "Carrier timer..." (dialog 526): the switch and the duration, 1 to 300 seconds.
class CTuneTimerDlg : public CExtendedDialog {
    Q_OBJECT
public:
    explicit CTuneTimerDlg(QWidget* parent = nullptr);
    bool m_enabled = false;
    int m_duration = 0;
    QCheckBox* EnabledBox() const { return m_box; }
    QLineEdit* DurationEdit() const { return m_edit; }

protected:
    void showEvent(QShowEvent* event) override;
    void accept() override;

private:
    QCheckBox* m_box = nullptr;
    QLineEdit* m_edit = nullptr;
};

// The commands of these dialogs: "Carrier" (32867, refused under the interlock),
// "Carrier timer..." (33622), "CW weight..." (33048), "Custom table..." (33272) and
// "Auto sending..." (33273).
void KEYINGUI_addCwCommands(QWidget* frame, const KeyingCommandRegistrar& registerCommand);
// The speed dialog the log's speed command asks for, owned by the main window.
void KEYINGUI_installCwDialogs(QWidget* frame);
void KEYINGUI_uninstallCwDialogs();
