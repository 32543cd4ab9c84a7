// Stimulus programs of STIM generators: the text compiled into entries, and the entries walked
// into the timed changes of each pin up to the end of a run.
//
// A program is a list of statements: "<time> <value>", "<time> INCR BY <value>", "<time> DECR BY
// <value>", "<time> GOTO <label> UNTIL GT|GE|LT|LE <value>", "<time> GOTO <label> <n> TIMES",
// "LABEL <name>", "REPEAT <n> TIMES", "REPEAT FOREVER", "ENDREPEAT". A time with a leading "+" is
// relative to the previous entry; one with the suffix "C" counts clock cycles of TIMESTEP. A value
// is written by the format: one character per format digit, "1" one pin (0 1 R F X Z ?), "3" three
// pins (an octal digit), "4" four pins (a hexadecimal digit), the first pin most significant.
//
// The walk ends at the first entry beyond the end time. A loop that would run without end and
// whose pass does not advance the time never reaches it: the walk stops with a message instead.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace digital {

enum StimFlag : uint16_t {
    kStimRelative = 1, kStimAbsolute = 2, kStimGoto = 4, kStimUntilLe = 8, kStimUntilLt = 16,
    kStimUntilGt = 32, kStimUntilGe = 64, kStimDecr = 128, kStimIncr = 256, kStimRepeat = 512,
    kStimEndRepeat = 1024,
};

struct CStimEntry {
    double time = 0.0;     // seconds
    std::string value;     // one character per pin
    int64_t count = 0;     // REPEAT and GOTO ... TIMES; -1 for ever
    uint16_t flags = 0;
    int32_t target = -1;   // GOTO: the label's entry; REPEAT and ENDREPEAT: each other
};

struct CStimProgram {
    std::string format;
    int width = 0;
    std::vector<CStimEntry> entries;
    bool random = false;   // a "?" or RND occurs
    // Each pin's character in a value (a stimulus file's columns in the order of its header);
    // empty: pin i takes character i.
    std::vector<int32_t> pinMap;
};

// Message ids of the compiler and the walk.
constexpr int kMsgStimUnknownCommand = 11905;   // "Unknown command found '%s' in stim."
constexpr int kMsgStimPinCount = 13181;
constexpr int kMsgStimEmptyLoop = 13182;
constexpr int kMsgStimNoLabel = 13183;
constexpr int kMsgStimUntil = 13184;
constexpr int kMsgStimExpectingAfterTime = 13185;
constexpr int kMsgStimIllegalGoto = 13186;
constexpr int kMsgStimIllegalDigit = 13190;
constexpr int kMsgStimTooManyLabels = 13191;
constexpr int kMsgStimInvalidValue = 13192;
constexpr int kMsgStimWidthTooLarge = 13193;
constexpr int kMsgStimTimeOrder = 13194;
constexpr int kMsgStimRepeatDepth = 13195;
constexpr int kMsgStimRepeatExpecting = 13196;
constexpr int kMsgStimIllegalRepeat = 13197;
constexpr int kMsgStimEndRepeatAlone = 13198;
constexpr int kMsgStimRepeatOpen = 13199;
constexpr int kMsgStimMissingFormat = 13200;
constexpr int kMsgStimMissingBy = 13201;
constexpr int kMsgStimMissingTime = 13202;
constexpr int kMsgStimMissingLabel = 13203;
constexpr int kMsgStimMissingTimes = 13204;
constexpr int kMsgStimLabelInRepeat = 13206;
constexpr int kMsgStimTimestep = 13207;
constexpr int kMsgStimNoProgress = 29947;       // a loop for ever whose pass does not advance the time

// The width of a format (the sum of its digits 1, 3 and 4), -1 for another digit.
int FormatWidth(const std::string& format);

// Expands a value by the program's format into one character per bit; false when a character
// does not fit its format digit or the count differs from the format's.
bool ExpandStimulusValue(const std::string& value, const CStimProgram& program, std::string& out);

// Reads a time text into seconds through the run's evaluator; false with the evaluator's message.
using StimTimeReader = std::function<bool(const std::string& text, double& value, std::string& message)>;
// Returned for a time the evaluator refused (its message in the argument).
constexpr int kStimEvaluatorFailed = -1;

// Compiles the program for a primitive of pinCount pins; a braced time is read by readTime (when
// given). 0, or the message id with its argument (if the message takes one) in argument.
int CompileStimulus(const std::string& text, const std::string& format, double timestep, int pinCount,
                    CStimProgram& program, std::string& argument, const StimTimeReader& readTime = {});

struct CStimChange {
    double time;   // seconds
    int32_t pin;
    char state;    // '0' 'R' 'F' '1' 'X' 'Z' '?'
};

// Walks the program up to tmax into the changes of its pins (each pin's first value at the first
// emitting entry, later only changes). random gives the bits of "?" values. 0, 13194 or 29947; with
// a stop poll, asked every 65536 changes (a long pattern over a long run takes minutes), 15056 when
// it says stop.
int GenerateStimulus(const CStimProgram& program, double tmax, uint32_t seed, std::vector<CStimChange>& changes,
                     bool (*stopPoll)() = nullptr);

} // namespace digital
