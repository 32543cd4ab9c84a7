// The model of a part as the component parameters dialog shows it, without windows: the models a
// part may name for its model type (those of the libraries its section reaches and those the
// section's text pages define), one model loaded with a value text per parameter, the edits of
// those texts, and the write-back of an edited model into the circuit's text as a .MODEL statement.
//
// Lookups go through a run object of their own: the document's run and its model lists stay as
// they are until the next netlist generation reads the text again.
#pragma once
#include <memory>
#include <string>
#include <vector>

class CCTDoc;
class CSettingsFile;
struct CModel;

// The models the section can reach for the model type: the models of the libraries its text pages
// name with .LIB (with the libraries those name) and of the default library, and the models its
// text pages in use define, whose statement's keyword (an AKO model's: its parent's) is the type's.
// Names in upper case, sorted, each once.
std::vector<std::string> ListSectionModels(CCTDoc& doc, int section, int type);

// ---- The model search ----
// The search text kept for each model type: the last condition a search ran with for the type
// (empty at start-up), shown again in the search field whenever the model list of the type is
// filled.
std::string ModelSearchText(int type);
void SetModelSearchText(int type, const std::string& text);
// Every search text empty (the settings' defaults).
void ResetModelSearchTexts();
// The settings routine of "ModelSearch": a key line per base model type (not its level variants)
// with a search text, the type's name as key; reading takes every line whose key names a type.
int ExchangeModelSearch(CSettingsFile* file);
// What a search leaves in the model list.
struct CModelSearch {
    std::vector<std::string> names;   // the models that meet the condition, in natural order
    bool read = false;                // the condition reads for some model type of the keyword
};
// The models of names (the model list of the type) for which the condition (an expression of the
// model's parameters such as BF>100) gives a value other than zero. The condition is read once for
// each model type that shares the type's .MODEL keyword (the type and its LEVEL variants), each
// model evaluated with the parameters of the type its LEVEL selects; a condition that does not read
// for a variant skips that variant's models. Models of a protected library are never listed. The
// condition is kept as the type's search text. An empty condition lists nothing and keeps the text.
CModelSearch SearchModels(CCTDoc& doc, int section, int type, const std::string& condition,
                          const std::vector<std::string>& names);

// ---- Binned MOSFET models ----
// The length and width a MOSFET's VALUE text gives with L= and W= (the letter at the start or after
// a blank, then blanks or '='); false when either is missing or is no number.
bool MosLengthWidth(const std::string& valueText, double* length, double* width);

// "NewModel%d" with the first n from 1 for which the section reaches no model of the type named
// NEWMODEL<n>.
std::string NewModelName(CCTDoc& doc, int section, int type);

// An entry of the level menu: its text and the LEVEL it writes.
struct CLevelEntry {
    std::string text;
    int level = 1;
};
// The level menu of a part whose model type is partType and which has pinCount pins: the op-amp's
// three levels, else an entry for every model type of the family in type order ("Level %d:%s" with
// the LEVEL that selects it and its display name, and the named levels of the diode, MOSFET and
// GaAsFET), for a part of the type's thermal class; PNP levels for a 3-pin PNP part, the LPNP
// levels for a 4-pin and the thermal LPNP for a 5-pin one.
std::vector<CLevelEntry> LevelMenuEntries(int partType, int pinCount);

// A parameter of a model type that a search finds: its index in the type's parameter records, its
// name and its description.
struct CFoundModelParam {
    int index = -1;
    std::string name;
    std::string description;
};
// The parameters of the model type, in table order, whose name, or else whose description, the
// search text matches (MatchName, case ignored): with beginning, the text matches from the start
// ('?' any one character, '*' the rest; an empty text matches all); without, the text occurs
// anywhere (an empty description never matches).
std::vector<CFoundModelParam> FindModelParams(int type, const std::string& text, bool beginning);

// The definition of a Subckt part's subcircuit as the dialog shows it.
struct CSubcktSource {
    bool found = false;
    bool local = false;     // it stands on a text page of the circuit
    std::string text;       // the definition from its .SUBCKT line through its .ENDS line, CR LF line ends
    std::string sourceLine; // "Source: Local page '%s'" or "Source: Global library located at %s"
    int page = -1;          // the local page that holds it
    std::string file;       // else the library file
    int line = 0;           // its .SUBCKT line in that page or file (from 1)
};
// The subcircuit of the name (NAME; "Name" when empty) as the section sees it: on its text pages in
// use, else in the libraries they name with .LIB (with the libraries those name) and the default
// library. One that is defined nowhere gives the skeleton ".SUBCKT name pin pin ... \r\n.ENDS name"
// with the pins of the part's definition, and the source line of the page that would take it.
CSubcktSource FindSubcktSource(const CCTDoc& doc, int section, const std::string& name,
                               const std::vector<std::string>& pins);

// The .MACRO statement of the macro name (any case) in the libraries the section sees: those its
// text pages name with .LIB (and those they name) and the default library. The statement goes to
// *statement, the library file to *file and its line (from 1) to *line; false when no library holds
// one.
bool FindLibraryMacro(const CCTDoc& doc, int section, const std::string& name, std::string* statement,
                      std::string* file, int* line = nullptr);

// Where a library holds the .DEFINE of a symbol, as the section sees its libraries (those its text
// pages name with .LIB, with the libraries those name, and the default library).
struct CLibraryDefine {
    bool found = false;
    std::string file;                    // the library file
    int line = 0;                        // the .DEFINE's first line (from 1)
    std::vector<std::string> missing;    // the libraries the text pages name (by a name) that are nowhere
};
// The first .DEFINE of the symbol (any case) in those libraries, in their search order.
CLibraryDefine FindLibraryDefine(const CCTDoc& doc, int section, const std::string& symbol);

// Writes a subcircuit text (with what stands in front of it: comments, the subcircuits it calls)
// into the section's circuit text: every subcircuit that the text defines, or that names lists,
// is taken off the section's text pages in use, and the text goes where the first of them stood,
// else at the end of the page a new definition would go to. False, with why, when the section has
// no text page.
bool WriteSubcktDefinition(CCTDoc& doc, int section, const std::string& text, const std::vector<std::string>& names,
                           std::string* why);

// The parameters a subcircuit definition declares: the text after "PARAMS:" on its .SUBCKT line
// (with its "+" lines) up to another list keyword ("TEXT:", "OPTIONAL:"), blanks joined; "" when it
// declares none.
std::string SubcktDeclaredParams(const std::string& definition);

// Whether a subcircuit text typed for a part defines its subcircuit: "" when it holds a .SUBCKT
// line naming the subcircuit (name, any case) with at least one pin, closed by its .ENDS, with no
// .ENDS before its .SUBCKT and no other statement after its .ENDS but comments; else what is wrong.
std::string CheckSubcktText(const std::string& text, const std::string& name);

// One model in the parameter grid: loaded by name, edited parameter by parameter, written back.
class CGridModel {
public:
    CGridModel();
    ~CGridModel();
    CGridModel(const CGridModel&) = delete;
    CGridModel& operator=(const CGridModel&) = delete;

    // Loads the model of the name (any case) for the type as the section sees it: the circuit's own
    // statement first, then the libraries. A name nobody defines gives a new model of the type with
    // the type's defaults (Found() false). False, and an empty grid, for an empty name, a type
    // without parameters, or a model that cannot be completed (an AKO model whose parent is
    // missing, a card that does not read).
    bool Load(CCTDoc& doc, int section, int type, const std::string& name);
    // As Load, for a MOSFET of the given length and width (sizeGiven): when the name is a binned
    // set (NAME.1, NAME.2 ... of BSIM3 or BSIM4 that the section reaches), the bin whose LMIN..LMAX
    // and WMIN..WMAX hold the length and width is loaded, under its own name. A set none of whose
    // bins holds them loads nothing: false, with BinMessage() saying so and naming the bins.
    bool LoadSized(CCTDoc& doc, int section, int type, const std::string& name, bool sizeGiven, double length,
                   double width);
    // The set the loaded model is a bin of; empty when it is none.
    const std::string& BinSet() const { return binSet_; }
    // Why LoadSized loaded nothing for a binned set; empty otherwise.
    const std::string& BinMessage() const { return binMessage_; }
    void Clear();
    bool Loaded() const { return model_ != nullptr; }
    // The effective type (after LEVEL), -1 when nothing is loaded.
    int Type() const;
    const std::string& Name() const { return name_; }
    int ParamCount() const;
    std::string ParamName(int index) const;
    // The parameter's help text (its description in the type's parameter table); "" when none.
    std::string ParamHelp(int index) const;
    // A binning or geometry parameter (the grid hides those of BSIM3 and BSIM4 models unless "Show
    // Binning" is on).
    bool IsBinningParam(int index) const;
    // The grid's type is a BSIM3 or BSIM4 type, whose binning parameters "Show Binning" shows.
    bool HasBinningSwitch() const;
    // The parameter's value as the grid shows it (an expression in braces, "UNDEFINED" for none).
    std::string Text(int index) const;
    // Takes the text as the parameter's value: empty or "UNDEFINED" (any case) returns it to not
    // given. "" on success; else why the text cannot be the value, and the model is unchanged.
    std::string SetText(int index, const std::string& text);
    // The LEVEL parameter of the grid's type; -1 when it has none.
    int LevelIndex() const;
    // What a text typed as LEVEL selects: the model type of the grid's family for that level (-1
    // when it selects none: SetText then says why), and the message that refuses it for a part whose
    // model type is partType when the two differ in the thermal class (0 when none): 14081 or 14082
    // for the bipolar families, 14078 or 14079 (with MosfetLevelListText) for the MOSFETs.
    struct CLevelChoice {
        int type = -1;
        int refusal = 0;
    };
    CLevelChoice LevelChoice(const std::string& text, int partType) const;
    // The text that goes with a refusal of LevelChoice.
    static std::string RefusalText(int refusal);
    // A LEVEL that selects another type: the grid model becomes a model of that type with the type's
    // defaults and the LEVEL text (the old parameters are lost); its name and where it stands stay.
    // False (nothing changed) when the type cannot take the LEVEL text.
    bool SwitchType(int type, const std::string& levelText);
    // The forms of a switch model (RON and ROFF with VON and VOFF, or with VT and VH) and of a
    // transmission line (lossless: its first four parameters; lossy: the rest). A loaded model takes
    // the form its given parameters show; a model of another type has none.
    enum class CForm { kNone, kSmoothTransition, kHysteresis, kIdeal, kLossy };
    CForm Form() const { return form_; }
    // Chooses the form (not for a model without forms): the parameters of the other form are left
    // out of the statement. Counts as an edit.
    void SetForm(CForm form);
    // Whether the parameter belongs to the form chosen (every parameter of a model without forms).
    bool InForm(int index) const;
    // A parameter was changed since the load or the last write-back.
    bool Edited() const { return edited_; }
    // The model comes from a protected library file (and was not edited): its parameter texts are
    // not shown and cannot be edited, though the run and the plots use it.
    bool Protected() const { return protected_ && !edited_; }

    // Some library or the circuit's text defines the model.
    bool Found() const { return found_; }
    // The statement stands on a text page of the circuit (the page index), else -1.
    int LocalPage() const { return localPage_; }
    // The line of the statement in that page or in the library file (from 1); 0 when unknown.
    int Line() const { return line_; }
    // The library file of a model from a library; empty otherwise.
    const std::string& LibraryFile() const { return file_; }
    // The "Source:" line: "Source: Global library located at %s" for a library's model, else
    // "Source: Local page '%s'" with the page that holds the statement or would take it (" is
    // Protected" after a protected library's).
    std::string SourceLine(const CCTDoc& doc, int section) const;
    // The .MODEL statement of the model as it stands now.
    std::string Statement() const;

    // Writes the statement into the circuit's text: over the statement of the circuit's own where it
    // stands, else at the end of the section's model page ("Models", else its text page). Marks the
    // document changed. False with the reason when the section has no text page.
    bool WriteBack(CCTDoc& doc, int section, std::string* why);

private:
    std::unique_ptr<CModel> model_;
    std::string name_;
    bool found_ = false;
    bool edited_ = false;
    bool protected_ = false;
    int localPage_ = -1;
    int line_ = 0;
    std::string file_;
    CForm form_ = CForm::kNone;
    std::string binSet_;
    std::string binMessage_;
};
