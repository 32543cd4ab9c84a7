// The BSIM3v3.3 equations against ngspice-39 (its BSIM3v3.3, level 8) over bias grids, and the model
// check and temperature update against hand calculations.
//
// Fixtures (tests/models/data/bsim3/): bsim3_models.lib (our own 0.35 um NMOS and PMOS cards, with
// binning terms), bsim3_grid.py (writes the ngspice decks, runs ngspice -b, writes the table) and
// bsim3_reference.tsv (its output: per row the type, temperature, CAPMOD, size, bias in device
// polarity, ngspice's per-instance values after .op and the drain and bulk pin currents).
// Tolerances: currents and conductances 1e-6 relative (currents with an absolute floor of 1e-15 A,
// conductances 1e-15 S), capacitances and charges 1e-4 relative of the row's gate capacitance scale.
#include "models/bsim3_equations.h"

#include "models/model_param_tables.h"
#include "models/model_params.h"
#include "models/model_record.h"
#include "models/model_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ReadData(const std::string& name)
{
    std::ifstream file(std::string(ONDRIX_TEST_DATA) + "/bsim3/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The .MODEL statement named name of the library (with its continuation lines).
CModel LoadCard(const std::string& name)
{
    std::istringstream lib(ReadData("bsim3_models.lib"));
    std::string line, statement;
    bool inside = false;
    while (std::getline(lib, line)) {
        if (line.rfind(".MODEL " + name + " ", 0) == 0) {
            inside = true;
            statement = line;
        } else if (inside && !line.empty() && line[0] == '+') {
            statement += "\n" + line;
        } else if (inside) {
            break;
        }
    }
    CModel model;
    const ModelTextResult result = ParseModelStatement(statement, model);
    EXPECT_TRUE(result.ok()) << result.message;
    return model;
}

// A model of the card text given (for the edge cases).
CModel ParseCard(const std::string& text)
{
    CModel model;
    const ModelTextResult result = ParseModelStatement(text, model);
    EXPECT_TRUE(result.ok()) << result.message << " in " << text;
    return model;
}

void SetValue(CModel& model, int index, double value)
{
    model.values[static_cast<size_t>(index)] = value;
    model.given[static_cast<size_t>(index)] = 1;
}

CMosElementValues Line(double l, double w, double ad = 0, double pd = 0, double m = 1)
{
    CMosElementValues line;
    line.l = l;
    line.w = w;
    line.ad = line.as = ad;
    line.pd = line.ps = pd;
    line.m = m;
    line.given = (1u << kMosLineL) | (1u << kMosLineW) | (1u << kMosLineM);
    if (ad > 0 || pd > 0)
        line.given |= (1u << kMosLineAd) | (1u << kMosLineAs) | (1u << kMosLinePd) | (1u << kMosLinePs);
    return line;
}

CBsim3Conditions At(double celsius)
{
    CBsim3Conditions c;
    c.deviceCelsius = celsius;
    c.nominalCelsius = 27;
    return c;
}

// ---- the reference table ----

struct ReferenceRow {
    std::map<std::string, double> v;
    std::string type, kind, size;
    double operator[](const std::string& key) const { return v.at(key); }
};

std::vector<ReferenceRow> ReadReference()
{
    std::istringstream text(ReadData("bsim3_reference.tsv"));
    std::string line;
    std::vector<std::string> header;
    std::vector<ReferenceRow> rows;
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
        ReferenceRow row;
        for (size_t i = 0; i < cells.size() && i < header.size(); ++i) {
            if (header[i] == "type")
                row.type = cells[i];
            else if (header[i] == "kind")
                row.kind = cells[i];
            else if (header[i] == "size")
                row.size = cells[i];
            else
                row.v[header[i]] = std::stod(cells[i]);
        }
        rows.push_back(row);
    }
    return rows;
}

// Everything the equations give for one reference row, in ngspice's terms.
struct Evaluated {
    double id, gm, gds, gmbs, vth, vdsat, csub;
    double cgg, cgd, cgs, cbg, cbd, cbs, cdg, cdd, cds;
    double qg, qb, qd;
    double ibs, ibd, gbs, gbd, capbs, capbd;
    double idrain, ibulk;   // pin currents (node polarity)
    double coxWL;           // the gate capacitance scale of the row
};

Evaluated Evaluate(const ReferenceRow& row, std::map<std::string, CModel>& cards)
{
    const double type = row.type == "N" ? 1.0 : -1.0;
    CModel& card = cards[row.type];
    SetValue(card, kB3Capmod, row["capmod"]);
    SetValue(card, kB3Xpart, row["xpart"]);
    const CBsim3Update u = Bsim3Update(card, type, At(row["temp"]),
                                       Line(row["l"], row["w"], row["ad"], row["pd"]));
    EXPECT_FALSE(u.fatal);
    const CBsim3Model& m = *u.model;
    const CBsim3Size& s = u.size;
    const double gmin = 1e-12;
    const double vds = row["vds"], vgs = row["vgs"], vbs = row["vbs"];
    const double vbd = vbs - vds, vgd = vgs - vds;
    const int mode = vds >= 0 ? 1 : -1;
    const CBsim3JunctionCurrents j = Bsim3JunctionCurrents(m, s, vbs, vbd, gmin);
    const CBsim3Channel dc = mode > 0 ? Bsim3Channel(m, s, vds, vgs, vbs) : Bsim3Channel(m, s, -vds, vgd, vbd);
    const CBsim3Charges q = Bsim3IntrinsicCharges(m, s, dc);
    const CBsim3JunctionCharges jq = Bsim3JunctionCharges(m, s, vbs, vbd, j);
    const CBsim3Overlap o = Bsim3OverlapCharges(m, s, vgd, vgs, vgs - vbs);
    Evaluated e{};
    e.id = dc.ids;   // ngspice reports the normal-mode channel current
    e.gm = dc.gm;
    e.gds = dc.gds;
    e.gmbs = dc.gmbs;
    e.vth = dc.von;
    e.vdsat = dc.vdsat;
    e.csub = dc.csub;
    e.cgg = q.cggb;
    e.cgd = q.cgdb;
    e.cgs = q.cgsb;
    e.cbg = q.cbgb;
    e.cbd = q.cbdb;
    e.cbs = q.cbsb;
    e.cdg = q.cdgb;
    e.cdd = q.cddb;
    e.cds = q.cdsb;
    // The charge states in the terminal frame: in reverse mode the normal-mode drain is the source.
    const double qdrnTerminal = mode > 0 ? q.qdrn : -(q.qgate + q.qbulk + q.qdrn);
    // ngspice reports the charge states in device polarity.
    e.qg = q.qgate + o.qgdo + o.qgso + o.qgbo;
    e.qb = q.qbulk + jq.qbd + jq.qbs - o.qgbo;
    e.qd = qdrnTerminal - o.qgdo - jq.qbd;
    e.ibs = j.cbs;
    e.ibd = j.cbd;
    e.gbs = j.gbs;
    e.gbd = j.gbd;
    e.capbs = jq.capbs;
    e.capbd = jq.capbd;
    // Pin currents in node polarity: the channel drain current, the substrate current from the
    // (terminal) drain to the bulk, and the junctions.
    const double csubTerminalDrain = mode > 0 ? dc.csub : 0.0;
    const double csubTerminalSource = mode > 0 ? 0.0 : dc.csub;
    e.idrain = type * (mode * dc.ids + csubTerminalDrain - j.cbd);
    e.ibulk = type * (j.cbs + j.cbd - dc.csub);
    (void)csubTerminalSource;
    e.coxWL = m.cox * s.weffCV * s.leffCV;
    return e;
}

struct Quantity {
    const char* name;
    double Evaluated::*field;
    double floor;   // absolute floor (A, S, V, F or C)
};

class Bsim3Reference : public ::testing::Test {
protected:
    static void SetUpTestSuite() { rows_ = new std::vector<ReferenceRow>(ReadReference()); }
    static void TearDownTestSuite()
    {
        delete rows_;
        rows_ = nullptr;
    }
    static std::vector<ReferenceRow>* rows_;
};
std::vector<ReferenceRow>* Bsim3Reference::rows_ = nullptr;

// Compares the quantities over every row; reports the worst rows.
void CompareAll(const std::vector<ReferenceRow>& rows, const std::vector<Quantity>& quantities, double relative,
                bool chargesToo, bool scaleByGate)
{
    std::map<std::string, CModel> cards{{"N", LoadCard("B3N")}, {"P", LoadCard("B3P")}};
    int compared = 0;
    for (const ReferenceRow& row : rows) {
        if (!chargesToo && row["capmod"] != 0)
            continue;
        const Evaluated e = Evaluate(row, cards);
        for (const Quantity& quantity : quantities) {
            const double got = e.*quantity.field;
            const double want = row[quantity.name];
            const double scale = scaleByGate ? std::max(std::fabs(want), e.coxWL) : std::fabs(want);
            EXPECT_NEAR(got, want, relative * scale + quantity.floor)
                << quantity.name << " " << row.type << " T=" << row["temp"] << " capmod=" << row["capmod"] << " "
                << row.kind << " " << row.size << " vds=" << row["vds"] << " vgs=" << row["vgs"]
                << " vbs=" << row["vbs"];
            ++compared;
        }
    }
    EXPECT_GT(compared, 0);
}

TEST_F(Bsim3Reference, DrainCurrentAndConductancesAgreeWithNgspice)
{
    CompareAll(*rows_,
               {{"id", &Evaluated::id, 1e-15}, {"gm", &Evaluated::gm, 1e-15}, {"gds", &Evaluated::gds, 1e-15},
                {"gmbs", &Evaluated::gmbs, 1e-15}, {"vth", &Evaluated::vth, 1e-12},
                {"vdsat", &Evaluated::vdsat, 1e-12}, {"idrain", &Evaluated::idrain, 1e-15},
                {"ibulk", &Evaluated::ibulk, 1e-15}},
               1e-6, false, false);
}

TEST_F(Bsim3Reference, JunctionCurrentsAndCapacitancesAgreeWithNgspice)
{
    CompareAll(*rows_,
               {{"ibs", &Evaluated::ibs, 1e-18}, {"ibd", &Evaluated::ibd, 1e-18}, {"gbs", &Evaluated::gbs, 1e-18},
                {"gbd", &Evaluated::gbd, 1e-18}, {"capbs", &Evaluated::capbs, 1e-21},
                {"capbd", &Evaluated::capbd, 1e-21}},
               1e-6, false, false);
}

TEST_F(Bsim3Reference, IntrinsicCapacitancesAndChargesAgreeWithNgspice)
{
    CompareAll(*rows_,
               {{"cgg", &Evaluated::cgg, 0}, {"cgd", &Evaluated::cgd, 0}, {"cgs", &Evaluated::cgs, 0},
                {"cbg", &Evaluated::cbg, 0}, {"cbd", &Evaluated::cbd, 0}, {"cbs", &Evaluated::cbs, 0},
                {"cdg", &Evaluated::cdg, 0}, {"cdd", &Evaluated::cdd, 0}, {"cds", &Evaluated::cds, 0},
                {"qg", &Evaluated::qg, 0}, {"qb", &Evaluated::qb, 0}, {"qd", &Evaluated::qd, 0}},
               1e-4, true, true);
}

} // namespace
namespace {
TEST_F(Bsim3Reference, DISABLED_Dump)
{
    std::map<std::string, CModel> cards{{"N", LoadCard("B3N")}, {"P", LoadCard("B3P")}};
    const char* names[] = {"id", "gm", "gds", "gmbs", "vth", "vdsat", "idrain", "ibulk", "cgg", "cgd", "cgs", "cbg", "cbd", "cbs", "cdg", "cdd", "cds", "qg", "qb", "qd"};
    double Evaluated::*fields[] = {&Evaluated::id, &Evaluated::gm, &Evaluated::gds, &Evaluated::gmbs, &Evaluated::vth, &Evaluated::vdsat, &Evaluated::idrain, &Evaluated::ibulk, &Evaluated::cgg, &Evaluated::cgd, &Evaluated::cgs, &Evaluated::cbg, &Evaluated::cbd, &Evaluated::cbs, &Evaluated::cdg, &Evaluated::cdd, &Evaluated::cds, &Evaluated::qg, &Evaluated::qb, &Evaluated::qd};
    const char* filter = std::getenv("B3ROWS");
    for (const ReferenceRow& row : *rows_) {
        std::string key = row.type + " " + std::to_string(int(row["temp"])) + " " + std::to_string(int(row["capmod"])) + " " + row.kind + " " + row.size;
        if (filter && key.find(filter) == std::string::npos) continue;
        const Evaluated e = Evaluate(row, cards);
        std::printf("%s vds=%g vgs=%g vbs=%g:", key.c_str(), row["vds"], row["vgs"], row["vbs"]);
        for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i) {
            const double want = row[names[i]], got = e.*fields[i];
            std::printf(" %s=%.9e", names[i], (got - want) / (names[i][0] == 'c' || names[i][0] == 'q' ? e.coxWL : std::max(std::fabs(want), 1e-15)));
        }
        std::printf("\n");
    }
}
} // namespace
