#include "app/characteristic_circuits.h"

#include "app/component_params.h"
#include "circuit/analysis_session.h"
#include "circuit/circuit_doc.h"
#include "components/comp_kind_table.h"
#include "expr/analysis_kinds.h"
#include "models/laplace_devices.h"
#include "models/library_path.h"
#include "models/model_types.h"
#include "models/usrwav_files.h"
#include "netlist/analysis_limit_kinds.h"
#include "netlist/search_paths.h"
#include "plots/analysis_limits.h"
#include "plots/g2d_doc.h"
#include "platform/presenter.h"
#include "results/curve_lookup.h"
#include "support/number_text.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "text/txt_doc.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace characteristic_circuits {

// Component kinds (rows of the component-kind table) with a characteristic plot.
enum Kind {
    kBattery = 1, kResistor = 2, kInductor = 3, kCapacitor = 4, kDiode = 5, kNpn = 6, kPnp = 7, kPmos = 8,
    kNmos = 9, kISpice = 11, kPulseSource = 13, kUserSource = 16, kSineSource = 17, kOpamp = 19, kIsource = 21,
    kPjfet = 24, kNjfet = 25, kVSpice = 30, kNfi = 35, kNpn4 = 36, kNfv = 37, kPnp4 = 38, kGaAsFet = 48,
    kStim = 117, kFstim = 124, kCore = 123, kDigitalSwitch = 128, kAnalogState = 129,
    kDigitalState = 130,
    kIgbt = 147, kNpnT = 148, kNpn4T = 149, kPnpT = 150, kPnp4T = 151, kNmosT = 152, kPmosT = 153, kWavSource = 154,
};

// The maximum time step of a source's waveform: its time range in this many steps.
constexpr double kSourcePlotSteps = 1000.0;

bool InKinds(int kind, std::initializer_list<int> kinds)
{
    for (int k : kinds)
        if (k == kind)
            return true;
    return false;
}

bool IsBipolar(int kind) { return InKinds(kind, {kNpn, kPnp, kNpn4, kPnp4, kNpnT, kNpn4T, kPnpT, kPnp4T}); }
bool IsLaplaceSource(int kind) { return (kind >= 31 && kind <= 34) || (kind >= 43 && kind <= 46) || (kind >= 131 && kind <= 134); }

std::string KindName(int kind)
{
    const char* name = CompKindInfo(kind).name;
    return name && *name ? name : "component";
}

// The element name of the tested part: its PART, with the kind's letter in front when it does not
// begin with it (a netlist reads the element's kind from its first letter).
std::string ElementName(const CCharacteristicPart& part)
{
    const char* prefix = CompKindInfo(part.kind).prefix;
    const std::string name = part.name.empty() ? std::string(prefix) + "1" : part.name;
    const size_t length = std::strlen(prefix);
    if (length && strncasecmp(name.c_str(), prefix, length) != 0)
        return prefix + name;
    return name;
}

// The text of a parameter of the part's model; "" when the grid shows none or it is not given.
std::string ParamText(const CCharacteristicPart& part, const char* name)
{
    for (const auto& [param, text] : part.modelParams)
        if (strcasecmp(param.c_str(), name) == 0)
            return strcasecmp(text.c_str(), "UNDEFINED") == 0 ? std::string() : text;
    return {};
}

// The number of a text (with the scale suffixes of SPICE numbers); fallback for an empty text or
// one that is no plain number.
double Number(const std::string& text, double fallback)
{
    int error = 0;
    const double value = text.empty() ? fallback : StrToValue(text.c_str(), &error, nullptr, nullptr);
    return error ? fallback : value;
}

// A parameter's number (with the scale suffixes of SPICE numbers); fallback when it is not given or
// is no plain number (an expression of the model's).
double ParamNumber(const CCharacteristicPart& part, const char* name, double fallback)
{
    return Number(ParamText(part, name), fallback);
}

std::string Format(const char* format, double a, double b)
{
    char text[96];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// The element line of the tested part between its nodes, with its model and value.
std::string PartLine(const CCharacteristicPart& part, const std::string& nodes)
{
    std::string line = ElementName(part) + " " + nodes + " " + part.modelName;
    if (!part.value.empty())
        line += " " + part.value;
    return line + "\n";
}

std::string Netlist(const std::string& title, const std::string& elements, const CCharacteristicPart& part)
{
    std::string text = "* " + title + " of " + ElementName(part) + "\n" + part.defines + elements;
    if (!part.modelText.empty())
        text += part.modelText + (part.modelText.back() == '\n' ? "" : "\n");
    return text + ".END\n";
}

CTestPlotRow Row(std::string x, std::string y, std::string xRange, std::string yRange, uint16_t flags)
{
    return {std::move(x), std::move(y), std::move(xRange), std::move(yRange), flags};
}

// A resistor, inductor or capacitor driven by an AC source: its impedance over frequency.
void Passive(const CCharacteristicPart& part, CTestCircuit& circuit)
{
    const std::string name = ElementName(part);
    static constexpr struct {
        int kind;
        const char* source;
        const char* yRange;
    } kSources[] = {
        {kResistor, "V6 1 0 DC 0 AC 1 0 Pulse 0 1 1N .1N .1N 10N 20N\n", "1e6,10M"},
        {kInductor, "I1 0 1 DC 0 AC 1 0 Pulse 0 100U 100N 10N 10N 400N 1U\n", "1e12,0.001"},
        {kCapacitor, "V1 1 0 DC 0 AC 1 0 Pulse 0 1 1N .1N .1N 10N 1U\n", "1e12,0.001"},
    };
    for (const auto& entry : kSources)
        if (entry.kind == part.kind) {
            // A model named without its statement is left out: the part keeps its plain value.
            std::string line = name + " 1 0 ";
            if (!part.modelText.empty())
                line += part.modelName + " ";
            circuit.netlist = Netlist("Impedance vs. F", entry.source + line + part.value + "\n", part);
            circuit.rows = {Row("F", "MAG(Z(" + name + "))", "AutoAlways", entry.yRange, 0)};
        }
    circuit.analysis = kAnalysisAc;
    circuit.acMethod = kSweepLog;
    circuit.operatingPoint = true;
    circuit.fields[0] = "1e11,1e3";
    circuit.fields[1] = "1000";
    circuit.fields[3] = "5";
}

// The time a source's waveform needs to show: two periods of a periodic function, the decays of
// an exponential, twice the last point of a table (1 us for one that repeats forever); never 0.
double SourceTimeRange(const std::string& value)
{
    const CSourceFields fields = ParseSourceValue(value);
    auto p = [&](int i) { return Number(fields.params[static_cast<size_t>(i)], 0.0); };
    double range = 100.0;
    switch (fields.page) {
    case kPagePulse: range = 2.0 * p(6); break;
    case kPageSin: range = p(2) == 0.0 ? 1e-6 : 2.0 / p(2); break;
    case kPageExp: range = 5.0 * p(3) + p(2) + p(4) + 5.0 * p(5); break;
    case kPageSffm: {
        const double low = std::min(p(2), p(4));
        const double high = std::max(p(2), p(4));
        range = low > 0.0 ? 2.0 / low : high > 0.0 ? 2.0 / high : 2.0 / 1e6;
        break;
    }
    case kPageGaussian: range = 2.0 * p(3); break;
    // A noise table's last point is its end time.
    case kPageNoise: range = 2.0 * p(3); break;
    case kPagePwl: {
        std::string upper = fields.table;
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (upper.find("FOREVER") != std::string::npos) {
            range = 1e-6;
            break;
        }
        // The last time-value pair's time: the second number from the end.
        std::vector<std::string> numbers;
        std::string word;
        for (const char c : fields.table + " ") {
            if (std::isspace(static_cast<unsigned char>(c)) || c == ',' || c == '(' || c == ')') {
                int error = 0;
                if (!word.empty() && (StrToValue(word.c_str(), &error, nullptr, nullptr), error == 0))
                    numbers.push_back(word);
                word.clear();
            } else {
                word += c;
            }
        }
        range = numbers.size() >= 2 ? 2.0 * Number(numbers[numbers.size() - 2], 0.5) : 1.0;
        break;
    }
    default: break;
    }
    return range == 0.0 ? 1e-6 : std::fabs(range);
}

// A SPICE source or battery on its own (a current source into 1 ohm): its waveform over time.
void SpiceSource(const CCharacteristicPart& part, CTestCircuit& circuit)
{
    const std::string name = ElementName(part);
    const bool current = part.kind == kISpice || part.kind == kIsource;
    circuit.analysis = kAnalysisTransient;
    circuit.netlist = Netlist(current ? "Current vs. Time" : "Voltage vs. Time",
                              name + (current ? " 0 1 " : " 1 0 ") + part.value + "\n" + (current ? "R1 1 0 1\n" : ""),
                              part);
    const double range = SourceTimeRange(part.value);
    circuit.fields[0] = Format("%g", range, 0.0);
    circuit.fields[1] = Format("%g", range / kSourcePlotSteps, 0.0);
    circuit.rows = {Row("T", (current ? "I(" : "V(") + name + ")", circuit.fields[0], "2.5", kRowDisplayA | kRowDisplayB)};
}

// A parameter of the part's model as a term of a source's waveform: its number, or the expression
// it is given as (in braces, so that the section's .DEFINE and .PARAM symbols take part); the
// parameter's default when the grid leaves it undefined.
struct CTerm {
    bool number = true;
    double value = 0.0;
    std::string text;
};

double ParamDefault(int type, const char* name)
{
    const ModelTypeEntry& entry = ModelTypeTable[type];
    for (int i = 0; entry.params && i < entry.paramCount; ++i)
        if (strcasecmp(entry.params[i].name, name) == 0)
            return entry.params[i].defaultN;
    return 0.0;
}

CTerm ModelTerm(const CCharacteristicPart& part, int type, const char* name)
{
    CTerm term;
    std::string text = ParamText(part, name);
    const size_t first = text.find_first_not_of(" \t");
    text = first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(" \t") - first + 1);
    if (text.size() >= 2 && text.front() == '{' && text.back() == '}')
        text = text.substr(1, text.size() - 2);
    if (text.empty()) {
        term.value = ParamDefault(type, name);
        return term;
    }
    int error = 0;
    term.value = StrToValue(text.c_str(), &error, nullptr, nullptr);
    if (error) {
        term.number = false;
        term.text = text;
    }
    return term;
}

std::string NumberText(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

// One field of a waveform: a - b (b null: a alone) times factor, as a number when both are numbers,
// else as an expression in braces.
std::string TermText(const CTerm& a, const CTerm* b = nullptr, double factor = 1.0)
{
    if (a.number && (!b || b->number))
        return NumberText((a.value - (b ? b->value : 0.0)) * factor);
    auto text = [](const CTerm& t) { return t.number ? NumberText(t.value) : "(" + t.text + ")"; };
    std::string expression = text(a);
    if (b)
        expression += "-" + text(*b);
    if (factor != 1.0)
        expression = "(" + expression + ")*" + NumberText(factor);
    return "{" + expression + "}";
}

// The time range of a source's plot as the range fields take it, with its maximum step.
void SourceTimeFields(double range, CTestCircuit& circuit)
{
    circuit.fields[0] = Format("%g", range, 0.0);
    circuit.fields[1] = Format("%g", range / kSourcePlotSteps, 0.0);
}

// The pulse source on its own: its model's waveform over two periods. The corners P1 to P4 of the
// model become the delay, rise, width and fall of the equal PULSE waveform of a voltage source.
void PulseSource(const CCharacteristicPart& part, CTestCircuit& circuit)
{
    const std::string name = ElementName(part);
    CTerm p[5];
    for (int i = 0; i < 5; ++i)
        p[i] = ModelTerm(part, kModelPulse, ("P" + std::to_string(i + 1)).c_str());
    const CTerm zero = ModelTerm(part, kModelPulse, "VZERO");
    const CTerm one = ModelTerm(part, kModelPulse, "VONE");
    // A width below 0 (P3 before P2) is none.
    std::string width = TermText(p[2], &p[1]);
    if (p[2].number && p[1].number && p[2].value < p[1].value)
        width = "0";
    const std::string waveform = "PULSE(" + TermText(zero) + " " + TermText(one) + " " + TermText(p[0]) + " " +
                                 TermText(p[1], &p[0]) + " " + TermText(p[3], &p[2]) + " " + width + " " +
                                 TermText(p[4]) + ")";
    circuit.analysis = kAnalysisTransient;
    circuit.netlist = Netlist("Voltage vs. Time", name + " 1 0 DC " + TermText(zero) + " " + waveform + "\n", part);
    const double period = p[4].number ? p[4].value : 0.0;
    SourceTimeFields(period == 0.0 ? 1e-6 : std::fabs(2.0 * period), circuit);
    circuit.rows = {Row("T", "V(" + name + ")", circuit.fields[0], "8,-2", kRowDisplayA | kRowDisplayB)};
}

// The sine source on its own: DC + A sin(2 pi F t + PH), its amplitude falling with the time
// constant TAU, over two periods. The model's phase is in radians, the SIN waveform's in degrees.
void SineSource(const CCharacteristicPart& part, CTestCircuit& circuit, std::string& why)
{
    const std::string name = ElementName(part);
    const CTerm f = ModelTerm(part, kModelSine, "F");
    const CTerm tau = ModelTerm(part, kModelSine, "TAU");
    const CTerm rp = ModelTerm(part, kModelSine, "RP");
    if (!(tau.number && tau.value == 0.0) && !(rp.number && rp.value == 0.0)) {
        why = "The plot of a sine source whose decay repeats (RP and TAU given) is not available.";
        return;
    }
    std::string damping = "0";
    if (!tau.number)
        damping = "{1/(" + tau.text + ")}";
    else if (tau.value != 0.0)
        damping = NumberText(1.0 / tau.value);
    const std::string waveform = "SIN(" + TermText(ModelTerm(part, kModelSine, "DC")) + " " +
                                 TermText(ModelTerm(part, kModelSine, "A")) + " " + TermText(f) + " 0 " + damping + " " +
                                 TermText(ModelTerm(part, kModelSine, "PH"), nullptr, 180.0 / 3.14159265358979323846) + ")";
    circuit.analysis = kAnalysisTransient;
    circuit.netlist = Netlist("Voltage vs. Time", name + " 1 0 " + waveform + "\n", part);
    const double frequency = f.number ? f.value : 0.0;
    SourceTimeFields(frequency == 0.0 ? 1.0 : std::fabs(2.0 / frequency), circuit);
    circuit.rows = {Row("T", "V(" + name + ")", circuit.fields[0], "1,-1", kRowDisplayA | kRowDisplayB)};
}

// The value of the part's attribute of the name (any case); "" when it has none.
std::string AttributeText(const CCharacteristicPart& part, const char* name)
{
    for (const auto& [attr, value] : part.attributes)
        if (strcasecmp(attr.c_str(), name) == 0)
            return TrimmedCopy(value);
    return "";
}

// A file source (User source, WAV File Source) on its own: its curve, read from its FILE where the
// run finds it (beside the circuit file, then in the data folders, any case; a user file without an
// extension gets ".USR"), over the time it plays (a WAV file REPEAT times). A file that is not
// found or cannot be read gives why, and no plot.
void FileSource(const CCharacteristicPart& part, CTestCircuit& circuit, std::string& why)
{
    const bool wav = part.kind == kWavSource;
    std::string file = KeepQuotedText(AttributeText(part, "FILE").c_str());
    if (file.empty()) {
        why = "The source names no FILE to plot.";
        return;
    }
    if (!wav && !std::filesystem::path(file).has_extension())
        file += ".USR";
    // Where the run finds it: beside the circuit, then in the data folders (any case).
    std::string found;
    const bool located = FindFileInPaths(found, file.c_str(), kPathKindData,
                                         part.folder.empty() ? nullptr : part.folder.c_str(), nullptr) == kStatusOk;
    std::filesystem::path path(found);
    if (!located && path.is_relative() && !part.folder.empty())
        path = std::filesystem::path(part.folder) / file;
    const std::string expression = KeepQuotedText(AttributeText(part, "EXPRESSION").c_str());
    int error = 0;
    const std::string channelText = AttributeText(part, "CHANNEL");
    const std::string scaleText = AttributeText(part, "SCALE");
    const std::string repeatText = AttributeText(part, "REPEAT");
    const double channel = channelText.empty() ? 0.0 : StrToValue(channelText.c_str(), &error, nullptr, nullptr);
    const double scale = scaleText.empty() ? 1.0 : StrToValue(scaleText.c_str(), &error, nullptr, nullptr);
    const double repeat = repeatText.empty() ? 1.0 : StrToValue(repeatText.c_str(), &error, nullptr, nullptr);
    if (error) {
        why = "The CHANNEL, SCALE or REPEAT of the source is not a number.";
        return;
    }
    CSourceCurve curve;
    CWavFormat format;
    std::string reason;
    if (!located) {
        why = "The file " + path.string() + " cannot be read: it is neither beside the circuit nor in the data folders.";
        return;
    }
    if (!ReadSourceCurveFile(path.string(), wav ? std::string() : expression, static_cast<int>(std::lround(channel)),
                             scale > 0.0 ? scale : 1.0, curve, &format, reason)) {
        why = "The file " + path.string() + " cannot be read: " + reason;
        return;
    }
    if (curve.Count() == 0) {
        why = "The file " + path.string() + " holds no point to plot.";
        return;
    }
    // A file source is a V line.
    std::string name = part.name.empty() ? std::string("V1") : part.name;
    if (std::toupper(static_cast<unsigned char>(name[0])) != 'V')
        name = "V" + name;
    std::string line = name + " 1 0 " + (wav ? "WAV" : "USER") + " FILE=\"" + path.string() + "\"";
    if (!wav && !expression.empty())
        line += " EXPRESSION=\"" + expression + "\"";
    if (wav && !channelText.empty())
        line += " CHANNEL=" + channelText;
    if (wav && !scaleText.empty())
        line += " SCALE=" + scaleText;
    if (!repeatText.empty())
        line += " REPEAT=" + repeatText;
    circuit.analysis = kAnalysisTransient;
    CCharacteristicPart alone = part;
    alone.modelText.clear();
    circuit.netlist = Netlist("Voltage vs. Time", line + "\n", alone);
    const double plays = wav ? std::max(1.0, std::round(repeat)) : 1.0;
    const double range = plays * curve.x.back();
    circuit.fields[0] = Format("%g", range > 0.0 ? range : 1e-3, 0.0);
    circuit.fields[1] = "(" + circuit.fields[0] + ")/1000";
    circuit.rows = {Row("T", "V(" + name + ")", circuit.fields[0], "8,-2", kRowDisplayA | kRowDisplayB)};
}

// An NFV or NFI function source on its own (the current source into 1 ohm, its current plotted):
// its value over the Time Range of the circuit's own transient analysis (3 us when it has none).
void FunctionSource(const CCharacteristicPart& part, CTestCircuit& circuit)
{
    const std::string name = ElementName(part);
    const bool current = part.kind == kNfi;
    std::string value = part.value;
    if (value.size() < 2 || value.front() != '{' || value.back() != '}')
        value = "{" + value + "}";
    circuit.analysis = kAnalysisTransient;
    circuit.netlist = Netlist("Plot", name + (current ? " 0 1" : " 1 0") + " VALUE=" + value + "\n" + (current ? "R1 1 0 1\n" : ""),
                              part);
    circuit.fields[0] = part.timeRange.empty() ? "3u" : part.timeRange;
    circuit.fields[1] = "(" + circuit.fields[0] + ")/1000";
    circuit.rows = {Row("T", (current ? "I(" : "V(") + name + ")", "3u", "8,-2", kRowDisplayA | kRowDisplayB)};
}

// The op-amp's open-loop gain over frequency: a unit AC source into its plus input, its minus input
// grounded, its supplies at +15 V and -15 V, its output alone.
void Opamp(const CCharacteristicPart& part, CTestCircuit& circuit)
{
    circuit.analysis = kAnalysisAc;
    circuit.netlist = Netlist("Bode Plot",
                              "VPULSE in 0 DC 0 AC 1 PULSE(0 10 1U 10N 10N 3.99U 10U)\nV4 vcc 0 DC 15\nV5 0 vee DC 15\n" +
                                  PartLine(part, "in 0 vee out vcc"),
                              part);
    circuit.fields[0] = "1E9,.1";
    circuit.fields[3] = "2";
    circuit.rows = {Row("F", "db(V(out))", "1e+009,.1", "150,-100", kRowDisplayB)};
}

// The quantity a Laplace, frequency-table or z-domain source controls and is controlled by, by its
// place in its group of four (IofV, IofI, VofV, VofI).
struct CControlForm {
    bool currentOutput = false;
    bool currentInput = false;
    bool zDomain = false;
    bool table = false;
};

CControlForm ControlForm(int kind)
{
    const int base = kind >= 131 ? 131 : kind >= 43 ? 43 : 31;
    const int form = kind - base;
    return {form == 0 || form == 1, form == 1 || form == 3, base == 131, base == 43};
}

// The number of an attribute's text of the part (with the section's symbols, the scale suffixes of
// SPICE numbers); fallback when it is empty or does not read.
double AttributeNumber(const CCharacteristicPart& part, const char* name, double fallback)
{
    std::string text = AttributeText(part, name);
    if (text.size() >= 2 && text.front() == '{' && text.back() == '}')
        text = TrimmedCopy(text.substr(1, text.size() - 2));
    return Number(text, fallback);
}

// A Laplace (LF), frequency-table (LT) or z-domain (ZLF) source driven by a step into IN: its Bode
// plot (the output's magnitude in dB and its phase, AC) or its step response (the input and the
// output, transient). The voltage-controlled forms take the step as a voltage, the current-controlled
// ones as the current of a source; a current output drives 1 ohm and its current is plotted. A z-domain source is its function of Z = EXP(S/(CLOCK FREQUENCY)): one clock period of
// delay for every 1/Z. The step of a z-domain source lasts half of a 1 ms period, of the others half
// of a 1 us period.
void LaplaceSource(const CCharacteristicPart& part, int choice, CTestCircuit& circuit, std::string& why)
{
    const CControlForm form = ControlForm(part.kind);
    // The element is an E or G line (the only letters that take a LAPLACE or FREQ form), its name the
    // PART with that letter in front when it starts with another.
    const char letter = form.currentOutput ? 'G' : 'E';
    std::string name = part.name.empty() ? std::string(1, letter) + "1" : part.name;
    if (std::toupper(static_cast<unsigned char>(name[0])) != letter)
        name = std::string(1, letter) + name;
    const char* attribute = form.zDomain ? "ZEXP" : form.table ? "FREQ" : "LAPLACE";
    std::string transfer = AttributeText(part, attribute);
    if (transfer.empty())
        transfer = TrimmedCopy(part.value);
    if (transfer.size() >= 2 && transfer.front() == '{' && transfer.back() == '}')
        transfer = TrimmedCopy(transfer.substr(1, transfer.size() - 2));
    if (transfer.empty()) {
        why = std::string("The part has no ") + attribute + (form.table ? " table" : " transfer function") + " to plot.";
        return;
    }
    if (form.zDomain) {
        const std::string clock = AttributeText(part, "CLOCK FREQUENCY");
        if (clock.empty()) {
            why = "Missing value for 'CLOCK FREQUENCY'.";
            return;
        }
        transfer = SubstituteZ(transfer, clock);
    }
    const std::string input = form.currentInput ? "I(IN)" : "V(IN)";
    const std::string step = form.zDomain ? "PULSE(0 1 0 1e-05 1e-05 0.00051 0.001)" : "PULSE(0 1 1e-07 0 0 4e-07 1e-06)";
    // A current input flows through a 0 V source, whose current the source under test follows.
    std::string elements = form.currentInput ? "IN 0 IN DC 0 AC 1 " + step + "\nV_IN IN 0 0\n"
                                             : "VPULSE IN 0 DC 0 AC 1 " + step + "\n";
    const std::string control = form.currentInput ? "I(V_IN)" : "V(IN)";
    elements += name + (form.currentOutput ? " 0 OUT" : " OUT 0");
    if (form.table)
        elements += " FREQ {" + control + "} = " + AttributeText(part, "KEYWORD") + " " + transfer + "\n";
    else
        elements += " LAPLACE {" + control + "} = {" + transfer + "}\n";
    if (form.currentOutput)
        elements += "R1 OUT 0 1\n";
    const std::string output = form.currentOutput ? "I(" + name + ")" : "V(OUT)";
    const uint16_t linear = form.zDomain ? kRowDisplayA | kRowDisplayB : kRowDisplayB;
    if (choice == 0) {
        // The frequency grid of the source's transform: its NUMBER_OF_DATAPOINTS points, half of
        // 1/TMAX_FOR_CONVOLUTION apart (TMAX_FOR_CONVOLUTION: else the circuit's own transient Time
        // Range, else 1 us).
        const double points = std::clamp(std::trunc(AttributeNumber(part, "NUMBER_OF_DATAPOINTS", 8192.0)), 1.0, 1048576.0);
        double span = AttributeNumber(part, "TMAX_FOR_CONVOLUTION", 0.0);
        if (!(span > 0.0))
            span = Number(part.timeRange, 0.0);
        if (!(span > 0.0))
            span = 1e-6;
        circuit.analysis = kAnalysisAc;
        circuit.netlist = Netlist("Bode", elements, part);
        circuit.acMethod = form.zDomain ? kSweepLinear : kSweepLog;
        circuit.fields[0] = Format("%g,%g", points * 0.5 / span, 1e-9);
        circuit.fields[1] = Format("%.0f", points, 0.0);
        circuit.fields[3] = "1";
        circuit.dataPoints = true;
        circuit.rows = {Row("F", "dB(" + output + ")", "1000000000,1000", "20,-80", linear),
                        Row("F", "PH(" + output + ")", "1000000000,1000", "-0.0007453668817816723,-200", linear)};
        return;
    }
    circuit.analysis = kAnalysisTransient;
    circuit.netlist = Netlist("Step Response", elements, part);
    circuit.fields[0] = form.zDomain ? "2m" : "1u";
    circuit.fields[1] = form.zDomain ? "2u" : "0";
    circuit.fields[2] = "512";
    const std::string range = form.zDomain ? "2m" : "1e-6";
    circuit.rows = {Row("T", input, range, "3,-2", kRowDisplayA | kRowDisplayB),
                    Row("T", output, range, "3,-2", kRowDisplayA | kRowDisplayB)};
}

// The body of the last ".define NAME" of the statements (any case), its "+" lines joined; false
// when none defines the name.
bool DefineBody(const std::string& statements, const std::string& name, std::string* body)
{
    bool found = false;
    bool inside = false;
    std::string text;
    for (size_t start = 0; start < statements.size();) {
        size_t end = statements.find('\n', start);
        if (end == std::string::npos)
            end = statements.size();
        std::string line = TrimmedCopy(statements.substr(start, end - start));
        start = end + 1;
        if (!line.empty() && line[0] == '+') {
            if (inside)
                text += " " + TrimmedCopy(line.substr(1));
            continue;
        }
        if (inside) {
            *body = TrimmedCopy(text);
            found = true;
        }
        inside = false;
        if (strncasecmp(line.c_str(), ".define", 7) != 0 || line.size() < 8 || !std::isspace(static_cast<unsigned char>(line[7])))
            continue;
        const std::string rest = TrimmedCopy(line.substr(7));
        const size_t blank = rest.find_first_of(" \t");
        if (strcasecmp(rest.substr(0, blank).c_str(), name.c_str()) != 0)
            continue;
        inside = true;
        text = blank == std::string::npos ? std::string() : rest.substr(blank);
    }
    if (inside) {
        *body = TrimmedCopy(text);
        found = true;
    }
    return found;
}

// A digital stimulus (STIM, FSTIM, DIGITAL SWITCH, DIGITAL STATE) on its own, its outputs on the
// nodes 1, 2 ...: the state of every output over the circuit's own transient Time Range (10 us
// without one), one logic curve each. A switch and a fixed state are one-bit stimuli of their STATE
// or VALUE from time 0.
void DigitalSource(const CCharacteristicPart& part, CTestCircuit& circuit, std::string& why)
{
    const int pins = std::max(1, part.pinCount);
    std::string name = part.name.empty() ? std::string("U1") : part.name;
    if (std::toupper(static_cast<unsigned char>(name[0])) != 'U')
        name = "U" + name;
    std::string nodes;
    for (int pin = 1; pin <= pins; ++pin)
        nodes += " " + std::to_string(pin);
    const std::string io = part.modelName.empty() ? AttributeText(part, "I/O MODEL") : part.modelName;
    std::string settings;
    if (const std::string level = AttributeText(part, "IO_LEVEL"); !level.empty())
        settings += " IO_LEVEL=" + level;
    std::string line;
    if (part.kind == kFstim) {
        std::string file = KeepQuotedText(AttributeText(part, "FILE").c_str());
        if (file.empty()) {
            why = "The stimulus names no FILE to plot.";
            return;
        }
        std::string found;
        if (FindFileInPaths(found, file.c_str(), kPathKindData, part.folder.empty() ? nullptr : part.folder.c_str(),
                            nullptr) == kStatusOk)
            file = found;
        else if (std::filesystem::path(file).is_relative() && !part.folder.empty())
            file = (std::filesystem::path(part.folder) / file).string();
        line = name + " FSTIM(" + std::to_string(pins) + ") $G_DPWR $G_DGND" + nodes + " " + io + " FILE=" + file + settings;
        if (const std::string names = AttributeText(part, "SIGNAMES"); !names.empty())
            line += " SIGNAMES=" + names;
        line += "\n";
    } else {
        std::string format = "1";
        std::string program;
        if (part.kind == kStim) {
            format = AttributeText(part, "FORMAT");
            if (format.empty())
                format = std::string(static_cast<size_t>(pins), '1');
            program = AttributeText(part, "COMMAND");
            if (program.size() >= 2 && program.front() == '{' && program.back() == '}')
                program = TrimmedCopy(program.substr(1, program.size() - 2));
            if (program.empty()) {
                why = "The stimulus has no COMMAND to plot.";
                return;
            }
            // A COMMAND of one word names the .define that holds the stimulus.
            if (program.find_first_of(" \t+-(){}*/\\") == std::string::npos) {
                std::string body;
                if (!(DefineBody(part.stimulusDefine, program, &body) || DefineBody(part.defines, program, &body)) ||
                    body.empty()) {
                    why = "The stimulus COMMAND names " + program + ", which no .define of the circuit gives.";
                    return;
                }
                program = body;
            }
            if (const std::string step = AttributeText(part, "TIMESTEP"); !step.empty() && Number(step, 0.0) != 0.0)
                settings += " TIMESTEP=" + step;
        } else {
            const std::string state = AttributeText(part, part.kind == kDigitalSwitch ? "STATE" : "VALUE");
            program = "0 " + (state.empty() ? std::string("0") : state);
        }
        // The width is what the format's digits hold (1 a binary, 3 an octal, 4 a hexadecimal digit).
        int width = 0;
        for (const char c : format)
            width = width < 0 ? width : (c == '1' || c == '3' || c == '4') ? width + (c - '0') : -1;
        line = name + " STIM(" + std::to_string(width) + "," + format + ") $G_DPWR $G_DGND" + nodes + " " + io + settings +
               "\n+ " + program + "\n";
    }
    circuit.analysis = kAnalysisTransient;
    circuit.netlist = Netlist("State vs. Time", line, part);
    circuit.fields[0] = part.timeRange.empty() ? "10u" : part.timeRange;
    circuit.fields[1] = part.timeStep.empty() ? "(" + circuit.fields[0] + ")/1000" : part.timeStep;
    circuit.operatingPoint = part.operatingPoint;
    for (int pin = 1; pin <= pins; ++pin)
        circuit.rows.push_back(Row("T", "D(" + std::to_string(pin) + ")", "200n", "NA", kRowDisplayA | kRowDisplayB));
}

void Diode(const CCharacteristicPart& part, int choice, CTestCircuit& circuit, std::string& why)
{
    const std::string name = ElementName(part);
    circuit.analysis = kAnalysisDc;
    circuit.netlist = Netlist("If vs. Vf", "V1 1 0 DC 10\n" + PartLine(part, "1 0"), part);
    circuit.fields[kDcName1] = "V1";
    if (choice == 0) {
        circuit.fields[kDcRange1] = ".9,.4,.001";
    } else {
        // The reverse sweep runs from 0.3 V past the breakdown voltage to just short of it, less
        // the drop of the breakdown current on RS.
        if (ParamText(part, "BV").empty()) {
            why = "The Ir vs. Vr plot needs the breakdown voltage BV of the model.";
            return;
        }
        const double bv = std::trunc(ParamNumber(part, "BV", 0.0) * 10.0) / 10.0;
        const double ibv = ParamNumber(part, "IBV", 1e-3);
        const double rs = ParamNumber(part, "RS", 0.0);
        circuit.fields[kDcRange1] = Format("%g,%g,.001", -(bv + 0.3), 2.0 * rs * ibv + 0.2 - bv);
    }
    circuit.dcMethod[0] = kSweepLinear;
    circuit.dcMethod[1] = kSweepNone;
    circuit.rows = {Row("V(" + name + ")", "I(" + name + ")", "2", "8.41659,5.08914e-006",
                        choice == 0 ? kRowDisplayA : kRowDisplayA | kRowDisplayB)};
}

bool IsThermal(int kind) { return InKinds(kind, {kNpnT, kNpn4T, kPnpT, kPnp4T, kNmosT, kPmosT}); }

// A thermal transistor's thermal pin is held at 27 by the battery V3 (of either polarity); its
// node comes after the electrical pins (and the grounded substrate of a 4-terminal one), in
// brackets: a further node of an element line that is no number.
constexpr const char* kThermalNode = " [t]";
constexpr const char* kThermalBattery = "V3 t 0 27\n";

void Bipolar(const CCharacteristicPart& part, int choice, CTestCircuit& circuit)
{
    const std::string name = ElementName(part);
    const bool n = InKinds(part.kind, {kNpn, kNpn4, kNpnT, kNpn4T});
    const bool thermal = IsThermal(part.kind);
    // A 4-terminal transistor's substrate goes to ground.
    std::string pins = InKinds(part.kind, {kNpn4, kPnp4, kNpn4T, kPnp4T}) ? " 0" : "";
    if (thermal)
        pins += kThermalNode;
    const std::string held = thermal ? kThermalBattery : "";
    circuit.fields[kDcTemperature] = "27";
    switch (choice) {
    case 0:
        circuit.analysis = kAnalysisDc;
        circuit.netlist = Netlist("Ic vs. Vce", "VCC c 0 DC 10\nIB 0 b DC 1MA\n" + held + PartLine(part, "c b 0" + pins), part);
        circuit.fields[kDcName1] = "VCC";
        circuit.fields[kDcRange1] = n ? "5v,0,1" : "-5v,0,-1";
        circuit.fields[kDcName2] = "IB";
        circuit.fields[kDcRange2] = n ? "5ma,0,.5ma" : "-5ma,0,-.5ma";
        circuit.dcMethod[0] = 0;
        circuit.dcMethod[1] = kSweepLinear;
        circuit.title += " $DCSource2";
        circuit.rows = {Row("Vce(" + name + ")", "Ic(" + name + ")", n ? "5,.01" : "-5,-.01", n ? "200ma" : "-150M,50M",
                            kRowDisplayA | kRowDisplayB)};
        break;
    case 1:
        // The base current is swept by decades at a fixed collector-emitter voltage of 5 V.
        circuit.analysis = kAnalysisDc;
        circuit.netlist = Netlist("DC Current Gain",
                                  std::string(n ? "V1 c 0 DC 5\nI1 0 b DC 1m\n" : "V1 0 c DC 5\nI1 b 0 DC 1m\n") + held +
                                      PartLine(part, "c b 0" + pins),
                                  part);
        circuit.fields[kDcName1] = "I1";
        circuit.fields[kDcRange1] = "100m,1u,1.2";
        circuit.dcMethod[0] = kSweepLog;
        circuit.dcMethod[1] = kSweepNone;
        circuit.rows = {Row(n ? "IC(" + name + ")" : "ABS(IC(" + name + "))", "IC(" + name + ")/IB(" + name + ")",
                            n ? ".1,1e-6" : "100m,2u", n ? "100,1" : "250,25", 0)};
        break;
    case 2:
        // The collector current IC swept by decades, the base driven with a tenth of it (the
        // function source G1): the collector-emitter voltage in saturation.
        circuit.analysis = kAnalysisDc;
        circuit.netlist = Netlist("Vce Saturation Voltage",
                                  std::string(n ? "IC 0 c DC 1MA\nG1 0 b VALUE={I(IC)/10}\n"
                                                : "IC c 0 DC 1MA\nG1 b 0 VALUE={I(IC)/10}\n") +
                                      held + PartLine(part, "c b 0" + pins),
                                  part);
        circuit.fields[kDcName1] = "IC";
        circuit.fields[kDcRange1] = "1,1m,1.1";
        circuit.dcMethod[0] = kSweepLog;
        circuit.dcMethod[1] = kSweepNone;
        circuit.rows = {Row(n ? "ic(" + name + ")" : "abs(ic(" + name + "))", n ? "Vce(" + name + ")" : "Vec(" + name + ")",
                            n ? "90,1m" : "1000m,10m", n ? "2.5" : "500m,0", kRowDisplayB)};
        break;
    default:
        circuit.analysis = kAnalysisAc;
        circuit.netlist = Netlist("Beta vs. Frequency",
                                  std::string(n ? "V1 c 0 DC 10\nIB 0 b DC 1m AC 1\n" : "V1 c 0 DC -10\nIB 0 b DC -1m AC 1\n") +
                                      held + PartLine(part, "c b 0" + pins),
                                  part);
        circuit.fields[kDcTemperature] = "";
        circuit.fields[0] = "1E9,1e3";
        circuit.fields[3] = "1";
        circuit.rows = {Row("F", "db(IC(" + name + ")/IB(" + name + "))", "1E9,1e3", "60,-40", kRowDisplayB)};
        break;
    }
}

// The magnetic core's B-H loop: the sine source V1 (1 V at 1 Hz, its source resistance RS of
// 0.1 mohm as a resistor of its own) drives the winding L1 (one turn, starting at 1 A) through R1
// of 0.2 ohm, and the core (a copy of the K part on L1 alone) is swept through one and a half
// periods: H(L1) in oersted against B(L1) in gauss.
void Core(const CCharacteristicPart& part, CTestCircuit& circuit)
{
    std::string coupling = AttributeText(part, "COUPLING");
    coupling = coupling.substr(0, coupling.find_first_of(" \t,"));
    if (coupling.empty())
        coupling = "1";
    circuit.analysis = kAnalysisTransient;
    circuit.netlist = Netlist("BH",
                              "V1 s 0 SIN(0 1 1 0 0 0)\nRS_V1 s a 0.0001\nR1 a b .2\nL1 b 0 1 IC=1\n" + ElementName(part) +
                                  " L1 " + coupling + " " + part.modelName + "\n",
                              part);
    circuit.fields[0] = "1.5";
    circuit.fields[1] = "1";
    circuit.rows = {Row("H(L1)", "B(L1)", "4,-6", "8000,-12000", kRowDisplayA | kRowDisplayB)};
}

void FieldEffect(const CCharacteristicPart& part, CTestCircuit& circuit)
{
    const std::string name = ElementName(part);
    circuit.analysis = kAnalysisDc;
    circuit.dcMethod[0] = 0;
    circuit.dcMethod[1] = kSweepLinear;
    circuit.fields[kDcName1] = "VDD";
    circuit.fields[kDcName2] = "VGS";
    if (part.kind == kNjfet || part.kind == kPjfet || part.kind == kGaAsFet) {
        const bool n = part.kind != kPjfet;
        circuit.netlist = Netlist("Vds vs. Id",
                                  std::string(n ? "VGS g 0 DC 0\nVDD d 0 DC 10\n" : "VGS g 0 DC 0\nVDD d 0 DC -10\n") +
                                      PartLine(part, "d g 0"),
                                  part);
        const bool gaas = part.kind == kGaAsFet;
        circuit.fields[kDcRange1] = gaas ? "10,0,1" : n ? "10,0,.1" : "-20,0,-.1";
        circuit.fields[kDcRange2] = n ? "-2,0,-0.5" : "2,0,.5";
        circuit.rows = {Row("VDS(" + name + ")", "ID(" + name + ")", n ? "10" : "-15,0", n ? ".05" : "-5m",
                            kRowDisplayA | kRowDisplayB)};
        return;
    }
    // A thermal MOSFET's thermal pin is a node of its own, which the model's thermal network holds.
    const bool n = part.kind == kNmos || part.kind == kNmosT;
    circuit.netlist = Netlist("Vds vs. Id",
                              std::string(n ? "VGS g 0 DC 1\nVDD d 0 DC 10\n" : "VGS g 0 DC 1\nVDD d 0 DC -10\n") +
                                  PartLine(part, std::string("d g 0 0") + (IsThermal(part.kind) ? kThermalNode : "")),
                              part);
    // The BSIM levels (8 and up) are short-channel models: 3 V ranges.
    const double level = ParamNumber(part, "LEVEL", 1.0);
    const bool bsim = level >= 8;
    circuit.fields[kDcRange1] = bsim ? (n ? "3v,0,.1" : "-3v,0,-.1") : (n ? "20,0,.1" : "-20,0,-.1");
    circuit.fields[kDcRange2] = bsim ? (n ? "3,1,.25" : "-3,1,-.25") : (n ? "8,0,1" : "-8,0,-1");
    circuit.rows = {Row("VDS(" + name + ")", "ID(" + name + ")", n ? "20" : "-20,0", n ? "20" : "-20,0",
                        kRowDisplayA | kRowDisplayB)};
}

void Igbt(const CCharacteristicPart& part, CTestCircuit& circuit)
{
    const std::string name = ElementName(part);
    circuit.analysis = kAnalysisDc;
    circuit.netlist = Netlist("Ic vs. Vce", "VDD c 0 DC 300\nVG g 0 DC 0\n" + PartLine(part, "c g 0"), part);
    circuit.fields[kDcName1] = "VDD";
    circuit.fields[kDcRange1] = "25,0,.1";
    circuit.fields[kDcName2] = "VG";
    circuit.fields[kDcRange2] = "20,4,2";
    circuit.dcMethod[0] = kSweepLinear;
    circuit.dcMethod[1] = kSweepLinear;
    circuit.rows = {Row("VCE(" + name + ")", "IC(" + name + ")", "AutoAlways", "80,0", kRowDisplayA | kRowDisplayB)};
}

// Messages of the run collected for the plot pane instead of being shown.
class CCollectedMessages : public CBatchReportSink {
public:
    explicit CCollectedMessages(std::string& texts) : texts_(texts), previous_(SetBatchReportSink(this)) {}
    ~CCollectedMessages() override { SetBatchReportSink(previous_); }
    CCollectedMessages(const CCollectedMessages&) = delete;
    CCollectedMessages& operator=(const CCollectedMessages&) = delete;
    void LogMessage(CWnd*, const char*, const char* text) override
    {
        std::string line = text ? text : "";
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (line.empty())
            return;
        // A text composed at run time keeps its severity mark inside the message.
        for (const char* mark : {": #E", ": #W", ": %E", ": %W"})
            for (size_t at = line.find(mark); at != std::string::npos; at = line.find(mark, at))
                line.erase(at + 2, 2);
        if (!texts_.empty())
            texts_ += "\n";
        texts_ += line;
    }

private:
    std::string& texts_;
    CBatchReportSink* previous_;
};

} // namespace characteristic_circuits

using namespace characteristic_circuits;

std::vector<std::string> CharacteristicPlotChoices(int kind)
{
    if (InKinds(kind, {kBattery, kPulseSource, kUserSource, kSineSource, kVSpice, kAnalogState, kWavSource}))
        return {"Voltage vs. Time"};
    if (InKinds(kind, {kResistor, kInductor, kCapacitor}))
        return {"Impedance vs. F"};
    if (kind == kDiode)
        return {"If vs. Vf", "Ir vs. Vr"};
    if (IsBipolar(kind))
        return {"Ic vs. Vce", "DC Current Gain", "Vce Saturation Voltage", "Beta vs. Frequency"};
    if (InKinds(kind, {kPmos, kNmos, kPjfet, kNjfet, kGaAsFet, kNmosT, kPmosT}))
        return {"Vds vs. Id"};
    if (InKinds(kind, {kISpice, kIsource}))
        return {"Current vs. Time"};
    if (kind == kOpamp)
        return {"Bode Plot"};
    if (IsLaplaceSource(kind))
        return {"Bode", "Step Response"};
    if (InKinds(kind, {kNfi, kNfv}))
        return {"Plot"};
    if (InKinds(kind, {kStim, kFstim, kDigitalSwitch, kDigitalState}))
        return {"State vs. Time"};
    if (kind == kCore)
        return {"BH"};
    if (kind == kIgbt)
        return {"Ic vs. Vce"};
    return {};
}

std::string BuildTestCircuit(const CCharacteristicPart& part, int choice, CTestCircuit& circuit)
{
    circuit = CTestCircuit{};
    const std::vector<std::string> choices = CharacteristicPlotChoices(part.kind);
    if (choices.empty())
        return "Parts of the kind " + KindName(part.kind) + " have no characteristic plot.";
    if (choice < 0 || choice >= static_cast<int>(choices.size()))
        choice = 0;
    circuit.title = choices[static_cast<size_t>(choice)];
    if (InKinds(part.kind, {kBattery, kISpice, kIsource, kVSpice})) {
        if (part.value.empty())
            return "The part has no value to plot.";
        SpiceSource(part, circuit);
        return "";
    }
    if (InKinds(part.kind, {kResistor, kInductor, kCapacitor})) {
        if (part.value.empty())
            return "The part has no value to plot.";
        Passive(part, circuit);
        circuit.title = "Impedance vs. Frequency";
        return "";
    }
    if (IsLaplaceSource(part.kind)) {
        std::string why;
        LaplaceSource(part, choice, circuit, why);
        if (!why.empty())
            circuit = CTestCircuit{};
        return why;
    }
    if (InKinds(part.kind, {kUserSource, kWavSource})) {
        std::string why;
        FileSource(part, circuit, why);
        if (!why.empty())
            circuit = CTestCircuit{};
        return why;
    }
    if (InKinds(part.kind, {kNfi, kNfv})) {
        if (part.value.empty())
            return "The part has no value to plot.";
        FunctionSource(part, circuit);
        return "";
    }
    const bool digital = InKinds(part.kind, {kStim, kFstim, kDigitalSwitch, kDigitalState});
    const bool modelled = digital || part.kind == kDiode || IsBipolar(part.kind) || part.kind == kIgbt ||
                          InKinds(part.kind, {kPmos, kNmos, kPjfet, kNjfet, kGaAsFet, kNmosT, kPmosT, kPulseSource,
                                              kSineSource, kOpamp, kCore});
    if (!modelled)
        return "The plot \"" + choices[static_cast<size_t>(choice)] + "\" is not available for parts of the kind " +
               KindName(part.kind) + ".";
    // These parts need their model.
    if (part.modelName.empty() || part.modelText.empty())
        return "No Model Name Given.";
    std::string why;
    if (digital) {
        DigitalSource(part, circuit, why);
        if (!why.empty())
            circuit = CTestCircuit{};
        return why;
    }
    if (part.kind == kPulseSource || part.kind == kSineSource || part.kind == kOpamp) {
        if (part.kind == kPulseSource)
            PulseSource(part, circuit);
        else if (part.kind == kSineSource)
            SineSource(part, circuit, why);
        else
            Opamp(part, circuit);
        if (!why.empty())
            circuit = CTestCircuit{};
        return why;
    }
    if (IsBipolar(part.kind))
        circuit.title += " $Temperature";
    if (part.kind == kDiode)
        Diode(part, choice, circuit, why);
    else if (IsBipolar(part.kind))
        Bipolar(part, choice, circuit);
    else if (part.kind == kIgbt)
        Igbt(part, circuit);
    else if (part.kind == kCore)
        Core(part, circuit);
    else
        FieldEffect(part, circuit);
    if (!why.empty())
        circuit = CTestCircuit{};
    return why;
}

bool TakeUserRanges(const CCharacteristicPart& part, int choice, std::array<std::string, kLimitFieldMax>& texts,
                    CTestCircuit& circuit)
{
    bool corrected = false;
    if (part.kind == kDiode && choice == 0 && texts[kDcRange1].find('-') != std::string::npos) {
        std::string& range = texts[kDcRange1];
        range.erase(std::remove(range.begin(), range.end(), '-'), range.end());
        corrected = true;
    }
    circuit.fields = texts;
    return corrected;
}

CCharacteristicRun::CCharacteristicRun() = default;

CCharacteristicRun::~CCharacteristicRun()
{
    session_.reset();
    circuit_.reset();
}

const CCTDoc* CCharacteristicRun::Circuit() const
{
    return circuit_.get();
}

int CCharacteristicRun::Run(const CTestCircuit& test)
{
    session_.reset();
    circuit_.reset();
    analysis_ = nullptr;
    messages_.clear();
    CCollectedMessages collect(messages_);
    circuit_ = std::make_unique<CTxtDoc>();
    if (circuit_->createStatus != kStatusOk || circuit_->CreateAnalysisDocs() != kStatusOk)
        return kStatusOutOfMemory;
    circuit_->SetTitle("AttPlot");
    circuit_->SetText(test.netlist);
    session_ = std::make_unique<CAnalysisSession>(*circuit_);
    int status = session_->Start(test.analysis);
    CG2DDoc* analysis = session_->Analysis();
    if (status != kStatusOk || !analysis)
        return status != kStatusOk ? status : kStatusAlreadyReported;
    analysis->runContext.unattended = 1;
    analysis->runContext.quiet = 1;
    analysis->quietRun = 1;
    analysis->nothingPrintedReported = 1;
    analysis->plotsUnprintedRows = 1;
    for (int field = 0; field < kLimitFieldMax; ++field)
        if (!test.fields[static_cast<size_t>(field)].empty())
            analysis->limits.SetText(field, test.fields[static_cast<size_t>(field)]);
    if (test.analysis == kAnalysisAc)
        analysis->acSweepMethod = test.acMethod;
    if (test.analysis == kAnalysisDc) {
        analysis->dcSweepMethod[0] = test.dcMethod[0];
        analysis->dcSweepMethod[1] = test.dcMethod[1];
    }
    analysis->operPointOption = test.operatingPoint;
    analysis->viewOptions.dataPoints = test.dataPoints ? 1 : 0;
    analysis->autoTitle = 0;
    analysis->titleText = test.title;
    analysis->SetRowCount(static_cast<int>(test.rows.size()));
    for (size_t i = 0; i < test.rows.size(); ++i) {
        CLimitRow& row = analysis->plotRows[i];
        row.xExpression = test.rows[i].x;
        row.yExpression = test.rows[i].y;
        row.xRange = test.rows[i].xRange;
        row.yRange = test.rows[i].yRange;
        row.flags = test.rows[i].flags;
        row.plotGroup = "1";
        row.styleIndex = static_cast<int32_t>(i);
    }
    status = session_->Run();
    if (status != kStatusOk)
        return status;
    if (analysis->waveforms.plots.empty()) {
        messages_ += messages_.empty() ? "The test circuit gave no curve." : "";
        return kStatusAlreadyReported;
    }
    analysis_ = analysis;
    return kStatusOk;
}

std::string SectionDefineLines(CCTDoc& doc, int section)
{
    std::string lines;
    const CCirSection* owner = doc.circuit.GetSection(section);
    if (!owner)
        return lines;
    for (int page = 0; page < owner->PageCount(); ++page) {
        const CCirPage* entry = owner->Page(page);
        if (!entry || entry->kind != kPageText)
            continue;
        const std::string& text = entry->Text();
        bool inStatement = false;
        for (size_t start = 0; start < text.size();) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            std::string line = text.substr(start, end - start);
            start = end + 1;
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            const size_t first = line.find_first_not_of(" \t");
            const std::string word = first == std::string::npos ? std::string() : line.substr(first, 8);
            if (!word.empty() && word[0] == '+') {
                if (inStatement)
                    lines += line + "\n";
                continue;
            }
            inStatement = strncasecmp(word.c_str(), ".DEFINE", 7) == 0 || strncasecmp(word.c_str(), ".PARAM", 6) == 0;
            if (inStatement)
                lines += line + "\n";
        }
    }
    return lines;
}

std::string TransientTimeRange(const CCTDoc& doc)
{
    const CG2DDoc* transient = doc.AnalysisDoc(kAnalysisTransient);
    if (!transient)
        return {};
    std::string text = transient->limits.Text(0);
    const size_t first = text.find_first_not_of(" \t");
    return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string TransientTimeStep(const CCTDoc& doc)
{
    const CG2DDoc* transient = doc.AnalysisDoc(kAnalysisTransient);
    return transient ? TrimmedCopy(transient->limits.Text(1)) : std::string();
}

bool TransientOperatingPoint(const CCTDoc& doc)
{
    const CG2DDoc* transient = doc.AnalysisDoc(kAnalysisTransient);
    return transient && transient->operPointOption;
}

bool CurveValueAt(CG2DDoc& analysis, int plot, int branch, double x, double* y)
{
    if (plot < 0 || plot >= static_cast<int>(analysis.waveforms.plots.size()))
        return false;
    const CPlot& curve = analysis.waveforms.plots[static_cast<size_t>(plot)];
    if (branch < 0 || branch >= static_cast<int>(curve.branchFirst.size()) ||
        curve.branchLast[static_cast<size_t>(branch)] < curve.branchFirst[static_cast<size_t>(branch)])
        return false;
    CDocumentValues values(analysis, nullptr);
    const int first = curve.branchFirst[static_cast<size_t>(branch)];
    const int last = curve.branchLast[static_cast<size_t>(branch)];
    for (int i = first; i < last; ++i) {
        const double x0 = values.Value(curve.column[kPlotX], i);
        const double x1 = values.Value(curve.column[kPlotX], i + 1);
        if ((x - x0) * (x - x1) > 0.0)
            continue;
        const double y0 = values.Value(curve.column[kPlotY], i);
        const double y1 = values.Value(curve.column[kPlotY], i + 1);
        *y = x1 == x0 ? y0 : y0 + (y1 - y0) * (x - x0) / (x1 - x0);
        return true;
    }
    return false;
}
