// Initial conditions of a run: the records that .IC and .NODESET statements (and capacitors and
// inductors with an initial value) give, and the stamps that pin the operating point to them.
//
//   CompileInitialConditions:  every kept statement text -> tokens -> items V(n[,n2])=v, I(L)=i,
//       D(n)=state -> one record per distinct item (.IC wins over .NODESET on the same item)
//       -> then the IC= values of capacitors ('V' across the capacitor) and inductors ('I'), which
//       replace a statement's record of the same item, as they win on the UIC road too.
//   Set-up (engine hook):  a matrix element pair per 'V' record, in record order.
//   Load (engine hook):  while active, a 'V' record is a Norton source of 1e6 S pulling its node
//       pair to the value; inactive, 1e-20 S keeps the pattern. An 'I' record is a current source
//       across the inductor that drives its current from the first node through the inductor to
//       the second (the sign of I(L1), of IC= and of a start with UIC).
#pragma once
#include <cstdint>
#include <vector>

class CCirRecord;
class CThread;
struct CSourceOrigin;

// Kinds of initial-condition records.
constexpr int16_t kInitialConditionIc = 1;
constexpr int16_t kInitialConditionNodeset = 2;

// The conductance that pins a node pair to its initial value, and the one that keeps the matrix
// pattern while the record is not in force.
constexpr double kConditionConductance = 1e6;
constexpr double kIdleConditionConductance = 1e-20;

// Bits set in a digital node's state while an initial condition forces it.
constexpr int16_t kForcedStateBits = 0x1F8;

struct CInitialCondition {
    char letter = 'V';                 // 'V' node voltage, 'I' inductor current, 'D' digital state
    double value = 0.0;                // the voltage or current
    int16_t state = 0;                 // digital state index ('D')
    CCirRecord* element = nullptr;     // the inductor ('I'), not owned
    int32_t node = 0;                  // first node ('V', 'I'), digital node ('D')
    int32_t node2 = 0;                 // second node ('V', 'I'); 0 when not given
    int16_t kind = kInitialConditionIc;
};

// What the run keeps of its initial conditions (CThread::initialConditions).
struct CInitialConditionState {
    std::vector<CInitialCondition> records;
    // The analysis runs with .IC items turned off (they are compiled but not applied).
    int32_t skipInitialConditions = 0;
    // The run forces the stamps in every load (a transient start from initial conditions).
    int32_t forceConditions = 0;
    // One mark per digital node (entry 0 unused): an initial condition forces its state.
    std::vector<uint8_t> forcedDigitalNodes;
};

// Appends a statement text (upper-cased, line breaks removed) with its origin. 0 or 15002.
int AddInitialConditionText(CThread& run, const char* text, const CSourceOrigin& origin);
void FreeInitialConditionTexts(CThread& run);
// Builds the records of the .IC and .NODESET statements.
int CompileInitialConditions(CThread& run);
// Reserves a matrix element pair per 'V' record; the first failure is returned.
int ReserveInitialConditionElements(CThread& run);
// Adds the records' stamps in a load (after the families).
void LoadInitialConditions(CThread& run);
// Writes digital states, inductor currents and node voltages into the solution before an
// operating point (the whole start of a transient with UIC).
int ApplyInitialConditionsToSolution(CThread& run);
// After the operating point of a run that .IC holds: every held inductor carries its own
// current into the first load of the transient, whatever its DC current was (the operating
// point solves it as a short, with the other node voltages as DC leaves them).
void HoldInductorCurrents(CThread& run);
