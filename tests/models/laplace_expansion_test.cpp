// Making Laplace and frequency-table sources from their element lines: the pins, the rows, the
// transfer text (and the z-domain rows' substitution of Z by a clock delay), the table's forms and
// rows, and the refusals.
#include "models/laplace_devices.h"

#include "../common/temp_dir.h"
#include "../support/recording_presenter.h"
#include "cirdata/circuit_records.h"
#include "run/component_expand.h"
#include "netlist/line_dispatch.h"
#include "netlist/run_object.h"
#include "netlist/spice_lines.h"
#include "support/owned_string.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <strings.h>
#include <vector>

namespace {

constexpr int kAttrClockFrequency = 36;
constexpr int kAttrZExpression = 37;

class LaplaceExpansion : public ::testing::Test {
protected:
    // Reads the lines; the nodes 1 .. 4 get the numbers 1 .. 4.
    void Read(const std::string& text)
    {
        const std::string path = dir / "lines.cir";
        WriteBytes(path, "* title\n" + text);
        ASSERT_EQ(run->PushIncludeFile(path.c_str()), 0);
        char* line = nullptr;
        while (ReadSpiceLine(run->includeStack.Current(), &line, 0, nullptr) == 0)
            ASSERT_EQ(run->ProcessSpiceLine(line), 0) << line;
        str_free(&line);
        for (int i = 1; i <= 4; ++i) {
            const int entry = run->nodes.FindName(std::to_string(i));
            if (entry > 0)
                run->nodes.entries[static_cast<size_t>(entry)].number = i;
        }
    }
    CCirRecord* Element(const char* name)
    {
        for (CLinkNode* node = run->Circuit().objectList.head; node; node = node->next)
            if (strcasecmp(ObjectOfNode(node)->GetAttrValue(CirAttr(kAttrPart)).c_str(), name) == 0)
                return ObjectOfNode(node);
        return nullptr;
    }
    int Expand(CCirRecord& element)
    {
        const ComponentExpander expander = GetComponentExpander(element.compKind);
        EXPECT_NE(expander, nullptr) << element.compKind;
        return expander ? expander(*run, element) : -1;
    }
    std::string FirstMessage() const
    {
        return env.presenter.boxes.empty() ? std::string() : env.presenter.boxes[0].text;
    }

    testdoubles::MessageEnvironment env;
    TempDir dir;
    std::unique_ptr<CThread> run = std::make_unique<CThread>();
};

TEST_F(LaplaceExpansion, ALaplaceLineGivesItsPinsRowAndText)
{
    Read("E1 1 2 LAPLACE {V(3,4)} = {1/(1+S/1K)}\nG1 2 1 LAPLACE {V(4)} {EXP(-S*1U)}\n");
    for (const char* name : {"E1", "G1"}) {
        CCirRecord* element = Element(name);
        ASSERT_NE(element, nullptr) << name;
        ASSERT_EQ(Expand(*element), 0) << FirstMessage();
    }
    auto* e1 = static_cast<CLaplaceSource*>(run->deviceFamilies[kFamilyLaplaceSource].head);
    ASSERT_NE(e1, nullptr);
    EXPECT_EQ(e1->kind, 33);
    EXPECT_EQ(e1->stampType, 2);
    EXPECT_EQ(e1->BranchUnknownCount(), 1);
    EXPECT_EQ(e1->outputPlus, 1);
    EXPECT_EQ(e1->outputMinus, 2);
    EXPECT_EQ(e1->controlPlus, 3);
    EXPECT_EQ(e1->controlMinus, 4);
    EXPECT_EQ(e1->text, "1/(1+S/1K)");
    EXPECT_EQ(e1->dataPoints, 8192);
    auto* g1 = static_cast<CLaplaceSource*>(e1->next);
    ASSERT_NE(g1, nullptr);
    EXPECT_EQ(g1->kind, 31);
    EXPECT_EQ(g1->BranchUnknownCount(), 0);
    EXPECT_EQ(g1->controlPlus, 4);
    EXPECT_EQ(g1->controlMinus, 0);
    EXPECT_EQ(g1->text, "EXP(-S*1U)");
}

TEST(SubstituteZ, EveryStandAloneZBecomesAClockDelay)
{
    EXPECT_EQ(SubstituteZ("1/(1-0.5*Z)", "1MEG"), "1/(1-0.5*(EXP(S/(1MEG))))");
    EXPECT_EQ(SubstituteZ("ZETA*z+Z_1", "F0"), "ZETA*(EXP(S/(F0)))+Z_1");
    EXPECT_EQ(SubstituteZ("Z", "2"), "(EXP(S/(2)))");
}

// A ZLFVofV part (row 133, made by hand from a LAPLACE element) becomes an LFVofV source of the
// substituted text; without a clock frequency it is refused.
TEST_F(LaplaceExpansion, AZDomainPartBecomesALaplaceSourceOfItsClock)
{
    Read("E1 1 2 LAPLACE {V(3,4)} = {1}\nE2 1 2 LAPLACE {V(3,4)} = {1}\n");
    CCirRecord* e1 = Element("E1");
    CCirRecord* e2 = Element("E2");
    ASSERT_NE(e1, nullptr);
    ASSERT_NE(e2, nullptr);
    e1->compKind = 133;
    e1->SetAttrValue(CirAttr(kAttrZExpression), "1/(1-0.5*Z)");
    e1->SetAttrValue(CirAttr(kAttrClockFrequency), "1MEG");
    ASSERT_EQ(Expand(*e1), 0) << FirstMessage();
    auto* source = static_cast<CLaplaceSource*>(run->deviceFamilies[kFamilyLaplaceSource].head);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->kind, 33);
    EXPECT_EQ(source->text, "1/(1-0.5*(EXP(S/(1MEG))))");
    e2->compKind = 133;
    e2->SetAttrValue(CirAttr(kAttrZExpression), "1/(1-0.5*Z)");
    EXPECT_EQ(Expand(*e2), kStatusAlreadyReported);
    EXPECT_EQ(FirstMessage(), "Missing value for 'CLOCK FREQUENCY'.");
}

TEST_F(LaplaceExpansion, AFrequencyTableKeepsItsFormsAndSortedRows)
{
    Read("E1 1 2 FREQ {V(3)} = DB RAD (1K, -6, -1) (100, 0, 0)\nG1 1 2 FREQ {V(3)} (10, 1, 2)\n");
    for (const char* name : {"E1", "G1"})
        ASSERT_EQ(Expand(*Element(name)), 0) << FirstMessage();
    auto* e1 = static_cast<CFreqTableSource*>(run->deviceFamilies[kFamilyTable3Source].head);
    ASSERT_NE(e1, nullptr);
    EXPECT_EQ(e1->kind, 45);
    EXPECT_EQ(e1->magnitudeForm, kFreqTableDb);
    EXPECT_EQ(e1->phaseForm, kFreqTableRad);
    // The DC row, the two rows by frequency, the top row.
    ASSERT_EQ(e1->rows.size(), 4u);
    EXPECT_EQ(e1->rows[0].frequency, 0.0);
    EXPECT_EQ(e1->rows[0].first, 0.0);
    EXPECT_EQ(e1->rows[0].second, 0.0);
    EXPECT_EQ(e1->rows[1].frequency, 100.0);
    EXPECT_EQ(e1->rows[2].frequency, 1000.0);
    EXPECT_EQ(e1->rows[2].first, -6.0);
    EXPECT_EQ(e1->rows[2].second, -1.0);
    EXPECT_EQ(e1->rows[3].first, -6.0);
    auto* g1 = static_cast<CFreqTableSource*>(e1->next);
    ASSERT_NE(g1, nullptr);
    EXPECT_EQ(g1->kind, 43);
    EXPECT_EQ(g1->magnitudeForm, kFreqTableDb);   // the defaults: DB and DEG
    EXPECT_EQ(g1->phaseForm, kFreqTableDeg);
}

} // namespace
