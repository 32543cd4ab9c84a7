/*
 * Turns a path into a registered circuit document, or builds an empty schematic in memory. Opening
 * looks for the path among the open documents, then tries the schematic reader, and falls back to
 * a text document on one particular status. A new document stays in a unique_ptr until its
 * analysis documents exist; only then does it join the workspace list and pass to the caller, so
 * an earlier failure destroys it and leaves the list untouched. Failures met here are shown in a
 * dialog and come back as kStatusAlreadyReported.
 */
#include "circuit/circuit_open.h"

#include "support/document.h"
#include "circuit/cir_doc.h"
#include "circuit/cir_file.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"
#include "plots/plot_default_records.h"
#include "text/txt_doc.h"
#include "support/workspace_state.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <new>

namespace {

// A new schematic's view settings are the defaults of the "Preferences" section: its value display
// and the keys its file's "Schematic" section keeps for them.
void TakeViewDefaults(CCTDoc& document)
{
    const CCircuitPreferences& defaults = PreferenceRecords().circuit;
    CValueDisplaySettings& display = document.valueDisplay;
    display.calcRms = defaults.calcRms;
    display.calcAvg = defaults.calcAverage;
    display.calcPeak = defaults.calcPeak;
    display.calcVoltage = defaults.calcVoltage;
    display.displayMeasure = defaults.displayMeasure;
    // Runs before the keys are written, so the DisplayMeasure text below comes from the normalized
    // value.
    display.NormalizeDisplayMeasure();
    constexpr const char* kSchematic = "Schematic";
    const char* const kMeasureNames[] = {"Last", "RMS", "Average", "Peak"};
    // The preference is limited to 1 to 500 on its way into the key: 0 is stored as "1" and 800 as
    // "500".
    SetCarriedKey(document, kSchematic, "GridUser", std::to_string(std::clamp(defaults.gridUser, 1, 500)));
    SetCarriedKey(document, kSchematic, "CalcRMS", display.calcRms ? "True" : "False");
    SetCarriedKey(document, kSchematic, "CalcAVG", display.calcAvg ? "True" : "False");
    SetCarriedKey(document, kSchematic, "CalcPeak", display.calcPeak ? "True" : "False");
    SetCarriedKey(document, kSchematic, "CalcVoltage", display.calcVoltage ? "True" : "False");
    // The clamp keeps the index inside the four names: -1 gives "Last" and 7 gives "Peak".
    SetCarriedKey(document, kSchematic, "DisplayMeasure", kMeasureNames[std::clamp(display.displayMeasure, 0, 3)]);
}

// A new schematic writes its Info page switches (the schematic defaults it took) into its file.
void TakeInfoPageDefaults(CCTDoc& document)
{
    const CInfoPageSettings& settings = document.infoListing.settings;
    // Key names and member pointers are paired by index, so both arrays need the same order, and
    // the field array at least as many entries as the key array.
    for (size_t i = 0; i < std::size(kInfoPageSettingKeys); ++i)
        SetCarriedKey(document, "InfoPage", kInfoPageSettingKeys[i], settings.*kInfoPageSettingFields[i] ? "True" : "False");
}

// The file read as a schematic circuit: the document, or null with the status (15021 when the file
// is no schematic circuit).
std::unique_ptr<CCTDoc> OpenSchematic(const std::string& path, int flags, int* result)
{
    std::unique_ptr<CCTDoc> document(new (std::nothrow) CCirDoc);
    if (!document || document->createStatus != kStatusOk || !document->GetThread()) {
        WaitDialog(nullptr, 0, "E", kStatusOutOfMemory);
        *result = kStatusAlreadyReported;
        return nullptr;
    }
    *result = ReadCircuitFile(*document, path, flags);
    // The partly read document is destroyed here; the reader's status stays in *result, where
    // OpenCircuitFile decides on the text fallback.
    if (*result != kStatusOk)
        return nullptr;
    return document;
}

} // namespace

CCTDoc* OpenCircuitFile(const char* path, int flags, int* status)
{
    int result = kStatusOk;
    CCTDoc* opened = nullptr;
    const std::string wanted = path ? path : "";
    // Paths are compared as exact text, so two spellings of one file count as two documents. An
    // empty path matches nothing, which keeps a null path from returning a document without a
    // name.
    for (CDoc* doc = WorkspaceState().openDocuments.head; doc && !opened; doc = doc->docNext) {
        auto* circuit = dynamic_cast<CCTDoc*>(doc);
        if (circuit && !wanted.empty() && circuit->path == wanted)
            opened = circuit;
    }
    // A document that is already open is returned as it stands with kStatusOk; flags has no effect
    // on it.
    if (!opened) {
        std::unique_ptr<CCTDoc> document;
        if (IsSchematicCircuitFile(wanted))
            document = OpenSchematic(wanted, flags, &result);
        else
            result = kStatusNotSchematicCircuit;
        // Reached when the file check says no and also when the reader itself returns this status.
        // Any other read failure skips the text attempt and goes to the caller.
        if (result == kStatusNotSchematicCircuit) {
            std::unique_ptr<CTxtDoc> text(new (std::nothrow) CTxtDoc);
            if (!text || text->createStatus != kStatusOk || !text->GetThread()) {
                WaitDialog(nullptr, 0, "E", kStatusOutOfMemory);
                result = kStatusAlreadyReported;
            } else if ((result = text->LoadFile(wanted)) == kStatusOk) {
                document = std::move(text);
            }
        }
        if (document) {
            if (document->CreateAnalysisDocs() != kStatusOk) {
                WaitDialog(document->GetThread(), 0, "E", kStatusOutOfMemory);
                result = kStatusAlreadyReported;
            } else {
                if (document->documentKind == kDocSchematic)
                    ApplyCarriedLimits(*document);
                // The list takes a plain pointer while ownership goes to the caller through
                // release(), so nothing that can fail may follow this step.
                WorkspaceState().openDocuments.Add(document.get());
                opened = document.release();
            }
        }
    }
    if (status)
        *status = result;
    return opened;
}

CCTDoc* NewSchematicCircuit(const std::string& path, int* status)
{
    // Used for every failure below; the unique_ptr then destroys the unfinished document, which
    // has not joined the open documents yet.
    auto fail = [status]() -> CCTDoc* {
        WaitDialog(nullptr, 0, "E", kStatusOutOfMemory);
        if (status)
            *status = kStatusAlreadyReported;
        return nullptr;
    };
    std::unique_ptr<CCTDoc> document(new (std::nothrow) CCirDoc);
    if (!document || document->createStatus != kStatusOk || !document->GetThread() ||
        document->circuit.ResizeSections(1) != kStatusOk)
        return fail();
    CCirSection& main = document->circuit.sections[0];
    main.name = "Main";
    main.enabled = true;
    main.SetType(kSectionMain);
    main.pages.resize(4);
    main.pages[0].SetKind(kPageSchematic, "Main");
    main.pages[1].SetKind(kPageText, "Text");
    main.pages[2].SetKind(kPageText, "Models");
    main.pages[3].SetKind(kPageInfo, "Info");
    // Starts at 1, so the drawing page keeps the print flag it was created with.
    for (size_t page = 1; page < main.pages.size(); ++page)
        main.pages[page].print = false;
    document->circuitFile.version = kCircuitFileVersion;
    // A circuit drawn from nothing shows its node names as its wires connect.
    SetCircuitDisplaySwitch(*document, kShowNodesKey, true);
    TakeViewDefaults(*document);
    TakeInfoPageDefaults(*document);
    if (document->CreateAnalysisDocs() != kStatusOk)
        return fail();
    document->SetTitle(path);
    // Follows CreateAnalysisDocs, as in OpenCircuitFile, so the analysis documents exist before
    // the limits are applied.
    ApplyCarriedLimits(*document);
    WorkspaceState().openDocuments.Add(document.get());
    if (status)
        *status = kStatusOk;
    return document.release();
}
