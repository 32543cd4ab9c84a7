// The run object's life: construction, the circuit records and sections it holds, the copy of the
// main run that an extra run starts from, and destruction.
#include "netlist/element_lines.h"
#include "netlist/run_object.h"
#include "netlist/global_texts.h"
#include "netlist/level_origin.h"
#include "netlist/value_statistics.h"

#include "circuit/circuit_doc.h"
#include "models/model_record.h"
#include "support/source_files.h"
#include "platform/tick_count.h"
#include "plots/g2d_doc.h"
#include "support/lent_room.h"
#include "support/list_records.h"
#include "support/status_codes.h"

#include <cstdio>
#include <new>
#include <string>

namespace {

// The file name of a path with its extension.
std::string FileNameOf(const std::string& path)
{
    // Either separator counts: "C:\work/amp.cir" gives "amp.cir". A path that ends in a separator
    // gives an empty name.
    const size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

// Empties a list whose records belong to another list: only the head, tail and count are cleared.
void DetachList(CLinkList& list)
{
    list.head = nullptr;
    list.tail = nullptr;
    list.count = 0;
}

} // namespace

CThread::CThread()
{
    random.seed = static_cast<int>(TickCount());
    currentVariables = std::make_unique<CCurrentVariableTable>();
}

CThread::~CThread()
{
    // The devices go before the circuit's records: a device made for an element besides its own
    // device (a parasitic, a tie resistor) points to the element until it is destroyed.
    DeleteAllDevices(false);
    FreeSections();
    FreeSolutionVectors();
    // A document that shows another document's circuit shares that circuit's records.
    if (circuitDocument && circuitDocument->borrowedCircuit) {
        DetachList(Circuit().objectList);
        DetachList(Circuit().gridTextList);
    } else {
        Circuit().FreeCircuitRecords();
    }
    // Cleared only now because the borrowedCircuit test above still reads the document. The run
    // merely drops both document pointers; it deletes neither document.
    circuitDocument = nullptr;
    analysisDocument = nullptr;
    for (auto& list : modelLists)
        list.clear();
    errorText.clear();
    messageList.clear();
}

CRunContext& CThread::Context() const
{
    // Chosen anew on each call, so binding the run to an analysis switches it to the shared
    // context at once. State written to the run's own context before that is not carried over.
    return analysisDocument ? analysisDocument->runContext : ownContext_;
}

int AnalysisKindOf(const CThread* run)
{
    return run ? run->AnalysisKindNow() : kAnalysisNone;
}

CG2DDoc* CThread::GetAnalysisDoc() const
{
    // Null both when the run has no analysis document and when that document is not a CG2DDoc, so
    // callers test the result before use.
    return dynamic_cast<CG2DDoc*>(analysisDocument);
}

CAnalysisStatementTarget* CThread::StatementTarget() const
{
    CG2DDoc* document = GetAnalysisDoc();
    // Points into the analysis document itself, so it must not be kept beyond the document's life.
    return document ? &document->statementTarget : nullptr;
}

CCirText* CThread::CreateText()
{
    CCirText* text = AddListRecord<CCirText>(Circuit().gridTextList);
    // New texts and objects take the run's current tag; SetOrigin retags the ones that exist
    // already.
    if (text)
        text->originTag = originTag;
    return text;
}

CCirRecord* CThread::CreateObjectOfSize(int kind)
{
    return NewObjectWithRoom(*this, kind, 0, 0);
}

// Makes the record together with the memory for its attributes and pins in one piece: the
// attribute room comes first, the pin room right behind it. Null when the record cannot be made. A
// room of 0 asks for no bytes at all, not for Bytes(0).
CCirRecord* NewObjectWithRoom(CThread& run, int kind, size_t attributeRoom, size_t pinRoom)
{
    using CAttrRoom = CLentRoom<CCirAttrValue>;
    using CPinRoom = CLentRoom<CElementPin>;
    // The pins' room follows the attributes' at the alignment both need.
    static_assert(CAttrRoom::kAlignment <= kListRecordRoomAlignment && CPinRoom::kAlignment <= kListRecordRoomAlignment);
    // The pin room starts attributeBytes into the block, so that offset must be a multiple of the
    // pins' alignment. Bytes(0) and Bytes(1) stand for every count as long as each further item
    // adds the same amount.
    static_assert(CAttrRoom::Bytes(1) % CPinRoom::kAlignment == 0 && CAttrRoom::Bytes(0) % CPinRoom::kAlignment == 0);
    const size_t attributeBytes = attributeRoom > 0 ? CAttrRoom::Bytes(attributeRoom) : 0;
    const size_t pinBytes = pinRoom > 0 ? CPinRoom::Bytes(pinRoom) : 0;
    CCirRecord* object = AddListRecordWithRoom<CCirRecord>(run.Circuit().objectList, attributeBytes + pinBytes);
    if (!object)
        return nullptr;
    object->kind = static_cast<int8_t>(kind);
    object->originTag = run.originTag;
    char* room = ListRecordRoom(object);
    CAttrRoom::Lend(object->attributes, room, attributeRoom);
    // With no attribute room attributeBytes is 0, and the pins start at the beginning of the
    // block.
    CPinRoom::Lend(object->pins, room + attributeBytes, pinRoom);
    return object;
}

int CThread::AllocSolutionVectors(int count, int states)
{
    // The old vectors go first, so old and new never take memory together, and a failure leaves
    // the run with no vectors instead of outdated ones.
    FreeSolutionVectors();
    // A negative size is reported like a failed allocation; the casts below would turn it into a
    // huge count.
    if (count < 0 || states < 0)
        return kStatusOutOfMemory;
    try {
        // One element more than asked for: count 5 gives 6 values. It also keeps realSolution
        // non-null for count 0, which matters because RegenerateIfNeeded takes a null realSolution
        // as a run not generated yet.
        solutionStore.assign(static_cast<size_t>(count) + 1, 0.0);
        complexSolutionStore.assign(static_cast<size_t>(count) + 1, CComplex{});
        stateStore.assign(static_cast<size_t>(states) + 1, 0.0);
    } catch (const std::bad_alloc&) {
        FreeSolutionVectors();
        return kStatusOutOfMemory;
    }
    // The pointers and counts are set only once all three stores exist, so they never describe a
    // partly allocated set.
    realSolution = solutionStore.data();
    complexSolution = complexSolutionStore.data();
    solutionCount = count;
    stateVector = stateStore.data();
    stateCount = states;
    return kStatusOk;
}

void CThread::FreeSolutionVectors()
{
    realSolution = nullptr;
    complexSolution = nullptr;
    stateVector = nullptr;
    solutionCount = 0;
    stateCount = 0;
    // Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
    std::vector<double>().swap(solutionStore);
    std::vector<CComplex>().swap(complexSolutionStore);
    std::vector<double>().swap(stateStore);
}

// ---- sections and pages ----

void CThread::FreeSections()
{
    // Slots other than 0 hold text pages that InitFromMain shared with the main run, so these are
    // detached before the sections that refer to them are cleared.
    if (slotIndex != 0)
        Circuit().DetachSharedPages();
    Circuit().sections.clear();
    defineTables.clear();
    arrayItems.clear();
}

void CThread::SetOrigin(const char* name)
{
    // A null name counts as the empty one. The tag is stored in the run for records made later and
    // written into the objects and texts already in the lists.
    originTag = SourceFileIndex(name ? name : "");
    for (CLinkNode* node = Circuit().objectList.head; node; node = node->next)
        ObjectOfNode(node)->originTag = originTag;
    for (CLinkNode* node = Circuit().gridTextList.head; node; node = node->next)
        GridTextOfNode(node)->originTag = originTag;
}

int CThread::GetRunSection() const
{
    return Circuit().RunSectionOf(runSection);
}

// Falls back to the first section when GetRunSection gives a negative index, and returns null only
// in a circuit without sections. The pointer leads into the section list, so it must not be used
// after FreeSections.
CCirSection* CThread::GetRunSectionRec()
{
    const int section = GetRunSection();
    if (section >= 0)
        return &Circuit().sections[static_cast<size_t>(section)];
    return Circuit().sections.empty() ? nullptr : &Circuit().sections.front();
}

// ---- the origin of the levels ----

CLevelOrigin GetLevelOrigin(const CThread& run)
{
    CLevelOrigin origin;
    // Without a circuit document the path and the title stay empty; the include name and the
    // section are filled in all the same.
    if (const CCTDoc* document = run.circuitDocument) {
        origin.documentPath = document->path;
        origin.documentTitle = FileNameOf(document->path);
    }
    origin.includeFileName = GlobalIncludePath();
    origin.runSection = std::max(run.GetRunSection(), 0);   // 0 in a circuit of no sections
    return origin;
}

bool WritesBoardNetlist(const CThread& run) { return run.circuitDocument && run.circuitDocument->writingBoardNetlist; }

// ---- the run's name and the copy of the main run ----

void CThread::SetRunName()
{
    const CG2DDoc* analysis = GetAnalysisDoc();
    // The circuit of the analysis takes precedence over the run's own. For "C:\work\amp.cir", an
    // analysis named "AC" and slot 2 the name is "amp.cir_AC_2"; with neither document, slot 0 is
    // called "__0".
    const CCTDoc* circuit = analysis && analysis->circuitDocument ? analysis->circuitDocument : circuitDocument;
    const std::string file = circuit ? FileNameOf(circuit->path) : std::string();
    const std::string analysisName = analysis ? analysis->analysisName : std::string();
    runName = file + "_" + analysisName + "_" + std::to_string(slotIndex);
}

// Rebuilds this run's circuit from main's: copied sections with shared text pages, then for a
// schematic the objects and grid texts that qualify. main needs a circuit of its own, because this
// run's records are freed before main's are read. On failure errorStatus is set as well as
// returned, and what was copied so far stays in place.
int CThread::InitFromMain(CThread& main)
{
    // Sets originTag before anything is copied, since CreateObjectOfSize and CreateText stamp it
    // on each record they make.
    if (circuitDocument)
        SetOrigin(circuitDocument->path.c_str());
    SetRunName();
    spiceDialect = main.spiceDialect;
    FreeSections();
    CCircuit& circuit = Circuit();
    const CCircuit& mainCircuit = main.Circuit();
    circuit.FreeCircuitRecords();

    if (circuit.ResizeSections(mainCircuit.SectionCount()) != kStatusOk) {
        // Drops whatever the failed resize left, so the run does not keep empty sections that look
        // like copied ones.
        circuit.sections.clear();
        errorStatus = kStatusOutOfMemory;
        return kStatusOutOfMemory;
    }
    for (size_t i = 0; i < circuit.sections.size(); ++i) {
        const CCirSection& source = mainCircuit.sections[i];
        const int status = CCircuit::CopySection(circuit.sections[i], source, 1, 1);
        if (status != kStatusOk) {
            errorStatus = status;
            return status;
        }
        // Text and info pages share the main run's text.
        CCircuit::ShareTextPages(circuit.sections[i], source);
    }
    // For any other document kind the copy is complete with its sections.
    if (documentKind != kDocSchematic)
        return kStatusOk;

    // A copy stops at the first record that cannot be made: a later success must not hide it.
    for (CLinkNode* node = mainCircuit.objectList.head; node; node = node->next) {
        const CCirRecord* object = ObjectOfNode(node);
        // Only objects of level 1 that stand on a schematic page are copied; objects of other
        // levels stay with the main run.
        if (object->level != 1 || object->pagePlacement != kPlacedOnSchematicPage)
            continue;
        // Graphics are left out except the one kind marked to be kept; components, wires and the
        // other kinds are not affected by this test.
        if (object->kind == kObjGraphic && object->graphicKind != kGraphicKeptOnCopy)
            continue;
        CCirRecord* copy = CreateObjectOfSize(object->kind);
        if (!copy) {
            errorStatus = kStatusOutOfMemory;
            return kStatusOutOfMemory;
        }
        copy->CopyFrom(*object);
        // Works on the copy alone, so the main run keeps its temporary attributes.
        copy->RemoveTempAttrs();
    }
    for (CLinkNode* node = mainCircuit.gridTextList.head; node; node = node->next) {
        const CCirText* text = GridTextOfNode(node);
        // Both placement values must be 1; a text with only one of them at 1 is skipped.
        if (text->placement1 != 1 || text->placement2 != 1)
            continue;
        CCirText* copy = CreateText();
        if (!copy) {
            errorStatus = kStatusOutOfMemory;
            return kStatusOutOfMemory;
        }
        copy->CopyFrom(*text);
    }
    return kStatusOk;
}

// ---- the concrete run objects ----

CCirThread::CCirThread()
{
    View().paneLayout = 4;
    fixupRecords.nodeSize = static_cast<int32_t>(sizeof(CLinkNode));
}

CCirThread::~CCirThread()
{
    // This body runs before ~CThread, so the circuit's sections and records still exist here. The
    // document and the flag names are only let go of, not deleted.
    schematicDocument = nullptr;
    flagNames = nullptr;
    flagNameCount = 0;
    nodeUpdateRequest = 0;
    fixupRecords.RemoveAll();
    fixupText.clear();
}

CCirText* CCirThread::CreateTextOnPage()
{
    CCirText* text = CThread::CreateText();
    if (!text)
        return nullptr;
    const int editSection = View().editSection;
    const int editPage = View().editPage;
    // The style is taken from the page being edited, and only when both indexes are in range;
    // otherwise the text keeps the style it was created with. The casts come after the tests for
    // negative values, which would otherwise become huge indexes.
    if (editSection >= 0 && static_cast<size_t>(editSection) < Circuit().sections.size()) {
        const CCirSection& section = Circuit().sections[static_cast<size_t>(editSection)];
        if (editPage >= 0 && static_cast<size_t>(editPage) < section.pages.size())
            text->style = section.pages[static_cast<size_t>(editPage)].textStyle;
    }
    // Stored even when the indexes name no existing page, so readers of section and page have to
    // check the range themselves.
    text->section = editSection;
    text->page = editPage;
    return text;
}

// Lets through only the four kinds listed. Null therefore means either an unsupported kind or a
// record that could not be made. InitFromMain calls CreateObjectOfSize directly and so is not
// bound by this list.
CCirRecord* CCirThread::CreateObject(int kind)
{
    switch (kind) {
    case kObjComponent:
    case kObjWire:
    case kObjGraphic:
    case kObjBus:
        return CThread::CreateObjectOfSize(kind);
    default:
        return nullptr;
    }
}

CTextThread::CTextThread()
{
    View().paneLayout = 1;
}
