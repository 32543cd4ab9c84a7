#include "netlist/run_object.h"

#include "circuit/circuit_doc.h"
#include "netlist/node_classes.h"
#include "support/owned_string.h"
#include "support/char_class.h"
#include "support/workspace_state.h"

#include <cstring>
#include <mutex>
#include <string_view>
#include <vector>

namespace {

std::mutex g_runsLock;
std::vector<CThread*> g_runsInAnalysis;

} // namespace

void SetRunsInAnalysis(std::span<CThread* const> runs)
{
    std::lock_guard lock(g_runsLock);
    g_runsInAnalysis.assign(runs.begin(), runs.end());
}

CThread* FindRunOfThread(CThreadToken thread)
{
    if (thread == CThreadToken{0})
        return nullptr;
    // The slots in use of the circuit document being run, then the runs the analysis named.
    if (const CCTDoc* document = WorkspaceState().runningCircuit) {
        for (int index = 0; index < document->slotsInUse; ++index) {
            CThread* run = document->SlotThread(index);
            if (run && run->mathErrorContext.owningThread == thread)
                return run;
        }
    }
    std::lock_guard lock(g_runsLock);
    for (CThread* run : g_runsInAnalysis)
        if (run && run->mathErrorContext.owningThread == thread)
            return run;
    return nullptr;
}

// ---- what the expression compiler binds names to ----

namespace {

bool SameNameNoCase(std::string_view a, const char* b)
{
    const size_t length = std::strlen(b);
    if (a.size() != length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (ToUpperMap(a[i]) != ToUpperMap(b[i]))
            return false;
    return true;
}

} // namespace

int CThread::FindNodeNumber(const char* name, int level, int digital) const
{
    if (!name || !*name)
        return -1;
    if (!digital && std::strcmp(name, "0") == 0)
        return 0;
    // Inside a subcircuit a name stands first for the level's own node: a pin (entered with the
    // number of the node the instance connects to it) or an internal node. Only a name the level does
    // not hold is looked for among the circuit's names.
    if (!digital && level > 1) {
        char* scoped = MakeScopedName(name, level, false);
        const int index = scoped ? nodes.FindName(scoped) : -1;
        str_free(&scoped);
        if (index >= 0) {
            const CNodeEntry& entry = nodes.entries[static_cast<size_t>(index)];
            if (entry.nodeClass != kNodeDigital && entry.number >= 0 &&
                entry.number <= static_cast<int>(nameTables.analogNodes.size()))
                return entry.number;
        }
    }
    const std::vector<int>& numbers = digital ? nameTables.digitalNodes : nameTables.analogNodes;
    for (size_t i = 0; i < numbers.size(); ++i) {
        const int index = numbers[i];
        if (index < 0 || static_cast<size_t>(index) >= nameTables.nodeTable.size())
            continue;
        const CRunNode& node = nameTables.nodeTable[static_cast<size_t>(index)];
        if (SameNameNoCase(node.name.c_str(), name) ||
            (node.level == level && SameNameNoCase(StripScopePrefix(node.name.str(), level), name)))
            return static_cast<int>(i) + 1;
    }
    // A net has more than one name: its number and the names of the node-name texts on it, and a
    // subcircuit's pin by its path (X1.X2.A, entered with the number of the node the call connects
    // to it, ground included). The tables above hold the first name of each number; the others are
    // in the node table.
    const int index = nodes.FindName(name);
    if (index >= 0 && index < nodes.count) {
        const CNodeEntry& entry = nodes.entries[static_cast<size_t>(index)];
        const int wanted = digital ? kNodeDigital : kNodeAnalog;
        if (entry.nodeClass == wanted && entry.number >= (digital ? 1 : 0) &&
            static_cast<size_t>(entry.number) <= numbers.size())
            return entry.number;
    }
    return -1;
}

std::string CThread::GetNodeName(int number, int level, int digital) const
{
    if (!digital && number == 0)
        return "0";
    const int index = nameTables.FindNodeIndex(number, digital ? 1 : 0);
    if (index < 0)
        return {};
    return StripScopePrefix(nameTables.nodeTable[static_cast<size_t>(index)].name.str(), level);
}

const CThread::CNamedDevice* CThread::FindNamedDevice(const char* name, uint32_t mask) const
{
    if (!name || !*name)
        return nullptr;
    for (const CNamedDevice& device : namedDevices)
        if ((mask == 0xFFFFFFFFu || (device.kindMask & mask)) && SameNameNoCase(device.name, name))
            return &device;
    return nullptr;
}

int CThread::FindArrayVariable(int section, const char* name, int level) const
{
    const CArrayItemTable* table = FindArrayItems(section);
    if (!name || !table)
        return -1;
    for (int i = 0; i < table->Count(); ++i)
        if (table->At(i)->Level() == level && SameNameNoCase(table->At(i)->name, name))
            return i;
    return -1;
}

double* CThread::GetIndependentVariable(const char** name)
{
    switch (AnalysisKindNow()) {
    case 1:
    case 5:
        if (name)
            *name = "F";
        return &frequency;
    case 2:
        if (name)
            *name = "DCINPUT1";
        return &dcInput1;
    default:
        if (name)
            *name = "T";
        return &time;
    }
}


// ---- The run as expressions see it ----

int CThread::NodeNumber(const char* name, int level, int digital) const
{
    return FindNodeNumber(name, level, digital);
}

std::string CThread::NodeName(int number, int level, int digital) const
{
    return GetNodeName(number, level, digital);
}

int CThread::NodeCount(int digital) const
{
    return digital ? DigitalNodeCount() : AnalogNodeCount();
}

bool CThread::HasArrayItems(int section) const
{
    return FindArrayItems(section) != nullptr;
}

int CThread::FindArrayName(int section, const char* name, int level) const
{
    return FindArrayVariable(section, name, level);
}

bool CThread::ArrayItemOf(int section, int index, CExprArrayItem& item, bool markUsed)
{
    CArrayItem* entry = GetArrayItem(section, index);
    if (!entry)
        return false;
    if (markUsed)
        entry->used = 1;
    item.name = entry->name;
    item.dimensionCount = entry->DimensionCount();
    item.isArray = entry->kind == kArrayItemKindArray;
    return true;
}

int CThread::SubstituteRunDefines(const char* text, int flags, std::string& out)
{
    return SubstituteDefines(text, flags, out);
}

double* CThread::IndependentVariable(const char** name)
{
    return GetIndependentVariable(name);
}

double* CThread::AnalysisValueAddress()
{
    return &Context().analysisValue;
}

double* CThread::DcSweepLimitAddress(bool end)
{
    return end ? &dcSweepEnd : &dcSweepStart;
}

int CThread::AnalysisKindOfRun() const
{
    return AnalysisKindNow();
}

bool CThread::ComplexAnalysisRun() const
{
    return AcTypeRun();
}

bool CThread::PastRunningStart(double start, double* x)
{
    return IsPastStart(start, x);
}

int CThread::AddBreakpointAhead(double seconds)
{
    bool fits = false;
    const uint32_t units = SecondsToUnits(seconds, breakpointTimeUnit, &fits);
    if (!fits || breakpointTimeUnit <= 0.0 || units <= tranLoop.pointUnits)
        return kStatusOk;
    return AddBreakpoint(*this, units, 0, 0, kBreakpointAnalog);
}

int CThread::AddAnalogBreakpointAt(double seconds)
{
    return AddBreakpointAtTime(*this, seconds, 0, 0, kBreakpointAnalog);
}

int CThread::AddDelayBreakpoints(double delay)
{
    return AddDelayedBreakpoints(*this, delay);
}
