/*
 * Checks the run object from its fresh state through copying and destruction. MakeSection and Fill
 * give a main run sections, objects and grid texts; the copy tests then take slot 0 and slot 1
 * from one document, call InitFromMain on the second with the first, and compare the two. Fill has
 * to come before InitFromMain, since the copy shows the main run as it is at that moment. Slot 0
 * works on the document's own circuit, while page texts are shared handles, so several tests ask
 * who still holds what once a slot is gone. The tick count and allocation hooks are process-wide
 * and are set back to null by the test that uses them.
 */
#include "circuit/circuit_doc.h"
#include "cirdata/circuit_records.h"
#include "models/model_record.h"
#include "netlist/run_object.h"
#include "support/source_files.h"
#include "platform/tick_count.h"
#include "plots/g2d_doc.h"
#include "support/allocation.h"
#include "support/list_records.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Section with pages of the given kinds; text and info pages get a text of their own.
CCirSection MakeSection(const std::string& name, std::vector<int> pageKinds, bool macro = false)
{
    CCirSection section;
    section.name = name;
    section.macroSection = macro;
    // A non-empty list, so that a copy shows whether it was carried over: CopySection keeps it
    // when both flags are 0 and leaves it empty when both are 1.
    section.nodeDisplay = {1, 2, 3};
    int n = 0;
    for (int kind : pageKinds) {
        CCirPage page;
        page.name = name + "-page" + std::to_string(n++);
        page.kind = kind;
        // The name above has already raised n, so the first page is "Main-page0" with style 11 and
        // the second "Main-page1" with style 12. Pages of one section therefore differ in style.
        page.textStyle = 10 + n;
        if (kind == kPageText || kind == kPageInfo)
            page.text = std::make_shared<CPageText>(CPageText{"* text of " + page.name + "\r\n", 0});
        section.pages.push_back(std::move(page));
    }
    return section;
}

// The records in list order, which for Fill is the order of creation; the tests index the result
// on that ground. The pointers stay the run's own and are good only while it keeps the records.
std::vector<CCirRecord*> Objects(CThread& run)
{
    std::vector<CCirRecord*> out;
    for (CLinkNode* node = run.Circuit().objectList.head; node; node = node->next)
        out.push_back(ObjectOfNode(node));
    return out;
}

// The same walk over the list of grid texts, which is kept apart from the objects.
std::vector<CCirText*> GridTexts(CThread& run)
{
    std::vector<CCirText*> out;
    for (CLinkNode* node = run.Circuit().gridTextList.head; node; node = node->next)
        out.push_back(GridTextOfNode(node));
    return out;
}

TEST(RunObject, AFreshRunObjectOfEveryClass)
{
    struct Case {
        const char* name;
        // A factory instead of an object, so that the loop builds a new run for each case and
        // destroys it, through a CThread pointer, before the next one.
        std::function<std::unique_ptr<CThread>()> make;
        int paneLayout;
    };
    // Only the pane layout depends on the class; the other expectations in the loop hold for the
    // three alike.
    const Case cases[] = {
        {"bare", [] { return std::make_unique<CThread>(); }, 0},
        {"schematic", [] { return std::make_unique<CCirThread>(); }, 4},
        {"text", [] { return std::make_unique<CTextThread>(); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CThread> run = c.make();
        EXPECT_EQ(run->documentKind, -1);
        EXPECT_EQ(run->runNumber, -1);
        EXPECT_EQ(run->slotIndex, 0);
        EXPECT_EQ(run->originTag, -1);
        EXPECT_EQ(run->runSection, -1);
        EXPECT_DOUBLE_EQ(run->temperature, 25.0);
        EXPECT_EQ(run->errorStatus, 0);
        EXPECT_EQ(run->View().paneLayout, c.paneLayout);
        EXPECT_EQ(run->circuitDocument, nullptr);
        EXPECT_EQ(run->analysisDocument, nullptr);
        EXPECT_EQ(run->realSolution, nullptr);
        EXPECT_EQ(run->Circuit().SectionCount(), 0);
        EXPECT_EQ(run->deviceFamilies.loadOrderCount, 67);
        // Each header must point back to the very run that holds it. The assertion ends the test
        // at the first wrong owner, so a broken table is reported once and not for header after
        // header.
        for (CDeviceHeader* header : run->deviceFamilies)
            ASSERT_EQ(header->owner, run.get());
        ASSERT_EQ(std::size(run->modelLists), 113u);
        for (const auto& list : run->modelLists)
            ASSERT_TRUE(list.empty());
        for (int32_t counter : run->statisticsCounters)
            EXPECT_EQ(counter, 0);
        EXPECT_EQ(run->runStarted, 0);
    }
}

TEST(RunObject, AFreshRunIsSeededFromTheTickCount)
{
    // The seed is taken while the run is constructed, so the fixed tick count must be in place
    // before the next line and can be dropped right after it.
    TickCountSource = [] { return 777u; };
    CTextThread run;
    TickCountSource = nullptr;
    EXPECT_EQ(run.random.seed, 777);
    // The first draw, worked through: 777 * 214013 + 2531011 = 168819112, shifted right by 16
    // gives 2575, which the mask leaves as it is; divided by 32767 that is about 0.0786.
    EXPECT_DOUBLE_EQ(run.Random(), static_cast<double>(((777u * 214013u + 2531011u) >> 16) & 0x7fff) / 32767.0);
}

// Each delete goes through a different base class, which the language allows only where that base
// has a virtual destructor. Nothing is compared: the test fails by a crash or by what the leak
// checker finds.
TEST(RunObject, DeletingThroughAnyPartDestroysTheWholeRun)
{
    // Under the leak checker: the model lists and circuit records of the run must go too.
    auto fill = [](CThread* run) {
        // One object, one grid text, one named model and two sections, so that a part of the run
        // whose destructor is left out has something to leak.
        run->CreateObjectOfSize(kObjComponent);
        run->CreateText();
        run->modelLists[0].push_back(std::make_unique<CModel>(0));
        run->modelLists[0].back()->name = "D1N4148";
        run->Circuit().ResizeSections(2);
    };
    CThread* a = new CCirThread;
    fill(a);
    delete static_cast<CGraphArrays*>(a);
    CThread* b = new CTextThread;
    fill(b);
    delete static_cast<CRunStatistics*>(b);
    CThread* c = new CCirThread;
    fill(c);
    delete static_cast<CRunAnalysisState*>(c);
}

TEST(RunObject, NewRecordsCarryTheRunsOriginTagAndDefaults)
{
    CTextThread run;
    // The origin is set before the records are made, because a record takes the run's tag at its
    // creation.
    run.SetOrigin("circuits/amp.cir");
    const int tag = SourceFileIndex("circuits/amp.cir");
    EXPECT_EQ(run.originTag, tag);

    CCirRecord* wire = run.CreateObjectOfSize(kObjWire);
    CCirText* text = run.CreateText();
    ASSERT_NE(wire, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(wire->kind, kObjWire);
    EXPECT_EQ(wire->originTag, tag);
    EXPECT_EQ(text->originTag, tag);
    // A grid text starts with both placements at 1. InitFromMain copies such a text, and Fill sets
    // placement2 to 0 to get one that stays behind.
    EXPECT_EQ(text->placement1, 1);
    EXPECT_EQ(text->placement2, 1);
    // The list keeps its default record size.
    EXPECT_EQ(run.Circuit().objectList.nodeSize, ObjectSizeTable[kObjComponent]);
    // One and not two: the wire is counted here, the grid text in its own list.
    EXPECT_EQ(run.Circuit().objectList.count, 1);

    // A new origin is stamped on what exists.
    run.SetOrigin("other.cir");
    EXPECT_EQ(wire->originTag, SourceFileIndex("other.cir"));
    EXPECT_EQ(text->originTag, SourceFileIndex("other.cir"));
}

TEST(RunObject, SchematicRunGivesNewGridTextsTheStyleOfTheEditedPage)
{
    CCirThread run;
    run.Circuit().sections.push_back(MakeSection("Main", {kPageSchematic, kPageSchematic}));
    run.View().editSection = 0;
    // The edited page is chosen before the text is made, since the text takes its style and page
    // number from it. MakeSection gives page 0 style 11 and page 1 style 12, so a run that went by
    // the first page would be caught.
    run.View().editPage = 1;
    CCirText* text = run.CreateText();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->style, run.Circuit().sections[0].pages[1].textStyle);
    EXPECT_EQ(text->page, 1);
    EXPECT_EQ(run.CreateObjectOfSize(7), nullptr);   // no creator for an unknown kind
    // A known kind still works after the refused one.
    EXPECT_NE(run.CreateObjectOfSize(kObjBus), nullptr);
}

TEST(RunObject, SectionsAndTheirNames)
{
    CThread run;
    EXPECT_EQ(run.Circuit().FindMainSection(), -1);
    ASSERT_EQ(run.Circuit().ResizeSections(3), kStatusOk);
    // A macro section stands first, so FindMainSection cannot pass by returning index 0. Section 2
    // stays as ResizeSections made it.
    run.Circuit().sections[0] = MakeSection("Macro1", {kPageSchematic}, true);
    run.Circuit().sections[1] = MakeSection("Main", {kPageText});
    EXPECT_EQ(run.Circuit().FindMainSection(), 1);
    EXPECT_STREQ(run.Circuit().GetSectionName(1), "Main");
    // One past the last of the three sections, and -1 below: a bad index gives an empty string and
    // not a null pointer, which EXPECT_STREQ would tell apart.
    EXPECT_STREQ(run.Circuit().GetSectionName(3), "");
    EXPECT_STREQ(run.Circuit().GetSectionName(-1), "");
    EXPECT_STREQ(run.Circuit().sections[1].GetPageName(0), "Main-page0");
    EXPECT_STREQ(run.Circuit().sections[1].GetPageName(1), "");

    CCirSection copy;
    // A value the source does not have, so the copy has to replace it and cannot just leave it.
    copy.nodeDisplay = {9};
    ASSERT_EQ(CCircuit::CopySection(copy, run.Circuit().sections[1], 0, 0), kStatusOk);
    EXPECT_EQ(copy.name, "Main");
    EXPECT_TRUE(copy.pages.empty());
    EXPECT_EQ(copy.nodeDisplay, run.Circuit().sections[1].nodeDisplay);
    // With both flags at 1 the pages come along and nodeDisplay is emptied, the reverse of the
    // call above with both at 0.
    ASSERT_EQ(CCircuit::CopySection(copy, run.Circuit().sections[1], 1, 1), kStatusOk);
    ASSERT_EQ(copy.pages.size(), 1u);
    EXPECT_EQ(copy.pages[0].text, nullptr);   // a page's text is not copied with the page
    EXPECT_TRUE(copy.nodeDisplay.empty());
}

// Nothing is filled beforehand: a test calls Fill on slot 0 when it wants content, and the test of
// a main run without sections leaves it out.
class InitFromMainTest : public ::testing::Test {
protected:
    // A main run with two sections and, on a schematic, objects and grid texts of every sort.
    void Fill(CThread& main)
    {
        main.spiceDialect = 19604;
        main.Circuit().sections.push_back(MakeSection("Main", {kPageSchematic, kPageText, kPageInfo}));
        main.Circuit().sections.push_back(MakeSection("Sub", {kPageText}, true));
        // Gives back the record so that the caller can add to it, as is done for the bus. Level,
        // placement and graphic kind are what decides whether InitFromMain takes the object.
        auto add = [&](int kind, int level, int placement, int graphicKind = 0) {
            CCirRecord* object = main.CreateObjectOfSize(kind);
            object->level = level;
            object->pagePlacement = placement;
            object->graphicKind = graphicKind;
            // Two attributes on every object, one of them flagged temporary: the copy must come
            // out with one while the main run keeps both.
            object->attributes = {{.id = kAttrPart, .name = {}, .value = "R1", .placement = {}},
                                  {.flags = kAttrTemporary, .name = "$.P X", .value = "1", .placement = {}}};
            return object;
        };
        // Of the six objects the first, fifth and sixth are copied, so in the extra run they stand
        // at 0, 1 and 2. An object must be at level 1, placed on a schematic page and no picture.
        add(kObjComponent, 1, kPlacedOnSchematicPage);                  // copied
        add(kObjComponent, 2, kPlacedOnSchematicPage);                  // deeper level
        add(kObjWire, 1, 0);                                            // not on a schematic page
        add(kObjGraphic, 1, kPlacedOnSchematicPage, kGraphicPicture);   // pictures stay behind
        add(kObjGraphic, 1, kPlacedOnSchematicPage, kGraphicKeptOnCopy); // copied
        CCirRecord* bus = add(kObjBus, 1, kPlacedOnSchematicPage);      // copied, with its lines
        bus->EditBusData().anchor = {96, 40};
        bus->EditBusData().members = {"D0", "D1"};
        bus->EditPinPoints() = {{80, 32}, {80, 48}};
        CCirText* kept = main.CreateText();
        kept->text = "VCC";
        CCirText* placed = main.CreateText();
        placed->text = "elsewhere";
        // This alone keeps the text back; placement1 still has its default of 1.
        placed->placement2 = 0;
    }
};

TEST_F(InitFromMainTest, AMainRunWithoutSectionsGivesACopyWithoutSections)
{
    CCTDoc doc(kDocText);
    CThread* main = doc.GetThread();
    CThread* extra = doc.GetRunThread(1);
    ASSERT_NE(extra, nullptr);
    // Left over from an earlier use, as it were: InitFromMain must empty the target even when the
    // main run has nothing to give, and must not treat that as an error.
    extra->Circuit().sections.push_back(MakeSection("Stale", {kPageSchematic}));
    EXPECT_EQ(extra->InitFromMain(*main), kStatusOk);
    EXPECT_EQ(extra->Circuit().SectionCount(), 0);
    EXPECT_EQ(extra->errorStatus, 0);
}

TEST_F(InitFromMainTest, ATextDocumentCopiesSectionsAndPagesButNoObjects)
{
    CCTDoc doc(kDocText);
    // Set before the copy, which derives two things from it: the origin tag from the whole path
    // and the run name from the file name.
    doc.path = "/work/circuits/filter.cir";
    CThread* main = doc.GetThread();
    Fill(*main);
    CThread* extra = doc.GetRunThread(1);
    ASSERT_EQ(extra->InitFromMain(*main), kStatusOk);

    EXPECT_EQ(extra->spiceDialect, 19604);
    EXPECT_EQ(extra->originTag, SourceFileIndex("/work/circuits/filter.cir"));
    // File name, analysis name and slot number joined by underscores. No analysis document is set,
    // so the middle part is empty and two underscores meet.
    EXPECT_EQ(extra->runName, "filter.cir__1");
    ASSERT_EQ(extra->Circuit().SectionCount(), 2);
    EXPECT_EQ(extra->Circuit().sections[1].name, "Sub");
    EXPECT_TRUE(extra->Circuit().sections[1].macroSection);
    ASSERT_EQ(extra->Circuit().sections[0].pages.size(), 3u);
    EXPECT_TRUE(extra->Circuit().sections[0].nodeDisplay.empty());
    // Text and info pages share the main run's texts.
    EXPECT_EQ(extra->Circuit().sections[0].pages[1].text, main->Circuit().sections[0].pages[1].text);
    EXPECT_EQ(extra->Circuit().sections[0].pages[2].text, main->Circuit().sections[0].pages[2].text);
    // Fill did put six objects and two grid texts into the main run; it is the document's kind
    // that keeps them out of the copy.
    EXPECT_EQ(extra->Circuit().objectList.count, 0);
    EXPECT_EQ(extra->Circuit().gridTextList.count, 0);
}

TEST_F(InitFromMainTest, ASchematicCopiesThePlacedObjectsWithoutTemporaryAttributes)
{
    CCTDoc doc(kDocSchematic);
    CThread* main = doc.GetThread();
    Fill(*main);
    CThread* extra = doc.GetRunThread(1);
    ASSERT_EQ(extra->InitFromMain(*main), kStatusOk);

    const std::vector<CCirRecord*> copies = Objects(*extra);
    ASSERT_EQ(copies.size(), 3u);
    EXPECT_EQ(copies[0]->kind, kObjComponent);
    EXPECT_EQ(copies[1]->kind, kObjGraphic);
    EXPECT_EQ(copies[1]->graphicKind, kGraphicKeptOnCopy);
    EXPECT_EQ(copies[2]->kind, kObjBus);
    ASSERT_EQ(copies[0]->attributes.size(), 1u);
    EXPECT_EQ(copies[0]->GetAttrValue(CirAttr(kAttrPart)), "R1");
    EXPECT_EQ(copies[2]->attributes.size(), 1u);
    // A bus keeps its lines and its end, so that the extra run joins the same nets.
    EXPECT_EQ(copies[2]->BusData().members, (std::vector<std::string>{"D0", "D1"}));
    EXPECT_EQ(copies[2]->BusData().anchor.x, 96);
    EXPECT_EQ(copies[2]->BusData().anchor.y, 40);
    EXPECT_EQ(copies[2]->PinPoints().size(), 2u);
    // The main run's records are untouched.
    EXPECT_EQ(Objects(*main)[0]->attributes.size(), 2u);

    const std::vector<CCirText*> texts = GridTexts(*extra);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, "VCC");
}

TEST_F(InitFromMainTest, SlotZeroWorksOnTheDocumentsCircuitAndAnExtraSlotOnACopyOfItsOwn)
{
    CCTDoc doc(kDocSchematic);
    CThread* main = doc.GetThread();
    // Compared by address: slot 0 has no circuit of its own but works on the document's, so a
    // change through either is seen in both.
    EXPECT_EQ(&main->Circuit(), &doc.circuit);
    EXPECT_EQ(doc.circuit.documentKind, kDocSchematic);
    EXPECT_EQ(&main->View(), &doc.circuitView);
    EXPECT_EQ(doc.circuitView.paneLayout, 4);
    Fill(*main);
    CThread* extra = doc.GetRunThread(1);
    ASSERT_EQ(extra->InitFromMain(*main), kStatusOk);
    EXPECT_NE(&extra->Circuit(), &doc.circuit);
    EXPECT_NE(&extra->View(), &doc.circuitView);
    EXPECT_EQ(extra->Circuit().documentKind, kDocSchematic);
    EXPECT_EQ(extra->Circuit().SectionCount(), doc.circuit.SectionCount());
    // Different first nodes show that the records themselves were copied, not just the list that
    // leads to them.
    EXPECT_NE(extra->Circuit().objectList.head, doc.circuit.objectList.head);

    // Dropping the extra slot leaves the document's circuit; the document's slot 0 empties it as it
    // goes.
    const int objects = doc.circuit.objectList.count;
    doc.DeleteSlot(1);
    EXPECT_EQ(doc.circuit.objectList.count, objects);
    doc.DeleteThreads();
    EXPECT_EQ(doc.circuit.objectList.count, 0);
    EXPECT_EQ(doc.circuit.SectionCount(), 0);
}

TEST_F(InitFromMainTest, DestroyingAnExtraRunLeavesTheSharedPageTexts)
{
    CCTDoc doc(kDocText);
    CThread* main = doc.GetThread();
    Fill(*main);
    // The test's own handle keeps the text alive whatever the slots do, so the checks after
    // DeleteSlot never read freed memory and the count can be compared.
    const CPageTextHandle shared = main->Circuit().sections[0].pages[1].text;
    const CPageText* text = shared.get();
    ASSERT_EQ(doc.GetRunThread(1)->InitFromMain(*main), kStatusOk);
    ASSERT_EQ(shared.use_count(), 3);   // the test, slot 0 and slot 1
    doc.DeleteSlot(1);
    EXPECT_EQ(shared.use_count(), 2);
    EXPECT_EQ(main->Circuit().sections[0].pages[1].text.get(), text);
    EXPECT_EQ(text->Text(), "* text of Main-page1\r\n");

    // Before it frees its sections an extra run lets go of the texts without touching them.
    CThread* extra = doc.GetRunThread(1);
    ASSERT_EQ(extra->InitFromMain(*main), kStatusOk);
    // Only the extra run's handles are dropped; the main run's page must still find its text
    // afterwards.
    extra->Circuit().DetachSharedPages();
    EXPECT_EQ(extra->Circuit().sections[0].pages[1].text, nullptr);
    EXPECT_EQ(extra->Circuit().sections[0].pages[2].text, nullptr);
    EXPECT_EQ(main->Circuit().sections[0].pages[2].text->Edit(), "* text of Main-page2\r\n");
}

TEST_F(InitFromMainTest, OutOfMemoryWhileCopyingAnObjectIsTheRunsErrorStatus)
{
    CCTDoc doc(kDocSchematic);
    CThread* main = doc.GetThread();
    Fill(*main);
    CThread* extra = doc.GetRunThread(1);
    // Only the first object copy fails (the allocator asks twice: it retries once); the copies after
    // it must not hide the failure.
    static int objectAllocations;
    // Static, because the hook below captures nothing and could not reach a local variable.
    objectAllocations = 0;
    AllocationFailureInjector = [](size_t n) {
        // Requests are told apart by size, and the counter moves only for those of an object
        // record's size: the first and second fail, the third and later ones succeed.
        return n == static_cast<size_t>(ListRecordSize<CCirRecord>()) && ++objectAllocations <= 2;
    };
    const int status = extra->InitFromMain(*main);
    // Cleared before the checks, which may allocate themselves.
    AllocationFailureInjector = nullptr;
    AllocReserve();
    EXPECT_EQ(status, kStatusOutOfMemory);
    EXPECT_EQ(extra->errorStatus, kStatusOutOfMemory);
    // Neither the failed object nor those after it are left in the list.
    EXPECT_EQ(extra->Circuit().objectList.count, 0);
    EXPECT_EQ(extra->Circuit().SectionCount(), 2);   // the sections were copied before
}

TEST(RunObject, DestroyingARunThatBorrowsAnotherCircuitLeavesItsRecords)
{
    CCTDoc owner(kDocSchematic);
    CThread* circuit = owner.GetThread();
    CCirRecord* part = circuit->CreateObjectOfSize(kObjComponent);
    part->attributes = {{.id = kAttrPart, .name = {}, .value = "Q1", .placement = {}}};
    CCirText* label = circuit->CreateText();
    label->text = "OUT";

    {
        // The block ends the viewer's life before the owner's. The checks after it read the
        // owner's records, which would be gone if the viewer had freed them.
        CCTDoc viewer(kDocSchematic);
        // Marks the circuit as another's. The lists below then lead to the owner's nodes, and
        // destroying both runs must free those nodes only once.
        viewer.borrowedCircuit = 1;
        CThread* shown = viewer.GetThread();
        // The viewer's run shows the owner's records.
        shown->Circuit().objectList.head = circuit->Circuit().objectList.head;
        shown->Circuit().objectList.tail = circuit->Circuit().objectList.tail;
        shown->Circuit().objectList.count = circuit->Circuit().objectList.count;
        shown->Circuit().gridTextList.head = circuit->Circuit().gridTextList.head;
        shown->Circuit().gridTextList.tail = circuit->Circuit().gridTextList.tail;
        shown->Circuit().gridTextList.count = circuit->Circuit().gridTextList.count;
    }
    ASSERT_EQ(circuit->Circuit().objectList.count, 1);
    EXPECT_EQ(ObjectOfNode(circuit->Circuit().objectList.head)->GetAttrValue(CirAttr(kAttrPart)), "Q1");
    EXPECT_EQ(GridTextOfNode(circuit->Circuit().gridTextList.head)->text, "OUT");
}

// A run destroyed with its devices: a device made for an element besides the element's own device
// (a model parasitic, a coupling's tie resistor) must not outlive the element's record.
TEST(RunObject, DestroyingARunWithDevicesLeavesNoDeviceOnAFreedElement)
{
    struct Device : CDeviceInstance {};
    // Held by pointer so that the test can destroy the document at a moment of its choosing.
    auto doc = std::make_unique<CCTDoc>(kDocText);
    CThread* run = doc->GetThread();
    CCirRecord* part = run->CreateObjectOfSize(kObjComponent);
    for (int i = 0; i < 2; ++i) {
        auto* device = new Device;
        // Both devices refer to the same element, but the element knows only the first. Clean-up
        // that went by part->device alone would miss the second.
        device->component = part;
        run->deviceFamilies[kFamilyResistor].AddDevice(device);
        if (i == 0)
            part->device = device;   // the element's own device; the second is its parasitic
    }
    doc.reset();   // under the address sanitizer a device that read its freed element fails here
    SUCCEED();
}

TEST(RunObject, SolutionVectorsComeAndGo)
{
    CThread run;
    ASSERT_EQ(run.AllocSolutionVectors(4, 2), kStatusOk);
    ASSERT_NE(run.realSolution, nullptr);
    EXPECT_EQ(run.solutionCount, 4);
    // Index 4 is written for a count of 4, so the vector must have room for that index besides 0
    // to 3.
    run.realSolution[4] = 1.5;
    run.FreeSolutionVectors();
    EXPECT_EQ(run.realSolution, nullptr);
    EXPECT_EQ(run.complexSolution, nullptr);
    EXPECT_EQ(run.stateVector, nullptr);
    run.FreeSolutionVectors();   // again: nothing to free
    // A vector the run does not own is only let go of.
    double outside[3] = {1, 2, 3};
    // An array on the stack: passing it to a deallocator would be an error, so the run must tell
    // its own vectors from lent ones.
    run.realSolution = outside;
    run.FreeSolutionVectors();
    EXPECT_EQ(run.realSolution, nullptr);
    EXPECT_DOUBLE_EQ(outside[2], 3);
}

TEST(RunObject, RunNameNamesTheCircuitFileTheAnalysisAndTheSlot)
{
    CCTDoc doc(kDocSchematic);
    // Backslashes must be taken as separators here, and the extension keeps its capitals in the
    // run name.
    doc.path = "C:\\designs\\osc.CIR";
    CG2DDoc analysis;
    analysis.circuitDocument = &doc;
    analysis.analysisName = "Transient";
    CThread* run = doc.GetRunThread(1);
    run->analysisDocument = &analysis;
    run->SetRunName();
    EXPECT_EQ(run->runName, "osc.CIR_Transient_1");
}

} // namespace
