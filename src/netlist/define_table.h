// The .DEFINE, .PARAM, .FUNC and passed-parameter symbols of one circuit section, grouped by circuit
// level, and the substitution that writes a text with those symbols and its brace expressions
// replaced by their values.
//
// Level 0 holds the global symbols (libraries, the global include file), level 1 the circuit's own
// and every further level those of one macro or subcircuit instance. A name in a text finds its
// symbol on its own level first, then a .PARAM of the circuit, then a global one (Lookup).
#pragma once
#include "models/tolerance.h"
#include "cirdata/source_origin.h"
#include "netlist/step_values.h"
#include "support/compact_value.h"

#include <cstdint>
#include <string>
#include <vector>

class CThread;
class CCTDoc;
class CCirObject;

// Statement kinds of a symbol: the index of its keyword in the short keyword table.
constexpr int kDefineKindDefine = 3;     // .DEFINE
constexpr int kDefineKindParam = 15;     // .PARAM
constexpr int kDefineKindFunc = 16;      // .FUNC
constexpr int kDefineKindPassed = 35;    // .PARAMETERS item or a value passed by an instance ("Passed")

// Substitute flag bits.
constexpr uint32_t kSubstParenthesize = 0x1;      // parentheses around inserted values that need them
constexpr uint32_t kSubstMarkersToParens = 0x2;   // as 1, and the markers become '(' ')' at the end
constexpr uint32_t kSubstRemoveMarkers = 0x4;     // the markers are removed at the end
constexpr uint32_t kSubstKeepSpelling = 0x8;      // a result that differs only in case gives the source
constexpr uint32_t kSubstKeepCurveArgument = 0x20;  // performance functions keep their first argument

// The bytes that stand for parentheses inserted by a substitution until it finishes.
constexpr char kOpenMarker = '\x02';
constexpr char kCloseMarker = '\x01';

// One symbol a value uses: its level and its index in that level.
struct CDefineDependency {
    int32_t level = 0;
    int32_t index = 0;
    bool operator==(const CDefineDependency&) const = default;
};

// One symbol.
struct CDefineEntry {
    std::string name;                 // as entered (callers upper-case it)
    std::string scopedName;           // scoped by its level; a copy of the name without run object
    std::string value;                // after ResolveLevel: the fully substituted value
    int32_t simpleValue = 0;          // the value needs no parentheses when it replaces a name
    int16_t paramCount = 0;           // formal parameters of a function-like symbol
    int16_t emptyParamList = 0;       // written as NAME()
    std::vector<std::string> paramNames;   // upper-cased
    std::string displayName;          // the name and the parameter list as written, F(X,Y)
    int32_t nameLength = 0;
    int32_t valueLength = 0;
    CSourceOrigin origin;             // its level is the symbol's level
    int32_t kind = 0;                 // kDefineKind...
    uint8_t used = 0;                 // a substitution replaced the symbol
    uint8_t recursive = 0;            // the value is the name, or the symbol lies on a cycle
    uint8_t shadowsBuiltIn = 0;       // the name is also a name of the expression evaluator
    uint8_t visited = 0;              // working mark of the cycle check
    // Recursive by way of another symbol of the same cycle, whose message tells of it: not reported.
    uint8_t recursiveThroughOther = 0;
    std::vector<CDefineDependency> dependencies;
    bool hasTolerance = false;        // toleranceText holds the text between braces, LOT=5%
    std::string toleranceText;
    CTolerance tolerance;
    double numericValue = 0.0;
    std::string valueAsWritten;

    int Level() const { return origin.level; }
    bool HasParameters() const { return paramCount > 0 || emptyParamList != 0; }
    // Frees the texts, parameter names, dependencies and tolerance text and zeroes the counts.
    void Free();
    // Parses the tolerance written before the symbol's name (its text up to '=' names LOT, the
    // rest its value) into the tolerance record. statementText is what messages show. 0 or 15055.
    int SetTolerance(CThread* run, const char* statementText);
};

class CDefineTable {
public:
    CDefineTable() = default;
    explicit CDefineTable(CCTDoc* owner) : ownerDocument(owner) {}
    ~CDefineTable() { Clear(); }
    CDefineTable(const CDefineTable&) = default;
    CDefineTable(CDefineTable&&) noexcept = default;
    CDefineTable& operator=(const CDefineTable&) = default;
    CDefineTable& operator=(CDefineTable&&) noexcept = default;

    CCTDoc* ownerDocument = nullptr;   // null for the command-line table
    CThread* run = nullptr;            // the run object the table belongs to, or null
    int32_t symbolCount = 0;           // symbols added since the last Clear
    int32_t bracesOnly = 0;            // while set, bare names outside braces are not replaced
    int32_t noLibraryLoading = 0;      // while set, braced names do not load library definitions
    int32_t libraryDefinitionsLoaded = 0;
    // Set once the circuit's own definitions (its file read as a library, its .PARAM grid texts) were
    // entered for a macro section worked on outside a generation; they are entered once, not per name.
    int32_t circuitDefinitionsLoaded = 0;
    // The owner document writes the circuit as SPICE text or a PCB netlist: passed parameters and
    // .PARAM symbols are then kept by name. Mirrors the document's translation mode.
    int32_t translating = 0;
    // One array of symbols per level (none yet for a level without symbols); a level's count is its size.
    std::vector<CCompactValue<std::vector<CDefineEntry>>> levels;

    int LevelCount() const { return static_cast<int>(levels.size()); }
    // The symbols of a level; null beyond the table and for a level without symbols.
    std::vector<CDefineEntry>* Level(int level);

    // ---- Table management ----
    void Clear();
    // Makes levels 0 to highest exist; false when that cannot be done.
    bool ReserveLevels(int highest);

    // ---- Adding symbols (0, 15002, or 15055 after the message) ----
    // One .DEFINE, .PARAM, .FUNC or .PARAMETERS statement (kind: kDefineKind...).
    int AddStatement(const char* statement, const CSourceOrigin& origin, int kind);
    // One symbol after its checks. parameterList: null, or the list with its parentheses, "(X,Y)".
    // toleranceText: null or the text between the braces (copied).
    int AddSymbol(const char* name, const char* parameterList, const char* value, const CSourceOrigin& origin,
                  int kind, const char* toleranceText);
    // A .DEFINE of level 1 whose value is printed from a format (at most 999 characters).
    int AddFormatted(const char* name, const char* format, ...) __attribute__((format(printf, 3, 4)));

    // ---- Finding symbols ----
    // The symbol of exactly that name (compared with case) on that level, or null.
    CDefineEntry* FindEntry(const char* name, int level);
    // The symbol a name in a text at level refers to (depth > 0: the name stands inside braces); its
    // index within its level goes to *index (-1 when none). Null when none.
    CDefineEntry* Lookup(const char* token, int length, int depth, int level, bool inSubcircuit, int* index);
    // The index of the symbol of that name (any case) on the level, -1 when none.
    int FindSymbolAtLevel(int level, const char* name) const;

    // ---- Substitution ----
    // Writes into *out (its old text freed first) a copy of source with the symbols and brace
    // expressions replaced by their values, as seen from level. evaluateAll: the whole text counts as
    // braced. flags: kSubst... depth: the caller's nesting depth. messageOrigin: where messages point
    // (null: the symbol's own origin). collectFor: -1, or the index (within level) of the symbol
    // whose dependency list is filled instead of replacing anything. A null source reads as "".
    // Returns 0, 15002 (no result) or 15055 (reported; *out holds the text as far as processed).
    int Substitute(char** out, int level, const char* source, int evaluateAll, uint32_t flags, int depth = 0,
                   const CSourceOrigin* messageOrigin = nullptr, int collectFor = -1);
    // The element's attribute value substituted at the element's level; the shared empty text when
    // the attribute is empty or the substitution fails (*status then says why).
    // The result is owned by the caller (str_free leaves the shared empty text alone).
    char* ExpandAttribute(CCirObject* element, int attributeId, int* status, bool parenthesize);
    char* ExpandAttributeText(CCirObject* element, int attributeId, int* status)
    {
        return ExpandAttribute(element, attributeId, status, false);
    }

    // ---- After a level is read ----
    // Tolerances, dependencies, cycles and pre-expansion of the level's symbols. flags 2: only
    // symbols seen again in this pass. 0, 15002 or 15055.
    int ResolveLevel(int flags, int level);
    // After ResolveLevel: reports each symbol of the level that stands for itself (10868, at its
    // definition), one symbol for each cycle, whether or not a value uses it. 0, or 15055 when there
    // was one.
    int ReportRecursiveSymbols(int level);

private:
    // The expansion of a call of the function-like entry whose name stands at nameAt; callLength
    // receives the length of the call text. 0 or 15055.
    int ExpandCall(const CDefineEntry& entry, const std::string& text, size_t nameAt, int level, uint32_t flags,
                   std::string& expansion, size_t& callLength);
    CDefineEntry* FindAt(const char* name, int depth, int level, bool& passedHit, bool onlyParams, int* index);
    // The symbol a dependency names, or null when it names none.
    CDefineEntry* DependencyEntry(const CDefineDependency& dependency);
    // Marks recursive each checked symbol of the level (checked by its position) that lies on a cycle of dependencies or uses
    // a symbol that does, in one walk over the dependencies without recursion. The checked symbols'
    // indices, each after those of its level that it uses.
    std::vector<size_t> MarkCycles(int level, const std::vector<bool>& checked);
    // The positions in the level's array of the symbols whose names read as name in any letter case
    // (and perhaps a few others), in the array's order; null when there are none. Symbols are only
    // ever added at the end of a level's array, so the index takes in those added since it was last
    // asked.
    const std::vector<size_t>* NamedAt(int level, const std::string& name) const;

    // The index of NamedAt for one level: the positions hashed by upper-cased name, and how much of
    // the level's array it has taken in.
    struct NameIndex {
        std::vector<std::vector<size_t>> buckets;
        size_t count = 0;
    };
    mutable std::vector<NameIndex> nameIndex;
};

// The /DEF definitions of the command line, consulted by every AddSymbol (level 0 overrides).
extern CDefineTable CommandLineDefines;

// True when the text is wholly a quoted string, one bracket group, a number (with exponent and
// scale suffix) or a name of letters and '_': it needs no parentheses where it replaces a name.
bool IsSimpleValue(const char* text);

// Replaces the formal names in body by the arguments (or, when an argument is missing or empty, the
// defaults when given); the result is upper-cased. With parenthesize an argument that is more than
// one name or number is wrapped in the markers. *markersUsed (may be null) tells whether it was.
std::string ReplaceFormalArgs(const char* body, const std::vector<std::string>& formals,
                              const std::vector<std::string>* defaults, const std::vector<std::string>& arguments,
                              bool parenthesize, bool* markersUsed = nullptr);

// The scanner of names in a substituted text. Quoted text yields no token; '{' and '}' are tokens of
// their own; '/' belongs to names only with slashInNames.
class SymbolScanner {
public:
    // The next token from start (null: after the last token); *length its length. Null at the end.
    char* Next(char* start, int* length, bool slashInNames);

private:
    char* cursor_ = nullptr;
};

// Reports a failure while a symbol was expanded (messageId with one text argument, may be null).
// Returns the button pressed; 0 while messages are suppressed.
int ReportExpansionOrigin(CDefineTable* table, const CDefineEntry* entry, int level, const char* usedText,
                          const CSourceOrigin* origin, int messageId, const char* argument);

// Whether the statement code of a run shows its failures is the run's own switch
// (CThread::messagesSuppressed, set for the length of a call by whoever must stay quiet and restored
// afterwards); a quiet caller of a substitution sets CThread::defineMessagesElsewhere.
// The run's messagesSuppressed; false for no run.
bool ReadingMessagesSuppressed(const CThread* run);
