// BSIM4 MOSFETs through the built program against ngspice-39's BSIM4 (its 4.8 code: VERSION=4.8 on
// every card) on the model cards written for these tests (data/bsim4/n1.lib N1 and p1.lib P1, a
// 90 nm process of the material form; nqa.lib NQA and pqa.lib PQA, a 65 nm process of the oxide
// form; and variants.lib: whole copies of them with selectors changed). data/bsim4/make_refs.py
// made every .ref; each names its deck
// (ngspice's copies of the MTRLMOD=1 cards state the fringing capacitance CF that they take here,
// see tests/app/bsim4_material_batch_test.cpp).
//  - dc_grid_27, dc_grid_m55, dc_grid_100: output characteristics of N1 and P1 devices (fingers with
//    GEOMOD 0 and RGEOMOD 1, body bias, reverse mode, stress distances, a long device) at 27, -55
//    and 100 degrees, with the gate currents (IGCMOD and IGBMOD are on in the cards) and body
//    currents; dc_transfer: transfer characteristics at VDS = 0.1 V with body bias, from GIDL
//    through subthreshold to strong inversion; dc_body: a body sweep from forward to reverse bias
//    by DIOMOD 0, 1, 2 and GIDLMOD 1; dc_modes: RGATEMOD 0 to 3, RBODYMOD 1 and 2, RDSMOD 1,
//    MOBMOD 1 to 3, IGCMOD 0 and 2, IGBMOD 0, GIDLMOD 1, PERMOD 0; dc_tempmod: TEMPMOD 0 to 3 at
//    100 degrees; dc_qa_27, dc_qa_150: NQA and PQA over nine lengths and widths, stress distances,
//    well proximity, NRS, NRD and GEOMOD variations at 27 and 150 degrees. Every current within
//    1e-6 relative (and 1e-15 A).
//  - cv_ac, cv_modes, cv_qa: the capacitances as the imaginary parts of the terminal currents at
//    1 MHz (gate driven): N1 and P1 from accumulation to saturation; CAPMOD 0, 1, 2, CVCHARGEMOD 1
//    and XPART 0, 0.5, 1; the variations of NQA and PQA (MOBMOD, CAPMOD, TRNQSMOD, ACNQSMOD, XPART,
//    GEOMOD, WPEMOD, IGCMOD, DIOMOD). Within 1e-4 relative. ac_reverse: the real and imaginary gate and
//    drain currents at 3 GHz of devices in reverse mode (capacitance models, XPART 0, PMOS, ACNQSMOD,
//    TRNQSMOD, RGATEMOD 2 and 3, RBODYMOD 1 and 2), within 1e-4 relative.
//  - inverter_chain: five inverters, every printed node within 0.5 % of its swing; ring15: a
//    15-stage ring oscillator with fingers and stress, its period within 1 % and its swing within
//    0.5 %; nqs_step: a long device with TRNQSMOD=1, RGATEMOD 3 and 0 and RBODYMOD 1 beside a
//    quasi-static one in a fast gate step, within 0.5 % of the swing.
//  - cs_stage, ac_modes: common-source stages within 0.1 dB and 0.5 degree (ac_modes: RGATEMOD 0
//    to 3, RBODYMOD 1 and 2, TRNQSMOD 1, ACNQSMOD 1 up to 100 GHz).
//  - noise_*: the output and input noise of a common-source stage of the card NQA for TNOIMOD 0, 1,
//    2 with FNOIMOD 0 and 1, with the gate and body resistance networks (RGATEMOD 1, 2, 3,
//    RBODYMOD 1, 2) and without them, and with source and drain diffusion resistances (TNOIMOD 1);
//    TNOIMOD 1's source-end (drain-end reversed) part of the channel noise to 100 GHz;
//    TNOIMOD 2's induced gate noise and its correlation in 1 um stages to 100 GHz (partition
//    coefficients, reversed mode, RDSMOD 1 with fingers, PMOS), within 1e-4 relative at every
//    frequency.
// And the model checks: what a BSIM4 card refuses (each fatal finding's message once, the run not
// started) and what it only warns about (the run goes on).
#include "program_batch.h"
#include "reference_data.h"
#include "../common/value_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using valuetable::ParseTables;
using valuetable::ValueTable;

constexpr double kRadiansToDegrees = 57.29577951308232;

std::vector<std::vector<double>> Reference(const std::string& name)
{
    return referencedata::Reference("bsim4", name);
}

class Bsim4BatchTest : public ProgramBatchTest {
protected:
    Bsim4BatchTest() : ProgramBatchTest("bsim4") {}

    // The model cards every fixture may include, beside it in the scratch folder.
    void CopyCards()
    {
        for (const char* card : {"n1.lib", "p1.lib", "nqa.lib", "pqa.lib", "variants.lib"})
            std::filesystem::copy_file(std::string(ONDRIX_TEST_DATA) + "/bsim4/" + card, dir / card,
                                       std::filesystem::copy_options::overwrite_existing);
    }

    // Runs a fixture beside the cards; the tables of its numeric output.
    std::vector<ValueTable> Run(const std::string& name, const std::string& analysis, const std::string& extension)
    {
        CopyCards();
        EXPECT_EQ(RunFixture(name + ".cir", analysis), 0) << Report() << Text("stderr.txt");
        return ParseTables(Text(name + "." + extension));
    }

    // The one table of a transient run, with the time and the named columns.
    ValueTable Transient(const std::string& name, const std::vector<std::string>& columns)
    {
        const std::vector<ValueTable> tables = Run(name, "/T", "TNO");
        EXPECT_EQ(tables.size(), 1u);
        if (tables.empty())
            return {};
        std::vector<std::string> headers{"T"};
        headers.insert(headers.end(), columns.begin(), columns.end());
        EXPECT_EQ(tables[0].headers, headers);
        return tables[0];
    }

    // A circuit of one supply, one gate source and the given devices on the model NB, run as a
    // transient; the program's exit code.
    int RunCard(const std::string& devices, const std::string& model)
    {
        const std::string text = "bsim4 card\nVD D 0 1\nVG G 0 1\n" + devices + ".MODEL NB NMOS LEVEL=14 " + model +
                                 "\n.TRAN 1N 10N\n.PRINT TRAN I(VD)\n.END\n";
        return RunText("card.cir", text);
    }
};

using Bsim4Batch = Bsim4BatchTest;

// Every printed node within fraction of its swing of the reference at every time.
void ExpectFollows(const ValueTable& ours, const std::vector<std::vector<double>>& reference, double fraction)
{
    referencedata::ExpectFollows(ours, reference, fraction, 1e-18);
}

// Every current of a DC sweep within 1e-6 relative (and 1e-15 A) of the reference, whose rows run
// through the first sweep once for each value of the second.
void ExpectDcFollows(const std::vector<ValueTable>& tables, const std::vector<std::vector<double>>& reference,
                     size_t pointsPerTable)
{
    ASSERT_EQ(tables.size() * pointsPerTable, reference.size());
    for (size_t t = 0; t < tables.size(); ++t) {
        ASSERT_EQ(tables[t].rows.size(), pointsPerTable);
        for (size_t i = 0; i < pointsPerTable; ++i) {
            const std::vector<double>& row = reference[t * pointsPerTable + i];
            ASSERT_EQ(tables[t].rows[i].size(), row.size());
            EXPECT_NEAR(tables[t].rows[i][0], row[0], 1e-12);
            for (size_t c = 1; c < row.size(); ++c)
                EXPECT_NEAR(tables[t].rows[i][c], row[c], 1e-6 * std::fabs(row[c]) + 1e-15)
                    << tables[t].headers[c] << " table " << t << " point " << i;
        }
    }
}

TEST_F(Bsim4Batch, DcCurrentsFollowTheReferenceSimulator)
{
    const struct {
        const char* fixture;
        size_t pointsPerTable;
    } grids[] = {{"dc_grid_27", 13}, {"dc_grid_m55", 13}, {"dc_grid_100", 13}, {"dc_transfer", 37},
                 {"dc_body", 51},    {"dc_modes", 13},    {"dc_tempmod", 13},  {"dc_qa_27", 12},
                 {"dc_qa_150", 12}};
    for (const auto& grid : grids) {
        SCOPED_TRACE(grid.fixture);
        ExpectDcFollows(Run(grid.fixture, "/D", "DNO"), Reference(std::string(grid.fixture) + ".ref"),
                        grid.pointsPerTable);
    }
}

// LEVEL=54 on the same cards selects the same model.
TEST_F(Bsim4Batch, Level54IsReadAsBsim4)
{
    CopyCards();
    for (const char* card : {"n1.lib", "p1.lib"}) {
        std::string text = Text(card);
        const std::string level = "LEVEL=14";
        ASSERT_NE(text.find(level), std::string::npos) << card;
        text.replace(text.find(level), level.size(), "LEVEL=54");
        WriteBytes(dir / card, text);
    }
    ASSERT_EQ(RunFixture("dc_transfer.cir", "/D"), 0) << Report();
    ExpectDcFollows(ParseTables(Text("dc_transfer.DNO")), Reference("dc_transfer.ref"), 37);
}

// The one frequency of a gate-driven fixture: every printed current part within 1e-4 relative.
void ExpectOnePointFollows(const std::vector<ValueTable>& tables, const std::vector<std::vector<double>>& reference)
{
    ASSERT_EQ(tables.size(), 1u);
    ASSERT_EQ(reference.size(), 1u);
    ASSERT_EQ(tables[0].rows.size(), 1u);
    const std::vector<double>& ours = tables[0].rows[0];
    ASSERT_EQ(ours.size(), reference[0].size());
    EXPECT_NEAR(ours[0], reference[0][0], 1e-6 * reference[0][0]);
    for (size_t c = 1; c < ours.size(); ++c)
        EXPECT_NEAR(ours[c], reference[0][c], 1e-4 * std::fabs(reference[0][c])) << tables[0].headers[c];
}

TEST_F(Bsim4Batch, CapacitancesAtEveryBiasAndCapacitanceModelFollowTheReferenceSimulator)
{
    for (const char* name : {"cv_ac", "cv_modes", "cv_qa"}) {
        SCOPED_TRACE(name);
        ExpectOnePointFollows(Run(name, "/A", "ANO"), Reference(std::string(name) + ".ref"));
    }
}

// Reverse mode (the channel's drain at the terminal source) through the capacitance models, the
// partitions, PMOS, both NQS models, the gate resistances of RGATEMOD 2 and 3 and the body
// networks, at 3 GHz: real and imaginary parts of the gate and drain currents.
TEST_F(Bsim4Batch, ReverseModeSmallSignalCurrentsFollowTheReferenceSimulator)
{
    ExpectOnePointFollows(Run("ac_reverse", "/A", "ANO"), Reference("ac_reverse.ref"));
}

TEST_F(Bsim4Batch, InverterChainFollowsTheReferenceSimulator)
{
    ExpectFollows(Transient("inverter_chain", {"V(N1)", "V(N3)", "V(OUT)"}), Reference("inverter_chain.ref"), 5e-3);
}

// Started from initial conditions (UIC), every device takes its voltages from the .IC values at its
// terminals (the gate resistance's internal node has none of its own): the chain starts at rest and
// follows the reference (before, the devices started at 0 V and the first stage fell by 0.6 V in the
// first picosecond). ngspice prints no row at t = 0 for such a start.
TEST_F(Bsim4Batch, AChainStartedFromInitialConditionsFollowsTheReferenceSimulator)
{
    ValueTable ours = Transient("uic_start", {"V(N1)", "V(N2)", "V(OUT)"});
    ASSERT_FALSE(ours.rows.empty());
    ASSERT_EQ(ours.rows[0][0], 0.0);
    ours.rows.erase(ours.rows.begin());
    ExpectFollows(ours, Reference("uic_start.ref"), 5e-3);
}

// The period (from the rising crossings of half the supply, the first one left out) and the swing
// of the second half of the run.
struct Oscillation {
    double period = 0;
    double swing = 0;
};
Oscillation OscillationOf(const std::vector<double>& t, const std::vector<double>& v, double half)
{
    std::vector<double> crossings;
    for (size_t i = 1; i < v.size(); ++i)
        if (v[i - 1] < half && v[i] >= half)
            crossings.push_back(t[i - 1] + (half - v[i - 1]) / (v[i] - v[i - 1]) * (t[i] - t[i - 1]));
    Oscillation o;
    if (v.empty())
        return o;
    if (crossings.size() >= 3)
        o.period = (crossings.back() - crossings[1]) / static_cast<double>(crossings.size() - 2);
    const auto second = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    o.swing = *std::max_element(second, v.end()) - *std::min_element(second, v.end());
    return o;
}

TEST_F(Bsim4Batch, RingOscillatorKeepsThePeriodAndSwingOfTheReferenceSimulator)
{
    const ValueTable ours = Transient("ring15", {"V(N0)", "V(N7)"});
    ASSERT_FALSE(ours.rows.empty());
    const std::vector<std::vector<double>> reference = Reference("ring15.ref");
    std::vector<double> t, v;
    for (const std::vector<double>& row : reference) {
        t.push_back(row[0]);
        v.push_back(row[1]);
    }
    const double half = 0.6;   // of the 1.2 V supply
    const Oscillation expected = OscillationOf(t, v, half);
    const Oscillation got = OscillationOf(ours.Values("T"), ours.Values("V(N0)"), half);
    ASSERT_GT(expected.period, 0.7e-9);
    ASSERT_LT(expected.period, 1e-9);   // a dozen periods in the 12 ns run
    EXPECT_NEAR(got.period, expected.period, 0.01 * expected.period);
    EXPECT_NEAR(got.swing, expected.swing, 5e-3 * expected.swing);
}

TEST_F(Bsim4Batch, ChargeDeficitChannelAndResistanceNetworksFollowTheReferenceSimulatorInAStep)
{
    ExpectFollows(Transient("nqs_step", {"V(OUT1)", "V(OUT2)", "V(OUT3)", "V(OUT4)", "V(OUT5)"}),
                  Reference("nqs_step.ref"), 5e-3);
}

// Gains in dB within 0.1 dB and phases within 0.5 degree of the reference at every frequency (the
// reference prints its phases in radians).
void ExpectAcFollows(const ValueTable& ours, const std::vector<std::vector<double>>& reference, size_t gains)
{
    ASSERT_EQ(ours.rows.size(), reference.size());
    for (size_t i = 0; i < reference.size(); ++i) {
        ASSERT_EQ(ours.rows[i].size(), 1 + 2 * gains);
        ASSERT_EQ(reference[i].size(), 1 + 2 * gains);
        ASSERT_NEAR(ours.rows[i][0], reference[i][0], 1e-6 * reference[i][0]);
        for (size_t c = 1; c <= gains; ++c) {
            EXPECT_NEAR(ours.rows[i][c], reference[i][c], 0.1) << ours.headers[c] << " at " << reference[i][0];
            double phase = ours.rows[i][c + gains] - reference[i][c + gains] * kRadiansToDegrees;
            phase = std::remainder(phase, 360.0);
            EXPECT_NEAR(phase, 0.0, 0.5) << ours.headers[c + gains] << " at " << reference[i][0];
        }
    }
}

TEST_F(Bsim4Batch, CommonSourceStagesFollowTheReferenceSimulator)
{
    const struct {
        const char* fixture;
        size_t gains;
    } stages[] = {{"cs_stage", 1}, {"ac_modes", 8}};
    for (const auto& stage : stages) {
        SCOPED_TRACE(stage.fixture);
        const std::vector<ValueTable> tables = Run(stage.fixture, "/A", "ANO");
        ASSERT_EQ(tables.size(), 1u);
        ExpectAcFollows(tables[0], Reference(std::string(stage.fixture) + ".ref"), stage.gains);
    }
}

// Each text once in the report.
void ExpectOnce(const std::string& report, const std::string& text)
{
    const size_t at = report.find(text);
    ASSERT_NE(at, std::string::npos) << "missing: " << text << "\n" << report;
    EXPECT_EQ(report.find(text, at + text.size()), std::string::npos) << "reported twice: " << text << "\n"
                                                                       << report;
}

// The output and input noise of a fixture within 1e-4 relative of the reference at every frequency.
void ExpectNoiseFollows(const std::vector<ValueTable>& tables, const std::vector<std::vector<double>>& reference)
{
    ASSERT_EQ(tables.size(), 1u);
    ASSERT_EQ(tables[0].rows.size(), reference.size());
    for (size_t i = 0; i < reference.size(); ++i) {
        ASSERT_EQ(tables[0].rows[i].size(), 3u);
        EXPECT_NEAR(tables[0].rows[i][0], reference[i][0], 1e-6 * reference[i][0]);
        for (size_t c = 1; c < 3; ++c)
            EXPECT_NEAR(tables[0].rows[i][c], reference[i][c], 1e-4 * reference[i][c])
                << tables[0].headers[c] << " at " << reference[i][0];
    }
}

// TNOIMOD 0 and 1 with FNOIMOD 0 and 1, the gate and body resistance networks, and (noise_t1f0_rs)
// source and drain diffusion resistances beside TNOIMOD 1's source-end part of the channel noise.
// That part cancels at low frequency; noise_t1_hf and noise_t1_rev (reversed, with diffusion
// resistances) show it to 100 GHz.
TEST_F(Bsim4Batch, NoiseOfEveryNoiseModelAndResistanceNetworkFollowsTheReferenceSimulator)
{
    for (const char* name : {"noise_t0f0", "noise_t0f1", "noise_t1f0", "noise_t1f1", "noise_t0f1_rg0rb0",
                             "noise_t1f1_rg0rb0", "noise_t0f1_rg2", "noise_t0f1_rg3", "noise_t0f1_rb2",
                             "noise_t1f0_rs", "noise_t1_hf", "noise_t1_rev"}) {
        SCOPED_TRACE(name);
        ExpectNoiseFollows(Run(name, "/A", "ANO"), Reference(std::string(name) + ".ref"));
    }
}

// TNOIMOD 2: the drain noise and the gate noise it induces, a correlated pair of sources. The NQA
// stages (noise_t2f0, noise_t2f1) to 100 MHz show the drain part beside the flicker noise; the
// 1 um stages to 100 GHz (noise_t2_*) the induced gate noise as it grows with the frequency and
// levels off, its correlation with the drain noise (noise_t2_uncorr has RNOIC=0), the partition
// coefficients, the reversed device, RDSMOD=1 with NF=4 and the PMOS card.
TEST_F(Bsim4Batch, CorrelatedChannelNoiseFollowsTheReferenceSimulator)
{
    for (const char* name : {"noise_t2f0", "noise_t2f1", "noise_t2_hf", "noise_t2_uncorr", "noise_t2_coef",
                             "noise_t2_rev", "noise_t2_rds1", "noise_t2_pmos"}) {
        SCOPED_TRACE(name);
        ExpectNoiseFollows(Run(name, "/A", "ANO"), Reference(std::string(name) + ".ref"));
    }
}

// The correlation of the induced gate noise with the drain noise is what lowers the stage's output
// noise once the gate noise counts: the same stage without it (RNOIC=0) has the same noise at
// 1 MHz, where the gate noise is a millionth of the drain noise's part, and more than 4 % more
// at 1 GHz (ngspice-39: 5.87 against 5.56 nV/sqrt(Hz)).
TEST_F(Bsim4Batch, CorrelationOfTheInducedGateNoiseLowersTheOutputNoise)
{
    const std::vector<ValueTable> with = Run("noise_t2_hf", "/A", "ANO");
    const std::vector<ValueTable> without = Run("noise_t2_uncorr", "/A", "ANO");
    ASSERT_EQ(with.size(), 1u);
    ASSERT_EQ(without.size(), 1u);
    ASSERT_EQ(with[0].rows.size(), 11u);
    ASSERT_EQ(without[0].rows.size(), 11u);
    EXPECT_DOUBLE_EQ(with[0].rows[0][0], 1e6);
    EXPECT_NEAR(without[0].rows[0][1], with[0].rows[0][1], 1e-5 * with[0].rows[0][1]);
    EXPECT_DOUBLE_EQ(with[0].rows[6][0], 1e9);
    EXPECT_GT(without[0].rows[6][1], 1.04 * with[0].rows[6][1]);
}

// A TNOIMOD 2 card runs its noise analysis like the other noise models: no message, ONOISE and
// INOISE at every frequency; the same card's AC run prints its gain.
TEST_F(Bsim4Batch, NoiseAndGainOfTheCorrelatedChannelNoiseModelRun)
{
    CopyCards();
    EXPECT_EQ(RunFixture("noise_t2f0.cir", "/A"), 0) << Report();
    EXPECT_EQ(Report().find("not available"), std::string::npos) << Report();
    const std::vector<ValueTable> noise = ParseTables(Text("noise_t2f0.ANO"));
    ASSERT_EQ(noise.size(), 1u);
    EXPECT_EQ(noise[0].rows.size(), 17u);

    std::string text = Text("noise_t2f0.cir");
    for (const char* line : {".NOISE V(OUT1) VIN\n", ".PRINT NOISE ONOISE INOISE\n"}) {
        ASSERT_NE(text.find(line), std::string::npos) << line;
        text.erase(text.find(line), std::string(line).size());
    }
    text.insert(text.find(".END"), ".PRINT AC VDB(OUT1)\n");
    EXPECT_EQ(RunText("gain.cir", text, "/A"), 0) << Report();
    const std::vector<ValueTable> tables = ParseTables(Text("gain.ANO"));
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0].rows.size(), 17u);
}

// What a BSIM4 card or element cannot run with: every fatal finding of the instance is reported,
// each once and naming the parameter with the value that was tested, the run does not start and
// the program ends with 2. The cards change one finding's parameters of an otherwise default card
// (which the checks pass) and keep the rest of the temperature update finite.
TEST_F(Bsim4Batch, CardsWithAFatalFindingAreRefusedWithEveryMessageOnce)
{
    const struct {
        const char* what;
        const char* instance;
        const char* model;
        std::vector<const char*> messages;
    } refusals[] = {
        {"reference oxide thickness", "", "TOXREF=0", {"Fatal: Toxref = 0 is not positive."}},
        {"equivalent oxide thickness", "", "EOT=0", {"Fatal: EOT = 0 is not positive."}},
        {"gate permittivity", "", "EPSRGATE=-1", {"Fatal: Epsrgate = -1 is not positive."}},
        {"substrate material, all three reported",
         "",
         "EPSRSUB=-1 EASUB=-1 NI0SUB=0",
         {"Fatal: Epsrsub = -1 is not positive.", "Fatal: Easub = -1 is not positive.",
          "Fatal: Ni0sub = 0 is not positive."}},
        {"noise length offset", "", "LINTNOI=1E-6",
         {"Fatal: Lintnoi = 1e-06 is too large - Leff for noise is negative."}},
        {"gate doping", "", "NGATE=-1", {"Fatal: Ngate = -1 is not positive."}},
        {"short-channel and narrow-width coefficients", "", "DVT1=-1 DVT1W=-1",
         {"Fatal: Dvt1 = -1 is negative.", "Fatal: Dvt1w = -1 is negative."}},
        {"DIBL coefficient", "", "DSUB=-1", {"Fatal: Dsub = -1 is negative."}},
        {"DROUT, which DSUB copies", "", "DROUT=-1",
         {"Fatal: Dsub = -1 is negative.", "Fatal: Drout = -1 is negative."}},
        {"mobility at the run temperature", "", "U0=-0.01",
         {"Fatal: u0 at current temperature = -0.01 is not positive."}},
        {"saturation velocity, fatal and the warning of the parameter check", "", "VSAT=-1000",
         {"Fatal: Vsat at current temperature = -1000 is not positive.",
          "Warning: Vsat at current temperature = -1000 may be too small."}},
        {"smoothing parameter", "", "DELTA=-0.01", {"Fatal: Delta = -0.01 is less than zero."}},
        {"channel length modulation", "", "PCLM=0", {"Fatal: Pclm = 0 is not positive."}},
        {"output resistance terms", "", "FPROUT=-1 PDITS=-1 PDITSL=-1",
         {"Fatal: fprout = -1 is negative.", "Fatal: pdits = -1 is negative.", "Fatal: pditsl = -1 is negative."}},
        {"stress reference distance with SA and SB given", " SA=1U SB=1U", "SAREF=0",
         {"Fatal: SAref = 0 is not positive."}},
        {"gate length offset", "", "XGL=2U", {"Fatal: The parameter xgl must be smaller than Ldrawn+XL."}},
        {"gate contacts below one: fatal, and the reset warning", "", "NGCON=0.5",
         {"Fatal: The parameter ngcon cannot be smaller than one.",
          "Warning: Ngcon must be equal to one or two; reset to 1.0."}},
        {"gate-to-body tunnelling", "", "IGBMOD=1 NIGBINV=0 NIGBACC=0",
         {"Fatal: nigbinv = 0 is non-positive.", "Fatal: nigbacc = 0 is non-positive."}},
        {"gate-to-channel tunnelling", "", "IGCMOD=1 NIGC=0 POXEDGE=-1 PIGCD=0",
         {"Fatal: nigc = 0 is non-positive.", "Fatal: poxedge = -1 is non-positive.",
          "Fatal: pigcd = 0 is non-positive."}},
        {"tunnelling voltage, which the drain side copies", "", "VTSS=-1",
         {"Fatal: Vtss = -1 is negative.", "Fatal: Vtsd = -1 is negative."}},
        {"effective length", "", "LINT=0.5U", {"BSIM4: mosfet M1, model NB: Effective channel length <= 0"}},
        {"effective width", "", "WINT=5U", {"BSIM4: mosfet M1, model NB: Effective channel width <= 0"}},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        EXPECT_EQ(RunCard(std::string("M1 D G 0 0 NB L=1U W=10U") + refusal.instance + "\n", refusal.model), 2)
            << Report();
        const std::string report = Report();
        for (const char* message : refusal.messages)
            ExpectOnce(report, message);
        EXPECT_NE(report.find("Part:\tM1\n"), std::string::npos) << report;
        EXPECT_EQ(Output().find("Waveform Values"), std::string::npos) << Output();
    }
}

// What a BSIM4 card is only warned about, by the selector and parameter checks and by the
// temperature update: the run goes on (exit 0) with each warning once, resets included; a reset of
// a model value holds for the model's later instances.
TEST_F(Bsim4Batch, CardsWithWarningsRunWithEveryWarningOnce)
{
    const std::string one = "M1 D G 0 0 NB L=1U W=10U\n";
    const std::string two = one + "M2 D G 0 0 NB L=1U W=10U\n";
    const struct {
        const char* what;
        std::string devices;
        const char* model;
        std::vector<const char*> warnings;
    } cards[] = {
        {"gate contacts neither one nor two", one, "NGCON=3", {"Warning: Ngcon must be equal to one or two; reset to 1.0."}},
        {"minimum conductance", one, "GBMIN=1E-21", {"Warning: Gbmin = 1e-21 is too small."}},
        {"CKAPPAS, which CKAPPAD copies", one, "CKAPPAS=0.01",
         {"Warning: ckappas = 0.01 is too small. Set to 0.02", "Warning: ckappad = 0.01 is too small. Set to 0.02"}},
        {"A2 above one", one, "A2=2", {"Warning: A2 = 2 is larger than 1. A2 is set to 1 and A1 is set to 0."}},
        {"A2 below 0.01", one, "A2=0.001", {"Warning: A2 = 0.001 is too small. Set to 0.01."}},
        {"gate bias coefficient of Rds", one, "PRWG=-1", {"Warning: Prwg = -1 is negative. Set to zero."}},
        {"C-V smoothing parameters", one, "NOFF=0.05 VOFFCV=-1 MOIN=30",
         {"Warning: Noff = 0.05 is too small.", "Warning: Voffcv = -1 is too small.", "Warning: Moin = 30 is too large."}},
        {"negative overlap capacitance", one, "CGDO=-1E-10", {"Warning: cgdo = -1e-10 is negative. Set to zero."}},
        {"thermal noise coefficient with TNOIMOD=1", one, "TNOIMOD=1 TNOIA=-1",
         {"Warning: tnoia = -1 is negative. Set to zero."}},
        {"correlated thermal noise coefficients with TNOIMOD=2", one, "TNOIMOD=2 RNOIB=-1 TNOIC=-2 RNOIC=-3",
         {"Warning: rnoib = -1 is negative. Set to zero.", "Warning: tnoic = -2 is negative. Set to zero.",
          "Warning: rnoic = -3 is negative. Set to zero."}},
        {"emission coefficient, which the drain side copies", one, "NJS=0.05",
         {"Warning: Njs = 0.05 is less than 0.1. Setting Njs to 0.1.",
          "Warning: Njd = 0.05 is less than 0.1. Setting Njd to 0.1."}},
        {"junction grading reset once for the model's two instances", two, "MJS=1",
         {"Warning: MJS = 1 is too big. Set to 0.99.", "Warning: MJD = 1 is too big. Set to 0.99."}},
        {"selectors out of their sets, one message in table order", one, "MOBMOD=2.5 CAPMOD=3",
         {"Warning(s) detected for M1 in model NB", "Warning: mobMod has been set to its default value: 0.",
          "Warning: capMod has been set to its default value: 2."}},
        {"an instance selector out of its set takes the model's", "M1 D G 0 0 NB L=1U W=10U RBODYMOD=5\n",
         "RBODYMOD=1", {"Warning: rbodyMod has been set to its global value 1."}},
        {"gate resistance and charge-deficit NQS together", "M1 D G 0 0 NB L=1U W=10U TRNQSMOD=1\n", "RGATEMOD=2",
         {"Warning: You've selected both Rg and charge deficit NQS; select one only."}},
        // The temperature update's own warnings.
        {"junction potential below 0.1, corrected once for the model's two instances", two, "PBS=0.05",
         {"Given pbs is less than 0.1. Pbs is set to 0.1.", "Given pbd is less than 0.1. Pbd is set to 0.1."}},
        {"K1 without K2", one, "K1=0.5 NSUB=1E17",
         {"Warning: k2 should be specified with k1.", "Warning: nsub is ignored because k1 or k2 is given."}},
        {"gate resistance without sheet resistance", one, "RGATEMOD=1 RSHG=0",
         {"Warning: The gate conductance reset to 1.0e3 mho.", "Warning: rshg should be positive for rgateMod = 1."}},
        {"negative source perimeter", "M1 D G 0 0 NB L=1U W=10U PS=-1U\n", "",
         {"Warning: Source Perimeter is specified as negative, it is set to zero."}},
        {"perimeter smaller than the fingers' widths", "M1 D G 0 0 NB L=1U W=10U NF=2 PS=1U\n", "PERMOD=1",
         {"Warning: Pseff is negative, it is set to zero."}},
        {"stress velocity factor above one", "M1 D G 0 0 NB L=1U W=10U SA=1U SB=1U\n", "KVSAT=2",
         {"Warning: KVSAT = 2 is too big; 1.0 is used."}},
        {"well proximity without distances", one, "WPEMOD=1",
         {"Warning: No WPE as none of SCA, SCB, SCC, SC is given and/or SC not positive."}},
        {"oxide thicknesses that do not add up", one, "TOXE=3E-9 TOXP=2E-9 DTOX=0.5E-9",
         {"Warning: toxe, toxp and dtox all given and toxe != toxp + dtox; dtox ignored."}},
        {"forward limiting current not positive, which the drain side copies", one, "IJTHSFWD=0",
         {"Ijthsfwd reset to 0.", "Ijthdfwd reset to 0."}},
    };
    for (const auto& card : cards) {
        SCOPED_TRACE(card.what);
        EXPECT_EQ(RunCard(card.devices, card.model), 0) << Report();
        const std::string report = Report();
        for (const char* warning : card.warnings)
            ExpectOnce(report, warning);
        EXPECT_EQ(report.find("Fatal:"), std::string::npos) << report;
        EXPECT_NE(Output().find("Waveform Values"), std::string::npos) << Output();
    }
    // The messages are in the order of the checks.
    EXPECT_EQ(RunCard(one, "NOFF=0.05 VOFFCV=-1 MOIN=30"), 0) << Report();
    const std::string report = Report();
    EXPECT_LT(report.find("Noff = 0.05"), report.find("Voffcv = -1"));
    EXPECT_LT(report.find("Voffcv = -1"), report.find("Moin = 30"));
}

// Every model selector outside its set takes its default, the instance's selectors outside theirs take
// the model's (after its own reset), and all of it comes in one message for the instance, in the
// order of the checks.
TEST_F(Bsim4Batch, SelectorsOutOfTheirSetsAreResetInOneMessageInOrder)
{
    EXPECT_EQ(RunCard("M1 D G 0 0 NB L=1U W=10U RBODYMOD=4 RGATEMOD=7 TRNQSMOD=2 ACNQSMOD=3\n",
                      "MOBMOD=4 DIOMOD=3 CAPMOD=3 RDSMOD=2 RBODYMOD=3 RGATEMOD=4 PERMOD=2 FNOIMOD=2 TNOIMOD=3 "
                      "TRNQSMOD=2 ACNQSMOD=2 MTRLMOD=2 MTRLCOMPATMOD=2 IGCMOD=3 IGBMOD=2 TEMPMOD=4 WPEMOD=2"),
              0)
        << Report();
    const std::string report = Report();
    size_t last = report.find("Warning(s) detected for M1 in model NB");
    ASSERT_NE(last, std::string::npos) << report;
    for (const char* warning : {"Warning: mobMod has been set to its default value: 0.",
                                "Warning: dioMod has been set to its default value: 1.",
                                "Warning: capMod has been set to its default value: 2.",
                                "Warning: rdsMod has been set to its default value: 0.",
                                "Warning: rbodyMod has been set to its default value: 0.",
                                "Warning: rgateMod has been set to its default value: 0.",
                                "Warning: perMod has been set to its default value: 1.",
                                "Warning: fnoiMod has been set to its default value: 1.",
                                "Warning: tnoiMod has been set to its default value: 0.",
                                "Warning: trnqsMod has been set to its default value: 0.",
                                "Warning: acnqsMod has been set to its default value: 0.",
                                "Warning: mtrlMod has been set to its default value: 0.",
                                "Warning: mtrlCompatMod has been set to its default value: 0.",
                                "Warning: igcMod has been set to its default value: 0.",
                                "Warning: igbMod has been set to its default value: 0.",
                                "Warning: tempMod has been set to its default value: 0.",
                                "Warning: wpemod has been set to its default value: 0.",
                                "Warning: rbodyMod has been set to its global value 0.",
                                "Warning: rgateMod has been set to its global value 0.",
                                "Warning: trnqsMod has been set to its global value 0.",
                                "Warning: acnqsMod has been set to its global value 0."}) {
        SCOPED_TRACE(warning);
        ExpectOnce(report, warning);
        const size_t at = report.find(warning);
        EXPECT_GT(at, last) << report;
        last = at;
    }
    EXPECT_EQ(report.find("Warning(s) detected", report.find("Warning(s) detected") + 1), std::string::npos)
        << "more than one message\n"
        << report;
}

// With PARAMCHK=0 the warnings of the parameter check (and their resets) are left out, and the
// thermal noise coefficients are checked only for the noise models that use them.
TEST_F(Bsim4Batch, ParameterCheckOffAndUnusedNoiseCoefficientsWarnOfNothing)
{
    const struct {
        const char* what;
        const char* model;
        const char* unsaid;
    } quiet[] = {
        {"PARAMCHK=0 keeps a negative overlap capacitance", "PARAMCHK=0 CGDO=-1E-10", "cgdo"},
        {"PARAMCHK=0 keeps A2 above one", "PARAMCHK=0 A2=2", "A2 ="},
        {"TNOIMOD=0 leaves TNOIA unchecked", "TNOIMOD=0 TNOIA=-1", "tnoia"},
        {"TNOIMOD=1 leaves TNOIC and RNOIC unchecked", "TNOIMOD=1 TNOIC=-1 RNOIC=-1", "noic"},
    };
    for (const auto& card : quiet) {
        SCOPED_TRACE(card.what);
        EXPECT_EQ(RunCard("M1 D G 0 0 NB L=1U W=10U\n", card.model), 0) << Report();
        EXPECT_EQ(Report().find(card.unsaid), std::string::npos) << Report();
        EXPECT_EQ(Report().find("Warning:"), std::string::npos) << Report();
    }
}

// Our circuits of data/bsim4/public_cards over the public model cards of the shared test data folder
// (ONDRIX_SHARED_TESTDATA/bsim4: the benchmark cards N1 and P1 of the material form, modelcard.nmos and
// modelcard.pmos, and the QA cards NQA and PQA, qa_nmos.lib and qa_pmos.lib), which never come into
// the tree; their references are ngspice-39's numbers for those circuits over those cards
// (make_refs.py public_cards/NAME). Skipped, saying which folder is absent, where it is absent.
class Bsim4PublicCards : public ProgramBatchTest {
protected:
    Bsim4PublicCards() : ProgramBatchTest("bsim4/public_cards") {}

    void SetUp() override
    {
        if (!std::filesystem::is_directory(cards_))
            GTEST_SKIP() << "the shared test data folder is absent: " << cards_.string();
        for (const auto& card : std::filesystem::directory_iterator(cards_))
            std::filesystem::copy_file(card.path(), dir / card.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
    }

    std::vector<ValueTable> Run(const std::string& name, const std::string& analysis, const std::string& extension)
    {
        EXPECT_EQ(RunFixture(name + ".cir", analysis), 0) << Report() << Text("stderr.txt");
        return ParseTables(Text(name + "." + extension));
    }

    static std::vector<std::vector<double>> Reference(const std::string& name)
    {
        return referencedata::Reference("bsim4/public_cards", name + ".ref");
    }

private:
    const std::filesystem::path cards_ = std::filesystem::path(ONDRIX_SHARED_TESTDATA) / "bsim4";
};

TEST_F(Bsim4PublicCards, DcCurrentsFollowTheReferenceSimulator)
{
    ExpectDcFollows(Run("qa_dc", "/D", "DNO"), Reference("qa_dc"), 12);
    ExpectDcFollows(Run("n1_dc", "/D", "DNO"), Reference("n1_dc"), 9);
}

TEST_F(Bsim4PublicCards, CapacitancesFollowTheReferenceSimulator)
{
    ExpectOnePointFollows(Run("qa_cv", "/A", "ANO"), Reference("qa_cv"));
}

TEST_F(Bsim4PublicCards, NoiseFollowsTheReferenceSimulator)
{
    ExpectNoiseFollows(Run("qa_noise", "/A", "ANO"), Reference("qa_noise"));
}

// The benchmark cards give no CF: the gate capacitance takes the oxide formula's (ngspice's copies of
// the cards state it, see data/bsim4/README.md).
TEST_F(Bsim4PublicCards, GainStagesFollowTheReferenceSimulator)
{
    const std::vector<ValueTable> tables = Run("n1_stage", "/A", "ANO");
    ASSERT_EQ(tables.size(), 1u);
    ExpectAcFollows(tables[0], Reference("n1_stage"), 2);
}

}  // namespace

namespace {

// The analog node count of the report line of a run of the circuit named.
int ReportedNodes(const std::string& report, const std::string& circuit)
{
    const size_t line = report.find("\n" + circuit + " ");
    if (line == std::string::npos)
        return -1;
    const size_t analysis = report.find("/A", line);
    return analysis == std::string::npos ? -1 : std::atoi(report.c_str() + analysis + 2);
}

}  // namespace

// TNOIMOD 1 puts its noise on drain and source nodes of its own, made when the analysis computes
// noise: the same stage has them in a noise run (made when the netlist is read again once the run
// knows that it prints noise) and not in a plain AC run. TNOIMOD 0 and 2 keep their noise on the
// device's nodes: no node more in a noise run.
TEST_F(Bsim4Batch, TheNoiseModelsNodesAreMadeWhenTheAnalysisComputesNoise)
{
    const struct {
        const char* model;
        int more;
    } cases[] = {{"TNOIMOD=1", 2}, {"TNOIMOD=0", 0}, {"TNOIMOD=2", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        const std::string stage = std::string("noise model stage\nVD D 0 1\nVG G 0 DC 0.8 AC 1\nRD D OUT 2K\n"
                                              "M1 OUT G 0 0 NB L=0.1U W=1U\n.MODEL NB NMOS LEVEL=14 ") +
                                  c.model + "\n.AC DEC 2 1K 1MEG\n";
        ASSERT_EQ(RunText("plain.cir", stage + ".PRINT AC VM(OUT)\n.END\n", "/A"), 0) << Report();
        const int plain = ReportedNodes(Report(), "plain.cir");
        ASSERT_EQ(RunText("noisy.cir", stage + ".NOISE V(OUT) VG\n.PRINT NOISE ONOISE\n.END\n", "/A"), 0)
            << Report();
        const int noisy = ReportedNodes(Report(), "noisy.cir");
        EXPECT_GT(plain, 0) << Report();
        EXPECT_EQ(noisy, plain + c.more) << Report();
    }
}
