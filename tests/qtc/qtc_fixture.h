// WAE logs for the QTC tests, opened the way the program opens them (the output tests'
// log writer, the real country file), with QTC lines made field by field and the QTC file
// read back at its record offsets.
#pragma once
#include "log/file/log_file.h"
#include "output/output_log_fixture.h"
#include "qtc/qtc_store.h"
#include "rules/contest_ids.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace qtctest {

using namespace outtest;

constexpr int B20 = 5, B40 = 3;
constexpr int32_t k20m = 140250, k40m = 70250; // 100 Hz units

inline Station waeStation(const std::string& call = "K1ABC", int modeCategory = 0)
{
    Station s;
    s.call = call;
    s.grid = "";
    s.contest = QX_CONTEST_WAEDC;
    s.modeCategory = modeCategory;
    return s;
}

inline tagQTC_LINE qtcLine(const char* qtcTime, const char* call, const char* serial, int64_t time = kStart + 600,
                           int32_t frequency = k20m, int sent = 1, const char* series = "")
{
    tagQTC_LINE l;
    std::memset(&l, 0, sizeof l);
    l.lgmtTime = time;
    l.nFrequency = frequency;
    std::strncpy(l.szSeries, series, sizeof l.szSeries - 1);
    std::strncpy(l.szQtcTime, qtcTime, sizeof l.szQtcTime - 1);
    std::strncpy(l.szQtcCall, call, sizeof l.szQtcCall - 1);
    std::strncpy(l.szQtcSerial, serial, sizeof l.szQtcSerial - 1);
    l.nSent = sent;
    return l;
}

inline std::string bytesOf(const tagQTC_LINE& l) { return std::string(reinterpret_cast<const char*>(&l), sizeof l); }

// The text at an offset of a record of the file.
inline std::string textAt(const std::string& file, size_t record, size_t offset)
{
    return std::string(file.c_str() + record * QTC_LINE_SIZE + offset);
}

class QtcTest : public OutputTest {
protected:
    std::string logPath(const std::string& name = "TEST.qx4") const { return dir.file(name); }
    std::string qtcPath(const std::string& name = "TEST.qx4") const { return dir.file(name) + ".qtc"; }
    std::string qtcFile(const std::string& name = "TEST.qx4") const { return qxtest::readFile(qtcPath(name)); }
};

} // namespace qtctest
