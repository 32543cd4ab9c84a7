// The index of a model library: where its models, subcircuits, macros, definitions and the
// libraries it names (.LIB, .INC) stand in the file, so that a lookup reads only the statement it
// needs. Indexes are kept in memory for the program's life (until ClearLibraryIndexCache) and in an
// index file of the index folder (library_path.h), binary with the tag "INX", version 10.00, which
// records the library's path, size and modification time; an index file that does not match its
// library, or whose items do not stand where the library has them (a damaged file), is rebuilt.
//
// Library text: '*' lines are comments, ';' starts a comment, a line that begins with '+' continues
// the statement before it. Only statements outside .SUBCKT ... .ENDS blocks are indexed; a
// subcircuit is one item from its .SUBCKT line to its .ENDS line.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

enum class LibraryItemKind : int32_t {
    kModel = 1,       // .MODEL
    kSubckt = 2,      // .SUBCKT ... .ENDS
    kMacro = 3,       // .MACRO
    kDefinition = 4,  // .PARAM, .DEFINE, .FUNC
    kLibrary = 5,     // .LIB or .INC naming another library file
};

struct CLibraryItem {
    LibraryItemKind kind = LibraryItemKind::kModel;
    // Upper-cased name of the model, subcircuit, macro; the file name as written for kLibrary;
    // the keyword (".PARAM" ...) for a definition.
    std::string name;
    // Models: the type keyword upper-cased, or "AKO:" and the parent's name for an AKO model.
    // Definitions: the names they define, upper-cased, separated by blanks.
    std::string keyword;
    int64_t offset = 0;   // byte offset of the statement's first line
    int64_t length = 0;   // bytes up to the end of its last line (the .ENDS line of a subcircuit)
    int32_t line = 0;     // line number of its first line (1 = first)
};

struct CLibraryIndex {
    std::string path;
    int64_t size = 0;
    int64_t modified = 0;  // modification time, nanoseconds of the file clock
    std::vector<CLibraryItem> items;
};

// The items of a library text in file order.
std::vector<CLibraryItem> ScanLibraryText(std::string_view text);

// The index of the library at path (a completed path of a regular file): from memory, from its
// index file when that matches the file, else by reading the library (the index file is then
// written; a failure to write it only costs the next run a new scan). Returns 0; 15022 when the file
// is gone; 15023 when it is not a regular file; kStatusProtectedFile for a protected text that does
// not decode (a protected text that does is indexed by its plain text and never written to an index
// file);
// kMsgBinaryLibrary for a binary model library; 15007 when it cannot be read; 15002.
int LoadLibraryIndex(const std::string& path, std::shared_ptr<const CLibraryIndex>& out);

// The index file that belongs to a library path.
std::string LibraryIndexPath(const std::string& libraryPath);

// Forgets every index held in memory (index files stay).
void ClearLibraryIndexCache();

// The text of an item: for a model or definition its logical line as the netlist reader delivers
// it (ReadSpiceLine: continuation lines joined, comments blanked, upper case); for a macro its
// statement joined into one line (JoinStatementLines) with its case kept, as its definition names a
// file; for a subcircuit its lines as written. Returns 0, 15002, or 15007 when the bytes cannot be read.
int ReadLibraryItemText(const std::string& path, const CLibraryItem& item, std::string& text);

// A statement of several physical lines as one line: comment lines and ';' comments dropped, the '+'
// of continuation lines replaced by a blank, line ends removed.
std::string JoinStatementLines(std::string_view text);
