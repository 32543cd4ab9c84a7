#include "plots/expression_states.h"

#include "expr/analysis_kinds.h"
#include "expr/rpn_header.h"
#include "netlist/run_object.h"
#include "plots/g2d_doc.h"
#include "support/status_codes.h"

#include <new>
#include <strings.h>

namespace {

bool CarriesStates(CThread& run)
{
    const int mode = run.newton.stateVariablesMode;
    return run.AnalysisKindNow() != kAnalysisDc && (mode == kStateVariablesLeave || mode == kStateVariablesRetrace);
}

// Every compiled expression of the printed rows (those the run's state passes walk) with its
// identity (its row, X or Y) and its text.
template <typename Visit>
void ForEachRowExpression(CG2DDoc& doc, Visit visit)
{
    int32_t identity = 0;
    for (CPrintedRow& row : doc.printedRows) {
        if (row.xCode)
            visit(*row.xCode, identity, row.curve.xExpression);
        ++identity;
        if (row.yCode)
            visit(*row.yCode, identity, row.curve.yExpression);
        ++identity;
    }
}

} // namespace

void SaveExpressionStates(CG2DDoc& doc, CThread& run)
{
    if (!CarriesStates(run))
        return;
    std::vector<CExpressionState>& records = doc.expressionStates.records;
    records.clear();
    bool failed = false;
    ForEachRowExpression(doc, [&](CRPNHeader& header, int32_t identity, const std::string& text) {
        if (failed || !(header.flags & 0x200000))
            return;
        std::vector<CKeptRunningState> states;
        try {
            failed = KeepRunningStates(header, states) != kStatusOk;
            for (CKeptRunningState& state : states)
                records.push_back(CExpressionState{identity, text, std::move(state)});
        } catch (const std::bad_alloc&) {
            failed = true;
        }
    });
    if (failed)
        records.clear();
}

void FreeExpressionStates(CG2DDoc& doc)
{
    doc.expressionStates.records.clear();
}

void RestoreExpressionStates(CG2DDoc& doc, CThread& run)
{
    if (!CarriesStates(run))
        return;
    // The run's reset pass leaves these rows to this routine: what no record gives starts afresh.
    const std::vector<CExpressionState>& records = doc.expressionStates.records;
    ForEachRowExpression(doc, [&](CRPNHeader& header, int32_t identity, const std::string& text) {
        (void)header.RunStatePass(2, nullptr);   // its status comes again with the case's first point
        for (const CExpressionState& record : records) {
            if (record.identity != identity || strcasecmp(record.text.c_str(), text.c_str()) != 0)
                continue;
            bool given = false;
            (void)GiveRunningState(header, record.state, &given);   // no memory: the node starts afresh
        }
    });
}
