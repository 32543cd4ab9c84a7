// The run-time state of a document's DC transfer sweep (plots/g2d_dc_sweep.cpp): the sweep settings
// of the analysis in progress and the steps that read the variables from the limits, write their
// values into the circuit and name the present point.
#pragma once
#include "engine/dc_sweep.h"

#include <string>

class CG2DDoc;
class CThread;

class CDCSweepRun {
public:
    explicit CDCSweepRun(CG2DDoc& document) : doc_(document) {}
    CDCSweepRun(const CDCSweepRun&) = delete;
    CDCSweepRun& operator=(const CDCSweepRun&) = delete;

    // The variables (i = 1 or 2). set: the resolution keeps what it found in dcSweep. Their values
    // and steps are the engine's (engine/sweep_values.h); ComputeSweepStep reports a range that
    // cannot be stepped at its field.
    int PrepareSweep(CThread* run, int i, bool set);
    int ResolveSweepVariable(CThread* run, int i, bool report, CSweepTarget* out, bool set);
    int ReadSweepRange(CThread* run, int i);
    int ReadSweepList(CThread* run, int i);
    int ComputeSweepStep(CThread* run, int i);
    // Writes the variable's value into the circuit; *regenerated (may be null) tells whether the
    // netlist was generated again. 0 or a status.
    int ApplySweepValue(CThread* run, int i, int* regenerated);
    // The run's netlist made again (variable1: for a value of variable 1), its models with the
    // swept model parameters' present values. 0 or a status.
    int RegenerateNetlist(CThread* run, int variable1);
    bool WriteSweepValues(CThread* run, int* status);
    bool WriteModelParameterSweep(CThread* run, int i, int* status);
    int RebindSweepTargets(CThread* run);
    // The name variable 1 is shown with (the X column of the printed rows).
    std::string SweepVariableHeader() const;
    // The DC run's branch lines (and the value of variable 2), then its table (BeginPointRowOutput).
    void BeginDCRunOutput(CThread& run);
    // The Y-axis span the Auto step control compares changes with. Without a plot window: the first
    // printed row's range text ("max,min") when it has one, else the range its values took so far
    // in this run (0 while there is none).
    double AutoStepSpan(CThread& run);
    // "NAME=value" of the present point of variable 1 (and of variable 2 when it is on).
    std::string SweepPointText(const CThread& run) const;
    void UpdateDCProgress();

    CDCSweepSettings dcSweep;

private:
    CG2DDoc& doc_;
};
