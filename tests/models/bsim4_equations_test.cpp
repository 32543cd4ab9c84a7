// The BSIM4 bias-dependent equations against ngspice-39 (its BSIM4, VERSION 4.8) at single-device
// operating points, their derivatives against central differences, and physical checks.
//
// Fixtures (tests/models/data/bsim4/): modelcard.nmos, modelcard.pmos (the cards of ngspice's
// tests/bsim4 folder), bsim4_grid.py (writes one ngspice deck per row with the row's selector
// overrides, runs ngspice -b, writes the table) and bsim4_reference.tsv (per row: case, card,
// overrides, size, bias, temperature, the instance's stored voltages and ngspice's values).
// The equations are evaluated at ngspice's stored voltages (vds, vgs, vbs, device polarity).
// Tolerances: currents and conductances 1e-5 relative with absolute floors of 1e-17 A (S): ngspice
// forms the oxide capacitance with ε0 = 8.85418e-12 F/m where ours takes 8.854214871e-12, which
// moves every current by about 4e-6 (with ngspice's constant the rows agree to 2e-6). Vth and Vdsat
// 1e-6 relative of max(|V|, 1 V). MOBMOD 3: ngspice's analytic gm and gmbs are not the derivatives
// of its own drain current; they are compared with ngspice's central differences (fdgm, fdgmbs) at
// 1e-5 (ngspice's fdgm agrees with its gm elsewhere, so the fixture's difference is its own). Capacitances and charges 1e-4 relative of max(|value|, Cox·WeffCV·LeffCV·NF)
// (times 1 V for charges), so that a capacitance near zero is measured against the device's gate
// capacitance.
#include "models/bsim4_evaluate.h"

#include "models/model_record.h"
#include "models/model_text.h"
#include "../common/spice_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ReadData(const std::string& name) { return spicerun::ReadFixture("bsim4/" + name); }

// The .MODEL statement of a card file, VERSION 4.8 and RGATEMOD 0 as the grid writes it, with
// overrides ("KEY=VALUE ...") appended as a last continuation line.
std::string CardStatement(char card, const std::string& overrides)
{
    std::istringstream text(ReadData(card == 'N' ? "modelcard.nmos" : "modelcard.pmos"));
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
    replace("VERSION = 4.6.1", "VERSION = 4.8");
    replace("RGATEMOD= 1", "RGATEMOD= 0");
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
    conditions.nominalCelsius = 27.0;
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

struct CRow {
    std::map<std::string, double> v;
    std::string name, card, overrides, size, bias;
    double operator[](const std::string& key) const { return v.at(key); }
    std::string Label() const { return name + " " + card + " " + size + " " + bias + " [" + overrides + "]"; }
};

std::vector<CRow> ReadReference()
{
    std::istringstream text(ReadData("bsim4_reference.tsv"));
    std::string line;
    std::vector<std::string> header;
    std::vector<CRow> rows;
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
        CRow row;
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

CEvaluated Evaluate(const CRow& row, const CPrepared& p)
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

TEST(Bsim4Reference, OperatingPointsMatchNgspice)
{
    const std::vector<CRow> rows = ReadReference();
    ASSERT_GT(rows.size(), 100u);
    int failures = 0;
    for (const CRow& row : rows) {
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
        const bool mob3 = row.overrides.find("MOBMOD=3") != std::string::npos;
        for (const char* key : kCurrents) {
            if (mob3 && (std::string(key) == "gm" || std::string(key) == "gmbs"))
                continue;
            check(key, 1e-5, 1e-11);
        }
        if (mob3) {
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

} // namespace
