/*
 * Lets the user edit a CProtocolAdvancedSettings object in place, through widgets that the
 * constructor builds and fills from it. Each tick button goes through press, which copies the
 * ticks on screen into the settings, runs the settings' own action and redraws the lists.
 * takeTicks and showTicks pair row n of a list with item n of the settings, which holds only while
 * both keep their order. The other widgets are read back in accept, where a bad port refuses the
 * closing. Install hands the protocol a function that runs the dialog modally.
 */
#include "network/ui/protocol_advanced_settings_dlg.h"

#include "foundation/ui/qt_platform.h"
#include "foundation/system_services.h"
#include "platform/message_box.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <functional>

namespace {

using S = CProtocolAdvancedSettings;
using D = CProtocolAdvancedSettingsDlg;

constexpr const char* kDefaultPortText = "12060";
// What the address field gets when no interface qualifies.
constexpr const char* kNoAddress = "0.0.0.0";

// The id becomes the object name, by which Button and enableRadioInfo find the widget later.
// Auto-default is off because a dialog would otherwise let Enter in a text field press such a
// button in place of OK.
QPushButton* makeButton(QWidget* parent, int id, const char* text)
{
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    button->setObjectName(QString::number(id));
    button->setAutoDefault(false);
    return button;
}

} // namespace

CProtocolAdvancedSettingsDlg::CProtocolAdvancedSettingsDlg(CProtocolAdvancedSettings& settings, QWidget* parent)
    : CExtendedDialog(S::IDD, parent), m(settings)
{
    SetHelpTopic(S::HELP_TOPIC);
    SetCaption(S::CAPTION);
    auto* top = new QVBoxLayout(this);

    // The two class lists side by side, each with its three buttons.
    auto* lists = new QHBoxLayout;
    struct ListPanel {
        S::List list;
        const char* title;
        int listId, allId, noneId, invertId;
    };
    for (const ListPanel& panel : {ListPanel{S::INBOUND, "Inbound protocol", D::IDC_INBOUND, D::IDC_IN_ALL,
                                          D::IDC_IN_NONE, D::IDC_IN_INVERT},
                                 ListPanel{S::OUTBOUND, "Outbound protocol", D::IDC_OUTBOUND, D::IDC_OUT_ALL,
                                          D::IDC_OUT_NONE, D::IDC_OUT_INVERT}}) {
        auto* group = new QGroupBox(QString::fromLatin1(panel.title), this);
        auto* box = new QVBoxLayout(group);
        auto* list = new QListWidget(group);
        list->setObjectName(QString::number(panel.listId));
        box->addWidget(list);
        m_lists[panel.list] = list;
        auto* row = new QHBoxLayout;
        // Copied out of the table entry: the temporary table is gone after the loop, while the
        // click handlers run much later.
        const S::List which = panel.list;
        QPushButton* all = makeButton(group, panel.allId, "All");
        QPushButton* none = makeButton(group, panel.noneId, "None");
        QPushButton* invert = makeButton(group, panel.invertId, "Invert");
        // The handlers go through press rather than straight to the settings; otherwise Invert
        // would turn over an old state and lose the ticks set by hand.
        connect(all, &QPushButton::clicked, this, [this, which] { press([this, which] { m.TickAll(which); }); });
        connect(none, &QPushButton::clicked, this, [this, which] { press([this, which] { m.TickNone(which); }); });
        connect(invert, &QPushButton::clicked, this, [this, which] { press([this, which] { m.Invert(which); }); });
        for (QPushButton* b : {all, none, invert})
            row->addWidget(b);
        box->addLayout(row);
        lists->addWidget(group);
    }

    auto* presets = new QGroupBox(QStringLiteral("Predefined configurations"), this);
    auto* presetBox = new QVBoxLayout(presets);
    // Plain functions rather than member pointers: GCC with the sanitizers takes a copied
    // member pointer for uninitialised and stops the build.
    struct Preset {
        int id;
        const char* text;
        void (*action)(S&);
    };
    for (const Preset& p : {Preset{D::IDC_DEFAULT, "Default", [](S& s) { s.Default(); }},
                            Preset{D::IDC_CURRENT, "Current", [](S& s) { s.Current(); }},
                            Preset{D::IDC_SILENT_TIME_MASTER, "Silent time master", [](S& s) { s.SilentTimeMaster(); }},
                            Preset{D::IDC_SILENT_BACKUP, "Silent backup", [](S& s) { s.SilentBackup(); }},
                            Preset{D::IDC_PACKET_SHARING, "Packet sharing only", [](S& s) { s.PacketSharingOnly(); }},
                            Preset{D::IDC_SILENT_LOG_REBUILDING, "Silent log rebuilding",
                                   [](S& s) { s.SilentLogRebuilding(); }}}) {
        QPushButton* button = makeButton(presets, p.id, p.text);
        const auto action = p.action;
        connect(button, &QPushButton::clicked, this, [this, action] { press([this, action] { action(m); }); });
        presetBox->addWidget(button);
    }
    presetBox->addStretch();
    lists->addWidget(presets);
    top->addLayout(lists);

    m_bridgeHead = new QCheckBox(
        QStringLiteral("This station is a WAN bridgehead (works only with  the qxTunnel suite)"), this);
    m_bridgeHead->setObjectName(QString::number(IDC_BRIDGEHEAD));
    top->addWidget(m_bridgeHead);

    auto* external = new QGroupBox(QStringLiteral("External UDP messages"), this);
    auto* ext = new QHBoxLayout(external);
    m_radioInfo = new QCheckBox(QStringLiteral("RadioInfo"), external);
    m_radioInfo->setObjectName(QString::number(IDC_RADIO_INFO));
    ext->addWidget(m_radioInfo);
    m_address = new QLineEdit(external);
    m_address->setObjectName(QString::number(IDC_ADDRESS));
    m_address->setMaxLength(int(S::ADDRESS_WIDTH));
    const QString octet = QStringLiteral("(25[0-5]|2[0-4]\\d|1\\d\\d|[1-9]?\\d)");
    m_address->setValidator(new QRegularExpressionValidator(
        QRegularExpression(octet + QStringLiteral("(\\.") + octet + QStringLiteral("){3}")), m_address));
    m_address->setFixedWidth(m_address->fontMetrics().horizontalAdvance(QStringLiteral("255.255.255.2550")) + 12);
    ext->addWidget(m_address);
    QPushButton* addressDefault = makeButton(external, IDC_ADDRESS_DEFAULT, "Default");
    ext->addWidget(addressDefault);
    m_port = new QLineEdit(external);
    m_port->setObjectName(QString::number(IDC_PORT));
    // Ten characters fit a long long, so accept's conversion cannot overflow, and a large number
    // such as 70000 gets the range message.
    m_port->setMaxLength(10);
    m_port->setMaximumWidth(m_port->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 12);
    ext->addWidget(m_port);
    QPushButton* portDefault = makeButton(external, IDC_PORT_DEFAULT, "Default");
    ext->addWidget(portDefault);
    ext->addStretch();
    top->addWidget(external);
    connect(m_radioInfo, &QCheckBox::toggled, this, &CProtocolAdvancedSettingsDlg::enableRadioInfo);
    connect(addressDefault, &QPushButton::clicked, this, [this] {
        std::string broadcast;
        TOOLS_getBroadcastAddress(broadcast);
        m_address->setText(qxui::fromLocal8(broadcast.empty() ? kNoAddress : broadcast));
    });
    connect(portDefault, &QPushButton::clicked, this,
            [this] { m_port->setText(QString::fromLatin1(kDefaultPortText)); });

    auto* note = new QLabel(QStringLiteral("NOTE: Disabling protocols must be considered with extreme caution. This "
                                           "is usually reserved to very specific configurations and/or experts "
                                           "users."),
                            this);
    note->setWordWrap(true);
    top->addWidget(note);

    auto* bottom = new QHBoxLayout;
    auto* version = new QLabel(qxui::fromLocal8(m.VersionText()), this);
    version->setObjectName(QString::number(IDC_VERSION));
    bottom->addWidget(version);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CProtocolAdvancedSettingsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    bottom->addWidget(buttons);
    top->addLayout(bottom);

    // Opening: the lists as the settings hold them (Init ticked them as "Current" does),
    // and the values the caller gave.
    for (S::List list : {S::INBOUND, S::OUTBOUND})
        for (const S::Item& item : m.Items(list)) {
            // Naming the list as parent appends the row at once. The lists must stay unsorted,
            // since ticks travel by row number: row 3 is items[3].
            auto* row = new QListWidgetItem(qxui::fromLocal8(item.name), m_lists[list]);
            row->setData(Qt::UserRole, item.messageClass);
            row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        }
    // Every class in view without scrolling.
    for (QListWidget* list : m_lists)
        list->setMinimumHeight(list->sizeHintForRow(0) * list->count() + 2 * list->frameWidth());
    // takeTicks runs first here too and reads the new rows, which have no check state yet, as
    // unticked. Current then sets the ticks, and showTicks gives the rows their boxes, as Qt draws
    // none on a row without a check state.
    press([this] { m.Current(); });
    m_bridgeHead->setChecked(m.bridgeHead != 0);
    m_radioInfo->setChecked(m.radioInfo != 0);
    m_address->setText(qxui::fromLocal8(m.address));
    m_port->setText(QString::number(m.port));
    // Needed when RadioInfo opens unticked: toggled fires only on a change, so no signal came and
    // the address and port would stay enabled.
    enableRadioInfo();
}

// Searches the whole widget tree for the id as object name; an id that belongs to no push button,
// such as IDC_PORT, gives null.
QPushButton* CProtocolAdvancedSettingsDlg::Button(int id) const
{
    return findChild<QPushButton*>(QString::number(id));
}

// The ticks the user set by hand count before any button works on them.
void CProtocolAdvancedSettingsDlg::press(const std::function<void()>& action)
{
    takeTicks();
    action();
    showTicks();
}

// Screen to settings. The loop ends at the shorter of the two, so a list and a vector of different
// lengths are not indexed past either end.
void CProtocolAdvancedSettingsDlg::takeTicks()
{
    for (S::List list : {S::INBOUND, S::OUTBOUND}) {
        std::vector<S::Item>& items = m.Items(list);
        for (int row = 0; row < m_lists[list]->count() && row < int(items.size()); ++row)
            items[row].ticked = m_lists[list]->item(row)->checkState() == Qt::Checked;
    }
}

void CProtocolAdvancedSettingsDlg::showTicks()
{
    for (S::List list : {S::INBOUND, S::OUTBOUND}) {
        const std::vector<S::Item>& items = m.Items(list);
        for (int row = 0; row < m_lists[list]->count() && row < int(items.size()); ++row)
            m_lists[list]->item(row)->setCheckState(items[row].ticked ? Qt::Checked : Qt::Unchecked);
    }
}

// The result of findChild is used unchecked, so the four address and port widgets must exist under
// these names before RadioInfo can change. The constructor builds them before it connects the
// signal.
void CProtocolAdvancedSettingsDlg::enableRadioInfo()
{
    const bool on = m_radioInfo->isChecked();
    for (int id : {IDC_ADDRESS, IDC_PORT, IDC_ADDRESS_DEFAULT, IDC_PORT_DEFAULT})
        findChild<QWidget*>(QString::number(id))->setEnabled(on);
}

// Stores the widgets in the settings, then tests the port; the base accept, which closes the
// dialog, is reached only when no refusal was set.
void CProtocolAdvancedSettingsDlg::accept()
{
    takeTicks();
    m.bridgeHead = m_bridgeHead->isChecked() ? 1 : 0;
    m.radioInfo = m_radioInfo->isChecked() ? 1 : 0;
    m.address = qxui::toLocal8(m_address->text());
    bool number = false;
    // Blanks around the number are allowed. Empty text or letters leave number false, while 0 and
    // 65536 convert and fall to the range test.
    const long long port = m_port->text().trimmed().toLongLong(&number);
    const char* refusal = nullptr;
    if (!number)
        refusal = "Please enter an integer.";
    else if (port < 1 || port > 65535)
        refusal = "Please enter an integer between 1 and 65535.";
    else {
        // The port must be in the settings before OnOK runs. A false answer from there is treated
        // as a bad port: same message, and the dialog stays open.
        m.port = int(port);
        if (!m.OnOK())
            refusal = "Please enter an integer between 1 and 65535.";
    }
    if (refusal) {
        platform::messageBox(refusal, "Quoxtera", platform::MB_ICONWARNING);
        m_port->setFocus();
        m_port->selectAll();
        return;
    }
    CExtendedDialog::accept();
}

void CProtocolAdvancedSettingsDlg::Install()
{
    // The function has no captures, so nothing has to outlive this call; each request builds a
    // dialog on the stack and blocks until it closes. DoModal's 1 is the OK result, and anything
    // else is reported as 0.
    PROTOCOL_setAdvancedSettingsDialog([](CProtocolAdvancedSettings& settings) {
        CProtocolAdvancedSettingsDlg dialog(settings, qxui::dialogParent());
        return dialog.DoModal() == 1 ? 1 : 0;
    });
}
