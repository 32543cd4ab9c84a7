// The operating-point methods an analysis tries: its circuit's list of the analysis kind (or of the
// dynamic mode), as the run reaches it through its analysis site, and the timing flag that the
// Operating Point Methods dialog sets for "Test For Best".
#include "circuit/circuit_doc.h"
#include "netlist/run_object.h"
#include "plots/g2d_doc.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> Codes(const COPMethodList& list)
{
    return {std::begin(list.codes), std::end(list.codes)};
}

TEST(OPMethodLists, ANewCircuitHoldsTheDefaultOrderForEveryKindAndMode)
{
    CCTDoc circuit{kDocText};
    for (const COPMethodList& list : circuit.opMethodLists) {
        EXPECT_EQ(Codes(list), (std::vector<int>{0, 1, 2, 3, 4}));
        EXPECT_EQ(std::vector<uint32_t>(std::begin(list.times), std::end(list.times)), std::vector<uint32_t>(5, 0));
        EXPECT_EQ(std::vector<int>(std::begin(list.iterations), std::end(list.iterations)), std::vector<int>(5, 0));
    }
}

TEST(OPMethodLists, TheListFollowsTheKindUnlessADynamicModeIsOn)
{
    CCTDoc circuit{kDocText};
    const struct {
        int kind, dynamicMode;
        bool worstCaseDialog;
        int list;   // -1: none
    } cases[] = {
        {0, 0, false, 0}, {1, 0, false, 1}, {2, 0, false, 2}, {5, 0, false, 5},
        {6, 0, false, -1}, {9, 0, false, -1}, {-1, 0, false, -1},   // no list outside the kinds 0 to 5
        {0, 6, false, 6}, {2, 7, false, 7},                         // Dynamic AC, Dynamic DC
        {0, 3, false, -1},                                          // no list of another mode
        {2, 7, true, 2},                                            // the dialogs take the kind's list
    };
    for (const auto& c : cases) {
        COPMethodList* list = circuit.GetOPMethodList(c.kind, c.dynamicMode, c.worstCaseDialog);
        EXPECT_EQ(list, c.list < 0 ? nullptr : &circuit.opMethodLists[static_cast<size_t>(c.list)])
            << c.kind << " " << c.dynamicMode << " " << c.worstCaseDialog;
    }
}

TEST(OPMethodLists, AnAnalysisGivesItsRunsTheCircuitsListAndItsTimingFlag)
{
    CCTDoc circuit{kDocText};
    ASSERT_EQ(circuit.CreateAnalysisDocs(), kStatusOk);
    CThread& run = *circuit.GetThread();
    circuit.opMethodLists[2] = COPMethodList{{1, 0, -1, -1, -1}, {}, {}};
    for (int kind = 0; kind <= 5; ++kind) {
        CG2DDoc& analysis = *circuit.AnalysisDoc(kind);
        run.analysisDocument = &analysis;
        EXPECT_EQ(run.Site().MethodList(run), &circuit.opMethodLists[static_cast<size_t>(kind)]) << kind;
        EXPECT_FALSE(run.Site().TimingMode(run)) << kind;
    }
    CG2DDoc& dc = *circuit.AnalysisDoc(2);
    run.analysisDocument = &dc;
    EXPECT_EQ(Codes(*run.Site().MethodList(run)), (std::vector<int>{1, 0, -1, -1, -1}));
    dc.dynamicMode = 7;
    EXPECT_EQ(run.Site().MethodList(run), &circuit.opMethodLists[7]);
    dc.dynamicMode = 0;
    dc.operatingPointTiming = 1;
    EXPECT_TRUE(run.Site().TimingMode(run));
    run.analysisDocument = nullptr;

    // An analysis without a circuit leaves the engine its default list.
    CG2DDoc alone;
    EXPECT_EQ(alone.MethodList(run), nullptr);
}

} // namespace
