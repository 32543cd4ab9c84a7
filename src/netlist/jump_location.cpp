#include "netlist/jump_location.h"

#include "cirdata/circuit.h"
#include "cirdata/circuit_records.h"
#include "cirdata/object_file_data.h"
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

namespace {

// Where a copy inside a macro level stands: the circuit that the level copies it from (the run's
// own document for a macro section of its circuit, else the macro's file), its section and page.
// False when the level has no such circuit.
bool PlaceInLevel(const CThread& run, int level, int section, int page, CJumpLocation& place)
{
    const CNetLevel* record = run.GetNetLevel(level);
    if (!record || !record->contentRun)
        return false;
    if (record->contentRun->circuitDocument == run.circuitDocument)
        place.document = run.circuitDocument;
    else if (record->sourceFile >= 0)
        place.sourceFile = record->sourceFile;
    else
        return false;
    place.section = section;
    place.page = page;
    return true;
}

std::string PartDefinitionName(const CCirRecord& part)
{
    return part.FileData() ? part.FileData()->definitionName : std::string();
}

// A part read from netlist text at its file and line; a drawn part of the circuit itself; one inside
// a macro named in the macro's circuit, else by the macro's part on the circuit.
void LocateElementMessage(const CThread& run, CCirObject* part, CJumpLocation& place)
{
    // Only a start of an analysis (or an open one) leads the user to the place.
    if (place.kind != 0 || !run.analysisDocument || !part)
        return;
    // A part read from a line of netlist text is shown at that line.
    if (part->SourceFileIndex() >= 0 && part->SourceLine() > 0) {
        place.kind = 3;
        place.sourceFile = part->SourceFileIndex();
        place.line = part->SourceLine();
        return;
    }
    auto* record = dynamic_cast<CCirRecord*>(part);
    if (!record || !run.circuitDocument)
        return;
    // A drawn part inside a macro: the part it copies, in the macro's circuit (a section of this
    // one, or the macro's file), named there by its definition, "PART" value and position.
    if (record->level > 1 && record->FileData()) {
        const std::string name = record->GetAttrValue(CirAttr(kAttrPart));
        if (!name.empty() && PlaceInLevel(run, record->level, record->section, record->page, place)) {
            place.kind = 1;
            place.name = name;
            place.definition = PartDefinitionName(*record);
            place.x = record->FileData()->x;
            place.y = record->FileData()->y;
            return;
        }
    }
    // Any other part of a macro is shown by the macro's part on the circuit.
    CRunLevelInfo level;
    while (record && record->level > 1 && run.GetLevelInfo(record->level, level))
        record = level.owner && level.owner != record ? dynamic_cast<CCirRecord*>(level.owner) : nullptr;
    if (!record || record->level > 1)
        return;
    place.kind = 1;
    place.object = record;
    place.section = record->section;
    place.page = record->page;
    place.document = run.circuitDocument;
}

void LocateTextMessage(const CThread& run, CCirText* gridText, CJumpLocation& place)
{
    if (place.kind != 0 || !run.analysisDocument || !gridText || !run.circuitDocument)
        return;
    if (gridText->level > 1) {
        // A grid text of a macro: the text it copies, in the macro's circuit.
        if (PlaceInLevel(run, gridText->level, gridText->section, gridText->page, place)) {
            place.kind = 2;
            place.name = gridText->text;
            place.x = gridText->x;
            place.y = gridText->y;
        }
        return;
    }
    place.kind = 2;
    place.gridText = gridText;
    place.section = gridText->section;
    place.page = gridText->page;
    place.document = run.circuitDocument;
}

} // namespace

void CThread::SetElementMessageSource(CCirObject* part, CCirText* gridText, CJumpLocation* location)
{
    CJumpLocation& place = location ? *location : PendingJump;
    if (part)
        LocateElementMessage(*this, part, place);
    else if (gridText)
        LocateTextMessage(*this, gridText, place);
}

CCirRecord* CJumpLocation::FindPart(const CCircuit& circuit) const
{
    for (CLinkNode* node = circuit.objectList.head; node; node = node->next) {
        CCirRecord* part = ObjectOfNode(node);
        if (part && part->Drawn() && part->FileData() && part->section == section && part->page == page &&
            part->FileData()->x == x && part->FileData()->y == y && PartDefinitionName(*part) == definition &&
            part->GetAttrValue(CirAttr(kAttrPart)) == name)
            return part;
    }
    return nullptr;
}

CCirText* CJumpLocation::FindGridText(const CCircuit& circuit) const
{
    for (CLinkNode* node = circuit.gridTextList.head; node; node = node->next) {
        CCirText* text = GridTextOfNode(node);
        if (text && text->level == 1 && text->section == section && text->page == page && text->x == x &&
            text->y == y && text->text == name)
            return text;
    }
    return nullptr;
}
