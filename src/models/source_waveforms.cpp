// Time-domain forms of the independent SPICE sources (see source_waveforms.h).
#include "models/source_waveforms.h"

#include "cirdata/circuit_records.h"
#include "models/device_support.h"
#include "models/spice_sources.h"
#include "netlist/dot_commands.h"
#include "run/element_messages.h"
#include "netlist/run_object.h"
#include "support/source_files.h"
#include "platform/path_resolve.h"
#include "support/message_text.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

// Turns the text of a PWL source into a list of points and computes what the time-domain sources
// give at any time, along with the corners and step limits the time loop needs. PWL data passes
// through three stages: ParsePwlText splits the text into tokens and fills wave.entries, ExpandPwl
// writes the repeats out into wave.points up to a horizon, and SourceWaveValue interpolates
// between those points. The stages share one CPwlWave, so a PWL must be expanded before its value
// is asked for. The other forms need no preparation: they are computed directly from the
// parameters, with omitted ones filled from the run's print step and end time.
constexpr double kTwoPi = 6.283185307179586;

// ---- PWL text ----

bool IsSourceSeparator(char c)
{
    // Commas, equals signs and parentheses count as blanks, so "(0,0) (1m,5)" and "0 0 1m 5" give
    // the same four tokens.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == '=' || c == '(' || c == ')';
}

// ---- PWL data files ----

// Where a FILE name of a PWL is looked for: as written when absolute, else in the circuit's folder
// and then in the folder of the file the element was read from. The first candidate that exists
// wins; when none does, the first is the one reported.
std::vector<std::string> PwlFileCandidates(const CThread& run, const CCirRecord* element, const std::string& name)
{
    const std::string native = NativePath(name);
    if (!native.empty() && native.front() == '/')
        return {native};
    std::vector<std::string> candidates;
    // Adds the name as seen from the folder of one source file. A negative index or an empty file
    // name adds nothing, and a folder already tried is not entered twice, as happens when the
    // element stands in the circuit file itself.
    auto beside = [&](int fileIndex) {
        const std::string file = fileIndex >= 0 ? SourceFileName(fileIndex) : "";
        if (file.empty())
            return;
        const std::string folder = std::filesystem::path(NativePath(file)).parent_path().string();
        const std::string candidate = folder.empty() ? native : folder + "/" + native;
        if (std::find(candidates.begin(), candidates.end(), candidate) == candidates.end())
            candidates.push_back(candidate);
    };
    if (run.levelTable.size() > 1)
        beside(run.levelTable[1].sourceFile);
    if (element)
        beside(element->origin.file);
    // The list is never returned empty: ReadPwlFile takes its front for the message when no file
    // is found.
    if (candidates.empty())
        candidates.push_back(native);
    return candidates;
}

// Reports a message about a place in a PWL data file. Returns 15055.
int ReportPwlFileError(CThread& run, CCirRecord* element, const std::string& path, int line, int id,
                       const char* argument = "")
{
    const std::string lineText = std::to_string(line);
    WaitDialog(&run, 0, "dNMME", nullptr, element, "File:", path.c_str(), "Line:", lineText.c_str(), id, argument);
    return kStatusAlreadyReported;
}

// The tokens of all lines go into one list, so each keeps its line number for the messages.
struct CFileToken {
    std::string text;
    int line;
};

// Reads the time-value pairs of a PWL data file into entries (as points written in the text).
int ReadPwlFile(CThread& run, CCirRecord* element, const std::string& name, int section, int level,
                std::vector<CPwlEntry>& entries)
{
    const std::vector<std::string> candidates = PwlFileCandidates(run, element, name);
    std::string path;
    struct stat info {};
    for (const std::string& candidate : candidates) {
        const std::string resolved = ResolvePath(candidate.c_str());
        // The loop stops at the first hit, so info still describes the chosen path when the file
        // type is tested below. A folder of that name also counts as a hit and is then refused;
        // the later candidates are not tried.
        if (::stat(resolved.c_str(), &info) == 0) {
            path = resolved;
            break;
        }
    }
    if (path.empty())
        return ReportElementError(&run, element, kMsgFileNotFound, ResolvePath(candidates.front().c_str()).c_str());
    // Only a regular file: a folder, a device or a pipe holds no points (and a pipe could block).
    if (!S_ISREG(info.st_mode))
        return ReportElementError(&run, element, kMsgInvalidFileName, path.c_str());
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        const int code = ErrnoToCode(errno ? errno : EACCES);
        return ReportElementError(&run, element, code, path.c_str());
    }
    std::vector<CFileToken> tokens;
    std::string lineText;
    for (int line = 1; std::getline(in, lineText); ++line) {
        std::replace(lineText.begin(), lineText.end(), '\t', ' ');
        std::replace(lineText.begin(), lineText.end(), '\r', ' ');
        // Each line is split on its own, so an expression in braces cannot run on into the next
        // line.
        for (CSourceToken& token : SourceTextTokens(lineText))
            tokens.push_back({std::move(token.text), line});
    }
    if (in.bad()) {
        const int code = ErrnoToCode(errno ? errno : EIO);
        return ReportElementError(&run, element, code, path.c_str());
    }
    // Pairs are taken from the joined token list, so a time and its value may stand on different
    // lines. PWL keywords have no special meaning here: every token is evaluated as a number. The
    // entries are appended in place, so a FILE between REPEAT and ENDREPEAT is repeated like
    // points written in the text.
    for (size_t i = 0; i < tokens.size(); i += 2) {
        CPwlEntry entry;
        if (!EvaluateValueToken(run, tokens[i].text, section, level, entry.time))
            return ReportPwlFileError(run, element, path, tokens[i].line, kMsgIllegalValue, tokens[i].text.c_str());
        if (i + 1 >= tokens.size())
            return ReportPwlFileError(run, element, path, tokens[i].line, kMsgPwlMissingValue);
        if (!EvaluateValueToken(run, tokens[i + 1].text, section, level, entry.value))
            return ReportPwlFileError(run, element, path, tokens[i + 1].line, kMsgIllegalValue,
                                      tokens[i + 1].text.c_str());
        entries.push_back(entry);
    }
    return kStatusOk;
}

// Times count from the start of their block (the waveform, or one pass of a REPEAT): none may be
// negative, and each stands at or after the one before it in its block (equal times make a jump).
// A block's last time carries on after a nested REPEAT, whose passes push the later points on.
int CheckPwlTimes(CThread& run, CCirRecord* element, const CPwlWave& wave)
{
    // One last time for each open block, the waveform itself at the bottom. For the points at 0
    // and 2, a repeat with points at 0 and 1, then a point at 3, the stack goes from 2 to 2,0 to
    // 2,1 and back to 2, so 3 is compared with 2 and accepted.
    std::vector<double> last{0.0};
    size_t points = 0;
    for (const CPwlEntry& entry : wave.entries) {
        if (entry.kind == kPwlRepeat) {
            last.push_back(0.0);
            continue;
        }
        if (entry.kind == kPwlEndRepeat) {
            if (last.size() > 1)
                last.pop_back();
            continue;
        }
        ++points;
        // The scale is applied here and again in the expansion, while the entries keep the times
        // as written. A scale factor therefore acts on the whole waveform, wherever it stands in
        // the text, and a negative one is caught here by the first non-zero time.
        const double time = entry.time * wave.timeScale;
        // Written as a negated comparison so that a time that is not a number is refused too.
        if (!(time >= 0.0))
            return ReportElementError(&run, element, kMsgTimeNegative);
        if (time < last.back())
            return ReportElementError(&run, element, kMsgTimesNotIncreasing);
        last.back() = time;
    }
    // Only points are counted, so a text holding nothing but keywords, or a data file without
    // values, ends here.
    if (points == 0)
        return ReportElementError(&run, element, kMsgNeedTwoValues, "PWL");
    return kStatusOk;
}

// ---- PWL expansion ----

class CPwlExpander {
public:
    // Holds a reference to the wave: the expander reads its entries and appends to its points, so
    // the wave must outlive it.
    CPwlExpander(CPwlWave& wave, double horizon) : wave(wave), horizon(horizon) {}

    // Emits the block of entries [begin, end) whose times count from base; end receives the time
    // of the block's last point (base when it has none).
    int Block(size_t begin, size_t end, double base, double& last)
    {
        const std::vector<CPwlEntry>& entries = wave.entries;
        // With a point at 1, a repeat of one pass with points at 0 and 2, and a point at 3, the
        // pass runs from 1 to 3 and offset becomes 2. The last point then lands at 5, still 2
        // after the one before it.
        double offset = base;   // grows by the length of every repeat written out in place
        last = base;
        for (size_t i = begin; i < end; ++i) {
            const CPwlEntry& entry = entries[i];
            if (entry.kind == kPwlPoint) {
                last = offset + entry.time * wave.timeScale;
                // Bounds the memory of a repeat whose passes are very short compared with the
                // horizon. ExpandPwl drops the points already made when this happens.
                if (wave.points.size() >= kPwlPointLimit)
                    return kStatusOutOfMemory;
                wave.points.push_back({last, entry.value * wave.valueScale});
                continue;
            }
            if (entry.kind != kPwlRepeat)
                continue;
            const size_t close = MatchingEnd(i, end);
            // The first pass starts at the last point written so far. A point at time 0 in the
            // repeat therefore falls on that same time and makes a jump if its value differs.
            const double start = last;
            double passStart = start;
            // A negative count repeats without end, so only the checks after a pass, or the point
            // limit, stop it. A count of 0 writes no pass at all.
            for (int pass = 0; entry.count < 0 || pass < entry.count; ++pass) {
                double passEnd = passStart;
                if (const int status = Block(i + 1, close, passStart, passEnd))
                    return status;
                // A pass that takes no time, or one beyond the horizon, is the last.
                const bool advances = passEnd > passStart;
                passStart = passEnd;
                // The comparison is strict, so a pass that ends exactly on the horizon is followed
                // by one more. Passes of length 1 with a horizon of 2 end at 1, 2 and 3. A cut
                // repeat leaves the time beyond the horizon, and because times in a block do not
                // decrease, the points after it stay out there too.
                if (!advances || passStart > horizon)
                    break;
            }
            offset += passStart - start;
            last = passStart;
            // Continues after the matching ENDREPEAT, as the recursive call has already dealt with
            // everything in between.
            i = close;
        }
        return kStatusOk;
    }

private:
    size_t MatchingEnd(size_t repeat, size_t end) const
    {
        // The scan starts on the REPEAT itself, which raises the depth to 1, so the depth returns
        // to 0 only at its own ENDREPEAT and not at that of a nested repeat.
        int depth = 0;
        for (size_t i = repeat; i < end; ++i) {
            if (wave.entries[i].kind == kPwlRepeat)
                ++depth;
            else if (wave.entries[i].kind == kPwlEndRepeat && --depth == 0)
                return i;
        }
        return end;
    }

    CPwlWave& wave;
    double horizon;
};

// Before the first point the value is that of the first, after the last that of the last, and
// without points it is 0. The binary search relies on the ascending times that CheckPwlTimes and
// the expansion keep.
double PwlValue(const CPwlWave& wave, double t)
{
    const std::vector<CPwlPoint>& points = wave.points;
    if (points.empty())
        return 0.0;
    // Finds the first point strictly later than t. At a jump, two points with equal times, the
    // later one in the list counts: with (1, 0) and (1, 5) the value at 1 is 5. It also means
    // a.time <= t < b.time below, so the division is never by zero.
    const auto after = std::upper_bound(points.begin(), points.end(), t,
                                        [](double time, const CPwlPoint& point) { return time < point.time; });
    if (after == points.begin())
        return points.front().value;
    if (after == points.end())
        return points.back().value;
    const CPwlPoint& a = *(after - 1);
    const CPwlPoint& b = *after;
    return a.value + (b.value - a.value) * (t - a.time) / (b.time - a.time);
}

// A parameter that is omitted or zero takes its default.
double Param(const CSourceValue& value, int index, double fallback)
{
    return index < value.paramCount && value.params[index] != 0.0 ? value.params[index] : fallback;
}

// Gives 0 when the run's end time is not positive. A default frequency then becomes 0, which
// SourceStepLimit turns into no limit.
double Reciprocal(double x)
{
    return x > 0.0 ? 1.0 / x : 0.0;
}

// e^x of a decay: 0 far below the smallest normal result, so that a long-settled source raises no
// underflow for the run's floating-point guard.
double Decay(double x)
{
    return x < -700.0 ? 0.0 : std::exp(x);
}

// 1 − e^(−x/tau) for x ≥ 0; a time constant of 0 makes it a step.
double Rise(double x, double tau)
{
    return tau > 0.0 ? 1.0 - Decay(-x / tau) : 1.0;
}

// Works from the corners of PulseTiming, the same ones that become breakpoints, so the value bends
// exactly where the time loop is told to stop. With TD 0, TR 1, PW 4, TF 1 and a period of 10,
// time 22 folds back to 2 and gives V2.
double PulseValue(const CSourceValue& value, double t, const CSourceTimeDefaults& defaults)
{
    double timing[7];
    PulseTiming(value, defaults, timing);
    const double v1 = timing[0];
    const double v2 = timing[1];
    const double td = timing[2];
    if (t < td)
        return v1;
    const double tr = timing[3] - td;
    const double pw = timing[4] - timing[3];
    const double tf = timing[5] - timing[4];
    const double period = timing[6];
    // The shape repeats once a whole period has passed: at the end of the first period it still
    // stands where its shape is (with the defaults, TR + PW runs past the period: V2 holds to TSTOP).
    // The last time point of a run may lie a rounding error past TSTOP: that is still the end.
    double x = t - td;
    if (period > 0.0 && x > period * (1.0 + 1e-9))
        x = std::fmod(x, period);
    if (x < tr)
        return v1 + (v2 - v1) * x / tr;
    if (x < tr + pw)
        return v2;
    if (x < tr + pw + tf)
        return v2 + (v1 - v2) * (x - tr - pw) / tf;
    return v1;
}

// The phase is turned from degrees into cycles. Until TD the sine stands at its phase value: with
// VO 1, VA 2 and a phase of 90 that is 3, which is also the value at TD itself, so there is no
// jump. The tone runs on t rather than on the delayed time, so neither the delay nor the damping
// touches it.
double SinValue(const CSourceValue& value, double t, const CSourceTimeDefaults& defaults)
{
    const double vo = Param(value, 0, 0.0);
    const double va = Param(value, 1, 0.0);
    const double freq = Param(value, 2, Reciprocal(defaults.tstop));
    const double td = Param(value, 3, 0.0);
    const double theta = Param(value, 4, 0.0);
    const double phase = Param(value, 5, 0.0) / 360.0;
    const double tone = value.toneAmplitude * std::sin(kTwoPi * value.toneFrequency * t);
    if (t < td)
        return vo + va * std::sin(kTwoPi * phase) + tone;
    const double x = t - td;
    return vo + va * Decay(-x * theta) * std::sin(kTwoPi * (freq * x + phase)) + tone;
}

double ExpValue(const CSourceValue& value, double t, const CSourceTimeDefaults& defaults)
{
    const double v1 = Param(value, 0, 0.0);
    const double v2 = Param(value, 1, 0.0);
    const double td1 = Param(value, 2, 0.0);
    const double tau1 = Param(value, 3, defaults.tstep);
    const double td2 = Param(value, 4, td1 + defaults.tstep);
    const double tau2 = Param(value, 5, defaults.tstep);
    if (t < td1)
        return v1;
    // The fall is added to the rise, which goes on underneath, so the value does not jump at TD2.
    // With V1 0, V2 5, TD1 1, TD2 3 and both time constants 1, time 4 gives 4.751 - 3.161 = 1.590.
    double v = v1 + (v2 - v1) * Rise(t - td1, tau1);
    if (t >= td2)
        v += (v1 - v2) * Rise(t - td2, tau2);
    return v;
}

double SffmValue(const CSourceValue& value, double t, const CSourceTimeDefaults& defaults)
{
    const double vo = Param(value, 0, 0.0);
    const double va = Param(value, 1, 0.0);
    const double fc = Param(value, 2, Reciprocal(defaults.tstop));
    const double mdi = Param(value, 3, 0.0);
    const double fs = Param(value, 4, Reciprocal(defaults.tstop));
    // This form has no delay: both sines count from time 0.
    return vo + va * std::sin(kTwoPi * fc * t + mdi * std::sin(kTwoPi * fs * t));
}

} // namespace

// Reads the tokens from left to right; each branch must move i past all the tokens it used. The
// wave is reset first, so nothing of an earlier text survives, and after an error it may be left
// partly filled. Points are only collected here; ExpandPwl makes the ones that are interpolated.
int ParsePwlText(CThread& run, CCirRecord* element, const std::string& text, int section, int level,
                 CPwlWave& wave)
{
    wave = CPwlWave{};
    const std::vector<CSourceToken> tokens = SourceTextTokens(text);
    // A token that is absent and one that cannot be evaluated both give false, so the keyword
    // branches report the two cases with the same message.
    auto number = [&](size_t i, double& result) {
        return i < tokens.size() && EvaluateValueToken(run, tokens[i].text, section, level, result);
    };
    int depth = 0;
    size_t i = 0;
    while (i < tokens.size()) {
        const std::string word = UpperCopy(tokens[i].text);
        if (word == "TIME_SCALE_FACTOR" || word == "VALUE_SCALE_FACTOR") {
            const bool timeScale = word == "TIME_SCALE_FACTOR";
            double factor = 0.0;
            if (!number(i + 1, factor))
                return ReportElementError(&run, element, timeScale ? kMsgPwlMissingTimeScale : kMsgPwlMissingValueScale);
            if (timeScale && factor == 0.0)
                return ReportElementError(&run, element, kMsgPwlZeroTimeScale);
            (timeScale ? wave.timeScale : wave.valueScale) = factor;
            i += 2;
        } else if (word == "NOBRKPNTS") {
            wave.noBreakpoints = true;
            ++i;
        } else if (word == "TRIGGER") {
            if (i + 1 >= tokens.size())
                return ReportElementError2(&run, element, kMsgExpectingAfter, "<expression>", "TRIGGER");
            // The expression must be a single token. One with blanks or parentheses, such as
            // V(1)>2, needs braces to stay whole; the braces are removed here, and
            // CompileSourceTriggers compiles the text that remains.
            std::string expression = tokens[i + 1].text;
            if (expression.size() >= 2 && expression.front() == '{' && expression.back() == '}')
                expression = expression.substr(1, expression.size() - 2);
            wave.triggerText = TrimmedCopy(expression.c_str());
            if (wave.triggerText.empty())
                return ReportElementError2(&run, element, kMsgExpectingAfter, "<expression>", "TRIGGER");
            i += 2;
        } else if (word == "FILE") {
            // A quoted name may hold blanks: it runs to the closing quote.
            size_t at = tokens[i].offset + tokens[i].text.size();
            while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '='))
                ++at;
            std::string name;
            ++i;
            if (at < text.size() && text[at] == '"') {
                const size_t close = text.find('"', at + 1);
                if (close == std::string::npos)
                    return ReportElementError(&run, element, kMsgMissingQuotes, "FILE");
                name = text.substr(at + 1, close - at - 1);
                while (i < tokens.size() && tokens[i].offset <= close)
                    ++i;
            } else if (i < tokens.size()) {
                name = tokens[i++].text;
            }
            name = TrimmedCopy(name.c_str());
            if (name.empty())
                return ReportElementError(&run, element, kMsgMustSpecifyFileName);
            if (const int status = ReadPwlFile(run, element, name, section, level, wave.entries))
                return status;
        } else if (word == "REPEAT") {
            const std::string how = i + 1 < tokens.size() ? UpperCopy(tokens[i + 1].text) : std::string();
            // A count of -1 stands for FOREVER, as the expansion takes any negative count as
            // endless. A count after FOR is rounded, so 2.6 makes three passes.
            CPwlEntry entry{kPwlRepeat, 0.0, 0.0, -1};
            if (how == "FOR") {
                double count = 0.0;
                if (!number(i + 2, count))
                    return ReportElementError(&run, element, kMsgPwlMissingFor);
                entry.count = static_cast<int>(std::lround(count));
                i += 3;
            } else if (how == "FOREVER") {
                i += 2;
            } else {
                return ReportElementError(&run, element, kMsgPwlExpectingFor);
            }
            entry.time = entry.count;
            wave.entries.push_back(entry);
            ++depth;
        } else if (word == "ENDREPEAT") {
            if (--depth < 0)
                return ReportElementError(&run, element, kMsgPwlEndRepeatBefore);
            // A depth that is still not negative means a REPEAT was entered earlier, so back() has
            // an entry to look at. If the last entry is a REPEAT, nothing came between the two
            // keywords.
            if (wave.entries.back().kind == kPwlRepeat)
                return ReportElementError(&run, element, kMsgPwlEmptyRepeat);
            wave.entries.push_back({kPwlEndRepeat, 0.0, 0.0, 0});
            ++i;
        } else {
            CPwlEntry entry;
            if (!number(i, entry.time))
                return ReportElementError(&run, element, kMsgIllegalValue, tokens[i].text.c_str());
            if (i + 1 >= tokens.size())
                return ReportElementError(&run, element, kMsgPwlMissingValue);
            if (!number(i + 1, entry.value))
                return ReportElementError(&run, element, kMsgIllegalValue, tokens[i + 1].text.c_str());
            wave.entries.push_back(entry);
            i += 2;
        }
    }
    // Checked before the times, so that CheckPwlTimes and the expansion work on balanced repeats.
    if (depth > 0)
        return ReportElementError(&run, element, kMsgPwlMissingEndRepeat);
    return CheckPwlTimes(run, element, wave);
}

// Rebuilds the points from the entries, which stay as they are, so the same wave can be expanded
// again for another end time. The horizon is recorded because ReadyPwl compares it with Tmax to
// see whether the points still fit. Points past the horizon may remain; PwlBreakpointsFrom leaves
// those out.
int ExpandPwl(CPwlWave& wave, double horizon)
{
    wave.points.clear();
    wave.expandedTo = horizon;
    double last = 0.0;
    CPwlExpander expander(wave, horizon);
    const int status = expander.Block(0, wave.entries.size(), 0.0, last);
    if (status)
        wave.points.clear();
    return status;
}

// Fills V1, V2, the four corners as absolute times, and the period. The parameters list TF before
// PW, while the corners follow the shape: TD 1, TR 2, TF 3 and PW 4 give corners at 1, 3, 7 and
// 10. A zero counts as omitted, so TR 0 becomes the print step and PW 0 the run's end time.
void PulseTiming(const CSourceValue& value, const CSourceTimeDefaults& defaults, double timing[7])
{
    timing[0] = Param(value, 0, 0.0);
    timing[1] = Param(value, 1, 0.0);
    const double td = Param(value, 2, 0.0);
    const double tr = Param(value, 3, defaults.tstep);
    const double tf = Param(value, 4, defaults.tstep);
    const double pw = Param(value, 5, defaults.tstop);
    timing[2] = td;
    timing[3] = td + tr;
    timing[4] = td + tr + pw;
    timing[5] = td + tr + pw + tf;
    timing[6] = Param(value, 6, defaults.tstop);
}

// A PWL is read from its expanded points, which is why UpdateSources calls ReadyPwl first. A
// function without a time form gives the DC value.
double SourceWaveValue(const CSourceValue& value, double t, const CSourceTimeDefaults& defaults)
{
    switch (value.function) {
    case kSourceFunctionPulse:
        return PulseValue(value, t, defaults);
    case kSourceFunctionSin:
        return SinValue(value, t, defaults);
    case kSourceFunctionExp:
        return ExpValue(value, t, defaults);
    case kSourceFunctionSffm:
        return SffmValue(value, t, defaults);
    case kSourceFunctionPwl:
        return PwlValue(value.pwl, t);
    default:
        return value.dc;
    }
}

// Returns how many entries of corners are filled, in ascending order and without duplicates. PULSE
// and PWL give 0 because their breakpoints are entered separately, and SFFM is smooth throughout.
// A corner at time 0 is returned as well; EnterBreakpoints filters it out.
int SourceWaveCorners(const CSourceValue& value, const CSourceTimeDefaults& defaults, double corners[2])
{
    if (value.function == kSourceFunctionExp) {
        const double td1 = Param(value, 2, 0.0);
        const double td2 = Param(value, 4, td1 + defaults.tstep);
        corners[0] = std::min(td1, td2);
        corners[1] = std::max(td1, td2);
        return corners[1] > corners[0] ? 2 : 1;
    }
    if (value.function == kSourceFunctionSin) {
        corners[0] = Param(value, 3, 0.0);
        return 1;
    }
    return 0;
}

double SourceStepLimit(const CSourceValue& value, const CSourceTimeDefaults& defaults)
{
    double frequency = 0.0;
    if (value.function == kSourceFunctionSin) {
        frequency = std::max(Param(value, 2, Reciprocal(defaults.tstop)), value.toneFrequency);
    } else if (value.function == kSourceFunctionSffm) {
        const double fs = Param(value, 4, Reciprocal(defaults.tstop));
        frequency = Param(value, 2, Reciprocal(defaults.tstop)) + std::fabs(Param(value, 3, 0.0)) * fs;
    }
    return frequency > 0.0 ? 0.1 / frequency : 0.0;
}

// A group in braces, nested ones included, is one token with its braces and any separators inside.
// A word also ends at an opening brace, so TRIGGER{V(1)} gives two tokens. Each token carries its
// offset in the text, which ParsePwlText needs for quoted file names.
std::vector<CSourceToken> SourceTextTokens(const std::string& text)
{
    std::vector<CSourceToken> tokens;
    size_t i = 0;
    while (i < text.size()) {
        if (IsSourceSeparator(text[i])) {
            ++i;
            continue;
        }
        const size_t start = i;
        if (text[i] == '{') {
            int depth = 0;
            // The first character is an opening brace, so the depth is 1 after the first turn and
            // the loop always moves on. A brace that is never closed takes the rest of the text.
            do {
                if (text[i] == '{')
                    ++depth;
                else if (text[i] == '}')
                    --depth;
                ++i;
            } while (i < text.size() && depth > 0);
        } else {
            while (i < text.size() && !IsSourceSeparator(text[i]) && text[i] != '{')
                ++i;
        }
        tokens.push_back({text.substr(start, i - start), start});
    }
    return tokens;
}
