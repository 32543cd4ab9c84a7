// A component library file (".cmp"): the definitions of one library with the tree of groups that
// sorts them, in the sectioned key=value text form of format version 10.00:
//
//   [Main]      FileType=CMP, Version=10.00, Program=Ondrix, Count=<definitions>
//   [group]     Name="<group>"   opens a child of the current group (ids 1, 2 ... in file order)
//   [compdef]   one definition (keys below), belonging to the current group
//   [group]     End="<group>"    closes the current group
//   [compdef]   ... the definitions of the root group (id -1) come last
//
// Keys of a compdef, in the order the writer puts them: Name, Definition (the kind's display name),
// Shape, ShapeAlias="group","shape" per alias, Mask, Used, Data1, Data2 (when not 0), memo, Link
// (when not empty), Label Offset=a,b,c,d, PinCnt, Pin=<pin> per pin, AutoRect (automatic macro
// shape only), Cost, Power (when not 0). A pin is "name" (for Macro and Subckt pins with an
// alternate name ,"alternate"; for kinds with their own pin names ,letter) then ,x,y and, unless
// both are 0, ,x2,y2. Every line ends in CR LF (LF alone is read too), sections are separated by an
// empty line; a file in the writer's form is written back byte for byte.
//
// The binary forms of versions 15 to 9.00 are read (comp_lib_binary.cpp); the oldest ones, 13 and
// 14 (".ox5" files, whose shapes are numbers in a shape file of their own), are refused with a
// message that names the file. Libraries are always written in the text form.
#pragma once
#include "components/comp_def.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

constexpr uint32_t kCompLibVersion = 0xA0000;   // "10.00"
constexpr int kMaxGroupDepth = 12;

// Statuses of the library files (message ids).
constexpr int kStatusNotRecognized = 5355;       // "%EThis File is not a recognizable format."
constexpr int kMsgCantReadVersion = 14051;       // "%ECan't read the version of %s."
constexpr int kMsgLibraryReadOnly = 31400;       // a library that may not be written was not saved
constexpr int kMsgLibraryChangedOnDisk = 31401;  // the file changed on the disk since it was read
constexpr int kMsgBinaryCompLibrary = 31405;         // a version 13 or 14 binary library (".ox5")
constexpr int kMsgDamagedBinaryLibrary = 31440;      // a binary library cut short or damaged

struct CCompGroup {
    std::string name;
    int id = -1;
    CCompGroup* parent = nullptr;
    std::vector<std::unique_ptr<CCompGroup>> children;

    int Depth() const;
    // This group or the first below it with the id (depth first); null when none.
    CCompGroup* FindById(int wanted);
    // The first group below this one with the name (any case, depth first); null when none.
    CCompGroup* FindByName(const std::string& wanted);
    // A new last child; null when this group lies 12 or more levels deep.
    CCompGroup* AddChild(const std::string& childName, int childId);
    // The group of that path of names (separated by line feeds) below this one, made when missing.
    CCompGroup* FindOrAddPath(const std::string& path);
    // The highest id in this group and below.
    int HighestId() const;
};

// The order of definition names (any case): of the name index, its searches and name-sorted lists.
bool CompNameBefore(const std::string& a, const char* b);

class CCompLibFile {
public:
    CCompLibFile();

    std::string path;
    bool writable = true;
    int64_t modTime = 0;          // the file's time at the last read or write; 0 unknown
    bool unreadable = false;      // its file was there but could not be read: the record is empty
    uint32_t version = kCompLibVersion;
    std::list<CCompDef> definitions;   // a list: pointers to definitions stay valid
    CCompGroup root;

    // The definitions sorted by name (any case), and per upper-cased first character the first
    // position with it (-1 none). Empty until built; rebuilt after definitions change.
    std::vector<const CCompDef*> nameIndex;
    bool indexed = false;
    int firstChar[256];

    // Frees definitions, groups and the index; the root becomes "Component", id -1.
    void Clear();
    CCompDef& AppendDefinition();
    void RebuildIndex();
    void DropIndex();
    // The definition of that name: by the index, then a walk for exactly the same case, then a walk
    // ignoring case; the excepted definition and (with skipShort) kind 14 are passed over. With
    // indexOnly the walks are not made.
    const CCompDef* FindCompDef(const char* name, const CCompDef* except, bool skipShort, bool indexOnly) const;
};

// A fault of a library: for a text, its section, the line (from 1) and the reason; for a binary
// library, the byte offset where it lies (-1 for a text) and, in line, the number of the definition
// (from 1) being read. An empty reason when none.
struct CCompLibFault {
    std::string section;
    int line = 0;
    std::string reason;
    long offset = -1;
};

// Reads the library at path into the file (replacing what it held; the path, the writable flag and
// the file's time are stored), in the text or the binary form. 0; the open status of a file that
// cannot be read; 5355 when the file is no component library; 14051 for another version; 31405 for
// a version 13 or 14 binary library; 15009 with the fault filled for a malformed line; 15007 or
// 15009 with the fault's offset for a binary library that is cut short or damaged.
int ReadComponentFile(CCompLibFile& file, const std::string& fromPath, CCompLibFault* fault);

// True when the bytes begin with the binary header of a component library.
bool IsBinaryComponentLibrary(const std::string& bytes);
// Reads a binary library of version 15 to 9.00 (the bytes of a file that IsBinaryComponentLibrary
// accepts) into the file, which must be empty. 0; 14051 for another version; 15007 (cut short) or
// 15009 (damaged) with the fault's offset, definition and reason: the definitions before the fault
// are kept. A definition of a kind row outside the table is left out.
int ReadComponentBinaryBytes(CCompLibFile& file, const std::string& bytes, CCompLibFault* fault);
// Version 8.00 files named the animated switches by their older names: "Animated DPST Switch" is
// the SPDT switch, "Animated DPDT Switch" the DPST one.
std::string FixVersion8SwitchName(const std::string& name);

// The library's text in the writer's form.
std::string ComponentLibraryText(const CCompLibFile& file);
// One compdef section's key lines (each ending in CR LF), as libraries and circuit files write it.
// With usedAliasesOnly only the aliases marked used are written.
std::string CompDefSectionText(const CCompDef& definition, bool usedAliasesOnly);
// Reads one compdef section's key lines (without their line ends) into the definition. 0, or 15009
// with the fault's line (counted from the section's first key line, from 1; 0 for the section as a
// whole, a definition without a name) and reason.
int ReadCompDefLines(CCompDef& definition, const std::vector<std::string>& lines, CCompLibFault* fault);

// Writes the library to its path. A library that may not be written, or whose file changed on the
// disk since it was read or written, is not written: 31400 or 31401, the file and the definitions
// stay as they are. The text goes to a new file beside the library that replaces it once it is
// complete (the previous file is kept as path + ".bak"). 0, or the write's status.
int SaveComponentFile(CCompLibFile& file);
// Writes a library file through a new file beside it, keeping the file written before as backup
// (overwritten), so that a failed write leaves the file as it was. 0, or the failure's status.
int ReplaceLibraryFile(const std::string& path, const std::string& text, const std::string& backup);
