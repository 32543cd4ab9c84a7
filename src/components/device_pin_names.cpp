/*
 * Turns a device pin name into its position by scanning a constant table that holds one row per
 * kind with named pins.
 */
#include "components/device_pin_names.h"

#include "components/comp_kind_rows.h"

#include <strings.h>

namespace {

struct PinNaming {
    int kind;
    // Kinds with fewer than four pins leave the remaining entries null.
    const char* pins[4];
};

// The device pin names of the kinds that carry them, in pin order.
constexpr PinNaming kPinNames[] = {
    {kCompResistor, {"Plus", "Minus"}},
    {kCompInductor, {"Plus", "Minus"}},
    {kCompCapacitor, {"Plus", "Minus"}},
    {kCompDiode, {"Anode", "Cathode"}},
    {kCompNpn, {"Collector", "Base", "Emitter"}},
    {kCompPnp, {"Collector", "Base", "Emitter"}},
    {kCompPmos, {"Drain", "Gate", "Source", "Bulk"}},
    {kCompNmos, {"Drain", "Gate", "Source", "Bulk"}},
    {kCompISpice, {"Plus", "Minus"}},
    {kCompPjfet, {"Drain", "Gate", "Source"}},
    {kCompNjfet, {"Drain", "Gate", "Source"}},
    {kCompVSpice, {"Plus", "Minus"}},
};

} // namespace

int FindDevicePin(int compKind, const char* pinName)
{
    if (!pinName)
        return -1;
    for (const PinNaming& naming : kPinNames) {
        if (naming.kind != compKind)
            continue;
        // The null entry ends a short row and the limit of 4 a full one; for kCompDiode, "cathode"
        // matches entry 1.
        for (int i = 0; i < 4 && naming.pins[i]; ++i)
            if (strcasecmp(naming.pins[i], pinName) == 0)
                return i;
        return -1;
    }
    return -1;
}
