// The circuit records a circuit holds (cirdata/circuit.h): the objects of its object list, the
// sections with their pages, and the page texts that a run slot's copy shares with the document's.
//
// Objects and grid texts live in the circuit's intrusive lists (support/list_records.h): a record is
// built in place in a list node and destroyed by the list. All object kinds share one record class
// for now; the size table still gives each kind its own entry, so kinds can get their own classes.
#pragma once
#include "support/cir_object.h"
#include "cirdata/part_name_counters.h"
#include "support/page_source.h"
#include "cirdata/source_origin.h"
#include "support/compact_text.h"
#include "support/compact_value.h"
#include "support/compact_vector.h"
#include "support/short_text.h"
#include "support/link_list.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Object kinds.
constexpr int kObjComponent = 0;
constexpr int kObjWire = 1;
constexpr int kObjGraphic = 2;
constexpr int kObjBus = 3;
constexpr int kObjKindCount = 4;

constexpr int kGraphicPicture = 10;       // graphic kind of a picture
constexpr int kGraphicKeptOnCopy = 18;    // the one graphic kind an extra run copies from the main run
constexpr int kPlacedOnSchematicPage = 4; // page-placement word of an object placed on a schematic page
constexpr int kObjectHidden = 0x200;      // object flag: hidden and not netlisted
constexpr int kAttrTemporary = 0x8000;    // attribute flag: made by a generation, removed from copies
// Show flags of an attribute (its flags word).
constexpr int kAttrShowsName = 0x1000;
constexpr int kAttrShowsValue = 0x2000;
constexpr int kAttrWarningMark = 0x100;   // the warning attribute (AppendWarning)
constexpr int kAttrWarningId = 128;       // " WARNING"

// Where a drawn attribute's text stands and what its circuit file carried: an element of a netlist
// has none of it.
struct CAttrPlacement {
    int textStyle = 0;
    int offsetX = 0;      // the text's offset from the object's position (pixels)
    int offsetY = 0;
    bool selected = false;
    CCompactText fileKeys; // circuit file: its font key lines, one per line, carried as read
};

// One attribute of an object: a predefined id (below 256) or a name, and its value (short: inline).
struct CCirAttrValue {
    int id = 0;
    int flags = 0;        // kAttrTemporary, kAttrShowsName, kAttrShowsValue, kAttrWarningMark
    CCompactText name;    // used when id is 0
    CShortText value;
    CCompactValue<CAttrPlacement> placement;

    const CAttrPlacement& Place() const { return placement.Get(); }
    CAttrPlacement& EditPlace() { return placement.Edit(); }

    // The attribute's name: the kind's table name, or its own name ("" for none).
    std::string Name() const;
    // Names the attribute: an id is kept; a name equal to a predefined kind's name becomes that
    // kind's id; any other name is kept as its own name.
    void SetId(CCirAttr attr);
    // Replaces the value; a null value leaves it unchanged.
    void SetValue(const char* text);
    void Set(CCirAttr attr, const char* text) { SetId(attr), SetValue(text); }
    // Whether the name begins with "Param:" (any case).
    bool IsParamAttr() const;
    // The text shown for the attribute with the show flags (the attribute's own for -1): the name
    // (without an exact leading "Param:" when stripParam), "=" when a non-empty name and the value
    // are both shown, the value; "" when neither is shown.
    std::string GetDisplayText(int showFlags = -1, bool stripParam = false) const;
};

// Whether the attribute names the same kind: ids compare as numbers; a name matches an attribute's
// own name or the table name of its predefined id, ignoring case; an attribute with neither never
// matches.
bool AttrMatches(const CCirAttrValue& entry, CCirAttr attr);

struct CCompDef;

struct CObjectFileData;   // cirdata/object_file_data.h

// A position on a schematic page, in pixels.
struct CPixelPoint {
    int32_t x = 0;
    int32_t y = 0;
};

// One net of a schematic section (index = node number; index 0 holds no net).
struct CNodeRecord {
    int32_t x = 0, y = 0;          // the pin that first defined the net
    int32_t kind = 86;             // 0 analog net, 1 digital side of an analog net, 86 free
    int32_t order = 0;             // 1, 2, 3 ... in the order the records were filled
    int32_t node = 0;
    int32_t mappedNode = 0;        // working copy used by macro expansion
    int32_t page = 0;              // page of the defining pin
    int32_t labelOffsetX = 0, labelOffsetY = 0;
    int16_t flags = 0;             // 0x800: the net is named by a node-name text
    uint8_t direction = 0;
};

// One pin of an element: the node it is bound to, by name (scoped by the element's level) and, once
// the node table holds it, by node-table index (then the entry names it: CNodeTable::PinName).
struct CElementPin {
    CCompactText node;     // empty: not bound, or named by its node-table entry
    int nodeIndex = -1;
    int nodeNumber = -1;   // the entry's number as bound (EnterPinNode) until CNodeTable::numbersMoved; -1 none
};

// A circuit object as the run's object list holds it.
class CCirRecord : public CCirObject {
public:
    CCirRecord() = default;
    int GetLevel() const override { return level; }
    bool HasOwnKindAttribute() const override { return true; }
    std::string GetAttrValue(CCirAttr attr) const override;
    int SourceFileIndex() const override { return origin.FileLine() > 0 ? origin.file : -1; }
    int SourceLine() const override { return origin.FileLine(); }
    // The source-file index of the file the element was read from (its netlist file; a drawn part's
    // circuit file, by its run's origin tag), against which its relative data files are found; -1
    // when none.
    int ReadFromFileIndex() const { return origin.file >= 0 ? origin.file : originTag; }
    // Drawn on the circuit's own level, not made by a run's netlist: what a saved circuit holds.
    bool Drawn() const { return level == 1 && !madeByNetlist; }

    // Takes over the other object's fields and attributes; the device link stays this object's own.
    void CopyFrom(const CCirRecord& other);
    // Drops the attributes flagged kAttrTemporary (of components and buses only).
    void RemoveTempAttrs();
    // The attribute's entry; null when the object has none.
    CCirAttrValue* FindAttr(CCirAttr attr);
    const CCirAttrValue* FindAttr(CCirAttr attr) const;
    // Sets the attribute's value, which may be a text of the object's own, and returns its entry (added when missing).
    CCirAttrValue& SetAttrValue(CCirAttr attr, std::string_view value);

    // ---- attributes of the circuit editor ----
    // Appends an attribute in the default text style, one line step below the last attribute
    // (offset x 0); marks the attribute texts stale.
    CCirAttrValue& AddAttr();
    // Finds the attribute, or appends a bare one (no style, offset 0); then sets the value unless
    // it is null.
    void PutAttr(CCirAttr attr, const char* value);
    // Replaces the attributes by copies of the source's (a component also takes the source's
    // component definition); marks the attribute texts stale.
    void CopyAttrs(const CCirRecord& source);
    // Appends ", text" to the warning attribute, or adds it with the text; it shows as a warning.
    void AppendWarning(const char* text);
    // Deletes the first warning attribute.
    void RemoveWarningAttr();
    bool attrTextsStale = false;   // the texts of the attributes must be measured again
    // ---- end: attributes of the circuit editor ----

    uint8_t disabled = 0;   // small fields first, narrowed to what they hold: no padding in a record
    // Made by the netlist front end (an element line, a .SPICE block's among them, an interface
    // instance, an auxiliary source or macro call that a part's expansion adds), never drawn: in a
    // schematic every generation makes it again, and a saved circuit never holds it.
    bool madeByNetlist = false;
    int8_t kind = kObjComponent;
    int8_t graphicKind = 0;   // graphic objects (kinds 1 to 19)
    int16_t shapeAlias = -1;   // the definition's alias the shape groups chose; -1 its own shape
    // Components made from netlist element lines.
    int16_t compKind = 0;                // row of the component-kind table; 0 none
    int16_t spiceDialect = 0;            // dialect of the text the element was read from; 0 none
    int level = 1;
    int section = 0;
    int page = 0;
    int flags = 0;         // 0x200 hidden and not netlisted; 0x40, 0x80 numbering marks; 0x10 display
    int originTag = -1;
    // The object's id in its circuit (CCircuit::StampObjectIds); 0 until it gets one. Copies keep
    // it, so that a snapshot and the circuit name the same object by the same id.
    int32_t objectId = 0;
    CSourceOrigin origin;   // where the element was read: words, among the others, before the pointers

    // A netlist's every element holds its attributes and pins: each list takes one pointer, its
    // count kept with its items (support/compact_vector.h).
    CCompactVector<CCirAttrValue> attributes;
    const CCompDef* compDef = nullptr;   // not owned: the library's or the run's generated definition
    CCompactVector<CElementPin> pins;

    // ---- macro expansion ----
    // Buses and the wires between them: the group a bus or bus wire belongs to (0 an ordinary
    // wire); a bus's anchor point (where bus wires attach) and the name of each member, whose points
    // are the pin points and whose nodes go to the node array.
    struct CBusData {
        int32_t number = 0;
        CPixelPoint anchor;
        std::vector<std::string> members;
    };
    const CBusData& BusData() const { return extras_.Get().bus; }
    CBusData& EditBusData() { return extras_.Edit().bus; }
    // ---- end: macro expansion ----
    // What the schematic shows of the last run: the value texts and an animated part's display,
    // shared with copies (undo snapshots) until one of them changes.
    struct CRunDisplay {
        std::shared_ptr<struct CShownValues> shownValues;   // components' run-value texts (cirdata/shown_value.h)
        std::shared_ptr<struct CAnimState> animState;       // an animated part's last display (cirdata/anim_state.h)
    };
    const CRunDisplay& RunDisplay() const { return extras_.Get().runDisplay; }
    CRunDisplay& EditRunDisplay() { return extras_.Edit().runDisplay; }

    // Schematic geometry and connectivity (netlist/node_numbering.h). A component's pin positions
    // in pixels on its page, a wire's two end points; the node of each pin (a wire has one).
    const CCompactVector<CPixelPoint>& PinPoints() const { return extras_.Get().pinPoints; }
    CCompactVector<CPixelPoint>& EditPinPoints() { return extras_.Edit().pinPoints; }
    const CCompactVector<int32_t>& NodeArray() const { return extras_.Get().nodeArray; }
    CCompactVector<int32_t>& EditNodeArray() { return extras_.Edit().nodeArray; }
    // Objects read from a circuit file: their file data (shared by copies, which never change it).
    const CCompactShared<CObjectFileData>& FileData() const { return extras_.Get().fileData; }
    CCompactShared<CObjectFileData>& EditFileData() { return extras_.Edit().fileData; }

private:
    // Only drawn schematics and their files give them: a netlist's elements keep one null pointer.
    struct CSchematicExtras {
        CCompactVector<CPixelPoint> pinPoints;
        CCompactVector<int32_t> nodeArray;
        CCompactShared<CObjectFileData> fileData;
        CBusData bus;
        CRunDisplay runDisplay;
    };
    CCompactValue<CSchematicExtras> extras_;
};

// The node size of a new object of each kind, indexed by kind.
extern const int32_t ObjectSizeTable[kObjKindCount];

// The object record of a node of an object list (null for null), and of a grid-text list.
CCirRecord* ObjectOfNode(CLinkNode* node);
CCirText* GridTextOfNode(CLinkNode* node);

// The text of a text or info page, shared by an extra run object (which lets go of it first). An Info
// page's listing may be kept in its pieces (support/piece_text.h), written out when first read.
class CPageText {
public:
    explicit CPageText(std::string text = {}, int lines = 0) : lineCount(lines), text_(std::move(text)) {}
    const std::string& Text() const;
    std::string& Edit();
    size_t Size() const;   // of the whole text, written out or not
    void SetPieces(std::shared_ptr<const class CPieceText> pieces);
    void KeepAndAppend(size_t keep, const std::string& tail);   // pieces of keep characters stay so
    int lineCount = 0;   // 0 until counted
private:
    mutable std::shared_ptr<const CPieceText> pieces_;   // the head of the text, when kept in pieces
    mutable std::string text_;                           // the whole text, or what follows the pieces
};
using CPageTextHandle = std::shared_ptr<CPageText>;

struct CCirPage {
    std::string name;
    int kind = kPageSchematic;   // kPageSchematic, kPageText or kPageInfo
    bool exists = true;
    bool switchedOff = false;
    int textStyle = 0;           // the style a new grid text on the page takes
    CPageTextHandle text;        // kinds 1 and 2 only
    // A text page holds an .IF whose condition the definitions decide (MarkConditionalPages,
    // netlist/if_stack.h): its line colours follow the definitions.
    bool hasConditionals = false;

    // ---- pages of circuit documents ----
    bool IsTextPage() const { return kind == kPageText || kind == kPageInfo; }
    // In use: netlisted and shown.
    bool IsEnabled() const { return exists && !switchedOff; }
    // Gives the page its kind and, when one is given, its name. Text and info pages get a text of
    // their own when they have none; a schematic page has none.
    void SetKind(int newKind, const char* newName);
    // The page's text ("" for a page without one).
    const std::string& Text() const;
    bool print = true;           // printed with the circuit
    int attrTextStyle = 0;       // the style new attributes of objects on the page take
    std::vector<CKeptKey> keptKeys;       // circuit file: the page's keys carried as read
    std::vector<CKeptKey> textAreaKeys;   // circuit file: the keys of a text page's Text Area
    // ---- end: pages of circuit documents ----
};

constexpr int kSectionMain = 0;
constexpr int kSectionMacro = 1;
constexpr int kSectionPlaceholder = 2;   // a section of a level listed by name only, without pages
constexpr int kPaneCount = 4;            // panes of a schematic window

struct CCirSection {
    // The page's name, or "" for an index outside the section.
    const char* GetPageName(int page) const;

    // ---- sections of circuit documents ----
    // Main, macro or placeholder section.
    int Type() const { return placeholder ? kSectionPlaceholder : macroSection ? kSectionMacro : kSectionMain; }
    void SetType(int type) { placeholder = type == kSectionPlaceholder, macroSection = type == kSectionMacro; }
    // The first page whose name equals the name ignoring case; -1 when none.
    int FindPage(const char* pageName) const;
    bool HasPage(const char* pageName) const { return FindPage(pageName) >= 0; }
    int PageCount() const { return static_cast<int>(pages.size()); }
    // The page at the index; null outside the section.
    CCirPage* Page(int page);
    const CCirPage* Page(int page) const;
    // In use: the section is enabled and the page at the index exists and is switched on.
    bool IsPageInUse(int page) const { return enabled && Page(page) && Page(page)->IsEnabled(); }
    int FirstSchematicPageInUse() const;   // the first drawing page in use; -1 when none
    bool placeholder = false;
    int textPage = 0;                       // the text or info page last shown
    int schematicPage = 0;                  // the drawing page last shown; new objects go there
    int firstTab[kPaneCount] = {0, 0, 0, 0};
    int currentPage[kPaneCount] = {0, 0, 0, 0};
    int tabSize[kPaneCount] = {0, 0, 0, 0};
    std::vector<CKeptKey> keptKeys;         // circuit file: the section's keys carried as read
    CPartNameCounters partNames;            // the highest number of each part-name class
    // ---- end: sections of circuit documents ----

    std::string name;
    bool enabled = true;
    bool macroSection = false;
    std::string macroName;
    std::vector<CCirPage> pages;
    std::vector<int> nodeDisplay;   // the node-display table of the section's schematic
    // Nets of the section's schematic (netlist/node_numbering.h).
    std::vector<CNodeRecord> nodeRecords;
    int32_t pinDefinedNodes = 0;    // the highest node number given to a pin

    // ---- macro expansion ----
    // A hidden pin whose node-name text was not found: its node name and the component that asked
    // for it (reported when the section is expanded as a macro).
    std::string missingHiddenNode;
    const CCirRecord* missingHiddenElement = nullptr;
    // ---- end: macro expansion ----
};
