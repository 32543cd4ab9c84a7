/*
 * Checks which calls of AddModelNote leave a note in the analysis document and what a note copies
 * from the run section's model list. The fixture fills that list in section 0, and each test
 * attaches the document to the run itself. The run's slot, the attached document and the note's
 * kind decide whether a note is kept.
 */
#include "netlist/model_notes.h"

#include "models/model_record.h"
#include "models/model_types.h"
#include "netlist/run_object.h"
#include "plots/analysis_doc.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The run section's model list of these tests: one model at index 2.
class ModelNotesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        run->Circuit().sections.resize(1);
        run->runSection = 0;
        auto& models = run->ModelLists(0).models;
        models.resize(3);
        models[2] = std::make_unique<CModel>(kModelDiode);
        models[2]->name = "D1N4148";
        // Differs from the list position 2, so a note that mixed up its modelIndex (2) and
        // modelListIndex (6) would fail.
        models[2]->modelIndex = 6;
        models[2]->valuesIndex = 2;
    }

    std::unique_ptr<CThread> run = std::make_unique<CThread>();
    CANDoc document;
};

TEST_F(ModelNotesTest, WhichNotesAreRecorded)
{
    // Slot 0 keeps each kind tried, the other slots only kind 3, and without a document nothing is
    // kept.
    const struct {
        const char* what;
        int slot;
        bool document;
        int kind;
        bool recorded;
    } cases[] = {
        {"main run, model kind 1", 0, true, 1, true},
        {"main run, model kind 3", 0, true, 3, true},
        {"main run, other kind", 0, true, 0, true},
        {"extra run, kind 3", 2, true, 3, true},
        {"extra run, kind 1", 2, true, 1, false},
        {"extra run, other kind", 1, true, 5, false},
        {"no analysis document", 0, false, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one document, so an earlier note would upset the count.
        document.modelNotes.clear();
        run->slotIndex = c.slot;
        run->analysisDocument = c.document ? &document : nullptr;
        // A note that is not kept still returns kStatusOk; only the list's size shows the
        // difference.
        EXPECT_EQ(run->AddModelNote(2, "IS=1e-12", c.kind), kStatusOk);
        ASSERT_EQ(document.modelNotes.size(), c.recorded ? 1u : 0u);
        if (c.recorded) {
            EXPECT_EQ(document.modelNotes[0].text, "IS=1e-12");
            EXPECT_EQ(document.modelNotes[0].kind, c.kind);
            EXPECT_EQ(document.modelNotes[0].modelIndex, 2);
        }
    }
}

TEST_F(ModelNotesTest, ModelKindsCopyWhatIdentifiesTheModel)
{
    run->analysisDocument = &document;
    ASSERT_EQ(run->AddModelNote(2, "N=2", 1), kStatusOk);    // names the model
    ASSERT_EQ(run->AddModelNote(2, "N=2", 4), kStatusOk);    // not a model kind
    ASSERT_EQ(run->AddModelNote(7, nullptr, 2), kStatusOk); // no such model; no text
    ASSERT_EQ(document.modelNotes.size(), 3u);

    const CModelNote& named = document.modelNotes[0];
    EXPECT_EQ(named.modelName, "D1N4148");
    EXPECT_EQ(named.modelType, kModelDiode);
    EXPECT_EQ(named.modelListIndex, 6);
    EXPECT_EQ(named.valuesIndex, 2);

    // Kind 4 with a valid index and kind 2 with index 7, past the three entries, both leave the
    // identity fields at their empty values.
    for (const CModelNote* note : {&document.modelNotes[1], &document.modelNotes[2]}) {
        EXPECT_EQ(note->modelName, "");
        EXPECT_EQ(note->modelType, -1);
        EXPECT_EQ(note->modelListIndex, -1);
        EXPECT_EQ(note->valuesIndex, -1);
    }
    // The null text is stored as an empty string, and the index stays as passed.
    EXPECT_EQ(document.modelNotes[2].text, "");
    EXPECT_EQ(document.modelNotes[2].modelIndex, 7);
}

} // namespace
