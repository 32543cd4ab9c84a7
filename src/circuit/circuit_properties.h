// The display properties a schematic circuit keeps for itself, as its window's property sheet edits
// them: the display keys of every page (the colours and fonts of the page's elements and its
// default grid-text record, which the circuit file keeps with the page), and the keys of the file's
// "Schematic" section (bold-grid intervals, the value display), "Circuit" section (number formats,
// SPICE dialect) and "InfoPage" section (the Info page switches). The sheet's pages change a copy;
// applying the copy changes the document as one undo step "Properties", and a copy equal to the
// document changes nothing (no step, the file stays as it was read).
//
//   CCircuitProperties props = ReadCircuitProperties(doc);
//   SetPropertyKey(props, kPropSchematic, "GridUser", "12");
//   ApplyCircuitProperties(doc, props);    // undo step, change event, views repaint
#pragma once
#include "circuit/circuit_doc.h"
#include "platform/draw_styles.h"

#include <string>
#include <vector>

constexpr const char* kPropSchematic = "Schematic";
constexpr const char* kPropCircuit = "Circuit";
constexpr const char* kPropInfoPage = "InfoPage";
// The carried sections of the file the sheet edits, in the order of the copies.
constexpr const char* kPropSections[3] = {kPropSchematic, kPropCircuit, kPropInfoPage};

constexpr const char* kCircuitPropertiesUndoName = "Properties";

// The file keys of the four number formats of a circuit ("Circuit" section): shown values,
// path delays, .WARNING messages, grid-text formulas.
constexpr const char* kCircuitFormatKeys[4] = {"NodeVoltageFormat", "PathDelayFormat", "WarningFormat",
                                               "GridTextFormulaFormat"};
// The SPICE dialect of the circuit ("Circuit" section), by its keyword (SpiceDialectKeyword).
constexpr const char* kSpiceTypeKey = "SpiceType";
// The graph paper square of the schematic in grids ("Schematic" section).
constexpr const char* kGraphPaperKey = "GraphPaper";

struct CCircuitProperties {
    // The kept keys of each page, by section and page.
    std::vector<std::vector<std::vector<CKeptKey>>> pageKeys;
    // The lines of the sections of kPropSections, in that order (empty: the file has none).
    std::vector<std::string> sectionLines[3];
    bool sectionPresent[3] = {false, false, false};
};

CCircuitProperties ReadCircuitProperties(const CCTDoc& doc);
// Whether the copy says what the document holds.
bool SameProperties(const CCTDoc& doc, const CCircuitProperties& props);
// The copy into the document: nothing for a copy equal to it; otherwise the undo step
// "Properties" first, then the page keys and the sections, the document's switches read from them
// again (ReadCarriedSettings, the run's SPICE dialect), the document marked changed and told (a
// settings change). 0, or the reported status of a step that could not be saved (nothing changed).
int ApplyCircuitProperties(CCTDoc& doc, const CCircuitProperties& props);

// A key of one of the sections (kPropSections); false when the copy has none.
bool PropertyKey(const CCircuitProperties& props, const char* section, const char* key, std::string* value);
// Sets the key, adding it (and the section) when the copy has none.
void SetPropertyKey(CCircuitProperties& props, const char* section, const char* key, const std::string& value);
// The page's keys in the copy; null for a page it does not have.
std::vector<CKeptKey>* PagePropertyKeys(CCircuitProperties& props, int section, int page);
const std::vector<CKeptKey>* PagePropertyKeys(const CCircuitProperties& props, int section, int page);
// A key of a page's keys; false when absent.
bool PageKeyValue(const std::vector<CKeptKey>& keys, const char* key, std::string* value);
// Sets a key of a page's keys, appending it after the page's own keys when absent.
void SetPageKey(std::vector<CKeptKey>& keys, const char* key, const std::string& value);

// The value texts of the page keys: a colour as ColorKeyText (platform/draw_styles.h) writes it, a
// font "Height=%d,FStyle=%d,Color=#RRGGBB,Name=%s"; reading a key that is absent gives the fallback
// (a font is read over it).
std::string FontKeyText(const FontSpec& font);
// A colour key's text: a fill (kFillPatternFlag) in its pattern or picture form, else ColorKeyText.
std::string ColorOrFillKeyText(uint32_t color);
uint32_t PageKeyColor(const std::vector<CKeptKey>& keys, const char* key, uint32_t fallback);
FontSpec PageKeyFont(const std::vector<CKeptKey>& keys, const char* key, const FontSpec& fallback);

// A page's default grid-text record without its font: what a new grid text on the page starts
// with; its keys "Grid Text RTF", "Grid Text Angle", "Grid Text GridSnap", "Grid Text PinIt",
// "Grid Text JustifyH" ("Right", "Left", "Center") and "Grid Text JustifyV" ("Top", "Bottom"), and
// its font the key "Grid Text".
struct CGridTextRecord {
    bool useRtf = false;
    int angle = 0;
    bool gridSnap = true;
    bool pin = false;
    int anchorH = 2;   // 1 Right, 2 Left, 4 Center
    int anchorV = 1;   // 1 Top, 2 Bottom
    bool operator==(const CGridTextRecord& other) const = default;
};
constexpr const char* kGridTextFontKey = "Grid Text";
// The record of a page's keys (a key the page lacks gives the value of DefaultGridTextRecord).
CGridTextRecord GridTextRecordOf(const std::vector<CKeptKey>& keys);
// The record of pages that say nothing; "Set Default" of the grid-text page changes it for the run
// of the program.
CGridTextRecord& DefaultGridTextRecord();
// The record's keys set where the record differs from the one opened.
void StoreGridTextRecord(std::vector<CKeptKey>& keys, const CGridTextRecord& record, const CGridTextRecord& opened);

// The document's own record of the keys a snapshot step also takes back: the sections of
// kPropSections as the document holds them (see CCirUndoRecord).
void ExchangeCarriedProperties(CCTDoc& doc, CCircuitProperties& held);

// The SPICE dialect of the copy's "SpiceType" key, else the dialect of the circuit's run.
int CircuitSpiceType(const CCTDoc& doc, const CCircuitProperties& props);

// The number format of the circuit's key (kCircuitFormatKeys index), else the program's default of
// new schematics.
std::string CircuitFormatText(const CCTDoc& doc, int which);
