// .MEASURE texts as the user writes them in a SPICE text circuit, run by the built program:
//  - the node functions with a suffix (VM, VP, VDB, VR, VI and the current forms IM, IP, IDB, IR,
//    II) mean the same inside a quoted or braced expression as written bare;
//  - a branch reference (V(OUT)@1, V(OUT)@@2) keeps its '@' and case number together, in the text
//    the run reads and in the texts its messages show.
#include "ac_run_fixture.h"
#include "measure_sections.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <map>
#include <string>

namespace {

using measuresections::MeasureSections;

class MeasureTextBatch : public testdoubles::AcRunFixture {
protected:
    // The one section of the run's output with extension.
    std::map<std::string, std::string> Section(const std::string& extension)
    {
        const auto sections = MeasureSections(Text(circuit + "." + extension));
        EXPECT_EQ(sections.size(), 1u) << Text(circuit + "." + extension) << Report();
        return sections.empty() ? std::map<std::string, std::string>{} : sections.front();
    }
    static double Number(const std::map<std::string, std::string>& section, const std::string& name)
    {
        const auto it = section.find(name);
        EXPECT_NE(it, section.end()) << name;
        return it == section.end() ? NAN : std::stod(it->second);
    }
};

// The RC low-pass (1k, 1u) from 1 mHz: its gain at the lowest point is 1 - 2e-11, so the MAX of
// every magnitude form is 1 within 1e-9; the -3.0103 dB point (|H| = 1/sqrt 2) is the corner
// 1/(2 pi R C) = 159.155 Hz, interpolated on log f between points 20 per decade apart (the gain's
// curvature there leaves it within 0.05 %).
struct QuotedForm {
    const char* name;    // the measure's name
    const char* text;    // its function part
    double value;        // the hand value
    double tolerance;
};

TEST_F(MeasureTextBatch, SuffixedNodeFunctionsReadTheSameQuotedAsBare)
{
    const double fc = 1.0 / (2.0 * M_PI * 1e-3);
    // The phase in degrees and the real and imaginary parts at 1 kHz.
    const std::complex<double> h1k = 1.0 / std::complex<double>(1.0, 1e3 / fc);
    const double phase1k = std::arg(h1k) * 180.0 / M_PI;
    // The current through R1 is (V(IN) - V(OUT)) / 1k: 1 mA times |1 - H|.
    const QuotedForm forms[] = {
        {"m_bare", "MAX VM(OUT)", 1.0, 1e-9},
        {"m_quoted", "MAX 'VM(OUT)'", 1.0, 1e-9},
        {"m_braced", "MAX {VM(OUT)}", 1.0, 1e-9},
        {"m_inner", "MAX '2*VM(OUT)/VM(IN)'", 2.0, 2e-9},
        {"db_quoted", "MAX 'VDB(OUT)'", 0.0, 1e-9},
        {"f_quoted", "WHEN 'VM(OUT)'=0.70710678118654752", fc, 5e-4 * fc},
        {"f_db", "WHEN 'VDB(OUT)'='20*LOG10(0.70710678118654752)'", fc, 5e-4 * fc},
        {"p_quoted", "FIND 'VP(OUT)' AT=1k", phase1k, 1e-6},
        {"r_quoted", "FIND 'VR(OUT)' AT=1k", h1k.real(), 1e-9},
        {"i_quoted", "FIND 'VI(OUT)' AT=1k", h1k.imag(), 1e-9},
        {"im_quoted", "FIND 'IM(R1)' AT=1k", 1e-3 * std::abs(1.0 - h1k), 1e-12},
        {"ir_quoted", "FIND 'IR(R1)' AT=1k", 1e-3 * (1.0 - h1k).real(), 1e-12},
        {"ii_quoted", "FIND 'II(R1)' AT=1k", 1e-3 * (1.0 - h1k).imag(), 1e-12},
        {"ip_quoted", "FIND 'IP(R1)' AT=1k", std::arg(1.0 - h1k) * 180.0 / M_PI, 1e-6},
        {"idb_quoted", "FIND 'IDB(R1)' AT=1k", 20.0 * std::log10(1e-3 * std::abs(1.0 - h1k)), 1e-6},
        {"p_param", "PARAM='m_quoted+f_quoted'", 1.0 + fc, 5e-4 * fc},
    };
    std::string text = "RC low-pass from 1 mHz\nV1 IN 0 AC 1\nR1 IN OUT 1k\nC1 OUT 0 1u\n.AC DEC 20 1m 100k\n"
                       ".PRINT AC VM(OUT)\n";
    for (const QuotedForm& form : forms)
        text += std::string(".MEASURE AC ") + form.name + " " + form.text + "\n";
    text += ".END\n";
    ASSERT_EQ(RunWith(text, "/A"), kExitOk) << Report();
    const auto section = Section("ANO");
    for (const QuotedForm& form : forms) {
        std::string name = form.name;
        for (char& c : name)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_NEAR(Number(section, name), form.value, form.tolerance) << form.text;
    }
}

// The same forms in a measure block, whose statements are read with the arguments in place.
TEST_F(MeasureTextBatch, SuffixedNodeFunctionsReadTheSameQuotedInABlock)
{
    const std::string text =
        "RC low-pass from 1 mHz\nV1 IN 0 AC 1\nR1 IN OUT 1k\nC1 OUT 0 1u\n.AC DEC 20 1m 100k\n"
        ".PRINT AC VM(OUT)\n"
        ".BEGIN_MEASURE corner(level)\n.MEASURE AC corner WHEN 'VM(OUT)'=level\n.END_MEASURE\n"
        ".MEASURE AC fc PARAM 'corner(0.70710678118654752)'\n"
        ".END\n";
    ASSERT_EQ(RunWith(text, "/A"), kExitOk) << Report();
    const double fc = 1.0 / (2.0 * M_PI * 1e-3);
    EXPECT_NEAR(Number(Section("ANO"), "FC"), fc, 5e-4 * fc);
}

// A stepped RC step response (R1 = 1k, 2k): V(OUT)@1 in any case is case 1's curve, 1 - exp(-t/1ms),
// and @@1 counts over all cases. A measure's expression is one value token of the netlist's scanner,
// so a reference with '@' is written in quotes or braces. The measures of a case are computed when
// it ends: a reference to a later case fails loudly in the earlier one (no 0 in its place).
TEST_F(MeasureTextBatch, BranchReferencesKeepTheirCaseNumber)
{
    const std::string text =
        "Stepped RC\nV1 IN 0 PULSE(0 1 0 1N 1N 10M 20M)\nR1 IN OUT 1K\nC1 OUT 0 1U\n.STEP R1 LIST 1K 2K\n"
        ".TRAN 10U 5M\n.PRINT TRAN V(OUT)\n"
        ".MEASURE TRAN first FIND 'V(OUT)@1' AT=1m\n"
        ".MEASURE TRAN diff FIND {V(OUT)-V(OUT)@1} AT=1m\n"
        ".MEASURE TRAN top MAX 'V(OUT)@@1'\n"
        ".MEASURE TRAN second FIND {V(OUT)@2} AT=1m\n"
        ".END\n";
    ASSERT_EQ(RunWith(text, "/T"), kExitErrors) << Report();
    const auto sections = MeasureSections(Text("circuit.TNO"));
    ASSERT_EQ(sections.size(), 2u) << Text("circuit.TNO") << Report();
    const double case1 = 1.0 - std::exp(-1.0), case2 = 1.0 - std::exp(-0.5);
    for (size_t c = 0; c < sections.size(); ++c) {
        const double own = c == 0 ? case1 : case2;
        EXPECT_NEAR(Number(sections[c], "FIRST"), case1, 1e-5) << "case " << c + 1;
        EXPECT_NEAR(Number(sections[c], "DIFF"), own - case1, 1e-5) << "case " << c + 1;
        EXPECT_NEAR(Number(sections[c], "TOP"), 1.0 - std::exp(-5.0), 1e-5) << "case " << c + 1;
    }
    EXPECT_EQ(sections[0].at("SECOND"), "Error");
    EXPECT_NEAR(Number(sections[1], "SECOND"), case2, 1e-5);
    // The message shows the statement as it was written, its '@' and case number together.
    const std::string report = Report();
    EXPECT_NE(report.find("Error The .Measure 'SECOND' reads case 2, which runs after the case it measures."),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("Text:\t.MEASURE TRAN SECOND FIND {V(OUT)@2} AT=1M"), std::string::npos) << report;
    EXPECT_NE(report.find("Line:\t11"), std::string::npos) << report;
}

} // namespace
