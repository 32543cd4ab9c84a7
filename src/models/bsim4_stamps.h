// How a BSIM4 device reaches the circuit matrix: its nodes by role, the reserved elements of each
// selector combination (set-up and stamps walk the same list), and the load's pieces between the
// equations and the matrix: the predicted currents, bypass, limiting, the convergence test, the
// assembly of the device's node currents and their derivatives, the stamps and the run values.
//
// The assembly works by node role (drain D, gate G, source S, body B, and the internal D', G', S',
// B', mid gate GM, body nodes DB and SB, the NQS node Q). For every role it holds the current the
// device draws from that node (device polarity) and its derivatives by the voltage of every role,
// from the nonlinear parts (channel, junctions, leakages, series resistances of RDSMOD 1, the
// gate-charge response, the charge companions); the linear conductances (the fixed drain and source
// resistances, the gate electrode, the body network) are added when the stamps are made, so that the
// right-hand side is the nonlinear currents' companion −type·(I − J·v). Roles whose node was not
// made share their terminal's node: their stamps land in the same matrix element and add up, which
// is why the list reserves an element once per role pair and not once per node pair.
#pragma once
#include "models/bsim4_evaluate.h"

#include <cstdint>
#include <initializer_list>

struct CBsim4Device;
class CIntegrationState;
struct CLoadState;

// The terminal voltages a BSIM4 load keeps (device polarity, against the internal source): drain,
// gate and body (the level devices' vds, vgs, vbs) and these.
struct CBsim4Voltages {
    double vges = 0, vgms = 0;   // external gate, mid gate
    double vdbs = 0, vsbs = 0;   // drain-side and source-side body
    double vses = 0, vdes = 0;   // external source and drain
    double qdef = 0;             // the NQS node (unscaled)
};

enum Bsim4Role : uint8_t {
    kB4D = 0, kB4G, kB4S, kB4B, kB4Dp, kB4Gp, kB4Sp, kB4Bp, kB4Gm, kB4Db, kB4Sb, kB4Q, kB4RoleCount
};

// The node of every role of a device (0 is ground).
struct CBsim4NodeMap {
    int32_t node[kB4RoleCount] = {};
};
CBsim4NodeMap Bsim4Nodes(const CBsim4Device& device);
// The model's RDSMOD as the device uses it (0 or 1).
int Bsim4RdsMod(const CBsim4Device& device);

// The reserved elements of one device in set-up order: 38 to 82 role pairs.
struct CBsim4RolePair {
    uint8_t row, column;
};
// A pair that appears again (roles of two blocks) reserves an element again; the load stamps the
// pair's derivative at its first element only (first: the pair appears here for the first time).
struct CBsim4StampList {
    CBsim4RolePair pairs[82];
    bool first[82];
    int count = 0;
    // The first appearances alone: their places in the list and their pairs.
    uint8_t firstPlace[82];
    CBsim4RolePair firstPair[82];
    int firstCount = 0;
};
const CBsim4StampList& Bsim4StampList(int rgateMod, int rdsMod, int rbodyMod, int trnqsMod);

// The branch currents of the bypass and convergence tests.
enum Bsim4Tested : int {
    kB4TestDrain = 0, kB4TestBulk, kB4TestGateSource, kB4TestGateDrain, kB4TestGateBulk, kB4TestSourceSeries,
    kB4TestDrainSeries, kB4TestedCount
};
// The device's node currents (device polarity, drawn from each role's node) and their derivatives by
// the role voltages, of the nonlinear parts.
// The branch currents the bypass and convergence tests compare (kB4Tested order), with their
// derivatives by the role voltages: the drain total (channel, impact ionisation, GIDL, drain
// junction, at D'), the bulk total (junctions, impact ionisation, GIDL, GISL, at the body side),
// the gate tunnelling to the source side, the drain side and the bulk, and the source and drain
// series-resistance currents. Unlike the role sums they do not cancel at an internal node.
struct CBsim4Tested {
    double current[kB4TestedCount] = {};
    double jacobian[kB4TestedCount][kB4RoleCount] = {};
};
struct CBsim4Assembly {
    double current[kB4RoleCount] = {};
    double jacobian[kB4RoleCount][kB4RoleCount] = {};
    uint16_t rows = 0;   // bit per role whose row holds anything
    CBsim4Tested tested;
};
struct CBsim4Term {
    int role;
    double value;
};
// Charges on the roles (device polarity) and their derivatives by the role voltages.
struct CBsim4ChargeMatrix {
    double q[kB4RoleCount] = {};
    double c[kB4RoleCount][kB4RoleCount] = {};
    uint16_t rows = 0;   // bit per role that holds a charge
    void Add(int role, double charge, std::initializer_list<CBsim4Term> terms)
    {
        rows |= static_cast<uint16_t>(1u << role);
        q[role] += charge;
        for (const CBsim4Term& t : terms)
            c[role][t.role] += t.value;
    }
    // A charge +q on `plus` and −q on `minus` that depends on v(plus) − v(minus) with capacitance cap.
    void AddPair(int plus, int minus, double charge, double cap)
    {
        Add(plus, charge, {{plus, cap}, {minus, -cap}});
        Add(minus, -charge, {{plus, -cap}, {minus, cap}});
    }
};
// The intrinsic charges of the last load (by the mode's roles), and the overlap and junction ones.
void Bsim4AddIntrinsicCharges(const CBsim4Device& device, CBsim4ChargeMatrix& charges);
void Bsim4AddExtrinsicCharges(const CBsim4Device& device, const CBsim4Size& size, CBsim4ChargeMatrix& charges);
// The channel current alone (the part an AC NQS pole acts on).
void Bsim4AddChannelCurrent(const CBsim4Device& device, CBsim4Assembly& assembly);

// The role voltages of the device's present voltages (against the internal source, device
// polarity; the NQS node its own value).
void Bsim4RoleVoltages(const CBsim4Device& device, double v[kB4RoleCount]);

// Predicted tested currents of a Newton step: the last load's branch currents moved along their
// derivatives (CBsim4Assembly::tested order).
struct CBsim4Predicted {
    double current[kB4TestedCount] = {};
};
CBsim4Predicted Bsim4PredictCurrents(const CBsim4Device& device, const CBsim4Model& model, double vds, double vgs,
                                     double vbs, const CBsim4Voltages& v);
// Whether every voltage moved by less than tol of its size plus vntol and every tested current lies
// within tol of its size plus abstol of the last load's.
bool Bsim4CanBypass(const CBsim4Device& device, const CBsim4Model& model, const CBsim4Predicted& predicted,
                    double vds, double vgs, double vbs, const CBsim4Voltages& v, double tol, double vntol,
                    double abstol);
// The limiting of a Newton step against the last load's voltages; check is cleared when no junction
// step was compressed.
void Bsim4LimitVoltages(const CBsim4Device& device, const CBsim4Model& model, const CBsim4Size& size, double& vds,
                        double& vgs, double& vbs, CBsim4Voltages& v, int& check);

// The drain and bulk current totals the device variables show (IDTOT and the bulk total).
struct CBsim4Totals {
    double idtot = 0, ibtot = 0;
};
CBsim4Totals Bsim4Totals(const CBsim4Device& device);
// Whether the tested currents of this load agree with the predicted ones within RELTOL and ABSTOL:
// the drain, the gate (with IGCMOD or IGBMOD), the series resistances (RDSMOD) and the bulk.
bool Bsim4Converged(const CBsim4Device& device, const CBsim4Model& model, const CBsim4Predicted& predicted,
                    const CBsim4Assembly& now, double reltol, double abstol);

// The nonlinear DC parts at the device's stored operating point.
void Bsim4AssembleDc(const CBsim4Device& device, const CBsim4Model& model, const CBsim4Size& size,
                     CBsim4Assembly& assembly);
// The charges of the load into their states (unless bypassed), their integration (transient), and
// their companions into the assembly.
void Bsim4AssembleCharges(CBsim4Device& device, const CBsim4Model& model, const CBsim4Size& size,
                          CIntegrationState& integration, int iteration, bool transient, bool bypassed,
                          CBsim4Assembly& assembly);
// TRNQSMOD: the charge node's balance and the deficit current it sends through the gate, drain and
// source; its states (the scaled node value and the channel charge) and their integration.
void Bsim4AssembleChargeNode(CBsim4Device& device, const CBsim4Model& model, const CBsim4Size& size,
                             CIntegrationState& integration, int iteration, bool chargeWork, bool transient,
                             bool bypassed, CBsim4Assembly& assembly);
// The right-hand side and the stamps in set-up order (the linear conductances added).
// The assembly is used up: the linear conductances join it and each stamped entry is cleared.
void Bsim4Stamp(const CBsim4Device& device, const CBsim4Model& model, const CBsim4Size& size,
                CBsim4Assembly& assembly, CLoadState& state);
// Terminal currents (into the device, node polarity) and the powers.
void Bsim4RunValues(CBsim4Device& device, const CBsim4Model& model, const CBsim4Size& size,
                    const CBsim4Assembly& assembly);
