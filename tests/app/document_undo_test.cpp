// The undo history of the document base: records made and cut, Undo and Redo over them, the menu
// texts, the depth trim, and what happens without a window, under the lock or on a failing step.
#include "support/document.h"
#include "app/undo_commands.h"
#include "support/document_view.h"
#include "support/undo_record.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A document whose data is one number; its snapshot records keep the number.
struct NumberRecord : CUndoRecord {
    using CUndoRecord::CUndoRecord;
    int value = 0;
};

class CountingView : public CDocView {
public:
    void Redraw(int flags) override { redraws.push_back(flags); }
    std::vector<int> redraws;
};

// Each record holds the value from before its edit: after edits to 1, 2 and 3 the records hold 0,
// 1 and 2. A step exchanges the record's value with the live one, so the same record serves first
// for undo and then for redo.
class NumberDoc : public CDoc {
public:
    // Without a subscribed view SaveUndo makes no record, so the tests that need a history depend
    // on this. The member is already constructed when the body runs.
    NumberDoc() { Subscribe(shown); }
    std::unique_ptr<CUndoRecord> MakeUndoRecord(int kind, const char* name) override
    {
        return std::make_unique<NumberRecord>(kind, name ? name : "");
    }
    ~NumberDoc() override { ClearUndo(); }
    void NotifyChanged() override { ++notices; }
    int SaveUndo(const char* name) override
    {
        // The base returns 0 also when it makes no record, so its status alone cannot guard the
        // write below. Under the lock, for instance, that write would overwrite the value kept in
        // an earlier record.
        if (!CanRecordUndo())
            return 0;
        if (const int status = CDoc::SaveUndo(name))
            return status;
        static_cast<NumberRecord*>(UndoRecord())->value = value;
        return 0;
    }
    void UndoRedoStep() override
    {
        // The throw comes before the swap, so a failed step leaves both the live value and the
        // record untouched.
        if (failStep)
            throw std::runtime_error("the step failed");
        // Undoing the edit from 2 to 3 makes the live value 2 and leaves 3 in the record for the
        // redo.
        std::swap(value, static_cast<NumberRecord*>(UndoRecord())->value);
        CDoc::UndoRedoStep();
    }
    // One edit as every editing command makes it: the record first, then the change.
    void Edit(const char* name, int newValue)
    {
        // The snapshot has to precede the assignment; taken afterwards it would hold the new value
        // and undo would change nothing.
        SaveUndo(name);
        value = newValue;
        NotifyChanged();
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < undoList.Count(); ++i)
            names.push_back(undoList.At(i)->Name());
        return names;
    }

    int value = 0;
    int notices = 0;
    bool failStep = false;
    CountingView shown;
};

} // namespace

TEST(DocumentUndo, AFreshDocumentHasNothingToUndoOrRedo)
{
    NumberDoc doc;
    EXPECT_FALSE(CanUndo(doc));
    EXPECT_FALSE(CanRedo(doc));
    EXPECT_EQ(UndoMenuText(doc), "Can't Undo");
    EXPECT_EQ(RedoMenuText(doc), "Can't Redo");
    EXPECT_EQ(doc.UndoStep(), 0);
    EXPECT_EQ(doc.UndoRedoCommand(false), 0);
    EXPECT_EQ(doc.notices, 0);
}

TEST(DocumentUndo, UndoAndRedoSwapTheSavedStateWithTheLiveOne)
{
    NumberDoc doc;
    doc.Edit("Edit 1", 1);
    doc.Edit("Edit 2", 2);
    doc.Edit("Edit 3", 3);
    EXPECT_EQ(UndoMenuText(doc), "&Undo Edit 3");
    EXPECT_EQ(RedoMenuText(doc), "Can't Redo");

    // Edit sends notices too, so the steps are counted from here. It does not redraw, so the
    // view's list holds the two steps alone.
    const int noticesBefore = doc.notices;
    ASSERT_EQ(doc.UndoStep(), 1);
    EXPECT_EQ(doc.value, 2);
    ASSERT_EQ(doc.UndoStep(), 1);
    EXPECT_EQ(doc.value, 1);
    EXPECT_EQ(UndoMenuText(doc), "&Undo Edit 1");
    EXPECT_EQ(RedoMenuText(doc), "&Redo Edit 2");
    // Every step tells the document it changed and redraws the view.
    EXPECT_EQ(doc.notices, noticesBefore + 2);
    EXPECT_EQ(doc.shown.redraws, (std::vector<int>{kRedrawAfterUndo, kRedrawAfterUndo}));

    ASSERT_EQ(doc.UndoRedoCommand(false), 1);
    EXPECT_EQ(doc.value, 2);
    ASSERT_EQ(doc.UndoRedoCommand(false), 1);
    EXPECT_EQ(doc.value, 3);
    EXPECT_EQ(doc.UndoRedoCommand(false), 0);   // nothing left to redo
    EXPECT_EQ(doc.value, 3);

    // Back to the start: Redo offers the first record.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(doc.UndoStep(), 1);
    EXPECT_EQ(doc.value, 0);
    EXPECT_EQ(doc.UndoStep(), 0);
    EXPECT_FALSE(CanUndo(doc));
    EXPECT_EQ(RedoMenuText(doc), "&Redo Edit 1");
}

// Two undos bring the value back to 1 with "Edit 1" still to undo. "Edit 4" then replaces the
// records of edits 2 and 3 and saves 1, so the next two undos give 1 and 0.
TEST(DocumentUndo, ANewEditAfterUndoingDiscardsTheRedoSteps)
{
    NumberDoc doc;
    doc.Edit("Edit 1", 1);
    doc.Edit("Edit 2", 2);
    doc.Edit("Edit 3", 3);
    doc.UndoStep();
    doc.UndoStep();
    doc.Edit("Edit 4", 4);
    EXPECT_EQ(doc.Names(), (std::vector<std::string>{"Edit 1", "Edit 4"}));
    EXPECT_FALSE(CanRedo(doc));
    doc.UndoStep();
    EXPECT_EQ(doc.value, 1);
    doc.UndoStep();
    EXPECT_EQ(doc.value, 0);

    // With every record undone, a new edit starts the list afresh.
    doc.Edit("Edit 5", 5);
    EXPECT_EQ(doc.Names(), (std::vector<std::string>{"Edit 5"}));
}

// The record is in the list but its kind is still kUndoNone, so whether undo is offered cannot be
// judged by the record count alone.
TEST(DocumentUndo, ARecordNeverFilledDisablesUndo)
{
    NumberDoc doc;
    doc.NewUndoRecord(kUndoNone, "Nothing");
    EXPECT_EQ(doc.undoList.Count(), 1);
    EXPECT_FALSE(CanUndo(doc));
    EXPECT_EQ(UndoMenuText(doc), "Can't Undo");
}

TEST(DocumentUndo, NoRecordWithoutAWindowOrUnderTheLock)
{
    NumberDoc doc;
    doc.Unsubscribe(doc.shown);   // a document read for a batch run
    EXPECT_EQ(doc.SaveUndo("Edit"), 0);
    EXPECT_EQ(doc.undoList.Count(), 0);

    doc.Subscribe(doc.shown);
    doc.Edit("Edit 1", 1);
    doc.undoLock = 1;
    // The lock reports success and neither makes nor drops a record.
    EXPECT_EQ(doc.SaveUndo("Edit 2"), 0);
    doc.CancelUndoStep(false);
    doc.TrimUndoHistory(0);
    EXPECT_EQ(doc.Names(), (std::vector<std::string>{"Edit 1"}));
}

TEST(DocumentUndo, CancellingAnEditUndoesItWhenAskedAndDropsItsRecord)
{
    NumberDoc doc;
    doc.Edit("Edit 1", 1);
    doc.Edit("Edit 2", 2);
    // With true the value first steps back from 2 to 1 and the record is then dropped, so the
    // cancelled edit cannot be redone.
    doc.CancelUndoStep(true);
    EXPECT_EQ(doc.value, 1);
    EXPECT_EQ(doc.Names(), (std::vector<std::string>{"Edit 1"}));
    EXPECT_EQ(UndoMenuText(doc), "&Undo Edit 1");
    doc.SaveUndo("Abandoned");
    // SaveUndo made a record but no change followed, so the record is dropped without a step.
    doc.CancelUndoStep(false);
    EXPECT_EQ(doc.value, 1);
    EXPECT_EQ(doc.Names(), (std::vector<std::string>{"Edit 1"}));
}

TEST(DocumentUndo, AFailingStepIsReportedAndLeavesTheHistoryAsItWas)
{
    NumberDoc doc;
    doc.Edit("Edit 1", 1);
    doc.Edit("Edit 2", 2);
    doc.UndoStep();
    doc.failStep = true;
    // A failed step returns 0, just as when there is nothing to redo; the menu text shows that the
    // position in the history has not moved.
    EXPECT_EQ(doc.UndoRedoCommand(false), 0);
    EXPECT_EQ(RedoMenuText(doc), "&Redo Edit 2");
    EXPECT_EQ(doc.UndoStep(), 0);
    EXPECT_EQ(UndoMenuText(doc), "&Undo Edit 1");
    doc.failStep = false;
    EXPECT_EQ(doc.UndoRedoCommand(false), 1);
    EXPECT_EQ(doc.value, 2);
}

TEST(DocumentUndo, TheSelectBoxTravelsWithTheSnapshot)
{
    NumberDoc doc;
    doc.selectBox = CUndoBox{10, 20, 30, 40};
    doc.Edit("Move", 1);
    // The box is cleared after the snapshot, so undo has to bring the old one back from the record
    // and redo the empty one.
    doc.selectBox = CUndoBox{};
    doc.UndoStep();
    EXPECT_EQ(doc.selectBox, (CUndoBox{10, 20, 30, 40}));
    doc.UndoRedoCommand(false);
    EXPECT_EQ(doc.selectBox, CUndoBox{});
}

// The division must keep its fraction: 500 objects give 1000 / 501 * 100 = 199.6, cut to 199,
// where an integer division would give 100. At 9090 objects 10.999 is cut to 10, and from there on
// the lower limit holds.
TEST(DocumentUndo, TheDepthFollowsTheCircuitsObjectCount)
{
    struct Case {
        int objects;
        int depth;
    };
    // int(1000 / (n + 1) * 100) between 10 and 200.
    for (const Case c : {Case{0, 200}, Case{499, 200}, Case{500, 199}, Case{1000, 99}, Case{9089, 11}, Case{9090, 10},
                         Case{100000, 10}})
        EXPECT_EQ(UndoDepthForObjects(c.objects), c.depth) << c.objects;
}

TEST(DocumentUndo, TheTrimDropsTheOldestRecords)
{
    NumberDoc doc;
    for (int i = 1; i <= 6; ++i) {
        // The trim runs before the edit, so the list can reach four: before "Edit 5" it drops
        // "Edit 1", before "Edit 6" it drops "Edit 2".
        doc.TrimUndoHistory(3);
        doc.Edit(("Edit " + std::to_string(i)).c_str(), i);
    }
    // At most the limit plus the new record.
    EXPECT_EQ(doc.Names(), (std::vector<std::string>{"Edit 3", "Edit 4", "Edit 5", "Edit 6"}));
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(doc.UndoStep(), 1);
    // The oldest record left is "Edit 3", which saved 2, so undo cannot get back to 0.
    EXPECT_EQ(doc.value, 2);
    EXPECT_EQ(doc.UndoStep(), 0);
}

TEST(DocumentUndo, ATrimThatDropsTheCurrentRecordStartsTheHistoryAfresh)
{
    NumberDoc doc;
    for (int i = 1; i <= 4; ++i)
        doc.Edit(("Edit " + std::to_string(i)).c_str(), i);
    doc.UndoStep();
    doc.UndoStep();
    doc.UndoStep();   // the current record is now the first, "Edit 1"
    // Keeping two of the four records drops "Edit 1" and "Edit 2", and the current position goes
    // with them. The live value stays 1, which is what "Edit 5" saves and the last undo restores.
    doc.TrimUndoHistory(2);
    EXPECT_EQ(doc.UndoRecord(), nullptr);
    EXPECT_FALSE(CanUndo(doc));
    doc.Edit("Edit 5", 5);
    EXPECT_EQ(doc.Names(), (std::vector<std::string>{"Edit 5"}));
    doc.UndoStep();
    EXPECT_EQ(doc.value, 1);
}
