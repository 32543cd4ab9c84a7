/*
 * Simulates a lossless transmission line as two ports, each a resistance Z0 in series with a
 * source that repeats the wave the other port sent one delay earlier. ExpandTransmissionLine reads
 * the values and builds the device, or hands a line without such values to the lossy kind.
 * SetupDevices reserves the matrix elements that LoadDevices then fills in the same order.
 * AcceptPoint appends the waves of each accepted point to the line's history, from which
 * LoadDevices looks up the delayed ones; an empty history means the ports are coupled without
 * delay. ACLoad replaces the look-up by a phase factor.
 */
#include "models/tline_devices.h"

#include "components/comp_kind_rows.h"
#include "models/device_load_guard.h"
#include "models/device_support.h"
#include "models/ltra_devices.h"
#include "models/model_params.h"
#include "models/model_record.h"
#include "models/model_types.h"
#include "run/component_expand.h"
#include "run/element_messages.h"
#include "run/history_record.h"
#include "run/node_pairs.h"
#include "netlist/run_object.h"
#include "run/value_eval.h"
#include "solver/ac_stamping.h"
#include "solver/stamping.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <numbers>
#include <string>

namespace {

constexpr int kMsgTlineFormat = 10859;    // the values do not name a line
constexpr int kMsgTlineNeedsNl = 10867;   // F without NL (or a zero one) and no TD
constexpr int kMsgTlineTdTooSmall = 10892;
constexpr int kMsgTlineBadValue = 10872;  // "Bad '%s'."
constexpr uint8_t kAnalogBreakpoint = 0;   // a breakpoint that cuts the analog step

// A value counts as given only if it is not the NOT_GIVEN mark and, where the model keeps flags,
// its flag is set. With an empty flag list the mark alone decides; an index beyond either list
// counts as not given.
bool ModelGives(const CModel& model, int index)
{
    const size_t i = static_cast<size_t>(index);
    if (i >= model.values.size() || model.values[i] == NOT_GIVEN)
        return false;
    return model.given.empty() || (i < model.given.size() && model.given[i]);
}

// The line's values as given by the element and its model, each with its given flag.
struct LineValues {
    // A value can be nonzero while its flag is false, as the 0.25 shows, so whether something was
    // given must be asked of the flags.
    double value[4] = {0.0, 0.0, 0.0, 0.25};
    bool given[4] = {false, false, false, false};
};

std::string UpperText(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// True when the keyword stands at the start of the text or after a blank and is followed by
// optional blanks and '='.
bool HasValueKeyword(const std::string& upper, const char* keyword)
{
    // A hit inside a longer word is skipped and the search goes on behind it: for "TD", the text
    // "XTD=1 TD = 2N" fails at the first place and matches at the second. The text must already be
    // in upper case.
    const size_t length = std::strlen(keyword);
    for (size_t at = upper.find(keyword); at != std::string::npos; at = upper.find(keyword, at + 1)) {
        if (at > 0 && upper[at - 1] != ' ' && upper[at - 1] != '\t' && upper[at - 1] != '(')
            continue;
        size_t after = at + length;
        while (after < upper.size() && (upper[after] == ' ' || upper[after] == '\t'))
            ++after;
        if (after < upper.size() && upper[after] == '=')
            return true;
    }
    return false;
}

// Reads "KEY=value" pairs of the value text (Z0 or ZO, TD, F, NL) into the values. Returns 0, or
// the status of the message given for a pair it cannot read.
int ReadValueText(CThread& run, CCirRecord& element, std::string text, LineValues& values)
{
    // Parentheses and commas become blanks, so "(Z0=50, TD=10n)" reads as two plain pairs. The
    // text is passed by value, and the caller's copy stays as it was.
    for (char& c : text)
        if (c == '(' || c == ')' || c == ',')
            c = ' ';
    size_t at = 0;
    auto skipBlanks = [&] {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
            ++at;
    };
    while (true) {
        skipBlanks();
        if (at >= text.size())
            return kStatusOk;
        const size_t keyStart = at;
        while (at < text.size() && (std::isalnum(static_cast<unsigned char>(text[at])) || text[at] == '_'))
            ++at;
        const std::string key = UpperText(text.substr(keyStart, at - keyStart));
        skipBlanks();
        if (key.empty() || at >= text.size() || text[at] != '=')
            return ReportElementError(&run, &element, kMsgTlineFormat);
        ++at;
        skipBlanks();
        const size_t valueStart = at;
        // A value runs to the next blank and keeps its case; blanks are allowed around the '=' but
        // not within the value.
        while (at < text.size() && !std::isspace(static_cast<unsigned char>(text[at])))
            ++at;
        const std::string valueText = text.substr(valueStart, at - valueStart);
        int slot = -1;
        if (key == "Z0" || key == "ZO")
            slot = kTlineZ0;
        else if (key == "TD")
            slot = kTlineTd;
        else if (key == "F")
            slot = kTlineF;
        else if (key == "NL")
            slot = kTlineNl;
        if (slot < 0 || valueText.empty())
            return ReportElementError(&run, &element, kMsgTlineFormat);
        // The evaluator reports failure through the message, not through the number it returns;
        // the message is the caller's to free.
        char* message = nullptr;
        const double value = EvalValueErr(valueText.c_str(), &message, &run, false);
        if (message) {
            std::free(message);
            return ReportElementError(&run, &element, kMsgTlineBadValue, valueText.c_str());
        }
        // Overwrites what is there, so a pair in the element's text replaces the model's value,
        // and the last of two equal keys wins.
        values.value[slot] = value;
        values.given[slot] = true;
    }
}

// Z0 and TD from the values; 0 or the status of the message.
int ResolveLine(CThread& run, CCirRecord& element, const LineValues& values, double& z0, double& td)
{
    if (!values.given[kTlineZ0] || !(values.given[kTlineTd] || values.given[kTlineF]))
        return ReportElementError(&run, &element, kMsgTlineFormat);
    z0 = values.value[kTlineZ0];
    // TD takes precedence over F and NL when both are there. Otherwise the delay is NL wavelengths
    // at F: NL = 0.25 at 100 MHz gives 0.25 / 1e8 = 2.5 ns. A zero F would divide by zero, and a
    // zero NL would leave no delay.
    if (values.given[kTlineTd]) {
        td = values.value[kTlineTd];
    } else {
        const double f = values.value[kTlineF];
        const double nl = values.value[kTlineNl];
        if (f == 0.0 || nl == 0.0)
            return ReportElementError(&run, &element, kMsgTlineNeedsNl);
        td = nl / f;
    }
    return kStatusOk;
}

// The waves a line sends on at the present solution: towards B from port A's side and towards A
// from port B's side.
CLosslessLine::Sample WavesNow(const CThread& run, const CLosslessLine& line)
{
    CLosslessLine::Sample s;
    s.time = run.time;
    // This is the port voltage plus Z0 times the current into the port, written with node voltages
    // only, as the drop from plus to inner node is that Z0·i. With plus at 1 V, minus and inner at
    // 0 V, the wave is 2 V; at the far end it stands behind Z0, so a load of Z0 there sees 1 V.
    s.towardB = 2.0 * SolutionAt(run, line.plusA) - SolutionAt(run, line.minusA) - SolutionAt(run, line.innerA);
    s.towardA = 2.0 * SolutionAt(run, line.plusB) - SolutionAt(run, line.minusB) - SolutionAt(run, line.innerB);
    return s;
}

// A change of slope larger than this share of the wave's size (or of 1 V) marks a corner that
// the line hands on as a breakpoint TD later.
constexpr double kCornerTolerance = 1e-3;

// Compares the slopes on both sides of b; the change is multiplied by the delay to make it a
// voltage that can be held against the wave's size. Waves of 0, 0 and 0.1 V at steps of 1 ns with
// a delay of 5 ns give 1e8 V/s · 5 ns = 0.5 V, well above the limit of 1 mV. Points that do not
// advance in time never make a corner, which also keeps the divisions valid.
bool IsCorner(const CLosslessLine::Sample& a, const CLosslessLine::Sample& b, const CLosslessLine::Sample& c,
              double td)
{
    const double h1 = b.time - a.time;
    const double h2 = c.time - b.time;
    if (h1 <= 0.0 || h2 <= 0.0)
        return false;
    auto bend = [&](double ya, double yb, double yc) {
        const double change = std::abs((yc - yb) / h2 - (yb - ya) / h1) * td;
        const double size = std::max({std::abs(ya), std::abs(yb), std::abs(yc), 1.0});
        return change > kCornerTolerance * size;
    };
    return bend(a.towardA, b.towardA, c.towardA) || bend(a.towardB, b.towardB, c.towardB);
}

} // namespace

// Interpolates linearly between the two samples around t and holds the end samples outside the
// recorded span. Before the first sample this gives the operating point, which is what a line
// still carries during its first delay.
CLosslessLine::Sample CLosslessLine::WavesAt(double t) const
{
    if (history.empty())
        return {};
    if (t <= history.front().time)
        return history.front();
    if (t >= history.back().time)
        return history.back();
    // The two range checks above guarantee that the sample found is neither the first nor the end,
    // so the one before it exists. For samples at 1 ns and 3 ns, t = 1.5 ns gives w = 0.25.
    const auto after = std::upper_bound(history.begin(), history.end(), t,
                                        [](double x, const Sample& s) { return x < s.time; });
    const Sample& b = *after;
    const Sample& a = *(after - 1);
    const double h = b.time - a.time;
    const double w = h > 0.0 ? (t - a.time) / h : 1.0;
    return {t, a.towardA + w * (b.towardA - a.towardA), a.towardB + w * (b.towardB - a.towardB)};
}

CCurrentRecord* CTwoPortLine::TerminalCurrent(const char* name)
{
    if (!name)
        return nullptr;
    if (std::strcmp(name, "IA") == 0 || std::strcmp(name, "I") == 0)
        return &currentA;
    if (std::strcmp(name, "IB") == 0)
        return &currentB;
    return nullptr;
}

// Pairs each conductor's two ends, plus with plus and minus with minus, but not the conductors
// with each other. Each list item must be a CTwoPortLine, since the cast is unchecked.
void AddLinePortPairs(CDeviceInstance* head, CNodePairs& pairs)
{
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& line = static_cast<CTwoPortLine&>(*item);
        pairs.Add(line.plusA, line.plusB, &line);
        pairs.Add(line.minusA, line.minusB, &line);
    }
}

int CTransmissionLineHeader::AddNodePairs(CNodePairs& pairs)
{
    AddLinePortPairs(head, pairs);
    return 0;
}

// The order of reservation is a contract with LoadDevices, which steps through the elements with
// NextElement: first the Z0 pairs of A and B, then the two branches, then the six coupling
// elements. A change here needs the same change there.
int CTransmissionLineHeader::SetupDevices()
{
    CThread& run = *owner;
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& line = static_cast<CLosslessLine&>(*item);
        const int b1 = line.branch;
        const int b2 = line.branch + 1;
        int status = run.GetMatrixElementPair(line.plusA, line.innerA);
        if (status == kStatusOk)
            status = run.GetMatrixElementPair(line.plusB, line.innerB);
        if (status == kStatusOk)
            status = run.ReserveBranch(b1, line.innerA, line.minusA);
        if (status == kStatusOk)
            status = run.ReserveBranch(b2, line.innerB, line.minusB);
        // The zero-delay coupling of the ports (DC and the operating point).
        for (const auto& [row, col] : {std::pair{b1, line.plusB}, {b1, line.minusB}, {b1, line.innerB},
                                       {b2, line.plusA}, {b2, line.minusA}, {b2, line.innerA}})
            if (status == kStatusOk)
                status = run.GetMatrixElement(row, col);
        if (status != kStatusOk)
            return status;
    }
    return kStatusOk;
}

int CTransmissionLineHeader::LoadDevices()
{
    CThread& run = *owner;
    const CLoadState& state = run.engine.setUp;
    return GuardedDeviceLoad(run, "CTransmissionLineHeader::LoadDevices", [&](CDeviceInstance*& current) {
        for (current = head; current; current = current->next) {
            auto& line = static_cast<CLosslessLine&>(*current);
            // An impedance below RMIN is replaced by RMIN, so a Z0 of 0 does not divide by zero.
            // ACLoad applies the same limit, which keeps the two analyses consistent.
            const double g = 1.0 / std::max(run.options.rmin, line.z0);
            for (int port = 0; port < 2; ++port)
                for (const double value : {-g, -g, g, g})
                    *run.NextElement() += value;
            // Delayed waves once the transient has recorded the operating point; until then the
            // line has no delay.
            const bool delayed = state.analysisMode == kAnalysisModeTransient && !line.history.empty();
            if (delayed) {
                const CLosslessLine::Sample past = line.WavesAt(run.time - line.td);
                run.AddSourceStamp(line.branch, past.towardA);
                run.AddSourceStamp(line.branch + 1, past.towardB);
            } else {
                run.AddSourceStamp(line.branch, 0.0);
                run.AddSourceStamp(line.branch + 1, 0.0);
            }
            // Without delay the two branch rows say that both source voltages together equal twice
            // the voltage of B and twice that of A, so the ports have equal voltages and opposite
            // currents, as with plain wires. With delay k is 0, but the six elements are still
            // stepped through, or the following device would write into the wrong places.
            const double k = delayed ? 0.0 : 1.0;
            for (int port = 0; port < 2; ++port)
                for (const double value : {-2.0 * k, k, k})
                    *run.NextElement() += value;
            const double ia = SolutionAt(run, line.branch);
            const double ib = SolutionAt(run, line.branch + 1);
            line.currentA.present = {ia, 0.0};
            line.currentB.present = {ib, 0.0};
            line.power->stored = (SolutionAt(run, line.plusA) - SolutionAt(run, line.minusA)) * ia +
                                 (SolutionAt(run, line.plusB) - SolutionAt(run, line.minusB)) * ib;
        }
        current = nullptr;
        return kStatusOk;
    });
}

// Steps of at most half a delay keep T − TD behind the last accepted point, so LoadDevices
// interpolates between recorded waves and does not need a value from the step it is solving.
void CTransmissionLineHeader::LimitMaximumStep(const CThread&, double* step, bool) const
{
    for (const CDeviceInstance* item = head; item; item = item->next) {
        const auto& line = static_cast<const CLosslessLine&>(*item);
        if (line.td > 0.0)
            *step = std::min(*step, 0.5 * line.td);
    }
}

// Records the waves of the accepted point, schedules breakpoints where a corner will arrive at the
// other port, and trims old samples. The order matters: a corner can be judged only when the
// sample after it is in the history.
int CTransmissionLineHeader::AcceptPoint(CThread& run)
{
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& line = static_cast<CLosslessLine&>(*item);
        CLosslessLine::Sample now = WavesNow(run, line);
        if (line.history.empty() && now.time > 0.0) {
            // The operating point stands for the time before the first step.
            CLosslessLine::Sample start = now;
            start.time = 0.0;
            line.history.push_back(start);
        }
        // A point at the time already recorded replaces that sample, so no two neighbours share a
        // time and the slopes stay defined.
        if (!line.history.empty() && now.time <= line.history.back().time) {
            line.history.back() = now;
            continue;
        }
        line.history.push_back(now);
        const size_t n = line.history.size();
        // The corner is the middle one of the last three samples. It reaches the far port one
        // delay after its own time, which is still ahead because the step just taken was at most
        // half a delay.
        if (n >= 3 && line.td > 0.0 && IsCorner(line.history[n - 3], line.history[n - 2], line.history[n - 1], line.td))
            AddBreakpointAtTime(run, line.history[n - 2].time + line.td, 0, 0, kAnalogBreakpoint);
        // Before the first step the waves held their operating-point values: a wave that starts to
        // move at once (a pulse rising from t = 0) has its corner at the start.
        if (n == 2 && line.td > 0.0) {
            // An invented sample one delay earlier with the same waves gives a slope of 0 before
            // the start, so the three-point test also works at the first step.
            CLosslessLine::Sample before = line.history[0];
            before.time -= line.td;
            if (IsCorner(before, line.history[0], line.history[1], line.td))
                AddBreakpointAtTime(run, line.history[0].time + line.td, 0, 0, kAnalogBreakpoint);
        }
        // Drop what lies more than one delay behind (keeping the sample just before that time).
        const double oldest = now.time - 1.5 * line.td;
        size_t drop = 0;
        while (drop + 1 < n && line.history[drop + 1].time < oldest)
            ++drop;
        // Erasing at the front of a vector moves all that follows, so it is done only once more
        // than 256 samples can go.
        if (drop > 256)
            line.history.erase(line.history.begin(), line.history.begin() + static_cast<std::ptrdiff_t>(drop));
    }
    return kStatusOk;
}

// An empty history is the signal by which LoadDevices couples the ports without delay, so clearing
// it puts the line back to its operating-point form. The vectors keep their memory for the next
// run.
void CTransmissionLineHeader::ClearLineHistories()
{
    for (CDeviceInstance* item = head; item; item = item->next)
        static_cast<CLosslessLine&>(*item).history.clear();
}

int CTransmissionLineHeader::PrepareTransient(CThread&)
{
    ClearLineHistories();
    return kStatusOk;
}

void CTransmissionLineHeader::ResetHistories(CThread&)
{
    ClearLineHistories();
}

void CTransmissionLineHeader::FreeHistories(CThread&)
{
    // Swapping with an empty vector gives the memory back, which clear() does not do.
    for (CDeviceInstance* item = head; item; item = item->next)
        std::vector<CLosslessLine::Sample>().swap(static_cast<CLosslessLine&>(*item).history);
}

void CTransmissionLineHeader::ShiftHistory(CThread& run)
{
    // Outside a transient no waves may remain, or a later transient would start with delayed waves
    // from another solution.
    if (run.engine.setUp.analysisMode != kAnalysisModeTransient)
        ClearLineHistories();
}

// Writes the number of samples and then three values for each; TakeHistoryRecords must read them
// in this order.
void CTransmissionLineHeader::PutHistoryRecords(const CThread&, CHistoryRecord& record) const
{
    for (const CDeviceInstance* item = head; item; item = item->next) {
        const auto& line = static_cast<const CLosslessLine&>(*item);
        record.Put(static_cast<double>(line.history.size()));
        for (const CLosslessLine::Sample& sample : line.history) {
            record.PutTime(sample.time);
            record.Put(sample.towardA);
            record.Put(sample.towardB);
        }
    }
}

// Reads and checks all histories before any line is touched, so a record that does not fit, or a
// call without commit, changes nothing.
int CTransmissionLineHeader::TakeHistoryRecords(CThread& run, CHistoryRecord& record, bool commit)
{
    std::vector<std::vector<CLosslessLine::Sample>> histories;
    for (const CDeviceInstance* item = head; item && !record.Broken(); item = item->next) {
        std::vector<CLosslessLine::Sample>& history = histories.emplace_back(record.TakeCount(3));
        for (CLosslessLine::Sample& sample : history) {
            sample.time = record.TakeTime();
            sample.towardA = record.Take();
            sample.towardB = record.Take();
            // Sample times must rise strictly, as WavesAt searches them by bisection. The step
            // back by pointer is valid because the samples lie side by side and the first one is
            // left out.
            if (&sample != &history.front() && !(sample.time > (&sample - 1)->time))
                record.MarkBroken();
        }
    }
    if (!record.Complete())
        return kHistoryRecordMismatch;
    if (!commit)
        return kStatusOk;
    size_t index = 0;
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& line = static_cast<CLosslessLine&>(*item);
        line.history = std::move(histories[index++]);
        // The corners the writing run handed on a delay later and that are still to come.
        const std::vector<CLosslessLine::Sample>& past = line.history;
        // With a delay of 4 ns and the run at 0, a corner at −1 ns gets a breakpoint at 3 ns,
        // while one at −5 ns has already arrived. The last sample has no successor yet;
        // AcceptPoint judges it when the next point comes.
        for (size_t k = 1; line.td > 0.0 && k + 1 < past.size(); ++k)
            if (past[k].time + line.td > run.time && IsCorner(past[k - 1], past[k], past[k + 1], line.td))
                if (const int status = AddBreakpointAtTime(run, past[k].time + line.td, 0, 0, kAnalogBreakpoint))
                    return status;
    }
    return kStatusOk;
}

int CTransmissionLineHeader::ACLoad(CThread& run, int flag)
{
    CAcLoadState& ac = run.engine.ac;
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& line = static_cast<CLosslessLine&>(*item);
        const int p1 = line.plusA, n1 = line.minusA, p2 = line.plusB, n2 = line.minusB;
        const int i1 = line.innerA, i2 = line.innerB;
        const int b1 = line.branch, b2 = line.branch + 1;
        // Any flag but the stamping one comes after the solution: the powers and port currents are
        // taken from the solved values, and the matrix is left alone.
        if (flag != kAcStamp) {
            line.power->ClearAc();
            ACTwoPortStoredPower(ac, line.power->storedAC, b1, b2, p1, n1, p2, n2);
            line.currentA.ac = ac.Value(b1);
            line.currentB.ac = ac.Value(b2);
            continue;
        }
        // The terminations and incidences are the fixed part, the delay's e^(-jωTD) the frequency part.
        if (ac.terms == kAcFixedTerms) {
            const double g = 1.0 / std::max(run.options.rmin, line.z0);
            int status = ACAddAdmittance(ac, p1, i1, g, false);
            if (status == kStatusOk)
                status = ACAddAdmittance(ac, p2, i2, g, false);
            if (status == kStatusOk)
                status = ACAddIncidence(ac, b1, i1, n1);
            if (status == kStatusOk)
                status = ACAddIncidence(ac, b2, i2, n2);
            if (status != kStatusOk)
                return status;
            continue;
        }
        // e^(-jωTD); a whole number of turns is exactly 1.
        const double phase = ac.omega * line.td;
        const double turns = phase / (2.0 * std::numbers::pi);
        double e = std::cos(phase);
        double f = -std::sin(phase);
        // Rounding would leave a tiny sine at whole turns, since 2π is not exact in a double; at ω
        // = 0 this gives the same coupling as the load without delay. For comparison, TD = 1 ns at
        // 250 MHz is a quarter turn: e is about 0 and f is −1.
        if (turns == std::floor(turns)) {
            e = 1.0;
            f = 0.0;
        }
        int status = kStatusOk;
        auto complexAdd = [&](int row, int col, double sign) {
            if (status == kStatusOk)
                status = ACAddReal(ac, row, col, sign * e);
            if (status == kStatusOk)
                status = ACAddImag(ac, row, col, sign * f);
        };
        // The rows are those of the load without delay, multiplied by the phase factor. The plus
        // node is entered twice because its coefficient is −2 and the stamps add up.
        complexAdd(b1, p2, -1.0);
        complexAdd(b1, n2, 1.0);
        complexAdd(b1, p2, -1.0);
        complexAdd(b1, i2, 1.0);
        complexAdd(b2, p1, -1.0);
        complexAdd(b2, n1, 1.0);
        complexAdd(b2, p1, -1.0);
        complexAdd(b2, i1, 1.0);
        if (status != kStatusOk)
            return status;
    }
    return kStatusOk;
}

int ExpandTransmissionLine(CThread& run, CCirRecord& element)
{
    // Pins: A+, A-, B+, B-.
    int pins[4] = {};
    for (int i = 0; i < 4; ++i) {
        pins[i] = ElementPinNode(run, element, i);
        if (pins[i] < 0)
            return ReportElementError(&run, &element, kMsgMissingNodes);
    }
    int status = kStatusOk;
    const int index = run.FindComponentModel(&element, CirAttr(kAttrModel), kModelTline, &status);
    if (status != kStatusOk)
        return status;
    CModel* model = run.ResolveModelDefault(&element, kModelTline, index, &status);
    if (!model)
        return status != kStatusOk ? status : kStatusOutOfMemory;
    const std::string text = ElementValueText(run, element);
    const std::string upper = UpperText(text);
    // One of F, TD or NL in the text, or one of the four values in the model, makes the line
    // lossless. Z0 in the text alone does not, as it fixes no delay.
    bool lossless = HasValueKeyword(upper, "F") || HasValueKeyword(upper, "TD") || HasValueKeyword(upper, "NL");
    for (const int slot : {kTlineZ0, kTlineTd, kTlineF, kTlineNl})
        lossless = lossless || ModelGives(*model, slot);
    if (!lossless || (upper.find("ZO") != std::string::npos && upper.find("Z0") != std::string::npos)) {
        // A line given by its length and its R, L, G, C per length.
        return ExpandLossyLine(run, element, *model, pins);
    }
    LineValues values;
    // The model's values go in first, so that ReadValueText can replace them by the element's own.
    for (const int slot : {kTlineZ0, kTlineTd, kTlineF, kTlineNl}) {
        if (ModelGives(*model, slot)) {
            values.value[slot] = model->values[static_cast<size_t>(slot)];
            values.given[slot] = true;
        }
    }
    if ((status = ReadValueText(run, element, text, values)) != kStatusOk)
        return status;
    // LimitMaximumStep holds the step to half the delay, so a TD of 1e-16 s would force steps of
    // 5e-17 s.
    if (run.AnalysisKindOfRun() == 0 && values.given[kTlineTd] && values.value[kTlineTd] <= 1e-16)
        return ReportElementError(&run, &element, kMsgTlineTdTooSmall);
    double z0 = 0.0;
    double td = 0.0;
    if ((status = ResolveLine(run, element, values, z0, td)) != kStatusOk)
        return status;
    auto line = std::unique_ptr<CLosslessLine>(new (std::nothrow) CLosslessLine);
    if (!line)
        return kStatusOutOfMemory;
    line->plusA = pins[0];
    line->minusA = pins[1];
    line->plusB = pins[2];
    line->minusB = pins[3];
    line->z0 = z0;
    line->td = td;
    line->nl = values.value[kTlineNl];
    // When F is not given it is worked back from the delay: NL = 0.25 and TD = 2.5 ns give 100
    // MHz. A zero delay gives 0 instead of a division by zero.
    line->f = values.given[kTlineF] ? values.value[kTlineF] : td > 0.0 ? line->nl / td : 0.0;
    line->delayFromFrequency = !values.given[kTlineTd];
    line->model = model;
    line->component = &element;
    line->family = kFamilyTransmissionLine;
    int nodeStatus = kStatusOk;
    // Each inner node lies between a port's Z0 and its wave source. Both are made while the
    // unique_ptr still owns the line, so a failure here frees it and leaves nothing in the
    // family's list.
    line->innerA = NewInternalNode(run, &element, "_L_INT", &nodeStatus);
    if (line->innerA < 0)
        return nodeStatus;
    line->innerB = NewInternalNode(run, &element, "_R_INT", &nodeStatus);
    if (line->innerB < 0)
        return nodeStatus;
    CLosslessLine* device = line.release();
    run.deviceFamilies[kFamilyTransmissionLine].AddDevice(device);
    element.device = device;
    return kStatusOk;
}

// Both installers are needed, since ExpandTransmissionLine hands some elements of its kind on to
// ExpandLossyLine.
void InstallTransmissionLineExpanders()
{
    SetComponentExpander(kCompTline, &ExpandTransmissionLine);
    // The T elements that are lossy lines carry expressions of their own.
    InstallLossyLineCompiler();
}
