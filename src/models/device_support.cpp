/*
 * Helpers that device families call while they read elements, resolve models and load the matrix.
 * Reading goes from raw text to number: an attribute is expanded with the run's symbols, split
 * into keywords and items, then evaluated. An expression is substituted, compiled into a
 * CRPNHeader and evaluated later against that same header. Failures are mostly reported here
 * against the element and come back as kStatusAlreadyReported, which tells callers to stop without
 * a second message; running out of memory is passed up unreported. The remaining helpers read the
 * solution and write the right-hand side held in the run.
 */
#include "models/device_support.h"

#include "cirdata/circuit_records.h"
#include "expr/expr_compile.h"
#include "expr/rpn_header.h"
#include "models/model_params.h"
#include "models/model_record.h"
#include "models/model_types.h"
#include "netlist/define_table.h"
#include "run/element_messages.h"
#include "netlist/run_object.h"
#include "run/value_eval.h"
#include "support/fp_guard.h"
#include "support/message_text.h"
#include "support/owned_string.h"
#include "support/source_files.h"
#include "support/text_copy.h"
#include "support/wait_dialog.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

int ReportGuardedException(CThread& run, const char* routine, CDeviceInstance* current, std::exception& e)
{
    TraceException(e, routine);
    // std::current_exception() is non-null only while a handler is active, so this must be called
    // from inside a catch block, as GuardedLoad does. Without a current device the report names no
    // component.
    return ReportException(&run, nullptr, std::current_exception(), current ? current->component : nullptr);
}

void NoteNonConvergence(CThread& run, CDeviceInstance* device, int kind, double value)
{
    run.engine.nonConvergence.Note(device, kind, value, run.time);
}

void AddRhsCurrent(CThread& run, int a, int b, double i)
{
    // The vector overload checks both indices against the vector's size. Slot 0 is a valid index
    // there, so ground collects its share of the current too.
    AddRhsCurrent(run.engine.setUp.rhs, a, b, i);
}

bool EvaluateValueToken(CThread& run, const std::string& token, int section, int level, double& result)
{
    if (token.empty())
        return false;
    char* message = nullptr;
    const double value = EvalValueReport(token.c_str(), &message, &run, section, level, false);
    // Success is judged by the message pointer and not by the number, since 0 is a legitimate
    // value. The test is kept in ok because the message is released before the result is used.
    const bool ok = message == nullptr;
    str_free(&message);
    if (ok)
        result = value;
    return ok;
}

int ReportElementError2(CThread* run, CCirRecord* element, int id, const char* first, const char* second)
{
    WaitDialog(run, 0, "dNE", nullptr, element, id, first ? first : "", second ? second : "");
    return kStatusAlreadyReported;
}

std::string ElementValueText(CThread& run, CCirRecord& element)
{
    std::string text = run.ExpandAttribute(&element, CirAttr(kAttrValue));
    if (text.empty())
        text = element.GetAttrValue(CirAttr(kAttrValue));
    return text;
}

std::string WithoutEnclosingParentheses(const std::string& source)
{
    const size_t first = source.find_first_not_of(" \t");
    const size_t last = source.find_last_not_of(" \t");
    // When both tests hold, last is greater than first, as one character cannot be both brackets,
    // so the length cannot underflow. For " (2 OFF) " first is 1 and last is 7, and substr(2, 5)
    // gives "2 OFF". Text that is blank or has no such pair is returned with its outer blanks.
    if (first != std::string::npos && source[first] == '(' && source[last] == ')')
        return source.substr(first + 1, last - first - 1);
    return source;
}

std::string ReadKeyword(const char*& p)
{
    std::string keyword;
    // The casts matter because isalpha and toupper are undefined for negative char values. From
    // "ic=0.6" the result is "IC" with p at '='. If p is not at a letter the result is empty and p
    // does not move, so a caller that loops must advance it itself.
    for (; std::isalpha(static_cast<unsigned char>(*p)); ++p)
        keyword += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    return keyword;
}

std::string ReadItemText(const char*& p, bool stopAtComma)
{
    std::string text;
    int depth = 0;
    for (; *p; ++p) {
        // The separator is tested before the character is taken and is left for the caller to
        // skip. With stopAtComma, "{a, b},3" gives "{a, b}" and leaves p at the second comma,
        // because the first lies at depth 1. Starting on a blank gives an empty text.
        if (depth == 0 && (*p == ' ' || *p == '\t' || (stopAtComma && *p == ',')))
            break;
        // Parentheses and braces share one counter. A closing mark at depth 0 is kept as plain
        // text, so the depth cannot go negative and hide later separators.
        if (*p == '(' || *p == '{')
            ++depth;
        else if ((*p == ')' || *p == '}') && depth > 0)
            --depth;
        text += *p;
    }
    return text;
}

int EvaluateElementItem(CThread& run, CCirRecord* element, const char* keyword, const std::string& text,
                        double* value)
{
    char* message = nullptr;
    *value = EvalValueErr(text.c_str(), &message, &run, false);
    // The evaluator's own message is dropped in favour of one that names the keyword and the
    // element.
    if (message) {
        str_free(&message);
        return ReportElementError(&run, element, kMsgBadOptionValue, keyword);
    }
    return 0;
}

void BindDeviceToElement(CDeviceInstance& device, CCirRecord& element)
{
    // The component link is what later lets ReportGuardedException name the element when a load of
    // this device fails.
    device.component = &element;
    element.device = &device;
}

int NewInternalNode(CThread& run, CCirRecord* element, const char* suffix, int* status)
{
    int index = -1;
    const int rc = run.AddInternalNode(element, suffix, -1, &index);
    // A success status without an index is treated as running out of memory. *status is written on
    // failure only, so callers must test the returned number for -1 first.
    if (rc != kStatusOk || index < 0) {
        *status = rc != kStatusOk ? rc : kStatusOutOfMemory;
        return -1;
    }
    // AddInternalNode gives a position in the entry table, which is not the node number; the
    // number is read from the entry.
    return run.nodes.entries[static_cast<size_t>(index)].number;
}

double ModelValueOrZero(const CModel& model, int index)
{
    // A negative index becomes a huge size_t and so also reads as 0. A slot holding NOT_GIVEN is
    // returned as it is; ModelValueOr is the one that replaces it.
    return static_cast<size_t>(index) < model.values.size() ? model.values[static_cast<size_t>(index)] : 0.0;
}

double ModelValueOr(const CModel* model, int index, double fallback)
{
    if (!model || index < 0 || static_cast<size_t>(index) >= model->values.size() ||
        model->values[static_cast<size_t>(index)] == NOT_GIVEN)
        return fallback;
    return model->values[static_cast<size_t>(index)];
}

int RefuseUnsimulatedModel(CThread& run, CCirRecord& element, const CModel& model)
{
    char type[128];
    GetModelTypeName(model.modelType, type, sizeof type);
    return ReportElementError2(&run, &element, kMsgModelNotSimulated, model.name.empty() ? "(default)" : model.name.c_str(),
                               type);
}

// ---- element expressions ----

namespace {

// The expression with the circuit's symbols replaced: the whole text is an expression, so
// its .DEFINE and .PARAM symbols and .FUNC calls are replaced as they are inside the braces of an
// element value, and as seen from the element's own (subcircuit) level. 0 or the failure (15055
// after the define table's message, 15002).
int SubstituteSymbols(CThread& run, CCirRecord* element, const std::string& text, std::string& out)
{
    // Preset so that a run without a define table, or a substitution that yields nothing, still
    // hands back the text as written.
    out = text;
    CDefineTable* table = run.RunDefineTable();
    if (!table)
        return kStatusOk;
    const int level = element ? element->GetLevel() : 1;
    CSourceOrigin origin;
    origin.Set(1, level, 0, 0, -1);
    char* substituted = nullptr;
    const int status = table->Substitute(&substituted, level, text.c_str(), 1, kSubstMarkersToParens, 0,
                                         element ? &origin : nullptr);
    if (status == kStatusOk && substituted)
        out = substituted;
    str_free(&substituted);
    // A .FUNC body or a symbol's value may keep its own braces, and the arguments of a .FUNC call
    // their grouping marks: inside an expression both group.
    for (char& c : out) {
        if (c == '{' || c == kOpenMarker)
            c = '(';
        else if (c == '}' || c == kCloseMarker)
            c = ')';
    }
    return status;
}

// Reports a failure of an element's expression against the element, with the file and line it was
// read from; severity 'E' or 'W' (the text carries no prefix of its own). Returns 15055.
int ReportExpressionError(CThread& run, CCirRecord* element, const char* text, int severity)
{
    // These strings must live until WaitDialog returns, as it is given pointers into them. A
    // missing file or line leaves its string empty, which turns its label into null below.
    std::string file;
    std::string line;
    if (element) {
        if (const char* name = SourceFileName(element->origin.file))
            file = name;
        if (element->origin.line > 0)
            line = std::to_string(element->origin.line);
    }
    WaitDialog(&run, 0, "dNMMs%SZ", nullptr, element, file.empty() ? nullptr : "File:", file.c_str(),
               line.empty() ? nullptr : "Line:", line.c_str(), severity, text);
    return kStatusAlreadyReported;
}

} // namespace

int EvaluateElementExpression(CThread& run, CRPNHeader& code, CCirObject* component, double& value)
{
    CComplex result{};
    const int status = code.gettotal(GetCurrentMathErrorContext(), &result, nullptr);
    // value is written on this path only, so after a failure the caller keeps its earlier number.
    // The imaginary part is dropped.
    if (status == kStatusOk) {
        value = result.re;
        return kStatusOk;
    }
    if (status == kStatusOutOfMemory)
        return status;
    if (status == kStatusTextStoredAside && code.errorText)
        return ReportErrorText(&run, nullptr, code.errorText, component);
    // Any status not yet shown gets its standard message here; afterwards all of them are returned
    // as already reported.
    if (status != kStatusAlreadyReported)
        WaitDialog(&run, 0, "dNE", nullptr, component, status);
    return kStatusAlreadyReported;
}

std::string ExpressionText(const std::string& value)
{
    std::string text = TrimmedCopy(value.c_str());
    // Nested braces are peeled one pair per pass, with blanks trimmed between: "{ {a+b} }" becomes
    // "{a+b}", then "a+b". The size test keeps front and back away from an empty string.
    while (text.size() >= 2 && text.front() == '{' && text.back() == '}')
        text = TrimmedCopy(text.substr(1, text.size() - 2).c_str());
    return text;
}


std::string ElementAttributeExpression(CThread& run, CCirRecord& element, int attribute)
{
    std::string text = run.ExpandAttribute(&element, CirAttr(attribute));
    if (text.empty())
        text = element.GetAttrValue(CirAttr(attribute));
    return ExpressionText(text);
}

int ElementAttributeNumber(CThread& run, CCirRecord& element, int attribute, const char* name,
                           bool& given, double& value)
{
    const std::string text = run.ExpandAttribute(&element, CirAttr(attribute));
    // Cleared before any return, so a blank attribute gives kStatusOk with given false and value
    // untouched. Callers must look at given as well as the status to tell a default from a number.
    given = false;
    if (text.find_first_not_of(" \t") == std::string::npos)
        return kStatusOk;
    char* message = nullptr;
    const double number = EvalValueErr(text.c_str(), &message, &run, false);
    if (message) {
        std::free(message);
        return ReportElementError(&run, &element, kMsgBadElementAttribute, name);
    }
    value = number;
    given = true;
    return kStatusOk;
}

int CompileElementExpression(CThread& run, CCirRecord* element, const std::string& text, CRPNHeader& header)
{
    std::string substituted;
    if (const int failed = SubstituteSymbols(run, element, text, substituted)) {
        // Running out of memory goes up without a message; any other failure is shown once, unless
        // the substitution has already shown it.
        if (failed == kStatusOutOfMemory)
            return failed;
        if (failed != kStatusAlreadyReported)
            WaitDialog(&run, 0, "dNE", nullptr, element, failed);
        return kStatusAlreadyReported;
    }
    header.dialect = run.spiceDialect;
    const int kind = run.AnalysisKindNow();
    int status = kStatusOk;
    {
        CExpr expr(&run);
        // The range test keeps the shift inside the 32-bit mask: kind 5 gives 32, while a negative
        // kind or one of 31 and above leaves kModeNoAnalysis alone.
        const uint32_t analysis = kind >= 0 && kind < 31 ? (1u << kind) : kModeNoAnalysis;
        expr.SetExpression(0, run.circuitDocument, substituted.c_str(), &header, analysis | kModeNoAnalysis, 0x840);
        expr.errorSink = 1;
        // Node and device names are those of the element's own (subcircuit) level.
        if (element)
            expr.level = element->GetLevel();
        expr.complexMode = kind == 1 || kind == 5 ? 1 : 0;
        status = expr.setuprpn();
    }
    // Folding works on finished code, so it runs only after a successful compile. Its failures
    // take the same reporting path as the compiler's.
    if (status == kStatusOk)
        status = header.FoldConstants();
    if (status == kStatusOk || status == kStatusOutOfMemory)
        return status;
    // The text is copied before FreeCode so that the report does not depend on what the header
    // still holds. After a reported failure the header has no code to evaluate.
    std::string messageText = header.errorText ? header.errorText : "";
    header.FreeCode();
    // StripMessagePrefix is given a writable, null-terminated buffer. The severity has to be read
    // from the prefix before that call removes it. A warning also ends in kStatusAlreadyReported.
    std::vector<char> message(messageText.begin(), messageText.end());
    message.push_back('\0');
    // The compiler's texts carry their severity as a prefix; the report gives it as the severity.
    const bool warning = message.size() > 2 && message[0] == '%' && message[1] == 'W';
    StripMessagePrefix(message.data(), nullptr);
    return ReportExpressionError(run, element, message.data(), warning ? 'W' : 'E');
}

double SolutionAt(const CThread& run, int index)
{
    // Unknowns count from 1 and matrixSize itself is a valid index: with a size of 5, indices 1 to
    // 5 are read, while 0 and 6 give 0.
    if (!run.realSolution || index <= 0 || index > run.engine.setUp.matrixSize)
        return 0.0;
    return run.realSolution[index];
}

bool OpensFreshTransient(const CThread& run)
{
    if (run.iterationMode != kIterateSmallSignal || run.loadOpRequest)
        return false;
    // Leave and Retrace carry the state of the run before; the first run of either has none.
    const int mode = run.newton.stateVariablesMode;
    // In Leave mode a retraceCount of 0 means nothing is carried and the transient is fresh; from
    // 1 on the states are carried. Read mode carries them whatever the count.
    const bool carried = mode == kStateVariablesRead ||
                         ((mode == kStateVariablesLeave || mode == kStateVariablesRetrace) &&
                          run.Context().transient.retraceCount > 0);
    return !carried;
}

void AddToRhs(CThread& run, int index, double value)
{
    std::vector<double>& rhs = run.engine.setUp.rhs;
    // Index 0 is dropped here, unlike in AddRhsCurrent, which also adds to ground's slot. The
    // limit is the vector's own size, not matrixSize.
    if (index > 0 && static_cast<size_t>(index) < rhs.size())
        rhs[static_cast<size_t>(index)] += value;
}
