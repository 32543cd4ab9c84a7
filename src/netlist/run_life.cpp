// The run object's life: construction, the circuit records and sections it holds, the copy of the
// main run that an extra run starts from, and destruction.
#include "netlist/run_object.h"
#include "netlist/value_statistics.h"

#include "circuit/circuit_doc.h"
#include "models/model_record.h"
#include "support/source_files.h"
#include "platform/tick_count.h"
#include "plots/g2d_doc.h"
#include "support/list_records.h"
#include "support/status_codes.h"

#include <cstdio>
#include <new>
#include <string>

namespace {

// The file name of a path with its extension.
std::string FileNameOf(const std::string& path)
{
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
    objectList.nodeSize = ObjectSizeTable[kObjComponent];
    objectList.destructor = DestroyListRecord<CCirRecord>;
    gridTextList.nodeSize = ListRecordSize<CCirText>();
    gridTextList.destructor = DestroyListRecord<CCirText>;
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
        DetachList(objectList);
        DetachList(gridTextList);
    } else {
        FreeCircuitRecords();
    }
    circuitDocument = nullptr;
    analysisDocument = nullptr;
    for (auto& list : modelLists)
        list.clear();
    errorText.clear();
    messageList.clear();
}

CRunContext& CThread::Context() const
{
    return analysisDocument ? analysisDocument->runContext : ownContext_;
}

int AnalysisKindOf(const CThread* run)
{
    return run ? run->AnalysisKindNow() : kAnalysisNone;
}

CG2DDoc* CThread::GetAnalysisDoc() const
{
    return dynamic_cast<CG2DDoc*>(analysisDocument);
}

void CThread::FreeCircuitRecords()
{
    objectList.RemoveAll();
    gridTextList.RemoveAll();
}

CCirText* CThread::CreateText()
{
    CCirText* text = AddListRecord<CCirText>(gridTextList);
    if (text)
        text->originTag = originTag;
    return text;
}

CCirRecord* CThread::CreateObjectOfSize(int kind)
{
    const int32_t defaultSize = objectList.nodeSize;
    objectList.nodeSize = ObjectSizeOf(kind);
    CCirRecord* object = AddListRecord<CCirRecord>(objectList);
    objectList.nodeSize = defaultSize;
    if (!object)
        return nullptr;
    object->kind = kind;
    object->originTag = originTag;
    return object;
}

int CThread::AllocSolutionVectors(int count, int states)
{
    FreeSolutionVectors();
    if (count < 0 || states < 0)
        return kStatusOutOfMemory;
    try {
        solutionStore.assign(static_cast<size_t>(count) + 1, 0.0);
        complexSolutionStore.assign(static_cast<size_t>(count) + 1, CComplex{});
        stateStore.assign(static_cast<size_t>(states) + 1, 0.0);
    } catch (const std::bad_alloc&) {
        FreeSolutionVectors();
        return kStatusOutOfMemory;
    }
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
    std::vector<double>().swap(solutionStore);
    std::vector<CComplex>().swap(complexSolutionStore);
    std::vector<double>().swap(stateStore);
}

// ---- sections and pages ----

int CThread::ResizeSections(int count)
{
    if (count < 0)
        count = 0;
    try {
        sections.resize(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}

int CThread::FindMainSection() const
{
    for (size_t i = 0; i < sections.size(); ++i)
        if (!sections[i].macroSection)
            return static_cast<int>(i);
    return -1;
}

int CThread::CopySection(CCirSection& destination, const CCirSection& source, int withPages, int resetNodeTable)
{
    try {
        destination.name = source.name;
        destination.enabled = source.enabled;
        destination.macroSection = source.macroSection;
        destination.macroName = source.macroName;
        if (withPages) {
            destination.pages.clear();
            destination.pages.reserve(source.pages.size());
            for (const CCirPage& page : source.pages) {
                CCirPage copy;
                copy.name = page.name;
                copy.kind = page.kind;
                copy.exists = page.exists;
                copy.switchedOff = page.switchedOff;
                copy.textStyle = page.textStyle;
                destination.pages.push_back(std::move(copy));
            }
        }
        if (resetNodeTable)
            destination.nodeDisplay.clear();
        else
            destination.nodeDisplay = source.nodeDisplay;
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}

void CThread::ShareTextPages(CCirSection& destination, const CCirSection& source)
{
    for (size_t p = 0; p < source.pages.size() && p < destination.pages.size(); ++p)
        if (source.pages[p].kind == kPageText || source.pages[p].kind == kPageInfo)
            destination.pages[p].text = source.pages[p].text;
}

void CThread::DetachSharedPages()
{
    for (CCirSection& section : sections)
        for (CCirPage& page : section.pages)
            if (page.kind == kPageText || page.kind == kPageInfo)
                page.text = nullptr;
}

void CThread::FreeSections()
{
    if (slotIndex != 0)
        DetachSharedPages();
    sections.clear();
    defineTables.clear();
    arrayItems.clear();
}

const char* CThread::GetSectionName(int section) const
{
    if (section < 0 || static_cast<size_t>(section) >= sections.size())
        return "";
    return sections[static_cast<size_t>(section)].name.c_str();
}

void CThread::SetOrigin(const char* name)
{
    originTag = SourceFileIndex(name ? name : "");
    for (CLinkNode* node = objectList.head; node; node = node->next)
        ObjectOfNode(node)->originTag = originTag;
    for (CLinkNode* node = gridTextList.head; node; node = node->next)
        GridTextOfNode(node)->originTag = originTag;
}

// ---- the run's name and the copy of the main run ----

void CThread::SetRunName()
{
    const CG2DDoc* analysis = GetAnalysisDoc();
    const CCTDoc* circuit = analysis && analysis->circuitDocument ? analysis->circuitDocument : circuitDocument;
    const std::string file = circuit ? FileNameOf(circuit->path) : std::string();
    const std::string analysisName = analysis ? analysis->analysisName : std::string();
    runName = file + "_" + analysisName + "_" + std::to_string(slotIndex);
}

int CThread::InitFromMain(CThread& main)
{
    if (circuitDocument)
        SetOrigin(circuitDocument->path.c_str());
    SetRunName();
    spiceDialect = main.spiceDialect;
    FreeSections();
    FreeCircuitRecords();

    if (ResizeSections(main.SectionCount()) != kStatusOk) {
        sections.clear();
        errorStatus = kStatusOutOfMemory;
        return kStatusOutOfMemory;
    }
    for (size_t i = 0; i < sections.size(); ++i) {
        const CCirSection& source = main.sections[i];
        const int status = CopySection(sections[i], source, 1, 1);
        if (status != kStatusOk) {
            errorStatus = status;
            return status;
        }
        // Text and info pages share the main run's text.
        ShareTextPages(sections[i], source);
    }
    if (documentKind != kDocSchematic)
        return kStatusOk;

    // A copy stops at the first record that cannot be made: a later success must not hide it.
    for (CLinkNode* node = main.objectList.head; node; node = node->next) {
        const CCirRecord* object = ObjectOfNode(node);
        if (object->level != 1 || object->pagePlacement != kPlacedOnSchematicPage)
            continue;
        if (object->kind == kObjGraphic && object->graphicKind != kGraphicKeptOnCopy)
            continue;
        CCirRecord* copy = CreateObjectOfSize(object->kind);
        if (!copy) {
            errorStatus = kStatusOutOfMemory;
            return kStatusOutOfMemory;
        }
        copy->CopyFrom(*object);
        copy->RemoveTempAttrs();
    }
    for (CLinkNode* node = main.gridTextList.head; node; node = node->next) {
        const CCirText* text = GridTextOfNode(node);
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
    paneLayout = 4;
    fixupRecords.nodeSize = static_cast<int32_t>(sizeof(CLinkNode));
}

CCirThread::~CCirThread()
{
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
    if (editSection >= 0 && static_cast<size_t>(editSection) < sections.size()) {
        const CCirSection& section = sections[static_cast<size_t>(editSection)];
        if (editPage >= 0 && static_cast<size_t>(editPage) < section.pages.size())
            text->style = section.pages[static_cast<size_t>(editPage)].textStyle;
    }
    text->section = editSection;
    text->page = editPage;
    return text;
}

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
    paneLayout = 1;
}
