// The lines of a bus: their names from the bus's LABEL attribute and where their pins lie.
//
// A bus is a bar with one pin per line and one bus end, where bus wires attach. Before rotation the
// pins lie on one line (x = 0), spacing grid units apart, and the bus end two grid units beside them:
// at the height of the first pin's place ("Top", which puts the pins one spacing lower), of the
// middle or below the last pin. "Up" and "Down" shift every pin one grid unit across the bar. The
// object's orientation (RotateOffset) then turns the offsets around the bus's position.
#pragma once
#include "cirdata/circuit_records.h"
#include "cirdata/object_file_data.h"

#include <string>

constexpr int kAttrLabel = 98;      // "LABEL": the line-name text of a bus
constexpr int kPinBusEnd = -1;      // the pin index of the bus end

// The offset of a pin (kPinBusEnd: the bus end) from the bus position, in grid units before rotation,
// for a bus of pinCount pins.
void GetBusPinOffset(const CBusLayout& layout, int pinCount, int pin, long long* dx, long long* dy);

// The pin's point in pixels: the position plus 8 times the offset turned by the orientation; a point
// beyond the coordinate range stops at its end.
CPixelPoint GetBusPinPoint(const CBusLayout& layout, int pinCount, int pin, int x, int y, int orientation);

// Makes the bus's lines from its LABEL text: the names of the expansion list (without '@' patterns),
// one pin each, placed by the layout at the position and orientation (busMembers, pinPoints and
// busAnchor). 0 on success. A failure leaves the bus without lines and returns the message id of the
// reason: 5262 for a text without names, 5500 to 5502 from the expansion (their argument is the
// LABEL text), 15002 when memory runs out.
int MakeBusLines(CCirRecord& bus, const CBusLayout& layout, int x, int y, int orientation);
