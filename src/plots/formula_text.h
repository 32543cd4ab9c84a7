// Formula texts: texts whose shown content is computed (schematic and analysis-window texts, the
// calculator's values).
//
//   delimiter mode   literal text with formula parts between a pair of delimiter characters
//                    ("Gain [2*PI*1K] rad/s"); each part, delimiters included, is replaced by its
//                    result
//   formula mode     the whole text is one formula:
//                      numeric  an expression, compiled and evaluated once, printed with the number
//                               format (a complex value as re+im*i, digital values as states)
//                      string   quoted literals joined by '+', if(condition, formula, formula) and
//                               str(formula); chosen when the text holds a '"' or starts with str(
//
// A text shown as "=formula" is passed here without its '='. Nothing is shown or thrown: every
// failure leaves its message in the output.
#pragma once
#include "expr/rpn_header.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CANDoc;
class CCTDoc;
class CNumFormat;
class CWnd;
struct CExprNameTable;

// The object a formula text belongs to, as its compiles see it.
struct CFormulaOwner {
    CWnd* window = nullptr;              // the window compile messages belong to
    CANDoc* analysisDocument = nullptr;  // set when the owner is an analysis view
};

// How the formulas of a text are read and evaluated.
struct CFormulaContext {
    // The circuit document: its run evaluates, and its .DEFINE symbols are substituted into the parts.
    // Null: no substitution, and the default run evaluates.
    CCTDoc* document = nullptr;
    const CFormulaOwner* owner = nullptr;
    int substitutionLevel = 0;               // the circuit level the substitution works at
    int defineIndex = -1;                    // the section whose .DEFINE table substitutes
    const CNumFormat* numberFormat = nullptr;  // null: six significant digits
    int loud = 0;                            // 0: compile errors stay as text; 1: compiles show them
    int32_t dialect = kRpnDialectDefault;
    // Opening and closing delimiter ("[]"; a single character also closes); null or empty: the whole
    // text is one formula.
    const char* delimiters = nullptr;
    int notAvailableOption = 0;              // compile errors say "Not Available"; messages keep their caption
    int caseIndex = 0;                       // the case whose values the formulas read
    const CExprNameTable* names = nullptr;   // the caller's free names (the calculator's), or null
};

// What an evaluation gives besides the shown text.
struct CFormulaResults {
    double value = 0.0;              // the real part of the last numeric result
    int usesCursors = 0;             // 1 when a compiled formula reads the cursor positions
    std::vector<std::string> parts;  // delimiter mode: the result text of each part, in order
};

// Writes the shown text of text into output (outputSize bytes, always terminated). Returns 0; 15055
// for a null text or a text that cannot be read (its message is the output) or a compile that was
// already reported; 15002; or the status of a failed compile or evaluation (its message in the output
// in place of the formula). results may be null.
int EvaluateFormulaText(const CFormulaContext& context, const char* text, char* output, size_t outputSize,
                        CFormulaResults* results);

// Compiles one numeric formula into header on the document's run (the default run without a
// document). loud 0 keeps compile errors as text in the header. Returns the compile's status.
int CompileFormulaOperand(CCTDoc* document, CRPNHeader* header, const char* text, const CFormulaOwner* owner,
                          int loud, int32_t dialect, int notAvailableOption, const CExprNameTable* names);

// The text from *cursor up to the next ',' outside parentheses, as a new owned text (free it with
// str_free); the cursor is left on that ','. Null when the text ends first.
char* ReadIfArgument(const char** cursor);
// The text from *cursor up to the ')' that closes the parenthesis the cursor is in, as a new owned
// text; the cursor is left on that ')'. Null when the text ends first.
char* ReadLastArgument(const char** cursor);
