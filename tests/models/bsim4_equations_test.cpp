// The BSIM4 bias-dependent equations against ngspice-39 (its BSIM4, VERSION 4.8) at single-device
// operating points, their derivatives against central differences, and physical checks.
//
// Fixtures: the cards N1 and P1 of the BSIM4 tests (tests/app/data/bsim4/n1.lib, p1.lib); in
// tests/models/data/bsim4/, bsim4_grid.py (writes one ngspice deck per row with the row's selector
// overrides, runs ngspice -b, writes the table) and bsim4_reference.tsv (per row: case, card,
// overrides, size, bias, temperature, the instance's stored voltages and ngspice's values).
// The equations are evaluated at ngspice's stored voltages (vds, vgs, vbs, device polarity).
// Tolerances: currents 1e-6 relative and conductances 1e-5 relative of max(|value|, 1e-11 A or S)
// (the permittivity and charge constants are those ngspice forms the currents
// with, bsim4_equations.h; its gm and gmbs differ from our derivatives by up to 1.5e-6 in the rows
// with body bias while the currents agree within 1e-8). Vth and Vdsat
// 1e-6 relative of max(|V|, 1 V). MOBMOD 3 and the thermal velocity (VTL, on P1): ngspice's analytic
// gm and gmbs are not the derivatives of its own drain current (2e-5 off on P1 in reverse mode); they
// are compared with ngspice's central differences (fdgm, fdgmbs) at
// 1e-5 (ngspice's fdgm agrees with its gm elsewhere, so the fixture's difference is its own). Capacitances and charges 1e-4 relative of max(|value|, Cox·WeffCV·LeffCV·NF)
// (times 1 V for charges), so that a capacitance near zero is measured against the device's gate
// capacitance.
#include "models/bsim4_evaluate.h"

#include "models/model_record.h"
#include "models/model_temperature.h"
#include "models/model_text.h"
#include "../common/spice_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <tuple>
#include <utility>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ReadBsim4Data(const std::string& name) { return spicerun::ReadFixture("bsim4/" + name); }

// The .MODEL statement of a card file, RGATEMOD 0 as the grid writes it, with
// overrides ("KEY=VALUE ...") appended as a last continuation line.
std::string CardStatement(char card, const std::string& overrides)
{
    const std::string file = card == 'N' ? "n1.lib" : "p1.lib";
    std::istringstream text(spicerun::ReadFixture("../../app/data/bsim4/" + file));
    std::string line, statement;
    bool inside = false;
    while (std::getline(text, line)) {
        if (line.rfind(".MODEL", 0) == 0) {
            inside = true;
            statement = line;
        } else if (inside && !line.empty() && line[0] == '+') {
            statement += "\n" + line;
        }
    }
    auto replace = [&](const std::string& from, const std::string& to) {
        const size_t at = statement.find(from);
        if (at != std::string::npos)
            statement.replace(at, from.size(), to);
    };
    replace("RGATEMOD=1 ", "RGATEMOD=0 ");
    if (!overrides.empty())
        statement += "\n+" + overrides;
    return statement;
}

struct CPrepared {
    std::shared_ptr<CBsim4Model> model;
    CBsim4Size size;
    double type = 1;
    bool ok = false;
};

struct CInstance {
    double l = 0.1e-6, w = 1e-6, nf = 1, ad = 1e-13, pd = 1.2e-6;
};

CPrepared Prepare(char card, const std::string& overrides, const CInstance& inst, double celsius = 27.0)
{
    CPrepared out;
    CModel model;
    const ModelTextResult parsed = ParseModelStatement(CardStatement(card, overrides), model);
    EXPECT_TRUE(parsed.ok()) << parsed.message;
    out.type = card == 'N' ? 1.0 : -1.0;
    CBsim4Conditions conditions;
    conditions.deviceCelsius = celsius;
    // The card's TNOM, else the grid's .OPTIONS TNOM=27, as a run takes it.
    conditions.nominalCelsius = ModelValueGiven(model, kB4Tnom) ? model.values[kB4Tnom] : 27.0;
    CBsim4ModelUpdate mu = Bsim4ModelUpdate(model, out.type, conditions);
    out.model = mu.model;
    if (!out.model)
        return out;
    CBsim4InstanceParams line;
    line.l = inst.l;
    line.w = inst.w;
    line.nf = inst.nf;
    line.ad = line.as = inst.ad;
    line.pd = line.ps = inst.pd;
    for (Bsim4InstanceItem item : {kB4iL, kB4iW, kB4iNf, kB4iAd, kB4iAs, kB4iPd, kB4iPs})
        line.Set(item);
    CBsim4SizeUpdate su = Bsim4SizeUpdate(*out.model, line, conditions);
    EXPECT_FALSE(su.fatal);
    out.size = su.size;
    std::vector<CBsim4Message> messages;
    const bool fatal = Bsim4Check(*out.model, out.size, conditions, messages);
    for (const CBsim4Message& message : messages)
        EXPECT_FALSE(message.fatal) << message.text << " [" << overrides << "]";
    out.ok = !su.fatal && !fatal;
    return out;
}

// ---- the reference table ----

struct CBsim4ReferenceRow {
    std::map<std::string, double> v;
    std::string name, card, overrides, size, bias;
    double operator[](const std::string& key) const { return v.at(key); }
    std::string Label() const { return name + " " + card + " " + size + " " + bias + " [" + overrides + "]"; }
};

std::vector<CBsim4ReferenceRow> ReadBsim4Reference()
{
    std::istringstream text(ReadBsim4Data("bsim4_reference.tsv"));
    std::string line;
    std::vector<std::string> header;
    std::vector<CBsim4ReferenceRow> rows;
    while (std::getline(text, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> cells;
        std::istringstream fields(line);
        std::string cell;
        while (std::getline(fields, cell, '\t'))
            cells.push_back(cell);
        if (header.empty()) {
            header = cells;
            continue;
        }
        CBsim4ReferenceRow row;
        for (size_t i = 0; i < cells.size() && i < header.size(); ++i) {
            const std::string& key = header[i];
            if (key == "case")
                row.name = cells[i];
            else if (key == "card")
                row.card = cells[i];
            else if (key == "overrides")
                row.overrides = cells[i];
            else if (key == "size")
                row.size = cells[i];
            else if (key == "bias")
                row.bias = cells[i];
            else
                row.v[key] = std::stod(cells[i]);
        }
        rows.push_back(row);
    }
    return rows;
}

// All values of one row, in ngspice's names.
struct CEvaluated {
    std::map<std::string, double> v;
    double coxWL = 0;
};

CEvaluated Evaluate(const CBsim4ReferenceRow& row, const CPrepared& p)
{
    const CBsim4Model& m = *p.model;
    const CBsim4Size& s = p.size;
    const double vds = row["vds"], vgs = row["vgs"], vbs = row["vbs"];
    const CBsim4Bias bias = Bsim4BiasFromTerminals(vds, vgs, vbs, 1e-12);
    const CBsim4Dc dc = Bsim4Channel(m, s, bias);
    const CBsim4Intrinsic q = Bsim4IntrinsicCharges(m, s, dc);
    const CBsim4JunctionCharges jq = Bsim4JunctionCharges(m, s, bias.vbsJct, bias.vbdJct);
    CEvaluated e;
    e.coxWL = m.coxe * s.p.weffCV * s.p.leffCV * s.nf;
    e.v = {{"id", dc.cd},        {"gm", dc.gm},        {"gds", dc.gds},      {"gmbs", dc.gmbs},
           {"vth", dc.von},      {"vdsat", dc.vdsat},  {"isub", dc.csub},    {"ibd", dc.junction.cbd},
           {"ibs", dc.junction.cbs}, {"gbd", dc.junction.gbd}, {"gbs", dc.junction.gbs},
           {"igidl", dc.Igidl},  {"igisl", dc.Igisl},  {"igs", dc.Igs},      {"igd", dc.Igd},
           {"igb", dc.Igb},      {"igcs", dc.Igcs},    {"igcd", dc.Igcd},    {"qinv", dc.qinv},
           {"cgg", q.cggb},      {"cgd", q.cgdb},      {"cgs", q.cgsb},      {"cgb", q.cgbb},
           {"cdg", q.cdgb},      {"cdd", q.cddb},      {"cds", q.cdsb},      {"cdb", q.cdbb},
           {"cbg", q.cbgb},      {"cbd", q.cbdb},      {"cbs", q.cbsb},      {"cbb", q.cbbb},
           {"csg", q.csgb},      {"csd", q.csdb},      {"css", q.cssb},      {"csb", q.csbb},
           {"capbd", jq.capbd},  {"capbs", jq.capbs}};
    return e;
}

const char* const kCurrents[] = {"id",   "gm",    "gds",   "gmbs", "isub", "ibd", "ibs", "gbd", "gbs",
                                 "igidl", "igisl", "igs",  "igd",  "igb",  "igcs", "igcd"};
const char* const kCapacitances[] = {"cgg", "cgd", "cgs", "cgb", "cdg", "cdd", "cds", "cdb", "cbg",
                                     "cbd", "cbs", "cbb", "csg", "csd", "css", "csb"};

TEST(Bsim4EquationsReference, OperatingPointsMatchNgspice)
{
    const std::vector<CBsim4ReferenceRow> rows = ReadBsim4Reference();
    ASSERT_GT(rows.size(), 100u);
    int failures = 0;
    for (const CBsim4ReferenceRow& row : rows) {
        CInstance inst;
        inst.l = row["l"];
        inst.w = row["w"];
        inst.nf = row["nf"];
        inst.ad = row["ad"];
        inst.pd = row["pd"];
        const CPrepared p = Prepare(row.card[0], row.overrides, inst, row["temp"]);
        EXPECT_TRUE(p.ok) << row.Label();
        if (!p.ok)
            continue;
        const CEvaluated e = Evaluate(row, p);
        auto check = [&](const std::string& key, double tolerance, double floor) {
            const double ours = e.v.at(key), theirs = row[key];
            const double bound = tolerance * std::max(std::fabs(theirs), floor);
            if (std::fabs(ours - theirs) > bound) {
                ++failures;
                ADD_FAILURE() << row.Label() << ": " << key << " ours " << ours << " ngspice " << theirs;
            }
        };
        // Rows with ngspice's central differences: its analytic gm and gmbs are not its derivatives.
        const bool differences = row["fdgm"] != 0 || row["fdgmbs"] != 0;
        for (const char* key : kCurrents) {
            if (differences && (std::string(key) == "gm" || std::string(key) == "gmbs"))
                continue;
            const bool conductance = key[0] == 'g';
            check(key, conductance ? 1e-5 : 1e-6, 1e-11);
        }
        if (differences) {
            for (const auto& [ours, fd] : {std::pair<const char*, const char*>{"gm", "fdgm"}, {"gmbs", "fdgmbs"}}) {
                const double a = e.v.at(ours), b = row[fd];
                EXPECT_NEAR(a, b, 1e-5 * std::fabs(b) + 1e-15) << row.Label() << ": " << ours;
            }
        }
        check("vth", 1e-6, 1.0);
        check("vdsat", 1e-6, 1.0);
        check("capbd", 1e-4, 1e-18);
        check("capbs", 1e-4, 1e-18);
        for (const char* key : kCapacitances)
            check(key, 1e-4, e.coxWL);
        check("qinv", 1e-4, e.coxWL);
    }
}


// ---- derivatives ----

// A bias moved by h along one normal-mode voltage (0 gate, 1 drain, 2 bulk; the source held), the
// junction and external voltages following the terminals they belong to.
CBsim4Bias Moved(CBsim4Bias b, int k, double h)
{
    if (k == 0) {
        b.vgs += h;
        b.vges += h;
        b.vgms += h;
    } else if (k == 1) {
        b.vds += h;
        b.vdes += h;
        b.vbdJct -= h;
    } else {
        b.vbs += h;
        b.vbsJct += h;
        b.vbdJct += h;
    }
    return b;
}

struct CDerivativeCase {
    const char* label;
    char card;
    const char* overrides;
    double vds, vgs, vbs;
};

// Every conductance and capacitance of the channel and the intrinsic charges against a central
// difference of its value (h = 1e-5 V), relative 1e-5 of the larger of the derivative and a scale
// (the value over 1 V), on grids that cross the selectors' branches.
TEST(Bsim4Derivatives, ConductancesAndCapacitancesAreDerivativesOfTheirValues)
{
    const CDerivativeCase cases[] = {
        {"sat", 'N', "", 1.0, 1.0, 0.0},
        {"lin", 'N', "", 0.05, 1.0, -0.2},
        {"sub", 'N', "", 0.8, 0.15, 0.0},
        {"fwd", 'N', "", 0.4, 0.8, 0.25},
        {"gidl", 'N', "", 1.2, -0.3, -0.2},
        {"gidl1", 'N', "GIDLMOD=1 KGIDL=0.2 FGIDL=0.1 RGIDL=0.8 KGISL=0.2 FGISL=0.1 RGISL=0.8", 1.2, -0.3, -0.2},
        {"igc2", 'N', "IGCMOD=2", 0.3, 1.1, -0.1},
        {"mob1", 'N', "MOBMOD=1", 0.5, 0.9, -0.3},
        {"mob2", 'N', "MOBMOD=2", 0.5, 0.9, -0.3},
        {"mob3", 'N', "MOBMOD=3 UCS=1.5 UD=0.01", 0.5, 0.9, -0.3},
        {"cap0", 'N', "CAPMOD=0", 0.2, 1.0, -0.1},
        {"cap0sat", 'N', "CAPMOD=0 XPART=0", 1.0, 0.9, -0.1},
        {"cap2", 'N', "CAPMOD=2", 0.3, 0.9, -0.2},
        {"cap2acc", 'N', "CAPMOD=2 XPART=0.5", 0.1, -0.8, 0.0},
        {"cvcharge1", 'N', "CVCHARGEMOD=1", 0.3, 0.5, 0.0},
        {"rds1", 'N', "RDSMOD=1", 0.6, 1.0, -0.2},
        {"pmos", 'P', "", 0.7, 0.9, -0.1},
        {"pmos2", 'P', "CAPMOD=1 XPART=1", 0.1, 1.2, 0.0},
        {"dits2", 'N', "DVTP2=0.1 DVTP3=0.5 DVTP4=0.2 DVTP5=0.01", 0.6, 0.7, 0.0},
    };
    for (const CDerivativeCase& c : cases) {
        CPrepared p = Prepare(c.card, c.overrides, CInstance{});
        ASSERT_TRUE(p.ok) << c.label;
        p.size.trnqsMod = 1;   // gcrg and the NQS values
        p.size.sourceConductance = p.size.drainConductance = 100.0;
        CBsim4Bias bias = Bsim4BiasFromTerminals(c.vds, c.vgs, c.vbs, 1e-12);
        bias.vdes = c.vds + 0.01;
        bias.vses = -0.01;
        const CBsim4Model& m = *p.model;
        auto evaluate = [&](const CBsim4Bias& b) {
            const CBsim4Dc dc = Bsim4Channel(m, p.size, b);
            const CBsim4Intrinsic q = Bsim4IntrinsicCharges(m, p.size, dc);
            return std::pair<CBsim4Dc, CBsim4Intrinsic>(dc, q);
        };
        const auto [dc, q] = evaluate(bias);
        struct CQuantity {
            const char* name;
            std::function<double(const CBsim4Dc&, const CBsim4Intrinsic&)> value;
            double dg, dd, db;
        };
        const std::vector<CQuantity> quantities = {
            {"cd", [](auto& d, auto&) { return d.cd; }, dc.gm, dc.gds, dc.gmbs},
            {"csub", [](auto& d, auto&) { return d.csub; }, dc.gbgs, dc.gbds, dc.gbbs},
            {"Igcs", [](auto& d, auto&) { return d.Igcs; }, dc.gIgcsg, dc.gIgcsd, dc.gIgcsb},
            {"Igcd", [](auto& d, auto&) { return d.Igcd; }, dc.gIgcdg, dc.gIgcdd, dc.gIgcdb},
            {"Igb", [](auto& d, auto&) { return d.Igb; }, dc.gIgbg, dc.gIgbd, dc.gIgbb},
            {"Igidl", [](auto& d, auto&) { return d.Igidl; }, dc.ggidlg, dc.ggidld, dc.ggidlb},
            {"Igs", [](auto& d, auto&) { return d.Igs; }, dc.gIgsg, 0.0, 0.0},
            {"gcrg", [](auto& d, auto&) { return d.gcrg; }, dc.gcrgg, dc.gcrgd, dc.gcrgb},
            {"qgate", [](auto&, auto& x) { return x.qgate; }, q.cggb, q.cgdb, q.cgbb},
            {"qdrn", [](auto&, auto& x) { return x.qdrn; }, q.cdgb, q.cddb, q.cdbb},
            {"qbulk", [](auto&, auto& x) { return x.qbulk; }, q.cbgb, q.cbdb, q.cbbb},
            {"qsrc", [](auto&, auto& x) { return x.qsrc; }, q.csgb, q.csdb, q.csbb},
            {"qcheq", [](auto&, auto& x) { return x.qcheq; }, q.cqgb, q.cqdb, q.cqbb},
            {"gstot", [&](auto& d, auto&) { return d.gstot * bias.vses; }, dc.gstotg, dc.gstotd, dc.gstotb},
        };
        const double h = 1e-5;
        for (int k = 0; k < 3; ++k) {
            const auto plus = evaluate(Moved(bias, k, h));
            const auto minus = evaluate(Moved(bias, k, -h));
            for (const CQuantity& qty : quantities) {
                const double fd = (qty.value(plus.first, plus.second) - qty.value(minus.first, minus.second)) / (2 * h);
                const double analytic = k == 0 ? qty.dg : (k == 1 ? qty.dd : qty.db);
                const double scale =
                    std::max({std::fabs(analytic), std::fabs(fd), std::fabs(qty.value(dc, q)) * 1e-3, 1e-16});
                EXPECT_NEAR(analytic, fd, 1e-5 * scale) << c.label << " d" << qty.name << "/dV" << "gdb"[k] << " value " << qty.value(dc, q);
            }
        }
        // The source columns are the negated sums.
        EXPECT_DOUBLE_EQ(q.cgsb, -(q.cggb + q.cgdb + q.cgbb)) << c.label;
        EXPECT_DOUBLE_EQ(dc.ggidls, -(dc.ggidlg + dc.ggidld + dc.ggidlb)) << c.label;
        EXPECT_NEAR(q.qsrc, -(q.qgate + q.qbulk + q.qdrn), 1e-30) << c.label;
    }
}

// GISL against its own drain-referenced voltages, and the overlap tunnelling at the drain: the
// terminal-frame quantities.
TEST(Bsim4Derivatives, TerminalFrameCurrentsAgainstTheirOwnVoltages)
{
    for (const char* overrides : {"", "GIDLMOD=1 KGIDL=0.2 FGIDL=0.1 RGIDL=0.8 KGISL=0.2 FGISL=0.1 RGISL=0.8"}) {
        const CPrepared p = Prepare('N', overrides, CInstance{});
        ASSERT_TRUE(p.ok);
        // Reverse bias so that GISL flows: vds < 0, the gate low, the source-bulk junction reversed.
        const double vds = -1.2, vgs = -1.5, vbs = -0.5;
        auto gisl = [&](double dvg, double dvs, double dvb) {
            // Moving the source by dvs moves every source-referenced voltage by −dvs.
            const double d = vds - dvs, g = vgs + dvg - dvs, b = vbs + dvb - dvs;
            return Bsim4Channel(*p.model, p.size, Bsim4BiasFromTerminals(d, g, b, 1e-12));
        };
        const CBsim4Dc dc = gisl(0, 0, 0);
        ASSERT_GT(dc.Igisl, 0.0) << overrides;
        const double h = 1e-6;
        const double fdG = (gisl(h, 0, 0).Igisl - gisl(-h, 0, 0).Igisl) / (2 * h);
        const double fdS = (gisl(0, h, 0).Igisl - gisl(0, -h, 0).Igisl) / (2 * h);
        const double fdB = (gisl(0, 0, h).Igisl - gisl(0, 0, -h).Igisl) / (2 * h);
        EXPECT_NEAR(dc.ggislg, fdG, 1e-5 * std::fabs(fdG) + 1e-20) << overrides;
        EXPECT_NEAR(dc.ggisls, fdS, 1e-5 * std::fabs(fdS) + 1e-20) << overrides;
        EXPECT_NEAR(dc.ggislb, fdB, 1e-5 * std::fabs(fdB) + 1e-20) << overrides;
        const double fdIgd = (gisl(h, 0, 0).Igd - gisl(-h, 0, 0).Igd) / (2 * h);
        EXPECT_NEAR(dc.gIgdg, fdIgd, 1e-5 * std::fabs(fdIgd) + 1e-20);
        EXPECT_DOUBLE_EQ(dc.gIgdd, -dc.gIgdg);
    }
}

TEST(Bsim4Derivatives, JunctionAndOverlapSlopes)
{
    for (const char* overrides : {"DIOMOD=0", "DIOMOD=1", "DIOMOD=2", "CAPMOD=0", "MJS=0.4 MJD=0.6"}) {
        const CPrepared p = Prepare('N', overrides, CInstance{});
        ASSERT_TRUE(p.ok);
        for (double v : {-12.0, -3.0, -0.4, 0.3, 0.75, 1.1}) {
            const double h = 1e-7;
            const CBsim4Junctions j = Bsim4JunctionCurrents(*p.model, p.size, v, v, 1e-12);
            const CBsim4Junctions jp = Bsim4JunctionCurrents(*p.model, p.size, v + h, v + h, 1e-12);
            const CBsim4Junctions jm = Bsim4JunctionCurrents(*p.model, p.size, v - h, v - h, 1e-12);
            const double fs = (jp.cbs - jm.cbs) / (2 * h), fdd = (jp.cbd - jm.cbd) / (2 * h);
            EXPECT_NEAR(j.gbs, fs, 1e-5 * std::fabs(fs) + 1e-15) << overrides << " v=" << v;
            EXPECT_NEAR(j.gbd, fdd, 1e-5 * std::fabs(fdd) + 1e-15) << overrides << " v=" << v;
            const CBsim4JunctionCharges q = Bsim4JunctionCharges(*p.model, p.size, v, v);
            const CBsim4JunctionCharges qp = Bsim4JunctionCharges(*p.model, p.size, v + h, v + h);
            const CBsim4JunctionCharges qm = Bsim4JunctionCharges(*p.model, p.size, v - h, v - h);
            EXPECT_NEAR(q.capbs, (qp.qbs - qm.qbs) / (2 * h), 1e-5 * q.capbs) << overrides << " v=" << v;
            EXPECT_NEAR(q.capbd, (qp.qbd - qm.qbd) / (2 * h), 1e-5 * q.capbd) << overrides << " v=" << v;
            const CBsim4Overlap o = Bsim4OverlapCharges(*p.model, p.size, v, v);
            const CBsim4Overlap op = Bsim4OverlapCharges(*p.model, p.size, v + h, v + h);
            const CBsim4Overlap om = Bsim4OverlapCharges(*p.model, p.size, v - h, v - h);
            EXPECT_NEAR(o.cgso, (op.qgso - om.qgso) / (2 * h), 1e-5 * o.cgso) << overrides << " v=" << v;
            EXPECT_NEAR(o.cgdo, (op.qgdo - om.qgdo) / (2 * h), 1e-5 * o.cgdo) << overrides << " v=" << v;
        }
    }
}

// ---- physical checks ----

TEST(Bsim4Physics, ZeroAreaJunctionsCarryOnlyGmin)
{
    CInstance inst;
    inst.ad = inst.pd = 0.0;
    // No gate-edge tunnelling either (it scales with the width, not the areas).
    const CPrepared p = Prepare('N', "JTSSWGS=0 JTSSWGD=0 JSWGS=0 JSWGD=0", inst);
    ASSERT_TRUE(p.ok);
    const double gmin = 1e-12;
    for (double v : {-1.0, -0.2, 0.0, 0.4}) {
        const CBsim4Junctions j = Bsim4JunctionCurrents(*p.model, p.size, v, v - 0.3, gmin);
        EXPECT_DOUBLE_EQ(j.gbs, gmin);
        EXPECT_DOUBLE_EQ(j.cbs, gmin * v);
        EXPECT_DOUBLE_EQ(j.gbd, gmin);
        EXPECT_DOUBLE_EQ(j.cbd, gmin * (v - 0.3));
    }
}

TEST(Bsim4Physics, NoTunnellingSelectorsGiveExactlyZeroGateCurrents)
{
    const CPrepared p = Prepare('N', "IGCMOD=0 IGBMOD=0", CInstance{});
    ASSERT_TRUE(p.ok);
    for (const auto& [vds, vgs, vbs] : {std::tuple{1.0, 1.2, -0.3}, std::tuple{-0.8, 1.0, 0.0}, std::tuple{0.1, -1.0, 0.0}}) {
        const CBsim4Dc dc = Bsim4Channel(*p.model, p.size, Bsim4BiasFromTerminals(vds, vgs, vbs, 1e-12));
        for (double x : {dc.Igcs, dc.gIgcsg, dc.gIgcsd, dc.gIgcss, dc.gIgcsb, dc.Igcd, dc.gIgcdg, dc.gIgcdd, dc.gIgcds,
                         dc.gIgcdb, dc.Igs, dc.gIgsg, dc.gIgss, dc.Igd, dc.gIgdg, dc.gIgdd, dc.Igb, dc.gIgbg, dc.gIgbd,
                         dc.gIgbs, dc.gIgbb})
            EXPECT_EQ(x, 0.0);
    }
}

TEST(Bsim4Physics, JunctionChargeAtZeroBiasAndTheSquareRootGrading)
{
    const CPrepared p = Prepare('N', "MJS=0.5 MJD=0.5", CInstance{});
    ASSERT_TRUE(p.ok);
    const CBsim4Model& m = *p.model;
    const CBsim4Size& s = p.size;
    const double c0Bottom = m.sunitAreaTempJctCap * s.aseff;
    const double c0Side = m.sunitLengthSidewallTempJctCap * s.pseff;
    const double c0Gate = m.sunitLengthGateSidewallTempJctCap * s.p.weffCJ * s.nf;
    ASSERT_GT(c0Bottom, 0.0);
    const CBsim4JunctionCharges zero = Bsim4JunctionCharges(m, s, 0.0, 0.0);
    EXPECT_EQ(zero.qbs, 0.0);
    EXPECT_EQ(zero.qbd, 0.0);
    EXPECT_DOUBLE_EQ(zero.capbs, c0Bottom + c0Side + c0Gate);
    // At reverse bias the MJ = 0.5 part takes the square-root form: the same as the general power.
    const double v = -0.7;
    const CBsim4JunctionCharges q = Bsim4JunctionCharges(m, s, v, v);
    auto part = [&](double c0, double mj, double pb) { return c0 * std::pow(1.0 - v / pb, -mj); };
    const double expected = part(c0Bottom, m.V(kB4Mjs), m.phiBS) + part(c0Side, m.V(kB4Mjsws), m.phiBSWS) +
                            part(c0Gate, m.V(kB4Mjswgs), m.phiBSWGS);
    ASSERT_EQ(m.V(kB4Mjs), 0.5);
    EXPECT_NEAR(q.capbs, expected, 1e-14 * expected);
}

TEST(Bsim4Physics, IdovVdsFloorAndNegativePartitionGivesNoIntrinsicCharge)
{
    const CPrepared p = Prepare('N', "XPART=-1", CInstance{});
    ASSERT_TRUE(p.ok);
    const CBsim4Dc off = Bsim4Channel(*p.model, p.size, Bsim4BiasFromTerminals(0.5, -1.0, 0.0, 1e-12));
    EXPECT_EQ(off.IdovVds, 1e-9 * p.size.nf);
    const CBsim4Intrinsic q = Bsim4IntrinsicCharges(*p.model, p.size, off);
    for (double x : {q.qgate, q.qbulk, q.qdrn, q.cggb, q.cddb, q.cbsb, q.gtau})
        EXPECT_EQ(x, 0.0);
}

TEST(Bsim4Physics, PolyDepletionWindow)
{
    const double coxe = 0.019, phi = 0.5;
    double e = 0, d = 0;
    // At the window's edges and below phi the gate voltage is unchanged with slope 1.
    for (const auto& [ngate, eps, vgs] :
         {std::tuple{1e18, 1.03594e-10, 1.5}, std::tuple{1e35, 1.03594e-10, 1.5}, std::tuple{5e20, 0.0, 1.5},
          std::tuple{5e20, 1.03594e-10, 0.5}}) {
        EXPECT_EQ(Bsim4PolyDepletion(phi, ngate, eps, coxe, vgs, e, d), 0);
        EXPECT_EQ(e, vgs);
        EXPECT_EQ(d, 1.0);
    }
    // Inside the window: a drop and its slope, the slope the derivative of the drop.
    Bsim4PolyDepletion(phi, 1e19, 1.03594e-10, coxe, 1.5, e, d);
    double ep = 0, em = 0, dd = 0;
    Bsim4PolyDepletion(phi, 1e19, 1.03594e-10, coxe, 1.5 + 1e-6, ep, dd);
    Bsim4PolyDepletion(phi, 1e19, 1.03594e-10, coxe, 1.5 - 1e-6, em, dd);
    EXPECT_LT(e, 1.5);
    EXPECT_NEAR(d, (ep - em) / 2e-6, 1e-6);
}

// ---- noise ----

TEST(Bsim4Noise, DensitiesByHand)
{
    const CPrepared p = Prepare('N', "FNOIMOD=1 TNOIMOD=0 EM=0", CInstance{});
    ASSERT_TRUE(p.ok);
    const CBsim4Model& m = *p.model;
    const CBsim4Size& s = p.size;
    const CBsim4Dc dc = Bsim4Channel(m, s, Bsim4BiasFromTerminals(1.0, 1.0, 0.0, 1e-12));
    CBsim4NoisePoint op;
    op.vds = 1.0;
    op.cd = dc.cd;
    op.gm = dc.gm;
    op.gds = dc.gds;
    op.gmbs = dc.gmbs;
    op.IdovVds = dc.IdovVds;
    op.Vgsteff = dc.Vgsteff;
    op.Vdseff = dc.Vdseff;
    op.EsatL = dc.EsatL;
    op.ueff = dc.ueff;
    op.Abulk = dc.Abulk;
    op.AbovVgst2Vtm = dc.AbovVgst2Vtm;
    op.nstar = dc.nstar;
    op.qinv = dc.qinv;
    op.grdsw = dc.grdsw;
    op.Igs = 1e-9;
    op.Igcs = 2e-9;
    op.Igb = -3e-12;
    const double kelvin = 300.15, f = 1e3;
    const CBsim4Noise n = Bsim4NoiseDensities(m, s, op, f, kelvin);
    // Channel thermal noise, tnoiMod 0: 4kT·NTNOI·µ|Qinv|/(Leff² + µ|Qinv|/grdsw).
    const double mq = op.ueff * std::fabs(op.qinv);
    const double leff = s.p.leff;
    EXPECT_NEAR(n.thermal, 5.5224904e-23 * kelvin * m.V(kB4Ntnoi) * mq / (leff * leff + mq / op.grdsw),
                1e-12 * n.thermal);
    EXPECT_GT(n.thermal, 0.0);
    // Shot noise: 2q|I|.
    EXPECT_DOUBLE_EQ(n.shotGs, 3.2043836e-19 * 3e-9);
    EXPECT_DOUBLE_EQ(n.shotGb, 3.2043836e-19 * 3e-12);
    // EM = 0 drops the clamp term of Ssi: only the oxide-trap term is left.
    const double q = 1.6021918e-19;
    const double leffN = leff - 2.0 * m.V(kB4Lintnoi);
    const double n0 = m.coxe * op.Vgsteff / q;
    const double nl = m.coxe * op.Vgsteff * (1.0 - op.AbovVgst2Vtm * op.Vdseff) / q;
    const double ssiHand = q * q * 1.3806226e-23 * kelvin * std::fabs(op.cd) * op.ueff /
                           (1e10 * std::pow(f, m.V(kB4Ef)) * op.Abulk * m.coxe * leffN * leffN) *
                           (m.V(kB4Noia) * std::log((n0 + op.nstar) / (nl + op.nstar)) + m.V(kB4Noib) * (n0 - nl) +
                            m.V(kB4Noic) * 0.5 * (n0 * n0 - nl * nl));
    const double ssi = Bsim4FlickerNoiseSsi(m, s, op, 1.0, f, kelvin);
    EXPECT_NEAR(ssi, ssiHand, 1e-9 * ssiHand);
    EXPECT_GT(n.flicker, 0.0);
    EXPECT_LT(n.flicker, ssi);   // Swi·Ssi/(Swi + Ssi) is below either
}

// TNOIMOD 1: the channel noise 4kT·((β(gm + gmbs) + gds)² − θ²(gm + gmbs + gds)²)/(Ids/Vdseff), with
// β = RNOIA(1 + TNOIA·Leff·(Vgsteff/EsatL)²) and θ = RNOIB(1 + TNOIB·Leff·(Vgsteff/EsatL)²), θ at
// most 0.9 and 0.9·β (the second card's bound); the part θ² goes to the channel's source end, whose
// resistance noise becomes 4kT·g(1 + θ²g/(Ids/Vdseff)): the source's for vds ≥ 0, the drain's below.
TEST(Bsim4Noise, HolisticThermalNoiseByHand)
{
    const struct {
        const char* card;
        double rnoib, tnoib;
    } cards[] = {{"TNOIMOD=1 RNOIA=0.6 TNOIA=2e6 RNOIB=0.37 TNOIB=3.5", 0.37, 3.5},
                 {"TNOIMOD=1 RNOIA=0.6 TNOIA=2e6 RNOIB=0.8 TNOIB=9e6", 0.8, 9e6}};
    for (const auto& c : cards) {
        SCOPED_TRACE(c.card);
        const CPrepared p = Prepare('N', c.card, CInstance{});
        ASSERT_TRUE(p.ok);
        const CBsim4Model& m = *p.model;
        const CBsim4Size& s = p.size;
        const CBsim4Dc dc = Bsim4Channel(m, s, Bsim4BiasFromTerminals(1.0, 1.0, 0.0, 1e-12));
        CBsim4NoisePoint op;
        op.cd = dc.cd;
        op.gm = dc.gm;
        op.gds = dc.gds;
        op.gmbs = dc.gmbs;
        op.IdovVds = dc.IdovVds;
        op.Vgsteff = dc.Vgsteff;
        op.EsatL = dc.EsatL;
        const double kelvin = 300.15;
        const double r = op.Vgsteff / op.EsatL;
        const double beta = 0.6 * (1.0 + 2e6 * s.p.leff * r * r);
        const double theta = std::min({c.rnoib * (1.0 + c.tnoib * s.p.leff * r * r), 0.9, 0.9 * beta});
        const double t = beta * (op.gm + op.gmbs) + op.gds;
        const double t0 = op.gm + op.gmbs + op.gds;
        const double fourKT = 5.5224904e-23 * kelvin;
        const double gs = s.sourceConductance, gd = s.drainConductance;
        ASSERT_GT(gs, 0.0);
        ASSERT_GT(gd, 0.0);
        for (double vds : {1.0, -1.0}) {
            op.vds = vds;
            const CBsim4Noise n = Bsim4NoiseDensities(m, s, op, 1e6, kelvin);
            const double thermal = fourKT * (t * t - theta * theta * t0 * t0) / op.IdovVds;
            EXPECT_NEAR(n.thermal, thermal, 1e-12 * thermal);
            EXPECT_GT(n.thermal, 0.0);
            const double rs = fourKT * gs * (vds >= 0 ? 1.0 + theta * theta * gs / op.IdovVds : 1.0);
            const double rd = fourKT * gd * (vds < 0 ? 1.0 + theta * theta * gd / op.IdovVds : 1.0);
            EXPECT_NEAR(n.rs, rs, 1e-12 * rs) << vds;
            EXPECT_NEAR(n.rd, rd, 1e-12 * rd) << vds;
        }
        if (c.tnoib > 1e6) {
            EXPECT_DOUBLE_EQ(theta, 0.9 * beta);   // the bound holds on this card
        }
    }
}

// TNOIMOD 2 at its hand-worked limits. An operating point with Abulk = 0 and EsatL = 1e30 leaves no
// diffusion term and no velocity saturation (t = 1 + η, r = 1, no short-channel terms), so that
//   saturation (Vdseff·Abulk/(Vgsteff + 2Vtm) = 1, η = 0): γ = 2/3, δ = 16/135, ε = 1/9;
//   no drain bias (Vdseff = 0, η = 1): γ = 1, δ = 1/12, ε = 0 (no correlation);
// with γ·3·RNOIA², δ·3.75·RNOIB² and c = ε/√(γδ)·2.5316·RNOIC (at most 1: RNOIC=5). The
// coefficients are given on each card (the test card's own RNOIB is 0.37). The drain noise is
// 4kT·γ·gd0, the induced gate noise 4kT·γ·gd0·x/(1 + x) with x = (ω·C0/gd0)²·δ/γ and C0 =
// Coxeff·WeffCV·NF·LeffCV: 4kT·δ·(ω·C0)²/gd0 at low frequency, the drain noise's density far above.
TEST(Bsim4Noise, CorrelatedChannelNoiseByHand)
{
    const struct Case {
        const char* card;
        double vdseff;
        double gamma, delta, epsilon;   // the shapes before the coefficients
        double rnoia, rnoib, rnoic;
    } cases[] = {
        {"TNOIMOD=2 RNOIA=0.577 RNOIB=0.5164 RNOIC=0.395", 0.5, 2.0 / 3.0, 16.0 / 135.0, 1.0 / 9.0, 0.577, 0.5164,
         0.395},
        {"TNOIMOD=2 RNOIA=0.577 RNOIB=0.5164 RNOIC=0.395", 0.0, 1.0, 1.0 / 12.0, 0.0, 0.577, 0.5164, 0.395},
        {"TNOIMOD=2 RNOIA=0.8 RNOIB=0.3 RNOIC=0.6", 0.5, 2.0 / 3.0, 16.0 / 135.0, 1.0 / 9.0, 0.8, 0.3, 0.6},
        {"TNOIMOD=2 RNOIA=0.577 RNOIB=0.5164 RNOIC=5", 0.5, 2.0 / 3.0, 16.0 / 135.0, 1.0 / 9.0, 0.577, 0.5164, 5.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.card << " Vdseff=" << c.vdseff);
        const CPrepared p = Prepare('N', c.card, CInstance{});
        ASSERT_TRUE(p.ok);
        const CBsim4Model& m = *p.model;
        const CBsim4Size& s = p.size;
        CBsim4NoisePoint op;
        op.vds = 1.0;
        op.Vgsteff = 0.5;
        op.AbovVgst2Vtm = 2.0;
        op.Vdseff = c.vdseff;
        op.Abulk = 0.0;
        op.EsatL = 1e30;
        op.noiGd0 = 1e-3;
        op.Coxeff = 0.01;
        op.IdovVds = 1e-3;
        const double kelvin = 300.15;
        const double fourKT = 5.5224904e-23 * kelvin;
        const double gamma = c.gamma * 3.0 * c.rnoia * c.rnoia;
        const double delta = c.delta * 3.75 * c.rnoib * c.rnoib;
        const double correlation = std::min(c.epsilon / std::sqrt(c.gamma * c.delta) * 2.5316 * c.rnoic, 1.0);
        const double c0 = 0.01 * s.p.weffCV * s.nf * s.p.leffCV;
        const double drain = fourKT * gamma * 1e-3;
        for (const double f : {1e6, 1e9, 1e15}) {
            SCOPED_TRACE(f);
            const CBsim4Noise n = Bsim4NoiseDensities(m, s, op, f, kelvin);
            const double w = 6.283185307179586 * f * c0 / 1e-3;
            const double x = w * w * delta / gamma;
            EXPECT_NEAR(n.thermal, drain, 1e-12 * drain);
            EXPECT_NEAR(n.gateInduced, drain * x / (1.0 + x), 1e-9 * drain * x / (1.0 + x));
            EXPECT_NEAR(n.correlation, correlation, 1e-12);
            if (f == 1e6) {   // the low-frequency form
                EXPECT_NEAR(n.gateInduced, fourKT * delta * std::pow(6.283185307179586 * f * c0, 2) / 1e-3,
                            1e-6 * n.gateInduced);
            }
        }
    }
    // The defaults keep the long-channel correlation 0.395 (2.5316·0.395 = 0.99998).
    EXPECT_NEAR((1.0 / 9.0) / std::sqrt(2.0 / 3.0 * 16.0 / 135.0) * 2.5316 * 0.395, 0.395, 5e-4);
}

} // namespace
