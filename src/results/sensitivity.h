// The DC sensitivities of a text circuit's .SENS outputs at the operating point of its run: how much
// each output moves per unit of every resistor and every independent source of the netlist.
//
// The direct method on the circuit's linearised equations (J, results/linearised_point.h): for a
// parameter p the equations' change ∂F/∂p is a right-hand side, and dx/dp = -J^-1 ∂F/∂p:
//   resistor R between a and b (stamped G = 1/R_eff, R_eff = R·model multiplier·temperature
//     factor, v = V(a) - V(b)): its current v·G falls by v·G/R per ohm of R, so b = +v·G/R into a
//     and -v·G/R into b;
//   voltage source: a unit value in its branch row;
//   current source: +1 into its second node, -1 into its first.
// Per output y (V(a), V(a,b) or I(Vx)) and parameter x the rows give
//   "Ratio" = dy/dx, "%/% Ratio" = (dy/y)/(dx/x) = dy/dx · x/y
// ("*" when y is 0, "**" when x is 0).
#pragma once
#include <string>
#include <vector>

class CThread;

struct CSensitivityRow {
    std::string name;
    double value = 0.0;      // the parameter's nominal value
    double ratio = 0.0;      // dy/dx
};

struct CSensitivityOutput {
    std::string output;
    double nominal = 0.0;    // y at the operating point
    std::vector<CSensitivityRow> rows;
};

// The sensitivities of every .SENS output of the run; false with a status (15055, reported at the
// output's .SENS line) when an output names no node or has another form, or when a .SENS names no
// output; false with status 0 when the run has no .SENS or the matrix cannot be solved.
bool ComputeSensitivities(CThread& run, std::vector<CSensitivityOutput>& results, int* status);

// The report: per output "Output Expression =", "Output Value =" and a table of the parameters
// ("Element", "Value", "Ratio", "%/% Ratio").
std::string SensitivityReport(const std::vector<CSensitivityOutput>& results);
