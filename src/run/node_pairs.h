// The node pairs that the devices of a run join at DC, gathered once per generation
// (CThread::GatherNodePairs) for both of its connectivity checks (CThread::MarkConnectivity and
// CThread::CheckPathToGround, netlist/connectivity_checks.cpp).
//
// Every family states its pairs through CDeviceHeader::AddNodePairs, in two passes over the same
// walk: a counting pass (pass 0) and a filling pass (pass 1), so the list is allocated once. A pair is
// either a conducting path (a resistor, a junction, a channel) or a DC short that fixes the voltage
// between its nodes (a voltage source, an inductor, a controlled voltage source): a loop of shorts
// has no DC solution. A family that keeps the base AddNodePairs has not stated its pairs: the list
// is then incomplete and the path-to-ground check, which would take a missing pair for an open
// circuit, is not made.
#pragma once
#include <cstddef>
#include <vector>

enum class DcPath { kConducts, kShort, kOpen };

struct CNodePair {
    int a = 0;
    int b = 0;
    DcPath path = DcPath::kConducts;
    const void* device = nullptr;   // the CDeviceInstance that joins them (for the report)
};

class CNodePairs {
public:
    explicit CNodePairs(int passIndex) : pass(passIndex) {}

    void Add(int a, int b, const void* device, DcPath path = DcPath::kConducts)
    {
        if (pass == 0)
            ++counted;
        else
            pairs.push_back({a, b, path, device});
    }
    // Joins every node of the list with the first (a device whose terminals all conduct at DC).
    void AddAll(const int* nodes, size_t count, const void* device)
    {
        for (size_t i = 1; i < count; ++i)
            Add(nodes[0], nodes[i], device);
    }
    // The base AddNodePairs: the family's pairs are not known.
    void Unknown() { complete = false; }

    const int pass;
    size_t counted = 0;
    bool complete = true;
    std::vector<CNodePair> pairs;
};
