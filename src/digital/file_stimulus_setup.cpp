/*
 * Builds the stimulus program of an FSTIM generator from its attributes. ReadFileStimulus fetches
 * the repeat count and the file's text, has the text parsed with times evaluated at the
 * generator's level, then gathers a signal name per pin and binds the pins to the file's columns.
 * The steps run in that order and the first nonzero status ends them. The caller's program is
 * replaced after the last step has succeeded, so a failed set-up leaves it as it was.
 */
#include "digital/file_stimulus_setup.h"

#include "digital/data_file.h"
#include "digital/file_stimulus.h"
#include "netlist/digital_primitives.h"
#include "netlist/element_lines.h"
#include "netlist/run_object.h"
#include "netlist/search_paths.h"
#include "run/value_eval.h"
#include "platform/file_names.h"
#include "platform/path_resolve.h"
#include "support/message_text.h"
#include "support/owned_string.h"
#include "support/source_files.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <cctype>
#include <cmath>
#include <new>
#include <string>
#include <vector>

namespace digital {

namespace {

constexpr int kAttrSignames = 30;

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    const size_t last = text.find_last_not_of(" \t");
    // Text of blanks alone makes both searches give npos; the empty result is chosen before substr
    // could be called with it.
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

std::string Unquoted(std::string text)
{
    text = Trimmed(text);
    // One pair of quotes is taken off and blanks inside it stay. The size test leaves a lone quote
    // mark as it is, since front and back would then be the same character.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    return text;
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A value text through the run's evaluator (with the .PARAM names of the level); false with the
// evaluator's message.
bool Evaluate(CThread& run, int level, const std::string& text, double& value, std::string& message)
{
    char* failure = nullptr;
    value = EvalValueReport(text.c_str(), &failure, &run, -1, level, false);
    // The evaluator signals a fault through this pointer; its text is copied into message first
    // and then released here.
    if (failure) {
        message = failure;
        str_free(&failure);
        return false;
    }
    // Tested after the evaluator's own fault, so that its message wins when it has one for empty
    // text.
    if (text.empty()) {
        message = "Missing value.";
        return false;
    }
    // Refusing NaN here matters to RepeatCount: both of its range comparisons are false for NaN,
    // which would then reach the integer conversion.
    return std::isfinite(value);
}

// The REPEAT attribute: 1 reads the data once, n repeats it n times, -1 (FOREVER) for ever.
int RepeatCount(CThread& run, CCirRecord& element, int64_t& repeat)
{
    std::string text;
    // Set before the first return, so that an absent or blank attribute means one reading.
    repeat = 1;
    if (const int status = DigitalAttrText(run, element, kAttrRepeat, text))
        return status;
    text = Trimmed(text);
    if (text.empty())
        return kStatusOk;
    if (Upper(text) == "FOREVER") {
        repeat = -1;
        return kStatusOk;
    }
    double value = 0.0;
    std::string message;
    if (!Evaluate(run, element.GetLevel(), text, value, message)) {
        WaitDialog(&run, 0, "dNMs%SZ", nullptr, &element, "Attribute:", ("REPEAT=" + text).c_str(), 'E',
                   message.c_str());
        return kStatusAlreadyReported;
    }
    const double rounded = std::round(value);
    // Halves round away from zero: 2.5 gives 3, -0.4 gives 0, and -7 gives -1, which repeats for
    // ever. The upper limit keeps the conversion within int64_t: 1e20 becomes 1e15.
    repeat = rounded < 0.0 ? -1 : rounded > 1e15 ? int64_t{1000000000000000} : static_cast<int64_t>(rounded);
    return kStatusOk;
}

// A fault of the file, reported against the generator with the file and the failing line.
int ReportFileError(CThread& run, CCirRecord& element, const CStimFileError& error, const std::string& path)
{
    const std::string line = error.line > 0 ? std::to_string(error.line) : std::string();
    const char* lineLabel = error.line > 0 ? "Stimulus line:" : nullptr;
    if (error.message == 0) {
        WaitDialog(&run, 0, "dNMMs%SZ", nullptr, &element, "Stimulus file:", path.c_str(), lineLabel, line.c_str(),
                   'E', error.evaluator.c_str());
    } else if (error.message == kMsgStimFileTooManyNames) {
        // This message formats its limit with %d, so an int is passed here, while the branch below
        // passes strings.
        WaitDialog(&run, 0, "dNMME", nullptr, &element, "Stimulus file:", path.c_str(), lineLabel, line.c_str(),
                   error.message, kStimFileMaxNames);
    } else {
        WaitDialog(&run, 0, "dNMME", nullptr, &element, "Stimulus file:", path.c_str(), lineLabel, line.c_str(),
                   error.message, error.argument.c_str(), error.argument2.c_str());
    }
    return kStatusAlreadyReported;
}

// The signal name of every pin: the names of SIGNAMES in turn, then the names of the pins' nodes.
int PinSignals(CThread& run, CCirRecord& element, std::vector<std::string>& names)
{
    std::string signames;
    if (const int status = DigitalAttrText(run, element, kAttrSignames, signames))
        return status;
    std::string word;
    // The blank added at the end closes the last word, so the loop needs no extra step after it.
    for (const char c : signames + " ") {
        if (c == ' ' || c == '\t' || c == ',') {
            if (!word.empty())
                names.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    // Names beyond the last pin are dropped. With one name for three pins, the loop below supplies
    // pins 1 and 2 from their nodes.
    names.resize(std::min(names.size(), element.pins.size()));
    for (size_t pin = names.size(); pin < element.pins.size(); ++pin) {
        const int entry = run.PinNodeEntry(&element, static_cast<int>(pin));
        // A pin without a valid node entry still gets an empty name, which keeps names aligned
        // with the pin numbers.
        const std::string node = entry >= 0 && static_cast<size_t>(entry) < run.nodes.entries.size()
                                     ? run.nodes.entries[static_cast<size_t>(entry)].Name()
                                     : std::string();
        names.push_back(run.StripScopePrefix(node, element.GetLevel()));
    }
    return kStatusOk;
}

} // namespace

StimTimeReader RunTimeReader(CThread& run, const CCirRecord& element)
{
    const int level = element.GetLevel();
    // The level is copied but the run is held by reference, so the run must outlive the reader;
    // the element need not.
    return [&run, level](const std::string& time, double& value, std::string& message) {
        return Evaluate(run, level, time, value, message);
    };
}

int ReadFileStimulus(CThread& run, CCirRecord& element, CStimProgram& program)
{
    try {
        int64_t repeat = 1;
        if (const int status = RepeatCount(run, element, repeat))
            return status;
        std::string name;
        if (const int status = DigitalAttrText(run, element, kAttrFile, name))
            return status;
        name = Unquoted(name);
        std::string path, text;
        if (const int status = ReadPartDataFile(run, element, name, "Stimulus file:", path, text))
            return status;
        const StimTimeReader readTime = RunTimeReader(run, element);
        CStimFile file;
        CStimFileError error;
        if (ParseStimulusFile(text, repeat, readTime, file, error))
            return ReportFileError(run, element, error, path);
        std::vector<std::string> signals;
        if (const int status = PinSignals(run, element, signals))
            return status;
        if (MapStimulusPins(signals, file, error)) {
            // MapStimulusPins is not given the file's name, so the second argument of its message
            // is filled in here.
            error.argument2 = name;
            return ReportFileError(run, element, error, path);
        }
        program = std::move(file.program);
        return kStatusOk;
    } catch (const std::bad_alloc&) {
        // A failed allocation in the steps above ends as a status instead of leaving this function
        // as an exception.
        return kStatusOutOfMemory;
    }
}

} // namespace digital
