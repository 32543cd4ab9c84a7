// .MEASURE statements as texts: the record of one statement, the reading of a statement line into
// it, and the .BEGIN_MEASURE line of a measure block. Nothing here is compiled or computed; the
// analysis document does that with the records (plots/g2d_measures.h).
//
//   .MEASURE [analysis] NAME function-part
//     analysis     TRAN, TRANSIENT, AC, DC, ... (any other first word is the NAME; the statement then
//                  belongs to every analysis)
//     PARAM expr | AVG|MIN|MAX|PP|RMS|INTEG|INTEGRAL expr [FROM=x] [TO=x]          class 1
//     TRIG expr VAL=v [TD=t] CROSS|RISE|FALL=n|LAST  TARG ...  (either side AT=x)    class 2
//     FIND expr | DERIV[ATIVE] expr  WHEN a=b [TD=t] [CROSS|RISE|FALL=n]  or  AT=x   class 3
#pragma once
#include "cirdata/source_origin.h"

#include <string>
#include <vector>

class CThread;

// Measure classes and the single-expression functions.
constexpr int kMeasureClassNone = 0;
constexpr int kMeasureClassSingle = 1;
constexpr int kMeasureClassTrigTarg = 2;
constexpr int kMeasureClassFindWhen = 3;
enum MeasureSubKind { kMeasParam = 1, kMeasAvg, kMeasMin, kMeasMax, kMeasPp, kMeasRms, kMeasInteg };
// Edge kinds of a crossing search.
enum MeasureEdge { kEdgeNone = 0, kEdgeCross = 1, kEdgeRise = 2, kEdgeFall = 3, kEdgeAt = 4 };
// The edge count of LAST.
constexpr int kEdgeCountLast = -2433287;
// The analysis word of a statement that names none.
constexpr int kMeasureAnyAnalysis = -2;

struct CMeasureRecord {
    std::string statement;       // the whole line
    std::string name;            // the NAME as written
    std::string function;        // the function keyword as written
    int analysis = kMeasureAnyAnalysis;
    int measureClass = kMeasureClassNone;
    int subKind = 0;             // class 1
    CSourceOrigin origin;
    int instance = 0;            // block instance, 0 outside a block
    int block = -1;              // block definition it was made from
    int mainRecord = -1;         // the record that carries the block's name in the instance
    std::vector<std::string> arguments;   // the call's values, on the main record of an instance
    bool quiet = false;
    // Class 1.
    std::string expression;
    std::string fromText;
    std::string toText;
    // Class 2: side 0 TRIG, side 1 TARG.
    bool given[2] = {false, false};
    std::string trigger[2];
    std::string val[2];
    std::string td[2];
    std::string at[2];
    int edge[2] = {kEdgeNone, kEdgeNone};
    std::string count[2];
    // Class 3.
    std::string find;
    std::string derivative;
    std::string whenLeft;
    std::string whenRight;
    bool whenRead = false;
    std::string tdText;
    std::string atText;
    int edgeKind = kEdgeNone;
    std::string edgeCount;

    // Every text an expression may name another measure in, in a fixed order.
    std::vector<const std::string*> Texts() const;
    // The name shown in the output: the name, with "(arguments)" on an instance's main record.
    std::string DisplayText() const;
};

// The analysis kind of a statement's first word (TRAN 0, AC 1, DC 2 ...), or -1 when it is none.
int MeasureAnalysisWord(const std::string& word);

// What ParseMeasureStatement reports and to whom.
struct CMeasureParseInput {
    CThread* run = nullptr;        // message target (may be null: no message)
    std::string text;              // the statement
    CSourceOrigin origin;
    int currentKind = -1;          // analysis kind of the run; -1 none
    bool quiet = false;            // failures without their messages (the status stays 15055)
};

// Reads a .MEASURE line into record. 0 when read; 1 when the statement belongs to another analysis
// (no record, no message); 15055 after the message of a malformed statement. name receives the
// NAME in every case where one was read.
int ParseMeasureStatement(const CMeasureParseInput& input, CMeasureRecord& record);

// One .BEGIN_MEASURE definition.
struct CMeasureBlockDef {
    std::string name;                          // upper case
    std::string key;                           // the name in its level's scope, as calls find it:
                                               // "'GLOBAL'.NAME", "NAME" or "X1.NAME"
    std::vector<std::string> parameters;       // upper case, trimmed
    std::vector<std::string> defaults;         // "" for a parameter without one
    int required = 0;                          // position (1-based) of the last parameter without a default
    bool autoAdd = false;
    std::string text;
    CSourceOrigin origin;
    std::vector<std::pair<std::string, CSourceOrigin>> statements;   // the .MEASURE lines of the block
};

// Reads a .BEGIN_MEASURE line into block: 0, or 15055 after its message (19893, 10882, 11900, 11903).
int ParseMeasureBlockLine(CThread* run, const std::string& text, const CSourceOrigin& origin, CMeasureBlockDef& block);

// The statement with every whole-word parameter of the block replaced by the call's value (its
// default where the call gives none), each value in parentheses unless it is one word.
std::string SubstituteBlockParameters(const CMeasureBlockDef& block, const std::vector<std::string>& arguments,
                                      const std::string& statement);

// The top-level items of an argument list (text after '(' up to its matching ')'), trimmed.
std::vector<std::string> SplitMeasureArguments(const std::string& text);

// The position of the ')' that closes the '(' at open; npos when the text ends first.
size_t ClosingParenthesis(const std::string& text, size_t open);

// The position after the quoted text or the number (with its exponent and scale suffix; ".5"
// counts) that begins at i; i itself when neither begins there.
size_t SkipQuotedOrNumber(const std::string& text, size_t i);

// 'expr' becomes {expr}; blanks at both ends go.
std::string CopyTokenBraced(const std::string& token);

// True for a name character of a measure NAME or a symbol in an expression.
bool IsMeasureNameChar(char c);
