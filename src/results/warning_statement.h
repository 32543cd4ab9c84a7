// .WARNING statements as texts: the reading of one statement line into its parts. The analysis
// document compiles the condition and the value expression and tests them at every accepted point
// (plots/g2d_warnings.cpp).
//
//   .WARNING [analysis] ["title",] "message" [,] condition [, value expression]
//     analysis     TRAN or an analysis name as a .MEASURE takes it; any other word stays part of
//                  the condition and the statement belongs to every analysis
//     title        shown before the message; without one the line starts with "Warning:"
//     message      "\n" in it is a line break
#pragma once
#include "cirdata/source_origin.h"

#include <string>

class CThread;

constexpr int kMsgMissingExpressionIn = 10410;   // "%EMissing expression in '%.200s'."
constexpr int kMsgWarningMissingQuote = 15048;   // "%EMissing Quote(s)."

// The title a warning without its own shows.
constexpr const char* kDefaultWarningTitle = "Warning:";

struct CWarningStatement {
    std::string statement;   // the whole line
    CSourceOrigin origin;
    std::string title;       // empty: kDefaultWarningTitle
    std::string message;     // line breaks as CR LF
    std::string condition;
    std::string valueText;   // empty: no value expression
};

// Reads a .WARNING line. 0 when read; 1 when the statement belongs to another analysis than
// currentKind (-1: none set; nothing read, no message); 15055 after the message of a malformed
// statement, shown with the statement's line (run may be null: no message).
int ParseWarningStatement(CThread* run, const std::string& text, const CSourceOrigin& origin, int currentKind,
                          CWarningStatement& out);

// The hit line's message part: "message [value=number ]at X=number".
std::string WarningHitText(const CWarningStatement& warning, const std::string& valueNumber, const char* xName,
                           const std::string& xNumber);

// The X name of a hit by analysis kind: "T" transient and distortion, "F" AC and stability, "DCIN"
// DC, "" otherwise.
const char* WarningXName(int analysisKind);
