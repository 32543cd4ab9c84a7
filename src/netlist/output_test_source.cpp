#include "netlist/output_test_source.h"

#include "models/spice_sources.h"
#include "netlist/run_object.h"
#include "run/node_pairs.h"
#include "support/disjoint_sets.h"
#include "support/status_codes.h"

#include <algorithm>

namespace {

// The node number of an output's node name (0 for ground); -1 when the circuit has no such node.
int OutputNode(const CThread& run, const std::string& name)
{
    if (name.empty() || name == "0")
        return 0;
    return run.FindNodeNumber(name.c_str(), 1, 0);
}

// The two nodes are joined by a path of DC shorts (voltage sources, inductors, controlled voltage
// sources) already: a source between them would close a loop of them.
bool JoinedByShorts(CThread& run, int a, int b, int* status)
{
    CNodePairs pairs(1);
    *status = run.GatherNodePairs(pairs);
    if (*status != kStatusOk)
        return false;
    int highest = std::max(a, b);
    for (const CNodePair& pair : pairs.pairs)
        highest = std::max({highest, pair.a, pair.b});
    CDisjointSets shorts(static_cast<size_t>(highest) + 1);
    for (const CNodePair& pair : pairs.pairs)
        if (pair.path == DcPath::kShort && pair.a >= 0 && pair.b >= 0)
            shorts.Join(pair.a, pair.b);
    return shorts.Find(a) == shorts.Find(b);
}

} // namespace

int AddOutputTestSource(CThread& run, COutputTestSource& request)
{
    request.device = nullptr;
    request.heldBySources = false;
    request.missingNode.clear();
    const int a = OutputNode(run, request.nodeA);
    const int b = OutputNode(run, request.nodeB);
    if (a < 0 || b < 0) {
        request.missingNode = a < 0 ? request.nodeA : request.nodeB;
        return kStatusAlreadyReported;
    }
    int status = kStatusOk;
    if (JoinedByShorts(run, a, b, &status)) {
        request.heldBySources = true;
        return kStatusAlreadyReported;
    }
    if (status != kStatusOk)
        return status;
    request.device = run.deviceFamilies.spiceSource.NewDevice(a, b, true, request.value, kOutputTestSourceName);
    return request.device ? kStatusOk : kStatusOutOfMemory;
}
