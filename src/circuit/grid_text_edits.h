// The edits of the grid text and flag sheet, without windows: the transfer between a grid text
// (its fields and the look keys its file section keeps) and the settings block of a text sheet
// (plots/text_sheet_settings.h), applying an edited block to a grid text ("change text"), and adding
// a new text or an array of texts numbered on from the typed one ("Add Text").
//
//   CTextSettings block;
//   LoadGridTextSettings(block, text);                  // the sheet edits block
//   ApplyGridTextSettings(doc, text, block, true);      // the first apply saves the undo step
#pragma once
#include "plots/text_sheet_settings.h"

#include <string>
#include <utility>
#include <vector>

class CCTDoc;
class CCirText;
class CThread;
struct CCirPage;

constexpr int kMsgInstanceCounts = 15140;   // "%EInstances must be >0 and their product can not exceed 1024."
constexpr int kMaxTextInstances = 1024;

// The block of a grid text: font ("Height", "FStyle", "Color", "Font"), rich text ("RTF"), angle,
// anchors ("JustifyH", "JustifyV"; a text without them stands left and bottom), pin ("PinIt"),
// formula and delimiters, border weight and colour ("Weight", "CBorder"), background ("CFill"),
// grid snap and enabled; flag mode from the text's flag bit.
void LoadGridTextSettings(CTextSettings& settings, const CCirText& text);
// The block into the grid text: its fields and its look keys (a key that says what a text without
// it reads is left out). The font's fixed line height is not kept.
void StoreGridTextSettings(const CTextSettings& settings, CCirText& text);
// The grid text's rich text ("RTF" keys) replaced by rtf, in the place the old one had (after the
// text when it had none); an empty rtf makes it a plain text.
void SetGridTextRtf(CCirText& text, const std::string& rtf);
// The block of a new grid text or flag: enabled, delimiters "[]", no formula, border and background
// "NONE", grid snap, anchors top and left, an empty text.
CTextSettings NewGridTextSettings(bool flag);
// The block of a new grid text on a page: NewGridTextSettings with the page's default grid-text
// record (circuit/circuit_properties.h) and its font when the page names one.
CTextSettings NewPageGridTextSettings(const CCTDoc& doc, int section, int page);

// The block applied to the grid text of the document's circuit, with the undo step "change text"
// when saveUndo (a sheet's first apply; later applies change the same step's result). A text whose
// grid snap is newly switched on moves to its nearest grid point; the node-name flag follows the
// text. The document is marked changed and told. 0 or the reported status.
int ApplyGridTextSettings(CCTDoc& doc, CCirText& text, const CTextSettings& settings, bool saveUndo);

// A grid text of the block at the pixel point of the first page of the document's first section,
// made without an undo step (the sample that a page of settings paints on a private circuit); null
// when the document has no such page or no record can be made.
CCirText* PlaceSampleGridText(CCTDoc& doc, const CTextSettings& settings, int x, int y);

// A new banner text (its text given, the page's text style, level 1, off the grid) on the first
// drawing page in use of the run's section, made without an undo step; null when the section has no
// such page or no record can be made. The caller places it and gives it its flags.
CCirText* NewBannerGridText(CCTDoc& doc, CThread& run, const std::string& text);

// The height (pixels) of a line of a grid text drawn in the schematic font (a text without a font
// of its own): 13 for that font's 11-pixel DejaVu Sans, until the window program sets what its
// schematic view measures (a height below 1 leaves it as it is).
int SchematicTextLineHeight();
void SetSchematicTextLineHeight(int height);
// The height a grid text without a font of its own takes on its page, as the schematic view
// measures it: its lines (CR LF, LF or CR between them) times SchematicTextLineHeight.
int GridTextHeight(const std::string& text);

// The array the "Stepping" page asks for; pitches in grid units, either sign.
struct CTextArray {
    int countX = 1;
    int pitchX = 5;
    int countY = 1;
    int pitchY = 2;
};
// Both counts above 0 and their product at most 1024.
bool InstanceCountsAllowed(int countX, int countY);
// The text of the next instance: its trailing decimal number counted up by one, leading zeros
// dropped ("N9" "N10", "A007" "A8"; any length of number), or 1 appended when it has none ("Label"
// "Label1").
std::string NextArrayText(const std::string& text);

struct CAddTextsResult {
    int status = 0;                    // 0, or the reported status when nothing was added
    bool failed = false;               // a text could not be made (15002 was shown); the others stay
    std::vector<CCirText*> added;      // in the order they were made
};
// "Add Text": the array of texts of the block on the page, the first at the clicked point (pixels),
// x growing by Pitch X x 8 after each text (never below 8), y by Pitch Y x 8 after each row (never
// below 1); each text carries the block's text numbered on (NextArrayText). Flags get the flag bit;
// with attach a grid text moves first onto a connection point within one grid unit. An empty text
// adds nothing. Counts that InstanceCountsAllowed refuses show 15140 and add nothing. The undo step
// takes the action's name ("Build Command" for the statement Build Command adds).
CAddTextsResult AddGridTexts(CCTDoc& doc, int section, int page, int x, int y, const CTextSettings& settings,
                             const CTextArray& array, bool flag, bool attach, const char* action = "Add Text");

// ---- Flags ----
class CCircuit;
// One flag of the circuit as Go To Flag lists it: the text, where it stands and its label.
struct CFlagEntry {
    const CCirText* text = nullptr;
    int section = 0;
    int page = 0;
    std::string label;
};
// The label of a flag: the section's name and ":" when the circuit has two or more sections, the
// page's name and ":" when the flag's section has two or more drawing pages, then the flag's text.
std::string FormatFlagLabel(const CCircuit& circuit, const CCirText& flag);
// Every flag of the circuit itself, in list order: grid texts marked as flags, with a text, on a
// section of the circuit.
std::vector<CFlagEntry> ListFlags(const CCircuit& circuit);

// ---- Move Text ----
// The text page Move Text writes to: the section's text page last shown, or its first text page
// when that is an info page or none; -1 when the section has no text page.
int MoveTextPageOf(const CCircuit& circuit, int section);
// "Move Text" from a drawing page: the grid texts' texts go, each on lines of its own, to the end of
// the section's text page (MoveTextPageOf) and the grid texts leave the drawing page, one undo step.
// *textPage receives the page and *moved the range of the page's text that the texts now fill
// (begin and end, bytes). Refused (15055 after the message, nothing changed): no texts, a text not
// of the circuit or of another section, a section without a text page, a text circuit.
int MoveTextsToTextPage(CCTDoc& doc, int section, const std::vector<CCirText*>& texts, int* textPage,
                        std::pair<size_t, size_t>* moved);
// "Move Text" from a text page: the range [begin, end) of the page's text leaves it and becomes a
// grid text (the page's default look) at the pixel point of the section's drawing page, one undo
// step; *made receives it. Refused (15055 after the message, nothing changed): an empty range or one
// beyond the text, a page that is no text page, a section without a drawing page, a text circuit.
int MoveTextToDrawingPage(CCTDoc& doc, int section, int textPage, size_t begin, size_t end, int x, int y,
                          CCirText** made);

// ---- text pages ----
// "Build Command" on a text page: the range [begin, end) of the page's text (the chosen part; an
// empty range is the caret) is replaced by a line break (CR LF), the statement and a line break, one
// undo step; *caret receives the byte offset after what was put in. Refused (15055 after the
// message, nothing changed): a page that is no text page (an info page too), a range beyond the
// text, an empty statement, a text circuit.
int InsertTextPageStatement(CCTDoc& doc, int section, int page, size_t begin, size_t end,
                            const std::string& statement, size_t* caret);
// The font a text or info page shows its text in: its "Font" key over the fallback.
FontSpec TextPageFontOf(const CCirPage& page, const FontSpec& fallback);
// "Font Change" of a text or info page: its "Font" key (written with the page in the file) says the
// font's height, style, colour and face from now on, one undo step. Nothing (no step) when the key
// says that already. Refused (15055 after the message, nothing changed): a page that is no text or
// info page, a text circuit. 0 or the reported status.
int SetTextPageFont(CCTDoc& doc, int section, int page, const FontSpec& font);
