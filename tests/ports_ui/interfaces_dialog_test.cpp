// The interface setup from the Options menu of the real main window: the rows show the
// stored port lines (old and current layouts), a port set on a pseudo-terminal is written
// in the current layout and opens, and the configuration checks refuse impossible set-ups
// before anything is written. The port property dialogs: recommended settings, the
// network port's fields, the parallel port's refusals and the band-data pins.
#include "ports/ports_config.h"
#include "ports/serial.h"
#include "ports/ui/interfaces_setup_dlg.h"
#include "ports/ui/port_props_dlg.h"
#include "../ports/serial_peers.h"
#include "test_support.h"
#include "ui_start.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <memory>

namespace {

using D = CInterfaceSetupDlg;

// The action on the next modal dialog once it is up (the port peers' header brings its own
// waitFor, which the UI wait header would clash with).
template <typename T, typename F>
void onModal(F action)
{
    // The timer has to be started before the call that opens the dialog, since that call blocks;
    // it then fires inside the dialog's event loop. Calls can be nested, because the active modal
    // widget is the dialog opened last.
    QTimer::singleShot(50, [action] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        // A dialog of another kind is rejected after the failure is noted; left open, its event
        // loop would keep the test waiting.
        if (!dialog) {
            ADD_FAILURE() << "no modal dialog of the expected kind";
            if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                other->reject();
            return;
        }
        action(dialog);
    });
}

// Each test starts the program on a data root of its own and reads the results back from the ini
// file. The directory is declared before the root path because members are initialised in that
// order and the path is built from it.
struct InterfacesDialog : ::testing::Test {
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::string root = dir.path() + "root/";
    std::string ini() const { return root + "cfg/qx.ini"; }

    // The machine's serial devices are not the test's: the port layer looks for them in a
    // device folder of the test's own (dir/dev), which holds only what a test plugs in.
    void SetUp() override
    {
        // The variable holds for the whole process, so TearDown removes it again.
        qxtest::dataFolder(dir.path(), "dev/serial/by-id");
        setenv("QX_SERIAL_DEVICE_DIR", dir.file("dev").c_str(), 1);
    }
    void TearDown() override { unsetenv("QX_SERIAL_DEVICE_DIR"); }

    std::unique_ptr<qxui::CQxFrame> start(const std::string& iniText)
    {
        // The folder and the ini text must be in place before the program starts, as it reads its
        // settings from them.
        qxtest::dataFolder(root, "cfg");
        qxtest::writeFile(ini(), iniText);
        return qxtest::startQx(root);
    }
    static QAction* menuItem(qxui::CQxFrame& frame)
    {
        // Looks the action up by object name, not by its text, and gives null if the menu has
        // none.
        return frame.menuBar()->findChild<QAction*>(QStringLiteral("cmd32868"));
    }
    static void setRow(D* d, int row, int kind)
    {
        // The row is relative to the scroll offset, so the same row means another port after
        // scrolling. For DEVICE_KIND_NONE the box is only unticked and the list keeps its last
        // choice.
        d->Check(D::ROW_CHECK_IDS[row])->setChecked(kind != DEVICE_KIND_NONE);
        if (kind != DEVICE_KIND_NONE) {
            QComboBox* list = d->List(D::ROW_KIND_IDS[row]);
            // The kind is stored as item data, so the entry is found by value and its position in
            // the list does not matter.
            list->setCurrentIndex(list->findData(kind));
        }
    }
    // The click runs the checks, any questions and the writing before it returns, so results can
    // be tested on the next line.
    static void pressOk(QDialog* d) { d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click(); }
    // The value of a key of a section of qx.ini, as the file holds it.
    std::string portLine(const char* key, const char* section = "Interfaces")
    {
        // The file is read afresh on each call. The search is cut down to one section first, since
        // a key may stand in several; a missing section or key gives an empty string.
        std::string text = qxtest::readFile(ini());
        const size_t start = text.find(std::string("[") + section + "]");
        // If the section is missing, start + 1 wraps round to 0; the search is still valid and its
        // result is dropped by the check that follows.
        const size_t end = text.find("\n[", start + 1);
        if (start == std::string::npos)
            return "";
        text = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // The line break before the key and the equals sign after it make the match exact: RADIO2
        // does not match RADIO2DontPoll, nor the end of a longer key.
        const std::string needle = std::string("\n") + key + "=";
        const size_t at = text.find(needle);
        if (at == std::string::npos)
            return "";
        const size_t from = at + needle.size();
        // On a last line without a line break the count becomes huge, and substr cuts it at the
        // end of the text.
        return text.substr(from, text.find_first_of("\r\n", from) - from);
    }
};

} // namespace

TEST_F(InterfacesDialog, ShowsStoredPortsAndWritesAPortThatThenOpens)
{
    // COM5 on a USB-serial adapter under its by-id name, the only device there is; COM3 on
    // a device that is not there.
    qxtest::PluggedDevice adapter(dir);
    ASSERT_TRUE(adapter.Plug());
    auto frame = start("[SerialDevices]\nCOM5=" + adapter.link + "\nCOM3=" + dir.file("dev/ttyS2") +
                       "\n[Interfaces]\nCOM3=3 4800 3 0 2 0 0 4 4 1\n"
                       "NET2=2 19200 3 1 0 0 0 1 0 2 0 0 \"127.0.0.1\" 7001\nRADIO1=2450\n");
    ASSERT_TRUE(frame);
    QAction* item = menuItem(*frame);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("Configure interfaces..."));

    // If the menu item opened nothing, trigger would return at once and the lambda with its checks
    // would never run; this flag makes that a failure.
    bool shown = false;
    onModal<D>([&](D* d) {
        shown = true;
        // COM3 is stored in the older ten-field layout and has no device on this machine.
        EXPECT_EQ(d->Check(D::ROW_CHECK_IDS[2])->text(), QStringLiteral("COM3"));
        EXPECT_TRUE(d->Check(D::ROW_CHECK_IDS[2])->isChecked());
        // A port without a device keeps its stored tick, but the tick cannot be changed; the kind
        // list beside it stays usable.
        EXPECT_FALSE(d->Check(D::ROW_CHECK_IDS[2])->isEnabled());
        EXPECT_TRUE(d->List(D::ROW_KIND_IDS[2])->isEnabled());
        EXPECT_EQ(d->List(D::ROW_KIND_IDS[2])->currentText(), QStringLiteral("Radio 1"));
        // Built from the stored fields: 4800 baud, 3 for eight data bits, 0 for no parity, 2 for
        // two stop bits, then DTR and RTS, both 4, which is shown as OFF.
        EXPECT_EQ(d->Edit(D::ROW_SUMMARY_IDS[2])->text(), QStringLiteral("4800 8-N-2 OFF OFF"));
        EXPECT_TRUE(d->Check(D::ROW_CHECK_IDS[4])->isEnabled()) << "COM5 maps to an existing device";
        // The device exists but the ini text has no COM5 line, so the row can be ticked and is
        // not.
        EXPECT_FALSE(d->Check(D::ROW_CHECK_IDS[4])->isChecked());
        EXPECT_EQ(d->List(D::IDC_MODEL1)->currentText(), QStringLiteral("FT-450"));

        // The last page: COM31, COM32 and the ten network ports, always enabled.
        d->ScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
        // There are 32 COM and 10 network ports, 42 in all, and a page shows 12, so the last
        // offset is 30. Row r shows the port with index offset + r: row 0 is COM31, row 2 is NET1
        // and row 11 is NET10.
        EXPECT_EQ(d->Offset(), 30);
        EXPECT_EQ(d->Check(D::ROW_CHECK_IDS[0])->text(), QStringLiteral("COM31"));
        EXPECT_EQ(d->Check(D::ROW_CHECK_IDS[11])->text(), QStringLiteral("NET10"));
        for (int r = 2; r < D::ROWS; ++r)
            EXPECT_TRUE(d->Check(D::ROW_CHECK_IDS[r])->isEnabled()) << r;
        EXPECT_EQ(d->List(D::ROW_KIND_IDS[3])->currentText(), QStringLiteral("Packet Radio TNC"));
        // NET2 is stored with parity 1, DTR 1 and RTS 0, shown as E, PTT and HS; DTR comes before
        // RTS in the summary as in the stored line.
        EXPECT_EQ(d->Edit(D::ROW_SUMMARY_IDS[3])->text(), QStringLiteral("19200 8-E-1 PTT HS"));
        d->ScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
        // A page step is 11 rows, one less than the page, so COM31 moves from the top row to the
        // bottom one.
        EXPECT_EQ(d->Offset(), 19);
        // Back at offset 0, row 4 is COM5 again, as the steps below need.
        d->ScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);

        // COM5 as a device of its own lines; its configure button offers no defaults.
        setRow(d, 4, DEVICE_KIND_OTHER);
        // The choice reaches the dialog's configuration at once, before OK; the index is the port
        // number less one.
        EXPECT_EQ(d->Config().kind[4], DEVICE_KIND_OTHER);
        EXPECT_TRUE(d->Button(D::ROW_CONFIGURE_IDS[4])->isEnabled());
        // Queued from inside the setup dialog's action; it fires in the event loop of the property
        // dialog that the configure button opens.
        onModal<CComPortPropertyDlg>([](CComPortPropertyDlg* p) {
            EXPECT_TRUE(p->windowTitle().startsWith(QStringLiteral("COM5 properties")));
            EXPECT_FALSE(p->Recommended()->isEnabled());
            EXPECT_EQ(p->Recommended()->text(), QStringLiteral("No default settings"));
            EXPECT_FALSE(p->List(CComPortPropertyDlg::IDC_BAUD)->isEnabled());
            // The positions in the DTR and RTS lists are the line mode values themselves, so the
            // constants serve as indexes.
            p->List(CComPortPropertyDlg::IDC_DTR)->setCurrentIndex(LINE_MODE_ALWAYS_ON);
            p->List(CComPortPropertyDlg::IDC_RTS)->setCurrentIndex(LINE_MODE_PTT);
            p->List(CComPortPropertyDlg::IDC_ACTIVE_WITH)->setCurrentIndex(2);
            pressOk(p);
        });
        // The click returns only when the property dialog has closed, so the summary checked next
        // already shows the new modes.
        d->Button(D::ROW_CONFIGURE_IDS[4])->click();
        EXPECT_EQ(d->Edit(D::ROW_SUMMARY_IDS[4])->text(), QStringLiteral("9600 8-N-1 ON PTT"));
        pressOk(d);
    });
    item->trigger();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(boxes.boxes.empty()) << (boxes.boxes.empty() ? "" : boxes.boxes[0].text);
    // Kind 10, the untouched defaults 9600 and 8-N-1, then DTR 3 (always on), RTS 1 (PTT) and 2
    // from the "active with" list; the last four fields are defaults.
    EXPECT_EQ(portLine("COM5"), "10 9600 3 0 0 0 0 3 1 2 0 0 \"-empty-\" 7000");
    // The ten stored fields are kept and the four that the older layout lacks are added: 0, 0, an
    // empty host and TCP port 7000.
    EXPECT_EQ(portLine("COM3"), "3 4800 3 0 2 0 0 4 4 1 0 0 \"-empty-\" 7000");
    EXPECT_EQ(portLine("NET2"), "2 19200 3 1 0 0 0 1 0 2 0 0 \"127.0.0.1\" 7001");
    // A port never configured gets a line too, with kind -1 and the default settings.
    EXPECT_EQ(portLine("COM1"), "-1 9600 3 0 0 0 0 0 0 0 0 0 \"-empty-\" 7000");
    EXPECT_EQ(portLine("RADIO1"), "2450");

    // The port module opens the new line's port on the pseudo-terminal.
    PORTS_openOtherPorts();
    // Port objects are indexed from 0, so 4 is COM5.
    CSerial* port = PORTS_getPortObject(4);
    ASSERT_NE(port, nullptr);
    EXPECT_TRUE(port->IsOpen());
    PORTS_closeOtherPorts();
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(InterfacesDialog, ChecksRefuseImpossibleSetUpsBeforeWriting)
{
    // Radio 1 has no model and radio 2 has one, so a radio 1 port is refused for its model while
    // two radio 2 ports get as far as the duplicate check. The EZMaster switch serves the last
    // case of the table.
    auto frame = start("[Interfaces]\nRADIO1=0\nRADIO2=17300\n[EZMaster]\nEnableCatRadio1=1\n");
    ASSERT_TRUE(frame);
    // Taken once the program is up, so a later difference can only come from the dialog.
    const std::string before = qxtest::readFile(ini());
    struct Case {
        std::vector<int> kinds; // NET1.. rows
        const char* broadcast;
        // Replies the recorder gives to the questions, in order; cases that only expect a refusal
        // need none.
        std::vector<int> answers;
        const char* message; // the last box shown
    } cases[] = {
        {{DEVICE_KIND_RADIO1}, "", {}, "You must select a radio type."},
        {{DEVICE_KIND_RADIO2, DEVICE_KIND_RADIO2}, "", {}, "The same radio cannot be connected to more than one port."},
        {{DEVICE_KIND_MULTIKEYER, DEVICE_KIND_MULTIKEYER}, "", {}, "Only one Multi-Keyer is supported at once."},
        {{DEVICE_KIND_WINKEY, DEVICE_KIND_EZMASTER}, "", {},
         "It not possible to simultaneously use a WinKey interface\nand an EZMaster interface."},
        {{DEVICE_KIND_MK2R, DEVICE_KIND_OTRSP}, "", {}, "It not possible to mix different SO2R interfaces."},
        {{DEVICE_KIND_PACKET_TNC, DEVICE_KIND_PACKET_TNC}, "", {}, "It is not possible to connect more than one TNC."},
        {{}, "192.168.1", {}, "Invalid IP address!"},
        {{}, "192.168.1.1.255", {}, "Invalid IP address!"},
        {{}, "10.0.0.999", {}, "Invalid IP address!"},
        {{}, "192.168.1.1", {platform::IDNO},
         "IP broadcast addresses normally end with 255.\nDo you confirm the usage of 192.168.1.1?"},
        // The EZMaster carries radio 1's CAT while radio 1 has no model.
        {{DEVICE_KIND_EZMASTER}, "", {}, "You must select a radio type."},
    };
    onModal<D>([&](D* d) {
        // Rows 2 to 11 of the last page are the network ports, which are enabled without a device,
        // so the cases need no serial hardware.
        d->ScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
        for (const Case& c : cases) {
            // The dialog stays open from case to case, so every network row is set each time; a
            // kind left from the case before could set off another check.
            for (int r = 2; r < D::ROWS; ++r)
                setRow(d, r, r - 2 < static_cast<int>(c.kinds.size()) ? c.kinds[r - 2] : DEVICE_KIND_NONE);
            d->Edit(D::IDC_BROADCAST)->setText(QString::fromLatin1(c.broadcast));
            boxes.boxes.clear();
            boxes.answers.assign(c.answers.begin(), c.answers.end());
            pressOk(d);
            // Must be fatal, because back() on an empty list is undefined.
            ASSERT_FALSE(boxes.boxes.empty()) << c.message;
            EXPECT_EQ(boxes.boxes.back().text, c.message);
            EXPECT_TRUE(d->isVisible()) << c.message;
        }
        // The address needs no question; the MK2R's own voice keyer against the sound card's does.
        for (int r = 2; r < D::ROWS; ++r)
            setRow(d, r, r == 2 ? DEVICE_KIND_MK2R : DEVICE_KIND_NONE);
        d->Edit(D::IDC_BROADCAST)->setText(QStringLiteral("10.0.0.255"));
        // NET1 is now an MK2R; ticking the sound card as well makes two voice keyers, which the
        // dialog asks about.
        d->Check(D::IDC_SOUND_CARD)->setChecked(true);
        boxes.boxes.clear();
        boxes.answers = {platform::IDNO};
        pressOk(d);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        // Only the first 60 characters are compared, up to and including "when".
        EXPECT_EQ(boxes.boxes[0].text.substr(0, 60), "It is not possible to select the Sound Card Voice Keyer when");
        EXPECT_TRUE(d->isVisible());
        // Covers all the refusals so far, since the dialog has not closed once since the copy was
        // taken.
        EXPECT_EQ(qxtest::readFile(ini()), before) << "nothing written while a check fails";
        boxes.boxes.clear();
        // Yes lets the same set-up through: the sound card keyer is stored as on and the MK2R's
        // own keyer as off, as the last two checks of this test show.
        boxes.answers = {platform::IDYES};
        pressOk(d);
        EXPECT_EQ(boxes.boxes.size(), 1u);
        EXPECT_FALSE(d->isVisible());
    });
    menuItem(*frame)->trigger();
    EXPECT_EQ(portLine("ETHERNET"), "0 10.0.0.255 9871");
    // Row 2 at offset 30 is index 32, that is NET1, and 15 is the stored number of the MK2R kind.
    EXPECT_EQ(portLine("NET1"), "15 9600 3 0 0 0 0 0 0 0 0 0 \"-empty-\" 7000");
    EXPECT_EQ(portLine("SoundCardVoiceKeyer"), "1");
    EXPECT_EQ(portLine("EnableDVK", "MK2R"), "0");
}

TEST_F(InterfacesDialog, EzmasterChannelQuestionAndCivControls)
{
    // Radio 1 has two CAT channels here: NET1 is a radio 1 port (kind 3) and EnableCatRadio1 gives
    // it to the EZMaster as well. That overlap raises the question below.
    auto frame = start("[Interfaces]\nRADIO1=2450\nCOM1=12 19200 3 0 0 0 0 4 4 0 0 0 \"-empty-\" 7000\n"
                       "NET1=3 4800 3 0 2 0 0 0 0 0 0 0 \"-empty-\" 7000\n[EZMaster]\nEnableCatRadio1=1\n");
    ASSERT_TRUE(frame);
    onModal<D>([&](D* d) {
        // IC models offer CI-V Transceive, which takes over polling.
        d->List(D::IDC_MODEL2)->setCurrentText(QStringLiteral("IC-7300"));
        EXPECT_TRUE(d->Check(D::IDC_CIV2)->isEnabled());
        d->Check(D::IDC_CIV2)->setChecked(true);
        EXPECT_TRUE(d->Check(D::IDC_DONT_POLL2)->isChecked());
        EXPECT_FALSE(d->Check(D::IDC_DONT_POLL2)->isEnabled());
        // A model without CI-V clears and locks that box and frees the polling box, but the tick
        // set by CI-V stays; the stored values at the end, 1 for DontPoll and 0 for CI-V, follow
        // from this.
        d->List(D::IDC_MODEL2)->setCurrentText(QStringLiteral("FT-991"));
        EXPECT_FALSE(d->Check(D::IDC_CIV2)->isChecked());
        EXPECT_FALSE(d->Check(D::IDC_CIV2)->isEnabled());
        EXPECT_TRUE(d->Check(D::IDC_DONT_POLL2)->isEnabled());
        EXPECT_TRUE(d->Check(D::IDC_DONT_POLL2)->isChecked());

        // Ends with 255, so no question about the address adds to the one box counted below.
        d->Edit(D::IDC_BROADCAST)->setText(QStringLiteral("127.255.255.255"));
        boxes.answers = {platform::IDCANCEL};
        pressOk(d);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_NE(boxes.boxes[0].text.find("detected that the radio 1 is already configured"), std::string::npos);
        EXPECT_TRUE(d->isVisible());
        boxes.boxes.clear();
        // OK accepts the set-up by giving up the EZMaster's channel: EnableCatRadio1 goes from 1
        // to 0. Cancel, tried first, left the dialog open.
        boxes.answers = {platform::IDOK};
        pressOk(d);
        EXPECT_EQ(boxes.boxes.size(), 1u);
        EXPECT_FALSE(d->isVisible());
    });
    menuItem(*frame)->trigger();
    EXPECT_EQ(portLine("EnableCatRadio1", "EZMaster"), "0");
    EXPECT_EQ(portLine("RADIO2"), "2991");
    EXPECT_EQ(portLine("RADIO2DontPoll"), "1");
    EXPECT_EQ(portLine("RADIO2UseCIVTransceive"), "0");
}

TEST_F(InterfacesDialog, PortPropertyDialogs)
{
    auto frame = start("");
    ASSERT_TRUE(frame);
    // The dialogs below are given this one structure and are driven directly, without exec, so no
    // timer is needed. It is read after a start on an empty ini text and so holds the defaults.
    auto config = std::make_unique<tagINTERFACES_CONFIG>();
    PORTS_readConfig(config.get());

    // A radio port of an FT-450: its word 0x5880 gives 4800 8N2 with handshake lines.
    int ft450 = 0;
    // Models are passed by their index in the model list, so the index is looked up by name.
    while (std::string(PORTS_getRadioModelName(ft450)) != "FT-450")
        ++ft450;
    {
        CComPortPropertyDlg p(config.get(), 0, DEVICE_KIND_RADIO1, D::RecommendedWord(DEVICE_KIND_RADIO1, ft450),
                              ft450, false);
        EXPECT_EQ(p.Recommended()->text(), QStringLiteral("FT-450 default settings"));
        // Both lines are moved away from Handshake first, so the recommended settings have
        // something to put back. The radio choice opens only with PTT on a line; always on does
        // not need it.
        p.List(CComPortPropertyDlg::IDC_DTR)->setCurrentIndex(LINE_MODE_ALWAYS_ON);
        EXPECT_FALSE(p.List(CComPortPropertyDlg::IDC_ACTIVE_WITH)->isEnabled());
        p.List(CComPortPropertyDlg::IDC_RTS)->setCurrentIndex(LINE_MODE_PTT);
        EXPECT_TRUE(p.List(CComPortPropertyDlg::IDC_ACTIVE_WITH)->isEnabled());
        p.Recommended()->click();
        EXPECT_EQ(p.List(CComPortPropertyDlg::IDC_BAUD)->currentText(), QStringLiteral("4800"));
        EXPECT_EQ(p.List(CComPortPropertyDlg::IDC_DATA_BITS)->currentText(), QStringLiteral("8"));
        EXPECT_EQ(p.List(CComPortPropertyDlg::IDC_PARITY)->currentText(), QStringLiteral("None"));
        EXPECT_EQ(p.List(CComPortPropertyDlg::IDC_STOP_BITS)->currentText(), QStringLiteral("2"));
        EXPECT_EQ(p.List(CComPortPropertyDlg::IDC_DTR)->currentText(), QStringLiteral("Handshake"));
        EXPECT_EQ(p.List(CComPortPropertyDlg::IDC_RTS)->currentText(), QStringLiteral("Handshake"));
    }
    {
        // A WinKey's settings do not depend on a radio model, so index 0 is passed.
        CComPortPropertyDlg p(config.get(), 0, DEVICE_KIND_WINKEY, D::RecommendedWord(DEVICE_KIND_WINKEY, 0), 0, false);
        EXPECT_EQ(p.Recommended()->text(), QStringLiteral("WinKey default settings"));
        p.Recommended()->click();
        EXPECT_EQ(p.List(CComPortPropertyDlg::IDC_BAUD)->currentText(), QStringLiteral("1200"));
        EXPECT_EQ(p.List(CComPortPropertyDlg::IDC_STOP_BITS)->currentText(), QStringLiteral("2"));
    }

    // A network port: TCP port 0 is refused; a host that does not resolve only warns.
    auto previous = CComPortPropertyDlg::SetHostResolver([](const std::string& host) { return host == "127.0.0.1"; });
    {
        // Index 33 is NET2, as indexes 0 to 31 are the COM ports and 32 is NET1; the last argument
        // is true for a network port.
        CComPortPropertyDlg p(config.get(), 33, DEVICE_KIND_PACKET_TNC, 0, 0, true);
        EXPECT_TRUE(p.windowTitle().startsWith(QStringLiteral("NET2 properties")));
        p.Host()->setText(QStringLiteral("no-such-host"));
        p.TcpPort()->setText(QStringLiteral("0"));
        // Both fields are wrong at once: the host warning comes first and does not stop the port
        // check, so two boxes appear and the port number alone causes the refusal.
        p.accept();
        ASSERT_EQ(boxes.boxes.size(), 2u);
        EXPECT_EQ(boxes.boxes[0].text, "Invalid Remote Host: must be a Fully Qualified Domain Name,\nor an IP address "
                                       "(IPv4 or IPv6). ");
        EXPECT_EQ(boxes.boxes[1].text, "Invalid TCP Port number, must be between 1 and 65535 (inclusive).");
        EXPECT_NE(p.result(), QDialog::Accepted);
        EXPECT_EQ(config->tcpPort[33], 7000) << "a refused dialog changes nothing";
        // An unset host is an empty string in memory; "-empty-" appears only in the ini line.
        EXPECT_STREQ(config->host[33], "");
        boxes.boxes.clear();
        p.TcpPort()->setText(QStringLiteral("7002"));
        p.accept();
        // The host still draws its warning, but with a valid port the dialog closes and only now
        // copies both fields to the configuration.
        EXPECT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(p.result(), QDialog::Accepted);
        EXPECT_STREQ(config->host[33], "no-such-host");
        EXPECT_EQ(config->tcpPort[33], 7002);
    }
    // The resolver is shared by all property dialogs of the process, so the one before is put
    // back.
    CComPortPropertyDlg::SetHostResolver(previous);
    boxes.boxes.clear();

    // Parallel port: the hexadecimal address range and the pin 9 conflict.
    tagLPT_SETTINGS lpt{0x378, 1, 0, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0};
    // Addresses are typed in hexadecimal without a prefix: 378 and FFFF pass, 1FF is too low and
    // zz is no number. The value is compared only for accepted cases.
    struct AddressCase {
        const char* text;
        bool accepted;
        int value;
    } addresses[] = {{"378", true, 0x378}, {"1FF", false, 0}, {"FFFF", true, 0xFFFF}, {"zz", false, 0}};
    for (const AddressCase& c : addresses) {
        // A new dialog for each case, so an earlier accepted result cannot carry over.
        CLptPropertyDlg l(1, "378", lpt);
        EXPECT_TRUE(l.windowTitle().startsWith(QStringLiteral("LPT1 properties")));
        l.Address()->setText(QString::fromLatin1(c.text));
        boxes.boxes.clear();
        l.accept();
        EXPECT_EQ(l.result() == QDialog::Accepted, c.accepted) << c.text;
        if (c.accepted)
            EXPECT_EQ(l.Settings().baseAddress, c.value);
        else
            EXPECT_EQ(boxes.boxes.at(0).text, "The address of the port is not correct");
    }
    {
        CLptPropertyDlg l(1, "378", lpt);
        // The pin choice is open only while stereo is ticked, and the code set choice only while
        // band data is.
        EXPECT_FALSE(l.Radio(CLptPropertyDlg::IDC_PIN9)->isEnabled());
        l.Check(CLptPropertyDlg::IDC_STEREO)->setChecked(true);
        EXPECT_TRUE(l.Radio(CLptPropertyDlg::IDC_PIN9)->isEnabled());
        l.Check(CLptPropertyDlg::IDC_BAND_DATA)->setChecked(false);
        EXPECT_FALSE(l.Radio(CLptPropertyDlg::IDC_VHF)->isEnabled());
        l.Check(CLptPropertyDlg::IDC_BAND_DATA)->setChecked(true);
        boxes.boxes.clear();
        // Pin 9 is still the selected stereo pin. It is data bit 0x80, which is also the top bit
        // of the band code (70 cm, code 12, sets 0x80 and 0x40), so the two cannot share the port.
        l.accept();
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, "The outputs \"Band data\" and \"Stereo RX audio, pin 9\" can't be used together!");
        // Pin 5 is data bit 0x08, which the band code does not use, so the same dialog is now
        // accepted. Pin 5 and the VHF set are each stored as 1.
        l.Radio(CLptPropertyDlg::IDC_PIN5)->setChecked(true);
        l.Radio(CLptPropertyDlg::IDC_VHF)->setChecked(true);
        l.accept();
        EXPECT_EQ(l.result(), QDialog::Accepted);
        EXPECT_EQ(l.Settings().stereoPin, 1);
        EXPECT_EQ(l.Settings().bandCodeSet, 1);
    }

    // The band-data pins of both code sets and the 60 m choices.
    CBandDataDlg b(1);
    EXPECT_EQ(b.List()->count(), 3);
    // The levels are the code in binary, highest bit first: L L H H is 3, the 40 m code. The other
    // two choices, H L H L and H H L H, are 10 and 13.
    EXPECT_EQ(b.List()->itemText(0), QStringLiteral("L L H H (40m)"));
    EXPECT_EQ(b.List()->itemText(1), QStringLiteral("H L H L (50)"));
    EXPECT_EQ(b.List()->itemText(2), QStringLiteral("H H L H"));
    EXPECT_EQ(b.Choice(), 1);
    // 160 m is code 1 and 432 is code 12 in the first set; 122G is code 15 in the VHF set, so the
    // one table text covers both.
    EXPECT_TRUE(b.TableText().contains(QStringLiteral("160m        L L L H")));
    EXPECT_TRUE(b.TableText().contains(QStringLiteral("432         H H L L")));
    EXPECT_TRUE(b.TableText().contains(QStringLiteral("122G        H H H H")));
}
