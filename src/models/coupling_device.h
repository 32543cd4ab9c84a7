// What the K devices share. A K element without a core model couples its inductors linearly
// (CMutualInductorDevice, models/passive_devices.h); one with a core model winds them on a magnetic
// core (CCoreDevice, models/core_devices.h). The inductors are named by the element and bound after
// the walk of all parts, every K device of the run in the order the elements were expanded
// (CThread::SetUpCouplings, models/coupling_setup.cpp):
//
//   - up to 50 inductors per K device, each named once ("Too many inductors.", "Inductor %s not
//     found.", "Inductor %s found more than once.", "Missing inductor names.");
//   - an inductor named by two K devices: both linear, or both on the same core model (the later
//     device's inductors become windings of the earlier device's core); else "Cross linked %s %s."
//     with the inductor names of the earlier and the later device;
//   - a linear K device couples at least two inductors ("Must have more than one inductor name."),
//     a core K device may wind one;
//   - no two inductors coupled by one K device are both named by an earlier one ("'%s' '%s'
//     already coupled.");
//   - every two inductors of a K device are tied by resistors of CouplingTieResistance: one from
//     the first node of the one to the first node of the other ("<K>.RPM") and one across each
//     ("<K>.RP", "<K>.RM"), so that a winding nothing else joins to ground still has a DC path.
#pragma once
#include "run/device_header.h"

#include <string>
#include <vector>

class CCirRecord;
class CThread;
struct CInductorDevice;

struct CCouplingDevice : CDeviceInstance {
    std::string name;
    CCirRecord* element = nullptr;             // not owned
    std::vector<std::string> inductorNames;
    std::vector<CInductorDevice*> inductors;   // bound, in the order named
    std::string couplingText;
    int section = 0;
    int level = 1;
    int modelIndex = -1;   // the core model's index in the run's model list, -1 for none
    int order = 0;         // its place among the run's K devices
};

// Makes device the K device of element in the family (kFamilyMutualInductor or kFamilyCore): its
// name, section, level and place among the run's K devices; appends it to the family.
void AddCouplingDevice(CThread& run, CCirRecord& element, CCouplingDevice& device, int family);

// The resistance that ties coupled windings: 1/GMIN (1e12 ohm while GMIN is not set).
double CouplingTieResistance(const CThread& run);

// The inductor names of an "INDUCTORS" text (separated by blanks or tabs).
std::vector<std::string> SplitInductorNames(const std::string& text);
