// The connectivity checks of a generated netlist: loops of DC shorts (voltage sources, inductors,
// controlled voltage sources) and nodes that no DC path joins to ground. Either leaves the matrix of
// the operating point singular, so the generation reports them by name before any analysis runs.
#include "run/node_pairs.h"

#include "run/device_instance.h"
#include "run/device_header.h"
#include "netlist/element_lines.h"
#include "netlist/protected_call.h"
#include "netlist/run_object.h"
#include "support/disjoint_sets.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kMsgVoltageLoop = 10853;        // "%EVoltage source loop found."
constexpr int kMsgNoPathToGround = 10856;     // "%ENode %s has no DC path to ground."
constexpr int kMsgNoPathToGroundMany = 10863; // "%ENodes %s have no DC path to ground."
constexpr size_t kNamedNodes = 20;             // nodes a message names before it counts the rest

size_t SetCount(const CNodePairs& pairs, int nodeCount)
{
    int highest = nodeCount;
    for (const CNodePair& pair : pairs.pairs)
        highest = std::max({highest, pair.a, pair.b});
    return static_cast<size_t>(highest) + 1;
}

bool Valid(const CNodePair& pair)
{
    return pair.a >= 0 && pair.b >= 0;
}

}  // namespace

int CThread::GatherNodePairs(CNodePairs& pairs)
{
    CNodePairs counting(0);
    if (const int status = AddAllNodePairs(counting))
        return status;
    pairs.pairs.reserve(counting.counted);
    return AddAllNodePairs(pairs);
}

int CThread::MarkConnectivity(const CNodePairs& pairs, int nodeCount)
{
    CDisjointSets shorts(SetCount(pairs, nodeCount));
    for (const CNodePair& pair : pairs.pairs) {
        if (pair.path != DcPath::kShort || !Valid(pair) || shorts.Join(pair.a, pair.b))
            continue;
        // This short closes a loop of shorts (or joins a node to itself).
        const auto* device = static_cast<const CDeviceInstance*>(pair.device);
        auto* element = device ? dynamic_cast<CCirRecord*>(device->component) : nullptr;
        return ReportElementError(this, element, kMsgVoltageLoop);
    }
    return kStatusOk;
}

int CThread::CheckPathToGround(const CNodePairs& pairs, int nodeCount)
{
    // A family that has not stated its pairs may join any of its nodes: no node can be blamed.
    if (!pairs.complete)
        return kStatusOk;
    const size_t size = SetCount(pairs, nodeCount);
    CDisjointSets paths(size);
    std::vector<bool> reached(size, false);
    for (const CNodePair& pair : pairs.pairs) {
        if (!Valid(pair))
            continue;
        reached[static_cast<size_t>(pair.a)] = reached[static_cast<size_t>(pair.b)] = true;
        if (pair.path != DcPath::kOpen)
            paths.Join(pair.a, pair.b);
    }
    std::vector<std::string> names;
    for (int node = 1; node <= nodeCount; ++node) {
        if (!reached[static_cast<size_t>(node)] || paths.Find(node) == paths.Find(0))
            continue;
        std::string name = GetNodeName(node, 1, 0);
        // A node inside a protected macro or subcircuit is named by the call that holds it only.
        const int entry = nodes.FindName(name);
        if (const std::string call =
                entry >= 0 ? ProtectedCallText(*this, nodes.entries[static_cast<size_t>(entry)].level) : "";
            !call.empty()) {
            name = "inside " + call;
            if (std::find(names.begin(), names.end(), name) != names.end())
                continue;
        }
        names.push_back(std::move(name));
    }
    if (names.empty())
        return kStatusOk;
    // A long list names its first nodes and counts the rest: the message stays one readable line.
    std::string joined;
    for (size_t i = 0; i < names.size() && i < kNamedNodes; ++i)
        joined += (joined.empty() ? "" : ", ") + names[i];
    if (names.size() > kNamedNodes)
        joined += " and " + std::to_string(names.size() - kNamedNodes) + " more (" + std::to_string(names.size()) +
                  " in all)";
    WaitDialog(this, 0, "dE", nullptr, names.size() == 1 ? kMsgNoPathToGround : kMsgNoPathToGroundMany,
               joined.c_str());
    return kStatusAlreadyReported;
}
