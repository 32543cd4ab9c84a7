#include "models/ltra_devices.h"

#include "models/device_load_guard.h"
#include "models/device_support.h"
#include "models/model_record.h"
#include "run/component_expand.h"
#include "run/device_expressions.h"
#include "run/element_messages.h"
#include "run/history_record.h"
#include "run/node_pairs.h"
#include "netlist/run_object.h"
#include "run/value_eval.h"
#include "solver/stamping.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>

namespace {

constexpr int kMsgLtraBadValue = 10872;     // "Bad '%s'."
constexpr int kMsgLtraUnsupported = 14181;  // the RLCG, RL, GL and GC lines
constexpr int kMsgLtraFrequencyOnlyInAc = 10827;
constexpr uint8_t kAnalogBreakpoint = 0;

// The per-length values in the order of their value texts: R, L, G, C.
constexpr const char* kValueNames[4] = {"R", "L", "G", "C"};
constexpr int kValueSlots[4] = {kLtraR, kLtraL, kLtraG, kLtraC};

bool ModelGives(const CModel& model, int index)
{
    const size_t i = static_cast<size_t>(index);
    if (i >= model.values.size() || model.values[i] == NOT_GIVEN)
        return false;
    return model.given.empty() || (i < model.given.size() && model.given[i]);
}

double& ValueOf(LtraLineValues& values, int which)
{
    switch (which) {
    case 0:
        return values.r;
    case 1:
        return values.l;
    case 2:
        return values.g;
    default:
        return values.c;
    }
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool Blank(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Evaluates a value text; false (with the "Bad" message given) when it does not evaluate.
bool Evaluate(CThread& run, CCirRecord* element, const std::string& text, const char* name, double& value,
              int& status)
{
    char* message = nullptr;
    const double result = EvalValueErr(text.c_str(), &message, &run, false);
    if (message) {
        std::free(message);
        status = ReportElementError(&run, element, kMsgLtraBadValue, name);
        return false;
    }
    value = result;
    return true;
}

// Reads the element's value text: an optional leading length, then LEN=, R=, L=, G=, C= pairs.
// Returns 0 or the status of the message given.
int ReadValueText(CThread& run, CCirRecord& element, std::string text, CLossyLine& line, bool& lengthGiven)
{
    // Parentheses and commas outside braced expressions are blanks.
    int depth = 0;
    for (char& c : text) {
        if (c == '{')
            ++depth;
        else if (c == '}')
            depth = std::max(depth - 1, 0);
        else if (depth == 0 && (c == '(' || c == ')' || c == ','))
            c = ' ';
    }
    size_t at = 0;
    auto skipBlanks = [&] {
        while (at < text.size() && Blank(text[at]))
            ++at;
    };
    skipBlanks();
    // A first word that is no keyword is the line's length.
    size_t end = at;
    while (end < text.size() && !Blank(text[end]) && text[end] != '=')
        ++end;
    const std::string word = text.substr(at, end - at);
    const std::string first = Upper(word);
    const bool keyword = first == "LEN" || first == "R" || first == "L" || first == "G" || first == "C";
    int status = kStatusOk;
    if (!first.empty() && !keyword) {
        if (!Evaluate(run, &element, word, word.c_str(), line.values.len, status))
            return status;
        lengthGiven = true;
        at = end;
    }
    while (true) {
        skipBlanks();
        if (at >= text.size())
            return kStatusOk;
        const size_t keyStart = at;
        while (at < text.size() && std::isalpha(static_cast<unsigned char>(text[at])))
            ++at;
        const std::string key = Upper(text.substr(keyStart, at - keyStart));
        skipBlanks();
        if (key.empty() || at >= text.size() || text[at] != '=')
            return ReportElementError(&run, &element, kMsgLtraBadValue, key.empty() ? text.c_str() + keyStart : key.c_str());
        ++at;
        skipBlanks();
        const size_t valueStart = at;
        for (int braces = 0; at < text.size() && (braces > 0 || !Blank(text[at])); ++at) {
            if (text[at] == '{')
                ++braces;
            else if (text[at] == '}')
                --braces;
        }
        const std::string valueText = text.substr(valueStart, at - valueStart);
        if (valueText.empty())
            return ReportElementError(&run, &element, kMsgLtraBadValue, key.c_str());
        if (key == "LEN") {
            if (!Evaluate(run, &element, valueText, "LEN", line.values.len, status))
                return status;
            lengthGiven = true;
            continue;
        }
        int which = -1;
        for (int i = 0; i < 4; ++i)
            if (key == kValueNames[i])
                which = i;
        if (which < 0)
            return ReportElementError(&run, &element, kMsgLtraBadValue, key.c_str());
        if (valueText.front() == '{') {
            // Compiled with the circuit's other device expressions; 1 stands for it until then.
            line.expressions[which] = ExpressionText(valueText);
            ValueOf(line.values, which) = 1.0;
            continue;
        }
        if (!Evaluate(run, &element, valueText, kValueNames[which], ValueOf(line.values, which), status))
            return status;
    }
}

// The line's case, two-port at DC and responses from its values; 0 or the status of the message.
int PrepareLine(CThread& run, CCirRecord* element, CLossyLine& line)
{
    const LtraLineValues& v = line.values;
    for (int i = 0; i < 4; ++i)
        if (!(ValueOf(line.values, i) >= 0.0))
            return ReportElementError(&run, element, kMsgLtraBadValue, kValueNames[i]);
    if (!(v.len > 0.0) || !std::isfinite(v.len))
        return ReportElementError(&run, element, kMsgLtraBadValue, "LEN");
    line.lineCase = ClassifyLossyLine(v);
    if (line.lineCase == LtraCase::kUnsupported)
        return ReportElementError(&run, element, kMsgLtraUnsupported);
    line.dc = LtraRgCoefficients(v);
    line.responses = LtraResponses(v, line.lineCase);
    line.step = {};
    return kStatusOk;
}

} // namespace

int PrepareLossyLine(CThread& run, CLossyLine& line)
{
    return PrepareLine(run, line.element, line);
}

namespace {

CCirRecord* ElementOf(CLossyLine& line)
{
    return line.element;
}

CLossyLine::Point PortsNow(const CThread& run, const CLossyLine& line)
{
    CLossyLine::Point p;
    p.time = run.time;
    p.v1 = SolutionAt(run, line.plusA) - SolutionAt(run, line.minusA);
    p.v2 = SolutionAt(run, line.plusB) - SolutionAt(run, line.minusB);
    p.i1 = SolutionAt(run, line.branch);
    p.i2 = SolutionAt(run, line.branch + 1);
    return p;
}

// The convolution of one kernel with the port quantities x (two inputs at once) at time t over the
// accepted points: the coefficient of the new value and the known rest of each.
struct KernelSums {
    double coefficient = 0.0;
    double known[2] = {0.0, 0.0};
};

template <class Pick>
KernelSums Convolve(CLossyLine& line, int kernel, double t, std::vector<double>& ramps, Pick pick)
{
    const std::vector<CLossyLine::Point>& past = line.history;
    const size_t n = past.size();
    ramps.resize(n);
    for (size_t k = 0; k < n; ++k)
        ramps[k] = line.responses.Ramp(kernel, t - past[k].time);
    KernelSums sums;
    const double last = t - past[n - 1].time;
    sums.coefficient = ramps[n - 1] / last;
    for (int input = 0; input < 2; ++input) {
        double known = line.responses.DcGain(kernel) * pick(past[0], input);
        for (size_t k = 1; k < n; ++k) {
            const double width = past[k].time - past[k - 1].time;
            if (width > 0.0)
                known += (pick(past[k], input) - pick(past[k - 1], input)) / width * (ramps[k - 1] - ramps[k]);
        }
        known -= pick(past[n - 1], input) * sums.coefficient;
        sums.known[input] = known;
    }
    return sums;
}

// The present point's stamp of a line with memory at time t (after the last accepted point).
void RenewStep(CLossyLine& line, double t, std::vector<double>& ramps)
{
    using Point = CLossyLine::Point;
    // Admittance: own port voltage; transfer: far port voltage; propagation: far port current.
    const KernelSums y = Convolve(line, kLtraAdmittance, t, ramps,
                                  [](const Point& p, int port) { return port == 0 ? p.v1 : p.v2; });
    const KernelSums ye = Convolve(line, kLtraTransfer, t, ramps,
                                   [](const Point& p, int port) { return port == 0 ? p.v2 : p.v1; });
    const KernelSums h = Convolve(line, kLtraPropagation, t, ramps,
                                  [](const Point& p, int port) { return port == 0 ? p.i2 : p.i1; });
    line.step.time = t;
    line.step.points = line.history.size();
    line.step.admittance = y.coefficient;
    line.step.transfer = ye.coefficient;
    line.step.propagation = h.coefficient;
    // Row of port 1: y·v1 - i1 - ye·v2 - h·i2 = -Y1 + YE2 + H2 (the known parts), and port 2 alike.
    line.step.rhs1 = -y.known[0] + ye.known[0] + h.known[0];
    line.step.rhs2 = -y.known[1] + ye.known[1] + h.known[1];
}

// A change of slope larger than this share of the wave's size (or of 1 V) over one delay marks a
// corner that the line hands on as a breakpoint one delay later.
constexpr double kCornerTolerance = 1e-3;

bool IsCorner(const CLossyLine::Point& a, const CLossyLine::Point& b, const CLossyLine::Point& c, double z0,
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
    return bend(a.v1 + z0 * a.i1, b.v1 + z0 * b.i1, c.v1 + z0 * c.i1) ||
           bend(a.v2 + z0 * a.i2, b.v2 + z0 * b.i2, c.v2 + z0 * c.i2);
}

// A point of the history whose port quantities lie this close (relative to their largest size so
// far, plus 1 nV or 1 pA) to the straight line through its neighbours is taken out: the
// convolutions see the same piecewise-linear quantities within that tolerance, at the cost of the
// points that stay.
constexpr double kCompactRelative = 1e-5;
constexpr double kCompactVolts = 1e-9;
constexpr double kCompactAmperes = 1e-12;
// At most this many points are taken out in a row.
constexpr size_t kCompactRun = 256;

double Quantity(const CLossyLine::Point& p, int which)
{
    return which == 0 ? p.v1 : which == 1 ? p.v2 : which == 2 ? p.i1 : p.i2;
}

// Takes the point before last out of the history when the line from its predecessor to the last
// point still passes every point taken out since within the tolerance.
void CompactHistory(CLossyLine& line)
{
    std::vector<CLossyLine::Point>& past = line.history;
    const size_t n = past.size();
    for (int q = 0; q < 4; ++q)
        line.largest[q] = std::max(line.largest[q], std::abs(Quantity(past[n - 1], q)));
    if (n < 4 || line.dropped.size() >= kCompactRun) {
        line.dropped.clear();
        return;
    }
    const CLossyLine::Point& a = past[n - 3];
    const CLossyLine::Point& b = past[n - 1];
    const double width = b.time - a.time;
    auto near = [&](const CLossyLine::Point& p) {
        const double w = (p.time - a.time) / width;
        for (int q = 0; q < 4; ++q) {
            const double onLine = Quantity(a, q) + w * (Quantity(b, q) - Quantity(a, q));
            const double tolerance = kCompactRelative * line.largest[q] + (q < 2 ? kCompactVolts : kCompactAmperes);
            if (std::abs(Quantity(p, q) - onLine) > tolerance)
                return false;
        }
        return true;
    };
    const CLossyLine::Point middle = past[n - 2];
    bool drop = width > 0.0 && near(middle);
    for (const CLossyLine::Point& p : line.dropped)
        drop = drop && near(p);
    if (!drop) {
        line.dropped.clear();
        return;
    }
    line.dropped.push_back(middle);
    past.erase(past.end() - 2);
}

bool HasMemory(LtraCase lineCase)
{
    return lineCase == LtraCase::kRlc || lineCase == LtraCase::kRc || lineCase == LtraCase::kLc;
}

} // namespace

int CltraHeader::AddNodePairs(CNodePairs& pairs)
{
    AddLinePortPairs(head, pairs);
    return 0;
}

int CltraHeader::SetupDevices()
{
    CThread& run = *owner;
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& line = static_cast<CLossyLine&>(*item);
        const int b1 = line.branch;
        const int b2 = line.branch + 1;
        int status = kStatusOk;
        for (const int row : {b1, b2})
            for (const int col : {line.plusA, line.minusA, line.plusB, line.minusB, b1, b2})
                if (status == kStatusOk)
                    status = run.GetMatrixElement(row, col);
        for (const auto& [row, col] : {std::pair{line.plusA, b1}, {line.minusA, b1}, {line.plusB, b2}, {line.minusB, b2}})
            if (status == kStatusOk)
                status = run.GetMatrixElement(row, col);
        if (status != kStatusOk)
            return status;
    }
    return kStatusOk;
}

int CltraHeader::LoadDevices()
{
    CThread& run = *owner;
    CLoadState& state = run.engine.setUp;
    std::vector<double> ramps;
    return GuardedDeviceLoad(run, "CltraHeader::LoadDevices", [&](CDeviceInstance*& current) {
        for (current = head; current; current = current->next) {
            auto& line = static_cast<CLossyLine&>(*current);
            const bool transient = state.analysisMode == kAnalysisModeTransient;
            const bool memory = transient && HasMemory(line.lineCase) && !line.history.empty() &&
                                run.time > line.history.back().time;
            double row1[6];   // P1, N1, P2, N2, B1, B2 of the port-1 branch row
            double row2[6];
            double rhs1 = 0.0;
            double rhs2 = 0.0;
            if (memory) {
                if (line.step.time != run.time || line.step.points != line.history.size())
                    RenewStep(line, run.time, ramps);
                const CLossyLine::Step& s = line.step;
                const double r1[6] = {s.admittance, -s.admittance, -s.transfer, s.transfer, -1.0, -s.propagation};
                const double r2[6] = {-s.transfer, s.transfer, s.admittance, -s.admittance, -s.propagation, -1.0};
                std::copy(r1, r1 + 6, row1);
                std::copy(r2, r2 + 6, row2);
                rhs1 = s.rhs1;
                rhs2 = s.rhs2;
            } else {
                // The resistive two-port: v1 - ch·v2 + a·i2 = 0 and i1 + ch·i2 - b·v2 = 0.
                const double a = (1.0 + run.options.gmin) * line.dc.a;
                const double b = (1.0 + run.options.gmin) * line.dc.b;
                const double ch = line.dc.ch;
                const double r1[6] = {1.0, -1.0, -ch, ch, 0.0, a};
                const double r2[6] = {0.0, 0.0, -b, b, 1.0, ch};
                std::copy(r1, r1 + 6, row1);
                std::copy(r2, r2 + 6, row2);
            }
            for (const double value : row1)
                *run.NextElement() += value;
            for (const double value : row2)
                *run.NextElement() += value;
            AddNextElements(state, {1.0, -1.0, 1.0, -1.0});
            const auto b1 = static_cast<size_t>(line.branch);
            if (b1 + 1 < state.rhs.size()) {
                state.rhs[b1] += rhs1;
                state.rhs[b1 + 1] += rhs2;
            }
            const CLossyLine::Point now = PortsNow(run, line);
            line.currentA.present = {now.i1, 0.0};
            line.currentB.present = {now.i2, 0.0};
            line.power->stored = now.v1 * now.i1 + now.v2 * now.i2;
        }
        current = nullptr;
        return kStatusOk;
    });
}

void CltraHeader::LimitMaximumStep(const CThread&, double* step, bool) const
{
    for (const CDeviceInstance* item = head; item; item = item->next) {
        const auto& line = static_cast<const CLossyLine&>(*item);
        if ((line.lineCase == LtraCase::kRlc || line.lineCase == LtraCase::kLc) && line.responses.Delay() > 0.0)
            *step = std::min(*step, line.responses.Delay());
    }
}

double CltraHeader::LTRAtrunc(const CThread& run) const
{
    double smallest = 0.0;   // 0: no limit
    const CRunOptions& options = run.options;
    for (const CDeviceInstance* item = head; item; item = item->next) {
        const auto& line = static_cast<const CLossyLine&>(*item);
        if (!HasMemory(line.lineCase) || line.history.size() < 2)
            continue;
        const CLossyLine::Point& a = line.history[line.history.size() - 2];
        const CLossyLine::Point& b = line.history.back();
        const CLossyLine::Point c = PortsNow(run, line);
        const double h1 = b.time - a.time;
        const double h2 = c.time - b.time;
        if (h1 <= 0.0 || h2 <= 0.0)
            continue;
        // Linear interpolation between points misses a quantity by h²·|x''|/8.
        auto limit = [&](double xa, double xb, double xc, double absolute) {
            const double second = 2.0 * std::abs((xc - xb) / h2 - (xb - xa) / h1) / (h1 + h2);
            if (second <= 0.0)
                return;
            const double tolerance = options.reltol * std::max({std::abs(xa), std::abs(xb), std::abs(xc)}) + absolute;
            const double h = std::sqrt(8.0 * tolerance / second);
            smallest = smallest > 0.0 ? std::min(smallest, h) : h;
        };
        limit(a.v1, b.v1, c.v1, options.vntol);
        limit(a.v2, b.v2, c.v2, options.vntol);
        limit(a.i1, b.i1, c.i1, options.abstol);
        limit(a.i2, b.i2, c.i2, options.abstol);
    }
    return smallest;
}

double CltraHeader::TruncationBound(CThread& run, double bound)
{
    const double step = LTRAtrunc(run);
    return step > 0.0 ? std::min(bound, step * step) : bound;
}

void CltraHeader::ShiftHistory(CThread& run)
{
    const bool transient = run.engine.setUp.analysisMode == kAnalysisModeTransient;
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& line = static_cast<CLossyLine&>(*item);
        const CLossyLine::Point now = PortsNow(run, line);
        if (!transient) {
            // The operating point: the state the line held since long ago.
            line.history.assign(1, now);
            line.dropped.clear();
            line.step = {};
            continue;
        }
        if (!line.history.empty() && now.time <= line.history.back().time) {
            // The same point again (the first of a run continued from a state-variables file: the
            // writing run's last, which ended on a breakpoint when that run's corner was there).
            const bool atBreakpoint = line.history.back().atBreakpoint;
            line.history.back() = now;
            line.history.back().atBreakpoint = atBreakpoint || run.breakpoints.atBreakpoint != 0;
            continue;
        }
        line.history.push_back(now);
        line.history.back().atBreakpoint = run.breakpoints.atBreakpoint != 0;
        // Corners arise where the steps end on breakpoints (the sources' corners, and the corners
        // the lines hand on); a bend between other points is the waveform's own curvature.
        const size_t n = line.history.size();
        const double td = line.responses.Delay();
        const double z0 = 1.0 / std::max(line.responses.Admittance(), 1e-12);
        if (n >= 3 && td > 0.0 && line.history[n - 2].atBreakpoint &&
            IsCorner(line.history[n - 3], line.history[n - 2], line.history[n - 1], z0, td))
            AddBreakpointAtTime(run, line.history[n - 2].time + td, 0, 0, kAnalogBreakpoint);
        // Before the first step the ports held their operating-point values: a wave that starts to
        // move at once (a pulse rising from t = 0) has its corner at the start.
        if (n == 2 && td > 0.0) {
            CLossyLine::Point before = line.history[0];
            before.time -= td;
            if (IsCorner(before, line.history[0], line.history[1], z0, td))
                AddBreakpointAtTime(run, line.history[0].time + td, 0, 0, kAnalogBreakpoint);
        }
        CompactHistory(line);
    }
}

int CltraHeader::PrepareTransient(CThread&)
{
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& line = static_cast<CLossyLine&>(*item);
        line.history.clear();
        line.dropped.clear();
        std::fill(std::begin(line.largest), std::end(line.largest), 0.0);
        line.step = {};
    }
    return kStatusOk;
}

void CltraHeader::ResetHistories(CThread& run)
{
    PrepareTransient(run);
}

void CltraHeader::FreeHistories(CThread&)
{
    FreeLtraArrays();
}

namespace {

constexpr size_t kLtraPointDoubles = 6;

void PutLtraPoints(CHistoryRecord& record, const std::vector<CLossyLine::Point>& points)
{
    for (const CLossyLine::Point& p : points) {
        record.PutTime(p.time);
        for (const double value : {p.v1, p.v2, p.i1, p.i2})
            record.Put(value);
        record.PutFlag(p.atBreakpoint);
    }
}

// Points in ascending time (the dropped ones lie between two points that stayed, in the order they
// were taken out: ascending too).
void TakeLtraPoints(CHistoryRecord& record, std::vector<CLossyLine::Point>& points)
{
    for (CLossyLine::Point& p : points) {
        p.time = record.TakeTime();
        p.v1 = record.Take();
        p.v2 = record.Take();
        p.i1 = record.Take();
        p.i2 = record.Take();
        p.atBreakpoint = record.TakeFlag();
        if (&p != &points.front() && !(p.time > (&p - 1)->time))
            record.MarkBroken();
    }
}

} // namespace

void CltraHeader::PutHistoryRecords(const CThread&, CHistoryRecord& record) const
{
    for (const CDeviceInstance* item = head; item; item = item->next) {
        const auto& line = static_cast<const CLossyLine&>(*item);
        for (const double largest : line.largest)
            record.Put(largest);
        record.Put(static_cast<double>(line.history.size()));
        record.Put(static_cast<double>(line.dropped.size()));
        PutLtraPoints(record, line.history);
        PutLtraPoints(record, line.dropped);
    }
}

int CltraHeader::TakeHistoryRecords(CThread& run, CHistoryRecord& record, bool commit)
{
    struct Taken {
        double largest[4] = {};
        std::vector<CLossyLine::Point> history;
        std::vector<CLossyLine::Point> dropped;
    };
    std::vector<Taken> lines;
    for (const CDeviceInstance* item = head; item && !record.Broken(); item = item->next) {
        Taken& taken = lines.emplace_back();
        for (double& largest : taken.largest)
            if ((largest = record.Take()) < 0.0)
                record.MarkBroken();
        const size_t points = record.TakeCount(kLtraPointDoubles);
        const size_t dropped = record.TakeCount(kLtraPointDoubles);
        if (record.Broken())
            break;
        taken.history.resize(points);
        taken.dropped.resize(dropped);
        TakeLtraPoints(record, taken.history);
        TakeLtraPoints(record, taken.dropped);
    }
    if (!record.Complete())
        return kHistoryRecordMismatch;
    if (!commit)
        return kStatusOk;
    size_t index = 0;
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& line = static_cast<CLossyLine&>(*item);
        Taken& taken = lines[index++];
        std::copy(std::begin(taken.largest), std::end(taken.largest), std::begin(line.largest));
        line.history = std::move(taken.history);
        line.dropped = std::move(taken.dropped);
        line.step = {};
        // The corners the writing run handed on a delay later and that are still to come.
        const std::vector<CLossyLine::Point>& past = line.history;
        const double td = line.responses.Delay();
        const double z0 = 1.0 / std::max(line.responses.Admittance(), 1e-12);
        for (size_t k = 1; td > 0.0 && k + 1 < past.size(); ++k)
            if (past[k].atBreakpoint && past[k].time + td > run.time && IsCorner(past[k - 1], past[k], past[k + 1], z0, td))
                if (const int status = AddBreakpointAtTime(run, past[k].time + td, 0, 0, kAnalogBreakpoint))
                    return status;
    }
    return kStatusOk;
}

void CltraHeader::FreeLtraArrays()
{
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& line = static_cast<CLossyLine&>(*item);
        std::vector<CLossyLine::Point>().swap(line.history);
        std::vector<CLossyLine::Point>().swap(line.dropped);
        line.step = {};
        // The response tables grow with the run's end time; they start afresh.
        if (line.lineCase != LtraCase::kUnsupported)
            line.responses = LtraResponses(line.values, line.lineCase);
    }
}

int CltraHeader::CalcRPN()
{
    CThread& run = *owner;
    return GuardedDeviceLoad(run, "CltraHeader::CalcRPN", [&](CDeviceInstance*& current) {
        return EvaluateLineValues(run, current);
    });
}

int CltraHeader::CompileLineExpressions(int* status)
{
    CThread& run = *owner;
    const int kind = run.AnalysisKindNow();
    const bool frequencyRun = kind == kAnalysisAc || kind == kAnalysisStability;
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& line = static_cast<CLossyLine&>(*item);
        bool warned = false;
        // In the order R, L, C, G.
        for (const int i : {0, 1, 3, 2}) {
            line.code[i].reset();
            if (line.expressions[i].empty())
                continue;
            auto code = std::unique_ptr<CRPNHeader>(new (std::nothrow) CRPNHeader);
            if (!code) {
                *status = kStatusOutOfMemory;
                return 0;
            }
            if (const int failed = CompileElementExpression(run, line.element, line.expressions[i], *code)) {
                *status = failed;
                return 0;
            }
            NoteRandomDraws(run, *code);
            if (!frequencyRun && (DependencyMask(*code) & (kDependsOnF | kDependsOnS)) && !warned) {
                WaitDialog(&run, 0, "dNE", nullptr, static_cast<CCirObject*>(line.element), kMsgLtraFrequencyOnlyInAc);
                warned = true;
            }
            line.code[i] = std::move(code);
        }
    }
    // The values outside AC (F and S are 0 there).
    if (const int failed = CalcRPN())
        *status = failed;
    return 0;
}

int CltraHeader::EvaluateLineValues(CThread& run, CDeviceInstance*& current)
{
    for (current = head; current; current = current->next) {
        auto& line = static_cast<CLossyLine&>(*current);
        bool changed = false;
        for (int i = 0; i < 4; ++i) {
            if (!line.code[i])
                continue;
            double value = 0.0;
            if (const int status = EvaluateElementExpression(run, *line.code[i], line.component, value))
                return status;
            if (value != ValueOf(line.values, i)) {
                ValueOf(line.values, i) = value;
                changed = true;
            }
        }
        if (changed)
            if (const int status = PrepareLine(run, ElementOf(line), line))
                return status;
    }
    current = nullptr;
    return kStatusOk;
}

int ExpandLossyLine(CThread& run, CCirRecord& element, CModel& model, const int pins[4])
{
    auto line = std::unique_ptr<CLossyLine>(new (std::nothrow) CLossyLine);
    if (!line)
        return kStatusOutOfMemory;
    // The model's values first; the element's value text overrides them.
    for (int i = 0; i < 4; ++i)
        if (ModelGives(model, kValueSlots[i]))
            ValueOf(line->values, i) = model.values[static_cast<size_t>(kValueSlots[i])];
    bool lengthGiven = ModelGives(model, kLtraLen);
    if (lengthGiven)
        line->values.len = model.values[static_cast<size_t>(kLtraLen)];
    int status = ReadValueText(run, element, ElementValueText(run, element), *line, lengthGiven);
    if (status != kStatusOk)
        return status;
    if (!lengthGiven)
        return ReportElementError(&run, &element, kMsgLtraBadValue, "LEN");
    if ((status = PrepareLine(run, &element, *line)) != kStatusOk)
        return status;
    line->plusA = pins[0];
    line->minusA = pins[1];
    line->plusB = pins[2];
    line->minusB = pins[3];
    line->model = &model;
    line->component = &element;
    line->element = &element;
    line->family = kFamilyLossyLine;
    CLossyLine* device = line.release();
    run.deviceFamilies[kFamilyLossyLine].AddDevice(device);
    element.device = device;
    return kStatusOk;
}

void InstallLossyLineCompiler()
{
    SetDeviceExpressionCompiler(kFamilyLossyLine, [](CThread& run, int* status) {
        auto* family = dynamic_cast<CltraHeader*>(&run.deviceFamilies[kFamilyLossyLine]);
        return family && status && *status == kStatusOk ? family->CompileLineExpressions(status) : 0;
    });
}
