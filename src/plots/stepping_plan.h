// The stepped quantities of one analysis run, bound to what they change in the run's circuit, and
// the cases they make (plots/g2d_stepping.cpp builds and applies them).
//
// Where the stepping enters the case loops (engine/analysis_cases.h):
//   BuildStepValues  binds the temperature list and every stepping entry in use, makes their value
//                    sequences and the case count (steppingCount), and keeps the nominal values;
//   SetupCase        (RunCase, before the case's model check and temperature update)
//                    writes the values of case steppingCounter into the run: the temperature, part
//                    attributes (a source's, a row of the part's instance tables) and model
//                    parameters directly; symbols, and the instance values and model parameters
//                    that decide what the expansion makes, through a new netlist that takes them
//                    (stepping.symbols, CThread::stepDescription), after which all are written;
//   EndStepping      writes the nominal values back and forgets the plan.
// Every case is one branch of the waveform store (steppingCount sizes it); the numeric output names
// the case's values in its branch header (BranchHeaderText, plots/text_macros.h). Whatever reads the results per branch
// after the run (measures, expr@n) finds case n + 1 in branch n.
#pragma once
#include "models/instance_params.h"
#include "netlist/step_values.h"

#include <cstdint>
#include <string>
#include <vector>

struct CModel;
struct CStepParam;
class CG2DDoc;
class CThread;

// The present value in the run of the quantity a stepping entry names (a part's attribute, a model
// parameter, a symbol); 0 or the binding's status (reported).
int ReadSteppedValue(CG2DDoc& document, CThread& run, const CStepParam& entry, double* value);

// What the Stepping dialog offers to step of a part of the run's netlist: a SPICE source's DC value,
// its AC magnitude and phase in an AC analysis (ac) and its present function's parameters
// ("pulse.v1", a current source's "pulse.i1"); any other part the rows of its instance tables that
// can be stepped ("value", "value.tc1" ...) and the numeric parameters of its model, "Value" when it
// has neither. Empty for a part that has no device in the run (its netlist not made yet).
std::vector<std::string> SteppableAttributes(CThread& run, const std::string& part, bool ac);
// The numeric parameters of the model type in record order; for a part's model (component) without
// the four temperature parameters T_MEASURED, T_ABS, T_REL_GLOBAL and T_REL_LOCAL.
std::vector<std::string> SteppableModelParameters(int type, bool component);

// kLoopGainTest: the stability analysis's own quantity LOOP_GAIN, the test of the case (1, 2).
// kDistortionValue: a run value of a distortion run (its frequency F, quantity 50, and its input
// level VIN, quantity 51), which CG2DDoc::SetupCase gives the input source.
enum class StepTargetKind { kTemperature, kComponent, kModelParameter, kSymbol, kLoopGainTest, kDistortionValue };

// One bound quantity.
struct CBoundStep {
    int entry = -1;                  // row of the document's stepping entries; -1 the temperature list
    StepTargetKind kind = StepTargetKind::kComponent;
    std::string name;                // part name, "TYPE MODEL", symbol, or "TEMP"
    std::string parameter;           // the attribute or model parameter (upper case)
    std::string label;               // how the branch header names it
    // A model parameter: the type and model the name gives (or the part's own model), the index and
    // the model type whose parameter records it indexes.
    int modelType = -1;
    std::string modelName;
    int parameterIndex = -1;
    int parameterType = -1;
    // A part attribute: the row of the part's instance tables (none for a SPICE source, whose
    // attributes are its waveform's), and whether a source's AC attributes bind (an AC analysis).
    CInstanceParamRef instance;
    bool acAttribute = false;
    // A new value needs the netlist generated again (an instance row that decides the expansion;
    // a model parameter asks ParamChangeNeedsRegen for each change).
    bool needsRegeneration = false;
    double generatedValue = 0.0;     // the value the present netlist was generated with
    std::vector<double> values;
    std::vector<std::string> texts;  // the value as the list wrote it, else %g
    // The value the target had before the run, written back at the end.
    double nominal = 0.0;
    int nominalGiven = 0;            // the given flag of a model parameter or an instance value
    bool nominalConstant = true;     // a part value or coupling that was a constant (not an expression)
    bool nominalKept = false;
};

struct CSteppingPlan {
    std::vector<CBoundStep> steps;   // the temperature list first, then the entries in row order
    bool simultaneous = false;
    int caseCount = 1;
    // The stepped symbols as the netlist generation reads them (CThread::stepDescription).
    CStepDescription symbols;
    int generatedCase = -1;          // the case whose symbol values the netlist has; -1 the nominal ones
    int appliedCase = -1;            // the case whose values the run holds; -1 none

    bool Active() const { return !steps.empty(); }
    // The value positions of every quantity in the case (from 0).
    std::vector<int> Positions(int caseIndex) const;
    void Clear() { *this = CSteppingPlan{}; }
};
