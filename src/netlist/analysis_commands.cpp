// Reading the analysis commands of a SPICE text into the analysis limits.
#include "netlist/analysis_commands.h"

#include "models/model_types.h"
#include "netlist/analysis_limit_kinds.h"
#include "netlist/analysis_statement_target.h"
#include "netlist/define_messages.h"
#include "netlist/run_object.h"
#include "netlist/space_scan.h"
#include "netlist/statement_services.h"
#include "support/number_text.h"
#include "support/res_string.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "support/token_table.h"
#include "run/value_eval.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace {

constexpr int kMaxRowsPerPlot = 80;
constexpr int kWatchTokenSize = 101;   // at most 100 characters a token

// The tokens of the last statement, read safely: "" past the first empty slot.
class Tokens {
public:
    explicit Tokens(const CTokenTable& table) : table_(table) { Recount(); }
    // After the table was rewritten (a suffix function such as VDB(2) expanded into DB(V(2))).
    void Recount()
    {
        count_ = 0;
        while (count_ < table_.count && !table_.slots[count_].IsEmpty())
            ++count_;
    }
    std::string operator[](int index) const
    {
        return index >= 0 && static_cast<uint32_t>(index) < count_ ? table_.Token(static_cast<uint32_t>(index)) : "";
    }
    bool Has(int index) const { return index >= 0 && static_cast<uint32_t>(index) < count_; }

private:
    const CTokenTable& table_;
    uint32_t count_ = 0;
};

std::string FormatG(double value, const char* format = "%g")
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

bool EqualsNoCase(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

double NumberOf(const std::string& text)
{
    int error = 0;
    return StrToValue(text.c_str(), &error, nullptr, nullptr);
}

// A message about a value of a .TRAN statement (its text starts with its severity), with the
// statement's file and line.
} // namespace

void ReportNoiseWithoutSweep(CThread& run)
{
    if (run.noiseWithoutSweep.empty() || run.acMark || run.AnalysisKindNow() != kAnalysisAc)
        return;
    CAnalysisStatementTarget* target = run.LimitsTarget(kAnalysisAc);
    std::string range = target ? target->Limits().Text(kAcFrequencyRange) : std::string();
    if (range.empty())
        if (const CLimitField* field = FindLimitField(kAnalysisAc, kAcFrequencyRange))
            range = field->defaultText;
    CMessageSource source = MessageSourceOf(run.noiseWithoutSweepOrigin);
    WaitDialog(&run, 0, "dWtF", nullptr, &source, run.noiseWithoutSweep.c_str(), "%s",
               ("%W.NOISE gives no frequency sweep and the text has no .AC statement: the noise runs over the "
                "frequency range of the analysis limits, " + range + ".").c_str());
}

namespace {

int ReportTranValue(CThread& run, const char* statement, const std::string& text)
{
    CMessageSource source = MessageSourceOf(run.CurrentStatementOrigin());
    WaitDialog(&run, 0, "dWtF", nullptr, &source, statement, "%s", text.c_str());
    return kStatusAlreadyReported;
}

// The table's text of a value check ("%E%s=%g ...") for the named value.
std::string ValueCheckText(int id, const char* name, double value)
{
    char format[256];
    GetResStringRaw(format, sizeof format, id);
    // The severity mark stays a mark: only the rest is a format.
    const bool marked = format[0] == '%' && (format[1] == 'E' || format[1] == 'W');
    char text[320];
    std::snprintf(text, sizeof text, marked ? format + 2 : format, name, value);
    return marked ? std::string(format, 2) + text : std::string(text);
}

// Refuses a statement whose run would hold more than kMaxSweepPoints points: what it asks for, the
// number (rounded: a log range gives a fraction) and how it comes about. Returns 15055.
int ReportRunTooLong(CThread& run, const char* statement, const char* what, double points, const std::string& how)
{
    CMessageSource source = MessageSourceOf(run.CurrentStatementOrigin());
    const std::string count = FormatG(std::round(points), "%.15g");
    WaitDialog(&run, 0, "dWtE", nullptr, &source, statement, kMsgRunTooLong, what, count.c_str(), how.c_str());
    return kStatusAlreadyReported;
}

// Reports id with its argument about the statement at its origin (its file and line). Returns 15055.
int ReportAtOrigin(CThread* run, const CSourceOrigin& origin, const char* statement, int id, const char* text)
{
    CMessageSource source = MessageSourceOf(origin);
    WaitDialog(run, 0, "dWtE", nullptr, &source, statement ? statement : "", id, text ? text : "");
    return kStatusAlreadyReported;
}

// 0 when a written range can be swept, else the message. A linear range takes any step: 0 gives
// the sweep's default and the sign follows the range (the sweep's own rules). A log range (logBase
// 10 or 2; 0 for a linear one) gives its number of points per decade or octave as the step: a
// negative number would lead away from the end and never reach it. Neither may give more than
// kMaxSweepPoints values; a log range whose ends are zero or of two signs is left to the sweep's
// own check. *points receives the number of values the range gives (defaultPoints for the default
// step).
int CheckSweepRange(double logBase, double start, double end, double step, double defaultPoints, double* points)
{
    *points = start == end ? 1.0 : defaultPoints;
    if (step == 0.0 || start == end)
        return kStatusOk;
    const bool log = logBase > 0.0;
    if (log && step < 0.0)
        return kMsgSweepStepSign;
    double count = 0.0;
    if (!log)
        count = std::fabs((end - start) / step);
    else if (start != 0.0 && end / start > 0.0)
        count = std::fabs(std::log(end / start) / std::log(logBase)) * step;
    *points = std::floor(count) + 1.0;
    // The negated test also refuses a count that is not a number.
    return !(count < kMaxSweepPoints) ? kMsgSweepTooLong : kStatusOk;
}

// The analysis word of .WATCH and .WCASE: "TRAN" 0, "AC" 1, "DC" 2 in any case; -1 else.
int WordKind(const std::string& word)
{
    if (EqualsNoCase(word, "TRAN"))
        return kAnalysisTransient;
    if (EqualsNoCase(word, "AC"))
        return kAnalysisAc;
    if (EqualsNoCase(word, "DC"))
        return kAnalysisDc;
    return -1;
}

// Scans one value token at *cursor (whole, however long: a cut expression would be another one);
// false when nothing can be scanned.
bool ScanWatchToken(CThread* run, const char** cursor, std::string& token)
{
    std::vector<char> buffer(std::strlen(*cursor) + 1);
    const int length = ScanToken(run, *cursor, run ? run->currentLevel : 0, buffer.data(),
                                 static_cast<int>(buffer.size()), 0);
    if (length <= 0)
        return false;
    *cursor += length;
    token = TrimmedCopy(buffer.data());
    AdvanceSpace(cursor, 0);
    return !token.empty();
}

// A watch item in braces (a quoted one reads as braced too) is the expression inside them.
std::string WatchExpressionOfToken(const std::string& token)
{
    if (token.size() < 2 || token.front() != '{')
        return token;
    int depth = 0;
    for (size_t at = 0; at < token.size(); ++at) {
        depth += token[at] == '{' ? 1 : token[at] == '}' ? -1 : 0;
        if (depth == 0 && at + 1 < token.size())
            return token;   // the first group ends before the token does
    }
    return depth == 0 ? TrimmedCopy(token.substr(1, token.size() - 2)) : token;
}

} // namespace

std::string WatchStatement(CThread* run, int kind, const std::vector<std::string>& expressions)
{
    if (expressions.empty())
        return "";
    std::string statement = std::string(".WATCH ") + AnalysisWordOfKind(kind);
    for (const std::string& expression : expressions) {
        // As it is only when the reader's scanner takes it whole and keeps it as it is.
        const char* cursor = expression.c_str();
        std::string token;
        const bool whole = !expression.empty() && std::strchr("{'(", expression[0]) == nullptr &&
                           ScanWatchToken(run, &cursor, token) && !*cursor && token == expression;
        statement += " " + (whole ? expression : "{" + expression + "}");
    }
    return statement;
}

namespace {

// True for a group "( ... )" that holds no comma outside its inner parentheses: one value in
// parentheses, not a pair.
bool IsSingleValueGroup(const std::string& token)
{
    size_t at = 1;
    while (at < token.size() && token[at] == ' ')
        ++at;
    int depth = 0;
    for (; at < token.size(); ++at) {
        const char c = token[at];
        if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        else if (c == ',' && depth <= 0)
            return false;
    }
    return true;
}

// A word of a .STEP statement: skips blanks, then an identifier.
std::string NextWord(const char** cursor)
{
    char word[256];
    ScanIdentifier(word, sizeof word, cursor, 0);
    return word;
}

void SkipCharacter(const char** cursor, char c)
{
    AdvanceSpace(cursor, 0);
    if (**cursor == c)
        ++*cursor;
}

// The rest of a .STEP LIST statement: the first blank of every run of blanks outside parentheses
// becomes a comma.
std::string StepListText(const char* rest)
{
    const std::string trimmed = TrimmedCopy(rest);
    std::string list;
    int depth = 0;
    bool inBlanks = false;
    for (const char c : trimmed) {
        if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        if (c == ' ' && depth <= 0) {
            list += inBlanks ? ' ' : ',';
            inBlanks = true;
            continue;
        }
        inBlanks = false;
        list += c;
    }
    return list;
}

} // namespace

std::string JoinTokens(const CTokenTable& table, int first, int* consumed)
{
    const Tokens tokens(table);
    std::string joined;
    int index = first;
    for (; tokens.Has(index); ++index) {
        const std::string token = tokens[index];
        if (std::isalpha(static_cast<unsigned char>(token[0])))
            break;
        if (token == ",")
            continue;
        if (!joined.empty())
            joined += ',';
        joined += token;
    }
    if (consumed)
        *consumed = index - first;
    return joined;
}

CAnalysisStatementTarget* CThread::LimitsTarget(int kind)
{
    if (limitsTargetFinder)
        return limitsTargetFinder(this, kind);
    CAnalysisStatementTarget* target = StatementTarget();
    return target && target->AnalysisKind() == kind ? target : nullptr;
}

void CThread::ResetPlotStatements()
{
    analysisStatements.clear();
    for (int32_t& counter : plotRowCounters)
        counter = 0;
    plotStatementCounter = 0;
}

// ---- .TRAN, .AC, .NOISE ----

int CThread::DotTran(const char* statement)
{
    if (analysisCommandsIgnored)
        return kStatusOk;
    tranMark = 1;
    CAnalysisStatementTarget* target = LimitsTarget(kAnalysisTransient);
    if (!target)
        return kStatusOk;
    CTokenTable table;
    if (table.Tokenize(statement, kTokenWords))
        return kStatusOutOfMemory;
    const Tokens t(table);
    CLimitsRecord& fields = target->Limits();
    if (t[2].empty()) {
        fields.SetText(kTranTimeRange, t[1]);
        return kStatusOk;
    }
    const double printStep = ::EvalValue(t[1].c_str(), this);
    // A print step below 0 or not a number gives no table to print; 0 keeps the number of points the
    // limits hold, and says so.
    if (!(printStep >= 0.0))
        return ReportTranValue(*this, statement, ValueCheckText(kMsgParamNotPositive, "TSTEP", printStep));
    if (printStep == 0.0) {
        const std::string& points = fields.Text(kTranPoints);
        ReportTranValue(*this, statement,
                        "%WTSTEP=0: the number of points stays " + (points.empty() ? "the default" : points) + ".");
    } else {
        const double points = ::EvalValue(t[2].c_str(), this) / printStep + 1;
        if (points > kMaxSweepPoints)
            return ReportRunTooLong(*this, statement, ".TRAN statement", points, "TSTOP / TSTEP + 1");
        fields.SetText(kTranPoints, FormatG(points));
    }
    fields.SetText(kTranTimeRange, t[2]);
    int next = 3;
    if (t.Has(3) && t[3] != "UIC") {
        fields.Field(kTranTimeRange) += "," + t[3];
        ++next;
        if (t.Has(4) && t[4] != "UIC") {
            // 0 asks for the default step; a step below 0 would run time backwards.
            if (const double maxStep = ::EvalValue(t[4].c_str(), this); !(maxStep >= 0.0))
                return ReportTranValue(*this, statement, ValueCheckText(kMsgParamNegative, "TMAX", maxStep));
            fields.SetText(kTranMaxStep, t[4]);
            ++next;
        }
    }
    if (t[next] == "UIC") {
        uicFlag = 1;
        target->DropOperatingPoint();
    }
    return kStatusOk;
}

namespace {

// The frequency sweep of a .AC statement, or the one a .NOISE statement carries, from the token
// index first into the AC limits; a sweep of too many points is refused, reported as what (the
// statement's name) against the statement.
int ReadAcSweep(CThread& run, CAnalysisStatementTarget& target, const Tokens& t, int first, const char* statement,
                const char* what)
{
    const std::string sweep = t[first];
    const bool keyword = sweep == "DEC" || sweep == "OCT" || sweep == "LIN";
    target.SetAcSweepMethod(sweep == "LIN" ? kSweepLinear : kSweepLog);
    const int values = keyword ? first + 1 : first;
    const double count = NumberOf(t[values]);
    const double fmin = NumberOf(t[values + 1]);
    const double fmax = NumberOf(t[values + 2]);
    // As every SPICE reads it, LIN gives the number of points, not of intervals. A log range whose
    // ends are zero or of two signs leaves the number of points as it is.
    bool known = true;
    double points = count + 1;
    const char* how = "N + 1";
    if (sweep == "LIN") {
        points = count;
        how = "LIN";
    } else if (keyword) {
        const bool decades = sweep == "DEC";
        how = decades ? "N per decade x decades + 1" : "N per octave x octaves + 1";
        known = fmin != 0 && fmax / fmin > 0;
        if (known)
            points = (decades ? std::log10(fmax / fmin) : std::log2(fmax / fmin)) * count + 1;
    }
    if (known && points > kMaxSweepPoints)
        return ReportRunTooLong(run, statement, what, points, how);
    CLimitsRecord& fields = target.Limits();
    if (known)
        fields.SetText(kAcPoints, FormatG(points));
    fields.SetText(kAcFrequencyRange, t[values + 2]);
    if (!t[values + 1].empty())
        fields.Field(kAcFrequencyRange) += "," + t[values + 1];
    return kStatusOk;
}

} // namespace

int CThread::DotAc(const char* statement)
{
    if (analysisCommandsIgnored)
        return kStatusOk;
    acMark = 1;
    CAnalysisStatementTarget* target = LimitsTarget(kAnalysisAc);
    if (!target)
        return kStatusOk;
    CTokenTable table;
    if (table.Tokenize(statement, kTokenWords))
        return kStatusOutOfMemory;
    return ReadAcSweep(*this, *target, Tokens(table), 1, statement, ".AC statement");
}

int CThread::DotNoise(const char* statement)
{
    if (analysisCommandsIgnored)
        return kStatusOk;
    CAnalysisStatementTarget* target = LimitsTarget(kAnalysisAc);
    if (!target)
        return kStatusOk;
    CTokenTable table;
    if (table.Tokenize(statement, kTokenWords))
        return kStatusOutOfMemory;
    const Tokens t(table);
    if (t[1] != "V" || t[2] != "(")
        return kStatusOk;
    std::string output;
    int index = 3;
    for (; t.Has(index) && t[index] != ")"; ++index)
        if (t[index] != "[" && t[index] != "]")
            output += t[index];
    target->Limits().SetText(kAcNoiseOutput, output);
    int input = index + 1;
    if (t[input + 1] == "(")
        input += 2;
    target->Limits().SetText(kAcNoiseInput, t[input]);
    int next = input + 1;
    // SPICE3 and HSPICE carry the sweep on the statement: .NOISE V(OUT) V1 DEC 5 1 100K [interval].
    // It is read as the .AC statement of the same words would be.
    if (t[next] == "DEC" || t[next] == "OCT" || t[next] == "LIN") {
        acMark = 1;
        if (const int status = ReadAcSweep(*this, *target, t, next, statement, ".NOISE statement"))
            return status;
        next += 4;
    } else if (noiseWithoutSweep.empty()) {
        const std::string text = statement;
        noiseWithoutSweep = text.substr(0, text.find('\n'));
        noiseWithoutSweepOrigin = CurrentStatementOrigin();
    }
    // A summary interval after the source (and the sweep) asks for the noise report of every
    // frequency.
    if (t.Has(next)) {
        int error = 0;
        const double interval = StrToValue(t[next].c_str(), &error, nullptr, nullptr);
        target->SetNoiseReport(!error && interval > 0.0);
    }
    return kStatusOk;
}

// ---- .DC ----

namespace {

// One sweep of a .DC statement from the token index into the fields of variable (0 or 1); returns the
// index of the token after the sweep. A range that cannot be swept (a log step away from the end
// value, more than kMaxSweepPoints values) is reported against the statement and status becomes
// 15055. points receives the number of values of the sweep.
int ReadDcSweep(CThread* run, const CTokenTable& table, int first, int variable, CAnalysisStatementTarget& target,
                const char* statement, int& status, double& points)
{
    const Tokens t(table);
    const int nameField = variable == 0 ? kDcName1 : kDcName2;
    const int rangeField = variable == 0 ? kDcRange1 : kDcRange2;
    int index = first;
    double logBase = 0;
    int method = kSweepLinear;
    if (EqualsNoCase(t[index], "DEC") || EqualsNoCase(t[index], "OCT")) {
        method = kSweepLog;
        logBase = EqualsNoCase(t[index], "DEC") ? 10 : 2;
        ++index;
    } else if (EqualsNoCase(t[index], "LIN")) {
        ++index;
    }

    std::vector<std::string> variableTokens;
    int variableKind = 0;
    const std::string head = UpperCopy(t[index]);
    if (head == "PARAM") {
        variableTokens = {head, t[index + 1]};
        index += 2;
    } else if (!head.empty() && FindModelType(head.c_str()) >= 0) {
        variableKind = kDcVariableModelParam;
        variableTokens = {head, t[index + 1]};
        index += 2;
        if (t[index] == "(") {
            variableTokens.insert(variableTokens.end(), {"(", t[index + 1], ")"});
            index += 3;
        }
    } else {
        variableTokens = {t[index]};
        ++index;
    }
    if (EqualsNoCase(t[index], "LIST")) {
        method = kSweepList;
        ++index;
    }

    std::string name;
    bool glued = false;
    for (const std::string& token : variableTokens) {
        if (!token.empty() && token[0] == '(')
            glued = true;
        if (!name.empty() && !glued)
            name += ' ';
        name += token;
    }
    CLimitsRecord& fields = target.Limits();
    fields.SetText(nameField, name);
    target.SetDcSweepMethod(variable, method);
    target.SetDcVariableKind(variable, variableKind);

    if (method == kSweepList) {
        int consumed = 0;
        const std::string list = JoinTokens(table, index, &consumed);
        fields.SetText(rangeField, list);
        points = list.empty() ? 0.0 : 1.0 + static_cast<double>(std::count(list.begin(), list.end(), ','));
        return index + consumed;
    }
    const std::string start = t[index];
    const std::string end = t[index + 1];
    const std::string step = t[index + 2];
    std::string range = end;
    if (!start.empty())
        range += "," + start;
    const double stepValue = ::EvalValue(step.c_str(), run);
    if (method == kSweepLog && stepValue != 0)
        range += "," + FormatG(std::exp(std::log(logBase) / stepValue), "%.16g");
    else if (!step.empty())
        range += "," + step;
    fields.SetText(rangeField, range);
    const double startValue = ::EvalValue(start.c_str(), run);
    const double endValue = ::EvalValue(end.c_str(), run);
    if (variable == 0 && stepValue != 0)
        fields.SetText(kDcPoints, FormatG((endValue - startValue) / stepValue));
    // The default step gives 50 intervals to the first variable and 10 to the second (and to a log
    // range), as the sweep itself does.
    const double defaultPoints = variable == 0 && method != kSweepLog ? 51.0 : 11.0;
    if (const int message = CheckSweepRange(logBase, startValue, endValue, step.empty() ? 0.0 : stepValue,
                                            defaultPoints, &points))
        status = ReportAtOrigin(run, run->CurrentStatementOrigin(), statement, message, name.c_str());
    return index + 3;
}

} // namespace

int CThread::DotDc(const char* statement)
{
    if (analysisCommandsIgnored)
        return kStatusOk;
    CAnalysisStatementTarget* target = LimitsTarget(kAnalysisDc);
    if (!target)
        return kStatusOk;
    CTokenTable table;
    if (table.Tokenize(statement, kTokenWords))
        return kStatusOutOfMemory;
    int status = kStatusOk;
    double points[2] = {1.0, 1.0};
    const int next = ReadDcSweep(this, table, 1, 0, *target, statement, status, points[0]);
    if (!Tokens(table).Has(next)) {
        target->SetDcSweepMethod(1, kSweepNone);   // the limits hold what the text says: one sweep
        return status;
    }
    ReadDcSweep(this, table, next, 1, *target, statement, status, points[1]);
    // The second sweep runs the whole first one at each of its values: the run holds the product.
    if (status == kStatusOk && points[0] * points[1] > kMaxSweepPoints) {
        const CLimitsRecord& fields = target->Limits();
        status = ReportRunTooLong(*this, statement, ".DC statement", points[0] * points[1],
                                  FormatG(points[0], "%.15g") + " of '" + fields.Text(kDcName1) + "' x " +
                                      FormatG(points[1], "%.15g") + " of '" + fields.Text(kDcName2) + "'");
    }
    return status;
}

// ---- .TEMP, .MC, .PSS ----

int CThread::DotTemp(const char* statement)
{
    CTokenTable table;
    if (table.Tokenize(statement, kTokenWords))
        return kStatusOutOfMemory;
    const std::string list = JoinTokens(table, 1, nullptr);
    // More than one temperature: the analysis runs once at each, in the order given.
    int values = 0;
    for (uint32_t i = 1; i < table.count && !table.slots[i].IsEmpty(); ++i)
        values += std::strcmp(table.Token(i), ",") != 0;
    for (const int kind : {kAnalysisTransient, kAnalysisAc, kAnalysisDc}) {
        if (CAnalysisStatementTarget* target = LimitsTarget(kind)) {
            target->Limits().SetText(GetTemperatureFieldIndex(kind), list);
            target->SetTemperatureFromTemp(values > 1);
        }
    }
    return kStatusOk;
}

int CThread::DotMc(const char* statement)
{
    if (analysisCommandsIgnored)
        return kStatusOk;
    // The "Report When" condition, which the statement's own words cannot say, follows its ";$OXE"
    // marker: ".MC 200 TRAN V(OUT) YMAX SEED=5 ;$OXE ABS(V(OUT)-0.5)>3M".
    std::string text = statement ? statement : "";
    std::string condition;
    if (const size_t marker = text.find(";$OXE"); marker != std::string::npos) {
        condition = TrimmedCopy(text.substr(marker + 5));
        text.resize(marker);
    }
    CTokenTable table;
    if (table.Tokenize(text.c_str(), kTokenWords))
        return kStatusOutOfMemory;
    const Tokens t(table);
    const int kind = WordKind(t[2]);
    CAnalysisStatementTarget* target = kind >= 0 ? LimitsTarget(kind) : nullptr;
    if (!target)
        return kStatusOk;
    target->SetMonteCarlo(t[1], kind);
    target->SetMonteCarloReportWhen(condition);
    for (int index = 2; t.Has(index); ++index) {
        if (t[index] == "SEED" && t[index + 1] == "=") {
            target->SetMonteCarloSeed(t[index + 2]);
            break;
        }
    }
    return kStatusOk;
}

int CThread::DotPss(const char* statement)
{
    if (analysisCommandsIgnored)
        return kStatusOk;
    CAnalysisStatementTarget* target = LimitsTarget(kAnalysisTransient);
    if (!target)
        return kStatusOk;
    target->EnablePss();
    const char* text = statement && std::strlen(statement) >= 4 ? statement + 4 : "";
    while (true) {
        while (*text == ' ' || *text == '\t')
            ++text;
        if (!*text)
            break;
        std::string name;
        while (*text && name.size() < 99 && (std::isalnum(static_cast<unsigned char>(*text)) || *text == '_'))
            name += *text++;
        const int slot = name == "N" ? 0 : name == "I" ? 1 : name == "E" ? 2 : -1;
        if (slot < 0) {
            if (name.empty())
                name = std::string(text, std::strcspn(text, " \t="));
            return ReportAtOrigin(this, CurrentStatementOrigin(), statement, kMsgExtraText, name.c_str());
        }
        if (*text != '=') {
            CMessageSource source = MessageSourceOf(CurrentStatementOrigin());
            WaitDialog(this, 0, "dWtE", nullptr, &source, statement, kMsgExpectingAfter, "=", name.c_str());
            return kStatusAlreadyReported;
        }
        ++text;
        while (*text == ' ' || *text == '\t')
            ++text;
        char value[kWatchTokenSize];
        const int length = ScanToken(this, text, currentLevel, value, sizeof value, 0);
        if (length <= 0)
            break;
        target->SetPssText(slot, TrimmedCopy(value));
        text += length;
    }
    return kStatusOk;
}

// ---- .STEP ----

int CThread::DotStep(const char* statement)
{
    if (analysisCommandsIgnored)
        return kStatusOk;
    CAnalysisStatementTarget* target = StatementTarget();
    if (!target || !statement)
        return kStatusOk;
    std::string text = statement;
    std::string attribute = "Value";
    if (const size_t marker = text.find(";$OXE"); marker != std::string::npos) {
        std::string after = text.substr(marker + 5);
        after = after.substr(0, after.find(';'));   // a comment after the attribute is not part of it
        attribute = TrimmedCopy(after);
        text.resize(marker);
    }
    CStepParam* entry = target->FreeStepEntry();
    if (!entry)
        return kStatusOk;

    const char* cursor = text.c_str();
    NextWord(&cursor);   // the keyword
    CStepParam read;
    read.flags = kStepInUse;
    const char* beforeWord = cursor;
    std::string word = NextWord(&cursor);
    bool octaves = false;
    if (word == "LIN") {
        read.flags |= kStepLinear;
    } else if (word == "DEC" || word == "OCT") {
        read.flags |= kStepLog;
        octaves = word == "OCT";
    } else {
        read.flags |= kStepLinear;
        cursor = beforeWord;
    }
    word = NextWord(&cursor);
    if (word == "PARAM") {
        read.flags |= kStepSymbolic;
        read.name = NextWord(&cursor);
    } else if (word == "TEMP") {
        read.name = word;
    } else if (!word.empty() && FindModelType(word.c_str()) >= 0) {
        read.flags |= kStepModelParam;
        read.name = word + " " + NextWord(&cursor);
        // The parameter in parentheses; without them the statement names none.
        AdvanceSpace(&cursor, 0);
        if (*cursor == '(') {
            SkipCharacter(&cursor, '(');
            read.parameter = NextWord(&cursor);
            SkipCharacter(&cursor, ')');
        }
    } else {
        read.flags |= kStepComponent;
        read.name = word;
        read.parameter = TrimmedCopy(attribute);
        // A part's attribute in parentheses: Q1(BF), C1(IC).
        AdvanceSpace(&cursor, 0);
        if (*cursor == '(') {
            SkipCharacter(&cursor, '(');
            read.parameter = NextWord(&cursor);
            SkipCharacter(&cursor, ')');
        }
    }

    const char* beforeList = cursor;
    if (NextWord(&cursor) == "LIST") {
        read.flags = (read.flags & ~(kStepLog | kStepLinear)) | kStepList;
        read.from = StepListText(cursor);
    } else {
        cursor = beforeList;
        read.from = NextWord(&cursor);
        read.to = NextWord(&cursor);
        read.step = NextWord(&cursor);
        if (read.flags & kStepLog) {
            // Points per decade (octave) become the factor between values; a count that is not
            // positive stays as it is, and the run refuses it as a log step.
            const double points = ::EvalValue(read.step.c_str(), this);
            if (points > 0)
                read.step = FormatG(std::exp(std::log(octaves ? 2.0 : 10.0) / points), "%.16g");
        }
    }
    *entry = std::move(read);
    return kStatusOk;
}

// ---- .WATCH, .WCASE ----

int CThread::DotWatch(const char* statement)
{
    if (analysisCommandsIgnored || !statement)
        return kStatusOk;
    const char* cursor = statement;
    char word[100];
    ScanIdentifier(word, sizeof word, &cursor, 0);   // the keyword
    ScanIdentifier(word, sizeof word, &cursor, 0);
    const int kind = AnalysisKindFromWord(word);
    if (kind < 0) {
        WaitDialog(this, 0, "tE", statement, kMsgIllegalAnalysis, word);
        return kStatusAlreadyReported;
    }
    if (kind != AnalysisKindNow())
        return kStatusOk;
    CAnalysisStatementTarget* target = LimitsTarget(kind);
    AdvanceSpace(&cursor, 0);
    while (*cursor) {
        std::string token;
        if (!ScanWatchToken(this, &cursor, token)) {
            WaitDialog(this, 0, "tE", statement, kMsgIllegalWatchChar, static_cast<int>(*cursor));
            return kStatusAlreadyReported;
        }
        if (*cursor == ',') {
            ++cursor;
            AdvanceSpace(&cursor, 0);
            std::string second;
            if (*cursor && !ScanWatchToken(this, &cursor, second)) {
                WaitDialog(this, 0, "tE", statement, kMsgIllegalWatchChar, static_cast<int>(*cursor));
                return kStatusAlreadyReported;
            }
            continue;
        }
        if (token[0] == '(' && !IsSingleValueGroup(token))
            continue;
        if (target)
            target->AddWatch(WatchExpressionOfToken(token));
    }
    return kStatusOk;
}

int CThread::DotWcase(const char* statement)
{
    if (!statement)
        return kStatusOk;
    const char* cursor = statement;
    char word[100];
    ScanIdentifier(word, sizeof word, &cursor, 0);   // the keyword
    ScanIdentifier(word, sizeof word, &cursor, 0);
    const int kind = WordKind(word);
    if (kind < 0 || kind != AnalysisKindNow())
        return kStatusOk;
    KeepNotRunnable(statement);   // worst case of the analysis that runs
    CAnalysisStatementTarget* target = LimitsTarget(kind);
    if (!target)
        return kStatusOk;
    AdvanceSpace(&cursor, 0);
    std::string token;
    while (*cursor && ScanWatchToken(this, &cursor, token)) {
        const std::string upper = UpperCopy(token);
        if (upper == "YMAX" || upper == "MAX" || upper == "MIN" || upper.rfind("RISE_EDGE", 0) == 0 ||
            upper.rfind("FALL_EDGE", 0) == 0)
            break;
        target->AddWorstCaseOutput(token);
    }
    return kStatusOk;
}

// ---- .PLOT and .PRINT ----

int CThread::DotPlot(const char* statement)
{
    if (analysisCommandsIgnored)
        return kStatusOk;
    const std::string text = statement ? statement : "";
    analysisStatements.push_back({text.rfind(".PRINT", 0) == 0 ? "PRINT" : "PLOT", CurrentStatementOrigin(), text});
    return kStatusOk;
}

int CThread::ReadPlotStatement(const CKeptStatement& statement)
{
    CTokenTable table;
    if (table.Tokenize(statement.text.c_str(), kTokenWords))
        return kStatusOutOfMemory;
    Tokens t(table);
    const bool plot = t[0] == ".PLOT";
    const std::string word = t[1];
    if (word == "DISTO") {
        WaitDialog(this, 0, "dLE", nullptr, statement.origin.level, kMsgDistoInPlot);
        return kStatusOk;
    }
    const int kind = AnalysisKindFromWord(word.c_str());
    if (kind < 0)
        return ReportAtOrigin(this, statement.origin, statement.text.c_str(), kMsgIllegalAnalysis, word.c_str());
    if (kind != AnalysisKindNow() || kind > kAnalysisDc)
        return kStatusOk;
    CAnalysisStatementTarget* target = LimitsTarget(kind);
    if (!target)
        return kStatusOk;

    std::vector<int> statementRows;
    int index = 2;
    while (t.Has(index)) {
        const int row = plotRowCounters[kind];
        CPlotRowRead read;
        read.statement = MessageSourceOf(statement.origin);
        read.linearAxes = kind == kAnalysisTransient || kind == kAnalysisDc;
        int next = ReadPlotItem(this, table, read.expression, &read.spiceText, index);
        t.Recount();
        if (next <= index)
            next = index + 1;
        read.plotGroup = plot ? plotStatementCounter + 1 : 0;
        target->ReadPlotRow(row, read);
        if (plot) {
            if (statementRows.size() < kMaxRowsPerPlot)
                statementRows.push_back(row);
            // A Y range "(lo, hi)" may end the statement.
            int at = next;
            const bool parenthesis = t[at] == "(";
            if (parenthesis)
                ++at;
            if (IsNumberToken(t[at].c_str())) {
                const std::string low = t[at++];
                if (t[at] == ",")
                    ++at;
                if (IsNumberToken(t[at].c_str())) {
                    const std::string high = t[at++];
                    const bool closed = !parenthesis || t[at] == ")";
                    if (closed && parenthesis)
                        ++at;
                    if (closed && !t.Has(at)) {
                        for (const int named : statementRows)
                            target->SetPlotRowYRange(named, high + "," + low);
                        next = at;
                    }
                }
            }
        }
        ++plotRowCounters[kind];
        index = next;
    }
    ++plotStatementCounter;
    return kStatusOk;
}

int CThread::ApplyPlotStatements()
{
    if (analysisCommandsIgnored)
        return kStatusOk;
    int kept = kStatusOk;
    for (const CKeptStatement& statement : analysisStatements) {
        const int status = ReadPlotStatement(statement);
        if (status != kStatusOk && kept == kStatusOk)
            kept = status;
    }
    if (CAnalysisStatementTarget* target = StatementTarget())
        target->FinishPlotRows(this);
    return kept;
}
