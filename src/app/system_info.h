// What start-up learns of the machine: the processors the program may use (with a readable
// description of their topology for the threads preference), and the screen helpers that keep
// windows and dialogs on a monitor. The helpers take the monitors' work areas as a list, so that
// they need no window system; the window program passes the screens it has.
#pragma once
#include "platform/win_geometry.h"

#include <string>
#include <vector>

// The processor count the system reports (at least 1), the run-slot limit (twice that) and the
// processor description; set by GetWindowsInfo.
struct CSystemInfo {
    int processorCount = 1;
    int runSlotLimit = 2;
    std::string processorText;
};
const CSystemInfo& SystemInfo();

// Reads the processor count and writes the processor description (GetProcessorInfo); traces
// "GetWindowsInfo\n".
void GetWindowsInfo();

// The topology as the system describes it.
struct CProcessorTopology {
    bool allEnabled = true;     // the process may use every processor that is online
    int logical = 1;            // logical processors
    int cores = 1;              // distinct cores (a core id within a package)
    int packages = 1;           // distinct packages
    std::string vendor;         // "GenuineIntel", "AuthenticAMD", ... (empty: unknown)
    std::string brand;          // the processor's model name
};
// The topology of this machine (from /proc/cpuinfo and the system's topology files).
CProcessorTopology ReadProcessorTopology();
// The description of a topology: hyper-threading, multi-core and multi-processor, the
// manufacturer and brand lines, the counts; or, when the process may not use every processor,
// "Can't determine number of physical processors\n" and "Make sure to enable ALL processors".
std::string ProcessorInfoText(const CProcessorTopology& topology);

// ---- Monitors ----
// The monitors' work areas, the primary one first.
using WorkAreas = std::vector<WinRect>;
// The work area of the monitor that holds the point, or of the one nearest to the rectangle's
// centre; the primary one for an empty list of candidates.
WinRect WorkAreaNearest(const WorkAreas& areas, const WinRect& window);
// False when no monitor holds the point; else true when it lies at least 10 pixels left of the
// right edge and 10 pixels above the bottom edge of that monitor's work area.
bool IsPointOnScreen(const WorkAreas& areas, int x, int y);
// True when at least one corner lies on a monitor and every corner on a monitor lies on the same.
bool IsRectOnOneMonitor(const WorkAreas& areas, const WinRect& rect);
// Moves (and shrinks when needed) the rectangle into the area; left and top never below the
// area's.
WinRect ClampRectInto(const WinRect& rect, const WinRect& area);
