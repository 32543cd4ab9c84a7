// The point tables of a 2D analysis document (plots/g2d_point_rows.cpp, plots/g2d_point_branches.cpp):
// the printed rows of the runs whose table has a row per accepted point (a DC sweep's value of
// variable 1, an AC run's frequency), compiled for the run, evaluated at every point and written
// with the run's branch header into the numeric output.
#pragma once
#include "results/branch_records.h"
#include "support/complex_math.h"
#include "support/doc_change.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class CG2DDoc;
class CThread;

// What the point tables of the analysis in progress hold.
struct CPointTableState {
    std::vector<std::vector<double>> pointRows;   // per point: X, then each row's Y
    // With rows that use performance functions: per point the real and imaginary part of each row.
    std::vector<std::vector<double>> pointRowParts;
    // The rows' points go into the run's plots when the case ends (and the performance functions
    // are computed from them there).
    int32_t pointRowsFinal = 0;
    std::vector<double> lastPointParts;   // the parts of the point EvaluatePointRows computed last
    // With hidden rows (the curves of performance functions that no row prints, in branchRows):
    // per accepted point their values; the swept values go into pointBranchSwept.
    std::vector<std::vector<CComplex>> pointHiddenValues;
    int32_t pointTablesWritten = 0;                // run tables written in this analysis
    // Per table written in this analysis with rows of performance functions: its branch record
    // (temperature, case, run) and each printed row's value at the table's last point, once the
    // performance functions are computed. Such a run's store may hold the last case's curves
    // only (a case with hidden rows stores its own in place of the earlier ones), so these are
    // what the other cases keep.
    struct CKeptTable {
        CBranchRecord record;
        std::vector<double> values;
    };
    std::vector<CKeptTable> keptTables;
    // Point rows that select other cases' values (expr@n, plots/g2d_point_branches.cpp): every
    // run's points of the branch expressions go into the waveform store, a branch per table, and
    // the tables wait for the end of the analysis, when every case is known.
    struct CPointTable {
        std::string branchText;
        int32_t reportCase = 0;
        int32_t groupFirst = 0; // the first table of its pass over the stepped values
        int32_t variable2 = 0;  // a DC sweep's index of variable 2
        std::vector<std::vector<double>> points;
        std::vector<double> swept; // per point: the swept value (a DC input, the frequency)
    };
    int32_t pointBranches = 0; // the rows of this run read the store's branches
    std::vector<CPointTable> pointTables;
    std::vector<CComplex> pointBranchValues; // the branch rows at the point being evaluated
    double pointBranchX = 0.0;               // and its swept value
    std::vector<double> pointBranchSwept;    // the swept values of the table's accepted points
    CThread* pointTablesRun = nullptr;
    int32_t pointBranchStatus = 0;
};

// Compiles the point rows for the run. A row whose X is empty or one of sweptX prints the swept
// quantity under sweptName. 0 or 15055 after the compiler's message.
// Whether the cases of an AC or DC run add their branches to the plots of its first case: its
// stepped and Monte Carlo cases and the values of a DC sweep's second variable (without branch
// expressions), so that the window shows a curve for each; other runs make their plots again in
// every case.
bool CasesShareThePlots(const CG2DDoc& doc, CThread& run);
int PreparePointRows(CG2DDoc& doc, CThread& run, const std::string& sweptName,
                     std::initializer_list<const char*> sweptX);
void BeginPointRowOutput(CG2DDoc& doc, CThread& run, const std::string& branchText);
// x, then each printed row's Y, at the present point, as a plot shows them (a value with an
// imaginary part is its magnitude); 0 or the failing expression's status.
int EvaluatePointRows(CG2DDoc& doc, CThread& run, double x, std::vector<double>& point);
void AcceptPointRow(CG2DDoc& doc, const std::vector<double>& point);
void EndPointRowOutput(CG2DDoc& doc, CThread& run);
// The line a report gets under the values of a case the user stopped (where: " at T=...", or
// empty).
void WriteStoppedNote(CThread& run, const std::string& where);

// Point rows that select other cases' values (expr@n): every run's points of the branch
// expressions go into the waveform store, a branch per table, and the tables wait for the end of
// the analysis, when every case is known.
// Compiles the branch rows of the printed point rows and, for the analysis's first table, lays
// out the store; 0 or 15055 after the message.
int PreparePointBranches(CG2DDoc& doc, CThread& run, bool finalRows);
int EvaluatePointBranches(CG2DDoc& doc, CThread& run, double x);
void StorePointBranches(CG2DDoc& doc);
void BeginPointBranchTable(CG2DDoc& doc, CThread& run, const std::string& branchText);
void EndPointBranchTable(CG2DDoc& doc, CThread& run);
int WritePointBranchTables(CG2DDoc& doc, CThread& run);
// An analysis starts without the tables of one that ended early.
void ForgetPointTables(CG2DDoc& doc);

// A run's new point is in the store: the change the views are told (kPointsAdded). With "Print
// values" on, every printInterval-th point (every point for an interval below 1) carries the paint
// word: the read-outs of every view show the live values then.
CDocChange PointsAddedChange(CG2DDoc& doc);
