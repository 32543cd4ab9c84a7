// The schematic circuit file (".cir"): a sectioned key=value text whose first section is "Main".
// One reader and writer, CCirFile, serves both directions; every section kind has one handler.
//
// What is read into the circuit: the Main section (file type, version), one "Comp", "Wire", "Bus"
// or "Object" section per object with the "Attr" sections of its attributes, one "Grid Text" or
// "Flag" section per text, and the "Section", "Page" and "Text Area" sections; once the circuit is
// read, each bus gets its lines from its LABEL attribute (circuit/bus_lines.h), and a bus without
// lines makes the file unreadable, as does a bus value that is no whole number. Of each section the
// reader interprets the keys netlisting and the file's structure need and carries every other key
// line as read (CKeptKey): it is written back right after the interpreted key it followed, so a
// file whose keys stand in the writer's order is written back byte for byte. The "Warning" blocks
// and "Slider" sections are read into the document (circuit/warning_section.h,
// circuit/slider_section.h) and written from it. The sections of every other row of the section
// table (definitions, settings, analysis limits, windows ...) are carried whole (CKeptSection) and
// written back unchanged at the place of their kind in the writer's order.
// A header that names no row is skipped with its lines.
// A grid text given as empty reads as "<Blank Text>"; the texts of files before 11.00 stand on the
// grid. A graphic object of a file before 9.00 with the border colour "None" gets the dark blue
// border it was drawn with when its kind takes no fill (line, arc, measures, curly brackets) or
// when it has no fill colour either and is no text or picture.
//
// Saving writes a temporary file in the same folder that replaces the file by a rename once it is
// completely written; only then does the previous file become the backup (x.cir to x.bak_cir,
// replacing the older backup). Every failure of the write leaves the previous file and its backup
// as they were and the document marked changed.
#pragma once
#include "support/function_ref.h"
#include "support/section_file.h"

#include <cstdint>
#include <string>
#include <vector>

class CCTDoc;
class CThread;
class CCirRecord;
class CCirText;
struct CLimitRow;
struct CKeptSection;

constexpr uint32_t kCircuitFileVersion = 0xB0001;   // "11.01", the version this program writes
constexpr uint32_t kOldestKeywordVersion = 0x50014; // "5.20", the first version in keyword sections
constexpr int kStatusNotSchematicCircuit = 15021;   // not a schematic circuit file; never shown
constexpr int kStatusComponentsMissing = 15080;     // "%EComponent(s) not found.\n%s"
constexpr int kMsgIllegalCoordinates = 15026;       // "%WCircuit '%s' contains illegal coordinates."
constexpr int kMsgCircuitFileFault = 29850;         // 15009's text with the section, line and reason
constexpr int kMsgCircuitFileBadValue = 29852;     // a key whose value does not read: its default is used
constexpr int kMsgNotAMacroCircuit = 29851;         // a macro file that holds no schematic circuit
constexpr int kMsgNewerCircuitFile = 13512;         // a file of a major version above this program's

// Read flags.
constexpr int kReadPositionsAsGiven = 0x2;   // no range check of positions and orientations
constexpr int kReadNoDefaultAttrs = 0x8;     // a component keeps the attributes its file gives, no more
constexpr int kReadAsMacro = 0x20;           // a macro's content: a release IV file is refused
constexpr int kReadQuiet = 0x80;             // no message: the result is the status itself
constexpr int kReadPrivateCopy = 0x2000;     // a look into the file: no password is asked for a protected one
constexpr int kReadKeepMacroCalls = 0x8000;   // macro calls of older files stay as read

class CCirFile : public CSectionFile {
public:
    CCirFile() = default;
    ~CCirFile() override = default;

    // Called after each section is written; a test double records a stream failure here.
    virtual void SectionWritten(const char* name);

    // ---- reading ----
    CCTDoc* document = nullptr;
    CThread* run = nullptr;
    std::string path;
    int readFlags = 0;
    CCirRecord* currentObject = nullptr;   // the object an "Attr" section applies to
    bool repaired = false;                 // a position or orientation was out of range
    int objectSections = 0;                // "Comp", "Wire", "Bus" and "Object" sections read
    int textSections = 0;                  // "Grid Text" and "Flag" sections read
    int declaredObjects = -1;              // the Main section's counts; -1 not given
    int declaredTexts = -1;
    std::string missingList;               // "'name', 'name'" of definitions found nowhere
    std::vector<int> namelessComps;        // where "Comp" sections without a usable "Name" begin
    // The first fault of the content: its reason (empty while there is none) and the section.
    std::string faultText;
    std::string faultSection;
    int faultOffset = 0;                   // the end of the line the fault lies on
    int keyLineEnd = 0;                    // the end of the key line read last

    // Records a fault of the content on the line that ends at the offset (-1: the key line read
    // last) and returns 15009.
    int Fault(const std::string& reason, int offset = -1);
    // The header's name without its brackets.
    std::string HeaderName() const;
    // The next byte of the file as it stands (raw text of a length given by a key); EOF at the end.
    int RawByte();
};

// Reads the schematic circuit file into the document (kind 1), which must be new: its circuit, its
// sections and pages and the sections carried. Each component gets the default attributes of its
// kind before those of the file (unless kReadNoDefaultAttrs), and the sections' part-name counters
// count the part names read. 0; 15021 (nothing shown) when the file does not begin
// with a "Main" section; otherwise, after a message naming the file (and, for a fault of the content,
// the section, the line and the reason), 15055; with kReadQuiet the status itself without a message.
int ReadCircuitFile(CCTDoc& doc, const std::string& path, int flags);

// Writes the document's circuit at the current version. The text goes to a temporary file that
// replaces the file only when it is complete; the previous file then becomes the backup. The
// document is marked unchanged only when the path is its own and the file was replaced. 0, or 15055
// after a message naming the file and the reason (a backup that cannot be made once the file is
// saved names the backup). A file object may be given (tests); a new one is used otherwise.
int WriteCircuitFile(CCTDoc& doc, const std::string& path, CCirFile* file = nullptr);
// The same at an older version of the keyword-section files (5.20 to 11.00): what that version does
// not have is left out, and what it holds in another form is written in that form (positions in
// grid units before 11.00, texts on one line before 10.01, attribute values with "ONV" before
// 10.00, the resistance, inductance and capacitance as "VALUE" before 9.00, the operating-point
// switches in the old run-option word "OPT" before 9.00, one text page of the run section before
// 8.00, the call of a macro in its VALUE before 7.00 ...). Carried sections go into the file only
// when the version has their kind, and the analysis settings only for the analyses it knows. The
// document's changed mark stays as it is.
int WriteCircuitFile(CCTDoc& doc, const std::string& path, uint32_t version,
                     CCirFile* file = nullptr);

// Says that a key of a carried section read from the document's file has a value that does not
// read ("Bad value in loading file ...": the section, the line of the file, what): its default is
// used. line: the key's index among the section's lines.
void ReportBadKeptValue(const CCTDoc& doc, const CKeptSection& section, size_t line, const std::string& what);

// A document read from a protected file writes its saved file in protected form again, under the
// password it was opened with: the plain file at the path is replaced by its protected form. 0 (also
// for an ordinary document), or 15055 after a message naming the file (the plain file is removed).
int ProtectSavedFile(const CCTDoc& doc, const std::string& path);

// Saves a file through the file object: it is opened on the path in the mode (a temporary file in
// the same folder), write writes the text, and the closed file replaces the one of the path only
// when all of it was written; the previous file then becomes the backup (BackupFileName). 0, or
// 15055 after a message naming the file and the reason (a backup that cannot be made once the file
// is saved names the backup); *replaced (when given) tells whether the file now holds the new text.
int SaveThroughTemporaryFile(const std::string& path, CTextFile& file, const char* mode,
                             CFunctionRef<void()> write, bool* replaced = nullptr);

// The backup's name: the extension replaced by "bak_" and the old extension without its dot
// (x.cir: x.bak_cir; a name without extension gets "bak_").
std::string BackupFileName(const std::string& path);

// True when the file's first line that is neither empty nor a ';' comment is "[Main]" (any case).
bool IsSchematicCircuitFile(const std::string& path);

// What a run needs of the carried analysis sections, given to the document's analysis documents
// (the document must have them): the operating-point options ("OperPoint", "OperPointOnly") of each
// kind's analysis window section ("Transient", "AC" ...); of each kind's "Limits" section the range
// fields by their keys, the sweep types ("Sweep type", "Sweep1 type", "Sweep2 type"), the
// temperature type, the run option and its save mode, the state variables, "Accumulate Plots",
// "IgnoreExprErrors" and the old run-option word ("OPT"); a plot row per "WaveForm" section with
// its expressions, ranges, page, alias, numeric-output order, alias id, the counts of the saved
// curve, chart type, plot group, options (OUTPUT: the row goes to the numeric output) and whether
// it runs ("Enable": plotted, "Hide", "DontRun"); the stepped quantities of the "Stepping"
// sections (method, parameter type, status, name, parameter, range and step); the plot pages and the
// pane grid (ApplyAnalysisPages). Keys and kind names are compared without case. The
// sections themselves stay carried as read, so a file is written back as it was read.
void ApplyCarriedLimits(CCTDoc& doc);

// The count integers of a comma list and nothing else (blanks around them allowed); false for any
// other text and for a value beyond the 32-bit range.
bool ReadExactInts(const char* text, int* out, int count);
// A position in grid units of 8 pixels in pixels (saturated at the 32-bit range).
int GridToPixels(int grid);
// The key and the value of a key line ("key=value", split at its first '='), both trimmed of
// blanks, tabs and a trailing CR; false for a line without '='. The readers of the sections a file
// carries split their lines with it.
bool SplitKeyLine(const std::string& line, std::string* key, std::string* value);
// The node-name flag (2) of a grid text: set for a plain name (letters, digits, "$%*+-/_") that is no
// flag and stands on the grid.
void UpdateNodeNameFlag(CCirText& text);
// The value of a key line replaced, its key kept as written.
void SetKeyValue(std::string& line, const std::string& value);

// What a schematic file keeps for its Info page ("InfoPage", read whenever present: a file without
// it lists everything) and for the values its schematic shows (the Calc keys of "Schematic"; a key
// the file lacks keeps the document's value), read into the document. "True" in any case is on,
// anything else off; "DisplayMeasure" by name ("Last", "RMS", "Average", "Peak") or number 0 to 3.
// The "SpiceType" of the "Circuit" section, when the file gives one, is the dialect of the main run.
void ReadCarriedSettings(CCTDoc& doc);

// A new carried section of the row of the section table named (its place in the writer's order),
// without lines.
CKeptSection NewCarriedSection(const std::string& name);

// The name that the "Analysis" key of a Limits or WaveForm section gives the kind ("Transient", "AC",
// "DC", "HmDistortion", "ImDistortion", "Stability"); "" for other kinds.
const char* AnalysisKindName(int kind);

// The kind of the document's analysis documents that an "Analysis" value names (without case; the
// harmonic distortion kind also as "Distortion"); -1 when none of them.
int AnalysisKindOfName(const CCTDoc& doc, const std::string& value);

// One key line of a "WaveForm" section applied to its plot row (keys without case; a key the row
// does not keep leaves it): the expressions, ranges, page, alias, numeric-output order, alias id,
// the two counts of the saved curve ("WSP NOP", "WSP Wav Order"; below 0 read as 0), chart type,
// plot group, options and run state ("Enable").
void ApplyPlotRowKey(CLimitRow& row, const std::string& key, const std::string& value);
