#include "plots/mc_case_source.h"

#include "expr/rpn_header.h"
#include "netlist/run_object.h"
#include "plots/g2d_doc.h"
#include "plots/performance_tags.h"
#include "plots/plot_branch_selection.h"
#include "support/status_codes.h"

#include <algorithm>
#include <cmath>
#include <vector>

bool CG2DCaseSource::RanMonteCarlo() const
{
    return doc_.monteCarloEnabled;
}

int CG2DCaseSource::CaseBranchCount() const
{
    return doc_.waveforms.branchCount;
}

std::vector<int> CG2DCaseSource::CaseBranches(const CBranchChoice& choice) const
{
    const std::vector<CBranchRecord> closed = ClosedRecords(doc_);
    std::vector<CBranchDimension> dimensions = BranchDimensions(doc_, closed, false);
    // Until the run stores a case of its second temperature its temperatures are those it plans:
    // the cases of the first are not those of a later one that the choice names.
    const auto temperature = [](const CBranchDimension& d) { return d.code == kDimensionTemperature; };
    if (std::none_of(dimensions.begin(), dimensions.end(), temperature))
        for (CBranchDimension& planned : BranchDimensions(doc_, std::vector<CBranchRecord>{}, false))
            if (temperature(planned))
                dimensions.push_back(std::move(planned));
    std::vector<int> branches;
    for (size_t b = 0; b < closed.size(); ++b)
        if (BranchMatches(choice, closed[b], dimensions, kDimensionCase, doc_.steppingSimultaneous != 0))
            branches.push_back(static_cast<int>(b));
    return branches;
}

bool CG2DCaseSource::BranchUsable(int branch) const
{
    if (doc_.waveforms.plots.empty() || branch < 0)
        return false;
    const CPlot& first = doc_.waveforms.plots.front();
    const size_t b = static_cast<size_t>(branch);
    return b < first.branchFirst.size() && b < first.branchLast.size() && first.branchLast[b] >= first.branchFirst[b];
}

int CG2DCaseSource::CompileExpression(const std::string& expression, std::string& error)
{
    CRPNHeader code;
    CThread* run = nullptr;
    return CompileStoredCurveExpression(doc_, expression, code, run, error);
}

int CG2DCaseSource::EvaluateOnBranch(const std::string& expression, int branch, double& value, double& firstX,
                                     double& secondX)
{
    CRPNHeader code;
    CThread* run = nullptr;
    std::string refused;
    if (const int status = CompileStoredCurveExpression(doc_, expression, code, run, refused))
        return status;
    double foundX = 0.0, foundY = 0.0;
    code.caseIndex = branch;
    code.perfCacheState = 0;
    code.perfXOut = &foundX;
    code.perfYOut = &foundY;
    CComplex result;
    const int status = code.gettotal(&run->mathErrorContext, &result, nullptr);
    if (status != kStatusOk)
        return status;
    value = result.im == 0.0 ? result.re : std::hypot(result.re, result.im);
    firstX = secondX = foundX;
    return std::isfinite(value) ? kStatusOk : kStatusNotFound;
}

bool IsBranchReported(const CG2DDoc& doc, int branch)
{
    const std::vector<CBranchRecord>& records = doc.waveforms.branchRecords;
    if (branch < 0 || static_cast<size_t>(branch) >= records.size())
        return false;
    const CBranchRecord& record = records[static_cast<size_t>(branch)];
    const auto& reported = doc.monteCarlo.reportedCases;
    return std::find(reported.begin(), reported.end(), std::make_pair(record.steppingCase, record.monteCarloCase)) !=
           reported.end();
}
