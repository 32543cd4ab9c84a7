// libFuzzer harness over the SPICE text reader with generation: each input is a circuit file, opened
// as the batch run opens it, generated into the run's devices and checked against its models at the
// start temperature, as a run does before its analysis. No analysis runs.
#include "fuzz_setup.h"

#include "circuit/analysis_start.h"
#include "circuit/circuit_doc.h"
#include "circuit/circuit_open.h"
#include "plots/g2d_doc.h"
#include "netlist/run_object.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

namespace {

constexpr double kStartTemperature = 27.0;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    PrepareFuzzProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = std::string(PrepareFuzzProcess()) + "/fuzz.cir";
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    int status = 0;
    CCTDoc* circuit = OpenCircuitFile(path.c_str(), 0, &status);
    if (!circuit)
        return 0;
    if (CThread* run = circuit->GetThread()) {
        circuit->SelectAnalysisDoc(run->Circuit().FindMainSection(), kAnalysisKindTransient);
        if (CG2DDoc* analysis = circuit->currentAnalysisDoc)
            analysis->runContext.SetAnalysisKind(kAnalysisKindTransient);
        status = run->setupforgen();
        if (status == 0)
            status = run->modchk(kStartTemperature);
        if (status == 0)
            status = run->tmpupd(kStartTemperature);
    }
    circuit->closeallanalysisports(1);
    ClearCurrentAnalysisDoc();
    delete circuit;
    return 0;
}
