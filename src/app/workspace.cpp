/*
 * Answers questions about open circuits and passes opening, creating and saving on to the circuit
 * layer's functions. The queries read one shared state record, which InstallWorkspace also hands
 * to the lower layers. Both save paths first fold the analysis documents' settings into the
 * circuit's kept sections, then write.
 */
#include "app/workspace.h"
#include "app/printer_settings.h"

#include "circuit/analysis_sections.h"
#include "circuit/cir_file.h"
#include "circuit/circuit_doc.h"
#include "circuit/circuit_open.h"
#include "plots/g2d_doc.h"
#include "support/file_utils.h"
#include "support/status_codes.h"

bool CWorkspace::AnalysisOpen(const CCTDoc& circuit) const
{
    return circuit.currentAnalysisDoc != nullptr || state_.runningCircuit == &circuit;
}

bool CWorkspace::ProbeButtonHidden(const CCTDoc& circuit) const
{
    if (!AnalysisOpen(circuit))
        return false;
    // Null while the circuit counts as open only because its run was started, hence the test
    // before probeFlag is read.
    const CG2DDoc* open = circuit.currentAnalysisDoc;
    return state_.currentAnalysis == nullptr || open == nullptr || open->probeFlag == 0;
}

bool CWorkspace::CircuitOpen(const std::string& path) const
{
    for (CDoc* doc = state_.openDocuments.head; doc; doc = doc->docNext) {
        const auto* circuit = dynamic_cast<CCTDoc*>(doc);
        // An exact, case-sensitive comparison: another spelling of the same file does not match.
        if (circuit && circuit->path == path)
            return true;
    }
    return false;
}

CCTDoc* CWorkspace::OpenCircuit(const std::string& path, int* status)
{
    return OpenCircuitFile(path.c_str(), 0, status);
}

CCTDoc* CWorkspace::NewSchematic(const std::string& path, int* status)
{
    CCTDoc* document = NewSchematicCircuit(path, status);
    // Its border and whether its title blocks show are those of the printer's title block.
    if (document) {
        const CPrinterTitleBlock& block = PrinterSettings().titleBlock;
        SetCarriedKey(*document, "Circuit", "Title_Block_Border", std::to_string(block.borderMode));
        SetCircuitDisplaySwitch(*document, "Title_Block", block.shown);
    }
    return document;
}

int CWorkspace::SaveSchematic(CCTDoc& circuit)
{
    StoreAnalysisSettings(circuit);
    return WriteCircuitFile(circuit, circuit.path);
}

int CWorkspace::SaveSchematicAs(CCTDoc& circuit, const std::string& path)
{
    StoreAnalysisSettings(circuit);
    const int status = WriteCircuitFile(circuit, path);
    // Leaving here keeps title, changed flag and file time as they were.
    if (status != kStatusOk)
        return status;
    circuit.SetTitle(path);
    circuit.changed = false;
    // Read after the write, so it is the new file's time.
    circuit.fileTime = FileModTime(path.c_str());
    return kStatusOk;
}

bool CWorkspace::AnalysisSettingsChanged(const CCTDoc& circuit) const
{
    // The :: picks the free function; without it this member would call itself endlessly.
    return ::AnalysisSettingsChanged(circuit);
}

CWorkspace& Workspace()
{
    // Never destroyed: a document that outlives the program's end still leaves the open list.
    static CWorkspace* workspace = new CWorkspace;
    return *workspace;
}

void InstallWorkspace()
{
    // The pointer stays valid to the program's end because the workspace is never destroyed.
    SetWorkspaceState(&Workspace().State());
}
