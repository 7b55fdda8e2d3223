// The secondary-radio window: its lamp rules as plain functions, then the real window of a
// started program with an open log: offered only with an SO2R technique, scenario buttons
// named and enabled from the technique and SO2R_Advanced.ini, the default scenario's
// fallback, what its buttons post, message 0x8020 colouring the QSO area, and the
// relabelling after the scenario editor's OK.
#include "app/ui/main_frame.h"
#include "app/ui/operating_menu.h"
#include "foundation/frame_messages.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "platform/post_queue.h"
#include "station/so2r_settings.h"
#include "control/so2r/so2r_operating.h"
#include "control/so2r/ui/secondary_radio_state.h"
#include "control/so2r/ui/secondary_radio_wnd.h"
#include "control/so2r/ui/so2r_scenario_dlg.h"
#include "keying/cw/morse_engine.h"
#include "control/so2r/ezmaster_link.h"
#include "control/transmit/transmit_lines.h"
#include "rules/rules_tables.h"
#include "so2r_ui_support.h"
#include "test_support.h"
#include "ui_start.h"
#include "ui_wait.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

using qxtest::settle;

// Each row starts from a default input and changes just the fields that matter to it, then lists
// the expected lamps in the order TX1, TX2, RX1, RX2. Radios count from 0 in the input, so
// morseTxRadio = 1 means TX2. No window or program is started here.
TEST(SecondaryRadioLamps, TransmitAndHeardRadios)
{
    struct Case {
        const char* what;
        tagSO2R_LAMP_INPUT in;
        bool tx1, tx2, rx1, rx2;
    };
    // A field that a row does not set keeps its default from tagSO2R_LAMP_INPUT, and the
    // expectations rely on that: the "receiving" row, for example, never sets transmitting.
    // Changing a default there can change the outcome of rows that do not mention the field.
    auto make = [](auto change) {
        tagSO2R_LAMP_INPUT in;
        change(in);
        return in;
    };
    const Case cases[] = {
        {"CW through the software keyer on radio 2", make([](auto& i) {
             // RX1 is expected although currentRadio is 1: without an SO2R device the heard radio
             // comes from the headphones and stereo lines, as the last two rows show, not from the
             // current radio.
             i.currentRadio = 1, i.transmitting = 1, i.keyboardMode = QX_MODE_CW, i.morseTxRadio = 1;
         }),
         false, true, true, false},
        {"receiving: no TX lamp", make([](auto& i) { i.keyboardMode = QX_MODE_CW, i.morseTxRadio = 1; }), false,
         false, true, false},
        {"phone follows the voice keyer", make([](auto& i) {
             // The Morse radio is set to the opposite value on purpose. TX2 can light only if the
             // mode selects the voice keyer as the source.
             i.transmitting = 1, i.keyboardMode = QX_MODE_SSB, i.voiceTxRadio = 1, i.morseTxRadio = 0;
         }),
         false, true, true, false},
        {"RTTY follows the keyer facade", make([](auto& i) {
             // The current radio and the keyer disagree here: 1 against 0. TX1 shows that the
             // keyer decides in RTTY.
             i.currentRadio = 1, i.transmitting = 1, i.keyboardMode = QX_MODE_RTTY, i.keyerTxRadio = 0;
         }),
         true, false, true, false},
        {"an RTTY modem keyed by itself lights its own radio", make([](auto& i) {
             // transmitting stays at its default, so the modem's own radio is enough to light a
             // lamp, and it wins over keyerTxRadio = 0.
             i.keyboardMode = QX_MODE_RTTY, i.keyerTxRadio = 0, i.modemTxRadio = 1;
         }),
         false, true, true, false},
        {"FT8 follows the current radio", make([](auto& i) {
             i.currentRadio = 1, i.transmitting = 1, i.keyboardMode = QX_MODE_FT8, i.morseTxRadio = 0;
         }),
         false, true, true, false},
        {"the EZMaster's radio comes first", make([](auto& i) {
             i.transmitting = 1, i.ezmaster = 1, i.ezSelectedRadio = 1, i.microham = 1, i.ezAudioMode = 0;
         }),
         false, true, true, false},
        {"then the microHAM's", make([](auto& i) {
             // Both devices are present and disagree, microHAM on radio 2 and OTRSP on radio 1.
             // TX2 fixes the order of precedence between them.
             i.transmitting = 1, i.microham = 1, i.microhamTxRadio = 1, i.otrsp = 1, i.otrspTxRadio = 0;
         }),
         false, true, true, false},
        {"EZMaster mode 4 with radio 1 current: radio 1 only",
         make([](auto& i) { i.ezmaster = 1, i.ezAudioMode = EZMASTER_AUDIO_STEREO_OFF, i.stereoRxAudio = 1; }),
         false, false, true, false},
        {"EZMaster mode 4 with radio 2 current",
         make([](auto& i) { i.ezmaster = 1, i.ezAudioMode = EZMASTER_AUDIO_STEREO_OFF, i.currentRadio = 1; }),
         false, false, false, true},
        {"EZMaster split", make([](auto& i) { i.ezmaster = 1, i.ezAudioMode = EZMASTER_AUDIO_SPLIT2; }), false,
         false, true, true},
        {"EZMaster mode 3", make([](auto& i) { i.ezmaster = 1, i.ezAudioMode = EZMASTER_AUDIO_RADIO2; }), false,
         false, false, true},
        {"EZMaster other mode: toggle hears the other radio", make([](auto& i) {
             // In a mode without a rule of its own the headphone flags decide. Toggle hears the
             // radio that is not selected: ezSelectedRadio 0 gives RX2.
             i.ezmaster = 1, i.ezAudioMode = EZMASTER_AUDIO_LATCH_ON, i.headphoneToggle = 1, i.ezSelectedRadio = 0;
         }),
         false, false, false, true},
        {"EZMaster other mode: latch while transmitting on radio 2", make([](auto& i) {
             // Latch hears the opposite of the transmitting radio: ezSelectedRadio 1 lights TX2,
             // and RX1 is heard.
             i.ezmaster = 1, i.ezAudioMode = -1, i.headphoneLatch = 1, i.transmitting = 1, i.ezSelectedRadio = 1;
         }),
         false, true, true, false},
        {"EZMaster other mode: split", make([](auto& i) {
             i.ezmaster = 1, i.ezAudioMode = -1, i.headphoneSplit = 1;
         }),
         false, false, true, true},
        {"stereo line", make([](auto& i) { i.stereoRxAudio = 1, i.headphonesControl = 1; }), false, false, true, true},
        {"headphones line", make([](auto& i) { i.headphonesControl = 1; }), false, false, false, true},
    };
    for (const Case& c : cases) {
        const tagSO2R_LAMPS l = SO2RWND_getLamps(c.in);
        EXPECT_EQ(l.tx[0], c.tx1) << c.what;
        EXPECT_EQ(l.tx[1], c.tx2) << c.what;
        EXPECT_EQ(l.rx[0], c.rx1) << c.what;
        EXPECT_EQ(l.rx[1], c.rx2) << c.what;
    }
}

struct SecondaryRadioWnd : ::testing::Test {
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::unique_ptr<qxui::CQxFrame> frame;
    std::string cfg;

    // Writes the settings, starts the program and opens a log. `operating` is pasted under the
    // [Operating] heading, so each key in it needs its own line end; `scenarios` becomes the whole
    // of SO2R_Advanced.ini, and an empty string gives an existing but empty file. Both files must
    // be written before startQx.
    void start(const std::string& operating, const std::string& scenarios)
    {
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        const std::string root = dir.path() + "root/";
        qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        cfg = qxtest::dataFolder(root, "cfg/");
        qxtest::writeFile(cfg + "qx.ini", "[Options]\r\nSearchAndPounceEnabled=1\r\n[Operating]\r\n" + operating);
        qxtest::writeFile(cfg + "SO2R_Advanced.ini", scenarios);
        // The result is dropped: the call only empties the queue, so that messages left by an
        // earlier test do not reach the new frame.
        platform::takePostedMessages();
        const std::string log = so2rtest::writeCqwwLog(dir);
        frame = qxtest::startQx(root);
        ASSERT_TRUE(frame);
        // QXM_START_LOG carries no path, so the log has to be set before the message is posted.
        frame->SetLastLog(log);
        platform::postMessage(QXM_START_LOG);
        settle(300);
        ASSERT_TRUE(frame->IsLogOpen());
    }
    void TearDown() override
    {
        // The frame goes first, while its temporary folder and the environment variable still
        // exist. `dir` is declared first in the fixture and is therefore destroyed last.
        frame.reset();
        unsetenv("XDG_RUNTIME_DIR");
    }
    CSecondaryRadioWnd* window() const
    {
        // Gives null when the child window is absent or of another type.
        return dynamic_cast<CSecondaryRadioWnd*>(frame->GetChildWindow(QX_WND_SECONDARYRADIO));
    }
};

// The file numbers scenarios from 1 while buttons and SO2R_getScenario count from 0, so "Check" is
// button 2. The SSB name is there to show that it does not appear on button 0 in CW.
const char* const kThreeNames = "[CW Scenario 1]\r\nName=Run\r\n[CW Scenario 2]\r\nName=Mult\r\n"
                                "[CW Scenario 3]\r\nName=Check\r\n[SSB Scenario 1]\r\nName=Phone\r\n";

} // namespace

TEST_F(SecondaryRadioWnd, OfferedWithSo2rScenarioButtonsFollowTechniqueAndNames)
{
    start("Technique=0\r\n", kThreeNames);
    CSecondaryRadioWnd* w = window();
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->IsAvailable()) << "SO1R";
    // Toggling a window that is not available must leave it hidden.
    frame->ToggleChildWindow(QX_WND_SECONDARYRADIO);
    EXPECT_FALSE(w->isVisible());

    frame->OnCommand(ID_SO2R_TECHNIQUE_ADVANCED);
    EXPECT_TRUE(w->IsAvailable());
    frame->ShowChildWindow(QX_WND_SECONDARYRADIO, SW_SHOW, false);
    settle();
    ASSERT_TRUE(w->isVisible());
    const char* names[] = {"Run", "Mult", "Check"};
    for (int i = 0; i < 8; ++i) {
        QRadioButton* b = w->ScenarioButton(i);
        if (i < 3) {
            EXPECT_EQ(b->text().toStdString(), names[i]);
            EXPECT_TRUE(b->isEnabled()) << i;
        } else {
            EXPECT_EQ(b->text(), QStringLiteral("Scenario %1").arg(i + 1));
            EXPECT_FALSE(b->isEnabled()) << i;
        }
    }
    // The names are still in the file, but plain SO2R has no use for scenarios. Advanced is set
    // again afterwards because the clicks below need enabled buttons.
    frame->OnCommand(ID_SO2R_TECHNIQUE_SO2R);
    for (int i = 0; i < 8; ++i)
        EXPECT_FALSE(w->ScenarioButton(i)->isEnabled()) << "plain SO2R: " << i;
    frame->OnCommand(ID_SO2R_TECHNIQUE_ADVANCED);

    // A click asks for the scenario; the release gives the keyboard back to the entry line.
    QTest::mouseClick(w->ScenarioButton(2), Qt::LeftButton, {}, QPoint(4, w->ScenarioButton(2)->height() / 2));
    settle(50);
    EXPECT_EQ(SO2R_getScenario(), 2);
    // The checked state is brought up to date when the window paints, so a repaint is forced
    // before it is read.
    w->update();
    settle();
    EXPECT_TRUE(w->ScenarioButton(2)->isChecked());
    // Run and S&P of the secondary radio (radio 2 while radio 1 is current).
    ASSERT_TRUE(w->SpButton()->isVisible());
    QTest::mouseClick(w->SpButton(), Qt::LeftButton, {}, QPoint(4, w->SpButton()->height() / 2));
    settle(50);
    // Index 1 is radio 2. The second check makes sure the button left the current radio in Run.
    EXPECT_EQ(SO2R_getOperatingMode(1), SO2R_MODE_SP);
    EXPECT_EQ(SO2R_getOperatingMode(0), SO2R_MODE_RUN);
    // "Secondary": headphone toggle, shown checked at the next paint.
    QTest::mouseClick(w->ListenButton(1), Qt::LeftButton, {}, QPoint(4, w->ListenButton(1)->height() / 2));
    settle(50);
    EXPECT_TRUE(frame->IsHeadphoneToggle());
    w->RefreshStatus();
    EXPECT_TRUE(w->ListenButton(1)->isChecked());
    EXPECT_FALSE(w->LatchButton()->isEnabled()) << "no Multi-Keyer or EZMaster";
    // Without Search and Pounce there is no mode to choose, so the Run button is hidden as well.
    frame->SetSearchAndPounceEnabled(false);
    w->RefreshStatus();
    EXPECT_FALSE(w->RunButton()->isVisible());
}

TEST_F(SecondaryRadioWnd, DefaultScenarioFallsBackToTheFirstNamedOne)
{
    // Scenario 6 has no name: scenario 1 is taken.
    start("Technique=2\r\nDefaultScenario=5\r\n", kThreeNames);
    settle(50);
    // Index 0 is also what is read when no scenario was asked for, as in the test without names,
    // so the checked button below is the more telling result.
    EXPECT_EQ(SO2R_getScenario(), 0);
    EXPECT_TRUE(window()->ScenarioButton(0)->isChecked());
}

TEST_F(SecondaryRadioWnd, NamedDefaultScenarioIsSelectedAtOpening)
{
    // DefaultScenario counts from 0: the value 2 is "CW Scenario 3" in the file, which has a name
    // and is therefore kept.
    start("Technique=2\r\nDefaultScenario=2\r\n", kThreeNames);
    settle(50);
    EXPECT_EQ(SO2R_getScenario(), 2);
    EXPECT_TRUE(window()->ScenarioButton(2)->isChecked());
}

TEST_F(SecondaryRadioWnd, DefaultScenarioWithoutNamesSelectsNone)
{
    start("Technique=2\r\nDefaultScenario=5\r\n", "");
    settle(50);
    for (int i = 0; i < 8; ++i)
        EXPECT_FALSE(window()->ScenarioButton(i)->isEnabled());
    EXPECT_EQ(SO2R_getScenario(), 0) << "nothing was asked for";
}

TEST_F(SecondaryRadioWnd, KeyBindingColoursTheQsoAreaAndTheEditorRelabels)
{
    start("Technique=2\r\n", kThreeNames);
    CSecondaryRadioWnd* w = window();
    frame->ShowChildWindow(QX_WND_SECONDARYRADIO, SW_SHOW, false);
    settle();
    // Renders the window into an image and reads one pixel of the QSO area. QsoRect is relative to
    // the client area, so it is shifted by the client's corner first. The sample lies 3 pixels
    // inside the lower left corner: a corner at (10, 99) is read at (13, 96).
    const auto qsoColour = [w] {
        const QImage image = w->grab().toImage();
        const QPoint p = w->QsoRect().translated(w->ClientRect().topLeft()).bottomLeft() + QPoint(3, -3);
        return image.pixelColor(p);
    };
    EXPECT_EQ(qsoColour(), QColor(255, 255, 255));
    // The first parameter switches the binding: 1 gives the window the keyboard and turns the area
    // yellow, 0 turns it white again.
    platform::postMessage(QXM_SECONDARY_KEY_BINDING, 1, 0);
    settle(50);
    EXPECT_TRUE(w->HasKeyboardFocus());
    EXPECT_EQ(qsoColour(), QColor(255, 255, 0));
    EXPECT_TRUE(w->grab().save(QString::fromStdString(qxtest::pictureFolder(QX_TEST_OUTPUT) + "/secondary_radio.png")));
    // The panel shows radio 1 current: its label is drawn inverted (black cells).
    const QImage image = w->grab().toImage();
    const QRect panel = w->PanelRect().translated(w->ClientRect().topLeft());
    EXPECT_EQ(image.pixelColor(panel.topLeft() + QPoint(2, 2)), QColor(0xDC, 0xDC, 0x64));
    platform::postMessage(QXM_SECONDARY_KEY_BINDING, 0, 0);
    settle(50);
    EXPECT_EQ(qsoColour(), QColor(255, 255, 255));

    // Naming scenario 5 in the editor relabels and enables its button after OK.
    ASSERT_TRUE(so2rtest::runScenarioEditor(*frame, QX_MODE_CW, [](CAdvSo2rEditCwScenariiDlg& d) {
        // Pages count from 0, so page 4 is scenario 5. The button with the object name "1345"
        // fills in the scenario whose name, "Heavy Pile up", is expected on the main window's
        // button below.
        d.Tabs()->Page(4)->findChild<QPushButton*>(QStringLiteral("1345"))->click();
        d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    }));
    EXPECT_EQ(w->ScenarioButton(4)->text(), QStringLiteral("Heavy Pile up"));
    EXPECT_TRUE(w->ScenarioButton(4)->isEnabled());
}

// Keying lights the TX lamp of the transmitting radio while the window is up, and going
// back to receive puts it out: nothing but the transmit state changes in between.
TEST_F(SecondaryRadioWnd, TheTxLampFollowsTheTransmitState)
{
    start("Technique=2\r\n", kThreeNames);
    CSecondaryRadioWnd* w = window();
    frame->ShowChildWindow(QX_WND_SECONDARYRADIO, SW_SHOW, false);
    settle();
    ASSERT_TRUE(w->isVisible());
    // Any value other than 1 becomes 0, so the result is always a valid index into the two TX
    // lamps.
    const int radio = MORSE_getTxRadio() == 1 ? 1 : 0;
    EXPECT_FALSE(w->PaintedLamps().tx[0] || w->PaintedLamps().tx[1]);
    PORTS_pttOn(radio);
    // Checked first so that a lamp failure below cannot be mistaken for a line that was never
    // keyed.
    ASSERT_EQ(PORTS_isTransmitting(), 1);
    // The test requests no repaint: the window has to notice the change by itself within 2
    // seconds. PaintedLamps tells what was last drawn, not what is due.
    EXPECT_TRUE(qxtest::waitFor([w, radio] { return w->PaintedLamps().tx[radio]; }, 2000));
    PORTS_pttOff();
    EXPECT_TRUE(qxtest::waitFor([w, radio] { return !w->PaintedLamps().tx[radio]; }, 2000));
}

// A scenario key or button that has nothing to run says why on the status line: no such
// scenario in the file, or no file at all.
TEST_F(SecondaryRadioWnd, ScenarioKeysWithoutAScenarioSaySoOnTheStatusLine)
{
    start("Technique=2\r\n", "");
    CSecondaryRadioWnd* w = window();
    frame->ShowChildWindow(QX_WND_SECONDARYRADIO, SW_SHOW, false);
    settle();
    ASSERT_TRUE(w->isVisible());
    auto* entry = reinterpret_cast<QWidget*>(frame->EntryWindow());
    entry->setFocus();
    // Ctrl+Alt+3 is sent to the entry line, where an operator would type it. The digit is the
    // scenario's number counted from 1, and the message repeats it.
    QTest::keyClick(entry, Qt::Key_3, Qt::ControlModifier | Qt::AltModifier);
    settle(50);
    EXPECT_EQ(frame->StatusText(2), "* Scenario 3 is not set: Operating > Modify the scenarios *");
    // Removed while the program runs. The different message expected next shows that the file is
    // looked for at the moment of the request, not just at start.
    std::filesystem::remove(cfg + "SO2R_Advanced.ini");
    // A radio button reacts on its indicator and label only, so the click goes 4 pixels from the
    // left edge; the middle of a wide button could miss both.
    QTest::mouseClick(w->ScenarioButton(4), Qt::LeftButton, {}, QPoint(4, w->ScenarioButton(4)->height() / 2));
    settle(50);
    EXPECT_EQ(frame->StatusText(2), "* No SO2R scenario file: Operating > Modify the scenarios *");
    EXPECT_EQ(SO2R_getScenario(), 0) << "nothing was asked for";
}
