// libFuzzer harness over the SPICE text reader with generation: each input is a circuit file, opened
// as the batch run opens it, generated into the run's devices and checked against its models at the
// start temperature, as a run does before its analysis. No analysis runs.
#include "fuzz_setup.h"

#include "circuit/circuit_open.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    PrepareFuzzProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = WriteFuzzFile("fuzz.cir", data, size);
    int status = 0;
    CCTDoc* circuit = OpenCircuitFile(path.c_str(), 0, &status);
    if (!circuit)
        return 0;
    GenerateFuzzCircuit(*circuit);
    CloseFuzzCircuit(circuit);
    return 0;
}
