// The model lists of a run: per circuit section the .MODEL statements entered for it (from the
// circuit, include files and model libraries), and the library search list of the run. The run
// object (CThread, netlist/run_object.h) holds them and implements the lookups.
#pragma once
#include "models/library_index.h"
#include "models/model_record.h"

#include <memory>
#include <string>

class CThread;
#include <string_view>
#include <vector>

// The model lists of one section. A model's index in `models` is its model index: it stays valid
// until the lists are freed.
struct SectionModelLists {
    std::vector<std::unique_ptr<CModel>> models;
    // By model index: the run's complete model once resolved (owned by the run's lists by type).
    std::vector<CModel*> instances;

    void Free();
};

// One library the run searches: the name as written, its completed path and its index.
struct LibrarySearchEntry {
    std::string name;
    std::string path;
    std::shared_ptr<const CLibraryIndex> index;
    std::string namedBy;   // the path of the library that names it; empty for one the run named
};

// The libraries of a run in search order (the order they were named).
struct LibrarySearchList {
    std::vector<LibrarySearchEntry> entries;

    int Count() const { return static_cast<int>(entries.size()); }
    // The entry of a completed path, or null.
    const LibrarySearchEntry* Find(const std::string& path) const;
    void Free() { std::vector<LibrarySearchEntry>().swap(entries); }
};

// Where a library is named: the including file and the line, when known (for the messages).
struct CLibraryOrigin {
    std::string file;
    int line = 0;
};

// What a library lookup found (subcircuits and macros).
struct CLibraryHit {
    std::string path;        // the library file
    int sourceIndex = -1;    // its source-file index
    int64_t offset = 0;      // where the item's text begins in the file
    int line = 0;            // its first line
    std::string text;        // the item's text (library_index.h, ReadLibraryItemText)
};

// Query kinds of CThread::FindInLibraries.
enum : int {
    kLibraryFindModel = 1,       // a model of a type (or any type for -1), entered into the section
    kLibraryFindMacro = 14,      // a .MACRO statement (hit->text: the statement, case kept)
    kLibraryFindSubckt = 16,     // a subcircuit in any library
    kLibraryFindSubcktIn = 17,   // a subcircuit in the library (and what it names) given by hit->path
    kLibraryIsReached = 20,      // whether the library file named is among the run's libraries
    kLibraryAllDefinitions = 12,   // the .PARAM, .DEFINE and .FUNC statements of every library
    kLibraryLastDefinitions = 13,  // those of the library added last to the search list
};

// Where library definitions go: the define table installs it. It receives the statement (as the
// netlist reader delivers it), the section, the level and the statement's origin; 0 or a status
// (15055 after a reported failure). Without it definitions are not entered.
using LibraryDefinitionSink = int (*)(CThread* run, int section, int level, const char* statement,
                                      const CModelOrigin& origin);
void SetLibraryDefinitionSink(LibraryDefinitionSink sink);
LibraryDefinitionSink GetLibraryDefinitionSink();

// The parts of a .MODEL statement before its parameters.
struct ModelStatementHead {
    std::string name;         // upper case
    std::string keyword;      // the type keyword, upper case; empty for an AKO model without one
    std::string akoParent;    // upper case; empty without AKO
    size_t itemsStart = 0;    // where the parameter items begin
};

// Reads ".MODEL name keyword", ".MODEL name AKO:parent [keyword]" or ".MODEL name AKO: parent
// [keyword]"; false when the statement has no name or no keyword and no AKO part.
bool ReadModelStatementHead(std::string_view statement, ModelStatementHead& head);

// The polarity group of a model type: the bipolar types (NPN, PNP, LPNP and their level variants)
// share one group, the MOSFETs one, the JFETs one; every other type is its own base type.
int ModelTypeGroup(int type);

// The index of the model of that name among every model type of the section's lists, seen from the
// level (the level, the levels that enclose it, the circuit, the global level); -1 when none. The
// libraries are not searched.
int FindModelAnyType(CThread* run, int section, int level, const char* name);
