// Per-instance parts the matrix set-up reads. A family's instance record derives from the ones it
// needs beside CDeviceInstance; instances without them are left alone by the walks that read them
// (engine/matrix_setup.h: numbering the branch unknowns, laying out the states, evaluating values).
#pragma once
#include <cstdint>

class CThread;

// A device that owns branch unknowns (sources, inductors, controlled sources, lines).
class CBranchUnknowns {
public:
    virtual ~CBranchUnknowns() = default;
    // How many unknowns the device adds (its kind decides: 0, 1 or 2).
    virtual int BranchUnknownCount() const = 0;
    // The element whose branch an inductor shares; null when the device has its own.
    virtual const CBranchUnknowns* TiedBranchOwner() const { return nullptr; }
    // Called after the family is numbered: a polynomial source copies the branches of its
    // controlling sources into its control table.
    virtual void ResolveControlBranches() {}

    int32_t branch = 0;   // first branch unknown; the second (if any) is branch + 1
};

// A device with charge and current states. It has no table pointer of its own: the state layout
// finds it by cross-casting from the device (engine/matrix_setup.cpp), and no one deletes a device
// through it.
class CStateOwner {
public:
    int32_t stateIndex = 0;   // index of slot 0 of the first state in the charge and current arrays

protected:
    ~CStateOwner() = default;
};

// A resistor, capacitor, inductor or mutual inductor with an evaluated value. Like CStateOwner it
// has no table pointer: each family evaluates its own (EvaluatePassiveValues), and the walk that
// keeps the values reaches it by cross-casting.
class CPassiveValue {
public:
    // A mutual inductor evaluates its coupling here.
    double value = 0.0;
    double keptValue = 0.0;

protected:
    ~CPassiveValue() = default;
};

// 0 becomes rmin; a magnitude below rmin becomes ±rmin with the value's sign.
inline double FloorResistance(double value, double rmin)
{
    if (value == 0.0)
        return rmin;
    if ((value < 0.0 ? -value : value) < rmin)   // |value| without <cmath> in every run includer
        return value < 0.0 ? -rmin : rmin;
    return value;
}

// The smallest magnitude of a capacitance or an inductance.
inline constexpr double kReactanceValueFloor = 1e-100;

// The same with that floor (capacitors and inductors).
inline double FloorCapacitance(double value)
{
    return FloorResistance(value, kReactanceValueFloor);
}
