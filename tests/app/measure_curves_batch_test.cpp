// Performance functions in the texts of .MEASURE statements that a transient computes once its
// branch is complete (PARAM, FROM, TO ...), run by the built program. Their curves are bound after
// the rows are made: a printed row, or an expression no row prints, which becomes a hidden row of
// the run (also when nothing prints at all). Checked against the plain measure of the same curve
// and against hand values, within 1e-9 relative; each case of a stepped run against its own.
// Failures: a curve that does not compile, a function that finds nothing on its curve, and the
// AC and DC runs, which do not compute such measures (each with its message and exit code 2).
#include "ac_run_fixture.h"
#include "exit_codes.h"
#include "measure_sections.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

using measuresections::MeasureSections;

// A trapezoid in ms: 0 until 1, 5 V at 3, 5 V until 6, 0 at 8 and after; the divider halves it.
const char* const kPulse = "Pulse\nV1 IN 0 PWL(0 0 1m 0 3m 5 6m 5 8m 0 10m 0)\nR1 IN OUT 1k\nR2 OUT 0 1k\n"
                           ".TRAN 0.1m 10m\n";

const char* const kMeasures =
    ".MEASURE TRAN vmax MAX V(OUT)\n"
    ".MEASURE TRAN pkout PARAM='PEAK_Y(V(OUT),1,1)'\n"
    ".MEASURE TRAN pkin PARAM='PEAK_Y(V(IN),1,1)'\n"
    ".MEASURE TRAN drop PARAM='PEAK_Y(V(IN)-V(OUT),1,1)'\n"
    ".MEASURE TRAN rise PARAM='RISE_TIME(2*V(OUT),1,1,1,4)'\n"
    ".MEASURE TRAN twice PARAM='vmax+PEAK_Y(V(OUT),1,1)'\n"
    ".MEASURE TRAN top AVG V(OUT) FROM='PEAK_X(V(IN),1,1)' TO=6m\n";

class MeasureCurvesBatch : public testdoubles::AcRunFixture {
protected:
    std::vector<std::map<std::string, std::string>> Sections() { return MeasureSections(Text(circuit + ".TNO")); }
    static double Number(const std::map<std::string, std::string>& section, const std::string& name)
    {
        const auto it = section.find(name);
        EXPECT_NE(it, section.end()) << name;
        return it == section.end() ? NAN : std::stod(it->second);
    }
};

void ExpectRelative(double value, double expected, const std::string& what)
{
    EXPECT_NEAR(value, expected, 1e-9 * std::fabs(expected)) << what;
}

TEST_F(MeasureCurvesBatch, AMeasureReadsAPrintedRowOrAHiddenRowOfItsCurve)
{
    // The same measures whether their curves print, only some of them do, or nothing prints.
    const char* const printed[] = {".PRINT TRAN V(IN) V(OUT)\n", ".PRINT TRAN V(OUT) V(IN)\n",
                                   ".PRINT TRAN V(IN)\n", ".PRINT TRAN PEAK_Y(V(OUT),1,1)\n", ""};
    for (const char* print : printed) {
        SCOPED_TRACE(print);
        ASSERT_EQ(RunWith(std::string(kPulse) + print + kMeasures + ".END\n", "/T"), kExitOk) << Report();
        const auto sections = Sections();
        ASSERT_EQ(sections.size(), 1u) << Text(circuit + ".TNO");
        const auto& section = sections.front();
        // The function over the curve is the plain measure of it.
        EXPECT_EQ(section.at("PKOUT"), section.at("VMAX"));
        ExpectRelative(Number(section, "VMAX"), 2.5, "VMAX");
        ExpectRelative(Number(section, "PKOUT"), 2.5, "PKOUT");
        ExpectRelative(Number(section, "PKIN"), 5.0, "PKIN");
        ExpectRelative(Number(section, "DROP"), 2.5, "DROP");
        // 2 V(OUT) = V(IN) rises from 1 V to 4 V in 1.2 ms (1.4 to 2.6 ms).
        ExpectRelative(Number(section, "RISE"), 1.2e-3, "RISE");
        ExpectRelative(Number(section, "TWICE"), 5.0, "TWICE");
        // From the first peak of V(IN) (3 ms) to 6 ms V(OUT) stays 2.5 V.
        ExpectRelative(Number(section, "TOP"), 2.5, "TOP");
    }
}

TEST_F(MeasureCurvesBatch, EverySteppedCaseMeasuresItsOwnCurve)
{
    // R2 of 1k and 3k: V(OUT) peaks at 5 V * R2 / (1k + R2).
    for (const char* print : {".PRINT TRAN V(OUT)\n", ".PRINT TRAN V(IN)\n", ""}) {
        SCOPED_TRACE(print);
        const std::string text = std::string(kPulse) + ".STEP R2 LIST 1k 3k\n" + print +
                                 ".MEASURE TRAN vmax MAX V(OUT)\n.MEASURE TRAN pkout PARAM='PEAK_Y(V(OUT),1,1)'\n"
                                 ".MEASURE TRAN drop PARAM='PEAK_Y(V(IN)-V(OUT),1,1)'\n.END\n";
        ASSERT_EQ(RunWith(text, "/T"), kExitOk) << Report();
        const auto sections = Sections();
        ASSERT_EQ(sections.size(), 2u) << Text(circuit + ".TNO");
        const double ohms[] = {1e3, 3e3};
        for (size_t c = 0; c < 2; ++c) {
            SCOPED_TRACE(c);
            const double peak = 5.0 * ohms[c] / (1e3 + ohms[c]);
            EXPECT_EQ(sections[c].at("PKOUT"), sections[c].at("VMAX"));
            ExpectRelative(Number(sections[c], "PKOUT"), peak, "PKOUT");
            ExpectRelative(Number(sections[c], "DROP"), 5.0 - peak, "DROP");
        }
    }
}

TEST_F(MeasureCurvesBatch, FailuresStopTheRunWithTheirMessageAndLine)
{
    struct Failure {
        const char* measure;
        const char* option;
        const char* message;
    };
    const std::string lowPass = "Low-pass\nV1 IN 0 AC 1\nR1 IN OUT 1k\nR2 OUT 0 1k\n.AC DEC 10 1 1MEG\n";
    const std::string divider = "Divider\nV1 IN 0 DC 0\nR1 IN OUT 1k\nR2 OUT 0 1k\n.DC V1 0 2 1\n";
    const Failure failures[] = {
        // A curve no row prints that does not compile.
        {".MEASURE TRAN bad PARAM='PEAK_Y(V(NOPE),1,1)'", "/T", "Error Can't find label 'NOPE' in V(...)"},
        // A fifth peak the curve does not have.
        {".MEASURE TRAN bad PARAM='PEAK_Y(V(OUT),1,5)'", "/T", "Error BAD: Not found"},
        // AC and DC runs compute their measures before their curves are stored.
        {".MEASURE AC bad PARAM='PEAK_Y(VM(OUT),1,1)'", "/A", "Error This function is not available yet."},
        {".MEASURE DC bad PARAM='PEAK_Y(V(OUT),1,1)'", "/D", "Error This function is not available yet."},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.measure);
        const std::string head = f.option == std::string("/T") ? kPulse : f.option == std::string("/A") ? lowPass : divider;
        // The statement is the circuit's sixth line.
        const std::string text = head + f.measure + "\n.END\n";
        EXPECT_EQ(RunWith(text, f.option), kExitErrors) << Report();
        const std::string report = Report();
        EXPECT_NE(report.find(f.message), std::string::npos) << report;
        EXPECT_NE(report.find("Line:\t6"), std::string::npos) << report;
    }
}

} // namespace
