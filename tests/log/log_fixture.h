// Builds log files byte by byte at the offsets of the file format, independent of the
// program's own structs, so the tests check the layout and not only a round trip.
#pragma once
#include "app/qx_app.h"
#include "foundation/settings_store.h"
#include "log/file/log_file.h"
#include "log/log_load.h"
#include "log/store/progress_callback.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

namespace logtest {

// A block of bytes with little-endian writers at given offsets.
class Bytes {
public:
    explicit Bytes(size_t size) : m_bytes(size, '\0') {}
    Bytes& i32(size_t at, int32_t v) { return put(at, &v, 4); }
    Bytes& u32(size_t at, uint32_t v) { return put(at, &v, 4); }
    Bytes& i64(size_t at, int64_t v) { return put(at, &v, 8); }
    Bytes& u16(size_t at, uint16_t v) { return put(at, &v, 2); }
    Bytes& u8(size_t at, uint8_t v) { return put(at, &v, 1); }
    Bytes& f32(size_t at, float v) { return put(at, &v, 4); }
    Bytes& text(size_t at, const std::string& t) { return put(at, t.data(), t.size()); }
    const std::string& str() const { return m_bytes; }

private:
    Bytes& put(size_t at, const void* v, size_t n)
    {
        std::memcpy(m_bytes.data() + at, v, n);
        return *this;
    }
    std::string m_bytes;
};

inline int32_t i32At(const std::string& s, size_t at) { int32_t v; std::memcpy(&v, s.data() + at, 4); return v; }
inline int64_t i64At(const std::string& s, size_t at) { int64_t v; std::memcpy(&v, s.data() + at, 8); return v; }
inline uint16_t u16At(const std::string& s, size_t at) { uint16_t v; std::memcpy(&v, s.data() + at, 2); return v; }
inline uint8_t u8At(const std::string& s, size_t at) { return uint8_t(s[at]); }
inline float f32At(const std::string& s, size_t at) { float v; std::memcpy(&v, s.data() + at, 4); return v; }
inline std::string textAt(const std::string& s, size_t at) { return std::string(s.data() + at); }

constexpr size_t kHeader = 13944;
constexpr size_t kRecord = 544;

// A current-version header with a few station fields.
inline Bytes header(const std::string& call = "F5XYZ")
{
    Bytes h(kHeader);
    h.text(0, "4.60.0").text(10, call).text(24, "JN18").i32(388, 1).text(9076, "STN1").i32(9040, 30);
    h.i32(10128, -1).i32(10132, -1);
    return h;
}

// A record that passes the load checks: band, callsign, time, frequency.
inline Bytes record(const std::string& call, int band = 5, int mode = 0, uint32_t frequency = 140250)
{
    Bytes r(kRecord);
    r.i32(0, 1).i32(4, band).i32(8, mode).text(12, "12:34").i64(24, 1700000000).text(32, call);
    r.text(46, "599").text(50, "59914").u32(92, frequency).text(96, "STN1").u32(112, 7).u16(154, 42);
    return r;
}

inline std::string logFile(const Bytes& head, std::initializer_list<Bytes> records)
{
    std::string bytes = head.str();
    for (const Bytes& r : records)
        bytes += r.str();
    return bytes;
}

// Every log test: its own folder and settings file, message boxes recorded, no log open.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SETTINGS_initNames();
        QxApp().SetIniPath(dir.file("qx.ini"));
        LOG_closeFile();
        LOG_setHeaderSaveSuppressed(0);
        LOG_setProgressCallback(nullptr);
    }
    void TearDown() override
    {
        LOG_closeFile();
        LOG_setHeaderSaveSuppressed(0);
        QxApp().SetIniPath("");
    }
    // Opens the log file at path as far as the file goes: header, then records.
    int open(const std::string& path)
    {
        LOG_setFilePath(path);
        return LOG_loadHeader() && LOG_loadQSOs();
    }
    std::string path(const std::string& name = "TEST.qx4") const { return dir.file(name); }

    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
};

} // namespace logtest
