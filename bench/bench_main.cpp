// The main of the kernel benchmarks: the program's start-up services first, as in the program itself.
#include "netlist/support_services.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    InstallSupportServices();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
