// The analysis document as the readers and writers of a SPICE text's analysis statements see it
// (netlist/analysis_statement_target.h): each operation reads or fills the document's limits, plot
// rows, stepping entries and settings. The document holds one (CG2DDoc::statementTarget).
#pragma once
#include "netlist/analysis_statement_target.h"

// The reference member needs no more than the name, so the document's own header stays out of this
// one.
class CG2DDoc;

class CG2DStatementTarget final : public CAnalysisStatementTarget {
public:
    explicit CG2DStatementTarget(CG2DDoc& document) : doc_(document) {}
    // A copy would refer to the same document as its source, and a reference cannot be pointed
    // elsewhere afterwards, so neither copying nor assigning is offered.
    CG2DStatementTarget(const CG2DStatementTarget&) = delete;
    CG2DStatementTarget& operator=(const CG2DStatementTarget&) = delete;

    int AnalysisKind() const override;
    CLimitsRecord& Limits() override;

    void DropOperatingPoint() override;
    void SetAcSweepMethod(int method) override;
    void SetNoiseReport(bool everyFrequency) override;
    void SetDcSweepMethod(int variable, int method) override;
    void SetDcVariableKind(int variable, int kind) override;
    void SetTemperatureFromTemp(bool several) override;
    void SetMonteCarlo(const std::string& runs, int kind) override;
    void SetMonteCarloSeed(const std::string& seed) override;
    void SetMonteCarloReportWhen(const std::string& condition) override;
    void EnablePss() override;
    void SetPssText(int slot, const std::string& text) override;
    // Null when no entry is free; otherwise a pointer into the document's own entries, to be
    // filled in place.
    CStepParam* FreeStepEntry() override;
    void AddWatch(const std::string& output) override;
    void AddWorstCaseOutput(const std::string& output) override;
    void ReadPlotRow(int row, const CPlotRowRead& read) override;
    // Valid for a row that ReadPlotRow has already created.
    void SetPlotRowYRange(int row, const std::string& range) override;
    void FinishPlotRows(const CThread* run) override;

    std::string SweepStatement(int kind, CThread* run, int dialect) const override;
    bool WritesMonteCarlo() const override;
    std::string MonteCarloStatement(int dialect) const override;
    bool PssOn() const override;
    std::string PssStatement() const override;
    int TemperatureFromTemp() const override;
    std::string TemperatureText(int kind) const override;
    // The index is not checked, and the reference is to the document's entry itself, not to a
    // copy.
    const CStepParam& StepEntry(int index) const override;
    const std::vector<std::string>& WatchList() const override;
    bool PlotsUseNoise() const override;
    bool AutoScaleRanges() const override;
    std::vector<CPlotRowWritten> WrittenRows(int print, int group) const override;

private:
    // Not owned: the document must outlive this object, which it does as the holder.
    CG2DDoc& doc_;
};
