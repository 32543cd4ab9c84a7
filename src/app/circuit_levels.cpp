#include "app/circuit_levels.h"

#include "circuit/cir_file_legacy.h"
#include "circuit/circuit_doc.h"
#include "cirdata/circuit_records.h"
#include "cirdata/object_file_data.h"
#include "components/comp_def.h"
#include "netlist/level_table.h"
#include "netlist/run_object.h"
#include "platform/presenter.h"
#include "support/document.h"
#include "support/workspace_state.h"
#include "support/protected_text.h"
#include "support/source_files.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// The record of a macro or subcircuit level of the circuit's generated netlist; null when there is
// none.
CNetLevel* InstanceLevel(const CCTDoc& circuit, int level)
{
    CThread* run = circuit.GetThread();
    if (!run || level <= kCircuitLevel)
        return nullptr;
    CNetLevel* record = run->GetNetLevel(level);
    if (!record || !record->instance)
        return nullptr;
    if (record->kind == kLevelKindMacro)
        return record->contentRun ? record : nullptr;
    return record->kind == kLevelKindSubckt ? record : nullptr;
}

// Whether the level's instance is the part: the part itself at the circuit's level, else the copy
// of that part of the macro's drawing that the shown level's netlist made (copies keep the
// original's id and its file data).
bool IsInstanceOf(const CCirRecord& instance, const CCirRecord& part, int shownLevel)
{
    if (shownLevel <= kCircuitLevel)
        return &instance == &part;
    if (instance.level != shownLevel || instance.kind != part.kind || instance.compDef != part.compDef)
        return false;
    if (part.objectId != 0)
        return instance.objectId == part.objectId;
    return part.FileData() && instance.FileData() == part.FileData();
}

// The text of a text or info page of the section; "" when there is none.
std::string PageText(const CCircuit& circuit, int section, int page)
{
    const CCirSection* record = circuit.GetSection(section);
    const CCirPage* shown = record && page >= 0 ? record->Page(page) : nullptr;
    return shown && shown->IsTextPage() ? shown->Text() : std::string();
}

// The text of the circuit's Info page of the section.
std::string InfoPageText(const CCircuit& circuit, int section)
{
    const CCirSection* record = circuit.GetSection(section);
    for (int page = 0; record && page < record->PageCount(); ++page)
        if (record->Page(page)->kind == kPageInfo)
            return record->Page(page)->Text();
    return "";
}

// The text that defines a subcircuit: a page of the circuit itself when the definition stands in
// the circuit's file, the text of the open document of its file, else the file as it is. False
// when none of them can be read (a file that cannot be read is reported).
bool SubcktText(const CCTDoc& circuit, const CNetLevel& record, std::string* text)
{
    const char* path = record.sourceFile >= 0 ? SourceFileName(record.sourceFile) : nullptr;
    if (!path || !*path)
        return false;
    std::error_code error;
    if (!circuit.path.empty() && std::filesystem::equivalent(path, circuit.path, error)) {
        const int section = std::max(circuit.circuit.RunSectionOf(record.runSection), 0);
        const int page = PageText(circuit.circuit, section, record.page).empty()
                             ? circuit.circuit.FindTextAreaPage(section)
                             : record.page;
        *text = PageText(circuit.circuit, section, page);
        return true;
    }
    for (CDoc* doc = WorkspaceState().openDocuments.head; doc; doc = doc->docNext) {
        const auto* open = dynamic_cast<const CCTDoc*>(doc);
        if (open && open->documentKind == kDocText && !open->path.empty() &&
            std::filesystem::equivalent(open->path, path, error)) {
            *text = PageText(open->circuit, 0, open->circuit.GetSectionTextPage(0));
            return true;
        }
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        WaitDialog(nullptr, 0, "E", kMsgCannotAccessFile, path);
        return false;
    }
    text->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

std::string FileNameOf(int sourceFile)
{
    const char* path = sourceFile >= 0 ? SourceFileName(sourceFile) : nullptr;
    return path && *path ? std::filesystem::path(path).filename().string() : std::string();
}

} // namespace

bool IsMacroPart(const CCirRecord& part)
{
    return part.kind == kObjComponent && part.compDef && part.compDef->compKind == kLevelKindMacro;
}

bool IsSubcktPart(const CCirRecord& part)
{
    return part.kind == kObjComponent && part.compDef && part.compDef->compKind == kLevelKindSubckt;
}

int FindLevelIndex(const CCTDoc& circuit, const CCirRecord& part, int shownLevel)
{
    const CThread* run = circuit.GetThread();
    if (!run)
        return -1;
    for (int level = kCircuitLevel + 1; level <= run->highestLevel; ++level) {
        const CNetLevel* record = InstanceLevel(circuit, level);
        const auto* instance = record ? dynamic_cast<const CCirRecord*>(record->instance) : nullptr;
        if (instance && IsInstanceOf(*instance, part, shownLevel))
            return level;
    }
    return -1;
}

bool GetShownLevel(const CCTDoc& circuit, int level, CShownLevel* shown)
{
    const CNetLevel* record = InstanceLevel(circuit, level);
    if (!record)
        return false;
    CShownLevel made;
    made.level = level;
    made.subcircuit = record->kind == kLevelKindSubckt;
    made.name = record->name;
    made.sourceFile = FileNameOf(record->sourceFile);
    made.parent = std::max(record->instance->GetLevel(), kCircuitLevel);
    if (record->kind == kLevelKindSubckt) {
        if (!SubcktText(circuit, *record, &made.text))
            return false;
        made.line = std::max(record->Definition().subcktLine, 1);
        made.info = InfoPageText(circuit.circuit, std::max(circuit.GetThread()->GetRunSection(), 0));
        *shown = std::move(made);
        return true;
    }
    CCTDoc* content = record->contentRun->circuitDocument;
    if (!content || record->runSection < 0 || record->runSection >= content->circuit.SectionCount())
        return false;
    made.content = content;
    made.section = record->runSection;
    if (content->circuit.SectionCount() > 1)
        made.sectionName = content->circuit.sections[static_cast<size_t>(record->runSection)].name;
    *shown = std::move(made);
    return true;
}

CLevelAccess AskLevelPassword(CCTDoc& circuit, int level)
{
    CNetLevel* record = InstanceLevel(circuit, level);
    if (!record || record->rare.Get().password.empty())
        return CLevelAccess::kGranted;
    std::string typed;
    const int answer = GetPresenter().PromptPassword(FileNameOf(record->sourceFile), &typed);
    if (answer == 2)
        return CLevelAccess::kCancelled;
    if (answer == 1 && typed == DescrambleProtectionKey(record->rare.Get().password)) {
        record->rare.Edit().password.clear();
        return CLevelAccess::kGranted;
    }
    // Nobody could be asked (answer 0) or the answer was wrong: the level stays closed.
    WaitDialog(nullptr, 0, "E", kMsgIncorrectPassword);
    return CLevelAccess::kRefused;
}
