/*
 * Checks that CLastError takes over errno when it is built and turns it into message boxes, so it
 * must be built right after the call that failed.
 */
#include "foundation/last_error.h"
#include "test_support.h"

#include <cerrno>
#include <cstdio>
#include <gtest/gtest.h>

TEST(LastError, ComposesFirstLineSystemTextAndLastLine)
{
    qxtest::MessageBoxRecorder boxes;
    // Cleared first, so that ENOENT can only come from the fopen below.
    errno = 0;
    EXPECT_EQ(std::fopen("/nonexistent/folder/file.txt", "rb"), nullptr);
    const CLastError error;
    EXPECT_EQ(error.GetCode(), unsigned(ENOENT));
    error.Show("[SKED_save]\nProblem opening file, cause:", "/nonexistent/folder/file.txt", 0x10);
    error.Show(nullptr, nullptr);
    // A number in place of the text selects a string table entry, which is shown unformatted: its
    // "%s" stays in the box.
    error.Show(58647u, "last");  // first line from the string table
    error.Show(1u, nullptr);     // an id without text: empty first line
    ASSERT_EQ(boxes.boxes.size(), 4u);
    EXPECT_EQ(boxes.boxes[0].text,
              "[SKED_save]\nProblem opening file, cause:\nNo such file or directory\n\n/nonexistent/folder/file.txt");
    EXPECT_EQ(boxes.boxes[0].caption, "Quoxtera");
    EXPECT_EQ(boxes.boxes[0].flags, 0x10u);
    // Without a first line the text starts with the system message; without a last line it ends
    // after one newline.
    EXPECT_EQ(boxes.boxes[1].text, "No such file or directory\n");
    EXPECT_EQ(boxes.boxes[2].text,
              "\"%s\" does not appear to be a valid Quoxtera Binary file\nand cannot be loaded.\nNo such file or directory\n\nlast");
    EXPECT_EQ(boxes.boxes[3].text, "\nNo such file or directory\n");
}

TEST(LastError, UnknownCodeHasTheFallbackText)
{
    errno = 54321;
    const CLastError error;
    EXPECT_EQ(error.GetText(), "Error 54321 occurred (no further info)");
}
