// The translator's DER(u, x) call. The call keeps one item for its two arguments: a nested-header
// reference (LABELREF) whose header holds the code of du/dx, which the DER operation evaluates.
//
//   '('  u is compiled at once into a new nested header, as the operand of a derivative (names that
//        read whole waveforms or a history are refused there)
//   ','  x is compiled into a temporary header and must be one variable; the nested header is replaced
//        by its symbolic derivative with respect to that variable, the item's text becomes
//        "DER(u,x)" and the ',' item goes again
//   ')'  closes the call as any other: two arguments were read
//
// A DER inside u is already a derivative when the outer one is formed, so DER(DER(u,x),x) is the
// second derivative.
#include "expr/derivative.h"
#include "expr/expr_scan.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <new>
#include <string>

namespace {

std::string TrimmedArgument(const std::string& source, int start, int end)
{
    std::string argument = source.substr(static_cast<size_t>(start), static_cast<size_t>(std::max(0, end - start)));
    while (!argument.empty() && std::isspace(static_cast<unsigned char>(argument.back())))
        argument.pop_back();
    return argument;
}

// The text of the first operation of code that has no derivative, for the refusal.
std::string RefusedOperation(const CRPNHeader& code, const std::string& fallback)
{
    const CRPNNode* refused = CDerivative::FindOperationWithoutRule(code);
    for (size_t i = 0; !refused && i < code.nested.size(); ++i)
        if (code.nested[i])
            refused = CDerivative::FindOperationWithoutRule(*code.nested[i]);
    return refused && refused->text && *refused->text ? refused->text : fallback;
}

} // namespace

// Both arguments see what the call itself sees: the caller's names, and the index variables of the
// SERIES and PROD bodies around the call.
int CExpr::CompileDerivativeArgument(Scan& s, int& position, CRPNHeader* target)
{
    const CExprNameTable names{valueCount, valueNames, valueKinds, values};
    return CompileArgument(run, circuitDocument, document, &header->errorText, s.src.data(), position, target,
                           initialKinds & kArgIndexVariable, localNames, complexMode, nullptr, kModeDerivative, 0,
                           errorSink, checkOnly, statementContext, level, valueNames ? &names : nullptr);
}

int CExpr::CompileDerivativeOperand(Scan& s)
{
    const int start = s.NextNonBlank(s.pos);
    const int subIndex = AddSubHeader();
    if (subIndex < 0)
        return kStatusAlreadyReported;
    int position = start;
    int status = CompileDerivativeArgument(s, position, header->nested[static_cast<size_t>(subIndex)].get());
    if (status != kStatusOk)
        return status;
    errorStart = start;
    status = AddItem(kOpLabelRef, kClassOperand, TrimmedArgument(s.src, start, position).c_str());
    if (status == kStatusOk)
        items[itemCount].operand.index = subIndex;
    errorEnd = std::max(errorEnd, position);
    s.pos = position;
    return status;
}

int CExpr::DifferentiateOperand(Scan& s)
{
    // The operand's item stands right before the ',' just added.
    const int operandItem = itemCount - 1;
    if (operandItem < 0 || items[operandItem].opcode != kOpLabelRef)
        return ReportError(10424);
    const int32_t subIndex = items[operandItem].operand.index;
    if (subIndex < 0 || static_cast<size_t>(subIndex) >= header->nested.size() || !header->nested[static_cast<size_t>(subIndex)])
        return ReportError(10424);
    CRPNHeader& operand = *header->nested[static_cast<size_t>(subIndex)];

    const int start = s.NextNonBlank(s.pos);
    int position = start;
    CRPNHeader variableCode;
    int status = CompileDerivativeArgument(s, position, &variableCode);
    if (status != kStatusOk)
        return status;
    errorStart = start;
    errorEnd = std::max(errorEnd, position);
    const DerivVariable variable =
        variableCode.code.count == 1 ? DerivVariableOf(*variableCode.code.head, variableCode) : DerivVariable{};
    if (!variable.IsSet())
        return ReportError(10437);

    const std::string operandText = items[operandItem].Text();
    const std::string callText = "DER(" + operandText + "," + TrimmedArgument(s.src, start, position) + ")";
    std::unique_ptr<CRPNHeader> derivative;
    try {
        derivative = std::make_unique<CRPNHeader>();
    } catch (const std::bad_alloc&) {
        return ReportError(kStatusOutOfMemory);
    }
    status = SetupDerivative(operand, *derivative, variable);
    switch (status) {
    case kStatusOk:
        break;
    case kStatusNoDerivativeRule:
        return ReportError(kStatusNoDerivativeRule, RefusedOperation(operand, operandText).c_str());
    case kStatusDerivativeTooLarge:
        return ReportError(kMsgDerivativeTooLarge);
    default:
        return ReportError(status);
    }
    header->nested[static_cast<size_t>(subIndex)] = std::move(derivative);

    status = items[operandItem].SetText(callText.c_str());
    if (status != kStatusOk)
        return ReportError(status);
    items[itemCount].Clear();  // the ',' goes: the call keeps one item
    --itemCount;
    s.pos = position;
    return kStatusOk;
}
