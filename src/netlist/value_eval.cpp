#include "run/value_eval.h"

#include "support/workspace_state.h"
#include "expr/expr_compile.h"
#include "netlist/circuit_run.h"
#include "netlist/define_table.h"
#include "netlist/run_object.h"
#include "support/math_error.h"
#include "support/message_text.h"
#include "support/number_text.h"
#include "support/owned_string.h"
#include "support/status_codes.h"
#include "support/switch_scope.h"

#include <cstdint>
#include <new>
#include <string>

namespace {

// Compile modes and value kinds of value texts.
constexpr uint32_t kValueTextMode = kModeNoAnalysis;
constexpr uint32_t kRunValueMode = 0x80;
constexpr uint32_t kAnalogExpression = 0x800;
// Substitution options of value texts.
constexpr int kSubstituteList = 1;
constexpr uint32_t kSubstituteOptions = 0x12;

// What makes a value depend on its run (CThread::EvalValue): RNDI/RNDC, RND, VT (second word) and the
// temperature (first word).
constexpr int32_t kRunDependsWord2 = 0x2004 | 0x20000;
constexpr int32_t kRunDependsWord1 = 0x40000;
// What keeps a value from being a constant (CThread::EvalComplexValue).
constexpr uint32_t kNotConstantWord1 = 0xcc6b3e7f;
constexpr uint32_t kNotConstantWord2 = 0x15077e;

// One compile and evaluation of a value text, and what the callers read of it.
struct Evaluation {
    int status = kStatusOk;
    CComplex value;
    int32_t dependWords[2] = {0, 0};
    bool readsRunVariable = false;
    char* errorText = nullptr;  // owned: the failure's text as the compile or the evaluation left it
    std::string compiledText;   // the text as the compiler read it; errorStart and errorEnd index it
    int errorStart = 0;
    int errorEnd = 0;

    Evaluation() = default;
    Evaluation(const Evaluation&) = delete;
    Evaluation& operator=(const Evaluation&) = delete;
    ~Evaluation() { str_free(&errorText); }

    bool HasErrorText() const { return errorText && *errorText; }
    // The failure's message (owned, never null): the error text, else the table text of the status
    // (empty for a failure that was already reported).
    char* TakeMessage()
    {
        char* message = nullptr;
        if (HasErrorText()) {
            message = errorText;
            errorText = nullptr;
        } else {
            message = LoadStringDup(status);
        }
        return message ? message : EmptyString;
    }
};

// Compiles text on run quietly (errors stay as text) and evaluates it once.
void CompileAndEvaluate(CThread& run, const char* text, uint32_t mode, int32_t dialect, bool degrees,
                        Evaluation& out)
{
    try {
        CRPNHeader header;
        header.dialect = dialect;
        CExpr compile(&run);
        compile.SetExpression(0, run.circuitDocument, text, &header, mode, kAnalogExpression);
        compile.errorSink = 1;
        header.degrees = degrees ? 1 : 0;
        out.status = compile.setuprpn();
        if (out.status == kStatusOk)
            out.status = header.gettotal(GetCurrentMathErrorContext(), &out.value, nullptr);
        if (out.status == kStatusOk) {
            out.dependWords[0] = header.flags;
            out.dependWords[1] = header.flags2;
            out.readsRunVariable = header.readsRunVariable != 0;
            return;
        }
        out.value = CComplex{};
        out.errorText = header.errorText;
        header.errorText = nullptr;
        out.compiledText = compile.text ? compile.text : "";
        out.errorStart = compile.errorStart;
        out.errorEnd = compile.errorEnd;
        // A text put aside that is not there was lost for want of memory.
        if (out.status == kStatusTextStoredAside && !out.HasErrorText())
            out.status = kStatusOutOfMemory;
    } catch (const std::bad_alloc&) {
        out.status = kStatusOutOfMemory;
        out.value = CComplex{};
        str_free(&out.errorText);
    }
}

// The run a value text without a run of its own is evaluated on.
CThread& RunForValueText(CThread* given)
{
    if (given)
        return *given;
    if (CThread* circuitRun = GetCircuitDocThread(WorkspaceState().currentCircuit))
        return *circuitRun;
    return *GetDefaultThread();
}

void HandOver(char* message, char** out)
{
    if (out)
        *out = message;
    else
        str_free(&message);
}

} // namespace

// The symbols of a section's define table substituted into text (a section without a table substitutes nothing).
int SubstituteInSection(CThread& run, int section, int level, const char* text, char** out)
{
    if (CDefineTable* table = run.GetDefineTable(section))
        return table->Substitute(out, level, text, kSubstituteList, kSubstituteOptions);
    CDefineTable noSymbols;   // its messages are still the run's
    noSymbols.run = &run;
    return noSymbols.Substitute(out, level, text, kSubstituteList, kSubstituteOptions);
}

// ---- the default run object ----

CThread* GetDefaultThread()
{
    static CThread defaultRun;
    return &defaultRun;
}

// ---- value texts ----

char* EvalValueText(CComplex* result, const char* text, CThread* run, bool throwOnError, bool degrees)
{
    CComplex ignored;
    CComplex& value = result ? *result : ignored;
    if (run)
        run->valueDependWords[0] = run->valueDependWords[1] = 0;
    if (!text) {
        value = CComplex{};
        return nullptr;
    }

    int syntaxError = 0;
    int cFlag = 0;
    const double number = StrToValue(text, &syntaxError, nullptr, &cFlag);
    if (!syntaxError) {
        value = CComplex{number, 0.0};
        if (run)
            run->valueCFlag = cFlag;
        return nullptr;
    }

    CThread& chosen = RunForValueText(run);
    chosen.valueCFlag = cFlag;
    Evaluation evaluation;
    CompileAndEvaluate(chosen, text, kValueTextMode, chosen.spiceDialect, degrees, evaluation);
    if (evaluation.status == kStatusOk) {
        value = evaluation.value;
        chosen.valueDependWords[0] = evaluation.dependWords[0];
        chosen.valueDependWords[1] = evaluation.dependWords[1];
        return nullptr;
    }

    value = CComplex{};
    chosen.valueDependWords[0] = chosen.valueDependWords[1] = 0;
    char* message = evaluation.TakeMessage();
    if (throwOnError) {
        const std::string kept = message;
        str_free(&message);
        const char* failedText = evaluation.compiledText.empty() ? text : evaluation.compiledText.c_str();
        throw CNewError(failedText, kept.c_str(), evaluation.errorStart, evaluation.errorEnd);
    }
    return message;
}

double EvalValue(const char* text, CThread* run)
{
    return EvalValueErr(text, nullptr, run, false);
}

double EvalValueErr(const char* text, char** message, CThread* run, bool degrees)
{
    CComplex value;
    HandOver(EvalValueText(&value, text, run, false, degrees), message);
    return value.re;
}

double EvalValueDefault(const char* text, char** message)
{
    return EvalValueErr(text, message, GetDefaultThread(), false);
}

double EvalValueReport(const char* text, char** message, CThread* run, int section, int level, bool degrees)
{
    int noRunSwitch = 0;
    CSwitchScope quiet(run ? run->messagesSuppressed : noRunSwitch, 1);
    if (message)
        *message = nullptr;
    if (!run)
        return EvalValueErr(text, message, nullptr, degrees);

    const int tableSection = section != -1 && level == 1 ? section : run->currentSection;
    char* substituted = nullptr;
    const int status = SubstituteInSection(*run, tableSection, level, text, &substituted);
    if (status != kStatusOk) {
        str_free(&substituted);
        char* failure = LoadStringDup(status);
        HandOver(failure ? failure : EmptyString, message);
        return 0.0;
    }
    const double value = EvalValueErr(substituted, message, run, degrees);
    str_free(&substituted);
    return value;
}

// ---- the run's own value texts ----

int CThread::EvalValue(const char* text, double* value, int* depends, char** message)
{
    double ignoredValue = 0.0;
    int ignoredDepends = 0;
    double& number = value ? *value : ignoredValue;
    int& dependsOnRun = depends ? *depends : ignoredDepends;
    dependsOnRun = 0;
    if (message)
        *message = nullptr;

    int syntaxError = 0;
    number = StrToValue(text, &syntaxError, nullptr, nullptr);
    if (!syntaxError)
        return kStatusOk;

    const int32_t dialect = WorkspaceState().currentCircuit ? spiceDialect : kRpnDialectDefault;
    Evaluation evaluation;
    CompileAndEvaluate(*this, text, kRunValueMode, dialect, false, evaluation);
    if (evaluation.status == kStatusOk) {
        dependsOnRun = (evaluation.dependWords[1] & kRunDependsWord2) || (evaluation.dependWords[0] & kRunDependsWord1);
        number = evaluation.value.re;
        return kStatusOk;
    }

    number = 0.0;
    if (evaluation.HasErrorText()) {
        if (message) {
            *message = evaluation.TakeMessage();
            return kStatusTextStoredAside;
        }
        // 15060 promises a text put aside: without a caller to take it, the math-error slot keeps it
        // for the report of the status.
        if (evaluation.status == kStatusTextStoredAside)
            SetMathErrorText(evaluation.errorText);
    }
    return evaluation.status;
}

int CThread::EvalComplexValue(const char* text, int defineIndex, CComplex* result, int* status)
{
    CComplex ignored;
    CComplex& value = result ? *result : ignored;
    int ignoredStatus = 0;
    int& failure = status ? *status : ignoredStatus;
    value = CComplex{};
    failure = kStatusOk;
    if (!text)
        return 0;

    char* substituted = nullptr;
    if (defineIndex != -1) {
        failure = SubstituteInSection(*this, currentSection, defineIndex, text, &substituted);
        if (failure != kStatusOk) {
            str_free(&substituted);
            return 0;
        }
        text = substituted;
    }

    int syntaxError = 0;
    const double number = StrToValue(text, &syntaxError, nullptr, nullptr);
    if (!syntaxError) {
        str_free(&substituted);
        value = CComplex{number, 0.0};
        return 1;
    }

    // A run in analysis compiles with the bit of its analysis, so that the text may read the run's
    // solution (node voltages); such a value is not a constant.
    uint32_t mode = kValueTextMode;
    const int kind = AnalysisKindNow();
    if (realSolution && kind >= 0 && kind < 31)
        mode |= 1u << kind;
    Evaluation evaluation;
    CompileAndEvaluate(*this, text, mode, spiceDialect, false, evaluation);
    str_free(&substituted);
    failure = evaluation.status;
    if (evaluation.status != kStatusOk)
        return 0;
    value = evaluation.value;
    const bool constant = (static_cast<uint32_t>(evaluation.dependWords[0]) & kNotConstantWord1) == 0 &&
                          (static_cast<uint32_t>(evaluation.dependWords[1]) & kNotConstantWord2) == 0 &&
                          !evaluation.readsRunVariable;
    return constant ? 1 : 0;
}
