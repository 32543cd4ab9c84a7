// The matrix of an N-section RC ladder as a transient step sees it (backward-Euler companion
// conductances), in modified-nodal form: a voltage source drives node 1 through its branch unknown;
// section k has R from node k to node k + 1 and C from node k + 1 to ground. Unknowns: nodes 1..N+1,
// the source branch N + 2. Its elimination order without fill-in exists (a tridiagonal band plus the
// source's twins), so a good ordering creates none.
//
// The stamps are plain triplets so that another solver's benchmark can load the same matrix.
#pragma once
#include <vector>

struct LadderStamp {
    int row;
    int col;
    double value;
};

struct RcLadder {
    int sections = 0;
    int unknowns = 0;
    std::vector<LadderStamp> stamps;  // in reservation order; stamps at one place add up
    std::vector<double> rhs;          // entry 0 is ground
};

inline RcLadder BuildRcLadder(int sections, double ohms = 1e3, double farads = 1e-9, double step = 1e-6)
{
    RcLadder ladder;
    ladder.sections = sections;
    const int branch = sections + 2;
    ladder.unknowns = branch;
    const double g = 1.0 / ohms;
    const double gc = farads / step;
    auto& s = ladder.stamps;
    s.push_back({1, branch, 1.0});
    s.push_back({branch, 1, 1.0});
    for (int k = 1; k <= sections; ++k) {
        const int a = k;
        const int b = k + 1;
        s.push_back({a, b, -g});
        s.push_back({b, a, -g});
        s.push_back({a, a, g});
        s.push_back({b, b, g});
        s.push_back({b, b, gc});
    }
    ladder.rhs.assign(branch + 1, 0.0);
    ladder.rhs[branch] = 1.0;  // 1 V source
    for (int k = 2; k <= sections + 1; ++k)
        ladder.rhs[k] = gc * 0.5;  // history currents of capacitors charged to 0.5 V
    return ladder;
}
