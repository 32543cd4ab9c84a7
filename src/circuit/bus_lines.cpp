/*
 * Turns a bus's LABEL text into lines: MakeBusLines expands the text to names and gives each one a
 * pin at the point GetBusPinPoint finds, which rotates the grid offset from GetBusPinOffset and
 * scales it to pixels. The bus end takes the same path under the index kPinBusEnd. Offsets are
 * computed as long long and narrowed through ClampToInt, so a huge spacing saturates instead of
 * wrapping.
 */
#include "circuit/bus_lines.h"

#include "circuit/comp_queries.h"
#include "cirdata/object_file_data.h"
#include "netlist/node_numbering.h"
#include "support/expansion_list.h"
#include "support/name_array.h"
#include "support/status_codes.h"

#include <algorithm>
#include <climits>
#include <new>

namespace {

constexpr int kMsgNoBusLineNames = 5262;   // "%EAt least one pin name must be specified for the bus."

int ClampToInt(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

} // namespace

void GetBusPinOffset(const CBusLayout& layout, int pinCount, int pin, long long* dx, long long* dy)
{
    const long long spacing = layout.spacing;
    if (pin == kPinBusEnd) {
        *dx = 2;
        // With 4 pins and spacing 3 the pins lie at 0, 3, 6 and 9: Middle gives 9 / 2 = 4, the
        // half dropped, and Bottom gives 12. Top leaves the end at 0 and the pins start at 3.
        if (layout.placement == kBusNodeMiddle)
            *dy = (pinCount - 1) * spacing / 2;
        else if (layout.placement == kBusNodeBottom)
            *dy = pinCount * spacing;
        else
            *dy = 0;
        return;
    }
    *dx = 0;
    *dy = pin * spacing + (layout.placement == kBusNodeTop ? spacing : 0);
    if (layout.alignment == kWireNodeUp)
        *dy -= 1;
    else if (layout.alignment == kWireNodeDown)
        *dy += 1;
}

CPixelPoint GetBusPinPoint(const CBusLayout& layout, int pinCount, int pin, int x, int y, int orientation)
{
    long long dx = 0;
    long long dy = 0;
    GetBusPinOffset(layout, pinCount, pin, &dx, &dy);
    // An offset beyond the int range stops at its end; so does the point.
    int tx = 0;
    int ty = 0;
    // RotateOffset works on int, so the offset is narrowed before the turn; the sums below widen
    // again before scaling.
    RotateOffset(orientation, &tx, &ty, ClampToInt(dx), ClampToInt(dy));
    return {ClampToInt(x + static_cast<long long>(tx) * kSchematicGridUnit),
            ClampToInt(y + static_cast<long long>(ty) * kSchematicGridUnit)};
}

int MakeBusLines(CCirRecord& bus, const CBusLayout& layout, int x, int y, int orientation)
{
    // The old lines go first, so each early return below leaves the bus without any.
    bus.EditBusData().members.clear();
    bus.EditPinPoints().clear();
    bus.EditNodeArray().clear();
    try {
        CNameArray names;
        const int status = ExpandBrackets(nullptr, bus.GetAttrValue(CirAttr(kAttrLabel)).c_str(), names, false);
        if (status != kStatusOk)
            return status;
        if (names.Size() == 0)
            return kMsgNoBusLineNames;
        const int count = names.Size();
        for (int pin = 0; pin < count; ++pin) {
            bus.EditBusData().members.push_back(names[pin]);
            bus.EditPinPoints().push_back(GetBusPinPoint(layout, count, pin, x, y, orientation));
        }
        bus.EditBusData().anchor = GetBusPinPoint(layout, count, kPinBusEnd, x, y, orientation);
    } catch (const std::bad_alloc&) {
        // Names and points are pushed in pairs; memory may run out between the two, so both lists
        // are emptied to keep their lengths equal.
        bus.EditBusData().members.clear();
        bus.EditPinPoints().clear();
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}
