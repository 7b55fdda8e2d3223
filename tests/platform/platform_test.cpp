/*
 * Exercises the platform layer: text conversion, message boxes answered by a recorder, the
 * posted-message queue and the folder functions. The queue and its wake-up are shared by the whole
 * process, so the queue test drains the one and clears the other before it ends. The folder tests
 * keep their files in a temporary directory.
 */
#include "platform/data_folders.h"
#include "platform/message_box.h"
#include "platform/post_queue.h"
#include "platform/text_encoding.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

using namespace platform;

TEST(TextEncoding, RoundTripsEveryWindows1252Byte)
{
    std::string all;
    // The counter is an int because an 8-bit one could never reach 256 and the loop would not end.
    for (int c = 1; c < 256; ++c)
        all += char(c);
    EXPECT_EQ(utf8ToCp1252(cp1252ToUtf8(all)), all);
    EXPECT_EQ(cp1252ToUtf8("\x80"), "\xE2\x82\xAC");     // euro sign
    EXPECT_EQ(cp1252ToUtf8("F6\xE9"), "F6\xC3\xA9");      // e acute
    EXPECT_EQ(utf8ToCp1252("\xE4\xB8\xAD"), "?");          // not in the code page
    EXPECT_EQ(utf8ToCp1252("A\xC3"), "A\xC3");             // truncated sequence kept as a byte
}

TEST(MessageBox, RecorderAnswersAndDefaultsFollowTheFlags)
{
    qxtest::MessageBoxRecorder boxes;
    // One answer is queued for two boxes. The first box uses it up, so the second falls back to
    // its default, which MB_DEFBUTTON3 makes the third button, Cancel.
    boxes.answers.push_back(IDNO);
    EXPECT_EQ(messageBox("Overwrite?", "Quoxtera", MB_YESNO), IDNO);
    EXPECT_EQ(messageBox("Sure?", "Quoxtera", MB_YESNOCANCEL | MB_DEFBUTTON3), IDCANCEL);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].text, "Overwrite?");
    EXPECT_EQ(defaultButton(MB_OK), IDOK);
    EXPECT_EQ(defaultButton(MB_YESNO | MB_DEFBUTTON2), IDNO);
}

TEST(PostQueue, KeepsOrderAcrossThreadsAndWakes)
{
    int wakes = 0;
    setPostWakeup([&] { ++wakes; });
    std::thread worker([] {
        for (int i = 0; i < 100; ++i)
            postMessage(WM_APP, uintptr_t(i));
    });
    // The join orders all of the worker's effects before the checks, so wakes can be a plain int.
    worker.join();
    // The callback holds a reference to the local wakes, so it must be gone before this test
    // returns.
    setPostWakeup({});
    const auto messages = takePostedMessages();
    ASSERT_EQ(messages.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(messages[i].wParam, uintptr_t(i));
    EXPECT_EQ(wakes, 100);
    EXPECT_TRUE(takePostedMessages().empty());
}

TEST(DataFolders, CreatesNestedFoldersAndRefusesImpossibleOnes)
{
    qxtest::TempDir dir;
    EXPECT_TRUE(createFolderPath(dir.path() + "a/b/c/"));
    struct stat st {};
    EXPECT_EQ(::stat((dir.path() + "a/b/c").c_str(), &st), 0);
    qxtest::writeFile(dir.file("plain"), "x");
    // "plain" is a regular file, so no folder can be made below it.
    EXPECT_FALSE(createFolderPath(dir.path() + "plain/sub/"));
}

// The shipped files are found from the program's own folder: docs/ beside a built program,
// the share folder of an installed prefix wherever the prefix lies, with or without the
// program folder's slash.
TEST(DataFolders, ShippedFilesLieBesideABuiltProgramElseInItsPrefixShareFolder)
{
    qxtest::TempDir dir;
    ASSERT_TRUE(createFolderPath(dir.path() + "build/src/docs/en/"));
    ASSERT_TRUE(createFolderPath(dir.path() + "moved/prefix/bin/"));
    ASSERT_TRUE(createFolderPath(dir.path() + "moved/prefix/share/quoxtera/en/"));
    const struct {
        const char* programFolder;
        const char* shipped;
    } cases[] = {
        {"build/src/", "build/src/docs/"},
        {"build/src", "build/src/docs/"},
        {"moved/prefix/bin/", "moved/prefix/share/quoxtera/"},
        {"moved/prefix/bin", "moved/prefix/share/quoxtera/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shippedFilesFolder(dir.path() + c.programFolder), dir.path() + c.shipped) << c.programFolder;
}
