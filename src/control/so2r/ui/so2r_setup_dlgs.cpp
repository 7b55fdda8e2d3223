/*
 * Builds the setup dialogs of the EZMaster, microHAM and OTRSP devices and stores what the user
 * sets in them. Each constructor reads the settings into its controls and adds a matrix through
 * addMatrix; each accept writes the settings, saves the matrix and closes, after any checks that
 * can keep the dialog open. Most controls have no member pointer: their object name is the control
 * id in decimal, and Check and Combo find them by it. An id must therefore belong to one control
 * of its type per dialog, and the control must exist before it is looked up. Accepting the
 * EZMaster dialog can also remove a device from the serial port table.
 */
#include "control/so2r/ui/so2r_setup_dlgs.h"

#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "platform/message_box.h"
#include "ports/ports_config.h"
#include "ports/serial_config.h"
#include "control/so2r/ezmaster_link.h"
#include "control/so2r/ui/matrix_tab_ctrl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>

namespace {

// The speed items carry the data 1 to 8, one more than the index passed to PORTS_getBaudText.
constexpr int kBaudCount = 8;
const char* const kChannelTexts[] = {"RADIO A", "RADIO B", "RS232", "COM"}; // item data 1 to 4
const char* const kBitsTexts[] = {"7", "8"};
// Used only to fetch the labels. The item data, and so the stored value, is the position: the
// label of code 2 belongs to stored value 1.
constexpr int kStopCodes[] = {0, 2}; // the port table's codes for one and two stop bits

// The id becomes the object name through which Check finds the box. The state is set before a
// caller can connect to the box, so building a dialog triggers no toggled handler.
QCheckBox* namedCheck(QWidget* parent, int id, const char* text, bool on)
{
    auto* check = new QCheckBox(QString::fromLatin1(text), parent);
    check->setObjectName(QString::number(id));
    check->setChecked(on);
    return check;
}

// Selects the item whose data equals the value; none when no item does.
void selectByData(QComboBox* combo, int value) { combo->setCurrentIndex(combo->findData(value)); }

// accept is virtual, so OK reaches the override of the dialog passed in, with its checks and its
// saving, and not just the base version.
QDialogButtonBox* okCancel(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// The matrix with its tab labels and its copy and reset buttons.
CMatrixTabCtrl* addMatrix(QDialog* dialog, QVBoxLayout* layout, int id, int deviceKind,
                          std::initializer_list<const char*> labels)
{
    // The order of the labels fixes the page numbers that the copy buttons below rely on.
    auto* matrix = new CMatrixTabCtrl(dialog);
    matrix->setObjectName(QString::number(id));
    for (const char* label : labels)
        matrix->InsertItem(label);
    matrix->Init(deviceKind);
    layout->addWidget(matrix);
    auto* row = new QHBoxLayout;
    const auto button = [dialog, row](const char* text, std::function<void()> action) {
        auto* b = new QPushButton(QString::fromLatin1(text), dialog);
        b->setObjectName(QString::fromLatin1(text));
        // Push buttons in a dialog are auto-default, so Enter could press one of these while it
        // has the focus. Switching that off keeps Enter from copying or resetting a page by
        // accident.
        b->setAutoDefault(false);
        QObject::connect(b, &QPushButton::clicked, dialog, std::move(action));
        row->addWidget(b);
    };
    // The EZMaster pages are 0 radio 1 RX, 1 radio 1 TX, 2 radio 2 RX and 3 radio 2 TX. Copying
    // one radio to the other therefore takes two page copies, RX to RX and TX to TX.
    if (deviceKind == DEVICE_KIND_EZMASTER) {
        button("Copy 1 to 2", [matrix] {
            matrix->CopyPage(0, 2);
            matrix->CopyPage(1, 3);
        });
        button("Copy 2 to 1", [matrix] {
            matrix->CopyPage(2, 0);
            matrix->CopyPage(3, 1);
        });
        button("Copy RX to TX", [matrix] {
            // Acts on the radio whose page is shown: from page 0 or 1 it copies 0 to 1, from page
            // 2 or 3 it copies 2 to 3.
            if (matrix->GetShownPage() <= 1)
                matrix->CopyPage(0, 1);
            else
                matrix->CopyPage(2, 3);
        });
    } else if (deviceKind == DEVICE_KIND_MK2R) {
        // Here each radio has a single page, so one copy is enough.
        button("Copy 1 to 2", [matrix] { matrix->CopyPage(0, 1); });
        button("Copy 2 to 1", [matrix] { matrix->CopyPage(1, 0); });
    }
    // The shown page is asked for at the click, so the button resets the page in view at that
    // moment and leaves the others alone.
    button("RESET", [matrix] { matrix->ResetPage(matrix->GetShownPage()); });
    row->addStretch();
    layout->addLayout(row);
    return matrix;
}

// Entries of the EZMaster dialog: radio 1 CAT, radio 2 CAT, TNC.
struct EzEntry {
    // Control ids: the enabling check box, then the five combo boxes of the entry.
    int enable, channel, speed, bits, parity, stop;
    // The setting that holds the five combo values as one line of text.
    unsigned key;
    const char* name; // of the conflict question
    // The kind this device has in the port table; checkPorts looks for it there to find a double
    // configuration.
    int deviceKind;
};
// The position is also the index into the channel, speed, bits, parity and stop arrays of
// tagEZMASTER_CONFIG. Entries 0 and 1 must stay the radios, because the code tests e < 2 for the
// model and polling controls.
const EzEntry kEntries[EZMASTER_ENTRIES] = {
    {CEZMasterPropertiesDlg::IDC_CAT1, CEZMasterPropertiesDlg::IDC_CHANNEL1, CEZMasterPropertiesDlg::IDC_SPEED1,
     CEZMasterPropertiesDlg::IDC_BITS1, CEZMasterPropertiesDlg::IDC_PARITY1, CEZMasterPropertiesDlg::IDC_STOP1,
     KEY_EZMaster_CatRadio1SerialCfg, "the radio 1", DEVICE_KIND_RADIO1},
    {CEZMasterPropertiesDlg::IDC_CAT2, CEZMasterPropertiesDlg::IDC_CHANNEL2, CEZMasterPropertiesDlg::IDC_SPEED2,
     CEZMasterPropertiesDlg::IDC_BITS2, CEZMasterPropertiesDlg::IDC_PARITY2, CEZMasterPropertiesDlg::IDC_STOP2,
     KEY_EZMaster_CatRadio2SerialCfg, "the radio 2", DEVICE_KIND_RADIO2},
    {CEZMasterPropertiesDlg::IDC_TNC, CEZMasterPropertiesDlg::IDC_CHANNEL_TNC, CEZMasterPropertiesDlg::IDC_SPEED_TNC,
     CEZMasterPropertiesDlg::IDC_BITS_TNC, CEZMasterPropertiesDlg::IDC_PARITY_TNC, CEZMasterPropertiesDlg::IDC_STOP_TNC,
     KEY_EZMaster_TncSerialCfg, "the TNC", DEVICE_KIND_PACKET_TNC},
};

// A combo box without a selection has index -1 and no data to convert, so the caller's fallback is
// used.
int comboData(QComboBox* combo, int fallback)
{
    return combo->currentIndex() >= 0 ? combo->currentData().toInt() : fallback;
}

} // namespace

// --- EZMaster

CEZMasterPropertiesDlg::CEZMasterPropertiesDlg(QWidget* parent) : CExtendedDialog(IDD, parent)
{
    SetCaption("EZMaster properties...");
    SetHelpTopic("Menu:Options#EZMaster_configuration...");
    tagEZMASTER_CONFIG config;
    EZMASTER_readSettings(&config);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(namedCheck(this, IDC_WINKEY, "Enable WinKey", config.enableWinkey));

    auto* grid = new QGridLayout;
    const int checks[] = {IDC_CAT1, IDC_CAT2, IDC_TNC};
    const char* checkTexts[] = {"Enable control interface of Radio 1", "Enable control interface of Radio 2",
                                "Enable the Packet-Radio TNC"};
    const int enabled[] = {config.enableCatRadio1, config.enableCatRadio2, config.enableTnc};
    // Each entry takes two grid rows: the check box across six columns in row e * 2, its controls
    // in the row below. For the TNC, e = 2, these are rows 4 and 5.
    for (int e = 0; e < EZMASTER_ENTRIES; ++e) {
        const EzEntry& entry = kEntries[e];
        grid->addWidget(namedCheck(this, checks[e], checkTexts[e], enabled[e]), e * 2, 0, 1, 6);
        int column = 0;
        if (e < 2) {
            auto* model = new QComboBox(this);
            model->setObjectName(QString::number(e == 0 ? IDC_MODEL1 : IDC_MODEL2));
            // The model list ends at the first empty name. The item data is the model id, not the
            // position, so the stored setting does not depend on the order of the list.
            for (int i = 0; *PORTS_getRadioModelName(i); ++i)
                model->addItem(QString::fromLatin1(PORTS_getRadioModelName(i)), PORTS_getRadioModelId(i));
            char key[16];
            std::snprintf(key, sizeof key, "RADIO%d", e + 1);
            std::string stored;
            QxSettings().GetSettingStringByName("Interfaces", key, "0", stored);
            // The first model is the choice when the stored id is not in the list. The setting is
            // RADIO1 for e = 0 and RADIO2 for e = 1.
            model->setCurrentIndex(0);
            const int found = model->findData(std::atoi(stored.c_str()));
            if (found >= 0)
                model->setCurrentIndex(found);
            grid->addWidget(model, e * 2 + 1, column++);
        } else {
            // Fills the model column, so that the TNC's channel, speed and other boxes line up
            // with those of the radios.
            grid->addWidget(new QLabel(this), e * 2 + 1, column++);
        }
        // Each call takes the next grid column, so the order of the calls below is the order on
        // screen.
        const auto combo = [&](int id) {
            auto* c = new QComboBox(this);
            c->setObjectName(QString::number(id));
            grid->addWidget(c, e * 2 + 1, column++);
            return c;
        };
        QComboBox* channel = combo(entry.channel);
        for (int i = 0; i < 4; ++i)
            channel->addItem(QString::fromLatin1(kChannelTexts[i]), i + 1);
        QComboBox* speed = combo(entry.speed);
        for (int i = 0; i < kBaudCount; ++i)
            speed->addItem(QString::fromStdString(PORTS_getBaudText(i)), i + 1);
        QComboBox* bits = combo(entry.bits);
        for (int i = 0; i < 2; ++i)
            bits->addItem(QString::fromLatin1(kBitsTexts[i]), i);
        QComboBox* parity = combo(entry.parity);
        for (int i = 0; i < 3; ++i)
            parity->addItem(QString::fromStdString(PORTS_getParityText(i)), i);
        QComboBox* stop = combo(entry.stop);
        for (int i = 0; i < 2; ++i)
            stop->addItem(QString::fromStdString(PORTS_getStopBitsText(kStopCodes[i])), i);
        // The items must be in place before this. A stored value that matches no item leaves its
        // box without a selection, and accept then writes the default for it.
        selectByData(channel, config.channel[e]);
        selectByData(speed, config.speed[e]);
        selectByData(bits, config.bits[e]);
        selectByData(parity, config.parity[e]);
        selectByData(stop, config.stop[e]);
        if (e < 2)
            grid->addWidget(namedCheck(this, e == 0 ? IDC_NOPOLL1 : IDC_NOPOLL2, "Don't poll radio when TXing",
                                       config.dontPollWhenTxing[e]),
                            e * 2 + 1, column++);
    }
    layout->addLayout(grid);
    m_matrix = addMatrix(this, layout, IDC_MATRIX, DEVICE_KIND_EZMASTER,
                         {"  Radio 1 RX  ", "  Radio 1 TX  ", "  Radio 2 RX  ", "  Radio 2 TX  "});
    layout->addWidget(okCancel(this));
    // Connected after the controls are built, since applyEnabling looks up all the entries at each
    // toggle and uses the results without a null test.
    for (int id : checks)
        connect(Check(id), &QCheckBox::toggled, this, [this] { applyEnabling(); });
    // No toggled signal has reached the handler yet, so the loaded states are applied once by
    // hand.
    applyEnabling();
}

// Gives null for an id that no check box of this dialog carries.
QCheckBox* CEZMasterPropertiesDlg::Check(int id) const { return findChild<QCheckBox*>(QString::number(id)); }
QComboBox* CEZMasterPropertiesDlg::Combo(int id) const { return findChild<QComboBox*>(QString::number(id)); }

// Runs over all the entries whichever box was toggled. Disabling leaves the selections alone, so
// they return when the entry is switched on again, and accept stores them in either case.
void CEZMasterPropertiesDlg::applyEnabling()
{
    for (int e = 0; e < EZMASTER_ENTRIES; ++e) {
        const EzEntry& entry = kEntries[e];
        const bool on = Check(entry.enable)->isChecked();
        for (int id : {entry.channel, entry.speed, entry.bits, entry.parity, entry.stop})
            Combo(id)->setEnabled(on);
        if (e < 2) {
            Combo(e == 0 ? IDC_MODEL1 : IDC_MODEL2)->setEnabled(on);
            Check(e == 0 ? IDC_NOPOLL1 : IDC_NOPOLL2)->setEnabled(on);
        }
    }
}

// Returns false when the dialog must stay open. The channels are compared first, so a channel
// chosen twice is refused before the port table is touched.
bool CEZMasterPropertiesDlg::checkPorts()
{
    // Indexed by the channel data 1 to 4; element 0 stays unused.
    int used[5] = {};
    for (const EzEntry& entry : kEntries) {
        if (!Check(entry.enable)->isChecked())
            continue;
        const int channel = comboData(Combo(entry.channel), 0);
        // The count is tested before it is raised, so the first use passes and the second fails.
        // With radio 1 and the TNC both on channel 2, radio 1 leaves used[2] at 1 and the TNC
        // finds it there. An entry without a selection yields 0 and is not counted.
        if (channel >= 1 && channel <= 4 && used[channel]++) {
            platform::messageBox("One port is used several times!", "Quoxtera",
                                 platform::MB_OK | platform::MB_ICONERROR);
            return false;
        }
    }
    auto config = std::make_unique<tagINTERFACES_CONFIG>();
    PORTS_readConfig(config.get());
    for (int i = 0; i < PORT_COUNT; ++i)
        for (const EzEntry& entry : kEntries) {
            // Only devices enabled here can clash with a port. The question comes once per
            // matching port, so a device set on two ports is asked about twice.
            if (config->kind[i] != entry.deviceKind || !Check(entry.enable)->isChecked())
                continue;
            char text[512];
            std::snprintf(text, sizeof text,
                          "Quoxtera detected that %s is already configured on the "
                          "COM%d port.\nTo automatically "
                          "disable %s on the COM%d port and to use it\nthrough "
                          "EZMaster, click on OK.\nTo return to "
                          "the EZMaster properties window, click on Cancel.",
                          entry.name, i + 1, entry.name, i + 1);
            if (platform::messageBox(text, "Quoxtera", platform::MB_OKCANCEL | platform::MB_ICONWARNING) !=
                platform::IDOK)
                return false;
            // The port keeps its line settings, host and TCP port; only its device goes.
            config->kind[i] = DEVICE_KIND_NONE;
            PORTS_writePortLine(*config, i);
        }
    return true;
}

// The port check comes first because it can refuse; none of the EZMaster settings below are
// written until it has passed.
void CEZMasterPropertiesDlg::accept()
{
    if (!checkPorts())
        return;
    CQxSettings& s = QxSettings();
    const struct {
        int id;
        unsigned key;
    } checks[] = {{IDC_WINKEY, KEY_EZMaster_EnableWinkey},
                  {IDC_CAT1, KEY_EZMaster_EnableCatRadio1},
                  {IDC_CAT2, KEY_EZMaster_EnableCatRadio2},
                  {IDC_TNC, KEY_EZMaster_EnableTnc},
                  {IDC_NOPOLL1, KEY_EZMaster_DontPollWhenTXingRadio1},
                  {IDC_NOPOLL2, KEY_EZMaster_DontPollWhenTXingRadio2}};
    for (const auto& c : checks)
        s.WriteSettingString(SECTION_EZMaster, c.key, Check(c.id)->isChecked() ? "1" : "0");
    for (int r = 0; r < 2; ++r) {
        char key[16];
        std::snprintf(key, sizeof key, "RADIO%d", r + 1);
        // Stores the model id under the same name the constructor reads. Without a selection the
        // id 0 is written.
        s.WriteSettingStringByName("Interfaces", key,
                                   std::to_string(comboData(Combo(r == 0 ? IDC_MODEL1 : IDC_MODEL2), 0)).c_str());
    }
    // A default-constructed configuration supplies the value for each box that has no selection.
    const tagEZMASTER_CONFIG defaults;
    for (int e = 0; e < EZMASTER_ENTRIES; ++e) {
        const EzEntry& entry = kEntries[e];
        char line[64];
        // The order in the line is speed, bits, parity, stop, channel, with the channel last
        // although it comes first on screen. Third speed, 8 bits, first parity, first stop item
        // and RADIO B give "3 1 0 0 2". Five ints of up to 11 characters, four spaces and the null
        // need 60 bytes, so 64 are enough.
        std::snprintf(
            line, sizeof line, "%d %d %d %d %d", comboData(Combo(entry.speed), defaults.speed[e]),
            comboData(Combo(entry.bits), defaults.bits[e]), comboData(Combo(entry.parity), defaults.parity[e]),
            comboData(Combo(entry.stop), defaults.stop[e]), comboData(Combo(entry.channel), defaults.channel[e]));
        s.WriteSettingString(SECTION_EZMaster, entry.key, line);
    }
    m_matrix->Save();
    CExtendedDialog::accept();
}

// --- microHAM

CMk2rSetupDlg::CMk2rSetupDlg(QWidget* parent) : CExtendedDialog(IDD, parent)
{
    SetHelpTopic("Menu:Options#microHAM_configuration...");
    SetCaption("MK/MKII/MKIII/MK2R/u2R Properties...");
    CQxSettings& s = QxSettings();
    // The same values as the defaults passed to the reads below: DVK on, both router options off.
    int dvk = 1, check = 0, start = 0;
    std::string path;
    s.GetSettingBool(SECTION_MK2R, KEY_MK2R_EnableDVK, 1, dvk);
    s.GetSettingBool(SECTION_MK2R, KEY_MK2R_CheckMicrohamRouter, 0, check);
    s.GetSettingBool(SECTION_MK2R, KEY_MK2R_StartMicrohamRouter, 0, start);
    s.GetSettingString(SECTION_MK2R, KEY_MK2R_MicrohamRouterPath, "", path);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(namedCheck(this, IDC_DVK, "Enable the DVK integrated in the microHAM Device", dvk));
    layout->addWidget(
        namedCheck(this, IDC_CHECK_ROUTER, "Check the MicroHAM router is running on Quoxtera startup", check));
    layout->addWidget(namedCheck(this, IDC_START_ROUTER, "Start the MicroHAM router if not running yet", start));
    auto* pathRow = new QHBoxLayout;
    m_path = new QLineEdit(QString::fromLatin1(path.c_str()), this);
    m_path->setObjectName(QString::number(IDC_ROUTER_PATH));
    pathRow->addWidget(m_path);
    auto* browseButton = new QPushButton(QStringLiteral("Browse..."), this);
    browseButton->setObjectName(QString::number(IDC_BROWSE));
    browseButton->setAutoDefault(false);
    connect(browseButton, &QPushButton::clicked, this, [this] { browse(); });
    pathRow->addWidget(browseButton);
    layout->addLayout(pathRow);
    m_matrix = addMatrix(this, layout, IDC_MATRIX, DEVICE_KIND_MK2R, {"  Radio 1 ", "  Radio 2  "});
    layout->addWidget(okCancel(this));
}

QCheckBox* CMk2rSetupDlg::Check(int id) const { return findChild<QCheckBox*>(QString::number(id)); }

void CMk2rSetupDlg::browse()
{
    const QFileInfo current(m_path->text());
    // A text with a file suffix counts as a file and its folder is taken: "/opt/uh/urouter.exe"
    // gives "/opt/uh". Without a suffix the whole text is taken as the folder.
    const QString folder = current.suffix().isEmpty() ? m_path->text() : current.path();
    const QString chosen = QFileDialog::getOpenFileName(this, QString(), folder + QLatin1Char('/') + current.fileName(),
                                                        QStringLiteral("MicroHAM router (UROUTER.EXE urouter.exe)"));
    // Cancelling the file dialog returns an empty string, and the path in the edit then stays as
    // it was.
    if (!chosen.isEmpty() && QFileInfo::exists(chosen))
        m_path->setText(chosen);
}

void CMk2rSetupDlg::accept()
{
    const std::string path = m_path->text().toLatin1().toStdString();
    // A router path must name a folder; Linux paths are taken with either separator.
    if (Check(IDC_START_ROUTER)->isChecked() && (path.empty() || path.find_first_of("\\/") == std::string::npos)) {
        platform::messageBox("Invalid microHAM router path!", "Quoxtera", platform::MB_OK | platform::MB_ICONERROR);
        return;
    }
    CQxSettings& s = QxSettings();
    int soundCard = 0;
    s.GetSettingBool(SECTION_Interfaces, KEY_Interfaces_SoundCardVoiceKeyer, 0, soundCard);
    // The DVK and the sound card voice keyer exclude each other. The question is asked before the
    // first write, so any answer but Yes returns to the dialog with nothing stored.
    if (Check(IDC_DVK)->isChecked() && soundCard) {
        if (platform::messageBox("It is not possible to select the "
                                 "MK/MKII/MKIII/MK2R integrated DVK when the Sound "
                                 "Card Voice Keyer is also activated.\nDo you want "
                                 "to disable the Sound Card?",
                                 "Quoxtera", platform::MB_YESNO | platform::MB_ICONERROR) != platform::IDYES)
            return;
        // Yes switches the sound card keyer off in the Interfaces section, which leaves the DVK as
        // the voice keyer in use.
        s.WriteSettingString(SECTION_Interfaces, KEY_Interfaces_SoundCardVoiceKeyer, "0");
    }
    s.WriteSettingString(SECTION_MK2R, KEY_MK2R_EnableDVK, Check(IDC_DVK)->isChecked() ? "1" : "0");
    s.WriteSettingString(SECTION_MK2R, KEY_MK2R_CheckMicrohamRouter, Check(IDC_CHECK_ROUTER)->isChecked() ? "1" : "0");
    s.WriteSettingString(SECTION_MK2R, KEY_MK2R_StartMicrohamRouter, Check(IDC_START_ROUTER)->isChecked() ? "1" : "0");
    s.WriteSettingString(SECTION_MK2R, KEY_MK2R_MicrohamRouterPath, path.c_str());
    m_matrix->Save();
    QDialog::accept();
}

// --- OTRSP

COTRSPSetupDlg::COTRSPSetupDlg(QWidget* parent) : CExtendedDialog(IDD, parent)
{
    SetHelpTopic("Menu:Options#OTRSP_configuration...");
    SetCaption("OTRSP Properties...");
    CQxSettings& s = QxSettings();
    // The same values as the defaults passed to the reads below: the device's PTT events are used
    // and TX switching is checked.
    int events = 1, noCheck = 0;
    std::string init;
    s.GetSettingBool(SECTION_OTRSP, KEY_OTRSP_UsePttEvents, 1, events);
    s.GetSettingBool(SECTION_OTRSP, KEY_OTRSP_DontCheckTxSwitching, 0, noCheck);
    s.GetSettingString(SECTION_OTRSP, KEY_OTRSP_InitString, "", init);
    auto* layout = new QVBoxLayout(this);
    auto* eventsRow = new QHBoxLayout;
    eventsRow->addWidget(namedCheck(this, IDC_PTT_EVENTS, "", events), 0, Qt::AlignTop);
    // The explanation is a label of its own beside the box, because a check box does not wrap its
    // text. The stretch of 1 gives the label the rest of the row.
    auto* text = new QLabel(QStringLiteral("Use Events sent by the Device for PTT Synchronization "
                                           "(recommended if available).\nPTT "
                                           "status must be reported for both CW and SSB whenever an "
                                           "external CW keyer (e.g. "
                                           "Winkey) or external DVK attached to (or integrated into) "
                                           "the OTRSP device is being used."),
                            this);
    text->setObjectName(QString::number(IDC_PTT_TEXT));
    text->setWordWrap(true);
    eventsRow->addWidget(text, 1);
    layout->addLayout(eventsRow);
    layout->addWidget(namedCheck(this, IDC_NO_TX_CHECK, "Do not check TX switching", noCheck));
    m_init = new QLineEdit(QString::fromLatin1(init.c_str()), this);
    m_init->setObjectName(QString::number(IDC_INIT_STRING));
    layout->addWidget(m_init);
    m_matrix = addMatrix(this, layout, IDC_MATRIX, DEVICE_KIND_OTRSP, {"  Radio 1 ", "  Radio 2  "});
    layout->addWidget(okCancel(this));
}

QCheckBox* COTRSPSetupDlg::Check(int id) const { return findChild<QCheckBox*>(QString::number(id)); }

// Nothing here can refuse the input, so OK always stores the settings and closes the dialog.
void COTRSPSetupDlg::accept()
{
    CQxSettings& s = QxSettings();
    // Read once because it decides two settings. With events on, "do not check" is stored as 0
    // even if its box is ticked; with events off, the box decides.
    const bool events = Check(IDC_PTT_EVENTS)->isChecked();
    s.WriteSettingString(SECTION_OTRSP, KEY_OTRSP_UsePttEvents, events ? "1" : "0");
    // With the device's PTT events the switching is always checked.
    s.WriteSettingString(SECTION_OTRSP, KEY_OTRSP_DontCheckTxSwitching,
                         !events && Check(IDC_NO_TX_CHECK)->isChecked() ? "1" : "0");
    // Spaces around the init string are removed before it is stored; those inside it stay.
    s.WriteSettingString(SECTION_OTRSP, KEY_OTRSP_InitString,
                         m_init->text().trimmed().toLatin1().toStdString().c_str());
    m_matrix->Save();
    QDialog::accept();
}
