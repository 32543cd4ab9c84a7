// The test source of the Transfer Function dialog's output pass: a voltage source named "BATBAT"
// between the two nodes of a voltage output, V(a) or V(a,b), holding them at a given value. Two
// runs with it, at the output's nominal value and 1e-6 above, give the output impedance from the
// change of its current. The generation adds it to the netlist of a run that asks for it (the
// run's outputTestSource), after the circuit's own elements.
#pragma once
#include <string>

class CThread;
struct CSpiceSource;

inline constexpr char kOutputTestSourceName[] = "BATBAT";

struct COutputTestSource {
    std::string nodeA;                 // the output's node names; "0" or empty for ground
    std::string nodeB;
    double value = 0.0;                // its DC value
    // What the generation did: the source it made (owned by the run, null when none), whether the
    // output is held by voltage sources already (the test source would close a loop of them: the
    // output impedance is 0 and no source is made), and the name that is no node of the circuit.
    CSpiceSource* device = nullptr;
    bool heldBySources = false;
    std::string missingNode;
};

// Adds the test source of the request to the run. 0; 15055 without a message when the output is
// held by voltage sources or a node is missing (the request says which).
int AddOutputTestSource(CThread& run, COutputTestSource& request);
