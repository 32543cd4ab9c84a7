// The .ARRAY and .VAR items of a circuit section.
//
//   .ARRAY NAME v1,v2,...              one dimension, as many elements as values
//   .ARRAY NAME (d1,...,dn) {{..},..}  up to 128 dimensions; the rows of a table nested in braces
//   .VAR NAME = value                  one element
//
// Each item keeps its dimensions and one compiled value per element, in row-major order (the last
// index varies fastest). Elements that are constants get their value when the statement is entered;
// the others are compiled in later passes of the generation, when the symbols and devices they name
// exist. The run object (netlist/run_object.h) keeps one CArrayItemTable per section and the routines
// that enter and evaluate the statements.
#pragma once
#include "support/complex_math.h"
#include "expr/rpn_header.h"
#include "cirdata/source_origin.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CThread;

// Item kinds: the keyword indices of the statements (netlist/netlist_keywords.h).
constexpr int kArrayItemKindArray = 22;
constexpr int kArrayItemKindVar = 27;

constexpr int kMaxArrayDimensions = 128;

// The passes of CThread::EvaluateArrays.
enum ArrayEvaluationPass : int {
    kArrayPassEnter = 0,     // constants now, the other elements deferred
    kArrayPassDynamic = 1,   // dynamic items only: compiled to learn what they depend on, nothing kept
    kArrayPassCompile = 2,   // every element compiled; a failure stops the generation
    kArrayPassTolerant = 3,  // as pass 2, but a compile failure is shown and passed over
};

// Status of an element whose compilation waits for a later pass.
constexpr int kArrayElementDeferred = 15060;

// Messages of the statements.
constexpr int kMsgArrayIllegalIdentifier = 10886;   // "%EIllegal character in %s identifier"
constexpr int kMsgArrayReservedName = 10889;        // "%EIllegal use of reserved variable or symbol, '%s'."
constexpr int kMsgArrayMissingValues = 10934;
constexpr int kMsgArrayMissingName = 10935;
constexpr int kMsgArrayNameInUse = 10936;           // "%EThe NAME in a %s statement is already used ..."
constexpr int kMsgArrayUnexpected = 10937;
constexpr int kMsgArrayMissingCloseBrace = 10938;
constexpr int kMsgArrayExpectingOpenBrace = 10939;
constexpr int kMsgArrayExpectingComma = 10940;
constexpr int kMsgArrayExpectingCloseParen = 10941;
constexpr int kMsgArrayDimensionNotPositive = 10448;
// At most this many elements in one .ARRAY (each holds a value and its compiled code).
constexpr int64_t kMaxArrayElements = 1000000;
constexpr int kMsgArrayTooLarge = 29996;  // "%EThe .ARRAY '%s' has more than 1000000 elements."
constexpr int kMsgArrayTooManyDimensions = 10449;
constexpr int kMsgArrayDimensionMissing = 10451;
constexpr int kMsgVarExpectingEquals = 11010;

// One element: its compiled code (the header's extra word is the evaluated flag of the evaluator),
// or a constant, with the text it was read from and its status: 0, a failure code, or
// kArrayElementDeferred.
class CArrayElement : public CRPNHeaderEx {
public:
    bool constant = false;
    CComplex constantValue;
    std::string valueText;
    int32_t status = 0;
    // What expressions read (netlist/array_evaluation.cpp): the value of each result kind once
    // evaluated (extraWord set), and the message an access to the element fails with (empty: none).
    CComplex cachedValue[2];
    std::string message;

    // Nothing was read into it: no code, no constant, no status.
    bool IsEmpty() const { return code.count == 0 && !constant && status == 0; }
    void SetConstant(CComplex value)
    {
        constant = true;
        constantValue = value;
    }
};

struct CArrayItem {
    CSourceOrigin origin;              // its level is the item's level
    std::string name;                  // upper-case
    std::string valueText;             // upper-case: everything after the name
    std::vector<int32_t> dimensions;   // 1 to 128 sizes once evaluated
    int32_t elementCount = 0;          // the product of the dimensions
    int32_t dynamic = 0;               // an element depends on values that change during a run
    int32_t used = 0;                  // an expression of the circuit names the item
    int32_t kind = 0;                  // kArrayItemKindArray or kArrayItemKindVar
    std::vector<std::unique_ptr<CArrayElement>> elements;   // row-major, elementCount of them

    int Level() const { return origin.level; }
    int DimensionCount() const { return static_cast<int>(dimensions.size()); }
    // The element at a row-major index; null outside the elements.
    CArrayElement* Element(int index) const;
};

// Frees the elements, the dimensions, the name and the value text; the counts and the dynamic flag
// become 0.
void FreeArrayItem(CArrayItem& item);

// The element index of i1..in in dimensions d1..dn: i1*(d2*...*dn) + i2*(d3*...*dn) + ... + in; -1
// when the number of indices differs from the dimension count or an index lies outside [0, di).
int ArrayElementIndex(const CArrayItem& item, std::span<const int> indices);

// The product of the dimensions; 0 for an item whose dimensions were never read.
int ArrayElementCount(const CArrayItem& item);

// The items of one section. Lookups see only the first Count() items: while an element compiles, the
// count is lowered to its own item's index (CArrayCountLimit) so that an element can name only items
// entered before its own.
class CArrayItemTable {
public:
    int Count() const { return count_; }
    int Size() const { return static_cast<int>(items_.size()); }
    // The item at index when it is visible (below Count()); null otherwise.
    CArrayItem* At(int index);
    const CArrayItem* At(int index) const;
    // Appends an empty item and returns its index. Throws std::bad_alloc when memory runs out.
    int Add();
    // Frees and removes the last item.
    void RemoveLast();
    // Frees every item; the count becomes 0.
    void Clear();

private:
    friend class CArrayCountLimit;
    std::vector<CArrayItem> items_;
    int32_t count_ = 0;
};

// Lowers a table's count to limit for its own lifetime and restores it on every way out, exceptions
// included.
class CArrayCountLimit {
public:
    CArrayCountLimit(CArrayItemTable& table, int limit);
    ~CArrayCountLimit();
    CArrayCountLimit(const CArrayCountLimit&) = delete;
    CArrayCountLimit& operator=(const CArrayCountLimit&) = delete;

private:
    CArrayItemTable& table_;
    int32_t saved_;
};

// Normalises the list text of an item in place: blanks trimmed, an outer pair of braces around the
// whole text removed, and list elements written in parentheses, as in (1),(2+3), freed of them.
void NormalizeArrayListText(std::string& text);

// ---- Name checks (each reports its failure and returns 15055; 0 when the name is free) ----

// The checks of a new item's name: a defined symbol or another item of that name on the origin's
// level, a reserved or illegal name, a name taken by another statement. statement (may be null) is
// shown with the message.
int CheckArrayName(CThread& run, const char* name, const CSourceOrigin& origin, int kind,
                   const char* statement = nullptr);
// Refuses a name already used by an item of the run section on the origin's level; kind names the
// statement being entered (its keyword is shown).
int CheckArrayNameClash(CThread& run, const char* name, const CSourceOrigin& origin, int kind,
                        const char* statement = nullptr);
// True after reporting a name that the expression evaluator reserves (PI excepted; functions only
// withArguments; not checked with skipReserved) or that is not an identifier.
bool CheckReservedName(CThread& run, const char* name, const CSourceOrigin& origin, int kind, bool withArguments,
                       bool skipReserved, const char* statement = nullptr);
