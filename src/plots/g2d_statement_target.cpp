/*
 * Passes the analysis statements of a SPICE text through to the document it holds by reference, in
 * both directions, and keeps no data of its own. While a text is read, the setters fill the
 * document's option marks, texts and lists, ReadPlotRow creates and fills plot rows, and
 * FinishPlotRows closes the rows off once they are in. While a text is written, the const
 * operations hand back those same fields or let the document's writers build the statement. A plot
 * row has to be read before its range is set.
 */
#include "plots/g2d_statement_target.h"

#include "expr/analysis_kinds.h"
#include "plots/g2d_doc.h"

CLimitsRecord& CG2DStatementTarget::Limits()
{
    return doc_.limits;
}

int CG2DStatementTarget::AnalysisKind() const
{
    return doc_.analysisKind;
}

// ---- what the statements read fill ----

void CG2DStatementTarget::DropOperatingPoint()
{
    doc_.operPointOption = false;
    doc_.operPointOnlyOption = false;
}

void CG2DStatementTarget::SetAcSweepMethod(int method)
{
    doc_.acSweepMethod = method;
}

void CG2DStatementTarget::SetNoiseReport(bool everyFrequency)
{
    doc_.noiseReportMark = everyFrequency ? 1 : 0;
}

void CG2DStatementTarget::SetDcSweepMethod(int variable, int method)
{
    doc_.dcSweepMethod[variable] = method;
}

void CG2DStatementTarget::SetDcVariableKind(int variable, int kind)
{
    doc_.dcVariableKind[variable] = kind;
}

void CG2DStatementTarget::SetTemperatureFromTemp(bool several)
{
    doc_.temperatureFromTemp = 1;
    doc_.temperatureMethod = several ? 1 : 0;   // a list, or one value
}

void CG2DStatementTarget::SetMonteCarlo(const std::string& runs, int kind)
{
    doc_.monteCarloRuns = runs;
    // The option bit and the runs text go together: WritesMonteCarlo wants both, so an empty runs
    // text leaves the statement unwritten even with the bit set.
    doc_.optionBits |= kOptionMonteCarlo;
    doc_.monteCarloAnalysis = kind;
}

void CG2DStatementTarget::SetMonteCarloSeed(const std::string& seed)
{
    doc_.monteCarloSeed = seed;
}

void CG2DStatementTarget::SetMonteCarloReportWhen(const std::string& condition)
{
    doc_.monteCarloReportWhen = condition;
}

void CG2DStatementTarget::EnablePss()
{
    doc_.doPssOption = true;
}

void CG2DStatementTarget::SetPssText(int slot, const std::string& text)
{
    doc_.pssTexts[slot] = text;
}

// Gives the first entry not in use, or null when all are taken. The entry is not marked here, so
// until the caller puts it in use the next call gives the same one.
CStepParam* CG2DStatementTarget::FreeStepEntry()
{
    for (CStepParam& candidate : doc_.stepEntries)
        if (!candidate.InUse())
            return &candidate;
    return nullptr;
}

void CG2DStatementTarget::AddWatch(const std::string& output)
{
    doc_.watchList.push_back(output);
}

void CG2DStatementTarget::AddWorstCaseOutput(const std::string& output)
{
    doc_.worstCaseOutputs.push_back(output);
}

void CG2DStatementTarget::ReadPlotRow(int row, const CPlotRowRead& read)
{
    if (static_cast<size_t>(row) >= doc_.plotRows.size()) {
        // Rows missing up to this one are added in one go: with 2 rows present, row 4 makes 5. The
        // linear-axis flags go to the row asked for, and not to one that already existed.
        doc_.SetRowCount(row + 1);
        if (read.linearAxes)
            doc_.plotRows[static_cast<size_t>(row)].flags |= kRowDisplayA | kRowDisplayB;
    }
    CLimitRow& limitRow = doc_.plotRows[static_cast<size_t>(row)];
    limitRow.SetDefaultStyle(row);
    limitRow.statement = read.statement;
    limitRow.yExpression = read.expression;
    limitRow.ySpiceText = read.spiceText;
    limitRow.readYExpression = read.expression;
    if (read.plotGroup > 0) {
        limitRow.SetPlotGroup(read.plotGroup);
        limitRow.flags |= kRowNamedByPlot;
    } else {
        limitRow.flags |= kRowPrintOnly;
    }
}

// Indexes without a check, so ReadPlotRow must have made the row.
void CG2DStatementTarget::SetPlotRowYRange(int row, const std::string& range)
{
    doc_.plotRows[static_cast<size_t>(row)].yRange = range;
}

void CG2DStatementTarget::FinishPlotRows(const CThread* run)
{
    ::FinishPlotRows(doc_, run);
    EnsureDefaultRows(doc_, run);
}

// ---- what the statements are written from ----

std::string CG2DStatementTarget::SweepStatement(int kind, CThread* run, int dialect) const
{
    switch (kind) {
    case kAnalysisTransient:
        return WriteTranCommand(doc_, run);
    case kAnalysisAc:
        return WriteAcCommand(doc_);
    case kAnalysisDc:
        return WriteDcCommand(doc_, run, dialect);
    default:
        return "";
    }
}

bool CG2DStatementTarget::WritesMonteCarlo() const
{
    return (doc_.optionBits & kOptionMonteCarlo) && !doc_.monteCarloRuns.empty();
}

std::string CG2DStatementTarget::MonteCarloStatement(int dialect) const
{
    return WriteMcCommand(doc_, dialect);
}

bool CG2DStatementTarget::PssOn() const
{
    return doc_.doPssOption;
}

std::string CG2DStatementTarget::PssStatement() const
{
    return WritePssCommand(doc_);
}

int CG2DStatementTarget::TemperatureFromTemp() const
{
    return doc_.temperatureFromTemp;
}

std::string CG2DStatementTarget::TemperatureText(int kind) const
{
    return GetTemperatureText(doc_, kind);
}

const CStepParam& CG2DStatementTarget::StepEntry(int index) const
{
    return doc_.stepEntries[static_cast<size_t>(index)];
}

const std::vector<std::string>& CG2DStatementTarget::WatchList() const
{
    return doc_.watchList;
}

bool CG2DStatementTarget::PlotsUseNoise() const
{
    // The leading :: reaches the free function; the bare name would find this member.
    return ::PlotsUseNoise(doc_);
}

bool CG2DStatementTarget::AutoScaleRanges() const
{
    return doc_.autoScaleRanges;
}

std::vector<CPlotRowWritten> CG2DStatementTarget::WrittenRows(int print, int group) const
{
    std::vector<CPlotRowWritten> rows;
    for (const CLimitRow& row : doc_.plotRows) {
        if (row.xExpression.empty() || row.yExpression.empty() || row.rowState == kRowStateNeverWritten)
            continue;
        // With print set, a print-only row of the group passes, group 0 included. Without it,
        // group 0 gives nothing and the row must be in the plotted state.
        if (print ? !(row.flags & kRowPrintOnly) || row.PlotGroup() != group
                  : group == 0 || row.PlotGroup() != group || row.rowState != kRowStatePlotted)
            continue;
        rows.push_back({row.yExpression, row.readYExpression, row.ySpiceText, row.yRange});
    }
    return rows;
}
