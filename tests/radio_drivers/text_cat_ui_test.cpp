// A Kenwood rig in the real main window: the radio manager builds the Kenwood driver on
// the CAT port the settings name, the frame's 10 ms poll asks the rig, the rig's "IF"
// answer moves the entry line's band and mode, and a frequency typed in the entry line
// goes to the rig as its set command.
#include "../ports/serial_peers.h"
#include "app/ui/main_frame.h"
#include "foundation/band_utils.h"
#include "station/entry_state.h"
#include "log/file/log_accessors.h"
#include "radio/drivers/kenwood/radio_kenwood.h"
#include "radio/radio_manager.h"
#include "radio/radio_state.h"
#include "radio/split_frequency.h"
#include "radio/ui/split_frequency_dlg.h"
#include "foundation/frame_messages.h"
#include "foundation/ui/edit_controls.h"
#include "ports/port_status.h"
#include "ports/ui/interfaces_setup_dlg.h"
#include "ports/ui/port_props_dlg.h"
#include "radio_frame_start.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <thread>

namespace {

// The predicate is tried before the clock, so a condition that already holds costs no wait.
// Timers, painting and posted events run inside the loop on the calling thread. With a predicate
// that stays false this becomes a plain pause that still handles events, as the 150 ms and 20 ms
// calls below use it.
template <class F> bool settleUntil(F done, int ms = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// The rig: answers "IF;", "FA;" and "FB;" with what the test sets, keeps what it received.
class KenwoodRig {
public:
    // The thread starts in the constructor body, after the members it uses are initialised. If the
    // port could not be opened, no thread runs and the rig stays silent.
    explicit KenwoodRig(const std::string& path) : m_fd(qxtest::openPeer(path))
    {
        if (m_fd >= 0)
            m_thread = std::thread([this] { Run(); });
    }
    ~KenwoodRig()
    {
        // Stop, join, close, in this order: closing first would leave Run() polling a descriptor
        // that is gone or already reused. The 10 ms poll timeout keeps the join short.
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    void SetIf(const std::string& answer)
    {
        // Run() copies m_if under the same lock, so a new answer takes effect from the next "IF;"
        // handled.
        std::lock_guard lock(m_lock);
        m_if = answer;
    }
    std::string Received()
    {
        // Returns a copy of what has arrived since construction. The text only grows, so a size
        // taken earlier stays a valid starting point for ordersSince().
        std::lock_guard lock(m_lock);
        return m_received;
    }

private:
    void Run()
    {
        // Holds a command cut in two by a read until its ';' arrives. It belongs to the thread
        // alone.
        std::string pending;
        while (!m_stop) {
            pollfd p{m_fd, POLLIN, 0};
            // The timeout brings the loop back to m_stop even when the program sends nothing.
            if (::poll(&p, 1, 10) <= 0)
                continue;
            char chunk[256];
            const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
            if (n <= 0)
                continue;
            std::string reply;
            {
                std::lock_guard lock(m_lock);
                m_received.append(chunk, size_t(n));
                pending.append(chunk, size_t(n));
                // Takes one command per pass and erases it in the loop's increment. From "FA;IF"
                // it answers "FA;" and keeps "IF" for the next read. Set commands such as
                // "FA00014010000;" match no branch: they are recorded but get no answer and change
                // nothing in the rig.
                for (size_t end; (end = pending.find(';')) != std::string::npos; pending.erase(0, end + 1)) {
                    const std::string command = pending.substr(0, end + 1);
                    if (command == "IF;")
                        reply += m_if;
                    else if (command == "FA;")
                        reply += "FA00014025000;";
                    else if (command == "FB;")
                        reply += "FB00014030000;";
                }
            }
            // Written after the lock is released, so a slow port does not hold up SetIf() or
            // Received() on the test's thread.
            if (!reply.empty())
                (void)!::write(m_fd, reply.data(), reply.size());
        }
    }
    int m_fd;
    std::atomic<bool> m_stop{false};
    // Guards m_if and m_received, which the test's thread and Run() share.
    std::mutex m_lock;
    std::string m_if, m_received;
    std::thread m_thread;
};

std::string kenwoodIfAnswer(unsigned long long hz, char mode, char split = '0')
{
    // The frequency is padded to 11 digits: 7025000 gives "IF00007025000". With five spaces, the
    // signed block, the mode, the split flag and the ';' the answer is 38 characters long, well
    // inside the buffer.
    char text[64];
    std::snprintf(text, sizeof text, "IF%011llu     +0000000000%c00%c0000;", hz, mode, split);
    return text;
}

// What the driver sent since `from`, without the poll's own requests.
std::string ordersSince(const std::string& received, size_t from)
{
    // `from` must not exceed the length, or substr throws. "IF;FB00014027000;FT1;FA;" becomes
    // "FB00014027000;FT1;": a set command survives because digits, not ';', follow its letters.
    std::string orders = received.substr(from);
    for (const char* poll : {"IF;", "FA;", "FB;"})
        for (size_t at; (at = orders.find(poll)) != std::string::npos;)
            orders.erase(at, 3);
    return orders;
}

// The real main window on a CQ WW log with the Kenwood rig on COM7.
struct KenwoodInTheFrame : ::testing::Test {
    // Members are destroyed in reverse order, so the folder outlives the pseudo-terminal pair
    // created in it.
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::unique_ptr<qxtest::PtyPair> pty;
    std::unique_ptr<KenwoodRig> rig;
    std::unique_ptr<qxui::CQxFrame> frame;

    void start(int modeCategory, const std::string& ifAnswer)
    {
        pty = std::make_unique<qxtest::PtyPair>(dir);
        ASSERT_TRUE(pty->ok());
        rig = std::make_unique<KenwoodRig>(pty->b);
        // Set before the frame exists, so the first "IF;" from the program already finds an
        // answer.
        rig->SetIf(ifAnswer);
        frame = qxtest::startWithRadio(dir, pty->a, 1, modeCategory);
        ASSERT_TRUE(frame);
        ASSERT_TRUE(settleUntil([&] { return frame->IsLogOpen(); }))
            << (boxes.boxes.empty() ? "" : boxes.boxes.back().text);
        ASSERT_NE(dynamic_cast<CRadioKenwood*>(RADIO_getDriver(0)), nullptr);
    }
    void TearDown() override
    {
        // The frame goes first, while the rig's thread still runs and can answer it.
        frame.reset();
        rig.reset();
        // The environment belongs to the whole process and would otherwise carry over into later
        // tests.
        unsetenv("XDG_RUNTIME_DIR");
    }
};

} // namespace

TEST_F(KenwoodInTheFrame, RigAnswersMoveTheEntryLineAndATypedFrequencyTunesTheRig)
{
    start(2, kenwoodIfAnswer(7025000, '3')); // mixed
    // A failed ASSERT inside start() returns from start() alone, so the test must stop itself
    // before it uses a null frame.
    if (HasFatalFailure())
        return;
    // The program counts frequencies in units of 100 Hz: the rig's 7025000 Hz is 70250 here.
    const int band40 = TOOLS_getBandFromFrequency(70250);
    const int band15 = TOOLS_getBandFromFrequency(210250);
    EXPECT_TRUE(settleUntil([&] { return RADIO_getFrequency(0) == 70250u; })) << RADIO_getFrequency(0);
    EXPECT_TRUE(settleUntil([&] { return LOG_getEntryQso(0)->nBandID == band40 && LOG_getEntryQso(0)->nModeID == 0; }));

    rig->SetIf(kenwoodIfAnswer(21025000, '2'));
    EXPECT_TRUE(settleUntil([&] { return LOG_getEntryQso(0)->nBandID == band15 && LOG_getEntryQso(0)->nModeID == 1; }))
        << LOG_getEntryQso(0)->nBandID << " " << LOG_getEntryQso(0)->nModeID;
    // The frequency stays the same here, so the mode has to follow the rig without a band change.
    rig->SetIf(kenwoodIfAnswer(21025000, '3'));
    EXPECT_TRUE(settleUntil([&] { return LOG_getEntryQso(0)->nModeID == 0; }));

    // The window handle is the widget's address, which lets the key events go straight to the
    // entry line.
    auto* entry = reinterpret_cast<QWidget*>(frame->EntryWindow());
    QTest::keyClicks(entry, QStringLiteral("14010"));
    QTest::keyClick(entry, Qt::Key_Return);
    // 14010 kHz is 14,010,000 Hz, hence the 11 digits 00014010000. The mode command must follow
    // directly, with no poll request in between.
    EXPECT_TRUE(settleUntil([&] { return rig->Received().find("FA00014010000;MD3;") != std::string::npos; }))
        << rig->Received();
}

TEST_F(KenwoodInTheFrame, SplitTextReachesTheRigAndAltF5KeepsTheOtherVfo)
{
    start(0, kenwoodIfAnswer(14025000, '3')); // CW
    if (HasFatalFailure())
        return;
    const int band20 = TOOLS_getBandFromFrequency(140250);
    // The relative split texts below count from this receive frequency, so it must have settled
    // before any of them is applied.
    ASSERT_TRUE(settleUntil([&] { return RADIO_getRxFrequency(0) == 140250u && LOG_getCurrentBandId() == band20; }));

    // Through the dialog: "+2" on 14,025.0 kHz is split on 14,027.0 kHz.
    size_t mark = rig->Received().size();
    // Armed before the command runs, because the dialog holds up the call below until it closes.
    // The timer fires inside the dialog's own event loop, and Return ends it.
    QTimer::singleShot(50, [] {
        auto* d = qobject_cast<CSplitFrequencyDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        QTest::keyClicks(d->Edit(), QStringLiteral("+2"));
        EXPECT_EQ(d->Edit()->text().toStdString(), "+2");
        QTest::keyClick(d->Edit(), Qt::Key_Return);
    });
    RADIOUI_runSplitFrequencyCommand(frame.get());
    // Compared for equality, so an extra order fails too: VFO B's frequency goes out first, then
    // split is switched on.
    EXPECT_TRUE(settleUntil([&] { return ordersSince(rig->Received(), mark) == "FB00014027000;FT1;"; }, 2000))
        << ordersSince(rig->Received(), mark);

    // `sent` is the exact text expected at the rig, and an empty one means the input is refused.
    // From 14,025.0 kHz, "-1.5" gives 14,023.5, while "30" replaces the kHz within the same MHz
    // and gives 14,030.0. Empty text and "0" switch split off.
    struct Case {
        const char* text;
        const char* sent;
    } cases[] = {
        {"-1.5", "FB00014023500;FT1;"},
        {"30", "FB00014030000;FT1;"},
        {"14030", "FB00014030000;FT1;"},
        {"21030", ""}, // another band
        {"", "FT0;"},
        {"0", "FT0;"},
    };
    for (const Case& c : cases) {
        mark = rig->Received().size();
        // Clears messages left from before, so the loop below sees what this call posted.
        platform::takePostedMessages();
        const int applied = RADIO_applySplitText(c.text);
        bool repaint13 = false, repaint14 = false;
        for (const auto& m : platform::takePostedMessages()) {
            repaint13 = repaint13 || (m.message == platform::WM_APP && m.wParam == QX_WND_RADIO1);
            repaint14 = repaint14 || (m.message == platform::WM_APP && m.wParam == QX_WND_RADIO2);
        }
        EXPECT_EQ(applied, *c.sent ? 1 : 0) << c.text;
        EXPECT_EQ(repaint13 && repaint14, applied == 1) << c.text;
        // Waiting for "no orders" would succeed at once, so the refused case pauses 150 ms to give
        // a stray order time to arrive before the final comparison.
        if (*c.sent)
            EXPECT_TRUE(settleUntil([&] { return ordersSince(rig->Received(), mark) == c.sent; }, 2000))
                << c.text << ": " << ordersSince(rig->Received(), mark);
        else
            settleUntil([] { return false; }, 150);
        EXPECT_EQ(ordersSince(rig->Received(), mark), c.sent) << c.text;
    }

    // Alt+F5 in split keeps the other VFO's frequency; Alt+F4 brings both back.
    rig->SetIf(kenwoodIfAnswer(14025000, '3', '1'));
    // The split flag comes from the "IF" answer, the 140300 from the rig's fixed "FB;" answer of
    // 14,030,000 Hz.
    ASSERT_TRUE(settleUntil([&] { return RADIO_isSplit(0) == 1 && RADIO_getVfoFrequency(0, 1) == 140300u; }));
    auto* entry = reinterpret_cast<QWidget*>(frame->EntryWindow());
    QTest::keyClick(entry, Qt::Key_F5, Qt::AltModifier);
    settleUntil([] { return false; }, 20);
    EXPECT_EQ(RADIOSTATE_getFrequency(0), 140250u);
    EXPECT_EQ(RADIOSTATE_getSplitFrequency(0), 140300u);
    // Moves the rig to 40 m with split off, so that bringing back the stored pair needs real
    // orders.
    rig->SetIf(kenwoodIfAnswer(7010000, '3'));
    ASSERT_TRUE(settleUntil([&] { return LOG_getCurrentBandId() == TOOLS_getBandFromFrequency(70100); }));
    // 999.9 on 7,010 kHz is 7,999.9 kHz: outside 40 m, nothing happens.
    mark = rig->Received().size();
    EXPECT_EQ(RADIO_applySplitText("999.9"), 0);
    mark = rig->Received().size();
    QTest::keyClick(entry, Qt::Key_F4, Qt::AltModifier);
    // Looks for the two parts separately, so their order and other commands around them do not
    // matter.
    EXPECT_TRUE(settleUntil([&] {
        const std::string sent = ordersSince(rig->Received(), mark);
        return sent.find("FA00014025000;") != std::string::npos && sent.find("FB00014030000;FT1;") != std::string::npos;
    }, 2000)) << ordersSince(rig->Received(), mark);
}

// A USB CAT cable as a newcomer connects it: the adapter (a pseudo-terminal under a by-id
// name in a device folder of the test's own) is offered for a COM port in Configure
// interfaces, chosen, written to [SerialDevices], and the Kenwood behind it follows a
// frequency typed in the entry line. Unplugged, the next start shows the mapped port as
// missing, on the status line and in the dialog, with no error box.
// The far side of the CAT port gone: the radio window greys its readout, the RIT field's
// too, and marks it while the status line says the connection is lost.
TEST_F(KenwoodInTheFrame, TheRadioWindowMarksItsReadoutWhileThePortIsGone)
{
    start(0, kenwoodIfAnswer(14025000, '3'));
    if (HasFatalFailure())
        return;
    CRadioWnd* w = qxtest::showRadio1Window(*frame);
    ASSERT_NE(w, nullptr);
    qxtest::PaintCounter counter;
    w->installEventFilter(&counter);
    ASSERT_TRUE(settleUntil([&] { return RADIO_getFrequency(0) == 140250u; })) << RADIO_getFrequency(0);
    // Digits must be visible while connected, or the zero counts after the loss would prove
    // nothing. The RIT field is checked for the same reason.
    EXPECT_GT(qxtest::vfoADigitPixels(*w), 0);
    ASSERT_TRUE(RADIO_hasRit(0));
    ASSERT_GT(w->Readout().rit.Width(), 0) << "no RIT field on show";
    EXPECT_GT(qxtest::readoutDigitPixels(*w, w->Readout().rit), 0);

    // The rig object stays alive; it is the link between it and the program that ends.
    pty->Stop();
    ASSERT_TRUE(settleUntil([&] { return frame->StatusText(2).find("lost connection") != std::string::npos; }))
        << frame->StatusText(2);
    // Waits for one more paint after the status text changed, since a paint counted earlier may
    // still have drawn the connected readout.
    const int paints = counter.paints;
    EXPECT_TRUE(settleUntil([&] { return counter.paints > paints; })) << "the window was not repainted";
    EXPECT_EQ(qxtest::vfoADigitPixels(*w), 0);
    EXPECT_EQ(qxtest::readoutDigitPixels(*w, w->Readout().rit), 0) << "the RIT offset is not faded";
    w->removeEventFilter(&counter);
}

TEST(UsbCatCable, ChosenInTheDialogItsRigFollowsAQsyAndUnpluggedItShowsAsMissing)
{
    using D = CInterfaceSetupDlg;
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    const std::string devices = dir.file("dev");
    const std::string link = devices + "/serial/by-id/usb-Kenwood_TS-590S-if00-port0";
    std::filesystem::create_directories(devices + "/serial/by-id");
    // Set before the program starts, so it looks for devices in the test's folder rather than the
    // machine's.
    setenv("QX_SERIAL_DEVICE_DIR", devices.c_str(), 1);
    auto pty = std::make_unique<qxtest::PtyPair>(dir);
    ASSERT_TRUE(pty->ok());
    // The program opens the by-id name and reaches one end of the pair through it; the rig holds
    // the other end.
    std::filesystem::create_symlink(pty->a, link);
    auto rig = std::make_unique<KenwoodRig>(pty->b);
    rig->SetIf(kenwoodIfAnswer(7025000, '3'));

    // A CW log with radio 1 a Kenwood and no port yet.
    const std::string root = dir.path() + "root/";
    const std::string ini = root + "cfg/qx.ini";
    setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
    qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                      qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
    qxtest::dataFolder(root, "cfg/");
    // Names the radio but no port, so the [SerialDevices] entry checked later has to come from the
    // dialog.
    qxtest::writeFile(ini, "[Interfaces]\nRADIO1=1\n");
    const std::string log = dir.file("cw.qx4");
    tagLOG_HEADER header{};
    LOG_initHeader(&header);
    std::strcpy(header.szMyCall, "F5XYZ");
    header.nContestId = 200; // CQ WW DX
    header.nModeCategoryId = 0;
    LOG_saveHeader(&header, log.c_str());
    auto frame = qxtest::startQx(root, {QString::fromStdString(log)});
    ASSERT_TRUE(frame);
    ASSERT_TRUE(settleUntil([&] { return frame->IsLogOpen(); }));
    QAction* configure = frame->menuBar()->findChild<QAction*>(QStringLiteral("cmd32868"));
    ASSERT_NE(configure, nullptr);

    constexpr int kRow = 3; // COM4
    bool offered = false;
    // Two modal dialogs are nested. trigger() blocks in the first, where this timer fires; the
    // inner timer is armed before the Configure click, which blocks in the second. When that one
    // closes, the click returns and the labels are checked. Capturing locals by reference works
    // because trigger() returns after both have closed.
    QTimer::singleShot(50, [&] {
        auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->Check(D::ROW_CHECK_IDS[kRow])->isEnabled()) << "a device is there to take";
        d->Check(D::ROW_CHECK_IDS[kRow])->setChecked(true);
        QComboBox* kind = d->List(D::ROW_KIND_IDS[kRow]);
        kind->setCurrentIndex(kind->findData(DEVICE_KIND_RADIO1));
        QTimer::singleShot(50, [&] {
            auto* p = qobject_cast<CComPortPropertyDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(p, nullptr);
            QComboBox* list = p->List(CComPortPropertyDlg::IDC_DEVICE);
            ASSERT_NE(list, nullptr);
            // findData gives -1 when the link is not listed; `offered` carries that result out to
            // the check after the dialogs.
            const int at = list->findData(QString::fromStdString(link));
            offered = at >= 0;
            list->setCurrentIndex(at);
            p->Recommended()->click(); // the Kenwood's 4800 8N2
            p->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        d->Button(D::ROW_CONFIGURE_IDS[kRow])->click();
        EXPECT_TRUE(d->DeviceLabel(kRow)->text().startsWith(QStringLiteral("usb-"))) << d->DeviceLabel(kRow)->text().toStdString();
        EXPECT_EQ(d->DeviceLabel(kRow)->toolTip().toStdString(), link);
        d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    configure->trigger();
    EXPECT_TRUE(offered);
    EXPECT_TRUE(boxes.boxes.empty()) << (boxes.boxes.empty() ? "" : boxes.boxes[0].text);
    const std::string written = qxtest::readFile(ini);
    // If the section is absent, the search for the COM4 entry starts at npos and fails as well,
    // without throwing.
    const size_t section = written.find("[SerialDevices]");
    EXPECT_NE(section, std::string::npos) << written;
    EXPECT_NE(written.find("COM4=" + link, section), std::string::npos) << written;
    ASSERT_NE(dynamic_cast<CRadioKenwood*>(RADIO_getDriver(0)), nullptr);
    EXPECT_TRUE(settleUntil([&] { return RADIO_getFrequency(0) == 70250u; })) << RADIO_getFrequency(0);

    auto* entry = reinterpret_cast<QWidget*>(frame->EntryWindow());
    QTest::keyClicks(entry, QStringLiteral("14010"));
    QTest::keyClick(entry, Qt::Key_Return);
    EXPECT_TRUE(settleUntil([&] { return rig->Received().find("FA00014010000;") != std::string::npos; }))
        << rig->Received();

    // Unplugged between two runs of the program.
    frame.reset();
    // The program closes before its rig and port go, so this run does not see a lost connection.
    // Removing the link stands for pulling the cable, while the ini file keeps its COM4 entry.
    rig.reset();
    pty.reset();
    std::filesystem::remove(link);
    frame = qxtest::startQx(root, {QString::fromStdString(log)});
    ASSERT_TRUE(frame);
    ASSERT_TRUE(settleUntil([&] { return frame->IsLogOpen(); }));
    // The status line names the device short enough to show whole.
    const std::string missing = "COM4: " + PORTS_shortDeviceName(link) + " is missing; waiting for it";
    EXPECT_TRUE(settleUntil([&] { return frame->StatusText(2).find(missing) != std::string::npos; }))
        << frame->StatusText(2);
    // The recorder spans both runs, so this also covers the second start.
    EXPECT_TRUE(boxes.boxes.empty()) << (boxes.boxes.empty() ? "" : boxes.boxes[0].text);
    QTimer::singleShot(50, [&] {
        auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->Check(D::ROW_CHECK_IDS[kRow])->isChecked());
        EXPECT_TRUE(d->DeviceLabel(kRow)->text().startsWith(QStringLiteral("usb-")));
        EXPECT_TRUE(d->DeviceLabel(kRow)->text().endsWith(QStringLiteral(" missing"))) << d->DeviceLabel(kRow)->text().toStdString();
        EXPECT_EQ(d->DeviceLabel(kRow)->toolTip().toStdString(), link);
        // Closes the dialog without accepting it, which lets trigger() return.
        d->reject();
    });
    // The earlier action belonged to the destroyed frame, so it is looked up again in the new one.
    configure = frame->menuBar()->findChild<QAction*>(QStringLiteral("cmd32868"));
    configure->trigger();
    frame.reset();
    unsetenv("QX_SERIAL_DEVICE_DIR");
    unsetenv("XDG_RUNTIME_DIR");
}
