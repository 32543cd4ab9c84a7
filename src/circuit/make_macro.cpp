/*
 * Turns the selected circuitry in a box on a schematic page into a macro circuit and puts one
 * component instance in its place. MakeMacro works on the box snapped to the grid: it moves or
 * cuts the selected objects into the macro document, makes a pin text where the macro still has to
 * reach the rest of the page, and builds a library definition and an instance from those pins.
 * CBuild carries the state shared by the pin steps, and ClipWireToBox decides how a wire is
 * divided. These changes run as one edit of the source document; the library and the macro file
 * are written after it succeeds, and a failed write takes the edit back. CheckMacroName is the
 * separate test of the target name and asks before a library definition is reused.
 */
#include "circuit/make_macro.h"

#include "circuit/cir_doc.h"
#include "circuit/cir_file.h"
#include "circuit/comp_queries.h"
#include "circuit/edit_step.h"
#include "circuit/part_names.h"
#include "circuit/selection_edits.h"
#include "cirdata/object_file_data.h"
#include "components/comp_kind_table.h"
#include "components/comp_lib_file.h"
#include "components/comp_libraries.h"
#include "netlist/node_numbering.h"
#include "netlist/run_object.h"
#include "support/message_info.h"
#include "support/message_dialog.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <map>
#include <unordered_set>

namespace make_macro {

constexpr int kGrid = kSchematicGridUnit;
constexpr int kPinSideMargin = 2 * kGrid;   // the body keeps two grid units off a side with pins

// The coordinate on the nearest grid line (a remainder of 4 or more goes up).
int SnapToGrid(int v)
{
    // Division truncates toward zero and the remainder has the sign of v, so halves move away from
    // zero on both sides. With a unit of 8, 12 gives 1 remainder 4 and becomes 16, 11 becomes 8,
    // -4 becomes -8 and -3 becomes 0.
    const int q = v / kGrid;
    const int r = v % kGrid;
    return (r >= kGrid / 2 ? q + 1 : r <= -kGrid / 2 ? q - 1 : q) * kGrid;
}

// A pixel coordinate in grid units, to the nearest unit.
int ToGrid(int v)
{
    return SnapToGrid(v) / kGrid;
}

// Puts the corners in order before snapping, so left <= right and top <= bottom hold however the
// box was dragged. The edges snap independently and a narrow box can collapse: 1 and 3 both become
// 0.
CMacroBox Snapped(const CMacroBox& box)
{
    CMacroBox r{SnapToGrid(std::min(box.left, box.right)), SnapToGrid(std::min(box.top, box.bottom)),
                SnapToGrid(std::max(box.left, box.right)), SnapToGrid(std::max(box.top, box.bottom))};
    return r;
}

// Points on the edge count as inside; the cut and pin rules depend on this differing from
// StrictlyInside.
bool Inside(const CMacroBox& r, CPixelPoint p)
{
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

// Excludes the edge, so a box without width or height has no such points.
bool StrictlyInside(const CMacroBox& r, CPixelPoint p)
{
    return p.x > r.left && p.x < r.right && p.y > r.top && p.y < r.bottom;
}

bool OnEdge(const CMacroBox& r, CPixelPoint p)
{
    return Inside(r, p) && !StrictlyInside(r, p);
}

bool SamePoint(CPixelPoint a, CPixelPoint b)
{
    return a.x == b.x && a.y == b.y;
}

// Where the wire a-b crosses the edge from e1 to e2 (horizontal or vertical), brought to the grid;
// false when it does not, or only at a wire end, or runs parallel to it.
bool IntersectBoxEdge(CPixelPoint a, CPixelPoint b, CPixelPoint e1, CPixelPoint e2, CPixelPoint* at)
{
    const bool vertical = e1.x == e2.x;
    CPixelPoint p;
    if (vertical) {
        // A vertical wire is parallel to this edge; leaving here also keeps the division below
        // from having a zero divisor.
        if (a.x == b.x)
            return false;
        const double t = static_cast<double>(e1.x - a.x) / (b.x - a.x);
        if (t < 0 || t > 1)
            return false;
        p = {e1.x, static_cast<int32_t>((static_cast<int>(std::lround(a.y + t * (b.y - a.y))) + kGrid / 2) / kGrid * kGrid)};
        // The range is tested after rounding, so a crossing slightly past a corner still counts
        // when it rounds onto the corner.
        if (p.y < std::min(e1.y, e2.y) || p.y > std::max(e1.y, e2.y))
            return false;
    } else {
        if (a.y == b.y)
            return false;
        const double t = static_cast<double>(e1.y - a.y) / (b.y - a.y);
        if (t < 0 || t > 1)
            return false;
        const int x = a.x == b.x ? a.x : static_cast<int>(std::lround(a.x + t * (b.x - a.x)));
        p = {static_cast<int32_t>((x + kGrid / 2) / kGrid * kGrid), e1.y};
        if (p.x < std::min(e1.x, e2.x) || p.x > std::max(e1.x, e2.x))
            return false;
    }
    // Rounding can move the point beyond the span of a short or nearly straight wire; such a point
    // would give a piece that runs backwards.
    if (p.x < std::min(a.x, b.x) || p.x > std::max(a.x, b.x) || p.y < std::min(a.y, b.y) || p.y > std::max(a.y, b.y))
        return false;
    // A wire that merely ends on the edge needs no cut; cutting there would leave a piece of zero
    // length.
    if (SamePoint(p, a) || SamePoint(p, b))
        return false;
    *at = p;
    return true;
}

// Connections at the grid point of the page: component pins and the points of wires (the ends, and
// every point along a straight wire); counting stops above 1.
int CountConnectionsAt(const CCircuit& circuit, CPixelPoint g, int section, int page)
{
    // The caller passes grid units, while the records hold pixels.
    const CPixelPoint p{g.x * kGrid, g.y * kGrid};
    int count = 0;
    // The callers need to tell none, one and more than one apart, so the walk ends once the count
    // passes 1.
    for (CLinkNode* node = circuit.objectList.head; node && count <= 1; node = node->next) {
        const CCirRecord& object = *ObjectOfNode(node);
        if (!object.Drawn() || object.section != section || object.page != page)
            continue;
        if (object.kind == kObjComponent) {
            for (const CPixelPoint& pin : object.PinPoints())
                count += SamePoint(pin, p) ? 1 : 0;
        } else if (object.kind == kObjWire && object.PinPoints().size() >= 2) {
            const CPixelPoint a = object.PinPoints()[0];
            const CPixelPoint b = object.PinPoints()[1];
            // A horizontal or vertical wire connects at every point of its length, a slanted one
            // just at its two ends.
            const bool along = (a.x == b.x && p.x == a.x && p.y >= std::min(a.y, b.y) && p.y <= std::max(a.y, b.y)) ||
                               (a.y == b.y && p.y == a.y && p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x));
            count += (along || SamePoint(a, p) || SamePoint(b, p)) ? 1 : 0;
        }
    }
    return count;
}

// The node number at a pin, or -1 when the record has none. A wire is one node over its whole
// length and keeps it in entry 0, so the pin index is ignored for wires.
int NodeOf(const CCirRecord& object, size_t pin)
{
    if (object.kind == kObjWire)
        return object.NodeArray().empty() ? -1 : object.NodeArray()[0];
    return pin < object.NodeArray().size() ? object.NodeArray()[pin] : -1;
}

// The state of one command.
struct CBuild {
    // The references must outlive the build, which lives inside the edit of MakeMacro. Points
    // passed to its methods are in grid units, r is in pixels.
    CCirDoc& source;
    CCTDoc& macro;
    CThread& macroRun;
    int section;
    int page;
    CMacroBox r;   // the snapped box, pixels
    // In the order of making, which becomes the pin order of the instance's body and of the
    // library definition.
    std::vector<CCirText*> pinTexts;
    std::map<int, std::vector<CCirText*>> nodeTexts;   // node -> node-name texts of the shown page
    // May be empty; then the first of several node names is taken.
    const CPinNameChooser& choose;

    // Tests the four lines through the edges without limiting them to the box, so a point level
    // with the top edge but far to its right passes too.
    bool OnBoxLine(CPixelPoint g) const
    {
        return g.x * kGrid == r.left || g.x * kGrid == r.right || g.y * kGrid == r.top || g.y * kGrid == r.bottom;
    }

    // Makes the macro's pin text for a grid point, unless one of the tests below rules it out. It
    // compares what is left in the source with what is now in the macro, so the selected objects
    // must already have been copied and removed from the source list.
    void AddMacroPin(CPixelPoint g, int node)
    {
        // What the rest of the source page still connects at this point. The outer piece of a cut
        // wire ends here and counts.
        const int d = CountConnectionsAt(source.circuit, g, section, page);
        // Two or more connections of the macro itself meeting at the point make no pin.
        if (CountConnectionsAt(macro.circuit, g, 0, 0) > 1)
            return;
        // Nothing outside is attached and the point is not level with an edge: a loose component
        // pin beyond the box stays unconnected instead of becoming a macro pin.
        if (d == 0 && !OnBoxLine(g))
            return;
        for (const CCirText* made : pinTexts)
            if (made->x == g.x * kGrid && made->y == g.y * kGrid)
                return;   // one pin per point
        CCirText* text = macroRun.CreateText();
        if (!text)
            throw std::bad_alloc();
        text->section = 0;
        text->page = 0;
        text->x = g.x * kGrid;
        text->y = g.y * kGrid;
        text->gridSnap = 1;
        // Node numbers that are not positive have no entry to look up; the text then stays empty
        // and NamePins numbers it.
        if (node > 0)
            if (auto names = nodeTexts.find(node); names != nodeTexts.end() && !names->second.empty()) {
                // One node-name text names the pin; of several the user chooses one (or none).
                int chosen = 0;
                if (names->second.size() > 1 && choose) {
                    std::vector<std::string> texts;
                    for (const CCirText* name : names->second)
                        texts.push_back(name->text);
                    chosen = choose(texts);
                }
                // An index out of range, such as -1 for no choice, leaves the name empty for
                // NamePins.
                if (chosen >= 0 && chosen < static_cast<int>(names->second.size()))
                    text->text = names->second[static_cast<size_t>(chosen)]->text;
            }
        pinTexts.push_back(text);
    }
};

// The flag alone is not enough: the text must also have a positive node number, which marks it as
// tied to a node.
bool NamesNode(const CCirText& text)
{
    return (text.flags & kTextNamesNode) != 0 && text.nodeNumber > 0;
}

// Pin names: empty ones become "Pin<v>"; a name that another pin has too is given up for the next
// free "Pin<v>".
void NamePins(std::vector<CCirText*>& pins)
{
    // v runs on across the pins and is not reset. The names "", "OUT", "out", "" become "Pin1",
    // "Pin2", "out", "Pin3": the earlier of two equal names gives way, the later keeps its own,
    // and the last pin tries "Pin2" before it reaches "Pin3".
    int v = 1;
    for (CCirText* pin : pins) {
        for (;;) {
            if (pin->text.empty())
                pin->text = "Pin" + std::to_string(v);
            // Compared without regard to case, and against all pins including those not yet
            // visited, so a generated name also avoids a "Pin2" that the user typed further on.
            const bool clash = std::any_of(pins.begin(), pins.end(), [pin](const CCirText* other) {
                return other != pin && strcasecmp(other->text.c_str(), pin->text.c_str()) == 0;
            });
            if (!clash)
                break;
            // Each clash raises v, and the number of pins is finite, so a free name is reached and
            // the loop ends.
            ++v;
            pin->text.clear();
        }
    }
}

// Tells whether a text opens with one of the statements that a macro needs to work by itself.
// Blanks and tabs before it are skipped and case is ignored; a keyword in a later line does not
// count.
bool IsModelStatement(const std::string& text)
{
    static const char* const kKeywords[] = {".MODEL", ".DEFINE", ".ARRAY", ".PARAM", ".FUNC"};
    const size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos)
        return false;
    for (const char* keyword : kKeywords) {
        const size_t n = std::strlen(keyword);
        if (strncasecmp(text.c_str() + start, keyword, n) == 0) {
            // The keyword must end here, otherwise ".PARAMS" would pass as ".PARAM"; "(" is
            // allowed so that ".FUNC(" passes.
            const char after = start + n < text.size() ? text[start + n] : '\0';
            if (after == '\0' || after == ' ' || after == '\t' || after == '(' || after == '\r' || after == '\n')
                return true;
        }
    }
    return false;
}

// Local time for the title text; the format needs 19 characters, well within the buffer.
std::string NowText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    std::strftime(text, sizeof text, "%m/%d/%Y %H:%M:%S", &local);
    return text;
}

} // namespace make_macro

using namespace make_macro;

// Divides a wire at the box. Returns 0 when it lies wholly inside, -1 when nothing is to be cut,
// else the number of crossings; segments is filled just for 1 and 2, with piece 1 the inner one.
// For a box (16,0)-(48,32) the wire (0,16)-(64,16) returns 2 with pieces (0,16)-(16,16),
// (16,16)-(48,16) and (48,16)-(64,16).
int ClipWireToBox(const CMacroBox& box, CPixelPoint a, CPixelPoint b, CPixelPoint segments[3][2])
{
    const CMacroBox r = Snapped(box);
    if (Inside(r, a) && Inside(r, b))
        return 0;
    // Orders the ends by x, then y, so that the rounding and the order of the pieces do not depend
    // on the direction in which the wire was drawn.
    if (a.x > b.x || (a.x == b.x && a.y > b.y))
        std::swap(a, b);
    const CPixelPoint corners[4][2] = {{{r.left, r.top}, {r.left, r.bottom}},
                                       {{r.right, r.top}, {r.right, r.bottom}},
                                       {{r.left, r.top}, {r.right, r.top}},
                                       {{r.left, r.bottom}, {r.right, r.bottom}}};
    std::vector<CPixelPoint> crossings;
    for (const auto& edge : corners) {
        CPixelPoint at;
        // A wire through a corner meets two edges at the same point, which must count once;
        // otherwise the inner piece would have no length.
        if (crossings.size() < 2 && IntersectBoxEdge(a, b, edge[0], edge[1], &at) &&
            (crossings.empty() || !SamePoint(crossings[0], at)))
            crossings.push_back(at);
    }
    if (crossings.empty())
        return -1;
    // Distance along both axes from a; enough to order points of one straight wire without a
    // square root.
    auto along = [&](CPixelPoint p) { return std::abs(p.x - a.x) + std::abs(p.y - a.y); };
    std::sort(crossings.begin(), crossings.end(), [&](CPixelPoint p, CPixelPoint q) { return along(p) < along(q); });
    if (crossings.size() == 1) {
        CPixelPoint start = a, end = b;
        if (Inside(r, start) && !OnEdge(r, start))
            std::swap(start, end);   // segment 0 lies outside
        segments[0][0] = start;
        segments[0][1] = crossings[0];
        segments[1][0] = crossings[0];
        segments[1][1] = end;
        return 1;
    }
    segments[0][0] = a;
    segments[0][1] = crossings[0];
    segments[1][0] = crossings[0];
    segments[1][1] = crossings[1];
    segments[2][0] = crossings[1];
    segments[2][1] = b;
    return 2;
}

// The source path with its extension replaced: "amp.cir" gives "amp.MAC", and a document without a
// path gives "Macro.MAC".
std::string DefaultMacroFileName(const CCTDoc& doc)
{
    std::filesystem::path path(doc.path.empty() ? "Macro" : doc.path);
    path.replace_extension(".MAC");
    return path.string();
}

// An extension already typed is kept, even one CheckMacroName refuses: "filter" becomes
// "filter.MAC", while "v1.2" counts as having the extension ".2".
std::string MacroFileWithExtension(const std::string& path)
{
    std::filesystem::path file(path);
    if (!file.has_extension())
        file.replace_extension(".MAC");
    return file.string();
}

// Tests the target in order of cost: extension, clash with the source file, then the name among
// the known definitions. A result other than kStatusOk means the user has already been told or has
// declined, so the caller just stops.
int CheckMacroName(const CCTDoc& source, const std::string& macroPath, const std::vector<const CCircuit*>& openCircuits)
{
    const std::filesystem::path file(macroPath);
    const std::string extension = file.extension().string();
    if (file.stem().empty() || (strcasecmp(extension.c_str(), ".MAC") != 0 && strcasecmp(extension.c_str(), ".CIR") != 0)) {
        WaitDialog(nullptr, 0, "E", kMsgMacroBadExtension);
        return kStatusAlreadyReported;
    }
    // The error_code form does not throw on file system errors, and weakly_canonical accepts a
    // path whose last part does not exist yet, which is usual for a new macro.
    std::error_code error;
    const bool same = !source.path.empty() &&
                      (std::filesystem::weakly_canonical(file, error) ==
                       std::filesystem::weakly_canonical(std::filesystem::path(source.path), error));
    if (same) {
        WaitDialog(nullptr, 0, "E", kMsgMacroSameAsSource);
        return kStatusAlreadyReported;
    }
    const std::string name = file.stem().string();
    const CCompDef* existing = FindCompDef(name.c_str());
    // The macro library is loaded only when the name is not known yet, and the lookup is then
    // repeated.
    if (!existing) {
        FindOrLoadComponentFile(kMacroLibraryName);
        existing = FindCompDef(name.c_str());
    }
    if (!existing)
        return kStatusOk;
    // MakeMacro rewrites the pins of a definition that has this name, so a component in an open
    // circuit that uses it would no longer match; this is refused outright instead of asked.
    for (const CCircuit* circuit : openCircuits)
        for (CLinkNode* node = circuit->objectList.head; node; node = node->next) {
            const CCirRecord* object = ObjectOfNode(node);
            if (object->kind == kObjComponent && object->compDef &&
                strcasecmp(object->compDef->name.c_str(), name.c_str()) == 0) {
                WaitDialog(nullptr, 0, "E", kMsgMacroNameInOpenCircuit, name.c_str());
                return kStatusAlreadyReported;
            }
        }
    if (WaitDialog(nullptr, 0, "SE", kStyleQuestionIcon | kButtonsYesNo, kMsgMacroNameInLibrary, name.c_str()) != kIdYes)
        return kStatusAlreadyReported;
    return kStatusOk;
}

// Expects a macro document with at least one section, since the copies go to section 0, page 0.
// Returns kStatusOk or the status of the step that stopped it. The order inside matters: number
// nodes, cut and move, find pins, build definition and instance, then move texts.
int MakeMacro(CCTDoc& sourceDoc, int section, int page, const CMacroBox& box, const CPageItems& selected,
              CCTDoc& macroDoc, const std::string& macroPath, const CPinNameChooser& choosePinName)
{
    auto* schematic = dynamic_cast<CCirDoc*>(&sourceDoc);
    CThread* sourceRun = sourceDoc.GetThread();
    CThread* macroRun = macroDoc.GetThread();
    if (!schematic || !sourceRun || !macroRun || !box.Exists() || selected.Empty()) {
        WaitDialog(nullptr, 0, "E", kMsgMacroNoBox);
        return kStatusAlreadyReported;
    }
    CCirDoc& source = *schematic;
    CCTDoc& macro = macroDoc;
    const CMacroBox r = Snapped(box);
    // A wire along an edge cannot be cut into pins.
    for (const CCirRecord* object : selected.objects)
        if (object->kind == kObjWire && object->PinPoints().size() >= 2) {
            const CPixelPoint a = object->PinPoints()[0], b = object->PinPoints()[1];
            // The comparison is with the whole line through the edge, so a selected wire level
            // with an edge is refused even where it runs beyond the box.
            const bool vertical = a.x == b.x && (a.x == r.left || a.x == r.right);
            const bool horizontal = a.y == b.y && (a.y == r.top || a.y == r.bottom);
            if (vertical || horizontal) {
                WaitDialog(nullptr, 0, "E", kMsgMacroWireOnBoxEdge);
                return kStatusAlreadyReported;
            }
        }
    const std::string name = std::filesystem::path(macroPath).stem().string();
    CCompDef* definition = nullptr;
    bool created = false;
    int libraryIndex = -1;
    // Holds the library definition as it was before this command, to put back if the edit fails
    // after changing it.
    CCompDef previous;
    const int status = edit_step::RunEdit(source, kMakeMacroAction, [&](edit_step::CEditStep& step) {
        step.changing = true;
        step.textsChanged = true;
        CCircuit& circuit = source.circuit;
        CCirSection* shown = circuit.GetSection(section);
        if (!shown)
            return kEditNoSuchObject;
        // Must come before the cut: the node-name map below and the pin naming, through NodeOf on
        // the macro's copies, both use these numbers.
        NumberSectionNodes(circuit.objectList, circuit.gridTextList, *shown, section, 1);
        CBuild build{source, macro, *macroRun, section, page, r, {}, {}, choosePinName};
        for (CLinkNode* node = circuit.gridTextList.head; node; node = node->next) {
            CCirText* text = GridTextOfNode(node);
            if (text->level == 1 && text->section == section && text->page == page && NamesNode(*text))
                build.nodeTexts[text->nodeNumber].push_back(text);
        }
        // The selected objects move into the macro; wires through the edge are cut there.
        const std::unordered_set<const void*> chosen(selected.objects.begin(), selected.objects.end());
        std::unordered_set<const CCirRecord*> moved;
        // Collected first because cutting a wire appends its far piece to the same list, which
        // must not be walked meanwhile.
        std::vector<CCirRecord*> objects;
        for (CLinkNode* node = circuit.objectList.head; node; node = node->next)
            if (chosen.count(ObjectOfNode(node)))
                objects.push_back(ObjectOfNode(node));
        for (CCirRecord* object : objects) {
            auto copyIntoMacro = [&](const CCirRecord& from) -> CCirRecord& {
                CCirRecord& copy = macro.circuit.AppendCopy(from);
                copy.section = 0;
                copy.page = 0;
                copy.flags = 0;
                copy.attrTextsStale = true;
                return copy;
            };
            // Objects other than wires go over whole, even when they reach past the box or lie
            // outside it.
            if (object->kind != kObjWire) {
                copyIntoMacro(*object);
                moved.insert(object);
                continue;
            }
            if (object->PinPoints().size() < 2)
                continue;
            CPixelPoint pieces[3][2];
            const int cut = ClipWireToBox(r, object->PinPoints()[0], object->PinPoints()[1], pieces);
            // A selected wire that does not cross the box stays in the source.
            if (cut < 0)
                continue;
            if (cut == 0) {
                copyIntoMacro(*object);
                moved.insert(object);
                continue;
            }
            CCirRecord& inner = copyIntoMacro(*object);
            inner.EditPinPoints()[0] = pieces[1][0];
            inner.EditPinPoints()[1] = pieces[1][1];
            // The wire passes right through: its far piece becomes a new record in the source,
            // while the original record keeps the near piece.
            if (cut == 2) {
                CCirRecord& rest = circuit.AppendCopy(*object);
                rest.EditPinPoints()[0] = pieces[2][0];
                rest.EditPinPoints()[1] = pieces[2][1];
            }
            object->EditPinPoints()[0] = pieces[0][0];
            object->EditPinPoints()[1] = pieces[0][1];
        }
        CLinkList& list = circuit.objectList;
        // Delete gives the following node, so the walk goes on without touching a removed one. The
        // moved objects must be gone before AddMacroPin counts what the source still connects.
        for (CLinkNode* node = list.head; node;)
            node = moved.count(ObjectOfNode(node)) ? list.Delete(node) : node->next;

        // The pins: component pins on or outside the box, wire ends on its edge.
        for (CLinkNode* node = macro.circuit.objectList.head; node; node = node->next) {
            const CCirRecord& object = *ObjectOfNode(node);
            if (object.kind == kObjComponent) {
                for (size_t p = 0; p < object.PinPoints().size(); ++p)
                    if (!StrictlyInside(r, object.PinPoints()[p]))
                        build.AddMacroPin({ToGrid(object.PinPoints()[p].x), ToGrid(object.PinPoints()[p].y)}, NodeOf(object, p));
            } else if (object.kind == kObjWire && object.PinPoints().size() >= 2) {
                // The second end wins when both lie on the edge.
                const CPixelPoint first = object.PinPoints()[0], second = object.PinPoints()[1];
                if (OnEdge(r, first) || OnEdge(r, second)) {
                    const CPixelPoint end = OnEdge(r, second) ? second : first;
                    build.AddMacroPin({end.x / kGrid, end.y / kGrid}, NodeOf(object, 0));
                }
            }
        }
        // Comes after the last pin is made, because each name is checked against all the others,
        // and before the names are copied into the body.
        NamePins(build.pinTexts);

        // The instance's body: the box at the origin, two grid units off every side with pins.
        CAutoMacroPins body;
        bool left = false, right = false, top = false, bottom = false;
        for (const CCirText* pin : build.pinTexts) {
            // A pin beyond an edge counts for that side as well as one on it; a corner pin counts
            // for two sides.
            left |= pin->x <= r.left;
            right |= pin->x >= r.right;
            top |= pin->y <= r.top;
            bottom |= pin->y >= r.bottom;
            CAutoMacroPins::Pin entry;
            entry.name = pin->text;
            // Pin positions are grid units from the box's top left corner and may be negative for
            // pins outside, whereas rect below stays in pixels.
            entry.x = ToGrid(pin->x - r.left);
            entry.y = ToGrid(pin->y - r.top);
            body.pins.push_back(entry);
        }
        // With a unit of 8, a box 80 by 48 with pins on the left and right gives the rectangle 16,
        // 0, 64, 48.
        body.rect[0] = left ? kPinSideMargin : 0;
        body.rect[1] = top ? kPinSideMargin : 0;
        body.rect[2] = (r.right - r.left) - (right ? kPinSideMargin : 0);
        body.rect[3] = (r.bottom - r.top) - (bottom ? kPinSideMargin : 0);
        // A box 32 wide with pins on both sides leaves 16 to 16, no body at all. Tested before the
        // library is changed, so there is no definition to take back.
        if (body.rect[2] - body.rect[0] < 1 || body.rect[3] - body.rect[1] < 1) {
            WaitDialog(nullptr, 0, "E", kMsgMacroBoxTooSmall);
            return kStatusAlreadyReported;
        }

        // The definition: "Macro.cmp", group "Macros", one analog pin per pin text.
        EnsureComponentLibraries();
        const int file = FindOrLoadComponentFile(kMacroLibraryName);
        // Copied before MakeSubcktCompDef, which may reuse this very definition for the new pins.
        if (const CCompDef* held = ComponentFiles()[static_cast<size_t>(file)]->FindCompDef(name.c_str(), nullptr, false, false))
            previous = *held;
        if (const int made = MakeSubcktCompDef(FindCompDef(name.c_str()), kMacroLibraryName, kMacroGroupName, name,
                                               kKindRowMacro, static_cast<int>(body.pins.size()), &definition,
                                               &libraryIndex, &created)) {
            WaitDialog(nullptr, 0, "E", made, ComponentFiles()[static_cast<size_t>(file)]->path.c_str());
            return kStatusAlreadyReported;
        }
        definition->labelOffset[0] = 24;
        definition->labelOffset[1] = 24;
        definition->labelOffset[2] = -24;
        definition->labelOffset[3] = 24;
        definition->mask |= 0x80;
        // The definition keeps the body in grid units: 16, 0, 64, 48 becomes 2, 0, 8, 6.
        for (int i = 0; i < 4; ++i)
            definition->autoRect[i] = body.rect[i] / kGrid;
        for (size_t i = 0; i < body.pins.size(); ++i) {
            definition->SetPin(static_cast<int>(i), 'a', body.pins[i].name, "");
            definition->pins[i].x = body.pins[i].x;
            definition->pins[i].y = body.pins[i].y;
        }

        // The instance where the circuitry was.
        auto data = std::make_shared<CObjectFileData>();
        data->definitionName = name;
        data->x = r.left;
        data->y = r.top;
        data->hasAutoMacro = true;
        data->autoMacro = body;
        CCirRecord* instance = sourceRun->CreateObjectOfSize(kObjComponent);
        if (!instance)
            throw std::bad_alloc();
        instance->section = section;
        instance->page = page;
        instance->pagePlacement = kPlacedOnSchematicPage;
        instance->compDef = definition;
        instance->compKind = definition->compKind;
        // Reads the body from data, so it has to run before data is moved into the instance.
        PlaceComponentPins(*instance, *definition, *data);
        instance->EditFileData() = std::move(data);
        CDefaultAttrPresets presets;
        presets.preset = definition;
        AddDefaultAttrs(*sourceRun, instance, presets, 1, false);
        // Holds the bare file name; the folder is left out.
        instance->SetAttrValue(CirAttr(kAttrFile), std::filesystem::path(macroPath).filename().string());
        AssignDefaultPartName(*sourceRun, instance);
        // The id has to exist before it is entered for rewiring on the next line.
        circuit.StampObjectIds();
        step.rewire.push_back(instance->objectId);

        // The grid texts: the selected ones go into the macro; a source text whose anchor lies
        // inside the box, or a selected one that names no node, goes.
        const std::unordered_set<const CCirText*> chosenTexts(selected.texts.begin(), selected.texts.end());
        std::unordered_set<const CCirText*> doomed;
        for (CLinkNode* node = circuit.gridTextList.head; node; node = node->next) {
            CCirText* text = GridTextOfNode(node);
            if (text->level != 1 || text->section != section || text->page != page)
                continue;
            const bool isChosen = chosenTexts.count(text) != 0;
            // A selected text is copied with its flags cleared, so a node-name text arrives as
            // plain text. A model statement that is not selected is copied too, with its flags,
            // and stays in the source unless it stands inside the box.
            if (isChosen) {
                CCirText& copy = macro.circuit.AppendCopy(*text);
                copy.section = 0;
                copy.page = 0;
                copy.flags = 0;
            } else if (IsModelStatement(text->text)) {
                CCirText& copy = macro.circuit.AppendCopy(*text);
                copy.section = 0;
                copy.page = 0;
            }
            // A selected node-name text on the edge or outside the box stays, since it still names
            // a node of the source page.
            if (StrictlyInside(r, {text->x, text->y}) || (isChosen && !NamesNode(*text)))
                doomed.insert(text);
        }
        CLinkList& texts = circuit.gridTextList;
        // The pins hold their own copies of the names, and nodeTexts is not read after this point.
        for (CLinkNode* node = texts.head; node;)
            node = doomed.count(GridTextOfNode(node)) ? texts.Delete(node) : node->next;

        // The text pages of the section go along, each onto the macro's text page of its name.
        CCirSection& macroMain = macro.circuit.sections.front();
        for (const CCirPage& from : shown->pages) {
            if (!from.exists || from.kind != kPageText)
                continue;
            // Pages are matched by name; one that is missing is appended, and an existing one has
            // its text replaced.
            int at = macroMain.FindPage(from.name.c_str());
            if (at < 0) {
                macroMain.pages.emplace_back();
                macroMain.pages.back().SetKind(kPageText, from.name.c_str());
                at = macroMain.PageCount() - 1;
            }
            CCirPage& to = *macroMain.Page(at);
            // A page of this name without a text store is first made a text page; the null name
            // passes no new one.
            if (!to.text)
                to.SetKind(kPageText, nullptr);
            to.text = std::make_shared<CPageText>(CPageText{from.Text(), 0});
        }

        // The title.
        CCirText* title = macroRun->CreateText();
        if (!title)
            throw std::bad_alloc();
        title->section = 0;
        title->page = 0;
        title->text = name + " Macro\r\nCreated on " + NowText();
        title->gridSnap = 0;
        title->x = kGrid;
        title->y = 2 * kGrid + 16;
        return 0;
    }).status;
    if (status != 0) {
        // A definition this command made goes again; a reused one gets its pins back.
        if (definition && libraryIndex >= 0) {
            // Reached just when MakeSubcktCompDef delivered a definition; earlier failures leave
            // the pointer null.
            CCompLibFile& file = *ComponentFiles()[static_cast<size_t>(libraryIndex)];
            if (created)
                file.definitions.remove_if([definition](const CCompDef& held) { return &held == definition; });
            else
                *definition = previous;
            // The index must match the list again after a removal or a restored definition.
            file.RebuildIndex();
        }
        return status;
    }
    CCompLibFile& library = *ComponentFiles()[static_cast<size_t>(libraryIndex)];
    library.version = kCompLibVersion;
    // The library goes first; the macro file is written only when that worked.
    int saved = SaveComponentFile(library);
    library.RebuildIndex();
    if (saved == kStatusOk)
        saved = WriteCircuitFile(macro, macroPath);
    if (saved != kStatusOk) {
        if (saved != kStatusAlreadyReported)
            WaitDialog(nullptr, 0, "E", saved, library.path.c_str());
        // The edit has already completed here, so its changes to the source must be taken back
        // explicitly.
        source.CancelUndoStep(true);
        if (created) {
            // Matched by address, so another definition of the same name would stay.
            library.definitions.remove_if([definition](const CCompDef& held) { return &held == definition; });
            library.RebuildIndex();
        }
        return kStatusAlreadyReported;
    }
    // The document now equals the file just written, so it does not count as having unsaved
    // changes.
    macro.changed = false;
    return kStatusOk;
}
