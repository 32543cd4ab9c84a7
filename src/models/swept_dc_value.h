// The DC value a DC sweep gives a source whose own DC value comes from its model or its data file
// (the pulse's VZERO, the sine's DC, a file's first point): while set it stands in for that value
// in DC work, whatever the model check and the temperature update take from the model again.
#pragma once

struct CSweptDcValue {
    bool active = false;
    double value = 0.0;
    double Or(double own) const { return active ? value : own; }
};
