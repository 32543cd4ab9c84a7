// What the "Parameter to Optimize" dialog lists of a circuit: its parts, the models of its run and
// its defined symbols, and for a part or model the names a quantity may add in parentheses. A
// quantity's text is the optimizer's (analysis/optimizer_run.h): "R1" a part's value, "D1(IS)" a
// parameter of a part's model, "D DMOD(N)" a parameter of the model named, "PARAM X" a symbol.
#pragma once
#include <string>
#include <vector>

class CCTDoc;

// The kind marks of a quantity.
constexpr int kOptQuantityModel = 4;
constexpr int kOptQuantityComponent = 8;
constexpr int kOptQuantityOptimize = 0x10;
constexpr int kOptQuantitySymbolic = 0x20;

// The names of the kind, in the circuit's order: the drawn parts of a schematic, the run's models
// ("D DMOD"), or the symbols of its .DEFINE and .PARAM lines.
std::vector<std::string> OptimizerQuantityNames(CCTDoc& circuit, int kind);
// What a part or model adds: a part its value attribute (RESISTANCE, CAPACITANCE, INDUCTANCE or
// VALUE) first, then the parameters of its model; a model its parameters. Empty for a symbol or a
// name the circuit does not have.
std::vector<std::string> OptimizerQuantityAttributes(CCTDoc& circuit, int kind, const std::string& name);
// The quantity's text; a part's value attribute gives the part's name alone.
std::string OptimizerQuantityText(CCTDoc& circuit, int kind, const std::string& name, const std::string& attribute);
// A row's text split into its kind, name and attribute (a part's value: its value attribute);
// false for a text that names no quantity (the kind then is a part's).
bool SplitOptimizerQuantity(CCTDoc& circuit, const std::string& text, int& kind, std::string& name,
                            std::string& attribute);
// Whether the text names a quantity the lists hold: a listed name and, for a part or model, a
// listed attribute (a part's value needs none).
bool OptimizerQuantityKnown(CCTDoc& circuit, const std::string& text);
