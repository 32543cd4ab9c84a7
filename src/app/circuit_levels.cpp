#include "app/circuit_levels.h"

#include "circuit/cir_file_legacy.h"
#include "circuit/circuit_doc.h"
#include "cirdata/circuit_records.h"
#include "components/comp_def.h"
#include "netlist/level_table.h"
#include "netlist/run_object.h"
#include "platform/presenter.h"
#include "support/protected_text.h"
#include "support/source_files.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <filesystem>

namespace {

// The record of a macro level of the circuit's generated netlist; null when there is none.
CNetLevel* MacroLevel(const CCTDoc& circuit, int level)
{
    CThread* run = circuit.GetThread();
    if (!run || level <= kCircuitLevel)
        return nullptr;
    CNetLevel* record = run->GetNetLevel(level);
    if (!record || record->kind != kLevelKindMacro || !record->instance || !record->contentRun)
        return nullptr;
    return record;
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

int FindLevelIndex(const CCTDoc& circuit, const CCirRecord& part)
{
    const CThread* run = circuit.GetThread();
    if (!run)
        return -1;
    for (int level = kCircuitLevel + 1; level <= run->highestLevel; ++level)
        if (MacroLevel(circuit, level) && run->GetNetLevel(level)->instance == &part)
            return level;
    return -1;
}

bool GetShownLevel(const CCTDoc& circuit, int level, CShownLevel* shown)
{
    const CNetLevel* record = MacroLevel(circuit, level);
    if (!record || !record->contentRun->circuitDocument)
        return false;
    CCTDoc* content = record->contentRun->circuitDocument;
    if (record->runSection < 0 || record->runSection >= content->circuit.SectionCount())
        return false;
    shown->level = level;
    shown->name = record->name;
    shown->sourceFile = FileNameOf(record->sourceFile);
    shown->content = content;
    shown->section = record->runSection;
    shown->parent = std::max(record->instance->GetLevel(), kCircuitLevel);
    return true;
}

CLevelAccess AskLevelPassword(CCTDoc& circuit, int level)
{
    CNetLevel* record = MacroLevel(circuit, level);
    if (!record || record->password.empty())
        return CLevelAccess::kGranted;
    std::string typed;
    const int answer = GetPresenter().PromptPassword(FileNameOf(record->sourceFile), &typed);
    if (answer == 2)
        return CLevelAccess::kCancelled;
    if (answer == 1 && typed == DescrambleProtectionKey(record->password)) {
        record->password.clear();
        return CLevelAccess::kGranted;
    }
    // Nobody could be asked (answer 0) or the answer was wrong: the level stays closed.
    WaitDialog(nullptr, 0, "E", kMsgIncorrectPassword);
    return CLevelAccess::kRefused;
}
