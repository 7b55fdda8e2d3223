// One key-down plus one key-up (two calls, as once per Morse element) with LPT1's CW pin and
// the CW lines of three serial ports on pseudo-terminals. "Ours" counts only this program's
// part: the parallel-port and line drivers do nothing. "Ioctl" switches the serial lines
// through the real modem-control ioctls (pseudo-terminals refuse them, but the call into
// the kernel is made). The counter per_call is the time of one call.
#include "app/qx_app.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "ports/ports_config.h"
#include "ports/serial_line_driver.h"
#include "control/transmit/lpt_driver.h"
#include "control/transmit/transmit_lines.h"
#include "scratch_folder.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

class NullLpt : public CLptDriver {
public:
    bool Open(const std::string&, std::string&) override { return true; }
    void Close() override {}
    bool WriteData(uint8_t, std::string&) override { return true; }
    bool WriteControl(uint8_t, std::string&) override { return true; }
};

class NullLines : public CSerialLineDriver {
public:
    bool SetLine(int, Line, bool) override { return true; }
};

void keyElements(benchmark::State& state, bool realIoctl)
{
    std::string root = qxbench::scratchBase() + "/qx-transmit-bench-XXXXXX";
    if (!mkdtemp(root.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    SETTINGS_initNames();
    QxApp().SetDataRoot(std::string(root) + "/");
    std::vector<int> masters;
    for (int port = 2; port <= 4; ++port) {
        const int master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
            state.SkipWithError("no pseudo-terminal");
            return;
        }
        masters.push_back(master);
        const std::string name = "COM" + std::to_string(port);
        QxApp().WriteSettingStringByName("SerialDevices", name.c_str(), ptsname(master));
        const std::string line = "10 9600 3 0 0 0 0 " + std::to_string(LINE_MODE_CW) + " 0 0 0 0 \"-empty-\" 7000";
        QxApp().WriteSettingStringByName("Interfaces", name.c_str(), line.c_str());
    }
    QxApp().WriteSettingStringByName("Interfaces", "LPT1", "1");
    QxApp().WriteSettingStringByName("Interfaces", "LPT1 Settings", "888 0 0 0 0 0 1 0 0 0 0 0 0");
    NullLpt lpt;
    NullLines lines;
    CLptDriver* previousLpt = PORTS_setLptDriver(&lpt);
    CSerialLineDriver* previousLines = SERIAL_setLineDriver(realIoctl ? nullptr : &lines);
    PORTS_init();
    PORTS_openOtherPorts();
    PTT_buildLineLists();
    for (auto _ : state) {
        PORTS_cwKeyDown();
        PORTS_cwKeyUp();
    }
    // Seconds per call, printed with its SI prefix (u, n).
    state.counters["per_call"] =
        benchmark::Counter(double(state.iterations()) * 2, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    PORTS_shutdown();
    PORTS_closeOtherPorts();
    SERIAL_setLineDriver(previousLines);
    PORTS_setLptDriver(previousLpt);
    for (int master : masters)
        close(master);
    QxApp().SetIniPath("");
    std::filesystem::remove_all(root);
}

void BM_CwKeyOurs(benchmark::State& state) { keyElements(state, false); }
void BM_CwKeyIoctl(benchmark::State& state) { keyElements(state, true); }

} // namespace

BENCHMARK(BM_CwKeyOurs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CwKeyIoctl)->Unit(benchmark::kMicrosecond);
