// The main of a benchmark whose session (an application, a main window, an open log) must
// end before main returns: ended by the static destructors instead, it would close the
// window and the log after some of the statics they write to (the settings store among
// them) are gone. QX_BENCH_MAIN(endSession) in one source of the benchmark.
#pragma once
#include "app/app_wiring.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace qxbench {

// The display the command line asks for, counting the runs that failed (SkipWithError): a
// benchmark whose work did not happen (a key that never reached the entry line, a QSO not
// stored or lost, a log that did not open) makes its executable end non-zero, so that no
// figure comes from nothing and the smoke test of ctest fails by the benchmark's name.
// A run that could not be made on this machine (an outside program to compare with is not
// installed) says so with skipWithout and does not count as failed.
constexpr const char* kSkipped = "skipped: ";
inline void skipWithout(benchmark::State& state, const std::string& why)
{
    state.SkipWithError((kSkipped + why).c_str());
}

class FailureCountingReporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context& context) override { return m_display->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            failed += run.error_occurred && run.error_message.rfind(kSkipped, 0) != 0 ? 1 : 0;
        m_display->ReportRuns(runs);
    }
    void Finalize() override { m_display->Finalize(); }
    // 0, or 1 after saying how many failed.
    int exitCode() const
    {
        if (failed)
            std::fprintf(stderr, "%d benchmark(s) failed: their work did not happen\n", failed);
        return failed ? 1 : 0;
    }
    int failed = 0;

private:
    std::unique_ptr<benchmark::BenchmarkReporter> m_display{benchmark::CreateDefaultDisplayReporter()};
};

// Makes the program's start-up wiring as main does, then runs the benchmarks the command
// line names: 0, or 1 for an argument it does not know or a benchmark that failed. Also for
// a main of its own, one that takes arguments of the benchmark's as well.
inline int runBenchmarks(int argc, char** argv)
{
    APP_installWiring();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    FailureCountingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.exitCode();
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
