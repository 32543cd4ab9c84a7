// The base of every device record of a run. Each device family derives its instance record from it;
// the family header (netlist/device_family.h) keeps the family's instances in an intrusive list
// through the next and prev links here, so appending, removing and walking never allocate.
//
// Ownership: a device that is linked in its family list belongs to that list (the header destroys
// it). A device that was taken out of its list but stays with its schematic component is "kept": it
// then belongs to that component. The component and device links between the two are otherwise
// plain references, and each side clears the other's link when it goes away.
#pragma once
#include "support/complex_math.h"
#include "run/device_values.h"

#include <cstdint>
#include <string>

class CCirObject;
class CDeviceHeader;
struct CModel;

class CStateOwner;

// The current an expression reads from a device: the present current (imaginary part 0 outside AC
// runs) and the AC current. Two-terminal devices keep one; multi-terminal families keep one per
// terminal, written by their load from the voltages they were loaded with.
struct CCurrentRecord {
    CComplex present;
    CComplex ac;
};

// Powers of a device, each a real value followed by its AC value: dissipated, stored, generated.
struct CPowerValues {
    double dissipated = 0.0;
    CComplex dissipatedAC;
    double stored = 0.0;
    CComplex storedAC;
    double generated = 0.0;
    CComplex generatedAC;
    // An AC power pass starts from nothing.
    void ClearAc() { dissipatedAC = storedAC = generatedAC = {}; }
};

struct CDeviceInstance {
    CDeviceInstance() = default;
    CDeviceInstance(const CDeviceInstance&) = delete;
    CDeviceInstance& operator=(const CDeviceInstance&) = delete;
    // Clears the component's device link when it points here. A linked device is destroyed by its
    // family header, which unlinks it first.
    virtual ~CDeviceInstance();

    // True while the device is in its header's list.
    bool IsLinked() const;

    // What the families fill in for the run's listings and the schematic's value display; the base
    // device has none of it.
    // The value record of a role and index (device_values.h); an empty reference when the device
    // keeps none there.
    virtual CValueRecordRef DisplayValue(int role, int index) { return {}; }
    // The component kind the device shows its values as when it stands for no schematic component
    // or carries a kind of its own: function sources their kind, an inductor coupled through a
    // mutual inductor 3 (inductor); 0 otherwise.
    virtual int DisplayComponentKind() const { return 0; }
    // The file the device reads its data from (an N-port's data file, a user or WAV source's file
    // as a full path, a programmable-logic file); "" for none.
    virtual std::string DataFileName() const { return {}; }
    // A WAV source's description of its file (channels, sample rate, bits per sample, duration),
    // as lines ending in a line feed; "" for other devices.
    virtual std::string DataFileDescription() const { return {}; }

    // What expressions read from a device (VBE(Q1), IC(Q1), QGS(M1), M1.GM ...). The base device
    // has none of it; the families override what they keep.
    // The solution index of the terminal named by its pin letter ('B', 'C', 'E', 'S' of bipolar
    // parts; 'G', 'D', 'S', 'B' of MOSFETs; 'G', 'D', 'S' of JFETs and GaAsFETs; '+' and '-' of
    // two-terminal parts); -1 when the device has no such terminal.
    virtual int TerminalNode(char pin) const { return -1; }
    // The current record named as expressions name it: "I" for a two-terminal device, "IB", "IC",
    // "IE", "IS" of bipolar parts, "IG", "ID", "IS", "IB" of MOSFETs...; null when the device keeps
    // none of that name. Currents flow into the device at the named terminal.
    virtual CCurrentRecord* TerminalCurrent(const char* name) { return nullptr; }
    // The address of a named internal value of the device (upper-case names: "GM", "VDSAT", "CGS",
    // "CBE" ...); null when the device has none of that name.
    virtual double* OutputValue(const char* name) { return nullptr; }
    // The index in the run's charge arrays of a named charge state ("QBE", "QGS" ...); -1 when the
    // device keeps no such charge.
    virtual int ChargeStateIndex(const char* name) const { return -1; }
    // The device family that the capacitance functions (CBE(Q1), CGS(M1) ...) know the device by:
    // an ExprDeviceFamily (expr/expr_symbols.h), whose entries in the expression rows say where the
    // family keeps each capacitance; 0 for the families those rows do not name.
    virtual int32_t ExprFamily() const { return 0; }

    CDeviceHeader* header = nullptr;   // the family the device belongs to; set before it is linked
    CCirObject* component = nullptr;   // the schematic component it was made from, or null
    CModel* model = nullptr;           // not owned; null for devices without a model
    CDeviceInstance* next = nullptr;   // links of the family list
    CDeviceInstance* prev = nullptr;
    // The device's charge states, found once when the run lays out its state arrays so that the
    // per-point loops over every device need no type lookup; null for devices without states.
    CStateOwner* stateOwner = nullptr;
    // Marks that expressions set to ask the family for extra quantities (currents, powers...); the
    // bit values are the callers'.
    uint8_t markA = 0;
    uint8_t markB = 0;
    bool kept = false;   // out of its family list, kept by its schematic component
    bool ownsPowers = false;   // power is the device's own record (OwnPowers)
    int32_t family = 0;  // the DeviceFamily (load-order index) of the device; set by its expander
    // After the small fields, which share one word: the record has no padding.
    // The powers the loads and AC passes write. Until something reads them (OwnPowers), a linked
    // device writes into its family's scratch record, which nothing reads: most devices of a large
    // circuit never have their powers read, and a record each would cost 72 bytes.
    CPowerValues* power = nullptr;
    // Gives the device a record of its own (zeroed) and points power at it; null when memory ran
    // out. Calling it again returns the same record.
    CPowerValues* OwnPowers();
};
