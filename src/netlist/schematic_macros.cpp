// Macro instances whose content is a schematic: the content is found and copied into a level of its
// own, its parameters bound, its nets numbered and mapped onto the run's node numbers.
#include "netlist/schematic_macros.h"
#include "netlist/macro_statement.h"

#include "netlist/initial_conditions.h"
#include "netlist/search_paths.h"
#include "circuit/circuit_doc.h"
#include "netlist/node_numbering.h"
#include "expr/expr_symbols.h"
#include "models/model_lists.h"
#include "models/model_record.h"
#include "netlist/define_table.h"
#include "netlist/dot_commands.h"
#include "netlist/element_lines.h"
#include "netlist/grid_text_statements.h"
#include "netlist/if_stack.h"
#include "netlist/include_stack.h"
#include "netlist/level_table.h"
#include "netlist/level_origin.h"
#include "netlist/line_dispatch.h"
#include "netlist/macro_expand.h"
#include "netlist/netlist_keywords.h"
#include "netlist/run_object.h"
#include "netlist/space_scan.h"
#include "netlist/spice_lines.h"
#include "netlist/subckt_lookup.h"
#include "support/source_files.h"
#include "support/char_class.h"
#include "support/owned_string.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "support/verbose_log.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <sstream>
#include <string>
#include <strings.h>
#include <vector>

namespace {

// Opens the document behind a macro's file for processmacro. While it is null, a macro whose
// content must come from a file ends with kStatusFileNotFound; a macro drawn as a section of the
// same content run does not need it.
MacroDocumentOpener g_opener = nullptr;

bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    const size_t n = std::strlen(prefix);
    return text.size() >= n && strncasecmp(text.c_str(), prefix, n) == 0;
}

// Returns a pointer into the given text, so the text must outlive the result. The walk stops at
// the terminator, and an empty text gives back its own end.
const char* SkipBlanks(const char* text)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    return text;
}

} // namespace

// The definition of a ".MACRO name definition" statement: the text after the name, trimmed, at most
// as long as a definition taken from a grid text.
std::string MacroDefinitionOf(const std::string& statement)
{
    const char* cursor = SkipBlanks(statement.c_str());
    // The result of IsKeyword serves as the offset past the keyword. From ".MACRO AMP amp.cir(2k)"
    // the cursor lands on "AMP", the loop below passes over that name, and "amp.cir(2k)" is left.
    cursor = SkipBlanks(cursor + IsKeyword(cursor, kKwMacro));
    while (*cursor && *cursor != ' ' && *cursor != '\t')
        ++cursor;
    std::string definition = TrimmedCopy(std::string(cursor), kBlankChars);
    // The cap matches the buffer processmacro hands to FindMacroStatement, so a definition from a
    // library and one from a grid text are cut at the same length.
    if (definition.size() > static_cast<size_t>(kMacroStatementSize))
        definition.resize(static_cast<size_t>(kMacroStatementSize));
    return definition;
}

namespace {

// Disabled and hidden parts are kept in the object list but take no part in node counting or
// remapping. processmacro relies on this when it marks copies from unused pages as disabled
// instead of leaving them out.
bool IsActiveComponent(const CCirRecord& object)
{
    return object.kind == kObjComponent && !object.disabled && !(object.flags & kObjectHidden);
}

// The active node-name texts of a level (flags excluded).
std::vector<CCirText*> NodeNameTexts(CThread& run, int level)
{
    // The list holds the texts themselves, not copies: remapnodes and NameLevelNodes write new
    // node numbers and flags through these pointers. It is a snapshot in list order, so texts
    // added later are missing from it.
    std::vector<CCirText*> texts;
    for (CLinkNode* node = run.Circuit().gridTextList.head; node; node = node->next) {
        CCirText* text = GridTextOfNode(node);
        if (text && text->level == level && !text->disabled && (text->flags & kTextNamesNode) &&
            !(text->flags & kTextIsFlag))
            texts.push_back(text);
    }
    return texts;
}

std::vector<CCirRecord*> LevelComponents(CThread& run, int level)
{
    std::vector<CCirRecord*> parts;
    for (CLinkNode* node = run.Circuit().objectList.head; node; node = node->next) {
        CCirRecord* part = ObjectOfNode(node);
        if (part && part->level == level && IsActiveComponent(*part))
            parts.push_back(part);
    }
    return parts;
}

// The instance's pin name (its definition's default name); "" when the definition names none.
std::string InstancePinName(const CCirRecord& instance, size_t pin)
{
    return instance.compDef ? instance.compDef->GetPinName(static_cast<int>(pin)) : std::string();
}

// Whether a text is a definition statement (.DEFINE, .PARAM or .FUNC).
bool IsDefinitionStatement(const char* statement)
{
    return IsKeyword(statement, kKwDefine) || IsKeyword(statement, kKwParam) || IsKeyword(statement, kKwFunc);
}

bool IsPurelyNumeric(const std::string& name)
{
    // Digits alone count, so "12" is numeric while "1.5", "-1" and the empty name are not.
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A statement of a text page: its text, the page's index and name, and the line number on the page
// (from 1) where it begins.
struct CPageLine {
    std::string text;
    int pageIndex = -1;
    std::string page;
    int line = 0;
};

// The statements of the section's text pages that are in use, with where they stand: a line that
// begins with '+' continues the statement before it on its page.
std::vector<CPageLine> TextPageLinesAt(const CCirSection& section)
{
    std::vector<CPageLine> lines;
    for (size_t page = 0; page < section.pages.size(); ++page) {
        const CCirPage& entry = section.pages[page];
        if (entry.kind != kPageText || !entry.text || !section.IsPageInUse(static_cast<int>(page)))
            continue;
        std::istringstream in(entry.text->Edit());
        int number = 0;
        // Marks where this page's statements start in the common list. Without it, a '+' on the
        // first line of a page would be joined to the last statement of the page before; as it is,
        // such a line becomes a statement of its own.
        const size_t first = lines.size();
        for (std::string line; std::getline(in, line);) {
            ++number;
            // std::getline splits at the line feed, so a text with carriage return and line feed
            // endings would otherwise keep the carriage return as the last character of the
            // statement.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            const char* start = SkipBlanks(line.c_str());
            if (*start == '+' && lines.size() > first) {
                lines.back().text += ' ';
                lines.back().text += start + 1;
                continue;
            }
            // Blank and comment lines are stored as well; the readers pass over them. The number
            // is that of the first physical line, which is what the messages show.
            lines.push_back({line, static_cast<int>(page), entry.name, number});
        }
    }
    return lines;
}

// The lines of the section's text pages that are in use.
std::vector<std::string> TextPageLines(const CCirSection& section)
{
    std::vector<std::string> lines;
    // The texts are moved out of a temporary list that lives until the loop ends, so no statement
    // is copied a second time.
    for (CPageLine& line : TextPageLinesAt(section))
        lines.push_back(std::move(line.text));
    return lines;
}

// Calls visit(statement, text, line) for every statement of the level: those of its active grid
// texts that name no node (line null), then the statements its text pages kept for later (text
// null). The first non-zero result ends the walk and is returned.
template <class Visit>
int ForEachLevelStatement(CThread& run, int level, Visit visit)
{
    // The statement pointer given to visit holds for that call alone, since the pieces are
    // temporaries of this loop. A visitor that needs the text later must copy it, and it must not
    // add to the level's macroPageStatements while they are being walked.
    for (CLinkNode* node = run.Circuit().gridTextList.head; node; node = node->next) {
        const CCirText* text = GridTextOfNode(node);
        if (!text || text->level != level || text->disabled || (text->flags & kTextNamesNode))
            continue;
        for (const std::string& piece : GridTextStatements(text->text))
            if (const int status = visit(piece.c_str(), text,
                                         static_cast<const CMacroPageStatement*>(nullptr)))
                return status;
    }
    // The list grows when ReadMacroTextPages reaches a level that has a section, so a level beyond
    // its end has no kept statements, which is not an error.
    if (static_cast<size_t>(level) < run.macroPageStatements.size())
        for (const CMacroPageStatement& line : run.macroPageStatements[static_cast<size_t>(level)])
            if (const int status = visit(line.text.c_str(), static_cast<const CCirText*>(nullptr), &line))
                return status;
    return kStatusOk;
}

// Statements of a macro's grid texts that the expansion does not carry out (it takes their
// definitions, .PARAMETERS, .MEASURE, .MODEL, .OPTIONS, .IC and .NODESET; on its text pages every
// statement it does not read is refused). Leaving one out would lose the user's check or schedule
// without a word, so the run refuses it.
constexpr const char* kStatementsNotRunInMacros[] = {".WARNING", ".RELTOL", ".TR"};

// The statements of blocks that run over the lines of a text page: a grid text, which holds one
// statement, cannot hold them.
constexpr const char* kBlockStatements[] = {
    ".BEGIN_MEASURE", ".END_MEASURE", ".SPICE", ".ENDSPICE", ".IF", ".ELIF", ".ELSEIF", ".ELSE", ".ENDIF",
};

// Statements of a macro's text page that are taken without more: its .PARAMETERS (bound with the
// instance), .SKIP_L_LOOP, which does nothing, and .END, which ends no macro.
constexpr const char* kStatementsTakenInMacroPages[] = {".PARAMETERS", ".SKIP_L_LOOP", ".END"};

// The character after the keyword must end the word: ".TR 5" and ".TR(5)" begin with ".TR", but
// ".TRAN 1m" does not. In the same way ".ELSE" is kept apart from ".ELSEIF". Reading
// statement[length] stays inside the text, because a match over the full length puts at least the
// terminator there.
bool BeginsWithStatement(const char* statement, const char* keyword)
{
    const size_t length = std::strlen(keyword);
    if (strncasecmp(statement, keyword, length) != 0)
        return false;
    const char after = statement[length];
    return after == '\0' || after == ' ' || after == '\t' || after == '(';
}

// The table's size is deduced from the array, so a keyword added to one of the lists above is
// covered without a change here.
template <size_t N>
bool IsOneOf(const char* statement, const char* const (&keywords)[N])
{
    return std::any_of(std::begin(keywords), std::end(keywords),
                       [&](const char* keyword) { return BeginsWithStatement(statement, keyword); });
}

} // namespace

// Hands back the opener that was set before, so that a caller can install its own for a while and
// restore the earlier one afterwards.
MacroDocumentOpener SetMacroDocumentOpener(MacroDocumentOpener opener)
{
    const MacroDocumentOpener previous = g_opener;
    g_opener = opener;
    return previous;
}

bool MacroDocumentOpenerInstalled()
{
    return g_opener != nullptr;
}

// Tries the candidate names in order and stops at the first file the library paths yield. A name
// without an extension is tried as .MAC and then as .CIR; a name with one is tried as it stands.
// The optional list is passed on to each search to collect the places looked at.
bool FindMacroFile(std::string& path, const char* baseFolder, std::vector<std::string>* tried)
{
    const std::string given = path;
    std::string name = given;
    // The slashes are unified in a copy used just to split off the file name. The dot is looked
    // for in that part alone, so "v1.2\amp" still counts as having no extension and is tried as
    // "v1.2\amp.MAC" and "v1.2\amp.CIR".
    for (char& c : name)
        if (c == '\\')
            c = '/';
    const std::string fileName = std::filesystem::path(name).filename().string();
    std::vector<std::string> candidates;
    if (fileName.find('.') == std::string::npos) {
        candidates = {given + ".MAC", given + ".CIR"};
    } else {
        candidates = {given};
    }
    for (const std::string& candidate : candidates) {
        std::string found;
        if (FindFileInPaths(found, candidate.c_str(), kPathKindLibrary, baseFolder, tried) == kStatusOk) {
            path = found;
            return true;
        }
    }
    // After a failed search the caller has the name as it was given, without an added extension.
    path = given;
    return false;
}

// Levels 0 and 1 stand for the circuit itself, higher levels for expanded macros with a section of
// their own. The run keeps ownership of the result, and callers must expect null.
CCirSection* CThread::LevelSection(int level)
{
    if (level <= 1) {
        // runSection wins when it is set; a negative value falls back to the current section. An
        // index outside the circuit's sections gives null.
        const int section = runSection >= 0 ? runSection : currentSection;
        return section >= 0 && section < Circuit().SectionCount() ? &Circuit().sections[static_cast<size_t>(section)] : nullptr;
    }
    // A level past the list was never prepared by processmacro; one inside it can still hold null,
    // between the resizing of the list and the copying of the macro's section.
    if (level < 0 || static_cast<size_t>(level) >= macroLevelSections.size())
        return nullptr;
    return macroLevelSections[static_cast<size_t>(level)].get();
}

// Searches the text pages in page order, and the first definition found wins. The result is its
// position in the pushed text, or -1; on -1 the status tells a plain miss (zero) from a failure of
// the search (non-zero).
int CThread::FindSubcktOnPages(int level, const char* subcktName, bool report, CSubcktPlace& place, int* status)
{
    int ignored = 0;
    int& result = status ? *status : ignored;
    result = 0;
    place = CSubcktPlace{};
    const CNetLevel* net = GetNetLevel(level);
    // Macro levels always have their pages searched. The circuit's own levels have them searched
    // when the document is a schematic.
    const CCirSection* section = level >= 2 || documentKind == kDocSchematic ? LevelSection(level) : nullptr;
    if (!net || !section)
        return -1;
    for (size_t page = 0; page < section->pages.size(); ++page) {
        const CCirPage& candidate = section->pages[page];
        if (candidate.kind != kPageText || !candidate.text ||
            !section->IsPageInUse(static_cast<int>(page)))
            continue;
        const std::string& text = candidate.text->Edit();
        // Taken before the push, because the search is told where the include stack stood without
        // this page on it.
        const int savedTop = includeStack.top;
        if (includeStack.PushText(text, net->runSection, static_cast<int>(page), net->sourceFile, spiceDialect) != 0)
            return -1;
        const int position = FindSubcktInPushedText(savedTop, subcktName, report, level, place, result);
        if (position >= 0) {
            // A definition of the page is read from a copy of the page from its .SUBCKT line on;
            // one of a file the page includes, from that file.
            const char* pageFile = SourceFileName(net->sourceFile);
            // The comparison of file names separates a definition on the page from one in an
            // included file, whose position belongs to another text. The size test comes before
            // substr, which throws for a start beyond the end.
            if (pageFile && strcasecmp(place.file.c_str(), pageFile) == 0 && static_cast<size_t>(position) < text.size()) {
                place.textHeld = true;
                place.text = text.substr(static_cast<size_t>(position));
            }
            return position;
        }
        // A failed search ends the walk; looking on in later pages could hide the failure behind a
        // definition found there.
        if (result)
            return -1;
    }
    return -1;
}

// Splits a macro's file value into name and arguments, names the level after it and looks the file
// up. "lib\amp.cir(2k,10)" gives the name "lib\amp.cir", the level title "amp" and the argument
// list after the parenthesis. An empty result together with a status means that the message was
// already shown.
std::string CThread::ResolveMacroName(int* argCount, std::vector<std::string>* arguments, const char* name,
                                      int* status, CCirRecord* instance)
{
    int ignored = 0;
    int& result = status ? *status : ignored;
    result = kStatusOk;
    // -1 says that there was no argument list. processmacro reads it as parameters passed by name,
    // and a count of zero or more as values passed by position.
    if (argCount)
        *argCount = -1;
    std::string text = name ? name : "";
    std::string baseName = text;
    const size_t open = text.find('(');
    if (open != std::string::npos) {
        baseName = text.substr(0, open);
        // A caller that passes no vector gets the bare name: the list is then neither split nor
        // checked, and the count stays at -1.
        if (arguments) {
            const int count = SplitArgList(text.c_str() + open + 1, *arguments);
            if (count < 0) {
                WaitDialog(this, 0, "dNE", nullptr, static_cast<CCirObject*>(instance), kMsgBadArgumentList,
                           text.c_str());
                result = kStatusAlreadyReported;
                return {};
            }
            if (argCount)
                *argCount = count;
        }
    }
    baseName = TrimmedCopy(baseName, kBlankChars);
    // The level is named after the file's title without its extension.
    std::string title = baseName;
    // std::filesystem takes the backslash for an ordinary character outside Windows, which would
    // leave the folder in the title. The change is made in a copy, so the search below still gets
    // the name with its own separators.
    for (char& c : title)
        if (c == '\\')
            c = '/';
    title = std::filesystem::path(title).stem().string();
    // The scope is set on highestLevel, so this must be called while the macro's level is the
    // highest one. A second call, for the file a .MACRO statement names, sets the title anew from
    // that file.
    SetLevelScope(highestLevel, title.c_str(), instance);
    std::string folder;
    if (circuitDocument && !circuitDocument->path.empty())
        folder = std::filesystem::path(circuitDocument->path).parent_path().string();
    std::string path = baseName;
    // The result is not looked at: when nothing is found, path still holds the bare name, and
    // processmacro tests for itself whether it is a file.
    FindMacroFile(path, folder.empty() ? nullptr : folder.c_str(), nullptr);
    return path;
}

// The index returned belongs to the run that holds the content of the instance's level, which for
// an instance inside a macro's file is not this run. The caller must pick the run by the same rule
// before it uses the index, as processmacro does.
int CThread::FindMacroSection(const CCirRecord* instance, const char* name) const
{
    if (!instance || !name || !*name)
        return -1;
    const CNetLevel* level = GetNetLevel(instance->level);
    const CThread* content = level && level->contentRun ? level->contentRun : this;
    for (int i = 0; i < content->Circuit().SectionCount(); ++i) {
        const CCirSection& section = content->Circuit().sections[static_cast<size_t>(i)];
        // Names are compared without regard to case, and the first matching section wins.
        if (section.macroSection && strcasecmp(section.macroName.c_str(), name) == 0)
            return i;
    }
    return -1;
}

// Finds the .MACRO statement for a name among the active grid texts of the instance's own level
// and writes the part after the name into the buffer. On a miss the result is null and the buffer,
// if there is one, an empty string.
CCirText* CThread::FindMacroStatement(char* buffer, int size, const char* name, const CCirRecord* instance)
{
    if (!buffer || size <= 0 || !name || !instance)
        return nullptr;
    buffer[0] = '\0';
    const size_t nameLength = std::strlen(name);
    for (CLinkNode* node = Circuit().gridTextList.head; node; node = node->next) {
        CCirText* text = GridTextOfNode(node);
        if (!text || text->disabled || text->level != instance->level)
            continue;
        for (const std::string& piece : GridTextStatements(text->text)) {
            const char* statement = piece.c_str();
            if (!IsKeyword(statement, kKwMacro))
                continue;
            const char* cursor = SkipBlanks(statement + std::strlen(".MACRO"));
            if (strncasecmp(cursor, name, nameLength) != 0)
                continue;
            // The name must end here, or looking for "AMP" would also accept ".MACRO AMP2
            // other.cir".
            const char after = cursor[nameLength];
            if (after != '\0' && after != ' ' && after != '\t')
                continue;
            const std::string definition =
                TrimmedCopy(std::string(cursor + nameLength), kBlankChars);
            // Going through "%s" copies percent signs in the definition unchanged; a definition
            // longer than the buffer is cut and still terminated.
            std::snprintf(buffer, static_cast<size_t>(size), "%s", definition.c_str());
            return text;
        }
    }
    return nullptr;
}

// Group 1 gathers the statements of the grid texts, group 2 those of the text pages; another
// number gathers none and leaves the record alone. The record is handed from call to call, so it
// must not be reset between the groups of one macro.
int CThread::FindParametersStatement(int group, int level, CMacroParams& record, CCirRecord* instance)
{
    std::vector<std::string> statements;
    if (group == 1) {
        for (CLinkNode* node = Circuit().gridTextList.head; node; node = node->next) {
            const CCirText* text = GridTextOfNode(node);
            if (text && text->level == level && !text->disabled && !(text->flags & kTextNamesNode))
                for (const std::string& piece : GridTextStatements(text->text))
                    statements.push_back(piece.c_str());
        }
    } else if (group == 2) {
        // Conditional blocks are not evaluated at this point: their conditions may use the very
        // parameters that this search is about to find.
        if (const CCirSection* section = LevelSection(level))
            for (const std::string& line : TextPageLines(*section))
                statements.push_back(SkipBlanks(line.c_str()));
    }
    for (const std::string& statement : statements) {
        if (!IsKeyword(statement.c_str(), kKwParameters))
            continue;
        // The flag may come from an earlier group, so one .PARAMETERS in a grid text and another
        // on a text page are reported just like two in the same place.
        if (record.found) {
            WaitDialog(this, 0, "dNE", nullptr, static_cast<CCirObject*>(instance), kMsgMultipleParameters);
            return kStatusAlreadyReported;
        }
        const char* keywordEnd = statement.c_str();
        // The keyword also ends at a parenthesis, so ".PARAMETERS(a=1,b=2)" and ".PARAMETERS
        // (a=1,b=2)" both leave the list "(a=1,b=2)".
        while (*keywordEnd && *keywordEnd != ' ' && *keywordEnd != '\t' && *keywordEnd != '(')
            ++keywordEnd;
        const std::string list = TrimmedCopy(std::string(keywordEnd), kBlankChars);
        std::vector<std::string> items;
        // SplitArgList is given the text behind the opening parenthesis, hence the offset of 1. A
        // missing list, one without the parenthesis and one that cannot be split share the same
        // message.
        if (list.empty() || list[0] != '(' || SplitArgList(list.c_str() + 1, items) < 0) {
            WaitDialog(this, 0, "dNE", nullptr, static_cast<CCirObject*>(instance), kMsgBadParametersText,
                       statement.c_str());
            return kStatusAlreadyReported;
        }
        // The record is filled after the list has been split, so a malformed statement leaves it
        // marked as not found.
        record.found = true;
        record.statement = statement;
        record.items = std::move(items);
    }
    return kStatusOk;
}

// Carries out the statements of a freshly copied macro in a fixed order: refusals and measures
// first, then parameters and grid text definitions, and the text pages last. The first failing
// status ends it, and the level then stays partly processed.
int CThread::ProcessMacroTexts(CThread* content, CCirRecord* instance, int positional,
                               const std::vector<std::string>& arguments, CMacroParams& record)
{
    (void)content;
    // The level is not a parameter: the macro being expanded must be the highest level at the time
    // of the call.
    const int level = highestLevel;
    CDefineTable* table = RunDefineTable();
    const CNetLevel& levelRecord = levelTable[static_cast<size_t>(level)];
    const char* file = SourceFileName(levelRecord.sourceFile);
    const std::string where = std::string("a grid text of '") + (file ? file : "") + "'";
    // The statements of the grid texts that the expansion cannot carry out stop the run, naming the
    // macro, the statement and where it is written.
    for (CLinkNode* node = Circuit().gridTextList.head; node; node = node->next) {
        const CCirText* text = GridTextOfNode(node);
        if (!text || text->level != level || text->disabled || (text->flags & kTextNamesNode))
            continue;
        for (const std::string& piece : GridTextStatements(text->text)) {
            const char* statement = piece.c_str();
            const int refused = IsOneOf(statement, kBlockStatements) ? kMsgMacroBlockInGridText
                                : IsOneOf(statement, kStatementsNotRunInMacros)
                                    ? kMsgMacroStatementNotRun
                                    : 0;
            if (refused) {
                WaitDialog(this, 0, "dNE", nullptr, static_cast<CCirObject*>(instance), refused,
                           statement, levelRecord.name.c_str(), where.c_str());
                return kStatusAlreadyReported;
            }
            if (IsKeyword(statement, kKwMeasure)) {
                // A .MEASURE of the macro measures each instance, as a subcircuit's does: it is
                // kept with the instance's level, which scopes its name and its nodes.
                const CStatementOriginScope scope(*this, text, level);
                if (const int status = DotMeasure(statement))
                    return status;
            } else {
                // The result is not used for a grid text. On a text page the same check decides
                // whether the run is refused.
                CheckSchematicDotCommand(UpperCopy(statement).c_str());
            }
        }
    }
    // The supplied values and their number go into the record before binding; processmacro
    // compares that number with the declared parameters at its end.
    record.values = arguments;
    record.suppliedCount = static_cast<int32_t>(arguments.size());
    bool bound = false;
    // The loop goes on after a .PARAMETERS statement has been bound, so that a second one found in
    // a later group is still reported.
    for (const int group : {1, 3, 2}) {
        // Binding happens in the round in which the statement turns up. Without this test every
        // later round would see the flag still set and bind the same parameters again.
        const bool foundBefore = record.found;
        if (const int status = FindParametersStatement(group, level, record, instance))
            return status;
        if (record.found && !foundBefore) {
            if (const int status = BindMacroParameters(record, positional, instance, arguments))
                return status;
            bound = true;
        }
        // The definitions of the grid texts are entered once the parameters they may use are bound.
        if (group != 1 || !table)
            continue;
        for (CLinkNode* node = Circuit().gridTextList.head; node; node = node->next) {
            const CCirText* text = GridTextOfNode(node);
            if (!text || text->level != level || text->disabled || (text->flags & kTextNamesNode))
                continue;
            for (const std::string& piece : GridTextStatements(text->text)) {
                const char* statement = piece.c_str();
                if (!IsDefinitionStatement(statement))
                    continue;
                const CStatementOriginScope scope(*this, text, level);
                CSourceOrigin origin;
                // The definition keeps the file its text came from. Line and column stay zero, as
                // a grid text has no line of its own in a page.
                origin.Set(1, level, 0, 0, text->sourceIndex);
                if (const int status = AddDefinitionStatement(statement, origin))
                    return status;
            }
        }
    }
    // A macro without .PARAMETERS still goes through the binding, with an empty list, so that
    // arguments given to it are seen there. The empty record is dropped, and the caller's record
    // keeps saying that nothing was found.
    if (!bound) {
        CMacroParams empty;
        if (const int status = BindMacroParameters(empty, positional, instance, arguments))
            return status;
    }
    // The text pages are read with the parameters bound: their conditional blocks choose by them.
    return ReadMacroTextPages(level, instance, kMacroPagesStatements);
}

// Reads the level's text pages in one of two passes. The statements pass enters definitions,
// measures and options and sets .MODEL, .IC and .NODESET aside; the other pass makes parts from
// the element lines of .SPICE blocks. Both follow conditions, definitions and blocks in the same
// way, so they agree on which lines are in use.
int CThread::ReadMacroTextPages(int level, CCirRecord* instance, int pass)
{
    const CCirSection* section = LevelSection(level);
    if (!section)
        return kStatusOk;
    const CNetLevel& levelRecord = levelTable[static_cast<size_t>(level)];
    const char* file = SourceFileName(levelRecord.sourceFile);
    const std::string fileName = file ? file : "";
    CDefineTable* table = RunDefineTable();
    const bool statements = pass == kMacroPagesStatements;
    if (statements) {
        // Emptied before reading, so that reading a level again does not enter its kept statements
        // twice.
        if (macroPageStatements.size() <= static_cast<size_t>(level))
            macroPageStatements.resize(static_cast<size_t>(level) + 1);
        macroPageStatements[static_cast<size_t>(level)].clear();
    }
    // The page reader below keeps pointers to single lines of this list, which is why it is
    // complete and constant before the reading starts.
    const std::vector<CPageLine> lines = TextPageLinesAt(*section);
    const CStatementOriginScope scope(*this, nullptr, level);
    // A misplaced line of a block: the message at the page line, the macro instance named.
    auto fail = [&](const CPageLine& line, const char* statement, int message) {
        const std::string number = std::to_string(line.line);
        WaitDialog(this, 0, "dNMMMME", nullptr, static_cast<CCirObject*>(instance), "Text:", statement, "File:",
                   fileName.c_str(), "Page:", line.page.c_str(), "Line:", number.c_str(), message);
        return kStatusAlreadyReported;
    };
    // Used for a well placed statement that a macro cannot carry out: the message names the
    // statement, the macro and the place. Like the helper above, it returns a status that says the
    // message was shown.
    auto refuse = [&](const CPageLine& line, const char* statement, int message) {
        const std::string where =
            "'" + fileName + "', text page '" + line.page + "', line " + std::to_string(line.line);
        WaitDialog(this, 0, "dNE", nullptr, static_cast<CCirObject*>(instance), message, statement,
                   levelRecord.name.c_str(), where.c_str());
        return kStatusAlreadyReported;
    };
    const int status = ReadEachTextPage(*section, levelRecord.runSection, levelRecord.sourceFile, [&](int page) {
        // The condition stack is made anew for each page, as are the block markers below, so an
        // .IF, .SPICE or .BEGIN_MEASURE block must be closed on the page that opened it.
        CIfStack blocks(1, this, 0, currentSection);
        blocks.level = level;
        blocks.definitionBlocks = CIfStack::CDefinitionBlocks::kOutsideDefinitions;
        int depth = 0;                        // .SUBCKT definitions of the page, passed over
        const CPageLine* spiceLine = nullptr; // the .SPICE line of the open block
        const CPageLine* measureLine = nullptr;
        const CPageLine* lastLine = nullptr;
        // A measure block left open by an earlier page must not collect the measures of this one.
        measureBlockIndex = -1;
        for (const CPageLine& line : lines) {
            if (line.pageIndex != page)
                continue;
            lastLine = &line;
            includeStack.Current()->statementLine = line.line - 1;
            const char* statement = SkipBlanks(line.text.c_str());
            int failed = kStatusOk;
            int directive = 0;
            // This runs for lines of inactive blocks and of .SUBCKT definitions too. The stack has
            // to see nested .IF and .ENDIF lines even when they are passed over, or an inner
            // .ENDIF would close the outer block.
            const int active = blocks.ProcessLine(nullptr, statement, &failed, &directive, 0);
            // Records that the level's pages contain conditional statements, whichever branch is
            // chosen.
            if (directive)
                levelTable[static_cast<size_t>(level)].conditionalPages = 1;
            if (failed != kStatusOk) {
                // A failure comes either as a message number or as finished text. The text goes
                // through "%s", so percent signs in it are not taken for formatting.
                if (blocks.lastFailure)
                    return fail(line, statement, blocks.lastFailure);
                const std::string number = std::to_string(line.line);
                WaitDialog(this, 0, "dNMMMMF", nullptr, static_cast<CCirObject*>(instance), "Text:", statement,
                           "File:", fileName.c_str(), "Page:", line.page.c_str(), "Line:", number.c_str(), "%s",
                           blocks.lastErrorText.c_str());
                return kStatusAlreadyReported;
            }
            if (directive || !active || *statement == '\0' || *statement == '*' || *statement == ';')
                continue;
            // The bodies of subcircuit definitions are no statements of the macro;
            // FindSubcktOnPages finds them when they are called. The counter allows for
            // definitions inside definitions.
            if (IsSubcktLine(statement)) {
                ++depth;
                continue;
            }
            if (IsEndsLine(statement)) {
                // The counter must not go below zero. After a stray .ENDS it would stand at -1,
                // the next .SUBCKT would raise it to 0, and the body of that definition would be
                // read as the macro's own lines.
                depth = depth > 0 ? depth - 1 : 0;
                continue;
            }
            // Tested before the lines of definitions are passed over, so that an .ENDSPICE met
            // while a .SUBCKT is still open gets its message instead of being skipped.
            if (IsEndSpiceLine(statement)) {
                if (!spiceLine)
                    return fail(line, statement, kMsgEndSpiceUnmatched);
                if (depth > 0)
                    return fail(line, statement, kMsgEndSpiceInSubckt);
                spiceLine = nullptr;
                continue;
            }
            if (depth > 0)
                continue;
            if (IsSpiceLine(statement)) {
                if (spiceLine)
                    return fail(line, statement, kMsgSpiceNested);
                spiceLine = &line;
                // Notes the level once, however many .SPICE blocks its pages have: these are the
                // levels with element lines to be made into parts.
                if (statements && std::find(macroSpiceLevels.begin(), macroSpiceLevels.end(), level) == macroSpiceLevels.end())
                    macroSpiceLevels.push_back(level);
                continue;
            }
            if (!statements) {
                // The element lines of the blocks become parts of the level, their nodes the level's
                // nets by name (the macro's pins among them); a new name is a new node of the level.
                if (!spiceLine || *statement == '.')
                    continue;
                // ProcessSpiceLine is given a writable buffer, so it works on an upper-case copy
                // and the stored line stays as it was written.
                std::string upper = UpperCopy(statement);
                const int made = ProcessSpiceLine(upper.data());
                // Running out of memory is passed on as it is; for another failure the message is
                // taken to have been shown already.
                if (made != kStatusOk)
                    return made == kStatusOutOfMemory ? made : kStatusAlreadyReported;
                continue;
            }
            if (*statement != '.') {
                // The element lines of a block are read in the second pass; any other makes no part.
                if (spiceLine)
                    continue;
                return refuse(line, statement, kMsgMacroElementLine);
            }
            const bool measure = IsKeyword(statement, kKwMeasure) != 0;
            const bool endMeasure = IsKeyword(statement, kKwEndMeasure) != 0;
            // While a block is open, .MEASURE and .END_MEASURE are accepted and another dot
            // statement is an error. This also catches a second .BEGIN_MEASURE before the first
            // block is closed.
            if (measureLine && !measure && !endMeasure)
                return fail(line, statement, kMsgMeasureBlockOnly);
            if (IsKeyword(statement, kKwBeginMeasure)) {
                // The block is the level's: each instance has its own, called by the level's measures.
                measureLine = &line;
                if (const int status = DotBeginMeasure(statement))
                    return status;
            } else if (endMeasure) {
                measureLine = nullptr;
                // An .END_MEASURE without an open block is not tested for here; the status of
                // DotEndMeasure decides.
                if (const int status = DotEndMeasure(statement))
                    return status;
            } else if (measure) {
                if (const int status = DotMeasure(statement))
                    return status;
            } else if (IsDefinitionStatement(statement)) {
                // Entered in page order, so that a later condition sees the definitions above it.
                if (table) {
                    CSourceOrigin origin;
                    origin.Set(2, level, line.line, 0, levelRecord.sourceFile);
                    if (const int status = AddDefinitionStatement(statement, origin))
                        return status;
                }
            } else if (IsKeyword(statement, kKwModel) || IsKeyword(statement, kKwIc) || IsKeyword(statement, kKwNodeset)) {
                // Entered once the level's symbols are bound and its pins connected.
                macroPageStatements[static_cast<size_t>(level)].push_back({statement, line.pageIndex, line.line});
            } else if (IsKeyword(statement, kKwOptions)) {
                // Read with the .OPTIONS of the macro's grid texts, once the levels are expanded.
                CCirText* options = AddGridTextAtLevel(statement, level);
                if (!options)
                    return kStatusOutOfMemory;
                options->sourceIndex = levelRecord.sourceFile;
            } else if (!IsOneOf(statement, kStatementsTakenInMacroPages) &&
                       !CheckSchematicDotCommand(UpperCopy(statement).c_str())) {
                // A schematic takes its analyses, outputs and stepping from its own settings, a
                // macro's as its circuit's (noted as ignored); what else the page does not read
                // stops the run (.WARNING, .TR, .INCLUDE ...).
                return refuse(line, statement, kMsgMacroStatementNotRun);
            }
        }
        // At the end of the page an open .SPICE or measure block is reported at the line that
        // opened it, a missing .ENDIF at the last line of the page. blocks.depth counts open
        // conditions and is not the .SUBCKT counter above.
        if (spiceLine)
            return fail(*spiceLine, SkipBlanks(spiceLine->text.c_str()), kMsgSpiceUnclosed);
        if (measureLine)
            return fail(*measureLine, SkipBlanks(measureLine->text.c_str()), kMsgMeasureBlockUnclosed);
        if (blocks.depth > 0 && lastLine)
            return fail(*lastLine, SkipBlanks(lastLine->text.c_str()), kMsgMissingEndif);
        return kStatusOk;
    });
    // A block the page left open is closed with its message: the texts read next are not its.
    measureBlockIndex = -1;
    return status;
}

int CThread::EnterMacroInitialConditions(int level)
{
    // The statements hold for the instance's nodes: read at the level, whose scope names them (V(OUT)
    // of X1 is X1.OUT), with the level's symbols and parameters substituted.
    const int sourceFile = levelTable[static_cast<size_t>(level)].sourceFile;
    return ForEachLevelStatement(*this, level, [&](const char* statement, const CCirText* text,
                                                  const CMacroPageStatement* line) {
        if (!IsKeyword(statement, kKwIc) && !IsKeyword(statement, kKwNodeset))
            return kStatusOk;
        char* substituted = nullptr;
        CDefineTable* table = RunDefineTable();
        // Substitute hands back a string that this function must free. When it hands back none, or
        // the run has no table, the statement is used as written.
        const int status = table ? table->Substitute(&substituted, level, statement, 0, 0) : kStatusOk;
        const std::string result = substituted ? substituted : statement;
        // Freed before the status is tested, so that the failing path releases the string as well.
        str_free(&substituted);
        // A status without a message is reported here, so the caller gets kStatusAlreadyReported
        // either way and must not show it again.
        if (status != kStatusOk) {
            if (status != kStatusAlreadyReported)
                WaitDialog(this, 0, "dE", nullptr, status);
            return kStatusAlreadyReported;
        }
        CSourceOrigin origin;
        origin.Set(2, level, line ? line->line : 0, 0, text ? text->sourceIndex : sourceFile);
        return AddInitialConditionText(*this, result.c_str(), origin);
    });
}

// Records the parameters on the instance as temporary attributes, "$.P" for the declared default
// and "$XP" for the value passed. With the item "R=1k" and the positional value 2k, the instance
// gets "$.P R" as 1k and "$XP R" as 2k.
void CThread::AddParamAttrs(const CMacroParams& record, CCirRecord* instance, int positional)
{
    if (!instance)
        return;
    for (size_t i = 0; i < record.items.size(); ++i) {
        const std::string& item = record.items[i];
        const size_t equals = item.find('=');
        // An item without '=' is a name alone: substr then takes the whole item, and its default
        // is "0".
        const std::string name = TrimmedCopy(item.substr(0, equals), kBlankChars);
        const std::string declared = equals != std::string::npos ? item.substr(equals + 1) : std::string("0");
        const std::string defaultName = "$.P " + name;
        instance->SetAttrValue(CirAttr(defaultName.c_str()), declared).flags |= kAttrTemporary;
        std::string passed;
        // Positional values are matched by index, and items beyond the supplied values have none.
        // Otherwise the value comes from the instance's own "Param:" attribute of that name.
        if (positional) {
            if (i < record.values.size())
                passed = record.values[i];
        } else {
            const std::string attribute = "Param:" + name;
            passed = instance->GetAttrValue(CirAttr(attribute.c_str()));
        }
        // An empty value counts as not passed: no "$XP" attribute is written for it, and the
        // default stands alone.
        if (!passed.empty()) {
            const std::string passedName = "$XP " + name;
            instance->SetAttrValue(CirAttr(passedName.c_str()), passed).flags |= kAttrTemporary;
        }
    }
}

// -1 marks a pin for which the macro has no connected node name. Values below -1 pass, since they
// stand for a net that carries the pin's name without meeting a component pin; remapnodes deals
// with those.
int CThread::CheckPinsConnected(CCirRecord* instance, const std::vector<int32_t>& pinNodes)
{
    std::string missing;
    for (size_t pin = 0; pin < pinNodes.size(); ++pin) {
        if (pinNodes[pin] != -1)
            continue;
        // The names are gathered into one message, such as "IN, OUT", so the user sees every
        // unconnected pin of the instance at once.
        if (!missing.empty())
            missing += ", ";
        missing += InstancePinName(*instance, pin);
    }
    if (missing.empty())
        return kStatusOk;
    WaitDialog(this, 0, "dNE", nullptr, static_cast<CCirObject*>(instance), kMsgPinNotDefined, missing.c_str());
    return kStatusAlreadyReported;
}

// Notes which outer nets the macro joins through its inside. With pinNodes 3, 0, 3, pin 1 is
// paired with ground and pin 2 with pin 0, if those two are of the same class. The pairs are just
// recorded; the numbers are joined later by ResolveTiePairs.
void CThread::TieInstancePins(CCirRecord* instance, const std::vector<int32_t>& pinNodes)
{
    for (size_t i = 0; i < pinNodes.size(); ++i) {
        const int node = pinNodes[i];
        if (node == 0) {
            // A null instance with pin -1 stands for ground, which ResolveTiePairs reads as number
            // 0.
            macroTiePairs.push_back({{instance, static_cast<int32_t>(i)}, {nullptr, -1}});
            continue;
        }
        if (node < 0)
            continue;
        // Two pins of one class on one macro net: the later pin joins the earlier one's net.
        for (size_t j = 0; j < i; ++j)
            if (pinNodes[j] == node && IsDigitalPin(*this, instance, static_cast<int>(i)) ==
                                           IsDigitalPin(*this, instance, static_cast<int>(j))) {
                macroTiePairs.push_back({{instance, static_cast<int32_t>(i)}, {instance, static_cast<int32_t>(j)}});
                break;
            }
    }
}

// Joins nets by giving one number of each pair to all the entries that hold the other. Both lists
// of ties are used up, so a later call handles just the ties added since.
int CThread::ResolveTiePairs()
{
    // The two numbers of every pair, taken once every level is named.
    std::vector<std::pair<int, int>> joins;
    // Ground gives 0, and a pin without a node entry gives -1, which makes the loop below skip its
    // pair.
    auto numberOf = [&](const CMacroPinRef& ref) {
        if (!ref.instance || ref.pin < 0)
            return 0;
        const int entry = PinNodeEntry(ref.instance, ref.pin);
        return entry < 0 ? -1 : nodes.entries[static_cast<size_t>(entry)].number;
    };
    for (const CMacroTiePair& pair : macroTiePairs)
        joins.emplace_back(numberOf(pair.first), numberOf(pair.second));
    for (const auto& [number, global] : globalNodeTies)
        joins.emplace_back(number, global);
    // The pair is taken by value, so from and to stay fixed while the inner loop rewrites the
    // list, the current pair included.
    for (auto [from, to] : joins) {
        if (from < 0 || to < 0)
            continue;
        // Earlier joins may have moved either number along.
        if (from == 0)
            std::swap(from, to);   // ground wins
        if (from == to)
            continue;
        // Tells users of the node table that its numbers are no longer the ones first given out.
        nodes.numbersMoved = 1;
        for (int i = 0; i < nodes.count; ++i)
            if (nodes.entries[static_cast<size_t>(i)].number == from)
                nodes.entries[static_cast<size_t>(i)].number = to;
        // The remaining pairs must follow the change. With the pairs (5,3) and (7,5), the first
        // turns 5 into 3, the second becomes (7,3), and all three nets end up as 3. Left alone,
        // the second pair would give 7 the number 5, which no entry holds any more.
        for (auto& [later, laterTo] : joins) {
            if (later == from)
                later = to;
            if (laterTo == from)
                laterTo = to;
        }
    }
    macroTiePairs.clear();
    globalNodeTies.clear();
    return kStatusOk;
}

// Makes a text of the run that did not come from a drawing. Null means that memory ran out,
// whether for the text itself or for its content.
CCirText* CThread::AddGridTextAtLevel(const char* text, int level)
{
    CCirText* added = CreateText();
    if (!added)
        return nullptr;
    try {
        added->text = text ? text : "";
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    added->level = level;
    // A text made of CC_WORD characters alone names a node, any other is a statement; an empty one
    // names none. The flag decides whether NodeNameTexts or the statement walks pick the text up.
    const bool plainName = !added->text.empty() && std::all_of(added->text.begin(), added->text.end(), [](char c) {
        return HasClass(c, CC_WORD);
    });
    if (plainName)
        added->flags |= kTextNamesNode;
    else
        added->flags &= ~kTextNamesNode;
    return added;
}

// Measures how large tables over the level's nodes must be. The bound is one more than the highest
// number in use, so 7 gives 8 and a level without nodes gives 1, leaving room for node 0. Negative
// numbers have no effect, and either output may be null.
void CThread::CountLevelNodes(int level, int* bound, int* recordCount)
{
    int highest = 0;
    int records = 0;
    if (const CCirSection* section = LevelSection(level)) {
        records = static_cast<int>(section->nodeRecords.size());
        for (const CNodeRecord& record : section->nodeRecords)
            highest = std::max({highest, record.node, record.mappedNode, record.order});
    }
    for (const CCirRecord* part : LevelComponents(*this, level))
        for (const int32_t number : part->NodeArray())
            highest = std::max(highest, static_cast<int>(number));
    for (const CCirText* text : NodeNameTexts(*this, level))
        highest = std::max(highest, text->nodeNumber);
    if (bound)
        *bound = highest + 1;
    if (recordCount)
        *recordCount = records + 1;
}

// Enters the node names of a level in the node table and points each text at its entry. Run it
// after remapnodes, whose record orders it reads and whose pin references it resolves. map
// receives the entries of global and pin names; numbers beyond its size are left out.
int CThread::NameLevelNodes(int level, int globalPass, std::vector<int>& map)
{
    const CCirSection* section = LevelSection(level);
    const CNetLevel* levelRecord = GetNetLevel(level);
    // The circuit's own levels have no instance, so no text of theirs can name a pin and one walk
    // is enough.
    CCirRecord* instance = level >= 2 && levelRecord ? static_cast<CCirRecord*>(levelRecord->instance) : nullptr;
    const std::vector<CCirText*> texts = NodeNameTexts(*this, level);
    auto namesPin = [&](const CCirText* text) {
        if (!instance)
            return false;
        if (text->flags & kTextRefersToPin)
            return true;
        for (size_t pin = 0; pin < instance->NodeArray().size(); ++pin)
            if (strcasecmp(InstancePinName(*instance, pin).c_str(), text->text.c_str()) == 0)
                return true;
        return false;
    };
    // A macro level names the texts of its inner nets first, then those of its pins.
    const int walks = instance ? 2 : 1;
    for (int walk = 0; walk < walks; ++walk) {
        for (CCirText* text : texts) {
            // A negative number means a net without a record, unless the text refers to a pin,
            // where the field holds a pin index.
            if (text->nodeNumber < 0 && !(text->flags & kTextRefersToPin))
                continue;
            if (instance && namesPin(text) != (walk == 1))
                continue;
            const bool global = StartsWithNoCase(text->text, "$G_");
            // The global pass handles "$G_" names alone; the other pass goes through all names,
            // the global ones included.
            if (globalPass && !global)
                continue;
            int number = -1;
            if (text->flags & kTextRefersToPin) {
                // Here nodeNumber is the pin index set by remapnodes, so the number is that of the
                // outer net at that pin of the instance.
                const int entry = instance ? PinNodeEntry(instance, text->nodeNumber) : -1;
                number = entry < 0 ? -1 : nodes.entries[static_cast<size_t>(entry)].number;
            } else if (section && static_cast<size_t>(text->nodeNumber) < section->nodeRecords.size()) {
                // Here nodeNumber is an index into the level's node records, and order is the
                // number the net was given in the run.
                number = section->nodeRecords[static_cast<size_t>(text->nodeNumber)].order;
            }
            if (number < 0)
                continue;
            // The flag belongs to the run, so the warning appears once, at the first numeric name,
            // and not for each level or text.
            if (IsPurelyNumeric(text->text) && !numericNamesWarned) {
                numericNamesWarned = 1;
                WaitDialog(this, 0, "dCTE", nullptr, &warnNumericNames, text, kMsgNumericNodeNames);
            }
            // AddNode is given a writable, terminated buffer, so that the text keeps its name as
            // it was written.
            std::vector<char> name(text->text.begin(), text->text.end());
            name.push_back('\0');
            int entry = -1;
            if (const int status = AddNode(nullptr, name.data(), &entry, level, number, 0, 1, 1))
                return status;
            if (entry < 0)
                continue;
            // The first name for a number stays in the map; later names of the same net do not
            // replace it.
            if ((global || (text->flags & kTextRefersToPin) || namesPin(text)) && number >= 0 &&
                static_cast<size_t>(number) < map.size() && map[static_cast<size_t>(number)] < 0)
                map[static_cast<size_t>(number)] = entry;
            // From here on nodeNumber is an entry of the node table, not a record index, so a text
            // must not pass through the lookup above again. For that reason a "$G_" name keeps its
            // old number in the ordinary pass and is switched over in the global one.
            if (globalPass == (global ? 1 : 0) || !global) {
                text->nodeNumber = entry;
                text->flags &= ~kTextRefersToPin;
            }
        }
    }
    return kStatusOk;
}

// Translates the macro's own net numbers into those of the run. With pinNodes 2, 1, outer nodes 5,
// 8, four records and macroNodeCount at 20, net 2 becomes 5, net 1 becomes 8, and the inner net 3
// gets 21. Ground stays 0.
int CThread::remapnodes(int level, std::vector<int32_t>& pinNodes)
{
    int step = 0;
    try {
        step = 1;
        CCirSection* section = LevelSection(level);
        const CNetLevel* levelRecord = GetNetLevel(level);
        if (!section || !levelRecord || !levelRecord->instance)
            return kStatusOk;
        CCirRecord* instance = static_cast<CCirRecord*>(levelRecord->instance);
        const int recordCount = static_cast<int>(section->nodeRecords.size());
        std::vector<int> map(static_cast<size_t>(std::max(recordCount, 1)), -1);
        // Entry 0 is set before the inner nets are numbered, or ground would be given a fresh
        // number in each macro.
        map[0] = 0;

        step = 2;
        const std::vector<int32_t> copied = pinNodes;
        for (size_t pin = 0; pin < pinNodes.size(); ++pin) {
            const int value = pinNodes[pin];
            if (value > 0 && value < recordCount) {
                // When two pins share a macro net, the later pin's outer node stays in the map;
                // TieInstancePins records the pair that joins the two outer nets. A pin without a
                // node leaves -1, and the net is then numbered like an inner one.
                map[static_cast<size_t>(value)] = pin < instance->NodeArray().size() ? instance->NodeArray()[pin] : -1;
            } else if (value < -1) {
                // A net inside the macro that carries the pin's name but meets no component pin: its
                // texts name the outer net of the pin.
                for (CCirText* text : NodeNameTexts(*this, level))
                    if (text->nodeNumber == value) {
                        // The field changes meaning: with the flag set it is a pin index, which
                        // NameLevelNodes resolves and then clears.
                        text->nodeNumber = static_cast<int>(pin);
                        text->flags |= kTextRefersToPin;
                    }
            }
        }

        step = 3;
        for (int& entry : map)
            if (entry == -1)
                entry = ++macroNodeCount;

        step = 4;
        TieInstancePins(instance, pinNodes);

        step = 5;
        // For a board netlist the parts and node records keep the macro's own numbers; the ties
        // above are recorded in both cases.
        const bool pcbTranslation = WritesBoardNetlist(*this);
        if (!pcbTranslation) {
            for (CCirRecord* part : LevelComponents(*this, level))
                for (int32_t& number : part->EditNodeArray()) {
                    if (number >= 0 && number < recordCount) {
                        number = map[static_cast<size_t>(number)];
                    } else if (number < 0) {
                        // A negative number on a part matches a pin whose net is known by the same
                        // negative number and takes that pin's outer node. In processmacro no pin
                        // is at -1 by now, because CheckPinsConnected has refused that, so an
                        // unconnected part pin stays at -1.
                        for (size_t pin = 0; pin < copied.size(); ++pin)
                            if (copied[pin] == number && pin < instance->NodeArray().size()) {
                                number = instance->NodeArray()[pin];
                                break;
                            }
                    }
                }
            const CCirSection* parent = LevelSection(instance->level);
            for (size_t i = 0; i < section->nodeRecords.size(); ++i) {
                CNodeRecord& record = section->nodeRecords[i];
                // Records of kind 86 keep their numbers here, and the parent's records of that
                // kind are passed over below. The range test guards the map against a node number
                // that has no entry in it.
                if (record.kind == 86 || record.node < 0 || record.node >= recordCount)
                    continue;
                const int mapped = map[static_cast<size_t>(record.node)];
                record.mappedNode = mapped;
                record.order = mapped;
                // mappedNode is the run's number for the net. order differs when the net reaches a
                // pin: it then takes the order of the parent's record, so that the inner name is
                // entered under the outer net's number.
                const bool onPin = std::find(instance->NodeArray().begin(), instance->NodeArray().end(), mapped) !=
                                   instance->NodeArray().end();
                if (onPin && parent)
                    for (const CNodeRecord& outer : parent->nodeRecords)
                        if (outer.kind != 86 && outer.mappedNode == mapped) {
                            record.order = outer.order;
                            break;
                        }
            }
        }
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    } catch (...) {
        // The step shows in the log which stage was under way; the exception itself goes on to the
        // caller.
        VerboseLog("exception in %s(%d,%d)\n", "CThread::remapnodes", level, step);
        throw;
    }
    return kStatusOk;
}

// Expands one macro instance into a new level. The content comes from a section, a file or a
// .MACRO definition, in that order where allowed. Its objects are then copied, its statements
// read, its nets numbered, its pins matched by name, and finally the numbers are mapped onto the
// run. The order matters, as each stage uses what the one before left in the level.
int CThread::processmacro(CCirRecord* instance, int allowInternal)
{
    int step = 0;
    std::string path;
    try {
        step = 1;
        // The level becomes the highest one; ResolveMacroName and ProcessMacroTexts find it
        // through highestLevel rather than through a parameter.
        const int level = highestLevel + 1;
        if (const int status = EnsureLevels(level))
            return status;
        levelTable[static_cast<size_t>(level)].kind = kLevelKindMacro;
        levelTable[static_cast<size_t>(level)].instance = instance;
        SyncLevelNames(static_cast<size_t>(level), static_cast<size_t>(level) + 1);
        if (macroLevelSections.size() <= static_cast<size_t>(level))
            macroLevelSections.resize(static_cast<size_t>(level) + 1);

        step = 2;
        int status = kStatusOk;
        char* fileText = ExpandAttributeText(instance, kAttrFile, &status);
        const std::string fileValue = fileText ? fileText : "";
        // The expanded text is copied and released before the status is looked at, so no early
        // return can leak it.
        str_free(&fileText);
        if (status == kStatusOutOfMemory)
            return status;
        if (status != kStatusOk)
            return kStatusAlreadyReported;
        int argCount = -1;
        std::vector<std::string> arguments;
        path = ResolveMacroName(&argCount, &arguments, fileValue.c_str(), &status, instance);
        if (status != kStatusOk)
            return status;
        // The name without its arguments: "amp.cir(2k)" gives "amp.cir". Macro sections and .MACRO
        // statements are searched by this name, not by the path found for it.
        std::string name = fileValue.substr(0, fileValue.find('('));
        name = TrimmedCopy(name, kBlankChars);
        // Set for now from the resolved path; it is replaced when the content turns out to be a
        // section of the parent's file or a file named by a definition.
        levelTable[static_cast<size_t>(level)].sourceFile = SourceFileIndex(path.c_str());

        step = 3;
        // An instance with "Param:" attributes is not looked up among the .MACRO definitions
        // further down.
        bool hasParamAttribute = false;
        for (const CCirAttrValue& attribute : instance->attributes)
            hasParamAttribute = hasParamAttribute || (attribute.id == 0 && StartsWithNoCase(attribute.name.str(), "Param:"));

        step = 4;
        CThread* content = nullptr;
        int contentSection = -1;
        std::error_code error;
        // The error code overload does not throw for an unreadable path; a folder counts as
        // missing too.
        bool missing = path.empty() || !std::filesystem::is_regular_file(path, error);
        // With allowInternal set, a section of that name wins over a file. Without it, sections
        // are tried only if the file is missing.
        if (allowInternal || missing) {
            const int section = FindMacroSection(instance, name.c_str());
            if (section >= 0) {
                const CNetLevel* parent = GetNetLevel(instance->level);
                content = parent && parent->contentRun ? parent->contentRun : this;
                contentSection = section;
                // A section of a protected macro's file is as protected as the macro.
                if (parent) {
                    levelTable[static_cast<size_t>(level)].sourceFile = parent->sourceFile;
                    const std::string& password = parent->rare.Get().password;
                    // Edit is called when there is a password to set or an old one to clear; two
                    // empty ones leave the level's record untouched.
                    if (!password.empty() || !levelTable[static_cast<size_t>(level)].rare.Get().password.empty())
                        levelTable[static_cast<size_t>(level)].rare.Edit().password = password;
                }
            }
        }
        // The opener works on a copy of the level's password and may change it; the result is
        // stored even if opening fails. A failure without a status of its own counts as a file not
        // found, which lets the search among the definitions go ahead.
        auto openDocument = [&](const std::string& file) -> CThread* {
            int openStatus = kStatusOk;
            std::string password = levelTable[static_cast<size_t>(level)].rare.Get().password;
            CThread* opened = g_opener ? g_opener(file, &openStatus, &password) : nullptr;
            if (!password.empty() || !levelTable[static_cast<size_t>(level)].rare.Get().password.empty())
                levelTable[static_cast<size_t>(level)].rare.Edit().password = password;
            if (!opened)
                status = openStatus != kStatusOk ? openStatus : kStatusFileNotFound;
            return opened;
        };
        if (!content && missing)
            status = kStatusFileNotFound;
        else if (!content) {
            content = openDocument(path);
            // A document without a main section falls back to its first one.
            if (content)
                contentSection = std::max(content->Circuit().FindMainSection(), 0);
        }
        // The file the search report names: the macro's own name, or the file a .MACRO definition names.
        std::string sought = name;
        // Definitions are tried after a missing file alone. Another failure, such as lack of
        // memory, must not be covered up by looking elsewhere.
        if (!content && status == kStatusFileNotFound && !hasParamAttribute) {
            std::string definition;
            bool defined = false;
            auto fromTexts = [&] {
                // One more than the longest definition, for the terminator.
                char buffer[kMacroStatementSize + 1];
                if (!FindMacroStatement(buffer, sizeof buffer, name.c_str(), instance))
                    return false;
                definition = buffer;
                return true;
            };
            // 0 with defined set when a library defines the macro; a reported failure's status.
            auto fromLibraries = [&] {
                CLibraryHit hit;
                int found = kStatusOk;
                if (FindInLibraries(name.c_str(), kLibraryFindMacro, -1, runSection, &hit, &found) == 0 &&
                    found == kStatusOk) {
                    definition = MacroDefinitionOf(hit.text);
                    defined = true;
                }
                return found;
            };
            // Macros of the circuit's own texts come first unless the circuit's own are not wanted.
            if (allowInternal)
                defined = fromTexts();
            if (!defined)
                if (const int found = fromLibraries())
                    return found;
            if (!defined && !allowInternal)
                defined = fromTexts();
            if (defined) {
                std::vector<std::string> statementArguments;
                int statementCount = -1;
                // The status still says that the file was not found, so it is cleared before the
                // second attempt.
                status = kStatusOk;
                path = ResolveMacroName(&statementCount, &statementArguments, definition.c_str(), &status, instance);
                if (status != kStatusOk)
                    return status;
                sought = TrimmedCopy(definition.substr(0, definition.find('(')), kBlankChars);
                if (!std::filesystem::is_regular_file(path, error)) {
                    status = kStatusFileNotFound;
                } else if ((content = openDocument(path))) {
                    contentSection = std::max(content->Circuit().FindMainSection(), 0);
                    levelTable[static_cast<size_t>(level)].sourceFile = SourceFileIndex(path.c_str());
                    // Arguments written in the definition replace those of the instance. With
                    // ".MACRO AMP amp.cir(2k)" the 2k is used; without a parenthesis in the
                    // definition the instance keeps its own.
                    if (statementCount >= 0) {
                        argCount = statementCount;
                        arguments = statementArguments;
                    }
                }
            }
        }
        if (!content) {
            // Returned without a message, unlike the other failures, which are reported here and
            // come back as already reported.
            if (status == kStatusOutOfMemory)
                return status;
            if (status == kStatusFileNotFound) {
                std::vector<std::string> tried;
                std::string folder;
                if (circuitDocument && !circuitDocument->path.empty())
                    folder = std::filesystem::path(circuitDocument->path).parent_path().string();
                std::string looked = sought;
                // The search is repeated to collect the places looked at; its outcome is not used.
                FindMacroFile(looked, folder.empty() ? nullptr : folder.c_str(), &tried);
                const std::string report = WriteFileSearchReport(tried);
                // Where the instance stands: the circuit's file, and the line of a netlist text.
                const std::string circuitFile = circuitDocument ? circuitDocument->path : std::string();
                const std::string line = instance->origin.line > 0 ? std::to_string(instance->origin.line) : "";
                WaitDialog(this, 0, "NdMMMrE", static_cast<CCirObject*>(instance), nullptr, "Macro:", fileValue.c_str(),
                           circuitFile.empty() ? nullptr : "File:", circuitFile.c_str(), line.empty() ? nullptr : "Line:",
                           line.c_str(), report.c_str(), kStatusFileNotFound, path.c_str());
            } else if (status != kStatusAlreadyReported) {
                WaitDialog(this, 0, "NdE", static_cast<CCirObject*>(instance), nullptr, status, path.c_str());
            }
            return kStatusAlreadyReported;
        }

        step = 5;
        // Instances inside this macro find their own content through these fields:
        // FindMacroSection reads the contentRun of the level an instance stands on.
        levelTable[static_cast<size_t>(level)].contentRun = content;
        levelTable[static_cast<size_t>(level)].runSection = contentSection;
        // Without a valid section the level stays empty, and the expansion ends without an error.
        if (contentSection < 0 || contentSection >= content->Circuit().SectionCount())
            return kStatusOk;
        // Each instance has its own copy of the section, because remapnodes writes the run's
        // numbers into its node records. With a shared one, a second instance would start from the
        // numbers of the first.
        auto levelSection = std::make_unique<CCirSection>();
        if (const int copied = CCircuit::CopySection(*levelSection, content->Circuit().sections[static_cast<size_t>(contentSection)], 1, 1))
            return copied;
        // The level reads the macro's text pages: their definitions and .PARAMETERS.
        CCircuit::ShareTextPages(*levelSection, content->Circuit().sections[static_cast<size_t>(contentSection)]);
        macroLevelSections[static_cast<size_t>(level)] = std::move(levelSection);
        // Runs once the level's content is recorded and before its parts are copied, so a level
        // refused here adds no parts to the run.
        if (const int recursion = CheckMacroRecursion(level))
            return recursion;

        step = 7;
        const CCirSection& source = content->Circuit().sections[static_cast<size_t>(contentSection)];
        // The lists are read out before copies are made: the content can be a section of this very
        // run, and the copies then go into the same lists that are being walked.
        std::vector<CCirRecord*> objects;
        for (CLinkNode* node = content->Circuit().objectList.head; node; node = node->next)
            if (CCirRecord* object = ObjectOfNode(node); object && object->level == 1 && object->section == contentSection)
                objects.push_back(object);
        std::vector<CCirText*> texts;
        for (CLinkNode* node = content->Circuit().gridTextList.head; node; node = node->next)
            if (CCirText* text = GridTextOfNode(node); text && text->level == 1 && text->section == contentSection)
                texts.push_back(text);
        for (CCirRecord* object : objects) {
            CCirRecord* copy = CreateObjectOfSize(object->kind);
            if (!copy)
                return kStatusOutOfMemory;
            copy->CopyFrom(*object);
            copy->level = level;
            // CopyFrom also brings over the connections made in the source document. They are
            // dropped here, with as many empty pins kept, and NumberSectionNodes sets the nodes
            // anew for this level.
            copy->pins.assign(object->pins.size(), CElementPin{});
            copy->EditNodeArray().clear();
            // A part that is off, hidden or on an unused page is still copied, but disabled, so
            // the copies match the source objects one for one.
            if (object->disabled || (object->flags & kObjectHidden) ||
                !source.IsPageInUse(object->page))
                copy->disabled = 1;
        }
        for (CCirText* text : texts) {
            CCirText* copy = CreateText();
            if (!copy)
                return kStatusOutOfMemory;
            copy->CopyFrom(*text);
            copy->level = level;
            if (!source.IsPageInUse(text->page))
                copy->disabled = 1;
        }

        step = 8;
        CMacroParams record;
        const int positional = argCount >= 0 ? 1 : 0;
        // Statements are read before the nodes are numbered, because parameters and definitions
        // must be in place for the stages that follow.
        if (const int processed = ProcessMacroTexts(content, instance, positional, arguments, record))
            return processed;

        step = 9;
        CCirSection& section = *macroLevelSections[static_cast<size_t>(level)];
        if (const int numbered = NumberSectionNodes(Circuit().objectList, Circuit().gridTextList, section, contentSection, level))
            return numbered;
        // The copy found no node for a hidden name that the section expects, so the instance is
        // refused before its pins are matched.
        if (!section.missingHiddenNode.empty()) {
            WaitDialog(this, 0, "NE", static_cast<CCirObject*>(instance), kMsgHiddenNodeMissing,
                       section.missingHiddenNode.c_str());
            return kStatusAlreadyReported;
        }

        step = 10;
        // Written before the level's symbols are resolved; by then ProcessMacroTexts has bound the
        // parameters and entered the definitions.
        AddParamAttrs(record, instance, positional);
        if (CDefineTable* table = RunDefineTable())
            if (const int resolved = table->ResolveLevel(0, level))
                return resolved;

        step = 11;
        // Starts at -1, the mark CheckPinsConnected looks for. A pin gets a value when a connected
        // node name inside the macro equals its name; if several do, the last one in the list
        // counts.
        std::vector<int32_t> pinNodes(instance->NodeArray().size(), -1);
        for (CCirText* text : NodeNameTexts(*this, level)) {
            // This is tested for every node name of the level, not just the pins, because a node
            // named like a quantity of the analysis could not be told from it in an expression.
            if (IsExprNameInAnalysis(text->text.c_str(), AnalysisKindNow())) {
                WaitDialog(this, 0, "dTE", nullptr, text, kMsgReservedNodeName, text->text.c_str());
                return kStatusAlreadyReported;
            }
            const int pin = instance->compDef ? instance->compDef->FindPin(text->text.c_str()) : -1;
            if (pin >= 0 && static_cast<size_t>(pin) < pinNodes.size() && text->connected)
                pinNodes[static_cast<size_t>(pin)] = text->nodeNumber;
        }

        step = 12;
        if (const int connected = CheckPinsConnected(instance, pinNodes))
            return connected;

        step = 13;
        // The .MODEL statements of the macro's grid texts and text pages are models of the level: each
        // instance has its own, found by the parts of that instance.
        const int modelled = ForEachLevelStatement(*this, level, [&](const char* statement, const CCirText* text,
                                                                     const CMacroPageStatement* line) {
            if (!IsKeyword(statement, kKwModel))
                return kStatusOk;
            CModelOrigin origin;
            origin.kind = 2;
            origin.level = level;
            origin.section = currentSection;
            origin.page = line ? line->page : -1;
            origin.sourceIndex = text ? text->sourceIndex : levelTable[static_cast<size_t>(level)].sourceFile;
            origin.line = line ? line->line : 0;
            return AddModelStatement(currentSection, statement, origin, 0) ? kStatusAlreadyReported : kStatusOk;
        });
        if (modelled)
            return modelled;
        if (const int entered = EnterMacroInitialConditions(level))
            return entered;

        step = 14;
        // Comes after the pin check, since from here on a missing pin could no longer be told from
        // an inner net: it would just be given a new number.
        if (const int remapped = remapnodes(level, pinNodes))
            return remapped;

        step = 15;
        // Holds for positional arguments alone. For ".PARAMETERS(a=1,b=2,c=3)" with one value
        // given, two defaults and one supplied value make 3, which agrees; four values and no
        // defaults do not.
        if (positional &&
            record.defaultsUsed + record.suppliedCount != static_cast<int32_t>(record.items.size())) {
            ReportParamMismatch(instance, record.statement.c_str(), kMsgParamCountMismatch, "");
            return kStatusAlreadyReported;
        }
    } catch (const std::bad_alloc&) {
        // Lack of memory becomes a status, while another exception is logged with the instance's
        // part, its file value and the step reached, and then passed on.
        return kStatusOutOfMemory;
    } catch (...) {
        VerboseLog("exception in %s(%s,%s,%d)\n", "CThread::processmacro",
                   instance ? instance->GetAttrValue(CirAttr(kAttrPart)).c_str() : "",
                   instance ? instance->GetAttrValue(CirAttr(kAttrFile)).c_str() : "", step);
        throw;
    }
    return kStatusOk;
}
