// Value texts: the numbers a user types wherever the program wants one (component values, model
// parameters, dialog fields, analysis limits, stimulus times). A text that reads as a plain number
// with a scale suffix (10k, 4K7, 20C) is taken as it is; any other text (2*PI*1MEG, {RLOAD}/2) is
// compiled as an expression and evaluated once on a run object.
//
// Which run: the one given; else the main run of the current circuit document; else the default run
// (GetDefaultThread). Nothing here shows a message: the compile keeps its error as text, and the
// caller receives it, has it thrown at it in a CNewError, or lets it go.
//
// Messages are owned strings (free them with str_free). A failure always comes with a message, so a
// null message means success; an empty message means the failure was already reported.
#pragma once
#include "support/complex_math.h"

#include <exception>
#include <string>

class CThread;

// Thrown by EvalValueText for a value text that must be a number and does not compile or evaluate.
// Thrown by value; copies carry both texts and the span.
class CNewError : public std::exception {
public:
    CNewError(const char* failedText, const char* failureMessage, int start, int end)
        : text(failedText ? failedText : ""), message(failureMessage ? failureMessage : ""),
          errorStart(start), errorEnd(end)
    {
    }
    const char* what() const noexcept override { return message.c_str(); }

    // The text that failed, as the compiler read it (blanks trimmed, a redundant outer pair of
    // brackets dropped): the text that errorStart and errorEnd index.
    std::string text;
    std::string message;  // the failure's message
    int errorStart;       // the offending token: [errorStart, errorEnd) within text
    int errorEnd;
};

// Substitutes the symbols of the section's define table (.DEFINE and .PARAM) into text as a value
// text reads them; *out is an owned string. A section without a table substitutes nothing; messages
// go as the run's switches say. Returns 0 or a status.
int SubstituteInSection(CThread& run, int section, int level, const char* text, char** out);

// Evaluates a value text into result (0 + 0i on failure). run may be null. degrees: trigonometric
// functions take and give degrees. Returns null on success, else the message (owned; never null for
// a failure); with throwOnError a failure is thrown as CNewError instead. A given run gets the
// dependency words and the C flag of the text; a null text gives 0 and null.
char* EvalValueText(CComplex* result, const char* text, CThread* run, bool throwOnError, bool degrees);

// The real part of a value text (0 on failure); the message is dropped.
double EvalValue(const char* text, CThread* run);
// As EvalValue; message (may be null) receives null on success or the failure's message (owned).
double EvalValueErr(const char* text, char** message, CThread* run, bool degrees);
// A value text on the default run object; message receives null or the failure's message (owned).
double EvalValueDefault(const char* text, char** message);
// A value text with the .DEFINE and .PARAM symbols of its section substituted first: the section
// given when it is not -1 and level is 1, else the run's current section (without a run nothing is
// substituted). Messages of the substitution are suppressed. message (may be null): as EvalValueErr.
double EvalValueReport(const char* text, char** message, CThread* run, int section, int level, bool degrees);
