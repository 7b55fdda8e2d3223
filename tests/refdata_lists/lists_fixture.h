// A data root of its own for the reference-list tests, with the data folders' files
// written by the test and message boxes recorded.
#pragma once
#include "app/qx_app.h"
#include "foundation/settings_store.h"
#include "test_support.h"

#include <gtest/gtest.h>

class ListsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SETTINGS_initNames();
        ASSERT_TRUE(QxApp().SetDataRoot(dir.path()));
    }
    void putCountryFile(const std::string& name, const std::string& text)
    {
        qxtest::writeFile(QxApp().GetCountryFilesPath() + name, text);
    }
    void putExtrasFile(const std::string& name, const std::string& text)
    {
        qxtest::writeFile(QxApp().GetExtraPath() + name, text);
    }
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
};
