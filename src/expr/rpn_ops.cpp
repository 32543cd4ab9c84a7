// The actions of the operation codes. Each works on the top slots of the frame: an operand pushes
// (the driver has already raised the stack for marked operand nodes), a k-argument operation leaves
// its result in the deepest of its k slots. For operators the left value is the slot below the top.
#include "expr/expr_symbols.h"
#include "expr/rpn_eval_frame.h"
#include "expr/running_functions.h"
#include "expr/running_state.h"
#include "expr/special_functions.h"
#include "expr/expr_run.h"
#include "expr/expr_documents.h"
#include "expr/fourier_store.h"
#include "expr/fourier_windows.h"
#include "expr/interpolate.h"
#include "support/fp_guard.h"
#include "support/owned_string.h"
#include "support/safe_math.h"

#include <math.h>  // j0, j1, jn, y0, y1, yn

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
// The factor stands in for a division by zero in RealQuotient: 2 / 0 gives 2e50, -2 / 0 gives
// -2e50 and 0 / 0 gives 0, so the result stays finite for ordinary dividends and keeps the sign of
// the dividend.
constexpr double kHugeQuotient = 1e50;  // a / 0 is a * 1e50

// ---- slots ----

EvalSlot& Top(EvalFrame& f)
{
    return f.stack[f.sp];
}

// Drops the top value; the slot below it (the left operand) receives the result.
EvalSlot& PopToLeft(EvalFrame& f)
{
    // After this call Top is the left operand, so the right one has to be read first. The
    // arithmetic actions therefore begin by copying Top into a local b.
    --f.sp;
    return f.stack[f.sp];
}

// Drops k - 1 values; the deepest of the k receives the result.
EvalSlot& CollapseTo(EvalFrame& f, int k)
{
    // With k = 3 and sp = 7 the operands lie in slots 5, 6 and 7, and sp becomes 5. For k = 1
    // nothing moves.
    f.sp -= k - 1;
    return f.stack[f.sp];
}

// The argument i (0 the deepest) of a k-argument operation.
const CComplex& Arg(const EvalFrame& f, int k, int i)
{
    // The position is counted from the current sp: for k = 3 and sp = 7, argument 0 is slot 5 and
    // argument 2 is slot 7. A call made after CollapseTo would therefore address other slots, so
    // callers read every argument they need before collapsing.
    return f.stack[f.sp - k + 1 + i].value;
}

// Writes the value alone. The value kind, tag and address of the slot stay as they were, so an
// action that turns a digital operand into a number has to set the kind itself, as OpBin does.
void SetReal(EvalSlot& slot, double value)
{
    slot.value.re = value;
    slot.value.im = 0.0;
}

// A few operations push without being marked as operands by the compiler; they raise the stack
// themselves.
int PushIfUnmarked(EvalFrame& f, const CRPNNode& node)
{
    // A marked node already has its slot from the driver; raising the stack again would leave an
    // unused value below the result. For an unmarked node the limit is tested before sp moves, so
    // sp stays below kEvalStackSize, and the new slot is reset so that no address or tag from an
    // earlier use remains in it.
    if (node.pushes)
        return kStatusOk;
    if (f.sp + 1 >= kEvalStackSize)
        return kStatusEvalStackOverflow;
    EvalSlot& slot = f.stack[++f.sp];
    slot = EvalSlot{};
    slot.valueKind = node.valueKind;
    return kStatusOk;
}

// ---- values ----

bool UseComplex(const EvalFrame& f, const CComplex& a, const CComplex& b)
{
    // Both conditions count. While the evaluation is not complex, the real branches of the
    // arithmetic actions run even for operands with an imaginary part, and they write 0 as the
    // imaginary part of the result.
    return f.complex && (a.im != 0 || b.im != 0);
}

// Truth of a value: not 0 (a complex value by its magnitude).
bool IsTrue(const CComplex& z)
{
    return z.im == 0 ? z.re != 0 : SafeHypot(z.re, z.im) != 0;
}

// What the SPICE3 logic compares with the threshold: the real value, or the magnitude of a complex one.
double Level(const CComplex& z)
{
    return z.RealOrAbs();
}

// The two numbers a comparison compares: the real parts, or both magnitudes when a value is complex.
void Compared(const CComplex& a, const CComplex& b, double& x, double& y)
{
    // Signs count only between real values. As soon as one operand has an imaginary part both
    // become magnitudes: 3+4j against -6 compares 5 with 6, so "less than" holds, although -6
    // alone would be the smaller real number.
    if (a.im == 0 && b.im == 0) {
        x = a.re;
        y = b.re;
    } else {
        x = a.Abs();
        y = b.Abs();
    }
}

// ---- digital states ----

// Results are state indices; rows: left state, columns: right state (0 R F 1 X Z ? and an eighth).
constexpr int kNotTable[8] = {3, 2, 1, 0, 4, 4, 4, 0};
// Indexed as [left][right]. A 0 on the left decides the result against X: kAndTable[0][4] is 0,
// while a 1 leaves it open: kAndTable[3][4] is 4, the X state.
constexpr int kAndTable[8][8] = {
    {0, 0, 0, 0, 0, 4, 4, 4}, {0, 1, 1, 1, 4, 4, 4, 4}, {0, 1, 2, 2, 4, 4, 4, 4}, {0, 1, 2, 3, 4, 4, 4, 4},
    {0, 4, 4, 4, 4, 4, 4, 4}, {4, 4, 4, 4, 4, 4, 4, 4}, {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0},
};
// Here the 1 decides: kOrTable[3][4] is 3, while kOrTable[0][4] is 4, so 0 with X stays X.
constexpr int kOrTable[8][8] = {
    {0, 1, 2, 3, 4, 4, 4, 4}, {1, 1, 2, 3, 4, 4, 4, 4}, {2, 2, 2, 3, 4, 4, 4, 4}, {3, 3, 3, 3, 3, 4, 4, 4},
    {4, 4, 4, 3, 4, 4, 4, 4}, {4, 4, 4, 4, 4, 4, 4, 4}, {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0},
};
constexpr int kXorTable[8][8] = {
    {0, 2, 1, 3, 4, 4, 4, 4}, {2, 4, 1, 1, 4, 4, 4, 4}, {1, 1, 4, 2, 4, 4, 4, 4}, {3, 1, 2, 0, 4, 4, 4, 4},
    {4, 4, 4, 4, 4, 4, 4, 4}, {4, 4, 4, 4, 4, 4, 4, 4}, {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0},
};

// The kind of the slot decides, not its number: a plain 507 has the bits of state 1 but is treated
// as a number by the operators that can take both.
bool IsDigital(const EvalSlot& slot)
{
    return slot.valueKind == kValueDigital;
}

// State 3 is stored as 3 | 504 = 507. Setting the kind together with the value lets a following ~,
// &, | or ^ see a digital operand, so chains of digital operators stay digital.
void SetDigital(EvalSlot& slot, int state)
{
    slot.value.re = DigitalValue(state);
    slot.value.im = 0.0;
    slot.valueKind = kValueDigital;
}

// Both operands must already be known to be digital. The right state is taken before the pop
// because Top changes with it. Example: 1 & X looks up kAndTable[3][4] = 4 and leaves 508.
int DigitalBinary(EvalFrame& f, const int (&table)[8][8])
{
    const int right = DigitalStateOf(Top(f).value.re);
    EvalSlot& left = PopToLeft(f);
    SetDigital(left, table[DigitalStateOf(left.value.re)][right]);
    return kStatusOk;
}

// ---- operands ----

int OpDState(EvalFrame& f, CRPNNode& node)
{
    // The node holds only the small state index. Adding the state bits here gives a constant the
    // same number that SetDigital gives a computed state, for example 504 for index 0.
    EvalSlot& slot = Top(f);
    slot.value.re = static_cast<double>(node.operand.index | kDigitalStateBits);
    slot.valueKind = kValueDigital;
    return kStatusOk;
}

// Reference operands of a check-only compile may be unbound (a null address); such code has no value.
int OpDNode(EvalFrame& f, CRPNNode& node)
{
    if (!node.operand.address)
        return kStatusNoAction;
    // The address points at a 16-bit integer, unlike the double read by OpVarRef and the 32-bit
    // integer read by OpIVarRef. The three codes are not interchangeable, since each reads a
    // different width from the same kind of operand.
    Top(f).value.re = *static_cast<const int16_t*>(node.operand.address);
    return kStatusOk;
}

// During a replay the bound address is not looked at: the reference gives the run's frequency,
// even if it is unbound. Outside a replay a null address ends with kStatusNoAction.
int OpVarRef(EvalFrame& f, CRPNNode& node)
{
    if (f.replay) {
        Top(f).value.re = f.run.frequency;
        return kStatusOk;
    }
    if (!node.operand.address)
        return kStatusNoAction;
    Top(f).value.re = *static_cast<const double*>(node.operand.address);
    return kStatusOk;
}

int OpCVarRef(EvalFrame& f, CRPNNode& node)
{
    const auto* value = static_cast<const CComplex*>(node.operand.address);
    if (!value)
        return kStatusNoAction;
    // A replay takes the real part only; otherwise the complex variable is read whole.
    Top(f).value = f.replay ? CComplex{value->re, 0.0} : *value;
    return kStatusOk;
}

// Pushes an address and not a number, so the slot's value is not set here. The pointer leads into
// the node itself or into the store, which both have to outlive the slot. A replay needs f.store,
// which is used without a test.
int OpSrcRef(EvalFrame& f, CRPNNode& node)
{
    // Normally the node's own operand serves as the value's storage; a replay reads the store column.
    Top(f).address = f.replay ? static_cast<void*>(f.store->Entry(node.operand.index, f.point))
                              : static_cast<void*>(&node.operand);
    return kStatusOk;
}

int OpIVarRef(EvalFrame& f, CRPNNode& node)
{
    if (!node.operand.address)
        return kStatusNoAction;
    Top(f).value.re = *static_cast<const int32_t*>(node.operand.address);
    return kStatusOk;
}

int OpS(EvalFrame& f, CRPNNode&)
{
    // This is the Laplace variable s. Its imaginary part is the angular frequency, about 6283.19
    // at 1 kHz; the real part is 0 except in a transient analysis, where the run supplies it.
    Top(f).value = {f.analysisKind == kAnalysisTransient ? f.run.sTransientReal : 0.0, 2.0 * kPi * f.run.frequency};
    return kStatusOk;
}

int OpNoise(EvalFrame& f, CRPNNode& node)
{
    Top(f).value.re = node.opcode == kOpINoise ? f.run.inputNoise : f.run.outputNoise;
    return kStatusOk;
}

int OpRnd(EvalFrame& f, CRPNNode& node)
{
    // While the operating point flag is set the random factor is replaced by 1, unless the
    // analysis kind is -1. Otherwise the number stored in the node is used, so repeated
    // evaluations see the same value until the node is refreshed.
    Top(f).value.re = f.run.operatingPointFlag && f.analysisKind != -1 ? 1.0 : node.operand.value;
    return kStatusOk;
}

int OpStoredRandom(EvalFrame& f, CRPNNode& node)
{
    if (const int status = PushIfUnmarked(f, node))
        return status;
    Top(f).value.re = node.operand.value;
    return kStatusOk;
}

int OpVNode(EvalFrame& f, CRPNNode& node)
{
    // The index is checked against the solution size before either vector is read. The real vector
    // serves when the run asks for it and also when there is no complex one; if the real vector is
    // missing too, the reference has no value.
    const int index = node.operand.index;
    const CExprRun& run = f.run;
    if (index < 0 || index >= run.solutionCount)
        return kStatusNoAction;
    if (run.UsesRealSolution() || !run.complexSolution) {
        if (!run.realSolution)
            return kStatusNoAction;
        Top(f).value.re = run.realSolution[index];
    } else {
        Top(f).value = run.complexSolution[index];
    }
    return kStatusOk;
}

int OpQState(EvalFrame& f, CRPNNode& node)
{
    const int index = node.operand.index;
    if (!f.run.stateVector || index < 0 || index >= f.run.stateCount)
        return kStatusNoAction;
    Top(f).value.re = f.run.stateVector[index];
    return kStatusOk;
}

int OpModelParam(EvalFrame& f, CRPNNode& node)
{
    // Only the lower bound can be checked here, because the header keeps no length for
    // paramValues. The index in the node must fit the array the device supplies.
    if (!f.header.paramValues || node.operand.index < 0)
        return kStatusNoAction;
    Top(f).value.re = f.header.paramValues[node.operand.index];
    return kStatusOk;
}

int OpJ(EvalFrame& f, CRPNNode&)
{
    Top(f).value = {0.0, 1.0};
    return kStatusOk;
}

// Raw words: a waveform reference or a label, nested-header or series index.
int OpRawWord(EvalFrame& f, CRPNNode& node)
{
    // The index travels over the stack as a double. Every 32-bit integer is exact in a double, so
    // NestedAt gets the same index back when it truncates the value.
    Top(f).value.re = node.operand.index;
    return kStatusOk;
}

int OpArrayName(EvalFrame& f, CRPNNode& node)
{
    if (const int status = PushIfUnmarked(f, node))
        return status;
    // The tag tells a consumer that this number is the index of an array name and not an ordinary
    // value; the number alone would not show it.
    Top(f).value.re = node.operand.index;
    Top(f).tag = kSlotTagArrayName;
    return kStatusOk;
}

int OpLocalVar(EvalFrame& f, CRPNNode& node)
{
    // The address is pushed instead of the value because OpSeriesProduct has to write its running
    // index through it. The pointer leads into the header's localValues, so that block must not
    // move while code refers to it.
    Top(f).address = node.operand.address;
    return kStatusOk;
}

int OpBufColumn(EvalFrame& f, CRPNNode& node)
{
    if (const int status = PushIfUnmarked(f, node))
        return status;
    // A missing store or a missing entry reads as 0 and is not an error.
    const CComplex* entry = f.store ? f.store->Entry(node.operand.index, f.point) : nullptr;
    Top(f).value = entry ? *entry : CComplex{};
    return kStatusOk;
}

// ---- complex parts ----

int OpRe(EvalFrame& f, CRPNNode&)
{
    Top(f).value.im = 0.0;
    return kStatusOk;
}

int OpIm(EvalFrame& f, CRPNNode&)
{
    CComplex& z = Top(f).value;
    z = {z.im, 0.0};
    return kStatusOk;
}

int OpMagnitude(EvalFrame& f, CRPNNode&)
{
    SetReal(Top(f), Top(f).value.Abs());
    return kStatusOk;
}

int OpHypot(EvalFrame& f, CRPNNode&)
{
    const double b = Top(f).value.re;
    EvalSlot& left = PopToLeft(f);
    ComplexHypot(left.value, left.value.re, b);
    return kStatusOk;
}

// ---- Fourier functions: computed over whole waveforms by a replay, else their first argument ----

int OpFourier(EvalFrame& f, CRPNNode& node)
{
    // A replay reaches this node only to learn which function has to be computed: the opcode is
    // left in the store and the stop flag is raised, with the stack left as it is.
    if (f.store && f.replay) {
        f.store->stopOpcode = node.opcode;
        f.stop = true;
        return kStatusOk;
    }
    // The codes from kOpFourierReFirst on and kOpFourierRms take their argument count from the
    // plain function they correspond to: kOpFourierReFirst + 1 asks for the count of kOpRe + 1.
    // This works only while both groups of codes keep the same order.
    int countOf = node.opcode;
    switch (node.opcode) {
    case kOpFourierReFirst:
    case kOpFourierReFirst + 1:
    case kOpFourierReFirst + 2:
    case kOpFourierReLast:
        countOf = kOpRe + (node.opcode - kOpFourierReFirst);
        break;
    case kOpFourierRms:
        countOf = kOpRms;
        break;
    default:
        break;
    }
    const int arguments = std::max(GetExprOpcodeMaxArgs(countOf), 1);
    // The difference sp - base is the number of values this frame holds, so the test keeps the
    // drop below from reaching into slots of an enclosing evaluation. With three arguments sp
    // falls by 2 and the first argument becomes the result.
    if (f.sp - f.base < arguments)
        return kStatusNoAction;
    f.sp -= arguments - 1;
    return kStatusOk;
}

// ---- arithmetic ----

int OpAdd(EvalFrame& f, CRPNNode&)
{
    const CComplex b = Top(f).value;
    // The reference points into the stack and b is a copy, so the result can be written straight
    // over the left operand.
    CComplex& a = PopToLeft(f).value;
    if (UseComplex(f, a, b))
        ComplexAdd(a, b);
    else
        a = {a.re + b.re, 0.0};
    return kStatusOk;
}

int OpSub(EvalFrame& f, CRPNNode&)
{
    const CComplex b = Top(f).value;
    CComplex& a = PopToLeft(f).value;
    if (UseComplex(f, a, b))
        ComplexSub(a, b);
    else
        a = {a.re - b.re, 0.0};
    return kStatusOk;
}

int OpMul(EvalFrame& f, CRPNNode&)
{
    const CComplex b = Top(f).value;
    CComplex& a = PopToLeft(f).value;
    if (UseComplex(f, a, b))
        ComplexMulInto(b, a);
    else
        a = {a.re * b.re, 0.0};
    return kStatusOk;
}

// The quotient of two real values; a zero divisor gives a * 1e50 and is remembered.
double RealQuotient(EvalFrame& f, double a, double b)
{
    if (b == 0) {
        f.header.divideByZero = 1;
        return a * kHugeQuotient;
    }
    return a / b;
}

int OpDivide(EvalFrame& f, CRPNNode&)
{
    const CComplex b = Top(f).value;
    CComplex& a = PopToLeft(f).value;
    // A state pass replaces the quotient by 1 without looking at the divisor, so such a pass
    // neither sets divideByZero nor produces the huge substitute. OpIntegerDiv, OpMod and OpDivZ
    // do the same.
    if (f.statePass)
        a = {1.0, 0.0};
    else if (UseComplex(f, a, b))
        ComplexDivInto(b, a);
    else
        a = {RealQuotient(f, a.re, b.re), 0.0};
    return kStatusOk;
}

int OpIntegerDiv(EvalFrame& f, CRPNNode&)
{
    const double b = Top(f).value.re;
    EvalSlot& left = PopToLeft(f);
    if (f.statePass)
        SetReal(left, 1.0);
    else if (b == 0)
        SetReal(left, RealQuotient(f, left.value.re, b));
    else
        SetReal(left, std::trunc(left.value.re / b));
    return kStatusOk;
}

int OpMod(EvalFrame& f, CRPNNode&)
{
    const double b = Top(f).value.re;
    EvalSlot& left = PopToLeft(f);
    if (f.statePass) {
        SetReal(left, 1.0);
        return kStatusOk;
    }
    // Unlike the divisions, a remainder by zero fails the evaluation and has no substitute value.
    // For other divisors the result takes the sign of the left operand: -7 and 3 give -1.
    if (b == 0)
        return kStatusFpInvalid;
    SetReal(left, std::fmod(left.value.re, b));
    return kStatusOk;
}

int OpDivZ(EvalFrame& f, CRPNNode&)
{
    const CComplex b = Top(f).value;
    CComplex& a = PopToLeft(f).value;
    if (f.statePass)
        a = {1.0, 0.0};
    else if (b.re == 0 && b.im == 0)
        a = {0.0, 0.0};
    else
        ComplexDivInto(b, a);
    return kStatusOk;
}

int OpNeg(EvalFrame& f, CRPNNode&)
{
    CComplex& z = Top(f).value;
    z.re = -z.re;
    // The test keeps a zero imaginary part from becoming -0.0. Complex functions with a branch cut
    // on the real axis can tell the two zeros apart.
    if (z.im != 0)
        z.im = -z.im;
    return kStatusOk;
}

int OpPow(EvalFrame& f, CRPNNode&)
{
    const CComplex b = Top(f).value;
    CComplex& a = PopToLeft(f).value;
    // A negative base with a fractional exponent has no real power, so it takes the complex path
    // even in a real evaluation: -4 to the 0.5 gives about 0+2j. With an integer exponent, as in
    // -2 to the 3, the real path gives -8.
    if (UseComplex(f, a, b) || (a.re < 0 && !IsIntegerValue(b.re))) {
        a = a.Pow(b);
        // A complex power of real values turns the rest of this evaluation complex.
        if (a.im != 0)
            f.complex = true;
    } else {
        a = {SafePow(a.re, b.re), 0.0};
    }
    return kStatusOk;
}

int OpPwr(EvalFrame& f, CRPNNode&)
{
    const double b = Top(f).value.re;
    EvalSlot& left = PopToLeft(f);
    // The sign of the base is dropped, so a fractional exponent never meets a negative base: -4
    // and 0.5 give 2.
    SetReal(left, SafePow(std::fabs(left.value.re), b));
    return kStatusOk;
}

double LibraryPow(double a, double b)
{
    return std::pow(a, b);
}

int OpPwrs(EvalFrame& f, CRPNNode&)
{
    const double b = Top(f).value.re;
    EvalSlot& left = PopToLeft(f);
    const double a = left.value.re;
    // The power is taken of the magnitude and the sign of the base is put back: -3 and 2 give -9,
    // where OpPwr gives 9.
    SetReal(left, a > 0 ? MathCall2("pow", LibraryPow, a, b) : -SafePow(-a, b));
    return kStatusOk;
}

int OpMinMax(EvalFrame& f, CRPNNode& node)
{
    const CComplex b = Top(f).value;
    CComplex& a = PopToLeft(f).value;
    // Real and imaginary parts are picked independently, so the result need not equal either
    // operand: the minimum of 1+5j and 2+3j is 1+3j.
    if (node.opcode == kOpMin)
        a = {std::min(a.re, b.re), std::min(a.im, b.im)};
    else
        a = {std::max(a.re, b.re), std::max(a.im, b.im)};
    return kStatusOk;
}

int OpAtan2(EvalFrame& f, CRPNNode&)
{
    const double b = Top(f).value.re;
    EvalSlot& left = PopToLeft(f);
    // The left operand is y and the top one is x, so the quadrant is kept: y = 1 and x = -1 give
    // 135 degrees, or about 2.356 radians.
    const double angle = std::atan2(left.value.re, b);
    SetReal(left, f.header.degrees ? angle * 180.0 / kPi : angle);
    return kStatusOk;
}

// ---- logarithms, roots, exponentials ----

int OpLn(EvalFrame& f, CRPNNode&)
{
    Top(f).value = Top(f).value.Ln();
    return kStatusOk;
}

int OpLog(EvalFrame& f, CRPNNode&)
{
    CComplex z = Top(f).value.Ln();
    // The factor is 1 / ln 10, which turns the natural logarithm into the decimal one: for 100,
    // 4.60517 * 0.434294 is 2.
    ComplexScale(z, 0.43429448190325176);
    Top(f).value = z;
    return kStatusOk;
}

int OpExp(EvalFrame& f, CRPNNode&)
{
    CComplex& z = Top(f).value;
    z = z.im == 0 ? CComplex{SafeExp(z.re), 0.0} : z.Exp();
    return kStatusOk;
}

int OpSqrt(EvalFrame& f, CRPNNode&)
{
    CComplex& z = Top(f).value;
    z = z.im == 0 && z.re >= 0 ? CComplex{std::sqrt(z.re), 0.0} : z.Sqrt();
    return kStatusOk;
}

int OpDb(EvalFrame& f, CRPNNode& node)
{
    const CComplex& z = Top(f).value;
    SetReal(Top(f), node.opcode == kOpDb ? z.Db() : z.Dbm());
    return kStatusOk;
}

int OpExpl(EvalFrame& f, CRPNNode&)
{
    const CComplex limit = Top(f).value;
    CComplex& x = PopToLeft(f).value;
    if (UseComplex(f, x, limit))
        return kStatusOk;
    const double xmax = limit.re;
    // Beyond the limit the curve goes on as its tangent, so value and slope are continuous at xmax
    // and growth is only linear. With xmax = 2 and x = 3 the result is e^2 * 2, about 14.78,
    // instead of e^3, about 20.09.
    x = {x.re < xmax ? SafeExp(x.re) : SafeExp(xmax) * (1.0 + x.re - xmax), 0.0};
    return kStatusOk;
}

int OpExplp(EvalFrame& f, CRPNNode&)
{
    const CComplex limit = Top(f).value;
    CComplex& x = PopToLeft(f).value;
    if (f.statePass)
        x = {1.0, 0.0};
    if (UseComplex(f, x, limit))
        return kStatusOk;
    // This is the slope of the function in OpExpl: exp(x) up to the limit, then the constant
    // exp(limit) of the straight part. The two have to change together.
    x = {SafeExp(std::min(x.re, limit.re)), 0.0};
    return kStatusOk;
}

// ---- rounding and small real functions ----

int OpAbs(EvalFrame& f, CRPNNode&)
{
    SetReal(Top(f), Top(f).value.Abs());
    return kStatusOk;
}

int OpSgn(EvalFrame& f, CRPNNode&)
{
    double& re = Top(f).value.re;
    re = re > 0 ? 1.0 : (re < 0 ? -1.0 : 0.0);
    return kStatusOk;
}

int OpRounding(EvalFrame& f, CRPNNode& node)
{
    const double x = Top(f).value.re;
    double result = 0;
    switch (node.opcode) {
    case kOpInt:
        result = std::trunc(x);
        break;
    case kOpNint:
        result = std::round(x);  // halves away from zero
        break;
    case kOpCeil:
        result = std::ceil(x);
        break;
    default:
        result = std::floor(x);
        break;
    }
    SetReal(Top(f), result);
    return kStatusOk;
}

int OpStep(EvalFrame& f, CRPNNode& node)
{
    const double x = Top(f).value.re;
    // The step is 0 at x = 0, because the comparison is strict; OpStp, in contrast, is already 1
    // at the very moment it names. The ramp passes positive values through and gives 0 for the
    // rest.
    SetReal(Top(f), node.opcode == kOpU ? (x > 0 ? 1.0 : 0.0) : (x >= 0 ? x : 0.0));
    return kStatusOk;
}

int OpFact(EvalFrame& f, CRPNNode&)
{
    SetReal(Top(f), FactorialDouble(TruncToInt32(Top(f).value.re)));
    return kStatusOk;
}

int OpPn(EvalFrame& f, CRPNNode&)
{
    const CComplex x = Top(f).value;
    EvalSlot& left = PopToLeft(f);
    // The order is the left operand and is truncated to an integer, while x may be complex.
    left.value = PolynomialPN(TruncToInt32(left.value.re), x);
    return kStatusOk;
}

int OpLambertW(EvalFrame& f, CRPNNode&)
{
    Top(f).value = LambertW(Top(f).value);
    return kStatusOk;
}

// ---- trigonometric and hyperbolic ----

using ComplexFunction = CComplex (CComplex::*)() const;
// The order must match the opcodes from kOpSin to kOpAcsch, because OpTrig uses the distance from
// kOpSin as the index. An entry out of place would compute another function without any error.
constexpr ComplexFunction kTrigFunctions[] = {
    &CComplex::Sin,  &CComplex::Cos,   &CComplex::Tan,   &CComplex::Cot,   &CComplex::Sec,   &CComplex::Csc,
    &CComplex::Asin, &CComplex::Acos,  &CComplex::Atan,  &CComplex::Acot,  &CComplex::Asec,  &CComplex::Acsc,
    &CComplex::Sinh, &CComplex::Cosh,  &CComplex::Tanh,  &CComplex::Coth,  &CComplex::Sech,  &CComplex::Csch,
    &CComplex::Asinh, &CComplex::Acosh, &CComplex::Atanh, &CComplex::Acoth, &CComplex::Asech, &CComplex::Acsch,
};

int OpTrig(EvalFrame& f, CRPNNode& node)
{
    const bool degrees = f.header.degrees != 0;
    CComplex z = Top(f).value;
    // With degrees on, the direct functions convert their argument and the inverse ones their
    // result: SIN(90) works on pi / 2 and gives 1, and ASIN(1) gives 90. The hyperbolic functions
    // and their inverses lie after kOpAcsc and are left alone, since their arguments are not
    // angles.
    if (degrees && node.opcode < kOpAsin)
        ComplexScale(z, kPi / 180.0);
    z = (z.*kTrigFunctions[node.opcode - kOpSin])();
    if (degrees && node.opcode >= kOpAsin && node.opcode <= kOpAcsc)
        ComplexScale(z, 180.0 / kPi);
    Top(f).value = z;
    return kStatusOk;
}

// ---- Bessel functions ----

double LibraryJn(double n, double x)
{
    // The order comes as a double because MathCall2 takes functions of two doubles. It is held at
    // kMaxRecurrenceOrder, which bounds the work of the library's recurrence; larger orders give
    // the value for that order.
    return ::jn(std::min(static_cast<int>(n), kMaxRecurrenceOrder), x);
}

double LibraryYn(double n, double x)
{
    return ::yn(std::min(static_cast<int>(n), kMaxRecurrenceOrder), x);
}

// Y0 and Y1 go to minus infinity at 0 and have no real value below it, so real arguments of the
// second kind are raised to this floor.
constexpr double kBesselYFloor = 1e-15;
constexpr int kDefaultBesselTerms = 10;

int OpBesselOrder01(EvalFrame& f, CRPNNode& node)
{
    CComplex& z = Top(f).value;
    const bool second = node.opcode == kOpY0 || node.opcode == kOpY1;
    const int order = (node.opcode == kOpJ1 || node.opcode == kOpY1) ? 1 : 0;
    if (z.im == 0) {
        if (!second)
            z = {order == 0 ? MathCall1("j0", ::j0, z.re) : MathCall1("j1", ::j1, z.re), 0.0};
        else {
            const double x = std::max(z.re, kBesselYFloor);
            z = {order == 0 ? MathCall1("y0", ::y0, x) : MathCall1("y1", ::y1, x), 0.0};
        }
    } else {
        z = second ? BesselYSeries(order, z, kDefaultBesselTerms) : BesselJSeries(order, z, kDefaultBesselTerms);
    }
    return kStatusOk;
}

int OpBesselN(EvalFrame& f, CRPNNode& node)
{
    const bool second = node.opcode == kOpYn;
    const int order = TruncToInt32(Arg(f, 3, 0).re);
    const CComplex z = Arg(f, 3, 1);
    const double terms = Arg(f, 3, 2).re;
    EvalSlot& result = CollapseTo(f, 3);
    // A term count of exactly -10 with a real argument selects the library functions. A count of
    // +10 does not: it sums the series with 10 terms. A complex argument goes to the series in
    // either case, where -10 also means 10 terms because the magnitude is used. Orders below 1,
    // negative ones included, are computed as order 0 by the library branch.
    if (z.im == 0 && terms == -kDefaultBesselTerms) {
        double value;
        if (!second) {
            value = order < 1 ? MathCall1("j0", ::j0, z.re)
                    : order == 1 ? MathCall1("j1", ::j1, z.re)
                                 : MathCall2("jn", LibraryJn, order, z.re);
        } else {
            const double x = std::max(z.re, kBesselYFloor);
            value = order < 1 ? MathCall1("y0", ::y0, x)
                    : order == 1 ? MathCall1("y1", ::y1, x)
                                 : MathCall2("yn", LibraryYn, order, x);
        }
        SetReal(result, value);
    } else {
        // The series takes at most 80 terms; the hold keeps the lowest int from being negated.
        const int count = std::abs(std::clamp(TruncToInt32(terms), -1000, 1000));
        result.value = second ? BesselYSeries(order, z, count) : BesselJSeries(order, z, count);
    }
    return kStatusOk;
}

// ---- logic ----

int OpNot(EvalFrame& f, CRPNNode&)
{
    double& re = Top(f).value.re;
    re = re == 0 ? 1.0 : 0.0;
    return kStatusOk;
}

int LogicalOf(EvalFrame& f, int opcode)
{
    // Both operands are on the stack before the operator runs, so there is no short circuit: an
    // error in the right operand of AND fails the evaluation even when the left one is false.
    const bool b = IsTrue(Top(f).value);
    EvalSlot& left = PopToLeft(f);
    const bool a = IsTrue(left.value);
    bool result = false;
    switch (opcode) {
    case kOpAnd:
        result = a && b;
        break;
    case kOpOr:
        result = a || b;
        break;
    case kOpXor:
        result = a != b;
        break;
    case kOpNand:
        result = !(a && b);
        break;
    default:  // NOR
        result = !(a || b);
        break;
    }
    SetReal(left, result ? 1.0 : 0.0);
    return kStatusOk;
}

int OpLogical(EvalFrame& f, CRPNNode& node)
{
    return LogicalOf(f, node.opcode);
}

int OpCompare(EvalFrame& f, CRPNNode& node)
{
    const CComplex b = Top(f).value;
    EvalSlot& left = PopToLeft(f);
    double x;
    double y;
    Compared(left.value, b, x, y);
    bool result = false;
    // Under the SPICE3 rules the four ordering operators give the run's logic levels. Their second
    // forms clear the flag and fall through to the same comparison, so they give 1 or 0 in every
    // dialect, and so do equality and inequality. The default case is equality, so a code that
    // reaches this action without its own case is compared for equality.
    bool logicLevels = f.spice3;
    switch (node.opcode) {
    case kOpLess2:
        logicLevels = false;
        [[fallthrough]];
    case kOpLess:
        result = x < y;
        break;
    case kOpGreater2:
        logicLevels = false;
        [[fallthrough]];
    case kOpGreater:
        result = x > y;
        break;
    case kOpGreaterEqual2:
        logicLevels = false;
        [[fallthrough]];
    case kOpGreaterEqual:
        result = x >= y;
        break;
    case kOpLessEqual2:
        logicLevels = false;
        [[fallthrough]];
    case kOpLessEqual:
        result = x <= y;
        break;
    case kOpNotEqual:
        logicLevels = false;
        result = x != y;
        break;
    default:  // ==
        logicLevels = false;
        result = x == y;
        break;
    }
    if (logicLevels)
        SetReal(left, result ? f.logicOne : f.logicZero);
    else
        SetReal(left, result ? 1.0 : 0.0);
    return kStatusOk;
}

int OpTilde(EvalFrame& f, CRPNNode& node)
{
    EvalSlot& slot = Top(f);
    // The order of the tests matters: a digital operand is inverted as a state even under the
    // SPICE3 rules, and only a plain number is compared with the threshold. A level equal to the
    // threshold counts as low and so gives logicOne.
    if (IsDigital(slot)) {
        SetDigital(slot, kNotTable[DigitalStateOf(slot.value.re)]);
        return kStatusOk;
    }
    if (f.spice3) {
        SetReal(slot, Level(slot.value) <= f.logicThreshold ? f.logicOne : f.logicZero);
        return kStatusOk;
    }
    return OpNot(f, node);
}

int OpAmpersand(EvalFrame& f, CRPNNode&)
{
    // Both operands have to be digital for the state table; a mix of a state and a number is
    // handled as two numbers. OpBar and OpCaret test the same way.
    if (IsDigital(Top(f)) && IsDigital(f.stack[f.sp - 1]))
        return DigitalBinary(f, kAndTable);
    if (f.spice3) {
        const bool b = Level(Top(f).value) > f.logicThreshold;
        EvalSlot& left = PopToLeft(f);
        SetReal(left, b && Level(left.value) > f.logicThreshold ? f.logicOne : f.logicZero);
        return kStatusOk;
    }
    return LogicalOf(f, kOpAnd);
}

int OpBar(EvalFrame& f, CRPNNode&)
{
    if (IsDigital(Top(f)) && IsDigital(f.stack[f.sp - 1]))
        return DigitalBinary(f, kOrTable);
    if (f.spice3) {
        const bool b = Level(Top(f).value) > f.logicThreshold;
        EvalSlot& left = PopToLeft(f);
        SetReal(left, b || Level(left.value) > f.logicThreshold ? f.logicOne : f.logicZero);
        return kStatusOk;
    }
    return LogicalOf(f, kOpOr);
}

int OpCaret(EvalFrame& f, CRPNNode&)
{
    if (IsDigital(Top(f)) && IsDigital(f.stack[f.sp - 1]))
        return DigitalBinary(f, kXorTable);
    // Between numbers the caret is a power and not an exclusive or. The complex path is chosen
    // from the operands alone, without f.complex, and the flag is not changed here as it is in
    // OpPow.
    const CComplex b = Top(f).value;
    CComplex& a = PopToLeft(f).value;
    if (a.im != 0 || b.im != 0 || (a.re < 0 && !IsIntegerValue(b.re)))
        a = a.Pow(b);
    else
        a = {SafePow(a.re, b.re), 0.0};
    return kStatusOk;
}

int OpIf(EvalFrame& f, CRPNNode&)
{
    const CComplex& condition = Arg(f, 3, 0);
    // The operands lie in the order condition, value if true, value if false, and both values have
    // already been computed. The whole slot is copied, so the kind goes along with the value: a
    // chosen digital state stays digital.
    const bool taken = f.spice3 ? Level(condition) > f.logicThreshold : IsTrue(condition);
    const EvalSlot chosen = taken ? f.stack[f.sp - 1] : f.stack[f.sp];
    CollapseTo(f, 3) = chosen;
    return kStatusOk;
}

int OpBin(EvalFrame& f, CRPNNode&)
{
    const int count = TruncToInt32(Top(f).value.re);
    // The slot on top is the count and not a value, hence the - 1: the count may not exceed what
    // this frame holds below it. A count of 0 is allowed and gives 0 in the slot of the count
    // itself.
    if (count < 0 || count > f.sp - f.base - 1)
        return kStatusNoAction;
    double number = 0;
    // Goes from the deepest value upward, so the first argument is the highest bit: the states 1,
    // 0, 1 build 1, then 2, then 5.
    for (int i = f.sp - count; i < f.sp; ++i) {
        // State "0" is a zero bit; every other state, X included, a one.
        number = number * 2.0 + (DigitalStateOf(f.stack[i].value.re) == kState0 ? 0.0 : 1.0);
    }
    f.sp -= count;
    EvalSlot& result = Top(f);
    SetReal(result, number);
    result.valueKind = kValueNumber;
    return kStatusOk;
}

int OpDifA(EvalFrame& f, CRPNNode&)
{
    double a;
    double b;
    Compared(Arg(f, 3, 0), Arg(f, 3, 1), a, b);
    const double tolerance = Arg(f, 3, 2).re;
    // The comparison is strict: values that differ by exactly the tolerance count as equal. The
    // result is 1 for a difference and 0 for agreement.
    SetReal(CollapseTo(f, 3), std::fabs(a - b) > tolerance ? 1.0 : 0.0);
    return kStatusOk;
}

int OpDifD(EvalFrame& f, CRPNNode&)
{
    const int a = TruncToInt32(Arg(f, 3, 0).re);
    const int b = TruncToInt32(Arg(f, 3, 1).re);
    const int stateA = DigitalStateOf(a);
    const int stateB = DigitalStateOf(b);
    // A value without state bits reads as X, and here it also agrees with Z: 0 against 509 gives
    // state 0, "no difference". A real X, 508, has the bits set and differs from 509. The result
    // is a digital state, 504 or 507, and the third argument is dropped unread.
    const bool weakA = (a & kDigitalStateBits) == 0;
    const bool weakB = (b & kDigitalStateBits) == 0;
    const bool same = stateA == stateB || (weakA && stateB == kStateZ) || (weakB && stateA == kStateZ);
    SetDigital(CollapseTo(f, 3), same ? kState0 : kState1);
    return kStatusOk;
}

// ---- time functions ----

int OpStp(EvalFrame& f, CRPNNode&)
{
    // Outside a transient analysis the result is 0 whatever the time is.
    SetReal(Top(f), f.analysisKind == kAnalysisTransient && f.run.time >= Top(f).value.re ? 1.0 : 0.0);
    return kStatusOk;
}

int OpImpulse(EvalFrame& f, CRPNNode&)
{
    if (f.statePass) {
        SetReal(Top(f), 1.0);
        return kStatusOk;
    }
    const double height = Top(f).value.re;
    // The argument is the height of the pulse, and the width is its reciprocal so that the area
    // stays near 1. A height of 1e6 gives a width of 1e-6 and edges of 1e-10, and the pulse is
    // over at 1.0002e-6. For a height of 0 the substitute width avoids a division by zero, and the
    // value is 0 throughout.
    const double width = height == 0 ? 1e-9 : 1.0 / height;
    const double ramp = width * 1e-4;
    const double t = f.run.time;
    double value = 0;
    if (t >= 0 && t <= ramp)
        value = height * t / ramp;
    else if (t > ramp && t <= ramp + width)
        value = height;
    else if (t > ramp + width && t <= 2.0 * ramp + width)
        value = height - (t - ramp - width) * height / ramp;
    SetReal(Top(f), value);
    return kStatusOk;
}

int OpWindow(EvalFrame& f, CRPNNode& node)
{
    double t = f.run.time;
    double y = Top(f).value.re;
    // The routine for whole waveforms is used with a single point, and y is weighted in place. The
    // kind of window is the distance from kOpWindowFirst, so the window opcodes have to keep the
    // order the routine expects.
    if (const int status = FFTWindowWeights(node.opcode - kOpWindowFirst, 1, &t, &y, f.run.tmax))
        return status;
    SetReal(Top(f), y);
    return kStatusOk;
}

// ---- clamps and tables ----

int OpLimit(EvalFrame& f, CRPNNode&)
{
    const CComplex x = Arg(f, 3, 0);
    const CComplex a = Arg(f, 3, 1);
    const CComplex b = Arg(f, 3, 2);
    EvalSlot& result = CollapseTo(f, 3);
    // The limits may be given in either order. Sorting them also meets the precondition of
    // std::clamp, whose lower bound must not exceed the upper one.
    const double lo = std::min(a.re, b.re);
    const double hi = std::max(a.re, b.re);
    if (f.header.smoothLimit) {
        // Rounded corners: a quadratic Bezier through (lo - d, lo), (lo, lo), (lo + d, lo + d) and
        // its mirror at the upper limit.
        const double d = f.header.limitFraction * std::min(std::fabs(lo), std::fabs(hi));
        // A limit of 0 makes d = 0, which would divide by zero below, so that case keeps the sharp
        // corners. Outside the corner zones the plain clamp gives the same values as the curve at
        // its ends.
        if (d != 0 && x.re >= lo - d && x.re <= hi + d) {
            if (x.re <= lo + d) {
                // The control points are evenly spaced in x, so t is linear in x. For limits 1 and
                // 5 and a fraction of 0.1, d is 0.1; x = 0.9 gives t = 0 and 1, x = 1 gives t =
                // 0.5 and 1.025, and x = 1.1 gives t = 1 and 1.1, where the straight part takes
                // over.
                const double t = (x.re - lo + d) / (2.0 * d);
                result.value.re = (1 - t) * (1 - t) * lo + 2 * (1 - t) * t * lo + t * t * (lo + d);
                return kStatusOk;
            }
            if (x.re >= hi - d) {
                const double t = (x.re - hi + d) / (2.0 * d);
                result.value.re = (1 - t) * (1 - t) * (hi - d) + 2 * (1 - t) * t * hi + t * t * hi;
                return kStatusOk;
            }
        }
    }
    result.value = {std::clamp(x.re, lo, hi), std::clamp(x.im, std::min(a.im, b.im), std::max(a.im, b.im))};
    return kStatusOk;
}

int OpTableLookup(EvalFrame& f, CRPNNode&)
{
    const int count = TruncToInt32(Top(f).value.re);
    // The count covers x and all the table values. It needs at least the x, and it may not reach
    // below the values of this frame.
    if (count < 1 || count > f.sp - f.base - 1)
        return kStatusNoAction;
    const int first = f.sp - count;  // slot of x
    const double x = f.stack[first].value.re;
    // With a count of 5 there are two pairs after x. For x = 1.5 and the pairs (1, 10) and (2, 20)
    // the result is 15. A table without a complete pair returns x itself.
    const int points = (count - 1) / 2;
    double result = x;
    if (points > 0) {
        const auto xAt = [&](int i) { return f.stack[first + 1 + 2 * i].value.re; };
        const auto yAt = [&](int i) { return f.stack[first + 2 + 2 * i].value.re; };
        double minX = xAt(0), minY = yAt(0), maxX = xAt(0), maxY = yAt(0);
        bool found = false;
        for (int i = 1; i < points && !found; ++i) {
            const double x0 = xAt(i - 1);
            const double x1 = xAt(i);
            // Both directions are tested, so a table with falling x values works as well. The
            // first segment that contains x wins.
            if ((x >= x0 && x <= x1) || (x <= x0 && x >= x1)) {
                result = LinearInterpolate(yAt(i - 1), yAt(i), x, x0, x1);
                found = true;
            }
            if (x1 < minX) {
                minX = x1;
                minY = yAt(i);
            }
            if (x1 > maxX) {
                maxX = x1;
                maxY = yAt(i);
            }
        }
        if (!found)
            result = x < minX ? minY : maxY;
    }
    f.sp = first;
    Top(f).value.re = result;
    return kStatusOk;
}

// ---- random distributions of Monte Carlo cases ----

bool InMonteCarloCase(const EvalFrame& f)
{
    const CANDoc* document = f.run.analysisDocument;
    // Without an analysis document there is no Monte Carlo case, and the distributions give their
    // nominal value.
    return document && ExprDocuments().MonteCarloCase(*document, f.run.caseNumber);
}

int OpUniform(EvalFrame& f, CRPNNode& node)
{
    const double nominal = Arg(f, 3, 0).re;
    const double tolerance = Arg(f, 3, 1).re;
    const double r = Arg(f, 3, 2).re;
    double value = nominal;
    if (InMonteCarloCase(f))
        value = UniformValue(nominal, node.opcode == kOpUnif ? nominal * tolerance : tolerance, r);
    SetReal(CollapseTo(f, 3), value);
    return kStatusOk;
}

int OpGauss(EvalFrame& f, CRPNNode& node)
{
    const double nominal = Arg(f, 5, 0).re;
    const double tolerance = Arg(f, 5, 1).re;
    const double sigmas = Arg(f, 5, 2).re;
    // The two random numbers come from the pair of nodes just before the operation, which
    // RefreshRandomNodes renews together. They are passed on in reverse order, u2 before u1;
    // exchanging them would change the value drawn from the same pair.
    const double u1 = Arg(f, 5, 3).re;
    const double u2 = Arg(f, 5, 4).re;
    double value = nominal;
    if (InMonteCarloCase(f))
        value = GaussValue(nominal, node.opcode == kOpGauss ? nominal * tolerance : tolerance, sigmas, u2, u1);
    SetReal(CollapseTo(f, 5), value);
    return kStatusOk;
}

// ---- sub-expressions ----

CRPNHeader* NestedAt(EvalFrame& f, double index)
{
    const int i = TruncToInt32(index);
    // The index comes from the stack, so it is checked here. The callers turn a null result into
    // kStatusNoAction.
    if (i < 0 || i >= static_cast<int>(f.header.nested.size()))
        return nullptr;
    return f.header.nested[static_cast<size_t>(i)].get();
}

int OpDer(EvalFrame& f, CRPNNode&)
{
    CRPNHeader* nested = NestedAt(f, Top(f).value.re);
    if (!nested)
        return kStatusNoAction;
    // The index slot stays on the stack during the nested evaluation, which starts above it, and
    // is replaced only when that has succeeded.
    CComplex value;
    if (const int status = EvaluateNested(f, *nested, value))
        return status;
    Top(f).value = value;
    return kStatusOk;
}

int OpSeriesProduct(EvalFrame& f, CRPNNode& node)
{
    // The four slots are the address of the index variable, the start, the end and the index of
    // the body. They stay in place through the loop, and the results of the body are built above
    // them.
    auto* indexVariable = static_cast<double*>(f.stack[f.sp - 3].address);
    const double start = Arg(f, 4, 1).re;
    const double end = std::min(Arg(f, 4, 2).re, 10000000.0);
    CRPNHeader* body = NestedAt(f, Arg(f, 4, 3).re);
    if (!indexVariable || !body)
        return kStatusNoAction;
    const bool sum = node.opcode == kOpSeries;
    // The neutral element of the operation, which is also the result of an empty range: 0 for a
    // sum and 1 for a product.
    CComplex total{sum ? 0.0 : 1.0, 0.0};
    // The terms are counted, not stepped to: from a start of -1e300 a step of 1 never moves. Every term
    // comes out of the evaluation's budget; a sum that would pass it fails rather than end early.
    const double span = end - start;
    // Written as a negation so that a NaN in either bound also counts as an empty range; span <
    // 0.0 would let it through to the integer conversion.
    if (!(span >= 0.0)) {
        EvalSlot& empty = CollapseTo(f, 4);
        empty.value = total;
        empty.address = nullptr;
        return kStatusOk;
    }
    // This test comes before the conversion, so only a span that fits into int64_t is converted. A
    // span below the remaining budget has at most that many terms, so the budget cannot become
    // negative.
    if (span >= static_cast<double>(f.run.seriesTermsLeft))
        return kStatusTooManySeriesTerms;
    // Both ends count, and a fractional end is cut: from 1 to 3.5 the span is 2.5, which makes 3
    // terms, at 1, 2 and 3.
    const int64_t terms = static_cast<int64_t>(span) + 1;
    f.run.seriesTermsLeft -= terms;
    for (int64_t k = 0; k < terms; ++k) {
        const double i = start + static_cast<double>(k);
        *indexVariable = i;
        CComplex value;
        // A failing term fails the whole sum: a partial sum is no result.
        if (const int status = EvaluateNested(f, *body, value))
            return status;
        if (sum)
            ComplexAdd(total, value);
        else
            ComplexMulInto(value, total);
    }
    EvalSlot& result = CollapseTo(f, 4);
    result.value = total;
    // The result slot held the address of the index variable. It is cleared so that the slot
    // stands for the total and not for the variable.
    result.address = nullptr;
    return kStatusOk;
}

// ---- codes without action ----

int OpNoAction(EvalFrame&, CRPNNode&)
{
    return kStatusNoAction;
}

// ---- the table ----

struct ActionTable {
    std::array<EvalOp, kRpnOpcodeLimit> ops;

    ActionTable()
    {
        // Every code starts without an action, so a code that nobody sets fails with
        // kStatusNoAction instead of calling a null pointer.
        ops.fill(EvalOp{OpNoAction, 0});
        // The last number is how many values the action takes from the stack. Actions with a
        // varying number of arguments state only 1 and check the rest themselves, as OpBin,
        // OpTableLookup and OpFourier do. There is no range check here, unlike in
        // InstallEvalAction.
        const auto set = [this](int opcode, EvalAction action, int needs) { ops[opcode] = EvalOp{action, needs}; };
        // Both ends are included, so every code between them gets the action. A new opcode placed
        // inside such a span would be taken over silently.
        const auto range = [&set](int first, int last, EvalAction action, int needs) {
            for (int opcode = first; opcode <= last; ++opcode)
                set(opcode, action, needs);
        };
        // Operands (the driver pushes their slot first).
        set(kOpDState, OpDState, 0);
        set(kOpDNode, OpDNode, 0);
        set(kOpVarRef, OpVarRef, 0);
        set(kOpCVarRef, OpCVarRef, 0);
        set(kOpSrcRef, OpSrcRef, 0);
        set(kOpIVarRef, OpIVarRef, 0);
        set(kOpS, OpS, 0);
        set(kOpINoise, OpNoise, 0);
        set(kOpONoise, OpNoise, 0);
        set(kOpRnd, OpRnd, 0);
        set(kOpRndR, OpStoredRandom, 0);
        set(kOpRndC, OpStoredRandom, 0);
        set(kOpRndI, OpIntervalRandom, 1);
        set(kOpVNode, OpVNode, 0);
        set(kOpQState, OpQState, 0);
        set(kOpModelParam, OpModelParam, 0);
        set(kOpJ, OpJ, 0);
        set(kOpWaveIndex, OpRawWord, 0);
        set(kOpLabelRef, OpRawWord, 0);
        set(kOpArrayName, OpArrayName, 0);
        set(kOpLocalVar, OpLocalVar, 0);
        set(kOpBufColumn, OpBufColumn, 0);
        // One value in place.
        set(kOpRe, OpRe, 1);
        set(kOpIm, OpIm, 1);
        set(kOpMag, OpMagnitude, 1);
        set(kOpPh, OpPhase, 1);
        set(kOpLn, OpLn, 1);
        set(kOpExp, OpExp, 1);
        set(kOpAbs, OpAbs, 1);
        set(kOpNot, OpNot, 1);
        set(kOpLog, OpLog, 1);
        set(kOpDb, OpDb, 1);
        set(kOpDbm, OpDb, 1);
        set(kOpSqrt, OpSqrt, 1);
        set(kOpSgn, OpSgn, 1);
        set(kOpTilde, OpTilde, 1);
        set(kOpNeg, OpNeg, 1);
        set(kOpStp, OpStp, 1);
        set(kOpImpulse, OpImpulse, 1);
        set(kOpDer, OpDer, 1);
        range(kOpWindowFirst, kOpWindowLast, OpWindow, 1);
        set(kOpJ0, OpBesselOrder01, 1);
        set(kOpJ1, OpBesselOrder01, 1);
        set(kOpY0, OpBesselOrder01, 1);
        set(kOpY1, OpBesselOrder01, 1);
        set(kOpFact, OpFact, 1);
        range(kOpSin, kOpAcsch, OpTrig, 1);
        set(kOpLambertW, OpLambertW, 1);
        set(kOpInt, OpRounding, 1);
        set(kOpNint, OpRounding, 1);
        set(kOpCeil, OpRounding, 1);
        set(kOpFloor, OpRounding, 1);
        set(kOpU, OpStep, 1);
        set(kOpURamp, OpStep, 1);
        // Two values.
        set(kOpHypot, OpHypot, 2);
        set(kOpPow, OpPow, 2);
        set(kOpMod, OpMod, 2);
        set(kOpDiv, OpIntegerDiv, 2);
        range(kOpAnd, kOpXor, OpLogical, 2);
        set(kOpNand, OpLogical, 2);
        set(kOpNor, OpLogical, 2);
        range(kOpLess, kOpEqual, OpCompare, 2);
        range(kOpLess2, kOpLessEqual2, OpCompare, 2);
        set(kOpMul, OpMul, 2);
        set(kOpDivide, OpDivide, 2);
        set(kOpAdd, OpAdd, 2);
        set(kOpSub, OpSub, 2);
        set(kOpAmpersand, OpAmpersand, 2);
        set(kOpCaret, OpCaret, 2);
        set(kOpBar, OpBar, 2);
        set(kOpDivZ, OpDivZ, 2);
        set(kOpAtan2, OpAtan2, 2);
        set(kOpMin, OpMinMax, 2);
        set(kOpMax, OpMinMax, 2);
        set(kOpPwr, OpPwr, 2);
        set(kOpPwrs, OpPwrs, 2);
        set(kOpExpl, OpExpl, 2);
        set(kOpExplp, OpExplp, 2);
        set(kOpPn, OpPn, 2);
        // Three and more.
        set(kOpDifA, OpDifA, 3);
        set(kOpDifD, OpDifD, 3);
        set(kOpIf, OpIf, 3);
        set(kOpLimit, OpLimit, 3);
        set(kOpJn, OpBesselN, 3);
        set(kOpYn, OpBesselN, 3);
        set(kOpUnif, OpUniform, 3);
        set(kOpAUnif, OpUniform, 3);
        set(kOpSeries, OpSeriesProduct, 4);
        set(kOpProd, OpSeriesProduct, 4);
        set(kOpGauss, OpGauss, 5);
        set(kOpAGauss, OpGauss, 5);
        // A count on top of its values.
        set(kOpBin, OpBin, 1);
        set(kOpTable, OpTableLookup, 1);
        // Fourier functions (their argument count comes from the symbol table).
        range(kOpFourierFirst, kOpFourierLast, OpFourier, 1);
        range(kOpFourierReFirst, kOpFourierReLast, OpFourier, 1);
        set(kOpFourierRms, OpFourier, 1);
        range(kOpFourierSecondFirst, kOpFourierSecondLast, OpFourier, 1);
        // Running functions and their state passes.
        set(kOpSum, OpSum, 3);
        set(kOpAvg, OpAverage, 2);
        set(kOpRms, OpAverage, 2);
        set(kOpDel, OpDel, 1);
        set(kOpLast, OpLast, 2);
        set(kOpDelay, OpDelay, 2);
        set(kOpGd, OpGroupDelay, 1);
        set(kOpMinR, OpRunningExtreme, 1);
        set(kOpMaxR, OpRunningExtreme, 1);
        // Stored results, performance functions, branches, stability results and array variables
        // read documents, the core variables read the core model: their layers install them
        // (InstallEvalAction).
    }
};

// Filled once at start-up, then only read.
ActionTable g_actions;

} // namespace

const EvalOp& EvalOpOf(int opcode)
{
    // Codes outside the table get an entry that fails with kStatusNoAction, so the caller always
    // receives a valid reference.
    static constexpr EvalOp noAction{OpNoAction, 0};
    if (opcode < 0 || opcode >= kRpnOpcodeLimit)
        return noAction;
    return g_actions.ops[static_cast<size_t>(opcode)];
}

void InstallEvalAction(int opcode, EvalAction action, int needs)
{
    // Codes outside the table are ignored without a report. A null action puts the code back to
    // "no action". The table is shared and written without a lock, so installing belongs before
    // evaluations run in parallel, and after this table has been constructed, since its
    // constructor fills every entry.
    if (opcode < 0 || opcode >= kRpnOpcodeLimit)
        return;
    g_actions.ops[static_cast<size_t>(opcode)] = action ? EvalOp{action, needs} : EvalOp{OpNoAction, 0};
}

bool EvalActionInstalled(int opcode)
{
    // Compares with the placeholder, so a code counts as installed whether the constructor or a
    // later call gave it its action.
    return opcode >= 0 && opcode < kRpnOpcodeLimit && g_actions.ops[static_cast<size_t>(opcode)].action != OpNoAction;
}

void InstallEvalActions(std::span<const EvalActionRange> rows)
{
    for (const EvalActionRange& row : rows)
        for (int opcode = row.first; opcode <= row.last; ++opcode)
            InstallEvalAction(opcode, row.action, row.needs);
}

bool EvalActionsInstalled(std::span<const EvalActionRange> rows)
{
    // Stops at the first code without an action. An empty list of rows, or a row whose last code
    // lies below its first, counts as installed.
    for (const EvalActionRange& row : rows)
        for (int opcode = row.first; opcode <= row.last; ++opcode)
            if (!EvalActionInstalled(opcode))
                return false;
    return true;
}

int EvaluateNested(EvalFrame& frame, CRPNHeader& nested, CComplex& value)
{
    // Has to be set before each nested call, because it tells the sub-expression where its own
    // slots begin. With a lower start it would overwrite operands of this frame that are still
    // needed, such as the four slots of a running series.
    frame.run.evalStackIndex = frame.sp;  // the sub-expression pushes above this frame's slots
    // The nested code runs without a math-error guard of its own and without a Fourier store. The
    // value is written only when the status is 0, so callers test the status before they use it.
    const int status = nested.gettotal(nullptr, &value, nullptr);
    // The message of this status lies in the nested header, while a caller looks at the header it
    // started. Passing the text on at each level brings it up to the outermost expression.
    if (status == kStatusTextStoredAside)
        str_pcpy(&frame.header.errorText, nested.errorText);
    return status;
}
