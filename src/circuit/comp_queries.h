// What a component's attributes say about it (its value attribute, its switch state, its mode) and
// the small geometry helpers of pins and outlines. A null component answers with the default each
// routine names.
#pragma once
#include "cirdata/circuit_records.h"
#include "cirdata/object_file_data.h"

// The attribute that carries the component's main value: RESISTANCE, INDUCTANCE or CAPACITANCE for
// resistors, inductors and capacitors, COUPLING for a coupling, VALUE for every other kind.
int GetSpiceClass(const CCirRecord* component);
// False only when "ANALOG OR DIGITAL" reads "Analog" (any case).
bool IsDigitalMode(const CCirRecord* component);
// True when "AMPS OR VOLTS" reads "Amps".
bool MeasuresAmps(const CCirRecord* component);
// The STATE attribute as 0 or 1; any other value is rewritten as "1" and answers 1.
int GetStateAttr(CCirRecord* component);
// STATE reads "Closed" / "Up"; "ON STATE" reads anything but "Low".
bool IsClosed(const CCirRecord* component);
bool IsUp(const CCirRecord* component);
bool IsOnStateHigh(const CCirRecord* component);
bool IsBlankString(const char* text);

// Rotates an offset by an orientation 0 to 7: bits 0 and 1 count quarter turns, 4 then mirrors y.
void RotateOffset(int orientation, int* outX, int* outY, int dx, int dy);
struct CCompDef;
// Sets the component's pin points from the definition's pins (the automatic macro body's where the
// data has one) turned by the data's orientation, in grid units from its position; a point beyond
// the coordinate range saturates.
void PlaceComponentPins(CCirRecord& component, const CCompDef& definition, const CObjectFileData& data);
// The point equals (x, y) or lies within tolerance of it in both coordinates.
bool IsPointNear(int x, int y, CPixelPoint point, int tolerance);
// Swaps coordinates so that first holds the smaller x and the smaller y.
void OrderCorners(CPixelPoint& first, CPixelPoint& second);
