/*
 * Runs modal angle dialogs around a spin box that lets more be typed than it finally accepts. Each
 * dialog's exec() copies the public values into the fields, so the values must be set before it
 * and the dialog started through it. OK reaches accept(), which has Check() test each field and
 * copies the values back only when all pass. After a cancel, start, stop, offset, from, to and
 * angle are therefore still what the caller set.
 */
#include "rotators/ui/angle_dlgs.h"

#include "platform/message_box.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace qxrot {

namespace {
// Wide enough that a typed value beyond the range reaches the check instead of being
// clamped silently.
constexpr int kTypedLimit = 99999;
} // namespace

CAngleEdit::CAngleEdit(int minimum, int maximum, QWidget* parent)
    : QSpinBox(parent), m_min(minimum), m_max(maximum)
{
    // The base range is wider than m_min..m_max: a typed 400 in a 0..360 field stays 400 until
    // Check() refuses it. setValue() goes by this wide range too, so a caller's 400 is shown
    // unchanged, while a negative value becomes 0 in a field without sign.
    setRange(minimum < 0 ? -kTypedLimit : 0, kTypedLimit);
    setValue(0);
    setAccelerated(true);
}

QValidator::State CAngleEdit::validate(QString& text, int& pos) const
{
    // Empty text and a lone minus are stages on the way to a number. Calling them Invalid would
    // keep the user from deleting the last digit or from starting to type -90.
    if (text.isEmpty() || (m_min < 0 && text == QStringLiteral("-")))
        return QValidator::Intermediate;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A minus counts only as the first character and only with a negative minimum: "-90"
        // passes in a -360..360 field and is blocked in a 0..360 one.
        if (!(c.isDigit() || (i == 0 && c == QLatin1Char('-') && m_min < 0)))
            return QValidator::Invalid;
    }
    return QSpinBox::validate(text, pos);
}

void CAngleEdit::stepBy(int steps)
{
    // Clamps to the real range, as the base class would step on up to kTypedLimit. From a typed
    // 500 in a 0..360 field, one step down lands on 360, not 499.
    setValue(std::clamp(value() + steps, m_min, m_max));
    selectAll();
}

// Compares with m_min and m_max because the base class would judge by the wide typing range and
// leave the up arrow active at 360.
QAbstractSpinBox::StepEnabled CAngleEdit::stepEnabled() const
{
    StepEnabled e = StepNone;
    if (value() < m_max)
        e |= StepUpEnabled;
    if (value() > m_min)
        e |= StepDownEnabled;
    return e;
}

bool CAngleEdit::Check()
{
    // Takes over text still being edited, so that value() is what the field shows.
    interpretText();
    if (value() >= m_min && value() <= m_max && !lineEdit()->text().isEmpty())
        return true;
    platform::messageBox("Please enter an integer between " + std::to_string(m_min) + " and " + std::to_string(m_max) +
                             ".",
                         "qxRotators", platform::MB_OK | platform::MB_ICONWARNING);
    setFocus();
    selectAll();
    return false;
}

void CAngleDialogBase::Finish(QLayout* rows)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // accept() is virtual, so this connection runs the derived dialog's checks, not just QDialog's
    // closing.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(rows);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// ---- Bearing range ----

CBearingRangeDlg::CBearingRangeDlg(QWidget* parent) : CAngleDialogBase(parent)
{
    setWindowTitle(QStringLiteral("Bearing Range..."));
    m_check = new QCheckBox(QStringLiteral("Enable a Beaming Range for that Antenna"), this);
    m_start = new CAngleEdit(0, 360, this);
    m_stop = new CAngleEdit(0, 360, this);
    auto* rows = new QFormLayout;
    rows->addRow(m_check);
    rows->addRow(QStringLiteral("Start:"), m_start);
    rows->addRow(QStringLiteral("Stop:"), m_stop);
    Finish(rows);
    connect(m_check, &QCheckBox::toggled, this, [this] { EnableFields(); });
}

void CBearingRangeDlg::EnableFields()
{
    m_start->setEnabled(m_check->isChecked());
    m_stop->setEnabled(m_check->isChecked());
}

int CBearingRangeDlg::exec()
{
    // The incoming flag is overwritten: 30 to 90 ticks the box, while equal ends or 0 to 360 mean
    // no range and clear it.
    enabled = !(start == stop || (start == 0 && stop == 360));
    m_start->setValue(start);
    m_stop->setValue(stop);
    m_check->setChecked(enabled);
    // setChecked() signals only a change of state, so the fields need this call when the box
    // already had the right one.
    EnableFields();
    return QDialog::exec();
}

void CBearingRangeDlg::accept()
{
    if (!m_start->Check() || !m_stop->Check())
        return;
    enabled = m_check->isChecked();
    start = m_start->value();
    stop = m_stop->value();
    // Without a range the result is 0 to 360, which exec() reads back as switched off.
    if (!enabled) {
        start = 0;
        stop = 360;
    }
    QDialog::accept();
}

// ---- Offset ----

COffsetDlg::COffsetDlg(QWidget* parent) : CAngleDialogBase(parent)
{
    setWindowTitle(QStringLiteral("Offset ..."));
    m_check = new QCheckBox(QStringLiteral("Enable Offset"), this);
    m_offset = new CAngleEdit(-360, 360, this);
    auto* rows = new QFormLayout;
    rows->addRow(m_check);
    rows->addRow(QStringLiteral("Offset:"), m_offset);
    Finish(rows);
    connect(m_check, &QCheckBox::toggled, this, [this] { EnableFields(); });
}

void COffsetDlg::EnableFields()
{
    m_offset->setEnabled(m_check->isChecked());
}

int COffsetDlg::exec()
{
    // Without a caller's decision, 90 ticks the box, while 0 and the full turn 360 leave it clear.
    if (!enabledSet)
        enabled = offset != 0 && offset != 360;
    m_offset->setValue(offset);
    m_check->setChecked(enabled);
    EnableFields();
    return QDialog::exec();
}

void COffsetDlg::accept()
{
    if (!m_offset->Check())
        return;
    enabled = m_check->isChecked();
    offset = enabled ? m_offset->value() : 0;
    QDialog::accept();
}

// ---- Rotation limits ----

CRotationLimitsDlg::CRotationLimitsDlg(QWidget* parent) : CAngleDialogBase(parent)
{
    setWindowTitle(QStringLiteral("Rotation Limits..."));
    m_from = new CAngleEdit(0, 360, this);
    m_to = new CAngleEdit(0, 360, this);
    auto* rows = new QFormLayout;
    rows->addRow(QStringLiteral("From:"), m_from);
    rows->addRow(QStringLiteral("To:"), m_to);
    Finish(rows);
}

int CRotationLimitsDlg::exec()
{
    m_from->setValue(from);
    m_to->setValue(to);
    return QDialog::exec();
}

void CRotationLimitsDlg::accept()
{
    // Only each end's own range is tested, not their order: 330 to 30 is accepted.
    if (!m_from->Check() || !m_to->Check())
        return;
    from = m_from->value();
    to = m_to->value();
    QDialog::accept();
}

// ---- Set angle ----

CSetAngleDlg::CSetAngleDlg(QWidget* parent) : CAngleDialogBase(parent)
{
    setWindowTitle(QStringLiteral("Set Angle..."));
    // The range ends at 359, so 360 is refused and north is entered as 0.
    m_angle = new CAngleEdit(0, 359, this);
    auto* rows = new QFormLayout;
    rows->addRow(QStringLiteral("Angle: "), m_angle);
    Finish(rows);
}

int CSetAngleDlg::exec()
{
    m_angle->setValue(angle);
    m_angle->selectAll();
    return QDialog::exec();
}

void CSetAngleDlg::accept()
{
    if (!m_angle->Check())
        return;
    angle = m_angle->value();
    QDialog::accept();
}

} // namespace qxrot
