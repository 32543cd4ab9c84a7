#include "netlist/section_definitions.h"

#include "netlist/search_paths.h"
#include "support/cir_object.h"
#include "circuit/circuit_doc.h"
#include "netlist/define_table.h"
#include "netlist/grid_text_statements.h"
#include "netlist/netlist_keywords.h"
#include "netlist/run_object.h"
#include "support/source_files.h"
#include "support/message_text.h"
#include "support/char_class.h"
#include "support/allocation.h"
#include "support/owned_string.h"
#include "support/status_codes.h"
#include "support/switch_scope.h"
#include "run/value_eval.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace {

// Options of the substitution of a symbol's value before it is evaluated.
constexpr uint32_t kValueSubstituteOptions = 0x12;

} // namespace

void ClearParameterRecord(CParameterRecord& record)
{
    record = CParameterRecord{};
}

void FreeParameterRecord(CParameterRecord& record)
{
    // Swapping with empty containers gives their memory back, which clear() alone does not.
    CParameterRecord empty;
    std::swap(record, empty);
}

char* GetPartNameUpper(char* buffer, int size, const CCirObject* element)
{
    const std::string part = element ? element->GetAttrValue(CirAttr(kAttrPart)) : std::string();
    char* text = nullptr;
    if (buffer && size > 0 && part.size() < static_cast<size_t>(size)) {
        text = buffer;
    } else if (part.empty()) {
        return EmptyString;
    } else {
        text = static_cast<char*>(MyMalloc(part.size() + 1));
        if (!text)
            return nullptr;
    }
    for (size_t i = 0; i < part.size(); ++i)
        text[i] = ToUpperMap(part[i]);
    text[part.size()] = 0;
    return text;
}

void FreeStringUnless(char** text, const char* keep)
{
    if (text && *text != keep)
        str_free(text);
}

// ---- the run object ----

void CThread::ClearDefinitions(int section)
{
    const int sectionCount = static_cast<int>(std::max(defineTables.size(), arrayItems.size()));
    for (int i = 0; i < sectionCount; ++i) {
        if (section != -1 && i != section)
            continue;
        if (CDefineTable* table = GetDefineTable(i))
            table->Clear();
        ClearArrays(i);
    }
    ClearModelLists(section);
    // The statements the dot commands kept were read with these definitions.
    FreeDotCommandData();
    FreeLevels();
    librarySearch.Free();
    // Loaded library definitions went with the tables; every section loads them again on demand.
    for (CDefineTable& table : defineTables) {
        table.libraryDefinitionsLoaded = 0;
        table.circuitDefinitionsLoaded = 0;
    }
    ClearCircuitSearchPaths();
}

void CThread::EvaluateDefineValues()
{
    CDefineTable* table = RunDefineTable();
    if (!table)
        return;
    const bool fromSaved = Context().analysisRunning && !Context().monteCarloSetup;
    // The numbers are kept for display and stepping; a value that cannot be expanded was reported
    // when the definitions were read, and is not reported once more for each symbol that uses it.
    CSwitchScope quiet(messagesSuppressed, 1);
    for (int level = 0; level < table->LevelCount(); ++level) {
        std::vector<CDefineEntry>* found = table->Level(level);
        if (!found)
            continue;
        std::vector<CDefineEntry>& symbols = *found;
        if (fromSaved) {
            // The analysis fixed the numbers of its cases before it ran: take them over by name.
            std::vector<CDefineEntry>* saved = savedDefineTable.Level(level);
            if (!saved)
                continue;
            for (CDefineEntry& symbol : symbols)
                if (const int kept = savedDefineTable.FindSymbolAtLevel(level, symbol.name.c_str()); kept >= 0)
                    symbol.numericValue = (*saved)[static_cast<size_t>(kept)].numericValue;
            continue;
        }
        for (CDefineEntry& symbol : symbols) {
            // A recursive symbol has no value; reading the definitions reported it already.
            if (symbol.HasParameters() || symbol.recursive)
                continue;
            char* substituted = nullptr;
            const int status = table->Substitute(&substituted, level, symbol.value.c_str(), 0, kValueSubstituteOptions);
            if (status == kStatusOk && substituted) {
                char* message = nullptr;
                symbol.numericValue = EvalValueErr(substituted, &message, this, false);
                str_free(&message);
            }
            str_free(&substituted);
        }
    }
}

int CThread::AddTiePair(int first, int second)
{
    if (first >= 0 && second >= 0 && first == second)
        return kStatusOk;
    if (first < 0 && second >= 0)
        std::swap(first, second);
    try {
        tiePairs.push_back(CTiePair{first, second});
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}

void CThread::FreeTiePairs()
{
    tiePairs.clear();
    tiePairs.shrink_to_fit();
}

// ---- re-reading the definitions of a section ----


namespace {

CircuitTextReader circuitTextReader = nullptr;

// The library definition sink: enters one statement into the section's table. A section without
// table takes nothing (tables are never made here: the substitution that asked for the definitions
// may be running on one of them).
int EnterLibraryDefinition(CThread* run, int section, int level, const char* statement, const CModelOrigin& origin)
{
    CDefineTable* table = run ? run->GetDefineTable(section) : nullptr;
    if (!table || !statement)
        return kStatusOk;
    if (!table->ReserveLevels(std::max(level, run->highestLevel)))
        return kStatusOutOfMemory;
    CSourceOrigin at;
    at.Set(2, level, origin.line, 0, origin.sourceIndex);
    // The statement readers work on the run section's table: the target section is made current.
    const int savedSection = run->currentSection;
    run->currentSection = section;
    const int status = run->AddDefinitionStatement(statement, at);
    run->currentSection = savedSection;
    return status;
}

// The libraries the search list gained since it had count entries: only the last one is let go, as
// the definitions of a document or macro file are wanted once, not its libraries for model lookups.
void DropLastLibrary(LibrarySearchList& list, int count)
{
    if (list.Count() > count)
        list.entries.pop_back();
}

} // namespace

void SetCircuitTextReader(CircuitTextReader reader)
{
    circuitTextReader = reader;
}

bool CircuitTextReaderInstalled()
{
    return circuitTextReader != nullptr;
}

void InstallLibraryDefinitionSink()
{
    SetLibraryDefinitionSink(EnterLibraryDefinition);
}

int CThread::UpdateDefinitions(int section, bool withText, bool force)
{
    errorText.clear();
    generationStatus = 0;
    if (spiceDialect == kDialectNone)
        return kStatusOk;
    InstallLibraryDefinitionSink();
    updatingDefinitions = 1;
    int status = kStatusOk;
    if (!Context().analysisRunning || force) {
        // Every section gets its table before anything is read: tables never move while reading.
        if (defineTables.size() < Circuit().sections.size())
            defineTables.resize(Circuit().sections.size(), CDefineTable(circuitDocument));
        for (int i = 0; i < Circuit().SectionCount(); ++i) {
            if (section != -1 && i != section)
                continue;
            {
                CSwitchScope update(definitionsUpdate, 1);
                CSwitchScope quiet(messagesSuppressed, 1);
                CSwitchScope silent(quietReading, 1);
                CSwitchScope text(readWithText, withText ? 1 : 0);
                currentSection = i;
                runSection = i;
                ClearDefinitions(i);
                const bool textDocument = withText && documentKind == kDocText;
                if (textDocument)
                    status = ResetTextReader();
                if (status == kStatusOk && circuitTextReader)
                    status = circuitTextReader(this, 0x40);
                if (textDocument) {
                    readingDefinitionsFromText = 1;
                    if (status == kStatusOk)
                        status = genspice_processfile();
                    readingDefinitionsFromText = 0;
                }
            }
            generationStatus = status;
            if (status != kStatusOk) {
                if (errorText.empty()) {
                    LoadMessageText(errorText, status, nullptr, 0);
                    StripMessagePrefix(errorText.data(), nullptr);
                    errorText.resize(std::strlen(errorText.c_str()));
                }
                ClearDefinitions(i);
                break;
            }
        }
    }
    const int runSectionNow = section == -1 ? Circuit().FindMainSection() : section;
    currentSection = std::max(runSectionNow, 0);
    runSection = runSectionNow;
    updatingDefinitions = 0;
    return status;
}

int CThread::LoadLibraryDefinitions(int level)
{
    if (highestLevel < 0)
        return kStatusOk;
    InstallLibraryDefinitionSink();
    int status = kStatusOk;
    CDefineTable* table = RunDefineTable();
    if (table && !table->libraryDefinitionsLoaded) {
        FindInLibraries("", kLibraryAllDefinitions, 0, currentSection, nullptr, &status);
        for (int i = 0; i <= std::min(1, highestLevel); ++i)
            levelTable[static_cast<size_t>(i)].librariesDone = 1;
        table->libraryDefinitionsLoaded = 1;
    }

    // A macro section of the circuit is worked on outside a generation: the circuit's own definitions
    // (its file read as a library, and its .PARAM grid texts) are wanted too.
    CDefineTable* ownTable = RunDefineTable();
    if (highestLevel == 1 && !Context().analysisRunning && currentSection != Circuit().FindMainSection() && circuitDocument &&
        !circuitDocument->path.empty() && ownTable && !ownTable->circuitDefinitionsLoaded) {
        ownTable->circuitDefinitionsLoaded = 1;
        const int count = librarySearch.Count();
        status = FindLibrary(circuitDocument->path.c_str());
        if (status == kStatusOk && librarySearch.Count() > count) {
            for (int i = 0; i < static_cast<int>(defineTables.size()); ++i) {
                CDefineTable& sectionTable = defineTables[static_cast<size_t>(i)];
                if (sectionTable.libraryDefinitionsLoaded)
                    continue;
                int ignored = kStatusOk;
                FindInLibraries("", kLibraryLastDefinitions, 1, i, nullptr, &ignored);
                sectionTable.libraryDefinitionsLoaded = 1;
            }
            for (CLinkNode* node = Circuit().gridTextList.head; node; node = node->next) {
                const CCirText* text = GridTextOfNode(node);
                if (!text || !IsTextOnSchematicPage(*this, *text, currentSection))
                    continue;
                for (const std::string& piece : GridTextStatements(text->text)) {
                    const char* statement = piece.c_str();
                    if (!IsKeyword(statement, kKwParam))
                        continue;
                    CSourceOrigin at;
                    // A grid text, not an element.
                    at.Set(2, text->level, 0, 0, text->sourceIndex);
                    if (RunDefineTable())
                        AddDefinitionStatement(statement, at);
                }
            }
        }
        DropLastLibrary(librarySearch, count);
    }

    CNetLevel* macro = GetNetLevel(level);
    if (status == kStatusOk && macro && macro->kind == kLevelKindMacro && !macro->librariesDone) {
        // Once per level, found or not: a missing macro file is reported once, not for every name.
        macro->librariesDone = 1;
        const int count = librarySearch.Count();
        const std::string file = SourceFileName(macro->sourceFile);
        const int runSectionOfLevel = macro->runSection;
        if (!file.empty() && FindLibrary(file.c_str()) == kStatusOk && librarySearch.Count() > count) {
            int ignored = kStatusOk;
            FindInLibraries("", kLibraryLastDefinitions, level, runSectionOfLevel, nullptr, &ignored);
        }
        DropLastLibrary(librarySearch, count);
    }
    return status;
}

