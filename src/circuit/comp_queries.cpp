/*
 * Answers questions about a component from its kind and attribute texts, and does the small
 * geometry that places its pins. The yes-or-no queries share one case-blind comparison that is
 * false for a null component or a missing attribute, so each query's default follows from whether
 * it negates that result.
 */
#include "circuit/comp_queries.h"

#include "cirdata/object_file_data.h"
#include "components/comp_def.h"
#include "netlist/node_numbering.h"

#include <algorithm>
#include <climits>
#include <strings.h>
#include <utility>

namespace {

constexpr int kCompResistor = 2;
constexpr int kCompInductor = 3;
constexpr int kCompCapacitor = 4;
constexpr int kCompCoupling = 123;

bool AttrReads(const CCirRecord* component, int id, const char* text)
{
    if (!component)
        return false;
    const CCirAttrValue* entry = component->FindAttr(CirAttr(id));
    return entry && strcasecmp(entry->value.c_str(), text) == 0;
}

} // namespace

int GetSpiceClass(const CCirRecord* component)
{
    // A null component counts as kind 0 and so gets kAttrValue.
    switch (component ? component->compKind : 0) {
    case kCompResistor: return kAttrResistance;
    case kCompInductor: return kAttrInductance;
    case kCompCapacitor: return kAttrCapacitance;
    case kCompCoupling: return kAttrCoupling;
    default: return kAttrValue;
    }
}

bool IsDigitalMode(const CCirRecord* component)
{
    // Negated on purpose of the default: a missing attribute or null component counts as digital.
    return !AttrReads(component, kAttrAnalogOrDigital, "Analog");
}

bool MeasuresAmps(const CCirRecord* component)
{
    return AttrReads(component, kAttrAmpsOrVolts, "Amps");
}

int GetStateAttr(CCirRecord* component)
{
    CCirAttrValue* entry = component ? component->FindAttr(CirAttr(kAttrState)) : nullptr;
    // A missing state reads as 1 and no entry is created.
    if (!entry)
        return 1;
    if (entry->value == "0")
        return 0;
    // This query can change the record: any text but "0" or "1", such as "00", is rewritten as
    // "1".
    if (entry->value != "1")
        entry->value = "1";
    return 1;
}

bool IsClosed(const CCirRecord* component)
{
    return AttrReads(component, kAttrState, "Closed");
}

bool IsUp(const CCirRecord* component)
{
    return AttrReads(component, kAttrState, "Up");
}

bool IsOnStateHigh(const CCirRecord* component)
{
    return !AttrReads(component, kAttrOnState, "Low");
}

bool IsBlankString(const char* text)
{
    // Only null and the empty string count; a string of spaces does not.
    return !text || !*text;
}

void RotateOffset(int orientation, int* outX, int* outY, int dx, int dy)
{
    int x = dx;
    int y = dy;
    // The low two bits choose quarter turns and bit 4 flips y afterwards, an order that matters.
    // Orientation 5 takes (3,1) to (-1,3), then to (-1,-3).
    switch (orientation & 3) {
    case 1: x = -dy; y = dx; break;
    case 2: x = -dx; y = -dy; break;
    case 3: x = dy; y = -dx; break;
    default: break;
    }
    if (orientation & 4)
        y = -y;
    *outX = x;
    *outY = y;
}

bool IsPointNear(int x, int y, CPixelPoint point, int tolerance)
{
    return point.x >= x - tolerance && point.x <= x + tolerance && point.y >= y - tolerance &&
           point.y <= y + tolerance;
}

void OrderCorners(CPixelPoint& first, CPixelPoint& second)
{
    // x and y are swapped independently: (5,1) and (2,9) become (2,1) and (5,9).
    if (second.x < first.x)
        std::swap(first.x, second.x);
    if (second.y < first.y)
        std::swap(first.y, second.y);
}

void PlaceComponentPins(CCirRecord& component, const CCompDef& definition, const CObjectFileData& data)
{
    component.EditPinPoints().clear();
    for (size_t i = 0; i < definition.pins.size(); ++i) {
        const CCompDef::Pin& pin = definition.pins[i];
        int px = pin.x;
        int py = pin.y;
        // Automatic macro pins replace the definition's by index; any beyond the macro's list keep
        // the definition's offsets.
        if (data.hasAutoMacro && i < data.autoMacro.pins.size()) {
            px = data.autoMacro.pins[i].x;
            py = data.autoMacro.pins[i].y;
        }
        int dx = 0;
        int dy = 0;
        RotateOffset(data.orientation, &dx, &dy, px, py);
        // A body's pin offsets are as the file gives them: far ones saturate.
        auto place = [](int at, int offset) {
            // Offsets are in grid units while the component's position is already in pixels. The
            // sum is formed in long long so that it can be clamped before narrowing to int.
            const long long pixels = at + static_cast<long long>(offset) * kSchematicGridUnit;
            return static_cast<int>(std::clamp<long long>(pixels, INT_MIN, INT_MAX));
        };
        component.EditPinPoints().push_back({place(data.x, dx), place(data.y, dy)});
    }
}
