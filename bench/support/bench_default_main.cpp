// main() of a benchmark executable that has none of its own (QX_BENCH_MAIN): the start-up
// wiring, then the benchmarks the command line names.
#include "bench_main.h"

int main(int argc, char** argv) { return qxbench::runBenchmarks(argc, argv); }
