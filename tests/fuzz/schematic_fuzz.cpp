// libFuzzer harness over the schematic circuit file: each input that begins with a "Main" section is
// opened as a document, generated as a run does before its analysis, and written; the written file,
// opened and written again, must give the same bytes. The circuit is also saved for one older
// release (the one of the input's length among the targets of the command) and that file opened.
#include "fuzz_setup.h"

#include "circuit/cir_file.h"
#include "circuit/circuit_doc.h"
#include "circuit/circuit_open.h"
#include "circuit/old_version_save.h"
#include "cirdata/circuit.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The written file opened and written again. A written file that does not open again as a
// schematic is a finding: the harness aborts.
std::string WrittenAgain(const std::string& path, const std::string& againPath)
{
    int status = 0;
    CCTDoc* circuit = OpenCircuitFile(path.c_str(), 0, &status);
    if (!circuit || circuit->documentKind != kDocSchematic) {
        std::fprintf(stderr, "ondrix fuzz: the written schematic file does not open again (%d)\n", status);
        std::abort();
    }
    std::string text;
    if (WriteCircuitFile(*circuit, againPath) == 0)
        text = ReadFuzzFile(againPath);
    CloseFuzzCircuit(circuit);
    return text;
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
    GenerateFuzzCircuit(*circuit);
    const std::string folder = PrepareFuzzProcess();
    const std::string written = folder + "/written.cir";
    if (WriteCircuitFile(*circuit, written) == 0) {
        const std::string first = ReadFuzzFile(written);
        RequireSameText("schematic file", first, WrittenAgain(written, folder + "/again.cir"));
    }
    const auto targets = OldVersionTargets();
    const std::string old = folder + "/older.cir";
    if (SaveCircuitAsOldVersion(*circuit, targets[size % targets.size()].version, old) == 0) {
        CCTDoc* back = OpenCircuitFile(old.c_str(), 0, &status);
        if (back)
            CloseFuzzCircuit(back);
    }
    CloseFuzzCircuit(circuit);
    return 0;
}
