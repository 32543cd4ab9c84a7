// What the readers and writers of a SPICE text's analysis statements (netlist/analysis_commands.h)
// need of the analysis whose limits they fill and are written from: its range fields, its sweep,
// temperature, Monte Carlo and periodic-steady-state settings, its stepping entries, its watch and
// worst-case outputs and its plot rows. The analysis document answers it (plots/g2d_statement_target.h);
// a run reaches the one of a kind through CThread::LimitsTarget, the one of its own analysis through
// CThread::StatementTarget.
#pragma once
#include "netlist/analysis_limit_kinds.h"
#include "netlist/limit_fields.h"
#include "support/message_source.h"

#include <string>
#include <vector>

class CThread;

// One plot row as an item of a .PLOT or .PRINT statement gives it.
struct CPlotRowRead {
    std::string expression;    // the Y expression in the program's form
    std::string spiceText;     // the Y expression as written in the text
    CMessageSource statement;  // where the statement is
    int plotGroup = 0;         // the group of a .PLOT row; 0: a .PRINT row
    bool linearAxes = false;   // a row the statement adds has linear X and Y axes
};

// The Y texts of a plot row a .PLOT or .PRINT statement is written from.
struct CPlotRowWritten {
    std::string expression;       // in the program's form
    std::string readExpression;   // as it was read
    std::string spiceText;        // as written in the text it was read from
    std::string yRange;           // "max,min" or a no-range text
};

class CAnalysisStatementTarget {
public:
    virtual ~CAnalysisStatementTarget() = default;

    // ---- Reading and writing ----
    // The analysis kind of the document.
    virtual int AnalysisKind() const = 0;
    // The texts of the range fields.
    virtual CLimitsRecord& Limits() = 0;

    // ---- What the statements read fill ----
    // .TRAN ... UIC: no operating point before the transient.
    virtual void DropOperatingPoint() = 0;
    // .AC: the frequency sweep method (kSweepLinear or kSweepLog).
    virtual void SetAcSweepMethod(int method) = 0;
    // .NOISE: a summary interval asks for the noise report of every frequency.
    virtual void SetNoiseReport(bool everyFrequency) = 0;
    // .DC: the sweep method and the kind (kDcVariableModelParam or 0) of variable 0 or 1.
    virtual void SetDcSweepMethod(int variable, int method) = 0;
    virtual void SetDcVariableKind(int variable, int kind) = 0;
    // .TEMP filled the temperature field: several values make it a list, else one value.
    virtual void SetTemperatureFromTemp(bool several) = 0;
    // .MC: the number of runs of the Monte Carlo analysis of the kind, then its seed and its
    // "Report When" condition (the text after the statement's ";$OXE" marker).
    virtual void SetMonteCarlo(const std::string& runs, int kind) = 0;
    virtual void SetMonteCarloSeed(const std::string& seed) = 0;
    virtual void SetMonteCarloReportWhen(const std::string& condition) = 0;
    // .PSS: periodic steady state on, then the texts of its periods (slot 0 N, 1 I, 2 E).
    virtual void EnablePss() = 0;
    virtual void SetPssText(int slot, const std::string& text) = 0;
    // .STEP: the first stepping entry not in use; null when every entry is.
    virtual CStepParam* FreeStepEntry() = 0;
    // .WATCH and .WCASE outputs, in the order read.
    virtual void AddWatch(const std::string& output) = 0;
    virtual void AddWorstCaseOutput(const std::string& output) = 0;
    // An item of a .PLOT or .PRINT statement fills the plot row (rows up to it are added first).
    virtual void ReadPlotRow(int row, const CPlotRowRead& read) = 0;
    // A Y range "high,low" ending a .PLOT statement goes to each of its rows.
    virtual void SetPlotRowYRange(int row, const std::string& range) = 0;
    // After the plot statements of a text: equal rows merged, plot groups renumbered, three plotted
    // rows when there are none.
    virtual void FinishPlotRows(const CThread* run) = 0;

    // ---- What the statements are written from ----
    // The .TRAN, .AC or .DC statement of the kind; run (may be null) computes the value texts.
    virtual std::string SweepStatement(int kind, CThread* run, int dialect) const = 0;
    // A Monte Carlo analysis with a number of runs is set, and its .MC statement.
    virtual bool WritesMonteCarlo() const = 0;
    virtual std::string MonteCarloStatement(int dialect) const = 0;
    // Periodic steady state is on, and its .PSS statement.
    virtual bool PssOn() const = 0;
    virtual std::string PssStatement() const = 0;
    // A .TEMP statement filled the temperature field; the field's text of the kind ("27": none).
    virtual int TemperatureFromTemp() const = 0;
    virtual std::string TemperatureText(int kind) const = 0;
    // The stepping entry at the index (0 .. kStepEntryCount-1).
    virtual const CStepParam& StepEntry(int index) const = 0;
    virtual const std::vector<std::string>& WatchList() const = 0;
    // A plot row reads a noise quantity.
    virtual bool PlotsUseNoise() const = 0;
    // The Y ranges of the plots are scaled automatically (none is written).
    virtual bool AutoScaleRanges() const = 0;
    // The rows a .PRINT (print 1) or .PLOT statement of the plot group is written from, in order.
    virtual std::vector<CPlotRowWritten> WrittenRows(int print, int group) const = 0;
};
