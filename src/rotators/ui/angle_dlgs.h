// The four small dialogs that ask for one angle or an angle range: the bearing range of
// an antenna, an offset, the rotation limits of a rotator and a go-to angle. The caller
// sets the values, runs the dialog and reads them back after it was accepted. A value
// outside its range is refused with a message and keeps the dialog open.
#pragma once
#include <QDialog>
#include <QSpinBox>

class QCheckBox;

namespace qxrot {

// An angle field: digits (and a sign where the range allows one), arrows that step within
// the range, and text that may go beyond it so that OK can refuse it.
class CAngleEdit : public QSpinBox {
    Q_OBJECT
public:
    CAngleEdit(int minimum, int maximum, QWidget* parent = nullptr);
    int Minimum() const { return m_min; }
    int Maximum() const { return m_max; }
    void stepBy(int steps) override;
    // False (after the range message) when the value lies outside the range.
    bool Check();

protected:
    QValidator::State validate(QString& text, int& pos) const override;
    StepEnabled stepEnabled() const override;

private:
    int m_min, m_max;
};

class CAngleDialogBase : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

protected:
    // Lays out the rows and OK/Cancel.
    void Finish(QLayout* rows);
};

class CBearingRangeDlg : public CAngleDialogBase {
    Q_OBJECT
public:
    explicit CBearingRangeDlg(QWidget* parent = nullptr);
    int start = 0;
    int stop = 0;
    int enabled = 0;
    int exec() override;
    void accept() override;
    QCheckBox* Check() const { return m_check; }
    CAngleEdit* Start() const { return m_start; }
    CAngleEdit* Stop() const { return m_stop; }

private:
    void EnableFields();
    QCheckBox* m_check;
    CAngleEdit* m_start;
    CAngleEdit* m_stop;
};

class COffsetDlg : public CAngleDialogBase {
    Q_OBJECT
public:
    explicit COffsetDlg(QWidget* parent = nullptr);
    int offset = 0;
    int enabled = 0;
    // Set by a caller that decided the enabled flag; otherwise it follows the offset.
    bool enabledSet = false;
    int exec() override;
    void accept() override;
    QCheckBox* Check() const { return m_check; }
    CAngleEdit* Offset() const { return m_offset; }

private:
    void EnableFields();
    QCheckBox* m_check;
    CAngleEdit* m_offset;
};

class CRotationLimitsDlg : public CAngleDialogBase {
    Q_OBJECT
public:
    explicit CRotationLimitsDlg(QWidget* parent = nullptr);
    int from = 0;
    int to = 0;
    int exec() override;
    void accept() override;
    CAngleEdit* From() const { return m_from; }
    CAngleEdit* To() const { return m_to; }

private:
    CAngleEdit* m_from;
    CAngleEdit* m_to;
};

class CSetAngleDlg : public CAngleDialogBase {
    Q_OBJECT
public:
    explicit CSetAngleDlg(QWidget* parent = nullptr);
    int angle = 0;
    int exec() override;
    void accept() override;
    CAngleEdit* Angle() const { return m_angle; }

private:
    CAngleEdit* m_angle;
};

} // namespace qxrot
