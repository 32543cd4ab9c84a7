/*
 * Compiles the expressions held by a run's devices, family by family, through compilers that are
 * registered in a table at run time. CThread::CompileDeviceExpressions clears the flags of the
 * earlier compile, calls the registered compilers in a fixed order and lets
 * UpdatePointExpressionFlag gather the outcome. A family compiler can pass single texts to
 * CompileDeviceExpression, which stores a plain number or leaves compiled code and reports whether
 * it must be evaluated per point. One status runs through the whole pass and keeps the first
 * failure. DeriveValueFromCharge makes a missing value expression from a charge or flux expression
 * by differentiation.
 */
#include "run/device_expressions.h"

#include "support/cir_object.h"
#include "cirdata/circuit_records.h"
#include "expr/derivative.h"
#include "expr/rpn_header.h"
#include "expr/rpn_opcodes.h"
#include "run/device_header.h"
#include "netlist/run_object.h"
#include "support/number_text.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <iterator>

// The order in which CompileDeviceExpressions calls the compilers. The lossy line is left out
// because it is compiled separately, after these and only when none of them failed.
const int kExpressionFamilyOrder[12] = {
    kFamilyFunctionSource, kFamilyLaplaceSource, kFamilyResistor,   kFamilyCapacitor,
    kFamilyInductor,       kFamilySampleAndHold, kFamilyCore,       kFamilySpiceSource,
    kFamilyUserSource,     kFamilyWavFileSource, kFamilyMutualInductor, kFamilyTimer,
};

namespace {

constexpr int kMsgChargeNeedsVoltage = 10837;
constexpr int kMsgFluxNeedsCurrent = 10843;
constexpr int kDerivativeNotFormed = 870;
constexpr size_t kDerivativeSize = 500;
constexpr size_t kSearchSize = 99;
constexpr const char* kPlaceholder = "XXX";
constexpr int32_t kReadsRnd = 0x8;   // flags2 of a header that reads RND

// The families whose per-point flags a compilation starts from clear.
constexpr int kClearedFamilies[] = {kFamilyResistor,       kFamilyCapacitor,     kFamilyInductor,
                                    kFamilyLaplaceSource,  kFamilyFunctionSource, kFamilySampleAndHold};

// The table is made at first use, so a compiler can be registered during static initialization of
// another source file. A null entry means that the family has no compiler and is passed over.
std::array<DeviceExpressionCompiler, kDeviceFamilyCount>& Compilers()
{
    static std::array<DeviceExpressionCompiler, kDeviceFamilyCount> table{};
    return table;
}

// Tells whether CompileDeviceExpressions ever calls a compiler for the family; the lossy line
// needs its own test because it is not in the array.
bool InOrder(int family)
{
    return family == kFamilyLossyLine ||
           std::find(std::begin(kExpressionFamilyOrder), std::end(kExpressionFamilyOrder), family) !=
               std::end(kExpressionFamilyOrder);
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // text is not replaced again and the loop ends. The searched text must not be empty.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

// Returns the compiler that was registered before, so a caller can put it back later. Null comes
// back both when there was none and when the family is refused, because its number is out of range
// or the compile pass never calls it.
DeviceExpressionCompiler SetDeviceExpressionCompiler(int family, DeviceExpressionCompiler compiler)
{
    if (family < 0 || family >= kDeviceFamilyCount || !InOrder(family))
        return nullptr;
    const DeviceExpressionCompiler previous = Compilers()[static_cast<size_t>(family)];
    Compilers()[static_cast<size_t>(family)] = compiler;
    return previous;
}

uint64_t DependencyMask(const CRPNHeader& header)
{
    // flags fills bits 0 to 31 and flags2 bits 32 to 63. The casts through uint32_t keep a signed
    // word with its top bit set from spreading ones over the upper half.
    return static_cast<uint64_t>(static_cast<uint32_t>(header.flags)) |
           (static_cast<uint64_t>(static_cast<uint32_t>(header.flags2)) << 32);
}

void NoteRandomDraws(CThread& run, const CRPNHeader& header)
{
    if (header.flags2 & kReadsRnd)
        run.newton.randomValues = 1;
}

bool LaplaceDependenciesAllowed(const CRPNHeader& header)
{
    if (header.code.count == 0)
        return true;
    // The frequency dependency and the lowest bit of flags2 are disregarded; what is left may be
    // nothing or S alone. An expression that reads RND, for example, keeps bit 3 of flags2, which
    // is bit 35 of the mask, and is refused.
    const uint64_t mask = DependencyMask(header) & ~(kDependsOnF | (uint64_t{1} << 32));
    return mask == 0 || mask == kDependsOnS;
}

// Fills valueText with the derivative of the charge or flux text with respect to the component's
// own voltage or current. A value that is already given wins, and an empty charge text is no
// error. On failure valueText stays empty and, except when memory runs out, the message has been
// shown here.
int DeriveValueFromCharge(CThread& run, CCirObject* component, const char* chargeText, char letter,
                          std::string& valueText)
{
    if (!valueText.empty() || !chargeText || !*chargeText || !component)
        return kStatusOk;
    std::string copy;
    for (const char* c = chargeText; *c; ++c)
        if (!std::isspace(static_cast<unsigned char>(*c)))
            copy += *c;
    // For letter V and a part named c1 this gives V(C1) after the capitals below. The match is
    // exact, so the charge text must spell the variable in capitals too; its blanks have already
    // been dropped.
    std::string search = std::string(1, letter) + "(" + component->GetAttrValue(CirAttr(kAttrPart)) + ")";
    if (search.size() > kSearchSize)
        search.resize(kSearchSize);
    for (char& c : search)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string part = component->GetAttrValue(CirAttr(kAttrPart));
    if (copy.find(search) == std::string::npos) {
        WaitDialog(&run, 0, "dNE", nullptr, component, letter == 'V' ? kMsgChargeNeedsVoltage : kMsgFluxNeedsCurrent,
                   part.c_str());
        return kStatusAlreadyReported;
    }
    // The differentiation works on a plain variable name, so V(C1) becomes XXX first: 2*V(C1)^2 is
    // passed on as 2*XXX^2. The name is put back into the result afterwards.
    ReplaceAll(copy, search, kPlaceholder);

    char variable[8];
    std::strcpy(variable, kPlaceholder);
    char derivative[kDerivativeSize] = {};
    const int status = DifferentiateExpression(&run, copy.c_str(), variable, sizeof variable, derivative,
                                               sizeof derivative, run.spiceDialect);
    if (status == kStatusDerivativeTooLarge) {
        WaitDialog(&run, 0, "dNE", nullptr, component, kMsgDerivativeTooLarge);
        return kStatusAlreadyReported;
    }
    // Passed on unreported, unlike the other failures, so that the caller still sees that memory
    // ran out.
    if (status == kStatusOutOfMemory)
        return status;
    if (status != kStatusOk) {
        if (status == kDerivativeNotFormed && derivative[0])
            WaitDialog(&run, 0, "dN%SZ", nullptr, component, derivative);
        else
            WaitDialog(&run, 0, "dNE", nullptr, component, status);
        return kStatusAlreadyReported;
    }
    std::string result = derivative;
    ReplaceAll(result, kPlaceholder, search);
    valueText = result;
    return kStatusOk;
}

// Returns 1 only when the expression has to be evaluated again at each point. A return of 0 covers
// an empty text, a constant and a failure alike; the failure shows in status alone.
int CThread::CompileDeviceExpression(CRPNHeader& expression, const char* text, CCirObject* component, int* status,
                                     double* numericValue)
{
    int unused = kStatusOk;
    int& result = status ? *status : unused;
    // The old code goes first, so the early returns below never leave code of a previous text
    // behind. Once memory has run out, later expressions are not compiled at all.
    expression.FreeCode();
    if (!text || !*text || result == kStatusOutOfMemory)
        return 0;
    // A text that is just a number needs no code. The number is stored only if the caller gave a
    // place for it and a component; otherwise even a number is compiled.
    if (numericValue && component) {
        int error = 0;
        const double value = StrToValue(text, &error, nullptr, nullptr);
        if (!error) {
            *numericValue = value;
            return 0;
        }
    }
    expression.dialect = spiceDialect;
    int rc = expression.CompileInRun(this, text, nullptr);
    if (rc == kStatusOk)
        rc = expression.FoldConstants();
    if (rc != kStatusOk) {
        expression.FreeCode();
        // The first failure of the pass is kept. Other errors than lack of memory become the
        // already-reported status.
        if (result == kStatusOk)
            result = rc == kStatusOutOfMemory ? rc : kStatusAlreadyReported;
        return 0;
    }
    NoteRandomDraws(*this, expression);
    // Folding can reduce an expression to one constant, such as 2*3 to 6. The value is then stored
    // and the code freed, so the caller finds the same result as for a typed number.
    if (numericValue && component && expression.code.count == 1 && expression.code.head->opcode == kOpConst) {
        *numericValue = expression.code.head->operand.value;
        expression.FreeCode();
        return 0;
    }
    return (DependencyMask(expression) & kDependsPerPoint) ? 1 : 0;
}

void CThread::CompileDeviceExpressions(int* status)
{
    int unused = kStatusOk;
    int& result = status ? *status : unused;
    // Cleared before the compilers run, since NoteRandomDraws only ever sets it.
    newton.randomValues = 0;
    const bool familiesReady = deviceFamilies.loadOrderCount >= kDeviceFamilyCount;
    if (familiesReady) {
        for (const int family : kClearedFamilies)
            deviceFamilies[family].pointExpressionFlag = 0;
        // The sample-and-hold family has a second flag of its own. The cast is checked because
        // CDeviceFamilies::Place can put a header of another class in this slot.
        if (auto* sampleAndHold = dynamic_cast<CSAndHHeader*>(&deviceFamilies[kFamilySampleAndHold]))
            sampleAndHold->ownPointExpressionFlag = 0;
    }
    if (!familiesReady)
        return;
    // The expressions of a large circuit name devices by the thousand: their look-ups go to an
    // index of the components (made at the first of them), which compiling them leaves as they are.
    indexComponents = true;
    // The destructor switches the index off and empties it on any way out of the function, an
    // exception included, so no later look-up uses an index of components that have since changed.
    struct IndexScope {
        CThread& run;
        ~IndexScope()
        {
            run.indexComponents = false;
            run.componentIndex = {};
        }
    } scope{*this};
    // A failure does not end this loop: the remaining families are still called and receive the
    // status reached so far.
    for (const int family : kExpressionFamilyOrder)
        if (const DeviceExpressionCompiler compile = Compilers()[static_cast<size_t>(family)])
            if (compile(*this, &result))
                deviceFamilies[family].pointExpressionFlag = 1;
    // The lossy line's return value is not used, so its compile does not set the family's
    // per-point flag here.
    if (result == kStatusOk)
        if (const DeviceExpressionCompiler compile = Compilers()[kFamilyLossyLine])
            compile(*this, &result);
    UpdatePointExpressionFlag();
}
