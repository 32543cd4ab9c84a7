// Compiling the value expressions that devices carry, at the end of a generation
// (CThread::CompileDeviceExpressions): the .WARNING conditions first, then the families in a fixed
// order, each through the compiler it installs here.
#pragma once
#include <cstdint>
#include <string>

class CCirObject;
class CRPNHeader;
class CThread;

// Compiles the expressions of one family's devices. status: a status already set stays (the first
// failure wins; 15055 after the message). Returns 1 when some device's expression must be evaluated
// at every accepted point (the family's per-point flag is then set), else 0.
using DeviceExpressionCompiler = int (*)(CThread& run, int* status);

// Installs the compiler of a family (run/device_header.h DeviceFamily; null removes it) and
// returns the one it replaces. Families outside the compiling order are refused (null returned).
DeviceExpressionCompiler SetDeviceExpressionCompiler(int family, DeviceExpressionCompiler compiler);

// The families in compiling order; the lossy transmission lines come last and only while no status
// is set.
extern const int kExpressionFamilyOrder[12];

// Dependency bits of a compiled expression (its 64-bit mask: flags, then flags2 above bit 31).
constexpr uint64_t kDependsOnS = 0x1000;
constexpr uint64_t kDependsOnF = 0x2000;
constexpr uint64_t kDependsPerPoint = 0x200000;
uint64_t DependencyMask(const CRPNHeader& header);

// RND is drawn afresh before every series of Newton iterations: a circuit whose device expression
// reads it moves between the steps of the Gmin and pseudo-transient methods, which are then skipped
// (run.newton.randomValues, cleared when the device expressions are compiled). RNDR, RNDC and the
// distributions hold one value for a whole run and do not count.
void NoteRandomDraws(CThread& run, const CRPNHeader& header);

// A Laplace value may depend on the complex frequency S and the frequency F only: true when the
// compiled expression has no operation, or its mask without F and bit 32 is empty or exactly S.
bool LaplaceDependenciesAllowed(const CRPNHeader& header);

// The capacitance (letter 'V') or inductance ('I') that a charge or flux expression implies: the
// derivative of the text with respect to V(part) or I(part) of the component. Nothing is done
// (0, valueText unchanged) when valueText is already given, chargeText is empty or there is no
// component. 10837 or 10843 when the text does not name the part's own voltage or current, 10592
// when the derivative is too large, the derivative routine's own message otherwise; each is shown
// against the component and gives 15055.
int DeriveValueFromCharge(CThread& run, CCirObject* component, const char* chargeText, char letter,
                          std::string& valueText);
