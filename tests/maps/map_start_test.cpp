// The world outline as the program's start-up leaves it: the shipped MAP.DTA put into cfg/
// on the first start and read, a user's own file kept, an unreadable one reported once,
// and the records freed with the main window.
#include "foundation/settings_store.h"
#include "maps/map_data.h"
#include "test_support.h"
#include "ui_start.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(MapStart, FirstStartInstallsTheShippedOutlineAndReadsIt)
{
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    {
        auto frame = qxtest::startQx(dir.path());
        ASSERT_TRUE(frame);
        const std::string installed = QxSettings().GetCfgPath() + "MAP.DTA";
        EXPECT_EQ(qxtest::readFile(installed), qxtest::readFile(QX_MAP_DTA));
        const tagMAP_RECORD* records = nullptr;
        EXPECT_EQ(MAP_getMapData(&records), static_cast<int>(std::filesystem::file_size(installed) / 6));
        EXPECT_TRUE(boxes.boxes.empty());
    }
    const tagMAP_RECORD* records = nullptr;
    EXPECT_EQ(MAP_getMapData(&records), 0);
}

TEST(MapStart, AUsersOwnOutlineIsKept)
{
    qxtest::TempDir dir;
    const std::string own("\xe8\x03\x00\x00\x00\x00\x05\x00\x3c\x00\x3c\x00", 12);
    qxtest::writeFile(qxtest::dataFolder(dir.path(), "cfg/") + "MAP.DTA", own);
    auto frame = qxtest::startQx(dir.path());
    ASSERT_TRUE(frame);
    EXPECT_EQ(qxtest::readFile(QxSettings().GetCfgPath() + "MAP.DTA"), own);
    const tagMAP_RECORD* records = nullptr;
    ASSERT_EQ(MAP_getMapData(&records), 2);
    EXPECT_EQ(records[1].latitude, 60);
}

TEST(MapStart, AnUnreadableOutlineIsReportedOnceAndTheProgramRuns)
{
    qxtest::TempDir dir;
    std::filesystem::create_directories(qxtest::dataFolder(dir.path(), "cfg/") + "MAP.DTA");
    qxtest::MessageBoxRecorder boxes;
    auto frame = qxtest::startQx(dir.path());
    ASSERT_TRUE(frame);
    int reported = 0;
    for (const auto& box : boxes.boxes)
        if (box.text.find("MAP.DTA\": Unexpected error\nThe map won't be available.") != std::string::npos)
            ++reported;
    EXPECT_EQ(reported, 1);
    const tagMAP_RECORD* records = nullptr;
    EXPECT_EQ(MAP_getMapData(&records), 0);
}

} // namespace
