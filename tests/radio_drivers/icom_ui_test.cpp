// An IC-7300 in the real main window: the radio manager builds the Icom driver on the CAT
// port the settings name, the frame's 10 ms poll asks the fake radio on its one-wire bus
// (which echoes every frame), a turn of the radio's dial moves the entry line, and a
// frequency typed in the entry line reaches the radio as its set-frequency frame.
#include "app/ui/main_frame.h"
#include "civ_bus.h"
#include "foundation/band_utils.h"
#include "log/file/log_accessors.h"
#include "radio/drivers/icom/icom_models.h"
#include "radio/radio_manager.h"
#include "radio_frame_start.h"
#include "station/entry_state.h"
#include "ui_wait.h"

#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

namespace {
bool received(qxtest::CivBus& bus, const std::string& frame)
{
    const auto frames = bus.Frames();
    return std::find(frames.begin(), frames.end(), frame) != frames.end();
}
} // namespace

TEST(IcomInTheFrame, DialChangesMoveTheEntryLineAndATypedFrequencyTunesTheRadio)
{
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    qxtest::CivBus bus(dir, 0x94);
    ASSERT_TRUE(bus.ok());
    bus.SetFrequency(0, 7025000);
    bus.SetMode(0x03);

    auto frame = qxtest::startWithRadio(dir, bus.Device(), 17300);
    ASSERT_TRUE(frame);
    ASSERT_TRUE(qxtest::waitFor([&] { return frame->IsLogOpen(); }))
        << (boxes.boxes.empty() ? "" : boxes.boxes.back().text);
    ASSERT_NE(dynamic_cast<CRadioIc7300*>(RADIO_getDriver(0)), nullptr);
    // Opening selected VFO A and set the transceive menu item to the setting (off).
    EXPECT_TRUE(qxtest::waitFor([&] { return received(bus, "FE FE 94 E0 1A 05 00 71 00 FD"); }));
    EXPECT_TRUE(received(bus, "FE FE 94 E0 07 00 FD"));

    const int band40 = TOOLS_getBandFromFrequency(70250);
    const int band15 = TOOLS_getBandFromFrequency(210250);
    EXPECT_TRUE(qxtest::waitFor([&] { return RADIO_getFrequency(0) == 70250u; })) << RADIO_getFrequency(0);
    EXPECT_TRUE(qxtest::waitFor(
        [&] { return LOG_getEntryQso(0)->nBandID == band40 && LOG_getEntryQso(0)->nModeID == 0; }));

    // The dial turned to 15 m, then the mode changed to USB.
    bus.SetFrequency(0, 21025000);
    EXPECT_TRUE(qxtest::waitFor([&] { return LOG_getEntryQso(0)->nBandID == band15; }))
        << LOG_getEntryQso(0)->nBandID;
    bus.SetMode(0x01);
    EXPECT_TRUE(qxtest::waitFor([&] { return LOG_getEntryQso(0)->nModeID == 1; }));

    // A QSY typed in the entry line: the set-frequency frame, confirmed, then the sideband.
    auto* entry = reinterpret_cast<QWidget*>(frame->EntryWindow());
    QTest::keyClicks(entry, QStringLiteral("14010"));
    QTest::keyClick(entry, Qt::Key_Return);
    EXPECT_TRUE(qxtest::waitFor([&] { return received(bus, "FE FE 94 E0 05 00 00 01 14 00 FD"); }));
    EXPECT_TRUE(qxtest::waitFor([&] { return received(bus, "FE FE 94 E0 06 01 FD"); }));
    EXPECT_EQ(bus.Frequency(0), 14010000u);
    EXPECT_TRUE(qxtest::waitFor([&] { return LOG_getEntryQso(0)->nBandID == TOOLS_getBandFromFrequency(140100); }));
    frame.reset();
    unsetenv("XDG_RUNTIME_DIR");
}
