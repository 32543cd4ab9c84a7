// The component parameters dialog's half without windows: the working copy of one part of a
// schematic and what the dialog does to it. The dialog never edits the part itself: it edits a
// copy (CPartParams), lists its attributes, offers values for each, checks and corrects a typed
// value, renames, adds and deletes attributes, and at OK or at a step to another part writes the
// copy back (CPartParams::Apply). Every part changed while the dialog is open falls under the one
// undo step "Attribute Change" that CAttributeChangeStep opens when the dialog opens.
//
// The SPICE sources (ISpice, VSpice) edit their VALUE through pages, one per source function
// (CSourceFields): the text is read into the page of its function and built again from the page.
#pragma once
#include "circuit/part_display.h"

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CCTDoc;
class CCirRecord;
struct CCirAttrValue;

// Component kinds the dialog treats apart.
constexpr int kParamKindBattery = 1;
constexpr int kParamKindResistor = 2;
constexpr int kParamKindInductor = 3;
constexpr int kParamKindCapacitor = 4;
constexpr int kParamKindPmos = 8;
constexpr int kParamKindNmos = 9;
constexpr int kParamKindISpice = 11;
constexpr int kParamKindJumper = 20;
constexpr int kParamKindMacro = 22;
constexpr int kParamKindIsource = 21;
constexpr int kParamKindTie = 23;
constexpr int kParamKindVSpice = 30;
constexpr int kParamKindSubckt = 49;
constexpr int kParamKindStim = 117;
constexpr int kParamKindWavSource = 154;
constexpr int kParamKindCount = 156;

// The attribute that names the model of a part of the kind (MODEL; TIMING MODEL on a part that has
// no MODEL; I/O MODEL for a kind without a model type whose part has one) and the model type it is
// looked up for; 0 and -1 when the part carries no model.
std::pair<int, int> ModelAttrAndType(const CCirRecord& part, int kind);

// "%ENo Model Name Given.": OK or a step on a part whose kind needs a model and has none.
constexpr int kMsgNoModelName = 14061;

// Attribute flags that keep an attribute out of the list: temporary, hidden.
constexpr int kAttrNotListed = 0x8100;
constexpr int kAttrHiddenFlag = 0x0100;
// Display texts in the list are cut to this many characters.
constexpr int kAttrListTextLimit = 300;

// ---- source functions of the SPICE sources ----

constexpr int kSourcePageCount = 9;
constexpr int kSourceParamLimit = 7;
constexpr int kSourcePresetCount = 6;
enum CSourcePage { kPageNone, kPagePulse, kPageSin, kPageExp, kPagePwl, kPageSffm, kPageNoise, kPageGaussian, kPageDefine };

struct CSourcePageInfo {
    const char* name;        // the tab's text, also the function's word in a built VALUE
    const char* keyword;     // "" for None and Define
    int paramCount;
    const char* labels[kSourceParamLimit];
    const char* defaults[kSourceParamLimit];
};
const CSourcePageInfo& SourcePageInfo(int page);
// The parameter label with its '?' made 'I' for a current source and 'V' for a voltage source.
std::string SourceFieldLabel(int page, int field, bool current);
// The hidden attribute that keeps a page's last VALUE ("Saved_Pulse" ...).
std::string SavedValueAttrName(int page);

// The fields of the source pages: DC, AC magnitude and phase, and the function's parameters (the
// PWL table, the Define text).
struct CSourceFields {
    int page = kPageNone;
    std::string dc = "0";
    std::string acMagnitude = "1";
    std::string acPhase = "0";
    std::array<std::string, kSourceParamLimit> params;
    std::string table;   // PWL and Define
};
// Fields with the page's defaults.
CSourceFields DefaultSourceFields(int page);
// Reads a VALUE text ("DC 0 AC 1 0 Pulse 0 5 100n ...", "PULSE(0 1 0 1n 1n 10m 20m)", "5"):
// the page of its function and the fields; a text that names no function and is not a DC and AC
// part goes to the Define page.
CSourceFields ParseSourceValue(const std::string& value);
// The VALUE text of the fields: "DC %s AC %s %s" then the function's word and its parameters
// (trailing empty parameters left out).
std::string FormatSourceValue(const CSourceFields& fields);

// The four step requests of the stepping buttons.
enum class CPartStep { kNone, kNextSameKind, kPrevSameKind, kNextKind, kPrevKind };

class CPartParams {
public:
    // A working copy of the part, a component of the document's circuit.
    CPartParams(CCTDoc& doc, CCirRecord& part);
    ~CPartParams();
    CPartParams(const CPartParams&) = delete;
    CPartParams& operator=(const CPartParams&) = delete;

    CCTDoc& Document() const { return doc_; }
    CCirRecord& Part() const { return *part_; }
    CCirRecord& Copy() const { return *copy_; }
    // The row of the component-kind table of the part's definition.
    int Kind() const;
    // The dialog's title: the display name of the part's definition (at most 120 characters).
    std::string Title() const;
    // Loads another part of the circuit into the copy (a step).
    void TakePart(CCirRecord& part);

    // ---- the attribute list ----
    int ListedCount() const;
    // The listed attribute at the list index; null outside the list.
    CCirAttrValue* Listed(int index) const;
    // The list text: the display text with both show flags, line breaks as blanks, at most
    // kAttrListTextLimit characters.
    std::string ListText(int index) const;
    // The row the dialog selects first: the MODEL of a kind that needs a model, PART of a Tie,
    // else the kind's value attribute (the second row), else the first.
    int InitialRow() const;
    // The values the value field offers for the attribute (kinds with fixed words offer them,
    // other attributes the values the same attribute has on the other parts of the kind).
    std::vector<std::string> ValueChoices(int index) const;

    // ---- values ----
    // Why the text cannot be the attribute's value ("" when it can): the number of a Battery,
    // Resistor, Inductor, Capacitor or Isource value must evaluate to a finite number, with the
    // .DEFINE and .PARAM symbols of the part's section.
    std::string CheckValue(int index, const std::string& text) const;
    // The text as leaving the value field corrects it: trimmed; a word of a fixed set (a switch's
    // STATE, a meter's SCALE ...) that matches none becomes the set's default; a model name is
    // cleaned (CleanModelName).
    std::string CorrectedValue(int index, const std::string& text) const;
    // Writes the text as the attribute's value (a model name cut to 49 characters, a GATE letter
    // upper-cased); true when it differs from the old value ignoring case.
    bool ApplyValue(int index, const std::string& text);
    // The show flags (kAttrShowsName, kAttrShowsValue) of the attribute.
    void SetShow(int index, int flag, bool on);

    // ---- names ----
    // The rule for attribute names: strict, whether the attribute may take a new name; else
    // whether it may go, as far as names decide (CanDeleteAttr adds the attributes that stay).
    bool CanEditAttr(int index, bool strict) const;
    // Whether "&Delete" may remove the attribute: PACKAGE, POWER and COST stay.
    bool CanDeleteAttr(int index) const;
    // Renames the attribute (',' and '=' removed, trimmed, at most 99 characters); false when the
    // rule forbids it or the name is empty.
    bool RenameAttr(int index, const std::string& name);
    // When another attribute has the same name (ignoring case), the later one in the list becomes
    // the first free "%s%d" (1 to 100).
    void MakeNameUnique(int index);
    // Adds a user attribute "USER" made unique, with an empty value; its list index.
    int AddAttr();
    bool DeleteAttr(int index);

    // ---- SPICE sources ----
    // Whether the part's VALUE is edited through the source pages (ISpice, VSpice).
    bool HasSourcePages() const;
    bool CurrentSource() const { return Kind() == kParamKindISpice; }
    // VALUE read into the fields of its page.
    CSourceFields SourceFields() const;
    // VALUE built from the fields, also kept in the page's hidden saved-value attribute.
    void SetSourceFields(const CSourceFields& fields);
    // The page's saved VALUE; "" when the part keeps none.
    std::string SavedPageValue(int page) const;
    // The list index of the first listed attribute of the id; -1 when none.
    int ListedIndexOf(int id) const;

    // ---- the model ----
    // The model type the part's model is listed and looked up for: the kind's, or UIO for a kind
    // without one whose part has an I/O MODEL; -1 when the part carries no model.
    int ModelType() const;
    // The list index of the attribute that names the part's model (MODEL; TIMING MODEL on a part
    // that has no MODEL; I/O MODEL in the UIO case); -1 when none is listed.
    int ModelAttrIndex() const;
    // The section of the part (where its model is looked up).
    int Section() const;

    // ---- macro parameters ----
    // Keeps a Macro part's "Param:" attributes in step with the parameters its macro (FILE: a
    // macro section of the circuit, else a macro file found as a macro's is, else the file a
    // .MACRO statement of that name names: a grid text of the part's level, else a model
    // library's) declares in its .PARAMETERS statement: a declared parameter the part lacks is
    // added with its default value (the value a .MACRO statement's argument list gives it in its
    // place), one the macro no longer declares is removed, the others keep their values; with
    // parameters, PACKAGE, COST and POWER go to the end of the list. A macro found nowhere, or a
    // .MACRO statement whose file is found nowhere, leaves every attribute as it is. The source
    // line of the macro: "Source: Local Macro located in Section %s", "Source: Global library
    // located at %s" (the file), "Source: Local .Macro found in %s" (the circuit's file),
    // "Source: Global .Macro located at %s" (the library), "Source: Macro File not found"; "" for
    // other kinds or an empty FILE.
    std::string SyncMacroParams();
    // The display name of the part's component kind ("Resistor"); "" for a kind without one.
    std::string KindName() const;

    // ---- help and link ----
    // The help bar's text of the listed attribute (at most 600 characters): a macro parameter's
    // help, the part name's syntax, the macro name's, or the text of an attribute of its own kind
    // (PACKAGE, GATE, COMPNAME, POWER, COST, SHAPEGROUP, COMBINATION); "" for any other.
    std::string AttrHelp(int index) const;
    // The part's link: its definition's own link text (a web address as it is, a file resolved
    // beside the circuit), else the "DefaulFileLink" address composed of the part's text (its
    // NAME, macro name, TIMING MODEL or MODEL, else the kind's name), '%', '+', ',' and blanks
    // written as %25, %2B, %2C and %20.
    std::string FileLink() const;

    // ---- the part ----
    // The kind needs a model (its MODEL attribute is not optional) and the copy names none.
    bool MissingModelName() const;
    bool Enabled() const;
    void SetEnabled(bool on);
    // The copy's display checks (pin markers, pin names, pin numbers, current, power, condition).
    bool Displays(CPartDisplay display) const;
    void SetDisplay(CPartDisplay display, bool on);
    // Writes the copy back into the part: its attributes and definition, the disabled byte and the
    // display checks that differ (the part's file keeps its other lines as they stand);
    // marks the document changed and tells its observers. False when the copy equals the part
    // (nothing is written).
    bool Apply();
    // The part a step goes to: the next or previous part of the same kind (wrapping round, the
    // part itself when it is the only one), or the first part of the next or previous kind in
    // the kind table (wrapping round; the wiring kinds are skipped). The part itself for kNone.
    CCirRecord* SteppedPart(CPartStep step) const;

private:
    bool IsModelAttr(const CCirAttrValue& attr) const;
    bool Qualifies(const CCirRecord& object) const;

    CCTDoc& doc_;
    CCirRecord* part_;
    std::unique_ptr<CCirRecord> copy_;
};

// A model name as a model attribute takes it: trimmed, every character that is not a name
// character removed (the last '.' kept when binned, the names of BSIM3 and BSIM4 MOSFETs), at most
// 49 characters.
std::string CleanModelName(const std::string& text, bool binned);

// The preference "CIR Show Att Dlg": the dialog opens on every part just placed.
bool ParamsDialogAfterPlacing();
void SetParamsDialogAfterPlacing(bool on);

// The undo step "Attribute Change" of one opening of the dialog: opened at construction (not for a
// part just placed, whose "Add" step covers what the dialog writes), kept by Finish(true) when a
// part was written, dropped otherwise; dropping a step that wrote parts takes them back.
class CAttributeChangeStep {
public:
    CAttributeChangeStep(CCTDoc& doc, bool placing);
    ~CAttributeChangeStep();
    CAttributeChangeStep(const CAttributeChangeStep&) = delete;
    CAttributeChangeStep& operator=(const CAttributeChangeStep&) = delete;
    // 0, or why the step could not be saved.
    int Status() const { return status_; }
    // A part was written under the step.
    void NoteWritten() { written_ = true; }
    bool Written() const { return written_; }
    // Ends the step: ok keeps it when something was written; else it is dropped (and undone when
    // something was written).
    void Finish(bool ok);

private:
    CCTDoc& doc_;
    bool open_ = false;
    bool written_ = false;
    bool wasChanged_ = false;
    int status_ = 0;
};

// The presets of a page's six buttons for voltage or current sources: a name ("" hides the button)
// and a VALUE text. They live while the program runs; ResetSourcePresets brings back the built-in
// ones of a page (every page for -1).
struct CSourcePreset {
    std::string name;
    std::string text;
};
CSourcePreset& SourcePreset(bool current, int page, int button);
void ResetSourcePresets(bool current, int page);
