// Radio control in the real main window: a CQ WW log without a CAT port, where both radios
// are no-radio drivers, a typed frequency tunes radio 1, the entry line follows the
// radio's frequency message, the band memory lives in the settings, and the frequency
// offsets with their dialog and menu check mark.
#include "app/ui/main_frame.h"
#include "foundation/band_utils.h"
#include "foundation/settings_store.h"
#include "foundation/frame_messages.h"
#include "foundation/windows/flex_grid.h"
#include "log/entry/entry_keys.h"
#include "log/log_file.h"
#include "platform/post_queue.h"
#include "radio/drivers/none/radio_none.h"
#include "radio/frequency_offsets.h"
#include "radio/radio_manager.h"
#include "radio/ui/frequency_offsets_dlg.h"
#include "rules/rules_tables.h"
#include "test_support.h"
#include "ui_start.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <cstring>

namespace {
void settle(int ms = 100)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

template <class F> bool settleUntil(F done, int ms = 3000)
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

std::string iniValue(const char* section, const char* key)
{
    std::string text;
    QxSettings().GetSettingStringByName(section, key, "", text);
    return text;
}

struct RadioFrame : ::testing::Test {
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::string log, root;
    std::unique_ptr<qxui::CQxFrame> frame;

    void SetUp() override
    {
        root = dir.path() + "root/";
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        platform::takePostedMessages();
        log = dir.file("cqww.qx4");
        tagLOG_HEADER header{};
        LOG_initHeader(&header);
        std::strcpy(header.szMyCall, "F5XYZ");
        std::strcpy(header.szStationName, "STN1");
        header.nContestId = 200;    // CQ WW DX
        header.nModeCategoryId = 0; // CW
        LOG_saveHeader(&header, log.c_str());
    }
    void start()
    {
        frame = qxtest::startQx(root, {QString::fromStdString(log)});
        ASSERT_TRUE(frame);
        ASSERT_TRUE(settleUntil([&] { return frame->IsLogOpen(); }, 5000))
            << (boxes.boxes.empty() ? "" : boxes.boxes.back().text);
    }
    void TearDown() override
    {
        frame.reset();
        unsetenv("XDG_RUNTIME_DIR");
    }
    QWidget* entry() { return reinterpret_cast<QWidget*>(frame->EntryWindow()); }
    void command(const char* text)
    {
        QTest::keyClicks(entry(), QString::fromLatin1(text));
        QTest::keyClick(entry(), Qt::Key_Return);
        settle(20);
    }
};
} // namespace

TEST_F(RadioFrame, TypedFrequencyTunesRadioOneAndTheBandComesBackAfterARestart)
{
    start();
    ASSERT_NE(dynamic_cast<CRadioNone*>(RADIO_getDriver(0)), nullptr);
    EXPECT_EQ(RADIO_hasCat(0), 0);
    EXPECT_TRUE(frame->IsTimerRunning(QX_TIMER_RADIO_POLL));

    const int band20 = TOOLS_getBandFromFrequency(140250);
    command("14025");
    EXPECT_EQ(RADIO_getFrequency(0), 140250u);
    ASSERT_TRUE(settleUntil([&] { return LOG_getEntryQso(-1)->nBandID == band20; }));
    const std::string key = "B" + std::to_string(band20) + "M0";
    EXPECT_EQ(iniValue("RADIO1", key.c_str()).substr(0, 7), "140250 ");

    // A frequency set from elsewhere (band map, script) reaches the entry line only through
    // the radio's posted message.
    const int band15 = TOOLS_getBandFromFrequency(210300);
    RADIO_setFrequency(210300, 0);
    EXPECT_NE(LOG_getEntryQso(-1)->nBandID, band15);
    ASSERT_TRUE(settleUntil([&] { return LOG_getEntryQso(-1)->nBandID == band15; }));
    RADIO_setFrequency(140250, 0);
    ASSERT_TRUE(settleUntil([&] { return LOG_getEntryQso(-1)->nBandID == band20; }));

    frame.reset();
    EXPECT_EQ(iniValue("RADIO1", "Init").substr(0, std::to_string(band20).size() + 1), std::to_string(band20) + " ");
    start();
    EXPECT_EQ(RADIO_getBand(0), band20);
    EXPECT_EQ(RADIO_getFrequency(0), 140250u);
}

TEST_F(RadioFrame, SwapRadiosHotKeyTogglesTheCurrentRadio)
{
    start();
    ASSERT_EQ(RADIO_getCurrentRadio(), 0);
    frame->RouteKey('*', 0);
    settle(20);
    EXPECT_EQ(RADIO_getCurrentRadio(), 1);
    frame->RouteKey('*', 0);
    settle(20);
    EXPECT_EQ(RADIO_getCurrentRadio(), 0);
}

TEST_F(RadioFrame, FrequencyOffsetsConvertDialogEditsAndMenuCheckMark)
{
    start();
    const int band2m = TOOLS_getBandFromFrequency(1441500);
    const int band10m = TOOLS_getBandFromFrequency(281500);
    const int band20m = TOOLS_getBandFromFrequency(140250);
    ASSERT_GE(band2m, 0);

    {
        CFrequencyOffsetsDlg dialog(frame.get());
        EXPECT_EQ(dialog.Grid()->GetTextMatrix(0, 1), QStringLiteral(" RADIO 1"));
        // Rows by default CW frequency: 60 m comes between 80 m and 40 m.
        for (int row = 1; row < 28; ++row)
            EXPECT_LE(RULES_getDefaultFrequency(dialog.BandOfRow(row - 1), 0),
                      RULES_getDefaultFrequency(dialog.BandOfRow(row), 0));
        int row2m = -1;
        for (int row = 0; row < 28; ++row)
            if (dialog.BandOfRow(row) == band2m)
                row2m = row;
        ASSERT_GE(row2m, 0);
        EXPECT_EQ(dialog.Grid()->GetTextMatrix(row2m + 1, 1), QStringLiteral("0.0"));
        EXPECT_TRUE(dialog.Grid()->IsCellMarked(1, row2m + 1));
        EXPECT_TRUE(dialog.Grid()->IsCellMarked(2, row2m + 1));
        EXPECT_FALSE(dialog.Grid()->IsCellMarked(0, row2m + 1));
        dialog.Grid()->SetTextMatrix(row2m + 1, 1, QStringLiteral("116000"));
        dialog.Grid()->SetTextMatrix(row2m + 1, 2, QStringLiteral("0.05"));
        dialog.Grid()->SetTextMatrix(1, 2, QString());
        dialog.EnableBox()->setChecked(false);
        EXPECT_FALSE(dialog.Grid()->isEnabled());
        dialog.EnableBox()->setChecked(true);
        EXPECT_TRUE(dialog.Grid()->isEnabled());
        dialog.accept();
    }
    FREQOFFSET_load();
    EXPECT_EQ(iniValue("FrequencyOffset", ("R0B" + std::to_string(band2m)).c_str()), "1160000");
    EXPECT_EQ(iniValue("FrequencyOffset", ("R1B" + std::to_string(band2m)).c_str()), "0");
    EXPECT_EQ(iniValue("FrequencyOffset", "IsEnabled"), "1");

    tagQSO_v4* entry = LOG_getEntryQso(0);
    ASSERT_NE(entry, nullptr);
    struct Case {
        int entryBand;
        uint32_t rig, log;
    } cases[] = {
        {band2m, 281500, 1441500},  // the entry band's offset fits
        {band10m, 281500, 281500},  // no offset on the entry band: unchanged
        {-1, 281500, 281500},       // no entry band
    };
    for (const Case& c : cases) {
        entry->nBandID = c.entryBand;
        EXPECT_EQ(FREQOFFSET_toLog(0, c.rig), c.log) << c.entryBand;
        EXPECT_EQ(FREQOFFSET_toLog(1, c.rig), c.rig) << "radio 2 has no offset";
    }
    EXPECT_EQ(FREQOFFSET_toRadio(0, 1442000), 282000u);
    EXPECT_EQ(FREQOFFSET_toRadio(0, 1234567), 1234567u) << "outside every band";

    // The entry band's offset misses every band: the other bands are tried in order.
    QxSettings().WriteSettingStringByName("FrequencyOffset", ("R0B" + std::to_string(band20m)).c_str(), "5000000");
    FREQOFFSET_load();
    entry->nBandID = band20m;
    EXPECT_EQ(FREQOFFSET_toLog(0, 281500), 1441500u);
    // A stored value of 2^31 or more acts as a negative offset.
    QxSettings().WriteSettingStringByName("FrequencyOffset", ("R0B" + std::to_string(band20m)).c_str(),
                                          std::to_string(uint32_t(0) - 10).c_str());
    FREQOFFSET_load();
    EXPECT_EQ(FREQOFFSET_toLog(0, 140260), 140250u);
    EXPECT_EQ(FREQOFFSET_toRadio(0, 140250), 140260u);

    // Disabled: every key ignored, and the menu item's check mark follows.
    auto* item = frame->findChild<QAction*>(QStringLiteral("cmd33359"));
    ASSERT_NE(item, nullptr);
    FREQOFFSET_setEnabled(0);
    entry->nBandID = band2m;
    EXPECT_EQ(FREQOFFSET_toLog(0, 281500), 281500u);
    QMenu* options = nullptr;
    for (QAction* a : frame->menuBar()->actions())
        if (a->text() == QStringLiteral("&Options"))
            options = a->menu();
    ASSERT_NE(options, nullptr);
    emit options->aboutToShow();
    EXPECT_FALSE(item->isChecked());
    FREQOFFSET_setEnabled(1);
    emit options->aboutToShow();
    EXPECT_TRUE(item->isChecked());
}
