/*
 * Edits the station's port, network, voice keyer and radio settings on a working copy, m_config.
 * The constructor loads the copy and builds the widgets. The port table is a window over a longer
 * list: m_offset selects its first port, showRows fills the rows from the copy and storeKinds
 * takes the kinds back. OK runs transferFields, checkConfiguration and writeConfiguration in that
 * order, and a refusal in the first two keeps the window open. Cancel drops the copy, but printer
 * port functions and some answers given during the check are saved at once.
 */
#include "ports/ui/interfaces_setup_dlg.h"

#include "foundation/ui/qt_platform.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "foundation/system_services.h"
#include "network/protocol_advanced_settings.h"
#include "platform/audio/audio_devices.h"
#include "platform/message_box.h"
#include "platform/serial_devices.h"
#include "ports/radio_model_traits.h"
#include "ports/serial_settings.h"
#include "control/so2r/ezmaster_link.h"
#include "ports/ui/port_props_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

// Row r uses entry r of all four tables. The number becomes the widget's object name, by which
// Check, List, Edit and Button find it, so an id may not occur twice among widgets of the same
// type.
const int CInterfaceSetupDlg::ROW_CHECK_IDS[ROWS] = {1072, 1073, 1075, 1076, 1077, 1078, 1080, 1081, 1079, 1083, 1084, 1085};
const int CInterfaceSetupDlg::ROW_KIND_IDS[ROWS] = {1068, 1087, 1093, 1096, 1099, 1102, 1108, 1111, 1100, 1103, 1109, 1112};
const int CInterfaceSetupDlg::ROW_SUMMARY_IDS[ROWS] = {1130, 1131, 1132, 1133, 1134, 1135, 1136, 1137, 1143, 1144, 1145, 1146};
const int CInterfaceSetupDlg::ROW_CONFIGURE_IDS[ROWS] = {1122, 1123, 1124, 1125, 1126, 1127, 1128, 1129, 1139, 1140, 1141, 1142};

namespace {

constexpr const char* IFACE_SECTION = "Interfaces";
// One less than the twelve rows, so one port stays in sight across a page step.
constexpr int IFACE_PAGE_STEP = 11;
// Steps of 100 ms, up to 1000 ms; entry 0 of the list is Auto.
constexpr int IFACE_POLLING_STEPS = 10;
constexpr int IFACE_PTT_DELAY_MAX = 1000, IFACE_COMPENSATION_MIN = -10, IFACE_COMPENSATION_MAX = 20;
// Four groups of three digits and three dots make 15 characters.
constexpr int IFACE_BROADCAST_MAX_CHARS = 15;
// The width of the device column, in characters.
constexpr int IFACE_DEVICE_CHARS = 28;

struct IfaceKindItem {
    int kind;
    const char* text;
};
// The kind travels as item data, so the order here is free, except that the first entry is the one
// shown for an unused port and stored when that port is ticked.
constexpr IfaceKindItem IFACE_KIND_ITEMS[] = {
    {DEVICE_KIND_RADIO1, "Radio 1"},
    {DEVICE_KIND_RADIO2, "Radio 2"},
    {DEVICE_KIND_MULTIKEYER, "W5XD Multi-Keyer"},
    {DEVICE_KIND_WINKEY, "WinKey"},
    {DEVICE_KIND_EZMASTER, "EZMaster"},
    {DEVICE_KIND_MK2R, "MK2R/MK2R+/u2R"},
    {DEVICE_KIND_MICROKEYER, "MK/MKII/MKIII"},
    {DEVICE_KIND_OTRSP, "OTRSP Compatible Device"},
    {DEVICE_KIND_NETWORK, "Network"},
    {DEVICE_KIND_PACKET_TNC, "Packet Radio TNC"},
    {DEVICE_KIND_ALPHA_AMP1, "Alpha Amp (Radio 1)"},
    {DEVICE_KIND_ALPHA_AMP2, "Alpha Amp (Radio 2)"},
    {DEVICE_KIND_OTHER, "Other interface..."},
};

// Indexed by the line mode, so the order must follow the LINE_MODE_ values.
constexpr const char* IFACE_LINE_SHORT[LINE_MODE_COUNT] = {"HS", "PTT", "CW", "ON", "OFF", "RS", "ST", "RX"};

// The model table ends at an empty name. An id that is not in it gives index 0.
int ifaceModelIndexOfId(int id)
{
    for (int i = 0; *PORTS_getRadioModelName(i); ++i)
        if (PORTS_getRadioModelId(i) == id)
            return i;
    return 0;
}

// Returns false so that a check can show its message and refuse in one statement.
bool ifaceRefuse(const char* text)
{
    platform::messageBox(text, "Quoxtera", platform::MB_ICONERROR);
    return false;
}

constexpr const char* IFACE_NO_RADIO_TYPE = "You must select a radio type.";

// Four groups of one to three digits, each 0..255.
bool ifaceIsValidIpText(const std::string& text)
{
    // Four single digits and three dots are the shortest valid text.
    if (text.size() < 7)
        return false;
    int dots = 0, digits = 0, value = 0;
    for (char ch : text) {
        if (ch == '.') {
            // A dot needs a digit before it and may be at most the third, which refuses both an
            // empty group and a fifth group.
            if (digits == 0 || ++dots > 3)
                return false;
            digits = value = 0;
        } else if (ch >= '0' && ch <= '9') {
            if (++digits > 3)
                return false;
            value = value * 10 + (ch - '0');
            // Tested after each digit: 256 is refused at the 6, when value goes from 25 to 256.
            if (value > 255)
                return false;
        } else {
            return false;
        }
    }
    // A text that stops at its third dot has no last group, hence the test on digits.
    return dots == 3 && digits > 0;
}


} // namespace

// Gives text such as "9600 8-N-1 PTT CW", with DTR before RTS. Parity codes 0 to 4 pick a letter,
// so 2 shows O; another code shows N, and a line mode outside the table shows "--".
std::string CInterfaceSetupDlg::FormatSummary(const tagINTERFACES_CONFIG& c, int i)
{
    static constexpr char PARITY_LETTERS[] = "NEOMS";
    auto lineShort = [](int mode) { return mode >= 0 && mode < LINE_MODE_COUNT ? IFACE_LINE_SHORT[mode] : "--"; };
    char text[96];
    std::snprintf(text, sizeof text, "%s %s-%c-%s %s %s", PORTS_getBaudText(c.baudIndex[i]).c_str(),
                  PORTS_getDataBitsText(c.dataBitsCode[i]).c_str(),
                  c.parityCode[i] >= 0 && c.parityCode[i] <= 4 ? PARITY_LETTERS[c.parityCode[i]] : 'N',
                  PORTS_getStopBitsText(c.stopBitsCode[i]).c_str(), lineShort(c.dtrMode[i]), lineShort(c.rtsMode[i]));
    return text;
}

// The settings word handed to the port properties window as the recommendation. Only the two radio
// kinds use modelIndex, which is a position in the model table and not a model id; kinds without a
// case get 0.
int CInterfaceSetupDlg::RecommendedWord(int kind, int modelIndex)
{
    switch (kind) {
    case DEVICE_KIND_RADIO1:
    case DEVICE_KIND_RADIO2: return PORTS_getRadioModelFlags(modelIndex);
    case DEVICE_KIND_WINKEY: return 0x1880;
    case DEVICE_KIND_EZMASTER: return 0x9824;
    case DEVICE_KIND_OTRSP: return 0x7824;
    default: return 0;
    }
}

CInterfaceSetupDlg::CInterfaceSetupDlg(QWidget* parent)
    : CExtendedDialog(IDD, parent), m_config(std::make_unique<tagINTERFACES_CONFIG>())
{
    SetCaption("Interfaces configuration...");
    SetHelpTopic("Menu:Options#Configure_interfaces...");
    // Fills the working copy. The widgets below start from it, and transferFields later writes
    // their values back into it.
    PORTS_readConfig(m_config.get());
    const tagINTERFACES_CONFIG& c = *m_config;

    auto named = [](QWidget* w, int id) {
        w->setObjectName(QString::number(id));
        return w;
    };
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    layout->addLayout(left);
    layout->addLayout(right);

    // Ports
    auto* ports = new QGroupBox(QStringLiteral("Serial ports"), this);
    auto* grid = new QGridLayout(ports);
    for (int r = 0; r < ROWS; ++r) {
        auto* check = new QCheckBox(ports);
        named(check, ROW_CHECK_IDS[r]);
        auto* kind = new QComboBox(ports);
        named(kind, ROW_KIND_IDS[r]);
        for (const IfaceKindItem& item : IFACE_KIND_ITEMS)
            kind->addItem(QString::fromLatin1(item.text), item.kind);
        auto* summary = new QLineEdit(ports);
        named(summary, ROW_SUMMARY_IDS[r]);
        summary->setReadOnly(true);
        auto* configure = new QPushButton(QStringLiteral("Configure..."), ports);
        named(configure, ROW_CONFIGURE_IDS[r]);
        // An auto-default button could take the Enter that is meant for OK.
        configure->setAutoDefault(false);
        summary->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("115200 8-N-1.5 OFF OFF ")));
        // A by-id name is long: shown cut in the middle, whole in the tip.
        auto* device = new QLabel(ports);
        device->setObjectName(QStringLiteral("device%1").arg(r));
        device->setFixedWidth(fontMetrics().horizontalAdvance(QLatin1Char('x')) * IFACE_DEVICE_CHARS);
        grid->addWidget(check, r, 0);
        grid->addWidget(kind, r, 1);
        grid->addWidget(summary, r, 2);
        grid->addWidget(configure, r, 3);
        grid->addWidget(device, r, 4);
        connect(check, &QCheckBox::toggled, this, [this, r](bool on) {
            // showRows ticks and unticks the boxes while it fills the rows; without this test,
            // that would be taken for a choice of the user.
            if (m_showing)
                return;
            // A port ticked whose device is not there takes a device of the machine that no
            // port has yet; Configure... chooses another.
            const int port = m_offset + r + 1;
            if (on && !PORTS_isNetworkPort(port) && !deviceThere(port)) {
                if (std::string free = freeDevice(); !free.empty())
                    m_devices[size_t(port)] = free;
            } else if (!on && !PORTS_isNetworkPort(port)) {
                // Unticking puts the stored path back, so a device picked up since the window
                // opened is free again for another port.
                m_devices[size_t(port)] = m_storedDevices[size_t(port)];
            }
            // Must come before storeKinds, which reads the enabled state of this list as "port in
            // use".
            List(ROW_KIND_IDS[r])->setEnabled(on);
            Edit(ROW_SUMMARY_IDS[r])->setEnabled(on);
            Button(ROW_CONFIGURE_IDS[r])->setEnabled(on);
            storeKinds();
            // Taking or releasing a device changes which other ports may be ticked, so all rows
            // are shown again.
            showRows();
        });
        // Connected after the items are in: the first addItem moves the index from -1 to 0, and
        // storeKinds would then look for rows that do not exist yet.
        connect(kind, &QComboBox::currentIndexChanged, this, [this] {
            if (!m_showing)
                storeKinds();
        });
        connect(configure, &QPushButton::clicked, this, [this, r] { configurePort(r); });
    }
    m_scroll = new QScrollBar(Qt::Vertical, ports);
    named(m_scroll, IDC_SCROLL);
    // The scroll value is m_offset itself, so at value 0 the first row is COM1.
    m_scroll->setRange(0, MAX_OFFSET);
    m_scroll->setSingleStep(1);
    m_scroll->setPageStep(IFACE_PAGE_STEP);
    m_scroll->setFixedWidth(style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    grid->addWidget(m_scroll, 0, 5, ROWS, 1);
    auto* hint = new QLabel(QStringLiteral("Each COM port stands for a serial device of this machine: tick it and "
                                           "choose its device with Configure... (USB-serial cables by their "
                                           "/dev/serial/by-id names). A device you may not open asks for the group "
                                           "dialout."),
                            ports);
    hint->setWordWrap(true);
    grid->addWidget(hint, ROWS, 0, 1, 6);
    connect(m_scroll, &QScrollBar::valueChanged, this, [this](int value) {
        m_offset = std::clamp(value, 0, static_cast<int>(MAX_OFFSET));
        showRows();
        // The row widgets now stand for other ports, so the focus leaves them; a key press could
        // otherwise change a port that has just scrolled in. The button box is created later in
        // the constructor, which is why it is looked up here and tested for null.
        if (auto* buttons = findChild<QDialogButtonBox*>())
            buttons->button(QDialogButtonBox::Ok)->setFocus();
    });
    left->addWidget(ports);

    auto* printer = new QGroupBox(QStringLiteral("Printer ports"), this);
    auto* printerRow = new QHBoxLayout(printer);
    auto* lpt = new QCheckBox(QStringLiteral("LPT"), printer);
    named(lpt, IDC_LPT);
    auto* lptConfigure = new QPushButton(QStringLiteral("Configure..."), printer);
    named(lptConfigure, IDC_LPT_CONFIGURE);
    lptConfigure->setAutoDefault(false);
    printerRow->addWidget(lpt);
    printerRow->addWidget(lptConfigure);
    printerRow->addStretch();
    left->addWidget(printer);
    lpt->setChecked(c.lpt1Enabled != 0);
    lptConfigure->setEnabled(c.lpt1Enabled != 0);
    connect(lpt, &QCheckBox::toggled, lptConfigure, &QWidget::setEnabled);
    connect(lptConfigure, &QPushButton::clicked, this, [this] { configureLpt(); });

    auto* cw = new QGroupBox(QStringLiteral("CW"), this);
    auto* cwForm = new QFormLayout(cw);
    // Lets unfinished input such as a lone minus or an empty field pass while typing;
    // transferFields does the range check.
    auto* integer = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), this);
    auto* ptt = new QLineEdit(QString::asprintf("%d", c.pttOnDelay), cw);
    named(ptt, IDC_PTT_DELAY);
    ptt->setValidator(integer);
    auto* compensation = new QLineEdit(QString::asprintf("%d", c.cwKeyingCompensation), cw);
    named(compensation, IDC_COMPENSATION);
    compensation->setValidator(integer);
    cwForm->addRow(QStringLiteral("PTT ON delay (ms):"), ptt);
    cwForm->addRow(QStringLiteral("Keying compensation (ms):"), compensation);
    left->addWidget(cw);

    // Network
    auto* lan = new QGroupBox(QStringLiteral("Local Network"), this);
    auto* lanGrid = new QGridLayout(lan);
    auto* lanOn = new QCheckBox(QStringLiteral("Enable local network"), lan);
    named(lanOn, IDC_LAN);
    auto* broadcast = new QLineEdit(qxui::fromLocal8(c.broadcastAddress), lan);
    named(broadcast, IDC_BROADCAST);
    broadcast->setMaxLength(IFACE_BROADCAST_MAX_CHARS);
    auto* broadcastDefault = new QPushButton(QStringLiteral("Default"), lan);
    named(broadcastDefault, IDC_BROADCAST_DEFAULT);
    broadcastDefault->setAutoDefault(false);
    auto* udp = new QLineEdit(QString::asprintf("%d", c.udpPort), lan);
    named(udp, IDC_UDP_PORT);
    udp->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), udp));
    auto* udpDefault = new QPushButton(QStringLiteral("Default"), lan);
    named(udpDefault, IDC_UDP_DEFAULT);
    udpDefault->setAutoDefault(false);
    lanGrid->addWidget(lanOn, 0, 0, 1, 3);
    lanGrid->addWidget(new QLabel(QStringLiteral("Broadcast address:"), lan), 1, 0);
    lanGrid->addWidget(broadcast, 1, 1);
    lanGrid->addWidget(broadcastDefault, 1, 2);
    lanGrid->addWidget(new QLabel(QStringLiteral("Port number:"), lan), 2, 0);
    lanGrid->addWidget(udp, 2, 1);
    lanGrid->addWidget(udpDefault, 2, 2);
    right->addWidget(lan);
    auto enableLan = [broadcast, broadcastDefault, udp, udpDefault](bool on) {
        for (QWidget* w : {static_cast<QWidget*>(broadcast), static_cast<QWidget*>(broadcastDefault),
                           static_cast<QWidget*>(udp), static_cast<QWidget*>(udpDefault)})
            w->setEnabled(on);
    };
    // Set before the signal is connected, because updateAdvanced needs the Advanced button, which
    // is created further down. That is why enableLan is called by hand here.
    lanOn->setChecked(c.lanEnabled != 0);
    enableLan(c.lanEnabled != 0);
    connect(lanOn, &QCheckBox::toggled, this, [this, enableLan](bool on) {
        enableLan(on);
        updateAdvanced();
    });
    connect(broadcastDefault, &QPushButton::clicked, this, [broadcast] {
        std::string address;
        TOOLS_getBroadcastAddress(address);
        broadcast->setText(qxui::fromLocal8(address));
    });
    connect(udpDefault, &QPushButton::clicked, this, [udp] { udp->setText(QString::number(DEFAULT_UDP_PORT)); });

    auto* protocol = new QGroupBox(QStringLiteral("Network protocol and UDP messages"), this);
    auto* protocolRow = new QHBoxLayout(protocol);
    auto* advanced = new QPushButton(QStringLiteral("Advanced settings..."), protocol);
    named(advanced, IDC_ADVANCED);
    advanced->setAutoDefault(false);
    protocolRow->addWidget(advanced);
    right->addWidget(protocol);
    // The window works on the same copy, including the extUdp fields that writeConfiguration
    // stores.
    connect(advanced, &QPushButton::clicked, this, [this] { PROTOCOL_showAdvancedSettings(*m_config); });

    // Voice keyer
    auto* voice = new QGroupBox(QStringLiteral("Voice keyer"), this);
    auto* voiceBox = new QVBoxLayout(voice);
    auto* sound = new QCheckBox(QStringLiteral("Enable sound card"), voice);
    named(sound, IDC_SOUND_CARD);
    auto* device = new QComboBox(voice);
    named(device, IDC_SOUND_DEVICE);
    for (const std::string& name : platform::audio::outputDeviceNames())
        device->addItem(qxui::fromLocal8(name));
    // A stored position past the end selects the last device. Without any device count() - 1 is
    // -1, which selects nothing, and transferFields turns that into 0.
    device->setCurrentIndex(std::min(device->count() - 1, c.soundCardVoiceKeyerDevice));
    auto* mutePlaying = new QCheckBox(QStringLiteral("Mute the microphone input when the DVK is playing"), voice);
    named(mutePlaying, IDC_MUTE_PLAYING);
    auto* muteIdle = new QCheckBox(QStringLiteral("Mute the microphone input when the DVK is not playing"), voice);
    named(muteIdle, IDC_MUTE_NOT_PLAYING);
    voiceBox->addWidget(sound);
    voiceBox->addWidget(device);
    voiceBox->addWidget(mutePlaying);
    voiceBox->addWidget(muteIdle);
    right->addWidget(voice);
    auto enableSound = [device, mutePlaying, muteIdle](bool on) {
        device->setEnabled(on);
        mutePlaying->setEnabled(on);
        muteIdle->setEnabled(on);
    };
    sound->setChecked(c.soundCardVoiceKeyer != 0);
    enableSound(c.soundCardVoiceKeyer != 0);
    connect(sound, &QCheckBox::toggled, this, enableSound);
    std::string flag;
    QxSettings().GetSettingString(SECTION_VoiceKeyer, KEY_VoiceKeyer_DontMuteMic, "0", flag);
    // The setting says "don't mute" while the box says "mute", so "0" shows as ticked.
    // writeConfiguration turns it round again.
    muteIdle->setChecked(flag == "0");
    QxSettings().GetSettingString(SECTION_VoiceKeyer, KEY_VoiceKeyer_DontMuteMicWhenPlaying, "0", flag);
    mutePlaying->setChecked(flag == "0");

    // Transceivers
    auto* radios = new QGroupBox(QStringLiteral("Transceivers"), this);
    auto* radioGrid = new QGridLayout(radios);
    const int modelIds[2] = {IDC_MODEL1, IDC_MODEL2}, pollIds[2] = {IDC_DONT_POLL1, IDC_DONT_POLL2},
              civIds[2] = {IDC_CIV1, IDC_CIV2}, rateIds[2] = {IDC_POLLING1, IDC_POLLING2};
    for (int r = 0; r < 2; ++r) {
        auto* model = new QComboBox(radios);
        named(model, modelIds[r]);
        // Items are added in table order, so the list position equals the model index that
        // configurePort uses; the id to be stored travels as item data.
        for (int i = 0; *PORTS_getRadioModelName(i); ++i)
            model->addItem(QString::fromLatin1(PORTS_getRadioModelName(i)), PORTS_getRadioModelId(i));
        model->setCurrentIndex(ifaceModelIndexOfId(c.radioModel[r]));
        auto* dontPoll = new QCheckBox(QStringLiteral("Don't poll"), radios);
        named(dontPoll, pollIds[r]);
        dontPoll->setChecked(c.dontPoll[r] != 0);
        auto* civ = new QCheckBox(QStringLiteral("Use CI-V Transceive"), radios);
        named(civ, civIds[r]);
        civ->setChecked(c.useCivTransceive[r] != 0);
        auto* rate = new QComboBox(radios);
        named(rate, rateIds[r]);
        rate->addItem(QStringLiteral("Auto"));
        for (int step = 1; step <= IFACE_POLLING_STEPS; ++step)
            rate->addItem(QString::number(step * 100));
        char section[16];
        std::snprintf(section, sizeof section, "RADIO%d", r + 1);
        std::string stored;
        QxSettings().GetSettingStringByName(section, "PollingRate", "0", stored);
        // The division rounds down: 250 selects entry 2 and shows 200, and OK then stores 200. A
        // stored 1100 gives 11, which is outside the list and falls back to Auto.
        const int position = std::atoi(stored.c_str()) / 100;
        rate->setCurrentIndex(position < 0 || position > IFACE_POLLING_STEPS ? 0 : position);
        radioGrid->addWidget(new QLabel(QString::asprintf("Radio %d:", r + 1), radios), r * 2, 0);
        radioGrid->addWidget(model, r * 2, 1);
        radioGrid->addWidget(dontPoll, r * 2, 2);
        radioGrid->addWidget(civ, r * 2, 3);
        radioGrid->addWidget(new QLabel(QStringLiteral("Polling rate (ms): "), radios), r * 2 + 1, 1);
        radioGrid->addWidget(rate, r * 2 + 1, 2);
        connect(model, &QComboBox::currentIndexChanged, this, [this, r] { updateCivControls(r); });
        connect(civ, &QCheckBox::toggled, this, [this, r] { updateCivControls(r); });
        // Called once by hand, since the signals were connected after the starting values had been
        // set.
        updateCivControls(r);
    }
    right->addWidget(radios);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CInterfaceSetupDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CInterfaceSetupDlg::reject);
    right->addStretch();
    right->addWidget(buttons);

    // Indexed by port number, so entry 0 stays unused. The second array keeps the paths as read:
    // unticking a port restores from it, and writeConfiguration compares with it to find the
    // changes.
    for (int port = 1; port <= LOCAL_PORT_COUNT; ++port)
        m_devices[size_t(port)] = m_storedDevices[size_t(port)] = SERIAL_getDevicePath(port);
    // These two come last, because they look up widgets by id and need the paths loaded above.
    showRows();
    updateAdvanced();
}

CInterfaceSetupDlg::~CInterfaceSetupDlg() = default;

// This and the next three search the whole window by widget type and object name. An id that the
// constructor did not name gives null, and the callers use the result directly.
QCheckBox* CInterfaceSetupDlg::Check(int id) const
{
    return findChild<QCheckBox*>(QString::number(id));
}

QComboBox* CInterfaceSetupDlg::List(int id) const
{
    return findChild<QComboBox*>(QString::number(id));
}

QLineEdit* CInterfaceSetupDlg::Edit(int id) const
{
    return findChild<QLineEdit*>(QString::number(id));
}

QPushButton* CInterfaceSetupDlg::Button(int id) const
{
    return findChild<QPushButton*>(QString::number(id));
}

QLabel* CInterfaceSetupDlg::DeviceLabel(int row) const
{
    return findChild<QLabel*>(QStringLiteral("device%1").arg(row));
}

// With an error code the test returns false instead of throwing when the path cannot be examined.
// It follows links, so a by-id link whose target is gone counts as missing.
bool CInterfaceSetupDlg::deviceThere(int port) const
{
    std::error_code ec;
    return std::filesystem::exists(m_devices[size_t(port)], ec);
}

// Gives the first device of the machine that no local port stands for, or an empty string. The
// path of an unticked port counts as taken too, so /dev/ttyS0 is not offered while COM1 holds it
// by default.
std::string CInterfaceSetupDlg::freeDevice() const
{
    for (const std::string& device : platform::listSerialDevices()) {
        bool taken = false;
        for (int port = 1; port <= LOCAL_PORT_COUNT && !taken; ++port)
            taken = platform::sameSerialDevice(device, m_devices[size_t(port)]);
        if (!taken)
            return device;
    }
    return {};
}

// Brings the visible rows in line with m_config, m_devices and m_offset. It must run after a
// change to any of these, and it does not change them itself.
void CInterfaceSetupDlg::showRows()
{
    // Setting the boxes and lists below fires their signals. While this is true the handlers
    // ignore them; otherwise storeKinds would read rows that are only half filled.
    m_showing = true;
    // Asked once for all rows, as the answer is the same for each and needs a listing of the
    // serial devices.
    const bool deviceToTake = !freeDevice().empty();
    for (int r = 0; r < ROWS; ++r) {
        // Ports count from 1 and the configuration arrays from 0: offset 4 and row 2 give port 7
        // and index 6.
        const int port = m_offset + r + 1, i = port - 1;
        char name[16];
        PORTS_formatPortName(name, port);
        QCheckBox* check = Check(ROW_CHECK_IDS[r]);
        check->setText(QString::fromLatin1(name));
        // A COM port is there when its device is, or when the machine has a device that no
        // port stands for yet, which ticking it takes.
        const bool local = !PORTS_isNetworkPort(port);
        const bool there = local && deviceThere(port);
        // A network port needs no device, so its box can be ticked at any time.
        check->setEnabled(!local || there || deviceToTake);
        const bool used = m_config->kind[i] != DEVICE_KIND_NONE;
        QLabel* device = DeviceLabel(r);
        const std::string path = local ? m_devices[size_t(port)] : std::string();
        // Keeps what follows the last slash. Without a slash rfind gives npos, and npos + 1 wraps
        // to 0, so the whole text is kept.
        const QString shortName = qxui::fromLocal8(path.substr(path.rfind('/') + 1));
        const QString missing = QStringLiteral(" missing");
        // The width of " missing" is set aside first, so that only the name is cut and the word
        // stays readable.
        const int room = device->width() - (there ? 0 : device->fontMetrics().horizontalAdvance(missing));
        const QString shown = device->fontMetrics().elidedText(shortName, Qt::ElideMiddle, room);
        device->setText(!local || !used ? QString() : there ? shown : shown + missing);
        device->setToolTip(qxui::fromLocal8(path));
        device->setStyleSheet(local && used && !there ? QStringLiteral("color: #c00000") : QString());
        check->setChecked(used);
        QComboBox* kind = List(ROW_KIND_IDS[r]);
        // An unused port has no item, so findData gives -1 and the list rests on the first entry,
        // Radio 1. That is the kind storeKinds records when the port is ticked.
        kind->setCurrentIndex(std::max(0, kind->findData(m_config->kind[i])));
        // Not only looks: storeKinds takes a disabled list to mean an unused port.
        kind->setEnabled(used);
        Edit(ROW_SUMMARY_IDS[r])->setEnabled(used);
        Edit(ROW_SUMMARY_IDS[r])->setText(qxui::fromLocal8(FormatSummary(*m_config, i)));
        Button(ROW_CONFIGURE_IDS[r])->setEnabled(used);
    }
    m_showing = false;
}

// Takes the kinds of the visible rows into m_config; ports scrolled out of sight keep the kind
// stored earlier. This relies on being called at each change, before the table can scroll.
void CInterfaceSetupDlg::storeKinds()
{
    for (int r = 0; r < ROWS; ++r) {
        const int i = m_offset + r;
        QComboBox* kind = List(ROW_KIND_IDS[r]);
        m_config->kind[i] = kind->isEnabled() ? kind->currentData().toInt() : DEVICE_KIND_NONE;
        Edit(ROW_SUMMARY_IDS[r])->setText(qxui::fromLocal8(FormatSummary(*m_config, i)));
    }
    updateAdvanced();
}

// The advanced settings can be opened when the local network is enabled or at least one port has
// the Network kind, on a visible row or not.
void CInterfaceSetupDlg::updateAdvanced()
{
    bool on = Check(IDC_LAN)->isChecked();
    for (int i = 0; i < PORT_COUNT && !on; ++i)
        on = m_config->kind[i] == DEVICE_KIND_NETWORK;
    Button(IDC_ADVANCED)->setEnabled(on);
}

// Here radio counts from 0. For a CI-V model, ticking CI-V Transceive also ticks Don't poll and
// locks it; unticking it releases Don't poll but leaves its tick. For other models the CI-V box is
// cleared and disabled.
void CInterfaceSetupDlg::updateCivControls(int radio)
{
    QComboBox* model = List(radio ? IDC_MODEL2 : IDC_MODEL1);
    QCheckBox* civ = Check(radio ? IDC_CIV2 : IDC_CIV1);
    QCheckBox* dontPoll = Check(radio ? IDC_DONT_POLL2 : IDC_DONT_POLL1);
    if (PORTS_getRadioModelTraits(model->currentData().toInt()) & RADIO_TRAIT_CIV) {
        civ->setEnabled(true);
        if (civ->isChecked())
            dontPoll->setChecked(true);
        dontPoll->setEnabled(!civ->isChecked());
    } else {
        // Clearing a ticked box fires toggled and runs this method again. The second run finds the
        // box already clear, so the signal does not fire once more.
        civ->setChecked(false);
        civ->setEnabled(false);
        dontPoll->setEnabled(true);
    }
}

void CInterfaceSetupDlg::configurePort(int row)
{
    const int i = m_offset + row, port = i + 1;
    const int kind = m_config->kind[i];
    int modelIndex = 0;
    // Taken from the list on the screen, since radioModel in m_config still holds the earlier
    // choice until OK is pressed.
    if (kind == DEVICE_KIND_RADIO1 || kind == DEVICE_KIND_RADIO2)
        modelIndex = List(kind == DEVICE_KIND_RADIO1 ? IDC_MODEL1 : IDC_MODEL2)->currentIndex();
    const bool network = PORTS_isNetworkPort(port);
    // The properties window is handed the working copy and this port's entry in m_devices, not the
    // stored settings. A network port has no device, so it gets null.
    CComPortPropertyDlg dialog(m_config.get(), i, kind, RecommendedWord(kind, modelIndex), modelIndex, network, this,
                               network ? nullptr : &m_devices[size_t(port)]);
    if (dialog.DoModal() == platform::IDOK)
        showRows();
}

void CInterfaceSetupDlg::configureLpt()
{
    PORTS_readLptSettings();
    tagLPT_SETTINGS* lpt1 = PORTS_getLptSettings(0);
    char address[16];
    // The address is shown in hexadecimal with at least three digits: 888 appears as 378.
    std::snprintf(address, sizeof address, "%03X", static_cast<unsigned>(lpt1->baseAddress));
    CLptPropertyDlg dialog(1, address, *lpt1, this);
    if (dialog.DoModal() != platform::IDOK)
        return;
    // The outputs read these records as they switch, so the new functions apply at once.
    *lpt1 = dialog.Settings();
    // Saved right away, so Cancel in the main window does not undo it.
    PORTS_saveLptSettings();
}

// Checks the number fields first and stores afterwards, so a refused number leaves m_config as it
// was. The kinds are not read here, because storeKinds has already put them there.
bool CInterfaceSetupDlg::transferFields()
{
    auto number = [this](int id, int low, int high, int& out) {
        const QString text = Edit(id)->text().trimmed();
        bool ok = true;
        // An empty field counts as 0, which both CW ranges allow. A lone minus or a number too
        // large for long clears ok and is refused below.
        const long value = text.isEmpty() ? 0 : text.toLong(&ok);
        if (!ok || value < low || value > high) {
            platform::messageBox("Please enter an integer between " + std::to_string(low) + " and " +
                                     std::to_string(high) + ".",
                                 "Quoxtera", platform::MB_ICONWARNING);
            Edit(id)->setFocus();
            return false;
        }
        out = static_cast<int>(value);
        return true;
    };
    tagINTERFACES_CONFIG& c = *m_config;
    int ptt = 0, compensation = 0, udp = 0;
    // The || stops at the first bad field, so the user gets one message and the cursor stands in
    // the field it is about.
    if (!number(IDC_PTT_DELAY, 0, IFACE_PTT_DELAY_MAX, ptt) ||
        !number(IDC_COMPENSATION, IFACE_COMPENSATION_MIN, IFACE_COMPENSATION_MAX, compensation))
        return false;
    // An empty port would be stored as 0, which no socket can take.
    if (Edit(IDC_UDP_PORT)->text().trimmed().isEmpty()) {
        platform::messageBox("Please enter an integer between 1 and 65535.", "Quoxtera", platform::MB_ICONWARNING);
        return false;
    }
    if (!number(IDC_UDP_PORT, 1, 65535, udp))
        return false;
    c.pttOnDelay = ptt;
    c.cwKeyingCompensation = compensation;
    c.udpPort = udp;
    const std::string broadcast = qxui::toLocal8(Edit(IDC_BROADCAST)->text()).substr(0, IFACE_BROADCAST_MAX_CHARS);
    // The zero fill provides the end of the text. With at most 15 bytes copied, the field needs
    // room for 16.
    std::memset(c.broadcastAddress, 0, sizeof c.broadcastAddress);
    std::memcpy(c.broadcastAddress, broadcast.data(), broadcast.size());
    c.lanEnabled = Check(IDC_LAN)->isChecked();
    c.lpt1Enabled = Check(IDC_LPT)->isChecked();
    c.soundCardVoiceKeyer = Check(IDC_SOUND_CARD)->isChecked();
    // With no sound device the index is -1, which is stored as 0.
    c.soundCardVoiceKeyerDevice = std::max(0, List(IDC_SOUND_DEVICE)->currentIndex());
    const int modelIds[2] = {IDC_MODEL1, IDC_MODEL2}, pollIds[2] = {IDC_DONT_POLL1, IDC_DONT_POLL2},
              civIds[2] = {IDC_CIV1, IDC_CIV2};
    for (int r = 0; r < 2; ++r) {
        // The id is stored, not the list position, so the table can grow without changing what a
        // stored value means.
        c.radioModel[r] = List(modelIds[r])->currentData().toInt();
        c.dontPoll[r] = Check(pollIds[r])->isChecked();
        c.useCivTransceive[r] = Check(civIds[r])->isChecked();
    }
    return true;
}

// Tests the working copy as a whole, so transferFields must have run. The first broken rule shows
// its message and returns false; some rules ask instead, and a yes may change a stored setting
// straight away. The order matters, as later rules build on the earlier ones.
bool CInterfaceSetupDlg::checkConfiguration()
{
    const tagINTERFACES_CONFIG& c = *m_config;
    // Holds the number of ports per kind. Unused ports and kinds above DEVICE_KIND_OTRSP are not
    // counted, so each kind looked up below must not lie above it.
    int count[DEVICE_KIND_OTRSP + 1] = {};
    for (int i = 0; i < PORT_COUNT; ++i) {
        const int kind = c.kind[i];
        if ((kind == DEVICE_KIND_RADIO1 && (PORTS_getRadioModelTraits(c.radioModel[0]) & RADIO_TRAIT_RIGCTLD)) ||
            (kind == DEVICE_KIND_RADIO2 && (PORTS_getRadioModelTraits(c.radioModel[1]) & RADIO_TRAIT_RIGCTLD))) {
            char text[400];
            std::snprintf(text, sizeof text,
                          "The COM port of a Hamlib rigctld radio is opened by rigctld itself (started as rigctld "
                          "-m MODEL -r DEVICE); this program reaches it over TCP at the host and port set in the "
                          "radio window's \"Hamlib rigctld Settings...\".\nPlease disable Radio %d on COM%d.",
                          kind == DEVICE_KIND_RADIO1 ? 1 : 2, i + 1);
            return ifaceRefuse(text);
        }
        if (kind >= 0 && kind <= DEVICE_KIND_OTRSP)
            ++count[kind];
    }
    // Model id 0 means that no radio type has been chosen.
    const bool model1 = c.radioModel[0] != 0, model2 = c.radioModel[1] != 0;
    const int radio1 = count[DEVICE_KIND_RADIO1], radio2 = count[DEVICE_KIND_RADIO2];
    if ((radio1 && !model1) || (radio2 && !model2))
        return ifaceRefuse(IFACE_NO_RADIO_TYPE);
    const int multiKeyer = count[DEVICE_KIND_MULTIKEYER];
    if (multiKeyer > 1)
        return ifaceRefuse("Only one Multi-Keyer is supported at once.");
    if (multiKeyer == 1 && radio1 && radio2)
        return ifaceRefuse("One radio should be controlled through the Multi-Keyer.");
    // At least one radio must be left for the Multi-Keyer. With only radio 1 chosen and radio 1 on
    // a COM port, nothing is left for it, so this is refused; with both chosen and one of them on
    // a port, it passes.
    if (multiKeyer == 1 && ((!model1 && !model2) || (model1 != model2 && (radio1 || radio2))))
        return ifaceRefuse(IFACE_NO_RADIO_TYPE);
    const int winkey = count[DEVICE_KIND_WINKEY], ezmaster = count[DEVICE_KIND_EZMASTER];
    if (winkey > 1)
        return ifaceRefuse("It is not possible to use more than one WinKey interface.");
    if (ezmaster > 1)
        return ifaceRefuse("It is not possible to use more than one EZMaster interface.");
    if (winkey && ezmaster)
        return ifaceRefuse("It not possible to simultaneously use a WinKey interface\nand an EZMaster interface.");
    if (count[DEVICE_KIND_MK2R] > 1)
        return ifaceRefuse("Only one MK2R is supported at once.");
    if (count[DEVICE_KIND_MICROKEYER] > 1)
        return ifaceRefuse("Only one MK/MKII/MKIII is supported at once.");
    if (count[DEVICE_KIND_OTRSP] > 1)
        return ifaceRefuse("Only one OTRSP Compatible Device is supported at once.");
    // Each of these kinds occurs at most once by now, so a sum above 1 means two different
    // interfaces.
    if (multiKeyer + ezmaster + count[DEVICE_KIND_MK2R] + count[DEVICE_KIND_MICROKEYER] + count[DEVICE_KIND_OTRSP] > 1)
        return ifaceRefuse("It not possible to mix different SO2R interfaces.");

    if (ezmaster) {
        tagEZMASTER_CONFIG ez;
        EZMASTER_readSettings(&ez);
        struct Channel {
            int enabled, portKind;
            const char* what;
            unsigned key;
        } channels[] = {
            {ez.enableCatRadio1, DEVICE_KIND_RADIO1, "the radio 1", KEY_EZMaster_EnableCatRadio1},
            {ez.enableCatRadio2, DEVICE_KIND_RADIO2, "the radio 2", KEY_EZMaster_EnableCatRadio2},
            {ez.enableTnc, DEVICE_KIND_PACKET_TNC, "the TNC", KEY_EZMaster_EnableTnc},
        };
        // A radio or TNC can be reached through the EZMaster or through its own port, not both.
        // Channels that are off, or whose kind has no port, raise no question.
        for (const Channel& ch : channels) {
            if (!ch.enabled || !count[ch.portKind])
                continue;
            char text[512];
            std::snprintf(text, sizeof text,
                          "Quoxtera detected that %s is already configured to be used with EZMaster.\nTo disable %s on "
                          "EZMaster and to use it on the COM port instead, click on OK.\nTo return to the interface "
                          "properties window, click on Cancel.",
                          ch.what, ch.what);
            if (platform::messageBox(text, "Quoxtera", platform::MB_OKCANCEL | platform::MB_ICONWARNING) !=
                platform::IDOK)
                return false;
            // Written to the settings at once. It stays written even if a later rule refuses or
            // the window is cancelled.
            QxSettings().WriteSettingInt(SECTION_EZMaster, ch.key, 0);
        }
        // ez still holds the values read before the loop. A channel switched off there has its
        // radio on a port, and the model of such a radio was already required above, so the old
        // value cannot cause a refusal.
        if ((ez.enableCatRadio1 && !model1) || (ez.enableCatRadio2 && !model2))
            return ifaceRefuse(IFACE_NO_RADIO_TYPE);
    }
    if (radio1 > 1 || radio2 > 1)
        return ifaceRefuse("The same radio cannot be connected to more than one port.");
    if (count[DEVICE_KIND_PACKET_TNC] > 1)
        return ifaceRefuse("It is not possible to connect more than one TNC.");

    const std::string broadcast = c.broadcastAddress;
    // With the network on, an empty address would be stored as a line that no longer reads back.
    if ((!broadcast.empty() || c.lanEnabled) && !ifaceIsValidIpText(broadcast))
        return ifaceRefuse("Invalid IP address!");
    // The address has passed the check above, so the last dot is there and what follows it is the
    // fourth group. An ending of .127 asks for confirmation, .255 does not.
    if (!broadcast.empty() && broadcast.substr(broadcast.rfind('.') + 1) != "255") {
        char text[256];
        std::snprintf(text, sizeof text, "IP broadcast addresses normally end with 255.\nDo you confirm the usage of %s?",
                      broadcast.c_str());
        if (platform::messageBox(text, "Quoxtera", platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
            return false;
    }

    int integratedDvk = 1;
    QxSettings().GetSettingBool(SECTION_MK2R, KEY_MK2R_EnableDVK, 1, integratedDvk);
    // The question comes only when all three hold: the integrated DVK is on, a port has one of the
    // two kinds, and the sound card keyer is ticked.
    if (integratedDvk && (count[DEVICE_KIND_MK2R] || count[DEVICE_KIND_MICROKEYER]) && c.soundCardVoiceKeyer) {
        if (platform::messageBox("It is not possible to select the Sound Card Voice Keyer when the "
                                 "MK/MKII/MKIII/MK2R integrated DVK is also activated.\nDo you want to disable the "
                                 "MK/MKII/MKIII/MK2R integrated DVK?",
                                 "Quoxtera", platform::MB_YESNO | platform::MB_ICONERROR) != platform::IDYES)
            return false;
        // Takes effect in the settings at once, like the EZMaster answers above.
        QxSettings().WriteSettingInt(SECTION_MK2R, KEY_MK2R_EnableDVK, 0);
    }
    return true;
}

// Stores the working copy. It expects values that transferFields and checkConfiguration have
// accepted, and reads the mute boxes and polling rates straight from the widgets, since they have
// no place in the copy.
void CInterfaceSetupDlg::writeConfiguration()
{
    const tagINTERFACES_CONFIG& c = *m_config;
    CQxSettings& settings = QxSettings();
    for (int i = 0; i < PORT_COUNT; ++i)
        PORTS_writePortLine(c, i);
    // Only changed paths are written, so a port that was left on its default gets no line of its
    // own.
    for (int port = 1; port <= LOCAL_PORT_COUNT; ++port)
        if (m_devices[size_t(port)] != m_storedDevices[size_t(port)])
            settings.WriteSettingStringByName("SerialDevices", ("COM" + std::to_string(port)).c_str(),
                                              m_devices[size_t(port)].c_str());
    settings.WriteSettingStringByName(IFACE_SECTION, "LPT1", c.lpt1Enabled ? "1" : "0");
    PORTS_setPttOnDelay(c.pttOnDelay);
    settings.WriteSettingInt(SECTION_Interfaces, KEY_Interfaces_CwKeyingCompensation, c.cwKeyingCompensation);
    char line[320];
    // Three fields separated by blanks: the switch, the address and the port number.
    std::snprintf(line, sizeof line, "%d %s %d", c.lanEnabled, c.broadcastAddress, c.udpPort);
    settings.WriteSettingStringByName(IFACE_SECTION, "ETHERNET", line);
    // No widget of this window edits these three; they come from the copy given to the advanced
    // settings.
    std::snprintf(line, sizeof line, "%d %s %d", c.extUdpEnabled, c.extUdpAddress, c.extUdpPort);
    settings.WriteSettingStringByName("ExtUdpMsg", "Radio", line);
    for (int r = 0; r < 2; ++r) {
        char key[32];
        std::snprintf(key, sizeof key, "RADIO%d", r + 1);
        settings.WriteSettingStringByName(IFACE_SECTION, key, std::to_string(c.radioModel[r]).c_str());
        std::snprintf(key, sizeof key, "%s%dDontPoll", "RADIO", r + 1);
        settings.WriteSettingStringByName(IFACE_SECTION, key, c.dontPoll[r] ? "1" : "0");
        std::snprintf(key, sizeof key, "%s%dUseCIVTransceive", "RADIO", r + 1);
        settings.WriteSettingStringByName(IFACE_SECTION, key, c.useCivTransceive[r] ? "1" : "0");
    }
    settings.WriteSettingStringByName(IFACE_SECTION, "SoundCardVoiceKeyer", c.soundCardVoiceKeyer ? "1" : "0");
    settings.WriteSettingStringByName(IFACE_SECTION, "SoundCardVoiceKeyerID",
                                      std::to_string(c.soundCardVoiceKeyerDevice).c_str());
    // Inverted as in the constructor: a ticked mute box is stored as "0".
    settings.WriteSettingString(SECTION_VoiceKeyer, KEY_VoiceKeyer_DontMuteMic,
                                Check(IDC_MUTE_NOT_PLAYING)->isChecked() ? "0" : "1");
    settings.WriteSettingString(SECTION_VoiceKeyer, KEY_VoiceKeyer_DontMuteMicWhenPlaying,
                                Check(IDC_MUTE_PLAYING)->isChecked() ? "0" : "1");
    // The list position times 100: Auto gives 0 and entry 3 gives 300, which the constructor
    // divides back.
    settings.WriteSettingStringByName("RADIO1", "PollingRate",
                                      std::to_string(List(IDC_POLLING1)->currentIndex() * 100).c_str());
    settings.WriteSettingStringByName("RADIO2", "PollingRate",
                                      std::to_string(List(IDC_POLLING2)->currentIndex() * 100).c_str());
    // The port module's timings follow what was written.
    PORTS_readConfig(std::make_unique<tagINTERFACES_CONFIG>().get());
}

void CInterfaceSetupDlg::accept()
{
    // The fields must be transferred first, because the check reads m_config. A refusal by either
    // returns with the window still open and the input in place.
    if (!transferFields() || !checkConfiguration())
        return;
    writeConfiguration();
    // The class name is needed: a plain accept() would call this method again.
    QDialog::accept();
}
