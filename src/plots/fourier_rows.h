// The Fourier functions (HARM, FFT, THD, ...) in the rows and sampled .MEASURE texts of a transient.
//
// While the run advances, every value such an expression pushes is recorded at each accepted point
// (a record pass of the evaluator, expr/fourier_store.h). When the branch has ended:
//   1. the FFT parameter set of the document gives the window [start, end) and N grid points:
//      t_l = start + l dt, dt = (end - start) / N, f_l = l / (end - start);
//   2. every recorded column is interpolated onto the grid (Newton divided differences of the run's
//      integration order, at most 5, lowered where two abscissas coincide);
//   3. the expression is reduced operator by operator, innermost first: a replay pass over the grid
//      runs the code up to the next Fourier function and leaves the stack in the columns; the
//      function's operands (the top columns) go through ApplyFourierOperator (NORM, NORMMIN and
//      NORMMAX are done here), its result replaces them, and the code before it becomes references
//      to those columns; the last pass gives the value at every grid point;
//   4. the branch's points become the grid: the Fourier rows take their values (real part when the
//      imaginary part is at most 1e-12, else the magnitude) and every other row is interpolated at
//      t_l, so that the table prints the N points of the grid.
#pragma once
#include "expr/analysis_kinds.h"
#include "expr/fourier_store.h"
#include "expr/fourier_transform.h"
#include "plots/fft_params.h"

#include <string>
#include <vector>

constexpr int kMsgFourierTooFewPoints = 29948;   // "%EThe Fourier functions of '%s' need ..."

class CG2DDoc;
class CRPNHeader;
class CThread;
struct CMessageSource;

// The recorded operands of one expression.
class CFourierOperands {
public:
    CFourierStore store;
    std::vector<double> times;   // the time of every recorded point

    // Runs a record pass of code at the run's present point. 0, or the evaluator's status.
    int Record(CThread& run, CRPNHeader& code, CComplex& result);
    // The record pass of a point an AC run may still refuse: it is kept once Accept takes its
    // abscissa (a point evaluated again before that records over it).
    int RecordPending(CThread& run, CRPNHeader& code, CComplex& result);
    void Accept(double x);
    // Forgets what was recorded (a new branch).
    void Clear();
};

// Forgets the recorded operands of the rows (a case or an attempt starts).
void ForgetFourierOperands(std::vector<struct CPrintedRow>& rows);

// The evenly spaced grid of one branch. A transient's operands are recorded over time and put
// onto t; an AC or stability run's over frequency and put onto f (its interval is a frequency range, 0 to FMAX
// unless the settings say otherwise, and the "time" grid is its reciprocal: dt = 1 / (end - start)).
struct CFourierRowGrid {
    CFFTValues values;
    int analysisKind = 0;
    int n = 0;
    double dt = 0.0;
    double df = 0.0;
    std::vector<double> t;
    std::vector<double> f;
    CG2DThread transform;
    // The abscissas the recorded operands are put onto.
    const std::vector<double>& Abscissas() const { return IsAcTypeKind(analysisKind) ? f : t; }
};

// Whether code holds a Fourier function whose operand is a whole waveform.
bool HoldsFourierFunction(const CRPNHeader& code);

// The grid of the branch that has just ended, from the document's FFT parameter set evaluated in
// the run. 0, or 15055 after the message.
int MakeFourierRowGrid(CG2DDoc& doc, CThread& run, CFourierRowGrid& grid);

// Checks the document's point count before a run whose rows hold Fourier functions; 0 or 15055
// after the message.
int CheckFourierRowPoints(CG2DDoc& doc, CThread& run);

// The values of code on the grid (step 3 above) from its recorded operands: y[l] for l < N.
// What is the name of the expression in messages. 0, or 15055 after the message.
int ReduceFourierExpression(CThread& run, CFourierRowGrid& grid, const CRPNHeader& code,
                            CFourierOperands& operands, const std::string& what,
                            const CMessageSource& where, std::vector<double>& y);

// Whether a text calls a Fourier function (HARM, FFT, THD ...).
bool CallsFourierFunction(const std::string& text);

// The Fourier rows of an AC run's sweep that has just ended: the recorded operands go onto the
// frequency grid, each row is reduced, and the sweep's table becomes the grid's N points (x = f_l;
// every other row interpolated linearly at f_l). Nothing when no row holds a Fourier function. 0,
// or 15055 after the message.
int processfftPointRows(CG2DDoc& doc, CThread& run);

// The Fourier rows of the document's transient branch that has just ended (steps 1 to 4), and the
// sampled .MEASURE texts. Nothing when no row or measure holds a Fourier function. 0, or 15055
// after the message (a branch of fewer than 4 recorded points is refused).
int processfft(CG2DDoc& doc, CThread& run);

