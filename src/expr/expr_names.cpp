// The translator's name resolution: index and local variables, the caller's names, user functions,
// .ARRAY and .VAR variables, the symbol table, model parameters and new caller variables, in that
// fixed order; then the items of an accepted symbol row.
#include "expr/expr_scan.h"
#include "expr/expr_run.h"
#include "expr/measure_name_lookup.h"
#include "support/allocation.h"
#include "support/bounded_text.h"
#include "support/owned_string.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Both bits are tested in a row's analysisMask. A row with 0x400 is usable when its mask shares a
// bit of 0x47f with mode, or when kModeWholeWaveform is on. A row with 0x1000 is skipped by
// FindSymbolCandidate, so a plain name lookup does not select it.
constexpr uint32_t kWholeWaveformRow = 0x400;
constexpr uint32_t kDerivativeRowsOnly = 0x1000;

bool IsIdentifier(const char* token)
{
    if (!token || !(IsLetter(token[0]) || token[0] == '_'))
        return false;
    for (const char* p = token; *p; ++p)
        if (!IsLetter(*p) && !IsDigit(*p) && *p != '_')
            return false;
    return true;
}

bool SameNoCase(const char* a, const char* b)
{
    // Only the ASCII letters a to z are folded. The loop stops at the end of the shorter text, so
    // the last comparison is true only when both end together: "abc" against "ABCD" leaves '\0'
    // against 'D' and fails.
    for (; *a && *b; ++a, ++b) {
        const char x = (*a >= 'a' && *a <= 'z') ? static_cast<char>(*a - 'a' + 'A') : *a;
        const char y = (*b >= 'a' && *b <= 'z') ? static_cast<char>(*b - 'a' + 'A') : *b;
        if (x != y)
            return false;
    }
    return *a == *b;
}

// The spectrum functions (FFT, HARM, THD, COH, ...) depend on the whole recorded waveform; the
// running functions (DEL, SUM, AVG, RMS) share the dependency bit but run point by point.
bool IsFourierFunctionRow(const ExprSymbol& row)
{
    // useBits is 64 bits wide and 0x80000 lies in its low half. 0x200000 beside it marks the
    // running functions and takes them out of the test; AddEnergyTotal puts that same 0x200000
    // into header->flags for the SUM it builds.
    const uint32_t useLow = static_cast<uint32_t>(row.useBits);
    return (row.kindFlags & kArgAnyKind) && (useLow & 0x80000) && !(useLow & 0x200000);
}

int LocationCode(const ExprSymbol& row)
{
    // Bits 28 to 30 hold the code, so kindFlags 0x12000000 gives 1 and 0x2000000 gives 0.
    // AcceptOperandRow treats any nonzero code as a value that is read through an address.
    return static_cast<int>((row.kindFlags >> 28) & 0x7);
}

} // namespace

// ---- helpers of the resolver ----

bool CExpr::NextIsOpenParen(const Scan& s, int position) const
{
    return s.At(s.NextNonBlank(position)) == '(';
}

// Whether the argument being read is the last one of the CASE call: a ')' of the CASE's own level
// comes before any further ',' of that level.
bool CExpr::IsLastArgument(const Scan& s) const
{
    // Depth 0 is the level at which s.pos stands. With "+MAX(c,d))" ahead, '(' raises the depth to
    // 1, the inner comma is ignored, the first ')' returns to 0 and the second one meets depth 0
    // and gives true. A text that ends before that ')' gives false.
    int depth = 0;
    for (int p = s.pos; p < s.Length(); ++p) {
        const char c = s.At(p);
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (depth-- == 0)
                return true;
        } else if (c == ',' && depth == 0) {
            return false;
        }
    }
    return false;
}

// A null or empty entry in valueNames is a free slot. Both values and valueNames must exist,
// because the new name needs a place for its number as well as for its text.
bool CExpr::CanBeNewCallerVariable(const char* token) const
{
    if (!values || !valueNames || !IsIdentifier(token))
        return false;
    for (int i = 0; i < valueCount; ++i)
        if (!valueNames[i] || !*valueNames[i])
            return true;
    return false;
}

int CExpr::AddNewCallerVariable(Scan& s, const char* token)
{
    for (int i = 0; i < valueCount; ++i) {
        if (valueNames[i] && *valueNames[i])
            continue;
        // The name is copied before the slot is touched, so a failed allocation leaves the
        // caller's arrays as they were. Once stored, the name is found by the caller's-names step
        // of ResolveName, and a later mention shares the same values[i] instead of taking another
        // slot.
        char* name = str_dup(token);
        if (!name)
            return ReportError(kStatusOutOfMemory);
        if (valueNames[i] == EmptyString)
            valueNames[i] = nullptr;
        valueNames[i] = name;
        // The kind must be recorded because later mentions are matched by kind against C.flags.
        // Without a valueKinds array ResolveName assumes kArgAnalog too, so both cases agree.
        if (valueKinds)
            valueKinds[i] = kArgAnalog;
        const int status = AddPointerItem(&values[i], token, 0);
        return status == kStatusOk ? RegisterValueKinds(s, kArgAnalog) : status;
    }
    return ReportError(10402, token, text);
}

// ---- the fixed order ----

int CExpr::ResolveName(Scan& s, const char* token, int start, int end)
{
    CArgContext& C = s.C();
    // Tokens that start otherwise, such as operators, skip steps 2 to 5 and go straight to the
    // symbol table.
    const bool identifier = IsLetter(token[0]) || token[0] == '_' || token[0] == '\'';
    const bool parenFollows = NextIsOpenParen(s, end);
    (void)start;

    // 1. The index variable of SERIES and PROD.
    if (C.flags == kArgIndexVariable) {
        // The variable is stored in the header that localNames points to, or in this expression's
        // own header when that is null. Step 2 chooses the owner in the same way; if the two
        // differed, the body would not find the variable declared here.
        CRPNHeader* owner = localNames ? localNames : header;
        // The name must be a plain identifier, must not be a built-in name and must differ from
        // the locals already in the list. Because duplicates are refused here, the search in step
        // 2 has one possible match.
        bool clash = !IsIdentifier(token) || IsExprName(token, 1, mode) != 0;
        for (int i = 0; !clash && i < owner->localNameCount; ++i)
            clash = owner->localNames[i] && std::strcmp(owner->localNames[i], token) == 0;
        if (clash)
            return ReportError(C.opcode == kOpProd ? 10453 : 10433, token, text);
        // compilerWord1 acts as the capacity of localNames and localValues. With a capacity of 4
        // and 4 names present the test already fails, since the next index, 4, would lie outside
        // the arrays.
        if (owner->localNameCount >= owner->compilerWord1 || !owner->localValues || !owner->localNames)
            return ReportError(kStatusOutOfMemory);
        char* name = str_dup(token);
        if (!name)
            return ReportError(kStatusOutOfMemory);
        const int index = owner->localNameCount++;
        owner->localNames[index] = name;
        owner->localValueCount = owner->localNameCount;
        // AddItem leaves itemCount at the index of the item just added, not one past it. The
        // operand may therefore be filled in only after a good status; after a failure
        // items[itemCount] would still be an earlier item. The same pattern is used throughout
        // this code.
        const int status = AddItem(kOpLocalVar, kClassOperand, token);
        if (status == kStatusOk)
            items[itemCount].operand.address = &owner->localValues[index];
        return status;
    }

    if (identifier) {
        // 2. Local variables (SERIES and PROD bodies).
        if (initialKinds & kArgIndexVariable) {
            CRPNHeader* owner = localNames ? localNames : header;
            for (int i = owner->localNameCount - 1; i >= 0; --i)
                if (owner->localNames[i] && std::strcmp(owner->localNames[i], token) == 0)
                    return AddPointerItem(&owner->localValues[i], token, 0);
        }

        // 3. The caller's names.
        if (!parenFollows && valueNames) {
            // A caller's name followed by '(' does not get here, so a function of the same name
            // stays reachable. The flag remembers that the name exists although no entry of a
            // suitable kind was found, which turns the result into a wrong-kind error instead of
            // an unknown name.
            bool matched = false;
            for (int i = 0; i < valueCount; ++i) {
                if (!valueNames[i] || std::strcmp(valueNames[i], token) != 0)
                    continue;
                matched = true;
                const uint32_t kind = valueKinds ? static_cast<uint32_t>(valueKinds[i]) : kArgAnalog;
                // The same name may be listed more than once with different kinds, so a misfit
                // goes on to the next entry instead of failing at once.
                if (!(kind & C.flags))
                    continue;
                // The last argument of CASE reverses the kind test: what fits the other arguments
                // is refused here. The break leaves matched set, so the name ends in error 10422.
                // FindSymbolCandidate applies the matching reversal to table rows.
                if (C.opcode == kOpCase && IsLastArgument(s))
                    break;
                // With values given, the item is tied to the address of values[i]. Without them
                // the item carries just the position i in the caller's list, and the kinds
                // registered are 0x60 instead of kArgAnalog.
                if (values) {
                    const int status = AddPointerItem(&values[i], token, 0);
                    return status == kStatusOk ? RegisterValueKinds(s, kArgAnalog) : status;
                }
                const int opcode = (kind == kArgDigitalSignal && (C.flags & kArgTwoState)) ? kOpCallerDigital
                                                                                          : kOpCallerName;
                const int status = AddItem(opcode, kClassOperand, token);
                if (status != kStatusOk)
                    return status;
                items[itemCount].operand.index = i;
                return RegisterValueKinds(s, 0x60);
            }
            if (matched) {
                const std::string argument = std::to_string(C.argCount + 1);
                return ReportError(10422, token, RowName(C.row), argument.c_str(), text);
            }
        }

        // 4. User functions and measurement results.
        if ((measureRefs || (mode & 0x47f)) && document) {
            int measureNumber = -1;
            if (ParseMeasurePrefix(token, measureNumber) > 0) {
                // The result of measurement N of the document, per case.
                const int status = AddItem(kOpMeasRef, kClassOperand, token);
                if (status != kStatusOk)
                    return status;
                items[itemCount].operand.index = measureNumber;
                if (measureRefs)
                    header->flags2 |= 0x80000;
                return branchMode ? AddBranchSelection(s, -1, itemCount) : kStatusOk;
            }
            int status = kStatusOk;
            // position goes in as the end of the name and comes back as the end of what the lookup
            // consumed. A negative entry with a good status means that this is no user function
            // and resolution goes on; a negative entry with an error status ends it.
            int position = end;
            const int entry = ResolveUserFunction(token, s.src.c_str(), position, status);
            if (status != kStatusOk)
                return status;
            if (entry >= 0) {
                s.pos = position;
                // errorEnd takes the larger value, so it does not move back when the consumed text
                // ends before a place already reached.
                errorEnd = std::max(errorEnd, position);
                // The short form treats a nonzero result as failure, so it relies on kStatusOk
                // being zero.
                if (const int added = AddItem(kOpMeasRef, kClassOperand, token))
                    return added;
                items[itemCount].operand.index = entry;
                header->flags2 |= 0x80000;
                // A measure's value is a number of the analog kind.
                if (const int registered = RegisterValueKinds(s, kArgAnalog))
                    return registered;
                return branchMode ? AddBranchSelection(s, -1, itemCount) : kStatusOk;
            }
        }

        // 5. .ARRAY and .VAR variables.
        if (document && run && run->HasArrayItems(run->currentSection)) {
            const int section = run->currentSection;
            // The innermost level is tried first, so an inner name hides an outer one. With level
            // 3, enclosingLevels[3] equal to 1 and enclosingLevels[1] equal to -1, the levels
            // tried are 3, 1 and at last 0. The chain of enclosing levels must not loop, or a name
            // that is absent would keep the walk running.
            int found = run->FindArrayName(section, token, level);
            for (int at = level; found < 0 && at >= 0 && at < static_cast<int>(run->enclosingLevels.size());) {
                at = run->enclosingLevels[static_cast<size_t>(at)];
                if (at >= 0)
                    found = run->FindArrayName(section, token, at);
            }
            if (found < 0)
                found = run->FindArrayName(section, token, 0);
            if (found >= 0) {
                CExprArrayItem entry;
                run->ArrayItemOf(section, found, entry, true);
                // The entry must be stored before AcceptSymbolRow is called, because both the
                // function and the operand path read s.arrayEntry to fill the item. An array
                // followed by '(' takes the element row, anything else the reference row. Passing
                // true for fits leaves out the wrong-kind check.
                s.arrayEntry = found;
                const int row = ExprOpcodeIndex[(entry.isArray && parenFollows) ? kOpArrayElem : kOpArrayRef];
                if (row >= 0)
                    return AcceptSymbolRow(s, token, row, true);
            }
        }
    }

    // 6. The symbol table.
    bool fits = false;
    const int row = FindSymbolCandidate(s, token, end, fits);
    if (row >= 0)
        return AcceptSymbolRow(s, token, row, fits);

    // 7. Model parameters: device.name is one of the device's own values, else a parameter of its
    // model. When it is neither, the rules below see the name after the device's (for a device
    // without a model, from the '.' on).
    const bool modelParameterMode = (mode & kModeModelParameter) == kModeModelParameter;
    if (!modelParameterMode && (C.flags & kArgAnalog) && (mode & 0x3f) && std::strchr(token, '.')) {
        // The split is at the last dot, so in "X1.R2.I" the device part is "X1.R2" and the value
        // name is "I".
        const char* dot = std::strrchr(token, '.');
        const std::string devicePart(token, static_cast<size_t>(dot - token));
        int kind = 0;
        int status = kStatusOk;
        CDeviceInstance* device = FindDevice(devicePart.c_str(), 0xFFFFFFFFu, kind, -1, false, status);
        if (device) {
            if (AddDeviceOutputVariable(device, token, dot + 1))
                return kStatusOk;
            bool found = false;
            bool hasModel = false;
            const int added = AddDeviceModelParameter(device, token, dot + 1, found, hasModel);
            if (found)
                return added;
            // From here on token is the shortened name: "R1.FOO" becomes "FOO" with a model and
            // ".FOO" without one. The second form is not an identifier, so it cannot become a new
            // caller variable below.
            token = hasModel ? dot + 1 : dot;
        }
    }
    if (modelParameterMode) {
        bool found = false;
        const int status = AddModelParameterItem(token, found);
        if (found)
            return status;
    }

    // 8. A lone apostrophe is shown with the character after it.
    std::string shown = token;
    if (shown == "'" && s.At(end))
        shown += s.At(end);

    // 9. A new caller variable.
    if (!(C.flags & (kArgNode | kArgDigitalSignal)) && IsIdentifier(token) && !IsExprName(token, 1, 0) &&
        CanBeNewCallerVariable(token))
        return AddNewCallerVariable(s, token);

    // 10. Unknown.
    if (text && SameNoCase(token, text))
        return ReportError(10401, text);
    // Reached when the name is not the entire text, so the message takes both the name and the
    // text. A name that equals the text, apart from letter case, was reported just above with the
    // text alone.
    return ReportError(10402, shown.c_str(), text);
}

// ---- symbol-table candidates ----

int CExpr::FindSymbolCandidate(Scan& s, const char* token, int end, bool& fits)
{
    const CArgContext& C = s.C();
    const bool modelParameterMode = (mode & kModeModelParameter) == kModeModelParameter;
    const int next = s.NextNonBlank(end);
    const bool parenFollows = s.At(next) == '(';

    // Arguments at the top level of the parentheses that follow, and the first one as a device name.
    int argumentCount = 0;
    std::string deviceName;
    bool atFollows = false;
    if (parenFollows) {
        // Commas at this level are counted and one is added if there is any content. "(a,
        // MAX(b,c))" has one such comma and gives 2, "( )" gives 0 and "(,)" gives 2. The count
        // must be right because it selects between rows of the same name.
        int depth = 0;
        bool any = false;
        for (int p = next + 1; p < s.Length(); ++p) {
            const char c = s.At(p);
            if (c == '(') {
                ++depth;
            } else if (c == ')') {
                if (depth-- == 0)
                    break;
            } else if (c == ',' && depth == 0) {
                ++argumentCount;
                continue;
            }
            if (!Scan::IsBlank(c))
                any = true;
        }
        if (any || argumentCount > 0)
            ++argumentCount;
        int p = s.NextNonBlank(next + 1);
        // The first argument is read as a possible device name and capped at 99 characters. The
        // '@' test that follows looks at the character directly after it, without skipping blanks.
        while ((IsLetter(s.At(p)) || IsDigit(s.At(p)) || s.At(p) == '_' || s.At(p) == '.') &&
               static_cast<int>(deviceName.size()) < 99)
            deviceName += s.At(p++);
        atFollows = s.At(p) == '@';
    }

    // The index is just a starting point: the loop below runs to the end of the table, so no row
    // of a name may lie before the start given for its first letter. An index out of range falls
    // back to a search of the entire table. The cast keeps bytes above 0x7f from becoming negative
    // subscripts.
    int first = ExprFirstLetterIndex[static_cast<unsigned char>(token[0])];
    if (first < 0 || first >= kExprSymbolCount)
        first = 0;
    // A row that satisfies everything is returned at once. Otherwise the last row with the right
    // call form is returned, and failing that the last row with the right name. AcceptSymbolRow
    // can then report what is wrong with the name, where -1 would let it be treated as unknown.
    int lastParenMatched = -1;
    int lastNameMatched = -1;
    bool lastParenFits = false;
    for (int r = first; r < kExprSymbolCount; ++r) {
        const ExprSymbol& row = ExprSymbolTable[r];
        if ((row.analysisMask & kDerivativeRowsOnly) || std::strcmp(row.name, token) != 0)
            continue;
        if (modelParameterMode && !(row.analysisMask & kModeNoAnalysis))
            continue;
        lastNameMatched = r;
        bool rowFits = (row.valueKinds & C.flags) != 0;
        // In the last argument of CASE a row that fitted stops fitting, while a kOpDelayDigital
        // row is reversed either way and so fits where its kinds alone would not.
        if (C.opcode == kOpCase && (row.opcode == kOpDelayDigital || rowFits) && IsLastArgument(s))
            rowFits = !rowFits;
        // Operators skip the form test, because a '(' after them opens a group and not an argument
        // list, as in "-(a+b)".
        const bool isOperator = (row.kindFlags & 0x400000) != 0;
        if (!isOperator) {
            if ((row.minArgs >= 1) != parenFollows)
                continue;
            if (parenFollows && (argumentCount < row.minArgs || argumentCount > row.maxArgs))
                continue;
        }
        if (row.minArgs > 0 && row.maxArgs > 0 && (!deviceName.empty() || atFollows)) {
            // This separates rows that share a name by their first argument. If a device is found
            // or '@' follows, a row without a device mask is marked unfit; if neither holds, a row
            // whose kindFlags are 0x400, apart from 0x1000, is marked unfit. The search then
            // continues with the next row.
            if (FindDevice(deviceName.c_str(), row.deviceMask) || atFollows) {
                if (row.deviceMask == 0)
                    rowFits = false;
            } else if ((row.kindFlags & ~0x1000u) == 0x400) {
                rowFits = false;
            }
        }
        lastParenMatched = r;
        lastParenFits = rowFits;
        // These two conditions repeat the derivative and whole-waveform rules of AcceptSymbolRow
        // and must change together with them. Otherwise a row chosen here could be refused there
        // while a later, usable row was passed over.
        const bool contextAllows = (row.analysisMask & mode & 0x47f) || !(row.analysisMask & kWholeWaveformRow) ||
                                   (mode & kModeWholeWaveform);
        const bool derivativeAllows = !(mode & kModeDerivative) ||
                                      !((row.analysisMask & kWholeWaveformRow) || ((row.useBits >> 32) & 0x1000));
        if (rowFits && contextAllows && derivativeAllows) {
            fits = true;
            return r;
        }
    }
    if (lastParenMatched >= 0) {
        fits = lastParenFits;
        return lastParenMatched;
    }
    if (lastNameMatched >= 0) {
        const ExprSymbol& row = ExprSymbolTable[lastNameMatched];
        fits = (row.valueKinds & C.flags) != 0;
        return lastNameMatched;
    }
    return -1;
}

// ---- accepting a symbol row ----

int CExpr::AcceptSymbolRow(Scan& s, const char* token, int r, bool fits)
{
    // The checks run in a fixed order, and the first that fails decides which message the user
    // sees. They come before the header is changed, so a name refused by steps 1 to 9 leaves no
    // dependency bits behind.
    const ExprSymbol& row = ExprSymbolTable[r];
    CArgContext& C = s.C();
    // s.pos must already stand behind the name, since the '[' and '(' tests below look at the
    // first nonblank character from there.
    const int next = s.NextNonBlank(s.pos);
    const bool dataSource = row.kindFlags == 0x2000000;

    // 1. Data sources: their bracketed indexes belong to the stored-result references.
    if (dataSource && s.At(next) == '[' && !(mode == kModeNoAnalysis || mode == 0x80 || (mode & kModeModelParameter))) {
        if (!importValues)
            return ReportNotAvailableYet("data source index");
        return AcceptImportReference(s, token, next);
    }
    // 2. References to plot rows of a measurement.
    if (measureCall && (row.kindFlags & 0x2001000))
        return ReportNotAvailableYet("plot row reference");
    const bool wholeWaveform = (row.analysisMask & kWholeWaveformRow) != 0;
    // 3. Inside a derivative operand.
    if ((mode & kModeDerivative) && (wholeWaveform || ((row.useBits >> 32) & 0x1000)))
        return ReportError(10452, token);
    // 4. While the netlist probes inductor formulas.
    if (run && run->formulaProbing && (row.useBits & 0x3))
        return ReportError(10432, token, text);
    // 5. Whole-waveform names outside a whole-waveform context.
    const bool contextAllows = (row.analysisMask & mode & 0x47f) || !wholeWaveform || (mode & kModeWholeWaveform);
    if (!contextAllows)
        return ReportError(notAvailableMode ? 10467 : 10425, token);
    // 6. Names of other analyses.
    if ((row.analysisMask & mode & ~kModeWholeWaveform) == 0) {
        if (mode == kModeNoAnalysis || mode == 0x80 || (mode & kModeModelParameter) == kModeModelParameter) {
            // With a value store the name may become a new caller variable. If it cannot, control
            // leaves this block and the remaining checks still apply; the two error messages
            // belong to the case without a store.
            if (values) {
                if (CanBeNewCallerVariable(token))
                    return AddNewCallerVariable(s, token);
            } else if (errorSink) {
                return ReportError(notAvailableMode ? 10467 : 10434, token);
            } else {
                return ReportError(10432, token, text);
            }
        } else {
            // The analysis kind of the run selects the message. For a kind outside 0 to 5 no item
            // is added and no error is raised.
            switch (RunAnalysisKind(run)) {
            case 0:
                return ReportError(10428, token);
            case 1:
                return ReportError(10426, token);
            case 2:
                return ReportError(10427, token);
            case 3:
                return ReportError(10421, token);
            case 4:
                return ReportError(10456, token);
            case 5:
                return ReportError(10465, token);
            default:
                return kStatusOk;  // the name is passed over
            }
        }
    }
    // 7. A function without its argument list.
    if (row.maxArgs != 0 && s.At(next) != '(') {
        // A function name without parentheses can still serve as a variable when the caller has a
        // free slot, so that is tried before the error.
        if (CanBeNewCallerVariable(token))
            return AddNewCallerVariable(s, token);
        return ReportError(10417, token, text);
    }
    // 8. A name of the wrong kind.
    if (!fits) {
        // Depth 0 is the text itself, outside any function, so there is no argument to name.
        // Inside a call argCount counts from zero, and a misfit in the first argument is reported
        // as argument 1.
        if (s.depth > 0) {
            const std::string argument = std::to_string(C.argCount + 1);
            return ReportError(10422, token, RowName(C.row), argument.c_str(), text);
        }
        return ReportError(10436, token, text);
    }
    // 9. Fourier functions: only texts whose caller records their operands can form spectra
    // (evaluated without a store, they would pass their argument on).
    if (document && !fourierRows && IsFourierFunctionRow(row))
        return ReportNotAvailableYet("Fourier function");
    // 10. Dependencies.
    const int32_t flagsBefore = header->flags;
    // The values are taken before this row's bits are merged. If the row is a function they go
    // into the saved slots of its context, so those slots describe the expression without the
    // function's own contribution.
    const int32_t flags2Before = header->flags2;
    const int32_t kindsBefore = header->valueKindAccumulator;
    const uint32_t useLow = static_cast<uint32_t>(row.useBits);
    const uint32_t useHigh = static_cast<uint32_t>(row.useBits >> 32);
    if (useLow || useHigh) {
        // The context's quantity is overwritten by each name that has dependency bits, while
        // s.quantity at this depth keeps the first one.
        C.quantity[0] = useLow;
        C.quantity[1] = useHigh;
        if (!s.quantity[s.depth][0] && !s.quantity[s.depth][1]) {
            s.quantity[s.depth][0] = useLow;
            s.quantity[s.depth][1] = useHigh;
        }
    }
    // The first row with 0x200000 in its high word passes and leaves that bit in flags2; a second
    // such row in the same header then fails. The test must come before the merge below, or the
    // first row would reject itself.
    if ((header->flags2 & 0x200000) && (useHigh & 0x200000))
        return ReportError(10466);
    header->flags |= static_cast<int32_t>(useLow);
    // In the high word 0x1000 is a property of the row, tested by the derivative rule, so it is
    // cleared here instead of being carried into flags2.
    header->flags2 = (header->flags2 | static_cast<int32_t>(useHigh)) & ~0x1000;
    int status = RegisterValueKinds(s, row.valueKinds);
    if (status != kStatusOk || s.stopped)
        return status;

    // 11 and 12. Functions open a context; operands, operators and constants become items.
    if (row.kindFlags & kArgAnyKind) {
        // The bound protects the saved arrays; the overflow itself is reported by
        // AcceptFunctionRow. Saving must come first, because that call raises s.depth.
        if (s.depth + 1 < kMaxArgContexts) {
            s.savedFlags[s.depth + 1] = flagsBefore;
            s.savedFlags2[s.depth + 1] = flags2Before;
            s.savedKinds[s.depth + 1] = kindsBefore;
        }
        status = AcceptFunctionRow(s, token, r);
    } else {
        status = AcceptOperandRow(s, token, r);
    }
    if (status != kStatusOk)
        return status;
    // 13. Branch selection does not apply to Fourier functions.
    if (branchMode && ((useLow & 0x80000) || (useHigh & 0x40)))
        return ReportError(10459, token);
    return kStatusOk;
}

int CExpr::AcceptFunctionRow(Scan& s, const char* token, int r)
{
    const ExprSymbol& row = ExprSymbolTable[r];
    if (s.depth + 1 >= kMaxArgContexts)
        return ReportError(10409, text);
    // Context 0 is the text itself, so the search starts at 1. It covers all open calls and not
    // just the nearest, so the inner CASE in CASE(MAX(CASE(...))) is refused as well.
    bool insideCase = false;
    for (int d = 1; d <= s.depth; ++d)
        if (s.ctx[d].opcode == kOpCase)
            insideCase = true;
    if (row.opcode == kOpCase && insideCase)
        return ReportError(10423);

    CArgContext& N = s.ctx[s.depth + 1];
    // The slot may hold data from an earlier call at the same depth, so it is cleared first. The
    // indexes then become -1, because 0 is a valid array entry.
    N = CArgContext{};
    N.flags = row.kindFlags;
    N.opcode = row.opcode;
    N.deviceMask = row.deviceMask;
    N.digital = (row.deviceMask & 0x10000) ? 1 : 0;
    N.row = r;
    N.useBits = row.useBits;
    N.quantity[0] = static_cast<uint32_t>(row.useBits);
    N.quantity[1] = static_cast<uint32_t>(row.useBits >> 32);
    N.parenDepth = s.parenDepth + 1;
    N.nodes[0] = N.nodes[1] = -1;
    N.arrayIndex = -1;
    // Whether '@' follows the call's parentheses.
    int p = s.NextNonBlank(s.pos);
    if (s.At(p) == '(') {
        // Counting starts on the call's own '(', so the matching ')' is the one that brings the
        // depth back to 0. In "MAX(a,(b))@1" the depth goes 1, 2, 1, 0, and the '@' after the last
        // ')' sets branch to 1.
        int depth = 0;
        for (; p < s.Length(); ++p) {
            if (s.At(p) == '(')
                ++depth;
            else if (s.At(p) == ')' && --depth == 0)
                break;
        }
        N.branch = s.At(s.NextNonBlank(p + 1)) == '@' ? 1 : 0;
    }

    int status = kStatusOk;
    if (row.opcode == kOpDdt || row.opcode == kOpDd) {
        status = AddOpenParen();
        if (status == kStatusOk)
            items[itemCount].derived = 1;
    }
    // This is the index the next item will get: the function's own item, or the first one added
    // later if the function adds none. It is taken after the extra parenthesis of the derivative
    // functions and before AddItem moves itemCount.
    N.itemIndex = itemCount + 1;
    if (status == kStatusOk) {
        const bool addsNoItem = (row.kindFlags & kArgTwoNode) || row.opcode == kOpCase ||
                                (row.opcode == kOpDelayDigital && insideCase);
        if (!addsNoItem) {
            status = AddItem(row.opcode, row.tokenClass, token);
            if (status == kStatusOk && row.opcode == kOpArrayElem) {
                items[itemCount].operand.index = s.arrayEntry;
                N.arrayIndex = s.arrayEntry;
                header->flags2 |= 0x200;
            }
        }
    }
    // The depth rises only after success, so after an error s.C() is still the enclosing context.
    if (status == kStatusOk)
        ++s.depth;
    return status;
}

int CExpr::AcceptOperandRow(Scan& s, const char* token, int r)
{
    const ExprSymbol& row = ExprSymbolTable[r];
    CArgContext& C = s.C();

    if (LocationCode(row) != 0) {
        // The item stores this address and not the value, so the variable behind it must outlive
        // the translated items.
        void* address = GetExprVariableAddress(r, run, document);
        if (!address)
            return ReportError(810, token);
        header->readsRunVariable = 1;
        const bool energyTotal = row.opcode == kOpEnergyVar && row.minArgs == 0;
        if (energyTotal && RunAnalysisKind(run) == kAnalysisNone)
            return ReportError(807, token);
        // The circuit's totals (PGT, PDT, PST and the energies EGT, EDT, EST) sum the powers of
        // every device, which the run then keeps for them.
        if (run && (address == &run->generatedTotal || address == &run->dissipatedTotal || address == &run->storedTotal)) {
            run->powerRequestSummary |= powerRequest | CExprRun::kPowerTotalsRead;
            if (run->RequestPowerTotals() != kStatusOk)
                return ReportError(kStatusOutOfMemory);
        }
        if (energyTotal)
            return AddEnergyTotal(address, token);
        // The two type bits are tested in order, and 0x8000000 wins if both are set. A row with
        // neither uses kOpVarRef.
        int opcode = kOpVarRef;
        if (row.kindFlags & 0x8000000)
            opcode = kOpIVarRef;
        else if (row.kindFlags & 0x4000000)
            opcode = kOpCVarRef;
        const int status = AddItem(opcode, kClassOperand, token);
        if (status == kStatusOk)
            items[itemCount].operand.address = address;
        if (status == kStatusOk && branchMode && (row.kindFlags & 0x12000000))
            return AddBranchSelection(s, r, itemCount);
        return status;
    }
    if (row.opcode == kOpArrayRef) {
        const int status = AddItem(kOpArrayRef, row.tokenClass, token);
        if (status != kStatusOk)
            return status;
        items[itemCount].operand.index = s.arrayEntry;
        CExprArrayItem entry;
        const bool isArray = run && run->ArrayItemOf(run->currentSection, s.arrayEntry, entry, false) && entry.isArray;
        // Bit 0x200 is the one AcceptFunctionRow sets for an array element, so both ways of using
        // an array leave the same mark. A plain variable, or an entry that cannot be looked up,
        // sets 0x40000.
        header->flags2 |= isArray ? 0x200 : 0x40000;
        return kStatusOk;
    }
    if (row.kindFlags == 0x2000000) {
        const int status = AddItem(kOpCVarRef, kClassOperand, token);
        if (status != kStatusOk)
            return status;
        // Outside branch mode the item is tied to the first data source, or its opcode is changed
        // to kOpSrcRef when there are none. In branch mode the item is left without an address
        // here.
        if (!branchMode) {
            if (dataSources)
                items[itemCount].operand.address = &dataSources[0];
            else
                items[itemCount].opcode = kOpSrcRef;
        }
        return kStatusOk;
    }
    if (row.kindFlags & (0x400000 | 0x1000000)) {
        const int status = AddItem(row.opcode, row.tokenClass, token);
        // The random number is drawn once, during translation, and kept in the item.
        if (status == kStatusOk && ((row.useBits >> 32) & 0x200c) && run)
            items[itemCount].operand.value = run->Random();
        // The noise at the point is a curve of its case, as a node voltage is.
        if (status == kStatusOk && branchMode &&
            (row.opcode == kOpONoise || row.opcode == kOpINoise))
            return AddBranchSelection(s, r, itemCount);
        return status;
    }
    if (row.kindFlags & 0x800000) {
        // A named constant is accepted only where the current context takes values of any kind;
        // elsewhere the error names the enclosing row.
        if (!(C.flags & kArgAnyKind))
            return ReportError(10418, RowName(C.row));
        return AddConstant(row.value, token);
    }
    return ReportError(10402, token, text);
}

int CExpr::AcceptImportReference(Scan& s, const char* token, int at)
{
    // NAME[plot][call]: the reference an imported curve's call was replaced by.
    int numbers[2] = {-1, -1};
    int p = at;
    for (int& number : numbers) {
        if (s.At(p) != '[')
            return ReportError(10402, token, text);
        ++p;
        int value = 0;
        int digits = 0;
        // Nine digits at most keep the value within a 32-bit int. A tenth digit is then found
        // where ']' is required and gives error 10402. "[2][15]" yields 2 and 15.
        while (IsDigit(s.At(p)) && digits < 9) {
            value = value * 10 + (s.At(p) - '0');
            ++p;
            ++digits;
        }
        if (digits == 0 || s.At(p) != ']')
            return ReportError(10402, token, text);
        ++p;
        number = value;
    }
    // The first number must be the row that owns this expression, and the second must select an
    // existing, non-null import value. s.pos moves past the last ']' only after the item has been
    // added.
    if (numbers[0] != ownerRow || numbers[1] >= importValueCount || !importValues[numbers[1]])
        return ReportError(10402, token, text);
    const int status = AddItem(kOpCVarRef, kClassOperand, token);
    if (status != kStatusOk)
        return status;
    items[itemCount].operand.address = importValues[numbers[1]];
    s.pos = p;
    return kStatusOk;
}

int CExpr::AddEnergyTotal(void* total, const char* token)
{
    // SUM(total, T, STARTVAR): the energy is the running integral of the total's power.
    int status = AddItem(kOpSum, kClassFunction, "SUM");
    if (status != kStatusOk)
        return status;
    // The index is kept because itemCount moves on with each item added below. The items must
    // follow the order of a written call, and run must exist because its time and start variable
    // are used as operands.
    const int sumItem = itemCount;
    items[sumItem].derived = 1;
    items[sumItem].operand.index = 1 | 2;   // the start given, x the run's time
    status = AddOpenParen();
    if (status == kStatusOk)
        status = AddPointerItem(total, token, 1);
    if (status == kStatusOk)
        status = AddItem(kOpComma, kClassComma, ",");
    if (status == kStatusOk)
        status = AddPointerItem(&run->time, "T", 1);
    if (status == kStatusOk)
        status = AddItem(kOpComma, kClassComma, ",");
    if (status == kStatusOk)
        status = AddPointerItem(run->GetStartVarAddress(), "STARTVAR", 1);
    if (status == kStatusOk)
        status = AddCloseParen();
    // The mark covers the parentheses and commas too, since none of the items from SUM onward was
    // written in the text. The loop also runs after a failure and then marks what had been added.
    for (int i = sumItem; i <= itemCount; ++i)
        items[i].derived = 1;
    // The SUM is not accepted through its own table row, so the running-function bit that its
    // useBits would have merged is set by hand.
    header->flags |= 0x200000;
    return status;
}

int CExpr::ResolveUserFunction(const char* name, const char* source, int& position, int& status)
{
    status = kStatusOk;
    CMeasureNameQuery query;
    query.document = document;
    query.run = run;
    query.name = name;
    query.text = source;
    query.end = position;
    query.ownerRow = ownerRow;
    const int entry = LookupMeasureName(query);
    // A missing entry without a message leaves status good, so the caller goes on to the next
    // rule. With a message the error is reported here and returned through status. position
    // changes only when an entry is found.
    if (entry < 0) {
        if (query.messageId == 10417)
            status = ReportError(10417, name, text);
        else if (query.messageId == 10406)
            status = ReportError(10406, text);
        else if (query.messageId != 0)
            status = ReportError(query.messageId, name, text);
        return -1;
    }
    position = query.end;
    return entry;
}
