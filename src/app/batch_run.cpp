/*
 * Runs the lines of a batch file and writes a report named after it. The same script walker goes
 * over the lines twice: a silent pass counts the runs and measures the columns, then the real pass
 * parses each line into line_, finds its file and hands it to the installed runner. Messages
 * raised meanwhile reach the report because the run installs itself as the message sink. Errors
 * are mostly counted, not thrown, and the counters decide the exit code in FinishBatchRun. line_
 * and its output counters describe the current line only, so ParseBatchLine has to come before
 * whatever uses them.
 */
#include "app/batch_run.h"

#include "analysis/monte_carlo_case_files.h"
#include "app/batch_checks.h"

#include "support/value_text.h"
#include "app/analysis_pictures.h"
#include "app/circuit_pictures.h"
#include "circuit/circuit_doc.h"

#include "app/command_line.h"
#include "circuit/old_version_save.h"
#include "netlist/search_paths.h"
#include "app/startup_switches.h"
#include "circuit/rename_components.h"
#include "components/comp_libraries.h"
#include "support/date_time_text.h"
#include "netlist/define_table.h"
#include "netlist/run_object.h"
#include "results/distortion_compare.h"
#include "plots/g2d_doc.h"
#include "plots/mc_case_source.h"
#include "plots/mc_doc.h"
#include "cirdata/source_origin.h"
#include "platform/file_names.h"
#include "support/file_utils.h"
#include "support/keys_and_sounds.h"
#include "support/message_info.h"
#include "support/message_text.h"
#include "support/status_codes.h"
#include "support/temp_file_cleanup.h"
#include "support/verbose_log.h"
#include "support/math_error.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <utility>
#include <cinttypes>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <strings.h>
#include <system_error>

namespace {

// The origin kind of what the command line defines (CSourceOrigin).
constexpr int kOriginCommandLine = 5;

constexpr int kMsgFileNameInUse = 13510;      // "%EThat file name is already in use.\n%s."
constexpr int kMsgPartsListNoGroup = 31407;   // "%EThe group '%s' is not in ... '%s'."

// Indexed by the analysis number. The empty entry at 8 holds the place that keeps "DCOP" at index
// 9, the value of kBatchAnalysisDcop.
constexpr const char* kReportLabels[] = {"T", "A", "D", "HD", "ID", "STABILITY", "DYAC", "DYDC", "", "DCOP"};

// The runner that stands in until the circuit documents and analyses connect theirs: every line
// that would run gets a clear error in the report.
class CUnavailableRunner : public CBatchCircuitRunner {
public:
    // The status says that the message is already out. The caller then counts the line as failed
    // and adds no second message.
    int OpenCircuit(const std::string& path, const BatchLineOptions&, BatchCircuitInfo*) override
    {
        WaitDialog(nullptr, 0, "E", kMsgBatchRunnerMissing, path.c_str());
        return kStatusAlreadyReported;
    }
    BatchRunResult RunAnalysis(const BatchRunRequest& request) override
    {
        WaitDialog(nullptr, 0, "E", kMsgBatchRunnerMissing, request.circuitPath.c_str());
        BatchRunResult result;
        result.status = kStatusAlreadyReported;
        return result;
    }
    int TranslateIbis(const std::string& path, const BatchLineOptions&, IbisBatchFlags*) override
    {
        WaitDialog(nullptr, 0, "E", kMsgBatchRunnerMissing, path.c_str());
        return kStatusAlreadyReported;
    }
    int CloseCircuit(bool) override { return 0; }
};

CUnavailableRunner g_unavailableRunner;
// A borrowed pointer that nothing here deletes: whoever installs a runner has to keep it alive
// until another one, or null, takes its place.
CBatchCircuitRunner* g_runner = nullptr;

bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    return strncasecmp(text.c_str(), prefix, std::strlen(prefix)) == 0;
}

bool EqualsNoCase(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

std::string TrimBlanks(const std::string& text)
{
    // Only the blank character counts, so tabs must have been turned into blanks before. With "
    // ab " the first character kept is at 2 and the last at 3, and 3 - 2 + 1 gives the length 2. A
    // text of blanks alone gives "".
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A line of a batch file ready for use: everything from ';' on cut off, white space made blanks,
// trimmed; "*" and ":" lines are comments. The case stays as written: file names keep it, while
// switches and keywords match without regard to case.
std::string PrepareBatchLine(const std::string& raw)
{
    // The cut comes first and takes no notice of quotes, so a ';' inside a quoted name ends the
    // line as well. "a.cir /T ; note" becomes "a.cir /T". An empty result tells the callers to
    // skip the line.
    std::string line = raw.substr(0, raw.find(';'));
    BlankWhiteSpace(line);
    line = TrimBlanks(line);
    if (!line.empty() && (line[0] == '*' || line[0] == ':'))
        line.clear();
    return line;
}

std::string FileNameOf(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

std::string UpperExtension(const std::string& path)
{
    // The dot stays part of the result, so callers compare with ".IBS" and not with "IBS".
    std::string ext = std::filesystem::path(path).extension().string();
    for (char& c : ext)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return ext;
}

// The batch path with the extension "DOC" (kept as written when it already is one).
std::string ReportPathOf(const std::string& batchPath)
{
    // "run.txt" gives "run.DOC", while "run.doc" is returned unchanged. In the second case the
    // report would be the batch file itself, which StartBatchRun refuses.
    std::filesystem::path path(batchPath);
    if (strcasecmp(path.extension().string().c_str(), ".DOC") != 0)
        path.replace_extension(".DOC");
    return path.string();
}

bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code ec;
    // The first test asks the file system, so two names that lead to one file through a link
    // match. When it gives no yes, for example because the report does not exist yet, the
    // normalized paths are compared instead.
    if (std::filesystem::equivalent(a, b, ec))
        return true;
    return std::filesystem::weakly_canonical(a, ec) == std::filesystem::weakly_canonical(b, ec);
}

// Takes the words that follow a switch at pos out of the line (each ends at a blank, a double
// quote or '/') for as long as accept takes them.
template <typename Accept>
std::vector<std::string> TakeSwitchWords(std::string& line, size_t pos, Accept accept)
{
    std::vector<std::string> words;
    // Each word taken is erased, which moves the rest of the line to pos; that is why pos does not
    // advance past it. The first word that accept refuses stays in the line, where it can later be
    // reported as left over. The blanks between the words stay too, and the callers trim them.
    for (;;) {
        while (pos < line.size() && line[pos] == ' ')
            ++pos;
        size_t end = pos;
        while (end < line.size() && line[end] != ' ' && line[end] != '"' && line[end] != '/')
            ++end;
        std::string word = line.substr(pos, end - pos);
        if (word.empty() || !accept(word))
            break;
        words.push_back(std::move(word));
        line.erase(pos, end - pos);
    }
    return words;
}

// Takes the quoted text that follows a switch at pos (after blanks) out of the line; "" when no
// quoted text follows. pos ends past the blanks.
std::string TakeQuotedText(std::string& line, size_t& pos)
{
    while (pos < line.size() && line[pos] == ' ')
        ++pos;
    if (pos >= line.size() || line[pos] != '"')
        return {};
    // Without a closing quote the line is left as it was and the result is "", just as when no
    // quoted text follows.
    const size_t close = line.find('"', pos + 1);
    if (close == std::string::npos)
        return {};
    std::string text = line.substr(pos + 1, close - pos - 1);
    line.erase(pos, close + 1 - pos);
    return text;
}

} // namespace

// The default versions of this and the following operations report an error instead of doing
// nothing. A runner that does not override one still gives the line a message and a failing
// status.
BatchRunResult CBatchCircuitRunner::RunWorstCase(const BatchRunRequest& request, const BatchWcCheck&,
                                                 std::vector<std::string>&)
{
    WaitDialog(nullptr, 0, "E", kMsgBatchRunnerMissing, request.circuitPath.c_str());
    BatchRunResult result;
    result.status = kStatusAlreadyReported;
    return result;
}

BatchRunResult CBatchCircuitRunner::RunOptimize(const BatchRunRequest& request, const BatchOptimizeCheck&,
                                                std::vector<std::string>&)
{
    WaitDialog(nullptr, 0, "E", kMsgBatchRunnerMissing, request.circuitPath.c_str());
    BatchRunResult result;
    result.status = kStatusAlreadyReported;
    return result;
}

int CBatchCircuitRunner::TranslateToSpice(const std::string& path, const BatchLineOptions&)
{
    WaitDialog(nullptr, 0, "E", kMsgBatchRunnerMissing, path.c_str());
    return kStatusAlreadyReported;
}

int CBatchCircuitRunner::SaveAsOldVersion(const std::string& path, const BatchLineOptions&)
{
    WaitDialog(nullptr, 0, "E", kMsgBatchRunnerMissing, path.c_str());
    return kStatusAlreadyReported;
}

int CBatchCircuitRunner::WritePathDelays(const std::string& path, const BatchLineOptions&)
{
    WaitDialog(nullptr, 0, "E", kMsgBatchRunnerMissing, path.c_str());
    return kStatusAlreadyReported;
}

int CBatchCircuitRunner::RenameComponents(const std::string& path, const BatchLineOptions&)
{
    WaitDialog(nullptr, 0, "E", kMsgBatchRunnerMissing, path.c_str());
    return kStatusAlreadyReported;
}

int CBatchCircuitRunner::RenameDefines(const std::string& path, const BatchLineOptions&)
{
    WaitDialog(nullptr, 0, "E", kMsgBatchRunnerMissing, path.c_str());
    return kStatusAlreadyReported;
}

CBatchCircuitRunner& GetBatchCircuitRunner()
{
    // Callers get a usable runner at any time and need no null test; BatchCircuitRunnerInstalled
    // tells whether it is a real one.
    return g_runner ? *g_runner : g_unavailableRunner;
}

bool BatchCircuitRunnerInstalled()
{
    return g_runner != nullptr;
}

CBatchCircuitRunner* SetBatchCircuitRunner(CBatchCircuitRunner* runner)
{
    CBatchCircuitRunner* previous = g_runner;
    g_runner = runner;
    return previous;
}

std::string AnalysisReportLabel(int analysis, int checkMode)
{
    // A number outside the table gives an empty label. The callers print the leading '/', so
    // analysis 2 of a worst case, "WC /D", appears as "/WC /D".
    std::string label = analysis >= 0 && analysis < static_cast<int>(std::size(kReportLabels))
                            ? kReportLabels[analysis]
                            : "";
    if (checkMode == kCheckModeWorstCase)
        return "WC /" + label;
    if (checkMode == kCheckModeOptimize)
        return "OPTIMIZE /" + label;
    return label;
}

std::string FormatDuration(double seconds)
{
    // Rounding comes before the split into minutes, so 59.6 becomes 60 and prints as "1 min",
    // never as "60 sec". 125 prints as "2 min 5 sec", and a negative time counts as 0.
    const long total = std::lround(std::max(0.0, seconds));
    char buffer[64];
    if (total < 60)
        std::snprintf(buffer, sizeof buffer, "%ld sec", total);
    else if (total % 60 == 0)
        std::snprintf(buffer, sizeof buffer, "%ld min", total / 60);
    else
        std::snprintf(buffer, sizeof buffer, "%ld min %ld sec", total / 60, total % 60);
    return buffer;
}

CBatchRun::CBatchRun() = default;

CBatchRun::~CBatchRun()
{
    // Covers a run that is destroyed before FinishBatchRun took the sink down, as when an
    // exception leaves Run. The sink is a pointer to this object and must not outlive it.
    if (sinkInstalled_)
        SetBatchReportSink(previousSink_);
}

// Text is dropped while no report is open, so a caller need not test for that, but nothing printed
// before StartBatchRun opens the report will appear in it.
void CBatchRun::PrintText(const std::string& text)
{
    // The report is a text file with CR LF line ends (the stream's text mode writes them).
    if (ReportOpen())
        report_.Write(text.c_str());
}

void CBatchRun::FlushReport()
{
    // Whoever watches a long batch sees each line as it ends.
    if (ReportOpen() && report_.stream)
        std::fflush(report_.stream);
}

void CBatchRun::Print(const char* format, ...)
{
    // Most texts fit here. vsnprintf returns the length the whole text needs without the
    // terminator, so a result equal to the buffer size already means that the text was cut.
    char buffer[2048];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0)
        return;
    if (static_cast<size_t>(n) < sizeof buffer) {
        PrintText(buffer);
        return;
    }
    // One character more than the text, for the terminator vsnprintf writes; pop_back removes it
    // again. The argument list was used up by the first call and has to be started anew.
    std::string big(static_cast<size_t>(n) + 1, '\0');
    va_start(args, format);
    std::vsnprintf(big.data(), big.size(), format, args);
    va_end(args);
    big.pop_back();
    PrintText(big);
}

int CBatchRun::Run(const std::string& batchPath)
{
    // A failed start has set its exit code and left neither an open report nor a sink behind, so
    // nothing needs finishing.
    if (const int rc = StartBatchRun(batchPath))
        return rc;
    // The count has to come before the header, because the header is laid out with the widths it
    // finds. The lines are then loaded again, and it is this second load that reports a batch file
    // that cannot be read.
    CountBatchRuns();
    WriteBatchReportHeader();
    if (!LoadBatchLines()) {
        WaitDialog(nullptr, 0, "E", kMsgFileNotFound, batchPath_.c_str());
        ++linesWithErrors;
        return FinishBatchRun();
    }
    RunCommandScript(nullptr);
    return FinishBatchRun();
}

int CBatchRun::StartBatchRun(const std::string& batchPath)
{
    // Everything a former run on the same object left is reset, so that its totals do not enter
    // this report.
    circuits = simulations = runsWithErrors = runsWithDifaErrors = linesWithErrors = 0;
    runNumber = totalRuns = 0;
    totals_ = RunTotals{};
    stop_ = stoppedByUser_ = finished_ = false;
    start_ = std::chrono::steady_clock::now();
    // A mode set by the command line is kept; FinishBatchRun puts the value back to none.
    if (BatchMode == kBatchModeNone)
        BatchMode = kBatchModePlain;

    batchPath_ = batchPath;
    batchFolder_ = std::filesystem::path(batchPath).parent_path().string();
    reportPath_ = ReportPathOf(batchPath);
    // The report is written over whatever has its name: never over the batch file itself or a
    // file the program keeps for itself.
    if (SameFile(reportPath_, batchPath_) || IsProgramOwnFile(reportPath_)) {
        WaitDialog(nullptr, 0, "E", kMsgBatchReportProtected, reportPath_.c_str());
        finished_ = true;
        return exitCode_ = kBatchExitFatal;
    }
    // A read-only report stays as it is.
    if (CheckFileWritable(nullptr, reportPath_.c_str()) != 0) {
        finished_ = true;
        return exitCode_ = kBatchExitFatal;
    }
    // The set holds the folders already swept in this batch. The report's folder is swept before
    // the report is opened and stays in the set, so a circuit in the same folder does not cause
    // another sweep while the report is being written.
    sweptFolders_.clear();
    RemoveLeftoversBeside(reportPath_);
    report_.quiet = 1;
    if (const int status = report_.OpenOutput(reportPath_.c_str())) {
        WaitDialog(nullptr, 0, "E", status, reportPath_.c_str());
        finished_ = true;
        return exitCode_ = kBatchExitFatal;
    }
    // Installed only once the report is open, since messages sent to this object end in the
    // report. The previous sink is kept for FinishBatchRun to restore.
    previousSink_ = SetBatchReportSink(this);
    sinkInstalled_ = true;
    Print("%s %s %s\n", batchPath_.c_str(), FormatShortDate().c_str(), FormatTimeNow().c_str());
    return 0;
}

bool CBatchRun::LoadBatchLines()
{
    lines_.clear();
    // Read as binary with the '\r' cut by hand, so files with CR LF and with LF line ends give the
    // same lines. Blank lines are kept. As the list is cleared first, a file that does not open
    // leaves it empty.
    std::ifstream in(batchPath_, std::ios::binary);
    if (!in)
        return false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines_.push_back(line);
    }
    return true;
}

void CBatchRun::CountBatchRuns()
{
    // When the file does not load, the widths and the total stay at the initial values of the
    // counts; Run reports the error afterwards.
    BatchCounts counts;
    if (LoadBatchLines())
        RunCommandScript(&counts);
    nameWidth_ = counts.nameWidth;
    labelWidth_ = counts.labelWidth;
    totalRuns = counts.runs;
}

void CBatchRun::WriteBatchReportHeader()
{
    // These widths and those in WriteRunLine describe the same columns, so a change to one has to
    // be made in the other. The name column is three wider than the longest name, which keeps a
    // gap after it.
    Print("%-*s%-*s%s", nameWidth_ + 3, "Circuit", labelWidth_ + 2, "",
          "Analog       Total   Rejected       Total       Run     Setup      Load     Solve   Device     DoIO"
          "    Trunc    Break"
          "    NR    PS    DG    JG    PT    T1    T2    T3\n");
    Print("%-*s%-*s%s", nameWidth_ + 3, "", labelWidth_ + 2, "",
          " Nodes  Iterations  Solutions   Solutions      Time      Time      Time      Time     Time     Time"
          "     Time     Time\n");
}

void CBatchRun::RunCommandScript(BatchCounts* counts)
{
    // A null counts selects the run pass. Both passes share the variables and the list of labels,
    // so these are cleared at the start; otherwise the run pass would begin with what the count
    // pass left.
    const bool runPass = counts == nullptr;
    variableNames_.clear();
    variableValues_.clear();
    labelsJumped_.clear();
    size_t next = 0;
    while (next < lines_.size() && !(runPass && stop_)) {
        std::string line = PrepareBatchLine(lines_[next++]);
        if (line.empty())
            continue;
        if (EqualsNoCase(line, "BEGIN_COMMAND")) {
            // The lines up to END_COMMAND are joined with blanks into one command: "a.cir" and
            // "/T" give "a.cir /T". Comment lines and blank lines between them drop out, because
            // PrepareBatchLine returns them empty.
            std::string command;
            bool ended = false;
            bool atEnd = false;
            while (true) {
                if (next >= lines_.size()) {
                    atEnd = true;
                    break;
                }
                const std::string part = PrepareBatchLine(lines_[next++]);
                if (part.empty())
                    continue;
                if (EqualsNoCase(part, "END_COMMAND")) {
                    ended = true;
                    break;
                }
                if (EqualsNoCase(part, "BEGIN_COMMAND")) {
                    if (runPass)
                        Print("Can't nest BEGIN_COMMAND\n");
                    // A nested BEGIN_COMMAND ends the block. Since no END_COMMAND was seen, the
                    // test below also counts the line as an error, and what was gathered up to
                    // here still goes on as a command.
                    break;
                }
                command += ' ';
                command += part;
            }
            if (!ended && runPass) {
                Print("Missing END_COMMAND\n");
                ++linesWithErrors;
            }
            // A block that runs into the end of the file is not run, as its command may be
            // incomplete.
            if (atEnd)
                break;
            line = TrimBlanks(command);
            if (line.empty())
                continue;
            if (runPass)
                RunCommandLine(line, line);
            else
                CountCommandLine(line, counts);
            continue;
        }
        // The prefix alone does not settle it: a line such as "VAR.cir /T" has no '=' after its
        // first word, so TryVariableLine returns false and the line goes on as a circuit line.
        if (StartsWithNoCase(line, "VAR") && TryVariableLine(line))
            continue;
        if (StartsWithNoCase(line, "GOTO")) {
            const std::string label = TrimBlanks(line.substr(4));
            // The list matters to the count pass. With "LABEL L1", "a.cir /T", "GOTO L1" it counts
            // a.cir, follows the jump once and counts it again, then finds L1 in the list and goes
            // on with the next line: 2 runs. The run pass follows the jump each time it comes to
            // it.
            const bool seen = std::any_of(labelsJumped_.begin(), labelsJumped_.end(),
                                          [&](const std::string& l) { return EqualsNoCase(l, label.c_str()); });
            // Counting follows each label once, so that it ends even when the script loops.
            if (!runPass && seen)
                continue;
            if (!seen)
                labelsJumped_.push_back(label);
            // A label that is not found ends the whole script in both passes, because there is no
            // telling where to go on.
            if (!JumpToLabel(label, &next)) {
                if (runPass) {
                    WaitDialog(nullptr, 0, "E", kMsgCantFindLabel, label.c_str());
                    ++linesWithErrors;
                }
                break;
            }
            // A loop of jumps without circuit lines still stops on Esc.
            if (runPass)
                CheckEscape();
            continue;
        }
        if (StartsWithNoCase(line, "LABEL"))
            continue;
        if (runPass)
            RunCommandLine(line, line);
        else
            CountCommandLine(line, counts);
    }
    variableNames_.clear();
    variableValues_.clear();
    labelsJumped_.clear();
}

bool CBatchRun::TryVariableLine(const std::string& line)
{
    // Starts after the three letters of VAR. In "VAR Name = "a b"" the word runs from 4 to the
    // blank, the '=' is found past the blanks, and the value loses its outer quotes and becomes "a
    // b". No name or no '=' means that this is not a variable line.
    size_t p = 3;
    while (p < line.size() && line[p] == ' ')
        ++p;
    const size_t wordStart = p;
    while (p < line.size() && line[p] != ' ' && line[p] != '=')
        ++p;
    const std::string name = line.substr(wordStart, p - wordStart);
    while (p < line.size() && line[p] == ' ')
        ++p;
    if (name.empty() || p >= line.size() || line[p] != '=')
        return false;
    std::string value = TrimBlanks(line.substr(p + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    // A name already defined gets the new value in place, without regard to case, so each name has
    // one entry.
    for (size_t i = 0; i < variableNames_.size(); ++i) {
        if (EqualsNoCase(variableNames_[i], name.c_str())) {
            variableValues_[i] = value;
            return true;
        }
    }
    variableNames_.push_back(name);
    variableValues_.push_back(value);
    return true;
}

bool CBatchRun::JumpToLabel(const std::string& label, size_t* next)
{
    // The search starts at the top of the file, so jumps go backward as well as forward, and of
    // two equal labels the first one wins. The lines are prepared again here because lines_ holds
    // them as read.
    for (size_t i = 0; i < lines_.size(); ++i) {
        const std::string line = PrepareBatchLine(lines_[i]);
        if (StartsWithNoCase(line, "LABEL") && EqualsNoCase(TrimBlanks(line.substr(5)), label.c_str())) {
            *next = i + 1;
            return true;
        }
    }
    return false;
}

std::string CBatchRun::SubstituteBatchVariables(const std::string& fileName) const
{
    std::string name = fileName;
    for (size_t i = 0; i < variableNames_.size(); ++i) {
        // With Name set to "amp", "<name>.cir" becomes "amp.cir". The position moves past the
        // inserted value, so a value that contains its own pattern is not replaced endlessly. A
        // variable defined later can still match inside a value inserted before.
        const std::string pattern = "<" + variableNames_[i] + ">";
        size_t pos = 0;
        while (pos < name.size()) {
            if (strncasecmp(name.c_str() + pos, pattern.c_str(), pattern.size()) == 0) {
                name.replace(pos, pattern.size(), variableValues_[i]);
                pos += variableValues_[i].size();
            } else {
                ++pos;
            }
        }
    }
    return name;
}

std::string CBatchRun::ResolveCircuitPath(const std::string& name) const
{
    std::string path;
    // The status of the search is not passed on, so the returned path alone does not tell whether
    // the file was found.
    FindFileInPaths(path, name.c_str(), kPathKindDocument, batchFolder_.c_str(), nullptr);
    return path;
}

void CBatchRun::QuoteExistingPaths(std::string& line) const
{
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        // Quoted text is skipped whole; after an opening quote with no partner the rest of the
        // line is left alone.
        if (line[i] == '"') {
            const size_t close = line.find('"', i + 1);
            i = close == std::string::npos ? line.size() : close + 1;
            continue;
        }
        size_t end = i;
        while (end < line.size() && line[end] != ' ')
            ++end;
        const std::string word = line.substr(i, end - i);
        // A word that names an existing file is a file name, even when it begins with '/'.
        if (word.find('/') != std::string::npos && word.find_first_of("<\"") == std::string::npos) {
            std::string path;
            // Without the quotes a path such as "/work/a.cir" would be read as a switch because of
            // its '/'. The closing quote goes in first, so that the index of the opening one still
            // holds, and end then moves by the two characters added. Words with '<' are passed by:
            // their variables are not replaced yet.
            if (FindFileInPaths(path, word.c_str(), kPathKindDocument, batchFolder_.c_str(), nullptr) == 0) {
                line.insert(end, 1, '"');
                line.insert(i, 1, '"');
                end += 2;
            }
        }
        i = end;
    }
}

bool CBatchRun::ParseTranslateSwitch(std::string& line, bool runPass)
{
    // Returns true when the switch is absent, too; false means it was refused and the whole line
    // must not run. line_ is written only after the request has passed the tests.
    std::string dialect;
    const int at = FindCommandLineSwitch(line, "/TRANSLATE", &dialect);
    if (at < 0)
        return true;
    // The output file follows as a quoted text, then the words of the boxes.
    size_t pos = static_cast<size_t>(at);
    const std::string output = TakeQuotedText(line, pos);
    static constexpr const char* kWords[] = {"TRANSIENT", "AC", "DC", "TF", "REPORT", "NOOPTIONS",
                                             "NOEXPAND", "MAKESUBCKT", "ADDTONOMLIB", "FULLMODELS"};
    const std::vector<std::string> words = TakeSwitchWords(line, pos, [](const std::string& word) {
        // SUBCKT=name and PINS=a,b,c give Make SUBCKT its name and pins.
        const bool keyed = (word.size() > 7 && EqualsNoCase(word.substr(0, 7), "SUBCKT=")) ||
                           (word.size() > 5 && EqualsNoCase(word.substr(0, 5), "PINS="));
        return keyed || std::any_of(std::begin(kWords), std::end(kWords),
                                    [&](const char* w) { return EqualsNoCase(word, w); });
    });
    line = TrimBlanks(line);
    if (dialect.empty() || output.empty()) {
        RefuseSwitch("/TRANSLATE \"" + dialect + "\"" + (output.empty() ? "" : " \"" + output + "\""), runPass);
        return false;
    }
    line_.translate = true;
    line_.translateDialect = dialect;
    line_.translateOutput = output;
    line_.translateWords = words;
    return true;
}

bool CBatchRun::ParsePathsSwitch(std::string& line, bool runPass)
{
    std::string output;
    const int at = FindCommandLineSwitch(line, "/PATHS", &output);
    if (at < 0)
        return true;
    // FROM=part and TO=part follow the file.
    const auto keyed = [](const std::string& word, const char* key) {
        return strncasecmp(word.c_str(), key, std::strlen(key)) == 0;
    };
    // The accept function takes just the two keyed words, so any other word ends the list and
    // stays in the line.
    const std::vector<std::string> words = TakeSwitchWords(line, static_cast<size_t>(at), [&](const std::string& word) {
        return keyed(word, "FROM=") || keyed(word, "TO=");
    });
    line = TrimBlanks(line);
    std::string from, to, wrong;
    bool fromGiven = false, toGiven = false;
    for (const std::string& word : words) {
        const bool isFrom = keyed(word, "FROM=");
        std::string& part = isFrom ? from : to;
        bool& given = isFrom ? fromGiven : toGiven;
        // 5 and 3 are the lengths of "FROM=" and "TO=". A part given twice or left empty makes the
        // request wrong, and the word is kept so that the message can show it.
        part = word.substr(isFrom ? 5 : 3);
        if (given || part.empty())
            wrong = word;
        given = true;
    }
    // A FROM alone is accepted, but a TO needs a FROM.
    if (wrong.empty() && toGiven && !fromGiven)
        wrong = "TO=" + to;
    if (output.empty() || !wrong.empty()) {
        RefuseSwitch("/PATHS" + (output.empty() ? std::string() : " \"" + output + "\"") +
                         (wrong.empty() ? std::string() : " " + wrong),
                     runPass);
        return false;
    }
    line_.paths = true;
    line_.pathsOutput = output;
    line_.pathsFrom = from;
    line_.pathsTo = to;
    return true;
}

void CBatchRun::ParsePartsListSwitch(std::string& line)
{
    std::string output;
    const int at = FindCommandLineSwitch(line, "/PARTSLIST", &output);
    if (at < 0)
        return;
    // The words follow the file up to the next switch; GROUP="name" holds a name with blanks.
    std::vector<std::string> words;
    // TakeSwitchWords cannot serve here, since it stops at a quote and GROUP="name" has one inside
    // the word. As there, each word is erased, so pos stays where it is and the next word moves up
    // to it.
    for (size_t pos = static_cast<size_t>(at);;) {
        while (pos < line.size() && line[pos] == ' ')
            ++pos;
        size_t end = pos;
        if (StartsWithNoCase(line.substr(pos), "GROUP=\"")) {
            // The 7 characters of GROUP=" lead just past the opening quote. Without a closing
            // quote the word takes the rest of the line, and the loop below refuses it.
            const size_t close = line.find('"', pos + 7);
            end = close == std::string::npos ? line.size() : close + 1;
        } else {
            while (end < line.size() && line[end] != ' ' && line[end] != '"' && line[end] != '/')
                ++end;
        }
        if (end == pos)
            break;
        words.push_back(line.substr(pos, end - pos));
        line.erase(pos, end - pos);
    }
    line = TrimBlanks(line);
    struct CChoiceWord {
        const char* word;
        int value;
    };
    static constexpr CChoiceWord kDelimiters[] = {
        {"TABS", '\t'}, {"SEMICOLON", ';'}, {"COMMAS", ','}, {"SPACES", ' '}};
    static constexpr CChoiceWord kQualifiers[] = {
        {"DOUBLEQUOTES", '"'}, {"SINGLEQUOTES", '\''}, {"NOQUOTES", 0}};
    static constexpr CChoiceWord kColumns[] = {{"MEMO", kPartsListMemo},
                                               {"DEFINITION", kPartsListDefinition},
                                               {"SHAPE", kPartsListShape},
                                               {"COST", kPartsListCost},
                                               {"POWER", kPartsListPower}};
    const auto find = [](const auto& table, const std::string& word) -> const CChoiceWord* {
        for (const CChoiceWord& row : table)
            if (EqualsNoCase(word, row.word))
                return &row;
        return nullptr;
    };
    std::string wrong, group;
    // Each start value means "not given" and lies outside the real choices: no delimiter is 0, but
    // NOQUOTES is 0, so the qualifier needs -1. RunPartsList leaves a choice that was not given as
    // it is.
    char delimiter = 0;
    int qualifier = -1, columns = -1;
    for (const std::string& word : words) {
        if (!wrong.empty())
            break;
        if (StartsWithNoCase(word, "GROUP=")) {
            std::string name = word.substr(6);
            if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
                name = name.substr(1, name.size() - 2);
            // A second group, an empty name or a quote left inside the name is refused. The last
            // case catches a name whose closing quote is missing.
            if (!group.empty() || name.empty() || name.find('"') != std::string::npos)
                wrong = word;
            group = name;
        } else if (const CChoiceWord* row = find(kDelimiters, word)) {
            if (delimiter != 0)
                wrong = word;
            delimiter = static_cast<char>(row->value);
        } else if (const CChoiceWord* row = find(kQualifiers, word)) {
            if (qualifier >= 0)
                wrong = word;
            qualifier = row->value;
        } else if (const CChoiceWord* row = find(kColumns, word)) {
            // Columns add up, so "MEMO COST" sets both bits and a repeated column changes nothing,
            // while a second delimiter or qualifier is an error.
            columns = (columns < 0 ? 0 : columns) | row->value;
        } else {
            wrong = word;
        }
    }
    // Set before the test for a wrong word: the line then still counts as a library's line,
    // reaches RunPartsList and is refused there.
    line_.partsList = true;
    if (!wrong.empty()) {
        // Refused once the library's file is known, so that the message names it.
        const std::string named = output.empty() ? std::string() : " \"" + output + "\"";
        line_.partsListRefused = "/PARTSLIST" + named + " " + wrong;
        return;
    }
    line_.partsListOutput = output;
    line_.partsListGroup = group;
    line_.partsListDelimiter = delimiter;
    line_.partsListQualifier = qualifier;
    line_.partsListColumns = columns;
}

bool CBatchRun::ParseRenameSwitch(std::string& line, bool runPass)
{
    // The finder takes whole switch words only, so neither switch is taken for the other.
    line_.renameDefines = FindCommandLineSwitch(line, "/RENAMEDEFINES") >= 0;
    std::string word;
    if (FindCommandLineSwitch(line, "/RENAME", &word) < 0)
        return true;
    // 0 means that no order was named. RenameOrderOfWord giving 0 for a word that was named is
    // therefore taken as an unknown word and refused.
    const int order = word.empty() ? 0 : RenameOrderOfWord(word);
    if (!word.empty() && order == 0) {
        RefuseSwitch("/RENAME \"" + word + "\"", runPass);
        return false;
    }
    line_.rename = true;
    line_.renameOrder = order;
    return true;
}

void CBatchRun::ParseOldVersionSwitch(std::string& line)
{
    std::string target;
    const int at = FindCommandLineSwitch(line, "/OLDVERSION", &target);
    if (at < 0)
        return;
    size_t pos = static_cast<size_t>(at);
    const std::string output = TakeQuotedText(line, pos);
    line = TrimBlanks(line);
    line_.oldVersion = true;
    // The list's own spelling of a target it has.
    const char* listed = OldVersionText(OldVersionOfText(target));
    // A target the list does not have is passed on as it was written; it is not refused here.
    line_.oldVersionTarget = *listed ? listed : target;
    line_.oldVersionOutput = output;
}

void CBatchRun::RefuseSwitch(const std::string& text, bool runPass)
{
    // Only the run pass reports: the count pass runs before the report's header.
    if (!runPass)
        return;
    // The message and the count belong together. The parsers that call this return false
    // afterwards, and ParseBatchLine then clears the line so that nothing of it runs.
    WaitDialog(nullptr, 0, "E", kMsgCommandLineError, text.c_str());
    reported_ = true;
    ++linesWithErrors;
}

void CBatchRun::ParseNofSwitch(std::string& line)
{
    std::string value;
    if (FindCommandLineSwitch(line, "/NOF", &value) < 0)
        return;
    if (value.empty()) {
        WaitDialog(nullptr, 0, "E", kMsgCommandLineError, "/NOF");
        reported_ = true;
        ++linesWithErrors;
        return;
    }
    line_.numericOutputName = value;
}

void CBatchRun::ParseDefineSwitches(std::string& line, bool runPass)
{
    line_.defines.clear();
    // The line's symbols replace the previous line's: the netlist reader consults this table for
    // every symbol the circuit defines.
    if (runPass)
        CommandLineDefines.Clear();
    std::string value;
    // The loop takes each /DEF out of the line in both passes. The count pass needs that too,
    // because it does not count a line with text left over.
    while (FindCommandLineSwitch(line, "/DEF", &value) >= 0) {
        if (!runPass)
            continue;
        if (value.empty()) {
            WaitDialog(nullptr, 0, "E", kMsgCommandLineError, "/DEF");
            reported_ = true;
            ++linesWithErrors;
            continue;
        }
        // Kept with the value as written; the change from '=' to a blank goes into the table's
        // statement only.
        line_.defines.push_back(".DEFINE " + value);
        // "name=value" is taken as "name value", the form a command line is often written in.
        std::string symbol = value;
        const size_t equals = symbol.find('=');
        // The '=' is replaced when no blank stands before it: "R=5" becomes "R 5". In "F x=1" the
        // blank at 1 comes before the '=' at 3, so the '=' belongs to the value and stays. When
        // there is no blank at all, find returns npos, which is greater than any position.
        if (equals != std::string::npos && symbol.find(' ') > equals)
            symbol[equals] = ' ';
        CSourceOrigin commandLine;
        commandLine.Set(kOriginCommandLine, 0, 0, 0, -1);
        const int status = CommandLineDefines.AddStatement((".DEFINE " + symbol).c_str(), commandLine, kDefineKindDefine);
        // A failed definition counts as an error in any case; the message is added only when the
        // table has not given one.
        if (status != kStatusOk) {
            if (status != kStatusAlreadyReported)
                WaitDialog(nullptr, 0, "E", kMsgCommandLineError, ("/DEF \"" + value + "\"").c_str());
            reported_ = true;
            ++linesWithErrors;
        }
    }
}

namespace {

// Reads KEY = "value" out of a request's text. A key that is absent is no error.
void ReadQuotedKey(std::string& text, const char* key, std::string* value, std::string* error)
{
    value->clear();
    const size_t keyLength = std::strlen(key);
    size_t pos = std::string::npos;
    bool quoted = false;
    // The key is searched outside quotes only, so a page called "OUTPUT" is not taken for the key
    // of that name.
    for (size_t i = 0; i + keyLength <= text.size(); ++i) {
        if (text[i] == '"')
            quoted = !quoted;
        else if (!quoted && strncasecmp(text.c_str() + i, key, keyLength) == 0) {
            pos = i;
            break;
        }
    }
    if (pos == std::string::npos)
        return;
    size_t p = pos + keyLength;
    while (p < text.size() && text[p] == ' ')
        ++p;
    if (p >= text.size() || text[p] != '=') {
        *error = "Error...Missing '='";
        return;
    }
    ++p;
    while (p < text.size() && text[p] == ' ')
        ++p;
    if (p >= text.size() || text[p] != '"') {
        if (error->empty())
            *error = "Error...Expecting a quoted string.";
        return;
    }
    const size_t close = text.find('"', p + 1);
    if (close == std::string::npos) {
        if (error->empty())
            *error = "Error...Missing ending quote.";
        return;
    }
    *value = text.substr(p + 1, close - p - 1);
    // The key goes out of the text together with its value. From PAGE="Main" OUTPUT="x.png",
    // reading PAGE leaves OUTPUT="x.png" for the next call, and what remains after the last key is
    // the request's extra text. After an error the text is left whole.
    text.erase(pos, close + 1 - pos);
}

// A file name of a batch line: a relative name is the circuit's neighbour.
std::string OutputBeside(const std::string& circuitPath, const std::string& output)
{
    // With the circuit "/work/amp.cir", "pic/a.png" becomes "/work/pic/a.png", whatever folder the
    // program was started in. An absolute name is kept.
    std::filesystem::path file(output);
    if (file.is_relative())
        file = std::filesystem::path(circuitPath).parent_path() / file;
    return file.string();
}

} // namespace

// The image requests of a batch line, each its kind (BatchOutputRequest::kind) and switch, in the
// order the line is read.
constexpr std::pair<int, const char*> kImageRequests[] = {{1, "/IC"}, {5, "/IA"}, {12, "/IP"},
                                                          {13, "/IF"}, {7, "/I3"}, {6, "/IH"}};

bool BatchLineOptions::AsksFor(int kind) const
{
    return std::any_of(outputs.begin(), outputs.end(), [kind](const BatchOutputRequest& output) { return output.kind == kind; });
}

void CBatchRun::ParseOutputRequests(std::string& line, const char* name, int kind)
{
    const size_t n = std::strlen(name);
    size_t pos = 0;
    bool quoted = false;
    while (pos < line.size()) {
        if (line[pos] == '"') {
            quoted = !quoted;
            ++pos;
            continue;
        }
        // The switch has to stand outside quotes and be followed by a blank or the end of the
        // line, so "/IC" does not match the start of a longer word.
        if (quoted || strncasecmp(line.c_str() + pos, name, n) != 0 ||
            (pos + n < line.size() && line[pos + n] != ' ')) {
            ++pos;
            continue;
        }
        // The request's text runs to the next '/' outside quotes.
        size_t end = pos + n;
        bool inQuote = false;
        // A '/' inside quotes belongs to a file name: in /IC OUTPUT="pic/a.png" /T the request
        // ends before /T and not inside the name.
        while (end < line.size() && (inQuote || line[end] != '/')) {
            if (line[end] == '"')
                inQuote = !inQuote;
            ++end;
        }
        std::string text = TrimBlanks(line.substr(pos + n, end - pos - n));
        // The rest of the line moves up to pos, which is why pos is not advanced. A switch with no
        // text after it is removed too, but makes no request.
        line.erase(pos, end - pos);
        if (text.empty())
            continue;
        BatchOutputRequest request;
        request.kind = kind;
        // Only a circuit picture has a section. Circuit and analysis pictures name a page, the
        // other kinds a window. A key that does not belong to the kind is not read and ends up in
        // extraText.
        if (kind == 1)
            ReadQuotedKey(text, "SECTION", &request.section, &request.errorText);
        if (kind == 1 || kind == 5)
            ReadQuotedKey(text, "PAGE", &request.page, &request.errorText);
        else
            ReadQuotedKey(text, "WINDOW", &request.window, &request.errorText);
        ReadQuotedKey(text, "OUTPUT", &request.output, &request.errorText);
        request.extraText = TrimBlanks(text);
        // Under the quiet switch requests are still parsed and taken out of the line, so they do
        // not count as left over, but they are not kept.
        if (!Startup().quiet)
            line_.outputs.push_back(request);
    }
    line = TrimBlanks(line);
}

bool CBatchRun::ParseBatchLine(std::string* fileName, std::string& line, bool runPass)
{
    // The outcome of the previous line is wiped first. Each switch found below is taken out of the
    // line, so that in the end the file name and whatever nobody recognized are left. The result
    // tells whether the line has something to run.
    fileName->clear();
    line_ = BatchLineOptions{};
    picturesWritten = 0;
    histogramsWritten = 0;
    analysesPrinted = 0;
    circuitOutputsDone = false;
    reported_ = false;
    // Has to come before the first search for a switch, as the searches could otherwise take part
    // of a path for a switch.
    QuoteExistingPaths(line);

    static constexpr const char* kIgnored[] = {"/NOWATCOM", "/NO64",   "/TOSPICE", "/SPICE2G",  "/PSPICE",
                                               "/SPICE3",   "/HSPICE", "/NODEBUG", "/NOTOSPICE"};
    // Accepted without effect: taking them out keeps them from being reported as left over.
    for (const char* name : kIgnored)
        FindCommandLineSwitch(line, name);
    line_.skipNoQuiet = FindCommandLineSwitch(line, "/NOQUIET") >= 0;
    if (!ParseTranslateSwitch(line, runPass)) {
        line.clear();
        return false;
    }
    if (!ParsePathsSwitch(line, runPass)) {
        line.clear();
        return false;
    }
    ParsePartsListSwitch(line);
    line_.loadMonteCarlo = FindCommandLineSwitch(line, "/LOADMC") >= 0;
    if (!ParseRenameSwitch(line, runPass)) {
        line.clear();
        return false;
    }
    ParseOldVersionSwitch(line);
    line_.skipWin7 = FindCommandLineSwitch(line, "/NOWIN7") >= 0;
    line_.skipWin8 = FindCommandLineSwitch(line, "/NOWIN8") >= 0;

    line_.performance = FindCommandLineSwitch(line, "/PERFORMANCE") >= 0;
    line_.probe = FindCommandLineSwitch(line, "/PROBE") >= 0 || Startup().probe;
    // Looked for after /PROBE, so it wins when a line has both, and it also overrides the
    // program's own probe switch.
    if (FindCommandLineSwitch(line, "/NOPROBE") >= 0) {
        line_.probe = false;
        // A line kept out of a probe batch runs nothing.
        if (Startup().probe)
            line.clear();
    }

    // The check modes are settled before the ordinary analysis switches, because /T, /A and /D on
    // such a line begin entries of its check list. This branch returns on its own, so the searches
    // further down do not pick the list apart.
    const bool worstCase = FindCommandLineSwitch(line, "/WC") >= 0;
    const bool optimize = FindCommandLineSwitch(line, "/OPTIMIZE") >= 0;
    if (worstCase && optimize) {
        *fileName = SubstituteBatchVariables(SplitCommandLine(line));
        // Only the run pass reports: the count pass runs before the report's header.
        if (runPass) {
            Print("%s Error Can not use /WC with /OPTIMIZE\n", fileName->c_str());
            reported_ = true;
            ++linesWithErrors;
        }
        line.clear();
        return false;
    }
    if (worstCase || optimize) {
        line_.checkMode = worstCase ? kCheckModeWorstCase : kCheckModeOptimize;
        *fileName = SubstituteBatchVariables(SplitCommandLine(line));
        // The check lists after the file name: what the run must reach.
        CBatchCheckReader reader;
        reader.recordName = FileNameOf(*fileName);
        reader.width = std::max(nameWidth_, static_cast<int>(reader.recordName.size()) + 3);
        if (runPass)
            reader.report = [this](const std::string& text) { PrintText(text); };
        // Noted before the parsers run, since they consume the line. It separates a line that
        // named nothing to run from one whose list could not be read.
        const bool empty = TrimBlanks(line).empty();
        int failed = 0;
        if (worstCase) {
            failed = ParseWcCheckList(line, reader, line_.wcChecks);
            for (const BatchWcCheck& check : line_.wcChecks)
                line_.checks.push_back(check.analysis);
        } else {
            failed = ParseOptimizeCheckList(line, reader, line_.optimizeChecks);
            for (const BatchOptimizeCheck& check : line_.optimizeChecks)
                line_.checks.push_back(check.analysis);
        }
        // A message from the list parser is enough by itself. Otherwise the report tells where
        // reading stopped, or, if nothing followed the name, that nothing was asked for. The lists
        // are then emptied, because they may hold the part read before the error.
        if (failed || line_.checks.empty()) {
            if (runPass) {
                if (!reader.reported && !empty)
                    Print("%-*sError unknown command for %s starting at %s\n", reader.width,
                          reader.recordName.c_str(), worstCase ? "/WC" : "/Optimize", line.c_str());
                else if (!reader.reported)
                    Print("%-*sError Did not specify what to run.\n", reader.width, reader.recordName.c_str());
                reported_ = true;
                ++linesWithErrors;
            }
            line_.checks.clear();
            line_.wcChecks.clear();
            line_.optimizeChecks.clear();
            line.clear();
            return false;
        }
        line.clear();
        return true;
    }

    ParseNofSwitch(line);
    ParseDefineSwitches(line, runPass);
    // The search runs on a copy because finding a switch takes it out, and GetSwitchText still
    // needs it in the line together with its value.
    if (std::string copy = line; FindCommandLineSwitch(copy, "/STATEVAR") >= 0) {
        const std::string name = GetSwitchText(line, "/STATEVAR", "");
        static constexpr const char* kModes[] = {"Zero", "Read", "Leave", "Retrace"};
        // The position in the table is the mode: "Read" gives 1 and "Retrace" gives 3. An unknown
        // name leaves the value negative, which the test below refuses.
        for (int mode = 0; mode < 4; ++mode)
            if (EqualsNoCase(name, kModes[mode]))
                line_.stateVariables = mode;
        // A mode the line does not name runs nothing: the run would start from another state.
        if (line_.stateVariables < 0) {
            RefuseSwitch("/STATEVAR " + name, runPass);
            line.clear();
            return false;
        }
    }
    line_.analyses[kAnalysisTransient] = FindLetterSwitch(line, 'T') >= 0;
    line_.analyses[kAnalysisAC] = FindLetterSwitch(line, 'A') >= 0;
    line_.analyses[kAnalysisDC] = FindLetterSwitch(line, 'D') >= 0;
    line_.analyses[kAnalysisStability] = FindCommandLineSwitch(line, "/STABILITY") >= 0;
    line_.analyses[kAnalysisHarmonicDistortion] = FindCommandLineSwitch(line, "/HD") >= 0;
    line_.analyses[kAnalysisIntermodulation] = FindCommandLineSwitch(line, "/ID") >= 0;
    // The dynamic modes by the names the program's command line starts them with.
    line_.analyses[kAnalysisDynamicAC] = FindCommandLineSwitch(line, "/DYNAMIC_AC") >= 0;
    line_.analyses[kAnalysisDynamicDC] = FindCommandLineSwitch(line, "/DYNAMIC_DC") >= 0;
    line_.ibisComponent = GetSwitchName(line, "/COMPONENT");
    line_.ibisPin = GetSwitchName(line, "/PIN");
    // 400 points and a tolerance of .2 hold when the line does not give them. A text that does not
    // begin with a number gives 0 here, as atoi does.
    line_.ibisPoints = std::atoi(GetSwitchText(line, "/POINTS", "400").c_str());
    line_.ibisErrorTolerance = GetSwitchText(line, "/ERRORTOL", ".2");
    line_.golden = FindCommandLineSwitch(line, "/GOLDEN") >= 0;
    line_.standard = FindCommandLineSwitch(line, "/STANDARD") >= 0;
    line_.cornerMin = FindCommandLineSwitch(line, "/MIN") >= 0;
    line_.cornerTyp = FindCommandLineSwitch(line, "/TYP") >= 0;
    line_.cornerMax = FindCommandLineSwitch(line, "/MAX") >= 0;
    line_.performanceTolerance = std::atof(GetSwitchText(line, "/TOL", "1e-3").c_str());
    // Repeats until a whole round over the image switches leaves the length of the line unchanged.
    // The start value of one more than the length lets the first round run.
    for (size_t before = line.size() + 1; line.size() < before;) {
        before = line.size();
        for (const auto& [kind, name] : kImageRequests)
            ParseOutputRequests(line, name, kind);
    }
    if (FindCommandLineSwitch(line, "/PC") >= 0)
        line_.printCircuit = true;
    if (FindCommandLineSwitch(line, "/PA") >= 0)
        line_.printAnalysis = true;
    if (FindLetterSwitch(line, 'P') >= 0)
        line_.printCircuit = line_.printAnalysis = true;
    // The first of /S, /SVI and /R that is found wins. The later ones are then not searched for,
    // so they stay in the line and are reported as left over.
    if (FindLetterSwitch(line, 'S') >= 0)
        line_.stateMode = kBatchModeSave;
    else if (FindCommandLineSwitch(line, "/SVI") >= 0)
        line_.stateMode = kBatchModeSaveVI;
    else if (FindLetterSwitch(line, 'R') >= 0)
        line_.stateMode = kBatchModeRetrieve;
    // The print switches of the program's command line hold for every line.
    line_.printCircuit = line_.printCircuit || Startup().printCircuit;
    line_.printAnalysis = line_.printAnalysis || Startup().printAnalysis;
    *fileName = SubstituteBatchVariables(SplitCommandLine(line));
    // True when the program was started with a state mode of its own, which clashes with a probe
    // just as a mode on the line does.
    const bool commandLineStates = BatchMode != kBatchModeNone && BatchMode != kBatchModePlain;
    if (line_.probe && (line_.stateMode != kBatchModePlain || commandLineStates)) {
        line_.stateMode = kBatchModePlain;
        if (runPass) {
            Print("%s Error Can not use /PROBE with /S /SVI or /R options\n", fileName->c_str());
            ++linesWithErrors;
        }
    }

    // Taken from the name as written, after its variables are replaced but before the file is
    // searched for. With .MDL and .IBS the file itself is something to run, without an analysis
    // switch.
    const std::string ext = UpperExtension(*fileName);
    const bool anyAnalysis = line_.AnyAnalysis();
    // A print or a picture of the circuit is a thing to run of its own.
    const bool circuitOutputs = line_.printCircuit || line_.AsksFor(1);
    const bool result = anyAnalysis || ext == ".MDL" || ext == ".IBS" || Startup().save ||
                        line_.translate || line_.paths || line_.oldVersion || line_.partsList || line_.loadMonteCarlo ||
                        circuitOutputs;
    if (!runPass)
        return result;
    // Two cases are errors: a file with nothing to run, and something to run without a file. A
    // line that has neither passes quietly and just returns false.
    if ((!result && !fileName->empty() && !EqualsNoCase(*fileName, "LABEL")) || (result && fileName->empty())) {
        nameWidth_ = std::max(nameWidth_, static_cast<int>(fileName->size()));
        Print("%-*sError Did not specify what to run.\n", nameWidth_ + 3, fileName->c_str());
        reported_ = true;
        ++linesWithErrors;
        return false;
    }
    return result;
}

bool CBatchRun::ReportLeftovers(const std::string& asRead, const std::string& leftover)
{
    // The result is true for unrecognized text only, and the caller then skips the line. A faulty
    // picture request is listed and counted, but the circuit's analyses still run.
    bool wrote = false;
    if (!leftover.empty()) {
        Print("Command Line %s\n", asRead.c_str());
        WaitDialog(nullptr, 0, "E", kMsgCommandLineError, leftover.c_str());
        wrote = true;
    }
    bool headed = wrote;
    bool requestErrors = false;
    for (const BatchOutputRequest& request : line_.outputs) {
        if (request.errorText.empty() && request.extraText.empty())
            continue;
        requestErrors = true;
        // The line is quoted once, above the first fault, however many requests have one.
        if (!headed) {
            Print("Command Line: %s\n", asRead.c_str());
            headed = true;
        }
        if (!request.errorText.empty())
            Print("   %s\n", request.errorText.c_str());
        if (!request.extraText.empty())
            Print("   Extra Text on command line %s\n", request.extraText.c_str());
    }
    // However much was wrong, the line counts once.
    if (wrote || requestErrors)
        ++linesWithErrors;
    return !leftover.empty();
}

void CBatchRun::CountCommandLine(std::string command, BatchCounts* counts)
{
    // The command is a copy because parsing eats it. The tests that follow mirror those of
    // RunCommandLine, so that the number of runs shown stays in step with what will run, and they
    // return silently.
    std::string name;
    if (!ParseBatchLine(&name, command, false))
        return;
    if (line_.skipNoQuiet && Startup().quiet)
        return;
    if (!command.empty())
        return;  // the run pass refuses what is left
    std::string path;
    if (FindFileInPaths(path, name.c_str(), kPathKindDocument, batchFolder_.c_str(), nullptr) != 0)
        return;  // the run pass reports the missing file; the lines after it are still counted
    // Measured on the path that was found, because the report prints that file name and not the
    // one the line gave.
    counts->nameWidth = std::max(counts->nameWidth, static_cast<int>(FileNameOf(path).size()));
    const std::string ext = UpperExtension(path);
    auto countRun = [&](int analysis) {
        ++counts->runs;
        counts->labelWidth =
            std::max(counts->labelWidth, static_cast<int>(AnalysisReportLabel(analysis, line_.checkMode).size()));
    };
    if (ext == ".MDL") {
        ++counts->runs;
        return;
    }
    if (ext == ".IBS") {
        countRun(kAnalysisTransient);
        return;
    }
    // A worst-case line runs each analysis of its list; the optimizer runs nothing yet (see
    // RunAnalyses).
    if (line_.checkMode == kCheckModeWorstCase) {
        for (const BatchWcCheck& check : line_.wcChecks)
            countRun(check.analysis);
        return;
    }
    if (line_.checkMode != kCheckModeNone)
        return;
    // Relies on the analysis numbers being consecutive from the transient to the dynamic DC mode,
    // as the loop in RunAnalyses does.
    for (int analysis = kAnalysisTransient; analysis <= kAnalysisDynamicDC; ++analysis)
        if (line_.analyses[analysis])
            countRun(analysis);
}

void CBatchRun::CheckEscape()
{
    // Two flags: stop_ ends the loops, and stoppedByUser_ selects the exit code. Running out of
    // memory sets just the first.
    if (CheckEscapeKey() == kStatusStoppedByUser)
        stop_ = stoppedByUser_ = true;
}

void CBatchRun::RemoveLeftoversBeside(const std::string& file)
{
    const std::string folder = GetFileFolder(file);
    // insert reports whether the folder is new, so each folder is swept once in a batch, however
    // many circuits it holds.
    if (sweptFolders_.insert(folder).second)
        RemoveStaleTemporaryFiles(folder);
}

void CBatchRun::RunCommandLine(const std::string& asRead, std::string command)
{
    std::string name;
    // asRead keeps the line for the messages while command is eaten by the parser.
    const bool runnable = ParseBatchLine(&name, command, true);
    // The message sink prints this name in the first column. It holds the name as written until
    // the file is found and the path afterwards, and it is cleared at each way out, so that a
    // later message is not put down to this circuit.
    currentCircuit_ = name;
    if (!runnable || (line_.skipNoQuiet && Startup().quiet)) {
        currentCircuit_.clear();
        return;
    }
    if (ReportLeftovers(asRead, command)) {
        currentCircuit_.clear();
        return;
    }
    std::string path;
    if (FindFileInPaths(path, name.c_str(), kPathKindDocument, batchFolder_.c_str(), nullptr) != 0) {
        WaitDialog(nullptr, 0, "E", kMsgFileNotFound, path.c_str());
        ++linesWithErrors;
        currentCircuit_.clear();
        return;
    }
    currentCircuit_ = path;
    RemoveLeftoversBeside(path);
    if (line_.partsList) {
        // A component library's line: nothing is opened as a circuit.
        if (RunPartsList(path) != kStatusOk)
            ++linesWithErrors;
        currentCircuit_.clear();
        CheckEscape();
        return;
    }
    if (line_.loadMonteCarlo) {
        // A Monte Carlo file's line: its cases become circuits; nothing is opened to run.
        int status;
        try {
            status = RunLoadMonteCarlo(path);
        } catch (std::exception& e) {
            status = ReportCaughtException(e, "CBatchRun::RunCommandLine");
        }
        if (status != kStatusOk)
            ++linesWithErrors;
        currentCircuit_.clear();
        CheckEscape();
        return;
    }
    CBatchCircuitRunner& runner = GetBatchCircuitRunner();
    if (UpperExtension(path) == ".IBS") {
        // For an IBIS file no circuit is opened first; RunIbis makes it. Only after its success is
        // there one to close, and a failure has already been counted there.
        if (!line_.probe && RunIbis(path) == 0 && runner.CloseCircuit(Startup().save) != 0)
            ++linesWithErrors;
    } else {
        BatchCircuitInfo info;
        int opened;
        // An exception while opening is turned into a status, so one bad circuit costs its own
        // line and the batch goes on.
        try {
            opened = runner.OpenCircuit(path, line_, &info);
        } catch (std::exception& e) {
            opened = ReportCaughtException(e, "CBatchRun::RunCommandLine");
        }
        if (opened != 0) {
            ++linesWithErrors;
            currentCircuit_.clear();
            CheckEscape();
            return;
        }
        // The circuit window is printed and its pictures written before its analyses run.
        if (CCTDoc* document = runner.OpenDocument(); document && CircuitPictureExporter())
            OutputCircuitPictures(path, *document);
        // Counted once opened, whatever becomes of its runs.
        ++circuits;
        CheckEscape();
        // The stand-ins for the translation and path-delay dialogs each write a file; true when it
        // was written.
        const auto writeOutput = [&](int (CBatchCircuitRunner::*write)(const std::string&, const BatchLineOptions&)) {
            // The operation comes in as a pointer to a virtual member, so the installed runner's
            // own version is called. Failures and exceptions are counted here, and the caller
            // prints its line only for true.
            int status;
            try {
                status = (runner.*write)(path, line_);
            } catch (std::exception& e) {
                status = ReportCaughtException(e, "CBatchRun::RunCommandLine");
            }
            if (status != 0)
                ++linesWithErrors;
            return status == 0;
        };
        if (line_.rename && !stop_ && writeOutput(&CBatchCircuitRunner::RenameComponents))
            Print("%s Components renamed\n", FileNameOf(path).c_str());
        if (line_.renameDefines && !stop_ && writeOutput(&CBatchCircuitRunner::RenameDefines))
            Print("%s Defines renamed\n", FileNameOf(path).c_str());
        if (line_.translate && !stop_ && writeOutput(&CBatchCircuitRunner::TranslateToSpice))
            Print("%s Translated to %s \"%s\"\n", FileNameOf(path).c_str(), line_.translateDialect.c_str(),
                  line_.translateOutput.c_str());
        if (line_.oldVersion && !stop_ && writeOutput(&CBatchCircuitRunner::SaveAsOldVersion))
            Print("%s Saved as %s \"%s\"\n", FileNameOf(path).c_str(),
                  line_.oldVersionTarget.c_str(), line_.oldVersionOutput.c_str());
        if (line_.paths && !stop_ && writeOutput(&CBatchCircuitRunner::WritePathDelays))
            Print("%s Path delays written to \"%s\"\n", FileNameOf(path).c_str(), line_.pathsOutput.c_str());
        // After Esc neither the analyses nor the list of requests that were not run is wanted, but
        // the circuit is still closed below.
        if (!stop_) {
            RunAnalyses(path, info);
            ReportRequestsNotRun(path);
        }
        // With the command line's "/SAVE" the circuit is saved under its path after its runs.
        if (runner.CloseCircuit(Startup().save) != 0)
            ++linesWithErrors;
    }
    currentCircuit_.clear();
    CheckEscape();
}

int CBatchRun::RunLoadMonteCarlo(const std::string& path)
{
    if (line_.AnyAnalysis()) {
        WaitDialog(nullptr, 0, "E", kMsgCommandLineError, "/LOADMC: a Monte Carlo file runs no analyses");
        return kStatusAlreadyReported;
    }
    std::vector<std::string> cases;
    // A failure is passed up and counted by the caller. An empty list counts as a failure, too,
    // though reading it succeeded.
    if (const int status = ReadMonteCarloCases(path, cases))
        return status;
    if (cases.empty())
        return kStatusAlreadyReported;   // the warning said so
    std::vector<std::string> written;
    const int status = WriteMonteCarloCaseCircuits(path, cases, written);
    // The circuits written are listed before the status is returned, so the report names them even
    // when a later one failed.
    for (const std::string& circuit : written)
        Print("%s Monte Carlo case written to \"%s\"\n", FileNameOf(path).c_str(), FileNameOf(circuit).c_str());
    return status;
}

int CBatchRun::RunPartsList(const std::string& path)
{
    namespace fs = std::filesystem;
    // A word refused by ParsePartsListSwitch is reported here, and so is an analysis asked of a
    // library. The parser's text comes first when both apply.
    const bool anyAnalysis = line_.AnyAnalysis();
    if (!line_.partsListRefused.empty() || anyAnalysis) {
        const std::string text = line_.partsListRefused.empty()
                                     ? "/PARTSLIST: a component library runs no analyses"
                                     : line_.partsListRefused;
        WaitDialog(nullptr, 0, "E", kMsgCommandLineError, text.c_str());
        return kStatusAlreadyReported;
    }
    // The line's words become the kept choices, as the dialog's OK makes them.
    CPartsListOptions& choices = PartsListChoices();
    // choices is a reference to the kept set, so what a line sets stays in force for later lines
    // that do not name it.
    if (line_.partsListDelimiter != 0)
        choices.delimiter = line_.partsListDelimiter;
    if (line_.partsListQualifier >= 0)
        choices.qualifier = static_cast<char>(line_.partsListQualifier);
    if (line_.partsListColumns >= 0) {
        // Naming any column sets all five: "MEMO COST" turns these two on and the other three off.
        // With no column named, the kept ones stay.
        const int columns = line_.partsListColumns;
        choices.memo = (columns & kPartsListMemo) != 0;
        choices.definition = (columns & kPartsListDefinition) != 0;
        choices.shape = (columns & kPartsListShape) != 0;
        choices.cost = (columns & kPartsListCost) != 0;
        choices.power = (columns & kPartsListPower) != 0;
    }
    CCompLibFile file;
    if (ReadComponentFileShown(file, path) != kStatusOk)
        return kStatusAlreadyReported;
    // Stays null when the line names no group, and is passed on like that to the writer.
    const CCompGroup* group = nullptr;
    if (!line_.partsListGroup.empty()) {
        group = FindPartsListGroup(file, line_.partsListGroup);
        if (!group) {
            WaitDialog(nullptr, 0, "E", kMsgPartsListNoGroup, line_.partsListGroup.c_str(),
                       path.c_str());
            return kStatusAlreadyReported;
        }
    }
    // The report shows the name as the line gave it; the default has none, so its file name is
    // shown. A relative name is taken from the library's folder.
    std::string shown = line_.partsListOutput;
    fs::path output(shown.empty() ? PartsListDefaultPath(path) : shown);
    if (output.is_relative())
        output = fs::path(path).parent_path() / output;
    if (shown.empty())
        shown = output.filename().string();
    // The library itself is never written over.
    if (SameFile(output.string(), path)) {
        WaitDialog(nullptr, 0, "E", kMsgFileNameInUse, output.string().c_str());
        return kStatusAlreadyReported;
    }
    if (WritePartsList(file, group, choices, output.string()) != kStatusOk)
        return kStatusAlreadyReported;
    Print("%s Parts List written to \"%s\"\n", FileNameOf(path).c_str(), shown.c_str());
    return kStatusOk;
}

int CBatchRun::RunIbis(const std::string& path)
{
    bool failed = false;
    // The three tests all run before the return, so one report lists everything the line lacks,
    // while the line counts as one error.
    if (!line_.cornerMin && !line_.cornerTyp && !line_.cornerMax) {
        Print("Error for %s at least one of these /min /typ /max must be Specified.\n", path.c_str());
        failed = true;
    }
    // Equal covers both mistakes, neither switch given and both given.
    if (line_.golden == line_.standard) {
        Print("Error for %s there must be exactly one of these /Golden /Standard.\n", path.c_str());
        failed = true;
    }
    if (line_.ibisPin.empty()) {
        Print("Error for %s missing /Pin=<name>.\n", path.c_str());
        failed = true;
    }
    if (failed) {
        ++linesWithErrors;
        return kStatusAlreadyReported;
    }
    IbisBatchFlags flags;
    int status;
    try {
        status = GetBatchCircuitRunner().TranslateIbis(path, line_, &flags);
    } catch (std::exception& e) {
        status = ReportCaughtException(e, "CBatchRun::RunIbis");
    }
    // The flags are looked at besides the status, since they say which name was not found; either
    // one fails the line even with a status of 0.
    if (flags.componentNotFound)
        Print("Error for %s could not find Component '%s'.\n", path.c_str(), line_.ibisComponent.c_str());
    if (flags.pinNotFound)
        Print("Error for %s could not find Pin '%s'.\n", path.c_str(), line_.ibisPin.c_str());
    if (status != 0 || flags.componentNotFound || flags.pinNotFound) {
        ++linesWithErrors;
        return kStatusAlreadyReported;
    }
    ++circuits;
    // The translated circuit gets one transient run, whatever analyses the line named. The result
    // is 0 even when that run fails, because RunOne has counted it and the caller still has to
    // close the circuit.
    std::fill(std::begin(line_.analyses), std::end(line_.analyses), false);
    line_.analyses[kAnalysisTransient] = true;
    RunOne(path, kAnalysisTransient);
    return 0;
}

void CBatchRun::PrintAnalysisWindow(const std::string& path, int analysisKind, CG2DDoc& analysis)
{
    // Counted before the attempt: a print that fails gets its own message, and
    // ReportRequestsNotRun must not add that it was not run. The exporter needs no null test,
    // since RunOne sets up this call only when there is one.
    ++analysesPrinted;
    std::string printedTo;
    const std::string failure =
        AnalysisPictureExporter()->PrintAnalysis(analysis, AnalysisPrintFile(path, analysisKind), &printedTo);
    if (!failure.empty()) {
        Print("%s Error %s\n", FileNameOf(path).c_str(), failure.c_str());
        ++runsWithErrors;
        return;
    }
    Print("%s %s printed to %s\n", FileNameOf(path).c_str(), AnalysisDisplayName(analysisKind), printedTo.c_str());
}

void CBatchRun::OutputAnalysisPictures(const std::string& path, CG2DDoc& analysis)
{
    CAnalysisPictureExporter* exporter = AnalysisPictureExporter();
    for (const BatchOutputRequest& request : line_.outputs) {
        if (request.kind != 5 || !exporter)
            continue;
        // Counts attempts, for the same reason as the counter of printed windows.
        ++picturesWritten;
        if (request.output.empty()) {
            Print("Error missing output file name.\n");
            ++runsWithErrors;
            continue;
        }
        // Without a page name the first page is taken. With one, -1 marks "not found"; names match
        // without regard to case, and of two equal names the last one counts.
        int page = 0;
        if (!request.page.empty()) {
            page = -1;
            for (size_t i = 0; i < analysis.plotPages.size(); ++i)
                if (strcasecmp(analysis.plotPages[i].name.c_str(), request.page.c_str()) == 0)
                    page = static_cast<int>(i);
            if (page < 0) {
                Print("Error no such page name '%s' in analysis\n", request.page.c_str());
                ++runsWithErrors;
                continue;
            }
        }
        const std::string failure = exporter->ExportAnalysisPicture(analysis, page, OutputBeside(path, request.output));
        if (!failure.empty()) {
            Print("%s Error %s\n", FileNameOf(path).c_str(), failure.c_str());
            ++runsWithErrors;
        }
    }
}

void CBatchRun::OutputHistogramPictures(const std::string& path, CG2DDoc& analysis)
{
    CAnalysisPictureExporter* exporter = AnalysisPictureExporter();
    const CCTDoc* circuit = analysis.circuitDocument;
    const int kind = analysis.analysisKind;
    // The kind is used as an index into the circuit's histograms, so it has to be within the array
    // before the loop starts.
    if (!exporter || !circuit || kind < 0 || kind >= CCTDoc::kAnalysisKinds)
        return;
    for (const BatchOutputRequest& request : line_.outputs) {
        if (request.kind != kMCDocumentKind)
            continue;
        ++histogramsWritten;
        if (request.output.empty()) {
            Print("Error missing output file name.\n");
            ++runsWithErrors;
            continue;
        }
        // A histogram is named by its title, or by the part of it after ":"; no name takes them all.
        auto named = [&request](const std::string& title) {
            // For the title "V(OUT): Gain" both the whole title and "Gain" match, without regard
            // to case. A title without a colon is compared whole in both tests.
            if (request.window.empty())
                return true;
            const size_t colon = title.find(':');
            const std::string after = colon == std::string::npos ? title : TrimBlanks(title.substr(colon + 1));
            return strcasecmp(TrimBlanks(title).c_str(), request.window.c_str()) == 0 ||
                   strcasecmp(after.c_str(), request.window.c_str()) == 0;
        };
        int exported = 0;
        // Worst-case histograms are passed by, even when their title matches.
        for (const std::unique_ptr<CMCDoc>& histogram : circuit->histograms[static_cast<size_t>(kind)]) {
            if (histogram->worstCase || !named(histogram->GetTitleText()))
                continue;
            ++exported;
            // The cases of the run just made, all of them.
            CG2DCaseSource cases(analysis);
            // The source is a local object, so the pointer is taken back once the data is drawn
            // from it; otherwise the histogram would keep the address of something gone. The data
            // is reset first so that it is built from this source.
            histogram->source = &cases;
            histogram->ResetData();
            histogram->GetDocData();
            histogram->source = nullptr;
            const std::string failure =
                exporter->ExportHistogramPicture(*histogram, analysis, OutputBeside(path, request.output));
            if (!failure.empty()) {
                Print("%s Error %s\n", FileNameOf(path).c_str(), failure.c_str());
                ++runsWithErrors;
            }
        }
        // Exactly one graph should match. Two histograms and no window name give two exports to
        // the same output name and the message that more than one was found. The message names the
        // output when the request has no window.
        if (exported != 1) {
            const std::string& name = request.window.empty() ? request.output : request.window;
            Print(exported > 1 ? "Found more than one graph for '%s'\n" : "Did not find graph '%s'\n", name.c_str());
            ++runsWithErrors;
        }
    }
}

void CBatchRun::OutputCircuitPictures(const std::string& path, CCTDoc& document)
{
    if (!line_.AsksFor(1) && !line_.printCircuit)
        return;
    // Set before anything can fail: the faults below get their own messages, so
    // ReportRequestsNotRun leaves these requests out.
    circuitOutputsDone = true;
    const std::string name = FileNameOf(path);
    const CCircuit& circuit = document.circuit;
    if (document.documentKind == kDocText) {
        // A SPICE text circuit has no drawing to print or picture.
        Print("%s Error a SPICE text circuit has no schematic page to print or export.\n", name.c_str());
        ++linesWithErrors;
        return;
    }
    CThread* run = document.GetThread();
    // The section a run would use is the default for requests that name none; without a thread it
    // is -1.
    const int runSection = run ? run->GetRunSection() : -1;
    CCircuitPictureExporter& exporter = *CircuitPictureExporter();
    // The print takes every drawing page marked for printing.
    if (line_.printCircuit) {
        std::string printedTo;
        const std::string failure = exporter.PrintCircuit(document, CircuitPrintFile(path), &printedTo);
        if (failure.empty()) {
            Print("%s Circuit printed to %s\n", name.c_str(), printedTo.c_str());
        } else {
            Print("%s Error %s\n", name.c_str(), failure.c_str());
            ++linesWithErrors;
        }
    }
    for (const BatchOutputRequest& request : line_.outputs) {
        if (request.kind != 1)
            continue;
        int section = runSection;
        if (!request.section.empty()) {
            section = circuit.FindSection(request.section.c_str(), true);
            // A section or page that is not found ends the remaining requests of the line as well,
            // whereas a missing output name skips its own request only.
            if (section < 0) {
                Print("Error no such section name '%s' in file '%s'.\n", request.section.c_str(), path.c_str());
                ++linesWithErrors;
                return;
            }
        }
        // May be null for a section that does not exist. Both ways of choosing a page then give -1
        // and return, so the code after them can use entry without a test.
        const CCirSection* entry = circuit.GetSection(section);
        const std::string sectionName = entry ? entry->name : std::string();
        int page = -1;
        if (!request.page.empty()) {
            // The first existing page with the name wins, without regard to case. A page whose
            // exists flag is off is passed by.
            for (int p = 0; entry && p < entry->PageCount() && page < 0; ++p)
                if (const CCirPage* candidate = entry->Page(p);
                    candidate && candidate->exists && strcasecmp(candidate->name.c_str(), request.page.c_str()) == 0)
                    page = p;
            if (page < 0) {
                Print("Error no such page name '%s' found in section '%s' of file '%s'.\n", request.page.c_str(),
                      sectionName.c_str(), path.c_str());
                ++linesWithErrors;
                return;
            }
        } else {
            page = entry ? circuit.FindSchematicPage(section) : -1;
            if (page < 0) {
                Print("Error no schematic page found in section '%s' of file '%s'.\n", sectionName.c_str(), path.c_str());
                ++linesWithErrors;
                return;
            }
        }
        if (request.output.empty()) {
            Print("Error missing output file name.\n");
            ++linesWithErrors;
            continue;
        }
        // A text or info page has no picture: the request names one by mistake.
        if (entry->Page(page)->IsTextPage()) {
            Print("%s Error page '%s' of section '%s' is not a schematic page.\n", name.c_str(), request.page.c_str(),
                  sectionName.c_str());
            ++linesWithErrors;
            continue;
        }
        const std::string failure = exporter.ExportCircuitPicture(document, section, page, OutputBeside(path, request.output));
        if (!failure.empty()) {
            Print("%s Error %s\n", name.c_str(), failure.c_str());
            ++linesWithErrors;
        }
    }
}

void CBatchRun::ReportRequestsNotRun(const std::string& path)
{
    std::vector<std::string> requests;
    // Collects each switch once, even when the line asks for it several times. Analysis pictures,
    // histograms and circuit pictures are left out when an attempt was made; the other image kinds
    // are listed whenever they were asked for.
    for (const BatchOutputRequest& request : line_.outputs)
        for (const auto& [kind, name] : kImageRequests)
            if (request.kind == kind && !(kind == 5 && picturesWritten > 0) && !(kind == 6 && histogramsWritten > 0) &&
                !(kind == 1 && circuitOutputsDone) &&
                std::find(requests.begin(), requests.end(), name) == requests.end())
                requests.emplace_back(name);
    if (line_.printCircuit && !circuitOutputsDone)
        requests.emplace_back("/PC");
    if (line_.printAnalysis && analysesPrinted == 0)
        requests.emplace_back("/PA");
    if (line_.probe)
        requests.emplace_back("/PROBE");
    for (const std::string& request : requests)
        Print("%s Error %s was not run: this program cannot do it yet.\n", FileNameOf(path).c_str(),
              request.c_str());
    // The whole list counts as one run with errors, however many switches it names.
    if (!requests.empty())
        ++runsWithErrors;
}

void CBatchRun::RunAnalyses(const std::string& path, const BatchCircuitInfo& info)
{
    // A check line takes its analyses from its own list; line_.analyses is not looked at.
    if (line_.checkMode != kCheckModeNone) {
        const char* mode = line_.checkMode == kCheckModeWorstCase ? "/WC" : "/OPTIMIZE";
        if (line_.probe) {
            Print("Error Can't run the circuit %s with the %s and /PROBE options.\n", path.c_str(), mode);
            ++linesWithErrors;
            return;
        }
        // Only the line's own state mode is tested here. One given on the program's command line
        // does not stop the run and is handed on by RunOne.
        if (line_.stateMode != kBatchModePlain) {
            Print("Error Can't run the circuit %s with the %s and /S,/R or /SVI options.\n", path.c_str(), mode);
            ++linesWithErrors;
            return;
        }
        if (line_.checkMode == kCheckModeWorstCase) {
            for (const BatchWcCheck& check : line_.wcChecks) {
                if (stop_)
                    break;
                RunWorstCase(path, check);
            }
            return;
        }
        for (const BatchOptimizeCheck& check : line_.optimizeChecks) {
            if (stop_)
                break;
            RunOptimize(path, check);
        }
        return;
    }
    // The stop flag is tested before each analysis, so Esc during one of them keeps the following
    // ones from starting.
    for (int analysis = kAnalysisTransient; analysis <= kAnalysisDynamicDC && !stop_; ++analysis) {
        if (!line_.analyses[analysis])
            continue;
        // The distortion, stability and dynamic runs belong to schematics.
        if (info.spiceText && analysis >= kAnalysisHarmonicDistortion) {
            Print("Error Can't run a Spice netlist %s with the /%s option.\n", path.c_str(),
                  AnalysisReportLabel(analysis, kCheckModeNone).c_str());
            ++linesWithErrors;
            continue;
        }
        RunOne(path, analysis);
    }
}

void CBatchRun::RunWorstCase(const std::string& path, const BatchWcCheck& check)
{
    // The worst case runs on the operating point, the transient, the AC analysis and the DC sweep.
    if (check.analysis != kBatchAnalysisDcop && check.analysis != kAnalysisTransient &&
        check.analysis != kAnalysisAc && check.analysis != kAnalysisDc) {
        Print("%s Error /%s was not run: this program cannot do it yet.\n", FileNameOf(path).c_str(),
              AnalysisReportLabel(check.analysis, line_.checkMode).c_str());
        ++runsWithErrors;
        return;
    }
    // The check is passed by pointer, and that pointer is what makes RunOne call the runner's
    // worst case instead of a plain analysis.
    RunOne(path, check.analysis, &check);
}

void CBatchRun::RunOptimize(const std::string& path, const BatchOptimizeCheck& check)
{
    // The optimizer runs the transient, the AC analysis, the DC sweep and the two dynamic modes
    // (each point a run of the mode, which the optimization enters for its time).
    if (check.analysis != kAnalysisTransient && check.analysis != kAnalysisAc && check.analysis != kAnalysisDc &&
        check.analysis != kAnalysisDynamicAC && check.analysis != kAnalysisDynamicDC) {
        Print("%s Error /%s was not run: this program cannot do it yet.\n", FileNameOf(path).c_str(),
              AnalysisReportLabel(check.analysis, line_.checkMode).c_str());
        ++runsWithErrors;
        return;
    }
    RunOne(path, check.analysis, nullptr, &check);
}

void CBatchRun::ShowRunNumber()
{
    // Raised before the text is made, so the first run shows as 1. The total comes from the count
    // pass, which follows each GOTO label once.
    ++runNumber;
    char text[64];
    std::snprintf(text, sizeof text, "Run %d of %d", runNumber, totalRuns);
    GetPresenter().SetStatusText(text);
}

void CBatchRun::RunOne(const std::string& path, int analysis, const BatchWcCheck* check,
                       const BatchOptimizeCheck* optimize)
{
    ShowRunNumber();
    // Everything handed over is borrowed: the request points to line_, and its callback refers to
    // path and to this object. A runner may use them during the call but must not keep them.
    BatchRunRequest request;
    request.circuitPath = path;
    request.analysis = analysis;
    request.checkMode = line_.checkMode;
    request.quiet = Startup().quiet;
    request.line = &line_;
    // The callback is set only when the line wants output and an exporter exists. Without it the
    // attempt counters stay 0, and ReportRequestsNotRun names the switches.
    const bool pictures = line_.AsksFor(5) || line_.AsksFor(kMCDocumentKind);
    // With the window program's exporter the analysis window is printed, then its pictures and
    // those of its histograms are written, after its run.
    if ((pictures || line_.printAnalysis) && AnalysisPictureExporter())
        request.afterRun = [this, &path, analysis](CG2DDoc& window) {
            if (line_.printAnalysis)
                PrintAnalysisWindow(path, analysis, window);
            OutputAnalysisPictures(path, window);
            OutputHistogramPictures(path, window);
        };
    // The line's own state-variable switch overrides the command line's for this run.
    request.stateMode = line_.stateMode != kBatchModePlain ? line_.stateMode : BatchMode;
    // The message sink raises this counter while the run is under way. Comparing it afterwards
    // shows whether the run reported an error, even when its status is 0.
    const int errorsBefore = errorMessages_;
    std::vector<std::string> misses;
    BatchRunResult result;
    try {
        // At most one of the two pointers is given by the callers; with neither, the plain
        // analysis runs. The handler for bad_alloc has to stand before the one for std::exception,
        // its base class, or it would not be reached.
        result = check      ? GetBatchCircuitRunner().RunWorstCase(request, *check, misses)
                 : optimize ? GetBatchCircuitRunner().RunOptimize(request, *optimize, misses)
                            : GetBatchCircuitRunner().RunAnalysis(request);
    } catch (const std::bad_alloc&) {
        // Out of memory ends the batch, as when a run returns the status itself.
        WaitDialog(nullptr, 0, "E", kStatusOutOfMemory);
        result = BatchRunResult{};
        result.status = kStatusOutOfMemory;
    } catch (std::exception& e) {
        // What the run's own handlers let through ends this run, not the batch.
        result = BatchRunResult{};
        result.status = ReportCaughtException(e, "CBatchRun::RunOne");
    }

    // A worst case's or an optimization's results that miss their targets, each one line.
    const std::string name = FileNameOf(path);
    // The width is at least the name and three blanks, so the text does not touch a name longer
    // than the measured column.
    for (const std::string& miss : misses)
        Print("%-*s%s\n", std::max(nameWidth_, static_cast<int>(name.size()) + 3), name.c_str(), miss.c_str());
    // Called whatever the status, because it also prints the differences. The test below adds one
    // failed run at most, however many of its conditions hold, and a stop by the user alone is no
    // error.
    const bool mismatch = WritePerformanceOutputs(path, analysis, result);
    // A run that reported an error failed even when it went to its end (an output it could not
    // write, a definition it dropped).
    if ((result.status != 0 && result.status != kStatusStoppedByUser) || errorMessages_ > errorsBefore ||
        !misses.empty() || mismatch)
        ++runsWithErrors;
    if (result.difaDifference)
        ++runsWithDifaErrors;
    // Ends the batch without marking it as stopped by the user, so the exit code is the one for
    // errors.
    if (result.status == kStatusOutOfMemory)
        stop_ = true;
    if (result.stoppedByUser || result.status == kStatusStoppedByUser)
        stop_ = stoppedByUser_ = true;
    // Failed runs are counted and get their line as well, so Total Simulations is the number of
    // runs attempted.
    ++simulations;
    WriteRunLine(path, analysis, result);
    totals_.runSeconds += result.runSeconds;
    totals_.setupMs += result.setupMs;
    totals_.loadMs += result.loadMs;
    totals_.solveMs += result.solveMs;
    totals_.breakpointMs += result.breakpointMs;
    totals_.deviceMs += result.deviceMs;
    totals_.ioMs += result.ioMs;
    totals_.truncationMs += result.truncationMs;
    CheckEscape();
}

bool CBatchRun::WritePerformanceOutputs(const std::string& path, int analysis, const BatchRunResult& result)
{
    // Only the two distortion analyses are compared, and only when the line has /PERFORMANCE. In
    // all other cases there is no mismatch.
    if (!line_.performance ||
        (analysis != kAnalysisHarmonicDistortion && analysis != kAnalysisIntermodulation))
        return false;
    bool mismatch = false;
    // Each output is compared with the file of the same name plus ".Perf": "a.out" with
    // "a.out.Perf". The differences are printed whenever there are some, whether or not they count
    // as a mismatch.
    for (const BatchRunResult::DistortionOutput& output : result.distortionOutputs) {
        std::string differences;
        if (CompareNumericOutputFiles(FileNameOf(path), output.path, output.path + ".Perf", output.labels,
                                      line_.performanceTolerance, differences))
            mismatch = true;
        if (!differences.empty())
            Print("%s", differences.c_str());
    }
    return mismatch;
}

void CBatchRun::WriteRunLine(const std::string& path, int analysis, const BatchRunResult& result)
{
    const std::string name = FileNameOf(path);
    const std::string label = AnalysisReportLabel(analysis, line_.checkMode);
    if (line_.checkMode != kCheckModeNone) {
        // A check run shows just its nodes and its time. The blank fields of 12, 11 and 12 take
        // the place of the iterations, rejected and total solutions, so the time stays in its
        // column.
        Print("%-*s/%-*s%7u%*s%*s%*s%10.3f\n", nameWidth_ + 3, name.c_str(), labelWidth_, label.c_str(),
              result.nodes, 12, "", 11, "", 12, "", result.runSeconds);
    } else {
        // The run time is in seconds already, while the other times are in milliseconds: 250
        // prints as 0.250.
        Print("%-*s/%-*s%7u%12" PRIu64 "%11lu%12" PRIu64 "%10.3f%10.3f", nameWidth_ + 3, name.c_str(),
              labelWidth_, label.c_str(), result.nodes, result.iterations, result.rejected, result.solutions,
              result.runSeconds, result.setupMs * 0.001);
        Print("%10.3f%10.3f", result.loadMs * 0.001, result.solveMs * 0.001);
        Print("%9.3f%9.3f%9.3f%9.3f", result.deviceMs * 0.001, result.ioMs * 0.001, result.truncationMs * 0.001,
              result.breakpointMs * 0.001);
        const int* counts = result.opMethodCounts;
        const bool allOne = std::all_of(counts, counts + 5, [](int c) { return c == 1; });
        // The counters are left out for a DC sweep and when all five are 1. The last three columns
        // show the outcome as a single 1: outcome 2 prints as 0 1 0, and a value outside 1 to 3 as
        // three zeros.
        if (analysis != kAnalysisDC && !allOne)
            Print("%6d%6d%6d%6d%6d%6d%6d%6d", counts[0], counts[1], counts[2], counts[3], counts[4],
                  result.opOutcome == 1 ? 1 : 0, result.opOutcome == 2 ? 1 : 0, result.opOutcome == 3 ? 1 : 0);
        Print("\n");
    }
    FlushReport();
}

int CBatchRun::FinishBatchRun()
{
    // A second call, or one after a failed start, returns the code already set and does not touch
    // the report again.
    if (finished_)
        return exitCode_;
    finished_ = true;
    lines_.clear();
    // The defines of the last line would otherwise outlast the batch.
    CommandLineDefines.Clear();
    bool reportLost = false;
    if (ReportOpen()) {
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        // A signal stopped the lines after the last one shown.
        if (const int signal = StopSignal()) {
            stoppedByUser_ = true;
            Print("The batch run was stopped by %s.\n", StopSignalName(signal));
        }
        Print("Total elapsed time             %s\n", FormatDuration(elapsed).c_str());
        Print("Total run time                 %s\n", FormatDuration(totals_.runSeconds).c_str());
        Print("Total setup time               %s\n", FormatDuration(totals_.setupMs * 0.001).c_str());
        Print("Total load time                %s\n", FormatDuration(totals_.loadMs * 0.001).c_str());
        Print("Total solve time               %s\n", FormatDuration(totals_.solveMs * 0.001).c_str());
        Print("Total Add Breakpoints time     %s\n", FormatDuration(totals_.breakpointMs * 0.001).c_str());
        Print("Total Update Device time       %s\n", FormatDuration(totals_.deviceMs * 0.001).c_str());
        Print("Total DoIO time                %s\n", FormatDuration(totals_.ioMs * 0.001).c_str());
        Print("Total Truncate time            %s\n", FormatDuration(totals_.truncationMs * 0.001).c_str());
        Print("Total Circuits\t\t\t          %d\n", circuits);
        Print("Total Simulations\t\t          %d\n", simulations);
        Print("Total runs with Error/Warnings %d\n", runsWithErrors);
        Print("Total runs with Difa Errors    %d\n", runsWithDifaErrors);
        // The report replaces the previous one only now, whole.
        const int status = report_.Close();
        // The close can fail after all runs went well, and the report is then lost. The sink is
        // taken down before the message, because this object could only write it into the closed
        // report, where it would be dropped.
        if (status != kStatusOk) {
            if (sinkInstalled_) {
                SetBatchReportSink(previousSink_);
                sinkInstalled_ = false;
            }
            WaitDialog(nullptr, 0, "E", status, reportPath_.c_str());
            reportLost = true;
        }
    }
    if (sinkInstalled_) {
        SetBatchReportSink(previousSink_);
        sinkInstalled_ = false;
    }
    // The order is one of weight: a lost report comes before a stop, and a stop before errors. A
    // batch stopped after three failed runs ends with kBatchExitStopped.
    if (reportLost)
        exitCode_ = kBatchExitFatal;
    else if (stoppedByUser_)
        exitCode_ = kBatchExitStopped;
    else if (linesWithErrors || runsWithErrors || runsWithDifaErrors)
        exitCode_ = kBatchExitErrors;
    else
        exitCode_ = kBatchExitOk;
    if (LogLevel == 2)
        LogLevel = 1;
    VerboseLog("End AutoRun %d\n", exitCode_);
    BatchMode = kBatchModeNone;
    return exitCode_;
}

void CBatchRun::LogMessage(CWnd* parent, const char* title, const char* text)
{
    ReportBatchMemoryError(parent, title, text);
}

void CBatchRun::ReportBatchMemoryError(CWnd*, const char* title, const char* text)
{
    // The circuit's file name, as in the report's first column.
    const std::string name = FileNameOf(currentCircuit_);
    // A name longer than those measured widens the column for the lines that follow; the lines
    // already written keep their width.
    if (!name.empty())
        nameWidth_ = std::max(nameWidth_, static_cast<int>(name.size()));
    const char* caption = GetMessageCaption(title ? title : "");
    // Only messages with the error caption are counted, so a warning goes into the report without
    // making RunOne count its run as failed.
    if (std::strcmp(caption, ErrorCaptionWord()) == 0)
        ++errorMessages_;
    std::string body;
    // Carriage returns are dropped, repeated line ends become one, and those at the end are cut
    // afterwards: "A\r\n\r\nB\n" becomes "A\nB". The report then has no empty lines inside a
    // message.
    for (const char* p = text ? text : ""; *p; ++p) {
        if (*p == '\r')
            continue;
        if (*p == '\n' && !body.empty() && body.back() == '\n')
            continue;
        body += *p;
    }
    while (!body.empty() && body.back() == '\n')
        body.pop_back();
    std::vector<std::string> lines;
    // The "<=" lets an empty body give one empty line, so the caption's line still gets its line
    // end below.
    for (size_t start = 0; start <= body.size();) {
        size_t end = body.find('\n', start);
        if (end == std::string::npos)
            end = body.size();
        lines.push_back(body.substr(start, end - start));
        start = end + 1;
    }
    // A message without a circuit starts with the caption. One of several lines follows the name
    // directly, and one of a single line is padded to the report's first column.
    if (name.empty())
        Print("%s", caption);
    else if (lines.size() > 1)
        Print("%s %s", name.c_str(), caption);
    else
        Print("%-*s%s", nameWidth_ + 3, name.c_str(), caption);
    // The first line goes on after the caption, and the others are set in with a tab to show that
    // they belong to it.
    for (size_t i = 0; i < lines.size(); ++i)
        Print("%c%s\n", i == 0 ? ' ' : '\t', lines[i].c_str());
    FlushReport();
}

int RunStartupBatch()
{
    CBatchRun run;
    // SIGINT, SIGTERM or SIGHUP stops the batch with its report written; a second one ends it at once.
    StopAtFirstSignal(true);
    // The signal handling stays on until Run is back, because FinishBatchRun asks for the signal
    // to write its line and choose the exit code.
    const int exitCode = run.Run(Startup().batchPath);
    StopAtFirstSignal(false);
    return exitCode;
}
