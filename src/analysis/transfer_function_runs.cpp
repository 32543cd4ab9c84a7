#include "analysis/transfer_function_runs.h"

#include "analysis/worst_case_circuit.h"
#include "circuit/cir_file.h"
#include "circuit/circuit_doc.h"
#include "circuit/grid_text_edits.h"
#include "models/spice_sources.h"
#include "netlist/analysis_commands.h"
#include "netlist/grid_text_statements.h"
#include "netlist/run_object.h"
#include "netlist/output_test_source.h"
#include "results/linearised_point.h"
#include "support/message_text.h"
#include "support/owned_string.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "support/worst_case_messages.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <strings.h>

namespace {

constexpr double kPerturbation = 1e-6;
constexpr size_t kHistoryLength = 20;
// What the Transfer Function field shows for an input that is no source the runs can raise.
constexpr char kBadSource[] = "Bad source.";

std::string Number(double value)
{
    if (value == 0.0)
        return "0";   // never "-0"
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// 1e-6 / (before - after): "inf" when nothing moved.
std::string Ratio(double before, double after)
{
    return before == after ? "inf" : Number(kPerturbation / (before - after));
}

// The messages of the runs, kept instead of shown: the last one is what a failed run says.
class CKeptMessages : public CWorstCaseMessages {
public:
    CKeptMessages() : previous_(GetWorstCaseMessages()) { SetWorstCaseMessages(this); }
    ~CKeptMessages() override { SetWorstCaseMessages(previous_); }
    CKeptMessages(const CKeptMessages&) = delete;
    CKeptMessages& operator=(const CKeptMessages&) = delete;
    void AddMessage(const char*, const char* text) override { last_ = TrimmedCopy(text ? text : ""); }
    // The last message, else the status's own text.
    std::string FailureText(int status) const
    {
        if (!last_.empty())
            return last_;
        char* text = LoadStringDup(status);
        std::string result = text && *text ? TrimmedCopy(text) : "The operating point could not be computed.";
        str_free(&text);
        return result;
    }

private:
    CWorstCaseMessages* previous_;
    std::string last_;
};

// The source's DC value raised by 1e-6 for one run, put back afterwards (when the run kept the
// source: a run that built its netlist again made it anew from the text).
class CRaisedSource {
public:
    CRaisedSource(CThread& run, const std::string& name) : run_(run), name_(name)
    {
        source_ = FindSpiceSource(run, name);
        if (!source_)
            return;
        dc_ = source_->waveform.dc;
        working_ = source_->dcWorking;
        source_->waveform.dc = dc_ + kPerturbation;
        source_->dcWorking = working_ + kPerturbation;
    }
    ~CRaisedSource()
    {
        if (source_ && FindSpiceSource(run_, name_) == source_) {
            source_->waveform.dc = dc_;
            source_->dcWorking = working_;
        }
    }
    CRaisedSource(const CRaisedSource&) = delete;
    CRaisedSource& operator=(const CRaisedSource&) = delete;
    bool Raised() const { return source_ != nullptr; }

private:
    CThread& run_;
    std::string name_;
    CSpiceSource* source_ = nullptr;
    double dc_ = 0.0, working_ = 0.0;
};

// What the input source shows at the last run: the current through a voltage source (into its
// positive terminal), the voltage across a current source.
bool InputValue(CThread& run, const std::string& name, double& value)
{
    const CSpiceSource* source = FindSpiceSource(run, name);
    const double* solution = run.realSolution;
    if (!source || !solution)
        return false;
    value = source->voltage ? solution[source->branch] : solution[source->n1] - solution[source->n2];
    return true;
}

// The source's own value at the last run: the voltage across a voltage source, the current of a
// current source.
bool OwnValue(CThread& run, const std::string& name, double& value)
{
    const CSpiceSource* source = FindSpiceSource(run, name);
    const double* solution = run.realSolution;
    if (!source || !solution)
        return false;
    value = source->voltage ? solution[source->n1] - solution[source->n2] : source->current;
    return true;
}

// The raised run moved the source's own value by the perturbation (a source whose operating point
// comes from a time function of its own does not follow its DC value).
bool Followed(double before, double after)
{
    return std::fabs(after - before - kPerturbation) <= kPerturbation * 1e-3;
}

// One operating-point run (the named source raised when given) with the output expression and the
// input value evaluated in it; 0 or a status with the failure's text.
int EvaluateRun(CWCOperatingPointCircuit& op, CCTDoc& circuit, const std::string& output, const std::string& raise,
                const std::string& input, double& y, double& x, std::string& error, const CKeptMessages& messages,
                double ownBefore)
{
    CThread* run = circuit.GetThread();
    if (!run)
        return kStatusAlreadyReported;
    int status = kStatusOk;
    {
        CRaisedSource raised(*run, raise);
        if (!raised.Raised()) {
            error = kBadSource;
            return kStatusAlreadyReported;
        }
        status = op.Run({});
        if (status == kStatusOk) {
            status = op.Evaluate(output, y, error);
            if (status == kStatusOk && !input.empty() && !InputValue(*run, input, x)) {
                error = kBadSource;
                status = kStatusAlreadyReported;
            }
            double own = 0.0;
            if (status == kStatusOk && (!OwnValue(*run, raise, own) || !Followed(ownBefore, own))) {
                error = kBadSource;
                status = kStatusAlreadyReported;
            }
        } else {
            error = messages.FailureText(status);
        }
    }
    return status;
}

// The node names of a voltage output V(a) or V(a,b) (b "0" for V(a)), blanks left out and in upper
// case, as the output's form found them.
bool VoltageOutputNodes(const std::string& output, std::string& a, std::string& b)
{
    std::string t;
    for (const char c : output)
        if (c != ' ' && c != '\t')
            t += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (t.size() < 4 || t[0] != 'V' || t[1] != '(' || t.back() != ')')
        return false;
    const std::string inside = t.substr(2, t.size() - 3);
    if (inside.empty() || inside.find_first_of("()") != std::string::npos ||
        std::count(inside.begin(), inside.end(), ',') > 1)
        return false;
    const size_t comma = inside.find(',');
    a = inside.substr(0, comma);
    b = comma == std::string::npos ? "0" : inside.substr(comma + 1);
    return !a.empty() && !b.empty();
}

// The test source asked of the run's generation while the object lives.
class CTestSourceRequest {
public:
    CTestSourceRequest(CThread& run, COutputTestSource& request) : run_(run) { run_.outputTestSource = &request; }
    ~CTestSourceRequest() { run_.outputTestSource = nullptr; }
    CTestSourceRequest(const CTestSourceRequest&) = delete;
    CTestSourceRequest& operator=(const CTestSourceRequest&) = delete;

private:
    CThread& run_;
};

// One pass of the output impedance's measurement: an operating-point run of the circuit with the
// test source between the output's nodes at the value, and the current through it afterwards
// (from its + node through it). 0 or a status with the failure's text; 15055 with heldBySources
// set when voltage sources hold the output.
int OutputPass(CCTDoc& circuit, COutputTestSource& test, double& current, std::string& error,
               const CKeptMessages& messages)
{
    current = 0.0;
    CThread* run = circuit.GetThread();
    if (!run)
        return kStatusAlreadyReported;
    CTestSourceRequest request(*run, test);
    CWCOperatingPointCircuit op(circuit);
    if (const int status = op.Begin()) {
        if (!test.missingNode.empty())
            error = "The node " + test.missingNode + " is no node of the circuit.";
        else if (!test.heldBySources)
            error = messages.FailureText(status);
        return status;
    }
    run = circuit.GetThread();
    if (!run || !test.device || !run->realSolution) {
        error = "The run of the output's test source gave no current.";
        return kStatusAlreadyReported;
    }
    current = run->realSolution[test.device->branch];
    return kStatusOk;
}

// The output impedance between the nodes: two runs with the test source there, at the output's
// nominal value and 1e-6 above, and 1e-6 over the change of its current; "0" when voltage sources
// hold the output, a failed run's text.
std::string VoltageOutputImpedance(CCTDoc& circuit, const std::string& a, const std::string& b, double nominal,
                                   const CKeptMessages& messages, bool& failed, double& impedance)
{
    failed = false;
    COutputTestSource test;
    test.nodeA = a;
    test.nodeB = b;
    test.value = nominal;
    double z0 = 0.0, z1 = 0.0;
    std::string error;
    for (int pass = 0; pass < 2; ++pass) {
        test.value = pass == 0 ? nominal : nominal + kPerturbation;
        if (OutputPass(circuit, test, pass == 0 ? z0 : z1, error, messages) == kStatusOk)
            continue;
        failed = !test.heldBySources;
        if (test.heldBySources)
            impedance = 0.0;
        return test.heldBySources ? "0" : error;
    }
    if (z0 == z1)
        return "inf";
    impedance = kPerturbation / (z0 - z1);
    return Number(impedance);
}

// A message as one line of a field: without its severity mark ("#E"), its lines and tabs joined
// by blanks ("Voltage source loop found. Part: V2 ...").
std::string FieldText(const std::string& message)
{
    std::vector<char> text(message.begin(), message.end());
    text.push_back('\0');
    StripMessagePrefix(text.data(), nullptr);
    std::string line;
    for (const char* c = text.data(); *c; ++c) {
        const bool blank = *c == '\n' || *c == '\r' || *c == '\t' || *c == ' ';
        if (!blank)
            line += *c;
        else if (!line.empty() && line.back() != ' ')
            line += ' ';
    }
    return TrimmedCopy(line);
}

CTransferFunctionResults Measure(CCTDoc& circuit, const std::string& output, const std::string& input);

} // namespace

CTransferFunctionResults MeasureTransferFunction(CCTDoc& circuit, const std::string& output, const std::string& input)
{
    CTransferFunctionResults results = Measure(circuit, output, input);
    results.transferFunction = FieldText(results.transferFunction);
    results.outputImpedance = FieldText(results.outputImpedance);
    return results;
}

namespace {

CTransferFunctionResults Measure(CCTDoc& circuit, const std::string& output, const std::string& input)
{
    CTransferFunctionResults results;
    CKeptMessages messages;
    // The runs of the input; the output passes of a voltage output make runs of their own.
    std::optional<CWCOperatingPointCircuit> op(std::in_place, circuit);
    // The nominal run.
    if (const int status = op->Begin()) {
        results.failed = true;
        results.transferFunction = messages.FailureText(status);
        return results;
    }
    CThread* run = circuit.GetThread();
    if (!run || !FindSpiceSource(*run, TrimmedCopy(input))) {
        results.transferFunction = kBadSource;
        return results;
    }
    const std::string source = TrimmedCopy(input);
    results.sourceFound = true;
    double y0 = 0.0, x0 = 0.0;
    std::string error;
    if (op->Evaluate(output, y0, error) != kStatusOk || !InputValue(*run, source, x0)) {
        results.failed = true;
        results.transferFunction = error.empty() ? messages.FailureText(kStatusAlreadyReported) : error;
        return results;
    }
    const bool currentSource = !FindSpiceSource(*run, source)->voltage;
    double ownInput = 0.0;
    OwnValue(*run, source, ownInput);

    const COutputForm form = ReadOutputForm(*run, output);
    const std::string held = form.kind == COutputForm::kCurrent ? form.current->name : std::string();
    double ownHeld = 0.0;
    if (!held.empty())
        OwnValue(*run, held, ownHeld);
    std::string nodeA, nodeB;
    const bool voltageOutput = form.kind == COutputForm::kVoltage && VoltageOutputNodes(output, nodeA, nodeB);

    // The input raised.
    double y1 = 0.0, x1 = 0.0;
    if (EvaluateRun(*op, circuit, output, source, source, y1, x1, error, messages, ownInput) != kStatusOk) {
        // A source that can't be raised is no failed run.
        results.failed = error != kBadSource;
        results.transferFunction = error;
        return results;
    }
    results.transferFunction = Number((y1 - y0) / kPerturbation);
    results.inputImpedance = currentSource ? Number((x0 - x1) / kPerturbation) : Ratio(x0, x1);

    std::string outputImpedance = "NA";
    if (voltageOutput) {
        op.reset();
        bool failed = false;
        outputImpedance = VoltageOutputImpedance(circuit, nodeA, nodeB, y0, messages, failed,
                                                 results.outputImpedanceValue);
        results.failed = failed;
    } else if (!held.empty()) {
        // A current output: the source it flows through raised.
        double z1 = 0.0, unused = 0.0;
        if (EvaluateRun(*op, circuit, output, held, "", z1, unused, error, messages, ownHeld) != kStatusOk) {
            results.failed = error != kBadSource;
            outputImpedance = error;
        } else if (y0 != z1) {
            results.outputImpedanceValue = kPerturbation / (y0 - z1);
            outputImpedance = Number(results.outputImpedanceValue);
        } else {
            outputImpedance = "inf";
        }
    }
    results.outputImpedance = outputImpedance;
    return results;
}

} // namespace

std::vector<std::string> TransferFunctionSources(CCTDoc& circuit, std::string* error)
{
    std::vector<std::string> names;
    CKeptMessages messages;
    CWCOperatingPointCircuit op(circuit);
    const int status = op.Begin();
    if (status != kStatusOk && error)
        *error = messages.FailureText(status);
    if (CThread* run = circuit.GetThread())
        for (CDeviceInstance* item = run->deviceFamilies.spiceSource.head; item; item = item->next) {
            const auto& source = static_cast<const CSpiceSource&>(*item);
            if (source.element && !source.name.empty())
                names.push_back(source.name);
        }
    return names;
}

// ---- the "TF" section ----

namespace {

constexpr char kSectionName[] = "TF";

bool KeyLine(const std::string& line, std::string& key, std::string& value)
{
    const size_t equal = line.find('=');
    if (equal == std::string::npos)
        return false;
    key = TrimmedCopy(line.substr(0, equal), " ");
    value = line.substr(equal + 1);
    return true;
}

} // namespace

CTransferFunctionSettings ReadTransferFunctionSettings(const CCTDoc& circuit)
{
    CTransferFunctionSettings settings;
    for (const CKeptSection& section : circuit.circuitFile.keptSections) {
        if (strcasecmp(section.name.c_str(), kSectionName) != 0)
            continue;
        settings.present = true;
        for (const std::string& line : section.lines) {
            std::string key, value;
            if (!KeyLine(line, key, value))
                continue;
            const std::string trimmed = TrimmedCopy(value, " ");
            if (strcasecmp(key.c_str(), "Output") == 0) {
                if (!trimmed.empty() && settings.history.size() < kHistoryLength)
                    settings.history.push_back(trimmed);
            } else if (strcasecmp(key.c_str(), "Input Source") == 0) {
                settings.input = trimmed;
            } else if (strcasecmp(key.c_str(), "Place Text") == 0) {
                settings.placeText = strcasecmp(trimmed.c_str(), "True") == 0;
            } else if (strcasecmp(key.c_str(), "TextPx") == 0 || strcasecmp(key.c_str(), "TextGrid") == 0) {
                // "x,y" in pixels, or in grid units of 8 pixels in older files.
                const int scale = strcasecmp(key.c_str(), "TextGrid") == 0 ? 8 : 1;
                const size_t comma = trimmed.find(',');
                if (comma != std::string::npos) {
                    settings.bannerX = std::atoi(trimmed.c_str()) * scale;
                    settings.bannerY = std::atoi(trimmed.c_str() + comma + 1) * scale;
                }
            }
        }
        break;
    }
    return settings;
}

void StoreTransferFunctionSettings(CCTDoc& circuit, const CTransferFunctionSettings& settings)
{
    std::vector<std::string> lines;
    for (size_t i = 0; i < settings.history.size() && i < kHistoryLength; ++i)
        if (!settings.history[i].empty())
            lines.push_back("Output=" + settings.history[i]);
    lines.push_back("Input Source=" + settings.input);
    lines.push_back(std::string("Place Text=") + (settings.placeText ? "True" : "False"));
    if (settings.bannerX != -1 && settings.bannerY != -1)
        lines.push_back("TextPx=" + std::to_string(settings.bannerX) + "," + std::to_string(settings.bannerY));
    for (CKeptSection& section : circuit.circuitFile.keptSections)
        if (strcasecmp(section.name.c_str(), kSectionName) == 0) {
            section.lines = std::move(lines);
            return;
        }
    CKeptSection section = NewCarriedSection(kSectionName);
    section.lines = std::move(lines);
    circuit.circuitFile.keptSections.push_back(std::move(section));
}

void AddTransferFunctionHistory(CTransferFunctionSettings& settings, const std::string& expression)
{
    const std::string text = TrimmedCopy(expression);
    if (text.empty())
        return;
    std::erase_if(settings.history,
                  [&text](const std::string& old) { return strcasecmp(old.c_str(), text.c_str()) == 0; });
    settings.history.insert(settings.history.begin(), text);
    if (settings.history.size() > kHistoryLength)
        settings.history.resize(kHistoryLength);
}

// ---- the banner ----

namespace {

constexpr size_t kReportSize = 300;
constexpr size_t kResultSize = 50;

void AppendBounded(std::string& text, const std::string& piece)
{
    if (text.size() + 1 < kReportSize)
        text += piece.substr(0, kReportSize - 1 - text.size());
}

// The first banner of the transfer function on a schematic page (not a flag text).
CLinkNode* FindTransferBanner(const CCTDoc& circuit, const CThread& run)
{
    for (CLinkNode* node = circuit.circuit.gridTextList.head; node; node = node->next)
        if (const CCirText* text = GridTextOfNode(node); text && (text->flags & kTextTransferFunctionBanner) &&
                                                         !(text->flags & 1) && IsTextOnSchematicPage(run, *text, -1))
            return node;
    return nullptr;
}

} // namespace

std::string TransferFunctionBannerText(const std::string& output, const std::string& input,
                                       const CTransferFunctionResults* results)
{
    std::string text;
    AppendBounded(text, "Output Expression =" + output + "\r\n");
    AppendBounded(text, "Input Source Name =" + input);
    if (results) {
        const std::pair<const char*, const std::string*> lines[] = {
            {"\r\nTransfer Function =", &results->transferFunction},
            {"\r\nInput Impedance =", &results->inputImpedance},
            {"\r\nOutput Impedance =", &results->outputImpedance},
        };
        for (const auto& [label, value] : lines)
            if (!value->empty())
                AppendBounded(text, label + value->substr(0, kResultSize - 1));
    }
    return text;
}

bool PlaceTransferFunctionBanner(CCTDoc& circuit, const std::string& text, bool remove, int textHeight)
{
    CThread* run = circuit.GetThread();
    if (!run)
        return false;
    CLinkNode* found = FindTransferBanner(circuit, *run);
    CTransferFunctionSettings settings = ReadTransferFunctionSettings(circuit);
    if (remove) {
        if (!found)
            return false;
        // Its place is remembered for the next banner.
        const CCirText& banner = *GridTextOfNode(found);
        settings.bannerX = banner.x;
        settings.bannerY = banner.y;
        StoreTransferFunctionSettings(circuit, settings);
        circuit.circuit.gridTextList.Delete(found);
        return true;
    }
    if (text.empty())
        return false;
    if (found) {
        CCirText& banner = *GridTextOfNode(found);
        if (banner.text == text)
            return false;
        banner.text = text;
        return true;
    }
    CCirText* banner = NewBannerGridText(circuit, *run, text);
    if (!banner)
        return false;
    banner->flags |= kTextTransferFunctionBanner;
    if (settings.bannerX >= 0 && settings.bannerY >= 0) {
        banner->x = settings.bannerX;
        banner->y = settings.bannerY;
    } else {
        banner->x = 16;
        banner->y = 16 + textHeight;
    }
    return true;
}

// ---- the .TF statement of a text circuit ----

namespace {

// The first word of the line in lower case.
std::string FirstWord(const std::string& line)
{
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos)
        return "";
    const size_t end = line.find_first_of(" \t\r(", start);
    std::string word = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
    for (char& c : word)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return word;
}

} // namespace

std::string InsertSensOrTfStatement(const std::string& text, const std::string& statement)
{
    const std::string kind = FirstWord(statement);
    const bool crlf = text.find("\r\n") != std::string::npos;
    const std::string end = crlf ? "\r\n" : "\n";
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t next = text.find('\n', start);
        if (next == std::string::npos)
            next = text.size();
        std::string line = text.substr(start, next - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = next + 1;
    }
    std::vector<bool> remove(lines.size(), false);
    int insertAt = -1, endLine = -1, depth = 0, removed = 0;
    bool inStatement = false;
    // The first line is the title.
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string word = FirstWord(lines[i]);
        if (word.empty() || word[0] == '*')
            continue;   // comment lines stay, also inside a statement
        if (word[0] == '+') {
            if (inStatement && removed < 200) {
                remove[i] = true;
                ++removed;
            }
            continue;
        }
        inStatement = false;
        if (word == ".subckt")
            ++depth;
        else if (word == ".ends")
            depth = std::max(0, depth - 1);
        else if (depth == 0 && word == kind) {
            inStatement = true;
            if (insertAt < 0)
                insertAt = static_cast<int>(i);
            if (removed < 200) {
                remove[i] = true;
                ++removed;
            }
        } else if (depth == 0 && word == ".end" && endLine < 0)
            endLine = static_cast<int>(i);
    }
    if (insertAt < 0)
        insertAt = endLine;
    std::vector<std::string> result;
    bool inserted = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (static_cast<int>(i) == insertAt) {
            result.push_back(statement);
            inserted = true;
        }
        if (!remove[i])
            result.push_back(lines[i]);
    }
    const bool appended = !inserted;
    if (appended)
        result.push_back(statement);
    std::string written;
    for (size_t i = 0; i < result.size(); ++i) {
        if (i > 0)
            written += end;
        written += result[i];
    }
    if (appended || (!text.empty() && text.back() == '\n'))
        written += end;
    return written;
}

namespace {

// The statement into the text of a text circuit as one undoable step of that name.
bool WriteStatementIntoText(CCTDoc& circuit, const std::string& statement, const char* undoName)
{
    CThread* run = circuit.GetThread();
    if (circuit.documentKind != kDocText || !run || !run->analysisTextPage)
        return false;
    const std::string text = run->analysisTextPage->GetText();
    const std::string written = InsertSensOrTfStatement(text, statement);
    if (written == text)
        return false;
    run->analysisTextPage->ReplaceText(written, undoName);
    return true;
}

} // namespace

bool WriteTfStatementIntoText(CCTDoc& circuit, const std::string& output, const std::string& input)
{
    return !output.empty() && WriteStatementIntoText(circuit, ".TF " + output + " " + input, ".TF Update");
}

bool WriteSensStatementIntoText(CCTDoc& circuit, const std::vector<std::string>& outputs)
{
    std::string statement = ".sens";
    for (const std::string& output : outputs)
        if (!output.empty())
            statement += " " + output;
    return statement != ".sens" && WriteStatementIntoText(circuit, statement, ".Sens Update");
}
