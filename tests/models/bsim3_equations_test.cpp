// The BSIM3v3.3 equations against ngspice-39 (its BSIM3v3.3, level 8) over bias grids, and the model
// check and temperature update against hand calculations.
//
// Fixtures (tests/models/data/bsim3/): bsim3_models.lib (our own 0.35 um NMOS and PMOS cards, with
// binning terms), bsim3_grid.py (writes the ngspice decks, runs ngspice -b, writes the table) and
// bsim3_reference.tsv (its output: per row the type, temperature, CAPMOD, size, bias in device
// polarity, ngspice's per-instance values after .op and the drain and bulk pin currents).
// Tolerances: currents and conductances 1e-6 relative with an absolute floor of 1e-15 A (1e-15 S)
// for the currents far below threshold; Vth and Vdsat 1e-6 relative + 1e-12 V; junction currents
// and capacitances 1e-6 relative (floors 1e-18 A, 1e-21 F); intrinsic capacitances and charges 1e-4
// relative of max(|value|, Cox·WeffCV·LeffCV) (times 1 V for charges), so that a capacitance near
// zero is measured against the gate capacitance of the device. bsim3_noise.tsv: ngspice noise
// analyses, compared at 1e-6 (the unified flicker model at 3e-5, see its test).
#include "models/bsim3_equations.h"

#include "models/model_param_tables.h"
#include "models/model_params.h"
#include "models/model_record.h"
#include "models/model_text.h"
#include "netlist/run_object.h"
#include "../common/spice_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The model update and the size update of one instance, as the family makes them.
struct CBsim3Update {
    std::shared_ptr<const CBsim3Model> model;
    CBsim3Size size;
    std::vector<CBsim3Message> modelMessages;
    std::vector<CBsim3Message> instanceMessages;
    bool fatal = false;
};

CBsim3Update Bsim3Update(const CModel& model, double type, const CBsim3Conditions& conditions,
                         const CMosElementValues& line)
{
    CBsim3Update result;
    CBsim3ModelUpdate modelUpdate = Bsim3ModelUpdate(model, type, conditions);
    result.model = modelUpdate.model;
    result.modelMessages = std::move(modelUpdate.messages);
    if (!result.model) {
        result.fatal = true;
        return result;
    }
    CBsim3SizeUpdate size = Bsim3SizeUpdate(*result.model, line, conditions);
    result.size = size.size;
    result.instanceMessages = std::move(size.messages);
    result.fatal = size.fatal;
    return result;
}


std::string ReadData(const std::string& name)
{
    return spicerun::ReadFixture("bsim3/" + name);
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
    const double type = row.type.back() == 'N' ? 1.0 : -1.0;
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
    // Pin currents in node polarity: the channel current, the substrate current (from the
    // normal-mode drain to the bulk: in reverse mode it leaves through the terminal source) and the
    // junctions.
    const double csubIntoDrainPin = mode > 0 ? dc.csub : 0.0;
    e.idrain = type * (mode * dc.ids + csubIntoDrainPin - j.cbd);
    e.ibulk = type * (j.cbs + j.cbd - dc.csub);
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
                bool scaleByGate)
{
    std::map<std::string, CModel> cards{{"N", LoadCard("B3N")}, {"P", LoadCard("B3P")},
                                        {"DN", LoadCard("B3DN")}, {"DP", LoadCard("B3DP")}};
    int compared = 0;
    for (const ReferenceRow& row : rows) {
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
               1e-6, false);
}

TEST_F(Bsim3Reference, JunctionCurrentsAndCapacitancesAgreeWithNgspice)
{
    CompareAll(*rows_,
               {{"ibs", &Evaluated::ibs, 1e-18}, {"ibd", &Evaluated::ibd, 1e-18}, {"gbs", &Evaluated::gbs, 1e-18},
                {"gbd", &Evaluated::gbd, 1e-18}, {"capbs", &Evaluated::capbs, 1e-21},
                {"capbd", &Evaluated::capbd, 1e-21}},
               1e-6, false);
}

TEST_F(Bsim3Reference, IntrinsicCapacitancesAndChargesAgreeWithNgspice)
{
    CompareAll(*rows_,
               {{"cgg", &Evaluated::cgg, 0}, {"cgd", &Evaluated::cgd, 0}, {"cgs", &Evaluated::cgs, 0},
                {"cbg", &Evaluated::cbg, 0}, {"cbd", &Evaluated::cbd, 0}, {"cbs", &Evaluated::cbs, 0},
                {"cdg", &Evaluated::cdg, 0}, {"cdd", &Evaluated::cdd, 0}, {"cds", &Evaluated::cds, 0},
                {"qg", &Evaluated::qg, 0}, {"qb", &Evaluated::qb, 0}, {"qd", &Evaluated::qd, 0}},
               1e-4, true);
}

} // namespace

// ---- the parameter slots, the model check and the temperature update ----
namespace {

TEST(Bsim3Params, SlotsNameTheirRecords)
{
    const std::pair<int, const char*> slots[] = {
        {kB3Rd, "RD"}, {kB3Cjswg, "CJSWG"}, {kB3TMeasured, "T_MEASURED"}, {kB3Version, "VERSION"},
        {kB3Vth0, "VTH0"}, {kB3Vth0 + 1, "LVTH0"}, {kB3Vth0 + 2, "WVTH0"}, {kB3Vth0 + 3, "PVTH0"},
        {kB3U0, "U0"}, {kB3Wr, "WR"}, {kB3Wint, "WINT"}, {kB3Alpha1, "ALPHA1"}, {kB3Ijth, "IJTH"},
        {kB3Beta0, "BETA0"}, {kB3Xpart, "XPART"}, {kB3Cle + 3, "PCLE"}, {kB3Lwlc, "LWLC"}, {kB3Vfbcv, "VFBCV"},
        {kB3Elm, "ELM"}, {kB3Lwl, "LWL"}, {kB3Tnom, "TNOM"}, {kB3Prt + 3, "PPRT"}, {kB3Toxm, "TOXM"},
        {kB3Xt + 3, "PXT"}, {kB3Gdsnoi, "GDSNOI"}, {kB3Vfb + 1, "LVFB"}, {kB3Vfb + 2, "PVFB"},
        {kB3Vfb + 3, "WVFB"}, {kB3Vth0m, "VTH0M"}, {kB3Acnqsmod, "ACNQSMOD"},
    };
    for (const auto& [index, name] : slots)
        EXPECT_STREQ(Bsim3Records[index].name, name) << index;
    EXPECT_EQ(sizeof(Bsim3Records) / sizeof(Bsim3Records[0]), static_cast<size_t>(kB3ParamCount));
}

// Every binned parameter finds its own length, width and cross term (VFB's stand in the order L, P, W).
TEST(Bsim3Params, BinningRowsNameTheirTerms)
{
    for (const CBsim3BinRow& row : Bsim3BinRows) {
        const std::string base = Bsim3Records[static_cast<size_t>(row.base)].name;
        EXPECT_EQ(std::string(Bsim3Records[static_cast<size_t>(row.length)].name), "L" + base);
        EXPECT_EQ(std::string(Bsim3Records[static_cast<size_t>(row.width)].name), "W" + base);
        EXPECT_EQ(std::string(Bsim3Records[static_cast<size_t>(row.cross)].name), "P" + base);
    }
    EXPECT_EQ(Bsim3BinRows.front().base, kB3Vth0);
    EXPECT_EQ(Bsim3BinRows.back().base, kB3Vfb);
    EXPECT_EQ(Bsim3BinRows.back().width, kB3Vfb + 3);
    EXPECT_EQ(Bsim3BinRows.back().cross, kB3Vfb + 2);
}

CBsim3Update Update(const std::string& card, double celsius, const CMosElementValues& line, double type = 1.0)
{
    return Bsim3Update(ParseCard(card), type, At(celsius), line);
}

TEST(Bsim3ModelCheck, RunConditionsFromTheTemperatureReferencesAndTheOptions)
{
    CThread run;
    run.ApplyOptionDefaults(false);
    run.options.tnom = 20;
    run.options.rmin = 1e-3;
    run.options.defl = 2e-6;
    const CBsim3Conditions plain = Bsim3RunConditions(run, ParseCard(".MODEL Q NMOS (LEVEL=8)"), 40);
    EXPECT_EQ(plain.deviceCelsius, 40);
    EXPECT_EQ(plain.nominalCelsius, 20);
    EXPECT_EQ(plain.rmin, 1e-3);
    EXPECT_EQ(plain.defl, 2e-6);
    const CBsim3Conditions measured = Bsim3RunConditions(run, ParseCard(".MODEL Q NMOS (LEVEL=8 T_MEASURED=30 T_ABS=50)"), 40);
    EXPECT_EQ(measured.deviceCelsius, 50);
    EXPECT_EQ(measured.nominalCelsius, 30);
    const CBsim3Conditions tnom = Bsim3RunConditions(run, ParseCard(".MODEL Q NMOS (LEVEL=8 TNOM=25 T_MEASURED=30 T_REL_GLOBAL=5)"), 40);
    EXPECT_EQ(tnom.deviceCelsius, 45);
    EXPECT_EQ(tnom.nominalCelsius, 25);
}

TEST(Bsim3ModelCheck, ModelWithoutVersionToxAndU0TakesTheDefaults)
{
    const CBsim3Update n = Update(".MODEL D NMOS (LEVEL=8)", 27, Line(1e-6, 1e-6));
    ASSERT_FALSE(n.fatal);
    EXPECT_DOUBLE_EQ(n.model->tox, 1.5e-8);
    EXPECT_DOUBLE_EQ(n.model->cox, 3.453133e-11 / 1.5e-8);
    EXPECT_DOUBLE_EQ(n.size.p.u0, 0.067);
    EXPECT_EQ(n.model->capMod, 3);
    EXPECT_EQ(n.model->mobMod, 1);
    // CF = 2·εox/π·ln(1 + 4e-7/TOX); the overlaps 0.6·XJ·Cox; CGBO = 2·DWC·Cox = 0.
    const double cf = 2 * 3.45314379969e-11 / 3.141592653589793 * std::log(1 + 4e-7 / 1.5e-8);
    EXPECT_NEAR(n.size.cgdo, (0.6 * 1.5e-7 * n.model->cox + cf) * 1e-6, 1e-12 * n.size.cgdo);
    EXPECT_DOUBLE_EQ(n.size.cgbo, 0.0);
    const CBsim3Update p = Update(".MODEL D PMOS (LEVEL=8)", 27, Line(1e-6, 1e-6), -1.0);
    EXPECT_DOUBLE_EQ(p.size.p.u0, 0.025);
    EXPECT_DOUBLE_EQ(p.model->noia, 9.9e18);
}

TEST(Bsim3ModelCheck, SettledValues)
{
    // U0 above 1 is in cm²/V·s; NCH above 1e20 in m⁻³.
    EXPECT_DOUBLE_EQ(Update(".MODEL D NMOS (LEVEL=8 U0=670)", 27, Line(1e-6, 1e-6)).size.p.u0, 0.067);
    const CBsim3Update high = Update(".MODEL D NMOS (LEVEL=8 NCH=1.7e23)", 27, Line(1e-6, 1e-6));
    const CBsim3Update plain = Update(".MODEL D NMOS (LEVEL=8 NCH=1.7e17)", 27, Line(1e-6, 1e-6));
    EXPECT_DOUBLE_EQ(high.size.p.nch, 1.7e17);
    EXPECT_DOUBLE_EQ(high.size.phi, plain.size.phi);
    // phi = 2·Vtm0·ln(NCH/ni) with ni = 1.45e10 at 300.15 K.
    const double vtm0 = 8.617087e-5 * 300.15;
    const double eg0 = 1.16 - 7.02e-4 * 300.15 * 300.15 / (300.15 + 1108);
    const double ni = 1.45e10 * std::exp(21.5565981 - eg0 / (2 * vtm0));
    EXPECT_NEAR(plain.size.phi, 2 * vtm0 * std::log(1.7e17 / ni), 1e-12);
}

TEST(Bsim3ModelCheck, JunctionCapacitanceWithALargeNegativeTemperatureFactorComesBack)
{
    // TCJ·ΔT = −0.1·20 = −2: no bottom capacitance at 47 °C; at 27 °C it is CJ again (nothing is
    // kept from one update to the next).
    const std::string card = ".MODEL D NMOS (LEVEL=8 CJ=1e-3 TCJ=-0.1)";
    const CMosElementValues line = Line(1e-6, 2e-6, 4e-12, 10e-6);
    const CBsim3Update hot = Update(card, 47, line);
    EXPECT_DOUBLE_EQ(hot.model->cj, 0.0);
    EXPECT_DOUBLE_EQ(hot.size.czbd, 0.0);
    const CBsim3Update cold = Update(card, 27, line);
    EXPECT_DOUBLE_EQ(cold.model->cj, 1e-3);
    EXPECT_DOUBLE_EQ(cold.size.czbd, 4e-15);
}

TEST(Bsim3ModelCheck, UpdatesRebuildFromTheGivenValues)
{
    // PB − TPB·ΔT and the other temperature rules do not compound: a second update, or one at
    // another temperature first, gives what one update gives.
    const CModel card = LoadCard("B3N");
    const CMosElementValues line = Line(0.35e-6, 5e-6, 4e-12, 12e-6);
    const CBsim3Update once = Bsim3Update(card, 1.0, At(100), line);
    Bsim3Update(card, 1.0, At(27), line);
    const CBsim3Update again = Bsim3Update(card, 1.0, At(100), line);
    EXPECT_EQ(once.model->pb, again.model->pb);
    EXPECT_EQ(once.model->cj, again.model->cj);
    EXPECT_EQ(once.model->js, again.model->js);
    EXPECT_EQ(once.size.vfbzb, again.size.vfbzb);
    EXPECT_EQ(once.size.u0temp, again.size.u0temp);
    EXPECT_EQ(once.size.p.ua, again.size.p.ua);
    EXPECT_EQ(once.size.isatDrain, again.size.isatDrain);
    EXPECT_NEAR(once.model->pb, 0.82 - 1.6e-3 * 73, 1e-12);
    const CBsim3Channel a = Bsim3Channel(*once.model, once.size, 1.5, 1.2, -0.5);
    const CBsim3Channel b = Bsim3Channel(*again.model, again.size, 1.5, 1.2, -0.5);
    EXPECT_EQ(a.ids, b.ids);
    // The series resistances are converted from the values as given on every call.
    const CModel r = ParseCard(".MODEL D NMOS (LEVEL=8 RD=20 RS=0.5 RDS=1e6)");
    CBsim3Conditions c = At(27);
    c.rmin = 1.0;
    for (int i = 0; i < 2; ++i) {
        const CBsim3Update u = Bsim3Update(r, 1.0, c, Line(1e-6, 1e-6));
        EXPECT_DOUBLE_EQ(u.size.gdpr, 1.0 / 20);
        EXPECT_DOUBLE_EQ(u.size.gspr, 1.0);   // limited by RMIN
        EXPECT_DOUBLE_EQ(u.size.gshunt, 1e-6);
        EXPECT_DOUBLE_EQ(u.size.ggpr, 0.0);
    }
}

TEST(Bsim3ModelCheck, SeriesConductancesFromTheSheetResistance)
{
    CMosElementValues line = Line(1e-6, 1e-6, 0, 0, 2);
    line.nrd = 2;
    line.nrs = 0;
    line.nrg = 4;
    const CBsim3Update u = Update(".MODEL D NMOS (LEVEL=8 RSH=10 RB=50)", 27, line);
    EXPECT_DOUBLE_EQ(u.size.gdpr, 2.0 / 20);   // M/(RSH·NRD)
    EXPECT_DOUBLE_EQ(u.size.gspr, 0.0);        // no squares: no internal source node
    EXPECT_DOUBLE_EQ(u.size.ggpr, 2.0 / 40);
    EXPECT_DOUBLE_EQ(u.size.gbpr, 2.0 / 50);   // RB wins over the sheet
}

TEST(Bsim3ModelCheck, SidewallCapacitanceWhenThePerimeterIsShorterThanTheWidth)
{
    // Weff = 2 um > PD = 1 um: no drain sidewall, the gate edge PD·CJSWG.
    const CBsim3Update u = Update(".MODEL D NMOS (LEVEL=8 CJSW=2e-10 CJSWG=3e-10)", 27, Line(1e-6, 2e-6, 1e-12, 1e-6));
    EXPECT_DOUBLE_EQ(u.size.czbdsw, 0.0);
    EXPECT_DOUBLE_EQ(u.size.czbdswg, 1e-6 * 3e-10);
    const CBsim3Update wide = Update(".MODEL D NMOS (LEVEL=8 CJSW=2e-10 CJSWG=3e-10)", 27, Line(1e-6, 2e-6, 1e-12, 5e-6));
    EXPECT_NEAR(wide.size.czbdsw, 3e-6 * 2e-10, 1e-24);
    EXPECT_NEAR(wide.size.czbdswg, 2e-6 * 3e-10, 1e-24);
}

TEST(Bsim3ModelCheck, K1K2AndTheProcessParameters)
{
    const CBsim3ModelUpdate k2only = Bsim3ModelUpdate(ParseCard(".MODEL Q NMOS (LEVEL=8 K2=-0.02 NSUB=1e17)"), 1.0, At(27));
    ASSERT_EQ(k2only.messages.size(), 2u);
    EXPECT_EQ(k2only.messages[0].id, 13680);
    EXPECT_FALSE(k2only.messages[0].fatal);
    EXPECT_EQ(k2only.messages[0].text, "k1 should be specified with k2 in model 'Q'.");
    EXPECT_EQ(k2only.messages[1].id, 13682);
    EXPECT_EQ(k2only.messages[1].text, "nsub is ignored because k1 or k2 is given in model 'Q'.");
    const CBsim3SizeUpdate s = Bsim3SizeUpdate(*k2only.model, Line(1e-6, 1e-6), At(27));
    EXPECT_DOUBLE_EQ(s.size.k1, 0.53);
    EXPECT_DOUBLE_EQ(s.size.k2, -0.02);
    EXPECT_EQ(Bsim3ModelUpdate(ParseCard(".MODEL Q NMOS (LEVEL=8 K1=0.5)"), 1.0, At(27)).messages[0].id, 13681);
    // Neither given: from GAMMA1 and GAMMA2 of the doping (hand calculation of the published rule).
    const CBsim3Update d = Update(".MODEL Q NMOS (LEVEL=8)", 27, Line(1e-6, 1e-6));
    const double cox = 3.453133e-11 / 1.5e-8, phi = d.size.phi, sphi = std::sqrt(phi);
    const double g1 = 5.753e-12 * std::sqrt(1.7e17) / cox, g2 = 5.753e-12 * std::sqrt(6e16) / cox;
    double vbx = phi - 7.7348e-4 * 1.7e17 * 1.55e-7 * 1.55e-7;   // a positive VBX changes sign
    if (vbx > 0)
        vbx = -vbx;
    const double vbm = -3;
    const double k2 = (g1 - g2) * (std::sqrt(phi - vbx) - sphi) / (2 * (std::sqrt(phi * (phi - vbm)) - phi) + vbm);
    EXPECT_NEAR(d.size.k2, k2, 1e-12);
    EXPECT_NEAR(d.size.k1, g2 - 2 * k2 * std::sqrt(phi - vbm), 1e-12);
    EXPECT_TRUE(d.modelMessages.empty());
}

TEST(Bsim3ModelCheck, BodyBiasClamp)
{
    struct Case { const char* card; double vbsc; };
    const Case cases[] = {
        {".MODEL Q NMOS (LEVEL=8 K1=0.5 K2=0 VBM=-5)", -30},    // k2 ≥ 0: −30
        {".MODEL Q NMOS (LEVEL=8 K1=0.5 K2=0 VBM=-50)", -50},   // then never above VBM
        {".MODEL Q NMOS (LEVEL=8 K1=0.5 K2=-0.5)", -3},         // 0.9·(φ − 0.25) is above −3: −3
        {".MODEL Q NMOS (LEVEL=8 K1=0.5 K2=-0.01)", -30},       // 0.9·(φ − 625) is below −30: −30
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(Update(c.card, 27, Line(1e-6, 1e-6)).size.vbsc, c.vbsc) << c.card;
}

TEST(Bsim3ModelCheck, DrawnSizeFromTheLineTheModelOrTheDefaults)
{
    CMosElementValues none;   // neither L nor W on the line
    CBsim3Conditions c = At(27);
    c.defl = 3e-6;
    c.defw = 4e-6;
    const CBsim3SizeUpdate plain = Bsim3SizeUpdate(*Bsim3ModelUpdate(ParseCard(".MODEL Q NMOS (LEVEL=8)"), 1, c).model, none, c);
    EXPECT_DOUBLE_EQ(plain.size.l, 5e-6);
    EXPECT_DOUBLE_EQ(plain.size.w, 5e-6);
    const CBsim3SizeUpdate model = Bsim3SizeUpdate(*Bsim3ModelUpdate(ParseCard(".MODEL Q NMOS (LEVEL=8 L=2e-6 W=0)"), 1, c).model, none, c);
    EXPECT_DOUBLE_EQ(model.size.l, 2e-6);
    EXPECT_DOUBLE_EQ(model.size.w, 4e-6);   // the model's W is 0: DEFW
    const CBsim3SizeUpdate line = Bsim3SizeUpdate(*Bsim3ModelUpdate(ParseCard(".MODEL Q NMOS (LEVEL=8 L=2e-6)"), 1, c).model, Line(1e-6, 7e-6), c);
    EXPECT_DOUBLE_EQ(line.size.l, 1e-6);
    EXPECT_DOUBLE_EQ(line.size.w, 7e-6);
}

TEST(Bsim3ModelCheck, SelectorsOfTheInstance)
{
    CMosElementValues line = Line(1e-6, 1e-6);
    const CModel card = ParseCard(".MODEL Q NMOS (LEVEL=8 NQSMOD=2 ACNQSMOD=3)");
    EXPECT_EQ(Bsim3Update(card, 1, At(27), line).size.nqsMod, 1);     // any value but 0 is 1
    EXPECT_EQ(Bsim3Update(card, 1, At(27), line).size.acnqsMod, 0);   // neither 0 nor 1: 0
    line.given |= (1u << kMosLineNqsMod) | (1u << kMosLineAcnqsMod);
    line.nqsMod = 0;
    line.acnqsMod = 1;
    EXPECT_EQ(Bsim3Update(card, 1, At(27), line).size.nqsMod, 0);
    EXPECT_EQ(Bsim3Update(card, 1, At(27), line).size.acnqsMod, 1);
    line.m = 0;   // M = 0 behaves as 1
    EXPECT_DOUBLE_EQ(Bsim3Update(card, 1, At(27), line).size.m, 1.0);
}

TEST(Bsim3ModelCheck, GeometryAndParameterFailures)
{
    struct Case { const char* card; double l; int id; const char* text; };
    const Case cases[] = {
        {".MODEL Q NMOS (LEVEL=8 LINT=2e-8)", 3e-8, 14548, "The effective channel length is -1e-08. It must be positive."},
        {".MODEL Q NMOS (LEVEL=8 WINT=6e-7)", 1e-6, 14549, "The effective channel width is -2e-07. It must be positive."},
        {".MODEL Q NMOS (LEVEL=8 DLC=2e-8)", 3e-8, 14550, "The effective channel length for C-V is -1e-08. It must be positive."},
        {".MODEL Q NMOS (LEVEL=8 NGATE=0)", 1e-6, 14562, "NGATE = 0. It must be positive."},
        {".MODEL Q NMOS (LEVEL=8 TOX=-1e-9)", 1e-6, 14501, "TOX = -1e-09 is not positive."},
        {".MODEL Q NMOS (LEVEL=8 DVT1=-1)", 1e-6, 14508, "DVT1 = -1 is negative."},
        {".MODEL Q NMOS (LEVEL=8 PCLM=0)", 1e-6, 14516, "PCLM = 0 is not positive."},
    };
    for (const Case& c : cases) {
        const CBsim3Update u = Update(c.card, 27, Line(c.l, 1e-6));
        EXPECT_TRUE(u.fatal) << c.card;
        ASSERT_FALSE(u.instanceMessages.empty()) << c.card;
        EXPECT_EQ(u.instanceMessages.front().id, c.id) << c.card;
        EXPECT_TRUE(u.instanceMessages.front().fatal);
        EXPECT_EQ(u.instanceMessages.front().text, c.text);
    }
    // The warnings of the check only with PARAMCHK = 1; a warning that replaces a value does so.
    const CBsim3Update quiet = Update(".MODEL Q NMOS (LEVEL=8 A2=2 A1=0.1)", 27, Line(1e-6, 1e-6));
    EXPECT_FALSE(quiet.fatal);
    EXPECT_TRUE(quiet.instanceMessages.empty());
    EXPECT_DOUBLE_EQ(quiet.size.p.a2, 2.0);
    const CBsim3Update checked = Update(".MODEL Q NMOS (LEVEL=8 A2=2 A1=0.1 PARAMCHK=1)", 27, Line(1e-6, 1e-6));
    EXPECT_FALSE(checked.fatal);
    ASSERT_EQ(checked.instanceMessages.size(), 1u);
    EXPECT_EQ(checked.instanceMessages[0].text, "A2 = 2 is too large: 1 is used, and A1 = 0.");
    EXPECT_DOUBLE_EQ(checked.size.p.a2, 1.0);
    EXPECT_DOUBLE_EQ(checked.size.p.a1, 0.0);
}

TEST(Bsim3ModelCheck, BinningTermsAndReferenceSizes)
{
    // P + LP·(1e-6/Leff) + WP·(1e-6/Weff) + PP·1e-12/(Leff·Weff); with BINFLAG relative to LREF, WREF.
    const CBsim3Update u = Update(".MODEL Q NMOS (LEVEL=8 VTH0=0.5 LVTH0=0.01 WVTH0=0.02 PVTH0=0.04 VFB=-0.9 LVFB=0.1 WVFB=0.2 PVFB=0.4)",
                                  27, Line(2e-6, 4e-6));
    EXPECT_NEAR(u.size.p.vth0, 0.5 + 0.01 / 2 + 0.02 / 4 + 0.04 / 8, 1e-12);
    EXPECT_NEAR(u.size.p.vfb, -0.9 + 0.1 / 2 + 0.2 / 4 + 0.4 / 8, 1e-12);
    const CBsim3Update r = Update(".MODEL Q NMOS (LEVEL=8 VTH0=0.5 LVTH0=0.01 WVTH0=0.02 BINFLAG=1 LREF=1e-6 WREF=2e-6)",
                                  27, Line(2e-6, 4e-6));
    EXPECT_NEAR(r.size.p.vth0, 0.5 + 0.01 * (0.5 - 1) + 0.02 * (0.25 - 0.5), 1e-12);
    // The mismatch term VTH0M/√(Weff·Leff).
    const CBsim3Update mm = Update(".MODEL Q NMOS (LEVEL=8 VTH0=0.5 VTH0M=1e-9)", 27, Line(1e-6, 4e-6));
    EXPECT_NEAR(mm.size.p.vth0, 0.5 + 1e-9 / std::sqrt(4e-12), 1e-12);
}

// ---- the bias-dependent equations ----

struct Device {
    CBsim3Update u;
    const CBsim3Model& m() const { return *u.model; }
    const CBsim3Size& s() const { return u.size; }
};

Device MakeDevice(const std::string& card, double celsius, const CMosElementValues& line, double type = 1.0)
{
    return {Update(card, celsius, line, type)};
}

TEST(Bsim3Junctions, LinearAboveTheLimitingCurrentAndGminOnlyWithoutSaturationCurrent)
{
    const Device d = MakeDevice(".MODEL Q NMOS (LEVEL=8 JS=1e-3 JSW=0 IJTH=0.01)", 27, Line(1e-6, 1e-6, 1e-12, 4e-6));
    const double gmin = 1e-12, isat = 1e-15, nvtm = d.m().vtm;
    ASSERT_DOUBLE_EQ(d.s().isatSource, isat);
    EXPECT_NEAR(d.s().vjsm, nvtm * std::log(0.01 / isat + 1), 1e-12);
    const double v1 = d.s().vjsm + 0.1, v2 = d.s().vjsm + 0.3;
    const CBsim3JunctionCurrents a = Bsim3JunctionCurrents(d.m(), d.s(), v1, -1, gmin);
    const CBsim3JunctionCurrents b = Bsim3JunctionCurrents(d.m(), d.s(), v2, -1, gmin);
    const double slope = (0.01 + isat) / nvtm + gmin;
    EXPECT_NEAR(a.gbs, slope, 1e-12 * slope);
    EXPECT_NEAR(b.cbs - a.cbs, slope * 0.2, 1e-9 * slope * 0.2);
    EXPECT_NEAR(a.cbs, 0.01 + slope * 0.1 - gmin * 0.1 + gmin * v1, 1e-12);
    EXPECT_NEAR(a.cbd, -isat - gmin, 1e-24);
    // Without IJTH the current stays exponential.
    const Device e = MakeDevice(".MODEL Q NMOS (LEVEL=8 JS=1e-3 JSW=0 IJTH=0)", 27, Line(1e-6, 1e-6, 1e-12, 4e-6));
    const CBsim3JunctionCurrents x = Bsim3JunctionCurrents(e.m(), e.s(), 0.8, 0, gmin);
    EXPECT_NEAR(x.cbs, isat * (std::exp(0.8 / nvtm) - 1) + gmin * 0.8, 1e-12 * x.cbs);
    // A source junction with perimeter only and JSW = 0 has no saturation current: GMIN alone.
    CMosElementValues line = Line(1e-6, 1e-6, 1e-12, 4e-6);
    line.as = 0;
    const Device g = MakeDevice(".MODEL Q NMOS (LEVEL=8 JSW=0)", 27, line);
    ASSERT_DOUBLE_EQ(g.s().isatSource, 0.0);
    const CBsim3JunctionCurrents y = Bsim3JunctionCurrents(g.m(), g.s(), 0.6, 0, gmin);
    EXPECT_DOUBLE_EQ(y.cbs, gmin * 0.6);
    EXPECT_DOUBLE_EQ(y.gbs, gmin);
}

TEST(Bsim3Junctions, DepletionChargesByHand)
{
    // Reverse bias: q = PB·Cz·(1 − (1 − v/PB)^(1−MJ))/(1 − MJ), C = Cz·(1 − v/PB)^−MJ per part.
    const Device d = MakeDevice(".MODEL Q NMOS (LEVEL=8 CJ=1e-3 MJ=0.5 PB=0.8 CJSW=0 CJSWG=2e-10 MJSWG=0.3 PBSWG=0.7 TT=1e-9)",
                                27, Line(1e-6, 2e-6, 4e-12, 1e-6));
    const CBsim3JunctionCurrents i = Bsim3JunctionCurrents(d.m(), d.s(), -1.0, -2.0, 1e-12);
    const CBsim3JunctionCharges q = Bsim3JunctionCharges(d.m(), d.s(), -1.0, -2.0, i);
    const double cz = 4e-15, czg = 1e-6 * 2e-10;
    auto part = [](double c0, double pb, double mj, double v, double& charge, double& cap) {
        const double arg = 1 - v / pb;
        charge += pb * c0 * (1 - std::pow(arg, 1 - mj)) / (1 - mj);
        cap += c0 * std::pow(arg, -mj);
    };
    double qs = 0, cs = 0;
    part(cz, 0.8, 0.5, -1.0, qs, cs);
    part(czg, 0.7, 0.3, -1.0, qs, cs);
    EXPECT_NEAR(q.qbs, qs + 1e-9 * i.cbs, 1e-12 * std::fabs(qs));
    EXPECT_NEAR(q.capbs, cs + 1e-9 * i.gbs, 1e-12 * cs);
    // Forward bias: q = v·(C0 + v/2·Σ Cz·m/P), C = C0 + v·Σ Cz·m/P.
    const CBsim3JunctionCharges f = Bsim3JunctionCharges(d.m(), d.s(), 0.3, 0.0, {});
    const double c0 = cz + czg, c1 = cz * 0.5 / 0.8 + czg * 0.3 / 0.7;
    EXPECT_NEAR(f.qbs, 0.3 * (c0 + 0.15 * c1), 1e-12 * f.qbs);
    EXPECT_NEAR(f.capbs, c0 + 0.3 * c1, 1e-12 * f.capbs);
    EXPECT_DOUBLE_EQ(f.qbd, 0.0);
    EXPECT_DOUBLE_EQ(f.capbd, cz + czg);
    // TT adds TT·cbs even to a device that is off.
    EXPECT_GT(q.capbs, cs);
}

// The bottom, sidewall and gate-edge parts of a reverse-biased junction, each by hand, whether
// they share the built-in potential (one logarithm for all), the grading too (one power), or
// neither; and a junction at zero bias: no current, its conductance IS/(NJ·Vt) + GMIN.
TEST(Bsim3Junctions, PartsSharingThePotentialKeepTheirOwnGrading)
{
    struct Case {
        const char* junctions;
    };
    const Case cases[] = {
        {"PB=0.8 MJ=0.36 PBSW=0.8 MJSW=0.26 PBSWG=0.8 MJSWG=0.41"},   // one potential, three gradings
        {"PB=0.8 MJ=0.36 PBSW=0.8 MJSW=0.26"},                        // gate edge as the sidewall
        {"PB=0.85 MJ=0.5 PBSW=0.85 MJSW=0.34 PBSWG=0.7 MJSWG=0.34"},  // square root, then two potentials
        {"PB=0.9 MJ=0.3 PBSW=0.7 MJSW=0.3 PBSWG=0.9 MJSWG=0.2"},      // the first potential again last
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.junctions);
        const Device d = MakeDevice(std::string(".MODEL Q NMOS (LEVEL=8 CJ=1e-3 CJSW=3e-10 CJSWG=2e-10 ") +
                                        c.junctions + ")",
                                    27, Line(1e-6, 2e-6, 4e-12, 9e-6));
        const CBsim3Model& m = d.m();
        const CBsim3Size& s = d.s();
        ASSERT_GT(s.czbd, 0.0);
        ASSERT_GT(s.czbdsw, 0.0);
        ASSERT_GT(s.czbdswg, 0.0);
        const double vbd = -1.7;
        const CBsim3JunctionCurrents i = Bsim3JunctionCurrents(m, s, 0.0, vbd, 1e-12);
        const CBsim3JunctionCharges q = Bsim3JunctionCharges(m, s, 0.0, vbd, i);
        double charge = 0, cap = 0;
        for (const auto& [c0, pot, grading] : {std::tuple{s.czbd, m.pb, m.mj}, std::tuple{s.czbdsw, m.pbsw, m.mjsw},
                                               std::tuple{s.czbdswg, m.pbswg, m.mjswg}}) {
            const double arg = 1 - vbd / pot;
            charge += pot * c0 * (1 - std::pow(arg, 1 - grading)) / (1 - grading);
            cap += c0 * std::pow(arg, -grading);
        }
        EXPECT_NEAR(q.qbd, charge, 1e-12 * std::fabs(charge));
        EXPECT_NEAR(q.capbd, cap, 1e-12 * cap);
        // The source side at zero bias: its full zero-bias capacitance, no charge, no current.
        EXPECT_EQ(q.qbs, 0.0);
        EXPECT_DOUBLE_EQ(q.capbs, s.czbs + s.czbssw + s.czbsswg);
        EXPECT_EQ(i.cbs, 0.0);
        EXPECT_DOUBLE_EQ(i.gbs, s.isatSource / (m.vtm * m.nj) + 1e-12);
    }
}

TEST(Bsim3Channel, ZeroDrainVoltageCarriesNoCurrent)
{
    const Device d{Bsim3Update(LoadCard("B3N"), 1.0, At(27), Line(0.35e-6, 5e-6))};
    const CBsim3Channel c = Bsim3Channel(d.m(), d.s(), 0.0, 1.5, 0.0);
    EXPECT_EQ(c.ids, 0.0);
    EXPECT_EQ(c.vdseff, 0.0);
    EXPECT_GT(c.gds, 0.0);
    EXPECT_TRUE(std::isfinite(c.gds) && std::isfinite(c.gm));
    // A positive drain voltage gives a positive drain current; more gate, more current.
    const CBsim3Channel on = Bsim3Channel(d.m(), d.s(), 1.0, 1.5, 0.0);
    const CBsim3Channel more = Bsim3Channel(d.m(), d.s(), 1.0, 2.0, 0.0);
    EXPECT_GT(on.ids, 0.0);
    EXPECT_GT(more.ids, on.ids);
}

TEST(Bsim3Channel, PolyDepletionWindow)
{
    const std::string base = ".MODEL Q NMOS (LEVEL=8 VTH0=0.5 K1=0.6 K2=0 ";
    for (const auto& [ngate, applies] : {std::pair{5e25, true}, std::pair{1e18, false}, std::pair{5e20, true}}) {
        const Device d = MakeDevice(base + "NGATE=" + std::to_string(ngate) + ")", 27, Line(1e-6, 1e-6));
        const CBsim3Channel c = Bsim3Channel(d.m(), d.s(), 1.0, 3.0, 0.0);
        if (applies)
            EXPECT_LT(c.vgsEff.v, 3.0) << ngate;
        else
            EXPECT_EQ(c.vgsEff.v, 3.0) << ngate;
    }
}

TEST(Bsim3Channel, ThirdMobilityFormByHand)
{
    // MOBMOD 3 (and any value but 1 and 2): ueff = u0temp/(1 + (UA + UB·T)·T·(1 + UC·Vbseff)),
    // T = (Vgsteff + 2·Vth)/TOX.
    for (const char* mobmod : {"3", "4"}) {
        const Device d = MakeDevice(std::string(".MODEL Q NMOS (LEVEL=8 MOBMOD=") + mobmod + " UC=-0.05)", 27, Line(1e-6, 2e-6));
        const CBsim3Channel c = Bsim3Channel(d.m(), d.s(), 1.0, 2.0, -1.0);
        const double t = (c.vgsteff + 2 * c.von) / d.m().tox;
        const double want = d.s().u0temp / (1 + (d.s().p.ua + d.s().p.ub * t) * t * (1 + d.s().p.uc * c.vbseff.v));
        EXPECT_NEAR(c.ueff, want, 1e-12 * want) << mobmod;
    }
}

TEST(Bsim3Instance, ParallelDevicesScaleEveryCurrentChargeAndCapacitance)
{
    const CModel card = LoadCard("B3N");
    const CMosElementValues one = Line(0.35e-6, 5e-6, 4e-12, 12e-6, 1), two = Line(0.35e-6, 5e-6, 4e-12, 12e-6, 2);
    for (int capmod = 0; capmod <= 3; ++capmod) {
        CModel c = card;
        SetValue(c, kB3Capmod, capmod);
        const Device a{Bsim3Update(c, 1.0, At(27), one)}, b{Bsim3Update(c, 1.0, At(27), two)};
        EXPECT_EQ(a.s().leff, b.s().leff);
        EXPECT_EQ(a.s().weff, b.s().weff);
        EXPECT_EQ(a.s().p.vth0, b.s().p.vth0);   // binning with one device's size
        const CBsim3Channel x = Bsim3Channel(a.m(), a.s(), 2.0, 1.5, -0.4), y = Bsim3Channel(b.m(), b.s(), 2.0, 1.5, -0.4);
        for (auto field : {&CBsim3Channel::ids, &CBsim3Channel::gm, &CBsim3Channel::gds, &CBsim3Channel::gmbs,
                           &CBsim3Channel::csub, &CBsim3Channel::gbgs, &CBsim3Channel::gbds, &CBsim3Channel::gbbs})
            EXPECT_DOUBLE_EQ(y.*field, 2 * (x.*field));
        EXPECT_EQ(x.von, y.von);
        EXPECT_EQ(x.vdsat, y.vdsat);
        const CBsim3Charges p = Bsim3IntrinsicCharges(a.m(), a.s(), x), q = Bsim3IntrinsicCharges(b.m(), b.s(), y);
        for (auto field : {&CBsim3Charges::qgate, &CBsim3Charges::qbulk, &CBsim3Charges::qdrn, &CBsim3Charges::qinv,
                           &CBsim3Charges::cggb, &CBsim3Charges::cgdb, &CBsim3Charges::cgsb, &CBsim3Charges::cbgb,
                           &CBsim3Charges::cbdb, &CBsim3Charges::cbsb, &CBsim3Charges::cdgb, &CBsim3Charges::cddb,
                           &CBsim3Charges::cdsb})
            EXPECT_DOUBLE_EQ(q.*field, 2 * (p.*field));
        const CBsim3JunctionCurrents ja = Bsim3JunctionCurrents(a.m(), a.s(), 0.2, -1.8, 1e-12);
        const CBsim3JunctionCurrents jb = Bsim3JunctionCurrents(b.m(), b.s(), 0.2, -1.8, 1e-12);
        EXPECT_DOUBLE_EQ(jb.cbs, 2 * ja.cbs);
        EXPECT_DOUBLE_EQ(jb.gbd, 2 * ja.gbd);
        const CBsim3JunctionCharges qa = Bsim3JunctionCharges(a.m(), a.s(), 0.2, -1.8, ja);
        const CBsim3JunctionCharges qb = Bsim3JunctionCharges(b.m(), b.s(), 0.2, -1.8, jb);
        EXPECT_DOUBLE_EQ(qb.qbd, 2 * qa.qbd);
        EXPECT_DOUBLE_EQ(qb.capbs, 2 * qa.capbs);
        const CBsim3Overlap oa = Bsim3OverlapCharges(a.m(), a.s(), -0.5, 1.5, 1.9);
        const CBsim3Overlap ob = Bsim3OverlapCharges(b.m(), b.s(), -0.5, 1.5, 1.9);
        EXPECT_DOUBLE_EQ(ob.qgdo, 2 * oa.qgdo);
        EXPECT_DOUBLE_EQ(ob.cgso, 2 * oa.cgso);
        EXPECT_DOUBLE_EQ(ob.qgbo, 2 * oa.qgbo);
        const CBsim3NoisePoint na{x.ueff, p.qinv, x.rds, x.gm, x.gds, x.gmbs, 2.0, x.vdsat, x.vdseff, x.vgsteff,
                                  x.abulk, x.abovVgst2Vtm, x.ids};
        const CBsim3NoisePoint nb{y.ueff, q.qinv, y.rds, y.gm, y.gds, y.gmbs, 2.0, y.vdsat, y.vdseff, y.vgsteff,
                                  y.abulk, y.abovVgst2Vtm, y.ids};
        const CBsim3Noise sa = Bsim3NoiseDensities(a.m(), a.s(), na, 300.15, 1e3);
        const CBsim3Noise sb = Bsim3NoiseDensities(b.m(), b.s(), nb, 300.15, 1e3);
        EXPECT_DOUBLE_EQ(sb.thermal, 2 * sa.thermal);
        EXPECT_DOUBLE_EQ(sb.flicker, 2 * sa.flicker);
    }
}

TEST(Bsim3Overlap, LinearOverlapsOfCapmod0AndTheSmoothedOnes)
{
    const Device d = MakeDevice(".MODEL Q NMOS (LEVEL=8 CAPMOD=0 CGDO=3e-10 CGSO=2e-10 CGBO=1e-10 CF=0)", 27, Line(1e-6, 2e-6));
    const CBsim3Overlap o = Bsim3OverlapCharges(d.m(), d.s(), -0.7, 1.2, 1.5);
    const double weffCV = d.s().weffCV, leffCV = d.s().leffCV;
    EXPECT_NEAR(o.qgdo, 3e-10 * weffCV * -0.7, 1e-30);
    EXPECT_NEAR(o.qgso, 2e-10 * weffCV * 1.2, 1e-30);
    EXPECT_NEAR(o.qgbo, 1e-10 * leffCV * 1.5, 1e-30);
    EXPECT_DOUBLE_EQ(o.cgdo, 3e-10 * weffCV);
    // CAPMOD 2: the capacitance is the derivative of the charge.
    const Device e = MakeDevice(".MODEL Q NMOS (LEVEL=8 CAPMOD=2 CGDL=2e-10 CKAPPA=0.6)", 27, Line(1e-6, 2e-6));
    for (const double v : {-2.0, -0.3, 0.0, 0.4}) {
        const double h = 1e-6;
        const double slope = (Bsim3OverlapCharges(e.m(), e.s(), v + h, 0, 0).qgdo -
                              Bsim3OverlapCharges(e.m(), e.s(), v - h, 0, 0).qgdo) / (2 * h);
        EXPECT_NEAR(Bsim3OverlapCharges(e.m(), e.s(), v, 0, 0).cgdo, slope, 1e-6 * std::fabs(slope)) << v;
    }
}

TEST(Bsim3Charges, UnknownCapmodHasNoCharge)
{
    const Device d = MakeDevice(".MODEL Q NMOS (LEVEL=8 CAPMOD=4)", 27, Line(1e-6, 1e-6));
    const CBsim3Charges q = Bsim3IntrinsicCharges(d.m(), d.s(), Bsim3Channel(d.m(), d.s(), 1, 2, 0));
    EXPECT_EQ(q.qgate, 0.0);
    EXPECT_EQ(q.cggb, 0.0);
}

TEST(Bsim3Noise, DensitiesByHand)
{
    const double k = 1.3806226e-23, t = 310.0, f = 100.0;
    // ueff, qinv, rds, gm, gds, gmbs, vds, vdsat, vdseff, vgsteff, abulk, Abulk/(Vgsteff + 2Vtm), id
    const CBsim3NoisePoint op{0.04, -2e-15, 100, 1e-3, 1e-4, 2e-4, 0.5, 1.0, 0.45, 0.8, 1.2,
                              1.2 / (0.8 + 2 * 8.617087e-5 * t), 2e-4};
    struct Case { int noimod; double thermalFactor; };   // thermal power 4kT·c with c = thermalFactor
    const double gsum = 1.3e-3;
    const Device d = MakeDevice(".MODEL Q NMOS (LEVEL=8 KF=1e-26 AF=1.2 EF=1.1)", 27, Line(1e-6, 4e-6));
    const double leff = d.s().leff;
    const double charge = 0.04 * 2e-15 / (leff * leff + 0.04 * 2e-15 * 100);
    const Case cases[] = {{1, gsum * 2 / 3}, {2, charge}, {3, gsum * 2 / 3}, {4, charge},
                          {5, gsum * (3 - 0.5) / 3}, {6, gsum * (3 - 0.5) / 3}, {7, 0}};
    for (const Case& c : cases) {
        CModel card = ParseCard(".MODEL Q NMOS (LEVEL=8 KF=1e-26 AF=1.2 EF=1.1)");
        SetValue(card, kB3Noimod, c.noimod);
        const Device e{Bsim3Update(card, 1.0, At(27), Line(1e-6, 4e-6))};
        const CBsim3Noise n = Bsim3NoiseDensities(e.m(), e.s(), op, t, f);
        EXPECT_NEAR(n.thermal, 4 * k * t * c.thermalFactor, 1e-12 * 4 * k * t * c.thermalFactor + 1e-40) << c.noimod;
        if (c.noimod == 1 || c.noimod == 4 || c.noimod == 5) {
            const double want = 1e-26 * std::pow(2e-4, 1.2) / (std::pow(f, 1.1) * leff * leff * e.m().cox);
            EXPECT_NEAR(n.flicker, want, 1e-12 * want) << c.noimod;
        } else if (c.noimod == 7) {
            EXPECT_EQ(n.flicker, 0.0);
        } else {
            EXPECT_GT(n.flicker, 0.0) << c.noimod;
        }
    }
}

TEST(Bsim3Noise, UnifiedFlickerModelCombinesStrongAndWeakInversion)
{
    // Weak inversion alone: Swi = NOIA·8.62e-5·T·Id²/(f^EF·Weff·Leff·4e36); the combination
    // Ssi·Swi/(Ssi + Swi) lies below both parts.
    CModel card = ParseCard(".MODEL Q NMOS (LEVEL=8 NOIMOD=2 EF=1)");
    const Device e{Bsim3Update(card, 1.0, At(27), Line(1e-6, 4e-6))};
    const CBsim3NoisePoint op{0.04, 0, 0, 0, 0, 0, 1.0, 0.3, 0.29, 0.4, 1.1, 1.1 / (0.4 + 2 * 0.02586), 1e-4};
    const double t = 300.15, f = 10;
    const CBsim3Noise n = Bsim3NoiseDensities(e.m(), e.s(), op, t, f);
    const double swi = 1e20 * 8.62e-5 * t * 1e-8 / (f * e.s().weff * e.s().leff * 4e36);
    EXPECT_GT(n.flicker, 0.0);
    EXPECT_LT(n.flicker, swi);
}

} // namespace

// ---- noise against ngspice ----
namespace {

// bsim3_noise.tsv (bsim3_grid.py): the drain of the device is tied to its supply through 1 ohm and
// ngspice's output noise amplitude at the drain of each source is i·Z with Z = 1/(1 + g), g the
// conductance the drain node sees through the device (channel, drain junction, substrate current).
TEST(Bsim3Noise, ThermalAndFlickerDensitiesAgreeWithNgspice)
{
    std::istringstream text(ReadData("bsim3_noise.tsv"));
    std::string line;
    std::map<std::string, CModel> cards{{"N", LoadCard("B3N")}, {"P", LoadCard("B3P")}};
    bool header = true;
    int compared = 0, unknown = 0;
    while (std::getline(text, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        if (header) {
            header = false;
            continue;
        }
        std::istringstream cells(line);
        std::string type, flickerText;
        int noimod = 0, capmod = 0;
        double l, w, vgs, vdd, vd, f, thermal;
        cells >> type >> noimod >> capmod >> l >> w >> vgs >> vdd >> vd >> f >> thermal >> flickerText;
        ASSERT_FALSE(cells.fail()) << line;
        // ngspice prints "nan" for the unified flicker noise of the N-channel device in the linear
        // region: there the published strong-inversion density is negative (the NOIC term outweighs
        // the NOIA and NOIB terms) and its square root no number; a negative density counts as 0.
        const bool flickerKnown = flickerText != "nan";
        const double flicker = flickerKnown ? std::stod(flickerText) : 0.0;
        CModel& card = cards[type];
        SetValue(card, kB3Noimod, noimod);
        SetValue(card, kB3Capmod, capmod);
        const CBsim3Update u = Bsim3Update(card, type == "N" ? 1.0 : -1.0, At(27), Line(l, w));
        const CBsim3Channel dc = Bsim3Channel(*u.model, u.size, vd, vgs, 0.0);
        const CBsim3Charges q = Bsim3IntrinsicCharges(*u.model, u.size, dc);
        const CBsim3JunctionCurrents j = Bsim3JunctionCurrents(*u.model, u.size, 0.0, -vd, 1e-12);
        const double g = dc.gds + j.gbd + dc.gbds;
        const CBsim3NoisePoint op{dc.ueff, q.qinv, dc.rds, dc.gm, dc.gds, dc.gmbs, vd, dc.vdsat, dc.vdseff,
                                  dc.vgsteff, dc.abulk, dc.abovVgst2Vtm, dc.ids};
        const CBsim3Noise n = Bsim3NoiseDensities(*u.model, u.size, op, 300.15, f);
        // ngspice takes k = 1.38064852e-23 J/K; this program's noise 4k = 5.5224904e-23 J/K.
        const double wantThermal = std::pow(thermal * (1 + g), 2) * (1.3806226 / 1.38064852);
        const double wantFlicker = std::pow(flicker * (1 + g), 2);
        // The unified flicker model's strong-inversion part takes q²k = 2.212770002157001e-42 and
        // 1/q = 6.241449993689894e18 (q = 1.6021918e-19), ngspice q = 1.6021766208e-19: up to 2e-5
        // apart where that part counts (the short device in saturation; with ngspice's q the two
        // agree to 1e-15).
        const bool unified = noimod == 2 || noimod == 3 || noimod == 6;
        SCOPED_TRACE(line);
        EXPECT_NEAR(n.thermal, wantThermal, 1e-6 * wantThermal);
        if (flickerKnown) {
            EXPECT_NEAR(n.flicker, wantFlicker, (unified ? 3e-5 : 1e-6) * wantFlicker);
        } else {
            EXPECT_TRUE(unified);
            EXPECT_EQ(n.flicker, 0.0);
            ++unknown;
        }
        ++compared;
    }
    EXPECT_EQ(compared, 300);
    EXPECT_EQ(unknown, 45);
}

} // namespace
