// Painting one page of a schematic circuit into a drawing context: the paint context that a caller
// fills (circuit_paint's input), the paint state of the view (draw mode, selection filter, paint
// clip), the page's colours, and the layer painters in their fixed order: grid, graphic objects,
// wires, components, grid texts, the box, junction dots and pin markers, sheet borders.
//
//   CCirPaintContext ctx;
//   ctx.Init(dc, circuit, section, page);       // scale 1, origin 0, clip = pane
//   ctx.paneRect = ctx.clipRect = pane; ctx.scale = zoom; ctx.originX = ...;
//   circuit_paint(ctx, state, options);
//
// Positions are document units; the context's scale (document units per device pixel) is applied
// through the device mapping, in window and viewport extents of multiples of 24.
#pragma once
#include "gui/draw_context.h"
#include "cirdata/object_file_data.h"
#include "gui/page_geometry.h"
#include "support/value_text.h"

#include <set>
#include <utility>
#include <QLine>
#include <QRect>

#include <cstdint>
#include <unordered_set>
#include <vector>

class CCTDoc;
class QPainter;

constexpr int kDrawNormal = 0;
constexpr int kDrawXor = 2;
constexpr int kDrawErase = 4;

// Object flag bits the painters read.
constexpr int kPaintSelected = 0x1;
constexpr int kPaintHighlighted = 0x80;
constexpr int kPaintDisabled = 0x200;
constexpr int kPaintPathHighlighted = 0x800;   // a part or wire of the path the path-delay list shows
constexpr int kPaintFound = 0x400;

// Grid styles: the command ids of the Options/View choices (kGridNone ... kGridGraphPaper).

// The sheet a page prints on, in document units, when no printer tells another: a landscape
// letter page at 96 units to the inch.
constexpr int kDefaultSheetWidth = 1056;
constexpr int kDefaultSheetHeight = 816;

// The colour slots of a page that painting reads. A page's file keys "<slot> Color" override the
// defaults.
struct CPageColors {
    uint32_t background = 0xFFFFFF;
    uint32_t grid = 0x000000;
    uint32_t graphPaper = 0xE0C0A0;
    uint32_t wire = 0xC00000;          // blue (red is the low byte)
    uint32_t bus = 0x800080;
    uint32_t component = 0x0000A0;
    uint32_t select = 0x0000FF;
    uint32_t anchor = 0x00A000;
    uint32_t selectBox = 0x808080;
    uint32_t disabled = 0xC0C0C0;
    uint32_t pinConnection = 0xC00000;
    uint32_t pinMarkers = 0x0000A0;
    uint32_t gridText = 0x000000;
    uint32_t attributeText = 0x006000;
    uint32_t titleBlockBorder = 0x808080;
    uint32_t nodeHighlight = 0x00C0FF;
    uint32_t blockSelect = 0xFFE0C0;
    uint32_t matchBackground = 0x00FFFF;
    uint32_t nodeNumber = 0xFF00FF;
};
CPageColors PageColorsOf(const CCirPage& page);
// The colour the painter gives an element of a page without keys, by its colour or font key
// ("Wire Color", "Attribute Text", ...); false for a key the painter does not read.
bool PageColorDefault(const char* key, uint32_t* color);
// The colour of an attribute's text: its own "Color" font key, else the page's colour given.
uint32_t AttributeTextColor(const CCirAttrValue& attr, uint32_t pageColor);

// The document's view options painting reads.
struct CPaintOptions {
    int gridStyle = kGridNormal;
    int userBoldSpacing = 5;
    int graphPaperSpacing = 10;
    int border = 0;                 // 0 none, 1 every sheet, 2 one outline
    bool titleBlocks = true;
    bool gridTexts = true;
    bool attributeTexts = true;
    bool pinConnections = false;
    bool nodeNumbers = false;       // node names (or numbers) in their boxes at the nets
    bool blockSelect = false;
    int sheetWidth = kDefaultSheetWidth;
    int sheetHeight = kDefaultSheetHeight;
    bool oneSheet = false;          // the page prints on one sheet (Auto): one outline in Border mode too
};

// The paint state of a view: what a paint draws and how.
struct CCirPaintState {
    int drawMode = kDrawNormal;
    int selectionMask = 0;
    int selectionWant = 0;
    bool ignoreSelection = false;
    bool drawBox = true;
    bool componentsOnly = false;
    bool noBuffer = false;
    bool noSymbols = false;
    bool dragging = false;
    bool paneMapped = true;
    double scale = 1.0;                   // the scale of the last paint
    CDocRect paintClip;                   // the clip in document units
    CDocRect paintClipInflated;           // the same grown by 2; every layer tests against it
    uint32_t selectionColor = 0x0000FF;
    uint32_t anchorColor = 0x00A000;
    uint32_t selectBoxColor = 0x808080;
    uint32_t eraseColor = 0xFFFFFF;
    const void* firstSelected = nullptr;  // the first selected graphic object or text met
    // The selected objects and texts (records of the circuit); null: none.
    const std::unordered_set<const void*>* selection = nullptr;
    // The attribute texts selected on their own: the object and the attribute's index; null: none.
    const std::set<std::pair<const void*, size_t>>* selectedAttributes = nullptr;
    // The objects of the node under the mouse (the node highlight); null: none.
    const std::unordered_set<const void*>* highlighted = nullptr;
    // The parts and wires of the digital path the open path-delay list shows (gui/path_delay_dialog.h),
    // in their colour (kColorDefault: the page's Node Highlight colour); null: none.
    const std::unordered_set<const void*>* pathItems = nullptr;
    uint32_t pathColor = kColorDefault;
    // The box of box mode (both corners equal: none) and its page.
    CDocRect box;
    int boxSection = -1, boxPage = -1;
    // A print or a print preview with Ignore Disabled Items: disabled and hidden parts, wires, buses
    // and grid texts, and hidden Region Enable boxes, are left out.
    bool leaveOutDisabled = false;
    // Texts of the last paint: how many grid texts were drawn (tests and the status use it).
    int textsDrawn = 0;
    int objectsDrawn = 0;

    // Sets the selection filter by the flag word (3 all, 1 selected only, 2 unselected only, bit 2
    // ignores the selection, bit 4 leaves the box out; exactly 128 toggles components only);
    // returns flags AND 3 (128: the new components-only state).
    int SetPaintFlags(int flags);
    // Whether the rectangle meets the inflated paint clip.
    bool RectInPaintClip(const CDocRect& rect) const { return rect.Meets(paintClipInflated); }
    // The flags an item paints with: selected, highlighted, on the shown digital path, and 0x200 for
    // one that is disabled or hidden.
    int FlagsOf(const void* record, int ownFlags) const;
    // Whether an item with those flags passes the selection filter.
    bool PassesFilter(int flags) const
    {
        if (leaveOutDisabled && (flags & kPaintDisabled))
            return false;
        return ((ignoreSelection ? 0 : flags) & selectionMask) == selectionWant;
    }
};

struct CCirPaintContext {
    // Clears the context and records the target, the circuit and the page (scale 1, origin 0).
    void Init(CDrawContext* dc, const CCircuit* circuit, int section, int page);

    int originX = 0, originY = 0;      // document point at the pane's top-left
    QRect paneRect;                    // device rectangle of the pane
    double scale = 1.0;                // document units per device pixel (0 taken as 1)
    QRect clipRect;                    // device rectangle to repaint
    int section = 0;
    int pageIndex = 0;
    const CCirPage* page = nullptr;
    const CCircuit* circuit = nullptr;
    const CCTDoc* document = nullptr;  // the circuit's document (its name and dates in title blocks)
    int deviceKind = kTechDisplay;     // 1 screen, 2 printer, 5 metafile
    CDrawContext* dc = nullptr;
    bool explicitExtents = false;      // printing and previews give both extents
    int windowExtent = 24, viewportExtent = 24;
    bool capture = false;              // straight into the target, background filled, no buffer
    bool hasView = true;               // a paint of a window (selection look, anchor handle)
    QString pictureFolder;             // where pictures with a relative file name are found
};

// The extents of the mapping of a scale: window (w, w) and viewport (v, v), multiples of 24.
void MappingExtents(double scale, int* windowExtent, int* viewportExtent);
// Paints the context's page. A paint started inside another paint does nothing; a page of a
// document whose protected content stayed closed (CCTDoc::accessDenied) shows its background only.
void circuit_paint(CCirPaintContext& ctx, CCirPaintState& state, const CPaintOptions& options);

// The layer painters, in the order circuit_paint calls them; each walks the page's records and
// skips what misses the paint clip.
void DrawGrid(CCirPaintContext& ctx, CCirPaintState& state, const CPaintOptions& options, const CPageColors& colors);
void DrawGraphicObjects(CCirPaintContext& ctx, CCirPaintState& state, const CPaintOptions& options,
                        const CPageColors& colors);
void DrawWires(CCirPaintContext& ctx, CCirPaintState& state, const CPageColors& colors);
void DrawComponents(CCirPaintContext& ctx, CCirPaintState& state, const CPaintOptions& options,
                    const CPageColors& colors);
void DrawGridTexts(CCirPaintContext& ctx, CCirPaintState& state, const CPaintOptions& options,
                   const CPageColors& colors);
void DrawBox(CCirPaintContext& ctx, CCirPaintState& state);
void DrawJunctionDots(CCirPaintContext& ctx, CCirPaintState& state, const CPaintOptions& options,
                      const CPageColors& colors);
// Markers at the pins of the parts and buses whose file asks for them ("ShowPinMarkers").
void DrawPinMarkers(CCirPaintContext& ctx, CCirPaintState& state, const CPageColors& colors);
void DrawSheetBorders(CCirPaintContext& ctx, CCirPaintState& state, const CPaintOptions& options,
                      const CPageColors& colors);

// The buses of the page: each drawn as its bar one grid unit beside its pins, an entry from the bar
// to every pin and the stub from the bar to the bus end, in the page's Bus colour (the bus's own
// colour when it has one), with its line names at the pins when it shows them and its attribute
// texts.
void DrawBuses(CCirPaintContext& ctx, CCirPaintState& state, const CPaintOptions& options, const CPageColors& colors);
// The lines (document units) that draw a bus of pinCount pins laid out by the layout at the
// position and orientation: first the bar, then the stub to the bus end, then one entry per pin.
std::vector<QLine> BusDrawingLines(const CBusLayout& layout, int pinCount, QPoint position, int orientation);
// The line names of a bus that shows them ("ShowPinNames=True"), each on the far side of its pin
// from the bar, standing on the pin's line; turned with a vertical bus.
void DrawBusPinNames(CCirPaintContext& ctx, CCirPaintState& state, const CPageColors& colors, const CCirRecord& bus,
                     int flags);

// A component's symbol with its attribute texts. Components have no shape painter yet: every one
// shows the missing-shape text in a frame of the Component colour at its position, with a marker at
// each pin.
void DrawComponentSymbol(CCirPaintContext& ctx, CCirPaintState& state, const CPaintOptions& options,
                         const CPageColors& colors, const CCirRecord& component, int flags);

// The names of a part's pins beside them, when its file shows them ("Style=ShowPinText"), and the
// pin numbers of its package when it shows them ("ShowPackagePins=True") and has a package; turned
// with vertical parts.
void DrawPinTexts(CCirPaintContext& ctx, CCirPaintState& state, const CPageColors& colors, const CCirRecord& component,
                  int flags);
// Where a pin text stands: both corner offsets turned by the orientation and added to the pin point,
// the result normalised.
CDocRect PinTextRect(int orientation, QPoint pin, QPoint corner1, QPoint corner2);

// One connection point of a page: where wire ends meet (kind 1), a pin meets a wire (0), or a
// node-name text touches a wire or pin (3); in grid units.
struct CConnectionPoint {
    int x = 0, y = 0;
    int page = 0;
    int kind = 1;
    int width = 1;
};
// The connection points of the section's drawing pages: a dot where three or more wire ends or
// pins meet, or a wire end lies inside another wire.
std::vector<CConnectionPoint> BuildConnectionTable(const CCircuit& circuit, int section);

// The node labels of the page (gui/node_labels.cpp): every net of the section's node records that
// lies on the page shows its name (the node-name text that names it) or else its number in a box
// with rounded corners, centred on the pin that first defined the net (moved by its label offset).
// Nothing unless the node numbers are shown.
void DrawNodeLabels(CCirPaintContext& ctx, CCirPaintState& state, const CPaintOptions& options,
                    const CPageColors& colors);
// The box (document units) that node number node's label of the section covers as DrawNodeLabels
// draws it; empty when the net has no record.
CDocRect NodeLabelBox(const CCircuit& circuit, int section, int node);
// The label text of node number node of the section: the text of a node-name text on that net, else
// the number.
std::string NodeLabelText(const CCircuit& circuit, int section, int node);

// Selection marks: a handle keeps 6 device pixels at every zoom.
void DrawHandle(CDrawContext& dc, uint32_t color, int x, int y);
// The eight handles of the mask bits (top-left 0x01, top-middle 0x08, top-right 0x20, right-middle
// 0x40, bottom-right 0x80, bottom-middle 0x10, bottom-left 0x04, left-middle 0x02; 0x100 pushes the
// edges out by 3); the first one in the anchor colour when anchorFirst.
void DrawHandles(CDrawContext& dc, const CDocRect& rect, int mask, uint32_t color, bool anchorFirst,
                 uint32_t anchorColor);
// The outline and the handles of a selected item (nothing in XOR mode).
void DrawSelectionMarks(CDrawContext& dc, const CDocRect& rect, int marks, uint32_t color, int mask, int drawMode,
                        uint32_t anchorColor);

// A decoration at the second of the two points: 1 closed arrow, 2 open arrow, 4 dot, 8 diamond
// (the first that is set), size c.
void draw_line_end(CDrawContext& dc, QPoint from, QPoint tip, uint32_t style, int size);
