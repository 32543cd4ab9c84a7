// Stimulus files of FSTIM generators: the text read into a stimulus program of one entry per data
// line, and the pins of the generator bound to the file's columns by their signal names.
//
// A file is a header, an empty line, then the data:
//   - header lines list the signal names, separated by blanks or commas: a plain name is one binary
//     column; OCT(a b c) one octal column of three signals and HEX(a b c d) one hexadecimal column
//     of four, the first name most significant; "TIMESCALE = <value>" on a line of its own scales
//     every time of the data (1 when not given);
//   - data lines: a time (relative to the line before when it starts with "+"), then one value
//     character per column (blanks and commas between them are ignored), as in a STIM program:
//     0 1 R F X Z ? for a binary column, an octal digit, a hexadecimal digit, or X Z ? for a whole
//     group.
// Every line is read in upper case and cut at ";" and "*" (comments); a comment line ends the header
// as an empty line does. Times must not go backwards.
#pragma once
#include "digital/stimulus.h"

#include <cstdint>
#include <string>
#include <vector>

namespace digital {

// Message ids of the stimulus files.
constexpr int kMsgExpectingToFollow = 11901;     // "Expecting '%s' to follow '%s'."
constexpr int kMsgStimFileIllegalName = 10897;   // "Illegal character in label '%s'."
constexpr int kMsgStimFileGroupName = 13252;     // "Missing %s signal name."
constexpr int kMsgStimFileTimescaleLine = 13253;
constexpr int kMsgStimFileValueCount = 13254;    // "Number of signal names not equal to number of values %s."
constexpr int kMsgStimFileNodeNotFound = 13255;  // "Node %s not found in STIM file %s."
constexpr int kMsgStimFileTooManyNames = 13256;  // "... exceeded %d max."
constexpr int kMsgStimFileTimescaleEquals = 13257;
constexpr int kMsgStimFileNoData = 13258;
constexpr int kStimFileMaxNames = 256;
// Returned for a time or scale that the evaluator refused (its message in CStimFileError::evaluator).
constexpr int kStimFileEvaluatorFailed = kStimEvaluatorFailed;

struct CStimFileError {
    int message = 0;        // the message id; 0 for a time the evaluator refused
    std::string argument;   // the message's arguments
    std::string argument2;
    std::string evaluator;  // the evaluator's message
    int line = 0;           // the file's line, 1 the first; 0 for the file as a whole
};

struct CStimFile {
    std::vector<std::string> names;   // one per signal in header order (upper case)
    CStimProgram program;             // format: one digit per column; width: names.size()
};

// Reads the file's text into file. repeat: 1 reads the data once; n > 1 (or 0) repeats it n times,
// -1 for ever (the data between a REPEAT and an ENDREPEAT entry). 0, or a message id (or
// kStimFileEvaluatorFailed) with error set.
int ParseStimulusFile(const std::string& text, int64_t repeat, const StimTimeReader& readTime, CStimFile& file,
                      CStimFileError& error);

// Binds each pin to the column of its signal name (compared in upper case): program.pinMap. 0, or
// 13255 with the name in error.argument.
int MapStimulusPins(const std::vector<std::string>& pinSignals, CStimFile& file, CStimFileError& error);

} // namespace digital
