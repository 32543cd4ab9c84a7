// Sections and pages as the run answers for them, and what components' attributes say about them.
#include "circuit/circuit_doc.h"
#include "circuit/comp_queries.h"
#include "circuit/section_panes.h"
#include "netlist/grid_text_statements.h"
#include "netlist/run_object.h"
#include "text/txt_doc.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

// Drives a circuit document's run through its section and page lookups, its pane state and its
// visibility rules, then checks the free functions that read component attributes. The fixture
// owns a schematic document to which a test appends sections one by one, so the expected indices
// follow the order of those calls. Tests change sections, pages, objects or the analysis kind in
// place and ask again, so many answers rest on state that earlier lines left behind. The attribute
// checks need no document and work on bare records.
struct PageDesc {
    const char* name;
    int kind;
};

// A schematic circuit's run with the sections given as (name, type, pages).
class SchematicSections : public ::testing::Test {
protected:
    // Pages are filled in list order, so a page's place in the braces is the index the tests
    // expect back. A failed ASSERT leaves only this helper; the calling test goes on with its next
    // line.
    void AddSection(const char* name, int type, std::initializer_list<PageDesc> pages)
    {
        // The old count becomes the new index: with two sections present, the list is resized to
        // three and the new section is number 2.
        const int index = run->Circuit().SectionCount();
        ASSERT_EQ(run->Circuit().ResizeSections(index + 1), 0);
        CCirSection& section = run->Circuit().sections[static_cast<size_t>(index)];
        section.name = name;
        section.SetType(type);
        // An empty list is allowed: the section gets zero pages and the loop below does not run.
        ASSERT_EQ(run->Circuit().ResizePages(index, static_cast<int>(pages.size())), 0);
        int page = 0;
        for (const PageDesc& desc : pages)
            section.pages[static_cast<size_t>(page++)].SetKind(desc.kind, desc.name);
    }

    CCTDoc doc{kDocSchematic};
    // Must stay declared after doc, because members are initialised in declaration order and this
    // one calls doc.
    CThread* run = doc.GetThread();
};

TEST_F(SchematicSections, PageLookupsByNameAndKind)
{
    AddSection("Main", kSectionMain,
               {{"Main", kPageSchematic}, {"Text", kPageText}, {"Models", kPageText}, {"Info", kPageInfo}});
    // The run's lookup finds text pages only and compares exactly; the section's finds any kind
    // and ignores case.
    EXPECT_EQ(run->Circuit().FindPage(0, "Models"), 2);
    EXPECT_EQ(run->Circuit().FindPage(0, "models"), -1);
    EXPECT_EQ(run->Circuit().FindPage(0, "Info"), -1);
    EXPECT_EQ(run->Circuit().sections[0].FindPage("models"), 2);
    EXPECT_EQ(run->Circuit().sections[0].FindPage("INFO"), 3);
    EXPECT_FALSE(run->Circuit().sections[0].HasPage("Subckt"));

    EXPECT_EQ(run->Circuit().FindTextAreaPage(0), 1);
    EXPECT_EQ(run->Circuit().FindModelsPage(0), 2);
    // No page is called Subckt, as HasPage has just shown, yet the answer is the Models page and
    // not -1.
    EXPECT_EQ(run->Circuit().FindSubcktPage(0), 2);
    EXPECT_EQ(run->Circuit().FindSchematicPage(0), 0);
    EXPECT_EQ(run->Circuit().FindTextPage(0), 1);
    EXPECT_EQ(run->Circuit().CountTextPages(0), 2);
    EXPECT_EQ(run->Circuit().CountSchematicPages(0), 1);
    // IsTextPage is wider than the kind kPageText: it holds for the info page, which
    // CountTextPages leaves out of its 2.
    EXPECT_TRUE(run->Circuit().sections[0].pages[3].IsTextPage());
    EXPECT_FALSE(run->Circuit().sections[0].pages[0].IsTextPage());
    EXPECT_STREQ(run->Circuit().sections[0].GetPageName(9), "");
}

TEST_F(SchematicSections, PagesInUseComeFirstWhileTheSectionIsInUse)
{
    AddSection("Main", kSectionMain, {{"A", kPageText}, {"B", kPageText}});
    run->Circuit().sections[0].pages[0].switchedOff = true;
    // Page 0 is switched off, so the search passes over it to page 1.
    EXPECT_EQ(run->Circuit().FindTextPage(0), 1);
    run->Circuit().sections[0].enabled = false;
    // In a disabled section no page is in use, so there is none to prefer, and the first text page
    // is returned even though it is switched off.
    EXPECT_EQ(run->Circuit().FindTextPage(0), 0);
    EXPECT_EQ(run->Circuit().FindSchematicPage(0), -1);
    EXPECT_EQ(run->Circuit().FindTextAreaPage(5), -1);
}

TEST_F(SchematicSections, SectionsByNameLeaveTheMainSectionOutUnlessAllAreAsked)
{
    AddSection("Amp", kSectionMain, {{"Main", kPageSchematic}});
    AddSection("amp", kSectionMacro, {{"Main", kPageSchematic}});
    // "AMP" matches both sections when case is ignored. With true the main section at 0 is found
    // first; with false it is passed over and the macro at 1 is found.
    EXPECT_EQ(run->Circuit().FindSection("AMP", true), 0);
    EXPECT_EQ(run->Circuit().FindSection("AMP", false), 1);
    EXPECT_EQ(run->Circuit().FindSection("Filter", true), -1);
    EXPECT_TRUE(run->Circuit().SectionNameExists("aMp"));
    // This is the circuit's own AddSection, not the fixture's: it returns the new index and makes
    // a macro section without pages.
    EXPECT_EQ(run->Circuit().AddSection("Filter"), 2);
    EXPECT_EQ(run->Circuit().sections[2].Type(), kSectionMacro);
    EXPECT_TRUE(run->Circuit().sections[2].pages.empty());
}

TEST_F(SchematicSections, RunSectionIsTheChosenOneElseTheFirstMainSection)
{
    AddSection("M1", kSectionMacro, {});
    AddSection("M2", kSectionMacro, {});
    EXPECT_EQ(run->GetRunSection(), -1) << "only macro sections";
    // The two lookups differ when there is no main section: the index is -1, but the record falls
    // back to the first section.
    EXPECT_EQ(run->GetRunSectionRec(), &run->Circuit().sections[0]);
    // An explicit choice may be a macro section; only the search without a valid choice looks for
    // a main one.
    run->runSection = 1;
    EXPECT_EQ(run->GetRunSection(), 1);
    run->runSection = 7;   // out of range: ignored
    EXPECT_EQ(run->GetRunSection(), -1);
    AddSection("Main", kSectionMain, {});
    // runSection still holds 7, which is out of range even with three sections, so section 2 is
    // found by its type.
    EXPECT_EQ(run->GetRunSection(), 2);
    EXPECT_EQ(run->GetRunSectionRec(), &run->Circuit().sections[2]);
}

TEST_F(SchematicSections, SectionTabsHideWhileAnAnalysisOtherThanADynamicModeIsOpen)
{
    AddSection("Main", kSectionMain, {{"Main", kPageSchematic}});
    EXPECT_FALSE(HasSectionTabs(*run)) << "one section";
    AddSection("Sub", kSectionMacro, {{"Main", kPageSchematic}});
    EXPECT_TRUE(HasSectionTabs(*run));

    EXPECT_TRUE(SetPaneSection(*run, 2, 1));
    EXPECT_EQ(GetPaneSection(*run, 2), 1);
    EXPECT_EQ(run->runSection, 1) << "the section shown last is the one analyses run on";
    // The result tells whether the pane changed: section 1 is already shown there, so the second
    // call gives false, as does the section 5 that does not exist.
    EXPECT_FALSE(SetPaneSection(*run, 2, 1));
    EXPECT_FALSE(SetPaneSection(*run, 2, 5));

    run->Context().SetAnalysisKind(0);
    EXPECT_FALSE(HasSectionTabs(*run));
    EXPECT_EQ(GetPaneSection(*run, 2), run->GetRunSection()) << "every pane shows the run section";
    // Section 1 is a macro, so the right-hand side is true and the check comes down to
    // IsSectionVisible being false, although section 1 is the run section.
    EXPECT_FALSE(IsSectionVisible(*run, 1) && run->Circuit().sections[1].Type() != kSectionMain);
    run->Context().SetAnalysisKind(7);
    EXPECT_TRUE(HasSectionTabs(*run));
}

TEST_F(SchematicSections, PaneTabsAndRememberedPagesAreKeptValid)
{
    AddSection("Main", kSectionMain, {{"Main", kPageSchematic}, {"Text", kPageText}, {"Info", kPageInfo}});
    AddSection("Sub", kSectionMacro, {{"Main", kPageSchematic}, {"Draw", kPageSchematic}});
    run->View().paneLayout = 4;
    // No section is added after this reference is taken, so it can be read again below to see what
    // ValidatePaneTabs corrected in place.
    CCirSection& main = run->Circuit().sections[0];
    main.currentPage[2] = 9;
    main.firstTab[1] = -1;
    main.textPage = 0;        // points at a schematic page
    main.currentPage[3] = 2;  // a pane shows the info page
    CCirSection& sub = run->Circuit().sections[1];
    sub.textPage = 1;         // the section has no text pages
    sub.schematicPage = 5;

    ValidatePaneTabs(*run);
    EXPECT_EQ(main.currentPage[2], 0);
    EXPECT_EQ(main.firstTab[1], 0);
    // Page 1 is a text page too, but pane 3 shows page 2, and the page on show is taken.
    EXPECT_EQ(main.textPage, 2) << "an info page shown in a pane satisfies a text page";
    EXPECT_EQ(sub.textPage, 0);
    // The section has pages 0 and 1 only, so the remembered 5 goes back to 0.
    EXPECT_EQ(sub.schematicPage, 0);

    // Page 1 of section 1 is a schematic page, so it is remembered in schematicPage, which
    // GetDrawPageIndex then reads.
    run->Circuit().RememberPage(1, 1);
    EXPECT_EQ(sub.schematicPage, 1);
    EXPECT_EQ(run->Circuit().GetDrawPageIndex(1), 1);
    EXPECT_EQ(run->Circuit().GetSectionTextPage(0), 2);
}

TEST(TextCircuitSections, ANewTextCircuitHasOneMainSectionWithTextAndInfo)
{
    CTxtDoc doc;
    CThread* run = doc.GetThread();
    ASSERT_NE(run, nullptr);
    ASSERT_EQ(run->Circuit().SectionCount(), 1);
    const CCirSection& main = run->Circuit().sections[0];
    EXPECT_EQ(main.name, "Main");
    EXPECT_EQ(main.Type(), kSectionMain);
    // Fatal on purpose, since the lines below index pages 0 and 1.
    ASSERT_EQ(main.PageCount(), 2);
    EXPECT_EQ(main.pages[0].name, "Text");
    EXPECT_EQ(main.pages[0].kind, kPageText);
    EXPECT_TRUE(main.pages[0].print);
    EXPECT_EQ(main.pages[1].name, "Info");
    EXPECT_EQ(main.pages[1].kind, kPageInfo);
    EXPECT_FALSE(main.pages[1].print);
    EXPECT_EQ(run->View().paneLayout, 1);

    // A text circuit shows one section and answers page 0 for its text pages.
    EXPECT_FALSE(HasSectionTabs(*run));
    EXPECT_EQ(GetPaneSection(*run, 0), 0);
    EXPECT_EQ(run->Circuit().FindTextPage(0), 0);
    // In a schematic circuit a name that no page has gives -1; here the name does not matter.
    EXPECT_EQ(run->Circuit().FindPage(0, "anything"), 0);
    EXPECT_EQ(run->Circuit().FindTextAreaPage(0), 0);
    EXPECT_EQ(run->GetRunSection(), 0);
}

TEST(ComponentQueries, RotateOffsetTurnsThenMirrors)
{
    // Orientations 4 to 7 are 0 to 3 with y negated after the turn: 1 takes (2, 1) to (-1, 2), so
    // 5 gives (-1, -2). Mirroring before the turn would give (1, 2) instead, which is the answer
    // for 7. The offsets differ in size so that swapped axes show.
    const struct {
        int orientation;
        int x, y;
    } cases[] = {{0, 2, 1}, {1, -1, 2}, {2, -2, -1}, {3, 1, -2}, {4, 2, -1}, {5, -1, -2}, {6, -2, 1}, {7, 1, 2}};
    for (const auto& c : cases) {
        int x = 0;
        int y = 0;
        RotateOffset(c.orientation, &x, &y, 2, 1);
        EXPECT_EQ(x, c.x) << "orientation " << c.orientation;
        EXPECT_EQ(y, c.y) << "orientation " << c.orientation;
    }
}

TEST(ComponentQueries, StateAttributeOutsideZeroAndOneIsRewrittenAsOne)
{
    CCirRecord part;
    // A record without the attribute and a null record both read as 1.
    EXPECT_EQ(GetStateAttr(&part), 1);
    EXPECT_EQ(GetStateAttr(nullptr), 1);
    part.PutAttr(CirAttr(kAttrState), "0");
    EXPECT_EQ(GetStateAttr(&part), 0);
    part.PutAttr(CirAttr(kAttrState), "7");
    // This read also writes: 7 is neither 0 nor 1, so the call returns 1 and stores "1" in the
    // record, as the next line checks.
    EXPECT_EQ(GetStateAttr(&part), 1);
    EXPECT_EQ(part.GetAttrValue(CirAttr(kAttrState)), "1");
}

TEST(ComponentQueries, SwitchAndModeAttributesWithTheirDefaults)
{
    CCirRecord part;
    // With nothing set, a part is digital, measures volts and has a high on state; a null record
    // is accepted and gives the same defaults where it is tried.
    EXPECT_TRUE(IsDigitalMode(&part));
    EXPECT_TRUE(IsDigitalMode(nullptr));
    EXPECT_FALSE(MeasuresAmps(&part));
    EXPECT_TRUE(IsOnStateHigh(&part));
    EXPECT_TRUE(IsOnStateHigh(nullptr));
    EXPECT_FALSE(IsClosed(nullptr));

    part.PutAttr(CirAttr(kAttrAnalogOrDigital), "analog");
    part.PutAttr(CirAttr(kAttrAmpsOrVolts), "AMPS");
    part.PutAttr(CirAttr(kAttrOnState), "Low");
    part.PutAttr(CirAttr(kAttrState), "Closed");
    EXPECT_FALSE(IsDigitalMode(&part));
    EXPECT_TRUE(MeasuresAmps(&part));
    EXPECT_FALSE(IsOnStateHigh(&part));
    EXPECT_TRUE(IsClosed(&part));
    EXPECT_FALSE(IsUp(&part));
    // IsClosed and IsUp read the same attribute, so this replaces "Closed" and IsUp turns true.
    part.PutAttr(CirAttr(kAttrState), "up");
    EXPECT_TRUE(IsUp(&part));
}

TEST(ComponentQueries, TheValueAttributeOfEachKind)
{
    // GetSpiceClass answers with an attribute code. Kinds 2, 3, 4 and 123 have an attribute of
    // their own; the others tried, 5 and 0, give kAttrValue, as does a null record.
    const struct {
        int compKind;
        int attribute;
    } cases[] = {{2, kAttrResistance}, {3, kAttrInductance}, {4, kAttrCapacitance}, {123, kAttrCoupling},
                 {5, kAttrValue},      {0, kAttrValue}};
    for (const auto& c : cases) {
        CCirRecord part;
        part.compKind = c.compKind;
        EXPECT_EQ(GetSpiceClass(&part), c.attribute) << "kind " << c.compKind;
    }
    EXPECT_EQ(GetSpiceClass(nullptr), kAttrValue);
}

TEST(ComponentQueries, PointsNearAndOrderedCorners)
{
    // The tolerance is inclusive and applies to each axis alone: (13, 7) is 3 away in both x and
    // y, so it is near, though the straight distance is about 4.2.
    EXPECT_TRUE(IsPointNear(10, 10, {13, 7}, 3));
    EXPECT_FALSE(IsPointNear(10, 10, {14, 10}, 3));
    EXPECT_TRUE(IsPointNear(10, 10, {10, 10}, 0));
    CPixelPoint first{9, 2};
    CPixelPoint second{3, 8};
    // Each axis is ordered by itself: x is swapped (9 and 3) while y stays (2 and 8). Swapping
    // whole points would leave the y values the wrong way round.
    OrderCorners(first, second);
    EXPECT_EQ(first.x, 3);
    EXPECT_EQ(first.y, 2);
    EXPECT_EQ(second.x, 9);
    EXPECT_EQ(second.y, 8);
    EXPECT_TRUE(IsBlankString(nullptr));
    EXPECT_TRUE(IsBlankString(""));
    // A space counts as content.
    EXPECT_FALSE(IsBlankString(" "));
}

TEST_F(SchematicSections, WhatCountsAsShownOnASchematicPage)
{
    AddSection("Main", kSectionMain,
               {{"Main", kPageSchematic}, {"Text", kPageText}, {"Off", kPageSchematic}});
    AddSection("Second", kSectionMain, {{"Main", kPageSchematic}});
    run->Circuit().sections[0].pages[2].switchedOff = true;
    EXPECT_TRUE(run->Circuit().sections[0].IsPageInUse(0));
    EXPECT_FALSE(run->Circuit().sections[0].IsPageInUse(2));
    EXPECT_FALSE(run->Circuit().sections[0].IsPageInUse(3));
    EXPECT_FALSE(run->Circuit().sections[0].IsPageInUse(-1));

    CCirRecord* part = run->CreateObjectOfSize(kObjComponent);
    ASSERT_NE(part, nullptr);
    part->pagePlacement = kPlacedOnSchematicPage;
    CCirText* text = run->CreateText();
    ASSERT_NE(text, nullptr);
    struct Case {
        int section, page;
        bool shown;   // the object and the text, asked for any section
    };
    // Page 1 is a text page, page 2 is switched off, and page 9 and section 5 do not exist; the
    // two shown cases are schematic pages in use, one in each section.
    for (const Case& c : {Case{0, 0, true}, Case{0, 1, false}, Case{0, 2, false}, Case{1, 0, true},
                          Case{0, 9, false}, Case{5, 0, false}}) {
        part->section = text->section = c.section;
        part->page = text->page = c.page;
        EXPECT_EQ(run->IsObjectOnSchematicPage(*part), c.shown) << c.section << "," << c.page;
        EXPECT_EQ(IsTextOnSchematicPage(*run, *text, -1), c.shown) << c.section << "," << c.page;
    }

    // A text of the second section asked for the first is not shown; an object takes part in its
    // own section only.
    part->section = text->section = 1;
    part->page = text->page = 0;
    EXPECT_FALSE(IsTextOnSchematicPage(*run, *text, 0));
    EXPECT_TRUE(IsTextOnSchematicPage(*run, *text, 1));
    EXPECT_FALSE(run->IsObjectActive(*part, 0));
    EXPECT_TRUE(run->IsObjectActive(*part, 1));
    EXPECT_TRUE(run->IsObjectActive(*part, -1));

    // A page of a disabled section is never in use.
    run->Circuit().sections[1].enabled = false;
    EXPECT_FALSE(run->Circuit().sections[1].IsPageInUse(0));
    EXPECT_FALSE(run->IsObjectOnSchematicPage(*part));
    EXPECT_FALSE(IsTextOnSchematicPage(*run, *text, -1));

    // An object or text that is not placed on a section page of the circuit itself is shown
    // whatever its page says.
    part->pagePlacement = 0;
    text->level = 2;
    // Section 1 is still disabled, so the true answers here come from the changed placement and
    // level alone.
    EXPECT_TRUE(run->IsObjectOnSchematicPage(*part));
    EXPECT_TRUE(IsTextOnSchematicPage(*run, *text, 0));

    // Hidden is never shown; disabled is shown but takes no part (a text that is disabled is not
    // shown either).
    part->flags |= kObjectHidden;
    EXPECT_FALSE(run->IsObjectOnSchematicPage(*part));
    // The hidden flag is cleared first so that the next checks show the effect of disabled by
    // itself; the text's disabled mark is reset below for the same reason.
    part->flags &= ~kObjectHidden;
    part->disabled = 1;
    EXPECT_TRUE(run->IsObjectOnSchematicPage(*part));
    EXPECT_FALSE(run->IsObjectActive(*part, -1));
    text->disabled = 1;
    EXPECT_FALSE(IsTextOnSchematicPage(*run, *text, -1));
    text->disabled = 0;
    text->flags |= kTextHidden;
    EXPECT_FALSE(IsTextOnSchematicPage(*run, *text, -1));
}

} // namespace
