// Reading one subcircuit instance's .SUBCKT definition into a new level.
//
// The definition is found once per file (subckt_lookup.cpp); the level records where (its file, the
// position and line of its .SUBCKT line, or the library text it came from), so that later instances
// of the same subcircuit open the text right there. The lines of the definition at its own nesting
// are dispatched into the new level; definitions nested in it are remembered by name and found there
// for the instances read inside it.
#include "netlist/macro_expand.h"
#include "netlist/level_names.h"
#include "netlist/held_texts.h"

#include "models/opamp_devices.h"
#include "platform/file_names.h"
#include "netlist/dot_commands.h"
#include "netlist/element_lines.h"
#include "netlist/if_stack.h"
#include "netlist/include_stack.h"
#include "netlist/level_table.h"
#include "netlist/line_dispatch.h"
#include "netlist/run_object.h"
#include "support/source_files.h"
#include "netlist/spice_lines.h"
#include "netlist/spice_text.h"
#include "netlist/subckt_lookup.h"
#include "support/char_class.h"
#include "support/owned_string.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "support/kept_tokens.h"
#include "support/token_table.h"
#include "support/verbose_log.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <strings.h>

namespace {

// The word after the keyword, as a view into the line: "AMP" of ".SUBCKT AMP IN OUT".
std::string_view SecondWordView(const char* line)
{
    const char* p = line;
    while (*p && *p != ' ' && *p != '\t')
        ++p;
    while (*p == ' ' || *p == '\t')
        ++p;
    const char* end = p;
    while (*end && *end != ' ' && *end != '\t' && *end != ';')
        ++end;
    return std::string_view(p, static_cast<size_t>(end - p));
}

std::string SecondWord(const char* line)
{
    return std::string(SecondWordView(line));
}

// Whether the word after the keyword is name (any case), without a copy of the word.
bool SecondWordIs(const char* line, const std::string& name)
{
    const std::string_view word = SecondWordView(line);
    return word.size() == name.size() && strncasecmp(word.data(), name.c_str(), name.size()) == 0;
}

// Whether the text from..to may hold a line of a conditional block (.IF, .ELSEIF, .ELSE, .ENDIF, in
// any case; a word that only begins so counts too): which of its lines a reading takes is decided as
// the reading meets them, so such a definition's lines are not kept.
bool HasConditionalBlock(const std::string& text, int from, int to)
{
    const size_t end = std::min(text.size(), static_cast<size_t>(std::max(to, 0)) + 1);
    for (size_t at = static_cast<size_t>(std::max(from, 0)); at < end; ++at) {
        if (text[at] != '.')
            continue;
        const char* word = text.c_str() + at + 1;
        if (strncasecmp(word, "IF", 2) == 0 || strncasecmp(word, "ELSE", 4) == 0 || strncasecmp(word, "ENDIF", 5) == 0)
            return true;
    }
    return false;
}

// Where the wanted definition's text is read from.
struct DefinitionSource {
    std::string file;                           // the file that holds the .SUBCKT line
    int fileIndex = -1;                         // its source-file index, when a level knew it
    int32_t position = -1;                      // character position where reading starts
    int32_t line = 0;                           // its line, counted from 1
    std::shared_ptr<const std::string> text;    // a library's text of the definition (starts at position)
    int targetNesting = 1;                      // the .SUBCKT nesting of the wanted line
    // The held file text and its kept lines, as an earlier instance's level has them (the level's
    // own, which stays while this level is read): the file is not looked up by name (file stays
    // empty).
    const std::shared_ptr<const CHeldDefinition>* held = nullptr;
};

// Frees the owned line and closes every text source when the reading ends, also by an exception.
struct ReadingScope {
    CThread& run;
    char* line = nullptr;
    int32_t savedLevel;
    std::shared_ptr<const std::string> heldText;   // a held file text being read
    int heldDialect = 0;                            // its dialect
    // The lines an earlier reading of the same definition from the held text delivered: taken
    // instead of reading the text again; those of an earlier level's held definition, or ownLines.
    // Otherwise the lines of this reading, while it may be kept.
    const CDefinitionLines* keptLines = nullptr;
    std::shared_ptr<const CDefinitionLines> ownLines;   // kept lines looked up by name
    CDefinitionLines readLines;
    bool keepingLines = false;
    explicit ReadingScope(CThread& r) : run(r), savedLevel(r.currentLevel) {}
    ~ReadingScope()
    {
        str_free(&line);
        run.includeStack.CloseAll();
        run.currentLevel = savedLevel;
    }
    ReadingScope(const ReadingScope&) = delete;
    ReadingScope& operator=(const ReadingScope&) = delete;
};

// The subcircuit name a call gives, when it is its own expansion: a call read in netlist text
// (a level of subcircuit text) whose name holds no braces, no markers and no line end is expanded to
// itself by the run's symbols. Null (no data) for any other name, which is expanded.
std::string_view PlainCallName(CThread& run, const CCirRecord& instance)
{
    const CNetLevel* caller = run.GetNetLevel(instance.level);
    const CCirAttrValue* name = instance.FindAttr(CirAttr(kAttrName));
    if (!caller || caller->kind != kLevelKindSubckt || !name || name->value.empty() || !run.RunDefineTable())
        return {};
    for (const char c : name->value)
        if (c == '{' || c == '}' || c == kOpenMarker || c == kCloseMarker || c == '\r' || c == '\n')
            return {};
    return name->value.view();
}

// Tells what each kept line is, and which lines their readers cut alike for every call: subcircuit
// calls and .SUBCKT lines without single quotes (whose braces a reader makes first).
void PrepareKeptLines(CDefinitionLines& lines)
{
    for (CDefinitionLine& line : lines.lines) {
        const char* text = line.text.c_str();
        const bool subckt = IsSubcktLine(text);
        line.kind = subckt ? CDefinitionLine::Kind::kSubckt
                           : IsEndsLine(text) ? CDefinitionLine::Kind::kEnds : CDefinitionLine::Kind::kOther;
        const bool quoted = std::strchr(text, '\'') != nullptr;
        line.sharesWords = (*text == 'X' || subckt) && !quoted;
        line.plainElement = !quoted && ElementLineHandler(*text) != nullptr;
    }
}

// The words of a kept line that shares them, cut the first time the line is taken again (with the
// run's token table, which its reader fills next); null for another line and when memory runs out
// (its reader then cuts the line itself).
const CKeptTokens* SharedWords(CThread& run, const CDefinitionLine& line)
{
    if (!line.sharesWords)
        return nullptr;
    if (!line.words && run.subcktTokens.Tokenize(line.text.c_str(), kTokenWords) == kStatusOk) {
        try {
            line.words = std::make_shared<const CKeptTokens>(run.subcktTokens.Keep(line.text.c_str()));
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    return line.words.get();
}

} // namespace

int CThread::genspice_processsubckt(int flags, CCirRecord* instance, char** headerText, bool toTheEnd)
{
    if (!instance)
        return kStatusOk;
    if (headerText) {
        // A look-up only: no level is opened for it.
        CSubcktLookupRequest request;
        request.toTheEnd = toTheEnd;
        char* found = FindSubcktDefinition(instance, 0, nullptr, &request, false);
        if (!found)
            return kStatusAlreadyReported;
        str_free(headerText);
        *headerText = found;
        return kStatusOk;
    }

    const int outer = instance->level >= 1 ? instance->level : 1;
    libraryModelsFlag = 0;
    const int level = highestLevel + 1;
    if (const int rc = EnsureLevels(level))
        return rc;
    GetNetLevel(level)->instance = instance;
    SyncLevelNames(static_cast<size_t>(level), static_cast<size_t>(level) + 1);
    // Most calls pass none of the lists: the three are looked for in one walk of the attributes.
    const auto passesList = [](const CCirAttrValue& a) { return a.id == kAttrParams || a.id == kAttrOptional || a.id == kAttrText; };
    if (std::any_of(instance->attributes.begin(), instance->attributes.end(), passesList))
        for (auto [attribute, letter] : {std::pair{kAttrParams, 'P'}, std::pair{kAttrOptional, 'O'}, std::pair{kAttrText, 'T'}})
            if (const int rc = ReadInstanceParameters(instance, attribute, letter, false))
                return rc;

    // The file searched first: the circuit's own, or the file of the instance's level.
    const CNetLevel* enclosing = GetNetLevel(outer);
    int searchedFile = -1;
    if (flags & kSubcktOwnTextOnly) {
        if (const CNetLevel* circuit = GetNetLevel(1))
            searchedFile = circuit->sourceFile;
    } else if (enclosing) {
        searchedFile = enclosing->sourceFile;
    }
    // Its name is written out only where a search or a missing name needs it, not for every call.
    const auto currentFile = [searchedFile] { return std::string(searchedFile >= 0 ? SourceFileName(searchedFile) : ""); };

    int status = kStatusOk;
    std::string name;
    if (const std::string_view plain = PlainCallName(*this, *instance); plain.data()) {
        name = TrimmedCopy(plain, kBlankChars);
    } else {
        char* expanded = ExpandAttributeText(instance, kAttrName, &status);
        name = TrimmedCopy(expanded ? expanded : "", kBlankChars);
        str_free(&expanded);
    }
    if (name.empty())
        name = GetFileBaseName(currentFile());
    for (char& c : name)
        c = ToUpperMap(c);

    CNetLevel* entry = GetNetLevel(level);
    entry->kind = kLevelKindSubckt;
    if (SetLevelScope(level, name.c_str(), instance) != kStatusOk)
        return kStatusAlreadyReported;
    // The levels of the name, this one among them: the name the level was given may differ from the
    // name read (a printed-circuit-board netlist's blanks), which is then looked up by itself.
    const std::vector<int32_t>* levelsOfName = NoteSubcktLevel(*this, level);
    if (entry->name != name)
        levelsOfName = nullptr;
    // Where this reading finds the definition, kept for the level once the reading ended.
    CLevelDefinition found;
    found.searchedFile = searchedFile;
    const CLevelDefinition* foundThrough = nullptr;   // the record of the level the place came from

    // A place already known: a definition nested in the enclosing one, or one an earlier instance
    // of the same subcircuit found from the same file.
    DefinitionSource source;
    bool known = false;
    if (outer >= 2 && enclosing) {
        for (const std::string& local : enclosing->rare.Get().localSubcircuits) {
            if (strcasecmp(local.c_str(), name.c_str()) != 0)
                continue;
            source.file = SourceFileName(enclosing->sourceFile);
            source.fileIndex = enclosing->sourceFile;
            source.position = enclosing->Definition().definitionStart;
            source.line = enclosing->Definition().subcktLine;
            source.text = enclosing->rare.Get().keptText;
            source.targetNesting = 2;
            found.nestingCount = enclosing->Definition().nestingCount + 1;
            known = true;
            break;
        }
    }
    if (!known && !(flags & kSubcktOwnTextOnly)) {
        // The nearest earlier instance: the calls of a hierarchy expand level after level, so an
        // instance of the same subcircuit is usually just before (every one found its definition
        // in the same place).
        const std::vector<int32_t>* named = levelsOfName ? levelsOfName : SubcktLevelsNamed(*this, name);
        for (size_t at = named ? named->size() : 0; at-- > 0;) {
            const int earlier = (*named)[at];
            if (earlier >= level || earlier < 2)
                continue;
            const CNetLevel* other = GetNetLevel(earlier);
            const CLevelDefinition* place = other ? other->definition : nullptr;
            if (!place || other->kind != kLevelKindSubckt || place->nestingCount > 1 ||
                other->runSection != entry->runSection || place->definitionStart < 0 ||
                place->searchedFile != searchedFile ||
                strcasecmp(other->name.c_str(), name.c_str()) != 0 || place->subcktLine <= 0)
                continue;
            foundThrough = place;
            source.fileIndex = other->sourceFile;
            source.position = place->definitionStart;
            source.line = place->subcktLine;
            source.text = other->rare.Get().keptText;
            if (!source.text && place->held) {
                source.held = &place->held;
            } else {
                source.file = SourceFileName(other->sourceFile);
            }
            known = true;
            break;
        }
    }
    entry = GetNetLevel(level);
    if (found.nestingCount == 0)
        found.nestingCount = 1;

    // A definition generated for the element itself (the macromodel of a level-3 op-amp).
    if (const char* generated = !known ? GeneratedDefinitionText(*instance) : nullptr) {
        try {
            source.text = std::make_shared<const std::string>(generated);
        } catch (const std::bad_alloc&) {
            return kStatusOutOfMemory;
        }
        source.file = enclosing ? SourceFileName(enclosing->sourceFile) : "";
        source.position = 0;
        source.line = 1;
        known = true;
    }
    if (!known && !(flags & kSubcktNoFileSearch)) {
        CSubcktSearch search;
        search.file = currentFile();
        search.level = outer;
        search.newLevel = level;
        search.report = true;
        int found = 1;
        if (flags & kSubcktOwnTextOnly) {
            if (FindSubcktInDocument(search.file.c_str(), name.c_str(), true, search.found, &found) >= 0)
                found = 0;
            else if (found == 0)
                found = 1;
        } else {
            found = FindSubcktInFile(search, name.c_str());
            if (found == 1)
                found = FindSubcktInInstanceFile(search, instance, name.c_str());
        }
        if (found != 0 && found != 1)
            return found == kStatusOutOfMemory ? found : kStatusAlreadyReported;
        if (found == 0) {
            source.file = search.found.file;
            source.position = search.found.position;
            source.line = search.found.line;
            if (search.found.textHeld) {
                try {
                    source.text = std::make_shared<const std::string>(search.found.text);
                } catch (const std::bad_alloc&) {
                    return kStatusOutOfMemory;
                }
            }
            known = true;
        }
    }
    if (!known) {
        ReportElementError(this, instance, kMsgCantFindSubckt, name.c_str());
        return kStatusAlreadyReported;
    }

    // Open the text at the definition's place as the only text source.
    ReadingScope scope(*this);
    includeStack.CloseAll();
    if (source.text) {
        includeStack.OpenText(*source.text, 0, 0, -1, kDialectNone).memOffset = source.position;
        try {
            entry->rare.Edit().keptText = source.text;
        } catch (const std::bad_alloc&) {
            return kStatusOutOfMemory;
        }
    } else if (CHeldSourceText held = source.held ? CHeldSourceText{(*source.held)->text, (*source.held)->spiceType}
                                                  : FindHeldSourceText(*this, source.file);
               held.text) {
        scope.heldText = std::move(held.text);
        scope.heldDialect = held.spiceType;
        includeStack.OpenText(*scope.heldText, 0, 0, -1, held.spiceType).Seek(source.position);
        const CHeldDefinition* earlier = source.held ? source.held->get() : nullptr;
        if (earlier && earlier->start == source.position && earlier->lines) {
            scope.keptLines = earlier->lines.get();
        } else {
            try {
                scope.ownLines = FindDefinitionLines(*this, scope.heldText.get(), source.position, source.targetNesting, name);
            } catch (const std::bad_alloc&) {
                return kStatusOutOfMemory;
            }
            scope.keptLines = scope.ownLines.get();
        }
    } else {
        if (PushIncludeFile(source.file.c_str()) != kStatusOk)
            return kStatusAlreadyReported;
        HoldSourceText(*this, source.file, *includeStack.Current());
        includeStack.Current()->Seek(source.position);
    }
    CTextFile* first = includeStack.Current();
    // The index a level already knew is not looked up again by name.
    first->sourceIndex = source.fileIndex >= 0 ? source.fileIndex : SourceFileIndex(source.file.c_str());
    first->lineNumber = source.line > 0 ? source.line - 1 : 0;
    entry->sourceFile = first->sourceIndex;

    // The definition's blocks are decided by this instance's parameters and the definitions above it;
    // kept lines hold none, and are taken without a reader.
    std::optional<CIfStack> blocks;
    if (!scope.keptLines) {
        blocks.emplace(1, this, 0, currentSection);
        blocks->level = level;
        blocks->definitionBlocks = CIfStack::CDefinitionBlocks::kOfOneDefinition;
    }
    int nesting = 0;
    int wantedDepth = 0;   // the nesting of the wanted definition's lines, 0 until it was found
    int subcktLineFile = -1;   // the source-file index of the wanted .SUBCKT line
    int subcktLineNumber = 0;
    bool subcktLineHeld = false;   // the .SUBCKT line stands in the held text opened first
    currentLevel = level;
    // A reading of a held text is kept for the next instance when nothing in it depends on the
    // instance or moves the reading elsewhere (checked line by line, and for .IF blocks at the end).
    scope.keepingLines = scope.heldText && !scope.keptLines;
    size_t replayed = 0;
    // A kept line is taken into this buffer when it fits (a definition's lines mostly do), else into
    // the owned line; line is the one being read.
    char shortLine[256];
    char* line = nullptr;
    try {
        while (scope.keptLines || PopIncludeAtEnd(includeStack.Current(), &includeStack)) {
            CTextFile* reading = includeStack.Current();
            const CDefinitionLine* replayedLine = nullptr;
            if (scope.keptLines) {
                // The kept line, the text source left where reading it would have left it.
                if (replayed >= scope.keptLines->lines.size())
                    break;
                const CDefinitionLine& kept = scope.keptLines->lines[replayed++];
                replayedLine = &kept;
                const size_t size = kept.text.size() + 1;
                if (size <= sizeof shortLine) {
                    line = shortLine;
                } else {
                    if ((!scope.line || scope.line == EmptyString || str_msize(scope.line) < size) &&
                        !str_presize(&scope.line, size))
                        return kStatusOutOfMemory;
                    line = scope.line;
                }
                std::memcpy(line, kept.text.c_str(), size);
                reading->Seek(kept.end);
                reading->statementLine = kept.statementLine;
                reading->statementPos = kept.statementPos;
                reading->lineNumber = kept.lineNumber;
                reading->lineNumber2 = kept.lineNumber2;
            } else {
                if (scope.keepingLines && (reading != first || (reading->ownedText1 && *reading->ownedText1)))
                    scope.keepingLines = false;
                const int rc = ReadSourceLine(reading, &scope.line, &*blocks);
                if (rc == kStatusEndOfInput)
                    continue;
                if (rc != kStatusOk)
                    return rc;
                line = scope.line;
                if (scope.keepingLines) {
                    try {
                        scope.readLines.lines.push_back({line ? line : "", reading->statementLine,
                                                         reading->statementPos, reading->lineNumber,
                                                         reading->lineNumber2, reading->Tell(),
                                                         CDefinitionLine::Kind::kOther, false, false, nullptr});
                    } catch (const std::bad_alloc&) {
                        return kStatusOutOfMemory;
                    }
                }
            }
            const char* text = line ? line : "";
            if (!replayedLine && IsEncryptedStartLine(text)) {
                scope.keepingLines = false;
                if (wantedDepth) {
                    entry = GetNetLevel(level);
                    entry->protectedMarks[0] = entry->protectedMarks[1] = 1;
                }
                if (const int encrypted = ReadEncryptedSection())
                    return encrypted;
                continue;
            }
            // A nested definition may stand in a file that the enclosing body includes.
            if (!wantedDepth && nesting > 0 && nesting == source.targetNesting - 1) {
                const bool include = IsIncludeLine(text);
                const bool section = IsLibraryLine(text) && IsLibrarySectionStatement(text);
                if (include || section) {
                    scope.keepingLines = false;
                    if (const int opened = include ? DotInclude(text) : DotLib(text))
                        return opened;
                    continue;
                }
            }
            if (replayedLine ? replayedLine->kind == CDefinitionLine::Kind::kSubckt : IsSubcktLine(text)) {
                ++nesting;
                if (wantedDepth && nesting == wantedDepth + 1) {
                    try {
                        GetNetLevel(level)->rare.Edit().localSubcircuits.push_back(SecondWord(text));
                    } catch (const std::bad_alloc&) {
                        return kStatusOutOfMemory;
                    }
                }
                if (!wantedDepth && nesting == source.targetNesting && SecondWordIs(text, name)) {
                    entry = GetNetLevel(level);
                    found.definitionStart = reading->statementPos;
                    found.subcktLine = reading->statementLine + 1;
                    entry->sourceFile = reading->sourceIndex;
                    subcktLineFile = reading->sourceIndex;
                    subcktLineNumber = found.subcktLine;
                    subcktLineHeld = reading == first && scope.heldText;
                    // Quoted default values are expressions, as on every other line read.
                    QuotesToBraces(line);
                    const CKeptTokens* words = replayedLine ? SharedWords(*this, *replayedLine) : nullptr;
                    if (const int tokenized = words && words->source == text ? subcktTokens.Restore(*words)
                                                                             : subcktTokens.Tokenize(text, kTokenWords))
                        return tokenized;
                    if (const int bound = BindSubcktHeader(instance, SourceFileName(subcktLineFile)))
                        return bound;
                    wantedDepth = nesting;
                }
                continue;
            }
            if (replayedLine ? replayedLine->kind == CDefinitionLine::Kind::kEnds : IsEndsLine(text)) {
                if (wantedDepth && nesting == wantedDepth) {
                    found.definitionEnd = reading->Tell() - 1;
                    wantedDepth = -1;   // done
                    break;
                }
                if (--nesting < 0) {
                    ReportStrayEnds(reading, text);
                    return kStatusAlreadyReported;
                }
                if (!wantedDepth && nesting == 0)
                    break;   // the text that was to hold the definition has ended
                continue;
            }
            if (wantedDepth && nesting == wantedDepth && *text) {
                // The words go with the line only while it is dispatched, also when a handler throws.
                struct WordsScope {
                    CThread& run;
                    ~WordsScope() { run.dispatchedWords = nullptr; }
                } words{*this};
                dispatchedWords = replayedLine ? SharedWords(*this, *replayedLine) : nullptr;
                // A kept element line goes to its letter's handler at once, as the dispatcher would
                // send it.
                const NetlistLineHandler handler =
                    replayedLine && replayedLine->plainElement ? ElementLineHandler(*line) : nullptr;
                if (const int dispatchStatus = handler ? handler(*this, line) : ProcessSpiceLine(line))
                    return dispatchStatus;
                // A line whose handler read on, or opened a text of its own, is not read alike twice.
                if (scope.keepingLines &&
                    (includeStack.Current() != first || first->Tell() != scope.readLines.lines.back().end))
                    scope.keepingLines = false;
            }
        }
    } catch (...) {
        char routine[300];
        const std::string part = instance->GetAttrValue(CirAttr(kAttrPart));
        const std::string file = instance->GetAttrValue(CirAttr(kAttrFile));
        std::snprintf(routine, sizeof routine, "%s(%s,%s)", "CThread::genspice_processsubckt", part.c_str(), file.c_str());
        VerboseLog("exception in %s", routine);
        throw;
    }

    if (wantedDepth > 0) {
        const std::string file = SourceFileName(subcktLineFile);
        if (unclosedDefinitionReported != file + ":" + std::to_string(subcktLineNumber))
            WaitDialog(this, 0, "MMNE", "File:", file.c_str(), "Line:", std::to_string(subcktLineNumber).c_str(),
                       static_cast<CCirObject*>(instance), kMsgMissingEnds, name.c_str());
        return kStatusAlreadyReported;
    }
    if (wantedDepth == 0) {
        ReportElementError(this, instance, kMsgCantFindSubckt, name.c_str());
        return kStatusAlreadyReported;
    }
    if (scope.keepingLines && !HasConditionalBlock(*scope.heldText, source.position, found.definitionEnd)) {
        PrepareKeptLines(scope.readLines);
        KeepDefinitionLines(*this, scope.heldText.get(), source.position, source.targetNesting, name,
                            std::move(scope.readLines));
        try {
            scope.ownLines = FindDefinitionLines(*this, scope.heldText.get(), source.position, source.targetNesting, name);
        } catch (const std::bad_alloc&) {
            scope.ownLines.reset();   // the next instance looks the lines up by name
        }
        scope.keptLines = scope.ownLines.get();
    }
    if (subcktLineHeld) {
        // What a later instance found through this level takes without a look-up: the record of the
        // level it was found through when the reading was the same, or of the definition kept last
        // (the calls of a nested definition, each found in its caller), else one of its own.
        // Lines taken from the earlier level's record are that record's, and it is then the same;
        // otherwise the lines are those looked up by name (or none).
        const auto readAlike = [&](const CHeldDefinition* earlier) {
            return earlier && earlier->text == scope.heldText && earlier->spiceType == scope.heldDialect &&
                   earlier->start == source.position && earlier->lines.get() == scope.keptLines;
        };
        const CLevelDefinition* last = levelTable.LastDefinition();
        if (source.held && readAlike(source.held->get())) {
            found.held = *source.held;
        } else if (last && readAlike(last->held.get())) {
            found.held = last->held;
        } else {
            try {
                found.held = std::make_shared<const CHeldDefinition>(
                    CHeldDefinition{scope.heldText, scope.heldDialect, source.position, scope.ownLines});
            } catch (const std::bad_alloc&) {
                found.held.reset();   // the next instance looks the file up by name
            }
        }
    }
    // The calls of a definition read alike share the record of the level they found it through, or
    // the one kept last (the calls of a nested definition follow one another).
    entry = GetNetLevel(level);
    if (foundThrough && *foundThrough == found) {
        entry->definition = foundThrough;
    } else if (const CLevelDefinition* last = levelTable.LastDefinition(); last && *last == found) {
        entry->definition = last;
    } else {
        try {
            entry->definition = levelTable.KeepDefinition(std::move(found), static_cast<size_t>(level));
        } catch (const std::bad_alloc&) {
            return kStatusOutOfMemory;
        }
    }
    if (libraryModelsFlag) {
        if (const int models = LoadLevelModels(level, nullptr, false))
            return models;
    }
    return CheckMacroRecursion(level);
}
