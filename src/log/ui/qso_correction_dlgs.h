// The small dialogs that correct one QSO or supply a missing value: its date, time,
// frequencies and operator; the QSO to go to; the serial number sent; the transmitting
// power of an ARRL DX station abroad. Each collects and checks; its caller applies.
#pragma once
#include "foundation/ui/extended_dialog.h"

#include <QDialog>

#include <cstdint>
#include <string>

class CFrequencyEdit;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

class CSetQsoDateTimeDlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum : int { IDD = 201, IDC_QSX = 1144, IDC_OPERATOR = 1568, IDC_STATION = 1676, IDC_SWAP = 1680, IDC_MORE = 1681 };
    // In: noFrequency set when the QSO has no stored frequency; time, frequencies (kHz),
    // operator and station name of the QSO. Out on OK: time, frequencies, qsx, operator.
    CSetQsoDateTimeDlg(bool noFrequency, int64_t time, double frequencyKhz, double qsxKhz, const std::string& op,
                       const std::string& stationName, QWidget* parent = nullptr);

    int64_t time = 0;
    double frequencyKhz = 0, qsxKhz = 0;
    bool qsx = false;
    std::string op;

    QLineEdit* Edit(int id) const;
    QCheckBox* Qsx() const { return m_qsx; }
    QComboBox* Operator() const { return m_operator; }
    QPushButton* Swap() const { return m_swap; }
    QGroupBox* MoreGroup() const { return m_more; }
    int StartBand() const { return m_startBand; }

public slots:
    void accept() override;

private:
    void qsxClicked();

    QCheckBox* m_qsx = nullptr;
    QComboBox* m_operator = nullptr;
    QPushButton* m_swap = nullptr;
    QGroupBox* m_more = nullptr;
    int m_startBand = -1;
};

class CGotoQsoDlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum : int { IDD = 258, IDC_TARGET = 1173, IDC_START = 4, IDC_END = 3 };
    explicit CGotoQsoDlg(QWidget* parent = nullptr);

    // Out on OK: the typed text, "START" or "END".
    std::string target;

    QLineEdit* Target() const { return m_target; }
    QPushButton* Button(int id) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void finish(const std::string& text);

    QLineEdit* m_target = nullptr;
};

class CEditSerialNumberSentDlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum : int { IDD = 274 };
    explicit CEditSerialNumberSentDlg(unsigned serial, QWidget* parent = nullptr);

    unsigned serial = 0;
    QLineEdit* Edit() const { return m_edit; }

public slots:
    void accept() override;

private:
    QLineEdit* m_edit = nullptr;
};

class CPowerDlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum : int { IDD = 204, IDC_POWER = 1015 };
    explicit CPowerDlg(QWidget* parent = nullptr);

    std::string power;
    QLineEdit* Edit() const { return m_edit; }

public slots:
    void accept() override;

private:
    QLineEdit* m_edit = nullptr;
};
