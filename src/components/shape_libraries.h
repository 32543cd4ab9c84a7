// Shape libraries: the two sets of library files the program keeps from start-up to exit (the
// shape set, extension "shp", and the title-block set, "tbk"), one loaded file with its shapes and
// group tree, the lookup of shapes by name, the passes that resolve included shapes and compute
// extents, and writing a file back.
//
// A library file is sectioned text: "[Main]" with FileType (the set's extension), Version (10.00,
// 10.01 or 11.00; written 11.00) and Count; then the group tree depth first, each group a "[group]"
// section with Name="...", its shapes as "[shapedef]" sections (components/shape_text.h), its
// child groups, and a "[group]" section with End="..."; last the shapes of the root group. A
// damaged shapedef section is reported with its file and line and left out; the rest loads.
#pragma once
#include "components/comp_lib_file.h"
#include "components/shape_def.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CShapeLibraries;

constexpr int kMsgShapeFileFault = 29850;    // "%EBad format in loading file '%s'.\nSection [%s], line %d: %s."
constexpr int kMsgMissingShape = 31497;      // a component's shape exists in no shape library
constexpr int kMsgShapeFileChanged = 31498;     // the file changed on the disk since it was read

// A damaged section of a library file: where it lies and why; the shape it held is left out.
struct CShapeFileFault {
    std::string path;
    std::string section;
    int line = 0;
    std::string reason;
};

class CShapeFile {
public:
    explicit CShapeFile(CShapeLibraries* set);

    CShapeLibraries* owner = nullptr;
    std::string path;
    std::string savedPath;
    bool writable = true;
    int64_t modTime = 0;
    uint32_t version = 0;
    int modified = 0;
    std::vector<std::unique_ptr<CShapeDef>> shapes;   // file order; pointers stay valid
    CCompGroup root;
    std::vector<CShapeDef*> nameIndex;
    bool indexed = false;
    int firstPosition[256];
    int aliasCache = -1;
    // The sections that were damaged at the last read.
    std::vector<CShapeFileFault> faults;

    // Opens the file at the path (only the text form is read). 0 or the failure's status; with
    // report the failure is shown with the file's name, and each damaged section with its line.
    int Open(const std::string& fromPath, bool report);
    int ReadText(const std::string& fromPath, bool report);
    // Reads the text (as a file's bytes) into this file; 0, 5355, 14051 or 15055 after the fault.
    int ReadTextBytes(const std::string& text, bool report);
    // The library's text in the writer's form of the version.
    std::string Text(uint32_t writeVersion) const;
    // Writes the file in the text form (a read-only file is left alone: 0); 0 or the status.
    int WriteText(uint32_t writeVersion);
    CShapeDef* FindShape(const char* name) const;
    void BuildIndex(int count, bool byStricmp);
    void FreeIndex();
    void ResolveReferences();
    void FinishShapes();
    std::string UniqueShapeName(const std::string& base) const;
    CShapeDef* AppendShape();
    void Clear();
};

class CShapeLibraries {
public:
    explicit CShapeLibraries(const char* ext);

    bool isShapeSet = false;
    std::string extension;
    int filterId = 0;
    std::vector<std::unique_ptr<CShapeFile>> files;

    int Count() const { return static_cast<int>(files.size()); }
    // Loads every listed file, dropping those that fail (reported); with none left, the standard
    // file. Then resolves and finishes every file. 0, or 15055 when even the standard file failed.
    int LoadAll();
    int LoadFile(int index);
    int FindOrAdd(const std::string& filePath);
    int FindFile(const std::string& filePath) const;
    void RemoveFile(int index);
    void FreeAll();
    // The shape of the name: "AUTOMACRO" and the placeholder's name first, then each file in order
    // (skipping one); null when none has it.
    CShapeDef* FindShape(const char* name, const CShapeFile* skip = nullptr) const;
    void ResolveAll();
    void ClearMarks();
    void FreeAliasTexts();
    // "Warning a Component '%s' uses shape '%s' which does not exist." for each component
    // definition of the loaded component libraries whose shape this set lacks, up to limit.
    int MissingShapeWarnings(std::vector<std::string>* warnings, int limit) const;
    // The standard library of the set: the root folder's own, else the first library folder's.
    std::string StandardFilePath() const;
    // The standard libraries that exist, in that order.
    std::vector<std::string> StandardFileCandidates() const;
    // The file that holds the shape, and its index.
    CShapeFile* FindShapeFile(const CShapeDef* shape, int* index = nullptr) const;
};

// The two program-wide sets.
CShapeLibraries& ShapeLibrarySet();
CShapeLibraries& TitleBlockLibrarySet();
// The shape that stands in for a missing one: a Rectangle 0,0 to 20,20 named "Shape not Found".
const CShapeDef* PlaceholderShape();
// The automatic macro shape (drawn as the macro's own box by the schematic painter).
const CShapeDef* AutoMacroShape();
void InitPlaceholderShape();

// Start-up: each set gets its standard library and loads it (once per program; a later call loads
// again only after ResetShapeLibraries). 0, or the first set's failure (already shown).
int LoadShapeLibraries();
// Frees both sets; the next LoadShapeLibraries loads again (tests and shutdown).
void ResetShapeLibraries();
// The paths the sets load instead of their standard files (tests); empty: the standard file.
void SetShapeLibraryPaths(std::vector<std::string> shapePaths, std::vector<std::string> titleBlockPaths);

// The shape a component definition draws with: its shape name found in the shape set, the
// automatic macro shape, or the placeholder (with *missing set) when the set has none.
const CShapeDef* ShapeOfComponent(const CCompDef* definition, bool* missing = nullptr);
// The same for a placed component that shows one of the definition's shape aliases (alias: its
// index, -1 the definition's own shape); an alias whose shape no library holds draws the own shape.
const CShapeDef* ShapeOfComponent(const CCompDef* definition, int alias, bool* missing);

// ---- shape groups ----
// The shape groups of the program: "Main" (the definitions' own shapes) followed by the name of
// every group of every loaded shape library, depth first in library order, each name once without
// regard to case.
std::vector<std::string> ShapeGroupNames();
// A priority list brought in line with the program's groups: names no longer known are dropped,
// groups it lacks are appended, the order of the kept names stays.
void SyncShapeGroupList(std::vector<std::string>& list);
// The alias a component of the definition shows: with its SHAPEGROUP value (empty: none) that group
// is tried first, then the priority list in order; "Main" ends the search with the own shape (-1),
// as does a list that names no alias group of the definition.
int ChooseShapeAlias(const CCompDef& definition, const std::string& shapeGroup,
                     const std::vector<std::string>& priority);
// Once per shape name for the program's life: the warning that a component's shape is missing.
// True when it was shown now.
bool ReportMissingShapeOnce(const std::string& componentName, const std::string& shapeName);
void ForgetReportedMissingShapes();

// ---- shapes carried by circuit files ----
// The set's import file ("import." and the set's extension in the root folder): the loaded one, or
// the file on the disk added and read, or a new empty record (not written). Its index; -1 when the
// set cannot hold another file.
int OpenImportFile(CShapeLibraries& set);
// The set's shape of the shape's name when it has one; otherwise a copy of the shape appended to
// the set's import file (its included shapes resolved, its extent computed). Null for a shape
// without a name or when no import file can be had. *added says which.
CShapeDef* AddShapeToImportFile(CShapeLibraries& set, const CShapeDef& shape, bool* added = nullptr);
// A shape read from a text before 10.00 placed its included shapes by the corner of the turned
// included shape; this gives them the place of their own origin, as later texts keep it.
void ConvertOldRootPlacement(CShapeDef& shape);
