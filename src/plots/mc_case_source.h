// The cases of a 2D analysis as a Monte Carlo histogram window reads them: one branch per case of
// its last run, the histogram's expression compiled as an expression of the stored curves (a
// performance function over a curve, "High_Y(V(OUT),1)") and evaluated on each branch; a curve that
// no performance function measures ("V(OUT)", "V(OUT)*2 - High_Y(V(IN),1)") is its value at the
// branch's last point, the state the case ended in. A branch without points in the first plot is
// left out. The X where a performance function found its value (for a curve's value, the X of the
// last point) is kept as the case's cursor position. Of a stepped run the histogram takes the cases of the
// branches its case choice picks (plots/plot_branch_selection.h, the case dimension left out; the
// temperatures the run plans count before its second temperature's cases are stored).
#pragma once
#include "plots/mc_doc.h"

class CG2DDoc;

class CG2DCaseSource : public CMCCaseSource {
public:
    explicit CG2DCaseSource(CG2DDoc& doc) : doc_(doc) {}
    bool RanMonteCarlo() const override;
    int CaseBranchCount() const override;
    // The branches whose temperature, stepped values and accumulated run the choice takes.
    std::vector<int> CaseBranches(const CBranchChoice& choice) const override;
    bool BranchUsable(int branch) const override;
    int CompileExpression(const std::string& expression, std::string& error) override;
    int EvaluateOnBranch(const std::string& expression, int branch, double& value, double& firstX,
                         double& secondX) override;

private:
    CG2DDoc& doc_;
};

// Whether the "Report When" condition held for the case of a branch of the analysis's last run.
bool IsBranchReported(const CG2DDoc& doc, int branch);
