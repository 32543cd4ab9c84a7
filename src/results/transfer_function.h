// The transfer function of a text circuit's .TF statement, at the DC operating point of its run: the
// small-signal gain from the input source to the output, and the input and output impedances.
//
// They come from the circuit's linearised equations at the operating point (the factored matrix of
// the last Newton step, J; results/linearised_point.h): x = J^-1 b for one right-hand side b per
// quantity:
//   b_in  = a unit change of the input source (its branch row for a voltage source; -1 into its
//           first node, +1 into its second for a current source);
//   gain  = V(a) - V(b) or I(Vx) of x_in;
//   Z_in  = -1 / (branch current of x_in) for a voltage source, -(V(n1) - V(n2)) of x_in for a
//           current source ("inf" when the current does not move);
//   Z_out = V(a) - V(b) of J^-1 (e_a - e_b) (a unit current into a, out of b) for a voltage output;
//           for I(Vx) the impedance seen by Vx; "NA" for any other output expression.
#pragma once
#include <string>

class CG2DDoc;
class CThread;

struct CTransferFunction {
    std::string output;
    std::string input;
    std::string gain;
    std::string inputImpedance;
    std::string outputImpedance;
};

// The transfer function of the run's first .TF output and its input; false (and a message at the
// .TF's line, 15055 status) when the input names no V or I source or the output V(...) names a node
// the circuit lacks. An output of another form than V(a), V(a,b), I(Vx) has the gain and the output
// impedance "NA".
bool ComputeTransferFunction(CThread& run, CTransferFunction& result, int* status);

// The report lines: "Output Expression =", "Input Source Name =", "Transfer Function =", "Input
// Impedance =", "Output Impedance =".
std::string TransferFunctionReport(const CTransferFunction& result);
