// libFuzzer harness over the expression compiler. An input is two selector bytes and the text:
// the first byte picks the compile mode and the analysis kind, the second the argument kinds and
// complex mode. Each text is compiled twice, with errors kept in the header as the readers keep
// them: against an empty run object (and then evaluated, as the value texts are), and against
// the run of a small generated circuit whose node, device and model names the text may read.
#include "fuzz_setup.h"

#include "circuit/analysis_start.h"
#include "circuit/circuit_doc.h"
#include "circuit/circuit_open.h"
#include "expr/expr_compile.h"
#include "netlist/run_object.h"
#include "support/fp_guard.h"
#include "support/math_error.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

constexpr uint32_t kModes[] = {0x100, 0x1, 0x2, 0x4, 0x20, 0x401, 0x900};
constexpr int kAnalysisKinds[] = {-1, 0, 1, 2, 5};
constexpr uint32_t kArgumentKinds[] = {0x840, 0x860, 0x800, 0x80, 0x100840, kArgAnyKind};

// Names for the texts to find: nodes, two-terminal parts, a transistor, a subcircuit instance.
constexpr const char* kCircuit =
    "expression fuzz circuit\n"
    "V1 IN 0 SIN(0 1 1K)\n"
    "R1 IN OUT 1K\n"
    "C1 OUT 0 1N\n"
    "L1 OUT MID 1U\n"
    "D1 MID 0 DMOD\n"
    "Q1 OUT MID 0 QMOD\n"
    "E1 E 0 OUT 0 2\n"
    "X1 OUT E HALF\n"
    ".SUBCKT HALF A B\n"
    "RA A B 2K\n"
    ".ENDS\n"
    ".MODEL DMOD D(IS=1E-14)\n"
    ".MODEL QMOD NPN(BF=100)\n"
    ".PARAM GAIN=3\n"
    ".TRAN 1U 1M\n"
    ".END\n";

CCTDoc* g_circuit = nullptr;

CThread* CircuitRun()
{
    if (g_circuit)
        return g_circuit->GetThread();
    const std::string path = std::string(PrepareFuzzProcess()) + "/names.cir";
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << kCircuit;
    }
    int status = 0;
    g_circuit = OpenCircuitFile(path.c_str(), 0, &status);
    CThread* run = g_circuit ? g_circuit->GetThread() : nullptr;
    if (!run || run->setupforgen() != 0) {
        std::fprintf(stderr, "ondrix fuzz: the names circuit does not generate (status %d)\n", status);
        std::abort();
    }
    return run;
}

int Compile(CExprRun* run, CCTDoc* circuit, const std::string& text, CRPNHeader& header, uint32_t mode,
            uint32_t kinds, int complexMode)
{
    CExpr expr(run);
    expr.SetExpression(0, circuit, text.c_str(), &header, mode, kinds);
    expr.errorSink = 1;
    expr.complexMode = complexMode;
    return expr.setuprpn();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    PrepareFuzzProcess();
    CircuitRun();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const uint32_t mode = kModes[data[0] % std::size(kModes)];
    const int analysisKind = kAnalysisKinds[(data[0] / std::size(kModes)) % std::size(kAnalysisKinds)];
    const uint32_t kinds = kArgumentKinds[data[1] % std::size(kArgumentKinds)];
    const int complexMode = (data[1] & 0x80) ? 1 : 0;
    // The compiler reads C texts: the text ends at the first NUL.
    std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));

    {
        // One empty run object for the process: a compile keeps nothing in it.
        static CThread bare;
        bare.Context().SetAnalysisKind(analysisKind);
        CRPNHeader header;
        if (Compile(&bare, nullptr, text, header, mode, kinds, complexMode) == 0) {
            CFPGuardScope guard(&GlobalMathErrorContext);
            CComplex value;
            // A failing evaluation is an answer too; only a crash is a finding.
            static_cast<void>(header.gettotal(nullptr, &value, nullptr));
        }
    }
    {
        CThread* run = CircuitRun();
        run->Context().SetAnalysisKind(analysisKind);
        CRPNHeader header;
        Compile(run, g_circuit, text, header, mode, kinds, complexMode);
        run->Context().SetAnalysisKind(-1);
    }
    return 0;
}
