#include "netlist/jump_location.h"

#include "cirdata/circuit_records.h"
#include "netlist/level_table.h"
#include "netlist/run_object.h"
#include "platform/presenter.h"
#include "support/message_source.h"
#include "support/source_files.h"
#include "support/status_codes.h"

CJumpLocation PendingJump;

const char* CJumpLocation::GetFileName() const
{
    if (sourceFile < 0)
        return "";
    const char* name = SourceFileName(sourceFile);
    return name ? name : "";
}

int CJumpLocation::Go()
{
    if (kind == 0)
        return kStatusOk;
    // A copy is shown: what the showing reports may fill the pending record again.
    const CJumpLocation place = *this;
    Clear();
    return GetPresenter().ShowPlace(place);
}

// ---- the run object ----

void CThread::SetMessageSource(const CMessageSource* source)
{
    CJumpLocation& place = PendingJump;
    if (!source || place.kind != 0 || source->kind != 2)
        return;
    // A line of netlist text: of the file it names, else of its level's file, or of the open
    // document that holds the level's circuit.
    const CNetLevel* level = GetNetLevel(source->level);
    if (source->sourceIndex >= 0) {
        place.sourceFile = source->sourceIndex;
    } else if (source->level <= 0 || !level) {
        const CNetLevel* global = GetNetLevel(0);
        place.sourceFile = global ? global->sourceFile : -1;
    } else if (level->contentRun && level->contentRun->circuitDocument) {
        place.document = level->contentRun->circuitDocument;
    } else {
        place.sourceFile = level->sourceFile;
    }
    if (place.sourceFile < 0 && !place.document)
        return;
    place.kind = 3;
    place.line = source->line;
}

void CThread::SetElementMessageSource(CCirObject* part, CCirText* gridText)
{
    CJumpLocation& place = PendingJump;
    // Only a start of an analysis (or an open one) leads the user to the place.
    if (place.kind != 0 || !analysisDocument || (!part && !gridText))
        return;
    if (part) {
        // A part read from a line of netlist text is shown at that line.
        if (part->SourceFileIndex() >= 0 && part->SourceLine() > 0) {
            place.kind = 3;
            place.sourceFile = part->SourceFileIndex();
            place.line = part->SourceLine();
            return;
        }
        auto* record = dynamic_cast<CCirRecord*>(part);
        // A part inside a macro is shown by the macro's part on the circuit.
        CRunLevelInfo level;
        while (record && record->level > 1 && GetLevelInfo(record->level, level))
            record = level.owner && level.owner != record ? dynamic_cast<CCirRecord*>(level.owner) : nullptr;
        if (!record || record->level > 1 || !circuitDocument)
            return;
        place.kind = 1;
        place.object = record;
        place.section = record->section;
        place.page = record->page;
    } else {
        if (gridText->level > 1 || !circuitDocument)
            return;
        place.kind = 2;
        place.gridText = gridText;
        place.section = gridText->section;
        place.page = gridText->page;
    }
    place.document = circuitDocument;
}
