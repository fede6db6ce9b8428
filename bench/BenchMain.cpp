// One entry point for every benchmark file in this folder (the target links only the
// library, without its main).
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
