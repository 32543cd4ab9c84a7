// Writing the analysis limits back into a SPICE text as analysis commands.
#include "netlist/analysis_commands.h"
#include "netlist/analysis_statement_target.h"

#include "netlist/dialect_rewrite.h"
#include "netlist/if_stack.h"
#include "netlist/options_statement.h"
#include "netlist/script_run.h"
#include "netlist/run_object.h"
#include "netlist/spice_lines.h"
#include "netlist/spice_translation.h"
#include "netlist/value_lists.h"
#include "platform/presenter.h"
#include "support/owned_string.h"
#include "support/res_string.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "support/text_file.h"
#include "support/token_table.h"
#include "run/value_eval.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <strings.h>

namespace {

// Ends the statements emitted into the text. WritePlotCommand breaks its lines with a bare "\n",
// so the collected statements pass through NormalizeCrLf before they are inserted.
constexpr char kLineEnd[] = "\r\n";

// "%g" keeps six significant digits, so 1234567 becomes 1.23457e+06 and close values can print
// alike. WriteTempCommand compares the printed texts for that reason.
std::string FormatG(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

// The words match in any letter case and an empty range counts as none. WritePlotCommand then
// leaves the range off its statement.
bool IsNoRange(const std::string& range)
{
    for (const char* word : {"Auto", "AutoAlways", "NA", "N/A"})
        if (strcasecmp(range.c_str(), word) == 0)
            return true;
    return range.empty();
}

// The text of a line of the page without its line end.
std::string_view LineText(const std::string& text, const std::vector<size_t>& starts, size_t line)
{
    // line must be below starts.size(), and starts must belong to this very text: after an edit of
    // the text the offsets no longer fit.
    const size_t begin = starts[line];
    size_t end = line + 1 < starts.size() ? starts[line + 1] : text.size();
    while (end > begin && (text[end - 1] == '\n' || text[end - 1] == '\r'))
        --end;
    return std::string_view(text).substr(begin, end - begin);
}

// Start offsets of the physical lines; a text that ends with a line end has an empty last line.
std::vector<size_t> LineStarts(const std::string& text)
{
    // "a\nb\n" gives 0, 2 and 4, the last equal to text.size(). Even an empty text gives one
    // start, so the last line that InsertAtLine looks for exists.
    std::vector<size_t> starts{0};
    for (size_t at = 0; at < text.size(); ++at)
        if (text[at] == '\n')
            starts.push_back(at + 1);
    return starts;
}

// A line that carries a statement: not empty, not a '*' or ';' comment.
bool IsStatementLine(std::string_view line)
{
    // A continuation line that begins with '+' counts as a statement line, so it is deleted
    // together with its statement.
    const size_t first = line.find_first_not_of(" \t");
    return first != std::string_view::npos && line[first] != '*' && line[first] != ';';
}

// Inserts insert at the start of the line (-1 or 0: the start of the last line; past the end: at the
// end, after a line end).
void InsertAtLine(std::string& text, int line, const std::string& insert)
{
    if (insert.empty())
        return;
    const std::vector<size_t> starts = LineStarts(text);
    if (line <= 0)
        line = static_cast<int>(starts.size()) - 1;
    if (static_cast<size_t>(line) < starts.size()) {
        text.insert(starts[static_cast<size_t>(line)], insert);
        return;
    }
    // Without this line end the inserted statement would run on in the last line of the text.
    if (!text.empty() && text.back() != '\n')
        text += kLineEnd;
    text += insert;
}

// The first count words of a line, ending at a ';' comment: ".AC DEC 10;x" gives ".AC", "DEC" and
// "10". The result is filled up with empty strings to exactly count entries, so callers index it
// without a length check.
std::vector<std::string> Words(const std::string& line, int count)
{
    std::vector<std::string> words;
    size_t at = 0;
    while (static_cast<int>(words.size()) < count) {
        at = line.find_first_not_of(" \t", at);
        if (at == std::string::npos)
            break;
        const size_t end = line.find_first_of(" \t;", at);
        words.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos || line[end] == ';')
            break;
        at = end;
    }
    words.resize(static_cast<size_t>(count));
    return words;
}

// The parts of a range text split at top-level commas, trimmed (at least three).
std::vector<std::string> TopLevelParts(const std::string& text)
{
    // The splitting works in place, hence the copy. "100,0" gives "100", "0" and "", and the
    // filling up lets WriteTempCommand read the first entries unchecked.
    std::vector<std::string> parts;
    std::string copy = text;
    char* part = copy.data();
    while (*part) {
        char* rest = SplitAtTopComma(part);
        parts.push_back(TrimmedCopy(part));
        part = rest;
    }
    parts.resize(std::max<size_t>(parts.size(), 3));
    return parts;
}

// Indexed by kind 0 to 2. The same names build the block that RewriteAnalysisCommands writes and
// the opening that OwnStepBlockLines looks for, so the two stay in agreement.
const char* const kAnalysisBlockNames[] = {"_TRANSIENT", "_AC", "_DC"};

// The lines of the blocks ".if analysis=<kind>" ... ".endif" that hold nothing but .STEP statements:
// the blocks this writer makes for its own dialect. They are replaced as a whole; the reader cannot
// tell whether such a block is active while no analysis runs.
std::set<int> OwnStepBlockLines(const std::string& text, const std::vector<size_t>& starts, int kind)
{
    std::set<int> lines;
    if (kind < 0 || kind > 2)
        return lines;
    // Drops blanks and tabs and raises the case, so that ".if analysis = _ac" matches the opening
    // as well.
    const auto squeezed = [&](size_t line) {
        std::string result;
        for (const char c : LineText(text, starts, line))
            if (c != ' ' && c != '\t')
                result += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return result;
    };
    const std::string opening = std::string(".IFANALYSIS=") + kAnalysisBlockNames[kind];
    for (size_t line = 0; line < starts.size(); ++line) {
        if (squeezed(line) != opening)
            continue;
        std::vector<int> block{static_cast<int>(line)};
        size_t inner = line + 1;
        bool onlySteps = true;
        // Looks for the closing .endif. Comment and empty lines inside are passed over without
        // being recorded, so they stay in the text when the block is deleted.
        for (; inner < starts.size(); ++inner) {
            const std::string content = squeezed(inner);
            if (content == ".ENDIF")
                break;
            if (!IsStatementLine(LineText(text, starts, inner)))
                continue;
            if (content.rfind(".STEP", 0) != 0 && content.rfind("+", 0) != 0) {
                onlySteps = false;
                break;
            }
            block.push_back(static_cast<int>(inner));
        }
        // A block with any other statement in it, or without its .endif, is not taken as a whole;
        // its statements are left to the scan in RewriteAnalysisCommands.
        if (!onlySteps || inner >= starts.size())
            continue;
        block.push_back(static_cast<int>(inner));
        lines.insert(block.begin(), block.end());
        // Goes on after the .endif; the loop's own increment steps past it.
        line = inner;
    }
    return lines;
}

// Sets the global SpiceWriteDialect for a scope and restores the earlier value on every way out,
// early returns included. Scopes nest: ConvertPlotExpression opens one inside that of
// RewriteAnalysisCommands. A copy would restore the value a second time, so copying is ruled out.
class SpiceWriteDialectScope {
public:
    explicit SpiceWriteDialectScope(int dialect) : saved_(SpiceWriteDialect) { SpiceWriteDialect = dialect; }
    ~SpiceWriteDialectScope() { SpiceWriteDialect = saved_; }
    SpiceWriteDialectScope(const SpiceWriteDialectScope&) = delete;
    SpiceWriteDialectScope& operator=(const SpiceWriteDialectScope&) = delete;

private:
    int saved_;
};

} // namespace

// ---- statement writers of the run ----

std::string CThread::WriteNoiseCommand(int dialect)
{
    // The output field holds one node or "node,reference". In the PSpice dialect "Out,Ref" with
    // input V1 becomes ".NOISE V([Out],[Ref]) V1 10" when both are known nodes.
    CAnalysisStatementTarget* target = LimitsTarget(kAnalysisAc);
    if (!target)
        return "";
    const std::string& field = target->Limits().Text(kAcNoiseOutput);
    const size_t comma = field.find(',');
    const std::string output = TrimmedCopy(field.substr(0, comma));
    const std::string reference = comma == std::string::npos ? "" : TrimmedCopy(field.substr(comma + 1));
    const bool brackets = dialect == kDialectPSpice || dialect == kDialectOndxSpice;
    // Writes a node under the name the run gives its number, or returns an empty string when the
    // name has no number. Names that begin with a digit go without brackets in every dialect.
    const auto written = [&](const std::string& name) {
        const int number = FindNodeNumber(name.c_str(), 1, 0);
        if (number < 0)
            return std::string();
        const std::string nodeName = GetNodeName(number, 1, 0);
        if (brackets && !nodeName.empty() && !std::isdigit(static_cast<unsigned char>(nodeName[0])))
            return "[" + nodeName + "]";
        return nodeName;
    };
    std::string nodes = written(output);
    // An unknown output node takes the field over as it stands. That text already contains the
    // reference, so none is appended.
    if (nodes.empty()) {
        nodes = field;
    } else if (!reference.empty()) {
        const std::string second = written(reference);
        nodes += "," + (second.empty() ? reference : second);
    }
    return ".NOISE V(" + nodes + ") " + target->Limits().Text(kAcNoiseInput) + " 10";
}

// Turns the temperature field into a .TEMP list. The field is in the order end, start, step, while
// the statement lists the values upwards. With fromTemp set the field is already a list, and only
// its commas become blanks.
std::string CThread::WriteTempCommand(int fromTemp, const std::string& temperature, int dialect)
{
    if (fromTemp) {
        std::string list = temperature;
        std::replace(list.begin(), list.end(), ',', ' ');
        return ".TEMP " + TrimmedCopy(list);
    }
    double values[3];
    int count = 0;
    if (TrimmedCopy(temperature).empty())
        return ".TEMP 27";
    // The field is evaluated to learn how many values it has, and the texts are kept beside the
    // numbers. For one or two values only SPICE 2G gets evaluated numbers; the other dialects keep
    // the texts, so expressions survive.
    const bool computed = EvalRangeValues(temperature.c_str(), values, &count, this) == 0;
    const bool plain = dialect == kDialectSpice2G;
    const std::vector<std::string> texts = TopLevelParts(temperature);
    if (computed && count == 1)
        return ".TEMP " + (plain ? FormatG(values[0]) : texts[0]);
    // The end value comes first in the field: "100,0" is written as ".TEMP 0 100".
    if (computed && count == 2)
        return ".TEMP " + (plain ? FormatG(values[1]) + " " + FormatG(values[0]) : texts[1] + " " + texts[0]);
    if (!computed || count != 3)
        return ".TEMP 27";

    double end = values[0];
    double start = values[1];
    double step = values[2];
    if (start > end) {
        std::swap(start, end);
        step = -step;
    }
    std::string statement = ".TEMP";
    std::string previous;
    // A step of 0 gives the one value; a step that points away from the end value goes towards it.
    step = std::fabs(step);
    // Steps from start to end and cuts the last value to the end: "27,0,10" gives 0, 10, 20 and
    // then 27 in place of 30. A value that prints like the one before it is left out.
    for (double value = start;; value += step) {
        const bool last = step == 0 || value >= end;
        const std::string text = FormatG(std::min(value, end));
        if (text != previous)
            statement += " " + text;
        previous = text;
        // The second test ends the loop when the step is too small to change value, which would
        // otherwise never reach the end.
        if (last || value + step <= value)
            break;
    }
    return statement;
}

// Returns an empty string for an index out of range or an entry not in use, and the caller then
// writes no line. The statement is followed by the name of the analysis as a ';' comment.
std::string CThread::WriteStepCommand(int index, int kind)
{
    const CAnalysisStatementTarget* target = StatementTarget();
    if (!target || index < 0 || index >= kStepEntryCount)
        return "";
    const CStepParam& entry = target->StepEntry(index);
    if (!entry.InUse())
        return "";
    const char* word = entry.flags & kStepLinear ? "LIN" : entry.flags & kStepLog ? "DEC" : "";
    std::string name;
    if (entry.flags & kStepSymbolic)
        name = "PARAM " + entry.name;
    else if (entry.flags & kStepModelParam)
        name = entry.parameter.empty() ? entry.name : entry.name + "(" + entry.parameter + ")";
    else
        name = entry.name;   // a component, or TEMP

    std::string statement = ".STEP";
    // Empty parts are skipped, so an entry that is neither linear nor logarithmic does not leave a
    // double blank where its word would stand.
    const auto add = [&statement](const std::string& part) {
        if (!part.empty())
            statement += " " + part;
    };
    if (entry.flags & kStepList) {
        std::string list;
        for (std::string value : entry.ListValues()) {
            value = TrimmedCopy(value);
            // Parenthesised once: a value read back from "(2 * 50)" keeps its parentheses already.
            const bool enclosed = value.size() >= 2 && value.front() == '(' && value.back() == ')';
            // Blanks separate the values of the list, so a value with blanks inside needs
            // parentheses to stay one item: "2 * 50" becomes "(2 * 50)".
            if (value.find(' ') != std::string::npos && !enclosed)
                value = "(" + value + ")";
            list += (list.empty() ? "" : " ") + value;
        }
        add(name);
        add("LIST " + list);
    } else {
        double step = ::EvalValue(entry.step.c_str(), this);
        // A step of 0 is replaced by a fiftieth of the range: from 0 to 10 the step becomes 0.2.
        if (step == 0)
            step = (::EvalValue(entry.to.c_str(), this) - ::EvalValue(entry.from.c_str(), this)) * 0.02;
        // The logarithmic step of the limits is the ratio between neighbouring points, while DEC
        // wants points per decade. A ratio of 10 gives 1 and a ratio of 2 gives 3.32193. A ratio
        // of 1 would divide by zero and one of 0 or less has no usable logarithm, so these are
        // written unchanged.
        if ((entry.flags & kStepLog) && step > 0 && step != 1)
            step = std::log(10.0) / std::log(step);
        add(word);
        add(name);
        add(entry.from);
        add(entry.to);
        add(FormatG(step));
    }
    // The name written for a component does not say which of its parameters is stepped, so the
    // parameter travels in a comment behind the statement.
    if (entry.flags & kStepComponent)
        statement += " ;$OXE " + entry.parameter;
    char kindName[100] = "";
    GetResStringRaw(kindName, sizeof kindName, kAnalysisNameBase + kind);
    return statement + ";" + kindName;
}

// An empty result means that the kind has no limits or no watch expressions; the caller then emits
// nothing.
std::string CThread::WriteWatchCommand(int kind)
{
    const CAnalysisStatementTarget* target = LimitsTarget(kind);
    return target ? WatchStatement(this, kind, target->WatchList()) : "";
}

// Writes one .PLOT or .PRINT for the rows of a group, or gives nullopt when the kind has no limits
// or the group no rows. continuations may be null; otherwise the lines begun with "+" are added to
// it, so it sums up over several calls.
std::optional<std::string> CThread::WritePlotCommand(int kind, int dialect, int print, int* continuations, int group)
{
    const CAnalysisStatementTarget* target = LimitsTarget(kind);
    if (!target)
        return std::nullopt;
    const bool noise = kind == kAnalysisAc && target->PlotsUseNoise();
    std::string statement;
    size_t lineLength = 0;
    const std::vector<CPlotRowWritten> rows = target->WrittenRows(print, group);
    for (const CPlotRowWritten& row : rows) {
        // A row whose expression is still the one that was read gets its original SPICE text back;
        // only a changed or new row is converted.
        const std::string text = row.expression == row.readExpression && !row.spiceText.empty()
                                     ? row.spiceText
                                     : ConvertPlotExpression(row.expression, dialect, noise);
        // The first row is recognised by its address, which works only while the loop takes the
        // rows by reference.
        if (&row == &rows.front()) {
            statement = std::string(print ? ".PRINT " : ".PLOT ") + (noise ? "NOISE" : AnalysisWordOfKind(kind)) +
                        " " + text;
            // lineLength counts the current physical line only, not the whole statement. With a
            // width of 80, a line of 75 characters and a text of 6 make 82, so the text opens a
            // new line. A text is not broken itself, however long it is.
            lineLength = statement.size();
        } else if (lineLength + 1 + text.size() > static_cast<size_t>(statementLineWidth)) {
            statement += "\n+ " + text;
            lineLength = 2 + text.size();
            if (continuations)
                ++*continuations;
        } else {
            statement += " " + text;
            lineLength += 1 + text.size();
        }
    }
    // This test has to come before rows.back(), which needs at least one row.
    if (rows.empty())
        return std::nullopt;
    // The range of the last row stands for the whole statement. The limits hold it as "high,low"
    // and the statement wants the low end first: "5,-5" becomes "-5,5", and a lone "5" becomes
    // "0,5".
    const std::string& yRange = rows.back().yRange;
    if (!print && !target->AutoScaleRanges() && !IsNoRange(yRange)) {
        const size_t comma = yRange.find(',');
        const std::string high = yRange.substr(0, comma);
        const std::string low = comma == std::string::npos ? "0" : yRange.substr(comma + 1);
        statement += " " + low + "," + high;
    }
    return statement;
}

// Gives a plot expression in the form of the dialect. Text that cannot be split into tokens is
// returned unchanged.
std::string CThread::ConvertPlotExpression(const std::string& expression, int dialect, int noise)
{
    CTokenTable tokens;
    if (tokens.Tokenize(expression.c_str(), 0))
        return expression;
    const std::string head = tokens.Token(0);
    if (noise && (head == "INOISE" || head == "ONOISE") && std::strcmp(tokens.Token(1), "(") == 0) {
        const std::string inside = tokens.Token(2);
        // The dialects differ in what stands outside the parentheses: "INOISE(DB)" stays as it is
        // for these four and becomes "DB(INOISE)" for the others.
        const bool wordFirst = dialect == kDialectPSpice || dialect == kDialectSpice3 || dialect == kDialectHSpice ||
                               dialect == kDialectOndxSpice;
        return wordFirst ? head + "(" + inside + ")" : inside + "(" + head + ")";
    }
    std::string converted = expression;
    {
        SpiceWriteDialectScope scope(dialect);
        // The translated text belongs to this method and is freed here. When there is no
        // translation, the expression goes on as it was.
        if (char* translated = TranslateExpressionTokens(tokens, 1, 0)) {
            converted = TrimmedCopy(translated);
            str_free(&translated);
        }
    }
    // Skips a leading function name, then looks for anything outside parentheses. "V(1)" passes as
    // it is, while "V(1)-V(2)" has a '-' at depth 0 and is enclosed as a whole, so that it reads
    // as one item of the statement.
    size_t at = 0;
    while (at < converted.size() && std::isalpha(static_cast<unsigned char>(converted[at])))
        ++at;
    int depth = 0;
    for (; at < converted.size(); ++at) {
        const char c = converted[at];
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if (depth == 0) {
            return "(" + converted + ")";
        }
    }
    return converted;
}

// ---- rewriting the text ----

int CThread::RewriteAnalysisCommands(std::string& text)
{
    // Works in three passes: the scan records the lines to delete and the places to insert, then
    // the lines are erased, then the new statements are built and inserted. The failure returns
    // all lie before the first erasure, so a status other than kStatusOk leaves text as it was.
    const int kind = AnalysisKindNow();
    CAnalysisStatementTarget* target = LimitsTarget(kind);
    if (!target)
        return kStatusOk;
    const int dialect = spiceDialect;
    SpiceWriteDialectScope dialectScope(dialect);
    if (const int status = ResetTextReader())
        return status;
    ResetPlotStatements();
    measureBlockIndex = -1;

    // Which lines go and where the new statements come.
    const std::vector<size_t> starts = LineStarts(text);
    const std::set<int> ownBlocks = OwnStepBlockLines(text, starts, kind);
    std::set<int> doomed = ownBlocks;
    int insertionLine = -1;
    int stepLine = -1;
    bool noiseMark = false;
    bool pssPresent = false;
    {
        CTextFile page;
        // The page reads straight from the buffer of text, so text must not change during the
        // scan. The buffer is detached again on both ways out.
        page.memText = text.c_str();
        page.memLength = static_cast<int>(text.size());
        page.mode = kStreamRead;
        // Conditions see the main section's symbols and the current analysis (.if analysis=_TRANSIENT).
        const int mainSection = Circuit().FindMainSection();
        CIfStack blocks(1, this, 1, mainSection < 0 ? 0 : mainSection);
        blocks.definitionBlocks = CIfStack::CDefinitionBlocks::kOutsideDefinitions;
        char* owned = nullptr;
        int depth = 0;
        while (true) {
            const int status = ReadSpiceLine(&page, &owned, 0, &blocks);
            if (status == kStatusEndOfInput)
                break;
            if (status == kStatusOutOfMemory) {
                str_free(&owned);
                page.memText = nullptr;
                return kStatusOutOfMemory;
            }
            const std::string line = owned ? owned : "";
            if (line.empty() || line[0] != '.')
                continue;
            if (IsSubcktLine(line.c_str())) {
                ++depth;
                continue;
            }
            if (IsEndsLine(line.c_str())) {
                // Held at 0, because after a stray .ENDS a negative depth would make the inside of
                // the next .SUBCKT look like the main circuit.
                depth = std::max(0, depth - 1);
                continue;
            }
            if (depth > 0)
                continue;
            // The physical lines of the statement, and the first of them that carries it.
            const int firstPhysical = page.statementLine;
            const int lastPhysical = std::max(page.lineNumber2, firstPhysical);
            int statementLine = -1;
            std::vector<int> lines;
            // Comment and empty lines between the continuation lines are not recorded and so stay
            // in the text. statementLine is the first line that carries the statement, even if
            // comments precede it.
            for (int physical = firstPhysical;
                 physical <= lastPhysical && static_cast<size_t>(physical) < starts.size(); ++physical) {
                if (!IsStatementLine(LineText(text, starts, static_cast<size_t>(physical))))
                    continue;
                if (statementLine < 0)
                    statementLine = physical;
                lines.push_back(physical);
            }
            const std::vector<std::string> words = Words(line, 3);
            const std::string& keyword = words[0];
            bool replaced = false;
            if (keyword == ".WATCH" || keyword == ".PLOT" || keyword == ".PRINT") {
                // NOISE and AC are the same kind, so a ".PRINT NOISE" is replaced along with the
                // AC statements.
                replaced = AnalysisKindFromWord(words[1].c_str()) == kind;
            } else if (keyword == ".PSS") {
                replaced = kind == kAnalysisTransient;
                // A .PSS found here makes sure that a new one is written below, whatever the
                // dialect and the setting in the limits.
                pssPresent = pssPresent || replaced;
            } else if (keyword == ".TEMP") {
                // .TEMP and .STEP name no analysis, so they are replaced whichever kind is
                // current.
                replaced = true;
            } else if (keyword == ".STEP") {
                replaced = true;
                // Steps that stood in a conditional block of the user go back to that place and so
                // keep their condition. The last such line counts; blocks of this writer are left
                // out, since they are deleted whole.
                if (blocks.lineFromBlock && !ownBlocks.count(statementLine))
                    stepLine = statementLine;
            } else if ((keyword == ".TRAN" && kind == kAnalysisTransient) || (keyword == ".AC" && kind == kAnalysisAc) ||
                       (keyword == ".NOISE" && kind == kAnalysisAc) || (keyword == ".DC" && kind == kAnalysisDc)) {
                replaced = true;
                // Each hit overwrites the one before, so the last analysis statement decides the
                // place. noiseMark likewise tells whether that last one was a .NOISE.
                insertionLine = statementLine;
                noiseMark = keyword == ".NOISE";
            } else if (keyword == ".MC") {
                // The analysis is the third word here, as in ".MC 100 TRAN". In the other dialects
                // the statement stays in the text.
                replaced = (dialect == kDialectPSpice || dialect == kDialectOndxSpice || dialect == kDialectAmbiguous) &&
                           AnalysisKindFromWord(UpperCopy(words[2]).c_str()) == kind;
            } else if (keyword == ".END") {
                // .END is only the fallback for the place, and it ends the scan: whatever follows
                // it stays untouched.
                if (insertionLine < 0)
                    insertionLine = statementLine;
                break;
            }
            if (replaced)
                doomed.insert(lines.begin(), lines.end());
        }
        str_free(&owned);
        page.memText = nullptr;
    }

    // Every recorded line goes, from the last to the first.
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
        const size_t line = static_cast<size_t>(*it);
        const size_t end = line + 1 < starts.size() ? starts[line + 1] : text.size();
        text.erase(starts[line], end - starts[line]);
        if (*it < insertionLine)
            --insertionLine;
        if (*it < stepLine)
            --stepLine;
    }

    // The new statements.
    std::string added;
    const auto emit = [&added](const std::string& statement) {
        added += statement;
        added += kLineEnd;
    };
    // Holds a .NOISE or .MC back until the next statement is settled. None is lost: a pending one
    // is emitted before another takes its place.
    std::string pending;
    if (kind == kAnalysisTransient || kind == kAnalysisAc || kind == kAnalysisDc)
        emit(target->SweepStatement(kind, this, dialect));
    if (kind == kAnalysisAc && (noiseMark || target->PlotsUseNoise()))
        pending = WriteNoiseCommand(dialect);
    if (target->WritesMonteCarlo()) {
        if (!pending.empty())
            emit(pending);
        pending = target->MonteCarloStatement(dialect);
    }
    if (pssPresent || (kind == kAnalysisTransient && dialect == kDialectOndxSpice && target->PssOn())) {
        if (!pending.empty())
            emit(pending);
        emit(target->PssStatement());
        pending.clear();
    }
    if (!pending.empty())
        emit(pending);
    if (dialect != kDialectSpice3)
        emit(WriteTempCommand(target->TemperatureFromTemp(), target->TemperatureText(kind), dialect));
    // The steps are collected apart because they have three possible places: among the other
    // statements, in a block of their own at the end, or at stepLine.
    std::string steps;
    for (int entry = 0; entry < kStepEntryCount; ++entry) {
        const std::string step = WriteStepCommand(entry, kind);
        if (!step.empty())
            steps += step + kLineEnd;
    }
    if (dialect != kDialectOndxSpice && stepLine < 0)
        added += steps;
    if (const std::string watch = WriteWatchCommand(kind); !watch.empty())
        emit(watch);
    if (kind != kAnalysisHarmonic && kind != kAnalysisIntermodulation) {
        int continuations = 0;
        for (int group = 1; group <= kMaxPlotGroup; ++group)
            if (const auto plot = WritePlotCommand(kind, dialect, 0, &continuations, group))
                emit(*plot);
        for (int group = 0; group <= kMaxPlotGroup; ++group)
            if (const auto print = WritePlotCommand(kind, dialect, 1, &continuations, group))
                emit(*print);
    }
    // This dialect gets the steps inside a condition on the analysis. OwnStepBlockLines finds the
    // block at the next writing and replaces it, so the blocks do not pile up.
    if (dialect == kDialectOndxSpice && stepLine < 0 && !steps.empty()) {
        if (kind >= 0 && kind <= kAnalysisDc)
            added += std::string(".if analysis=") + kAnalysisBlockNames[kind] + kLineEnd + steps + ".endif" + kLineEnd;
        else
            added += steps;   // no analysis name to test: the steps stand unconditionally
    }
    if (char* normal = NormalizeCrLf(added.c_str())) {
        added = normal;
        str_free(&normal);
    }

    // The later place first, so that the earlier insertion does not move it.
    const std::string stepText = stepLine >= 0 ? steps : std::string();
    // An insertionLine of -1 comes here too; InsertAtLine then looks for the last line in the text
    // that already holds the steps.
    if (stepLine >= 0 && stepLine > insertionLine) {
        InsertAtLine(text, stepLine, stepText);
        InsertAtLine(text, insertionLine, added);
    } else {
        // After the deletions both places can be the same line. The steps are then inserted second
        // and stand above the other statements.
        InsertAtLine(text, insertionLine, added);
        if (stepLine >= 0)
            InsertAtLine(text, stepLine, stepText);
    }

    if (dialect == kDialectSpice3) {
        // SPICE 3 takes the temperature as an option, written into this text with the commands.
        options.temp = std::atof(target->TemperatureText(kind).c_str());
        const std::string value = OptionValueText(options.temp, true);
        if (!WriteOptionIntoPage(text, "TEMP", value.c_str()))
            InsertAtTextInsertLine(text, ".OPTIONS TEMP=" + value, true);
    }
    CloseTextSources();
    return kStatusOk;
}

int CThread::WriteAnalysisCommands()
{
    char status[100] = "";
    GetResStringRaw(status, sizeof status, kMsgUpdatingSpiceFile);
    GetPresenter().SetStatusText(status);
    // Clears the status line on every return below.
    struct ClearStatus {
        ~ClearStatus() { GetPresenter().SetStatusText(""); }
    } clearStatus;
    // During a script or a batch report, or without a text page, nothing is written, and this
    // counts as success.
    if (Context().script || IsBatchReportOpen() || !analysisTextPage)
        return kStatusOk;
    std::string text = analysisTextPage->GetText();
    // The commands are rewritten in a local string. On a failure the page keeps its text and gets
    // no undo step.
    if (RewriteAnalysisCommands(text) != kStatusOk) {
        WaitDialog(this, 0, "dE", nullptr, kStatusOutOfMemory);
        return kStatusAlreadyReported;
    }
    analysisTextPage->ReplaceText(text, kUndoAnalysisLimits);
    return kStatusOk;
}
