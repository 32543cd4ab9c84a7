/*
 * Checks how CIfStack follows .IF, .ELIF, .ELSE and .ENDIF through a netlist and which pages
 * MarkConditionalPages flags. Most tests push literal lines through Feed, which calls ProcessLine
 * once per line on one stack, so a result depends on the lines fed before it. They then compare
 * the kept flags, the statuses and the stack's depth. Tests of messages hold a MessageEnvironment,
 * whose presenter records the boxes, and pass a CTextFile that says where the line was read. The
 * last two tests feed nothing: they ask about single lines and whole pages.
 */
#include "netlist/if_stack.h"

#include "../support/recording_presenter.h"
#include "support/page_source.h"
#include "netlist/define_table.h"
#include "netlist/run_object.h"
#include "support/source_files.h"
#include "netlist/spice_lines.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testdoubles::MessageEnvironment;
using testdoubles::RecordedBox;

// Feeds the lines in order; for each, whether the reader would keep it (active and not a directive).
std::vector<int> Feed(CIfStack& blocks, const std::vector<const char*>& lines, CTextFile* source = nullptr,
                      std::vector<int>* statuses = nullptr)
{
    std::vector<int> kept;
    for (const char* line : lines) {
        int status = 0;
        // Starts nonzero, so a call that failed to write it would make the line count as not kept.
        int directive = -1;
        // The final 0 makes the stack really take the line;
        // LookAheadAnswersWithoutChangingTheBlocks passes 1 to ask only.
        const int result = blocks.ProcessLine(source, line, &status, &directive, 0);
        // An active directive can return 1 as well, so the result alone does not tell a line to
        // keep from an .IF.
        kept.push_back(result && !directive ? 1 : 0);
        if (statuses)
            statuses->push_back(status);
    }
    return kept;
}

// The two vectors run in parallel: kept[i] is 1 where lines[i] is an ordinary line in an active
// branch, and 0 for a directive or a dropped line.
struct BlockCase {
    const char* name;
    std::vector<const char*> lines;
    std::vector<int> kept;
};

TEST(CIfStack, BranchesOfNestedBlocks)
{
    // In the last case the outer block is taken at .elseif 1, the inner .IF 0 drops C, the inner
    // .ELSEIF 1 keeps D (index 8), and the outer .ELSE drops E because its block already had a
    // taken branch. In the suffix case 1m is small but not zero, hence true, while 0MEG is still
    // zero.
    const BlockCase cases[] = {
        {"an inner block of an inactive branch stays inactive, .ELSE included",
         {".IF 0", ".IF 1", "A", ".ELSE", "B", ".ENDIF", "C", ".ENDIF", "D"}, {0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"only the first true .ELIF is taken",
         {".IF 0", "A", ".ELIF 1", "B", ".ELIF 1", "C", ".ELSE", "D", ".ENDIF"}, {0, 0, 0, 1, 0, 0, 0, 0, 0}},
        {".ELSE after a taken branch", {".IF 1", "A", ".ELSE", "B", ".ENDIF", "C"}, {0, 1, 0, 0, 0, 1}},
        {".ELSE after nothing taken", {".if 0", "A", ".else", "B", ".endif"}, {0, 0, 0, 1, 0}},
        {"a comment after the condition does not count", {".IF 0 ; 1", "A", ".ENDIF", ".IF 1;0", "B", ".ENDIF"},
         {0, 0, 0, 0, 1, 0}},
        {"a number with a scale suffix", {".IF 1m", "A", ".ENDIF", ".IF 0MEG", "B", ".ENDIF"}, {0, 1, 0, 0, 0, 0}},
        {"words that only begin like a directive are lines", {".IFX", ".ENDIFS", "A"}, {1, 1, 1}},
        {".ELSEIF is .ELIF: the second of two .ELSEIF lines is taken, nested blocks included",
         {".IF 0", "A", ".ELSEIF 0", "B", ".elseif 1", ".IF 0", "C", ".ELSEIF 1", "D", ".ENDIF", ".ELSE", "E",
          ".ENDIF"},
         {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}},
    };
    for (const BlockCase& c : cases) {
        // A new stack for each case, so an unclosed block cannot leak into the next. With no run
        // and -1 as the last argument there are no symbols, and conditions have to be plain
        // numbers.
        CIfStack blocks(1, nullptr, 0, -1);
        EXPECT_EQ(Feed(blocks, c.lines), c.kept) << c.name;
        EXPECT_EQ(blocks.depth, 0) << c.name;
    }
}

TEST(CIfStack, ConditionsOfInactiveBranchesAreNotEvaluated)
{
    CThread run;
    CIfStack blocks(1, &run, 0, 0);
    // UNKNOWN would fail to evaluate; under .IF 0 it is never looked at.
    std::vector<int> statuses;
    // The last .ELIF UNKNOWN is skipped for another reason than the inner ones: .ELIF 1 has
    // already taken the outer block, so no later condition of it can matter.
    Feed(blocks, {".IF 0", ".IF UNKNOWN", ".ELIF UNKNOWN", ".ENDIF", ".ELIF 1", ".ELIF UNKNOWN", ".ENDIF"}, nullptr,
         &statuses);
    EXPECT_EQ(statuses, std::vector<int>(7, 0));
    EXPECT_EQ(blocks.evaluationFailed, 0);
}

TEST(CIfStack, SymbolicConditionsSeeTheSubstitutedSymbols)
{
    CThread run;
    // The stack below looks symbols up in table 0, which has to exist before the statement is
    // added to it.
    run.defineTables.resize(1);
    CSourceOrigin origin;
    origin.Set(2, 1, 1, 0, -1);
    ASSERT_EQ(run.GetDefineTable(0)->AddStatement(".DEFINE LEVEL 3", origin, kDefineKindDefine), 0);
    CIfStack blocks(1, &run, 0, 0);
    // LEVEL is 3, so 3 > 2 keeps A. LEVEL == 3 is true too, but comes after a taken branch, so B
    // is dropped.
    EXPECT_EQ(Feed(blocks, {".IF LEVEL > 2", "A", ".ELIF LEVEL == 3", "B", ".ENDIF"}),
              (std::vector<int>{0, 1, 0, 0, 0}));
    // 3 < 2 is false and the bare 3 counts as true, so B is kept. The parenthesis may follow the
    // keyword without a blank.
    EXPECT_EQ(Feed(blocks, {".IF(LEVEL<2)", "A", ".ELIF(LEVEL)", "B", ".ENDIF"}), (std::vector<int>{0, 0, 0, 1, 0}));
    // The field is 1 after symbolic conditions that chose the right branches, so 1 does not by
    // itself mean an error. The numeric conditions of the test above leave it 0.
    EXPECT_EQ(blocks.evaluationFailed, 1);
    // Without a symbol context a condition that is not a number is false and not an error.
    CIfStack noSymbols(1, &run, 0, -1);
    std::vector<int> statuses;
    EXPECT_EQ(Feed(noSymbols, {".IF LEVEL > 2", "A", ".ENDIF"}, nullptr, &statuses), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(statuses, std::vector<int>(3, 0));
}

TEST(CIfStack, FortyNineBlocksNestTheFiftiethFails)
{
    MessageEnvironment env;
    CTextFile source;
    source.sourceIndex = SourceFileIndex("/deep.cir");
    CIfStack blocks(1, nullptr, 0, -1);
    for (int i = 0; i < 49; ++i)
        Feed(blocks, {".IF 1"}, &source);
    EXPECT_EQ(blocks.depth, 49);
    EXPECT_TRUE(env.presenter.boxes.empty());
    std::vector<int> statuses;
    // The refused .IF opens nothing, so A is judged by the 49th block, which is active, and is
    // kept with status 0.
    EXPECT_EQ(Feed(blocks, {".IF 1", "A"}, &source, &statuses), (std::vector<int>{0, 1}));
    EXPECT_EQ(statuses, (std::vector<int>{kStatusAlreadyReported, 0}));
    EXPECT_EQ(blocks.depth, 49);
    ASSERT_EQ(env.presenter.boxes.size(), 1u);
    EXPECT_EQ(env.presenter.boxes[0].text, "Too many nested .IF statements are present.");
}

// Only the last line of a case is misplaced; the lines before it set up the block it collides
// with.
struct MisplacedCase {
    std::vector<const char*> lines;
    std::string message;   // of the last line
    // Blocks still open after the refused line: 1 where an .IF came first, since the error must
    // not close it.
    int depthAfter;
};

TEST(CIfStack, MisplacedDirectivesAreReportedAndChangeNothing)
{
    const MisplacedCase cases[] = {
        {{".ELSE"}, "An unexpected .ELSE has been found.", 0},
        {{".IF 1", ".ELSE", ".ELSE"}, "An unexpected .ELSE has been found.", 1},
        {{".IF 1", ".ELSE", ".ELIF 1"}, "An unexpected .ELIF has been found.", 1},
        {{".ELIF 1"}, "An unexpected .ELIF has been found.", 0},
        {{".ENDIF"}, "An unexpected .ENDIF has been found.", 0},
    };
    for (const MisplacedCase& c : cases) {
        MessageEnvironment env;
        CTextFile source;
        source.sourceIndex = SourceFileIndex("/blocks.cir");
        CIfStack blocks(1, nullptr, 0, -1);
        std::vector<int> statuses;
        Feed(blocks, c.lines, &source, &statuses);
        EXPECT_EQ(statuses.back(), kStatusAlreadyReported) << c.message;
        EXPECT_EQ(blocks.depth, c.depthAfter) << c.message;
        // Exactly one box also shows that the valid lines before the last one reported nothing.
        // ASSERT stops here, because boxes[0] is read next.
        ASSERT_EQ(env.presenter.boxes.size(), 1u) << c.message;
        const RecordedBox& box = env.presenter.boxes[0];
        EXPECT_EQ(box.text, c.message);
        // A source with a file but no page gives just the line and the path;
        // ErrorsOnAPageNameItsSectionAndPage shows the labelled form.
        EXPECT_EQ(box.infoText, std::string(c.lines.back()) + "\r\n/blocks.cir");
    }
    // After .IF 1 / .ELSE, the second .ELSE leaves the .ELSE branch as it was: inactive.
    CIfStack blocks(1, nullptr, 0, -1);
    EXPECT_EQ(Feed(blocks, {".IF 1", ".ELSE", "A", ".ELSE", "B"}), (std::vector<int>{0, 0, 0, 0, 0}));
}

TEST(CIfStack, QuietErrorsAndDiscardedErrorsAreNotShown)
{
    MessageEnvironment env;
    CTextFile source;
    CThread run;
    {
        // Suppression on the run hides the box only: the status still says the error was reported,
        // so callers stop as usual.
        run.messagesSuppressed = 1;
        CIfStack blocks(1, &run, 0, 0);
        std::vector<int> statuses;
        Feed(blocks, {".ENDIF", ".IF NOSUCH", "A", ".ENDIF"}, &source, &statuses);
        // Switched back because the last part of this test uses the same run and expects a box.
        run.messagesSuppressed = 0;
        // The closing .ENDIF has status 0, which shows that the .IF with the failing condition did
        // open a block.
        EXPECT_EQ(statuses, (std::vector<int>{kStatusAlreadyReported, kStatusAlreadyReported, 0, 0}));
    }
    {
        // The 1 as third argument discards evaluation errors altogether: the statuses stay 0 and
        // the failing condition counts as false, so .ELSE is taken and B is kept.
        CIfStack blocks(1, &run, 1, 0);
        std::vector<int> statuses;
        EXPECT_EQ(Feed(blocks, {".IF NOSUCH", "A", ".ELSE", "B", ".ENDIF"}, &source, &statuses),
                  (std::vector<int>{0, 0, 0, 1, 0}));
        EXPECT_EQ(statuses, std::vector<int>(5, 0));
    }
    EXPECT_TRUE(env.presenter.boxes.empty());
    // Reported for a source that is a file: the evaluator's text and the line.
    source.sourceIndex = SourceFileIndex("/cond.cir");
    CIfStack blocks(1, &run, 0, 0);
    int status = 0;
    int directive = 0;
    // The text holds two physical lines; the box quotes only the first.
    EXPECT_EQ(blocks.ProcessLine(&source, ".IF NOSUCH\nR1 1 2", &status, &directive, 0), 1);
    EXPECT_EQ(status, kStatusAlreadyReported);
    EXPECT_EQ(directive, 1);
    ASSERT_EQ(env.presenter.boxes.size(), 1u);
    EXPECT_EQ(env.presenter.boxes[0].text, "Unknown identifier 'NOSUCH'.");
    EXPECT_EQ(env.presenter.boxes[0].infoText, ".IF NOSUCH\r\n/cond.cir");
}

TEST(CIfStack, LookAheadAnswersWithoutChangingTheBlocks)
{
    CThread run;
    CIfStack blocks(1, &run, 0, 0);
    int status = 0;
    int directive = 0;
    // With 1 as the last argument the return value no longer means "active": it is 1 when the
    // condition that would be evaluated is not a plain number.
    EXPECT_EQ(blocks.ProcessLine(nullptr, ".IF NEWSYMBOL > 1", &status, &directive, 1), 1);
    EXPECT_EQ(blocks.ProcessLine(nullptr, ".IF 1", &status, &directive, 1), 0);
    EXPECT_EQ(blocks.ProcessLine(nullptr, ".ELIF NEWSYMBOL", &status, &directive, 1), 0);  // no block open
    EXPECT_EQ(blocks.ProcessLine(nullptr, "R1 1 2", &status, &directive, 1), 0);
    EXPECT_EQ(blocks.depth, 0);
    EXPECT_EQ(blocks.evaluationFailed, 0);
    EXPECT_EQ(status, 0);
    // Really opens a block with no branch taken, so the condition of a following .ELIF now matters
    // and the same question turns from 0 to 1.
    Feed(blocks, {".IF 0"});
    EXPECT_EQ(blocks.ProcessLine(nullptr, ".ELIF NEWSYMBOL", &status, &directive, 1), 1);
    Feed(blocks, {".ELIF 1"});
    EXPECT_EQ(blocks.ProcessLine(nullptr, ".ELIF NEWSYMBOL", &status, &directive, 1), 0);  // branch taken
    // Only the fed .IF counts; none of the look-ahead calls opened a block.
    EXPECT_EQ(blocks.depth, 1);
}

// A page of an open circuit, as far as messages need it.
class OnePageRun : public CTextPageRun {
public:
    int GetSpiceDialect() const override { return kDialectNone; }
    int GetOriginSourceIndex() const override { return -1; }
    int GetLevelCount() const override { return 1; }
    CircuitLevelRef GetLevel(int) const override { return {}; }
    // The page stands for its own document, so no second run is needed.
    CTextPageRun* GetDocumentRun() override { return this; }
    bool DocumentHasWindow() const override { return false; }
    int GetRunSection() const override { return 0; }
    int FindTextAreaPage(int) const override { return 0; }
    bool GetShownPage(int, int, TextPageRef*) override { return false; }
};

// PlaceOfPage is a plain function without a context argument, so the test hands it the section
// count through this global.
int g_sectionCount = 1;

bool PlaceOfPage(CTextPageRun*, int section, int page, CSourcePlace* out)
{
    out->sectionCount = g_sectionCount;
    out->sectionName = "Section " + std::to_string(section);
    out->pageName = "Page " + std::to_string(page);
    return true;
}

TEST(CIfStack, ErrorsOnAPageNameItsSectionAndPage)
{
    MessageEnvironment env;
    // The routine is shared by the whole test program and has to be taken out again below, or
    // messages of later tests would get these made-up names.
    SetSourcePlaceRoutine(PlaceOfPage);
    OnePageRun page;
    CTextFile source;
    source.run = &page;
    source.section = 1;
    source.page = 2;
    source.sourceIndex = SourceFileIndex("/paged.cir");
    // Counted from zero: 6 is shown as "Line: 7".
    source.statementLine = 6;
    // The same error twice: with one section the box leaves the section out, with two it names it.
    for (const int sections : {1, 2}) {
        g_sectionCount = sections;
        CIfStack blocks(1, nullptr, 0, -1);
        Feed(blocks, {".ENDIF ; stray"}, &source);
    }
    SetSourcePlaceRoutine(nullptr);
    ASSERT_EQ(env.presenter.boxes.size(), 2u);
    EXPECT_EQ(env.presenter.boxes[0].text, "An unexpected .ENDIF has been found.");
    EXPECT_EQ(env.presenter.boxes[0].infoText,
              "Text:\t.ENDIF ; stray\r\nFile:\t/paged.cir\r\nPage:\tPage 2\r\nLine:\t7");
    EXPECT_EQ(env.presenter.boxes[1].infoText,
              "Text:\t.ENDIF ; stray\r\nFile:\t/paged.cir\r\nSection:\tSection 1\r\nPage:\tPage 2\r\nLine:\t7");
}

} // namespace

namespace if_stack_pages_test {

TEST(CIfStack, ConditionLinesThatTheDefinitionsDecide)
{
    // The stack is const, so no case can influence another and their order does not matter.
    const CIfStack stack(0, nullptr, 1, -1);
    // decided is 1 where an .IF has a condition that is not a plain number, so that its outcome
    // rests on the definitions.
    const struct {
        const char* line;
        int decided;
    } cases[] = {
        {".IF SW", 1},
        {".if (A > 1)", 1},
        {".If(SW)", 1},
        {".IF {SW}; comment 1", 1},
        {".IF", 1},                  // no condition: not a number either
        {".IF 1", 0},
        {".IF 0 ; SW", 0},           // the condition ends at ';'
        {".IF 10K\r\n", 0},          // a number with its scale suffix
        {".IF 1E-3", 0},
        {".ELIF SW", 0},             // blocks are not followed: only .IF lines count
        {".ELSE", 0},
        {".ENDIF", 0},
        {".IFX SW", 0},              // another word
        {"* .IF SW", 0},
        {"R1 1 0 1k", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stack.CheckConditionLine(c.line), c.decided) << c.line;
}

TEST(MarkConditionalPages, MarksTheEnabledTextPagesWhoseIfLinesTheDefinitionsDecide)
{
    CThread run;
    run.Circuit().sections.resize(2);
    auto page = [](int kind, const std::string& text) {
        CCirPage entry;
        entry.SetKind(kind, "P");
        entry.text->Edit() = text;
        return entry;
    };
    // A reference into sections, taken after the resize above; resizing sections later could leave
    // it dangling.
    std::vector<CCirPage>& main = run.Circuit().sections[0].pages;
    main = {
        page(kPageText, "* a\r\n  \t.if SW\r\nR1 1 0 1k\r\n.ENDIF\r\n"),   // leading blanks skipped
        page(kPageText, ".IF 1\r\nR1 1 0 1k\r\n.ELIF SW\r\n.ENDIF\r\n"),     // a plain number, an .ELIF
        page(kPageInfo, ".IF SW\r\n"),                                       // not a text page
        page(kPageText, ".IF SW\r\n"),                                       // switched off below
        page(kPageText, "R1 1 0 1k\n.IF X\n"),                               // LF line ends
    };
    main[3].switchedOff = true;
    run.Circuit().sections[1].pages = {page(kPageText, ".IF SW\r\n")};
    run.Circuit().sections[1].enabled = false;

    // -1 stands for every section and every page.
    MarkConditionalPages(run, -1, -1);
    const bool expected[] = {true, false, false, false, true};
    for (size_t i = 0; i < main.size(); ++i)
        EXPECT_EQ(main[i].hasConditionals, expected[i]) << i;
    EXPECT_FALSE(run.Circuit().sections[1].pages[0].hasConditionals);   // a section not in use

    // A page whose .IF went is unmarked; one page of one section is looked at alone.
    main[0].text->Edit() = "* a\r\nR1 1 0 1k\r\n";
    main[1].text->Edit() = ".IF SW\r\n";
    // Section 0, page 0 only: main[0] loses its mark, while main[1] keeps its old answer although
    // its text now has a symbolic .IF. The call with page -1 brings it up to date.
    MarkConditionalPages(run, 0, 0);
    EXPECT_FALSE(main[0].hasConditionals);
    EXPECT_FALSE(main[1].hasConditionals);
    MarkConditionalPages(run, 0, -1);
    EXPECT_TRUE(main[1].hasConditionals);
    EXPECT_TRUE(main[4].hasConditionals);
}

} // namespace if_stack_pages_test
