// The substitution of defined symbols and brace expressions in a text.
//
// The text is worked on in one buffer: each replaced name is overwritten by its value (wrapped in
// markers that stand for parentheses when the value needs them) and the scan restarts at the
// replacement, so values that name further symbols are expanded in turn without recursion. A
// replacement counter bounds the work and recursive symbols are refused.
#include "netlist/define_preference.h"
#include "expr/expr_symbols.h"
#include "netlist/define_messages.h"
#include "netlist/define_table.h"
#include "netlist/level_table.h"
#include "netlist/run_object.h"
#include "support/source_files.h"
#include "support/char_class.h"
#include "support/owned_string.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "support/switch_scope.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

int AddParenthesesToDefine = 1;

namespace {

constexpr int kMaxReplacements = 100000;
constexpr int kMaxDepth = 1000;
// How far one substitution may grow its text. Symbols whose values each use the one before twice
// double with every definition while needing only one replacement each: without this bound sixty
// such lines would ask for 2^60 characters.
constexpr size_t kMaxGrowth = size_t{1} << 18;
// How much call text (names and arguments) one substitution may expand. A function whose body calls
// it again with its own arguments grows every call by the last one: below the growth bound that
// already takes hundreds of replacements over ever longer arguments, each read several times. Calls
// as written use a few hundred characters each.
constexpr size_t kMaxCallText = size_t{1} << 20;

bool IsIdStart(char c) { return HasClass(c, CC_IDSTART); }
bool IsIdChar(char c) { return HasClass(c, CC_IDENT); }
bool IsBlank(char c) { return HasClass(c, CC_SPACE); }

// The characters that end a name in a substituted text (besides white space and the end).
constexpr const char kNameSeparators[] = " ,=()[]<>^~*/+-='!|&";

bool IsNameSeparator(char c, bool slashInNames)
{
    if (c == '/')
        return !slashInNames;
    return c == '\0' || c == kOpenMarker || c == kCloseMarker || IsBlank(c) || std::strchr(kNameSeparators, c);
}

// The separator set of a run's names, by which a text shows it may hold anything to replace.
bool HoldsRunSeparator(const std::string& text, bool slashInNames)
{
    static constexpr const char kRunSeparators[] = " ,=()[]<>{}^~*+-='!|&";
    for (char c : text)
        if (std::strchr(kRunSeparators, c) || (c == '/' && !slashInNames))
            return true;
    return false;
}

// The first character after position at that is not white space.
char NextNonBlank(const std::string& text, size_t at)
{
    while (at < text.size() && IsBlank(text[at]))
        ++at;
    return at < text.size() ? text[at] : '\0';
}

// The position after the ')' that matches the first '(' at or after at; npos when it has none.
size_t AfterMatchingParen(const std::string& text, size_t at)
{
    at = text.find('(', at);
    if (at == std::string::npos)
        return std::string::npos;
    int depth = 0;
    for (; at < text.size(); ++at) {
        if (text[at] == '(')
            ++depth;
        else if (text[at] == ')' && --depth == 0)
            return at + 1;
    }
    return std::string::npos;
}

// Removes the pairs of markers that enclose the whole text, outermost first. One pass pairs every
// marker, so a text of many nested pairs costs no more than a short one.
void StripOuterMarkers(std::string& text)
{
    std::vector<size_t> match(text.size(), std::string::npos);
    std::vector<size_t> open;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == kOpenMarker) {
            open.push_back(i);
        } else if (text[i] == kCloseMarker && !open.empty()) {
            match[open.back()] = i;
            open.pop_back();
        }
    }
    size_t first = 0;
    size_t last = text.size();   // one past the end of what remains
    while (last - first >= 2 && text[first] == kOpenMarker && match[first] == last - 1) {
        ++first;
        --last;
    }
    if (first > 0)
        text = text.substr(first, last - first);
}

// The symbol a stepped run gives its own value: the first enabled stepped symbol of exactly that
// name. A prefix does not count: stepping R1 leaves R alone.
bool SteppedValue(const CThread* run, const std::string& name, std::string& value)
{
    if (!run || run->steppingCase < 0 || !run->stepDescription)
        return false;
    const CStepDescription& description = *run->stepDescription;
    if (static_cast<size_t>(run->steppingCase) >= description.rows.size())
        return false;
    const CStepRow& row = description.rows[static_cast<size_t>(run->steppingCase)];
    for (size_t q = 0; q < description.quantities.size() && q < row.values.size(); ++q) {
        const CSteppedQuantity& quantity = description.quantities[q];
        if (quantity.enabled && (quantity.flags & kStepDefinedSymbol) &&
            strcasecmp(quantity.name.c_str(), name.c_str()) == 0) {
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%.17g", row.values[q]);
            value = buffer;
            return true;
        }
    }
    return false;
}

const char* EntryKeyword(int kind)
{
    switch (kind) {
    case kDefineKindParam:
        return ".PARAM";
    case kDefineKindFunc:
        return ".FUNC";
    case kDefineKindPassed:
        return "Passed";
    default:
        return ".DEFINE";
    }
}

// Keeps only what stands between double quotes, when there is any, and trims the text.
std::string KeepQuotedText(const std::string& text)
{
    std::string kept;
    bool quoted = text.find('"') != std::string::npos;
    if (quoted) {
        bool inside = false;
        for (char c : text) {
            if (c == '"')
                inside = !inside;
            else if (inside)
                kept += c;
        }
    } else {
        kept = text;
    }
    size_t first = 0;
    size_t last = kept.size();
    while (first < last && IsBlank(kept[first]))
        ++first;
    while (last > first && IsBlank(kept[last - 1]))
        --last;
    return kept.substr(first, last - first);
}

} // namespace

// ---- scanner ----

char* SymbolScanner::Next(char* start, int* length, bool slashInNames)
{
    *length = 0;
    if (start)
        cursor_ = start;
    if (!cursor_ || !*cursor_)
        return nullptr;
    // Separators and quoted texts alternate until a token begins.
    for (;;) {
        while (*cursor_ && IsNameSeparator(*cursor_, slashInNames))
            ++cursor_;
        if (*cursor_ != '"')
            break;
        const char* close = std::strchr(cursor_ + 1, '"');
        cursor_ = close ? const_cast<char*>(close) + 1 : cursor_ + std::strlen(cursor_);
    }
    char* token = cursor_;
    if (!*token)
        return token;
    if (*token == '{' || *token == '}') {
        ++cursor_;
    } else {
        while (*cursor_ && !IsNameSeparator(*cursor_, slashInNames) && *cursor_ != '{' && *cursor_ != '}' &&
               *cursor_ != '"')
            ++cursor_;
    }
    *length = static_cast<int>(cursor_ - token);
    return token;
}

// ---- values ----

bool IsSimpleValue(const char* text)
{
    if (!text || !*text)
        return false;
    const char* p = text;
    if (*p == '"') {
        const char* close = std::strchr(p + 1, '"');
        return !close || close[1] == '\0';
    }
    if (*p == '(' || *p == '{') {
        const char open = *p;
        const char close = open == '(' ? ')' : '}';
        int depth = 0;
        for (; *p; ++p) {
            if (*p == open)
                ++depth;
            else if (*p == close && --depth == 0)
                return p[1] == '\0';
        }
        return false;
    }
    if (*p == '+')
        ++p;
    if (HasClass(*p, CC_DIGIT) || *p == '.') {
        while (HasClass(*p, CC_DIGIT) || *p == '.')
            ++p;
        if ((*p == 'E' || *p == 'e')) {
            const char* exponent = p + 1;
            if (*exponent == '+' || *exponent == '-')
                ++exponent;
            if (HasClass(*exponent, CC_DIGIT)) {
                p = exponent;
                while (HasClass(*p, CC_DIGIT))
                    ++p;
            }
        }
        while (IsIdStart(*p))
            ++p;
        return *p == '\0';
    }
    if (p != text)
        return false;
    while (IsIdStart(*p))
        ++p;
    return *p == '\0';
}

std::string ReplaceFormalArgs(const char* body, const std::vector<std::string>& formals,
                              const std::vector<std::string>* defaults, const std::vector<std::string>& arguments,
                              bool parenthesize, bool* markersUsed)
{
    if (markersUsed)
        *markersUsed = false;
    std::string out;
    const char* p = body ? body : "";
    while (*p) {
        if (!IsIdChar(*p)) {
            out += *p++;
            continue;
        }
        std::string word;
        while (IsIdChar(*p)) {
            // Identifiers in a body are at most 99 characters; the rest of a longer run is cut.
            if (word.size() < 99)
                word += ToUpperMap(*p);
            ++p;
        }
        size_t formal = 0;
        while (formal < formals.size() && formals[formal] != word)
            ++formal;
        if (formal == formals.size()) {
            out += word;
            continue;
        }
        std::string argument = formal < arguments.size() ? arguments[formal] : std::string();
        if (argument.empty() && defaults && formal < defaults->size())
            argument = (*defaults)[formal];
        bool needsParentheses = false;
        for (char c : argument)
            if (!IsIdChar(c) && c != '.')
                needsParentheses = true;
        if (parenthesize && needsParentheses) {
            out += kOpenMarker;
            out += argument;
            out += kCloseMarker;
            if (markersUsed)
                *markersUsed = true;
        } else {
            out += argument;
        }
    }
    return out;
}

// ---- messages ----

int ReportExpansionOrigin(CDefineTable* table, const CDefineEntry* entry, int level, const char* usedText,
                          const CSourceOrigin* origin, int messageId, const char* argument)
{
    CThread* run = table ? table->run : nullptr;
    if (DefineMessagesQuiet(run) || !entry)
        return 0;
    CMessageSource source = MessageSourceOf(origin ? *origin : entry->origin);
    const std::string definitionFile = MessageSourceFileName(entry->origin.file);
    const CNetLevel* netLevel = run ? run->GetNetLevel(level) : nullptr;
    const std::string usingFile = netLevel ? MessageSourceFileName(netLevel->sourceFile) : "";
    const char* used = usedText ? usedText : "";
    if (definitionFile != usingFile)
        return WaitDialog(run, 0, "dWMMMME", nullptr, &source, EntryKeyword(entry->kind), entry->displayName.c_str(),
                          "Taken From:", definitionFile.c_str(), "Expanding:", used, "Used in File:",
                          usingFile.c_str(), messageId, argument);
    return WaitDialog(run, 0, "dWMMME", nullptr, &source, EntryKeyword(entry->kind), entry->displayName.c_str(),
                      "File:", definitionFile.c_str(), "Expanding:", used, messageId, argument);
}

// ---- substitution ----

namespace {

// The body of a function-like symbol as a call inserts it: braces or single quotes around the whole
// of it (".FUNC F(X) {X*2}", ".FUNC F(X) 'X*2'") only delimit the expression, and would stand inside
// the caller's braces.
std::string FunctionBody(const std::string& value)
{
    const std::string body = TrimmedCopy(value.c_str());
    if (body.size() < 2)
        return body;
    if (body.front() == '\'' && body.back() == '\'' && body.find('\'', 1) == body.size() - 1)
        return body.substr(1, body.size() - 2);
    if (body.front() == '{' && body.back() == '}') {
        int depth = 0;
        for (size_t i = 0; i < body.size(); ++i) {
            depth += body[i] == '{' ? 1 : body[i] == '}' ? -1 : 0;
            if (depth == 0 && i + 1 < body.size())
                return body;   // the first brace closes before the end: "{A}+{B}"
        }
        return body.substr(1, body.size() - 2);
    }
    return body;
}

} // namespace

int CDefineTable::ExpandCall(const CDefineEntry& entry, const std::string& text, size_t nameAt, int level,
                             uint32_t flags, std::string& expansion, size_t& callLength)
{
    CSourceOrigin definition;
    definition.Set(0, level, entry.origin.line, entry.origin.column, entry.origin.file);
    size_t at = nameAt + entry.name.size();
    while (at < text.size() && IsBlank(text[at]))
        ++at;
    if (at >= text.size() || text[at] != '(') {
        ReportExpansionOrigin(this, &entry, level, text.c_str(), &definition, kMsgDefineExpectingParen,
                              entry.name.c_str());
        return kStatusAlreadyReported;
    }
    const size_t end = AfterMatchingParen(text, at);
    if (end == std::string::npos) {
        ReportExpansionOrigin(this, &entry, level, text.c_str(), &definition, kMsgExpecting, ")");
        return kStatusAlreadyReported;
    }
    const std::vector<std::string> arguments = SplitDefineArguments(text.substr(at, end - at));
    if (arguments.size() != static_cast<size_t>(entry.paramCount)) {
        ReportExpansionOrigin(this, &entry, level, text.c_str(), &definition, kMsgDefineParamCount, nullptr);
        return kStatusAlreadyReported;
    }
    const bool parenthesize = AddParenthesesToDefine && (flags & (kSubstParenthesize | kSubstMarkersToParens));
    expansion = ReplaceFormalArgs(FunctionBody(entry.value).c_str(), entry.paramNames, nullptr, arguments, parenthesize);
    callLength = end - nameAt;
    return kStatusOk;
}

int CDefineTable::Substitute(char** out, int level, const char* source, int evaluateAll, uint32_t flags, int depth,
                             const CSourceOrigin* messageOrigin, int collectFor)
{
    str_free(out);
    const char* original = source ? source : "";
    std::string text;
    try {
        text = original;
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    const size_t sizeLimit = text.size() + kMaxGrowth;
    size_t callText = 0;

    const bool slashInNames = run && run->slashInNames;
    const auto finish = [&](int status) {
        *out = str_dup(text.c_str());
        return *out ? status : kStatusOutOfMemory;
    };
    if ((levels.empty() && text.find('{') == std::string::npos) ||
        (!IsIdStart(text.empty() ? '\0' : text[0]) && !HoldsRunSeparator(text, slashInNames)))
        return finish(kStatusOk);

    const CNetLevel* netLevel = run ? run->GetNetLevel(level) : nullptr;
    const bool inSubcircuit = netLevel && netLevel->kind == kLevelKindSubckt;
    const bool collecting = collectFor != -1;
    CDefineEntry* collector = nullptr;
    if (collecting) {
        std::vector<CDefineEntry>* symbols = Level(level);
        if (!symbols || collectFor < 0 || static_cast<size_t>(collectFor) >= symbols->size())
            return finish(kStatusOk);
        collector = &(*symbols)[static_cast<size_t>(collectFor)];
    }
    // Inside a subcircuit only braced names are symbols (unless every name is asked for): a text
    // without braces and markers is its own expansion, as the scan below would find (asked of the
    // texts of every element of a deep hierarchy).
    if (inSubcircuit && !evaluateAll && text.find_first_of("{}") == std::string::npos &&
        text.find(kOpenMarker) == std::string::npos && text.find(kCloseMarker) == std::string::npos)
        return finish(kStatusOk);

    int status = kStatusOk;
    int braceDepth = 0;
    int replacements = 0;
    SymbolScanner scanner;
    size_t resume = 0;
    // The texts inserted for symbols without parameters that are still being scanned (nested, the
    // innermost last). A symbol met again inside its own value would be replaced without end.
    struct Inserted {
        int level;
        int index;
        size_t end;
    };
    std::vector<Inserted> inserted;
    for (;;) {
        int length = 0;
        const char* token = scanner.Next(text.data() + resume, &length, slashInNames);
        if (!token || length == 0)
            break;
        const size_t at = static_cast<size_t>(token - text.data());
        resume = at + static_cast<size_t>(length);
        while (!inserted.empty() && inserted.back().end <= at)
            inserted.pop_back();

        int t = 1;
        if (!evaluateAll) {
            if (*token == '{')
                ++braceDepth;
            else if (*token == '}')
                --braceDepth;
            t = braceDepth;
        }
        if (!IsIdStart(*token))
            continue;
        if (t == 0 && (bracesOnly || inSubcircuit))
            continue;
        const std::string name(token, static_cast<size_t>(length));
        const char next = NextNonBlank(text, resume);

        int index = -1;
        if (next == '(' && IsBuiltInFunctionName(name.substr(0, 99).c_str())) {
            // A call of a known function whose arguments are node, device or curve names stays as
            // written, arguments and all. The arguments of a mathematical function (SIN, EXP, MAX
            // ...) are expressions: the symbols in them are replaced like any others, or {SIN(P)}
            // would reach the compiler with P unknown.
            CDefineEntry* own = Lookup(name.c_str(), length, t, level, inSubcircuit, &index);
            if ((!own || !own->HasParameters()) && !IsExprExpressionFunction(name.substr(0, 99).c_str())) {
                const size_t end = AfterMatchingParen(text, resume);
                if (end != std::string::npos) {
                    resume = end;
                    continue;
                }
            }
        }

        // A braced name may stand for a symbol that only the model libraries define: their
        // definitions are entered on first need (once per section and macro level).
        if (t > 0 && run && !noLibraryLoading && run->highestLevel >= 0) {
            const int loaded = run->LoadLibraryDefinitions(level);
            if (loaded != kStatusOk)
                return finish(loaded);
            // Entering symbols may have grown this table's level arrays: nothing held into them
            // before the call is valid now.
            if (collecting) {
                std::vector<CDefineEntry>* symbols = Level(level);
                if (!symbols || static_cast<size_t>(collectFor) >= symbols->size())
                    return finish(kStatusOk);
                collector = &(*symbols)[static_cast<size_t>(collectFor)];
            }
        }

        CDefineEntry* entry = Lookup(name.c_str(), length, t, level, inSubcircuit, &index);
        if (!entry)
            continue;
        // A symbol with parameters is used in a call (or where it hides a built-in function); one
        // without is used unless the text calls the built-in function of that name.
        const auto builtinArgs = [&name] { return IsBuiltInFunctionName(name.substr(0, 49).c_str()) != 0; };
        if (entry->HasParameters() ? !(next == '(' || builtinArgs()) : (next == '(' && builtinArgs()))
            continue;

        entry->used = 1;
        if (++replacements > kMaxReplacements || depth > kMaxDepth) {
            ReportExpansionOrigin(this, entry, level, original, messageOrigin, kMsgDefineTooComplex, nullptr);
            status = kStatusAlreadyReported;
            break;
        }
        if (collecting) {
            const CDefineDependency dependency{entry->Level(), index};
            bool known = false;
            for (const CDefineDependency& present : collector->dependencies)
                known = known || present == dependency;
            if (!known)
                collector->dependencies.push_back(dependency);
            continue;
        }

        std::string replacement;
        size_t replacedLength = static_cast<size_t>(length);
        bool braceWrap = false;
        if (entry->HasParameters()) {
            if (translating && entry->kind == kDefineKindFunc) {
                if (t != 0)
                    break;
                const size_t end = AfterMatchingParen(text, resume);
                replacedLength = (end == std::string::npos ? text.size() : end) - at;
                replacement = text.substr(at, replacedLength);
                braceWrap = true;
            } else {
                const int expanded = ExpandCall(*entry, text, at, level, flags, replacement, replacedLength);
                if (expanded != kStatusOk)
                    return finish(expanded);
                callText += replacedLength;
                if (callText > kMaxCallText) {
                    ReportExpansionOrigin(this, entry, level, original, messageOrigin, kMsgDefineTooComplex, nullptr);
                    status = kStatusAlreadyReported;
                    break;
                }
            }
        } else {
            if (translating && (entry->kind == kDefineKindPassed || entry->kind == kDefineKindParam)) {
                if (t != 0)
                    break;
                replacement = name;
                braceWrap = true;
            } else if (!SteppedValue(run, name, replacement)) {
                replacement = entry->value;
            }
        }
        if (!braceWrap && entry->recursive) {
            ReportExpansionOrigin(this, entry, level, original, messageOrigin, kMsgDefineRecursive, nullptr);
            status = kStatusAlreadyReported;
            break;
        }
        // Met again inside its own value, the symbol would be replaced until the replacement or growth
        // limit: stop now, with that limit's message.
        const bool plainValue = !braceWrap && !entry->HasParameters();
        const auto same = [&](const Inserted& outer) { return outer.level == entry->Level() && outer.index == index; };
        if (plainValue && std::any_of(inserted.begin(), inserted.end(), same)) {
            ReportExpansionOrigin(this, entry, level, original, messageOrigin, kMsgDefineTooComplex, nullptr);
            status = kStatusAlreadyReported;
            break;
        }
        // A call inserts its body without the braces or quotes around it, so whether the body needs
        // parentheses is seen on what is inserted ({A+2} is not a simple value once A+2 stands in 2*F(3)).
        const bool simple = entry->HasParameters() ? IsSimpleValue(replacement.c_str()) : entry->simpleValue != 0;
        if (AddParenthesesToDefine &&
            (braceWrap || (!simple && (flags & (kSubstParenthesize | kSubstMarkersToParens))))) {
            if (braceWrap) {
                replacement = "{" + replacement + "}";
            } else {
                replacement = kOpenMarker + replacement + kCloseMarker;
            }
        }
        if (text.size() - replacedLength + replacement.size() > sizeLimit) {
            ReportExpansionOrigin(this, entry, level, original, messageOrigin, kMsgDefineTooComplex, nullptr);
            status = kStatusAlreadyReported;
            break;
        }
        try {
            text.replace(at, replacedLength, replacement);
        } catch (const std::bad_alloc&) {
            return kStatusOutOfMemory;
        }
        for (Inserted& outer : inserted)
            outer.end = outer.end + replacement.size() - replacedLength;
        if (plainValue)
            inserted.push_back({entry->Level(), index, at + replacement.size()});
        // The inserted value is scanned again: the names it holds are replaced in turn.
        resume = at;
    }

    if (collecting)
        return finish(status);
    // Markers come from this call's replacements and wrapped arguments, and from the values of
    // symbols resolved before, which keep theirs: the end of the substitution resolves them all.
    if (text.find(kOpenMarker) != std::string::npos) {
        StripOuterMarkers(text);
        if (flags & kSubstMarkersToParens) {
            for (char& c : text)
                c = c == kOpenMarker ? '(' : c == kCloseMarker ? ')' : c;
        } else if (flags & kSubstRemoveMarkers) {
            std::string removed;
            for (char c : text)
                if (c != kOpenMarker && c != kCloseMarker)
                    removed += c;
            text = removed;
        }
    }
    if ((flags & kSubstKeepSpelling) && strcasecmp(text.c_str(), original) == 0)
        text = original;
    return finish(status);
}

// ---- attributes ----

char* CDefineTable::ExpandAttribute(CCirObject* element, int attributeId, int* status, bool parenthesize)
{
    int ignored = 0;
    int& result = status ? *status : ignored;
    if (!element)
        return EmptyString;
    const std::string value = element->GetAttrValue(CirAttr(attributeId));
    if (value.empty())
        return EmptyString;
    // Model and file names are names, never expressions.
    const bool neverParenthesized = attributeId == 3 || attributeId == 4 || attributeId == 6 || attributeId == 7 ||
                                    attributeId == 113;
    CSourceOrigin origin;
    origin.Set(1, element->GetLevel(), 0, 0, -1);
    char* expanded = nullptr;
    const int substituted = Substitute(&expanded, element->GetLevel(), value.c_str(), 0,
                                       parenthesize && !neverParenthesized ? kSubstMarkersToParens : kSubstRemoveMarkers,
                                       0, &origin);
    if (substituted == kStatusOk && expanded && (attributeId == 4 || attributeId == 113)) {
        const std::string kept = KeepQuotedText(expanded);
        str_free(&expanded);
        expanded = str_dup(kept.c_str());
        if (!expanded)
            return result = kStatusOutOfMemory, EmptyString;
    }
    if (substituted != kStatusOk) {
        result = substituted;
        str_free(&expanded);
        return EmptyString;
    }
    if (!expanded) {
        result = kStatusOutOfMemory;
        return EmptyString;
    }
    return expanded;
}

// ---- the run's side ----

CDefineTable* CThread::GetDefineTable(int section)
{
    if (section < 0 || static_cast<size_t>(section) >= defineTables.size())
        return nullptr;
    CDefineTable* table = &defineTables[static_cast<size_t>(section)];
    table->run = this;
    return table;
}

int CThread::SubstituteDefines(const char* text, int flags, std::string& out, int evaluateAll, int level)
{
    CDefineTable* table = RunDefineTable();
    if (!table) {
        out = text ? text : "";
        return kStatusOk;
    }
    char* substituted = nullptr;
    const int status = table->Substitute(&substituted, level, text, evaluateAll, static_cast<uint32_t>(flags));
    out = substituted ? substituted : "";
    str_free(&substituted);
    return status;
}

char* CThread::ExpandAttribute(CCirObject* element, int attributeId, int* status)
{
    CDefineTable* table = RunDefineTable();
    return table ? table->ExpandAttribute(element, attributeId, status, true) : EmptyString;
}

char* CThread::ExpandAttributeText(CCirObject* element, int attributeId, int* status)
{
    CDefineTable* table = RunDefineTable();
    return table ? table->ExpandAttribute(element, attributeId, status, false) : EmptyString;
}

std::string CThread::ExpandAttribute(CCirObject* part, CCirAttr attr)
{
    if (!part)
        return {};
    // Called while a message is being built: a failing substitution must not start another one.
    CSwitchScope quiet(messagesSuppressed, 1);
    std::string expanded;
    int status = kStatusOk;
    if (attr.id != 0) {
        char* value = ExpandAttribute(part, attr.id, &status);
        expanded = value;
        str_free(&value);
    } else if (CDefineTable* table = RunDefineTable()) {
        char* value = nullptr;
        CSourceOrigin origin;
        origin.Set(1, part->GetLevel(), 0, 0, -1);
        status = table->Substitute(&value, part->GetLevel(), part->GetAttrValue(attr).c_str(), 0,
                                   kSubstMarkersToParens, 0, &origin);
        if (status == kStatusOk && value)
            expanded = value;
        str_free(&value);
    } else {
        expanded = part->GetAttrValue(attr);
    }
    return status == kStatusOk ? expanded : std::string();
}

CDefineEntry* CThread::FindDefine(const char* name)
{
    CDefineTable* table = RunDefineTable();
    if (!table || !name)
        return nullptr;
    for (int level = 0; level < table->LevelCount(); ++level)
        if (std::vector<CDefineEntry>* symbols = table->Level(level))
            for (CDefineEntry& entry : *symbols)
                if (!entry.HasParameters() && strcasecmp(entry.scopedName.c_str(), name) == 0)
                    return &entry;
    return nullptr;
}

bool CThread::HasUsedDefines(bool levelOneOnly)
{
    CDefineTable* table = RunDefineTable();
    if (!table)
        return false;
    // A level is protected when it or a level enclosing it holds protected text.
    const auto isProtected = [this](int level) {
        for (int guard = 0; guard <= highestLevel + 1; ++guard) {
            const CNetLevel* netLevel = GetNetLevel(level);
            if (!netLevel)
                return false;
            if (netLevel->protectedMarks[0] || netLevel->protectedMarks[1])
                return true;
            if (!netLevel->instance)
                return false;
            level = netLevel->instance->GetLevel();
        }
        return false;
    };
    for (int level = levelOneOnly ? 1 : 0; level < table->LevelCount(); ++level) {
        if (levelOneOnly && level != 1)
            break;
        if (isProtected(level))
            continue;
        for (const CDefineEntry& entry : table->levels[static_cast<size_t>(level)].Get())
            if (!entry.HasParameters() && entry.kind != kDefineKindPassed && entry.used)
                return true;
    }
    return false;
}
