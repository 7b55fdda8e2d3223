// The main of a benchmark whose session (an application, a main window, an open log) must
// end before main returns: ended by the static destructors instead, it would close the
// window and the log after some of the statics they write to (the settings store among
// them) are gone. QX_BENCH_MAIN(endSession) in one source of the benchmark.
#pragma once
#include "app/app_wiring.h"

#include <benchmark/benchmark.h>

namespace qxbench {

// Makes the program's start-up wiring as main does, then runs the benchmarks the command
// line names: 0, or 1 for an argument it does not know. Also for a main of its own, one
// that takes arguments of the benchmark's as well.
inline int runBenchmarks(int argc, char** argv)
{
    APP_installWiring();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace qxbench

#define QX_BENCH_MAIN(endSession)                                                                                     \
    int main(int argc, char** argv)                                                                                   \
    {                                                                                                                 \
        if (const int failed = qxbench::runBenchmarks(argc, argv))                                                    \
            return failed;                                                                                            \
        endSession();                                                                                                 \
        return 0;                                                                                                     \
    }
