// Apply: the values an optimization found, written into the circuit's own text where each quantity
// came from, so that the circuit file afterwards holds them:
//   "R1"          a schematic part's value attribute (RESISTANCE, CAPACITANCE, INDUCTANCE or VALUE:
//                 its value token, whatever follows it kept, as "1K LOT=1%"), or the value token of
//                 the part's line in a text circuit;
//   "D1(IS)"      the parameter of the part's model, "D DMOD(IS)" that of the model named: the
//                 .MODEL statement's "IS=" value (the parameter added before its closing parenthesis
//                 when the statement has none), in a text page or the text circuit;
//   "PARAM X"     the value of X on the .PARAM or .DEFINE line that defines it.
#pragma once
#include "analysis/optimizer_setup.h"

#include <string>
#include <vector>

class CCTDoc;

// "The value found for %s could not be written: ..." (the row's name).
constexpr int kMsgOptimizerNotWritten = 18718;

// Writes the optimized text of every enabled row that names a quantity. The names of the rows whose
// quantity was found nowhere in the circuit's text go into notWritten. The number of quantities
// written; the circuit is marked changed when it is not 0. With removeLot a part's value loses its
// LOT tolerances as it gets the new value (a Monte Carlo case's circuit).
int WriteBackOptimizedValues(CCTDoc& circuit, const std::vector<COptParam>& rows, std::vector<std::string>& notWritten,
                             bool removeLot = false);

// The value token of the part's line in a SPICE text (after its name and two nodes, the first token
// that is a value) replaced by the value; with removeLot the line loses its LOT tolerances too.
// Whether the text held the line.
bool WritePartLineValue(std::string& text, const std::string& part, const std::string& value, bool removeLot);
