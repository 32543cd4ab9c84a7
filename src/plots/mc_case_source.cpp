#include "plots/mc_case_source.h"

#include "expr/rpn_header.h"
#include "netlist/run_object.h"
#include "plots/g2d_doc.h"
#include "plots/performance_tags.h"
#include "plots/plot_branch_selection.h"
#include "expr/expr_compile.h"
#include "expr/rpn_opcodes.h"
#include "support/message_text.h"
#include "support/text_copy.h"
#include "support/status_codes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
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

namespace {

// Whether two nodes are the same operation on the same operand (the running functions' operands
// are their own state records: only their operations count; a branch reference's point hint
// does not count).
bool SameNode(const CRPNNode& a, const CRPNNode& b)
{
    if (a.opcode != b.opcode)
        return false;
    switch (a.opcode) {
    case 38: case 39: case 43: case 44: case 45: case 46: case 179: case 180: case 181: case 185: case 605: case 606:
    case 607:
        return true;
    case kOpBranch:
    case kOpBranchAbs:
        return a.operand.index == b.operand.index;
    default:
        return std::memcmp(&a.operand, &b.operand, sizeof a.operand) == 0;
    }
}

// The plotted curves in the code: each run of nodes that is the code of a plot's Y expression
// (the longest plots first) becomes one reference to that plot's stored values, read at the point
// the evaluation names. 0, or 15002 when a text cannot be kept.
int BindPlottedCurves(CG2DDoc& doc, CRPNHeader& code)
{
    struct CCurveCode {
        int plot;
        std::unique_ptr<CRPNHeader> header;
    };
    std::vector<CCurveCode> curves;
    for (size_t p = 0; p < doc.waveforms.plots.size(); ++p) {
        const std::string& text = doc.waveforms.plots[p].yExpression;
        if (TrimmedCopy(text).empty())
            continue;
        auto header = std::make_unique<CRPNHeader>();
        CThread* run = nullptr;
        std::string refused;
        if (CompileStoredCurveExpression(doc, text, *header, run, refused) == kStatusOk && header->code.count > 0)
            curves.push_back({static_cast<int>(p), std::move(header)});
    }
    std::stable_sort(curves.begin(), curves.end(), [](const CCurveCode& a, const CCurveCode& b) {
        return a.header->code.count > b.header->code.count;
    });
    for (CRPNNode* node = code.code.head; node; node = node->next)
        for (const CCurveCode& curve : curves) {
            const CRPNNode* mine = node;
            const CRPNNode* theirs = curve.header->code.head;
            while (mine && theirs && SameNode(*mine, *theirs)) {
                mine = mine->next;
                theirs = theirs->next;
            }
            if (theirs)
                continue;
            while (node->next != mine)
                code.RemoveNode(node->next);
            node->opcode = kOpRowValue;
            node->pushes = 1;
            node->operand = CRPNOperand{};
            node->operand.index = curve.plot * 2 + 1;
            if (node->SetText(doc.waveforms.plots[static_cast<size_t>(curve.plot)].yExpression.c_str()) != kStatusOk)
                return kStatusOutOfMemory;
            break;
        }
    return kStatusOk;
}

// The histogram's text compiled as an expression of the stored curves, its plotted curves bound
// to the stored values; a value that exists only while the run computes (a node voltage that no
// plot holds, the time) is refused with its reason.
int CompileCaseExpression(CG2DDoc& doc, const std::string& text, CRPNHeader& code, CThread*& run,
                          std::string& refused)
{
    if (const int status = CompileStoredCurveExpression(doc, text, code, run, refused))
        return status;
    if (const int status = BindPlottedCurves(doc, code))
        return status;
    if (const CRPNNode* node = FindRunValueNode(code, *run)) {
        char format[200];
        int id = kMsgCantUseVariable;
        LoadIdText(format, sizeof format, id);
        char message[600];
        std::snprintf(message, sizeof message, format, node->text ? node->text : "?", text.c_str());
        refused = message;
        return kStatusAlreadyReported;
    }
    return kStatusOk;
}

// The plotted curves of the code, bound by CompileCaseExpression; the plot of the first of them,
// -1 when there is none.
int FirstCurveValue(const CRPNHeader& code)
{
    for (const CRPNNode* node = code.code.head; node; node = node->next)
        if (node->opcode == kOpRowValue && node->operand.index >= 0)
            return node->operand.index / 2;
    return -1;
}

} // namespace

int CG2DCaseSource::CompileExpression(const std::string& expression, std::string& error)
{
    CRPNHeader code;
    CThread* run = nullptr;
    return CompileCaseExpression(doc_, expression, code, run, error);
}

int CG2DCaseSource::EvaluateOnBranch(const std::string& expression, int branch, double& value, double& firstX,
                                     double& secondX)
{
    CRPNHeader code;
    CThread* run = nullptr;
    std::string refused;
    if (const int status = CompileCaseExpression(doc_, expression, code, run, refused))
        return status;
    double foundX = 0.0, foundY = 0.0;
    // A curve that no performance function measures gives its value at the case's last point,
    // the state the case ended in.
    if (const int plot = FirstCurveValue(code); plot >= 0) {
        const CPlot& curve = doc_.waveforms.plots[static_cast<size_t>(plot)];
        const size_t b = static_cast<size_t>(branch);
        if (branch < 0 || b >= curve.branchFirst.size() || b >= curve.branchLast.size() ||
            curve.branchLast[b] < curve.branchFirst[b])
            return kStatusNotFound;
        code.pointIndex = curve.branchLast[b];
        foundX = *doc_.waveforms.GetValue(nullptr, curve.column[kPlotX], code.pointIndex);
    }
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
