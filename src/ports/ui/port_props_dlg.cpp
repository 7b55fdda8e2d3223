/*
 * Lets the user edit one serial or parallel port, and shows the levels that the band data outputs
 * take for each band. The dialogs fill their widgets in the constructor, look most of them up
 * later by numeric object name, and copy them back in accept() once the input has passed its
 * checks. The serial dialog writes through pointers to the caller's table and device path, while
 * the parallel one edits its own copy, which the caller fetches after OK. The band data dialog is
 * opened from the parallel one and hands back just a list position.
 */
#include "ports/ui/port_props_dlg.h"

#include "foundation/ui/qt_platform.h"
#include "foundation/system_services.h"
#include "platform/message_box.h"
#include "platform/serial_devices.h"
#include "control/transmit/transmit_lines.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

constexpr int PROPS_MAX_TCP_PORT = 65535;
// Limits for the parallel port's base address, applied by CLptPropertyDlg::accept(). The upper one
// is the largest value that four hex digits can hold.
constexpr int PROPS_MIN_LPT_ADDRESS = 0x200, PROPS_MAX_LPT_ADDRESS = 0xFFFF;

// Returns a reference to the one resolver shared by all serial dialogs, so that SetHostResolver()
// can assign to it. The default is created on first use.
CComPortPropertyDlg::HostResolver& propsHostResolver()
{
    static CComPortPropertyDlg::HostResolver resolver = [](const std::string& host) {
        return TOOLS_isHostResolvable(host.c_str()) != 0;
    };
    return resolver;
}


// Makes the OK and Cancel row for each dialog here. The connection names QDialog::accept, but the
// slot is virtual, so OK still runs the override of the dialog passed in. The dialog owns the box.
QDialogButtonBox* propsOkCancel(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

} // namespace

// ---- serial port ----

CComPortPropertyDlg::HostResolver CComPortPropertyDlg::SetHostResolver(HostResolver resolver)
{
    // Copied before the assignment, so the caller can put it back later. The new resolver must be
    // callable, as accept() invokes it directly.
    HostResolver previous = propsHostResolver();
    propsHostResolver() = std::move(resolver);
    return previous;
}

// Keeps the config and device pointers for accept(), so both targets must outlive the dialog. A
// network port drops the device pointer, and from then on a null m_device means that there is no
// device list. The kind and the model index matter just here, for enabling lists and naming the
// button.
CComPortPropertyDlg::CComPortPropertyDlg(tagINTERFACES_CONFIG* config, int index, int kind, int settingsWord,
                                         int modelIndex, bool network, QWidget* parent, std::string* device)
    : CExtendedDialog(IDD, parent), m_config(config), m_index(index), m_settingsWord(settingsWord),
      m_device(network ? nullptr : device)
{
    SetHelpTopic("Menu:Options#Serial_Ports");
    char caption[64];
    // Numbers start again at 1 after the local ports: an index equal to LOCAL_PORT_COUNT gives
    // NET1, while index 0 gives COM1.
    if (index + 1 > LOCAL_PORT_COUNT)
        std::snprintf(caption, sizeof caption, "NET%d properties", index + 1 - LOCAL_PORT_COUNT);
    else
        std::snprintf(caption, sizeof caption, "COM%d properties", index + 1);
    SetCaption(caption);

    auto* layout = new QVBoxLayout(this);
    if (network) {
        auto* group = new QGroupBox(QStringLiteral("RFC2217 Remote COM Port Server"), this);
        auto* g = new QGridLayout(group);
        auto* about = new QLabel(
            QStringLiteral("RFC2217 is an extension of the Telnet protocol for taking control of a Remote COM Port."),
            group);
        about->setWordWrap(true);
        g->addWidget(about, 0, 0, 1, 2);
        auto* hostLabel = new QLabel(QStringLiteral("Remote Host: "), group);
        hostLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The host and TCP fields exist just for a network port. accept() takes a non-null m_host
        // as the sign that it has to check and store them, and Host() and TcpPort() return null
        // for a local port.
        m_host = new QLineEdit(qxui::fromLocal8(config->host[index]), group);
        // Leaves one byte for the terminating zero. This limit counts characters, though, so
        // accept() cuts again after the conversion to bytes.
        m_host->setMaxLength(SERIAL_HOST_SIZE - 1);
        g->addWidget(hostLabel, 1, 0);
        g->addWidget(m_host, 1, 1);
        auto* portLabel = new QLabel(QStringLiteral("TCP Port: "), group);
        portLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_tcpPort = new QLineEdit(QString::asprintf("%d", config->tcpPort[index]), group);
        // Lets only digits in, but also an empty field or a number that is too large; accept()
        // checks the range.
        m_tcpPort->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_tcpPort));
        g->addWidget(portLabel, 2, 0);
        g->addWidget(m_tcpPort, 2, 1);
        layout->addWidget(group);
    }

    // Fills a list whose positions are the stored codes themselves, so the texts must come in code
    // order. A stored code outside 0 to count - 1 shows the first entry, and OK then saves it as
    // 0.
    auto list = [this](QFormLayout* form, int id, const char* label, int count, auto textOf, int selected) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::number(id));
        for (int i = 0; i < count; ++i)
            c->addItem(qxui::fromLocal8(textOf(i)));
        c->setCurrentIndex(selected >= 0 && selected < count ? selected : 0);
        form->addRow(QString::fromLatin1(label), c);
        return c;
    };
    auto* properties = new QGroupBox(QStringLiteral("Port properties"), this);
    auto* pf = new QFormLayout(properties);
    if (m_device) {
        // The machine's serial devices, the port's own first when no scan finds it (a device
        // unplugged, or one outside the device folder).
        auto* devices = new QComboBox(this);
        devices->setObjectName(QString::number(IDC_DEVICE));
        const std::vector<std::string> present = platform::listSerialDevices();
        int current = -1;
        for (const std::string& path : present) {
            // The path goes in twice, as text to show and as data for accept() to read. The two
            // differ for the entry inserted below.
            devices->addItem(qxui::fromLocal8(path), qxui::fromLocal8(path));
            if (current < 0 && platform::sameSerialDevice(path, *m_device))
                current = devices->count() - 1;
        }
        if (current < 0 && !m_device->empty()) {
            // The error_code form of exists() doesn't throw on a failed query; it returns false,
            // and the entry is marked as missing. The mark is put in the visible text alone, so
            // the stored path stays usable.
            std::error_code ec;
            const bool there = std::filesystem::exists(*m_device, ec);
            devices->insertItem(0, qxui::fromLocal8(*m_device + (there ? "" : " (missing)")), qxui::fromLocal8(*m_device));
            current = 0;
        }
        // With no match and an empty device path, the first device found is preselected. If there
        // are no devices at all, the list stays at position -1 and accept() leaves the path alone.
        devices->setCurrentIndex(std::max(current, 0));
        pf->addRow(QStringLiteral("Device:"), devices);
    }
    list(pf, IDC_BAUD, "Bits per seconds:", BAUD_COUNT, PORTS_getBaudText, config->baudIndex[index]);
    list(pf, IDC_DATA_BITS, "Data bits:", 4, PORTS_getDataBitsText, config->dataBitsCode[index]);
    list(pf, IDC_PARITY, "Parity:", 5, PORTS_getParityText, config->parityCode[index]);
    list(pf, IDC_STOP_BITS, "Stop bits:", 3, PORTS_getStopBitsText, config->stopBitsCode[index]);
    layout->addWidget(properties);
    auto* options = new QGroupBox(QStringLiteral("Options"), this);
    auto* of = new QFormLayout(options);
    QComboBox* dtr = list(of, IDC_DTR, "DTR (pin 4):", LINE_MODE_COUNT, PORTS_getLineModeText, config->dtrMode[index]);
    QComboBox* rts = list(of, IDC_RTS, "RTS (pin 7):", LINE_MODE_COUNT, PORTS_getLineModeText, config->rtsMode[index]);
    list(of, IDC_ACTIVE_WITH, "Active with:", 3, PORTS_getRadioSelectText, config->lineRadio[index]);
    layout->addWidget(options);

    // A device without a protocol uses only the lines.
    if (kind == DEVICE_KIND_OTHER)
        for (int id : {IDC_BAUD, IDC_DATA_BITS, IDC_PARITY, IDC_STOP_BITS})
            List(id)->setEnabled(false);

    // The button is named after the source of the recommended settings. With a settings word of 0
    // or less it keeps this text and is disabled below.
    std::string buttonText = "No default settings";
    if (settingsWord > 0) {
        if ((kind == DEVICE_KIND_RADIO1 || kind == DEVICE_KIND_RADIO2) && PORTS_getRadioModelId(modelIndex) != 0)
            buttonText = std::string(PORTS_getRadioModelName(modelIndex)) + " default settings";
        else if (kind == DEVICE_KIND_WINKEY)
            buttonText = "WinKey default settings";
        else if (kind == DEVICE_KIND_EZMASTER)
            buttonText = "EZMaster default settings";
        else if (kind == DEVICE_KIND_OTRSP)
            buttonText = "OTRSP device default settings";
    }
    m_recommended = new QPushButton(qxui::fromLocal8(buttonText), this);
    m_recommended->setObjectName(QString::number(IDC_RECOMMENDED));
    // Push buttons in a dialog are auto-default, so without this Enter could press this button
    // instead of OK.
    m_recommended->setAutoDefault(false);
    m_recommended->setEnabled(settingsWord > 0);
    connect(m_recommended, &QPushButton::clicked, this, [this] { applyRecommended(); });
    layout->addWidget(m_recommended);
    layout->addWidget(propsOkCancel(this));

    connect(dtr, &QComboBox::currentIndexChanged, this, [this] { updateActiveWith(); });
    connect(rts, &QComboBox::currentIndexChanged, this, [this] { updateActiveWith(); });
    // The lists were filled before the signals were connected, so the initial state is set here.
    updateActiveWith();
}

// Finds a list by its id. The result is null if this dialog didn't create it, as with IDC_DEVICE
// on a network port.
QComboBox* CComPortPropertyDlg::List(int id) const
{
    return findChild<QComboBox*>(QString::number(id));
}

// The radio choice matters only when DTR or RTS keys PTT or CW, so one such line is enough to
// enable it. A disabled list keeps its position, and accept() stores it all the same.
void CComPortPropertyDlg::updateActiveWith()
{
    auto keyed = [](int mode) { return mode == LINE_MODE_PTT || mode == LINE_MODE_CW; };
    List(IDC_ACTIVE_WITH)->setEnabled(keyed(List(IDC_DTR)->currentIndex()) || keyed(List(IDC_RTS)->currentIndex()));
}

void CComPortPropertyDlg::applyRecommended()
{
    if (m_settingsWord <= 0)
        return;
    // The word packs six list positions: baud in bits 13 to 15, data bits in 11 and 12, parity in
    // 8 to 10, stop bits in 6 and 7, DTR in 3 to 5 and RTS in 0 to 2. For example, 30730 gives
    // baud 3, data bits 3, parity 0, stop bits 0, DTR 1 and RTS 2. Only the widgets change here;
    // the config is written on OK. Setting DTR and RTS also updates the radio list through their
    // signals.
    const int w = m_settingsWord;
    List(IDC_BAUD)->setCurrentIndex((w >> 13) & 7);
    List(IDC_DATA_BITS)->setCurrentIndex((w >> 11) & 3);
    List(IDC_PARITY)->setCurrentIndex((w >> 8) & 7);
    List(IDC_STOP_BITS)->setCurrentIndex((w >> 6) & 3);
    List(IDC_DTR)->setCurrentIndex((w >> 3) & 7);
    List(IDC_RTS)->setCurrentIndex(w & 7);
    if (auto* buttons = findChild<QDialogButtonBox*>())
        buttons->button(QDialogButtonBox::Ok)->setFocus();
}

// Checks the network fields first and writes to the caller's config after that, so a refused TCP
// port leaves the config untouched and the dialog open.
void CComPortPropertyDlg::accept()
{
    const int i = m_index;
    tagINTERFACES_CONFIG& c = *m_config;
    std::string host;
    long tcpPort = 0;
    if (m_host) {
        // One character may become several bytes in the local encoding, so the length is cut here
        // in bytes. The copy below relies on this limit.
        host = qxui::toLocal8(m_host->text()).substr(0, SERIAL_HOST_SIZE - 1);
        // A name that doesn't resolve brings up a message but doesn't stop the save, unlike a bad
        // TCP port, which returns to the dialog.
        if (!propsHostResolver()(host))
            platform::messageBox("Invalid Remote Host: must be a Fully Qualified Domain Name,\nor an IP address (IPv4 "
                                 "or IPv6). ",
                                 "Quoxtera", platform::MB_ICONERROR);
        // Becomes false for an empty field and for a number too large for a long, so both are
        // refused along with values such as 0 or 65536.
        bool ok = false;
        tcpPort = m_tcpPort->text().toLong(&ok);
        // Refused before anything is stored, so that Cancel afterwards leaves the port as it was.
        if (!ok || tcpPort < 1 || tcpPort > PROPS_MAX_TCP_PORT) {
            platform::messageBox("Invalid TCP Port number, must be between 1 and 65535 (inclusive).", "Quoxtera",
                                 platform::MB_ICONERROR);
            return;
        }
    }
    // List positions are the stored codes, so they are written without translation.
    c.baudIndex[i] = List(IDC_BAUD)->currentIndex();
    c.dataBitsCode[i] = List(IDC_DATA_BITS)->currentIndex();
    c.parityCode[i] = List(IDC_PARITY)->currentIndex();
    c.stopBitsCode[i] = List(IDC_STOP_BITS)->currentIndex();
    c.dtrMode[i] = List(IDC_DTR)->currentIndex();
    c.rtsMode[i] = List(IDC_RTS)->currentIndex();
    c.lineRadio[i] = List(IDC_ACTIVE_WITH)->currentIndex();
    // The data is the plain path, without the mark that the visible text may carry. Position -1
    // means an empty list, and the old path is kept.
    if (QComboBox* devices = m_device ? List(IDC_DEVICE) : nullptr; devices && devices->currentIndex() >= 0)
        *m_device = qxui::toLocal8(devices->currentData().toString());
    if (m_host) {
        // Clearing the whole field first removes the tail of a longer old name and supplies the
        // terminating zero, since at most SERIAL_HOST_SIZE - 1 bytes are copied.
        std::memset(c.host[i], 0, sizeof c.host[i]);
        std::memcpy(c.host[i], host.data(), host.size());
        c.tcpPort[i] = static_cast<int32_t>(tcpPort);
    }
    QDialog::accept();
}

// ---- parallel port ----

CLptPropertyDlg::CLptPropertyDlg(int lptNumber, const std::string& addressText, const tagLPT_SETTINGS& settings,
                                 QWidget* parent)
    : CExtendedDialog(IDD, parent), m_settings(settings)
{
    SetHelpTopic("Menu:Options#Printer_Ports");
    char caption[32];
    std::snprintf(caption, sizeof caption, "LPT%d properties", lptNumber);
    SetCaption(caption);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QFormLayout;
    // The address comes from the caller's text, not from settings.baseAddress; accept() replaces
    // the latter with what was typed.
    m_address = new QLineEdit(qxui::fromLocal8(addressText), this);
    m_address->setObjectName(QString::number(IDC_ADDRESS));
    m_address->setMaxLength(4);
    row->addRow(QStringLiteral("Port address (hex):"), m_address);
    layout->addLayout(row);

    auto check = [this](QLayout* to, int id, const char* text, int value) {
        auto* c = new QCheckBox(QString::fromLatin1(text), this);
        c->setObjectName(QString::number(id));
        c->setChecked(value != 0);
        to->addWidget(c);
        return c;
    };
    // Each pair of choices is its own group, so the two pairs stay independent.
    auto pair = [this](QLayout* to, int id0, const char* t0, int id1, const char* t1, int value) {
        auto* box = new QWidget(this);
        auto* h = new QHBoxLayout(box);
        h->setContentsMargins(20, 0, 0, 0);
        // Zero selects the first button and any other value the second. accept() reads back just
        // the second of each pair, so choosing Radio 2 stores 1 and Radio 1 stores 0.
        auto* a = new QRadioButton(QString::fromLatin1(t0), box);
        a->setObjectName(QString::number(id0));
        auto* b = new QRadioButton(QString::fromLatin1(t1), box);
        b->setObjectName(QString::number(id1));
        (value ? b : a)->setChecked(true);
        h->addWidget(a);
        h->addWidget(b);
        h->addStretch();
        to->addWidget(box);
    };
    check(layout, IDC_DVK, "DVK (pins 3, 4, 5, 6)", settings.dvkMessages);
    check(layout, IDC_DVK_STOP, "DVK/STOP (pin 2)", settings.dvkStop);
    check(layout, IDC_EXTENDED_DVK, "Extended DVK (pins 7 and 8)", settings.extendedDvk);
    QCheckBox* bandData = check(layout, IDC_BAND_DATA, "Band data (pins 2, 7, 8, 9)", settings.bandData);
    pair(layout, IDC_RADIO1, "Radio 1", IDC_RADIO2, "Radio 2", settings.bandRadio);
    pair(layout, IDC_YAESU, "Yaesu", IDC_VHF, "VHF+", settings.bandCodeSet);
    m_pinsMapping = new QPushButton(QStringLiteral("Pins mapping..."), this);
    m_pinsMapping->setObjectName(QString::number(IDC_PINS_MAPPING));
    m_pinsMapping->setAutoDefault(false);
    layout->addWidget(m_pinsMapping);
    check(layout, IDC_ACTIVE_RADIO, "Active radio (pin 14)", settings.activeRadio);
    check(layout, IDC_CW_PTT, "CW and PTT (pins 17 and 16)", settings.cwPtt);
    QCheckBox* stereo = check(layout, IDC_STEREO, "Stereo RX audio", settings.stereo);
    pair(layout, IDC_PIN9, "Pin 9", IDC_PIN5, "Pin 5", settings.stereoPin);
    check(layout, IDC_HEADPHONES, "Headphones Control (pin 4)", settings.headphones);
    layout->addWidget(propsOkCancel(this));

    connect(m_pinsMapping, &QPushButton::clicked, this, [this] {
        // The 60 m choice goes into m_settings as soon as the inner dialog is confirmed, not on
        // this dialog's OK. Opening the inner dialog again therefore shows the latest choice.
        CBandDataDlg dialog(m_settings.code60m, this);
        if (dialog.DoModal() == platform::IDOK)
            m_settings.code60m = dialog.Choice();
    });
    connect(bandData, &QCheckBox::toggled, this, [this] { updateEnabling(); });
    connect(stereo, &QCheckBox::toggled, this, [this] { updateEnabling(); });
    updateEnabling();
}

// Looks up by type as well as name, so the id of a radio button gives null here and needs Radio()
// instead.
QCheckBox* CLptPropertyDlg::Check(int id) const
{
    return findChild<QCheckBox*>(QString::number(id));
}

QRadioButton* CLptPropertyDlg::Radio(int id) const
{
    return findChild<QRadioButton*>(QString::number(id));
}

// The radio pairs follow the output they belong to: radio and code set follow band data, the pin
// choice follows stereo. Disabled buttons keep their selection and are still stored on OK.
void CLptPropertyDlg::updateEnabling()
{
    const bool band = Check(IDC_BAND_DATA)->isChecked();
    for (int id : {IDC_RADIO1, IDC_RADIO2, IDC_YAESU, IDC_VHF})
        Radio(id)->setEnabled(band);
    const bool stereo = Check(IDC_STEREO)->isChecked();
    for (int id : {IDC_PIN9, IDC_PIN5})
        Radio(id)->setEnabled(stereo);
}

void CLptPropertyDlg::accept()
{
    // The text is read as hexadecimal: 378 becomes 888, which lies in the range, while 1FF is just
    // below 0x200 and is refused. Either refusal in this method returns before m_settings is
    // written and leaves the dialog open.
    unsigned address = 0;
    const QByteArray text = m_address->text().toLatin1();
    if (std::sscanf(text.constData(), "%x", &address) != 1 || address < PROPS_MIN_LPT_ADDRESS ||
        address > PROPS_MAX_LPT_ADDRESS) {
        platform::messageBox("The address of the port is not correct", "Quoxtera", platform::MB_OK);
        return;
    }
    // Both outputs would drive pin 9. Stereo on pin 5, or either output switched off, passes.
    if (Check(IDC_BAND_DATA)->isChecked() && Check(IDC_STEREO)->isChecked() && Radio(IDC_PIN9)->isChecked()) {
        platform::messageBox("The outputs \"Band data\" and \"Stereo RX audio, pin 9\" can't be used together!",
                             "Quoxtera", platform::MB_ICONERROR);
        return;
    }
    // Twelve fields are written here. The thirteenth, code60m, was already set by the pins mapping
    // handler.
    tagLPT_SETTINGS& s = m_settings;
    s.baseAddress = static_cast<int32_t>(address);
    s.dvkMessages = Check(IDC_DVK)->isChecked();
    s.dvkStop = Check(IDC_DVK_STOP)->isChecked();
    s.bandData = Check(IDC_BAND_DATA)->isChecked();
    s.bandRadio = Radio(IDC_RADIO2)->isChecked();
    s.activeRadio = Check(IDC_ACTIVE_RADIO)->isChecked();
    s.cwPtt = Check(IDC_CW_PTT)->isChecked();
    s.extendedDvk = Check(IDC_EXTENDED_DVK)->isChecked();
    s.stereo = Check(IDC_STEREO)->isChecked();
    s.stereoPin = Radio(IDC_PIN5)->isChecked();
    s.headphones = Check(IDC_HEADPHONES)->isChecked();
    s.bandCodeSet = Radio(IDC_VHF)->isChecked();
    QDialog::accept();
}

// ---- band data pins ----

namespace {

// The band number passed to PORTS_getBandDataCode() for 60 m, which has its own list instead of a
// table row.
constexpr int PROPS_BAND_60 = 27;
constexpr const char* PROPS_YAESU_LABELS[] = {"160m", "80m", "40m", "30m", "20m", "17m", "15m", "12m", "10m", "50", "144", "432"};
// Runs parallel to the labels above, so both need the same length and order. Numbers 11 and 13 are
// left out because they are 70 and 222, which this table doesn't show.
constexpr int PROPS_YAESU_BANDS[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14};
constexpr const char* PROPS_VHF_LABELS[] = {"50",   "70",   "144",  "222", "432", "902", "1296", "2320",
                                      "3400", "5700", "10G",  "24G", "47G", "76G", "122G"};
// The VHF+ labels stand for consecutive band numbers from here: 144 at position 2 is band 12, and
// 122G at position 14 is band 24. Inserting a label shifts the bands of all those after it.
constexpr int PROPS_VHF_FIRST_BAND = 10;

// D7 (pin 9), D6 (pin 8), D5 (pin 7), D0 (pin 2): the code's bits 3 to 0.
QString propsPinLevels(int code)
{
    // Code 5 is binary 0101 and gives "L H L H": pins 8 and 2 high, pins 9 and 7 low.
    return QString::asprintf("%c %c %c %c", code & 8 ? 'H' : 'L', code & 4 ? 'H' : 'L', code & 2 ? 'H' : 'L',
                             code & 1 ? 'H' : 'L');
}

} // namespace

CBandDataDlg::CBandDataDlg(int code60m, QWidget* parent) : CExtendedDialog(IDD, parent)
{
    SetCaption("Band Data");
    // The heading is padded to 12 characters, the width of a label in the rows below (10 plus two
    // spaces), so the pin numbers stand above their levels.
    QString yaesu = QStringLiteral("Yaesu       9 8 7 2\n");
    for (size_t i = 0; i < std::size(PROPS_YAESU_BANDS); ++i)
        yaesu += QString::asprintf("%-10s  ", PROPS_YAESU_LABELS[i]) + propsPinLevels(PORTS_getBandDataCode(0, 0, PROPS_YAESU_BANDS[i])) +
                 QLatin1Char('\n');
    QString vhf = QStringLiteral("VHF+        9 8 7 2\n");
    for (size_t i = 0; i < std::size(PROPS_VHF_LABELS); ++i)
        vhf += QString::asprintf("%-10s  ", PROPS_VHF_LABELS[i]) +
               propsPinLevels(PORTS_getBandDataCode(1, 0, PROPS_VHF_FIRST_BAND + static_cast<int>(i))) + QLatin1Char('\n');
    m_table = yaesu + vhf;

    auto* layout = new QVBoxLayout(this);
    auto* tables = new QHBoxLayout;
    // The columns are aligned with spaces, which works only in a fixed-width font.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (const QString& t : {yaesu, vhf}) {
        auto* label = new QLabel(t.trimmed(), this);
        label->setFont(fixed);
        tables->addWidget(label, 0, Qt::AlignTop);
    }
    layout->addLayout(tables);
    auto* row = new QFormLayout;
    m_list = new QComboBox(this);
    m_list->setObjectName(QString::number(IDC_60M));
    // The list position is the choice number passed to PORTS_getBandDataCode(), so Choice() can
    // return the position as it is.
    for (int choice = 0; choice < 3; ++choice)
        m_list->addItem(propsPinLevels(PORTS_getBandDataCode(0, choice, PROPS_BAND_60)) +
                        (choice == 0 ? QStringLiteral(" (40m)") : choice == 1 ? QStringLiteral(" (50)") : QString()));
    // A code outside 0 to 2 falls back to the first entry.
    m_list->setCurrentIndex(code60m >= 0 && code60m <= 2 ? code60m : 0);
    row->addRow(QStringLiteral("Nonstandard\n60m"), m_list);
    layout->addLayout(row);
    layout->addWidget(new QLabel(QStringLiteral("- Pins 18 to 25 DB25-F = Ground\n- L = Low Level (0V)\n- H = High "
                                                "Level (+5V)"),
                                 this));
    auto* warning = new QLabel(QStringLiteral("WARNING: The maximum currents available from the LPT outputs are usually "
                                              "low (few mA). You must use transistors or interfacing IC to drive loads "
                                              "like relays."),
                               this);
    warning->setWordWrap(true);
    layout->addWidget(warning);
    layout->addWidget(propsOkCancel(this));
}

// The value to store as code60m, 0 to 2. It is read from the widget, so the dialog object must
// still exist when the caller asks after OK.
int CBandDataDlg::Choice() const
{
    return m_list->currentIndex();
}

QString CBandDataDlg::TableText() const
{
    return m_table;
}
