// The search for subcircuit definitions: in texts (following their .INCLUDE lines), in the circuit's
// own file and in the model libraries; the definition's text and its protected sections.
#include "netlist/subckt_lookup.h"
#include "netlist/held_texts.h"

#include "models/library_path.h"
#include "support/protected_text.h"
#include "netlist/if_stack.h"
#include "netlist/include_stack.h"
#include "netlist/level_table.h"
#include "netlist/netlist_keywords.h"
#include "netlist/run_object.h"
#include "support/source_files.h"
#include "netlist/spice_lines.h"
#include "netlist/spice_text.h"
#include "netlist/spice_type.h"
#include "support/char_class.h"
#include "support/owned_string.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <strings.h>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace {

// The word after the keyword of a line ("AMP" of ".SUBCKT AMP IN OUT").
std::string SecondWord(const char* line)
{
    const char* p = line;
    while (*p && *p != ' ' && *p != '\t')
        ++p;
    while (*p == ' ' || *p == '\t')
        ++p;
    const char* end = p;
    while (*end && *end != ' ' && *end != '\t' && *end != ';')
        ++end;
    return std::string(p, end);
}

// The file an .INC or .INCLUDE line names, with its quotes taken off, or the file of a ".LIB file
// section" line with its section; empty for another line.
std::string IncludedFile(const char* line, std::string& section)
{
    section.clear();
    if (std::strncmp(line, ".LIB", 4) == 0) {
        std::string file;
        if (ParseFileArgument(file, nullptr, line, nullptr, &section) != kStatusOk || section.empty())
            return {};
        return file;
    }
    if (std::strncmp(line, ".INC", 4) != 0)
        return {};
    const char* p = line + 4;
    if (std::strncmp(p, "LUDE", 4) == 0)
        p += 4;
    if (*p != ' ' && *p != '\t')
        return {};
    std::string name = TrimmedCopy(p, kBlankChars);
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        name = TrimmedCopy(name.substr(1, name.size() - 2), kBlankChars);
    return name;
}

// An included name as a path: beside the including file, then in the library folders.
std::string ResolveIncluded(const std::string& name, const char* includingFile)
{
    std::string folder;
    if (includingFile && *includingFile)
        folder = std::filesystem::path(includingFile).parent_path().string();
    std::string path;
    GetLibraryPath(path, name.c_str(), folder.empty() ? nullptr : folder.c_str());
    return path;
}

bool LineStartsWith(const std::string& text, size_t at, const char* keyword, bool (*test)(const char*))
{
    (void)keyword;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    return at < text.size() && test(text.c_str() + at);
}

// The length of the definition that starts the text: through the line of the .ENDS that closes the
// first .SUBCKT (without its line end); npos when the text ends first. encrypted: a protected section
// starts inside the definition.
size_t DefinitionLength(const std::string& text, bool* encrypted)
{
    int nesting = 0;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        size_t cut = end;
        if (cut > at && text[cut - 1] == '\r')
            --cut;
        if (LineStartsWith(text, at, ".SUBCKT", IsSubcktLine))
            ++nesting;
        else if (LineStartsWith(text, at, ".ENDS", IsEndsLine)) {
            if (--nesting == 0)
                return cut;
        } else if (nesting > 0 && encrypted && LineStartsWith(text, at, "$ENCRYPTED_START", IsEncryptedStartLine))
            *encrypted = true;
        at = end + 1;
    }
    return std::string::npos;
}

// The first logical line of a text: '+' continuation lines joined, comments after ';' dropped,
// upper-cased.
std::string FirstLogicalLine(const std::string& text)
{
    std::string line;
    size_t at = 0;
    bool first = true;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string physical = text.substr(at, end - at);
        if (!physical.empty() && physical.back() == '\r')
            physical.pop_back();
        const std::string trimmed = TrimmedCopy(physical, kBlankChars);
        if (!first && (trimmed.empty() || trimmed[0] != '+'))
            break;
        std::string content = first ? trimmed : trimmed.substr(1);
        if (const size_t semicolon = content.find(';'); semicolon != std::string::npos)
            content.resize(semicolon);
        if (!line.empty())
            line += ' ';
        line += TrimmedCopy(content, kBlankChars);
        first = false;
        at = end + 1;
    }
    for (char& c : line)
        c = ToUpperMap(c);
    return line;
}

// The part of a header from keyword on, cut before the other list keywords; empty without it.
std::string HeaderList(const std::string& header, const char* keyword)
{
    const size_t from = header.find(keyword);
    if (from == std::string::npos)
        return {};
    size_t to = header.size();
    for (const char* other : {"PARAMS:", "TEXT:", "OPTIONAL:"}) {
        if (std::strcmp(other, keyword) == 0)
            continue;
        const size_t at = header.find(other, from + 1);
        if (at != std::string::npos && at < to)
            to = at;
    }
    return TrimmedCopy(header.substr(from, to - from), kBlankChars);
}

} // namespace

// The outermost .SUBCKT lines of the documents one generation searched, read once each: a hierarchy
// of many subcircuits would otherwise read its file again up to each one's definition.
struct CThread::CDocumentSubckts {
    struct CDocument {
        std::unordered_map<std::string, CSubcktPlace> places;   // by upper-case name, the first of each
        // Read to its end without an error, an .IF block or an include that did not open: a name
        // that is not held is not defined in it. Otherwise the places held are those before the
        // first such line, and a search for another name reads the document as always.
        bool complete = false;
    };
    std::unordered_map<std::string, CDocument> documents;
    // The whole texts of the files definitions were read from, by the path the reading opened.
    std::unordered_map<std::string, CHeldSourceText> texts;
    // The lines of the definitions read from those texts: by text, position, nesting and name.
    using CDefinitionKey = std::tuple<const std::string*, int, int, std::string>;
    std::map<CDefinitionKey, std::shared_ptr<const CDefinitionLines>> definitionLines;
};

namespace {

// The outermost nesting of a text read through its includes: a file included inside a definition
// holds definitions of its own (its lines start outside any .SUBCKT block), and the including
// file's depth comes back at its end.
struct CNestingWalk {
    CIncludeStack& stack;
    int base;
    int nesting = 0;
    std::vector<int> outer;
    explicit CNestingWalk(CIncludeStack& s) : stack(s), base(s.top) {}
    // At the end of a text: back in the file that included it (true), or at the end of the walk.
    bool LeaveIncluded()
    {
        if (stack.top <= base)
            return false;
        stack.Pop();
        if (!outer.empty()) {
            nesting = outer.back();
            outer.pop_back();
        }
        return true;
    }
    // The file just pushed for an include line: false (popped again) when it lacks the section,
    // which is reported where the statement is read.
    bool EnterIncluded(const std::string& section)
    {
        if (!section.empty() && !KeepLibrarySection(*stack.Current(), section)) {
            stack.Pop();
            return false;
        }
        outer.push_back(nesting);
        nesting = 0;
        return true;
    }
};

std::string UpperName(std::string name)
{
    for (char& c : name)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return name;
}

bool IsBlockDirective(const char* line)
{
    return IsKeyword(line, kKwIf) || IsKeyword(line, kKwElif) || IsKeyword(line, kKwElse) ||
           IsKeyword(line, kKwEndif);
}

// Reads the document once, as the search below does but to its end and without a word of its own:
// it stops (the index incomplete) where that search could report something or where the activity of
// lines depends on the symbols defined so far.
void IndexDocument(CIncludeStack& includeStack, const char* file, CThread::CDocumentSubckts::CDocument& document)
{
    const int savedTop = includeStack.top;
    if (includeStack.PushFile(file) != 0) {
        document.complete = true;   // as the search, which finds nothing in a file that does not open
        return;
    }
    CNestingWalk walk(includeStack);
    int& nesting = walk.nesting;
    std::string lastRecorded;   // the name the last logical line recorded, "" none
    bool complete = false;
    for (;;) {
        CTextFile* source = includeStack.Current();
        char* line = nullptr;
        // No blocks: a directive comes back as a line and ends the index.
        const int rc = MoreText(source) ? ReadSpiceLine(source, &line, kReadForceUpper | kReadDotLinesOnly, nullptr)
                                        : kStatusEndOfInput;
        if (rc == kStatusEndOfInput) {
            if (walk.LeaveIncluded())
                continue;
            complete = true;
            break;
        }
        if (rc != 0 || !line) {
            str_free(&line);
            if (rc != 0)
                break;
            continue;
        }
        if (IsBlockDirective(line)) {
            // Read with its blocks, the line before a directive may take continuation lines after it.
            if (!lastRecorded.empty())
                document.places.erase(lastRecorded);
            str_free(&line);
            break;
        }
        lastRecorded.clear();
        std::string section;
        const std::string included = IncludedFile(line, section);
        if (!included.empty()) {
            const std::string path = ResolveIncluded(included, SourceFileName(source->sourceIndex));
            str_free(&line);
            if (includeStack.PushFile(path.c_str()) != 0)
                break;
            walk.EnterIncluded(section);
            continue;
        }
        const bool ends = IsEndsLine(line);
        if (ends && nesting == 0) {
            str_free(&line);
            break;
        }
        if (ends) {
            --nesting;
        } else if (IsSubcktLine(line)) {
            if (nesting == 0) {
                std::string name = SecondWord(line);
                CSubcktPlace place;
                place.position = source->statementPos;
                place.line = source->statementLine + 1;
                place.file = SourceFileName(source->sourceIndex);
                if (document.places.emplace(name, std::move(place)).second)
                    lastRecorded = std::move(name);
            }
            ++nesting;
        }
        str_free(&line);
    }
    while (includeStack.top > savedTop)
        includeStack.Pop();
    document.complete = complete;
}

} // namespace

CHeldSourceText FindHeldSourceText(const CThread& run, const std::string& file)
{
    if (!run.documentSubckts)
        return {};
    const auto hit = run.documentSubckts->texts.find(file);
    return hit != run.documentSubckts->texts.end() ? hit->second : CHeldSourceText{};
}

std::shared_ptr<const CDefinitionLines> FindDefinitionLines(const CThread& run, const std::string* text, int position,
                                                            int nesting, const std::string& name)
{
    if (!run.documentSubckts || !text)
        return nullptr;
    const auto& kept = run.documentSubckts->definitionLines;
    const auto hit = kept.find(CThread::CDocumentSubckts::CDefinitionKey{text, position, nesting, name});
    return hit != kept.end() ? hit->second : nullptr;
}

void KeepDefinitionLines(CThread& run, const std::string* text, int position, int nesting, const std::string& name,
                         CDefinitionLines lines)
{
    if (!text)
        return;
    try {
        if (!run.documentSubckts)
            run.documentSubckts = std::make_shared<CThread::CDocumentSubckts>();
        run.documentSubckts->definitionLines.insert_or_assign(
            CThread::CDocumentSubckts::CDefinitionKey{text, position, nesting, name},
            std::make_shared<const CDefinitionLines>(std::move(lines)));
    } catch (const std::bad_alloc&) {
        // The next instance reads the text again.
    }
}

void HoldSourceText(CThread& run, const std::string& file, const CTextFile& source)
{
    // Only a file read whole into memory as it stands on disk: an open circuit's page may change
    // between two reads, and a protected file's text is decoded for its reader alone.
    if (!source.memText || !source.ownsText || source.memOffset != 0 || source.run || source.editor ||
        source.memLength < 0 || SourceFileProtected(source.sourceIndex))
        return;
    try {
        if (!run.documentSubckts)
            run.documentSubckts = std::make_shared<CThread::CDocumentSubckts>();
        CHeldSourceText held;
        held.text = std::make_shared<const std::string>(source.memText, static_cast<size_t>(source.memLength));
        // The dialect is worked out here, once: every later reading of the held text starts from it.
        held.spiceType = source.spiceType != kDialectNone ? source.spiceType : DetermineSpiceType(source);
        run.documentSubckts->texts.insert_or_assign(file, std::move(held));
    } catch (const std::bad_alloc&) {
        // The next instance reads the file again.
    }
}

int CThread::FindSubcktInDocument(const char* file, const char* subcktName, bool report, CSubcktPlace& place,
                                  int* status)
{
    int ignored = 0;
    int& result = status ? *status : ignored;
    result = 0;
    place = CSubcktPlace{};
    if (!file || !*file)
        return -1;
    try {
        if (!documentSubckts)
            documentSubckts = std::make_shared<CDocumentSubckts>();
        auto [entry, added] = documentSubckts->documents.try_emplace(file);
        if (added)
            IndexDocument(includeStack, file, entry->second);
        const CDocumentSubckts::CDocument& document = entry->second;
        if (const auto hit = document.places.find(UpperName(subcktName)); hit != document.places.end()) {
            place = hit->second;
            return place.position;
        }
        if (document.complete)
            return -1;
    } catch (const std::bad_alloc&) {
        documentSubckts.reset();   // the search below needs no memory of its own
    }
    const int savedTop = includeStack.top;
    if (includeStack.PushFile(file) != 0)
        return -1;
    return FindSubcktInPushedText(savedTop, subcktName, report, 1, place, result);
}

int CThread::FindSubcktInPushedText(int savedTop, const char* subcktName, bool report, int level, CSubcktPlace& place,
                                    int& result)
{
    CIfStack blocks(1, this, report ? 0 : 1, currentSection);
    blocks.level = level;
    blocks.definitionBlocks = CIfStack::CDefinitionBlocks::kOutsideDefinitions;
    CNestingWalk walk(includeStack);
    int& nesting = walk.nesting;
    int position = -1;
    for (;;) {
        CTextFile* source = includeStack.Current();
        char* line = nullptr;
        const int rc = MoreText(source) ? ReadSpiceLine(source, &line, kReadForceUpper | kReadDotLinesOnly, &blocks)
                                        : kStatusEndOfInput;
        if (rc == kStatusEndOfInput) {
            if (walk.LeaveIncluded())
                continue;
            break;
        }
        if (rc != 0) {
            str_free(&line);
            result = rc;
            break;
        }
        if (!line)
            continue;
        std::string section;
        const std::string included = IncludedFile(line, section);
        if (!included.empty()) {
            const std::string path = ResolveIncluded(included, SourceFileName(source->sourceIndex));
            str_free(&line);
            if (PushIncludeFile(path.c_str()) != 0) {
                result = kStatusAlreadyReported;
                break;
            }
            walk.EnterIncluded(section);
            continue;
        }
        if (IsEndsLine(line)) {
            if (nesting == 0) {
                if (report)
                    ReportStrayEnds(source, line);
                result = kStatusAlreadyReported;
                str_free(&line);
                break;
            }
            --nesting;
        } else if (IsSubcktLine(line)) {
            if (nesting == 0 && strcasecmp(SecondWord(line).c_str(), subcktName) == 0) {
                position = source->statementPos;
                place.position = position;
                place.line = source->statementLine + 1;
                place.file = SourceFileName(source->sourceIndex);
                str_free(&line);
                break;
            }
            ++nesting;
        }
        str_free(&line);
    }
    while (includeStack.top > savedTop)
        includeStack.Pop();
    return position;
}

int CThread::FindSubcktOnEnclosingPages(CSubcktSearch& search, const char* subcktName, int* status)
{
    // Only drawn levels have pages: a text circuit without macro levels has none to walk out through.
    if (documentKind != kDocSchematic &&
        std::none_of(macroLevelSections.begin(), macroLevelSections.end(), [](const auto& section) { return section != nullptr; }))
        return 1;
    for (int level = search.level; level >= 1;) {
        if (FindSubcktOnPages(level, subcktName, search.report, search.found, status) >= 0)
            return 0;
        if (*status)
            return *status;
        const CNetLevel* net = level >= 2 ? GetNetLevel(level) : nullptr;
        const auto* instance = net ? dynamic_cast<const CCirRecord*>(net->instance) : nullptr;
        level = instance && instance->level < level ? instance->level : 0;
    }
    return 1;
}

int CThread::FindSubcktInFile(CSubcktSearch& search, const char* subcktName)
{
    search.found = CSubcktPlace{};
    int status = 0;
    CLibraryHit hit;
    auto takeHit = [&] {
        search.found.file = hit.path;
        search.found.position = static_cast<int32_t>(hit.offset);
        search.found.line = hit.line;
        search.found.textHeld = true;
        search.found.text = hit.text;
        return 0;
    };
    if (!search.libraryFile.empty()) {
        if (FindLibrary(search.libraryFile.c_str(), nullptr, search.report ? 0 : 1) != 0)
            return kStatusAlreadyReported;
        for (const LibrarySearchEntry& entry : librarySearch.entries)
            if (strcasecmp(entry.name.c_str(), search.libraryFile.c_str()) == 0)
                hit.path = entry.path;
        if (FindInLibraries(subcktName, kLibraryFindSubcktIn, -1, currentSection, &hit, &status) == 0)
            return takeHit();
        if (status)
            return status;
    }
    if (!search.skipDocuments) {
        // A drawn level's text pages hold definitions that its SPICE blocks call, and so do the
        // pages of the drawn levels around it.
        if (FindSubcktOnEnclosingPages(search, subcktName, &status) == 0)
            return 0;
        if (status)
            return status;
        if (FindSubcktInDocument(search.file.c_str(), subcktName, search.report, search.found, &status) >= 0)
            return 0;
        if (status)
            return status;
        // A call inside a subcircuit also sees the definitions of the circuit's own text.
        const CNetLevel* circuit = GetNetLevel(1);
        const char* circuitFile = circuit ? SourceFileName(circuit->sourceFile) : "";
        if (search.level >= 2 && *circuitFile && strcasecmp(circuitFile, search.file.c_str()) != 0) {
            if (FindSubcktInDocument(circuitFile, subcktName, search.report, search.found, &status) >= 0)
                return 0;
            if (status)
                return status;
        }
    }
    if (FindInLibraries(subcktName, kLibraryFindSubckt, -1, currentSection, &hit, &status) == 0)
        return takeHit();
    return status ? status : 1;
}

char* CThread::FindSubcktDefinition(CCirRecord* instance, int attributeId, int* encrypted,
                                    CSubcktLookupRequest* request, bool report)
{
    if (encrypted)
        *encrypted = 0;
    if (!instance)
        return nullptr;
    int status = 0;
    char* expanded = ExpandAttributeText(instance, kAttrName, &status);
    std::string name = TrimmedCopy(expanded ? expanded : "", kBlankChars);
    str_free(&expanded);
    for (char& c : name)
        c = ToUpperMap(c);
    if (name.empty())
        return nullptr;

    CSubcktSearch search;
    search.level = instance->level;
    search.report = report;
    // The file of the call's level first, then the file the call names.
    const CNetLevel* own = GetNetLevel(instance->level >= 1 ? instance->level : 1);
    if (own && own->sourceFile >= 0)
        search.file = SourceFileName(own->sourceFile);
    int found = FindSubcktInFile(search, name.c_str());
    if (found == 1)
        found = FindSubcktInInstanceFile(search, instance, name.c_str());
    if (found != 0) {
        if (found == 1 && report)
            WaitDialog(this, 0, "NE", static_cast<CCirObject*>(instance), kMsgCantFindSubckt, name.c_str());
        return nullptr;
    }

    // The definition's text: from the library index, else from its file at the .SUBCKT line.
    CSubcktPlace& place = search.found;
    std::string text;
    if (place.textHeld) {
        text = place.text;
    } else {
        CTextFile source;
        const int rc = OpenNetlistFile(source, place.file.c_str());
        if (rc == kStatusProtectedFile || SourceFileProtected(SourceFileIndex(place.file.c_str()))) {
            if (encrypted)
                *encrypted = 1;
            source.Close();
            return str_dup("");
        }
        if (rc != 0 || !source.memText) {
            source.Close();
            return nullptr;
        }
        const int length = source.memLength;
        if (place.position >= 0 && place.position < length)
            text.assign(source.memText + place.position, static_cast<size_t>(length - place.position));
        source.Close();
    }

    const size_t length = DefinitionLength(text, nullptr);
    if (request && request->toTheEnd && length == std::string::npos) {
        if (unclosedDefinitionReported != place.file + ":" + std::to_string(place.line))
            WaitDialog(this, 0, "MMNE", "File:", place.file.c_str(), "Line:", std::to_string(place.line).c_str(),
                       static_cast<CCirObject*>(instance), kMsgMissingEnds, name.c_str());
        return nullptr;
    }
    if (length != std::string::npos)
        place.endPosition = place.position + static_cast<int32_t>(length) - 1;
    if (request)
        request->place = place;

    std::string answer;
    const std::string header = FirstLogicalLine(text);
    if (request && request->toTheEnd && attributeId == 0)
        answer = length == std::string::npos ? text : text.substr(0, length);
    else if (attributeId == kAttrFile)
        answer = place.file;
    else if (attributeId == kAttrParams)
        answer = HeaderList(header, "PARAMS:");
    else if (attributeId == kAttrText)
        answer = HeaderList(header, "TEXT:");
    else
        answer = header;
    return str_dup(answer.c_str());
}

char* CThread::FindSubcktText(CCirRecord* instance, int* encrypted, int* hasEncryptedSection)
{
    if (hasEncryptedSection)
        *hasEncryptedSection = 0;
    CSubcktLookupRequest request;
    request.toTheEnd = true;
    char* text = FindSubcktDefinition(instance, 0, encrypted, &request, false);
    if (!text || (encrypted && *encrypted))
        return text;
    bool protectedSection = false;
    const size_t length = DefinitionLength(text, &protectedSection);
    if (length != std::string::npos)
        text[length] = 0;
    if (hasEncryptedSection)
        *hasEncryptedSection = protectedSection ? 1 : 0;
    return text;
}

// Collects the lines after a "$ENCRYPTED_START" line of the current text source up to its end
// marker (include files that end inside it hand over to the text that included them), decodes them
// (DecryptSection) and leaves the plain text masked as the source's pending text, read before the
// rest of the source.
int CThread::ReadEncryptedSection()
{
    CTextFile* source = includeStack.Current();
    if (!source)
        return 0;
    const int startLine = source->statementLine + 1;
    std::string section;
    for (;;) {
        source = includeStack.Current();
        char* line = nullptr;
        const int rc = MoreText(source) ? ReadSpiceLine(source, &line, kReadRaw, nullptr) : kStatusEndOfInput;
        if (rc == kStatusEndOfInput) {
            // An include file that ends inside the section hands over to the text that included it.
            if (includeStack.top > 0) {
                includeStack.Pop();
                continue;
            }
            const std::string file = source ? SourceFileName(source->sourceIndex) : "";
            WaitDialog(this, 0, "MME", "File:", file.c_str(), "Line:", std::to_string(startLine).c_str(),
                       kMsgMissingEncryptedEnd);
            return kStatusAlreadyReported;
        }
        if (rc != 0) {
            str_free(&line);
            return rc;
        }
        const std::string text = TrimmedCopy(line ? line : "", kBlankChars);
        str_free(&line);
        if (IsEncryptedEndLine(text.c_str()))
            break;
        section += text;
        section += '\n';
    }
    if (TrimmedCopy(section, kBlankChars).empty())
        return 0;
    section += "\n ";
    const std::string file = SourceFileName(source->sourceIndex);
    std::string pending;
    std::string mask;
    if (DecryptSection(section, pending, mask) != kStatusOk) {
        WaitDialog(this, 0, "MME", "File:", file.c_str(), "Line:", std::to_string(startLine).c_str(),
                   kStatusProtectedFile, file.c_str());
        return kStatusAlreadyReported;
    }
    if (pending.empty())
        return 0;
    // The reader takes a pending text only in front of a text held in memory, which every netlist
    // source is; a source read from its stream would lose the section's lines.
    if (!source->memText) {
        WaitDialog(this, 0, "MME", "File:", file.c_str(), "Line:", std::to_string(startLine).c_str(),
                   kStatusProtectedFile, file.c_str());
        return kStatusAlreadyReported;
    }
    // The plain text never stands whole in memory: the source keeps it masked until each line is read.
    const auto keep = [&](char** owned, const std::string& bytes) {
        if (!str_presize(owned, bytes.size() + 1))
            return false;
        std::memcpy(*owned, bytes.data(), bytes.size());
        (*owned)[bytes.size()] = 0;
        return true;
    };
    // A section inside a decoded text goes before what is left of that text.
    if (source->ownedText1 && *source->ownedText1) {
        const size_t rest = std::strlen(source->ownedText1);
        pending.append(source->ownedText1, rest);
        mask.append(source->ownedText2 ? source->ownedText2 : std::string(rest, '\0').c_str(), rest);
    }
    if (!keep(&source->ownedText1, pending) || !keep(&source->ownedText2, mask)) {
        str_free(&source->ownedText1);
        str_free(&source->ownedText2);
        WaitDialog(this, 0, "E", kStatusOutOfMemory);
        return kStatusAlreadyReported;
    }
    return 0;
}

void CThread::SetOriginToCurrentLine(CSourceOrigin& origin)
{
    origin = CurrentLineOrigin();
    origin.level = currentLevel;
}

int CThread::SetLevelFile(const char* name, int level)
{
    CNetLevel* entry = GetNetLevel(level);
    if (!entry || !name || !*name)
        return -1;
    std::string path;
    GetLibraryPath(path, name);
    entry->sourceFile = SourceFileIndex(path.c_str());
    return entry->sourceFile;
}

int CThread::FindSubcktInInstanceFile(CSubcktSearch& search, CCirRecord* element, const char* subcktName)
{
    int status = 0;
    char* named = ExpandAttributeText(element, kAttrFile, &status);
    const std::string file = TrimmedCopy(named ? named : "", kBlankChars);
    str_free(&named);
    if (file.empty())
        return 1;
    std::string path;
    GetLibraryPath(path, file.c_str());
    if (search.newLevel >= 2)
        SetLevelFile(file.c_str(), search.newLevel);
    if (strcasecmp(path.c_str(), search.file.c_str()) == 0)
        return 1;
    search.file = path;
    return FindSubcktInFile(search, subcktName);
}
