// Time-domain forms of the independent SPICE sources (see source_waveforms.h).
#include "models/source_waveforms.h"

#include "models/device_support.h"
#include "models/spice_sources.h"
#include "netlist/element_lines.h"
#include "support/status_codes.h"
#include "support/text_copy.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTwoPi = 6.283185307179586;

// ---- PWL text ----

bool IsSourceSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == '=' || c == '(' || c == ')';
}

// ---- PWL expansion ----

class CPwlExpander {
public:
    CPwlExpander(CPwlWave& wave, double horizon) : wave(wave), horizon(horizon) {}

    // Emits the block of entries [begin, end) whose times count from base; end receives the time
    // of the block's last point (base when it has none).
    int Block(size_t begin, size_t end, double base, double& last)
    {
        const std::vector<CPwlEntry>& entries = wave.entries;
        double offset = base;   // grows by the length of every repeat written out in place
        last = base;
        for (size_t i = begin; i < end; ++i) {
            const CPwlEntry& entry = entries[i];
            if (entry.kind == kPwlPoint) {
                last = offset + entry.time * wave.timeScale;
                if (wave.points.size() >= kPwlPointLimit)
                    return kStatusOutOfMemory;
                wave.points.push_back({last, entry.value * wave.valueScale});
                continue;
            }
            if (entry.kind != kPwlRepeat)
                continue;
            const size_t close = MatchingEnd(i, end);
            const double start = last;
            double passStart = start;
            for (int pass = 0; entry.count < 0 || pass < entry.count; ++pass) {
                double passEnd = passStart;
                if (const int status = Block(i + 1, close, passStart, passEnd))
                    return status;
                // A pass that takes no time, or one beyond the horizon, is the last.
                const bool advances = passEnd > passStart;
                passStart = passEnd;
                if (!advances || passStart > horizon)
                    break;
            }
            offset += passStart - start;
            last = passStart;
            i = close;
        }
        return kStatusOk;
    }

private:
    size_t MatchingEnd(size_t repeat, size_t end) const
    {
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

double PwlValue(const CPwlWave& wave, double t)
{
    const std::vector<CPwlPoint>& points = wave.points;
    if (points.empty())
        return 0.0;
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
    double x = t - td;
    if (period > 0.0)
        x = std::fmod(x, period);
    if (x < tr)
        return v1 + (v2 - v1) * x / tr;
    if (x < tr + pw)
        return v2;
    if (x < tr + pw + tf)
        return v2 + (v1 - v2) * (x - tr - pw) / tf;
    return v1;
}

double SinValue(const CSourceValue& value, double t, const CSourceTimeDefaults& defaults)
{
    const double vo = Param(value, 0, 0.0);
    const double va = Param(value, 1, 0.0);
    const double freq = Param(value, 2, Reciprocal(defaults.tstop));
    const double td = Param(value, 3, 0.0);
    const double theta = Param(value, 4, 0.0);
    const double phase = Param(value, 5, 0.0) / 360.0;
    if (t < td)
        return vo + va * std::sin(kTwoPi * phase);
    const double x = t - td;
    return vo + va * Decay(-x * theta) * std::sin(kTwoPi * (freq * x + phase));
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
    return vo + va * std::sin(kTwoPi * fc * t + mdi * std::sin(kTwoPi * fs * t));
}

} // namespace

int ParsePwlText(CThread& run, CCirRecord* element, const std::string& text, int section, int level,
                 CPwlWave& wave)
{
    wave = CPwlWave{};
    const std::vector<CSourceToken> tokens = SourceTextTokens(text);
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
        } else if (word == "REPEAT") {
            const std::string how = i + 1 < tokens.size() ? UpperCopy(tokens[i + 1].text) : std::string();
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
            if (wave.entries.back().kind == kPwlRepeat)
                return ReportElementError(&run, element, kMsgPwlEmptyRepeat);
            wave.entries.push_back({kPwlEndRepeat, 0.0, 0.0, 0});
            ++i;
        } else {
            CPwlEntry entry;
            if (!number(i, entry.time))
                return ReportElementError(&run, element, word == "TRIGGER" || word == "FILE" ? kMsgExtraText
                                                                                            : kMsgIllegalValue,
                                          word == "TRIGGER" || word == "FILE" ? text.substr(tokens[i].offset).c_str()
                                                                              : tokens[i].text.c_str());
            if (i + 1 >= tokens.size())
                return ReportElementError(&run, element, kMsgPwlMissingValue);
            if (!number(i + 1, entry.value))
                return ReportElementError(&run, element, kMsgIllegalValue, tokens[i + 1].text.c_str());
            wave.entries.push_back(entry);
            i += 2;
        }
    }
    if (depth > 0)
        return ReportElementError(&run, element, kMsgPwlMissingEndRepeat);
    return kStatusOk;
}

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

double SourceStepLimit(const CSourceValue& value, const CSourceTimeDefaults& defaults)
{
    double frequency = 0.0;
    if (value.function == kSourceFunctionSin) {
        frequency = Param(value, 2, Reciprocal(defaults.tstop));
    } else if (value.function == kSourceFunctionSffm) {
        const double fs = Param(value, 4, Reciprocal(defaults.tstop));
        frequency = Param(value, 2, Reciprocal(defaults.tstop)) + std::fabs(Param(value, 3, 0.0)) * fs;
    }
    return frequency > 0.0 ? 0.1 / frequency : 0.0;
}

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
