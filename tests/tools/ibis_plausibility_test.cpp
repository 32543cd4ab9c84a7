// The IBIS checker's V-I table arithmetic and its plausibility checks after reading:
//  - the arithmetic on tables built here: direction, values between and beyond the points, a
//    one-point table, the sum over the union of voltages (close voltages merge, a falling table is
//    given back in its order, a corner missing in both tables stays missing), the reference
//    voltages of a corner;
//  - the load-line point against a hand calculation;
//  - the checks on small files: package and pin parasitics, C_comp, ramp times, missing pull-up
//    and pull-down tables, clamp currents, open-drain currents, waveform endpoints at 2 %, 5 % and
//    15 % of the swing, Vmeas against the tables, a submodel's ramp.
#include "../common/temp_dir.h"

#include "tools/ibis_check_run.h"
#include "tools/ibis_curve.h"
#include "tools/ibis_log.h"
#include "tools/ibis_model.h"
#include "tools/ibis_plausibility.h"
#include "tools/ibis_root.h"
#include "tools/ibis_values.h"
#include "tools/ibis_vi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Point {
    double v;
    double typ;
    double min = NAN;  // NaN: NA
    double max = NAN;
};

IbisValue Cell(double value)
{
    return std::isnan(value) ? IbisValue{0.0, kIbisValueNA} : IbisValue{value, kIbisValueNumber};
}

struct CrvFree {
    void operator()(CRV* table) const { CRV_Free(table); }
};
using OwnedTable = std::unique_ptr<CRV, CrvFree>;

OwnedTable MakeTable(const std::vector<Point>& points)
{
    OwnedTable table(new CRV);
    RNGP* last = nullptr;
    for (const Point& p : points) {
        RNGP* row = new RNGP;
        row->first = Cell(p.v);
        row->typ = Cell(p.typ);
        row->min = Cell(p.min);
        row->max = Cell(p.max);
        row->previous = last;
        (last ? last->next : table->rows) = row;
        last = row;
    }
    return table;
}

std::vector<double> Voltages(const CRV* table)
{
    std::vector<double> voltages;
    for (const RNGP* row = table->rows; row; row = row->next)
        voltages.push_back(row->first.value);
    return voltages;
}

double ValueAt(const CRV* table, double v, int corner = kCornerTyp)
{
    double value = NAN;
    EXPECT_EQ(VI_ValueAt(table, corner, v, &value), 1) << v;
    return value;
}

TEST(IbisTables, DirectionAndValuesBetweenAndBeyondThePoints)
{
    const OwnedTable falling = MakeTable({{5, 1}, {0, 0}, {-5, -1}});
    EXPECT_EQ(VI_Direction(falling->rows), -1);
    const OwnedTable line = MakeTable({{0, 0}, {1, 1e-3}});
    EXPECT_EQ(VI_Direction(line->rows), 1);
    EXPECT_DOUBLE_EQ(ValueAt(line.get(), 2), 2e-3);
    EXPECT_DOUBLE_EQ(ValueAt(line.get(), -1), -1e-3);
    EXPECT_DOUBLE_EQ(ValueAt(line.get(), 0.25), 0.25e-3);
    EXPECT_DOUBLE_EQ(ValueAt(falling.get(), 2.5), 0.5);
    EXPECT_DOUBLE_EQ(ValueAt(falling.get(), -7.5), -1.5);
    // One usable row reads as a constant; a table whose voltages never change has no direction.
    const OwnedTable single = MakeTable({{1, 0.5}, {2, NAN}});
    EXPECT_DOUBLE_EQ(ValueAt(single.get(), -3), 0.5);
    EXPECT_DOUBLE_EQ(ValueAt(single.get(), 9), 0.5);
    const OwnedTable flat = MakeTable({{1, 0.5}, {1, 0.7}});
    double value = 0.0;
    EXPECT_EQ(VI_ValueAt(flat.get(), kCornerTyp, 1, &value), 0);
    EXPECT_EQ(VI_LacksTwoPoints(single->rows, kCornerTyp), 1);
    EXPECT_EQ(VI_LacksTwoPoints(line->rows, kCornerTyp), 0);
    EXPECT_EQ(VI_LacksTwoPoints(line->rows, kCornerMin), 1);
}

TEST(IbisTables, SumOverTheUnionOfVoltages)
{
    const OwnedTable a = MakeTable({{0, 0, 0}, {1, 1, 2}});
    const OwnedTable b = MakeTable({{1e-6, 10, NAN}, {2, 30, NAN}});
    const OwnedTable sum(VI_Sum(a.get(), b.get(), kCornersAll));
    ASSERT_TRUE(sum);
    EXPECT_EQ(Voltages(sum.get()), (std::vector<double>{0, 1, 2}));
    const RNGP* row = sum->rows;
    // At 0 V: a gives 0, b (extrapolated) 10 - 20e-6 / 2 * ... nearly 10.
    EXPECT_NEAR(row->typ.value, 10.0 - 20.0 / (2 - 1e-6) * 1e-6, 1e-12);
    EXPECT_NEAR(row->next->typ.value, 1 + 10 + 20.0 / (2 - 1e-6) * (1 - 1e-6), 1e-9);
    EXPECT_DOUBLE_EQ(row->next->next->typ.value, 2 + 30);
    // Only a holds the minimum: the sum holds a's values; neither holds the maximum.
    EXPECT_DOUBLE_EQ(row->next->min.value, 2);
    EXPECT_EQ(row->next->max.state, kIbisValueAbsent);

    // A falling table takes part in rising order and is given back as it was.
    const OwnedTable falling = MakeTable({{5, 1}, {0, 0}, {-5, -1}});
    const OwnedTable withZero(VI_Sum(falling.get(), VI_ZeroTable(), kCornerTyp));
    EXPECT_EQ(Voltages(withZero.get()), (std::vector<double>{-5, 0, 1, 5}));
    EXPECT_DOUBLE_EQ(withZero->rows->next->next->typ.value, 0.2);
    EXPECT_EQ(Voltages(falling.get()), (std::vector<double>{5, 0, -5}));
    EXPECT_EQ(falling->rows->next->next->previous, falling->rows->next);
    // Only the selected corners are filled.
    EXPECT_EQ(withZero->rows->min.state, kIbisValueAbsent);
    // Shift and negate move the voltages.
    VI_Negate(withZero->rows);
    VI_Shift(withZero->rows, 1.0);
    EXPECT_EQ(Voltages(withZero.get()), (std::vector<double>{6, 1, 0, -4}));
}

TEST(IbisTables, ReferenceVoltagesOfACorner)
{
    MODEL model;
    model.modelType = kTypeOutput;
    model.ranges[kRangeVoltage] = std::make_unique<RNG>(RNG{Cell(3.3), Cell(3.0), Cell(NAN)});
    model.ranges[kRangePullupReference] = std::make_unique<RNG>(RNG{Cell(5.0), Cell(NAN), Cell(NAN)});
    IbisReferences typ = VI_GetReferences(model, kCornerTyp);
    EXPECT_EQ(typ.pullup, 5.0);
    EXPECT_EQ(typ.powerClamp, 3.3);
    EXPECT_EQ(typ.gndClamp, 0.0);
    EXPECT_EQ(typ.pulldown, 0.0);
    EXPECT_EQ(VI_GetReferences(model, kCornerMin).powerClamp, 3.0);
    // The maximum is NA: the typical value stands.
    EXPECT_EQ(VI_GetReferences(model, kCornerMax).powerClamp, 3.3);
    model.modelType = kTypeOutputEcl;
    EXPECT_EQ(VI_GetReferences(model, kCornerTyp).pulldown, 3.3);
    EXPECT_STREQ(CornerName(kCornerMax), "MAX");
    EXPECT_STREQ(CornerName(3), "UNK");
}

TEST(IbisTables, LoadLinePoint)
{
    // A 50 ohm pull-down (as absolute pin voltages) against 50 ohms to 3.3 V: 1.65 V, 33 mA.
    const OwnedTable pulldown = MakeTable({{-3.3, -0.066}, {0, 0}, {3.3, 0.066}, {6.6, 0.132}});
    double v = 0.0;
    double i = 0.0;
    ASSERT_EQ(SEM_LoadLinePoint(pulldown.get(), kCornerTyp, 3.3, 50, &v, &i), 1);
    EXPECT_NEAR(v, 1.65, 1e-12);
    EXPECT_NEAR(i, 0.033, 1e-12);
    // A load to 10 V crosses beyond the last point: the last segment extends.
    ASSERT_EQ(SEM_LoadLinePoint(pulldown.get(), kCornerTyp, 10, 50, &v, &i), 1);
    EXPECT_NEAR(v, 5.0, 1e-12);
    // No load (R above 1e32 stands for none) meets the curve where its current is 0.
    ASSERT_EQ(SEM_LoadLinePoint(pulldown.get(), kCornerTyp, 0, 1e32, &v, &i), 1);
    EXPECT_NEAR(v, 0.0, 1e-12);
    // Fewer than two usable rows, or falling voltages: no point.
    EXPECT_EQ(SEM_LoadLinePoint(pulldown.get(), kCornerMin, 3.3, 50, &v, &i), 0);
    const OwnedTable falling = MakeTable({{1, 0}, {0, 1}});
    EXPECT_EQ(SEM_LoadLinePoint(falling.get(), kCornerTyp, 3.3, 50, &v, &i), 0);
}

// ---- The checks on files ----

class IbisPlausibility : public ::testing::Test {
protected:
    void TearDown() override { IBIS_FreeCurrent(); }

    // The findings of the check of a 3.2 file of one component whose pin 1 has the model
    // (line 4 is the first of the body; the component follows the body).
    std::string Findings(const std::string& body, const std::string& pinColumns = "",
                         const std::string& package = "R_pkg 1m NA NA\nL_pkg 1n NA NA\nC_pkg 1p NA NA\n")
    {
        IBIS_FreeCurrent();
        LOG_SetWarningsOff(0);
        const std::string text = "[IBIS Ver] 3.2\n[File Name] part.ibs\n[File Rev] 1\n" + body +
                                 "[Component] C\n[Manufacturer] M\n[Package]\n" + package +
                                 "[Pin] signal_name model_name" + (pinColumns.empty() ? "" : " R_pin L_pin C_pin") +
                                 "\n1 S M1" + pinColumns + "\n[End]\n";
        WriteBytes(dir / "part.ibs", text);
        IBIS_RunCheck(dir / "part.ibs", dir / "report.txt");
        const std::string report = ReadBytes(dir / "report.txt");
        const std::string findings = report.substr(std::string(kIbisCheckBanner).size() + 1);
        const size_t summary = findings.rfind("Errors  : ");
        return findings.substr(0, summary == 0 ? 0 : summary - 1);
    }

    TempDir dir;
};

// A 50 ohm push-pull output of 3.3 V (3.0 V and 3.6 V at the corners) up to its ramp.
const std::string kModel = "[Model] M1\nModel_type Output\nC_comp 2p NA NA\n[Voltage Range] 3.3 3.0 3.6\n"
                           "[Pulldown]\n-3.3 -66m -66m -66m\n0 0 0 0\n3.3 66m 66m 66m\n6.6 132m 132m 132m\n"
                           "[Pullup]\n-3.3 66m 66m 66m\n0 0 0 0\n3.3 -66m -66m -66m\n6.6 -132m -132m -132m\n";
const std::string kRamp = "[Ramp]\ndV/dt_r 1.32/0.5n NA NA\ndV/dt_f 1.32/0.5n NA NA\nR_load = 50\n";

std::string RisingInto50(const std::string& highTyp)
{
    return "[Rising Waveform]\nR_fixture = 50\nV_fixture = 0\n0 0 0 0\n1n " + highTyp + " 1.5 1.8\n";
}

TEST_F(IbisPlausibility, ConsistentModelHasNoFindings)
{
    EXPECT_EQ(Findings(kModel + kRamp + RisingInto50("1.65") +
                       "[Falling Waveform]\nR_fixture = 50\nV_fixture = 3.3\nV_fixture_min = 3.0\n"
                       "V_fixture_max = 3.6\n0 3.3 3.0 3.6\n1n 1.65 1.5 1.8\n",
                       " 0.2 2n 0.5p"),
              "");
}

TEST_F(IbisPlausibility, WaveformEndpointsAgainstTheTables)
{
    // The tables end at 1.65 V into 50 ohms to ground; the swing is the waveform's own.
    EXPECT_EQ(Findings(kModel + kRamp + RisingInto50("1.67")), "");
    EXPECT_EQ(Findings(kModel + kRamp + RisingInto50("1.57")),
              "WARNING - Model M1: The [Rising Waveform] \n      with [R_fixture]=50 Ohms and [V_fixture]=0V\n"
              "      has TYP column DC endpoints of  0.00V and  1.57v, but\n      an equivalent load applied to the "
              "model's I-V tables yields\n      different voltages (-0.00V and  1.65V),\n      a difference of  "
              "0.00% and  4.85%, respectively.\n");
    const std::string error = Findings(kModel + kRamp + RisingInto50("1.45"));
    EXPECT_EQ(error.rfind("ERROR - Model M1: The [Rising Waveform] \n", 0), 0u) << error;
    EXPECT_NE(error.find("a difference of  0.00% and 12.12%, respectively.\n"), std::string::npos) << error;
    // The error fails the file.
    EXPECT_NE(ReadBytes(dir / "report.txt").find("\nFile Failed\n"), std::string::npos);
    // The corner's own fixture voltage: V_fixture_max names the MAX corner.
    const std::string max = Findings(kModel + kRamp + "[Falling Waveform]\nR_fixture = 50\nV_fixture = 3.3\n"
                                                      "V_fixture_max = 3.6\n0 3.3 3.15 3.6\n1n 1.65 1.65 1.5\n");
    EXPECT_NE(max.find("[V_fixture_max]=3.6V\n      has MAX column DC endpoints of  1.50V and  3.60v"),
              std::string::npos)
        << max;
    EXPECT_EQ(max.find("TYP column"), std::string::npos) << max;
}

TEST_F(IbisPlausibility, VmeasMustLieBetweenTheStates)
{
    // Into 50 ohms to 0 V the states give 0 V and 1.65 V.
    const std::string load = "Rref = 50\nVref = 0\n";
    const auto model = [&](const std::string& vmeas) {
        std::string text = kModel;
        text.replace(text.find("C_comp"), 0, "Vmeas = " + vmeas + "\n" + load);
        return text + kRamp;
    };
    EXPECT_EQ(Findings(model("1.0")), "");
    EXPECT_EQ(Findings(model("1.7")),
              "WARNING - Model 'M1': TYP VI curves cannot drive through Vmeas=1.7V\n          given load Rref=50 Ohms "
              "to Vref=0V\n"
              "WARNING - Model 'M1': MIN VI curves cannot drive through Vmeas=1.7V\n          given load Rref=50 Ohms "
              "to Vref=0V\n"
              "");
    // A pull-down that is NA at the minimum corner gives no low-state finding there.
    std::string naMin = model("-0.1");
    naMin.replace(naMin.find("[Pulldown]\n"), std::string("[Pulldown]\n-3.3 -66m -66m -66m\n0 0 0 0\n3.3 66m 66m "
                                                          "66m\n6.6 132m 132m 132m\n").size(),
                  "[Pulldown]\n-3.3 -66m NA -66m\n0 0 NA 0\n3.3 66m NA 66m\n6.6 132m NA 132m\n");
    const std::string low = Findings(naMin);
    EXPECT_NE(low.find("TYP VI curves cannot drive through Vmeas=-0.1V"), std::string::npos) << low;
    EXPECT_EQ(low.find("MIN VI curves"), std::string::npos) << low;
}

TEST_F(IbisPlausibility, ValueRangesAndMissingTables)
{
    struct Case {
        std::string body;
        std::string pinColumns;
        std::string package;
        std::string findings;
    };
    const std::string package = "L_pkg 1n NA NA\nC_pkg 1p NA NA\n";
    const Case cases[] = {
        {kModel + kRamp, "", "R_pkg 0.2 0.1 0.3\n" + package, ""},
        {kModel + kRamp, "", "R_pkg 0.2 0.3 0.1\n" + package, "WARNING - CMPT 'C': Rpkg Max value < Min value\n"},
        {kModel + kRamp, "", "R_pkg 60 NA NA\n" + package,
         "WARNING - CMPT 'C': Rpkg TYP value 60 Ohms not within expected range (0 Ohms, 50 Ohms)\n"},
        {kModel + kRamp, "", "R_pkg 1m NA NA\nL_pkg 1n NA 2u\nC_pkg 1p -1p NA\n",
         "WARNING -\n    CMPT 'C': Lpkg MAX value 2000nH not within expected range (0nH, 1000nH)\n"
         "WARNING - CMPT 'C': Cpkg MIN value -1pF not within expected range (0pF, 1000pF)\n"},
        {kModel + kRamp, " 51 2u 2n", "R_pkg 1m NA NA\n" + package,
         "WARNING - CMPT 'C', Pin '1': Pin Resistance 51 Ohms greater than 50 Ohms\n"
         "WARNING - CMPT 'C', Pin '1': Pin Inductance 2000nH greater than 1000nH\n"
         "WARNING - CMPT 'C', Pin '1': Pin Capacitance 2000pF greater than 1000pF\n"},
        {[] {
             std::string text = kModel + kRamp;
             text.replace(text.find("C_comp 2p"), 9, "C_comp 2n");
             return text;
         }(),
         "", "R_pkg 1m NA NA\n" + package,
         "WARNING -\n    Model 'M1': C_comp TYP value 2000pF out of expected range (0pF, 1000pF)  \n"},
        {kModel + "[Ramp]\ndV/dt_r 1.32/2ms NA NA\ndV/dt_f 1.32/0.5n 1/3m NA\n", "", "R_pkg 1m NA NA\n" + package,
         "WARNING - Model 'M1': TYP Rising Ramptime 2.000e+06nsec unusually large ( > 1.000e+06nsec )\n"
         "WARNING - Model 'M1': MIN Falling Ramptime 3.000e+06nsec unusually large ( > 1.000e+06nsec )\n"},
        {"[Model] M1\nModel_type Output\nC_comp 2p NA NA\n[Voltage Range] 3.3 NA NA\n" + kRamp, "",
         "R_pkg 1m NA NA\n" + package,
         "WARNING - [Model] M1 has no description of the buffer's high state\n         DC drive characteristics (no "
         "[Pullup] table).  This warning\n         can be silenced by using an open drain Model_type or by\n"
         "         adding a [Pullup] table.\n"
         "WARNING - [Model] M1 has no description of the buffer's low state DC\n         drive characteristics (no "
         "[Pulldown] table).  This warning\n         can be silenced by using an open source Model_type or by\n"
         "         adding a [Pulldown] table.\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Findings(c.body, c.pinColumns, c.package), c.findings) << c.body << c.package;
}

TEST_F(IbisPlausibility, ClampAndOpenDrainCurrents)
{
    const std::string start = "[Model] M1\nModel_type Open_drain\nC_comp 2p NA NA\n[Voltage Range] 3.3 NA NA\n"
                              "[Pulldown]\n0 0 NA NA\n3.3 66m NA NA\n";
    const std::string clamp = "[GND Clamp]\n-3.3 -30 NA -3\n-1.5 -12 NA -1\n0 0 NA 0\n";
    EXPECT_EQ(Findings(start + clamp + kRamp),
              "WARNING - Model 'M1': Extreme currents present in TYP GND_Clamp VI Curve (-12A @ -1.5V)\n");
    EXPECT_EQ(Findings(start + "[Pullup]\n0 0 NA 0\n3.3 0 NA 1u\n" + kRamp),
              "WARNING -\n    Model 'M1': Currents <> 0.0mA in 'Pullup' for Open_drain/Open_sink device\n");
    EXPECT_EQ(Findings(start + "[Pullup]\n0 0 NA 0\n3.3 0 NA 0\n" + kRamp), "");
    // An open-drain model needs its pull-down table.
    EXPECT_EQ(Findings("[Model] M1\nModel_type Open_drain\nC_comp 2p NA NA\n[Voltage Range] 3.3 NA NA\n"
                       "[GND Clamp]\n-1 -1m NA NA\n0 0 NA NA\n" + kRamp),
              "WARNING - [Model] M1 has no description of the buffer's low state DC\n         drive characteristics "
              "(no [Pulldown] table).  This warning\n         can be silenced by changing the Model_type or by "
              "adding a\n         [Pulldown] table.\n");
}

TEST_F(IbisPlausibility, SubmodelRamps)
{
    const std::string body = kModel + kRamp + "[Add Submodel]\nS1 All\n" +
                             "[Submodel] S1\nSubmodel_type Bus_hold\n[Submodel Spec]\nV_trigger_r 1.5 NA NA\n"
                             "V_trigger_f 1.0 NA NA\n[Pullup]\n0 0 NA NA\n3.3 -1m NA NA\n"
                             "[Ramp]\ndV/dt_r 1/5m NA NA\ndV/dt_f 1/1n NA NA\n";
    const std::string findings = Findings(body);
    EXPECT_NE(findings.find("WARNING - Sub Model 'S1': TYP Rising Ramptime 5.000e+06nsec unusually large ( > "
                            "1.000e+06nsec )\n"),
              std::string::npos)
        << findings;
}

}  // namespace
