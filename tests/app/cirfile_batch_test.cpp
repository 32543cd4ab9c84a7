// Schematic circuit files in batch runs of the built program ("ondrix @file"):
//  - an RC low-pass drawn as a schematic (data/cirfile/rc_filter.cir: a SPICE V source with a 1 ns
//    ramp to 1 V, R1 1k, C1 1u, ground through a wire; its Limits, WaveForm and Transient sections
//    give the range, the printed rows and the operating point) runs its transient and prints the
//    same table as the same circuit written as SPICE text: every value equal within 1e-9 relative;
//    both follow the closed form of a ramp into an RC stage within 5e-5 V (the time step's
//    integration error, TStep 10 us against RC = 1 ms);
//  - a grid text's relative .INCLUDE or .LIB is found beside the circuit file (RC = 2 ms from the
//    included .PARAM);
//  - statements on one line of a grid text, separated by the byte 254, are each read on its own
//    (RC from two .PARAM statements); a faulty one among them is refused by its own text;
//  - a schematic file that cannot be read stops its line with the message naming the file, the
//    section and the line, exit code 2, and the next line of the batch still runs;
//  - a file whose first line is not "[Main]" is read as SPICE text (and refused by it);
//  - a component whose definition is found nowhere is named in "Component(s) not found" and the
//    circuit is not run (exit code 2);
//  - the same RC filter with Limits sections of every run kind (data/cirfile/rc_limits.cir) runs its
//    DC sweep and its AC analysis from them: the tables equal those of the SPICE text within 1e-9
//    relative; the DC sweep follows V(OUT) = V1 with no current in R1 (the capacitor is open), the AC
//    magnitude 1/sqrt(1 + (f/fc)^2) with fc = 1/(2 pi R C) = 159.155 Hz within 2e-6 relative (the printed digits), and the
//    -3 dB corner found by interpolating the printed points lies within 1 % of fc;
//  - a common-emitter amplifier schematic (data/cirfile/amplifier.cir: an NPN of the shipped
//    component library biased by a 47k/10k divider, RC 4.7k, RE 1k, a 10 mV 1 kHz input through 10 uF) runs
//    its transient and its supply sweep as its SPICE text does (1e-9 relative); at 12 V the
//    collector sits near the hand calculation of the bias (VC = VCC - RC IC, IC from the divider's
//    Thevenin source with VBE 0.65 V and beta 100: 5.74 V, within 0.35 V for VBE and the Early
//    effect), its collector voltage follows ngspice-39's sweep (data/cirfile/amplifier_dc.ref, which
//    says how it was made) within 1e-3 relative, and the output swings with the gain
//    RC / (RE + re) = 4.6 within 15 %;
//  - the element lines of .SPICE blocks on the text page are parts joined to the drawn nets by name
//    (data/cirfile/rc_limits.cir with a block: the AC magnitude of the loaded filter by hand, 2e-6);
//    misplaced block lines stop the run with their messages;
//  - a schematic with a stepped quantity switched on runs a case per value (R1 1K and 2K: the RC
//    charging curve 1 - exp(-t/RC) of each within 1e-3 of the 1 V swing); switched off it runs once;
//    a stepped part that the schematic lacks is refused with its message, exit code 2, and the next
//    line of the batch still runs;
//  - parts joined only through a two-line bus (data/cirfile/bus_dividers.cir: two dividers whose
//    middle nodes reach their capacitors over the lines of two buses joined by a bus wire) print the
//    table of their SPICE text within 1e-9 and the hand values of the two RC charging curves, also
//    when the drawn net reaches its bus line only by a node-name text of the line's name; a bus
//    without line names, a label the expansion refuses and a bus value that is no number stop the
//    line with the section, line and reason, exit code 2.
#include "batch_tables.h"
#include "reference_data.h"
#include "shell_command.h"
#include "../common/temp_dir.h"
#include "../common/value_table.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cmath>
#include <complex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testdoubles::ExpectSameTables;
using testdoubles::OnlyTable;
using testdoubles::ReadText;
using testdoubles::RunBatchFile;
using testdoubles::SpanFrom;
using valuetable::ParseTables;
using valuetable::ValueTable;

std::string Fixture(const char* name)
{
    return std::string(ONDRIX_TEST_DATA) + "/cirfile/" + name;
}

void Replace(std::string& text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

// The RC filter (CR LF line ends) with one more grid text, "extra" being its keys after Text,
// and each further (from, to) replaced once.
std::string RcWithGridText(const std::string& text, const std::string& extra,
                           const std::vector<std::pair<std::string, std::string>>& edits = {})
{
    std::string rc = ReadBytes(Fixture("rc_filter.cir"));
    Replace(rc, "TXCnt=2", "TXCnt=3");
    Replace(rc, "[Grid Text]\r\nText=\"IN\"", "[Grid Text]\r\nText=\"" + text +
                                                   "\"\r\nPx=300,300\r\nGridSnap=True\r\n" + extra +
                                                   "\r\n[Grid Text]\r\nText=\"IN\"");
    for (const auto& [from, to] : edits)
        Replace(rc, from, to);
    return rc;
}

// The section of a third schematic page of the RC filter, switched off.
constexpr const char* kSwitchedOffPage =
    "[Page]\r\nIndex=2\r\nSection=0\r\nPrint=True\r\nEnable=False\r\nName=Off\r\n\r\n";

// The RC filter's V(OUT) at each of its 51 printed times against the expected curve, within
// 5e-5 V (the time step's integration error).
template <class Curve>
void ExpectOutput(const TempDir& dir, const char* file, Curve expected)
{
    const ValueTable table = OnlyTable(dir, file);
    const std::vector<double> times = table.Values("T");
    const std::vector<double> out = table.Values("V(OUT)");
    ASSERT_EQ(times.size(), 51u);
    for (size_t i = 0; i < times.size(); ++i)
        EXPECT_NEAR(out[i], expected(times[i]), 5e-5) << times[i];
}

constexpr const char* kSpiceText =
    "RC filter\n"
    "V1 IN 0 PULSE(0 1 0 1n 1n 10m 20m)\n"
    "R1 IN OUT 1K\n"
    "C1 OUT 0 1U\n"
    ".TRAN 100u 5m 0 10u\n"
    ".PRINT TRAN V(OUT) V(IN)\n"
    ".END\n";

// A unit ramp of rise tr into an RC stage: the capacitor voltage.
double RampResponse(double t, double tr, double tau)
{
    if (t <= 0.0)
        return 0.0;
    if (t <= tr)
        return (t - tau * (1.0 - std::exp(-t / tau))) / tr;
    const double atRise = (tr - tau * (1.0 - std::exp(-tr / tau))) / tr;
    return 1.0 - (1.0 - atRise) * std::exp(-(t - tr) / tau);
}

TEST(CircuitFileBatch, AnRcFilterSchematicRunsAsItsSpiceText)
{
    TempDir dir;
    WriteBytes(dir / "rc_filter.cir", ReadBytes(Fixture("rc_filter.cir")));
    WriteBytes(dir / "rc_text.cir", kSpiceText);
    WriteBytes(dir / "runs.bat", "rc_filter.cir /T\nrc_text.cir /T\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC") << ReadText(dir, "stderr.txt");

    const ValueTable schematic = OnlyTable(dir, "rc_filter.TNO");
    const ValueTable text = OnlyTable(dir, "rc_text.TNO");
    ASSERT_EQ(schematic.headers, (std::vector<std::string>{"T", "V(OUT)", "V(IN)"}));
    ASSERT_EQ(schematic.headers, text.headers);
    ASSERT_EQ(schematic.rows.size(), 51u);
    ASSERT_EQ(schematic.rows.size(), text.rows.size());
    for (size_t r = 0; r < schematic.rows.size(); ++r)
        for (size_t c = 0; c < schematic.headers.size(); ++c) {
            const double a = schematic.rows[r][c];
            const double b = text.rows[r][c];
            EXPECT_LE(std::fabs(a - b), 1e-9 * std::max(std::fabs(b), 1e-12)) << "row " << r << " " << schematic.headers[c];
        }

    // Against the closed form.
    const double tau = 1e3 * 1e-6;
    const double rise = 1e-9;
    const std::vector<double> times = schematic.Values("T");
    const std::vector<double> out = schematic.Values("V(OUT)");
    const std::vector<double> in = schematic.Values("V(IN)");
    double worst = 0.0;
    for (size_t i = 0; i < times.size(); ++i) {
        worst = std::max(worst, std::fabs(out[i] - RampResponse(times[i], rise, tau)));
        if (times[i] > rise) {
            EXPECT_NEAR(in[i], 1.0, 1e-9) << times[i];
        }
    }
    EXPECT_LT(worst, 5e-5);
    EXPECT_NEAR(out.back(), 1.0 - std::exp(-5.0), 5e-5);
}

// A grid text's .INCLUDE or .LIB with a relative name finds its file beside the circuit file,
// from any working folder: the included .PARAM gives R1 {RV} = 2K, so the filter charges with
// RC = 2 ms; the library is found and the circuit runs with its own 1K.
TEST(CircuitFileBatch, AGridTextFindsItsFilesBesideTheCircuit)
{
    const struct {
        const char* text;
        const char* file;
        const char* content;
        const char* resistance;
        double rc;
    } cases[] = {{".INCLUDE rv.inc", "rv.inc", ".PARAM RV=2K\n", "{RV}", 2e-3},
                 {".LIB parts.lib", "parts.lib", ".MODEL DX D(IS=1E-14)\n", "1K", 1e-3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TempDir dir;
        const std::string rc =
            RcWithGridText(c.text, "", {{"V=1K\r\n", std::string("V=") + c.resistance + "\r\n"}});
        std::filesystem::create_directory(dir / "circuits");
        WriteBytes(dir / "circuits/rc.cir", rc);
        WriteBytes(dir / ("circuits/" + std::string(c.file)), c.content);
        WriteBytes(dir / "runs.bat", "circuits/rc.cir /T\n");
        ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC") << ReadText(dir, "stderr.txt");
        ExpectOutput(dir, "circuits/rc.TNO", [&](double t) { return RampResponse(t, 1e-9, c.rc); });
    }
}

// Statements written on one line of a grid text, separated by the byte 254, are read each on its
// own: R1 {RA+RB} of two .PARAM statements charges the filter with RC = (RA + RB) * 1u, also with
// a blank after the separator and with a .MODEL between them; a faulty statement among them is
// refused by its own text, at the circuit's file, exit code 2.
TEST(CircuitFileBatch, StatementsOnOneLineOfAGridTextAreReadEachOnItsOwn)
{
    const std::string separator(1, '\xFE');
    const struct {
        std::string text;
        double rc;
        const char* message;   // in the batch report; null when the run succeeds
    } cases[] = {
        {".PARAM RA=1K" + separator + ".PARAM RB=1K", 2e-3, nullptr},
        {".PARAM RA=300" + separator + " .MODEL DX D(IS=1E-14)" + separator + " .PARAM RB=200",
         0.5e-3, nullptr},
        {".PARAM RA=1K" + separator + ".DEFINE 1X 3" + separator + ".PARAM RB=1K", 0.0,
         "Error Illegal identifier in .DEFINE statement.\n\tText:\t.DEFINE 1X 3\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TempDir dir;
        const std::string rc = RcWithGridText(c.text, "", {{"V=1K\r\n", "V={RA+RB}\r\n"}});
        WriteBytes(dir / "rc.cir", rc);
        WriteBytes(dir / "runs.bat", "rc.cir /T\n");
        const int exit = RunBatchFile(dir, "runs.bat");
        const std::string report = ReadText(dir, "runs.DOC") + ReadText(dir, "stderr.txt");
        if (c.message) {
            EXPECT_EQ(exit, kExitErrors) << report;
            const std::string place = "\tFile:\t" + (dir / "rc.cir");
            EXPECT_NE(report.find(std::string("rc.cir ") + c.message + place), std::string::npos)
                << report;
            continue;
        }
        ASSERT_EQ(exit, kExitOk) << report;
        ExpectOutput(dir, "rc.TNO", [&](double t) { return RampResponse(t, 1e-9, c.rc); });
    }
}

// .OPTIONS and .IC grid texts take part only on a schematic page in use. RSHUNT=1K on the drawn
// page puts 1k from OUT to ground, and the RC stage charges towards 0.5 V with 0.5 ms; .IC
// V(OUT)=0.5 starts the stage at 0.5 V, which decays with RC = 1 ms under the ramp's response. On
// a page that is switched off either is passed over: the stage charges from 0 towards 1 V with
// RC = 1 ms.
TEST(CircuitFileBatch, OptionsAndInitialConditionTextsTakePartOnlyOnAPageInUse)
{
    const struct {
        const char* text;
        int page;
        double final, tau, start;
    } cases[] = {{".OPTIONS RSHUNT=1K", 0, 0.5, 0.5e-3, 0.0},
                 {".OPTIONS RSHUNT=1K", 2, 1.0, 1e-3, 0.0},
                 {".IC V(OUT)=0.5", 0, 1.0, 1e-3, 0.5},
                 {".IC V(OUT)=0.5", 2, 1.0, 1e-3, 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " on page " + std::to_string(c.page));
        TempDir dir;
        const std::string page = "Page=" + std::to_string(c.page) + "\r\n";
        const std::string rc = RcWithGridText(
            c.text, page, {{"[Text Area]", std::string(kSwitchedOffPage) + "[Text Area]"}});
        WriteBytes(dir / "rc.cir", rc);
        WriteBytes(dir / "runs.bat", "rc.cir /T\n");
        const int exit = RunBatchFile(dir, "runs.bat");
        ASSERT_EQ(exit, kExitOk) << ReadText(dir, "runs.DOC") + ReadText(dir, "stderr.txt");
        ExpectOutput(dir, "rc.TNO", [&](double t) {
            return c.final * RampResponse(t, 1e-9, c.tau) + c.start * std::exp(-t / c.tau);
        });
    }
}

// A part drawn on a page that is switched off takes no part: R2 across C1 on such a page leaves the
// stage charging towards 1 V with RC = 1 ms (it stopped the run with "Expecting '<node>'.").
TEST(CircuitFileBatch, APartOnAPageSwitchedOffTakesNoPart)
{
    TempDir dir;
    std::string rc = ReadBytes(Fixture("rc_filter.cir"));
    Replace(rc, "NLCnt=7", "NLCnt=8");
    Replace(rc, "[Wire]\r\n",
            "[Comp]\r\nName=Resistor\r\nPx=128,80\r\nPage=2\r\n\r\n[Attr]\r\nON=16,-12,PART\r\n"
            "V=R2\r\nStyle=8192\r\n\r\n[Attr]\r\nON=16,10,RESISTANCE\r\nV=1K\r\nStyle=8192\r\n\r\n"
            "[Wire]\r\n");
    Replace(rc, "[Text Area]", std::string(kSwitchedOffPage) + "[Text Area]");
    WriteBytes(dir / "rc.cir", rc);
    WriteBytes(dir / "runs.bat", "rc.cir /T\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk)
        << ReadText(dir, "runs.DOC") + ReadText(dir, "stderr.txt");
    ExpectOutput(dir, "rc.TNO", [](double t) { return RampResponse(t, 1e-9, 1e-3); });
}

TEST(CircuitFileBatch, AFileThatCannotBeReadIsNamedAndTheBatchGoesOn)
{
    TempDir dir;
    const std::string rc = ReadBytes(Fixture("rc_filter.cir"));
    // Cut after the first component: the Main section counts seven objects.
    const size_t cut = rc.find("[Comp]", rc.find("[Comp]") + 1);
    ASSERT_NE(cut, std::string::npos);
    WriteBytes(dir / "cut.cir", rc.substr(0, cut));
    WriteBytes(dir / "rc_text.cir", kSpiceText);
    WriteBytes(dir / "runs.bat", "cut.cir /T\nrc_text.cir /T\n");
    EXPECT_EQ(RunBatchFile(dir, "runs.bat"), kExitErrors);
    const std::string report = ReadText(dir, "runs.DOC") + ReadText(dir, "stderr.txt");
    EXPECT_NE(report.find("Bad format in loading file '" + (dir / "cut.cir") + "'."), std::string::npos) << report;
    EXPECT_NE(report.find("\tSection [Main], line 9: the file ends after 1 of its 7 objects (NLCnt)."), std::string::npos)
        << report;
    // The next circuit still ran.
    EXPECT_EQ(OnlyTable(dir, "rc_text.TNO").rows.size(), 51u);
}

// A first line that is not "[Main]" makes the file no schematic circuit: it is read as SPICE text,
// which refuses the key lines, and the line ends with errors.
TEST(CircuitFileBatch, AWrongFirstHeaderIsReadAsSpiceText)
{
    TempDir dir;
    std::string rc = ReadBytes(Fixture("rc_filter.cir"));
    ASSERT_EQ(rc.rfind("[Main]", 0), 0u);
    rc.replace(0, 6, "[Mian]");
    WriteBytes(dir / "mian.cir", rc);
    WriteBytes(dir / "runs.bat", "mian.cir /T\n");
    EXPECT_EQ(RunBatchFile(dir, "runs.bat"), kExitErrors);
    const std::string report = ReadText(dir, "runs.DOC") + ReadText(dir, "stderr.txt");
    EXPECT_NE(report.find("mian.cir Error Missing nodes.\n\tPart:\tFILETYPE_CIR\n"), std::string::npos) << report;
    EXPECT_FALSE(std::filesystem::exists(dir / "mian.TNO"));
}

TEST(CircuitFileBatch, AMissingComponentIsNamed)
{
    TempDir dir;
    std::string rc = ReadBytes(Fixture("rc_filter.cir"));
    const size_t at = rc.find("Name=Capacitor");
    ASSERT_NE(at, std::string::npos);
    rc.replace(at, std::string("Name=Capacitor").size(), "Name=Flux Capacitor");
    WriteBytes(dir / "missing.cir", rc);
    WriteBytes(dir / "runs.bat", "missing.cir /T\n");
    EXPECT_EQ(RunBatchFile(dir, "runs.bat"), kExitErrors);
    const std::string report = ReadText(dir, "runs.DOC") + ReadText(dir, "stderr.txt");
    EXPECT_NE(report.find("missing.cir Error Component(s) not found.\n\t'Flux Capacitor'\n"), std::string::npos) << report;
    // The circuit without its capacitor is not run.
    EXPECT_EQ(report.find("missing.cir   /T"), std::string::npos) << report;
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.TNO"));
}

} // namespace

namespace {

constexpr const char* kRcText =
    "RC filter\n"
    "V1 IN 0 DC 0 AC 1 PULSE(0 1 0 1n 1n 10m 20m)\n"
    "R1 IN OUT 1K\n"
    "C1 OUT 0 1U\n"
    ".DC V1 0 1 0.1\n"
    ".AC DEC 10 1 1MEG\n"
    ".PRINT DC V(OUT) I(R1)\n"
    ".PRINT AC MAG(V(OUT)) PH(V(OUT))\n"
    ".END\n";

TEST(CircuitFileBatch, AnRcSchematicSweepsAndRunsItsAcFromItsOwnLimits)
{
    TempDir dir;
    WriteBytes(dir / "rc_limits.cir", ReadBytes(Fixture("rc_limits.cir")));
    WriteBytes(dir / "rc_text.cir", kRcText);
    WriteBytes(dir / "runs.bat", "rc_limits.cir /D\nrc_limits.cir /A\nrc_text.cir /D\nrc_text.cir /A\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC") << ReadText(dir, "stderr.txt");

    const ValueTable sweep = OnlyTable(dir, "rc_limits.DNO");
    ExpectSameTables(sweep, OnlyTable(dir, "rc_text.DNO"));
    ASSERT_EQ(sweep.rows.size(), 11u);
    const std::vector<double> input = sweep.Values(sweep.headers[0]);
    const std::vector<double> out = sweep.Values("V(OUT)");
    const std::vector<double> current = sweep.Values("I(R1)");
    for (size_t i = 0; i < input.size(); ++i) {
        EXPECT_NEAR(input[i], 0.1 * static_cast<double>(i), 1e-12);
        EXPECT_NEAR(out[i], input[i], 1e-9);
        EXPECT_NEAR(current[i], 0.0, 1e-12);
    }

    const ValueTable ac = OnlyTable(dir, "rc_limits.ANO");
    ExpectSameTables(ac, OnlyTable(dir, "rc_text.ANO"));
    const std::vector<double> f = ac.Values(ac.headers[0]);
    const std::vector<double> magnitude = ac.Values("MAG(V(OUT))");
    ASSERT_EQ(f.size(), 61u);
    EXPECT_NEAR(f.front(), 1.0, 1e-9);
    EXPECT_NEAR(f.back(), 1e6, 1e-3);
    const double corner = 1.0 / (2.0 * M_PI * 1e3 * 1e-6);
    double found = 0.0;
    for (size_t i = 0; i < f.size(); ++i) {
        const double expected = 1.0 / std::sqrt(1.0 + (f[i] / corner) * (f[i] / corner));
        EXPECT_NEAR(magnitude[i], expected, 2e-6 * expected) << f[i];   // seven printed digits
        const double half = 1.0 / std::sqrt(2.0);
        if (i > 0 && magnitude[i - 1] >= half && magnitude[i] < half) {
            const double t = (magnitude[i - 1] - half) / (magnitude[i - 1] - magnitude[i]);
            found = std::exp(std::log(f[i - 1]) + t * (std::log(f[i]) - std::log(f[i - 1])));
        }
    }
    EXPECT_NEAR(found, corner, 0.01 * corner);
}

constexpr const char* kAmplifierText =
    "Common emitter\n"
    "VCC VCC 0 12\n"
    "RC VCC C 4.7K\n"
    "RE E 0 1K\n"
    "R1 VCC B 47K\n"
    "R2 B 0 10K\n"
    "C1 IN B 10U\n"
    "V1 IN 0 SIN(0 10m 1K)\n"
    "Q1 C B E QAMP\n"
    ".MODEL QAMP NPN(IS=1E-14 BF=100 VAF=80 RB=100 CJE=2P CJC=1P TF=0.3N)\n"
    ".TRAN 50u 2m 0 5u\n"
    ".DC VCC 0 12 1\n"
    ".PRINT TRAN V(C) V(IN)\n"
    ".PRINT DC V(C) IC(Q1)\n"
    ".END\n";

TEST(CircuitFileBatch, ATransistorAmplifierSchematicRunsAsItsSpiceText)
{
    TempDir dir;
    WriteBytes(dir / "amplifier.cir", ReadBytes(Fixture("amplifier.cir")));
    WriteBytes(dir / "amp_text.cir", kAmplifierText);
    WriteBytes(dir / "runs.bat", "amplifier.cir /T\namplifier.cir /D\namp_text.cir /T\namp_text.cir /D\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC") << ReadText(dir, "stderr.txt");

    const ValueTable sweep = OnlyTable(dir, "amplifier.DNO");
    ExpectSameTables(sweep, OnlyTable(dir, "amp_text.DNO"));
    ASSERT_EQ(sweep.rows.size(), 13u);
    // Bias at 12 V by hand: Thevenin 12 * 10/57 V behind 47k || 10k.
    const double vth = 12.0 * 10.0 / 57.0;
    const double rth = 47e3 * 10e3 / 57e3;
    const double ie = (vth - 0.65) / (1e3 + rth / 101.0);
    const double vc = 12.0 - 4.7e3 * ie * 100.0 / 101.0;
    EXPECT_NEAR(sweep.Values("V(C)").back(), vc, 0.35);
    EXPECT_NEAR(sweep.Values("IC(Q1)").back(), ie * 100.0 / 101.0, 0.35 / 4.7e3);
    // No supply, no collector current.
    EXPECT_NEAR(sweep.Values("IC(Q1)").front(), 0.0, 1e-9);
    // Against ngspice-39 at every supply voltage, within both programs' relative tolerance 1e-3.
    const std::vector<std::vector<double>> reference = referencedata::Reference("cirfile", "amplifier_dc.ref");
    ASSERT_EQ(reference.size(), sweep.rows.size());
    const std::vector<double> supply = sweep.Values("VCC");
    const std::vector<double> collector = sweep.Values("V(C)");
    for (size_t i = 0; i < reference.size(); ++i) {
        ASSERT_EQ(reference[i].size(), 2u);
        EXPECT_NEAR(supply[i], reference[i][0], 1e-12);
        EXPECT_NEAR(collector[i], reference[i][1], 1e-3 * std::fabs(reference[i][1]) + 1e-6) << supply[i];
    }

    const ValueTable transient = OnlyTable(dir, "amplifier.TNO");
    ExpectSameTables(transient, OnlyTable(dir, "amp_text.TNO"));
    ASSERT_EQ(transient.rows.size(), 41u);
    // The swing of the second millisecond against the small-signal gain.
    const double re = 0.025852 / ie;
    const double gain = 4.7e3 / (1e3 + re);
    EXPECT_NEAR(SpanFrom(transient, "T", "V(C)", 1e-3 - 1e-12) / 0.02, gain, 0.15 * gain);
}

TEST(CircuitFileBatch, ASteppedSchematicRunsACasePerValue)
{
    TempDir dir;
    std::string rc = ReadBytes(Fixture("rc_filter.cir"));
    rc += "\r\n[Stepping]\r\nAnalysis=Transient\r\nIndex=1\r\nStatus=On\r\nParameter Type=Component\r\n"
          "Name=R1\r\nParam=Resistance\r\nFrom=1K\r\nTo=2K\r\nValue=1K\r\n";
    WriteBytes(dir / "stepped.cir", rc);
    WriteBytes(dir / "rc_text.cir", kSpiceText);
    WriteBytes(dir / "runs.bat", "stepped.cir /T\nrc_text.cir /T\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC") << ReadText(dir, "stderr.txt");
    const std::string output = ReadText(dir, "stepped.TNO");
    const std::vector<ValueTable> tables = ParseTables(output);
    ASSERT_EQ(tables.size(), 2u) << output;
    // The linear values, each in the look of the From and To texts.
    const size_t first = output.find("R1=1K");
    const size_t second = output.find("R1=2K");
    ASSERT_NE(first, std::string::npos) << output;
    ASSERT_NE(second, std::string::npos) << output;
    EXPECT_LT(first, second);
    for (size_t c = 0; c < tables.size(); ++c) {
        const double tau = (c + 1) * 1e3 * 1e-6;
        const std::vector<double> t = tables[c].Values("T");
        const std::vector<double> out = tables[c].Values("V(OUT)");
        ASSERT_EQ(t.size(), 51u);
        for (size_t i = 0; i < t.size(); ++i)
            EXPECT_NEAR(out[i], 1.0 - std::exp(-t[i] / tau), 1e-3) << "case " << c + 1 << " t=" << t[i];
    }
    EXPECT_EQ(OnlyTable(dir, "rc_text.TNO").rows.size(), 51u);

    // Switched off, the same quantity leaves one run.
    std::string off = rc;
    const size_t status = off.find("Status=On\r\n");
    ASSERT_NE(status, std::string::npos);
    off.erase(status, std::string("Status=On\r\n").size());
    WriteBytes(dir / "unstepped.cir", off);
    WriteBytes(dir / "more.bat", "unstepped.cir /T\n");
    EXPECT_EQ(RunBatchFile(dir, "more.bat"), kExitOk) << ReadText(dir, "more.DOC");
    EXPECT_EQ(OnlyTable(dir, "unstepped.TNO").rows.size(), 51u);

    // A part the schematic does not have.
    std::string missing = rc;
    missing.replace(missing.find("Name=R1\r\n"), 9, "Name=R9\r\n");
    WriteBytes(dir / "missing.cir", missing);
    WriteBytes(dir / "missing.bat", "missing.cir /T\nrc_text.cir /T\n");
    EXPECT_EQ(RunBatchFile(dir, "missing.bat"), kExitErrors);
    const std::string report = ReadText(dir, "missing.DOC") + ReadText(dir, "stderr.txt");
    EXPECT_NE(report.find("Can't find a component named 'R9'."), std::string::npos) << report;
    EXPECT_EQ(OnlyTable(dir, "rc_text.TNO").rows.size(), 51u);
}

// The transient window's "FixedTimeStep=True" runs every step at the maximum step (TStep 10u of the
// RC's limits over 5 ms: 500 solutions) and ends at the end time; a pulse source's breakpoints, which
// fixed steps do not land on, are passed (a periodic pulse too). The RC charge stays within 2e-4 of
// 1 - exp(-t/1ms) (the 1 ns rise falls inside the first 10 us step). The key was read past before,
// and a run with fixed steps never reached its end.
TEST(CircuitFileBatch, FixedTimeStepRunsAtTheMaximumStepToTheEnd)
{
    TempDir dir;
    const std::string rc = ReadBytes(Fixture("rc_limits.cir"));
    const std::string window = "[Transient]\r\nOperPoint=True";
    ASSERT_NE(rc.find(window), std::string::npos);
    const auto withWindow = [&](const std::string& keys, const char* pulse) {
        std::string text = rc;
        text.replace(text.find(window), window.size(), "[Transient]\r\nOperPoint=False\r\n" + keys);
        const std::string source = "PULSE(0 1 0 1n 1n 10m 20m)";
        EXPECT_NE(text.find(source), std::string::npos);
        text.replace(text.find(source), source.size(), pulse);
        return text;
    };
    WriteBytes(dir / "fixed.cir", withWindow("FixedTimeStep=True", "PULSE(0 1 0 1n 1n 10m 20m)"));
    WriteBytes(dir / "periodic.cir", withWindow("FixedTimeStep=True", "PULSE(0 1 0 1n 1n 0.5m 1m)"));
    WriteBytes(dir / "free.cir", withWindow("FixedTimeStep=False", "PULSE(0 1 0 1n 1n 10m 20m)"));
    WriteBytes(dir / "runs.bat", "fixed.cir /T\nperiodic.cir /T\nfree.cir /T\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC") << ReadText(dir, "stderr.txt");
    // The batch report's line of a circuit: name, switch, nodes, iterations, rejected, solutions ...
    const std::string report = ReadText(dir, "runs.DOC");
    const auto solutions = [&](const std::string& name) {
        const size_t at = report.find("\n" + name + " ");
        EXPECT_NE(at, std::string::npos) << report;
        std::istringstream line(report.substr(at + 1, report.find('\n', at + 1) - at - 1));
        std::string field;
        for (int i = 0; i < 6; ++i)
            line >> field;
        return std::atoi(field.c_str());
    };
    EXPECT_EQ(solutions("fixed.cir"), 500);
    EXPECT_EQ(solutions("periodic.cir"), 500);
    EXPECT_NE(solutions("free.cir"), 500);
    const std::string fixed = ReadText(dir, "fixed.TNO");
    EXPECT_NE(fixed.find("Fixed Time Step          On"), std::string::npos) << fixed;
    const ValueTable table = OnlyTable(dir, "fixed.TNO");
    const std::vector<double> t = table.Values("T");
    const std::vector<double> out = table.Values("V(OUT)");
    ASSERT_EQ(t.size(), 51u);
    EXPECT_NEAR(t.back(), 5e-3, 1e-12);
    for (size_t i = 0; i < t.size(); ++i)
        EXPECT_NEAR(out[i], 1.0 - std::exp(-t[i] / 1e-3), 2e-4) << t[i];
}

// Two stepped quantities, R1 over 1K and 2K and C1 over 1U and 2U: nested, they make the four pairs;
// with "Simultaneous=Yes" (written with the first quantity) they step together, two cases with
// tau = 1 ms and 4 ms (1 - exp(-t/tau) by hand).
TEST(CircuitFileBatch, SimultaneousSteppingStepsTheQuantitiesTogether)
{
    TempDir dir;
    const std::string rc = ReadBytes(Fixture("rc_filter.cir"));
    const auto stepped = [&](const char* simultaneous, const char* to = "2K") {
        return rc + "\r\n[Stepping]\r\nAnalysis=Transient\r\nIndex=1\r\n" + simultaneous +
               "Status=On\r\nParameter Type=Component\r\nName=R1\r\nParam=Resistance\r\nFrom=1K\r\nTo=" + to + "\r\n"
               "Value=1K\r\n\r\n[Stepping]\r\nAnalysis=Transient\r\nIndex=2\r\nStatus=On\r\nParameter "
               "Type=Component\r\nName=C1\r\nParam=Capacitance\r\nFrom=1U\r\nTo=2U\r\nValue=1U\r\n";
    };
    WriteBytes(dir / "together.cir", stepped("Simultaneous=Yes\r\n"));
    WriteBytes(dir / "nested.cir", stepped("Simultaneous=No\r\n"));
    WriteBytes(dir / "runs.bat", "together.cir /T\nnested.cir /T\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC") << ReadText(dir, "stderr.txt");
    const std::string together = ReadText(dir, "together.TNO");
    const std::vector<ValueTable> cases = ParseTables(together);
    ASSERT_EQ(cases.size(), 2u) << together;
    EXPECT_NE(together.find("Stepping is Simultaneous"), std::string::npos) << together;
    for (size_t c = 0; c < cases.size(); ++c) {
        const double tau = (c + 1) * 1e3 * (c + 1) * 1e-6;
        const std::vector<double> t = cases[c].Values("T");
        const std::vector<double> out = cases[c].Values("V(OUT)");
        ASSERT_EQ(t.size(), 51u);
        for (size_t i = 0; i < t.size(); ++i)
            EXPECT_NEAR(out[i], 1.0 - std::exp(-t[i] / tau), 1e-3) << "case " << c + 1 << " t=" << t[i];
    }
    EXPECT_EQ(ParseTables(ReadText(dir, "nested.TNO")).size(), 4u);

    // Together, the quantities must have as many values each: R1 over three values is refused.
    WriteBytes(dir / "uneven.cir", stepped("Simultaneous=Yes\r\n", "3K"));
    WriteBytes(dir / "uneven.bat", "uneven.cir /T\n");
    EXPECT_EQ(RunBatchFile(dir, "uneven.bat"), kExitErrors);
    const std::string report = ReadText(dir, "uneven.DOC") + ReadText(dir, "stderr.txt");
    EXPECT_NE(report.find("When using simultaneous stepping all cases must have the same number of steps.\n"
                          "\tR1 steps=3\n\tC1 steps=2"),
              std::string::npos)
        << report;
}

// The element lines of a .SPICE block on a text page are parts of the schematic: their node names
// join the drawn nets of the same names, a new name is a new node. The RC filter with a second 1u
// from OUT to ground in a block has its corner at 1/(2 pi 1k 2u) = 79.577 Hz; with 1k and 1u in
// series from OUT to ground through the new node MID, V(OUT) = (R + Zc) / (2R + Zc) at every
// frequency. The transient runs first: a second generation of the same run must not make the
// block's parts twice. Misplaced block lines stop the run at their line.
TEST(CircuitFileBatch, SpiceBlocksOnATextPageArePartsOfTheSchematic)
{
    const std::string rc = ReadBytes(Fixture("rc_limits.cir"));
    const std::string area = "[Text Area]\r\nSection=0\r\nPage=1\r\n";
    const auto withText = [&](const std::string& lines) {
        std::string text = rc;
        const size_t at = text.find(area);
        EXPECT_NE(at, std::string::npos);
        text.insert(at + area.size(), lines);
        return text;
    };
    const struct {
        const char* what;
        const char* lines;
        double r, c;   // the load from OUT to ground besides C1: r in series with c (r 0: c alone)
    } loads[] = {
        {"a capacitor on a drawn net", "Text=* extra load\r\nText=.SPICE\r\nText=C9 OUT 0 1U\r\nText=.ENDSPICE\r\n", 0.0,
         1e-6},
        {"a new node between two parts", "Text=.SPICE\r\nText=R9 OUT MID 1K\r\nText=C9 MID 0 1U\r\nText=.ENDSPICE\r\n",
         1e3, 1e-6},
    };
    for (const auto& load : loads) {
        SCOPED_TRACE(load.what);
        TempDir dir;
        WriteBytes(dir / "block.cir", withText(load.lines));
        WriteBytes(dir / "runs.bat", "block.cir /T /A\n");
        ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC");
        const ValueTable table = OnlyTable(dir, "block.ANO");
        const std::vector<double> f = table.Values("F");
        const std::vector<double> magnitude = table.Values("MAG(V(OUT))");
        ASSERT_EQ(f.size(), 61u);
        for (size_t i = 0; i < f.size(); ++i) {
            const std::complex<double> s(0.0, 2.0 * M_PI * f[i]);
            const std::complex<double> c1 = 1.0 / (s * 1e-6);
            const std::complex<double> extra = load.r + 1.0 / (s * load.c);
            const std::complex<double> shunt = c1 * extra / (c1 + extra);
            const double expected = std::abs(shunt / (1e3 + shunt));
            EXPECT_NEAR(magnitude[i], expected, 2e-6 * expected + 1e-9) << f[i];
        }
    }

    const struct {
        const char* what;
        const char* lines;
        const char* message;
    } failures[] = {
        {"an end without a block", "Text=C9 OUT 0 1U\r\nText=.ENDSPICE\r\n", ".EndSpice found with no matching .Spice."},
        {"a block without its end", "Text=.SPICE\r\nText=C9 OUT 0 1U\r\n",
         "There is no corresponding .EndSpice statement for the specified .Spice statement."},
        {"a block inside a block", "Text=.SPICE\r\nText=.SPICE\r\nText=.ENDSPICE\r\n",
         "A .Spice statement is not allowed to be nested within another .Spice statement."},
        // The measure statements meant for a block would be measured outside it without a word.
        {"a measure block's end without its block", "Text=.MEASURE TRAN top MAX V(OUT)\r\nText=.END_MEASURE\r\n",
         "The .END_MEASURE is missing the corresponding .BEGIN_MEASURE."},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.what);
        TempDir dir;
        WriteBytes(dir / "block.cir", withText(failure.lines));
        WriteBytes(dir / "runs.bat", "block.cir /A\n");
        EXPECT_EQ(RunBatchFile(dir, "runs.bat"), kExitErrors);
        const std::string report = ReadText(dir, "runs.DOC");
        EXPECT_NE(report.find(failure.message), std::string::npos) << report;
        EXPECT_TRUE(ParseTables(ReadText(dir, "block.ANO")).empty());
    }
}

} // namespace

namespace {

constexpr const char* kBusDividersText =
    "Two dividers\n"
    "V1 IN 0 PULSE(0 1 0 1n 1n 10m 20m)\n"
    "R1 IN A 1K\n"
    "R2 IN B 2K\n"
    "R3 B 0 2K\n"
    "C1 A 0 1U\n"
    "C2 B 0 1U\n"
    ".TRAN 100u 5m 0 10u\n"
    ".PRINT TRAN V(A) V(B)\n"
    ".END\n";

// The divider side's wires of net A (from R1 to the first bus).
constexpr const char* kNetAWires[] = {"\r\n[Wire]\r\nPxs=128,160,224,160\r\n", "\r\n[Wire]\r\nPxs=224,160,224,112\r\n",
                                      "\r\n[Wire]\r\nPxs=224,112,240,112\r\n"};

// The line (from 1) of the first place of a text.
int LineOf(const std::string& text, const std::string& what)
{
    const size_t at = text.find(what);
    return at == std::string::npos ? -1 : 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
}

} // namespace

// Two dividers reach their loads only over a two-line bus (data/cirfile/bus_dividers.cir): the middle
// nodes A (R1 1K from IN) and B (R2 2K from IN, R3 2K to ground) go to the lines "B,A" of Bus1, whose
// end a bus wire joins to the end of Bus2 (turned half round, lines "A,B"), whose pins hold C1 and C2
// (1 uF each) to ground. By hand: A charges through 1K, B from its Thevenin source 0.5 V behind
// 2K || 2K = 1K, so both with RC = 1 ms, V(A) the ramp response of a 1 V step and V(B) half of it
// (within 5e-5 V, the integration error of TStep 10 us). The tables equal those of the SPICE text
// within 1e-9 relative.
TEST(CircuitFileBatch, PartsJoinedOnlyThroughABusRunAsTheirSpiceText)
{
    TempDir dir;
    const std::string dividers = ReadBytes(Fixture("bus_dividers.cir"));
    WriteBytes(dir / "dividers.cir", dividers);
    // The divider's net A reaches the bus line A only by name: its wires to the bus are gone and a
    // node-name text "A" stands on the line's pin, so that it joins the drawn net named "A".
    std::string byName = dividers;
    for (const char* wire : kNetAWires)
        Replace(byName, wire, "");
    Replace(byName, "NLCnt=21", "NLCnt=18");
    Replace(byName, "TXCnt=2", "TXCnt=3");
    Replace(byName, "\r\n[Section]", "\r\n[Grid Text]\r\nText=\"A\"\r\nPx=240,112\r\nGridSnap=True\r\n\r\n[Section]");
    WriteBytes(dir / "by_name.cir", byName);
    WriteBytes(dir / "dividers_text.cir", kBusDividersText);
    WriteBytes(dir / "runs.bat", "dividers.cir /T\nby_name.cir /T\ndividers_text.cir /T\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC") << ReadText(dir, "stderr.txt");

    const ValueTable text = OnlyTable(dir, "dividers_text.TNO");
    ASSERT_EQ(text.headers, (std::vector<std::string>{"T", "V(A)", "V(B)"}));
    ASSERT_EQ(text.rows.size(), 51u);
    for (const char* name : {"dividers.TNO", "by_name.TNO"}) {
        SCOPED_TRACE(name);
        const ValueTable schematic = OnlyTable(dir, name);
        ExpectSameTables(schematic, text);
        const std::vector<double> t = schematic.Values("T");
        const std::vector<double> a = schematic.Values("V(A)");
        const std::vector<double> b = schematic.Values("V(B)");
        ASSERT_EQ(t.size(), 51u);
        for (size_t i = 0; i < t.size(); ++i) {
            EXPECT_NEAR(a[i], RampResponse(t[i], 1e-9, 1e-3), 5e-5) << t[i];
            EXPECT_NEAR(b[i], 0.5 * RampResponse(t[i], 1e-9, 1e-3), 5e-5) << t[i];
        }
    }
}

// Bad bus data stops the line with the reader's report (the file, the section, the line, the
// reason), exit code 2; nothing is run and the next line of the batch still runs.
TEST(CircuitFileBatch, BadBusDataIsRefusedWithItsReason)
{
    const std::string dividers = ReadBytes(Fixture("bus_dividers.cir"));
    const struct {
        const char* name;
        const char* from;
        const char* to;
        const char* at;        // the line the report names: the first place of this text in the file
        const char* reason;
    } cases[] = {
        {"no_names", "\r\n[Attr]\r\nON=0,-24,LABEL\r\nV=B,A\r\n", "", "[Bus]",
         "the LABEL '' gives no lines: At least one pin name must be specified for the bus"},
        {"open_bracket", "V=B,A\r\n", "V=[B,A\r\n", "[Bus]",
         "the LABEL '[B,A' gives no lines: The ending bracket ']' is missing in the expansion list. E.g: '[A,B' [B,A"},
        {"spacing", "Spacing=2\r\nBusNodePlacement=Middle\r\nWireNodeAlignment=Straight\r\n\r\n[Attr]\r\nON=0,-12",
         "Spacing=2x\r\nBusNodePlacement=Middle\r\nWireNodeAlignment=Straight\r\n\r\n[Attr]\r\nON=0,-12", "Spacing=2x",
         "'Spacing=2x' does not give a spacing (a whole number)"},
        {"position", "Px=400,112", "Px=400", "Px=400\r", "'Px=400' does not give a position (two whole numbers)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::string bad = dividers;
        Replace(bad, c.from, c.to);
        const std::string file = std::string(c.name) + ".cir";
        WriteBytes(dir / file, bad);
        WriteBytes(dir / "dividers_text.cir", kBusDividersText);
        WriteBytes(dir / "runs.bat", file + " /T\ndividers_text.cir /T\n");
        EXPECT_EQ(RunBatchFile(dir, "runs.bat"), kExitErrors);
        const std::string report = ReadText(dir, "runs.DOC") + ReadText(dir, "stderr.txt");
        EXPECT_NE(report.find("Bad format in loading file '" + (dir / file) + "'."), std::string::npos) << report;
        EXPECT_NE(report.find("\tSection [Bus], line " + std::to_string(LineOf(bad, c.at)) + ": " + c.reason + "."),
                  std::string::npos)
            << report;
        EXPECT_FALSE(std::filesystem::exists(dir / (std::string(c.name) + ".TNO")));
        EXPECT_EQ(OnlyTable(dir, "dividers_text.TNO").rows.size(), 51u);
    }
}
