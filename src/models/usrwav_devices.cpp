// The user-file and WAV-file source families (see usrwav_devices.h).
#include "models/usrwav_devices.h"

#include "expr/rpn_header.h"
#include "models/device_support.h"
#include "models/loop_gain_probe.h"
#include "run/component_expand.h"
#include "run/device_expressions.h"
#include "run/element_messages.h"
#include "run/history_record.h"
#include "run/node_pairs.h"
#include "netlist/run_object.h"
#include "netlist/search_paths.h"
#include "run/value_eval.h"
#include "platform/file_names.h"
#include "solver/ac_stamping.h"
#include "support/source_files.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>
#include <utility>
#include <vector>

namespace {

constexpr int kMsgDataFileMissing = 29962;    // "%ECan't find the data file '%s'."
constexpr int kMsgDataFileUnreadable = 29963; // "%EThe data file '%s' cannot be read: %s."
constexpr int kMsgSourceKeyword = 29964;      // "%EUnknown or incomplete item '%s' in the value of a file source."
constexpr int kMsgSourceNeedsFile = 29965;    // "%EThe file source names no FILE."
constexpr int kMsgBadSourceValue = 10872;     // "Bad '%s'."
// A source enters at most this many breakpoints (a long WAV file repeated for ever).
constexpr size_t kMostBreakpoints = 2000000;

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

template <class Visit>
int ForEachSource(CDeviceHeader& header, Visit&& visit)
{
    for (CDeviceInstance* item = header.head; item; item = item->next)
        if (const int status = visit(static_cast<CWaveUserSource&>(*item)))
            return status;
    return kStatusOk;
}

// The DC value: a DC sweep's value; else a time curve at clock 0 (a curve over frequency drives
// only the AC analysis).
double DcValue(CWaveUserSource& source)
{
    if (source.swept.active)
        return source.swept.value;
    if (!source.loaded || source.curve.overFrequency)
        return 0.0;
    return source.ValueAtClock(0.0);
}

double PresentValue(CWaveUserSource& source)
{
    return source.timeValueActive ? source.timeValue : DcValue(source);
}

// The times after `after` (up to the run's end) at which the source meets a data point, with the
// clock running from the last accepted point on.
std::vector<double> DataPointTimes(const CWaveUserSource& source, double after, double tmax)
{
    std::vector<double> times;
    const CSourceCurve& curve = source.curve;
    const size_t n = curve.Count();
    if (n == 0 || curve.overFrequency)
        return times;
    const double origin = source.timeAtAccept - source.clockAtAccept;   // run time of clock 0
    auto add = [&](double clock) {
        const double t = origin + clock;
        if (t > after && t <= tmax && (times.empty() || t > times.back()))
            times.push_back(t);
        return t <= tmax && times.size() < kMostBreakpoints;
    };
    for (size_t k = 0; k < n; ++k)
        if (!add(curve.x[k]))
            return times;
    const double period = curve.x.back() - curve.x.front();
    if (!(period > 0.0))
        return times;
    for (long play = 1; source.repeat <= 0 || play < source.repeat; ++play) {
        const double start = curve.x.back() + static_cast<double>(play - 1) * period;
        if (origin + start > tmax)
            break;
        for (size_t k = 1; k < n; ++k)
            if (!add(start + curve.x[k] - curve.x.front()))
                return times;
    }
    return times;
}

int EnterDataPointBreakpoints(CThread& run, const CWaveUserSource& source, double after)
{
    const std::vector<double> times = DataPointTimes(source, after, run.tmax);
    run.breakpoints.cursor = nullptr;
    return AddSourceTimeBreakpoints(run, times.data(), static_cast<int>(times.size()), false);
}

// The file of the source read into its curve; 0 or the status of the message naming the file.
int LoadOne(CThread& run, CWaveUserSource& source)
{
    if (source.loaded)
        return kStatusOk;
    std::string reason;
    CSourceCurve curve;
    bool read = false;
    if (source.IsWav()) {
        std::ifstream in(source.path, std::ios::binary);
        if (in) {
            std::ostringstream bytes;
            bytes << in.rdbuf();
            read = ParseWavBytes(bytes.str(), source.channel, source.scale, curve, source.wavFormat, reason);
        } else {
            reason = "it cannot be opened";
        }
    } else {
        read = ReadSourceCurveFile(source.path, source.expressionText, 0, 1.0, curve, nullptr, reason);
    }
    if (!read) {
        WaitDialog(&run, 0, "dNE", nullptr, source.element, kMsgDataFileUnreadable, source.path.c_str(),
                   reason.c_str());
        return kStatusAlreadyReported;
    }
    source.curve = std::move(curve);
    source.unitAc = !source.IsWav() && !source.curve.overFrequency;
    source.loaded = true;
    source.ClearRunningValues();
    return kStatusOk;
}

int LoadFamily(CThread& run, CDeviceHeader& header)
{
    return ForEachSource(header, [&](CWaveUserSource& source) { return LoadOne(run, source); });
}

// Evaluates the source's enable expression at the present solution.
int EvaluateEnable(CThread& run, CWaveUserSource& source, bool& truth)
{
    truth = true;
    if (!source.enable)
        return kStatusOk;
    double value = 0.0;
    if (const int status = EvaluateElementExpression(run, *source.enable, source.component, value))
        return status;
    truth = value != 0.0;
    return kStatusOk;
}

int CompileEnables(CThread& run, CDeviceHeader& header, int* status)
{
    int unused = kStatusOk;
    int& result = status ? *status : unused;
    int perPoint = 0;
    ForEachSource(header, [&](CWaveUserSource& source) {
        source.enable.reset();
        if (source.enableText == "1" || result != kStatusOk)
            return kStatusOk;
        auto expression = std::make_unique<CRPNHeader>();
        const int rc = CompileElementExpression(run, source.element, source.enableText, *expression);
        if (rc != kStatusOk) {
            result = rc;
            return kStatusOk;
        }
        source.enable = std::move(expression);
        perPoint = 1;
        return kStatusOk;
    });
    return perPoint;
}

int CompileUserEnables(CThread& run, int* status)
{
    return CompileEnables(run, run.deviceFamilies[kFamilyUserSource], status);
}

int CompileWavEnables(CThread& run, int* status)
{
    return CompileEnables(run, run.deviceFamilies[kFamilyWavFileSource], status);
}

// ---- the element's value: KEY=value items ----

struct SourceItems {
    std::string file;
    std::string expression;
    std::string repeat;
    std::string enable;
    std::string channel;
    std::string scale;
};

// Reads the items of the value text (after an optional leading USER or WAV). A value is a word, a
// text in double quotes or an expression in braces. 0 or the status of the message.
int ReadSourceItems(CThread& run, CCirRecord& element, const std::string& text, bool wav, SourceItems& items)
{
    size_t at = 0;
    auto skipBlanks = [&] {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
            ++at;
    };
    skipBlanks();
    // The word that made the V line a file source.
    size_t end = at;
    while (end < text.size() && std::isalpha(static_cast<unsigned char>(text[end])))
        ++end;
    const std::string first = Upper(text.substr(at, end - at));
    if ((first == "USER" || first == "WAV") && (end == text.size() || std::isspace(static_cast<unsigned char>(text[end]))))
        at = end;
    while (true) {
        skipBlanks();
        if (at >= text.size())
            return kStatusOk;
        const size_t keyStart = at;
        while (at < text.size() && (std::isalnum(static_cast<unsigned char>(text[at])) || text[at] == '_'))
            ++at;
        const std::string key = Upper(text.substr(keyStart, at - keyStart));
        skipBlanks();
        if (key.empty() || at >= text.size() || text[at] != '=') {
            size_t wordEnd = at;
            while (wordEnd < text.size() && !std::isspace(static_cast<unsigned char>(text[wordEnd])))
                ++wordEnd;
            return ReportElementError(&run, &element, kMsgSourceKeyword, text.substr(keyStart, wordEnd - keyStart).c_str());
        }
        ++at;
        skipBlanks();
        std::string value;
        if (at < text.size() && text[at] == '"') {
            const size_t close = text.find('"', at + 1);
            if (close == std::string::npos)
                return ReportElementError(&run, &element, kMsgSourceKeyword, key.c_str());
            value = text.substr(at + 1, close - at - 1);
            at = close + 1;
        } else if (at < text.size() && text[at] == '{') {
            int depth = 0;
            size_t end = at;
            for (; end < text.size(); ++end) {
                if (text[end] == '{')
                    ++depth;
                else if (text[end] == '}' && --depth == 0)
                    break;
            }
            if (end >= text.size())
                return ReportElementError(&run, &element, kMsgSourceKeyword, key.c_str());
            value = text.substr(at + 1, end - at - 1);
            at = end + 1;
        } else {
            const size_t start = at;
            while (at < text.size() && !std::isspace(static_cast<unsigned char>(text[at])))
                ++at;
            value = text.substr(start, at - start);
        }
        std::string* slot = nullptr;
        if (key == "FILE")
            slot = &items.file;
        else if (key == "REPEAT")
            slot = &items.repeat;
        else if (key == "ENABLE_EXPR")
            slot = &items.enable;
        else if (!wav && key == "EXPRESSION")
            slot = &items.expression;
        else if (wav && key == "CHANNEL")
            slot = &items.channel;
        else if (wav && key == "SCALE")
            slot = &items.scale;
        if (!slot || value.empty())
            return ReportElementError(&run, &element, kMsgSourceKeyword, key.c_str());
        *slot = value;
    }
}

// A number item evaluated; false after the message.
bool EvaluateItem(CThread& run, CCirRecord& element, const std::string& text, double& value, int* status)
{
    char* message = nullptr;
    value = EvalValueErr(text.c_str(), &message, &run, false);
    if (!message)
        return true;
    std::free(message);
    *status = ReportElementError(&run, &element, kMsgBadSourceValue, text.c_str());
    return false;
}

int RoundHalfAway(double value)
{
    return static_cast<int>(std::lround(value));
}

bool HasExtension(const std::string& name)
{
    const size_t slash = name.find_last_of("/\\");
    const size_t dot = name.find_last_of('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

int ExpandFileSource(CThread& run, CCirRecord& element, bool wav)
{
    const int plus = ElementPinNode(run, element, 0);
    const int minus = ElementPinNode(run, element, 1);
    if (plus < 0 || minus < 0)
        return ReportElementError(&run, &element, kMsgMissingNodes);
    SourceItems items;
    int status = ReadSourceItems(run, element, ElementValueText(run, element), wav, items);
    if (status != kStatusOk)
        return status;
    // A drawn part keeps each item in an attribute of its own (FILE, EXPRESSION, REPEAT,
    // ENABLE_EXPR, CHANNEL, SCALE); a netlist line gives them in its value.
    const struct {
        int attribute;
        std::string* item;
        bool used;
    } own[] = {{4, &items.file, true},      {28, &items.expression, !wav}, {88, &items.repeat, true},
               {97, &items.enable, true},   {107, &items.channel, wav},    {74, &items.scale, wav}};
    for (const auto& entry : own)
        if (entry.used && entry.item->empty())
            *entry.item = ElementAttributeExpression(run, element, entry.attribute);
    if (items.file.empty())
        return ReportElementError(&run, &element, kMsgSourceNeedsFile);
    double repeat = 1.0;
    double channel = 0.0;
    double scale = 1.0;
    if ((!items.repeat.empty() && !EvaluateItem(run, element, items.repeat, repeat, &status)) ||
        (!items.channel.empty() && !EvaluateItem(run, element, items.channel, channel, &status)) ||
        (!items.scale.empty() && !EvaluateItem(run, element, items.scale, scale, &status)))
        return status;
    std::string name = items.file;
    if (!wav && !HasExtension(name))
        name += ".USR";
    // Beside the file the element was read from (a schematic's part: its circuit file), then the
    // data folders.
    const int from = element.ReadFromFileIndex();
    const char* source = from >= 0 ? SourceFileName(from) : nullptr;
    const std::string folder = source && *source ? GetFileFolder(NativePath(source)) : std::string();
    std::string path;
    std::vector<std::string> tried;
    if (FindFileInPaths(path, name.c_str(), kPathKindData, folder.empty() ? nullptr : folder.c_str(), &tried) !=
        kStatusOk) {
        const std::string report = WriteFileSearchReport(tried);
        WaitDialog(&run, 0, "dNME", nullptr, &element, "Searched:", report.c_str(), kMsgDataFileMissing,
                   name.c_str());
        return kStatusAlreadyReported;
    }
    auto device = std::unique_ptr<CWaveUserSource>(new (std::nothrow) CWaveUserSource);
    if (!device)
        return kStatusOutOfMemory;
    device->family = wav ? kFamilyWavFileSource : kFamilyUserSource;
    device->plus = plus;
    device->minus = minus;
    device->element = &element;
    device->component = &element;
    device->fileText = items.file;
    device->path = path;
    device->expressionText = items.expression;
    device->repeat = RoundHalfAway(repeat);
    device->channel = RoundHalfAway(channel);
    device->scale = scale > 0.0 ? scale : 1.0;
    device->enableText = items.enable.empty() ? "1" : items.enable;
    CWaveUserSource* added = device.release();
    run.deviceFamilies[wav ? kFamilyWavFileSource : kFamilyUserSource].AddDevice(added);
    element.device = added;
    return kStatusOk;
}

} // namespace

// ---- the instance ----

CWaveUserSource::CWaveUserSource() = default;
CWaveUserSource::~CWaveUserSource() = default;

std::string CWaveUserSource::DataFileDescription() const
{
    CWavFormat format = wavFormat;
    if (!loaded) {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return {};
        std::ostringstream bytes;
        bytes << in.rdbuf();
        CSourceCurve unused;
        std::string reason;
        if (!ParseWavBytes(bytes.str(), 0, 1.0, unused, format, reason))
            return "File = " + path + "\nUnreadable: " + reason + "\n";
    }
    char text[200];
    std::snprintf(text, sizeof text, "Channels = %d\nSample Rate = %u\nBits = %d\nDuration = %gs\n", format.channels,
                  format.sampleRate, format.bits,
                  format.sampleRate ? static_cast<double>(format.frames) / format.sampleRate : 0.0);
    return text;
}

void CWaveUserSource::ClearRunningValues()
{
    clockAtAccept = 0.0;
    timeAtAccept = 0.0;
    enabled = true;
    hint = 0;
    timeValueActive = false;
    timeValue = 0.0;
}

double CWaveUserSource::ValueAtClock(double clock)
{
    const size_t n = curve.Count();
    if (n == 0)
        return 0.0;
    double x = clock;
    const double last = curve.x.back();
    const double period = last - curve.x.front();
    if (clock > last && period > 0.0) {
        // Play 2, 3 ... start where the one before ended.
        const double since = clock - last;
        double play = std::floor(since / period);
        double within = since - play * period;
        if (within <= 0.0 && play > 0.0) {
            play -= 1.0;
            within = period;
        }
        if (repeat <= 0 || play + 1.0 < static_cast<double>(repeat))
            x = curve.x.front() + within;
        else
            x = last;
    }
    return CurveValueAt(curve, x, hint).re;
}

// ---- the family ----

int CUserSourceHeader::AddNodePairs(CNodePairs& pairs)
{
    return ForEachSource(*this, [&](CWaveUserSource& d) {
        pairs.Add(d.plus, d.minus, &d, DcPath::kShort);
        return kStatusOk;
    });
}

int CUserSourceHeader::SetupDevices()
{
    return ForEachSource(*this, [&](CWaveUserSource& source) {
        return owner->ReserveBranch(source.branch, source.plus, source.minus);
    });
}

int CUserSourceHeader::LoadDevices()
{
    CThread& run = *owner;
    if (const int status = LoadFamily(run, *this))
        return status;
    const double factor = run.newton.sourceFactor;
    CDeviceInstance* current = nullptr;
    return GuardedLoad(run, "CUserSourceHeader::LoadDevices", current, [&] {
        for (current = head; current; current = current->next) {
            auto& source = static_cast<CWaveUserSource&>(*current);
            const double value = PresentValue(source) * factor;
            source.presentValue = value;
            run.AddSourceStamp(source.branch, value);
            source.current = run.realSolution ? run.realSolution[source.branch] : 0.0;
            source.currentRecord.present = {source.current, 0.0};
            source.power->generated = -value * source.current;
        }
        return kStatusOk;
    });
}

int CUserSourceHeader::UpdateSources(CThread& run, int flag)
{
    if (const int status = LoadFamily(run, *this))
        return status;
    return ForEachSource(*this, [&](CWaveUserSource& source) {
        source.timeValueActive = flag != 0 && !source.curve.overFrequency;
        if (source.timeValueActive)
            source.timeValue = source.ValueAtClock(source.ClockAt(run.time));
        return kStatusOk;
    });
}

int CUserSourceHeader::EnterBreakpoints(CThread& run, int)
{
    if (const int status = LoadFamily(run, *this))
        return status;
    return ForEachSource(*this, [&](CWaveUserSource& source) {
        return source.enabled ? EnterDataPointBreakpoints(run, source, run.time) : kStatusOk;
    });
}

int CUserSourceHeader::AcceptPoint(CThread& run)
{
    // The pseudo-transient operating point runs the time loop on a time of its own.
    if (run.engine.setUp.pseudoTransient)
        return kStatusOk;
    return ForEachSource(*this, [&](CWaveUserSource& source) {
        if (run.time >= source.timeAtAccept) {
            source.clockAtAccept = source.ClockAt(run.time);
            source.timeAtAccept = run.time;
        }
        bool truth = true;
        if (const int status = EvaluateEnable(run, source, truth))
            return status;
        const bool starts = truth && !source.enabled;
        source.enabled = truth;
        return starts ? EnterDataPointBreakpoints(run, source, run.time) : kStatusOk;
    });
}

int CUserSourceHeader::PrepareRun(CThread& run)
{
    // The start of a transient, DC sweep or AC run slot: the files are read, and the clocks go
    // back to 0 (before an AC run too, whose operating point takes the values at time 0).
    const int status = familyIndex == kFamilyWavFileSource ? LoadWavSources(run) : LoadUserSources(run);
    if (status != kStatusOk)
        return status;
    ForEachSource(*this, [](CWaveUserSource& source) {
        source.ClearRunningValues();
        return kStatusOk;
    });
    return kStatusOk;
}

int CUserSourceHeader::PrepareTransient(CThread&)
{
    ForEachSource(*this, [](CWaveUserSource& source) {
        source.ClearRunningValues();
        return kStatusOk;
    });
    return kStatusOk;
}

void CUserSourceHeader::ResetHistories(CThread&)
{
    ForEachSource(*this, [](CWaveUserSource& source) {
        source.ClearRunningValues();
        return kStatusOk;
    });
}

void CUserSourceHeader::PutHistoryRecords(const CThread& run, CHistoryRecord& record) const
{
    for (const CDeviceInstance* item = head; item; item = item->next) {
        const auto& source = static_cast<const CWaveUserSource&>(*item);
        record.Put(source.ClockAt(run.time));
        record.PutFlag(source.enabled);
    }
}

int CUserSourceHeader::TakeHistoryRecords(CThread& run, CHistoryRecord& record, bool commit)
{
    std::vector<std::pair<double, bool>> clocks;
    for (const CDeviceInstance* item = head; item && !record.Broken(); item = item->next) {
        const double clock = record.Take();
        const bool enabled = record.TakeFlag();
        if (clock < 0.0)
            record.MarkBroken();
        clocks.emplace_back(clock, enabled);
    }
    if (!record.Complete())
        return kHistoryRecordMismatch;
    if (!commit)
        return kStatusOk;
    size_t index = 0;
    return ForEachSource(*this, [&](CWaveUserSource& source) {
        const auto& [clock, enabled] = clocks[index++];
        source.clockAtAccept = clock;
        source.timeAtAccept = record.Time();
        source.enabled = enabled;
        source.hint = 0;
        return enabled ? EnterDataPointBreakpoints(run, source, run.time) : kStatusOk;
    });
}

int CUserSourceHeader::ACLoad(CThread& run, int flag)
{
    CAcLoadState& ac = run.engine.ac;
    return ForEachSource(*this, [&](CWaveUserSource& source) {
        if (flag == kAcPower) {
            source.power->generatedAC = {};
            ACBranchSourcePower(ac, source.power->generatedAC, source.currentRecord.ac, source.branch, source.plus,
                                source.minus);
            return kStatusOk;
        }
        CComplex value{};
        if (ExcitesInAc(run, &source)) {
            if (source.IsWav()) {
                value.re = WavSourceACValue(run, source);
            } else if (source.unitAc) {
                value.re = 1.0;
            } else {
                const CCurveValue v = UserSourceACValue(run, source);
                value = {v.re, v.im};
            }
        }
        source.presentValue = value.re;
        ACAddRhs(ac, source.branch, value);
        return ACAddIncidence(ac, source.branch, source.plus, source.minus);
    });
}

// ---- services ----

int LoadUserSources(CThread& run)
{
    return LoadFamily(run, run.deviceFamilies[kFamilyUserSource]);
}

int LoadWavSources(CThread& run)
{
    return LoadFamily(run, run.deviceFamilies[kFamilyWavFileSource]);
}

CCurveValue UserSourceACValue(CThread& run, CWaveUserSource& source)
{
    return CurveValueAt(source.curve, run.frequency, source.hint);
}

double WavSourceACValue(CThread& run, CWaveUserSource& source)
{
    return CurveValueAt(source.curve, run.frequency, source.hint).re;
}

int ExpandUserSource(CThread& run, CCirRecord& element)
{
    return ExpandFileSource(run, element, false);
}

int ExpandWavSource(CThread& run, CCirRecord& element)
{
    return ExpandFileSource(run, element, true);
}

void InstallUserSourceExpanders()
{
    SetComponentExpander(kCompUserSource, &ExpandUserSource);
    SetDeviceExpressionCompiler(kFamilyUserSource, &CompileUserEnables);
}

void InstallWavSourceExpanders()
{
    SetComponentExpander(kCompWavSource, &ExpandWavSource);
    SetDeviceExpressionCompiler(kFamilyWavFileSource, &CompileWavEnables);
}
