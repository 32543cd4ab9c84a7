// The main of the kernel benchmarks: the program's own wiring first, as in the program itself.
#include "app/core_install.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    InstallCore();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
