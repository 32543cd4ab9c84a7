// libFuzzer harness over the operating point of a schematic circuit file: each input that begins
// with a "Main" section is opened as a document and the operating point of its transient analysis
// is solved under tight tolerances (RELTOL 1e-6) and small iteration limits: through an ordered list
// of operating-point methods ("Operating Point Only"), or, with the "Operating Point" option off, as
// the one Newton solve from zero values that the transient starts from (with its restarts and its
// fall-back), both chosen by the input's length. Every method must end, with its failure reported:
// an input that runs over the fuzzer's time limit is a finding (run with -timeout=10), as is a
// sanitizer report. The time loop that follows the second form runs over a span cut to 10 ns in 10
// steps: its length is the circuit's, not the start's.
#include "fuzz_setup.h"

#include "circuit/analysis_session.h"
#include "circuit/circuit_doc.h"
#include "circuit/circuit_open.h"
#include "circuit/cir_file.h"
#include "engine/newton.h"
#include "netlist/global_settings.h"
#include "netlist/limit_fields.h"
#include "plots/g2d_doc.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace {

// The method lists the inputs take by their length: every method alone, the default order, and
// orders that end on the pseudo-transient run or the source stepping.
constexpr int32_t kMethodLists[][kOpMethodSlots] = {
    {0, 1, 2, 3, 4}, {4, -1, -1, -1, -1}, {1, -1, -1, -1, -1}, {2, -1, -1, -1, -1},
    {3, -1, -1, -1, -1}, {0, 2, 3, 1, 4},  {3, 2, 4, 1, 0},    {0, -1, 1, -1, 4},
};
constexpr const char* kIterationLimits[][3] = {{"20", "10", "5"}, {"3", "2", "2"}, {"1", "1", "1"}};

void SetOption(const char* keyword, const char* text)
{
    const int row = GlobalSettingRow(keyword);
    if (row >= 0)
        SetGlobalSettingText(row, text);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    PrepareFuzzProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = WriteFuzzFile("input.cir", data, size);
    if (!IsSchematicCircuitFile(path))
        return 0;
    int status = 0;
    CCTDoc* circuit = OpenCircuitFile(path.c_str(), 0, &status);
    if (!circuit)
        return 0;
    if (circuit->documentKind != kDocSchematic) {
        CloseFuzzCircuit(circuit);
        return 0;
    }
    const size_t lists = sizeof kMethodLists / sizeof kMethodLists[0];
    const size_t limits = sizeof kIterationLimits / sizeof kIterationLimits[0];
    COPMethodList& list = circuit->opMethodLists[0];
    for (int i = 0; i < kOpMethodSlots; ++i)
        list.codes[i] = kMethodLists[size % lists][i];
    ResetGlobalSettings(true);
    SetOption("RELTOL", "1E-6");
    const char* const* itl = kIterationLimits[(size / lists) % limits];
    SetOption("ITL1", itl[0]);
    SetOption("ITL2", itl[1]);
    SetOption("ITL4", itl[2]);
    {
        CAnalysisSession session(*circuit);
        if (session.Start(0) == 0) {
            if (CG2DDoc* analysis = session.Analysis()) {
                analysis->runContext.unattended = 1;
                analysis->runContext.quiet = 1;
                const bool searched = (size / (lists * limits)) % 2 == 0;
                analysis->operPointOption = searched;
                analysis->operPointOnlyOption = searched;
                if (!searched)
                    for (const auto& [key, text] : {std::pair{"TRange", "10n"}, std::pair{"NPts", "11"}})
                        if (const int field = FindLimitFieldByKey(0, key); field >= 0)
                            analysis->limits.SetText(field, text);
                session.Run();
            }
        }
    }
    CloseFuzzCircuit(circuit);
    return 0;
}
