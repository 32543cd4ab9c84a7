// The point tables of a 2D analysis document (plots/g2d_point_rows.cpp, plots/g2d_point_branches.cpp):
// the printed rows of the runs whose table has a row per accepted point (a DC sweep's value of
// variable 1, an AC run's frequency), compiled for the run, evaluated at every point and written
// with the run's branch header into the numeric output.
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

class CG2DDoc;
class CThread;

// Compiles the point rows for the run. A row whose X is empty or one of sweptX prints the swept
// quantity under sweptName. 0 or 15055 after the compiler's message.
int PreparePointRows(CG2DDoc& doc, CThread& run, const std::string& sweptName,
                     std::initializer_list<const char*> sweptX);
void BeginPointRowOutput(CG2DDoc& doc, CThread& run, const std::string& branchText);
// x, then each printed row's Y, at the present point, as a plot shows them (a value with an
// imaginary part is its magnitude); 0 or the failing expression's status.
int EvaluatePointRows(CG2DDoc& doc, CThread& run, double x, std::vector<double>& point);
void AcceptPointRow(CG2DDoc& doc, const std::vector<double>& point);
void EndPointRowOutput(CG2DDoc& doc, CThread& run);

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
