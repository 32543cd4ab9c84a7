// Performance functions in the texts of .MEASURE statements that a run computes once its case is
// complete (PARAM, FROM, TO ...), run by the built program. Their curves are bound after the rows
// are made: a printed row, or an expression no row prints, which becomes a hidden row of the run
// (also when nothing prints at all). Checked against the plain measure of the same curve, the row
// of the same function and hand values, within 1e-9 relative, in transient, AC and DC runs; each
// case of a stepped run against its own. A text sampled at every point (MAX 'PEAK_Y(...)*V(IN)') is
// computed at every stored point once the case's curves are. Failures: a curve that does not compile, a function that
// finds nothing on its curve, a value a text sampled at every point reads beside a function that the
// stored curves do not give (each with its message, the statement's line and exit code 2).
#include "ac_run_fixture.h"
#include "exit_codes.h"
#include "measure_sections.h"
#include "reference_data.h"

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

TEST_F(MeasureCurvesBatch, AcMeasuresReadTheCurvesOfEveryCase)
{
    // R1 of 1k and 2k with 1 uF: the corner 1 / (2 pi R C), where DB(V(OUT)) is -10 log10(2).
    const std::string head = "Low-pass\nV1 IN 0 AC 1\nR1 IN OUT 1k\nC1 OUT 0 1u\n.STEP R1 LIST 1k 2k\n"
                             ".AC DEC 100 1 100K\n.OPTIONS NUMDGT=12\n";
    const std::string measures = ".MEASURE AC vmax MAX VM(OUT)\n.MEASURE AC pk PARAM='PEAK_Y(VM(OUT),1,1)'\n"
                                 ".MEASURE AC corner PARAM='X_LEVEL(VDB(OUT),1,1,-3.01029995663981)'\n"
                                 ".MEASURE AC hidden PARAM='X_LEVEL(DB(V(IN))-DB(V(OUT)),1,1,3.01029995663981)'\n";
    for (const char* print : {".PRINT AC X_LEVEL(VDB(OUT),1,1,-3.01029995663981) VDB(OUT)\n", ""}) {
        SCOPED_TRACE(print);
        ASSERT_EQ(RunWith(head + print + measures + ".END\n", "/A"), kExitOk) << Report();
        const auto sections = MeasureSections(Text(circuit + ".ANO"));
        ASSERT_EQ(sections.size(), 2u) << Text(circuit + ".ANO");
        const double ohms[] = {1e3, 2e3};
        for (size_t c = 0; c < 2; ++c) {
            SCOPED_TRACE(c);
            const double corner = 1.0 / (2.0 * 3.14159265358979323846 * ohms[c] * 1e-6);
            EXPECT_EQ(sections[c].at("PK"), sections[c].at("VMAX"));
            EXPECT_EQ(sections[c].at("HIDDEN"), sections[c].at("CORNER"));
            // Cubic in log f over 100 points a decade.
            EXPECT_NEAR(Number(sections[c], "CORNER"), corner, 1e-6 * corner);
        }
        if (*print) {
            // The printed row of the same function (twelve digits) holds the measure's value.
            const std::vector<valuetable::ValueTable> tables = valuetable::ParseTables(Text(circuit + ".ANO"));
            ASSERT_EQ(tables.size(), 2u);
            for (size_t c = 0; c < 2; ++c)
                ExpectRelative(tables[c].rows.front()[1], Number(sections[c], "CORNER"), "row");
        }
    }
}

TEST_F(MeasureCurvesBatch, DcMeasuresReadTheCurvesOfEveryCase)
{
    // R2 of 1k and 3k: V(OUT) = V1 R2 / (1k + R2) reaches 0.5 V at V1 = 0.5 (1k + R2) / R2; the
    // drop V1 - V(OUT) peaks at the sweep's end, 2 V * 1k / (1k + R2).
    const std::string head = "Divider\nV1 IN 0 DC 0\nR1 IN OUT 1k\nR2 OUT 0 1k\n.STEP R2 LIST 1k 3k\n"
                             ".DC V1 0 2 0.1\n";
    const std::string measures = ".MEASURE DC level PARAM='X_LEVEL(V(OUT),1,1,0.5)'\n.MEASURE DC w WHEN V(OUT)=0.5\n"
                                 ".MEASURE DC drop PARAM='PEAK_Y(V(IN)-V(OUT),1,1)'\n.MEASURE DC mx MAX V(IN)-V(OUT)\n";
    for (const char* print : {".PRINT DC V(OUT) X_LEVEL(V(OUT),1,1,0.5)\n", ".PRINT DC V(IN)\n", ""}) {
        SCOPED_TRACE(print);
        ASSERT_EQ(RunWith(head + print + measures + ".END\n", "/D"), kExitOk) << Report();
        const auto sections = MeasureSections(Text(circuit + ".DNO"));
        ASSERT_EQ(sections.size(), 2u) << Text(circuit + ".DNO");
        const double ohms[] = {1e3, 3e3};
        for (size_t c = 0; c < 2; ++c) {
            SCOPED_TRACE(c);
            ExpectRelative(Number(sections[c], "LEVEL"), 0.5 * (1e3 + ohms[c]) / ohms[c], "LEVEL");
            ExpectRelative(Number(sections[c], "LEVEL"), Number(sections[c], "W"), "LEVEL against WHEN");
            ExpectRelative(Number(sections[c], "DROP"), 2.0 * 1e3 / (1e3 + ohms[c]), "DROP");
            EXPECT_EQ(sections[c].at("DROP"), sections[c].at("MX"));
        }
    }
}

// A text sampled at every point that calls a performance function: the function's value is the
// one over the case's complete curve, so the text is computed once the curves are stored, at every
// stored point, its values at each point read from the stored curves. Each measure against the same
// computation by two plain measures.
TEST_F(MeasureCurvesBatch, ATextSampledAtEveryPointReadsTheWholeCurvesOfItsFunctions)
{
    const char* const measures =
        ".MEASURE TRAN pk PARAM='PEAK_Y(V(OUT),1,1)'\n"
        ".MEASURE TRAN inmax MAX V(IN)\n"
        ".MEASURE TRAN inavg AVG V(IN)\n"
        ".MEASURE TRAN outinteg INTEG V(OUT)\n"
        ".MEASURE TRAN half WHEN V(OUT)=1.25 RISE=1\n"
        ".MEASURE TRAN at2 FIND V(IN) AT=2m\n"
        ".MEASURE TRAN m MAX 'PEAK_Y(V(OUT),1,1)*V(IN)'\n"
        ".MEASURE TRAN a AVG 'V(IN)*PEAK_Y(V(OUT),1,1)'\n"
        ".MEASURE TRAN i INTEG 'V(OUT)/PEAK_Y(V(OUT),1,1)'\n"
        ".MEASURE TRAN w WHEN V(OUT)='PEAK_Y(V(OUT),1,1)/2' RISE=1\n"
        ".MEASURE TRAN f FIND 'V(IN)-PEAK_Y(V(OUT),1,1)' AT=2m\n"
        ".MEASURE TRAN tr TRIG 'V(IN)/PEAK_Y(V(IN),1,1)' VAL=0.5 RISE=1 TARG V(IN) VAL=4 RISE=1\n"
        ".MEASURE TRAN only MAX PEAK_Y(V(OUT),1,1)\n"
        // An imported curve is looked up again at every stored point.
        ".MEASURE TRAN imported MAX IMPORT(data.txt,V(OUT))\n"
        ".MEASURE TRAN ip MAX 'IMPORT(data.txt,V(OUT))*PEAK_Y(V(OUT),1,1)'\n";
    WriteBytes(dir / "data.txt", referencedata::DataText("import", "data.txt"));
    // Whether the curves print, some of them do, or nothing prints (hidden rows hold them).
    for (const char* print : {".PRINT TRAN V(IN) V(OUT)\n", ".PRINT TRAN V(OUT)\n", ""}) {
        SCOPED_TRACE(print);
        ASSERT_EQ(RunWith(std::string(kPulse) + print + measures + ".END\n", "/T"), kExitOk) << Report();
        const auto sections = Sections();
        ASSERT_EQ(sections.size(), 1u) << Text(circuit + ".TNO");
        const auto& section = sections.front();
        const double pk = Number(section, "PK");
        ExpectRelative(pk, 2.5, "PK");
        ExpectRelative(Number(section, "M"), pk * Number(section, "INMAX"), "M");
        ExpectRelative(Number(section, "M"), 12.5, "M by hand");
        ExpectRelative(Number(section, "A"), pk * Number(section, "INAVG"), "A");
        ExpectRelative(Number(section, "I"), Number(section, "OUTINTEG") / pk, "I");
        ExpectRelative(Number(section, "W"), Number(section, "HALF"), "W");
        // V(IN) is 2.5 V at 2 ms: FIND gives 0 there; the difference of the plain measures.
        EXPECT_NEAR(Number(section, "F"), Number(section, "AT2") - pk, 1e-9 * pk);
        // From 2.5 V (2 ms) to 4 V (2.6 ms) of V(IN).
        ExpectRelative(Number(section, "TR"), 0.6e-3, "TR");
        ExpectRelative(Number(section, "ONLY"), pk, "ONLY");
        ExpectRelative(Number(section, "IP"), pk * Number(section, "IMPORTED"), "IP");
    }
}

TEST_F(MeasureCurvesBatch, ATextSampledAtEveryPointInSteppedAcAndDcRuns)
{
    // Every stepped case against its own plain measures.
    {
        const std::string text = std::string(kPulse) + ".STEP R2 LIST 1k 3k\n.PRINT TRAN V(IN)\n" +
                                 ".MEASURE TRAN pk PARAM='PEAK_Y(V(OUT),1,1)'\n.MEASURE TRAN inmax MAX V(IN)\n"
                                 ".MEASURE TRAN m MAX 'V(IN)*PEAK_Y(V(OUT),1,1)'\n.END\n";
        ASSERT_EQ(RunWith(text, "/T"), kExitOk) << Report();
        const auto sections = Sections();
        ASSERT_EQ(sections.size(), 2u) << Text(circuit + ".TNO");
        const double ohms[] = {1e3, 3e3};
        for (size_t c = 0; c < 2; ++c) {
            SCOPED_TRACE(c);
            const double peak = 5.0 * ohms[c] / (1e3 + ohms[c]);
            ExpectRelative(Number(sections[c], "PK"), peak, "PK");
            ExpectRelative(Number(sections[c], "M"), Number(sections[c], "PK") * Number(sections[c], "INMAX"), "M");
        }
    }
    // AC: the corner frequency 1 / (2 pi R C) times the largest gain.
    {
        const std::string text = "Low-pass\nV1 IN 0 AC 1\nR1 IN OUT 1k\nC1 OUT 0 1u\n.STEP R1 LIST 1k 2k\n"
                                 ".AC DEC 100 1 100K\n.OPTIONS NUMDGT=12\n"
                                 ".MEASURE AC corner PARAM='X_LEVEL(VDB(OUT),1,1,-3.01029995663981)'\n"
                                 ".MEASURE AC gain MAX VM(OUT)\n.MEASURE AC g10 FIND VM(OUT) AT=10\n"
                                 ".MEASURE AC m MAX 'MAG(V(OUT))*X_LEVEL(VDB(OUT),1,1,-3.01029995663981)'\n"
                                 ".MEASURE AC product PARAM='X_LEVEL(VDB(OUT),1,1,-3.01029995663981)*"
                                 "PEAK_Y(VM(OUT),1,1)'\n"
                                 ".MEASURE AC f FIND 'MAG(V(OUT))/X_LEVEL(VDB(OUT),1,1,-3.01029995663981)' AT=10\n"
                                 ".END\n";
        ASSERT_EQ(RunWith(text, "/A"), kExitOk) << Report();
        const auto sections = MeasureSections(Text(circuit + ".ANO"));
        ASSERT_EQ(sections.size(), 2u) << Text(circuit + ".ANO");
        const double ohms[] = {1e3, 2e3};
        for (size_t c = 0; c < 2; ++c) {
            SCOPED_TRACE(c);
            const double corner = Number(sections[c], "CORNER");
            EXPECT_NEAR(corner, 1.0 / (2.0 * 3.14159265358979323846 * ohms[c] * 1e-6), 1e-6 * corner);
            // The one text that computes both functions at the case's end gives the same number.
            EXPECT_EQ(sections[c].at("M"), sections[c].at("PRODUCT"));
            // Against the product of the printed plain measures: 1e-9 and the rounding of their
            // ten printed digits.
            EXPECT_NEAR(Number(sections[c], "M"), corner * Number(sections[c], "GAIN"), 2e-9 * corner);
            const double quotient = Number(sections[c], "G10") / corner;
            EXPECT_NEAR(Number(sections[c], "F"), quotient, 2e-9 * quotient);
        }
    }
    // DC: V(OUT) = V1 R2 / (1k + R2) reaches 0.5 V at V1 = 0.5 (1k + R2) / R2.
    {
        const std::string text = "Divider\nV1 IN 0 DC 0\nR1 IN OUT 1k\nR2 OUT 0 1k\n.STEP R2 LIST 1k 3k\n"
                                 ".DC V1 0 2 0.1\n.PRINT DC V(IN)\n"
                                 ".MEASURE DC level PARAM='X_LEVEL(V(OUT),1,1,0.5)'\n.MEASURE DC mx MAX V(OUT)\n"
                                 ".MEASURE DC m MAX 'V(OUT)*X_LEVEL(V(OUT),1,1,0.5)'\n.END\n";
        ASSERT_EQ(RunWith(text, "/D"), kExitOk) << Report();
        const auto sections = MeasureSections(Text(circuit + ".DNO"));
        ASSERT_EQ(sections.size(), 2u) << Text(circuit + ".DNO");
        const double ohms[] = {1e3, 3e3};
        for (size_t c = 0; c < 2; ++c) {
            SCOPED_TRACE(c);
            const double level = 0.5 * (1e3 + ohms[c]) / ohms[c];
            ExpectRelative(Number(sections[c], "LEVEL"), level, "LEVEL");
            ExpectRelative(Number(sections[c], "M"), level * Number(sections[c], "MX"), "M");
            ExpectRelative(Number(sections[c], "M"), level * 2.0 * ohms[c] / (1e3 + ohms[c]), "M by hand");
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
    const std::string lowPass = "Low-pass\nV1 IN 0 AC 1\nR1 IN OUT 1k\nC1 OUT 0 1u\n.AC DEC 10 1 1MEG\n";
    const std::string divider = "Divider\nV1 IN 0 DC 0\nR1 IN OUT 1k\nR2 OUT 0 1k\n.DC V1 0 2 1\n";
    const Failure failures[] = {
        // A curve no row prints that does not compile.
        {".MEASURE TRAN bad PARAM='PEAK_Y(V(NOPE),1,1)'", "/T", "Error Can't find label 'NOPE' in V(...)"},
        {".MEASURE AC bad PARAM='PEAK_Y(VM(NOPE),1,1)'", "/A", "Error Can't find label 'NOPE'"},
        // A fifth peak the curve does not have.
        {".MEASURE TRAN bad PARAM='PEAK_Y(V(OUT),1,5)'", "/T", "Error BAD: Not found"},
        {".MEASURE DC bad PARAM='X_LEVEL(V(OUT),1,1,7)'", "/D", "Error BAD: Not found"},
        // A text sampled at every point beside a performance function: a curve that does not
        // compile, a function that finds nothing, a value the stored curves do not give again.
        {".MEASURE TRAN bad MAX 'V(IN)*PEAK_Y(V(NOPE),1,1)'", "/T", "Error Can't find label 'NOPE' in V(...)"},
        {".MEASURE TRAN bad MAX 'V(IN)*PEAK_Y(V(OUT),1,5)'", "/T", "Error BAD: Not found"},
        {".MEASURE TRAN bad MAX 'RNDR*PEAK_Y(V(OUT),1,1)'", "/T",
         "Error The .Measure 'BAD' reads 'RNDR' at every point beside a performance function; only the run's "
         "curves, numbers, the time and arithmetic can stand beside one."},
        // Running functions and the energies: their value at a point is kept by no curve.
        {".MEASURE TRAN bad MAX 'AVG(V(IN))*PEAK_Y(V(OUT),1,1)'", "/T",
         "Error The .Measure 'BAD' reads 'AVG' at every point beside a performance function"},
        {".MEASURE TRAN bad MAX 'ED(R1)*PEAK_Y(V(OUT),1,1)'", "/T",
         "Error The .Measure 'BAD' reads 'ED' at every point beside a performance function"},
        // The spectra of such a text (the transforms of its branch's curves are no curve of it).
        {".MEASURE TRAN bad MAX 'HARM(V(IN))*PEAK_Y(V(OUT),1,1)'", "/T",
         "Error The .Measure 'BAD' reads 'HARM' at every point beside a performance function"},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.measure);
        const std::string option = f.option;
        const std::string head = option == "/T" ? kPulse : option == "/A" ? lowPass : divider;
        // The statement is the circuit's sixth line.
        const std::string text = head + f.measure + "\n.END\n";
        EXPECT_EQ(RunWith(text, f.option), kExitErrors) << Report();
        const std::string report = Report();
        EXPECT_NE(report.find(f.message), std::string::npos) << report;
        EXPECT_NE(report.find("Line:\t6"), std::string::npos) << report;
    }
}

} // namespace
