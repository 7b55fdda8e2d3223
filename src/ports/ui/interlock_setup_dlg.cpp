/*
 * Loads the stored interlock settings into a form of check boxes, a spin box and a slider, and
 * writes them back when OK is pressed. In between, the widgets themselves hold the edited values,
 * so Cancel leaves the store as it was. Check boxes are found again by their numeric id, which
 * doubles as the object name. The enable box decides whether the other controls can be used.
 */
#include "ports/ui/interlock_setup_dlg.h"

#include "control/transmit/interlock.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// The spin box and the slider clamp to these ranges: a stored timeout of 60 is shown as 30, and OK
// then saves 30.
constexpr int STALE_MIN = 3, STALE_MAX = 30, PRIORITY_MIN = 0, PRIORITY_MAX = 9;
}

CInterlockSetupDlg::CInterlockSetupDlg(QWidget* parent) : CExtendedDialog(IDD, parent)
{
    SetHelpTopic("Menu:Options#Interlock_configuration...");
    SetCaption("Interlock Configuration...");
    const tagINTERLOCK_SETTINGS s = INTERLOCK_loadStoredSettings();
    auto* layout = new QVBoxLayout(this);
    auto check = [this, layout](int id, const char* text, int value) {
        auto* c = new QCheckBox(QString::fromLatin1(text), this);
        // Check() finds the box by this name, so it has to be the plain decimal id.
        c->setObjectName(QString::number(id));
        c->setChecked(value != 0);
        layout->addWidget(c);
        return c;
    };
    QCheckBox* enable = check(IDC_ENABLE, "Enable interlock", s.enabled);
    check(IDC_BAND_ONLY, "Interlock by band only (ignore mode)", s.bandOnly);
    check(IDC_BLOCK_TUNE, "Also block Tune while another station transmits", s.blockTune);

    auto* staleRow = new QHBoxLayout;
    staleRow->addWidget(new QLabel(QStringLiteral("Clear a stuck TX after: "), this));
    m_stale = new QSpinBox(this);
    m_stale->setObjectName(QString::number(IDC_STALE));
    m_stale->setRange(STALE_MIN, STALE_MAX);
    m_stale->setValue(s.txStaleTimeout);
    staleRow->addWidget(m_stale);
    staleRow->addWidget(new QLabel(QStringLiteral(" Recommended: 3s "), this));
    layout->addLayout(staleRow);
    layout->addWidget(new QLabel(QStringLiteral("(raise only on an unreliable or high-latency network)"), this));

    auto* group = new QGroupBox(QStringLiteral("Priority on Conflict"), this);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(new QLabel(QStringLiteral("When two stations transmit at once, the higher\npriority wins; "
                                                     "equal priorities are resolved by\nstation name."),
                                      group));
    auto* sliderRow = new QHBoxLayout;
    sliderRow->addWidget(new QLabel(QStringLiteral("Lowest\n0"), group));
    m_priority = new QSlider(Qt::Horizontal, group);
    m_priority->setObjectName(QString::number(IDC_PRIORITY));
    m_priority->setRange(PRIORITY_MIN, PRIORITY_MAX);
    m_priority->setTickPosition(QSlider::TicksBelow);
    m_priority->setTickInterval(1);
    m_priority->setPageStep(1);
    sliderRow->addWidget(m_priority);
    sliderRow->addWidget(new QLabel(QStringLiteral("Highest\n9"), group));
    groupLayout->addLayout(sliderRow);
    auto* valueRow = new QHBoxLayout;
    valueRow->addWidget(new QLabel(QStringLiteral("Station Priority:"), group));
    m_priorityValue = new QLabel(group);
    m_priorityValue->setObjectName(QString::number(IDC_PRIORITY_VALUE));
    valueRow->addWidget(m_priorityValue);
    valueRow->addStretch();
    groupLayout->addLayout(valueRow);
    layout->addWidget(group);
    connect(m_priority, &QSlider::valueChanged, this,
            [this](int value) { m_priorityValue->setText(QString::asprintf("%d", value)); });
    // A new slider stands at 0, so a stored priority of 0 changes nothing and emits no
    // valueChanged. That is why the label is also set directly below.
    m_priority->setValue(s.priority);
    m_priorityValue->setText(QString::asprintf("%d", m_priority->value()));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CInterlockSetupDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CInterlockSetupDlg::reject);
    layout->addWidget(buttons);

    connect(enable, &QCheckBox::toggled, this, [this] { applyEnabling(); });
    // The box got its state before the signal was connected, so the first enabling has to be
    // applied here.
    applyEnabling();
}

// Null for an id that no check box carries, so pass only ids the constructor has created.
QCheckBox* CInterlockSetupDlg::Check(int id) const { return findChild<QCheckBox*>(QString::number(id)); }

void CInterlockSetupDlg::applyEnabling()
{
    const bool on = Check(IDC_ENABLE)->isChecked();
    // The search is recursive and also finds the buttons inside the button box. Those, the box
    // itself and the enable check box are skipped, or switching the interlock off would leave no
    // way to confirm it or to switch it on again.
    for (QWidget* w : findChildren<QWidget*>()) {
        if (w == Check(IDC_ENABLE) || qobject_cast<QDialogButtonBox*>(w) || qobject_cast<QDialogButtonBox*>(w->parent()))
            continue;
        w->setEnabled(on);
    }
}

void CInterlockSetupDlg::accept()
{
    // Greyed controls are read too, so switching the interlock off keeps the other four values.
    tagINTERLOCK_SETTINGS s;
    s.enabled = Check(IDC_ENABLE)->isChecked() ? 1 : 0;
    s.bandOnly = Check(IDC_BAND_ONLY)->isChecked() ? 1 : 0;
    s.blockTune = Check(IDC_BLOCK_TUNE)->isChecked() ? 1 : 0;
    s.txStaleTimeout = m_stale->value();
    s.priority = m_priority->value();
    INTERLOCK_saveSettings(s);
    CExtendedDialog::accept();
}
