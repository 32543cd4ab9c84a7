// Closing a function call: argument counts, the closing actions (default arguments, rewrites) and
// the hand-over of device quantities to the device references.
#include "expr/expr_scan.h"
#include "expr/expr_run.h"

#include <cmath>
#include <string>

namespace {

constexpr double kLongestLastHistory = 1e6;

bool IsConstantItem(const CExprItem& item)
{
    return item.opcode == kOpConst;
}

} // namespace

int CExpr::CheckArgumentCount(int count, int row, char ch, int position)
{
    if (row < 0 || row >= kExprSymbolCount)
        return kStatusOk;
    const ExprSymbol& symbol = ExprSymbolTable[row];
    int least = symbol.minArgs;
    int most = symbol.maxArgs;
    const char* name = symbol.name;
    std::string arrayName;
    std::string dimensions;
    const bool arrayElement = symbol.opcode == kOpArrayElem;
    if (arrayElement) {
        if (checkOnly)
            return kStatusOk;
        if (header)
            header->complexMode = 1;
        const CArgContext& C = scan_->C();
        if (document && run) {
            CExprArrayItem entry;
            if (run->ArrayItemOf(run->currentSection, C.arrayIndex, entry, false)) {
                least = most = entry.dimensionCount;
                arrayName = entry.name;
                dimensions = std::to_string(entry.dimensionCount);
            }
        }
    }
    int id = 0;
    if (ch == ')') {
        if (count < least)
            id = arrayElement ? 10446 : 10419;
        else if (count > most)
            id = arrayElement ? 10447 : 10420;
    } else if (count + 1 > most) {
        id = arrayElement ? 10447 : 10420;
    }
    if (id == 0)
        return kStatusOk;
    errorStart = position;
    errorEnd = position + 1;
    if (arrayElement)
        return ReportError(id, arrayName.c_str(), dimensions.c_str());
    return ReportError(id, name);
}

int CExpr::AppendDefaultArgument(double value, const char* itemText)
{
    MakeComma();
    items[itemCount].derived = 1;
    int status = AddConstant(value, itemText);
    if (status == kStatusOk) {
        items[itemCount].derived = 1;
        status = AddCloseParen();
    }
    if (status == kStatusOk)
        items[itemCount].derived = 1;
    return status;
}

int CExpr::AppendPointerArgument(void* address, const char* itemText)
{
    MakeComma();
    items[itemCount].derived = 1;
    int status = AddPointerItem(address, itemText, 1);
    if (status == kStatusOk) {
        status = AddCloseParen();
        if (status == kStatusOk)
            items[itemCount].derived = 1;
    }
    return status;
}

int CExpr::AppendRandomArgument(double value)
{
    MakeComma();
    items[itemCount].derived = 1;
    int status = AddItem(kOpRndC, kClassOperand, "RNDC");
    if (status == kStatusOk) {
        items[itemCount].operand.value = value;
        items[itemCount].derived = 1;
        status = AddCloseParen();
    }
    if (status == kStatusOk)
        items[itemCount].derived = 1;
    return status;
}

// The items of the call's argument number n (from 0): first and last index, or false.
bool CExpr::FindArgument(int callItem, int n, int& first, int& last) const
{
    int open = -1;
    for (int i = callItem; i <= itemCount; ++i)
        if (items[i].opcode == kOpOpenParen) {
            open = i;
            break;
        }
    if (open < 0)
        return false;
    int depth = 0;
    int argument = 0;
    first = open + 1;
    for (int i = open + 1; i <= itemCount; ++i) {
        const CExprItem& item = items[i];
        if (item.opcode == kOpOpenParen) {
            ++depth;
        } else if (item.opcode == kOpCloseParen) {
            if (depth-- == 0) {
                last = i - 1;
                return argument == n;
            }
        } else if (item.tokenClass == kClassComma && depth == 0) {
            if (argument == n) {
                last = i - 1;
                return true;
            }
            ++argument;
            first = i + 1;
        }
    }
    return false;
}

int CExpr::CloseFunctionCall(Scan& s)
{
    CArgContext& C = s.C();
    const int closeItem = itemCount;
    int status = kStatusOk;
    if (C.flags & kArgAnyKind || C.row >= 0) {
        const CExprItem& before = items[closeItem - 1];
        if (before.opcode != kOpOpenParen && before.tokenClass != kClassComma)
            ++C.argCount;
        status = CheckArgumentCount(C.argCount, C.row, ')', s.pos - 1);
        if (status == kStatusOk)
            status = RunClosingAction(s);
    }
    if (status != kStatusOk)
        return status;
    if (C.opcode == kOpSeries || C.opcode == kOpProd) {
        // The index variable is not seen after the call; its value slot stays for the code.
        CRPNHeader* owner = localNames ? localNames : header;
        for (int i = owner->localNameCount - 1; i >= 0; --i) {
            if (owner->localNames[i] && *owner->localNames[i]) {
                owner->localNames[i][0] = 0;
                break;
            }
        }
    }
    const int row = C.row;
    const int firstItem = C.itemIndex;
    --s.depth;
    if (branchMode)
        return AddBranchSelection(s, row, firstItem);
    return kStatusOk;
}

int CExpr::RunClosingAction(Scan& s)
{
    CArgContext& C = s.C();
    const int count = C.argCount;
    const int maxArgs = C.row >= 0 ? ExprSymbolTable[C.row].maxArgs : 0;
    switch (C.opcode) {
    case kOpVFamily:
    case kOpIFamily:
    case kOpB:
    case kOpH:
    case kOpBsi:
    case kOpHsi:
    case kOpQ:
    case kOpC:
    case kOpX:
    case kOpL:
    case kOpR:
    case kOpG:
    case kOpPowerVar:
    case kOpEnergyVar:
    case kOpZ:
        // Device quantities: the call's items become items bound to the device.
        return CloseDeviceCall(s);
    case kOpSum:
    case kOpRms:
    case kOpAvg:
    case kOpSdt:
    case kOpSd:
        return CloseRunningCall(s);
    case kOpHarm:
    case kOpFfts:
    case kOpFs:
    case kOpRes:
    case kOpHa:
    case kOpHe:
    case kOpHo: {
        int status = kStatusOk;
        int given = count;
        if (given < maxArgs && given == 1) {
            const bool harmonics = C.opcode == kOpHa || C.opcode == kOpHe || C.opcode == kOpHo;
            status = AppendDefaultArgument(harmonics ? 1.0 : 0.0, harmonics ? "1" : "0");
            ++given;
        }
        if (status == kStatusOk && given < maxArgs && maxArgs >= 3) {
            const bool residue = C.opcode == kOpRes;
            status = AppendDefaultArgument(residue ? 1.0 : 1e9, residue ? "1" : "1G");
        }
        return status;
    }
    case kOpThd:
    case kOpIhd:
    case kOpHarmn:
        return count == 1 ? AppendDefaultArgument(-1.0, "-1.0") : kStatusOk;
    case kOpBin:
        return AppendDefaultArgument(count, std::to_string(count).c_str());
    case kOpDifA:
    case kOpDifD:
        return count == 2 ? AppendDefaultArgument(0.0, "0.0") : kStatusOk;
    case kOpCase:
        if (count % 2 == 1) {
            int status = AddCloseParen();
            if (status != kStatusOk)
                return status;
            items[itemCount].derived = 1;
            for (int i = itemCount; i >= C.itemIndex; --i) {
                if (items[i].opcode == kOpIfThen) {
                    items[i].opcode = kOpDefault;
                    items[i].tokenClass = kClassFunction;
                    items[i].SetText("DEFAULT");
                    break;
                }
            }
            return kStatusOk;
        }
        // No default value: the CASE's own parenthesis stays open and the check of the list says so.
        s.stopped = true;
        return kStatusOk;
    case kOpDdt:
    case kOpDd: {
        const char* name = "T";
        double* variable = nullptr;
        if (run)
            variable = C.opcode == kOpDdt ? &run->time : run->IndependentVariable(&name);
        int status = AddItem(kOpDivide, 11, "/");
        if (status == kStatusOk)
            status = AddItem(kOpDel, kClassFunction, "DEL");
        if (status == kStatusOk)
            status = AddOpenParen();
        if (status == kStatusOk)
            status = AddPointerItem(variable, name, 1);
        if (status == kStatusOk)
            status = AddCloseParen();
        if (status == kStatusOk)
            status = AddCloseParen();
        for (int i = itemCount - 5; status == kStatusOk && i <= itemCount; ++i)
            items[i].derived = 1;
        return status;
    }
    case kOpTable:
        if (count % 2 == 0)
            return ReportError(10430);
        return AppendDefaultArgument(count, std::to_string(count).c_str());
    case kOpRndI: {
        const CExprItem& argument = items[itemCount - 1];
        if (count == 1 && IsConstantItem(argument) && items[itemCount - 2].opcode == kOpOpenParen &&
            !(argument.operand.value > 0))
            return ReportError(10445);
        return kStatusOk;
    }
    case kOpLast: {
        // n is the length of the history the run keeps for the call, so it must be a whole number
        // of a size that can be kept.
        const CExprItem& argument = items[itemCount - 1];
        const double n = argument.operand.value;
        if (!IsConstantItem(argument) || items[itemCount - 2].tokenClass != kClassComma || !(n >= 0) ||
            n > kLongestLastHistory || n != std::floor(n))
            return ReportError(10439);
        return kStatusOk;
    }
    case kOpJn:
    case kOpYn:
        return count == 2 ? AppendDefaultArgument(-10.0, "-10") : kStatusOk;
    case kOpUnif:
    case kOpAUnif:
        header->flags2 |= 0x4;
        return AppendRandomArgument(run ? run->Random() : 0.5);
    case kOpGauss:
    case kOpAGauss: {
        double u1 = 0.5;
        double u2 = 0.5;
        if (run) {
            // A pair inside the unit circle, as the polar method needs it.
            for (int tries = 0; tries < 1000; ++tries) {
                u1 = run->Random();
                u2 = run->Random();
                const double x = 2 * u1 - 1;
                const double y = 2 * u2 - 1;
                if (x * x + y * y < 1)
                    break;
            }
        }
        int status = AppendRandomArgument(u1);
        if (status == kStatusOk)
            status = AppendRandomArgument(u2);
        return status;
    }
    default:
        if (C.row >= 0 && (ExprSymbolTable[C.row].kindFlags & 0x1000) && C.opcode != kOpVFamily &&
            C.opcode != kOpD)
            return CloseDeviceCall(s);
        return kStatusOk;
    }
}

int CExpr::CloseRunningCall(Scan& s)
{
    CArgContext& C = s.C();
    const int maxArgs = ExprSymbolTable[C.row].maxArgs;
    const int given = C.argCount;
    int status = kStatusOk;
    int count = given;
    if ((C.opcode == kOpSdt || C.opcode == kOpSd) && count == 1) {
        const char* name = "T";
        double* variable = nullptr;
        if (run)
            variable = C.opcode == kOpSdt ? &run->time : run->IndependentVariable(&name);
        status = AppendPointerArgument(variable, name);
        ++count;
    }
    const bool startAdded = given == maxArgs - 1;
    if (status == kStatusOk && startAdded) {
        if (C.opcode == kOpSum) {
            double* independent = run ? run->IndependentVariable(nullptr) : nullptr;
            int first = 0;
            int last = -1;
            const bool isIndependent = FindArgument(C.itemIndex, 1, first, last) && first == last &&
                                       items[first].opcode == kOpVarRef && independent &&
                                       items[first].operand.address == independent;
            if (isIndependent)
                status = AppendPointerArgument(run->GetStartVarAddress(), "STARTVAR");
            else
                status = AppendDefaultArgument(0.0, "0.0");
        } else {
            double* start = nullptr;
            if (run)
                start = (C.opcode == kOpAvg || C.opcode == kOpRms) ? run->GetAvgStartVarAddress()
                                                                    : run->GetStartVarAddress();
            status = AppendPointerArgument(start, "STARTVAR");
        }
    }
    if (status == kStatusOk && (C.opcode == kOpSum || C.opcode == kOpSdt || C.opcode == kOpSd) &&
        C.itemIndex >= 0 && C.itemIndex <= itemCount) {
        // SUM's mark: bit 0 the start was given, bit 1 x is the run's time itself (a run continued
        // from a state-variables file counts the writing run's x from its end).
        int first = 0;
        int last = -1;
        const bool overTime = C.opcode == kOpSum && run && FindArgument(C.itemIndex, 1, first, last) &&
                              first == last && items[first].opcode == kOpVarRef &&
                              items[first].operand.address == &run->time;
        items[C.itemIndex].operand = CRPNOperand{};
        items[C.itemIndex].operand.index = (startAdded ? 0 : 1) | (overTime ? 2 : 0);
    }
    return status;
}
