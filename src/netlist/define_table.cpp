/*
 * Holds the symbols that statements such as .DEFINE, .PARAM and .FUNC create, one array per level
 * of the netlist, and finds and expands them. A statement is split by ParseDefineStatement, and
 * AddSymbol settles its value, rejects duplicates and appends the entry. Once a level is read,
 * ResolveLevel parses tolerances, orders the symbols by what they use and replaces each value with
 * its expanded text; ReportRecursiveSymbols then tells of the cycles this found. Lookup searches
 * the levels in a fixed order, through hash indexes that NamedAt brings up to date on demand.
 * Entries refer to one another by level and position, because the arrays can move while they grow.
 */
#include "netlist/define_table.h"

#include "expr/expr_symbols.h"
#include "netlist/define_messages.h"
#include "netlist/level_table.h"
#include "netlist/netlist_keywords.h"
#include "netlist/run_object.h"
#include "support/char_class.h"
#include "support/owned_string.h"
#include "support/number_text.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "run/value_eval.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <strings.h>

// The entries on level 0 of this table replace the values of same-named symbols added to any other
// table; see AddSymbol.
CDefineTable CommandLineDefines;

namespace {

bool IsIdStart(char c) { return HasClass(c, CC_IDSTART); }
bool IsIdChar(char c) { return HasClass(c, CC_IDENT); }
bool IsBlank(char c) { return HasClass(c, CC_SPACE); }

bool IsLegalIdentifier(const std::string& name)
{
    if (name.empty() || !IsIdStart(name[0]))
        return false;
    for (char c : name)
        if (!IsIdChar(c))
            return false;
    return true;
}

// The number an expanded value stands for, as text, when the value names nothing (only numbers and
// operators remain) and is a real number; empty when it names something, is a plain number already,
// or does not evaluate.
std::string ConstantValueText(CThread* run, const std::string& value)
{
    // Quoted text is turned away first, since a value with a string in it is not a number.
    if (value.find_first_of("\"'") != std::string::npos)
        return {};
    int syntaxError = 0;
    StrToValue(value.c_str(), &syntaxError, nullptr, nullptr);
    // No syntax error means the text is a plain number already. It is left alone, so its spelling
    // is kept.
    if (!syntaxError)
        return {};
    std::string text = value;
    SymbolScanner scanner;
    int length = 0;
    // An identifier left in the text, be it a symbol or a function name, means the value is not
    // made of numbers and operators only. The scan runs before evaluation, so that nothing with a
    // name in it is ever frozen to its present value.
    for (const char* token = scanner.Next(text.data(), &length, false); token && length > 0;
         token = scanner.Next(nullptr, &length, false))
        if (IsIdStart(*token))
            return {};
    // The marker characters stand for parentheses in expanded text, and the evaluator is given
    // real ones.
    for (char& c : text)
        c = c == kOpenMarker ? '(' : c == kCloseMarker ? ')' : c;
    CComplex number;
    if (char* message = EvalValueText(&number, text.c_str(), run, false, false)) {
        str_free(&message);
        return {};
    }
    // A complex, infinite or NaN result has no plain real number to stand for it, so the caller
    // keeps the expression.
    if (number.im != 0.0 || !std::isfinite(number.re))
        return {};
    char buffer[32];
    // Seventeen significant digits bring back exactly the same double when the text is read again.
    // The longest such text, with sign, point and a three-digit exponent, has 24 characters and
    // fits the buffer.
    std::snprintf(buffer, sizeof buffer, "%.17g", number.re);
    return buffer;
}

// Line breaks become blanks: a value is one line wherever it was written.
void StripLineBreaks(std::string& text)
{
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
}

// The keyword that messages name for a statement kind.
const char* KindKeyword(int kind)
{
    switch (kind) {
    case kDefineKindParam:
        return ".PARAM";
    case kDefineKindFunc:
        return ".FUNC";
    case kDefineKindPassed:
        return ".PARAMETERS";
    default:
        return ".DEFINE";
    }
}

// The statement's own keyword, upper-cased (".FUNC" for a .FUNC read as kind 15).
std::string StatementKeyword(const char* statement)
{
    std::string keyword;
    // The keyword ends at a blank, an opening parenthesis, a brace or the end of the text, so
    // ".define{LOT=5%} R 1" gives ".DEFINE". Each character maps to one character, and
    // ParseDefineStatement relies on that when it uses the keyword's length as an offset into the
    // statement.
    for (const char* p = statement; *p && !IsBlank(*p) && *p != '(' && *p != '{'; ++p)
        keyword += ToUpperMap(*p);
    return keyword;
}

// The pieces of one statement. The two flags tell a part that is absent from one that is empty:
// "F()" has a parameter list without names, while "F" has no list, and AddStatement passes a null
// pointer only for the latter.
struct ParsedStatement {
    std::string tolerance;
    bool hasTolerance = false;
    std::string name;
    std::string parameterList;
    bool hasParameterList = false;
    std::string value;
};

} // namespace

// ---- messages about a definition ----

CMessageSource MessageSourceOf(const CSourceOrigin& origin)
{
    CMessageSource source;
    source.kind = origin.kind;
    source.level = origin.level;
    source.sourceIndex = origin.file;
    source.line = origin.FileLine();
    return source;
}

// Shows one message with the place of the definition. Suppressed messages change only what is
// shown: callers return kStatusAlreadyReported either way, so a quiet run still fails.
int ReportDefinition(CThread* run, const CSourceOrigin& origin, const char* statement, int id, const char* argument)
{
    if (DefineMessagesQuiet(run))
        return 0;
    CMessageSource source = MessageSourceOf(origin);
    return WaitDialog(run, 0, "edWtE", 1, nullptr, &source, statement ? statement : "", id, argument);
}

bool ReadingMessagesSuppressed(const CThread* run)
{
    return run && run->messagesSuppressed != 0;
}

// Wider than ReadingMessagesSuppressed: definition messages also stay quiet when
// defineMessagesElsewhere is set. Without a run neither test holds, and messages are shown.
bool DefineMessagesQuiet(const CThread* run)
{
    return run && (run->messagesSuppressed != 0 || run->defineMessagesElsewhere != 0);
}

// ---- entries ----

void CDefineEntry::Free()
{
    *this = CDefineEntry{};
}

// Turns the text between the braces into the entry's tolerance. It works once per entry, because
// the text is cut down to the part before '=' on the way and a second call would stop at the
// missing '='. ResolveLevel calls it after the level's symbols are in the table, since the nominal
// value may use them.
int CDefineEntry::SetTolerance(CThread* run, const char* statementText)
{
    if (!hasTolerance)
        return kStatusOk;
    const char* statement = statementText ? statementText : "";
    const size_t equals = toleranceText.find('=');
    if (equals == std::string::npos) {
        ReportDefinition(run, origin, statement, kMsgExpecting, "=");
        return kStatusAlreadyReported;
    }
    // The part after '=' has to be copied before the resize drops it: "LOT=5%" leaves "LOT" in
    // toleranceText and "5%" in valuePart.
    const std::string valuePart = toleranceText.substr(equals + 1);
    toleranceText.resize(equals);

    CToleranceItem toleranceItem;
    const int keywordLength = ParseTolerance(toleranceText.c_str(), toleranceItem);
    if (toleranceItem.kind != kToleranceLot) {
        if (!DefineMessagesQuiet(run)) {
            CMessageSource source = MessageSourceOf(origin);
            WaitDialog(run, 0, "dWME", nullptr, &source, KindKeyword(kind), statement, kMsgLotMissing);
        }
        return kStatusAlreadyReported;
    }
    const std::string keywordRest =
        TrimmedCopy(toleranceText.substr(static_cast<size_t>(keywordLength)), kWhiteSpaceChars);
    if (!keywordRest.empty()) {
        ReportDefinition(run, origin, statement, kMsgExtraText, keywordRest.c_str());
        return kStatusAlreadyReported;
    }
    // A symbol with parameters has no single nominal value, as its value depends on the arguments
    // of each use, so a tolerance on it is refused.
    if (HasParameters()) {
        ReportDefinition(run, origin, statement, kMsgLotWithParameters, nullptr);
        return kStatusAlreadyReported;
    }

    // The value token: a number or expression, with '%' right after it for a percentage.
    size_t at = 0;
    while (at < valuePart.size() && IsBlank(valuePart[at]))
        ++at;
    size_t end = at;
    int parens = 0;
    // Blanks end the token only outside parentheses, while '%' ends it anywhere. For "(1 + 2)% X"
    // the scan stops at '%', the token becomes "(1 + 2)%", and the "X" left over is reported as
    // extra text further down.
    while (end < valuePart.size() && (parens > 0 || !IsBlank(valuePart[end])) && valuePart[end] != '%') {
        if (valuePart[end] == '(')
            ++parens;
        else if (valuePart[end] == ')')
            --parens;
        ++end;
    }
    std::string token = valuePart.substr(at, end - at);
    if (end < valuePart.size() && valuePart[end] == '%') {
        token += '%';
        ++end;
    }
    const bool percent = !token.empty() && token.back() == '%';

    // The nominal value is worked out from the statement's own text, expanded with the run's
    // table. Without a run or a table the text is evaluated as it stands.
    CDefineTable* table = run ? run->RunDefineTable() : nullptr;
    char* substituted = nullptr;
    if (table) {
        const int status = table->Substitute(&substituted, Level(), valueAsWritten.c_str(), 0, 0x12);
        if (status != kStatusOk) {
            str_free(&substituted);
            return status;
        }
    } else {
        substituted = str_dup(valueAsWritten.c_str());
        if (!substituted)
            return kStatusOutOfMemory;
    }
    char* evalError = nullptr;
    const double nominal = EvalValueErr(substituted, &evalError, run, false);
    str_free(&substituted);
    const bool evaluationFailed = evalError != nullptr;
    str_free(&evalError);
    // Only a percentage needs the nominal value to be known. With an absolute tolerance a failed
    // evaluation is let through to the parser.
    if (evaluationFailed && percent) {
        ReportDefinition(run, origin, statement, kMsgLotNotConstant, nullptr);
        return kStatusAlreadyReported;
    }

    if (const std::optional<std::string> errorText = tolerance.Parse(run, nominal, token.c_str(), toleranceItem)) {
        if (!DefineMessagesQuiet(run)) {
            CMessageSource source = MessageSourceOf(origin);
            const std::string lot = std::to_string(toleranceItem.number < 0 ? 0 : toleranceItem.number);
            WaitDialog(run, 0, "dWMMF", nullptr, &source, KindKeyword(kind), statement, "Lot #:", lot.c_str(), "%s",
                       errorText->c_str());
        }
        return kStatusAlreadyReported;
    }
    const std::string rest = TrimmedCopy(valuePart.substr(end), kWhiteSpaceChars);
    if (!rest.empty()) {
        ReportDefinition(run, origin, statement, kMsgExtraText, rest.c_str());
        return kStatusAlreadyReported;
    }
    return kStatusOk;
}

// ---- the table ----

std::vector<CDefineEntry>* CDefineTable::Level(int level)
{
    // Null means either that the level does not exist or that it has no symbols; callers treat
    // both as nothing to find. The pointer, and references to entries reached through it, must be
    // fetched again after anything that can add symbols to the level.
    if (level < 0 || level >= LevelCount())
        return nullptr;
    CCompactValue<std::vector<CDefineEntry>>& symbols = levels[static_cast<size_t>(level)];
    return symbols.Get().empty() ? nullptr : &symbols.Edit();
}

void CDefineTable::Clear()
{
    // The indexes hold positions in the level arrays, so both are dropped together.
    levels.clear();
    levels.shrink_to_fit();
    nameIndex.clear();
    symbolCount = 0;
    libraryDefinitionsLoaded = 0;
    circuitDefinitionsLoaded = 0;
}

bool CDefineTable::ReserveLevels(int highest)
{
    // Levels are only ever added here, never removed. Asking for level 3 gives an array of four,
    // as level 0 counts too.
    if (highest < LevelCount())
        return true;
    try {
        // Running out of memory is turned into a false result, which AddSymbol passes on as a
        // status and not as an exception.
        levels.resize(static_cast<size_t>(highest) + 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Splits "(A, B=1, C)" (its parentheses included or not) at the commas outside parentheses; items are
// trimmed and upper-cased. An empty list gives no items.
std::vector<std::string> SplitDefineArguments(const std::string& list)
{
    std::string inner = TrimmedCopy(list, kWhiteSpaceChars);
    if (!inner.empty() && inner.front() == '(') {
        inner.erase(0, 1);
        if (!inner.empty() && inner.back() == ')')
            inner.pop_back();
    }
    std::vector<std::string> items;
    // Without this test the push after the loop would turn "()" into one empty name, and a symbol
    // declared with an empty list would be refused for an illegal parameter.
    if (TrimmedCopy(inner, kWhiteSpaceChars).empty())
        return items;
    int depth = 0;
    std::string item;
    for (char c : inner) {
        if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        // Commas inside nested parentheses belong to the item: "(A, B=MAX(1,2), C)" gives "A",
        // "B=MAX(1,2)" and "C". Two commas in a row give an empty item, which AddSymbol refuses as
        // a parameter name.
        if (c == ',' && depth == 0) {
            items.push_back(UpperCopy(TrimmedCopy(item, kWhiteSpaceChars)));
            item.clear();
        } else {
            item += c;
        }
    }
    items.push_back(UpperCopy(TrimmedCopy(item, kWhiteSpaceChars)));
    return items;
}

namespace {

// Splits a statement from left to right into tolerance, name, parameter list and value. For
// ".define {LOT=5%} gain(a) a*2" these are "LOT=5%", "GAIN", "(A)" and "a*2". The value keeps its
// spelling. On failure the message has been dealt with here, and parsed may be partly filled and
// is not to be used.
int ParseDefineStatement(CThread* run, const char* statement, int kind, const CSourceOrigin& origin,
                         ParsedStatement& parsed)
{
    const std::string keyword = StatementKeyword(statement);
    const char* p = statement + keyword.size();
    while (IsBlank(*p))
        ++p;
    if (*p == '{') {
        const char* close = std::strchr(p + 1, '}');
        if (!close) {
            ReportDefinition(run, origin, statement, kMsgDefineMissingBrace, keyword.c_str());
            return kStatusAlreadyReported;
        }
        parsed.tolerance.assign(p + 1, close);
        parsed.hasTolerance = true;
        p = close + 1;
        while (IsBlank(*p))
            ++p;
    }
    if (!IsIdStart(*p)) {
        ReportDefinition(run, origin, statement, *p ? kMsgDefineIllegalName : kMsgDefineMissingName,
                         keyword.c_str());
        return kStatusAlreadyReported;
    }
    const char* nameStart = p;
    while (IsIdChar(*p))
        ++p;
    // Names are stored in upper case because FindEntry compares them exactly when it looks for
    // duplicates.
    parsed.name = UpperCopy(std::string(nameStart, p));
    // A parameter list counts only when it follows the name directly. In "F(X) X*2" it is a list;
    // in "F (X)" the text "(X)" is already the value.
    if (*p == '(') {
        const char* listStart = p;
        int depth = 0;
        // Counts nesting so that the list ends at its matching parenthesis. Reaching the end of
        // the text with depth above zero means that one is missing.
        do {
            if (*p == '(')
                ++depth;
            else if (*p == ')')
                --depth;
            ++p;
        } while (*p && depth > 0);
        if (depth > 0) {
            ReportDefinition(run, origin, statement, kMsgExpecting, ")");
            return kStatusAlreadyReported;
        }
        parsed.parameterList = UpperCopy(std::string(listStart, p));
        parsed.hasParameterList = true;
    }
    const char* afterName = p;
    while (IsBlank(*p))
        ++p;
    // Between name and value a .FUNC may have '=', so "F(X)=X*2" and "F(X) X*2" give the same
    // value. Stepping over it also moves p past afterName, which satisfies the separator test that
    // follows.
    if (kind == kDefineKindFunc && *p == '=') {
        ++p;
        while (IsBlank(*p))
            ++p;
    }
    // Something must separate the name from the value: "R+1" stops at '+' and is an illegal
    // character, not a symbol R with the value "+1". A name with nothing after it is accepted and
    // has an empty value.
    if (p == afterName && *p) {
        ReportDefinition(run, origin, statement, kMsgDefineIllegalChar, keyword.c_str());
        return kStatusAlreadyReported;
    }
    parsed.value = p;
    return kStatusOk;
}

} // namespace

// Reads one statement into the table. A statement with a keyword other than the one kind asks for
// is passed over with kStatusOk, so a caller can offer lines that are not definitions. A null
// statement is answered like a failed allocation.
int CDefineTable::AddStatement(const char* statement, const CSourceOrigin& origin, int kind)
{
    if (!statement)
        return kStatusOutOfMemory;
    // On level 1 a parameter list becomes one definition per item, each sent back through this
    // method as a passed symbol. "(A=1, B)" is read as ".define A 1" and ".define B 0", so an item
    // without a value gets zero. The first failure ends the list, and the items before it stay in
    // the table.
    if (origin.level == 1 && IsKeyword(statement, kKwParameters)) {
        const std::string rest =
            UpperCopy(TrimmedCopy(statement + IsKeyword(statement, kKwParameters), kWhiteSpaceChars));
        if (rest.empty() || rest.front() != '(')
            return kStatusOk;
        int status = kStatusOk;
        for (std::string item : SplitDefineArguments(rest)) {
            const size_t equals = item.find('=');
            const std::string line =
                equals == std::string::npos ? ".define " + item + " 0" : ".define " + item.replace(equals, 1, " ");
            status = AddStatement(line.c_str(), origin, kDefineKindPassed);
            if (status != kStatusOk)
                break;
        }
        return status;
    }
    // Passed symbols arrive written as .define statements, so the keyword is tested and parsed as
    // such, while the original kind is what gets stored in the entry.
    const int keywordKind = kind == kDefineKindPassed ? kDefineKindDefine : kind;
    if (!IsKeyword(statement, keywordKind))
        return kStatusOk;
    ParsedStatement parsed;
    const int status = ParseDefineStatement(run, statement, keywordKind, origin, parsed);
    if (status != kStatusOk)
        return status;
    return AddSymbol(parsed.name.c_str(), parsed.hasParameterList ? parsed.parameterList.c_str() : nullptr,
                     parsed.value.c_str(), origin, kind, parsed.hasTolerance ? parsed.tolerance.c_str() : nullptr);
}

// Adds one symbol to the level named by its origin. The value is settled first, then the name is
// checked against the rules, existing symbols and array variables, and only then is the entry
// appended, so those refusals leave the table as it was. A null run, as with a table that belongs
// to no analysis, skips scoping and most checks.
int CDefineTable::AddSymbol(const char* name, const char* parameterList, const char* value, const CSourceOrigin& origin,
                            int kind, const char* toleranceText)
{
    if (!name || !value)
        return kStatusOutOfMemory;
    const int level = origin.level;
    const bool paramOrFunc = kind == kDefineKindParam || kind == kDefineKindFunc;
    const CNetLevel* netLevel = run ? run->GetNetLevel(level) : nullptr;
    // Only the level of an expanded .SUBCKT instance (2 and up) counts as a subcircuit: its symbols
    // are the instance's own, and a statement met again there keeps the first. Levels 0 and 1 carry
    // the subcircuit kind too (the global level always, the circuit level of a text), but their
    // statements are the circuit's own.
    const bool inSubcircuit = level >= 2 && netLevel && netLevel->kind == kLevelKindSubckt;
    const bool passed = kind == kDefineKindPassed;

    // What messages show as the statement.
    const std::string statement =
        std::string(KindKeyword(kind)) + " " + name + (parameterList ? parameterList : "") + " " + value;

    std::string scoped = name;
    if (run) {
        char* made = run->MakeScopedName(name, level, true);
        if (!made)
            return kStatusOutOfMemory;
        scoped = made;
        str_free(&made);
    }

    // A /DEF of the command line overrides the global symbol of that name.
    std::string newValue = value;
    // The three replacements below run in order and each overwrites the one before: a DC sweep
    // wins over a step, and a step over the command line. The statement's own text is not touched
    // and is kept in valueAsWritten. The command-line table is left out here, so that its entries
    // do not replace one another. The match is against displayName, which includes a parameter
    // list, so only plain command-line symbols can match.
    if (this != &CommandLineDefines)
        if (const std::vector<CDefineEntry>* global = CommandLineDefines.Level(0))
            for (const CDefineEntry& entry : *global)
                if (strcasecmp(entry.displayName.c_str(), scoped.c_str()) == 0) {
                    newValue = entry.valueAsWritten;
                    break;
                }

    // While an analysis runs, a stepped symbol takes the value of the run's step.
    if (run && run->Context().analysisRunning && (run->documentKind == 1 || run->documentKind == 2) && run->stepDescription)
        for (const CSteppedQuantity& quantity : run->stepDescription->quantities)
            if (quantity.enabled && (quantity.flags & kStepDefinedSymbol) &&
                strcasecmp(quantity.name.c_str(), name) == 0) {
                // Leaves a note on the run that a symbol value came from the current step and not
                // from the circuit's text.
                run->runTimeSymbolValues = 1;
                char buffer[64];
                std::snprintf(buffer, sizeof buffer, "%.17g", quantity.currentValue);
                newValue = buffer;
                break;
            }

    // A symbol a DC sweep varies takes the sweep's present value.
    if (run && kind == kDefineKindParam) {
        double swept = 0.0;
        if (run->dcRun.SweptParamValue(name, &swept)) {
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%.17g", swept);
            newValue = buffer;
        }
    }

    bool shadowsBuiltIn = false;
    // Names of .PARAM and .FUNC symbols are checked on every level; those of other kinds only
    // outside subcircuits and when they are not passed parameters. Symbols that skip the check are
    // not marked as shadowing a built-in name either.
    if (run && ((!inSubcircuit && !passed) || paramOrFunc)) {
        if (!IsLegalIdentifier(name)) {
            ReportDefinition(run, origin, statement.c_str(), kMsgDefineIllegalChar, KindKeyword(kind));
            return kStatusAlreadyReported;
        }
        shadowsBuiltIn = IsExprName(name, parameterList ? 1 : 0, 0) != 0;
    }

    if (CDefineEntry* existing = FindEntry(name, level)) {
        // A flagged statement that is met again does not replace the symbol. It marks the existing
        // one, which is how ResolveLevel picks it out when called with flag 2.
        if (origin.flag) {
            existing->origin.flag = 1;
            return kStatusOk;
        }
        // Here the first definition is kept without a word: in a table without a run, and for
        // .PARAM and .FUNC statements met again in a subcircuit instance. Any other duplicate is
        // an error.
        if (!run || (paramOrFunc && inSubcircuit))
            return kStatusOk;
        if (!DefineMessagesQuiet(run)) {
            if (origin.kind == 5) {
                WaitDialog(run, 0, "WE", nullptr, kMsgDefineDuplicate, name);
            } else {
                CMessageSource source = MessageSourceOf(origin);
                const char* newFile = MessageSourceFileName(origin.file);
                const char* oldFile = MessageSourceFileName(existing->origin.file);
                WaitDialog(run, 0, "edWmMmME", 1, nullptr, &source, "Found In:", "File:", newFile, "Also Found In:",
                           "File:", oldFile, kMsgDefineDuplicate, name);
            }
        }
        return kStatusAlreadyReported;
    }

    // Symbols and array variables share one set of names on a level, so a name already taken by an
    // array is refused.
    if (run && run->FindArrayVariable(run->currentSection, name, level) >= 0) {
        ReportDefinition(run, origin, statement.c_str(), kMsgDefineNameInUse, ".DEFINE");
        return kStatusAlreadyReported;
    }

    if (!ReserveLevels(level))
        return kStatusOutOfMemory;
    std::vector<CDefineEntry>& symbols = levels[static_cast<size_t>(level)].Edit();
    symbols.emplace_back();
    ++symbolCount;
    // The reference holds to the end of the method because nothing below adds to this array.
    CDefineEntry& entry = symbols.back();
    entry.name = name;
    entry.scopedName = scoped;
    entry.value = TrimmedCopy(newValue, kWhiteSpaceChars);
    // A symbol whose value is its own name, such as ".DEFINE R r", is known to be recursive at
    // once, without a walk. A passed parameter may carry its own name as value and is not marked.
    entry.recursive = !passed && strcasecmp(entry.value.c_str(), name) == 0;
    entry.valueAsWritten = value;
    entry.origin = origin;
    entry.kind = kind;
    entry.shadowsBuiltIn = shadowsBuiltIn;

    if (parameterList) {
        entry.paramNames = SplitDefineArguments(parameterList);
        entry.paramCount = static_cast<int16_t>(entry.paramNames.size());
        entry.emptyParamList = entry.paramNames.empty() ? 1 : 0;
        for (const std::string& parameter : entry.paramNames)
            if (!IsLegalIdentifier(parameter)) {
                ReportDefinition(run, origin, statement.c_str(), kMsgDefineIllegalChar, KindKeyword(kind));
                // The entry has already been appended, so it is emptied and stays in the array.
                // ResolveLevel and ReportRecursiveSymbols skip entries without a name.
                entry.name.clear();
                entry.value.clear();
                entry.nameLength = 0;
                return kStatusAlreadyReported;
            }
        entry.displayName = std::string(name) + parameterList;
    } else {
        entry.displayName = name;
    }
    StripLineBreaks(entry.value);
    // A line break at either end has just become a blank, so the value is trimmed once more before
    // its length is taken.
    entry.value = TrimmedCopy(entry.value, kWhiteSpaceChars);
    entry.simpleValue = IsSimpleValue(entry.value.c_str()) ? 1 : 0;
    // The stored lengths and simpleValue mirror the strings. Code that changes a value later has
    // to refresh them, as ResolveLevel does.
    entry.nameLength = static_cast<int32_t>(entry.name.size());
    entry.valueLength = static_cast<int32_t>(entry.value.size());
    // The tolerance is kept as text for now. Its nominal value may use symbols that have not been
    // read yet, so SetTolerance parses it when the level is resolved.
    if (toleranceText) {
        entry.hasTolerance = true;
        entry.toleranceText = toleranceText;
    }
    return kStatusOk;
}

int CDefineTable::AddFormatted(const char* name, const char* format, ...)
{
    if (!name || !format)
        return kStatusOutOfMemory;
    char buffer[1000];
    va_list args;
    va_start(args, format);
    // Values of more than 999 characters are cut to fit the buffer.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    const std::string upperName = UpperCopy(name);
    const std::string value = UpperCopy(buffer);
    CSourceOrigin origin;
    origin.Set(2, 1, run ? run->currentSection : 0, 0, -1);
    return AddSymbol(upperName.c_str(), nullptr, value.c_str(), origin, kDefineKindDefine, nullptr);
}

// ---- finding symbols ----

const std::vector<size_t>* CDefineTable::NamedAt(int level, const std::string& name) const
{
    if (level < 0 || level >= LevelCount())
        return nullptr;
    const size_t at = static_cast<size_t>(level);
    const std::vector<CDefineEntry>& symbols = levels[at].Get();
    // Most levels of a large hierarchy have no symbols and are asked for every pin: they build no
    // index (what one had is dropped, so that the level's next symbols are taken in from the start),
    // and the indexes reach only as far as the last level that has symbols.
    if (symbols.empty()) {
        if (at < nameIndex.size()) {
            nameIndex[at].buckets.clear();
            nameIndex[at].count = 0;
        }
        return nullptr;
    }
    if (nameIndex.size() <= at)
        nameIndex.resize(at + 1);
    NameIndex& index = nameIndex[at];
    // Twice as many buckets as symbols: a level's array that outgrows them (or was emptied) is
    // taken in again from its start.
    if (index.buckets.empty() || index.count > symbols.size() || symbols.size() > index.buckets.size()) {
        index.buckets.assign(std::max<size_t>(16, 2 * symbols.size()), {});
        index.count = 0;
    }
    // Hashing the upper-case form puts names that differ only in case into one bucket, which the
    // case-blind searches depend on.
    const auto bucket = [&index](const std::string& text) -> std::vector<size_t>& {
        return index.buckets[std::hash<std::string>{}(UpperCopy(text)) % index.buckets.size()];
    };
    // Only symbols appended since the last call are taken in. Adding symbols thus costs nothing
    // here until a name is asked for.
    for (; index.count < symbols.size(); ++index.count)
        bucket(symbols[index.count].name).push_back(index.count);
    const std::vector<size_t>& named = bucket(name);
    return named.empty() ? nullptr : &named;
}

// Matches the exact spelling, unlike FindSymbolAtLevel, which ignores case.
CDefineEntry* CDefineTable::FindEntry(const char* name, int level)
{
    std::vector<CDefineEntry>* symbols = Level(level);
    const std::vector<size_t>* named = name && symbols ? NamedAt(level, name) : nullptr;
    if (!named)
        return nullptr;
    for (const size_t i : *named) {
        CDefineEntry& entry = (*symbols)[i];
        if (entry.Level() == level && entry.name == name)
            return &entry;
    }
    return nullptr;
}

int CDefineTable::FindSymbolAtLevel(int level, const char* name) const
{
    const std::vector<size_t>* named = name ? NamedAt(level, name) : nullptr;
    if (!named)
        return -1;
    const std::vector<CDefineEntry>& symbols = levels[static_cast<size_t>(level)].Get();
    for (const size_t i : *named)
        if (strcasecmp(symbols[i].name.c_str(), name) == 0)
            return static_cast<int>(i);
    return -1;
}

// Searches a single level. With onlyParams set, just .PARAM symbols count. passedHit reports that,
// during translation, the name belongs to a passed parameter, even when that parameter is not
// returned; Lookup then ends its search instead of taking a symbol of the same name from another
// level.
CDefineEntry* CDefineTable::FindAt(const char* name, int depth, int level, bool& passedHit, bool onlyParams, int* index)
{
    passedHit = false;
    if (index)
        *index = -1;
    if (levels.empty())
        return nullptr;

    std::string searched = name;
    int searchLevel = level;
    if (run && std::strchr(name, '.')) {
        // A qualified name X1.R names R on the level whose scope is exactly X1.
        char* made = run->MakeScopedName(name, level, false);
        if (!made)
            return nullptr;
        const std::string scoped = made;
        str_free(&made);
        const size_t dot = scoped.rfind('.');
        const std::string qualifier = scoped.substr(0, dot);
        // Comparing the lengths first makes this a match of the whole scope, so X1 does not match
        // X10. If no level has the scope, the full dotted name is searched for on the level given.
        for (int candidate = 0; candidate <= run->highestLevel; ++candidate) {
            const CNetLevel* netLevel = run->GetNetLevel(candidate);
            if (netLevel && netLevel->scope.size() == qualifier.size() &&
                strncasecmp(netLevel->scope.view().data(), qualifier.c_str(), qualifier.size()) == 0) {
                searchLevel = candidate;
                searched = scoped.substr(dot + 1);
                break;
            }
        }
    }
    std::vector<CDefineEntry>* symbols = Level(searchLevel);
    if (!symbols)
        return nullptr;

    const std::vector<size_t>* named = NamedAt(searchLevel, searched);
    if (!named)
        return nullptr;
    if (translating && !onlyParams)
        for (const size_t i : *named) {
            const CDefineEntry& entry = (*symbols)[i];
            if (entry.kind == kDefineKindPassed && strcasecmp(entry.name.c_str(), searched.c_str()) == 0)
                passedHit = true;
        }

    for (const size_t i : *named) {
        CDefineEntry& entry = (*symbols)[i];
        if (onlyParams && entry.kind != kDefineKindParam)
            continue;
        if (entry.name.size() != searched.size())
            continue;
        // .DEFINE symbols are visible at any depth, .PARAM and .FUNC symbols only at depth above
        // zero. Passed parameters are visible as well when not translating; in translation they
        // too need a depth above zero.
        const bool visible = entry.kind == kDefineKindDefine || (entry.kind == kDefineKindPassed && !translating) ||
                             depth > 0;
        if (!visible || (passedHit && entry.kind != kDefineKindPassed) || entry.Level() != searchLevel)
            continue;
        if (strcasecmp(entry.name.c_str(), searched.c_str()) == 0) {
            if (index)
                *index = static_cast<int>(i);
            return &entry;
        }
    }
    return nullptr;
}

// Finds the symbol a token names, the nearest level first. From level 3 the order is level 3, the
// .PARAM symbols of level 1, level 0, and last the level of the enclosing macro where that
// applies. The token need not end in a null character, as its length is given. Without a run only
// the given level is searched.
CDefineEntry* CDefineTable::Lookup(const char* token, int length, int depth, int level, bool inSubcircuit, int* index)
{
    int ignored = -1;
    int& found = index ? *index : ignored;
    found = -1;
    if (!token || length <= 0)
        return nullptr;
    const std::string name(token, static_cast<size_t>(std::min(length, 499)));

    bool passedHit = false;
    if (CDefineEntry* entry = FindAt(name.c_str(), depth, level, passedHit, false, &found))
        return entry;
    if (!run || passedHit)
        return nullptr;
    // When the subcircuit instance itself has a value for a parameter of this name, the search
    // stops, so that an outer symbol of the same name does not take its place.
    if (level >= 2) {
        const CNetLevel* netLevel = run->GetNetLevel(level);
        if (netLevel && netLevel->instance) {
            const std::string attribute = "$Param " + name.substr(0, 99);
            if (!netLevel->instance->GetAttrValue(CirAttr(attribute.c_str())).empty())
                return nullptr;
        }
    }
    if (level != 1)
        if (CDefineEntry* entry = FindAt(name.c_str(), depth, 1, passedHit, true, &found))
            return entry;
    CDefineEntry* global = FindAt(name.c_str(), depth, 0, passedHit, false, &found);
    if (global || level < 2)
        return global;
    // A subcircuit whose instance sits on a macro's level, with both from the same source file,
    // also sees the symbols of that macro.
    if (inSubcircuit) {
        const CNetLevel* netLevel = run->GetNetLevel(level);
        const CNetLevel* parent = netLevel && netLevel->instance ? run->GetNetLevel(netLevel->instance->GetLevel())
                                                                 : nullptr;
        if (parent && parent->kind == kLevelKindMacro && parent->sourceFile == netLevel->sourceFile)
            return FindAt(name.c_str(), depth, netLevel->instance->GetLevel(), passedHit, false, &found);
    }
    return nullptr;
}

// ---- after a level is read ----

CDefineEntry* CDefineTable::DependencyEntry(const CDefineDependency& dependency)
{
    std::vector<CDefineEntry>* symbols = Level(dependency.level);
    if (!symbols || dependency.index < 0 || static_cast<size_t>(dependency.index) >= symbols->size())
        return nullptr;
    return &(*symbols)[static_cast<size_t>(dependency.index)];
}

// Walks the dependencies depth first and returns the checked symbols of the level in the order
// they are finished, each after those it uses: if A uses B and B uses C, the result is C, B, A.
// Symbols on or leading to a cycle are marked recursive. The path is an explicit stack, so a long
// chain of symbols does not use up the call stack.
std::vector<size_t> CDefineTable::MarkCycles(int level, const std::vector<bool>& checked)
{
    // The working marks of the walk: on the path being walked, or done and whether a cycle was met.
    enum : uint8_t { kUnseen = 0, kOnPath = 1, kClear = 2, kReachesCycle = 3 };
    struct Step {
        CDefineEntry* entry;
        int level;      // whose array holds the entry
        size_t index;   // within that array
        size_t next;    // the next dependency to follow
        bool cycle;
    };
    std::vector<size_t> order;
    std::vector<CDefineEntry*> marked;
    std::vector<Step> path;
    std::vector<CDefineEntry>* symbols = Level(level);
    for (size_t i = 0; symbols && i < symbols->size(); ++i) {
        CDefineEntry& root = (*symbols)[i];
        if (i >= checked.size() || !checked[i] || root.visited != kUnseen)
            continue;
        root.visited = kOnPath;
        marked.push_back(&root);
        path.push_back({&root, level, i, 0, root.recursive != 0});
        while (!path.empty()) {
            Step& step = path.back();
            if (step.next < step.entry->dependencies.size()) {
                // The dependency is copied and next is advanced before the push below, which can
                // move the path and leave step dangling. Nothing may use step after that push.
                const CDefineDependency dependency = step.entry->dependencies[step.next++];
                CDefineEntry* q = DependencyEntry(dependency);
                if (!q)
                    continue;
                if (q->visited == kUnseen) {
                    q->visited = kOnPath;
                    marked.push_back(q);
                    path.push_back({q, dependency.level, static_cast<size_t>(dependency.index), 0, q->recursive != 0});
                } else if (q->visited != kClear || q->recursive) {
                    step.cycle = true;
                }
                continue;
            }
            const Step done = step;
            path.pop_back();
            done.entry->visited = done.cycle ? kReachesCycle : kClear;
            // Symbols of other levels, and those not selected, are walked through to find cycles
            // but are neither marked nor returned.
            if (done.level == level && done.index < checked.size() && checked[done.index]) {
                // Take A using B and B using A. B is finished first, when A is not yet marked, so
                // only its recursive flag is set. A is finished next, finds B recursive and off
                // the path, and gets recursiveThroughOther as well. ReportRecursiveSymbols then
                // names B alone.
                if (done.cycle) {
                    // The first symbol of a cycle to be finished tells of it; those finished after it
                    // use a recursive symbol finished before them.
                    done.entry->recursive = 1;
                    for (const CDefineDependency& dependency : done.entry->dependencies) {
                        const CDefineEntry* q = DependencyEntry(dependency);
                        if (q && q != done.entry && q->recursive && q->visited != kOnPath)
                            done.entry->recursiveThroughOther = 1;
                    }
                }
                order.push_back(done.index);
            }
            // Whatever uses a symbol that reaches a cycle cannot be expanded either, so the mark
            // travels back up the path.
            if (!path.empty() && done.cycle)
                path.back().cycle = true;
        }
    }
    // The marks live in the entries and outlast this call, so they are cleared for the next walk
    // to start from unseen symbols.
    for (CDefineEntry* entry : marked)
        entry->visited = kUnseen;
    return order;
}

// Prepares a level once its statements are read: tolerances first, then a trial expansion of each
// symbol, then the ordering by MarkCycles, then the final expansion, and the arrays last because
// they may use the finished values. The first failure returns at once, without evaluating the
// arrays.
int CDefineTable::ResolveLevel(int flags, int level)
{
    // Last of all the level's .ARRAY and .VAR items are evaluated (pass 3 at the end of a generation).
    const auto evaluateArrays = [&]() {
        return run ? run->EvaluateArrayItems(level, (flags & 0x40) ? 3 : 0) : kStatusOk;
    };
    std::vector<CDefineEntry>* symbols = Level(level);
    if (!symbols)
        return evaluateArrays();
    // With flag 2 only symbols whose origin is flagged take part, including those AddSymbol
    // flagged when it met them again.
    const auto selected = [&](const CDefineEntry& entry) {
        return entry.Level() == level && (!(flags & 2) || entry.origin.flag);
    };

    for (size_t i = 0; i < symbols->size(); ++i) {
        CDefineEntry& entry = (*symbols)[i];
        if (!selected(entry) || !entry.hasTolerance)
            continue;
        const std::string statement =
            ".define {" + entry.toleranceText + "} " + entry.displayName + " " + entry.valueAsWritten;
        const int status = entry.SetTolerance(run, statement.c_str());
        if (status != kStatusOk)
            return status;
    }
    // Translation keeps the symbols as written, so values are not expanded.
    if (translating)
        return evaluateArrays();

    const auto resolvable = [&](const CDefineEntry& entry) {
        return selected(entry) && entry.kind != kDefineKindPassed && !entry.name.empty();
    };
    for (size_t i = 0; i < symbols->size(); ++i) {
        CDefineEntry& entry = (*symbols)[i];
        if (!resolvable(entry))
            continue;
        // Formal parameters are replaced by 1 so that they are not looked up as symbols: a body
        // X*R with the parameter X is tried as 1*R, which still names R.
        std::string text = entry.value;
        if (entry.HasParameters())
            text = ReplaceFormalArgs(entry.value.c_str(), entry.paramNames, nullptr,
                                     std::vector<std::string>(entry.paramNames.size(), "1"), false);
        char* ignored = nullptr;
        // The expanded text is thrown away. All symbols must pass through here before MarkCycles
        // orders them, and the position passed last tells the call whose value it is expanding.
        const int status = Substitute(&ignored, level, text.c_str(), 1, kSubstParenthesize, 0, nullptr,
                                      static_cast<int>(i));
        str_free(&ignored);
        if (status != kStatusOk)
            return status;
        // A braced name may have loaded library symbols onto this level: its array may have moved.
        symbols = Level(level);
    }

    // A .PARAM symbol without tolerance that uses other .PARAM symbols, and nothing else: once
    // expanded, a value of numbers only is kept as the number it stands for. A parameter that uses
    // another then takes in a number and not the other's whole text, and each value of a chain of
    // parameters stays short, however long the chain.
    const auto usesOnlyParameters = [this](const CDefineEntry& entry) {
        if (entry.kind != kDefineKindParam || entry.hasTolerance || entry.dependencies.empty())
            return false;
        for (const CDefineDependency& dependency : entry.dependencies) {
            const CDefineEntry* used = DependencyEntry(dependency);
            if (!used || used->kind != kDefineKindParam || used->HasParameters())
                return false;
        }
        return true;
    };
    // Each symbol is expanded after those it uses, so that their values are expanded (and numbers
    // where they can be) when it takes them in.
    std::vector<bool> checked(symbols->size());
    // Sized and filled after the trial expansions, so that symbols these may have loaded from a
    // library are covered.
    for (size_t i = 0; i < symbols->size(); ++i)
        checked[i] = resolvable((*symbols)[i]);
    for (const size_t i : MarkCycles(level, checked)) {
        CDefineEntry& entry = (*symbols)[i];
        // A recursive symbol has no finite expansion. One with parameters keeps its body as it is,
        // because the arguments are known only where it is used.
        if (entry.recursive || entry.HasParameters())
            continue;
        char* expanded = nullptr;
        const int status = Substitute(&expanded, level, entry.value.c_str(), 0, kSubstParenthesize | kSubstKeepSpelling);
        if (status != kStatusOk) {
            str_free(&expanded);
            return status;
        }
        // The expansion may have moved the array, so the entry is fetched again by its position;
        // the earlier reference must not be used from here on.
        symbols = Level(level);
        CDefineEntry& resolved = (*symbols)[i];
        resolved.value = expanded ? expanded : "";
        str_free(&expanded);
        // With A as 2 and B as A*3, B is stored as 6, and a C of B+1 then takes in the 6 and is
        // stored as 7. An expression that does not reduce to a real number stays as expanded text.
        if (usesOnlyParameters(resolved))
            if (const std::string number = ConstantValueText(run, resolved.value); !number.empty())
                resolved.value = number;
        resolved.valueLength = static_cast<int32_t>(resolved.value.size());
        resolved.simpleValue = IsSimpleValue(resolved.value.c_str()) ? 1 : 0;
    }
    return evaluateArrays();
}

// Reports the cycles on a level, and needs ResolveLevel to have run, which merely skips the
// symbols in them. It goes on after the first, so that separate cycles are all told of in one
// pass; symbols that are recursive only through another are left out.
int CDefineTable::ReportRecursiveSymbols(int level)
{
    std::vector<CDefineEntry>* symbols = Level(level);
    if (!symbols)
        return kStatusOk;
    int result = kStatusOk;
    for (CDefineEntry& entry : *symbols) {
        if (!entry.recursive || entry.recursiveThroughOther || entry.kind == kDefineKindPassed || entry.name.empty())
            continue;
        ReportExpansionOrigin(this, &entry, level, entry.value.c_str(), &entry.origin, kMsgDefineRecursive, nullptr);
        result = kStatusAlreadyReported;
    }
    return result;
}
