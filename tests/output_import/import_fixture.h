// The importers' tests: the output tests' data root (real country file, own settings,
// message boxes recorded), the files a test writes, and what an import left in the folder.
#pragma once
#include "log/store/log_header.h"
#include "log/store/qso_record.h"
#include "output/output_log_fixture.h"
#include "rules/config/config_dialog_hooks.h"

#include <filesystem>
#include <set>
#include <vector>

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

// The QSO records of a log file's bytes.
inline std::vector<tagQSO_v4> recordsOf(const std::string& bytes)
{
    std::vector<tagQSO_v4> records;
    for (size_t at = LOG_HEADER_SIZE; at + QSO_RECORD_SIZE <= bytes.size(); at += QSO_RECORD_SIZE) {
        tagQSO_v4 q;
        std::memcpy(&q, bytes.data() + at, sizeof q);
        records.push_back(q);
    }
    return records;
}

inline std::string dataFile(const std::string& name)
{
    return qxtest::readFile(std::string(QX_TEST_DATA) + "/output_import/" + name);
}

} // namespace importtest
