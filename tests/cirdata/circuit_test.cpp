// The circuit as data: its copy, its snapshot and swap, and the lookups of its sections and pages.
#include "cirdata/circuit.h"
#include "cirdata/object_file_data.h"
#include "cirdata/shown_value.h"
#include "support/attr_kinds.h"
#include "support/list_records.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>

namespace {

// One page of the list handed to AddSection, in page order. The name is a bare pointer, so it must
// stay valid until AddSection has passed it to SetKind; the tests give literals.
struct PageDesc {
    const char* name;
    int kind;
};

// Appends a section of the type with the pages given; its index.
int AddSection(CCircuit& circuit, const char* name, int type, std::initializer_list<PageDesc> pages)
{
    // The count before the resize is the new section's index: 0 in an empty circuit, 1 for the
    // next call, so tests can address sections in the order they added them.
    const int index = circuit.SectionCount();
    EXPECT_EQ(circuit.ResizeSections(index + 1), 0);
    // The element exists only once ResizeSections has run, so the reference is taken after it.
    CCirSection& section = circuit.sections[static_cast<size_t>(index)];
    section.name = name;
    section.SetType(type);
    EXPECT_EQ(circuit.ResizePages(index, static_cast<int>(pages.size())), 0);
    int page = 0;
    for (const PageDesc& desc : pages)
        section.pages[static_cast<size_t>(page++)].SetKind(desc.kind, desc.name);
    return index;
}

// Appends an object whose part name is its one attribute. The circuit's list holds the record; the
// pointer returned lets a test set further fields and is good only until the record is deleted or
// its circuit's records are freed.
CCirRecord* AddObject(CCircuit& circuit, int kind, const char* part)
{
    CCirRecord* object = AddListRecord<CCirRecord>(circuit.objectList);
    object->kind = kind;
    object->attributes = {{.id = kAttrPart, .name = {}, .value = part, .placement = {}}};
    return object;
}

// A schematic circuit: a main section with a drawing page, a text page "Text" and an info page,
// one object and one grid text.
CCircuit SmallSchematic()
{
    CCircuit circuit;
    circuit.documentKind = kDocSchematic;
    AddSection(circuit, "Main", kSectionMain, {{"Page 1", kPageSchematic}, {"Text", kPageText}, {"Info", kPageInfo}});
    // Page 1 has a text to edit because SetKind made it a text page; a drawing page's text pointer
    // is null.
    circuit.sections[0].pages[1].text->Edit() = ".PARAM A=1";
    AddObject(circuit, kObjComponent, "R1");
    CCirText* label = AddListRecord<CCirText>(circuit.gridTextList);
    label->text = "OUT";
    return circuit;
}

} // namespace

// Objects and grid texts must be new records, while text and info pages must point at the same
// text object. The test proves both by changing the source after the copy and reading the copy
// again.
TEST(CircuitCopy, CopiesEveryRecordAndSharesThePageTexts)
{
    CCircuit circuit = SmallSchematic();
    const CCircuit copy(circuit);

    EXPECT_EQ(copy.documentKind, kDocSchematic);
    ASSERT_EQ(copy.objectList.count, 1);
    ASSERT_EQ(copy.gridTextList.count, 1);
    // Equal counts would also hold for a list that was merely shared; different head nodes show
    // that the records were duplicated.
    EXPECT_NE(copy.objectList.head, circuit.objectList.head);
    EXPECT_EQ(ObjectOfNode(copy.objectList.head)->GetAttrValue(CirAttr(kAttrPart)), "R1");
    EXPECT_EQ(GridTextOfNode(copy.gridTextList.head)->text, "OUT");
    ASSERT_EQ(copy.SectionCount(), 1);
    ASSERT_EQ(copy.GetPageCount(0), 3);
    // Text and info pages read the texts they were copied from, as run slots share them.
    EXPECT_EQ(copy.sections[0].pages[1].text, circuit.sections[0].pages[1].text);
    EXPECT_EQ(copy.sections[0].pages[2].text, circuit.sections[0].pages[2].text);
    EXPECT_EQ(copy.sections[0].pages[0].text, nullptr);
    // Edited through the source and read through the copy: the new text shows up only because both
    // pages hold the same text object.
    circuit.sections[0].pages[1].text->Edit() = ".PARAM A=2";
    EXPECT_EQ(copy.sections[0].pages[1].Text(), ".PARAM A=2");

    // The records are the copy's own: editing or freeing the circuit leaves them.
    ObjectOfNode(circuit.objectList.head)->PutAttr(CirAttr(kAttrPart), "R2");
    // Freed before the last reads, so a copy that still pointed at the source's nodes would read
    // freed memory here.
    circuit.FreeCircuitRecords();
    EXPECT_EQ(circuit.objectList.count, 0);
    EXPECT_EQ(ObjectOfNode(copy.objectList.head)->GetAttrValue(CirAttr(kAttrPart)), "R1");
    EXPECT_EQ(GridTextOfNode(copy.gridTextList.head)->text, "OUT");
}

// What only a drawn object holds (a bus's data, the run display, the file data) shares one block
// of the record; a copy takes all of it, its bus data its own, its run display and file data shared
// until one side sets others; a record that holds none of it reads the defaults.
TEST(CircuitCopy, ACopyTakesTheBusDataRunDisplayAndFileData)
{
    CCircuit circuit;
    CCirRecord* bus = AddObject(circuit, kObjBus, "B1");
    const CCirRecord* plain = AddObject(circuit, kObjComponent, "R1");
    bus->EditBusData().number = 3;
    bus->EditBusData().members = {"D0", "D1"};
    // The object stays empty, since the checks compare which object is pointed to and not what it
    // holds.
    const auto shown = std::make_shared<CShownValues>();
    bus->EditRunDisplay().shownValues = shown;
    auto file = std::make_shared<CObjectFileData>();
    file->definitionName = "BUS";
    bus->EditFileData() = file;

    const CCircuit copy(circuit);
    CCirRecord* copied = ObjectOfNode(copy.objectList.head);
    const CCirRecord* copiedPlain = ObjectOfNode(copy.objectList.head->next);
    ASSERT_NE(copied, bus);
    EXPECT_EQ(copied->BusData().number, 3);
    EXPECT_EQ(copied->BusData().members, (std::vector<std::string>{"D0", "D1"}));
    EXPECT_EQ(copied->RunDisplay().shownValues, shown);
    EXPECT_EQ(copied->FileData().get(), file.get());
    EXPECT_EQ(copied->FileData()->definitionName, "BUS");

    // Each edit goes to the copy alone. The copy's members grow to D0, D1, D2 while the bus keeps
    // two, and clearing the copy's two pointers must leave the bus's pointers as they were.
    copied->EditBusData().members.push_back("D2");
    copied->EditRunDisplay().shownValues = nullptr;
    copied->EditFileData() = nullptr;
    EXPECT_EQ(bus->BusData().members.size(), 2u);
    EXPECT_EQ(bus->RunDisplay().shownValues, shown);
    EXPECT_EQ(bus->FileData().get(), file.get());

    // Both the plain object and its copy are checked, so copying must not give a record values
    // that its source lacks.
    for (const CCirRecord* record : {plain, copiedPlain}) {
        EXPECT_EQ(record->BusData().number, 0);
        EXPECT_TRUE(record->BusData().members.empty());
        EXPECT_EQ(record->RunDisplay().shownValues, nullptr);
        EXPECT_FALSE(record->FileData());
    }

    CCirRecord target;
    target.CopyFrom(*bus);
    EXPECT_EQ(target.BusData().number, 3);
    EXPECT_EQ(target.RunDisplay().shownValues, shown);
    EXPECT_EQ(target.FileData().get(), file.get());
    // The target now holds the bus's data, so copying from a record without any must clear it; a
    // copy that skipped what the source lacks would leave number at 3.
    target.CopyFrom(*plain);
    EXPECT_EQ(target.BusData().number, 0);
    EXPECT_EQ(target.RunDisplay().shownValues, nullptr);
    EXPECT_FALSE(target.FileData());
}

// The target starts with another document kind, another section and two objects, so anything left
// over would show: appending instead of replacing would give three objects and two sections.
TEST(CircuitCopy, AssigningReplacesTheRecordsAndSections)
{
    const CCircuit source = SmallSchematic();
    CCircuit target;
    target.documentKind = kDocText;
    AddSection(target, "Other", kSectionMacro, {{"", kPageSchematic}});
    AddObject(target, kObjWire, "");
    AddObject(target, kObjComponent, "C1");

    target = source;
    EXPECT_EQ(target.documentKind, kDocSchematic);
    ASSERT_EQ(target.objectList.count, 1);
    EXPECT_EQ(ObjectOfNode(target.objectList.head)->GetAttrValue(CirAttr(kAttrPart)), "R1");
    ASSERT_EQ(target.SectionCount(), 1);
    EXPECT_EQ(std::string(target.GetSectionName(0)), "Main");
    EXPECT_EQ(target.sections[0].pages[1].text, source.sections[0].pages[1].text);
}

// Section 0 is a macro and section 1 the main one, so an answer of 0 or 1 tells which rule chose
// it. Names match without regard to case, and the second argument of FindSection says whether main
// sections are searched too.
TEST(CircuitLookups, SectionsByNameAndTheRunSection)
{
    CCircuit circuit;
    circuit.documentKind = kDocSchematic;
    AddSection(circuit, "Amp", kSectionMacro, {{"", kPageSchematic}});
    AddSection(circuit, "Main", kSectionMain, {{"", kPageSchematic}});
    EXPECT_EQ(circuit.FindSection("amp", false), 0);
    EXPECT_EQ(circuit.FindSection("MAIN", false), -1) << "main sections take no part";
    EXPECT_EQ(circuit.FindSection("MAIN", true), 1);
    EXPECT_TRUE(circuit.SectionNameExists("main"));
    EXPECT_EQ(circuit.FindMainSection(), 1);
    EXPECT_EQ(circuit.RunSectionOf(0), 0);
    EXPECT_EQ(circuit.RunSectionOf(-1), 1) << "no chosen section: the first main section";
    // An index past the last section falls back to the main section just as -1 does.
    EXPECT_EQ(circuit.RunSectionOf(7), 1);
    EXPECT_EQ(circuit.GetSection(2), nullptr);
    EXPECT_EQ(std::string(circuit.GetSectionName(2)), "");
    // The circuit's own AddSection, unlike the helper above, takes only a name: it returns the new
    // index and makes a macro section without pages.
    EXPECT_EQ(circuit.AddSection("Filter"), 2);
    EXPECT_EQ(circuit.sections[2].Type(), kSectionMacro);
    EXPECT_EQ(circuit.GetPageCount(2), 0);
}

// Two text pages stand between a drawing page and an info page, so a lookup by name, one by kind
// and one that falls back to the first text page can be told apart by their index.
TEST(CircuitLookups, PagesByNameAndKind)
{
    CCircuit circuit;
    circuit.documentKind = kDocSchematic;
    AddSection(circuit, "Main", kSectionMain,
               {{"Page 1", kPageSchematic}, {"Notes", kPageText}, {"Subckt", kPageText}, {"Info", kPageInfo}});
    EXPECT_EQ(circuit.FindSchematicPage(0), 0);
    EXPECT_EQ(circuit.FindTextPage(0), 1);
    EXPECT_EQ(circuit.CountTextPages(0), 2);
    EXPECT_EQ(circuit.CountSchematicPages(0), 1);
    EXPECT_EQ(circuit.FindPage(0, "Subckt"), 2);
    EXPECT_EQ(circuit.FindPage(0, "subckt"), -1) << "case counts";
    EXPECT_EQ(circuit.FindTextAreaPage(0), 1) << "no page \"Text\": the first text page";
    EXPECT_EQ(circuit.FindModelsPage(0), 1);
    EXPECT_EQ(circuit.FindSubcktPage(0), 2);

    // The section remembers its text page and its drawing page separately: remembering page 0
    // afterwards does not displace text page 2.
    circuit.RememberPage(0, 2);
    circuit.RememberPage(0, 0);
    EXPECT_EQ(circuit.GetSectionTextPage(0), 2);
    EXPECT_EQ(circuit.GetDrawPageIndex(0), 0);
    circuit.sections[0].schematicPage = 3;   // the info page is no drawing page
    EXPECT_EQ(circuit.GetDrawPageIndex(0), 0);

    // A text circuit's text page is its first page whatever its name.
    circuit.documentKind = kDocText;
    EXPECT_EQ(circuit.FindTextPage(0), 0);
    EXPECT_EQ(circuit.FindPage(0, "Anything"), 0);
}

// The style 7 is set on page 1 alone and the part is placed there, so getting 7 shows that the
// style comes from the object's own page.
TEST(CircuitAttributes, ANewAttributeTakesThePageStyleInASchematicOnly)
{
    CCircuit circuit;
    circuit.documentKind = kDocSchematic;
    AddSection(circuit, "Main", kSectionMain, {{"", kPageSchematic}, {"", kPageSchematic}});
    circuit.sections[0].pages[1].attrTextStyle = 7;
    CCirRecord* part = AddObject(circuit, kObjComponent, "R1");
    part->page = 1;
    EXPECT_EQ(circuit.SetObjectAttr(part, CirAttr(kAttrValue), "1k", true)->Place().textStyle, 7);

    circuit.documentKind = kDocText;
    // Another attribute is used because the value attribute already exists by now. The page still
    // has style 7, so only the document kind accounts for the default style.
    EXPECT_EQ(circuit.SetObjectAttr(part, CirAttr(kAttrModel), "RMOD", true)->Place().textStyle,
              DefaultAttrTextStyle);
    EXPECT_EQ(part->GetAttrValue(CirAttr(kAttrValue)), "1k");
}

TEST(CircuitSnapshot, KeepsTheDrawnObjectsAndTheTextsThatHoldATextWithPageTextsOfItsOwn)
{
    CCircuit live;
    live.documentKind = kDocSchematic;
    AddSection(live, "Main", kSectionMain, {{"", kPageSchematic}, {"Text", kPageText}});
    live.sections[0].pages[1].text->Edit() = ".TRAN 1u";
    AddObject(live, kObjComponent, "R1");
    AddObject(live, kObjComponent, "X1.R1")->level = 2;
    AddObject(live, kObjComponent, "V$1")->madeByNetlist = true;
    AddObject(live, kObjWire, "");
    AddListRecord<CCirText>(live.gridTextList)->text = "IN";
    AddListRecord<CCirText>(live.gridTextList)->text = "";
    // Ids are given in list order from 1: R1 gets 1, X1.R1 gets 2, V$1 gets 3 and the wire 4,
    // which leaves 5 as the next. The snapshot then leaves out 2, for its level, and 3, as made by
    // the netlist.
    live.StampObjectIds();
    EXPECT_EQ(live.nextObjectId, 5);

    CCircuit snapshot;
    snapshot.CopySnapshotOf(live);
    EXPECT_EQ(snapshot.objectList.count, 2) << "the drawn component and the wire";
    EXPECT_EQ(snapshot.gridTextList.count, 1) << "an empty grid text is left out";
    ASSERT_NE(snapshot.FindObject(1), nullptr);
    EXPECT_EQ(snapshot.FindObject(1)->GetAttrValue(CirAttr(kAttrPart)), "R1");
    EXPECT_EQ(snapshot.FindObject(2), nullptr);
    EXPECT_NE(snapshot.FindObject(4), nullptr) << "copies keep their ids";
    EXPECT_EQ(snapshot.nextObjectId, 5);
    // Unlike a plain copy, a snapshot must not follow later edits of the live page texts.
    live.sections[0].pages[1].text->Edit() = "changed";
    EXPECT_EQ(snapshot.sections[0].pages[1].Text(), ".TRAN 1u") << "its page text is its own";

    // Both heads are noted before the swap, so that the checks can tell exchanged lists from
    // copied records.
    CLinkNode* liveHead = live.objectList.head;
    CLinkNode* snapshotHead = snapshot.objectList.head;
    live.Swap(snapshot);
    EXPECT_EQ(live.objectList.head, snapshotHead) << "a swap moves no record";
    EXPECT_EQ(snapshot.objectList.head, liveHead);
    EXPECT_EQ(live.objectList.count, 2);
    EXPECT_EQ(snapshot.objectList.count, 4);
    EXPECT_EQ(snapshot.gridTextList.count, 2);
    EXPECT_EQ(live.sections[0].pages[1].Text(), ".TRAN 1u");
    EXPECT_EQ(snapshot.sections[0].pages[1].Text(), "changed");
    // An id of 0 counts as none. The wire had 4, but stamping takes the next unused number, 5, and
    // does not give 4 out again.
    live.FindObject(4)->objectId = 0;
    live.StampObjectIds();
    ASSERT_NE(live.objectList.tail, nullptr);
    EXPECT_EQ(ObjectOfNode(live.objectList.tail)->objectId, 5) << "an object without an id gets the next one";
}

// The circuit's objects are cut one after another from chunks of its object list: an element block
// takes its own size, without a heap block's head.
TEST(CircuitRecords, ObjectsLieOneAfterAnother)
{
    CCircuit circuit;
    CCirRecord* first = AddObject(circuit, kObjComponent, "R1");
    CCirRecord* second = AddObject(circuit, kObjComponent, "R2");
    // The record size rounded up to a multiple of the node alignment; with an alignment of 8, a
    // size of 100 would give (100 + 7) / 8 * 8 = 104.
    const auto step = static_cast<ptrdiff_t>((ListRecordSize<CCirRecord>() + alignof(CLinkNode) - 1) / alignof(CLinkNode) * alignof(CLinkNode));
    // The difference is taken between char pointers so that it counts bytes. It equals the step
    // only when the two objects are added directly after each other.
    EXPECT_EQ(reinterpret_cast<char*>(second) - reinterpret_cast<char*>(first), step);
}

// Records deleted one by one, swapped into another circuit, copied, assigned and snapshot: every
// one is readable while its list holds it, after the circuit that made it has gone, and freed once
// (the address and leak sanitizers check the test).
TEST(CircuitRecords, RecordsOutliveTheCircuitThatMadeThem)
{
    // Held by pointer so that the maker can be destroyed in the middle of the test.
    auto maker = std::make_unique<CCircuit>();
    maker->documentKind = kDocSchematic;
    AddObject(*maker, kObjComponent, "R1");
    AddObject(*maker, kObjComponent, "R2")->madeByNetlist = true;
    AddObject(*maker, kObjComponent, "R3");
    // Removes R2 from between its neighbours, so the list must link R1 to R3.
    maker->objectList.Delete(maker->objectList.head->next);
    CCircuit kept;
    AddObject(kept, kObjWire, "W1");
    // From here the maker holds only W1, and kept holds R1 and R3, which it did not make.
    // Resetting the maker must free W1 alone, so the storage of the records has to go with the
    // list.
    kept.Swap(*maker);
    EXPECT_EQ(ObjectOfNode(maker->objectList.head)->GetAttrValue(CirAttr(kAttrPart)), "W1");
    maker.reset();

    // Joins the part names in list order, a space after each, so one comparison checks content,
    // order and count.
    auto parts = [](const CCircuit& circuit) {
        std::string names;
        for (CLinkNode* node = circuit.objectList.head; node; node = node->next)
            names += ObjectOfNode(node)->GetAttrValue(CirAttr(kAttrPart)) + " ";
        return names;
    };
    EXPECT_EQ(parts(kept), "R1 R3 ");
    CCircuit copy(kept);
    CCircuit assigned;
    AddObject(assigned, kObjWire, "W2");
    assigned = kept;
    CCircuit snapshot;
    snapshot.CopySnapshotOf(kept);
    // Deleting the head and adding R4 changes kept alone; the copy, the assigned circuit and the
    // snapshot are read only after kept has been emptied, so each must own its records.
    kept.objectList.Delete(kept.objectList.head);
    AddObject(kept, kObjComponent, "R4");
    EXPECT_EQ(parts(kept), "R3 R4 ");
    kept.FreeCircuitRecords();
    EXPECT_EQ(parts(copy), "R1 R3 ");
    EXPECT_EQ(parts(assigned), "R1 R3 ");
    EXPECT_EQ(parts(snapshot), "R1 R3 ");
}
