// The cases of a Monte Carlo run rebuilt as circuits of their own. The numeric output of a case for
// which the run's "Report When" condition held holds its report block (plots/monte_carlo_cases.h):
//   a header line that holds "Case" or "Temperature" (the last one before the block names the case)
//   a line that holds "occurred for the following parameters" (the block begins)
//   "component for:R1=1.00312345E+03" lines, one per varied part value, and for a source one per
//   toleranced value of its value text, in the text's order ("component for:V1=1.0123456789E+00")
//   per varied model a "model for: D1 D2" line, the parts that use it, and its ".MODEL DM D (...)"
//   statement with the case's values
//   per varied symbol its ".DEFINE RV 1.0123456789E+03" line
// Each chosen case becomes a copy of the run's circuit, named after it with the next free number
// ("divider1.CIR", "divider2.CIR" ...), in which every listed part has its case's value and has lost
// its LOT tolerance (a source's value text keeps its form: "DC 1 LOT=5% AC 1" becomes
// "DC 1.0123456789E+00 AC 1", "PULSE(0 1 LOT=1% ...)" "PULSE(0 1.01 ...)"), Monte Carlo is off, the case is noted in a grid text at (8, 8) ("Monte Carlo
// generated file", the header, the block's line and the values, ten at most, then "...") and on the
// models page, so that running it gives the case's results again. A varied model becomes a model
// of its own, "DM_1" (the first number no .MODEL statement of the circuit holds), on the models
// page, which the listed parts name; the old model's statement goes when nothing names it any more.
// A varied symbol's .DEFINE (on a text page or in a grid text) becomes the case's .DEFINE line; a symbol the circuit does not define gets the line on the
// models page. A case of a stepped run (a case file holds a block per stepping case, each with its
// header box naming the stepped values, "R2=1K", and the case, "Case=3") is a circuit of its own
// per block, which steps only that stepping case: a stepped quantity whose value the case lists
// steps no more (the listed value is its stepped value with its deviation), every other one steps
// through the one value the header gives it.
// A SPICE text circuit's case is a text circuit of its own (its page settings and dialect kept):
// the listed parts' lines get their values (a source's in its value text), a varied model's
// statement "DM_1" goes before .END and the listed parts' lines name it, a varied symbol's .DEFINE
// statement becomes the case's line, the .MC statements go, the .STEP statements of a stepped run
// step only the case's stepping case (a listed quantity's statement goes, every other one becomes
// "LIST" and the header's value), and a comment block before .END notes the case (";**** Monte
// Carlo generated file", the header, the block's line and the values, ten at most, then "...").
#pragma once
#include <string>
#include <vector>

// "%WNo Monte Carlo 'Report When' cases were found in the file."
constexpr int kMsgNoMonteCarloCases = 13953;
// "There were no Monte Carlo failures in the numeric output file for this circuit."
constexpr int kMsgNoMonteCarloCircuits = 13952;
// "%EThe Monte Carlo case '%s' holds the damaged line '%s': a varied model is written \".MODEL\",
// its name, a model type and its parameters."
constexpr int kMsgMonteCarloCaseModelLine = 31721;
// "%EThe Monte Carlo case '%s' holds the damaged line '%s': a varied symbol is written \".DEFINE\",
// its name and its value."
constexpr int kMsgMonteCarloCaseDefineLine = 31722;
// "%EThe Monte Carlo case '%s' varies %s, and its circuit has no text page to hold the case's
// statement."
constexpr int kMsgMonteCarloCaseNoTextPage = 31723;
// "%EThe Monte Carlo case '%s' lists %d toleranced values of the source %s, whose value text '%s'
// holds %d: the circuit has changed since its run."
constexpr int kMsgMonteCarloCaseSourceValues = 31719;
// "%EThe Monte Carlo case '%s' comes from a stepped run, and its header gives no value of the
// stepped quantity %s: the circuit's stepping has changed since its run."
constexpr int kMsgMonteCarloCaseStepped = 31720;
// "%EThe Monte Carlo case '%s' holds the damaged line '%s': a varied value is written
// \"component for:\", the part's name, '=' and a number."
constexpr int kMsgMonteCarloCaseDamaged = 31718;

// The circuit of a Monte Carlo file: its path with the extension "CIR" ("amp.TNO3" gives "amp.CIR"),
// spelt as the file system spells it.
std::string CircuitOfMonteCarloFile(const std::string& path);

// The header lines of the cases the file reports, sorted by text (the Case List). 0; the file's
// open status after its message; 0 with the warning 13953 when it reports no case.
int ReadMonteCarloCases(const std::string& path, std::vector<std::string>& headers);

// Writes the circuit of every case of the file whose header is among selected (the file is the
// numeric output of a run of the circuit whose path it has with the extension "CIR", found in
// any letter case). The paths written go to written, in the file's order. 0, or the reported
// status of the first failure: the circuit cannot be opened, a case of a stepped
// run whose header gives no value of a stepped quantity, a case's value, model or symbol line is damaged, a case varies a model or a symbol
// in a circuit without a text page, a case lists
// other toleranced values of a source than its value text holds, a circuit cannot be written (what was written
// before stays, the case being written is not; no file is written over).
int WriteMonteCarloCaseCircuits(const std::string& path, const std::vector<std::string>& selected,
                                std::vector<std::string>& written);
