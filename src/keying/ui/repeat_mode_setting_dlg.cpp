/*
 * Builds the dialog for automatic CQ repeat and carries its settings both ways. Each tab page
 * reads the CQ keys of its mode class while it is constructed, but the repeat switch, the pause
 * and the Escape option come from public members that showEvent copies into the controls, so the
 * caller sets these before the dialog is shown. On OK the pause is checked first; then the members
 * take the control values, the pages put their check states in the key store, and one call saves
 * the keys.
 */
#include "keying/ui/repeat_mode_setting_dlg.h"

#include "foundation/ui/edit_controls.h"
#include "keying/messages/cq_repeat.h"
#include "log/index/mode_functions.h"
#include "log/file/log_accessors.h"
#include "platform/message_box.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <charconv>
#include <cstdio>

namespace {
constexpr double kRepeatPauseMin = 1.0, kRepeatPauseMax = 60.0, kRepeatPauseStep = 0.1;
// Both ends count, hence the + 1. The rows below take the key codes F1 to F7 as consecutive, so
// row 0 is F1 and row 6 is F7.
constexpr int kRepeatKeyCount = REPEAT_KEY_F7 - REPEAT_KEY_F1 + 1;

QPushButton* repeatButton(QWidget* parent, int id, const char* text)
{
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    button->setObjectName(QStringLiteral("button%1").arg(id));
    // In a QDialog a push button is auto-default unless told otherwise, and Enter would then press
    // it while it has the focus. With this off, Enter is left to OK.
    button->setAutoDefault(false);
    return button;
}
} // namespace

CRepeatModeSettingTabDlg::CRepeatModeSettingTabDlg(int modeClass, QWidget* parent) : QWidget(parent), m_modeClass(modeClass)
{
    auto* row = new QHBoxLayout(this);
    m_keys = new QListWidget(this);
    m_keys->setObjectName(QStringLiteral("list1585"));
    for (int k = 0; k < kRepeatKeyCount; ++k) {
        char name[8];
        std::snprintf(name, sizeof name, "F%d", k + 1);
        auto* item = new QListWidgetItem(QString::fromLatin1(name), m_keys);
        const int key = REPEAT_KEY_F1 + k;
        item->setData(Qt::UserRole, key);
        item->setCheckState(REPEAT_isCqKey(key, modeClass) ? Qt::Checked : Qt::Unchecked);
        // F1 is always a CQ key: shown checked, and not to be changed.
        if (k == 0)
            item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable));
    }
    row->addWidget(m_keys);
    auto* column = new QVBoxLayout;
    m_all = repeatButton(this, 1199, "All");
    m_none = repeatButton(this, 1200, "None");
    m_invert = repeatButton(this, 1512, "Invert");
    column->addWidget(m_all);
    column->addWidget(m_none);
    column->addWidget(m_invert);
    column->addWidget(new QLabel(QStringLiteral("(F1 is always enabled)"), this));
    column->addStretch();
    row->addLayout(column);
    connect(m_all, &QPushButton::clicked, this, [this] { setEach([](bool) { return true; }); });
    connect(m_none, &QPushButton::clicked, this, [this] { setEach([](bool) { return false; }); });
    connect(m_invert, &QPushButton::clicked, this, [this] { setEach([](bool on) { return !on; }); });
}

template <typename F>
void CRepeatModeSettingTabDlg::setEach(F checked)
{
    // Starts at 1 to spare F1: its item flags stop the user, not a setCheckState from code, so
    // None or Invert would otherwise clear it. With Invert, a checked F3 gives false and becomes
    // unchecked.
    for (int i = 1; i < m_keys->count(); ++i) {
        QListWidgetItem* item = m_keys->item(i);
        item->setCheckState(checked(item->checkState() == Qt::Checked) ? Qt::Checked : Qt::Unchecked);
    }
}

void CRepeatModeSettingTabDlg::Apply() const
{
    // The F1 row is passed over, so its entry in the store stays as it was. Saving is left to the
    // dialog, which does it once after the last page.
    for (int i = 1; i < m_keys->count(); ++i) {
        const QListWidgetItem* item = m_keys->item(i);
        REPEAT_setCqKey(item->data(Qt::UserRole).toInt(), item->checkState() == Qt::Checked ? 1 : 0, m_modeClass);
    }
}

CRepeatModeSettingTabCtrl::CRepeatModeSettingTabCtrl(QWidget* parent) : QTabWidget(parent)
{
    setObjectName(QStringLiteral("tab1310"));
    static const char* const kNames[3] = {"CW", "Phone", "Digital"};
    for (int c = 0; c < 3; ++c) {
        // Page index, tab position and mode class are the same number. The dialog relies on this
        // when it calls Page with a class and opens a tab by class.
        m_pages[c] = new CRepeatModeSettingTabDlg(c, this);
        addTab(m_pages[c], QString::fromLatin1(kNames[c]));
    }
}

CRepeatModeSettingDlg::CRepeatModeSettingDlg(QWidget* parent) : CExtendedDialog(186, parent)
{
    SetCaption("Automatic CQ repeat");
    SetHelpTopic("Menu:Tools#Automatic_CQ_repeat");
    auto* layout = new QVBoxLayout(this);
    m_off = new QRadioButton(QStringLiteral("Disable automatic repeating CQ"), this);
    m_off->setObjectName(QStringLiteral("radio1040"));
    m_on = new QRadioButton(QStringLiteral("Enable automatic repeating CQ"), this);
    m_on->setObjectName(QStringLiteral("radio1041"));
    layout->addWidget(m_off);
    layout->addWidget(m_on);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Repeat every"), this));
    // The spin control steps the edit made just before it.
    m_edit = new CFrequencyEdit(this);
    m_edit->setObjectName(QStringLiteral("edit1042"));
    m_spin = new CDoubleSpinButtonCtrl(this);
    m_spin->setObjectName(QStringLiteral("spin1587"));
    m_spin->SetRange(kRepeatPauseMin, kRepeatPauseMax);
    m_spin->SetStep(kRepeatPauseStep);
    m_spin->SetFormat("%.1f");
    row->addWidget(m_edit);
    row->addWidget(m_spin);
    row->addWidget(new QLabel(QStringLiteral("second(s)"), this));
    layout->addLayout(row);
    m_halt = new QCheckBox(QStringLiteral("Halt Auto CQ with Escape Key only"), this);
    m_halt->setObjectName(QStringLiteral("check1144"));
    layout->addWidget(m_halt);
    auto* note = new QLabel(QStringLiteral("Note: When using the internal keyer (CW, RTTY or Phone), the time set above is "
                                           "the pause time between two calls. If an external voice keyer is used in Phone "
                                           "mode, the time shown is the time between two calls."),
                            this);
    note->setObjectName(QStringLiteral("static1124"));
    note->setWordWrap(true);
    layout->addWidget(note);
    m_tabs = new CRepeatModeSettingTabCtrl(this);
    layout->addWidget(m_tabs);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CRepeatModeSettingDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The page of the entry's mode comes first.
    const int mode = LOG_getCurrentModeId();
    // Mode 0 opens CW, a mode that MODE_isPhone accepts opens Phone, and the rest fall to Digital.
    m_tabs->setCurrentIndex(mode == 0 ? REPEAT_CLASS_CW : MODE_isPhone(mode) ? REPEAT_CLASS_PHONE : REPEAT_CLASS_DIGITAL);
}

// The members are copied here and not in the constructor, because the caller fills them in
// between. The key pages are not refreshed; they keep what their constructors read or the user
// changed.
void CRepeatModeSettingDlg::showEvent(QShowEvent* event)
{
    (m_activated ? m_on : m_off)->setChecked(true);
    char text[32];
    std::snprintf(text, sizeof text, "%1.1f", m_interval);
    m_edit->setText(QString::fromLatin1(text));
    m_spin->SetValue(m_interval);
    m_halt->setChecked(m_haltWithEsc);
    CExtendedDialog::showEvent(event);
    if (m_focusInterval) {
        m_edit->setFocus();
        m_edit->selectAll();
    }
}

void CRepeatModeSettingDlg::accept()
{
    // Trimmed because from_chars does not skip leading blanks. It takes a point as the decimal
    // sign whatever the locale, and empty text gives an error and is refused.
    const std::string text = m_edit->text().trimmed().toStdString();
    double pause = 0;
    const bool number = std::from_chars(text.data(), text.data() + text.size(), pause).ec == std::errc();
    // Both limits are allowed: 1 and 60 pass, 0.9 and 60.1 do not. A refusal returns before a
    // member or key is changed and leaves the text selected for retyping.
    if (!number || pause < kRepeatPauseMin || pause > kRepeatPauseMax) {
        platform::messageBox("Enter a number between 1 and 60.", "Quoxtera", platform::MB_OK | platform::MB_ICONWARNING);
        m_edit->setFocus();
        m_edit->selectAll();
        return;
    }
    m_activated = m_on->isChecked() ? 1 : 0;
    m_interval = pause;
    m_haltWithEsc = m_halt->isChecked();
    for (int c = 0; c < REPEAT_CLASS_COUNT; ++c)
        m_tabs->Page(c)->Apply();
    REPEAT_saveCqKeys();
    CExtendedDialog::accept();
}
