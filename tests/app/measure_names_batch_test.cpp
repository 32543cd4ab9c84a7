// .MEASURE names and the curves a measure is taken over, run by the built program:
//  - a NAME is the word up to the next blank, so it may hold dots (t.half, with or without the
//    analysis word before it); later measures and printed rows read such a name whole, not as the
//    time T followed by ".HALF";
//  - a DC sweep over two variables makes one curve per value of the second variable, and every
//    measure is taken on each curve by itself: a WHEN that one curve never reaches is "Error" for
//    that curve (with its message) while the curve that reaches it has its crossing.
#include "ac_run_fixture.h"
#include "measure_sections.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

class MeasureNamesBatch : public testdoubles::AcRunFixture {};

using measuresections::MeasureSections;

double Number(const std::map<std::string, std::string>& section, const std::string& name)
{
    const auto found = section.find(name);
    return found == section.end() ? -1e300 : std::stod(found->second);
}

TEST_F(MeasureNamesBatch, ANameWithDotsIsOneNameForTheMeasuresAndRowsThatReadIt)
{
    // V(1) ramps from 0 to 1 V over 1 ms: it reaches 0.5 V at 0.5 ms.
    const std::string text = "dotted names\nV1 1 0 PULSE(0 1 0 1m 1m 1 2)\nR1 1 0 1K\n.TRAN 0.1m 1m\n"
                             ".MEASURE TRAN t.half WHEN V(1)=0.5\n"
                             ".MEASURE top.v MAX V(1)\n"
                             ".MEASURE TRAN twice PARAM t.half*2\n"
                             ".MEASURE TRAN v.at FIND V(1) AT=t.half\n"
                             ".PRINT TRAN V(1) t.half*4\n.END\n";
    ASSERT_EQ(RunWith(text, "/T"), kExitOk) << Report();
    const auto sections = MeasureSections(Text("circuit.TNO"));
    ASSERT_EQ(sections.size(), 1u) << Text("circuit.TNO");
    EXPECT_NEAR(Number(sections[0], "T.HALF"), 0.5e-3, 1e-12) << Text("circuit.TNO");
    EXPECT_NEAR(Number(sections[0], "TOP.V"), 1.0, 1e-9);
    EXPECT_NEAR(Number(sections[0], "TWICE"), 1e-3, 1e-12);
    EXPECT_NEAR(Number(sections[0], "V.AT"), 0.5, 1e-9);
    const valuetable::ValueTable table = TableOf("TNO");
    const std::vector<double> row = table.Values("T.HALF*4");
    ASSERT_FALSE(row.empty()) << Text("circuit.TNO");
    for (double value : row)
        EXPECT_NEAR(value, 2e-3, 1e-12);
}

TEST_F(MeasureNamesBatch, ANestedDcSweepIsMeasuredCurveByCurve)
{
    // I(VS) = -(VS / 1k) - 10 mA · VG: the curve VG = 0 runs from 0 to -5 mA, VG = 1 from -10 mA to
    // -15 mA, VG = 2 from -20 mA to -25 mA.
    const std::string text = "nested\nVS D 0 0\nVG G 0 0\nR1 D 0 1K\nG1 D 0 G 0 10m\n"
                             ".DC VS 0 5 0.5 VG 0 2 1\n"
                             ".MEASURE DC reach WHEN I(VS)=-10.5m\n"
                             ".MEASURE DC lowest MIN I(VS)\n"
                             ".PRINT DC I(VS)\n.END\n";
    EXPECT_EQ(RunWith(text, "/D"), kExitErrors) << Report();
    const auto sections = MeasureSections(Text("circuit.DNO"));
    ASSERT_EQ(sections.size(), 3u) << Text("circuit.DNO");
    EXPECT_EQ(sections[0].at("REACH"), "Error");
    EXPECT_NEAR(Number(sections[1], "REACH"), 0.5, 1e-9);
    EXPECT_EQ(sections[2].at("REACH"), "Error");
    for (int curve = 0; curve < 3; ++curve)
        EXPECT_NEAR(Number(sections[static_cast<size_t>(curve)], "LOWEST"), -5e-3 - 10e-3 * curve, 1e-9) << curve;
    // The message, once for each curve that does not reach the value.
    const std::string report = Report();
    const size_t first = report.find("Error Could not find a value.");
    ASSERT_NE(first, std::string::npos) << report;
    const size_t second = report.find("Error Could not find a value.", first + 1);
    ASSERT_NE(second, std::string::npos) << report;
    EXPECT_EQ(report.find("Error Could not find a value.", second + 1), std::string::npos) << report;
}

} // namespace
