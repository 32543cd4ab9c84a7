// What the Stepping dialog edits of an analysis document, without its window: the 50 stepped
// quantities (rows) and the way they step (together or nested), the tab label of a row, the names
// the dialog offers (the circuit's parts, models and symbols, and what can be stepped of each), the
// checks that refuse a row OK would store, the estimate of a range around the present value, and
// the one undo step that stores the rows in the document.
//
//   CSteppingRows rows = ReadSteppingRows(analysis);
//   rows.rows[0].name = "R1"; ...
//   if (CSteppingFault fault = CheckSteppingRows(circuit, analysis, rows); fault.row < 0)
//       ApplySteppingRows(circuit, analysis, rows);   // undo step "Stepping", change events
//
// The circuit file keeps the rows in its "Stepping" sections, which a save brings up to date with
// the document (circuit/analysis_sections.h); Undo gives the document its rows back.
#pragma once
#include "netlist/analysis_limit_kinds.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CCTDoc;
class CG2DDoc;

constexpr const char* kSteppingUndoName = "Stepping";

// The fields of a row, as the checks name the one they refuse.
enum class CSteppingField { kNone = -1, kStepWhat = 0, kParameter, kFrom, kTo, kStepValue };

struct CSteppingRows {
    std::array<CStepParam, kStepEntryCount> rows{};
    int32_t simultaneous = 0;   // "Step all variables simultaneously" (1) or nested loops (0)
};

// The rows and the way of the document.
CSteppingRows ReadSteppingRows(const CG2DDoc& analysis);

// What an undo step holds of the analysis document of a kind: its rows as they were.
struct CSteppingHeld {
    int kind = 0;
    CSteppingRows rows;
};

// Stores the rows in the document. Nothing happens when they say what it holds (only the texts
// remembered for the other methods are taken then, without a step). Otherwise the circuit saves
// the undo step "Stepping" (a schematic: its rows go into the step), the rows and the way are
// stored, the accumulated runs are reset, the circuit is marked changed and told (a text circuit
// saves no step: the rows step its runs, its text does not change). 0, or the status of an undo step that could not be saved (nothing changed).
int ApplySteppingRows(CCTDoc& circuit, CG2DDoc& analysis, const CSteppingRows& rows);
// The undo step's rows and the document's exchanged (Undo and Redo).
void ExchangeSteppingRows(CCTDoc& circuit, CSteppingHeld& held);

// The tab label of row (0-based): "%d:%s" of the row number from 1 and the Step What text, followed
// by "." and the parameter unless that is the main value ("Value", "DC.Value" in any case); at most
// 99 characters. An empty row is "1:" alone.
std::string SteppingTabText(int row, const CStepParam& entry);

// The names the Step What list offers for a parameter type (kStepComponent: every named part of
// the circuit; kStepModelParam: "TYPE NAME" of every model of the run; kStepSymbolic: the .define
// and .param symbols of the run; kStepVariable, the dynamic modes' temperature row: "Temperature"
// alone), sorted, each once.
std::vector<std::string> SteppingNames(CCTDoc& circuit, uint32_t typeFlag);
// What the parameter list offers for a name of the type: a part's attributes and model parameters
// (plots/stepping_plan.h, "Value" while its netlist is not made), a model's numeric parameters,
// "Value" for a symbol, nothing for the temperature row.
std::vector<std::string> SteppingParameters(CCTDoc& circuit, const CG2DDoc& analysis, uint32_t typeFlag,
                                            const std::string& name);

// A row refused: its index, the field at fault and the message (the program's text of the
// stepping's message id, filled in). row -1 when every row passes.
struct CSteppingFault {
    int row = -1;
    CSteppingField field = CSteppingField::kNone;
    int messageId = 0;
    std::string message;
};
// The checks of one row that is stepped (switched on, with a name); a row that is off passes. The
// name must be in the circuit (13277 a part, 13271 a model, 13285 a symbol: at Step What); a list
// needs at least one item (13287) whose every item computes (13282, at From); a range needs From
// (13282), To (13283) and Step Value (13281) that compute, a linear step other than 0 when To is not
// From (13281), and a log range CheckLogStep passes (its step message at Step Value, the others at
// From).
CSteppingFault CheckSteppingRow(CCTDoc& circuit, int row, const CStepParam& entry);
// The first row of the rows refused.
CSteppingFault CheckSteppingRows(CCTDoc& circuit, const CSteppingRows& rows);

// The cases of the rows that are stepped, walked one at a time (the dynamic modes' Stepping dialog):
// the rows in order, each one's values (a list's items, or From to To by Step Value, To last) and
// the number of cases, nested or simultaneous as the rows say.
struct CSteppingWalk {
    std::vector<int> rows;
    std::vector<std::vector<double>> values;
    std::vector<int> counts;
    bool simultaneous = false;
    long long caseCount = 0;   // 0: nothing is stepped
};
// The walk of the rows; a row refused as CheckSteppingRows refuses it, a simultaneous row whose
// count differs from the first one's (13286), more cases than a run takes (13279).
CSteppingFault PlanSteppingWalk(CCTDoc& circuit, const CSteppingRows& rows, CSteppingWalk& walk);

// One case of a walk as a run takes it: the rows with every other row off and each walked row a
// one-item list of its value in the case; the temperature row's value goes into temperature instead
// (empty without one); label names the values ("R1=2000 Temperature=50").
struct CSteppingCase {
    std::array<CStepParam, kStepEntryCount> rows{};
    std::string temperature;
    std::string label;
};
CSteppingCase SteppingCaseOf(const CSteppingRows& rows, const CSteppingWalk& walk, int caseIndex);

// The range the row's empty fields get around the present value c of what it steps (the part's
// value, the model parameter, the symbol): integer model parameters a fixed range (LEVEL of OPA,
// NMOS and PMOS 1 to 3, of D 1 to 2, of GASFET 1 to 4; TYPE of OPA 1 to 3, by 1); a parameter not
// given clears all three; otherwise From c/2, To 2c (1 when both are 0), Step Value (To - From)/5
// for Linear and 2 for Log; a List gets "c/2,c,2c". False (the row as it was) when the row's
// target cannot be found in the run or its present value is no finite number.
bool EstimateSteppingRange(CCTDoc& circuit, CG2DDoc& analysis, CStepParam& entry);
