// The radio manager's 10 ms tick and the cost of one frequency report (band memory kept in
// qx.ini at once, the frequency message posted): two idle no-radio drivers, and radio 1
// reporting a new frequency on every pass, on a qx.ini filled as after a season of use.
#include "bench_main.h"
#include "radio_session.h"
#include "app/qx_app.h"
#include "foundation/settings_store.h"
#include "platform/post_queue.h"
#include "radio/radio_generic.h"
#include "radio/radio_manager.h"
#include "scratch_folder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace radiobench {
Session::Session()
{
    std::string pattern = qxbench::scratchBase() + "/qx_bench_radio_XXXXXX";
    folder = ::mkdtemp(pattern.data());
    SETTINGS_initNames();
    QxApp().SetDataRoot(folder + "/");
    // Both radios' band memory for every band and mode, and a few hundred other keys.
    for (int radio = 1; radio <= 2; ++radio)
        for (int band = 0; band < 28; ++band)
            for (int mode = 0; mode < 8; ++mode) {
                char section[16], key[16], value[32];
                std::snprintf(section, sizeof section, "RADIO%d", radio);
                std::snprintf(key, sizeof key, "B%dM%d", band, mode);
                std::snprintf(value, sizeof value, "%d %d", 35000 + band * 1000 + mode, 35010 + band * 1000);
                QxApp().WriteSettingStringByName(section, key, value);
            }
    for (int i = 0; i < 300; ++i)
        QxApp().WriteSettingStringByName("Options", ("Key" + std::to_string(i)).c_str(), "some value text");
}

Session::~Session()
{
    RADIO_closeAll();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

namespace {
std::unique_ptr<Session> s_session;
}

Session& session()
{
    if (!s_session)
        s_session = std::make_unique<Session>();
    return *s_session;
}

void endSession() { s_session.reset(); }
} // namespace radiobench

namespace {
using radiobench::session;

void BM_PollTwoIdleRadios(benchmark::State& state)
{
    session();
    RADIO_openAll();
    for (auto _ : state)
        RADIO_pollAll();
    RADIO_closeAll();
    platform::takePostedMessages();
}
BENCHMARK(BM_PollTwoIdleRadios);

// A rig that answers on every pass: each tick carries one frequency report.
void BM_PollWithAReportEveryPass(benchmark::State& state)
{
    session();
    RADIO_openAll();
    CRadioGeneric* radio = RADIO_getDriver(0);
    uint32_t frequency = 140000;
    int n = 0;
    for (auto _ : state) {
        RADIO_pollAll();
        radio->OnFrequencyReport(0, 0, frequency + uint32_t(n++ % 300), 0);
        if ((n & 1023) == 0)
            platform::takePostedMessages();
    }
    RADIO_closeAll();
    platform::takePostedMessages();
}
BENCHMARK(BM_PollWithAReportEveryPass);

void BM_OneFrequencyReport(benchmark::State& state)
{
    session();
    RADIO_openAll();
    CRadioGeneric* radio = RADIO_getDriver(0);
    int n = 0;
    for (auto _ : state) {
        radio->OnFrequencyReport(0, 0, 140000 + uint32_t(n++ % 300), 0);
        if ((n & 1023) == 0)
            platform::takePostedMessages();
    }
    RADIO_closeAll();
    platform::takePostedMessages();
}
BENCHMARK(BM_OneFrequencyReport);
} // namespace

QX_BENCH_MAIN(radiobench::endSession)
