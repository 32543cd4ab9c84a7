// Writing a schematic circuit as SPICE text in one of five dialects (19601 SPICE 2G, 19602 PSpice,
// 19603 SPICE3, 19604 HSPICE, 19605 Ondrix Spice).
//
// The translation does not read the drawing: it generates the circuit's netlist as an analysis
// would (levels, nodes, models and the parts of every level in the run object) and walks those
// tables. The text is first collected in a list of lines, each with the column it belongs to (0 the
// global parameters, 1 the circuit, a level number for the content of a subcircuit, higher numbers
// for op-amp macromodels) and a sortable mark; the list is sorted (element lines of columns 0 and 1
// in natural name order), wrapped at the run's line width and written through a temporary file that
// replaces the output file only when the whole translation succeeded. What a dialect cannot express
// becomes a comment block that begins "* Error:", never a failure.
#pragma once
#include <set>
#include <string>
#include <vector>

class CCTDoc;
class CThread;

// Messages of the translation (the texts are in the message table).
constexpr int kMsgNameInUse = 13510;               // "%EThat file name is already in use.\n%s."
constexpr int kMsgTranslateNotAvailable = 31460;   // "%EThe SPICE translation's %s is not available yet."
constexpr int kMsgTranslateNotSchematic = 31461;   // "%EOnly a schematic circuit can be translated to SPICE text: '%s' is SPICE text."
constexpr int kMsgTranslateCannotWrite = 31462;    // "%ECan't write the SPICE file '%s': %s."
// 31463, 31464 and 31468: the op-amp checks of models/opamp_devices.h.
constexpr int kMsgMissingSubcktName = 31466;       // "%EMissing Subckt Name"
constexpr int kMsgSubcktPinNoNode = 31467;         // "%EThe SUBCKT pin '%s' names no node of the circuit."
constexpr int kMsgSubcktNameInOpenCircuit = 12507; // "%EYou are attempting to create a SUBCKT by the name of '%s', ..."
constexpr int kMsgSubcktNameInLibrary = 31469;     // "%E... there is already a component of that name in the library '%s'."
constexpr int kMsgNomLibNeedsSubckt = 31475;       // "%EAdd To Nom.lib enters the file that Make SUBCKT writes: ..."
constexpr int kMsgSubcktNotEntered = 31476;        // "%EThe SUBCKT '%s' could not be entered into the component library: %s."
constexpr int kMsgSubcktTextMissing = 31465;       // "%EThe text of the subcircuit '%s' was not found in '%s'."

// The dialect ids.
constexpr int kSpice2G = 19601;
constexpr int kSpicePSpice = 19602;
constexpr int kSpice3 = 19603;
constexpr int kSpiceHSpice = 19604;
constexpr int kSpiceOndrix = 19605;

// What the translation writes: the choices of the translation's dialog.
struct SpiceTranslateSettings {
    bool transient = true;
    bool ac = false;
    bool dc = false;
    bool tf = false;
    int spiceType = kSpicePSpice;
    bool report = false;
    bool options = true;
    bool expandSubckt = true;
    bool makeSubckt = false;
    bool addToNomLib = false;
    bool fullModelStatements = false;
    std::string subcktName;
    std::string subcktPins;   // names separated by blanks or commas
};

// A pin of the subcircuit that Make SUBCKT makes: its name as given and its class letter ('a' an
// analog node, 'd' a digital one).
struct CSubcktPin {
    std::string name;
    char classLetter = 'a';
};

// One piece of output text (one or more lines, each ending in '\n').
struct CSpiceLine {
    std::string text;
    int column = 1;
    bool sortable = true;
};

class CSpiceLineList {
public:
    // Appends a line; the result stays valid until the next Add.
    CSpiceLine& Add(int column, std::string text, bool sortable = true);
    // Sorts the sortable lines that begin with a letter within each column from 0 to highestColumn
    // (natural order: R2 before R10); the records keep their places, only texts move.
    void Sort(int highestColumn);
    // The whole file: the first line as it is, the POWER definition when asked, every further line
    // wrapped at width (the columns in rawColumns unchanged), then the ";$SpiceType=" line.
    std::string Render(int dialect, int width, bool powerUsed, const std::set<int>& rawColumns) const;
    std::vector<CSpiceLine> lines;
};

// One text wrapped at the width: pieces after the first begin "\n+ " ("\n* " for a comment); a cut
// goes before the last blank, else the last break character, never inside quotes or after a ';'.
// SPICE 2G texts are upper-cased first.
std::string WrapSpiceText(const std::string& text, int width, int dialect);

// The keyword of a dialect ("PSPICE" ...); "" for any other value.
const char* SpiceDialectKeyword(int dialect);
// The dialect of a keyword or of a button text ("PSpice", "SPICE 2G", "Ondrix Spice"; any case);
// 0 for any other text.
int SpiceDialectFromText(const std::string& text);

// Translates the circuit document (a schematic) into the file. The output path is taken relative to
// the circuit's folder. 0, or the status of the failure (reported here: 13510 when the output is the
// circuit's own file, a generation error, a file that cannot be written; nothing is written then).
// Make SUBCKT also enters the subcircuit as a Subckt definition of "Subckt.cmp" (beside the default
// component library; a definition of the name that file holds is replaced, one that another library
// holds is refused before anything is generated), written after the text; with Add To Nom.lib the
// text file is then entered into the master library index. A library or an index that cannot be
// written is reported and stays as it was (the text file is written then).
int TranslateCircuitToSpice(CCTDoc& circuit, const SpiceTranslateSettings& settings, const std::string& outputPath);

// The text of the translation of a generated run (for the tests and the writer above): the lines
// collected, sorted and rendered. status receives 0 or the status that ended the text early.
// subcktPins receives Make SUBCKT's pins.
std::string TranslatedSpiceText(CThread& run, const SpiceTranslateSettings& settings, const std::string& sourcePath,
                                int* status, std::vector<CSubcktPin>* subcktPins = nullptr);
