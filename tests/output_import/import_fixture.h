// The importers' tests: the output tests' data root (real country file, own settings,
// message boxes recorded), the files a test writes, and what an import left in the folder.
#pragma once
#include "output/output_log_fixture.h"
#include "rules/config/config_dialog_hooks.h"

#include <filesystem>
#include <set>

namespace importtest {

using namespace outtest;

class ImportTest : public OutputTest {
protected:
    void TearDown() override
    {
        CONTESTCFG_setDialogRunner(nullptr);
        OutputTest::TearDown();
    }
    // The names of the files in the test folder (the data root's folder left out).
    std::set<std::string> files() const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            if (entry.is_regular_file())
                names.insert(entry.path().filename().string());
        return names;
    }
    std::string write(const std::string& name, const std::string& bytes)
    {
        qxtest::writeFile(dir.file(name), bytes);
        return dir.file(name);
    }
};

inline std::string dataFile(const std::string& name)
{
    return qxtest::readFile(std::string(QX_TEST_DATA) + "/output_import/" + name);
}

} // namespace importtest
