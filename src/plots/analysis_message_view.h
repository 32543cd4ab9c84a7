// The running 2D analysis document as the message routines see it (support/analysis_messages.h):
// the analysis installs it for the time of its run (RunAnalysis, plots/run_dispatch.h).
#pragma once
#include "support/analysis_messages.h"

class CG2DDoc;

class CG2DMessageView final : public CAnalysisMessageDoc {
public:
    explicit CG2DMessageView(const CG2DDoc& doc) : doc_(doc) {}
    // The stepping cases times the Monte Carlo cases of each.
    int CaseCount() const override;
    // The case loops of the analyses (engine/transient_analysis.cpp, engine/dc_sweep_analysis.cpp)
    // report a failed case of a multi-case run as skipped and go on with the next; the document has
    // no setting that stops them at the first failure. So an error that would end a case is turned
    // into that case's skipped line, as the loops do with a failing status.
    bool CaseReportFirstSwitch() const override { return false; }
    bool CaseReportSecondSwitch() const override { return true; }

private:
    const CG2DDoc& doc_;
};
