/*
 * Takes a click on a part or grid text, or a double click on a text line, to the place that
 * explains the item. InfoOnObject picks a helper by the part's kind, while InfoOnTextLine gathers
 * a whole statement and passes it to InfoTextStr, which goes by how the statement begins. The
 * helpers turn an attribute or word into a file, page line or grid text, fill the shared
 * PendingJump and call its Go(). A failed lookup shows its message on the spot and returns
 * kStatusAlreadyReported; work left to the window comes back as the result's action.
 */
#include "app/info_mode.h"

#include "app/component_params.h"
#include "app/part_model.h"
#include "circuit/circuit_doc.h"
#include "cirdata/circuit_records.h"
#include "components/comp_def.h"
#include "components/comp_kind_table.h"
#include "models/library_index.h"
#include "models/library_items.h"
#include "models/library_path.h"
#include "models/usrwav_files.h"
#include "netlist/element_text.h"
#include "netlist/jump_location.h"
#include "netlist/run_object.h"
#include "netlist/schematic_macros.h"
#include "netlist/search_paths.h"
#include "support/cir_object.h"
#include "support/source_files.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "support/wait_dialog.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string_view>
#include <vector>

namespace info_mode {

// Attribute ids in the numbering that CirAttr() takes. InfoOnObject pairs each with the part kind
// whose attribute names a .DEFINE, so a wrong id would search for another attribute's text.
constexpr int kAttrCommand = 13;
constexpr int kAttrLogic = 15;
constexpr int kAttrPinDelay = 16;
constexpr int kAttrConstraint = 17;
constexpr int kAttrData = 18;
// The substitution of a statement's symbols before it is read.
constexpr int kDefineFlags = 0x12;

// The result of a failure whose message is already on screen: no action and nothing shown, with a
// status that tells the caller not to report it again.
CInfoResult Reported()
{
    CInfoResult result;
    result.status = kStatusAlreadyReported;
    return result;
}

// Wraps the status that a jump returned. A jump that failed passes its own status on, with shown
// left false.
CInfoResult Shown(int status)
{
    CInfoResult result;
    result.status = status;
    result.shown = status == kStatusOk;
    return result;
}

// The text goes through "%s" instead of being the format itself, because it holds part names and
// paths in which a '%' would be read as a conversion.
CInfoResult Failure(const std::string& text)
{
    WaitDialog(nullptr, 0, "sF", 'E', "%s", text.c_str());
    return Reported();
}

// Ends like Failure, but the wording comes from the message number and the name only fills it in.
CInfoResult Missing(const std::string& name)
{
    WaitDialog(nullptr, 0, "E", kMsgFileNotFound, name.c_str());
    return Reported();
}

// The folder of the circuit's file; "" for a circuit without one.
std::string Folder(const CCTDoc& doc)
{
    // A path without a folder part, such as "amp.cir", gives "" as well.
    return doc.path.empty() ? std::string() : std::filesystem::path(doc.path).parent_path().string();
}

// Lets the file finders get null when there is no circuit folder. The pointer belongs to the
// string passed in, so that string must outlive its use; the callers keep it in a local.
const char* FolderOrNull(const std::string& folder)
{
    return folder.empty() ? nullptr : folder.c_str();
}

// A file at a line, through the pending jump.
int ShowFileLine(const std::string& path, int line)
{
    // PendingJump is shared by all the jumps here. Without the Clear, a document, page or grid
    // text of an earlier jump would stay set beside the new file.
    PendingJump.Clear();
    PendingJump.kind = 3;
    PendingJump.sourceFile = SourceFileIndex(path.c_str());
    // Lines count from 1, so a line of 0 or less lands on the first one.
    PendingJump.line = std::max(line, 1);
    return PendingJump.Go();
}

// A line of a text page of the circuit.
int ShowPageLine(CCTDoc& doc, int section, int page, int line)
{
    PendingJump.Clear();
    PendingJump.kind = 3;
    // The same kind of jump as to a file, but the target is given by document, section and page
    // instead of a source file index.
    PendingJump.document = &doc;
    PendingJump.section = section;
    PendingJump.page = page;
    PendingJump.line = std::max(line, 1);
    return PendingJump.Go();
}

// No line is set, and section and page come from the text itself. The jump holds pointers to doc
// and text, so both must still exist when Go() runs.
int ShowGridText(CCTDoc& doc, CCirText& text)
{
    PendingJump.Clear();
    PendingJump.kind = 2;
    PendingJump.document = &doc;
    PendingJump.gridText = &text;
    PendingJump.section = text.section;
    PendingJump.page = text.page;
    return PendingJump.Go();
}

// The attribute's value with the circuit's defines expanded (as written when they expand to
// nothing).
std::string AttrText(CCTDoc& doc, CCirRecord& part, int id)
{
    std::string text = TrimmedCopy(part.GetAttrValue(CirAttr(id)));
    // Without a run object the value stays as written. The result is empty only when the trimmed
    // attribute is itself empty, which the callers' checks for a missing name rely on.
    if (CThread* run = doc.GetThread(); run && !text.empty()) {
        const std::string expanded = TrimmedCopy(run->ExpandAttribute(&part, CirAttr(id)));
        if (!expanded.empty())
            text = expanded;
    }
    return text;
}

// Drops every double quote, not just an outer pair, so a value made of quotes alone becomes "" and
// counts as missing.
std::string Unquoted(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '"'), text.end());
    return TrimmedCopy(text);
}

// The extension is passed with its dot, and case is ignored: "DATA.USR" has ".usr", but "data" and
// "data.v2" do not.
bool HasExtension(const std::string& name, const char* extension)
{
    const std::string given = std::filesystem::path(name).extension().string();
    return strcasecmp(given.c_str(), extension) == 0;
}

// The keyword at the start of the statement (any case), followed by a blank, a tab or the end;
// the rest of the statement after it (blanks skipped) goes to *rest.
bool StartsWithKeyword(const std::string& statement, const char* keyword, std::string* rest)
{
    const size_t length = std::strlen(keyword);
    if (strncasecmp(statement.c_str(), keyword, length) != 0)
        return false;
    // The character after the keyword decides whether the word really ends there. *rest is written
    // only on success, so a failed test leaves the caller's string alone.
    const char after = statement.size() > length ? statement[length] : '\0';
    if (after != '\0' && after != ' ' && after != '\t')
        return false;
    *rest = TrimmedCopy(std::string_view(statement).substr(length));
    return true;
}

// The lines of the section's text pages in use.
template <typename Visit>
void ForEachTextPage(const CCTDoc& doc, int section, Visit visit)
{
    // visit gets the page index and the page's text, and returns true to end the walk. When
    // GetSection gives null, no page is visited.
    const CCirSection* owner = doc.circuit.GetSection(section);
    for (int page = 0; owner && page < owner->PageCount(); ++page)
        if (owner->Page(page)->kind == kPageText && owner->IsPageInUse(page) && visit(page, owner->Page(page)->Text()))
            return;
}

// The data file that a file source's FILE names (quotes removed; the extension added unless the
// name has it), from the data folders, beside the circuit first. False after the message.
bool FindDataFile(CCTDoc& doc, CCirRecord& part, const char* extension, std::string* path)
{
    std::string name = Unquoted(AttrText(doc, part, kAttrFile));
    if (name.empty()) {
        Failure("The part " + part.GetAttrValue(CirAttr(kAttrPart)) + " names no file: its FILE attribute is empty.");
        return false;
    }
    // The added extension is in upper case: with ".usr", a FILE of "pulse" becomes "pulse.USR" and
    // "pulse.txt" becomes "pulse.txt.USR". A null extension leaves the name as written.
    if (extension && !HasExtension(name, extension))
        name += UpperCopy(extension);
    const std::string folder = Folder(doc);
    // The finder returns 0 when it has the file, the reverse of the bool returned here.
    if (FindFileInPaths(*path, name.c_str(), kPathKindData, FolderOrNull(folder), nullptr) != 0) {
        Missing(name);
        return false;
    }
    return true;
}

// The data file of a file source (a User source's with ".USR") in a text window.
CInfoResult OpenDataFile(CCTDoc& doc, CCirRecord& part, int kind)
{
    std::string path;
    // Only a User source gets an extension added; for the other kinds FILE must give the full file
    // name. On false the message has already been shown, so none is added.
    if (!FindDataFile(doc, part, kind == kKindRowUserSource ? ".usr" : nullptr, &path))
        return Reported();
    return Shown(ShowFileLine(path, 1));
}

// The .DEFINE of the symbol that the attribute names: on a text page of the part's section, else
// on a grid text of the schematic, else in a library the section reaches (opened at its line).
CInfoResult JumpToAttributeDefine(CCTDoc& doc, CCirRecord& part, int id)
{
    // Raised to upper case once, so that the comparison with a grid text's name below ignores
    // case.
    const std::string symbol = UpperCopy(AttrText(doc, part, id));
    if (symbol.empty())
        return Failure("The part " + part.GetAttrValue(CirAttr(kAttrPart)) + " has no " + CirAttrKindName(CirAttr(id)) +
                       " attribute that names a .DEFINE.");
    // foundPage is also the found flag: pages count from 0, so -1 means none. The lambda returns
    // true at the first match, which stops the walk, so the earliest page wins.
    int foundPage = -1;
    int foundLine = 0;
    ForEachTextPage(doc, part.section, [&](int page, const std::string& text) {
        for (const CLibraryItem& item : ScanLibraryText(text)) {
            if (item.kind == LibraryItemKind::kDefinition && item.name == ".DEFINE" && ItemDefinesName(item, symbol)) {
                foundPage = page;
                foundLine = item.line;
                return true;
            }
        }
        return false;
    });
    if (foundPage >= 0)
        return Shown(ShowPageLine(doc, part.section, foundPage, foundLine));
    for (CLinkNode* node = doc.circuit.gridTextList.head; node; node = node->next) {
        CCirText* text = GridTextOfNode(node);
        std::string rest;
        // Nodes without a text and texts of a level other than 1 are passed over. rest then holds
        // what follows the keyword, starting with the symbol's name.
        if (!text || text->level != 1 || !StartsWithKeyword(TrimmedCopy(text->text), ".DEFINE", &rest))
            continue;
        // The name ends at a blank, a tab or '(', so a define with parameters still matches by
        // name: "gain(x) 2*x" gives GAIN. Without any of these the whole rest is the name.
        const std::string name = UpperCopy(rest.substr(0, rest.find_first_of(" \t(")));
        if (name == symbol)
            return Shown(ShowGridText(doc, *text));
    }
    // The libraries the section reaches; a library its text names that is gone may be why.
    const CLibraryDefine library = FindLibraryDefine(doc, part.section, symbol);
    if (library.found)
        return Shown(OpenFileAtLine(library.file, library.line));
    // Only the first missing library is named, so one click raises one message.
    if (!library.missing.empty())
        return Missing(library.missing.front());
    return Failure("No .DEFINE statement of the circuit or of its libraries defines " + symbol + ", which the " +
                   CirAttrKindName(CirAttr(id)) + " attribute of " + part.GetAttrValue(CirAttr(kAttrPart)) + " names.");
}

// The .MODEL statement of the part; without one the parameters dialog (a Jumper: nothing).
CInfoResult ModelInfo(CCTDoc& doc, CCirRecord& part, int kind)
{
    // An attr of 0 or a negative type means there is no model to look for. Either one skips the
    // search and leads to the fallback at the end.
    const auto [attr, type] = ModelAttrAndType(part, kind);
    const std::string name = attr != 0 ? AttrText(doc, part, attr) : std::string();
    CGridModel model;
    if (type >= 0 && !name.empty() && model.Load(doc, part.section, type, name) && model.Found()) {
        // A model found on a text page has a LocalPage() of 0 or more; otherwise the library file
        // names the place. With neither, control falls through as if no statement had been found.
        if (model.LocalPage() >= 0)
            return Shown(ShowPageLine(doc, part.section, model.LocalPage(), model.Line()));
        if (!model.LibraryFile().empty())
            return Shown(ShowFileLine(model.LibraryFile(), model.Line()));
    }
    // A missing .MODEL is no error here: the status stays 0 and no message is raised.
    CInfoResult result;
    if (kind != kKindRowJumper)
        result.action = CInfoAction::kEditPart;
    return result;
}

// The macro of a Macro part (its FILE, cut at '('): a macro section of the circuit, the macro file,
// the schematic's .MACRO grid text, the library's .MACRO statement.
CInfoResult MacroInfo(CCTDoc& doc, CCirRecord& part)
{
    std::string name = Unquoted(AttrText(doc, part, kAttrFile));
    // Takes off the arguments: "FILTER(1k, 2)" becomes FILTER. Without a '(' find gives npos, and
    // substr keeps the whole name.
    name = TrimmedCopy(name.substr(0, name.find('(')));
    if (name.empty())
        return Failure("The macro part " + part.GetAttrValue(CirAttr(kAttrPart)) + " names no macro: its FILE attribute is empty.");
    const int section = doc.circuit.FindSection(name.c_str(), true);
    // The section counts only when it is an enabled macro section. owner is tested first, so an
    // index without a section simply moves the search on to the files.
    if (const CCirSection* owner = doc.circuit.GetSection(section);
        owner && owner->Type() == kSectionMacro && owner->enabled) {
        CInfoResult result;
        result.action = CInfoAction::kShowSection;
        result.section = section;
        // Set although the section is not on screen yet: switching to it is the step that
        // kShowSection hands to the window.
        result.shown = true;
        return result;
    }
    // FindMacroFile works on path, so it gets a copy. The name as written is still needed for the
    // later lookups and the message.
    std::string path = name;
    const std::string folder = Folder(doc);
    if (FindMacroFile(path, FolderOrNull(folder), nullptr))
        return Shown(ShowFileLine(path, 1));
    if (CThread* run = doc.GetThread()) {
        // Only a buffer the call requires; what counts here is the grid text it returns.
        char definition[kFileArgumentSize] = {};
        if (CCirText* text = run->FindMacroStatement(definition, static_cast<int>(sizeof definition), name.c_str(), &part))
            return Shown(ShowGridText(doc, *text));
    }
    std::string library;
    int line = 0;
    // Libraries are searched last, so a macro section, macro file or grid text of the same name
    // wins over a library's macro.
    if (FindLibraryMacro(doc, part.section, name, nullptr, &library, &line))
        return Shown(ShowFileLine(library, line));
    WaitDialog(nullptr, 0, "E", kStatusFileNotFound, name.c_str());
    return Reported();
}

// The definition of a Subckt part's subcircuit: its .SUBCKT line; none: the parameters dialog.
CInfoResult SubcktInfo(CCTDoc& doc, CCirRecord& part)
{
    const CSubcktSource source = FindSubcktSource(doc, part.section, AttrText(doc, part, kAttrName), {});
    // A page of 0 or more puts the definition on a text page of the part's section; otherwise file
    // names the library. Finding neither raises no message here, unlike an X line in InfoTextStr.
    if (source.found && source.page >= 0)
        return Shown(ShowPageLine(doc, part.section, source.page, source.line));
    if (source.found && !source.file.empty())
        return Shown(ShowFileLine(source.file, source.line));
    CInfoResult result;
    result.action = CInfoAction::kEditPart;
    return result;
}

// What the WAV file of a WAV File Source holds.
CInfoResult WavInfo(CCTDoc& doc, CCirRecord& part)
{
    std::string path;
    if (!FindDataFile(doc, part, ".wav", &path))
        return Reported();
    // Filled by the reader along with the format; the message below is built from the format
    // alone.
    CSourceCurve curve;
    CWavFormat format;
    std::string reason;
    if (!ReadSourceCurveFile(path, "", 0, 1.0, curve, &format, reason))
        return Failure("The WAV file '" + path + "' cannot be read: " + reason);
    std::ostringstream text;
    text << "WAV file '" << path << "': " << (format.encoding == 3 ? "floating-point" : "PCM") << ", "
         << format.channels << (format.channels == 1 ? " channel, " : " channels, ") << format.sampleRate
         << " samples per second, " << format.bits << " bits, " << format.frames << " samples";
    // Frames over rate gives the duration: 22050 frames at 44100 per second are 0.5 s, and the
    // cast to double keeps the fraction. A rate of 0 leaves the duration out, since it cannot be
    // divided by.
    if (format.sampleRate > 0)
        text << " (" << static_cast<double>(format.frames) / format.sampleRate << " s)";
    text << ".";
    WaitDialog(nullptr, 0, "F", "%s", text.str().c_str());
    return Shown(kStatusOk);
}

// While this holds, InfoTextStr opens nothing, neither for an X line nor for a dot statement.
bool AnalysisActive(const CCTDoc& doc)
{
    return doc.currentAnalysisDoc != nullptr;
}

} // namespace info_mode


std::string SubcktNameFromLine(std::string line)
{
    // Must come before the cuts: the end marks are searched in upper case with a leading blank, so
    // a tab followed by "params:" is found only after this step. The cast to unsigned char keeps
    // toupper defined for characters above 127.
    for (char& c : line)
        c = c == '\t' ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const char* end : {";", " TEXT:", " PARAMS:"})
        if (const size_t at = line.find(end); at != std::string::npos)
            line.erase(at);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
        line.pop_back();
    // "X1 in out amp PARAMS: gain=2" has been cut to "X1 IN OUT AMP" by now, which gives "AMP".
    // Trailing white space had to go first, or the last word would come out empty.
    const size_t blank = line.rfind(' ');
    return blank == std::string::npos ? std::string() : line.substr(blank + 1);
}

int OpenFileAtLine(const std::string& path, int line)
{
    std::string found;
    // No circuit folder is given, because only a path is known here. Missing shows the message,
    // and just its status fits the int returned.
    if (FindFileInPaths(found, path.c_str(), kPathKindLibrary, nullptr, nullptr) != 0)
        return info_mode::Missing(path).status;
    return info_mode::ShowFileLine(found, line);
}

CInfoResult InfoTextStr(CCTDoc& doc, const std::string& text, int section, bool doubleClick)
{
    CThread* run = doc.GetThread();
    // An empty result means no action, status 0 and nothing shown, so a click that leads nowhere
    // ends without a message.
    if (!run || run->spiceDialect == kDialectNone)
        return {};
    // The statement with the circuit's defines expanded (as written when that fails).
    std::string statement = TrimmedCopy(text);
    // Expansion comes before the statement is sorted by its first character, so a file or
    // subcircuit given through a symbol is looked up by its value.
    if (std::string expanded; run->SubstituteDefines(statement.c_str(), info_mode::kDefineFlags, expanded) == kStatusOk && !expanded.empty())
        statement = TrimmedCopy(expanded);
    const std::string folder = info_mode::Folder(doc);
    std::string rest;
    // InfoOnObject passes doubleClick as false, so a grid text that merely begins with an X is not
    // taken for a call.
    if (doubleClick && !statement.empty() && (statement[0] == 'x' || statement[0] == 'X')) {
        // A subcircuit call: the library's definition.
        if (info_mode::AnalysisActive(doc))
            return {};
        const std::string name = SubcktNameFromLine(statement);
        const CSubcktSource source = FindSubcktSource(doc, section, name, {});
        if (source.found && source.page >= 0)
            return info_mode::Shown(info_mode::ShowPageLine(doc, section, source.page, source.line));
        if (source.found && !source.file.empty())
            return info_mode::Shown(OpenFileAtLine(source.file, source.line));
        return info_mode::Failure("No library that the circuit reaches defines the subcircuit " + name + ".");
    }
    if (statement.empty() || statement[0] != '.' || info_mode::AnalysisActive(doc))
        return {};
    // Both spellings need their own test, as StartsWithKeyword wants the word to end after the
    // keyword: ".LIB" does not match ".LIBRARY a.lib".
    if (info_mode::StartsWithKeyword(statement, ".LIBRARY", &rest) || info_mode::StartsWithKeyword(statement, ".LIB", &rest)) {
        std::string path;
        // The temporary string lasts until the whole condition has been evaluated, so the pointer
        // taken from it is valid during the call.
        if (GetLibraryPath(path, KeepQuotedText(rest.c_str()).c_str(), info_mode::FolderOrNull(folder)) != 0)
            return info_mode::Missing(KeepQuotedText(rest.c_str()));
        return info_mode::Shown(info_mode::ShowFileLine(path, 1));
    }
    if (info_mode::StartsWithKeyword(statement, ".INCLUDE", &rest) || info_mode::StartsWithKeyword(statement, ".INC", &rest)) {
        const std::string name = info_mode::Unquoted(rest);
        std::string path;
        // Include files are looked up with the library path kind, as in OpenFileAtLine, but here
        // the circuit's folder is given too.
        if (FindFileInPaths(path, name.c_str(), kPathKindLibrary, info_mode::FolderOrNull(folder), nullptr) != 0)
            return info_mode::Missing(name);
        return info_mode::Shown(info_mode::ShowFileLine(path, 1));
    }
    if (info_mode::StartsWithKeyword(statement, ".MACRO", &rest)) {
        // The second word after the keyword names the file.
        std::istringstream words(rest);
        // For ".MACRO OPAMP amp.mac(1,2)" the second word is "amp.mac(1,2)", which the cut at '('
        // turns into "amp.mac". With a single word second stays empty, and the statement opens
        // nothing.
        std::string first, second;
        words >> first >> second;
        std::string path = TrimmedCopy(info_mode::Unquoted(second.substr(0, second.find('('))));
        if (path.empty())
            return {};
        if (!FindMacroFile(path, info_mode::FolderOrNull(folder), nullptr))
            return info_mode::Missing(path);
        return info_mode::Shown(info_mode::ShowFileLine(path, 1));
    }
    return {};
}

CInfoResult InfoOnTextLine(CCTDoc& doc, const std::string& text, int line)
{
    // The lines of the text, and the statement that holds the line: back over its "+" lines to
    // the line that begins it, then forward over the "+" lines that follow.
    std::vector<std::string_view> lines;
    // The <= lets an empty text yield one empty line, and a final newline one more: "a\n" gives
    // "a" and "". A caret on that last empty line is thus still in range. The views point into
    // text and copy nothing.
    for (size_t start = 0; start <= text.size();) {
        const size_t end = text.find('\n', start);
        lines.push_back(std::string_view(text).substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    if (line < 0 || line >= static_cast<int>(lines.size()))
        return {};
    // A line continues the one before it when its first character other than a blank or tab is
    // '+'. A blank line does not, so it ends a statement.
    const auto continues = [&lines](int index) {
        const std::string_view l = lines[static_cast<size_t>(index)];
        const size_t first = l.find_first_not_of(" \t");
        return first != std::string_view::npos && l[first] == '+';
    };
    int first = line;
    while (first > 0 && continues(first))
        --first;
    int last = line;
    while (last + 1 < static_cast<int>(lines.size()) && continues(last + 1))
        ++last;
    std::string statement;
    // Puts back the newlines that the split removed, so JoinStatementLines sees separate lines.
    for (int i = first; i <= last; ++i)
        statement += std::string(lines[static_cast<size_t>(i)]) + "\n";
    // The lookup starts from section 0, and doubleClick is true so that an X line counts as a
    // call.
    return InfoTextStr(doc, JoinStatementLines(statement), 0, true);
}

CInfoResult InfoOnObject(CCTDoc& doc, CCirRecord* part, const CCirText* text, int shownLevel)
{
    // The part goes first; the grid text is looked at only when there is no part.
    if (!part)
        return text ? InfoTextStr(doc, text->text, text->section, false) : CInfoResult{};
    if (part->kind != kObjComponent)
        return {};
    // The kind of the attached component definition wins; the record's own compKind serves when it
    // has none.
    const int kind = part->compDef ? part->compDef->compKind : part->compKind;
    if (shownLevel != 1 && kind != kKindRowMacro)
        return {};
    switch (kind) {
    case kKindRowUserSource:
    case kKindRowFileStim:
    case kKindRowNPort: return info_mode::OpenDataFile(doc, *part, kind);
    case kKindRowMacro: return info_mode::MacroInfo(doc, *part);
    case kKindRowSubckt: return info_mode::SubcktInfo(doc, *part);
    case kKindRowStim: return info_mode::JumpToAttributeDefine(doc, *part, info_mode::kAttrCommand);
    case kKindRowLogicExp: return info_mode::JumpToAttributeDefine(doc, *part, info_mode::kAttrLogic);
    case kKindRowPinDelay: return info_mode::JumpToAttributeDefine(doc, *part, info_mode::kAttrPinDelay);
    case kKindRowConstraint: return info_mode::JumpToAttributeDefine(doc, *part, info_mode::kAttrConstraint);
    case kKindRowWavSource: return info_mode::WavInfo(doc, *part);
    default: break;
    }
    // A PLA's fuse file, else the .DEFINE of its DATA.
    if (kind >= kKindRowPlaFirst && kind <= kKindRowPlaLast) {
        // A FILE holding only blanks or quotes counts as empty here, and the part is then looked
        // up by its DATA attribute.
        if (info_mode::Unquoted(info_mode::AttrText(doc, *part, kAttrFile)).empty())
            return info_mode::JumpToAttributeDefine(doc, *part, info_mode::kAttrData);
        return info_mode::OpenDataFile(doc, *part, kind);
    }
    // Every kind not handled above is treated as one with a model; ModelInfo deals with those that
    // have none.
    return info_mode::ModelInfo(doc, *part, kind);
}
