// Monte Carlo cases of an analysis document: the number of cases its options ask for, the seed, the
// draws of one case and the deviations they give every toleranced source value (DC, AC magnitude
// and phase, a transient function's parameters), resistor, capacitor and inductor and every
// toleranced parameter of the other models (a diode's IS, a bipolar transistor's BF ...:
// the parameters whose change needs no new netlist; the case's values are written into the model,
// which the case's model check and temperature update then take to its devices).
//
// A case draws 100 lot numbers and 100 device numbers up front (uniform in 0..1, interleaved: lot 0,
// device 0, lot 1 ...) from the run's generator seeded with the case's seed; a tolerance with a
// number takes that draw, so parts of one lot move by the same fraction of their bands, and one
// without a number draws afresh. The value becomes
//   Gauss:      n + (x - 10) · t / SD, x the entry at trunc((count - 1) · f) + 1 of the normal table
//   Uniform:    n + (2f - 1) · t
//   Worst case: n + t when f <= 0.5, else n - t
// with n the nominal value, t the absolute tolerance, f the draw and SD the run's option of that name
// (standard deviations in the band). The normal table holds, for x = 5, 5.01 ... 15, the value x
// round(100000 · phi(x - 10)) times, phi the standard normal density; it is kept as the running
// count of entries per x, which gives the same entry for every index as the table written out.
// The LOT deviation of a value is drawn first, then its DEV deviation on top of it.
#pragma once
#include "models/model_record.h"
#include "models/tolerance.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class CG2DDoc;
class CThread;
struct CPassiveDevice;

constexpr int kMaxMonteCarloRuns = 100000;
constexpr int kToleranceDraws = 100;

// The normal table as counts: cumulative[j] is the number of entries with x = 5 + j · 0.01 or less.
struct CGaussTable {
    std::vector<uint32_t> cumulative;
    uint32_t Count() const { return cumulative.empty() ? 0 : cumulative.back(); }
    // The abscissa of entry index (1 to Count()).
    double Entry(uint32_t index) const;
};

// Builds the table; 0, or 15001 when it would pass its room (10,000,002 entries).
int BuildGaussTable(CGaussTable& table);

struct CMonteCarloCases {
    int32_t seed = 0;        // the running seed; 0 asks for a seed from the clock
    int32_t lastSeed = 0;    // the seed of the first varied case of the last run
    CGaussTable gauss;
    std::array<double, kToleranceDraws> lotDraws{};
    std::array<double, kToleranceDraws> deviceDraws{};
    // The case whose values were drawn last (its case and stepping counters, -1 none) and the seed
    // it drew them from, so that every run of that case draws them again.
    int32_t drawnCase = -1;
    int32_t drawnStep = -1;
    int32_t drawnSeed = 0;
    // The case whose report block was written last (its case and stepping counters, -1 none): the
    // runs of one DC sweep case (one per value of its second variable) write it once.
    int32_t reportedCase = -1;
    int32_t reportedStep = -1;
    // The cases of the last run for which the "Report When" condition held (stepping case, case):
    // the histogram windows show them in red.
    std::vector<std::pair<int32_t, int32_t>> reportedCases;
    // The toleranced symbols as the run's first netlist gave them (by upper-case name): the
    // nominal value and its tolerance, which a netlist made with a varied value would give anew.
    struct CSymbolNominal {
        double value = 0.0;
        CTolerance tolerance;
    };
    std::map<std::string, CSymbolNominal> symbolNominals;
    // Per run, the symbols its present netlist was made with at varied values (name, value).
    std::map<const CThread*, std::vector<std::pair<std::string, double>>> variedSymbols;
    // While the worst-case dialog makes its runs on the analysis: where each varied case shows
    // itself ("Case %d of %s", the case and the runs text; the dialog's status bar). Empty
    // otherwise.
    std::function<void(const std::string&)> showCase;
};

// At the start of a run: the number of cases from the runs text (1 when Monte Carlo is off; above
// 100000 the text becomes "100000" with warning 15000, below 1 it becomes "1") and the seed from
// the seed text (an expression; an error is shown with "In Monte Carlo Options Seed" and gives
// 15055). 0 or a reported status.
int SetupMonteCarlo(CG2DDoc& doc, CThread& main);

// The cases of one stepping case start: case 1, Monte Carlo active when more than one case runs,
// the normal table built, the "Report When" condition compiled for the main run (when there is
// one) to try it. 0 or a status (15001; 15055 after the message of a condition that does not
// compile).
int StartMonteCarloCases(CG2DDoc& doc, CThread* main);

// One draw (n nominal, t tolerance, d distribution, k number or -1, device or lot draws).
double DrawDeviation(CG2DDoc& doc, CThread& run, double nominal, double tolerance, uint8_t distribution,
                     int8_t number, bool deviceSet);

// Draws and applies the case doc.caseCounter to the run's toleranced symbols, source values,
// passive values and model parameters (nominal values outside Monte Carlo and in the nominal first
// case), and gives the run its case number. A varied .DEFINE or .PARAM symbol reaches the circuit
// through a new netlist made with its "%.17g" value (in a stepped run with the stepping case's
// values too; a stepped symbol varies about its stepped value), on which the sources, passives and
// models are then drawn (a DC sweep with toleranced symbols is refused with its message). The
// models' LOT deviations are drawn first, model type by model type, then their DEV deviations on
// top; a model with DEV tolerances that several parts use gives each part beyond the first a copy
// of its own for the run's cases, which takes the model's lot deviation and draws its own device
// deviation on it. A varied value that the parameter's check refuses stays unvaried. 0 or a
// reported status.
int ApplyMonteCarloCase(CG2DDoc& doc, CThread& run);

// The end of a run's cases: every varied value back at its nominal value, the parts' model copies
// gone (each part back on its model), and a run whose netlist was made with varied symbols is
// marked to be made again before its next run.
void EndMonteCarloCases(CG2DDoc& doc, CThread& run);

// The end of a Monte Carlo case: the "Report When" condition (doc.monteCarloReportWhen) compiled
// for the run and evaluated at the case's last point. When it holds (any value but 0), the case's
// numeric output gets its report block, which the case files are read from:
//   the case's branch header box (its run label names the case: "Case=7"), unless written already
//   "<condition> occurred for the following parameters:"
//   "component for:V1=1.01", one line per toleranced value of a source (its DC value, AC magnitude
//   or phase, a function parameter) in the order its value text gives them, then
//   "component for:R1=1.00312345E+03", one line per varied resistor, inductor and capacitor, in
//   the order the cases vary them, the values in the format of the report's other values
//   per varied model "model for: D1 D2", the parts that use it, and its ".MODEL" statement with
//   the case's values
// A DC sweep reports a case once its sweep has reached its last point; of the runs of one case (one
// per value of its second variable) the first for which the condition holds writes the block.
// Every case for which the condition holds is noted in doc.monteCarlo.reportedCases (whether its
// block could be written or not).
// A condition that does not compile or evaluate stops the run with its message (15055).
int ReportMonteCarloCase(CG2DDoc& doc, CThread& run);

// Calls op for every toleranced resistor, inductor and capacitor of the run, in the order the
// cases vary them.
void ForEachTolerancedPassive(CThread& run, const std::function<void(CPassiveDevice&)>& op);

// Every toleranced resistor, capacitor and inductor of the run back at its nominal value, and every
// source value and model parameter a case varied back at its value from before the case.
void RestoreNominalValues(CThread& run);
