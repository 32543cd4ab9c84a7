// Small services the device families share: the exception guard of a family load, right-hand-side
// currents, value tokens and element messages with two arguments.
#pragma once
#include "support/math_error.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <exception>
#include <string>

class CCirRecord;
class CThread;
struct CDeviceInstance;

// Runs a family's instance loop (body returns 0 or a status). The program's own exception is traced
// under routine and reported with the instance being loaded (current); any other exception gives
// 15111.
template <class Body>
int GuardedLoad(CThread& run, const char* routine, CDeviceInstance*& current, Body&& body);

// A current i that leaves node a through the device and enters node b: rhs[a] −= i, rhs[b] += i
// (ground's entry is ignored by the solve).
void AddRhsCurrent(CThread& run, int a, int b, double i);

// Evaluates one value token with the symbols of the section and level. false when it does not
// evaluate (result unchanged).
bool EvaluateValueToken(CThread& run, const std::string& token, int section, int level, double& result);

// As ReportElementError (netlist/element_lines.h), for a message with two arguments. Returns 15055.
int ReportElementError2(CThread* run, CCirRecord* element, int id, const char* first, const char* second);

// ---- implementation ----
int ReportGuardedException(CThread& run, const char* routine, CDeviceInstance* current, std::exception& e);

template <class Body>
int GuardedLoad(CThread& run, const char* routine, CDeviceInstance*& current, Body&& body)
{
    try {
        return body();
    } catch (CMathErrorStr& e) {
        return ReportGuardedException(run, routine, current, e);
    } catch (...) {
        return kStatusFpUnknown;
    }
}
