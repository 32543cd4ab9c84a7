// The dot-command handlers: what each statement writes into the run object, and the messages of the
// statements that do not read.
#include "netlist/dot_commands.h"

#include "models/model_record.h"
#include "netlist/define_messages.h"
#include "netlist/define_table.h"
#include "netlist/generation_steps.h"
#include "netlist/initial_conditions.h"
#include "netlist/line_dispatch.h"
#include "netlist/path_groups.h"
#include "netlist/search_paths.h"
#include "support/message_source.h"
#include "netlist/options_statement.h"
#include "netlist/run_object.h"
#include "netlist/spice_text.h"
#include "support/source_files.h"
#include "netlist/space_scan.h"
#include "platform/file_names.h"
#include "platform/presenter.h"
#include "support/owned_string.h"
#include "support/text_copy.h"
#include "support/token_table.h"
#include "run/value_eval.h"
#include "support/wait_dialog.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool IsBlankChar(char c) { return c == ' ' || c == '\t'; }

bool EqualNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

// The keyword of a statement without its dot, upper-cased.
std::string KeywordOf(const char* statement)
{
    const char* at = statement ? statement : "";
    while (IsBlankChar(*at))
        ++at;
    if (*at == '.')
        ++at;
    const char* end = at;
    while (*end && !IsBlankChar(*end) && *end != '(')
        ++end;
    return UpperCopy(std::string(at, end).c_str());
}

// The texts of a tokenized statement up to its ending empty token.
std::vector<std::string> TokensOf(const CTokenTable& tokens)
{
    std::vector<std::string> texts;
    for (uint32_t i = 0; i < tokens.count && !tokens.slots[i].IsEmpty(); ++i)
        texts.emplace_back(tokens.Token(i));
    return texts;
}

} // namespace

// ---- Shared text services ----

void QuotesToBraces(char* line)
{
    // Only single quotes change: a line without one is not walked character by character.
    if (!line || !std::strchr(line, '\''))
        return;
    bool inDoubleQuotes = false;
    bool countParens = false;
    bool open = false;
    int parens = 0;
    for (char* at = line; *at; ++at) {
        const char c = *at;
        if (c == '"') {
            inDoubleQuotes = !inDoubleQuotes;
            continue;
        }
        if (inDoubleQuotes)
            continue;
        if (!countParens && (c == 'D' || c == 'd') && strncasecmp(at, "DIFD", 4) == 0) {
            const auto isNameChar = [](char n) {
                return n && (std::isalnum(static_cast<unsigned char>(n)) || std::strchr("_$/-+*%", n));
            };
            // The word DIFD itself, not the end of a longer name or the start of one.
            if (!isNameChar(at[4]) && (at == line || !isNameChar(at[-1]))) {
                countParens = true;
                at += 3;
                continue;
            }
        }
        if (countParens && c == '(')
            ++parens;
        else if (countParens && c == ')')
            --parens;
        else if (c == '\'' && (!countParens || parens <= 0)) {
            *at = open ? '}' : '{';
            open = !open;
        }
    }
}

void QuotesToBracesInText(std::string& text)
{
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    QuotesToBraces(buffer.data());
    text = buffer.data();
}

int ReportStatementError(CThread* run, int flags, CMDIView* view, const CSourceOrigin& origin, const char* statement,
                         int id, const char* text)
{
    CMessageSource source = MessageSourceOf(origin);
    return WaitDialog(run, flags, "dWtE", view, &source, statement ? statement : "", id, text ? text : "");
}

// ---- The origin of the statement being read ----

CSourceOrigin CThread::CurrentStatementOrigin()
{
    CSourceOrigin origin;
    // A statement written in a grid text points at that text, unless it opened a file of its own.
    if (statementGridText && includeStack.top < 0) {
        origin.Set(2, statementGridText->level, 0, 0, statementGridText->sourceIndex);
        return origin;
    }
    // The file of an included text, else of the level; level 0 reads two files of its own (the
    // global include file and the measurement library), each its text's.
    CTextFile* source = includeStack.Current();
    int file = -1;
    if (source && (includeStack.top > 0 || currentLevel == 0))
        file = source->sourceIndex;
    else if (const CNetLevel* level = GetNetLevel(currentLevel); level && level->sourceFile >= 0)
        file = level->sourceFile;
    else if (source)
        file = source->sourceIndex;
    origin.Set(2, currentLevel, source ? source->statementLine + 1 : 0, 0, file);
    return origin;
}

// ---- Definitions and functions ----

namespace {

CDefineTable* EnsureRunTable(CThread& run)
{
    if (run.currentSection < 0)
        return nullptr;
    if (static_cast<size_t>(run.currentSection) >= run.defineTables.size())
        run.defineTables.resize(static_cast<size_t>(run.currentSection) + 1);
    return run.RunDefineTable();
}

} // namespace

int CThread::DotDefine(const char* statement)
{
    CDefineTable* table = EnsureRunTable(*this);
    if (!table)
        return kStatusOutOfMemory;
    return table->AddStatement(statement, CurrentStatementOrigin(), kDefineKindDefine);
}

int CThread::DotParam(const char* statement)
{
    return AddParamStatement(statement, CurrentStatementOrigin());
}

int CThread::DotFunc(const char* statement)
{
    CDefineTable* table = EnsureRunTable(*this);
    CCirText* text = NewStatementText(statement);
    if (!table || !text)
        return kStatusOutOfMemory;
    return table->AddStatement(statement, CurrentStatementOrigin(), kDefineKindFunc);
}

int CThread::DotParameters(const char* statement)
{
    CDefineTable* table = EnsureRunTable(*this);
    if (!table)
        return kStatusOutOfMemory;
    return table->AddStatement(statement, CurrentStatementOrigin(), kDefineKindPassed);
}

int CThread::DotArray(const char* statement)
{
    return AddArrayStatement(statement, CurrentStatementOrigin(), nullptr);
}

int CThread::DotWarning(const char* statement)
{
    // Read and compiled by the analysis document when a run starts (plots/g2d_warnings.cpp).
    warningStatements.push_back(CKeptStatement{KeywordOf(statement), CurrentStatementOrigin(), statement ? statement : ""});
    return NewStatementText(statement) ? kStatusOk : kStatusOutOfMemory;
}

// ---- Models, libraries, include files, paths ----

int CThread::DotModel(const char* statement)
{
    // Level 1's models were entered when the circuit's definitions were read.
    if (currentLevel == 1)
        return kStatusOk;
    const CSourceOrigin at = CurrentStatementOrigin();
    CModelOrigin origin;
    origin.kind = 2;
    origin.level = at.level;
    origin.section = currentSection;
    origin.sourceIndex = at.file;
    origin.line = at.line;
    const int fromInclude = includeStack.top > 0 ? 1 : 0;
    return AddModelStatement(currentSection, statement, origin, fromInclude) ? kStatusAlreadyReported : kStatusOk;
}

int CThread::DotInclude(const char* statement)
{
    std::string name;
    if (const int status = ParseFileArgument(name, nullptr, statement, nullptr); status != 0) {
        if (!messagesSuppressed)
            ReportStatementError(this, 0, nullptr, CurrentStatementOrigin(), statement, status, name.c_str());
        return kStatusAlreadyReported;
    }
    // Searched beside the including file and in the library folders, not in the working folder.
    return OpenIncludeFile(name.c_str());
}

int CThread::DotLib(const char* statement)
{
    std::string name;
    std::string section;
    if (const int status = ParseFileArgument(name, nullptr, statement, nullptr, &section); status != 0) {
        if (!messagesSuppressed)
            ReportStatementError(this, 0, nullptr, CurrentStatementOrigin(), statement, status, name.c_str());
        return kStatusAlreadyReported;
    }
    // ".LIB file section" reads that section of the file where the statement stands, as an include.
    if (!section.empty())
        return OpenIncludeFile(name.c_str(), section.c_str());
    const CSourceOrigin at = CurrentStatementOrigin();
    CLibraryOrigin origin;
    origin.file = SourceFileName(at.file);
    origin.line = at.line;
    // A schematic's grid texts are no file of their own: their libraries lie beside the circuit.
    if (origin.file.empty() && originTag >= 0)
        origin.file = SourceFileName(originTag);
    return FindLibrary(name.c_str(), &origin, messagesSuppressed);
}

int CThread::DotPath(const char* statement)
{
    // Only the circuit's own text adds folders; a .PATH inside a subcircuit changes nothing.
    const CSourceOrigin at = CurrentStatementOrigin();
    if (at.level > 1)
        return kStatusOk;
    std::string list;
    std::string word;
    int kind = -1;
    int status = ParseFileArgument(list, &kind, statement, &word);
    const char* text = list.c_str();
    if (status == kStatusOk && kind < 0 && (list.empty() || word.empty()))
        status = kMsgIncorrectPathFormat;   // a folder without its kind or name
    if (status != kStatusOk) {
        if (!messagesSuppressed)
            ReportStatementError(this, 0, nullptr, at, statement, status, status == kMsgIncorrectPathFormat ? nullptr : text);
        return kStatusAlreadyReported;
    }
    const char* file = SourceFileName(at.file);
    const std::string folder = file ? GetFileFolder(file) : std::string();
    // A word that is no kind names a folder list for "<name>" prefixes of file names.
    if (kind < 0)
        AddDotPathName(word, list, folder);
    else
        AddCircuitSearchPaths(kind, list, folder);
    return kStatusOk;
}

int CThread::DotOptions(const char* statement)
{
    CCirText* text = NewStatementText(statement);
    if (!text || text->text.empty())
        return kStatusOutOfMemory;
    // The format option changes how the lines after it read, so it cannot wait for the option passes.
    if (std::strstr(statement, "SPICE_FORMAT"))
        return ParseOptions(this, statement + OptionsKeywordLength(statement), currentLevel <= 1, text);
    return kStatusOk;
}

// ---- Initial conditions and run requests ----

int CThread::DotInitial(const char* statement)
{
    return AddInitialConditionText(*this, statement, CurrentStatementOrigin());
}

int CThread::DotOp(const char*)
{
    opMark = 1;
    return kStatusOk;
}

int CThread::DotLoadOp(const char*)
{
    loadOpRequest = 1;
    return kStatusOk;
}

void CThread::KeepNotRunnable(const char* statement)
{
    statementsNotRunnable.push_back({KeywordOf(statement), CurrentStatementOrigin(), statement ? statement : ""});
}

namespace {

// .TF and .SENS are computed at a transient's operating point; another analysis would finish without
// their results.
void KeepLinearisedStatement(CThread& run, const char* statement)
{
    if (run.AnalysisKindNow() != 0)
        run.KeepNotRunnable(statement);
}

} // namespace

int CThread::DotTf(const char* statement)
{
    KeepLinearisedStatement(*this, statement);
    tfStatement = {KeywordOf(statement), CurrentStatementOrigin(), statement ? statement : ""};
    const size_t length = statement ? std::strlen(statement) : 0;
    std::string rest = TrimmedCopy(length > 3 ? statement + 3 : "", kBlankChars);
    const size_t blank = rest.find_last_of(" \t");
    if (blank != std::string::npos) {
        tfInput = rest.substr(blank + 1);
        rest = TrimmedCopy(rest.substr(0, blank), kBlankChars);
    }
    std::erase_if(tfOutputs, [&](const std::string& output) { return EqualNoCase(output, rest); });
    tfOutputs.insert(tfOutputs.begin(), rest);
    return kStatusOk;
}

int CThread::DotSens(const char* statement)
{
    KeepLinearisedStatement(*this, statement);
    sensitivityStatements.push_back({KeywordOf(statement), CurrentStatementOrigin(), statement ? statement : ""});
    const size_t length = statement ? std::strlen(statement) : 0;
    const std::string rest = TrimmedCopy(length > 5 ? statement + 5 : "", kBlankChars);
    if (rest.empty())
        return kStatusOk;
    size_t start = 0;
    while (true) {
        const size_t blank = rest.find(' ', start);
        sensitivityList.push_back(rest.substr(start, blank == std::string::npos ? std::string::npos : blank - start));
        sensitivityItemStatement.push_back(sensitivityStatements.size() - 1);
        if (blank == std::string::npos)
            break;
        start = blank + 1;
    }
    return kStatusOk;
}

int CThread::DotSpice(const char*)
{
    return kMsgSpiceInSubckt;
}

int CThread::DotAccepted(const char*)
{
    return kStatusOk;
}

// The analysis commands (.TRAN ... .PLOT) are read by netlist/analysis_commands.cpp.

// ---- Measurements ----

int CThread::DotMeasure(const char* statement)
{
    // Kept as written: the text is rewritten into this program's notation once the netlist is
    // built (NormalizeMeasureStatements), when the parts its device variables name have their kinds.
    CKeptStatement kept{KeywordOf(statement), CurrentStatementOrigin(), statement ? statement : ""};
    if (measureBlockIndex < 0 || static_cast<size_t>(measureBlockIndex) >= measureBlocks.size())
        measureStatements.push_back(std::move(kept));
    else
        measureBlocks[static_cast<size_t>(measureBlockIndex)].push_back(std::move(kept));
    return kStatusOk;
}

int CThread::DotBeginMeasure(const char* statement)
{
    measureBlocks.emplace_back();
    measureBlocks.back().push_back({KeywordOf(statement), CurrentStatementOrigin(), statement ? statement : ""});
    measureBlockIndex = static_cast<int32_t>(measureBlocks.size()) - 1;
    return kStatusOk;
}

int CThread::DotEndMeasure(const char* statement)
{
    if (measureBlockIndex >= 0) {
        measureBlockIndex = -1;
        return kStatusOk;
    }
    // An end without a block would leave the statements the user meant for one where they are.
    if (!messagesSuppressed) {
        CMessageSource source = MessageSourceOf(CurrentStatementOrigin());
        WaitDialog(this, 0, "dWtE", nullptr, &source, statement ? statement : "", kMsgEndMeasureUnmatched);
    }
    return kStatusAlreadyReported;
}

// ---- Maximum-step and relative-tolerance schedules ----

int CThread::DotTr(const char* statement)
{
    return ReadSchedule(statement, maxStepSchedule, CurrentStatementOrigin(), kScheduleTr, true);
}

int CThread::DotRelTol(const char* statement)
{
    return ReadSchedule(statement, relTolSchedule, CurrentStatementOrigin(), kScheduleRelTol, true);
}

int CThread::ReadGridTr(const char* statement, const CSourceOrigin& origin)
{
    return ReadSchedule(statement, maxStepSchedule, origin, kScheduleTr, false);
}

int CThread::ReadGridRelTol(const char* statement, const CSourceOrigin& origin)
{
    return ReadSchedule(statement, relTolSchedule, origin, kScheduleRelTol, false);
}

namespace {

// Computes every braced value and every value that substitution put between its marks to its
// number, so that each value is one word of the statement; false with the message of the first
// value that cannot be computed. An unclosed group is left as written.
bool ComputeValueGroups(CThread& run, std::string& text, std::string& message)
{
    for (size_t open = 0; open < text.size(); ++open) {
        if (text[open] != '{' && text[open] != kOpenMarker)
            continue;
        int depth = 0;
        size_t close = open;
        for (; close < text.size(); ++close) {
            const char c = text[close];
            if (c == '{' || c == kOpenMarker)
                ++depth;
            else if ((c == '}' || c == kCloseMarker) && --depth == 0)
                break;
        }
        if (close == text.size())
            return true;
        std::string inner = text.substr(open + 1, close - open - 1);
        for (char& c : inner)
            if (c == '{' || c == kOpenMarker)
                c = '(';
            else if (c == '}' || c == kCloseMarker)
                c = ')';
        char* error = nullptr;
        const double value = EvalValueErr(inner.c_str(), &error, &run, false);
        if (error) {
            message = error;
            str_free(&error);
            return false;
        }
        char number[40];
        std::snprintf(number, sizeof number, "%.17g", value);
        text.replace(open, close - open + 1, number);
        open += std::strlen(number) - 1;
    }
    return true;
}

} // namespace

int CThread::ReadSchedule(const char* statement, std::vector<CScheduleRecord>& schedule, const CSourceOrigin& origin,
                          int kind, bool wordMode)
{
    const char* text = statement ? statement : "";
    CMessageSource source = MessageSourceOf(origin);
    auto report = [&](int id) {
        const int help = kind == kScheduleTr ? id : kRelTolHelpBase + (id - kMsgSecondTr);
        WaitDialog(this, 0, "dWtHE", nullptr, &source, text, help, id);
        return kStatusAlreadyReported;
    };

    if (!schedule.empty())
        return report(kind == kScheduleTr ? kMsgSecondTr : kMsgSecondRelTol);

    // The values may name the symbols defined so far (.DEFINE and .PARAM, bare or in braces: of the
    // text pages, the grid texts and the text read before); the messages show the statement as
    // written.
    std::string substituted;
    if (const int status = SubstituteDefines(text, kSubstParenthesize, substituted, 1, currentLevel); status != kStatusOk)
        return status;
    if (std::string message; !ComputeValueGroups(*this, substituted, message)) {
        WaitDialog(this, 0, "dWtF", nullptr, &source, text, "%s", message.c_str());
        return kStatusAlreadyReported;
    }
    CTokenTable tokenTable;
    if (const int status = tokenTable.Tokenize(substituted.c_str(), wordMode ? kTokenWords : 0); status != 0)
        return status;
    const std::vector<std::string> tokens = TokensOf(tokenTable);
    if (tokens.size() < 2)
        return report(kMsgMissingValues);
    schedule.reserve(tokens.size() / 2);

    size_t at = 1;
    auto nextNumber = [&](double& number, bool& missing) -> int {
        while (at < tokens.size() && tokens[at] == ",")
            ++at;
        missing = at >= tokens.size();
        if (missing)
            return kStatusOk;
        char* message = nullptr;
        number = EvalValueErr(tokens[at].c_str(), &message, this, false);
        ++at;
        if (message) {
            WaitDialog(this, 0, "dWtF", nullptr, &source, text, "%s", message);
            str_free(&message);
            return kStatusAlreadyReported;
        }
        return kStatusOk;
    };

    while (true) {
        CScheduleRecord record;
        bool missing = false;
        if (const int status = nextNumber(record.value, missing); status != 0)
            return status;
        if (missing)
            return kStatusOk;
        if (const int status = nextNumber(record.time, missing); status != 0)
            return status;
        if (missing)
            return report(kMsgMissingValues);
        if (record.time < 0)
            return report(kMsgTimeNegative);
        if (!schedule.empty() && schedule.back().time > record.time)
            return report(kMsgTimesNotIncreasing);
        if (!(record.value > 0))
            return report(kMsgStepNotPositive);
        schedule.push_back(record);
    }
}

// ---- Schematic text pages ----

bool CThread::CheckSchematicDotCommand(const char* statement)
{
    const char* at = statement ? statement : "";
    char word[100];
    ScanIdentifier(word, sizeof word, &at, 0);
    if (word[0] != '.')
        return false;
    const int row = FindDotCommand(word + 1, 0);
    if (row < 0)
        return false;
    const int flags = DotCommandTable()[row].flags;
    if (!(flags & kDotAnalysis) && (flags & kDotForSchematic))
        return false;
    // A schematic takes these settings from its analysis limits and stepping settings.
    CErrorEntry entry;
    entry.text = std::string("Ignored for schematic files: ") + statement;
    entry.run = this;
    GetPresenter().AddError(entry);
    if (IsBatchReportOpen())
        BatchLogMessage(nullptr, "Ignored for schematic files:", statement);
    return true;
}

// ---- The run's life ----

void CThread::FreeDotCommandData()
{
    FreeInitialConditionTexts(*this);
    maxStepSchedule.clear();
    relTolSchedule.clear();
    measureBlockIndex = -1;
    opMark = 0;
    loadOpRequest = 0;
    tfInput.clear();
    tfOutputs.clear();
    tfStatement = {};
    sensitivityList.clear();
    sensitivityStatements.clear();
    sensitivityItemStatement.clear();
    statementsNotRunnable.clear();
    ResetPlotStatements();
    measureStatements.clear();
    warningStatements.clear();
    measureBlocks.clear();
    includedFiles.clear();
}
