/*
 * Shows the keyer settings and the two PTT delays, and writes them back on OK. The constructor
 * reads them through the WINKEY_ and PORTS_ getters and accept passes them to the matching
 * setters, so Cancel stores nothing. A combo box's index and a sync radio button's place in its
 * array are themselves the stored values, which ties the order of the item texts to the settings.
 * The helpers build the controls, and wkReadDelay checks both delays before accept writes the
 * first setting. Choosing Independent or Synchronized runs enableSyncModes, which greys the
 * speed-setting choices or frees them.
 */
#include "keying/ui/winkey_properties_dlg.h"

#include "foundation/ui/edit_controls.h"
#include "keying/winkey/winkey_protocol.h"
#include "platform/message_box.h"
#include "ports/ports_config.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
constexpr int kWinkeyTemplate = 305;
constexpr int kWinkeyDelayMax = 1000;

QComboBox* wkCombo(QWidget* parent, int id, const QStringList& items, int index)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("combo%1").arg(id));
    box->addItems(items);
    // A stored index outside the list shows the first item: with the ten sidetones, 9 is the last
    // one kept, and 10 or -1 gives 0. OK then stores that 0 unless the user picks another.
    box->setCurrentIndex(index >= 0 && index < items.size() ? index : 0);
    return box;
}

QCheckBox* wkCheck(QWidget* parent, int id, const char* text, int on)
{
    auto* box = new QCheckBox(QString::fromLatin1(text), parent);
    box->setObjectName(QStringLiteral("check%1").arg(id));
    box->setChecked(on != 0);
    return box;
}

// An edit with its spin buttons beside it: the buttons step the edit's number within
// 0..1000 and show no text of their own.
QLineEdit* wkDelayEdit(QWidget* parent, int id, int spinId, int value, CDoubleSpinButtonCtrl*& spin, QHBoxLayout* row)
{
    auto* edit = new QLineEdit(QString::number(value), parent);
    edit->setObjectName(QStringLiteral("edit%1").arg(id));
    edit->setMaximumWidth(70);
    spin = new CDoubleSpinButtonCtrl(parent);
    spin->setObjectName(QStringLiteral("spin%1").arg(spinId));
    spin->SetRange(0, kWinkeyDelayMax);
    spin->SetStep(1);
    spin->SetFormat("%.0f");
    // Held to the range before it reaches the spin: 1500 becomes 1000 and -5 becomes 0. The edit
    // above was given the number as stored.
    spin->SetValue(std::max(0, std::min(value, kWinkeyDelayMax)));
    row->addWidget(edit);
    row->addWidget(spin);
    return edit;
}

// Reads a delay and tells the user when it is refused. 0 and 1000 pass; empty text, 12.5, -1 and
// 1001 do not. The value is written before the check, so it counts only when the result is true.
bool wkReadDelay(QLineEdit* box, int& value)
{
    bool ok = false;
    value = box->text().trimmed().toInt(&ok);
    if (ok && value >= 0 && value <= kWinkeyDelayMax)
        return true;
    platform::messageBox("Enter an integer between 0 and " + std::to_string(kWinkeyDelayMax) + ".", "Quoxtera",
                         platform::MB_OK | platform::MB_ICONWARNING);
    box->setFocus();
    box->selectAll();
    return false;
}
} // namespace

CWinkeyPropertiesDlg::CWinkeyPropertiesDlg(QWidget* parent) : CExtendedDialog(kWinkeyTemplate, parent)
{
    SetCaption("WinKey properties");
    SetHelpTopic("Menu:Options#WinKey_configuration...");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_keyingMode = wkCombo(this, 1309, {"Iambic A", "Iambic B", "Ultimatic", "Bug (semi-automatic)"},
                           WINKEY_getKeyingMode());
    form->addRow("Keying mode:", m_keyingMode);
    m_secondOutput = wkCombo(this, 1310, {"PTT", "Sidetone frequency", "Radio 2"}, WINKEY_get2ndOutput());
    form->addRow("Second output (pin 5):", m_secondOutput);
    m_sidetone = wkCombo(this, 1311,
                         {"375 Hz", "417 Hz", "469 Hz", "535 Hz", "625 Hz", "752 Hz", "940 Hz", "1252 Hz", "1879 Hz",
                          "3759 Hz"},
                         WINKEY_getSidetoneFrequency());
    form->addRow("Sidetone frequency:", m_sidetone);
    layout->addLayout(form);

    m_ctSpace = wkCheck(this, 1144, "Short spaces (CT spaces)", WINKEY_getCtSpace());
    m_watchdog = wkCheck(this, 1145, "Paddle watchdog", WINKEY_getPaddleWatchdog());
    m_autospace = wkCheck(this, 1146, "Autospaces", WINKEY_getAutospace());
    m_swap = wkCheck(this, 1148, "Swap paddles", WINKEY_getSwapPaddles());
    for (QCheckBox* box : {m_ctSpace, m_watchdog, m_autospace, m_swap})
        layout->addWidget(box);

    auto* delays = new QHBoxLayout;
    delays->addWidget(new QLabel("Lead (ms): ", this));
    m_lead = wkDelayEdit(this, 1653, 1655, PORTS_getPttOnDelay(), m_leadSpin, delays);
    delays->addWidget(new QLabel("Tail (ms): ", this));
    m_tail = wkDelayEdit(this, 1654, 1656, PORTS_getPttOffDelay(), m_tailSpin, delays);
    layout->addLayout(delays);

    m_wk2 = wkCheck(this, 1657, "Enable Winkey Version 2 Additional Features:", WINKEY_getWk2Features());
    layout->addWidget(m_wk2);
    auto* hang = new QFormLayout;
    m_hangTime = wkCombo(this, 1312,
                         {"Fixed Tail", "1.00 Letter Space", "1.33 Letter Space", "1.66 Letter Space",
                          "2.00 Letter Space"},
                         WINKEY_getWk2PttTailControl());
    hang->addRow("Paddle Hang Time:", m_hangTime);
    layout->addLayout(hang);

    auto* speeds = new QGroupBox("CW message and paddle speeds", this);
    auto* speedsLayout = new QVBoxLayout(speeds);
    m_independent = new QRadioButton("Independent", speeds);
    m_independent->setObjectName("radio1579");
    m_synchronized = new QRadioButton("Synchronized", speeds);
    m_synchronized->setObjectName("radio1580");
    // The group makes the two buttons exclude each other. The three sync buttons get a group of
    // their own, so a choice in one group does not clear the other.
    auto* speedGroup = new QButtonGroup(this);
    speedGroup->addButton(m_independent);
    speedGroup->addButton(m_synchronized);
    speedsLayout->addWidget(m_independent);
    speedsLayout->addWidget(m_synchronized);
    layout->addWidget(speeds);
    (WINKEY_getIndependantSpeed() ? m_independent : m_synchronized)->setChecked(true);

    auto* setting = new QGroupBox("Speed setting", this);
    auto* settingLayout = new QVBoxLayout(setting);
    // The place in this list is the mode number that is read and stored: index 1 is the choice by
    // command, on the button named radio1582.
    static const char* const kSyncTexts[3] = {"Only by the WinKey pot", "Only by the Quoxtera commands (Alt-V/F9/F10)",
                                              "By both (not recommended)"};
    auto* syncGroup = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        m_syncMode[i] = new QRadioButton(QString::fromLatin1(kSyncTexts[i]), setting);
        m_syncMode[i]->setObjectName(QStringLiteral("radio%1").arg(1581 + i));
        syncGroup->addButton(m_syncMode[i]);
        settingLayout->addWidget(m_syncMode[i]);
    }
    // The mode indexes the array directly, so it has to be 0, 1 or 2.
    m_syncMode[WINKEY_readSyncSpeedMode()]->setChecked(true);
    layout->addWidget(setting);
    // The clicked signal comes from the user's click, not from setChecked, so the call after the
    // two connections is needed to set the first enabled state.
    connect(m_independent, &QRadioButton::clicked, this, [this] { enableSyncModes(); });
    connect(m_synchronized, &QRadioButton::clicked, this, [this] { enableSyncModes(); });
    enableSyncModes();

    auto* note = new QLabel("NOTE: These settings do not apply if you're using a WinKey chip embedded in a microHAM "
                            "device. Use the microHAM Router to modify the settings.",
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CWinkeyPropertiesDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Disabling a radio button keeps its check mark, so the chosen sync mode survives a switch to
// Independent and back.
void CWinkeyPropertiesDlg::enableSyncModes()
{
    const bool synchronized = m_synchronized->isChecked();
    for (QRadioButton* b : m_syncMode)
        b->setEnabled(synchronized);
}

void CWinkeyPropertiesDlg::accept()
{
    // A lead or tail outside its range keeps the dialog open and writes nothing.
    int lead = 0, tail = 0;
    // A refused lead skips the tail check, so the user gets one message at a time, with the focus
    // on the box it is about.
    if (!wkReadDelay(m_lead, lead) || !wkReadDelay(m_tail, tail))
        return;
    WINKEY_setKeyingMode(m_keyingMode->currentIndex());
    WINKEY_set2ndOutput(m_secondOutput->currentIndex());
    WINKEY_setSidetoneFrequency(m_sidetone->currentIndex());
    // This setter runs only when the box differs from the stored value; the check boxes below are
    // written on each accepted OK.
    if ((m_ctSpace->isChecked() ? 1 : 0) != WINKEY_getCtSpace())
        WINKEY_setCtSpace(m_ctSpace->isChecked() ? 1 : 0);
    WINKEY_setPaddleWatchdog(m_watchdog->isChecked() ? 1 : 0);
    WINKEY_setAutospace(m_autospace->isChecked() ? 1 : 0);
    WINKEY_setSwapPaddles(m_swap->isChecked() ? 1 : 0);
    PORTS_setPttOnDelay(lead);
    PORTS_setPttOffDelay(tail);
    WINKEY_setWk2Features(m_wk2->isChecked() ? 1 : 0);
    WINKEY_setWk2PttTailControl(m_hangTime->currentIndex());
    WINKEY_setIndependantSpeed(m_independent->isChecked() ? 1 : 0);
    // Looks at the check marks and not at the enabled state, so the sync mode is stored under
    // Independent too.
    for (int i = 0; i < 3; ++i)
        if (m_syncMode[i]->isChecked())
            WINKEY_setSyncSpeedMode(i);
    CExtendedDialog::accept();
}
