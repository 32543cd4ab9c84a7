#include "netlist/spice_text.h"

#include "netlist/analysis_commands.h"
#include "netlist/spice_type.h"

#include "platform/file_names.h"
#include "netlist/search_paths.h"
#include "support/spice_dialect.h"
#include "circuit/circuit_doc.h"
#include "support/circuit_path.h"
#include "models/library_path.h"
#include "netlist/define_table.h"
#include "netlist/element_lines.h"
#include "netlist/if_stack.h"
#include "netlist/include_stack.h"
#include "netlist/netlist_keywords.h"
#include "netlist/run_object.h"
#include "support/source_files.h"
#include "netlist/space_scan.h"
#include "netlist/subckt_lookup.h"
#include "netlist/spice_lines.h"
#include "platform/path_resolve.h"
#include "platform/presenter.h"
#include "netlist/analysis_site.h"
#include "support/message_delivery.h"
#include "support/owned_string.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "support/verbose_log.h"
#include "support/wait_dialog.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <strings.h>
#include <vector>

namespace {

// Where an included file's relative name is looked for first: the folder of the including file.
std::string IncludingFolder(const CTextFile* including)
{
    if (!including)
        return {};
    return GetFileFolder(NativePath(SourceFileName(including->sourceIndex)));
}

} // namespace

int ReadSourceLine(CTextFile* source, char** line, CIfStack* ifStack)
{
    if (source && source->spiceType == kDialectNone)
        source->spiceType = DetermineSpiceType(*source);
    return ReadSpiceLine(source, line, kReadForceUpper, ifStack);
}

int ParseFileArgument(std::string& text, int* kind, const char* line, std::string* kindWord, std::string* section)
{
    text.clear();
    if (kindWord)
        kindWord->clear();
    if (section)
        section->clear();
    const char* cursor = line ? line : "";
    char word[101] = {};
    ScanIdentifier(word, sizeof word, &cursor, 0);
    AdvanceSpace(&cursor, 0);
    if (strcasecmp(word, ".PATH") == 0) {
        char kindText[101] = {};
        ScanIdentifier(kindText, sizeof kindText, &cursor, 0);
        AdvanceSpace(&cursor, 0);
        const int pathKind = PathKindFromName(kindText);
        if (kind)
            *kind = pathKind;
        if (pathKind == -1 && kindWord)
            *kindWord = kindText;
    }
    text = TrimmedCopy(cursor);
    const char quote = !text.empty() && (text.front() == '"' || text.front() == '\'') ? text.front() : '\0';
    if (quote) {
        const size_t close = text.find(quote, 1);
        if (close == std::string::npos)
            return kMsgMissingQuotes;
        const std::string rest = TrimmedCopy(text.substr(close + 1).c_str());
        // After the quoted name only a library section's name may follow.
        if (!rest.empty() && (!section || rest.find_first_of(" \t") != std::string::npos))
            return kMsgMissingQuotes;
        if (section)
            *section = rest;
        text = TrimmedCopy(text.substr(1, close - 1).c_str());
        return kStatusOk;
    }
    if (!text.empty() && (text.back() == '"' || text.back() == '\''))
        return kMsgMissingQuotes;
    // "file section": two words, the second a name (no extension or folder: "my lib.lib" stays one
    // file name).
    if (section) {
        const size_t blank = text.find_first_of(" \t");
        if (blank != std::string::npos) {
            const std::string second = TrimmedCopy(text.substr(blank).c_str());
            if (!second.empty() && second.find_first_of(" \t\"'./\\") == std::string::npos) {
                *section = second;
                text.resize(blank);
            }
        }
    }
    return kStatusOk;
}

bool IsLibrarySectionStatement(const char* line)
{
    std::string file;
    std::string section;
    return ParseFileArgument(file, nullptr, line, nullptr, &section) == kStatusOk && !section.empty();
}

bool KeepLibrarySection(CTextFile& source, const std::string& section)
{
    if (!source.memText || !source.ownsText)
        return false;
    char* text = const_cast<char*>(source.memText);   // owned by the source
    const int length = source.memLength;
    const std::string wanted = UpperCopy(section);
    bool inside = false;
    bool found = false;
    for (int start = 0; start < length;) {
        int end = start;
        while (end < length && text[end] != '\n')
            ++end;
        // The line's keyword and the word after it; a third word makes it no section header.
        std::istringstream words(std::string(text + start, text + end));
        std::string keyword, name, more;
        words >> keyword >> name >> more;
        keyword = UpperCopy(keyword);
        bool keep = inside;
        if (!inside && !found && (keyword == ".LIB" || keyword == ".LIBRARY") && more.empty() &&
            UpperCopy(name) == wanted) {
            inside = found = true;
            keep = false;
        } else if (inside && keyword == ".ENDL") {
            inside = false;
            keep = false;
        }
        if (!keep)
            for (int i = start; i < end; ++i)
                if (text[i] != '\r')
                    text[i] = ' ';
        start = end + 1;
    }
    return found;
}

void CopyTextSource(CTextFile& destination, CTextFile& source)
{
    destination.TakeOver(source);
}

// ---- the run object ----

int CThread::ResetTextReader()
{
    changedPartNames.Clear();
    currentIncludeName.clear();
    pendingIncludeCounters[0] = 0;
    pendingIncludeCounters[1] = 0;
    readerAtStart = 1;
    pendingLevel = -1;
    includeStack.CloseAll();
    for (CTextFile& entry : includeStack.entries)
        if (entry.mode != kStreamClosed || entry.memText)
            entry.Close();
    includeStack.top = -1;
    includeStack.baseOwner = nullptr;
    return kStatusOk;
}

void CThread::CloseTextSources()
{
    includeStack.CloseAll();
    changedPartNames.Clear();
    pendingLevel = -1;
}

void CThread::PopInclude()
{
    includeStack.Pop();
}

namespace {
constexpr int kMsgIncludeNotAFile = 31546;   // "%ECan't include '%s': %s."

// How many of an included file's first statement lines are looked at, and how much of a line a
// message quotes.
constexpr int kNetlistShapeLines = 5;
constexpr size_t kExcerptLength = 40;

// A line that may begin a netlist statement: a comment, a dot command, a continuation, or a name of
// name characters followed by a blank, a delimiter or the line end.
bool HasStatementShape(const std::string& line)
{
    const unsigned char first = static_cast<unsigned char>(line[0]);
    if (first == '*' || first == '.' || first == '+' || first == ';')
        return true;
    if (!std::isalpha(first))
        return false;
    for (const char c : line) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte == ' ' || byte == '\t' || byte == ',' || byte == '(' || byte == '=')
            return true;
        if (byte < 0x20 || byte == 0x7f || byte == ':' || byte == '"')
            return false;
    }
    return true;
}

// Why an included text is no netlist: none of its first statement lines has a statement's shape
// (a password file, a binary file). The cause quotes a short excerpt of its first statement line,
// unprintable bytes as '?'; empty for a text that may be a netlist.
std::string NotANetlistCause(const CTextFile& text, const std::string& path)
{
    const char* data = text.memText;
    const int length = text.memLength;
    std::string firstLine;
    int firstNumber = 0;
    int looked = 0;
    int number = 0;
    // From where the reader starts: after a UTF-8 byte-order mark, which the opening stepped over.
    for (int start = text.readPos; data && start < length && looked < kNetlistShapeLines;) {
        int end = start;
        while (end < length && data[end] != '\n')
            ++end;
        ++number;
        std::string line(data + start, data + end);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t begin = line.find_first_not_of(" \t");
        if (begin == std::string::npos)
            continue;
        line.erase(0, begin);
        if (HasStatementShape(line))
            return {};
        if (looked++ == 0) {
            firstLine = line;
            firstNumber = number;
        }
    }
    if (looked == 0)
        return {};
    std::string excerpt;
    for (size_t i = 0; i < firstLine.size() && i < kExcerptLength; ++i) {
        const unsigned char byte = static_cast<unsigned char>(firstLine[i]);
        excerpt += byte < 0x20 || byte >= 0x7f ? '?' : static_cast<char>(byte);
    }
    if (firstLine.size() > kExcerptLength)
        excerpt += "...";
    return "'" + path + "' does not read as a netlist (line " + std::to_string(firstNumber) + ": '" + excerpt + "')";
}
} // namespace

int CThread::OpenIncludeFile(const char* name, const char* section)
{
    CTextFile* including = includeStack.Current();
    if (includeStack.top + 1 >= kIncludeStackSize)
        return PushIncludeFile(name);   // reports 10907 with the including file and line
    std::string path;
    std::vector<std::string> tried;
    std::string folder = IncludingFolder(including);
    // A schematic's grid texts are no file of their own: what they include lies beside the circuit.
    if (folder.empty() && circuitDocument && !circuitDocument->path.empty())
        folder = GetFileFolder(NativePath(circuitDocument->path));
    const int found = FindFileInPaths(path, name, kPathKindLibrary, folder.empty() ? nullptr : folder.c_str(), &tried);
    const std::string file = including ? SourceFileName(including->sourceIndex) : "";
    const std::string line = including ? std::to_string(including->statementLine + 1) : "";
    // A message about the include names the including file and line.
    const auto refuse = [&](int message, const char* first, const char* second) {
        WaitDialog(this, 0, "MME", including ? "File:" : nullptr, file.c_str(), including ? "Line:" : nullptr,
                   line.c_str(), message, first, second);
        return kStatusAlreadyReported;
    };
    if (found == kStatusFileNotFound && name && *name) {
        if (const std::string cause = NotAFileCause(name, tried); !cause.empty())
            return refuse(kMsgIncludeNotAFile, name, cause.c_str());
        const std::string report = WriteFileSearchReport(tried);
        WaitDialog(this, 0, "MMMME", "Name:", name, including ? "File:" : nullptr, file.c_str(),
                   including ? "Line:" : nullptr, line.c_str(), "Searched:", report.c_str(), found, name);
        return kStatusAlreadyReported;
    }
    const int status = PushIncludeFile(path.c_str());
    if (status != kStatusOk)
        return status;
    if (section && *section && !KeepLibrarySection(*includeStack.Current(), section)) {
        PopInclude();
        return refuse(kMsgLibrarySectionMissing, section, path.c_str());
    }
    // A file that is no netlist is refused with one message, not one per line of its text.
    if (const std::string cause = NotANetlistCause(*includeStack.Current(), path); !cause.empty()) {
        PopInclude();
        return refuse(kMsgIncludeNotAFile, name, cause.c_str());
    }
    NoteIncludedFile(includeStack.Current()->sourceIndex);
    return status;
}

int CThread::ParseFileArgumentReported(std::string& text, int* kind, const char* line, std::string* kindWord)
{
    const int status = ParseFileArgument(text, kind, line, kindWord);
    if (status == kStatusOk)
        return kStatusOk;
    if (!messagesSuppressed)
        WaitDialog(this, 0, "E", status, line ? line : "");
    return kStatusAlreadyReported;
}

bool CThread::IsForeignLibrary(const char* name)
{
    std::string path;
    GetLibraryPath(path, name && *name ? name : kDefaultLibraryName);
    if (IsCircuitPath(path.c_str()))
        return false;
    if (circuitDocument && !circuitDocument->path.empty() &&
        ResolvePath(circuitDocument->path.c_str()) == ResolvePath(path.c_str()))
        return false;
    return true;
}

int CThread::OpenOwnText()
{
    includeStack.CloseAll();
    CTextFile& entry = includeStack.entries[0];
    const std::string documentPath = circuitDocument ? circuitDocument->path : std::string();
    const int sourceIndex = documentPath.empty() ? -1 : SourceFileIndex(documentPath.c_str());
    const int section = currentSection;
    if (section >= 0 && section < Circuit().SectionCount()) {
        const CCirSection& owner = Circuit().sections[static_cast<size_t>(section)];
        for (size_t page = 0; page < owner.pages.size(); ++page) {
            const CCirPage& candidate = owner.pages[page];
            if (candidate.kind != kPageText || !candidate.text || candidate.switchedOff)
                continue;
            includeStack.OpenText(candidate.text->Edit(), section, static_cast<int>(page), sourceIndex, kDialectNone);
            if (const int refused = CheckSourceEncoding(entry)) {
                WaitDialog(this, 0, "E", refused, documentPath.c_str());
                return kStatusAlreadyReported;
            }
            return kStatusOk;
        }
    }
    // A document without a text page reads its file.
    if (const int status = OpenNetlistFile(entry, documentPath.c_str())) {
        WaitDialog(this, 0, "E", status, documentPath.c_str());
        return kStatusAlreadyReported;
    }
    entry.sourceIndex = sourceIndex;
    includeStack.top = 0;
    return kStatusOk;
}

namespace {

// Shows the reading progress of a long text in the status line.
class ReadProgress {
public:
    explicit ReadProgress(int total) : total_(total), step_(total > 0 ? total / 100 : 0) {}
    ~ReadProgress()
    {
        if (shown_)
            GetPresenter().SetStatusText("");
    }
    ReadProgress(const ReadProgress&) = delete;
    ReadProgress& operator=(const ReadProgress&) = delete;

    void At(int line)
    {
        if (total_ <= kProgressLineThreshold || step_ <= 0 || line % step_ != 0)
            return;
        char text[70];
        std::snprintf(text, sizeof text, "Processing SPICE Line %d of %d (%d%%)", line, total_,
                      static_cast<int>((line + 1) * 100.0 / total_));
        if (last_ == text)
            return;
        last_ = text;
        shown_ = true;
        GetPresenter().SetStatusText(last_.substr(0, 49).c_str());
    }

private:
    int total_;
    int step_;
    bool shown_ = false;
    std::string last_;
};

// Frees an owned line when the scope ends.
struct OwnedLine {
    char* text = nullptr;
    ~OwnedLine() { str_free(&text); }
};

// The number of lines of a memory text (its last line counts without its line end).
int CountLines(const CTextFile& source)
{
    if (!source.memText)
        return source.lineCount;
    const char* text = source.memText;
    const int length = source.memLength;
    int lines = 0;
    for (int i = 0; i < length; ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= length || text[i + 1] != '\n')))
            ++lines;
    if (length > 0 && text[length - 1] != '\n' && text[length - 1] != '\r')
        ++lines;
    return lines;
}

} // namespace

int CThread::genspice_processfile()
{
    libraryModelsFlag = 0;
    subcktDepth = 0;
    unclosedDefinitionReported.clear();
    if (!analysisCommandsIgnored)
        Site().ResetForSpiceCommands();
    opMark = 0;
    tranMark = 0;
    acMark = 0;
    noiseWithoutSweep.clear();

    struct CloseOnExit {
        CThread& run;
        ~CloseOnExit() { run.includeStack.CloseAll(); }
    } closeOnExit{*this};

    if (const int status = OpenOwnText())
        return status;
    OwnedLine line;
    CTextFile* mainText = &includeStack.entries[0];
    const std::string textName = SourceFileName(mainText->sourceIndex);
    // A text read for its definitions alone may be empty (a new document); a circuit to run may not.
    const bool circuitExpected = !readingDefinitionsFromText;
    int status = ReadSourceLine(mainText, &line.text, nullptr);   // the title line
    if (status == kStatusEndOfInput) {
        if (!circuitExpected)
            return kStatusOk;
        WaitDialog(this, 0, "E", kMsgEmptyCircuitText, textName.c_str());
        return kStatusAlreadyReported;
    }
    if (status != kStatusOk)
        return status;
    const bool blankTitle = !line.text || !*line.text;
    mainText->spiceType = spiceDialect;
    ReadProgress progress(CountLines(*mainText));
    CIfStack blocks(1, this, 0, currentSection);
    blocks.definitionBlocks = CIfStack::CDefinitionBlocks::kOutsideDefinitions;
    const int messagesAtStart = MessageCounter;
    int result = kStatusOk;
    int statements = 0;   // lines after the title, dispatched or inside .SUBCKT blocks
    bool readStopped = false;   // a reported failure of the reading ended the text before its end
    // The outermost .SUBCKT still open: reported when the text ends before its .ENDS.
    struct OpenDefinition {
        std::string line;
        std::string file;
        std::string lineNumber;
    } openDefinition;

    try {
        while (PopIncludeAtEnd(includeStack.Current(), &includeStack)) {
            CTextFile* source = includeStack.Current();
            if (includeStack.top == 0)
                progress.At(source->lineNumber);
            status = ReadSourceLine(source, &line.text, &blocks);
            if (status == kStatusEndOfInput)
                continue;
            if (status != kStatusOk) {
                result = status;
                readStopped = true;
                break;
            }
            const char* text = line.text ? line.text : "";
            if (IsEncryptedStartLine(text)) {
                // The section's plain lines are read next, from the source's pending text.
                status = ReadEncryptedSection();
                if (status != kStatusOk) {
                    result = status;
                    readStopped = true;
                    break;
                }
                continue;
            }
            if (IsSubcktLine(text)) {
                if (subcktDepth++ == 0)
                    openDefinition = {text, SourceFileName(source->sourceIndex),
                                      std::to_string(source->statementLine + 1)};
                ++statements;
            } else if (IsEndsLine(text) && --subcktDepth < 0) {
                ReportStrayEnds(source, text);
                return kStatusAlreadyReported;
            }
            if (std::strcmp(text, ".END") == 0) {
                if (includeStack.top == 0)
                    break;
                PopInclude();
            }
            if (subcktDepth != 0 || *text == 0)
                continue;
            ++statements;
            status = ProcessSpiceLine(line.text);
            if (status != kStatusOk && result == kStatusOk)
                result = status;
            if (status != kStatusOk && MessageCounter - messagesAtStart > kMaxMessagesPerText) {
                result = status;
                break;
            }
        }
    } catch (...) {
        includeStack.CloseAll();
        VerboseLog("exception in %s", "CThread::genspice_processfile");
        throw;
    }

    if (subcktDepth > 0 && !readStopped) {
        // The definition would take every line after it: the circuit it swallowed is not run.
        char name[100] = {};
        const char* cursor = openDefinition.line.c_str();
        ScanIdentifier(nullptr, 0, &cursor, 0);
        ScanIdentifier(name, sizeof name, &cursor, 0);
        WaitDialog(this, 0, "MMME", "File:", openDefinition.file.c_str(), "Line:", openDefinition.lineNumber.c_str(),
                   "Text:", openDefinition.line.c_str(), kMsgMissingEnds, name);
        unclosedDefinitionReported = openDefinition.file + ":" + openDefinition.lineNumber;
        return kStatusAlreadyReported;
    }
    if (statements == 0 && circuitExpected && result == kStatusOk) {
        // Blank lines alone read as a blank title: the text is empty.
        WaitDialog(this, 0, "E", blankTitle ? kMsgEmptyCircuitText : kMsgTitleOnlyCircuit, textName.c_str());
        return kStatusAlreadyReported;
    }
    if (libraryModelsFlag) {
        if (const int models = LoadLevelModels(1, nullptr, false))
            return models;
    }
    Site().TakeOperatingPointMarks(opMark, result == kStatusOk && !analysisCommandsIgnored && opMark && !tranMark);
    if (result == kStatusOk && !analysisCommandsIgnored)
        ReportNoiseWithoutSweep(*this);
    return result;
}
