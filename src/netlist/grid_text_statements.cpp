// Reading the statement grid texts of a schematic level through the same dot-command handlers a
// line of SPICE text goes through, with the grid text as the origin of their messages.
#include "netlist/grid_text_statements.h"

#include "circuit/circuit_doc.h"
#include "netlist/node_numbering.h"
#include "netlist/dot_commands.h"
#include "netlist/line_dispatch.h"
#include "netlist/run_object.h"
#include "support/status_codes.h"
#include "support/text_copy.h"

#include <cctype>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

struct PassKeyword {
    const char* keyword;
    int pass;
};

constexpr PassKeyword kPassKeywords[] = {
    {"DEFINE", kGridPassDefinitions}, {"PARAM", kGridPassDefinitions},  {"FUNC", kGridPassDefinitions},
    {"LIB", kGridPassDefinitions},    {"LIBRARY", kGridPassDefinitions}, {"INC", kGridPassDefinitions},
    {"INCLUDE", kGridPassDefinitions}, {"PATH", kGridPassDefinitions},  {"ARRAY", kGridPassStatements},
    {"VAR", kGridPassStatements},     {"WARNING", kGridPassStatements}, {"MEAS", kGridPassStatements},
    {"MEASURE", kGridPassStatements}, {"RELTOL", kGridPassStatements},  {"TR", kGridPassStatements},
};

const char* SkipBlanks(const char* text)
{
    while (*text == ' ' || *text == '\t' || *text == '\r' || *text == '\n')
        ++text;
    return text;
}

// The keyword after the leading dot, upper-cased; "" when the text is no dot statement.
std::string KeywordOf(const char* text)
{
    const char* cursor = SkipBlanks(text);
    if (*cursor != '.')
        return {};
    std::string keyword;
    for (++cursor; std::isalnum(static_cast<unsigned char>(*cursor)) || *cursor == '_'; ++cursor)
        keyword += static_cast<char>(std::toupper(static_cast<unsigned char>(*cursor)));
    return keyword;
}

// The statement as the handlers take it: one line (line breaks and tabs are blanks), the dot and the
// upper-cased keyword first; the rest keeps its case (file names, warning texts).
std::string HandlerLine(const char* text, const std::string& keyword)
{
    const char* rest = SkipBlanks(text) + 1 + keyword.size();
    std::string line = "." + keyword + rest;
    for (char& c : line)
        if (c == '\r' || c == '\n' || c == '\t')
            c = ' ';
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

} // namespace

CStatementOriginScope::CStatementOriginScope(CThread& run, const CCirText* text, int level)
    : run_(run), savedText_(run.statementGridText), savedLevel_(run.currentLevel)
{
    run.statementGridText = text;
    run.currentLevel = level;
}

CStatementOriginScope::~CStatementOriginScope()
{
    run_.statementGridText = savedText_;
    run_.currentLevel = savedLevel_;
}

std::vector<std::string> GridTextStatements(const std::string& text)
{
    std::vector<std::string> statements =
        SplitAtEach(text, std::string_view(&kGridStatementSeparator, 1));
    for (std::string& statement : statements)
        statement.erase(0, statement.find_first_not_of(" \t"));
    return statements;
}

int GridStatementPass(const char* text)
{
    const std::string keyword = KeywordOf(text ? text : "");
    for (const PassKeyword& entry : kPassKeywords)
        if (keyword == entry.keyword)
            return entry.pass;
    return 0;
}

bool IsTextOnSchematicPage(const CThread& run, const CCirText& text, int section)
{
    if (text.disabled || (text.flags & kTextHidden))
        return false;
    if (text.level != 1 || text.placement1 != 1)
        return true;
    if (section >= 0 && text.section != section)
        return false;
    if (text.section < 0 || text.section >= run.Circuit().SectionCount())
        return false;
    const CCirSection& owner = run.Circuit().sections[static_cast<size_t>(text.section)];
    return owner.IsPageInUse(text.page) && owner.Page(text.page)->kind == kPageSchematic;
}

bool IsActiveStatementText(const CThread& run, const CCirText& text, int level)
{
    if (text.level != level || text.disabled || (text.flags & (kTextHidden | kTextNamesNode)))
        return false;
    if (level != 1 || run.documentKind != kDocSchematic)
        return true;
    // A text of the circuit itself belongs to the section whose page holds it.
    const int section = run.runSection >= 0 ? run.runSection : run.currentSection;
    return section >= 0 && IsTextOnSchematicPage(run, text, section);
}

namespace {

// One statement of a grid text, read when it belongs to the pass; 0, 15002, or 15055 after its
// message.
int ReadGridTextStatement(CThread& run, int pass, int level, const CCirText& text,
                          const char* written)
{
    if (GridStatementPass(written) != pass)
        return kStatusOk;
    const std::string keyword = KeywordOf(written);
    std::vector<char> line;
    try {
        const std::string statement = HandlerLine(written, keyword);
        line.assign(statement.begin(), statement.end());
        line.push_back('\0');
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }

    const CStatementOriginScope scope(run, &text, level);
    CSourceOrigin origin;
    origin.Set(2, level, 0, 0, text.sourceIndex);
    int status = kStatusOk;
    if (keyword == "TR") {
        status = run.ReadGridTr(line.data(), origin);
    } else if (keyword == "RELTOL") {
        status = run.ReadGridRelTol(line.data(), origin);
    } else {
        const int row = FindDotCommand(keyword == "VAR" ? "ARRAY" : keyword.c_str(), 0);
        const NetlistLineHandler handler = row >= 0 ? DotCommandTable()[row].handler : nullptr;
        if (!handler)
            return kStatusOk;
        const bool includes = keyword == "INC" || keyword == "INCLUDE";
        struct CloseIncludes {
            CThread& run;
            bool active;
            ~CloseIncludes()
            {
                if (active)
                    run.includeStack.CloseAll();
            }
        } closeIncludes{run, includes};
        status = handler(run, line.data());
        // An included file's statements are read at the level as a text page's are.
        if (status == kStatusOk && includes && run.includeStack.top >= 0)
            status = run.ReadOpenStatements(level);
    }
    if (status == kStatusOk || status == kStatusAlreadyReported || status == kStatusOutOfMemory)
        return status;
    // A handler that answers with a message id leaves its report to the reader.
    ReportStatementError(&run, 0, nullptr, origin, line.data(), status, nullptr);
    return kStatusAlreadyReported;
}

} // namespace

int CThread::ReadGridTextStatements(int pass, int level)
{
    for (CLinkNode* node = Circuit().gridTextList.head; node; node = node->next) {
        const CCirText* text = GridTextOfNode(node);
        if (!text || !IsActiveStatementText(*this, *text, level))
            continue;
        std::vector<std::string> pieces;
        try {
            pieces = GridTextStatements(text->text);
        } catch (const std::bad_alloc&) {
            return kStatusOutOfMemory;
        }
        // Each statement of the text is read on its own; all have the text as their origin.
        for (const std::string& piece : pieces)
            if (const int status = ReadGridTextStatement(*this, pass, level, *text, piece.c_str()))
                return status;
    }
    return kStatusOk;
}
