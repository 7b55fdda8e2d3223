// The radio benchmarks' session: a data folder of its own whose qx.ini holds both radios'
// band memory for every band and mode and a few hundred other keys, as after a season of
// use. Made at the first call, ended by QX_BENCH_MAIN before main returns (the drivers it
// leaves open write into the settings store as they close).
#pragma once
#include <string>

namespace radiobench {

struct Session {
    std::string folder;
    Session();
    ~Session();
};

Session& session();
void endSession();

} // namespace radiobench
