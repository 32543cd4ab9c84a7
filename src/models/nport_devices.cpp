#include "models/nport_devices.h"

#include "components/comp_kind_rows.h"
#include "models/device_load_guard.h"
#include "models/device_support.h"
#include "models/touchstone_reader.h"
#include "run/component_expand.h"
#include "run/element_messages.h"
#include "run/history_record.h"
#include "netlist/line_dispatch.h"
#include "run/node_pairs.h"
#include "netlist/run_object.h"
#include "netlist/search_paths.h"
#include "netlist/space_scan.h"
#include "run/value_eval.h"
#include "platform/file_names.h"
#include "solver/ac_stamping.h"
#include "solver/stamping.h"
#include "support/source_files.h"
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
#include <strings.h>
#include <vector>

namespace {

constexpr int kMsgWrongPortCount = 28801;
constexpr int kMsgNPortLine = 28809;       // the X line of an N-port names no data file
constexpr int kMsgNPortSingular = 28810;   // the parameters have no admittance form
constexpr int kMsgBadValue = 10872;        // "Bad '%s'."
constexpr int kMsgNotFinite = 28811;       // a time response that is not finite
constexpr int kMsgUnsettled = 29989;       // a time response that does not settle within the span
// The share of its size a step response may still move in the second half of the span.
constexpr double kLargestUnsettled = 0.02;

double PortVoltage(const CThread& run, const CNPortDevice& device, int port)
{
    const size_t p = static_cast<size_t>(port);
    return SolutionAt(run, device.plusNodes[p]) - SolutionAt(run, device.minusNodes[p]);
}

// The four nodes of entry k = i·n + j: port j controls, port i carries the current.
struct EntryNodes {
    int cPlus, cMinus, oPlus, oMinus;
};

EntryNodes NodesOf(const CNPortDevice& device, int i, int j)
{
    const size_t si = static_cast<size_t>(i);
    const size_t sj = static_cast<size_t>(j);
    return {device.plusNodes[sj], device.minusNodes[sj], device.plusNodes[si], device.minusNodes[si]};
}

int ReportSingular(CThread& run, CNPortDevice& device, double f)
{
    char frequency[40];
    std::snprintf(frequency, sizeof frequency, "%g", f);
    WaitDialog(&run, 0, "dNME", nullptr, static_cast<CCirObject*>(device.component), "Data file:",
               device.filePath.c_str(), kMsgNPortSingular, frequency);
    return kStatusAlreadyReported;
}

struct Word {
    std::string text;
    const char* end;   // just after the word in the line
};

std::vector<Word> SplitWords(const char* line)
{
    std::vector<Word> words;
    for (const char* p = line; *p;) {
        while (*p == ' ' || *p == '\t')
            ++p;
        const char* start = p;
        while (*p && *p != ' ' && *p != '\t')
            ++p;
        if (p > start)
            words.push_back({std::string(start, p), p});
    }
    return words;
}

// The N_PORT form of an X line: "Xname nodes... N_PORT [KEY=value ...]" (or S_PORT; blanks may
// stand around the '='): the index of the kind name, the last such word that ends the line or is
// followed by an item; 0 for any other X line.
size_t NPortKindWord(const std::vector<Word>& words)
{
    for (size_t i = words.size(); i-- > 1;) {
        const char* word = words[i].text.c_str();
        if (strcasecmp(word, "N_PORT") != 0 && strcasecmp(word, "S_PORT") != 0)
            continue;
        if (i + 1 == words.size() || words[i + 1].text.find('=') != std::string::npos ||
            (i + 2 < words.size() && words[i + 2].text.front() == '='))
            return i;
    }
    return 0;
}

// Reads "KEY=value" items (a value may be quoted) after the kind name into the element.
int ReadNPortItems(CThread& run, CCirRecord& element, const char* cursor)
{
    while (true) {
        while (*cursor == ' ' || *cursor == '\t')
            ++cursor;
        if (!*cursor)
            return kStatusOk;
        const char* keyStart = cursor;
        while (*cursor && *cursor != '=' && *cursor != ' ' && *cursor != '\t')
            ++cursor;
        std::string key(keyStart, cursor);
        for (char& c : key)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        while (*cursor == ' ' || *cursor == '\t')
            ++cursor;
        if (*cursor != '=')
            return ReportElementError(&run, &element, kMsgNPortLine);
        ++cursor;
        while (*cursor == ' ' || *cursor == '\t')
            ++cursor;
        std::string value;
        if (*cursor == '"') {
            const char* close = std::strchr(cursor + 1, '"');
            if (!close)
                return ReportElementError(&run, &element, kMsgNPortLine);
            value.assign(cursor + 1, close);
            cursor = close + 1;
        } else {
            const char* start = cursor;
            while (*cursor && *cursor != ' ' && *cursor != '\t')
                ++cursor;
            value.assign(start, cursor);
        }
        if (key == "FILE")
            element.SetAttrValue(CirAttr(kAttrFile), value);
        else if (key == "NUMBER_OF_DATAPOINTS")
            element.SetAttrValue(CirAttr(kAttrDataPoints), value);
        else
            return ReportElementError(&run, &element, kMsgNPortLine);
    }
}

// Whether the line holds "_PORT" in any case, as each kind name does: a line without it is a
// subcircuit call, passed on without being split into words (a hierarchy reads one per instance).
bool MayNamePortKind(const char* line)
{
    for (const char* p = line; *p; ++p)
        if (*p == '_' && strncasecmp(p, "_PORT", 5) == 0)
            return true;
    return false;
}

// The N-port form of the X line; every other X line is a subcircuit call.
int AddNPortOrSubcktLine(CThread& run, char* line)
{
    if (!MayNamePortKind(line))
        return run.AddSubcktCall(line);
    const std::vector<Word> words = SplitWords(line);
    const size_t kind = NPortKindWord(words);
    if (kind == 0)
        return run.AddSubcktCall(line);
    CCirRecord* element = nullptr;
    if (const int rc = run.NewNetlistElement(words[0].text.c_str(), kCompNPort, &element); rc != kStatusOk)
        return rc;
    // The name and the nodes: every word before the kind name.
    auto slots = std::make_unique<NodeSlot[]>(kind);
    for (size_t i = 0; i < kind; ++i) {
        if (words[i].text.size() >= sizeof(NodeSlot))
            return ReportNameTooLong(&run, element, words[i].text.c_str());
        std::snprintf(slots[i], sizeof(NodeSlot), "%s", words[i].text.c_str());
    }
    if (const int rc = run.AddElementNodes(element, slots.get(), static_cast<int>(kind) - 1); rc != kStatusOk)
        return rc;
    return ReadNPortItems(run, *element, words[kind].end);
}

} // namespace

int CNPortDevice::PointIndexFor(double f) const
{
    const int count = static_cast<int>(points.size());
    int j = 1;
    while (j < count - 1 && f > points[static_cast<size_t>(j)].frequency)
        ++j;
    return j;
}

CComplex CNPortDevice::InterpolateParameter(int j, int k, double f) const
{
    const int count = static_cast<int>(points.size());
    const size_t entry = static_cast<size_t>(k);
    if (count == 0)
        return {};
    if (count == 1)
        return points[0].matrix[entry];
    j = std::clamp(j, 1, count - 1);
    const NPortPoint& lower = points[static_cast<size_t>(j - 1)];
    const NPortPoint& upper = points[static_cast<size_t>(j)];
    if (f < lower.frequency)
        return points[0].matrix[entry];
    if (f > points.back().frequency)
        return points.back().matrix[entry];
    const CComplex p1 = ComplexToDbDeg(lower.matrix[entry]);
    const CComplex p2 = ComplexToDbDeg(upper.matrix[entry]);
    const double lf = f == 0.0 ? -50.0 : std::log10(std::fabs(f));
    const double f1 = std::max(lower.frequency, 1e-20);
    const double f2 = std::max(upper.frequency, 1e-20);
    const double ratio = f2 / f1;
    double span = 1e-20;
    if (ratio != 0.0 && std::log10(ratio) > 1e-20)
        span = std::log10(ratio);
    const double m = p2.re + (lf - std::log10(f2)) * (p2.re - p1.re) / span;
    double a1 = p1.im;
    double a2 = p2.im;
    if (a1 > 90.0 && a2 < -90.0)
        a2 += 360.0;
    else if (a2 > 90.0 && a1 < -90.0)
        a1 += 360.0;
    const double slope = (a2 - a1) / std::max(f2 - f1, 1e-20);
    const double a = a2 + (f - f2) * slope;
    return DbDegToComplex(m, a);
}

int CNPortDevice::AdmittanceAt(double f)
{
    const size_t entries = static_cast<size_t>(ports) * static_cast<size_t>(ports);
    work.frequency = f;
    work.matrix.resize(entries);
    const int j = PointIndexFor(f);
    for (size_t k = 0; k < entries; ++k)
        work.matrix[k] = InterpolateParameter(j, static_cast<int>(k), f);
    return ConvertNPortParameters(Kind(), workY, work);
}

int CNPortDevice::PrepareDc()
{
    const size_t entries = static_cast<size_t>(ports) * static_cast<size_t>(ports);
    portCurrents.assign(static_cast<size_t>(ports), CCurrentRecord{});
    portVoltages.assign(static_cast<size_t>(ports), CInputHistory{});
    responses.assign(entries, CTimeResponse{});
    caches.assign(entries, CConvolutionCache{});
    terms.assign(entries, CConvolutionTerm{});
    // DC: the parameters at frequency 0, which lies below every point: the first point's.
    if (const int status = AdmittanceAt(0.0))
        return status;
    dcY.clear();
    for (const CComplex& y : workY.matrix)
        dcY.push_back(y.re);
    return kStatusOk;
}

int CNPortHeader::AddNodePairs(CNodePairs& pairs)
{
    // Each port joins its two terminals; the ports are coupled only through the admittances.
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& device = static_cast<CNPortDevice&>(*item);
        for (int i = 0; i < device.ports; ++i)
            pairs.Add(device.plusNodes[static_cast<size_t>(i)], device.minusNodes[static_cast<size_t>(i)], &device);
    }
    return 0;
}

int CNPortHeader::SetupDevices()
{
    CThread& run = *owner;
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& device = static_cast<CNPortDevice&>(*item);
        for (int i = 0; i < device.ports; ++i) {
            for (int j = 0; j < device.ports; ++j) {
                const EntryNodes e = NodesOf(device, i, j);
                for (const auto& [row, col] : {std::pair{e.oPlus, e.cPlus}, {e.oPlus, e.cMinus}, {e.oMinus, e.cPlus},
                                               {e.oMinus, e.cMinus}})
                    if (const int status = run.GetMatrixElement(row, col))
                        return status;
            }
        }
    }
    return kStatusOk;
}

int BuildNPortResponses(CThread& run, CNPortDevice& device)
{
    if (device.builtSize == device.transformSize && device.builtStep == device.frequencyStep &&
        !device.responses.empty() && device.responses.front().Ready())
        return kStatusOk;
    const size_t entries = device.dcY.size();
    // The admittance matrices at k·df, k = 0 .. N/2, once for all entries; at 0 the DC matrix.
    const size_t half = static_cast<size_t>(ConvolutionTransformSize(device.transformSize)) / 2;
    std::vector<CComplex> table((half + 1) * entries);
    for (size_t e = 0; e < entries; ++e)
        table[e] = {device.dcY[e], 0.0};
    for (size_t k = 1; k <= half; ++k) {
        const double f = static_cast<double>(k) * device.frequencyStep;
        if (device.AdmittanceAt(f) != kStatusOk)
            return ReportSingular(run, device, f);
        std::copy(device.workY.matrix.begin(), device.workY.matrix.end(), table.begin() + static_cast<std::ptrdiff_t>(k * entries));
    }
    // The capacitive part an entry keeps up to the highest frequency sampled (k = N/2 − 1), jωC∞,
    // is taken out of the transform and stamped as the capacitance it is: its impulse response
    // (a derivative of an impulse) has a ramp response that jumps at 0, which a truncated series
    // cannot give.
    const double twoPi = 2.0 * std::numbers::pi;
    const size_t top = half > 1 ? half - 1 : 1;
    device.highCapacitance.assign(entries, 0.0);
    for (size_t e = 0; e < entries; ++e) {
        const double c = table[top * entries + e].im / (twoPi * static_cast<double>(top) * device.frequencyStep);
        device.highCapacitance[e] = c;
        for (size_t k = 1; k <= half; ++k)
            table[k * entries + e].im -= twoPi * static_cast<double>(k) * device.frequencyStep * c;
    }
    for (size_t e = 0; e < entries; ++e) {
        double failedAt = 0.0;
        const int status = device.responses[e].Build(
            [&](double f, ResponseValue& value) {
                failedAt = f;
                const double x = f / device.frequencyStep;
                if (x > 0.0 && x < 1.0) {
                    // Between 0 and df (where the response's slope at 0 is taken): the straight
                    // line between the two samples, so that the slope is the sampled data's.
                    const CComplex& y0 = table[e];
                    const CComplex& y1 = table[entries + e];
                    value = {y0.re + x * (y1.re - y0.re), y0.im + x * (y1.im - y0.im)};
                    return 0;
                }
                const size_t k = std::min(half, static_cast<size_t>(std::llround(x)));
                const CComplex& y = table[k * entries + e];
                value = {y.re, y.im};
                return 0;
            },
            device.transformSize, device.frequencyStep, kMsgNotFinite);
        if (status == kMsgNotFinite) {
            char frequency[40];
            std::snprintf(frequency, sizeof frequency, "%g", failedAt);
            WaitDialog(&run, 0, "dNME", nullptr, static_cast<CCirObject*>(device.component), "Data file:",
                       device.filePath.c_str(), kMsgNotFinite, frequency);
            return kStatusAlreadyReported;
        }
        if (status != kStatusOk)
            return status;
        if (device.responses[e].Unsettled() > kLargestUnsettled) {
            // It would wrap round the span onto the run's early times.
            device.responses[e].Clear();
            char span[40];
            std::snprintf(span, sizeof span, "%g", 1.0 / device.frequencyStep);
            auto* element = dynamic_cast<CCirRecord*>(device.component);
            const std::string name = element ? element->GetAttrValue(CirAttr(kAttrPart)) : std::string("the N-port");
            return ReportElementError2(&run, element, kMsgUnsettled, name.c_str(), span);
        }
    }
    device.builtSize = device.transformSize;
    device.builtStep = device.frequencyStep;
    return kStatusOk;
}

int CNPortHeader::LoadDevices()
{
    CThread& run = *owner;
    const bool transient = run.engine.setUp.analysisMode == kAnalysisModeTransient;
    return GuardedDeviceLoad(run, "CNPortHeader::LoadDevices", [&](CDeviceInstance*& current) {
        for (current = head; current; current = current->next) {
            auto& device = static_cast<CNPortDevice&>(*current);
            const int n = device.ports;
            const size_t entries = device.dcY.size();
            // Convolution once the histories hold the operating point; before that, DC.
            const bool convolve = transient && device.frequencyStep > 0.0 && !device.portVoltages.empty() &&
                                  !device.portVoltages.front().Empty();
            if (convolve) {
                if (const int status = BuildNPortResponses(run, device))
                    return status;
                for (size_t e = 0; e < entries; ++e) {
                    const size_t j = e % static_cast<size_t>(n);
                    const CInputHistory& history = device.portVoltages[j];
                    CConvolutionTerm term = Convolve(device.responses[e], history, run.time, &device.caches[e]);
                    // C∞·dV/dt over the step from the last kept point, the voltage taken as
                    // linear over it as the convolution takes it.
                    const CInputHistory::Point& last = history.Points().back();
                    const double h = run.time - last.time;
                    if (h > 0.0 && device.highCapacitance[e] != 0.0) {
                        term.gain += device.highCapacitance[e] / h;
                        term.offset -= device.highCapacitance[e] * last.value / h;
                    }
                    device.terms[e] = term;
                }
            } else {
                for (size_t e = 0; e < entries; ++e)
                    device.terms[e] = {device.dcY[e], 0.0};
            }
            // The power the ports take in; the device counts it as generated (with its sign turned),
            // as the small-signal passes do.
            double power = 0.0;
            for (int i = 0; i < n; ++i) {
                double portCurrent = 0.0;
                for (int j = 0; j < n; ++j) {
                    const CConvolutionTerm& term = device.terms[static_cast<size_t>(i * n + j)];
                    const EntryNodes e = NodesOf(device, i, j);
                    for (const double value : {term.gain, -term.gain, -term.gain, term.gain})
                        *run.NextElement() += value;
                    // The fixed part of the current enters the device at the plus terminal of port i.
                    AddToRhs(run, e.oPlus, -term.offset);
                    AddToRhs(run, e.oMinus, term.offset);
                    portCurrent += term.gain * PortVoltage(run, device, j) + term.offset;
                }
                const size_t si = static_cast<size_t>(i);
                device.portCurrents[si].present = {portCurrent, 0.0};
                power += PortVoltage(run, device, i) * portCurrent;
            }
            device.power->generated = -power;
        }
        current = nullptr;
        return kStatusOk;
    });
}

double CNPortHeader::SetUpTransform(int size, double frequencyStep)
{
    double smallest = 0.0;
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& device = static_cast<CNPortDevice&>(*item);
        device.transformSize = std::max(std::max(device.dataPoints, 1), size);
        device.frequencyStep = frequencyStep;
        device.stepLimit = frequencyStep > 0.0 ? 1.0 / (device.transformSize * frequencyStep) : 0.0;
        if (device.stepLimit > 0.0 && (smallest == 0.0 || device.stepLimit < smallest))
            smallest = device.stepLimit;
    }
    return smallest;
}

void CNPortHeader::LimitMaximumStep(const CThread&, double* step, bool) const
{
    for (const CDeviceInstance* item = head; item; item = item->next) {
        const auto& device = static_cast<const CNPortDevice&>(*item);
        if (device.stepLimit > 0.0)
            *step = std::min(*step, device.stepLimit);
    }
}

void CNPortHeader::StoreOutputPoint(CThread& run)
{
    if (run.engine.setUp.analysisMode != kAnalysisModeTransient)
        return;
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& device = static_cast<CNPortDevice&>(*item);
        for (int p = 0; p < device.ports; ++p)
            device.portVoltages[static_cast<size_t>(p)].Keep(run.time, PortVoltage(run, device, p));
    }
}

void CNPortHeader::RejectPoint(CThread& run)
{
    for (CDeviceInstance* item = head; item; item = item->next)
        for (CInputHistory& history : static_cast<CNPortDevice&>(*item).portVoltages)
            history.DiscardAfter(run.time);
}

void CNPortHeader::ClearHistories(bool release)
{
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& device = static_cast<CNPortDevice&>(*item);
        for (CInputHistory& history : device.portVoltages)
            history.Clear();
        std::fill(device.caches.begin(), device.caches.end(), CConvolutionCache{});
        if (release) {
            for (CTimeResponse& response : device.responses)
                response.Clear();
            device.builtSize = 0;
            device.builtStep = 0.0;
        }
    }
}

void CNPortHeader::PutHistoryRecords(const CThread&, CHistoryRecord& record) const
{
    for (const CDeviceInstance* item = head; item; item = item->next) {
        const auto& device = static_cast<const CNPortDevice&>(*item);
        record.Put(static_cast<double>(device.portVoltages.size()));
        for (const CInputHistory& history : device.portVoltages)
            PutInputHistory(record, history);
    }
}

int CNPortHeader::TakeHistoryRecords(CThread& run, CHistoryRecord& record, bool commit)
{
    std::vector<std::vector<CInputHistory>> taken;
    for (const CDeviceInstance* item = head; item && !record.Broken(); item = item->next) {
        const auto& device = static_cast<const CNPortDevice&>(*item);
        if (record.Take() != static_cast<double>(device.portVoltages.size()))
            record.MarkBroken();
        std::vector<CInputHistory>& ports = taken.emplace_back();
        for (size_t p = 0; p < device.portVoltages.size() && !record.Broken(); ++p)
            ports.push_back(TakeInputHistory(record));
    }
    if (!record.Complete())
        return kHistoryRecordMismatch;
    if (!commit)
        return kStatusOk;
    size_t index = 0;
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& device = static_cast<CNPortDevice&>(*item);
        device.portVoltages = std::move(taken[index++]);
        std::fill(device.caches.begin(), device.caches.end(), CConvolutionCache{});
        if (device.portVoltages.empty() || device.portVoltages.front().Empty())
            continue;
        // The transform grows (at the same time step, and so the same step limit) until the oldest
        // carried point lies within the lags its time responses hold at the run's end.
        if (!GrowTransformFor(run.tmax - device.portVoltages.front().Points().front().time, device.transformSize,
                              device.frequencyStep)) {
            char span[40];
            std::snprintf(span, sizeof span, "%g", 1.0 / device.frequencyStep);
            auto* element = dynamic_cast<CCirRecord*>(device.component);
            const std::string name = element ? element->GetAttrValue(CirAttr(kAttrPart)) : std::string("the N-port");
            return ReportElementError2(&run, element, kMsgUnsettled, name.c_str(), span);
        }
    }
    return kStatusOk;
}

int CNPortHeader::PrepareTransient(CThread&)
{
    ClearHistories(false);
    return kStatusOk;
}

void CNPortHeader::ResetHistories(CThread&)
{
    ClearHistories(false);
}

void CNPortHeader::FreeHistories(CThread&)
{
    ClearHistories(true);
}

int CNPortHeader::ACLoad(CThread& run, int flag)
{
    CAcLoadState& ac = run.engine.ac;
    const double f = ac.omega / (2.0 * std::numbers::pi);
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& device = static_cast<CNPortDevice&>(*item);
        const int n = device.ports;
        if (device.AdmittanceAt(f) != kStatusOk)
            return ReportSingular(run, device, f);
        if (flag != kAcStamp) {
            device.power->ClearAc();
            for (CCurrentRecord& current : device.portCurrents)
                current.ac = {};
        }
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                const CComplex y = device.workY.matrix[static_cast<size_t>(i * n + j)];
                const EntryNodes e = NodesOf(device, i, j);
                if (flag == kAcStamp) {
                    if (const int status = ACAddTransadmittance(ac, e.cPlus, e.cMinus, e.oPlus, e.oMinus, y.re, y.im))
                        return status;
                    continue;
                }
                CComplex current;
                ACVoltageControlledPower(ac, device.power->generatedAC, current, y, e.cPlus, e.cMinus, e.oPlus,
                                         e.oMinus);
                ComplexAdd(device.portCurrents[static_cast<size_t>(i)].ac, current);
            }
        }
    }
    return kStatusOk;
}

int ReadPortCount(CThread& run, CNPortDevice& device, CCirRecord& element)
{
    // The name with the circuit's symbols replaced inside braces, not evaluated ({NAME} of a
    // .DEFINE NAME file.s2p).
    const std::string name = ElementAttributeExpression(run, element, kAttrFile);
    if (name.empty())
        return ReportElementError(&run, &element, kMsgNPortLine);
    // A relative name is looked for beside the file the element was read from (a schematic's part:
    // its circuit file), then in the data folders.
    const int from = element.ReadFromFileIndex();
    const std::string including = from >= 0 ? SourceFileName(from) : std::string();
    const std::string folder = including.empty() ? std::string() : GetFileFolder(including);
    std::vector<std::string> tried;
    std::string path;
    if (FindFileInPaths(path, name.c_str(), kPathKindData, folder.empty() ? nullptr : folder.c_str(), &tried) !=
        kStatusOk)
        device.searchReport = WriteFileSearchReport(tried);
    device.filePath = path.substr(0, 259);
    device.ports = TouchstonePortCount(device.filePath);
    if (2 * device.ports != static_cast<int>(element.pins.size()) || device.ports == 0)
        return ReportElementError(&run, &element, kMsgWrongPortCount);
    return kStatusOk;
}

int ExpandNPort(CThread& run, CCirRecord& element)
{
    auto device = std::unique_ptr<CNPortDevice>(new (std::nothrow) CNPortDevice);
    if (!device)
        return kStatusOutOfMemory;
    device->component = &element;
    device->family = kFamilyNPort;
    if (const int status = ReadPortCount(run, *device, element))
        return status;
    if (const int status = ReadTouchstoneFile(&run, *device, device->points, nullptr))
        return status;
    const int n = device->ports;
    for (int i = 0; i < n; ++i) {
        const int plus = ElementPinNode(run, element, 2 * i);
        const int minus = ElementPinNode(run, element, 2 * i + 1);
        if (plus < 0 || minus < 0)
            return ReportElementError(&run, &element, kMsgMissingNodes);
        device->plusNodes.push_back(plus);
        device->minusNodes.push_back(minus);
    }
    if (device->PrepareDc() != kStatusOk)
        return ReportSingular(run, *device, device->points.front().frequency);
    // The transform size the element asks for, a value truncated to a whole number.
    const std::string count = element.GetAttrValue(CirAttr(kAttrDataPoints));
    if (!count.empty()) {
        char* message = nullptr;
        const double value = EvalValueErr(count.c_str(), &message, &run, false);
        if (message) {
            std::free(message);
            return ReportElementError(&run, &element, kMsgBadValue, count.c_str());
        }
        device->dataPoints = static_cast<int>(std::trunc(std::clamp(value, -2e9, 2e9)));
    }
    CNPortDevice* made = device.release();
    run.deviceFamilies[kFamilyNPort].AddDevice(made);
    element.device = made;
    return kStatusOk;
}

void InstallNPortExpanders()
{
    SetComponentExpander(kCompNPort, &ExpandNPort);
    // The X line names an N-port by its kind name; any other X line stays a subcircuit call.
    RegisterElementHandler('X', &AddNPortOrSubcktLine);
}
