#include "models/bsim4_stamps.h"

#include "models/bsim4_devices.h"
#include "models/device_support.h"
#include "solver/integration.h"
#include "solver/limiting.h"
#include "solver/load_state.h"
#include "solver/stamping.h"

#include <algorithm>
#include <cmath>

namespace {


// ---- The reserved elements, block by block ----
constexpr CBsim4RolePair kGate1[] = {{kB4G, kB4G}, {kB4Gp, kB4G}, {kB4G, kB4Gp}};
constexpr CBsim4RolePair kGate2[] = {{kB4G, kB4G}, {kB4G, kB4Gp}, {kB4G, kB4Dp}, {kB4G, kB4Sp}, {kB4G, kB4Bp},
                                     {kB4Gp, kB4G}};
constexpr CBsim4RolePair kGate3[] = {{kB4G, kB4G},   {kB4G, kB4Gm},   {kB4Gm, kB4G},  {kB4Gm, kB4Gm},
                                     {kB4Gm, kB4Dp}, {kB4Gm, kB4Gp},  {kB4Gm, kB4Sp}, {kB4Gm, kB4Bp},
                                     {kB4Dp, kB4Gm}, {kB4Gp, kB4Gm},  {kB4Sp, kB4Gm}, {kB4Bp, kB4Gm}};
constexpr CBsim4RolePair kGateRow[] = {{kB4Gp, kB4Gp}, {kB4Gp, kB4Dp}, {kB4Gp, kB4Sp}, {kB4Gp, kB4Bp}};
constexpr CBsim4RolePair kSeries[] = {{kB4D, kB4Gp}, {kB4D, kB4Sp}, {kB4D, kB4Bp},
                                      {kB4S, kB4Dp}, {kB4S, kB4Gp}, {kB4S, kB4Bp}};
constexpr CBsim4RolePair kChannel[] = {
    {kB4Dp, kB4Dp}, {kB4Dp, kB4D},  {kB4Dp, kB4Gp}, {kB4Dp, kB4Sp}, {kB4Dp, kB4Bp}, {kB4D, kB4Dp},
    {kB4D, kB4D},   {kB4Sp, kB4Dp}, {kB4Sp, kB4Gp}, {kB4Sp, kB4Sp}, {kB4Sp, kB4S},  {kB4Sp, kB4Bp},
    {kB4S, kB4Sp},  {kB4S, kB4S},   {kB4Bp, kB4Dp}, {kB4Bp, kB4Gp}, {kB4Bp, kB4Sp}, {kB4Bp, kB4Bp}};
constexpr CBsim4RolePair kGidl[] = {{kB4Dp, kB4Dp}, {kB4Dp, kB4Gp}, {kB4Dp, kB4Sp}, {kB4Dp, kB4Bp},
                                    {kB4Bp, kB4Dp}, {kB4Bp, kB4Gp}, {kB4Bp, kB4Sp}, {kB4Bp, kB4Bp}};
constexpr CBsim4RolePair kGisl[] = {{kB4Sp, kB4Dp}, {kB4Sp, kB4Gp}, {kB4Sp, kB4Sp}, {kB4Sp, kB4Bp},
                                    {kB4Bp, kB4Dp}, {kB4Bp, kB4Gp}, {kB4Bp, kB4Sp}, {kB4Bp, kB4Bp}};
constexpr CBsim4RolePair kBody[] = {
    {kB4Dp, kB4Db}, {kB4Sp, kB4Sb}, {kB4Db, kB4Dp}, {kB4Db, kB4Db}, {kB4Db, kB4Bp}, {kB4Db, kB4B},
    {kB4Bp, kB4Db}, {kB4Bp, kB4B},  {kB4Bp, kB4Sb}, {kB4Bp, kB4Bp}, {kB4Sb, kB4Sp}, {kB4Sb, kB4Bp},
    {kB4Sb, kB4B},  {kB4Sb, kB4Sb}, {kB4B, kB4Db},  {kB4B, kB4Bp},  {kB4B, kB4Sb},  {kB4B, kB4B}};
constexpr CBsim4RolePair kNqs[] = {{kB4Q, kB4Q},  {kB4Q, kB4Gp}, {kB4Q, kB4Dp}, {kB4Q, kB4Sp},
                                   {kB4Q, kB4Bp}, {kB4Dp, kB4Q}, {kB4Sp, kB4Q}, {kB4Gp, kB4Q}};

template <size_t N>
constexpr void Append(CBsim4StampList& list, const CBsim4RolePair (&block)[N])
{
    for (const CBsim4RolePair& pair : block)
        list.pairs[list.count++] = pair;
}

constexpr CBsim4StampList BuildStampList(int rgateMod, int rdsMod, int rbodyMod, int trnqsMod)
{
    CBsim4StampList list{};
    if (rgateMod == 1)
        Append(list, kGate1);
    else if (rgateMod == 2)
        Append(list, kGate2);
    else if (rgateMod == 3)
        Append(list, kGate3);
    Append(list, kGateRow);
    if (rdsMod)
        Append(list, kSeries);
    Append(list, kChannel);
    Append(list, kGidl);
    Append(list, kGisl);
    if (rbodyMod)
        Append(list, kBody);
    if (trnqsMod)
        Append(list, kNqs);
    bool seen[kB4RoleCount * kB4RoleCount] = {};
    for (int i = 0; i < list.count; ++i) {
        const int at = list.pairs[i].row * kB4RoleCount + list.pairs[i].column;
        list.first[i] = !seen[at];
        if (!seen[at]) {
            list.firstPlace[list.firstCount] = static_cast<uint8_t>(i);
            list.firstPair[list.firstCount] = list.pairs[i];
            ++list.firstCount;
        }
        seen[at] = true;
    }
    return list;
}

// Every selector combination's list, made once at compile time: RGATEMOD 0-3 by RDSMOD, RBODYMOD
// and TRNQSMOD on or off.
constexpr int StampListIndex(int rgateMod, int rdsMod, int rbodyMod, int trnqsMod)
{
    return (rgateMod & 3) * 8 + (rdsMod ? 4 : 0) + (rbodyMod ? 2 : 0) + (trnqsMod ? 1 : 0);
}
struct CStampLists {
    CBsim4StampList list[32];
};
constexpr CStampLists kStampLists = [] {
    CStampLists all{};
    for (int rgate = 0; rgate < 4; ++rgate)
        for (int rest = 0; rest < 8; ++rest)
            all.list[StampListIndex(rgate, rest & 4, rest & 2, rest & 1)] =
                BuildStampList(rgate, rest & 4, rest & 2, rest & 1);
    return all;
}();

// The device's roles in normal mode: the channel's drain and source.
struct CChannelRoles {
    int drain, source;
};
CChannelRoles ChannelRoles(const CBsim4Device& d)
{
    return d.mode >= 0 ? CChannelRoles{kB4Dp, kB4Sp} : CChannelRoles{kB4Sp, kB4Dp};
}

// A current from role `from` to role `to` through the device, with its derivatives by the role
// voltages given as (role, derivative) terms.
struct CTerm {
    int role;
    double value;
};
// A tested current gets the branch as seen from one of its ends: the drain total the part drawn
// at D', the bulk total the part drawn at the body side, a tunnelling or series current the branch
// itself.
struct CTally {
    int slot = -1;
    int at = -1;       // the end whose view is counted (-1: none)
};
struct CTallies {
    CTally first, second;
};
// The drain and bulk totals of a branch of the channel family (junctions, channel, impact
// ionisation, GIDL, GISL) between from and to.
constexpr CTallies Totals(int from, int to)
{
    auto isBody = [](int role) { return role == kB4Bp || role == kB4Sb || role == kB4Db; };
    CTallies t;
    if (from == kB4Dp || to == kB4Dp)
        t.first = {kB4TestDrain, kB4Dp};
    if (isBody(from))
        t.second = {kB4TestBulk, from};
    else if (isBody(to))
        t.second = {kB4TestBulk, to};
    return t;
}
// Inlined into each caller: with the terms and ends known there, the loops unroll.
[[gnu::always_inline]] inline void AddBranch(CBsim4Assembly& a, int from, int to, double current,
                                             std::initializer_list<CTerm> terms, CTallies tallies = {})
{
    a.rows |= static_cast<uint16_t>((1u << from) | (1u << to));
    a.current[from] += current;
    a.current[to] -= current;
    for (const CTerm& t : terms) {
        a.jacobian[from][t.role] += t.value;
        a.jacobian[to][t.role] -= t.value;
    }
    for (const CTally& tally : {tallies.first, tallies.second}) {
        if (tally.slot < 0)
            continue;
        const double sign = tally.at == from ? 1.0 : -1.0;
        a.tested.current[tally.slot] += sign * current;
        for (const CTerm& t : terms)
            a.tested.jacobian[tally.slot][t.role] += sign * t.value;
    }
}
constexpr CTallies Own(int slot, int from) { return {{slot, from}, {}}; }
// A current whose derivatives are by the gate, drain and bulk of the channel in normal mode with its
// source held.
[[gnu::always_inline]] inline void AddNormal(CBsim4Assembly& a, const CChannelRoles& r, int from, int to,
                                             double current, double dg, double dd, double db, CTallies tallies)
{
    AddBranch(a, from, to, current, {{kB4Gp, dg}, {r.drain, dd}, {kB4Bp, db}, {r.source, -(dg + dd + db)}},
              tallies);
}
// A current whose derivatives are by the terminal gate, drain and bulk with the internal source held.
[[gnu::always_inline]] inline void AddTerminal(CBsim4Assembly& a, int from, int to, double current, double dg,
                                               double dd, double db, CTallies tallies)
{
    AddBranch(a, from, to, current, {{kB4Gp, dg}, {kB4Dp, dd}, {kB4Bp, db}, {kB4Sp, -(dg + dd + db)}}, tallies);
}
// A two-terminal element between a and b whose current depends on v(a) − v(b) with conductance g.
[[gnu::always_inline]] inline void AddJunction(CBsim4Assembly& a, int from, int to, double current, double g)
{
    AddBranch(a, from, to, current, {{from, g}, {to, -g}}, Totals(from, to));
}

}  // namespace

CBsim4NodeMap Bsim4Nodes(const CBsim4Device& d)
{
    CBsim4NodeMap m;
    m.node[kB4D] = d.drain;
    m.node[kB4G] = d.gate;
    m.node[kB4S] = d.source;
    m.node[kB4B] = d.bulk;
    m.node[kB4Dp] = d.drainPrime;
    m.node[kB4Gp] = d.gatePrime;
    m.node[kB4Sp] = d.sourcePrime;
    m.node[kB4Bp] = d.bulkPrime;
    m.node[kB4Gm] = d.midGate;
    m.node[kB4Db] = d.drainBody;
    m.node[kB4Sb] = d.sourceBody;
    m.node[kB4Q] = d.charge;
    return m;
}

int Bsim4RdsMod(const CBsim4Device& d)
{
    if (d.params)
        return d.params->rdsMod != 0 ? 1 : 0;
    return d.model && ModelValueOr(d.model, kB4Rdsmod, 0.0) != 0 ? 1 : 0;
}

const CBsim4StampList& Bsim4StampList(int rgateMod, int rdsMod, int rbodyMod, int trnqsMod)
{
    return kStampLists.list[StampListIndex(rgateMod, rdsMod, rbodyMod, trnqsMod)];
}


// ---- Prediction, bypass, limiting and convergence ----

namespace {

void RoleVoltagesOf(double vds, double vgs, double vbs, const CBsim4Voltages& w, bool rbody, double v[kB4RoleCount])
{
    v[kB4Dp] = vds;
    v[kB4Gp] = vgs;
    v[kB4Sp] = 0;
    v[kB4Bp] = vbs;
    v[kB4D] = w.vdes;
    v[kB4G] = w.vges;
    v[kB4S] = w.vses;
    v[kB4B] = rbody ? 0.0 : vbs;   // with the body network only linear elements reach B
    v[kB4Gm] = w.vgms;
    v[kB4Db] = w.vdbs;
    v[kB4Sb] = w.vsbs;
    v[kB4Q] = w.qdef;
}

}  // namespace

void Bsim4RoleVoltages(const CBsim4Device& d, double v[kB4RoleCount])
{
    RoleVoltagesOf(d.vds, d.vgs, d.vbs, d.v, d.rbodyMod != 0, v);
}

// ---- Prediction, bypass, limiting and convergence ----

namespace {

// The tested currents the model has, in the order of the test (the bulk total last).
struct CTestedCurrents {
    int slots[kB4TestedCount];
    int count = 0;
};
CTestedCurrents TestedCurrents(const CBsim4Model& model)
{
    CTestedCurrents t;
    t.slots[t.count++] = kB4TestDrain;
    if (model.rdsMod) {
        t.slots[t.count++] = kB4TestSourceSeries;
        t.slots[t.count++] = kB4TestDrainSeries;
    }
    if (model.igcMod) {
        t.slots[t.count++] = kB4TestGateSource;
        t.slots[t.count++] = kB4TestGateDrain;
    }
    if (model.igbMod)
        t.slots[t.count++] = kB4TestGateBulk;
    t.slots[t.count++] = kB4TestBulk;
    return t;
}

}  // namespace

CBsim4Predicted Bsim4PredictCurrents(const CBsim4Device& d, const CBsim4Model& model, double vds, double vgs,
                                     double vbs, const CBsim4Voltages& v)
{
    // Only the currents the bypass and convergence tests read.
    double before[kB4RoleCount], now[kB4RoleCount];
    Bsim4RoleVoltages(d, before);
    RoleVoltagesOf(vds, vgs, vbs, v, d.rbodyMod != 0, now);
    double step[kB4RoleCount];
    for (int k = 0; k < kB4RoleCount; ++k)
        step[k] = now[k] - before[k];
    const CTestedCurrents tested = TestedCurrents(model);
    CBsim4Predicted p;
    for (int t = 0; t < tested.count; ++t) {
        const int i = tested.slots[t];
        double sum = d.lastTested.current[i];
        for (int k = 0; k < kB4RoleCount; ++k)
            sum += d.lastTested.jacobian[i][k] * step[k];
        p.current[i] = sum;
    }
    return p;
}

bool Bsim4CanBypass(const CBsim4Device& d, const CBsim4Model& model, const CBsim4Predicted& predicted, double vds,
                    double vgs, double vbs, const CBsim4Voltages& v, double tol, double vntol, double abstol)
{
    auto near = [&](double now, double before) {
        return std::fabs(now - before) < tol * std::max(std::fabs(now), std::fabs(before)) + vntol;
    };
    if (!near(vds, d.vds) || !near(vgs, d.vgs) || !near(vbs, d.vbs) || !near(vbs - vds, d.vbd))
        return false;
    if ((d.rgateMod == 2 || d.rgateMod == 3) && !near(v.vges, d.v.vges))
        return false;
    if (d.rgateMod == 3 && !near(v.vgms, d.v.vgms))
        return false;
    if (d.rbodyMod && (!near(v.vdbs, d.v.vdbs) || !near(v.vdbs - vds, d.vdbd) || !near(v.vsbs, d.v.vsbs)))
        return false;
    if (model.rdsMod && (!near(v.vses, d.v.vses) || !near(v.vdes, d.v.vdes)))
        return false;
    const CTestedCurrents tested = TestedCurrents(model);
    for (int i = 0; i < tested.count; ++i) {
        const double hat = predicted.current[tested.slots[i]], stored = d.lastTested.current[tested.slots[i]];
        if (!(std::fabs(hat - stored) < tol * std::max(std::fabs(hat), std::fabs(stored)) + abstol))
            return false;
    }
    return true;
}

void Bsim4LimitVoltages(const CBsim4Device& d, const CBsim4Model& model, const CBsim4Size& size, double& vds,
                        double& vgs, double& vbs, CBsim4Voltages& v, int& check)
{
    const double von = d.von;
    double vgd = vgs - vds;
    const double vgdo = d.vgs - d.vds;
    if (d.vds >= 0) {
        vgs = LimitFetVoltage(vgs, d.vgs, von);
        vds = vgs - vgd;
        vds = LimitDrainSourceVoltage(vds, d.vds);
        vgd = vgs - vds;
        if (d.rgateMod == 3) {
            v.vges = LimitFetVoltage(v.vges, d.v.vges, von);
            v.vgms = LimitFetVoltage(v.vgms, d.v.vgms, von);
        } else if (d.rgateMod == 1 || d.rgateMod == 2) {
            v.vges = LimitFetVoltage(v.vges, d.v.vges, von);
        }
        if (model.rdsMod) {
            v.vdes = LimitDrainSourceVoltage(v.vdes, d.v.vdes);
            v.vses = -LimitDrainSourceVoltage(-v.vses, -d.v.vses);
        }
    } else {
        vgd = LimitFetVoltage(vgd, vgdo, von);
        vds = vgs - vgd;
        vds = -LimitDrainSourceVoltage(-vds, -d.vds);
        vgs = vgd + vds;
        if (d.rgateMod == 3) {
            const double vged = LimitFetVoltage(v.vges - vds, d.v.vges - d.vds, von);
            v.vges = vged + vds;
            const double vgmd = LimitFetVoltage(v.vgms - vds, d.v.vgms - d.vds, von);
            v.vgms = vgmd + vds;
        } else if (d.rgateMod == 1 || d.rgateMod == 2) {
            const double vged = LimitFetVoltage(v.vges - vds, d.v.vges - d.vds, von);
            v.vges = vged + vds;
        }
        if (model.rdsMod) {
            v.vdes = -LimitDrainSourceVoltage(-v.vdes, -d.v.vdes);
            v.vses = LimitDrainSourceVoltage(v.vses, d.v.vses);
        }
    }
    const double vt = size.vlimit, vcrit = model.vcrit;
    if (vds >= 0) {
        vbs = LimitJunctionVoltage(vbs, d.vbs, vt, vcrit, &check);
        if (d.rbodyMod) {
            int check1 = 0, check2 = 0;
            v.vdbs = LimitJunctionVoltage(v.vdbs, d.v.vdbs, vt, vcrit, &check1);
            v.vsbs = LimitJunctionVoltage(v.vsbs, d.v.vsbs, vt, vcrit, &check2);
            check = check1 || check2 ? 1 : 0;
        }
    } else {
        double vbd = LimitJunctionVoltage(vbs - vds, d.vbd, vt, vcrit, &check);
        vbs = vbd + vds;
        if (d.rbodyMod) {
            int check1 = 0, check2 = 0;
            const double vdbd = LimitJunctionVoltage(v.vdbs - vds, d.vdbd, vt, vcrit, &check1);
            v.vdbs = vdbd + vds;
            const double vsbd = LimitJunctionVoltage(v.vsbs - vds, d.v.vsbs - d.vds, vt, vcrit, &check2);
            v.vsbs = vsbd + vds;
            check = check1 || check2 ? 1 : 0;
        }
    }
}

CBsim4Totals Bsim4Totals(const CBsim4Device& d)
{
    const CBsim4Dc& dc = d.dc;
    CBsim4Totals t;
    t.idtot = d.mode >= 0 ? dc.cd + dc.csub - dc.junction.cbd + dc.Igidl : dc.cd + dc.junction.cbd - dc.Igidl;
    t.ibtot = dc.junction.cbs + dc.junction.cbd - dc.Igidl - dc.Igisl - dc.csub;
    return t;
}

bool Bsim4Converged(const CBsim4Device&, const CBsim4Model& model, const CBsim4Predicted& predicted,
                    const CBsim4Assembly& now, double reltol, double abstol)
{
    const CTestedCurrents tested = TestedCurrents(model);
    for (int i = 0; i < tested.count; ++i) {
        const double hat = predicted.current[tested.slots[i]], value = now.tested.current[tested.slots[i]];
        if (std::fabs(hat - value) >= reltol * std::max(std::fabs(hat), std::fabs(value)) + abstol)
            return false;
    }
    return true;
}

// ---- Assembly ----

void Bsim4AddChannelCurrent(const CBsim4Device& d, CBsim4Assembly& a)
{
    AddNormal(a, ChannelRoles(d), ChannelRoles(d).drain, ChannelRoles(d).source, d.dc.cd, d.dc.gm, d.dc.gds,
              d.dc.gmbs, {});
}

namespace {

// The DC assembly with the mode's roles and the junctions' body sides fixed at compile time (each
// combination is its own copy, whose role indices fold into the addresses).
template <bool kNormal, bool kBodyNetwork>
void AssembleDcIn(const CBsim4Device& d, const CBsim4Model& model, CBsim4Assembly& a)
{
    const CBsim4Dc& dc = d.dc;
    constexpr CChannelRoles r = kNormal ? CChannelRoles{kB4Dp, kB4Sp} : CChannelRoles{kB4Sp, kB4Dp};
    constexpr int bodyS = kBodyNetwork ? kB4Sb : kB4Bp;
    constexpr int bodyD = kBodyNetwork ? kB4Db : kB4Bp;

    // Junction diodes: bulk to source and bulk to drain.
    AddJunction(a, bodyS, kB4Sp, dc.junction.cbs, dc.junction.gbs);
    AddJunction(a, bodyD, kB4Dp, dc.junction.cbd, dc.junction.gbd);
    // The channel current from its drain to its source, and the impact-ionisation current from its
    // drain to the bulk.
    AddNormal(a, r, r.drain, r.source, dc.cd, dc.gm, dc.gds, dc.gmbs, Totals(r.drain, r.source));
    AddNormal(a, r, r.drain, kB4Bp, dc.csub, dc.gbgs, dc.gbds, dc.gbbs, Totals(r.drain, kB4Bp));
    // GIDL from the drain to the bulk; GISL from the source to the bulk (drain held).
    AddTerminal(a, kB4Dp, kB4Bp, dc.Igidl, dc.ggidlg, dc.ggidld, dc.ggidlb, Totals(kB4Dp, kB4Bp));
    AddBranch(a, kB4Sp, kB4Bp, dc.Igisl,
              {{kB4Sp, dc.ggisls}, {kB4Gp, dc.ggislg}, {kB4Bp, dc.ggislb}, {kB4Dp, dc.ggisld}},
              Totals(kB4Sp, kB4Bp));
    // Gate tunnelling: to the channel's source and drain, the overlaps, the body. The tests sum the
    // gate currents by the terminal they reach: with the channel reversed its source end is the
    // terminal drain, so Igcs joins Igd and Igcd joins Igs.
    constexpr int toChannelSource = kNormal ? kB4TestGateSource : kB4TestGateDrain;
    constexpr int toChannelDrain = kNormal ? kB4TestGateDrain : kB4TestGateSource;
    if (model.igcMod) {
        AddNormal(a, r, kB4Gp, r.source, dc.Igcs, dc.gIgcsg, dc.gIgcsd, dc.gIgcsb, Own(toChannelSource, kB4Gp));
        AddNormal(a, r, kB4Gp, r.drain, dc.Igcd, dc.gIgcdg, dc.gIgcdd, dc.gIgcdb, Own(toChannelDrain, kB4Gp));
        AddBranch(a, kB4Gp, kB4Sp, dc.Igs, {{kB4Gp, dc.gIgsg}, {kB4Sp, dc.gIgss}}, Own(kB4TestGateSource, kB4Gp));
        AddBranch(a, kB4Gp, kB4Dp, dc.Igd, {{kB4Gp, dc.gIgdg}, {kB4Dp, dc.gIgdd}}, Own(kB4TestGateDrain, kB4Gp));
    }
    if (model.igbMod)
        AddNormal(a, r, kB4Gp, kB4Bp, dc.Igb, dc.gIgbg, dc.gIgbd, dc.gIgbb, Own(kB4TestGateBulk, kB4Gp));
    // Bias-dependent series resistances.
    if (model.rdsMod) {
        AddBranch(a, kB4S, kB4Sp, dc.gstot * d.v.vses,
                  {{kB4S, dc.gstot}, {kB4Gp, dc.gstotg}, {kB4Bp, dc.gstotb}, {kB4Dp, dc.gstotd},
                   {kB4Sp, -dc.gstot + dc.gstots}},
                  Own(kB4TestSourceSeries, kB4S));
        AddBranch(a, kB4D, kB4Dp, dc.gdtot * (d.v.vdes - d.vds),
                  {{kB4D, dc.gdtot}, {kB4Gp, dc.gdtotg}, {kB4Bp, dc.gdtotb}, {kB4Sp, dc.gdtots},
                   {kB4Dp, -dc.gdtot + dc.gdtotd}},
                  Own(kB4TestDrainSeries, kB4D));
    }
    // The gate-charge response between the gate electrode (RGATEMOD 2) or the mid gate (3) and G'.
    if (d.rgateMod == 2 || d.rgateMod == 3) {
        const int outer = d.rgateMod == 2 ? kB4G : kB4Gm;
        const double drive = (d.rgateMod == 2 ? d.v.vges : d.v.vgms) - d.vgs;
        AddBranch(a, outer, kB4Gp, dc.gcrg * drive,
                  {{outer, dc.gcrg}, {kB4Gp, -dc.gcrg + drive * dc.gcrgg}, {r.drain, drive * dc.gcrgd},
                   {kB4Bp, drive * dc.gcrgb}, {r.source, drive * dc.gcrgs}});
    }
}

}  // namespace

void Bsim4AssembleDc(const CBsim4Device& d, const CBsim4Model& model, const CBsim4Size&, CBsim4Assembly& a)
{
    const bool normal = d.mode >= 0;
    if (d.rbodyMod)
        normal ? AssembleDcIn<true, true>(d, model, a) : AssembleDcIn<false, true>(d, model, a);
    else
        normal ? AssembleDcIn<true, false>(d, model, a) : AssembleDcIn<false, false>(d, model, a);
}

namespace {

// The intrinsic charges with the mode's roles fixed at compile time.
template <bool kNormal>
void AddIntrinsicIn(const CBsim4Device& d, CBsim4ChargeMatrix& c)
{
    const CBsim4Intrinsic& q = d.q;
    constexpr int g = kB4Gp, dr = kNormal ? kB4Dp : kB4Sp, s = kNormal ? kB4Sp : kB4Dp, b = kB4Bp;
    c.Add(g, q.qgate, {{g, q.cggb}, {dr, q.cgdb}, {s, q.cgsb}, {b, q.cgbb}});
    c.Add(dr, q.qdrn, {{g, q.cdgb}, {dr, q.cddb}, {s, q.cdsb}, {b, q.cdbb}});
    c.Add(s, q.qsrc, {{g, q.csgb}, {dr, q.csdb}, {s, q.cssb}, {b, q.csbb}});
    c.Add(b, q.qbulk, {{g, q.cbgb}, {dr, q.cbdb}, {s, q.cbsb}, {b, q.cbbb}});
}

// The overlap and junction charges with the gate side and the body sides fixed at compile time.
template <bool kMidGate, bool kBodyNetwork>
void AddExtrinsicIn(const CBsim4Device& d, const CBsim4Size& size, CBsim4ChargeMatrix& c)
{
    constexpr int gateOverlap = kMidGate ? kB4Gm : kB4Gp;
    constexpr int bodyS = kBodyNetwork ? kB4Sb : kB4Bp;
    constexpr int bodyD = kBodyNetwork ? kB4Db : kB4Bp;
    // Overlaps (terminal frame).
    c.AddPair(gateOverlap, kB4Sp, d.overlap.qgso, d.overlap.cgso);
    c.AddPair(gateOverlap, kB4Dp, d.overlap.qgdo, d.overlap.cgdo);
    const double vgb = (kMidGate ? d.v.vgms : d.vgs) - d.vbs;
    c.AddPair(gateOverlap, kB4Bp, size.p.cgbo * vgb, size.p.cgbo);
    // Junctions.
    c.AddPair(bodyS, kB4Sp, d.junctionCharges.qbs, d.junctionCharges.capbs);
    c.AddPair(bodyD, kB4Dp, d.junctionCharges.qbd, d.junctionCharges.capbd);
}

}  // namespace

void Bsim4AddIntrinsicCharges(const CBsim4Device& d, CBsim4ChargeMatrix& c)
{
    // Normal-mode roles.
    if (d.mode >= 0)
        AddIntrinsicIn<true>(d, c);
    else
        AddIntrinsicIn<false>(d, c);
}

void Bsim4AddExtrinsicCharges(const CBsim4Device& d, const CBsim4Size& size, CBsim4ChargeMatrix& c)
{
    const bool midGate = d.rgateMod == 3;
    if (d.rbodyMod)
        midGate ? AddExtrinsicIn<true, true>(d, size, c) : AddExtrinsicIn<false, true>(d, size, c);
    else
        midGate ? AddExtrinsicIn<true, false>(d, size, c) : AddExtrinsicIn<false, false>(d, size, c);
}

void Bsim4AssembleCharges(CBsim4Device& d, const CBsim4Model& model, const CBsim4Size& size,
                          CIntegrationState& integration, int iteration, bool transient, bool bypassed,
                          CBsim4Assembly& a)
{
    CBsim4ChargeMatrix c;
    // With TRNQSMOD the channel's charge reaches the terminals through the charge node instead.
    if (!d.trnqsMod)
        Bsim4AddIntrinsicCharges(d, c);
    Bsim4AddExtrinsicCharges(d, size, c);

    // The states: QG, QB, QD, the mid gate and the body nodes' charges; QS closes the sum.
    const size_t base = static_cast<size_t>(d.stateIndex);
    std::vector<double>& qs = integration.charges;
    std::vector<double>& iq = integration.currents;
    struct CStateRole {
        int state, role;
        bool used;
    };
    const CStateRole states[] = {
        {kBsim4Qb, kB4Bp, true},           {kBsim4Qg, kB4Gp, true},
        {kBsim4Qd, kB4Dp, true},           {kBsim4Qgmid, kB4Gm, d.rgateMod == 3},
        {kBsim4Qbs, kB4Sb, d.rbodyMod != 0}, {kBsim4Qbd, kB4Db, d.rbodyMod != 0},
    };
    if (!bypassed) {
        for (const CStateRole& e : states)
            if (e.used)
                qs[base + e.state * kStateLevels] = c.q[e.role];
        qs[base + kBsim4Qs * kStateLevels] = c.q[kB4Sp];
        d.qg = c.q[kB4Gp];
        d.qb = c.q[kB4Bp];
        d.qd = c.q[kB4Dp];
        d.qs = c.q[kB4Sp];
    }
    if (iteration == kIterateSmallSignal || !transient)
        return;
    if (iteration == kIterateInitialTransient && !bypassed)
        for (const CStateRole& e : states)
            if (e.used)
                qs[base + e.state * kStateLevels + 1] = qs[base + e.state * kStateLevels];
    if (!bypassed)
        for (const CStateRole& e : states)
            if (e.used)
                integration.Integrate(static_cast<int>(base + e.state * kStateLevels));
    const double ag0 = integration.a0;
    double sourceCurrent = 0;
    for (const CStateRole& e : states) {
        if (!e.used)
            continue;
        const size_t at = base + e.state * kStateLevels;
        a.current[e.role] += iq[at];
        sourceCurrent -= iq[at];
        if (iteration == kIterateInitialTransient)
            iq[at + 1] = iq[at + 2] = iq[at + 3] = iq[at];
    }
    a.current[kB4Sp] += sourceCurrent;
    a.rows |= c.rows;
    for (int i = 0; i < kB4RoleCount; ++i)
        if (c.rows & (1u << i))
            for (int k = 0; k < kB4RoleCount; ++k)
                a.jacobian[i][k] += ag0 * c.c[i][k];
    (void)model;
}

// ---- Stamps and run values ----

void Bsim4Stamp(const CBsim4Device& d, const CBsim4Model& model, const CBsim4Size& size, CBsim4Assembly& a,
                CLoadState& state)
{
    const CBsim4NodeMap nodes = Bsim4Nodes(d);
    double v[kB4RoleCount];
    Bsim4RoleVoltages(d, v);
    std::vector<double>& rhs = state.rhs;
    const double type = d.type;
    const CBsim4StampList& list = Bsim4StampList(d.rgateMod, model.rdsMod ? 1 : 0, d.rbodyMod, d.trnqsMod);
    for (int i = 0; i < kB4RoleCount; ++i) {
        if (!(a.rows & (1u << i)))
            continue;
        double linear = a.current[i];
        for (int k = 0; k < kB4RoleCount; ++k)
            linear -= a.jacobian[i][k] * v[k];
        if (linear != 0)
            rhs[static_cast<size_t>(nodes.node[i])] -= type * linear;
    }
    // The linear conductances join the derivatives.
    auto& j = a.jacobian;
    auto conductance = [&](int x, int y, double gx) {
        j[x][x] += gx;
        j[x][y] -= gx;
        j[y][x] -= gx;
        j[y][y] += gx;
    };
    if (!model.rdsMod) {
        conductance(kB4D, kB4Dp, size.drainConductance);
        conductance(kB4S, kB4Sp, size.sourceConductance);
    }
    if (d.rgateMod == 1)
        conductance(kB4G, kB4Gp, size.grgeltd);
    else if (d.rgateMod == 3)
        conductance(kB4G, kB4Gm, size.grgeltd);
    if (d.rbodyMod) {
        conductance(kB4Db, kB4Bp, size.grbpd);
        conductance(kB4Db, kB4B, size.grbdb);
        conductance(kB4Bp, kB4B, size.grbpb);
        conductance(kB4Bp, kB4Sb, size.grbps);
        conductance(kB4Sb, kB4B, size.grbsb);
    }
    // Each role pair's derivative goes to its first reserved element (the later ones of the same
    // pair take nothing).
    if (double* const* elements = TakeElements(state, list.count))
        for (int k = 0; k < list.firstCount; ++k)
            *elements[list.firstPlace[k]] += j[list.firstPair[k].row][list.firstPair[k].column];
}

void Bsim4RunValues(CBsim4Device& d, const CBsim4Model& model, const CBsim4Size& size, const CBsim4Assembly& a)
{
    // A terminal's current is what the device draws at the terminal's node and at every internal
    // node behind it (the internal resistances and networks carry it there).
    const double type = d.type;
    const double ig = a.current[kB4G] + a.current[kB4Gp] + a.current[kB4Gm];
    const double id = a.current[kB4D] + a.current[kB4Dp];
    const double is = a.current[kB4S] + a.current[kB4Sp];
    const double ib = a.current[kB4B] + a.current[kB4Bp] + a.current[kB4Db] + a.current[kB4Sb];
    d.terminalCurrents[0].present = CComplex{type * ig, 0.0};
    d.terminalCurrents[1].present = CComplex{type * id, 0.0};
    d.terminalCurrents[2].present = CComplex{type * is, 0.0};
    d.terminalCurrents[3].present = CComplex{type * ib, 0.0};
    const CBsim4Dc& dc = d.dc;
    double power = std::fabs((dc.cd + dc.csub) * d.vds) + std::fabs(d.vbs * dc.junction.cbs) +
                   std::fabs(dc.junction.cbd * d.vbd);
    const double gdpr = model.rdsMod ? 0.0 : size.drainConductance;
    const double gspr = model.rdsMod ? 0.0 : size.sourceConductance;
    if (gdpr != 0)
        power += id * id / gdpr;
    if (gspr != 0)
        power += is * is / gspr;
    if (d.power) {
        d.power->dissipated = power;
        d.power->stored = 0.0;
    }
}

// ---- The charge node of TRNQSMOD ----

namespace {

// The share of the deficit current that the channel's drain takes, with its derivatives by the
// normal-mode roles: XPART's while the channel charge is near zero, else the drain charge over the
// channel charge.
struct CShare {
    double share = 0.4;
    double by[kB4RoleCount] = {};
};
CShare DrainShare(const CBsim4Device& d, const CBsim4Model& model, const CBsim4Size& size)
{
    const CBsim4Intrinsic& q = d.q;
    const double xpart = model.V(kB4Xpart);
    CShare s;
    const double coxWL = model.coxe * size.p.weffCV * size.nf * size.p.leffCV;
    if (std::fabs(q.qcheq) <= 1e-5 * coxWL) {
        s.share = xpart < 0.5 ? 0.4 : xpart > 0.5 ? 0.0 : 0.5;
        return s;
    }
    const CChannelRoles r = ChannelRoles(d);
    s.share = q.qdrn / q.qcheq;
    s.by[kB4Gp] = (q.cdgb - s.share * q.cqgb) / q.qcheq;
    s.by[r.drain] = (q.cddb - s.share * q.cqdb) / q.qcheq;
    s.by[r.source] = (q.cdsb - s.share * q.cqsb) / q.qcheq;
    s.by[kB4Bp] = (q.cdbb - s.share * q.cqbb) / q.qcheq;
    return s;
}

}  // namespace

void Bsim4AssembleChargeNode(CBsim4Device& d, const CBsim4Model& model, const CBsim4Size& size,
                             CIntegrationState& integration, int iteration, bool chargeWork, bool transient,
                             bool bypassed, CBsim4Assembly& a)
{
    const CChannelRoles r = ChannelRoles(d);
    const CBsim4Dc& dc = d.dc;
    const double vq = d.v.qdef;
    // The relaxation conductance gtau = 1e-9·gcrg/(Coxe·WeffCV·NF·LeffCV) and its derivatives.
    const double perGcrg = 1e-9 / (model.coxe * size.p.weffCV * size.nf * size.p.leffCV);
    const double gtau = dc.gcrg * perGcrg;
    double dgtau[kB4RoleCount] = {};
    dgtau[kB4Gp] = dc.gcrgg * perGcrg;
    dgtau[r.drain] = dc.gcrgd * perGcrg;
    dgtau[r.source] = dc.gcrgs * perGcrg;
    dgtau[kB4Bp] = dc.gcrgb * perGcrg;
    d.gtg = vq * dgtau[kB4Gp];
    d.gtd = vq * dgtau[kB4Dp];
    d.gts = vq * dgtau[kB4Sp];
    d.gtb = vq * dgtau[kB4Bp];

    // The deficit current gtau·Vq leaves the gate and reaches the drain and source by their shares.
    const double deficit = gtau * vq;
    const CShare share = chargeWork ? DrainShare(d, model, size) : CShare{};
    const double shares[2] = {share.share, 1.0 - share.share};
    const int ends[2] = {r.drain, r.source};
    a.rows |= static_cast<uint16_t>((1u << kB4Gp) | (1u << kB4Dp) | (1u << kB4Sp) | (1u << kB4Q));
    a.current[kB4Gp] -= deficit;
    a.jacobian[kB4Gp][kB4Q] -= gtau;
    for (int k = 0; k < kB4RoleCount; ++k)
        a.jacobian[kB4Gp][k] -= vq * dgtau[k];
    for (int e = 0; e < 2; ++e) {
        const double sign = e == 0 ? 1.0 : -1.0;   // the source's share falls as the drain's rises
        a.current[ends[e]] += shares[e] * deficit;
        a.jacobian[ends[e]][kB4Q] += shares[e] * gtau;
        for (int k = 0; k < kB4RoleCount; ++k)
            a.jacobian[ends[e]][k] += shares[e] * vq * dgtau[k] + sign * deficit * share.by[k];
    }

    // The node's balance: d(1e-9·Vq)/dt + gtau·Vq − d(qcheq)/dt = 0.
    a.current[kB4Q] += deficit;
    a.jacobian[kB4Q][kB4Q] += gtau;
    for (int k = 0; k < kB4RoleCount; ++k)
        a.jacobian[kB4Q][k] += vq * dgtau[k];
    if (!chargeWork)
        return;
    const size_t base = static_cast<size_t>(d.stateIndex);
    if (base + kBsim4StateCount * kStateLevels > integration.charges.size())
        return;
    std::vector<double>& qs = integration.charges;
    std::vector<double>& iq = integration.currents;
    const size_t sq = base + kBsim4Qdef * kStateLevels, sc = base + kBsim4Qcheq * kStateLevels;
    if (!bypassed) {
        qs[sq] = 1e-9 * vq;
        qs[sc] = d.q.qcheq;
    }
    if (iteration == kIterateSmallSignal || !transient)
        return;
    if (iteration == kIterateInitialTransient && !bypassed) {
        qs[sq + 1] = qs[sq];
        qs[sc + 1] = qs[sc + 2] = qs[sc + 3] = qs[sc];
    }
    if (!bypassed) {
        integration.Integrate(static_cast<int>(sq));
        integration.Integrate(static_cast<int>(sc));
    }
    const double ag0 = integration.a0;
    a.current[kB4Q] += iq[sq] - iq[sc];
    a.jacobian[kB4Q][kB4Q] += 1e-9 * ag0;
    const CBsim4Intrinsic& q = d.q;
    a.jacobian[kB4Q][kB4Gp] -= ag0 * q.cqgb;
    a.jacobian[kB4Q][r.drain] -= ag0 * q.cqdb;
    a.jacobian[kB4Q][r.source] -= ag0 * q.cqsb;
    a.jacobian[kB4Q][kB4Bp] -= ag0 * q.cqbb;
    if (iteration == kIterateInitialTransient)
        for (const size_t at : {sq, sc})
            iq[at + 1] = iq[at + 2] = iq[at + 3] = iq[at];
}
