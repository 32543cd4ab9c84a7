// The undo history of a text circuit: records of the text page with the editor's selection and
// first line, swapped with the live page by Undo and Redo; the rewrite of the analysis statements
// as one step; the depth bound; and the changed mark that every step sets.
#include "app/undo_commands.h"
#include "netlist/analysis_commands.h"
#include "netlist/run_object.h"
#include "support/document_view.h"
#include "support/status_codes.h"
#include "text/txt_doc.h"
#include "../common/test_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The editor of a window, as the document sees it.
class FakeEditor : public CTextPageEditor, public CDocView {
public:
    std::string EditorText() const override { return text; }
    CTextPageView EditorView() const override { return where; }
    void ShowText(const std::string& shown, const CTextPageView& at) override
    {
        text = shown;
        where = at;
        ++shows;
    }
    void Redraw(int) override { ++redraws; }

    // The user types: the editor changes, then the document keeps the text.
    void Type(CTxtDoc& doc, const std::string& newText, CTextPageView after)
    {
        const CTextPageView before = where;
        doc.SaveTextUndo("Text change", &before);
        text = newText;
        where = after;
        doc.SetText(newText);
        doc.NotifyChanged();
    }

    std::string text;
    CTextPageView where;
    int shows = 0;
    int redraws = 0;
};

class TextUndo : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc.SetText("R1 1 0 1k\n");
        editor.text = doc.GetText();
        doc.editor = &editor;
        doc.Subscribe(editor);
    }
    void TearDown() override
    {
        doc.editor = nullptr;
        doc.Unsubscribe(editor);
    }
    CTxtDoc doc;
    FakeEditor editor;
};

} // namespace

TEST_F(TextUndo, UndoAndRedoRestoreTheTextTheSelectionAndTheFirstLine)
{
    editor.where = CTextPageView{10, 10, 0};
    editor.Type(doc, "R1 1 0 1k\nC1 1 0 1u\n", CTextPageView{20, 20, 1});
    EXPECT_EQ(UndoMenuText(doc), "&Undo Text change");

    ASSERT_EQ(doc.UndoStep(), 1);
    EXPECT_EQ(doc.GetText(), "R1 1 0 1k\n");
    EXPECT_EQ(editor.text, "R1 1 0 1k\n");
    EXPECT_EQ(editor.where, (CTextPageView{10, 10, 0}));
    EXPECT_EQ(RedoMenuText(doc), "&Redo Text change");
    EXPECT_EQ(editor.redraws, 1);

    ASSERT_EQ(doc.UndoRedoCommand(false), 1);
    EXPECT_EQ(doc.GetText(), "R1 1 0 1k\nC1 1 0 1u\n");
    EXPECT_EQ(editor.text, "R1 1 0 1k\nC1 1 0 1u\n");
    EXPECT_EQ(editor.where, (CTextPageView{20, 20, 1}));
}

TEST_F(TextUndo, UndoingAnEditAfterSavingMarksTheDocumentChangedAgain)
{
    editor.Type(doc, "R1 1 0 2k\n", CTextPageView{});
    doc.changed = false;   // what a save leaves
    ASSERT_EQ(doc.UndoStep(), 1);
    EXPECT_TRUE(doc.changed);
    EXPECT_EQ(doc.GetText(), "R1 1 0 1k\n");
    doc.changed = false;
    ASSERT_EQ(doc.UndoRedoCommand(false), 1);
    EXPECT_TRUE(doc.changed);
}

TEST_F(TextUndo, TheRewriteOfTheAnalysisStatementsIsOneStep)
{
    CThread* run = doc.GetThread();
    ASSERT_NE(run, nullptr);
    ASSERT_NE(run->analysisTextPage, nullptr);
    run->analysisTextPage->ReplaceText("R1 1 0 1k\n.TRAN 1u 1m\n", kUndoAnalysisLimits);
    EXPECT_EQ(editor.text, "R1 1 0 1k\n.TRAN 1u 1m\n");   // the window shows the new text
    EXPECT_TRUE(doc.changed);
    EXPECT_EQ(UndoMenuText(doc), "&Undo Analysis limits change");
    ASSERT_EQ(doc.UndoStep(), 1);
    EXPECT_EQ(doc.GetText(), "R1 1 0 1k\n");
    EXPECT_EQ(editor.text, "R1 1 0 1k\n");
}

TEST_F(TextUndo, ASnapshotOfTheCircuitSavesTheTextPageToo)
{
    ASSERT_EQ(doc.SaveUndo(".OPTIONS change"), 0);
    doc.SetText("R1 1 0 1k\n.OPTIONS ITL4=40\n");
    editor.text = doc.GetText();
    ASSERT_EQ(doc.UndoStep(), 1);
    EXPECT_EQ(doc.GetText(), "R1 1 0 1k\n");
    EXPECT_EQ(editor.text, "R1 1 0 1k\n");
    ASSERT_EQ(doc.UndoRedoCommand(false), 1);
    EXPECT_EQ(doc.GetText(), "R1 1 0 1k\n.OPTIONS ITL4=40\n");
}

TEST_F(TextUndo, TheHistoryKeepsAtMostTwoHundredRecordsBeforeANewOne)
{
    for (int i = 1; i <= 250; ++i)
        editor.Type(doc, "* edit " + std::to_string(i) + "\n", CTextPageView{});
    EXPECT_EQ(doc.undoList.Count(), 201);
    int steps = 0;
    while (doc.UndoStep())
        ++steps;
    EXPECT_EQ(steps, 201);
    // The oldest state kept is the one before edit 50.
    EXPECT_EQ(doc.GetText(), "* edit 49\n");
}

TEST_F(TextUndo, NothingIsRecordedWithoutAWindow)
{
    doc.editor = nullptr;
    doc.Unsubscribe(editor);
    EXPECT_EQ(doc.SaveTextUndo("Text change"), 0);
    EXPECT_EQ(doc.SaveUndo(".OPTIONS change"), 0);
    CThread* run = doc.GetThread();
    run->analysisTextPage->ReplaceText(".TRAN 1u 1m\n", kUndoAnalysisLimits);
    EXPECT_EQ(doc.GetText(), ".TRAN 1u 1m\n");
    EXPECT_EQ(doc.undoList.Count(), 0);
    EXPECT_FALSE(CanUndo(doc));
}

TEST_F(TextUndo, ReadingTheFileAgainEmptiesTheHistory)
{
    editor.Type(doc, "* edit\n", CTextPageView{});
    ASSERT_TRUE(CanUndo(doc));
    const std::filesystem::path file = std::filesystem::temp_directory_path() / (TestFolderName("ondrix_text_undo_reload_") + ".cir");
    std::ofstream(file, std::ios::binary) << "R2 1 0 2k\n";
    ASSERT_EQ(doc.LoadFile(file.string()), 0);
    EXPECT_EQ(doc.GetText(), "R2 1 0 2k\n");
    EXPECT_EQ(doc.undoList.Count(), 0);
    EXPECT_FALSE(CanUndo(doc));
    std::filesystem::remove(file);
}

// One change of the property sheet's values each: the step "Properties" and what Undo and Redo
// make of it.
struct CPropertyChange {
    const char* what;
    void (*change)(CTextCircuitProperties&);
};

TEST_F(TextUndo, ThePropertySheetsValuesAreOneStepAndSameValuesNone)
{
    const std::vector<CPropertyChange> changes = {
        {"text colour", [](CTextCircuitProperties& p) { p.page.textColor = 0x0000FF; }},
        {"font", [](CTextCircuitProperties& p) { p.page.face = "Verdana"; p.page.size = 12; }},
        {"saved options", [](CTextCircuitProperties& p) { p.saveOptions = !p.saveOptions; }},
        {"dialect", [](CTextCircuitProperties& p) { p.spiceDialect = kDialectFirst + 3; }},
        {"info switch", [](CTextCircuitProperties& p) { p.info.model = 0; }},
    };
    const CTextCircuitProperties before = doc.Properties();
    // The values the document holds already: no step, no change.
    doc.ApplyProperties(before);
    EXPECT_EQ(doc.undoList.Count(), 0);
    EXPECT_FALSE(doc.changed);
    for (const CPropertyChange& test : changes) {
        SCOPED_TRACE(test.what);
        CTextCircuitProperties wanted = before;
        test.change(wanted);
        const int redraws = editor.redraws;
        doc.ApplyProperties(wanted);
        ASSERT_TRUE(CanUndo(doc));
        EXPECT_EQ(UndoMenuText(doc), "&Undo Properties");
        EXPECT_TRUE(doc.changed);
        EXPECT_GT(editor.redraws, redraws);
        const auto same = [](const CTextCircuitProperties& a, const CTextCircuitProperties& b) {
            return a.page == b.page && a.saveOptions == b.saveOptions && a.spiceDialect == b.spiceDialect &&
                   a.info.model == b.info.model;
        };
        EXPECT_TRUE(same(doc.Properties(), wanted));
        ASSERT_EQ(doc.UndoStep(), 1);
        EXPECT_TRUE(same(doc.Properties(), before));
        ASSERT_EQ(doc.UndoRedoCommand(false), 1);
        EXPECT_TRUE(same(doc.Properties(), wanted));
        ASSERT_EQ(doc.UndoStep(), 1);
        doc.changed = false;
    }
    // The font change of the window's Font... command is such a step too, and Undo gives back the
    // colours of before with it.
    doc.ChangePageFont("Verdana", 14, 0, true);
    EXPECT_EQ(UndoMenuText(doc), "&Undo Font Change");
    EXPECT_TRUE(doc.hasPageSettings);
    ASSERT_EQ(doc.UndoStep(), 1);
    EXPECT_TRUE(doc.pageSettings == before.page);
    EXPECT_EQ(doc.hasPageSettings, before.saveOptions);
}
