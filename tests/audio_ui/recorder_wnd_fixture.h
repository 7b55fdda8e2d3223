// The contest recorder window's test bench: the real program on a CQ WW log (six QSOs of
// station STN1, one a minute) over the fake sound card, with complete MP3 settings, and
// the keys and dialogs that start recording.
#pragma once
#include "audio/fake_audio_driver.h"
#include "audio/recorder_engine.h"
#include "audio/ui/contest_recorder_wnd.h"
#include "audio/ui/recorder_dialogs.h"
#include "app/ui/main_frame.h"
#include "foundation/frame_messages.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "log/file/log_file.h"
#include "log_lifecycle/cqww_log_fixture.h"
#include "platform/audio/mp3_codec.h"
#include "platform/post_queue.h"
#include "test_support.h"
#include "ui_start.h"
#include "ui_wait.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace qxtest {

// Offset from the start of the log file as well as of the header: start() patches the header here
// and savedAutoStart() reads the same position back from the file on disk.
constexpr size_t kAutoStartByte = 10440;

// SetUp() only prepares the sound source; the program runs once a test calls start(), and entry(),
// altGr() and startRecording() need the frame it creates. A test may set its own clock, capture
// error or dialog handler before that.
struct RecorderWindow : ::testing::Test {
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    qxtest::FakeAudio audio;
    std::unique_ptr<qxui::CQxFrame> frame;
    std::string root, log;
    size_t startupBoxes = 0; // the boxes of start-up (the country file's notice)

    void SetUp() override { audio->source = qxtest::toneSource(40); }
    void TearDown() override
    {
        // The program goes first, so it closes under the test's clock. Clearing the clock then
        // drops a callback that may have captured this fixture.
        frame.reset();
        LIBMP3_setClock(nullptr);
    }

    // The MP3 keys of a complete configuration: the encoder's first mono format.
    static std::string mp3Settings(bool largest = false)
    {
        // Only formats of driver 0 are considered, because the driver name written is that of the
        // list's first entry.
        LIBMP3_CODEC_LIST list;
        LIBMP3_enumMp3Codecs(list, LIBMP3_WAVE_FORMAT_PCM, LIBMP3_WAVE_FORMAT_MPEGLAYER3);
        if (largest) {
            const tagLIBMP3_DRIVER_FORMAT_DETAILS* best = nullptr;
            for (const auto& e : list)
                if (e.driver == 0 && (!best || e.bytesPerSecond > best->bytesPerSecond))
                    best = &e;
            // A 1 MiB file fills within 60 s of tone only at about 17,477 bytes a second or more
            // (1048576 / 60), hence the highest rate.
            return "[MP3]\nAcmDriverID=" + std::string(list.front().driverName) +
                   "\nChannels=" + std::to_string(best->channels) + "\nSamplesPerSec=" +
                   std::to_string(best->samplesPerSecond) + "\nAvgBytePerSec=" + std::to_string(best->bytesPerSecond) +
                   "\nRotateSize=1\n";
        }
        for (const auto& e : list)
            if (e.driver == 0 && e.channels == 1 && e.samplesPerSecond == 16000)
                return "[MP3]\nAcmDriverID=" + std::string(list.front().driverName) +
                       "\nChannels=1\nSamplesPerSec=16000\nAvgBytePerSec=" + std::to_string(e.bytesPerSecond) + "\n";
        // With no matching format the ini ends up empty, just as when start() gets settings =
        // false.
        return "";
    }

    void start(uint8_t autoStart, bool settings = true, int qsos = 6, bool largest = false)
    {
        root = dir.path() + "root/";
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        qxtest::writeFile(qxtest::dataFolder(root, "cfg/") + "qx.ini", settings ? mp3Settings(largest) : "");
        // The result is dropped on purpose: messages still queued from an earlier test must not
        // reach the new frame.
        platform::takePostedMessages();
        std::string header = lifecycle::cqwwHeader();
        lifecycle::putValue<uint8_t>(header, kAutoStartByte, autoStart);
        log = dir.file("cqww.qx4");
        qxtest::writeFile(log, lifecycle::cqwwLog(lifecycle::cqwwQsos(qsos), header));
        frame = qxtest::startQx(root, {QString::fromStdString(log)});
        ASSERT_TRUE(frame);
        ASSERT_TRUE(qxtest::waitFor([this] { return frame->IsLogOpen(); }));
        // Counted only once the log is open, so tests can expect startupBoxes + n for the boxes
        // they cause themselves.
        startupBoxes = boxes.boxes.size();
    }
    CContestRecorderWnd* window() { return CContestRecorderWnd::Instance(); }
    QWidget* entry() { return reinterpret_cast<QWidget*>(frame->EntryWindow()); }
    // AltGr is sent as Ctrl+Alt, always to the entry window.
    void altGr(Qt::Key key) { QTest::keyClick(entry(), key, Qt::ControlModifier | Qt::AltModifier); }
    std::string boxTexts()
    {
        std::string out;
        for (const auto& b : boxes.boxes)
            out += b.text + " | ";
        return out;
    }
    // Reads the file rather than the program's state, so it also works after frame.reset(); at()
    // throws if the file is shorter than 10441 bytes.
    uint8_t savedAutoStart() { return uint8_t(qxtest::readFile(log).at(kAutoStartByte)); }

    // AltGr+O through the start dialog, its box as given.
    void startRecording(bool autoStart)
    {
        // The handler has to be registered before the key is sent, since the modal dialog opens in
        // response to it.
        qxtest::onModal<CContestRecorderStartRecordDlg>([autoStart](CContestRecorderStartRecordDlg* d) {
            d->AutoStartBox()->setChecked(autoStart);
            d->accept();
        });
        altGr(Qt::Key_O);
        ASSERT_TRUE(qxtest::waitFor([this] { return window() && window()->IsRecording(); }));
    }
};

} // namespace qxtest
