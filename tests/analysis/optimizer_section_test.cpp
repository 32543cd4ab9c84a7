// The "Optimize" section as the optimizer writes it back: the keys in the file's order for each
// file version, a set-up that reads back as it was written, and the carried sections of a circuit
// document rewritten only when the set-up changed (a hand-written section that reads back the
// same stays as written; a section that names two analyses gives the edited one up); a goal's case
// choice in its "Branch" keys.
#include "analysis/optimizer_section.h"
#include "analysis/optimizer_setup.h"
#include "circuit/cir_doc.h"
#include "circuit/cir_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// R1 (disabled), a None goal that keeps its texts, an Equates goal, a constraint, two methods.
COptimizeData SampleSetUp()
{
    COptimizeData data;
    data.params[0] = COptParam{};
    data.params[0].enabled = 0;
    data.params[0].name = "R1";
    data.params[0].low = "50";
    data.params[0].initial = "300";
    data.params[0].high = "1k";
    data.goals[0].kind = kGoalNone;
    data.goals[0].expression = "V(A)";
    data.goals[0].to = "2";
    data.goals[1].kind = kGoalEquates;
    data.goals[1].expression = "V(OUT)";
    data.goals[1].to = "1";
    data.constraints[2] = "V(OUT)<2";
    data.settings.methods.clear();
    data.settings.AddMethod(kOptHooke);
    data.settings.AddMethod(kOptLevenbergMarquardt);
    data.settings.initializeEach = 1;
    data.useInitialValue = 1;
    data.format = "4";
    return data;
}

TEST(OptimizeSectionWriter, WritesTheKeysInTheFileOrderAndReadsBack)
{
    const COptimizeData data = SampleSetUp();
    const std::vector<std::string> lines = WriteOptimizeSection(data, kCircuitFileVersion, 1, data.format);
    const std::vector<std::string> head = {"Analysis=AC",  "Format=4",        "Find[0]=*R1",   "Low[0]=50",
                                           "Initial[0]=300", "High[0]=1k",    "Constraint[2]=V(OUT)<2",
                                           "ThatCnt=4",    "Function[0]=V(A)", "To[0]=2",      "That[1]=Equates",
                                           "Function[1]=V(OUT)", "To[1]=1",   "POWELL_TOL=1e-4"};
    ASSERT_GE(lines.size(), head.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(head.size())), head);
    const std::vector<std::string> tail = {"InitializeEach=True", "Method=Hooke",        "Method=LM",
                                           "Update_Plot=False",   "Minimize_Plot=False", "UseInitialValue=True"};
    EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<long>(tail.size()), lines.end()), tail);

    COptimizeData back;
    ASSERT_TRUE(ReadOptimizeSections({lines}, kCircuitFileVersion, 1, back));
    EXPECT_EQ(back.params[0].enabled, 0);
    EXPECT_EQ(back.params[0].name, "R1");
    EXPECT_EQ(back.goals[0].kind, kGoalNone);
    EXPECT_EQ(back.goals[0].expression, "V(A)");
    EXPECT_EQ(back.format, "4");
    EXPECT_EQ(WriteOptimizeSection(back, kCircuitFileVersion, 1, back.format), lines);
}

TEST(OptimizeSectionWriter, OlderVersionsGetTheKeysTheyKnow)
{
    const COptimizeData data = SampleSetUp();
    const auto has = [](const std::vector<std::string>& lines, const std::string& prefix) {
        for (const std::string& line : lines)
            if (line.rfind(prefix, 0) == 0)
                return true;
        return false;
    };
    const std::vector<std::string> v9 = WriteOptimizeSection(data, 0x90000, 3, data.format);
    EXPECT_EQ(v9.front(), "Analysis=Distortion");
    EXPECT_TRUE(has(v9, "Format="));
    EXPECT_TRUE(has(v9, "Update_Plot="));
    EXPECT_TRUE(has(v9, "Method=Standard_Powell"));
    for (const char* key : {"Initial[", "ThatCnt=", "POWELL_TOL=", "InitializeEach=", "Minimize_Plot=", "UseInitialValue="})
        EXPECT_FALSE(has(v9, key)) << key;
    const std::vector<std::string> v7 = WriteOptimizeSection(data, 0x70000, 0, data.format);
    EXPECT_FALSE(has(v7, "Format="));
    EXPECT_FALSE(has(v7, "Update_Plot="));
    // A "Format" before any "Analysis" holds for every analysis; after another one's it does not.
    COptimizeData read;
    ReadOptimizeSections({{"Format=3", "Analysis=Transient", "Analysis=AC", "Format=5"}}, kCircuitFileVersion, 0, read);
    EXPECT_EQ(read.format, "3");
}

// A goal measured in another case than the first keeps its choice as "Branch[n]..." keys behind
// its "To" (from 10.0); the first case writes none.
TEST(OptimizeSectionWriter, GoalCaseChoiceReadsBackFromItsBranchKeys)
{
    COptimizeData data = SampleSetUp();
    data.goals[1].caseChoice.temperature = 1;
    data.goals[1].caseChoice.parameters[3] = 2;
    const std::vector<std::string> lines = WriteOptimizeSection(data, kCircuitFileVersion, 1, data.format);
    const auto to = std::find(lines.begin(), lines.end(), "To[1]=1");
    ASSERT_NE(to, lines.end());
    const std::vector<std::string> keys = {"Branch[1]TempCase=1", "Branch[1]MCCase=0", "Branch[1]DCVar2Case=0",
                                           "Branch[1]Run=0", "Branch[1]SteppingCase 3=2"};
    ASSERT_GE(lines.end() - to, 6);
    EXPECT_EQ(std::vector<std::string>(to + 1, to + 6), keys);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& line) { return line.rfind("Branch[0]", 0) == 0; }),
              0);
    COptimizeData back;
    ASSERT_TRUE(ReadOptimizeSections({lines}, kCircuitFileVersion, 1, back));
    EXPECT_EQ(back.goals[1].caseChoice.temperature, 1);
    EXPECT_EQ(back.goals[1].caseChoice.parameters[3], 2);
    EXPECT_EQ(back.goals[0].caseChoice.temperature, 0);
    EXPECT_EQ(WriteOptimizeSection(back, kCircuitFileVersion, 1, back.format), lines);
    // A file below 10.0 keeps no case.
    for (const std::string& line : WriteOptimizeSection(data, 0x90000, 1, data.format))
        EXPECT_NE(line.rfind("Branch[", 0), 0u) << line;
    // A key that indexes a goal beyond the list grows it.
    COptimizeData grown;
    ASSERT_TRUE(ReadOptimizeSections({{"Analysis=AC", "Branch[6]MCCase=3"}}, kCircuitFileVersion, 1, grown));
    ASSERT_EQ(grown.goals.size(), 7u);
    EXPECT_EQ(grown.goals[6].caseChoice.monteCarloCase, 3);
}

class OptimizeSectionStore : public ::testing::Test {
protected:
    void AddSection(const std::vector<std::string>& lines)
    {
        CKeptSection section = NewCarriedSection("Optimize");
        section.lines = lines;
        doc.circuitFile.keptSections.push_back(section);
    }
    std::vector<const CKeptSection*> Sections() const
    {
        std::vector<const CKeptSection*> found;
        for (const CKeptSection& section : doc.circuitFile.keptSections)
            if (section.name == "Optimize")
                found.push_back(&section);
        return found;
    }
    CCirDoc doc;
};

TEST_F(OptimizeSectionStore, AnUnchangedSetUpLeavesTheHandWrittenSection)
{
    doc.circuitFile.version = kCircuitFileVersion;
    const std::vector<std::string> hand = {"analysis=AC", "To[1]=1", "That[1]=Equates", "Function[1]=V(OUT)"};
    AddSection(hand);
    COptimizeData data;
    LoadOptimizeSetUp(doc, 1, data);
    data.format = "6";   // the format in force where the section names none
    EXPECT_FALSE(StoreOptimizeSetUp(doc, 1, data));
    EXPECT_EQ(Sections().front()->lines, hand);
    EXPECT_FALSE(doc.changed);
    data.goals[1].to = "2";
    EXPECT_TRUE(StoreOptimizeSetUp(doc, 1, data));
    ASSERT_EQ(Sections().size(), 1u);
    EXPECT_EQ(Sections().front()->lines, OptimizeSectionLines(data, 1));
    EXPECT_TRUE(doc.changed);
}

TEST_F(OptimizeSectionStore, TheEditedAnalysisLeavesASharedSectionForOneOfItsOwn)
{
    doc.circuitFile.version = kCircuitFileVersion;
    AddSection({"Analysis=Transient", "Find[0]=C1", "Analysis=AC", "Find[0]=R1", "Analysis=DC", "Find[0]=V1"});
    COptimizeData data;
    LoadOptimizeSetUp(doc, 1, data);
    EXPECT_EQ(data.params[0].name, "R1");
    data.params[0].low = "10";
    ASSERT_TRUE(StoreOptimizeSetUp(doc, 1, data));
    ASSERT_EQ(Sections().size(), 2u);
    EXPECT_EQ(Sections()[0]->lines,
              (std::vector<std::string>{"Analysis=Transient", "Find[0]=C1", "Analysis=DC", "Find[0]=V1"}));
    COptimizeData transient, ac;
    LoadOptimizeSetUp(doc, 0, transient);
    LoadOptimizeSetUp(doc, 1, ac);
    EXPECT_EQ(transient.params[0].name, "C1");
    EXPECT_EQ(ac.params[0].low, "10");
    // Written once more, the analysis's own section is rewritten in place.
    data.params[0].high = "1k";
    ASSERT_TRUE(StoreOptimizeSetUp(doc, 1, data));
    EXPECT_EQ(Sections().size(), 2u);
}

} // namespace
