/*
 * Tests write straight into the one state behind Workspace().State() and read the answers back
 * through the workspace's queries. That state outlives each test, so a test that stores addresses
 * of its local documents there takes them out before it ends. The checks are EXPECTs, which carry
 * on after a failure, so this clean-up still runs.
 */
#include "app/workspace.h"
#include "circuit/circuit_doc.h"
#include "plots/g2d_doc.h"
#include "support/workspace_state.h"

#include <gtest/gtest.h>

#include <memory>

TEST(Workspace, TheLayersBelowSeeTheWorkspacesState)
{
    EXPECT_EQ(&WorkspaceState(), &Workspace().State());
    CCTDoc circuit(kDocSchematic);
    CG2DDoc analysis;
    CWorkspaceState& state = Workspace().State();
    state.currentCircuit = &circuit;
    state.currentAnalysis = &analysis;
    state.runPaused = 1;
    EXPECT_EQ(Workspace().CurrentCircuit(), &circuit);
    EXPECT_EQ(Workspace().CurrentAnalysis(), &analysis);
    EXPECT_TRUE(Workspace().RunPaused());
    state.currentCircuit = nullptr;
    state.currentAnalysis = nullptr;
    state.runPaused = 0;
    EXPECT_FALSE(Workspace().RunPaused());
}

TEST(Workspace, ACircuitWithAnOpenOrStartedAnalysisHasItsAnalysisOpen)
{
    CCTDoc circuit(kDocSchematic);
    EXPECT_FALSE(Workspace().AnalysisOpen(circuit));
    Workspace().State().runningCircuit = &circuit;
    EXPECT_TRUE(Workspace().AnalysisOpen(circuit));
    // Cleared first, so that the next check rests on currentAnalysisDoc alone.
    Workspace().State().runningCircuit = nullptr;
    CG2DDoc analysis;
    circuit.currentAnalysisDoc = &analysis;
    EXPECT_TRUE(Workspace().AnalysisOpen(circuit));
    // analysis is declared after circuit and so destroyed before it; circuit must not keep its
    // address.
    circuit.currentAnalysisDoc = nullptr;
}

TEST(Workspace, AnOpenCircuitIsFoundByItsExactPath)
{
    CCTDoc circuit(kDocSchematic);
    circuit.path = "/tmp/open.cir";
    CDoc other;
    other.path = "/tmp/other.cir";
    CDocList& open = Workspace().State().openDocuments;
    EXPECT_FALSE(Workspace().CircuitOpen("/tmp/open.cir"));
    open.Add(&other);
    open.Add(&circuit);
    EXPECT_TRUE(Workspace().CircuitOpen("/tmp/open.cir"));
    EXPECT_FALSE(Workspace().CircuitOpen("/tmp/OPEN.cir"));
    EXPECT_FALSE(Workspace().CircuitOpen("/tmp/other.cir")) << "not a circuit document";
    open.Remove(&circuit);
    open.Remove(&other);
}

TEST(Workspace, ADocumentMayGoWhileNoWorkspaceIsInstalled)
{
    auto doc = std::make_unique<CDoc>();
    // The document is made with the state installed and destroyed with none; the returned pointer
    // puts the state back.
    CWorkspaceState* installed = SetWorkspaceState(nullptr);
    doc.reset();
    SetWorkspaceState(installed);
    // Also needs earlier tests in the process to have emptied the list.
    EXPECT_EQ(Workspace().State().openDocuments.count, 0);
}
