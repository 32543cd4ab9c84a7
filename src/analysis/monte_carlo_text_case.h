// The circuit of a Monte Carlo case of a SPICE text circuit (analysis/monte_carlo_case_files.h):
// the case's lines written into the statements of a copy of the circuit's text.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace mc_case {

class CTextCase;

// One case's circuit made of a SPICE text circuit: the case's values written into the statements
// of a copy of its text. A listed part's line gets its value without its LOT tolerances (a source's
// values go into their places in its value text, which keeps its form), a varied model becomes a
// .MODEL statement of its own ("DM_1") that the listed parts' lines name, a varied symbol's .DEFINE
// statement becomes the case's line, the .MC statements go (Monte Carlo is off), a stepped run's
// .STEP statements step only the case's stepping case, and a comment block before .END notes the
// case (";**** Monte Carlo generated file", the header, the block's line, ten values, then "...").
class CTextCaseCircuit {
public:
    // The case of the header (its list entry) and the block's line, in a copy of the text.
    CTextCaseCircuit(std::string text, std::string header, std::string caseLine);
    ~CTextCaseCircuit();
    CTextCaseCircuit(const CTextCaseCircuit&) = delete;
    CTextCaseCircuit& operator=(const CTextCaseCircuit&) = delete;

    // The text as the case's lines made it so far.
    const std::string& Text() const;
    // The opening of the case: the .MC statements go.
    void Begin();
    // A "component for:" line: the part's line gets the value; a source's values are written into
    // its value text once the case is read. A part the text does not have is passed over. 0, or the
    // status after the message of a damaged line.
    int Component(const std::string& line);
    // A "model for:" line: the parts the next .MODEL line is for.
    void ModelParts(const std::string& line);
    // A .MODEL line: the model with the case's values under a name of its own (the first "%s_%d"
    // no .MODEL statement of the text holds), named by the lines of the parts of the "model for:"
    // line before it that name the model; its statement goes before .END and into the note. 0, or
    // the status after the message of a line that names no model or an unknown type.
    int Model(const std::string& line);
    // A .DEFINE line: the symbol's .DEFINE statement becomes the case's line; a symbol the text
    // does not define so gets the line before .END. The line goes into the note. 0, or the status
    // after the message of a line that names no symbol.
    int Define(const std::string& line);
    // The case comes from a stepped run: the lines of its header box ("R2=1K", "Case=3") give the
    // values of the stepping case it ran.
    void SetStepping(const std::vector<std::string>& box);
    // The case's source values written into the value texts of their lines, the replaced models'
    // statements that nothing names any more taken out, the stepping pinned, the note written.
    // 0, or the status after the message of a source whose value text does not hold the values
    // the case lists, or of a stepped quantity the case's header gives no value.
    int Finish();

private:
    std::unique_ptr<CTextCase> case_;
};

} // namespace mc_case
