// The schematic-to-SPICE translation run by the built program ("ondrix @file", the batch line
// `circuit.cir /TRANSLATE "dialect" "file" [words]`):
//  - data/spicetx/mixed.cir (tests/app/data/spicetx/make_fixtures.py): a pulse into an RC with a
//    .PARAM resistor, two coupled inductors (K), a diode and an NPN stage, E and G sources, a
//    level-1 op-amp follower (its macromodel subcircuit), a macro section AMP called twice with
//    different parameters (one left at its default) and the library subcircuit DIVIDE (divide.lib,
//    with a parameter). Translated into each of the five dialects, every text read back by our own
//    reader prints the schematic's table within 1e-9 relative; the SPICE3 text run by ngspice-39
//    (data/spicetx/mixed_spice3.ref, made by make_reference.sh) agrees with the schematic within
//    0.5 % of each column's swing.
//  - data/spicetx/passives.cir: R, L and C with RES, CAP and IND models at 50 C; SPICE 2G writes
//    what its lines can carry of a model (the value times the model's multiplier, a resistor's
//    TC1 and TC2) and a "not supported" block for the rest; the texts read back to the schematic's
//    table within 1e-9, which follows the hand values;
//  - data/spicetx/devices.cir: diode, NPN, MOSFET (levels 1, 3, BSIM3, BSIM4) and JFET models;
//    with FullModels its texts (and mixed.cir's) read back to the schematic's numbers;
//  - the file's frame in each dialect: the title line, the ";$SpiceType=" line last, ".PROBE" only
//    in PSpice, SPICE3 and HSPICE, node numbers in SPICE 2G, the dialect's .PARAM form, the op-amp's
//    macromodel, the library subcircuit copied as written.
//  - failures go into the batch report with exit code 2 and write no file (an existing output file
//    is left as it was): the circuit's own file as output (13510), a folder that does not exist, a
//    generation error (a missing model), an op-amp whose phase margin or gain the macromodel cannot
//    take, an unknown dialect, a switch without its file, Make SUBCKT without a name or with a pin
//    that is no node, Add To Nom.lib without Make SUBCKT and a SPICE text circuit.
#include "batch_tables.h"
#include "reference_data.h"
#include "exit_codes.h"
#include "../common/protected_text_writer.h"
#include "support/date_time_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <numbers>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testdoubles::ExpectSameValues;
using testdoubles::OnlyTable;
using testdoubles::ReadText;
using testdoubles::RunBatchFile;
using valuetable::ParseTables;
using valuetable::ValueTable;

constexpr const char* kDialects[] = {"SPICE2G", "PSPICE", "SPICE3", "HSPICE", "ONDXSPICE"};

std::string TranslateFixture(const char* name)
{
    return std::string(ONDRIX_TEST_DATA) + "/spicetx/" + name;
}

void CopyTranslateFixtures(const TempDir& dir)
{
    WriteBytes(dir / "mixed.cir", ReadBytes(TranslateFixture("mixed.cir")));
    WriteBytes(dir / "divide.lib", ReadBytes(TranslateFixture("divide.lib")));
}

// The fixtures with the mixed circuit's level-1 op-amp model replaced by another model text.
bool CopyFixturesWithOpamp(const TempDir& dir, const std::string& model)
{
    CopyTranslateFixtures(dir);
    std::string circuit = ReadBytes(dir / "mixed.cir");
    const std::string level1 = "LEVEL=1 A=100K ROUTAC=50 ROUTDC=25";
    const size_t at = circuit.find(level1);
    if (at == std::string::npos)
        return false;
    circuit.replace(at, level1.size(), model);
    WriteBytes(dir / "mixed.cir", circuit);
    return true;
}

// The fixtures with lines added to the body of DIVIDE in divide.lib, after its first resistor.
bool CopyFixturesWithDivideLines(const TempDir& dir, const std::string& lines)
{
    CopyTranslateFixtures(dir);
    std::string library = ReadBytes(dir / "divide.lib");
    const std::string element = "R1 IN OUT {RTOP}\n";
    const size_t at = library.find(element);
    if (at == std::string::npos)
        return false;
    library.insert(at + element.size(), lines);
    WriteBytes(dir / "divide.lib", library);
    return true;
}

// The batch lines that translate the circuit into every dialect, each text named
// prefix_DIALECT.ckt; words follow the file name on every line.
std::string EveryDialectLines(const std::string& circuit, const std::string& prefix, const std::string& words = "")
{
    std::string lines;
    for (const char* dialect : kDialects)
        lines += circuit + " /TRANSLATE \"" + dialect + "\" \"" + prefix + "_" + dialect + ".ckt\"" + words + "\n";
    return lines;
}

// The text's table holds the schematic's numbers within 1e-9 relative, column by column in order.
void ExpectSameNumbers(const ValueTable& schematic, const ValueTable& text)
{
    ASSERT_EQ(text.headers.size(), schematic.headers.size());
    ASSERT_EQ(text.rows.size(), schematic.rows.size());
    for (size_t r = 0; r < text.rows.size(); ++r)
        for (size_t c = 0; c < text.headers.size(); ++c) {
            const double a = schematic.rows[r][c];
            const double b = text.rows[r][c];
            EXPECT_LE(std::fabs(a - b), 1e-9 * std::max(std::fabs(a), 1e-12))
                << "row " << r << " " << schematic.headers[c];
        }
}

bool Exists(const TempDir& dir, const std::string& name)
{
    return std::filesystem::exists(dir / name);
}

class SpiceTranslationBatch : public ::testing::Test {
protected:
    // Translates mixed.cir into every dialect, then runs the schematic and the five texts (each
    // run on a line of its own: a line opens its circuit afresh).
    static void SetUpTestSuite()
    {
        dir_ = new TempDir;
        CopyTranslateFixtures(*dir_);
        std::string batch = EveryDialectLines("mixed.cir", "mixed");
        batch += "mixed.cir /TRANSLATE \"PSPICE\" \"mixed_report.ckt\" Report NoOptions\n";
        batch += "mixed.cir /T\n";
        for (const char* dialect : kDialects)
            batch += std::string("mixed_") + dialect + ".ckt /T\n";
        WriteBytes(*dir_ / "runs.bat", batch);
        exitCode_ = RunBatchFile(*dir_, "runs.bat");
    }
    static void TearDownTestSuite()
    {
        delete dir_;
        dir_ = nullptr;
    }
    static std::string Text(const char* dialect) { return ReadText(*dir_, std::string("mixed_") + dialect + ".ckt"); }

    static TempDir* dir_;
    static int exitCode_;
};

TempDir* SpiceTranslationBatch::dir_ = nullptr;
int SpiceTranslationBatch::exitCode_ = -1;

TEST_F(SpiceTranslationBatch, EveryDialectReadsBackToTheSchematicsNumbers)
{
    ASSERT_EQ(exitCode_, kExitOk) << ReadText(*dir_, "runs.DOC") << ReadText(*dir_, "stderr.txt");
    const std::string report = ReadText(*dir_, "runs.DOC");
    for (const char* dialect : kDialects)
        EXPECT_NE(report.find(std::string("mixed.cir Translated to ") + dialect), std::string::npos) << report;
    const ValueTable schematic = OnlyTable(*dir_, "mixed.TNO");
    ASSERT_EQ(schematic.headers.size(), 13u);
    ASSERT_EQ(schematic.rows.size(), 51u);
    for (const char* dialect : kDialects) {
        SCOPED_TRACE(dialect);
        const ValueTable text = OnlyTable(*dir_, std::string("mixed_") + dialect + ".TNO");
        // SPICE 2G prints V(4) where the schematic prints V(A): the columns are compared in order.
        if (std::string(dialect) != "SPICE2G") {
            EXPECT_EQ(text.headers, schematic.headers);
        }
        ExpectSameNumbers(schematic, text);
    }
    // The circuit does something: the RC charges towards the 1 V pulse, the macro with the larger
    // time constant (GAIN 2, 1k: 2 ms) lags the one with the default gain (1, 500: 0.5 ms).
    const std::vector<double> m1 = schematic.Values("V(M1)");
    const std::vector<double> m2 = schematic.Values("V(M2)");
    ASSERT_EQ(m1.size(), 51u);
    EXPECT_NEAR(m2[20], 1.0 - std::exp(-(0.4e-3 - 0.1e-3 - 5e-6) / 0.5e-3), 0.02);
    EXPECT_LT(m1[20], m2[20]);
}

TEST_F(SpiceTranslationBatch, TheSpice3TextFollowsNgspice)
{
    ASSERT_EQ(exitCode_, kExitOk) << ReadText(*dir_, "runs.DOC");
    const ValueTable schematic = OnlyTable(*dir_, "mixed.TNO");
    const std::vector<std::vector<double>> reference = referencedata::Reference("spicetx", "mixed_spice3.ref");
    ASSERT_EQ(reference.size(), 51u);
    ASSERT_EQ(reference[0].size(), schematic.headers.size());
    referencedata::ExpectFollows(schematic, reference, 0.005, 1e-12);
}

TEST_F(SpiceTranslationBatch, EachDialectWritesItsOwnForms)
{
    ASSERT_EQ(exitCode_, kExitOk) << ReadText(*dir_, "runs.DOC");
    for (const char* dialect : kDialects) {
        SCOPED_TRACE(dialect);
        const std::string text = Text(dialect);
        const std::string d = dialect;
        // The title names the source and the analysis; the dialect's line closes the file.
        EXPECT_EQ(text.find((*dir_ / "mixed.cir") + " Transient Analysis\n"), 0u) << text;
        const std::string last = ";$SpiceType=" + d + "\n";
        ASSERT_GE(text.size(), last.size());
        EXPECT_EQ(text.substr(text.size() - last.size()), last);
        EXPECT_NE(text.find(".END\n;$SpiceType="), std::string::npos);
        const bool probe = d == "PSPICE" || d == "SPICE3" || d == "HSPICE";
        EXPECT_EQ(text.find(".PROBE\n") != std::string::npos, probe);
        // The op-amp calls its level-1 macromodel: ROUT = 50 + 25, GOUT = A / ROUT.
        EXPECT_NE(text.find(d == "SPICE2G" ? "GOUT 0 4 1 2 1333.333333333333\n" : "GOUT 0 4 1 2 1333.333333333333\n"),
                  std::string::npos);
        EXPECT_NE(text.find("ROUT 4 0 75\n"), std::string::npos);
        // The coupling of the two inductors.
        EXPECT_NE(text.find(d == "SPICE2G" ? "K11 L1 L2 0.5\n" : "K1 L1 L2 0.5\n"), std::string::npos) << text;
        if (d == "SPICE2G") {
            // Numbers for nodes, values computed, no .PARAM; one definition per parameter set.
            EXPECT_EQ(text.find(".PARAM"), std::string::npos);
            EXPECT_NE(text.find("\nR1 1 4 1000\n"), std::string::npos) << text;
            EXPECT_NE(text.find(".SUBCKT AMP 1 13\n"), std::string::npos) << text;
            EXPECT_NE(text.find(".SUBCKT AMP_2 1 14\n"), std::string::npos) << text;
            EXPECT_NE(text.find("X3 1 14 AMP_2\n"), std::string::npos) << text;
            EXPECT_NE(text.find("CA 14 0 1E-06\n"), std::string::npos) << text;
            // The file a definition comes from keeps its case.
            EXPECT_NE(text.find("*** From file " + (*dir_ / "divide.lib") + "\n"), std::string::npos) << text;
            // Upper case throughout but for the title.
            EXPECT_EQ(text.find("Converted"), std::string::npos);
            EXPECT_NE(text.find("* CONVERTED FROM ONDRIX SOURCE FILE TO SPICE2G\n"), std::string::npos);
        } else {
            // The parameter keeps its case; its users keep their braces.
            EXPECT_NE(text.find(d == "HSPICE" ? ".PARAM RVal=1k\n" : ".PARAM RVal=1k\n"), std::string::npos) << text;
            EXPECT_NE(text.find("\nR1 IN A {RVal}\n"), std::string::npos) << text;
            EXPECT_NE(text.find("\nR10 C 0 {2*RVal}\n"), std::string::npos) << text;
            EXPECT_NE(text.find("X2 IN M1 AMP PARAMS: GAIN=2 RIN=1K\n"), std::string::npos) << text;
            EXPECT_NE(text.find("X3 IN M2 AMP PARAMS: GAIN=1 RIN=500\n"), std::string::npos) << text;
            EXPECT_NE(text.find(".SUBCKT AMP IN OUT PARAMS: GAIN=1 RIN=1\nRA IN OUT {RIN}\nCA OUT 0 {GAIN*1U}\n.ENDS AMP\n"),
                      std::string::npos)
                << text;
            // The library subcircuit as its file writes it.
            EXPECT_NE(text.find("*** From file " + (*dir_ / "divide.lib") +
                                "\n.SUBCKT DIVIDE IN OUT VCC VEE PARAMS: RTOP=2k\nR1 IN OUT {RTOP}\n"),
                      std::string::npos)
                << text;
            const std::string model = d == "HSPICE" ? ".MODEL DX D IS=1E-14 N=1.2 RS=5 CJO=2P\n"
                                                    : ".MODEL DX D (IS=1E-14 N=1.2 RS=5 CJO=2P)\n";
            EXPECT_NE(text.find(model), std::string::npos) << text;
        }
        // Element lines come in natural order: R2 before R10.
        const size_t r2 = text.find("\nR2 ");
        const size_t r10 = text.find("\nR10 ");
        ASSERT_NE(r2, std::string::npos);
        ASSERT_NE(r10, std::string::npos);
        EXPECT_LT(r2, r10);
    }
}

// The comment header after the title: "* company user" when the settings name either (a name the
// settings never set is the login name for the user, empty for the company), then the date and time
// when the preferences "Date Stamp" and "Time Stamp" ask for them, before the "Converted From" line.
// Each case is a start of its own with the settings file its case writes.
TEST(SpiceTranslationHeader, TheSettingsNameTheUserAndThePreferencesStampTheDate)
{
    struct Case {
        const char* name;
        const char* settings;   // lines after "[Main]"
        const char* environment;
        std::vector<std::string> header;   // the lines between the title and "* Converted From"; "DATE", "TIME"
    };
    const Case cases[] = {
        {"both names, date and time",
         "[Ondrix]\r\nUserName=Ada Lovelace\r\nCompanyName=Analytical Engines\r\n"
         "[Preferences]\r\nTime Stamp=Yes\r\nDate Stamp=Yes\r\n",
         "", {"* Analytical Engines Ada Lovelace", "* Date DATE Time TIME"}},
        {"both names empty, no stamps", "[Ondrix]\r\nUserName=\r\nCompanyName=\r\n", "", {}},
        {"the login name, the date only", "[Preferences]\r\nDate Stamp=Yes\r\n", "USER=tester ",
         {"*  tester", "* Date DATE"}},
        {"the company only, the time only", "[Ondrix]\r\nUserName=\r\nCompanyName=ACME\r\n[Preferences]\r\nTime Stamp=Yes\r\n",
         "", {"* ACME ", "* Time TIME"}},
    };
    // The stamp is written in the form of the International setting (here "Auto": the language of
    // the environment, which the batch run shares with the test).
    const auto dateNow = [] { return FormatShortDate(); };
    const std::string timePattern = CurrentLanguageForm().twelveHour ? "[0-9]{1,2}:[0-5][0-9]:[0-6][0-9] (AM|PM)"
                                                                      : "[0-2][0-9]:[0-5][0-9]:[0-6][0-9]";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        CopyTranslateFixtures(dir);
        std::filesystem::create_directories(dir / "root");
        WriteBytes(dir / "root/ondx.dat", std::string("[Main]\r\nFileType=ONDX.DAT\r\n") + c.settings);
        WriteBytes(dir / "runs.bat", "mixed.cir /TRANSLATE \"PSPICE\" \"out.ckt\" NoOptions\n");
        const std::string before = dateNow();
        ASSERT_EQ(RunBatchFile(dir, "runs.bat", c.environment), kExitOk) << ReadText(dir, "runs.DOC");
        const std::string after = dateNow();
        std::vector<std::string> lines;
        std::istringstream text(ReadText(dir, "out.ckt"));
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        ASSERT_GE(lines.size(), c.header.size() + 2);
        EXPECT_EQ(lines[0], (dir / "mixed.cir") + " Transient Analysis");
        EXPECT_EQ(lines[c.header.size() + 1], "* Converted From Ondrix Source file to PSPICE");
        // The date as the day's short form, the time with seconds.
        const auto escaped = [](const std::string& text) {
            return std::regex_replace(text, std::regex(R"([.^$|()\[\]{}*+?\\/])"), R"(\$&)");
        };
        for (size_t i = 0; i < c.header.size(); ++i) {
            std::string pattern = escaped(c.header[i]);
            pattern = std::regex_replace(pattern, std::regex("DATE"), "(" + escaped(before) + "|" + escaped(after) + ")");
            pattern = std::regex_replace(pattern, std::regex("TIME"), timePattern);
            EXPECT_TRUE(std::regex_match(lines[i + 1], std::regex(pattern))) << lines[i + 1] << " | " << pattern;
        }
        EXPECT_EQ(std::count(before.begin(), before.end(), CurrentLanguageForm().dateSeparator), 2) << before;
    }
}

// data/spicetx/constructs.cir: one part of each kind the dialect table treats differently. The
// expected lines follow the rules of each dialect: the model before (PSpice, ours) or after (SPICE3,
// HSPICE) a resistor's value and none in SPICE 2G; a diode's area only in PSpice; the sense source of
// F and H; the transformer as two inductors and their coupling; the GaAsFET letter Z of SPICE3 and
// HSPICE and none in SPICE 2G; the IGBT only where Z names it; node numbers and upper case in 2G.
TEST(SpiceTranslationConstructs, EachPartFollowsItsDialectsRules)
{
    TempDir dir;
    WriteBytes(dir / "constructs.cir", ReadBytes(TranslateFixture("constructs.cir")));
    std::string batch = EveryDialectLines("constructs.cir", "con");
    batch += "constructs.cir /T\ncon_PSPICE.ckt /T\ncon_SPICE3.ckt /T\ncon_HSPICE.ckt /T\ncon_ONDXSPICE.ckt /T\n";
    WriteBytes(dir / "runs.bat", batch);
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC");

    struct Expected {
        const char* dialect;
        const char* line;
    };
    const Expected expected[] = {
        {"SPICE2G", "RM 1 2 1K\n"},
        {"PSPICE", "RM VS N1 RMOD 1k\n"},
        {"SPICE3", "RM VS N1 1k RMOD\n"},
        {"HSPICE", "RM VS N1 1k RMOD\n"},
        {"ONDXSPICE", "RM VS N1 RMOD 1k\n"},
        {"SPICE2G", "D2 2 0 DX 2 OFF IC=0.7\n"},
        {"PSPICE", "D2 N1 0 DX 2\n"},
        {"SPICE3", "D2 N1 0 DX 2 OFF IC=0.7\n"},
        {"HSPICE", "D2 N1 0 DX 2 OFF IC=0.7\n"},
        {"ONDXSPICE", "D2 N1 0 DX 2 OFF IC=0.7\n"},
        {"SPICE2G", "F1 0 6 VF1 2\n"},
        {"SPICE2G", "VF1 2 7 0 ;ADDED BY F1\n"},
        {"PSPICE", "F1 0 N5 VF1 2\n"},
        {"PSPICE", "VF1 N1 N6 0 ;added by F1\n"},
        {"SPICE2G", "H1 8 0 VH1 100\n"},
        {"SPICE3", "H1 N7 0 VH1 {100}\n"},
        {"SPICE3", "VH1 N8 N9 0 ;added by H1\n"},
        {"HSPICE", "KT1 LT1_1 LT1_2 0.9\n"},
        {"HSPICE", "LT1_1 N4 0 10m ;added by KT1\n"},
        {"HSPICE", "LT1_2 N3 0 1m ;added by KT1\n"},
        {"SPICE2G", "LT1_1 5 0 10M ;ADDED BY KT1\n"},
        {"ONDXSPICE", "M1 N2 N1 0 0 MNMOS L=2u W=20u\n"},
        {"SPICE2G", "M1 3 2 0 0 MNMOS L=2U W=20U\n"},
        {"SPICE2G", "***\n* ERROR: S S1 NOT SUPPORTED BY SPICE2G\n* NODES: 11 0 2 0\n* ATTRIBUTES:\n*   MODEL: SWX\n"},
        {"PSPICE", "S1 N10 0 N1 0 SWX\n"},
        {"SPICE2G", "* ERROR: GAASFET B1 NOT SUPPORTED BY SPICE2G\n"},
        {"PSPICE", "B1 N11 0 0 GFX\n"},
        {"SPICE3", "ZB1 N11 0 0 GFX\n"},
        {"HSPICE", "ZB1 N11 0 0 GFX\n"},
        {"ONDXSPICE", "B1 N11 0 0 GFX\n"},
        {"PSPICE", "Z1 N12 N1 0 ZX\n"},
        {"ONDXSPICE", "Z1 N12 N1 0 ZX\n"},
        {"SPICE3", "***\n* Error: IGBT Z1 not supported by SPICE3\n* Nodes: N12 N1 0\n* Attributes:\n*   MODEL: ZX\n"},
        {"HSPICE", "* Error: IGBT Z1 not supported by HSPICE\n"},
        {"SPICE2G", "* ERROR: IGBT Z1 NOT SUPPORTED BY SPICE2G\n"},
        {"HSPICE", ".MODEL SWX VSWITCH RON=1 ROFF=1MEG VON=1 VOFF=0\n"},
        {"SPICE3", ".MODEL SWX VSWITCH (RON=1 ROFF=1MEG VON=1 VOFF=0)\n"},
        {"SPICE2G", ".MODEL DX D IS=1E-14 N=1.2 RS=5 CJO=2P\n"},
        {"PSPICE", ".MODEL ZX NIGBT\n"},
        // The options with their Global Settings texts; the integration method but for SPICE 2G and
        // PSpice.
        {"SPICE3", ".OPTIONS ACCT LIST OPTS ABSTOL=1pA CHGTOL=.01pC DEFL=100u DEFW=100u"},
        {"HSPICE", ".OPTION ACCT LIST OPTS ABSTOL=1pA"},
        // (SPICE 2G: the sixteen options every SPICE knows, in capitals, in 80 columns, nothing else)
        {"SPICE2G", ".OPTIONS ACCT LIST OPTS ABSTOL=1PA CHGTOL=.01PC DEFL=100U DEFW=100U GMIN=1P\n"
                    "+ ITL1=100 ITL2=50 ITL4=10 PIVREL=1M PIVTOL=.1P RELTOL=1M TNOM=27 TRTOL=7\n+ VNTOL=1U\n*\n"},
        {"PSPICE", " DIGTYMXSCALE=1.6 GMIN=1p ITL1=100 "},
        {"SPICE3", " TEMP=27 "},
        {"SPICE3", " METHOD=TRAP\n"},
        {"HSPICE", " METHOD=TRAP\n"},
        {"ONDXSPICE", " METHOD=TRAP\n"},
        // The pulse model (VZERO 0, VONE 5, P1..P5 1u 2u 5u 6u 10u) as PULSE V1 V2 TD TR TF PW PER; the
        // sine model (DC 0.5, A 2, F 100k, PH 0.5 rad, RS 10) as SIN with the phase in degrees (none
        // in SPICE 2G) behind its series resistor.
        {"PSPICE", "V2 N13 0 DC 0 PULSE (0 5 1e-06 1e-06 1e-06 3e-06 1e-05)\n"},
        {"HSPICE", "V2 N13 0 DC 0 PULSE 0 5 1e-06 1e-06 1e-06 3e-06 1e-05\n"},
        {"SPICE2G", "V2 14 0 DC 0 PULSE 0 5 1E-06 1E-06 1E-06 3E-06 1E-05\n"},
        {"ONDXSPICE", "V3 INTERIOR_NONE1 0 SIN (0.5 2 100000 0 0 28.64788975654116)\nRV3 N14 INTERIOR_NONE1 10 ;added by V3\n"},
        {"HSPICE", "V3 INTERIOR_NONE1 0 SIN 0.5 2 100000 0 0 28.64788975654116\n"},
        // (the inner node is the next number after the 22 nodes of the run)
        {"SPICE2G", "V3 23 0 SIN 0.5 2 100000 0 0\nRV3 15 23 10 ;ADDED BY V3\n"},
        // Sources of an expression: VALUE in PSpice and ours, B sources in SPICE3, VOL= and CUR= in
        // HSPICE, nothing in SPICE 2G.
        {"PSPICE", "E2 N15 0 VALUE = {V(N1)*2+1}\n"},
        {"ONDXSPICE", "G2 0 N16 VALUE = {V(N1)/1k}\n"},
        {"SPICE3", "BE2 N15 0 V = V(N1)*2+1\n"},
        {"SPICE3", "BG2 0 N16 I = V(N1)/1k\n"},
        {"HSPICE", "E2 N15 0 VOL='V(N1)*2+1'\n"},
        {"HSPICE", "G2 0 N16 CUR='V(N1)/1k'\n"},
        {"SPICE2G", "* ERROR: NFV E2 NOT SUPPORTED BY SPICE2G\n"},
        // The built-in names of an expression: the first table in PSpice and HSPICE (LOG is the
        // natural logarithm there, LOG10 the decimal one), the second in SPICE3; ours keeps the
        // names but writes the decimal LOG as LOG10 (its text circuits read LOG as LN); POW becomes
        // POWER where the file defines it, PWR in HSPICE; T is TIME; V(N1) keeps its node.
        {"PSPICE", "E3 N17 0 VALUE = {ATAN(V(N1))+LOG(2)+LOG10(100)+LOG10(10)+POWER(V(N1),2)+TIME}\n"},
        {"SPICE3", "BE3 N17 0 V = ATAN(V(N1))+LN(2)+LOG(100)+LOG(10)+POWER(V(N1),2)+TIME\n"},
        {"HSPICE", "E3 N17 0 VOL='ATAN(V(N1))+LOG(2)+LOG10(100)+LOG10(10)+PWR(V(N1),2)+TIME'\n"},
        {"ONDXSPICE", "E3 N17 0 VALUE = {ATN(V(N1))+LN(2)+LOG10(100)+LOG10(10)+POW(V(N1),2)+T}\n"},
        {"SPICE2G", "* ERROR: NFV E3 NOT SUPPORTED BY SPICE2G\n"},
    };
    for (const Expected& e : expected) {
        const std::string text = ReadText(dir, std::string("con_") + e.dialect + ".ckt");
        EXPECT_NE(text.find(e.line), std::string::npos) << e.dialect << ": " << e.line << "\n" << text;
    }
    // POWER is defined on the line after the title where POW became POWER, nowhere else.
    for (const char* dialect : kDialects) {
        const std::string text = ReadText(dir, std::string("con_") + dialect + ".ckt");
        const size_t second = text.find('\n') + 1;
        const bool defines = std::string(dialect) == "PSPICE" || std::string(dialect) == "SPICE3";
        const std::string power = ".func POWER(x,y) {{x}**{y}}\n";
        EXPECT_EQ(text.compare(second, power.size(), power) == 0, defines) << dialect << "\n" << text;
        EXPECT_EQ(text.find("POWER(x,y)") != std::string::npos, defines) << dialect;
    }
    // What a dialect does not write.
    EXPECT_EQ(ReadText(dir, "con_SPICE2G.ckt").find("RMOD 1"), std::string::npos);
    EXPECT_EQ(ReadText(dir, "con_SPICE3.ckt").find(".TEMP"), std::string::npos);
    EXPECT_NE(ReadText(dir, "con_PSPICE.ckt").find(".TEMP 27\n"), std::string::npos);
    EXPECT_EQ(ReadText(dir, "con_PSPICE.ckt").find("TEMP="), std::string::npos);
    for (const char* dialect : {"SPICE2G", "PSPICE"})
        EXPECT_EQ(ReadText(dir, std::string("con_") + dialect + ".ckt").find("METHOD="), std::string::npos) << dialect;

    // Read back, the texts print the schematic's numbers (the transformer's open secondary stays
    // within 1e-12 V of 0).
    const ValueTable schematic = OnlyTable(dir, "constructs.TNO");
    ASSERT_EQ(schematic.rows.size(), 11u);
    // The pulse is high from 2u to 5u; the sine starts at 0.5 + 2 sin(0.5) behind 10 ohm into 1k.
    const std::vector<double> pulse = schematic.Values("V(N13)");
    EXPECT_NEAR(pulse[3], 5.0, 1e-12);
    EXPECT_NEAR(pulse[7], 0.0, 1e-12);
    EXPECT_NEAR(schematic.Values("V(N14)")[0], (0.5 + 2.0 * std::sin(0.5)) * 1000.0 / 1010.0, 1e-6);
    // SPICE3 and HSPICE leave the IGBT out (its collector node N12 then follows its 1k to 5 V).
    EXPECT_NEAR(schematic.Values("V(N15)")[0], schematic.Values("V(N1)")[0] * 2 + 1, 1e-6);
    EXPECT_NEAR(schematic.Values("V(N16)")[0], schematic.Values("V(N1)")[0], 1e-6);
    for (const char* name : {"con_PSPICE.TNO", "con_SPICE3.TNO", "con_HSPICE.TNO", "con_ONDXSPICE.TNO"}) {
        SCOPED_TRACE(name);
        const bool withoutIgbt = std::string(name) == "con_SPICE3.TNO" || std::string(name) == "con_HSPICE.TNO";
        const ValueTable text = OnlyTable(dir, name);
        ASSERT_EQ(text.headers, schematic.headers);
        ASSERT_EQ(text.rows.size(), schematic.rows.size());
        for (size_t r = 0; r < text.rows.size(); ++r)
            for (size_t c = 0; c < text.headers.size(); ++c)
                if (withoutIgbt && text.headers[c] == "V(N12)")
                    EXPECT_NEAR(text.rows[r][c], 5.0, 1e-9);
                else
                    EXPECT_NEAR(text.rows[r][c], schematic.rows[r][c], 1e-9 * std::fabs(schematic.rows[r][c]) + 1e-12)
                        << "row " << r << " " << text.headers[c];
    }
}

// data/spicetx/passives.cir at 50 C: SPICE 2G, which has no RES, CAP or IND models, writes R1
// (RES R=2 TC1=0.01 TC2=1E-4) as 500*2 with TC=0.01,0.0001, C1 and L1 with their values times the
// models' C and L, R2 (RES R=1.5 TC1=0.05, the element's own TC=0.002 first) as 1500 with
// TC=0.002,0, C2 with its IC, R4 (R=3 with a T_MEASURED that no coefficient uses) as 3000; the parts
// whose models do more than a 2G line can carry become "not supported" blocks. PSpice and our own
// dialect write the items of a value after the value (they were braced with it, which no reader
// takes), SPICE3 and HSPICE after the model that follows the value (our reader did not take them
// there), and SPICE3 puts the 50 C into its .OPTIONS (it wrote TEMP=27 there, the reader's default).
// Every dialect's text reads back to the schematic's table within 1e-9, and the schematic follows the
// hand values: V(N4) = V(IN)/4, and once the pulse has settled V(B) = R2/(R1 + R2) and
// I(L1) = 1/(R1 + R2) with R1 = 1000*(1 + 0.01*23 + 1e-4*23^2) and R2 = 1500*(1 + 0.002*23).
TEST(SpiceTranslationPassives, ModelledPartsWriteWhatSpice2GCanExpress)
{
    TempDir dir;
    WriteBytes(dir / "passives.cir", ReadBytes(TranslateFixture("passives.cir")));
    std::string batch = "passives.cir /T\n";
    for (const char* dialect : kDialects)
        batch += std::string("passives.cir /TRANSLATE \"") + dialect + "\" \"p_" + dialect + ".ckt\"\np_" + dialect + ".ckt /T\n";
    WriteBytes(dir / "runs.bat", batch);
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC") << ReadText(dir, "stderr.txt");

    const std::string spice2g = ReadText(dir, "p_SPICE2G.ckt");
    for (const char* line : {"R1 1 2 1000 TC=0.01,0.0001\n", "C1 2 0 1E-07\n", "L1 2 3 0.01\n", "R2 3 0 1500 TC=0.002,0\n",
                             "C2 3 0 1E-08 IC=0\n", "R4 1 4 3000\n", "R5 4 0 1K\n", ".TEMP 50\n"})
        EXPECT_NE(spice2g.find(line), std::string::npos) << line << spice2g;
    for (const char* part : {"RESISTOR RU1", "CAPACITOR CU", "INDUCTOR LU", "RESISTOR RU4", "RESISTOR RU5", "RESISTOR RU6"})
        EXPECT_NE(spice2g.find(std::string("***\n* ERROR: ") + part + " NOT SUPPORTED BY SPICE2G\n"), std::string::npos)
            << part << spice2g;
    const std::string pspice = ReadText(dir, "p_PSPICE.ckt");
    for (const char* line : {"R2 B 0 RM2 1k TC=0.002\n", "C2 B 0 CM2 5n IC=0\n", "R1 IN A RM1 500\n"})
        EXPECT_NE(pspice.find(line), std::string::npos) << line << pspice;
    for (const char* dialect : {"SPICE3", "HSPICE"}) {
        const std::string text = ReadText(dir, std::string("p_") + dialect + ".ckt");
        for (const char* line : {"R2 B 0 1k RM2 TC=0.002\n", "C2 B 0 5n CM2 IC=0\n", "R1 IN A 500 RM1\n"})
            EXPECT_NE(text.find(line), std::string::npos) << dialect << " " << line << text;
    }
    // SPICE3, which has no .TEMP, carries the analysis temperature in its options.
    EXPECT_NE(ReadText(dir, "p_SPICE3.ckt").find(" TEMP=50 "), std::string::npos) << ReadText(dir, "p_SPICE3.ckt");

    const ValueTable schematic = OnlyTable(dir, "passives.TNO");
    ASSERT_EQ(schematic.rows.size(), 31u);
    for (const char* dialect : kDialects) {
        SCOPED_TRACE(dialect);
        ExpectSameValues(OnlyTable(dir, std::string("p_") + dialect + ".TNO"), schematic);
    }
    const std::vector<double> in = schematic.Values("V(IN)");
    const std::vector<double> n4 = schematic.Values("V(N4)");
    for (size_t i = 0; i < in.size(); ++i)
        EXPECT_NEAR(n4[i], in[i] / 4.0, 1e-6) << i;
    const double r1 = 1000.0 * (1.0 + 0.01 * 23.0 + 1e-4 * 23.0 * 23.0);
    const double r2 = 1500.0 * (1.0 + 0.002 * 23.0);
    EXPECT_NEAR(schematic.Values("V(B)").back(), r2 / (r1 + r2), 1e-6);
    EXPECT_NEAR(schematic.Values("I(L1)").back(), 1.0 / (r1 + r2), 1e-6 / (r1 + r2));
}

// The options of the schematic's text page go into the translation's statement: with
// ".OPTIONS METHOD=GEAR RELTOL=1E-4" on the text page of data/spicetx/passives.cir, SPICE3, HSPICE
// and our own dialect write METHOD=GEAR (the method the schematic runs with; the translation wrote
// none before), every dialect RELTOL=0.0001 (the run's value, which the Global Settings text 1m no
// longer reads as), and the texts that carry the method read back to the schematic's numbers.
TEST(SpiceTranslationPassives, TheTextPagesOptionsAndMethodAreWritten)
{
    TempDir dir;
    std::string circuit = ReadBytes(TranslateFixture("passives.cir"));
    const size_t text = circuit.find("Text=.MODEL RM1 ");
    ASSERT_NE(text, std::string::npos);
    circuit.insert(text, "Text=.OPTIONS METHOD=GEAR RELTOL=1E-4\r\n");
    WriteBytes(dir / "passives.cir", circuit);
    std::string batch = "passives.cir /T\n";
    for (const char* dialect : kDialects)
        batch += std::string("passives.cir /TRANSLATE \"") + dialect + "\" \"p_" + dialect + ".ckt\"\np_" + dialect + ".ckt /T\n";
    WriteBytes(dir / "runs.bat", batch);
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC") << ReadText(dir, "stderr.txt");
    const ValueTable schematic = OnlyTable(dir, "passives.TNO");
    for (const char* dialect : kDialects) {
        SCOPED_TRACE(dialect);
        const std::string written = ReadText(dir, std::string("p_") + dialect + ".ckt");
        const bool withMethod = std::string(dialect) != "SPICE2G" && std::string(dialect) != "PSPICE";
        EXPECT_EQ(written.find("METHOD=GEAR") != std::string::npos, withMethod) << written;
        EXPECT_EQ(written.find("METHOD=TRAP"), std::string::npos) << written;
        EXPECT_NE(written.find("RELTOL=0.0001"), std::string::npos) << written;
        // (SPICE 2G and PSpice texts run with the reader's trapezoidal rule)
        if (withMethod)
            ExpectSameValues(OnlyTable(dir, std::string("p_") + dialect + ".TNO"), schematic);
    }
}

// The Watch window's expressions of the transient: ".WATCH TRAN ..." in the dialects that read it
// (PSpice and our own), and the texts run as the schematic does.
TEST(SpiceTranslationPassives, TheWatchExpressionsGoIntoTheDialectsThatReadThem)
{
    TempDir dir;
    const std::string circuit = ReadBytes(TranslateFixture("passives.cir")) +
                                "[Watch]\r\nAnalysis=Transient\r\nFormat=3\r\nExpr[0]=V(A)\r\nExpr[1]=V(B)\r\n"
                                "ExprPercentWidth=80\r\n\r\n";
    WriteBytes(dir / "passives.cir", circuit);
    std::string batch = "passives.cir /T\n";
    for (const char* dialect : kDialects)
        batch += std::string("passives.cir /TRANSLATE \"") + dialect + "\" \"w_" + dialect + ".ckt\"\nw_" + dialect + ".ckt /T\n";
    WriteBytes(dir / "runs.bat", batch);
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC") << ReadText(dir, "stderr.txt");
    const ValueTable schematic = OnlyTable(dir, "passives.TNO");
    for (const char* dialect : kDialects) {
        SCOPED_TRACE(dialect);
        const std::string written = ReadText(dir, std::string("w_") + dialect + ".ckt");
        const bool watched = std::string(dialect) == "PSPICE" || std::string(dialect) == "ONDXSPICE";
        EXPECT_EQ(written.find(".WATCH TRAN V(A) V(B)") != std::string::npos, watched) << written;
        EXPECT_EQ(written.find(".WATCH") != std::string::npos, watched) << written;
    }
    ExpectSameValues(OnlyTable(dir, "w_ONDXSPICE.TNO"), schematic);
}

// The .IC and .NODESET grid texts that take part are written; one on a page switched off is not.
TEST(SpiceTranslationPassives, OnlyInitialConditionsOnPagesInUseAreWritten)
{
    TempDir dir;
    std::string circuit = ReadBytes(TranslateFixture("passives.cir"));
    const auto replace = [&circuit](const std::string& from, const std::string& to) {
        const size_t at = circuit.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        circuit.replace(at, from.size(), to);
    };
    const std::string texts =
        "[Grid Text]\r\nText=\".IC V(A)=0.25\"\r\nPx=400,400\r\nGridSnap=True\r\n\r\n"
        "[Grid Text]\r\nText=\".NODESET V(B)=0.5\"\r\nPx=400,480\r\nGridSnap=True\r\n"
        "Page=2\r\n\r\n";
    replace("TXCnt=26", "TXCnt=28");
    replace("[Grid Text]\r\n", texts + "[Grid Text]\r\n");
    replace("[Text Area]",
            "[Page]\r\nIndex=2\r\nSection=0\r\nPrint=True\r\nEnable=False\r\nName=Off\r\n"
            "\r\n[Text Area]");
    WriteBytes(dir / "passives.cir", circuit);
    WriteBytes(dir / "runs.bat", "passives.cir /TRANSLATE \"PSPICE\" \"p.ckt\"\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk)
        << ReadText(dir, "runs.DOC") << ReadText(dir, "stderr.txt");
    const std::string written = ReadText(dir, "p.ckt");
    EXPECT_NE(written.find("\n.IC V(A)=0.25\n"), std::string::npos) << written;
    EXPECT_EQ(written.find(".NODESET"), std::string::npos) << written;
}

// data/spicetx/functions.cir: POW and PI in an expression source (E1 = POW(V(N1),2)*PI), PI and
// POW in braced resistor values, ATN in a current source, both logarithms in E2 and, in E3, the
// node T and the scale suffix T beside the time T (V(T)*2T/1T+T with T at 2 V), N1 at 1.5 V.
// Every dialect's text reads back to the schematic's numbers within 1e-9, which are the hand values
// (within 1e-6): V(N2) = 2.25 pi, V(N3) = 3/(1 + pi), V(N4) = 3000/2024, V(N5) = atan(1.5), V(N6) =
// log10(100) + ln(100), V(N7) = 4 V + t. SPICE 2G has no expression sources (N2, N5, N6 and N7
// stay at 0 V there) and writes its values as numbers. The natural and the decimal logarithm of V(N6)
// read back from every dialect: HSPICE's text writes them LOG and LOG10, and our reader takes HSPICE's
// LOG as the natural one.
TEST(SpiceTranslationFunctions, PowAndPiReadBackInEveryDialect)
{
    TempDir dir;
    WriteBytes(dir / "functions.cir", ReadBytes(TranslateFixture("functions.cir")));
    std::string batch = EveryDialectLines("functions.cir", "fn");
    batch += "functions.cir /T\n";
    for (const char* dialect : kDialects)
        batch += std::string("fn_") + dialect + ".ckt /T\n";
    WriteBytes(dir / "runs.bat", batch);
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC");

    const double pi = 3.14159265358979323846;
    const ValueTable schematic = OnlyTable(dir, "functions.TNO");
    ASSERT_EQ(schematic.headers, (std::vector<std::string>{"T", "V(N1)", "V(N2)", "V(N3)", "V(N4)", "V(N5)", "V(N6)", "V(N7)"}));
    ASSERT_EQ(schematic.rows.size(), 11u);
    // (the table prints seven digits)
    const double hand[] = {1.5, 2.25 * pi, 3.0 / (1.0 + pi), 3000.0 / 2024.0, std::atan(1.5), 2.0 + std::log(100.0), 4.0 + 10e-6};
    for (size_t c = 0; c < 7; ++c)
        EXPECT_NEAR(schematic.rows[10][c + 1], hand[c], 1e-6 * hand[c]) << schematic.headers[c + 1];

    for (const char* dialect : kDialects) {
        SCOPED_TRACE(dialect);
        const bool spice2g = std::string(dialect) == "SPICE2G";
        const ValueTable text = OnlyTable(dir, std::string("fn_") + dialect + ".TNO");
        ASSERT_EQ(text.headers.size(), schematic.headers.size());
        ASSERT_EQ(text.rows.size(), schematic.rows.size());
        for (size_t r = 0; r < text.rows.size(); ++r)
            for (size_t c = 1; c < text.headers.size(); ++c) {
                const bool missing = spice2g && (schematic.headers[c] == "V(N2)" || schematic.headers[c] == "V(N5)" ||
                                                 schematic.headers[c] == "V(N6)" || schematic.headers[c] == "V(N7)");
                const double expected = missing ? 0.0 : schematic.rows[r][c];
                EXPECT_NEAR(text.rows[r][c], expected, 1e-9 * std::fabs(expected) + 1e-12) << "row " << r << " " << schematic.headers[c];
            }
    }

    // The forms: PI defined as a parameter where braced values can use it, POWER defined after the
    // title where POW became POWER; SPICE 2G computes its values, our own dialect keeps the names.
    const std::string piLine = ".PARAM PI=3.14159265358979323846\n";
    const std::string powerLine = ".func POWER(x,y) {{x}**{y}}\n";
    struct Form {
        const char* dialect;
        bool pi;
        bool power;
        const char* source;
        const char* resistor;
    };
    const Form forms[] = {
        {"SPICE2G", false, false, "* ERROR: NFV E1 NOT SUPPORTED BY SPICE2G\n", "R3 1 4 3141.592653589793\n"},
        {"PSPICE", true, true, "E1 N2 0 VALUE = {POWER(V(N1),2)*3.14159265358979323846}\n", "R3 VS N3 {1k*PI}\n"},
        {"SPICE3", true, true, "BE1 N2 0 V = POWER(V(N1),2)*3.14159265358979323846\n", "R3 VS N3 {1k*PI}\n"},
        {"HSPICE", true, false, "E1 N2 0 VOL='PWR(V(N1),2)*3.14159265358979323846'\n", "R3 VS N3 {1k*PI}\n"},
        {"ONDXSPICE", false, false, "E1 N2 0 VALUE = {POW(V(N1),2)*PI}\n", "R3 VS N3 {1k*PI}\n"},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.dialect);
        const std::string text = ReadText(dir, std::string("fn_") + form.dialect + ".ckt");
        EXPECT_EQ(text.find(piLine) != std::string::npos, form.pi) << text;
        EXPECT_EQ(text.compare(text.find('\n') + 1, powerLine.size(), powerLine) == 0, form.power) << text;
        EXPECT_NE(text.find(form.source), std::string::npos) << text;
        EXPECT_NE(text.find(form.resistor), std::string::npos) << text;
        const std::string dialect = form.dialect;
        if (dialect != "SPICE2G") {
            EXPECT_NE(text.find(dialect == "ONDXSPICE" ? "ATN(V(N1))/1k" : "ATAN(V(N1))/1k"), std::string::npos) << text;
            EXPECT_NE(text.find(dialect == "ONDXSPICE" ? "V(T)*2T/1T+T" : "V(T)*2T/1T+TIME"), std::string::npos) << text;
        }
    }
}

// functions.cir with one more printed row, the expression POW(V(N1),2)+V(N2) (hand value 2.25 +
// 2.25 pi): its .PRINT row is written in parentheses after the others, POW as PWR in HSPICE and
// SPICE 2G (node numbers there), as POW in our own dialect, and as the power operator in PSpice (**)
// and SPICE3 (^, which ngspice-39's .print takes, and not **): the POWER function their files define
// (for E1) is seen only inside braces, which a .PRINT row has none of. Every dialect's text reads back, the row as a row of its own, and prints the
// schematic's numbers within 1e-9 (SPICE 2G, where E1 is not supported: V(N2) is 0 and the row
// 2.25).
TEST(SpiceTranslationFunctions, APrintedPowReadsBackInEveryDialect)
{
    TempDir dir;
    std::string circuit = ReadBytes(TranslateFixture("functions.cir"));
    circuit += "[WaveForm]\r\nAnalysis=Transient\r\nXExp=T\r\nYExp=POW(V(N1),2)+V(N2)\r\nOptions=OUTPUT\r\n\r\n";
    WriteBytes(dir / "functions.cir", circuit);
    std::string batch = EveryDialectLines("functions.cir", "fn");
    batch += "functions.cir /T\n";
    for (const char* dialect : kDialects)
        batch += std::string("fn_") + dialect + ".ckt /T\n";
    WriteBytes(dir / "runs.bat", batch);
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC");

    const std::string powerLine = ".func POWER(x,y) {{x}**{y}}\n";
    struct Form {
        const char* dialect;
        bool power;
        const char* row;
    };
    const Form forms[] = {
        {"SPICE2G", false, " V(7) V(9) (PWR(V(2),2)+V(3))\n"},
        {"PSPICE", true, " V(N7) ((V(N1)**2)+V(N2))\n"},
        {"SPICE3", true, " V(N7) ((V(N1)^2)+V(N2))\n"},
        {"HSPICE", false, " V(N7) (PWR(V(N1),2)+V(N2))\n"},
        {"ONDXSPICE", false, " V(N7) (POW(V(N1),2)+V(N2))\n"},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.dialect);
        const std::string text = ReadText(dir, std::string("fn_") + form.dialect + ".ckt");
        const size_t print = text.find(".PRINT TRAN ");
        ASSERT_NE(print, std::string::npos) << text;
        EXPECT_EQ(text.find('\n', print), text.find(form.row, print) + std::strlen(form.row) - 1) << text;
        EXPECT_EQ(text.compare(text.find('\n') + 1, powerLine.size(), powerLine) == 0, form.power) << text;
    }

    const double pi = 3.14159265358979323846;
    const ValueTable schematic = OnlyTable(dir, "functions.TNO");
    ASSERT_EQ(schematic.headers.size(), 9u);
    ASSERT_EQ(schematic.rows.size(), 11u);
    EXPECT_NEAR(schematic.rows[10][8], 2.25 + 2.25 * pi, 1e-6 * (2.25 + 2.25 * pi));
    for (const char* dialect : kDialects) {
        SCOPED_TRACE(dialect);
        const ValueTable text = OnlyTable(dir, std::string("fn_") + dialect + ".TNO");
        ASSERT_EQ(text.headers.size(), 9u);
        ASSERT_EQ(text.rows.size(), 11u);
        if (std::string(dialect) == "SPICE2G") {
            for (size_t r = 0; r < text.rows.size(); ++r)
                EXPECT_NEAR(text.rows[r][8], 2.25, 1e-9 * 2.25) << "row " << r;
            continue;
        }
        for (size_t r = 0; r < text.rows.size(); ++r)
            for (size_t c = 1; c < text.headers.size(); ++c) {
                const double expected = schematic.rows[r][c];
                EXPECT_NEAR(text.rows[r][c], expected, 1e-9 * std::fabs(expected) + 1e-12)
                    << "row " << r << " " << schematic.headers[c];
            }
    }
}

// A library subcircuit's measure: the .MEASURE line inside DIVIDE of divide.lib is part of the
// definition that the translation copies as the library writes it, into every dialect, and our own
// dialect's text measures X4.VMAX as the schematic does: the highest V(S1), which the printed
// samples of V(S1) approach from below.
TEST(SpiceTranslationMeasures, ASubcircuitsMeasureGoesWithItsDefinition)
{
    TempDir dir;
    ASSERT_TRUE(CopyFixturesWithDivideLines(dir, ".MEASURE TRAN vmax MAX V(OUT)\n"));
    std::string batch = EveryDialectLines("mixed.cir", "mixed");
    batch += "mixed.cir /T\nmixed_ONDXSPICE.ckt /T\n";
    WriteBytes(dir / "runs.bat", batch);
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC");
    for (const char* dialect : kDialects) {
        SCOPED_TRACE(dialect);
        const std::string text = ReadText(dir, std::string("mixed_") + dialect + ".ckt");
        // SPICE 2G writes its copy in capitals.
        const bool upper = std::string(dialect) == "SPICE2G";
        const size_t begin = text.find(upper ? ".SUBCKT DIVIDE IN OUT VCC VEE PARAMS: RTOP=2K\n"
                                             : ".SUBCKT DIVIDE IN OUT VCC VEE PARAMS: RTOP=2k\n");
        const size_t measure = text.find(upper ? ".MEASURE TRAN VMAX MAX V(OUT)\n" : ".MEASURE TRAN vmax MAX V(OUT)\n");
        ASSERT_NE(begin, std::string::npos) << text;
        ASSERT_NE(measure, std::string::npos) << text;
        EXPECT_LT(begin, measure);
        EXPECT_LT(measure, text.find(".ENDS DIVIDE\n", begin));
    }
    const ValueTable schematic = OnlyTable(dir, "mixed.TNO");
    const std::vector<double> divided = schematic.Values("V(S1)");
    ASSERT_FALSE(divided.empty());
    const double sampled = *std::max_element(divided.begin(), divided.end());
    for (const char* output : {"mixed.TNO", "mixed_ONDXSPICE.TNO"}) {
        SCOPED_TRACE(output);
        const std::string text = ReadText(dir, output);
        const size_t found = text.find("\nX4.VMAX ");
        ASSERT_NE(found, std::string::npos) << text;
        const double vmax = std::atof(text.c_str() + found + 9);
        EXPECT_GE(vmax, sampled - 1e-9);
        EXPECT_LE(vmax, sampled * 1.02);
    }
}

// The translation's choices: the batch words FullModels (every model with all the parameters of
// its type, the defaults filled in: the diode's VJ=1 and BV=0 of its type, which mixed.cir does
// not give) and NoExpand (the library subcircuit DIVIDE is called but not copied; the circuit's
// own macro AMP stays), and the same choices kept in the settings file's section "ToSpice"
// (".Options=0" writes no .OPTIONS line).
TEST(SpiceTranslationSettings, TheWordsAndTheSavedSettingsChooseWhatIsWritten)
{
    TempDir dir;
    CopyTranslateFixtures(dir);
    WriteBytes(dir / "runs.bat", "mixed.cir /TRANSLATE \"SPICE3\" \"plain.ckt\"\n"
                                 "mixed.cir /TRANSLATE \"SPICE3\" \"full.ckt\" FullModels\n"
                                 "mixed.cir /TRANSLATE \"SPICE3\" \"called.ckt\" NoExpand\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC");
    const std::string plain = ReadText(dir, "plain.ckt");
    const std::string full = ReadText(dir, "full.ckt");
    const std::string called = ReadText(dir, "called.ckt");
    EXPECT_NE(plain.find(".MODEL DX D (IS=1E-14 N=1.2 RS=5 CJO=2P)\n"), std::string::npos) << plain;
    const size_t diode = full.find(".MODEL DX D (LEVEL=1 IS=1E-014 N=1.2 ");
    ASSERT_NE(diode, std::string::npos) << full;
    const std::string statement = full.substr(diode, full.find(')', diode) - diode);
    for (const char* item : {" BV=0 ", " RS=5 ", " CJO=2E-012 ", " VJ=1 ", " M=0.5 "})
        EXPECT_NE(statement.find(item), std::string::npos) << item << "\n" << statement;
    for (const std::string* text : {&plain, &full})
        EXPECT_NE(text->find(".SUBCKT DIVIDE "), std::string::npos) << *text;
    EXPECT_EQ(called.find(".SUBCKT DIVIDE"), std::string::npos) << called;
    EXPECT_EQ(called.find("divide.lib"), std::string::npos) << called;
    EXPECT_NE(called.find(".SUBCKT AMP "), std::string::npos) << called;
    EXPECT_NE(called.find(" DIVIDE PARAMS:"), std::string::npos) << called;   // the call stays
    EXPECT_NE(plain.find("\n.OPTIONS"), std::string::npos) << plain;

    // The same choices from the settings file, a line without words.
    std::filesystem::create_directories(dir / "root");
    WriteBytes(dir / "root/ondx.dat", "[Main]\r\nFileType=ONDX.DAT\r\n[ToSpice]\r\n.Options=0\r\n"
                                      "Expand SUBCKT=0\r\nFull Model Statements=1\r\n");
    WriteBytes(dir / "saved.bat", "mixed.cir /TRANSLATE \"SPICE3\" \"saved.ckt\"\n");
    ASSERT_EQ(RunBatchFile(dir, "saved.bat"), kExitOk) << ReadText(dir, "saved.DOC");
    const std::string saved = ReadText(dir, "saved.ckt");
    EXPECT_NE(saved.find(statement), std::string::npos) << saved;
    EXPECT_EQ(saved.find(".SUBCKT DIVIDE"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("\n.OPTIONS"), std::string::npos) << saved;
    // A batch run writes no settings: the file stays as it was.
    EXPECT_EQ(ReadText(dir, "root/ondx.dat"), "[Main]\nFileType=ONDX.DAT\n[ToSpice]\n.Options=0\n"
                                             "Expand SUBCKT=0\nFull Model Statements=1\n");
}

// Full statements never change the circuit: data/spicetx/devices.cir (a diode in breakdown, an NPN
// with RB, NMOS devices of levels 1, 3, BSIM3 and BSIM4, an N-channel JFET) and mixed.cir
// translated with FullModels print the schematic's numbers within 1e-9 relative when their texts
// are run. A parameter whose default follows another one and that the circuit does not give stays
// out of the statement (the diode's NBV follows N, the NPN's RBM follows RB, BSIM3's NCH and
// BSIM4's CGDO are derived from other values), while a plain default is written (VJ=1, BR=1,
// BSIM4's EM).
TEST(SpiceTranslationFullModels, TheFullStatementsRunToTheSchematicsNumbers)
{
    TempDir dir;
    CopyTranslateFixtures(dir);
    WriteBytes(dir / "devices.cir", ReadBytes(TranslateFixture("devices.cir")));
    std::string batch;
    for (const char* circuit : {"devices", "mixed"})
        for (const char* dialect : {"SPICE3", "PSPICE", "ONDXSPICE"})
            batch += std::string(circuit) + ".cir /TRANSLATE \"" + dialect + "\" \"" + circuit +
                     "_" + dialect + ".ckt\" FullModels\n" + circuit + "_" + dialect + ".ckt /T\n";
    batch += "devices.cir /T\nmixed.cir /T\n";
    WriteBytes(dir / "runs.bat", batch);
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC");
    for (const char* circuit : {"devices", "mixed"}) {
        const ValueTable schematic = OnlyTable(dir, std::string(circuit) + ".TNO");
        ASSERT_FALSE(schematic.rows.empty()) << circuit;
        for (const char* dialect : {"SPICE3", "PSPICE", "ONDXSPICE"}) {
            SCOPED_TRACE(std::string(circuit) + " " + dialect);
            const ValueTable text = OnlyTable(dir, std::string(circuit) + "_" + dialect + ".TNO");
            EXPECT_EQ(text.headers, schematic.headers);
            ExpectSameNumbers(schematic, text);
        }
    }
    // The circuit does something: the diode breaks down near its BV of 5 V (its slope NBV·N·Vt
    // keeps the knee within half a volt at a few mA), the FETs and the NPN switch their loads.
    const ValueTable devices = OnlyTable(dir, "devices.TNO");
    const std::vector<double> anode = devices.Values("V(DA)");
    ASSERT_FALSE(anode.empty());
    const double lowest = *std::min_element(anode.begin(), anode.end());
    EXPECT_LT(lowest, -5.0);
    EXPECT_GT(lowest, -5.5);
    for (const char* drain : {"V(QC)", "V(M1D)", "V(M3D)", "V(M8D)", "V(M14D)", "V(JD)"}) {
        const std::vector<double> v = devices.Values(drain);
        ASSERT_FALSE(v.empty()) << drain;
        EXPECT_GT(*std::max_element(v.begin(), v.end()) - *std::min_element(v.begin(), v.end()),
                  0.5)
            << drain;
    }

    const std::string full = ReadText(dir, "devices_SPICE3.ckt");
    const auto statement = [&full](const std::string& head) {
        const size_t at = full.find(head);
        if (at == std::string::npos)
            return std::string();
        // One line: the continuation lines joined with blanks.
        std::string text = full.substr(at, full.find(')', at) - at) + " ";
        for (size_t plus = text.find("\n+ "); plus != std::string::npos; plus = text.find("\n+ "))
            text.replace(plus, 3, " ");
        return text;
    };
    struct Item {
        const char* model;
        const char* item;
        bool present;
    };
    const Item items[] = {
        {".MODEL DZ D (", " NBV=", false},    {".MODEL DZ D (", " VJ=1 ", true},
        {".MODEL DZ D (", " BV=5 ", true},    {".MODEL QB NPN (", " RBM=", false},
        {".MODEL QB NPN (", " BR=1 ", true},  {".MODEL QB NPN (", " RB=200 ", true},
        {".MODEL N8 NMOS (", " NCH=", false}, {".MODEL N8 NMOS (", " TOX=", true},
        {".MODEL N14 NMOS (", " CGDO=", false}, {".MODEL N14 NMOS (", " EM=4.1E+007 ", true},
    };
    for (const Item& item : items) {
        const std::string text = statement(item.model);
        ASSERT_FALSE(text.empty()) << item.model << "\n" << full;
        EXPECT_EQ(text.find(item.item) != std::string::npos, item.present)
            << item.item << "\n" << text;
    }
}

// A library subcircuit that holds protected text: DIVIDE of divide.lib with a protected section in
// its body (empty here, so that the schematic still runs on the plain lines around it) is written
// into every dialect as the comment line that names it, and none of its lines, neither the
// protected section nor the plain elements beside it, is copied; the schematic's run is the same.
TEST(SpiceTranslationProtected, AProtectedLibrarySubcircuitIsNamedAndNotCopied)
{
    TempDir dir;
    ASSERT_TRUE(CopyFixturesWithDivideLines(dir, "$ENCRYPTED_START\n$ENCRYPTED_END\n"));
    WriteBytes(dir / "runs.bat", EveryDialectLines("mixed.cir", "mixed") + "mixed.cir /T\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC");
    for (const char* dialect : kDialects) {
        SCOPED_TRACE(dialect);
        const std::string text = ReadText(dir, std::string("mixed_") + dialect + ".ckt");
        ASSERT_FALSE(text.empty());
        std::string upperText = text;
        for (char& c : upperText)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_NE(upperText.find("* SUBCKT DIVIDE IS PROTECTED\n"), std::string::npos) << text;
        for (const char* hidden : {".SUBCKT DIVIDE", "ENCRYPTED", "R1 IN OUT", "R2 OUT 0 2K",
                                   "R3 VCC VEE 100K", "*** From file"})
            EXPECT_EQ(upperText.find(hidden), std::string::npos) << hidden << "\n" << text;
    }
    EXPECT_FALSE(OnlyTable(dir, "mixed.TNO").rows.empty());
}

// The same subcircuit whose protected section holds an element: the schematic runs it as the plain
// twin that holds the element in the open (the same table to the last digit), and the translations
// still name the subcircuit only, never a line of the decoded section.
TEST(SpiceTranslationProtected, ADecodedSectionRunsAsItsPlainTwinAndIsNeverCopied)
{
    const std::string hidden = "RHIDDEN OUT 0 4.7MEG\n";
    TempDir plainDir;
    ASSERT_TRUE(CopyFixturesWithDivideLines(plainDir, hidden));
    WriteBytes(plainDir / "runs.bat", "mixed.cir /T\n");
    ASSERT_EQ(RunBatchFile(plainDir, "runs.bat"), kExitOk) << ReadText(plainDir, "runs.DOC");
    const ValueTable twin = OnlyTable(plainDir, "mixed.TNO");

    TempDir dir;
    ASSERT_TRUE(CopyFixturesWithDivideLines(dir, protected_text_writer::ProtectedSection(hidden)));
    WriteBytes(dir / "runs.bat", EveryDialectLines("mixed.cir", "mixed") + "mixed.cir /T\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC");
    const ValueTable table = OnlyTable(dir, "mixed.TNO");
    ASSERT_FALSE(table.rows.empty());
    EXPECT_EQ(table.headers, twin.headers);
    EXPECT_EQ(table.rows, twin.rows);
    // The element changes the circuit: without it the table differs.
    TempDir bareDir;
    ASSERT_TRUE(CopyFixturesWithDivideLines(bareDir, ""));
    WriteBytes(bareDir / "runs.bat", "mixed.cir /T\n");
    ASSERT_EQ(RunBatchFile(bareDir, "runs.bat"), kExitOk) << ReadText(bareDir, "runs.DOC");
    EXPECT_NE(OnlyTable(bareDir, "mixed.TNO").rows, twin.rows);
    for (const char* dialect : kDialects) {
        SCOPED_TRACE(dialect);
        std::string text = ReadText(dir, std::string("mixed_") + dialect + ".ckt");
        ASSERT_FALSE(text.empty());
        for (char& c : text)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_NE(text.find("* SUBCKT DIVIDE IS PROTECTED\n"), std::string::npos) << text;
        for (const char* word : {"RHIDDEN", "4.7MEG", "ENCRYPTED", "R1 IN OUT"}) {
            EXPECT_EQ(text.find(word), std::string::npos) << word << "\n" << text;
        }
    }
    // Nor does the run's report.
    const std::string report = ReadText(dir, "runs.DOC");
    EXPECT_EQ(report.find("RHIDDEN"), std::string::npos) << report;
}

// The op-amp of mixed.cir with a model of each level: level 2 becomes the three-stage subcircuit
// with its slew-limited first stage (a TABLE source; SPICE 2G a plain transconductance), level 3 the
// Boyle macromodel the schematic itself runs; read back they print the schematic's numbers.
TEST(SpiceTranslationOpamps, EveryLevelReadsBackToTheSchematic)
{
    struct Case {
        const char* model;
        std::vector<std::string> lines;   // expected in the PSpice text
        const char* spice2gLine;
        // The level-2 subcircuit is the device's circuit in its linear range, stamped by other
        // elements: the printed values (7 digits) agree within one unit of their last digit rather than to 1e-9.
        double relative;
    };
    const Case cases[] = {
        {"LEVEL=2 A=100K GBW=1MEG PM=60 SRP=1MEG SRN=1MEG ROUTAC=50 ROUTDC=25",
         // g = A^(1/3) / (ROUTAC + ROUTDC) = 46.415888 / 75; C1 = 1 / (2 pi (GBW / A) 75).
         {".SUBCKT OPA1 1 2 3 4 5\n", "G1 0 6 TABLE {V(1,2)} = (", "G2 0 7 6 0 0.61887851114837",
          "C1 6 0 0.00021220659078919", "R1 6 0 75\n"},
         "G1 0 6 1 2 0.61887851114837", 1e-6},
        {"LEVEL=3 TYPE=1 A=100K GBW=1MEG SRP=1MEG SRN=1MEG VOFF=1M IOFF=10N IBIAS=100N ROUTAC=50 ROUTDC=75",
         {".SUBCKT OPA1 1 2 3 4 5\n", "Q1 6 2 8 QINN\n", ".MODEL QINN NPN (BF="}, "Q1 6 2 8 QINN\n", 1e-9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        TempDir dir;
        ASSERT_TRUE(CopyFixturesWithOpamp(dir, c.model));
        WriteBytes(dir / "runs.bat", "mixed.cir /TRANSLATE \"PSPICE\" \"amp.ckt\"\n"
                                     "mixed.cir /TRANSLATE \"SPICE2G\" \"amp2g.ckt\"\n"
                                     "mixed.cir /T\namp.ckt /T\n");
        ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC");
        const std::string text = ReadText(dir, "amp.ckt");
        for (const std::string& line : c.lines)
            EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
        EXPECT_NE(text.find("X1 A OUT1 VN OUT1 VP OPA1\n"), std::string::npos);
        EXPECT_NE(ReadText(dir, "amp2g.ckt").find(c.spice2gLine), std::string::npos) << ReadText(dir, "amp2g.ckt");
        const ValueTable schematic = OnlyTable(dir, "mixed.TNO");
        const ValueTable back = OnlyTable(dir, "amp.TNO");
        ASSERT_EQ(back.headers, schematic.headers);
        ASSERT_EQ(back.rows.size(), schematic.rows.size());
        for (size_t r = 0; r < back.rows.size(); ++r)
            for (size_t k = 0; k < back.headers.size(); ++k)
                EXPECT_NEAR(back.rows[r][k], schematic.rows[r][k], c.relative * std::fabs(schematic.rows[r][k]) + 1e-12)
                    << "row " << r << " " << back.headers[k];
    }
}

// data/spicetx/nport.cir: 1 V AC through 50 ohm into port 1 of the resistive pi two-port of
// data/nport/pi.s2p (100, 220 and 330 ohm), port 2 loaded by 1k. Our dialect writes the N-port as
// its own line with the data file; PSpice, SPICE3 and HSPICE write one frequency-table source per
// entry of its admittance matrix (Y11 = 1/100 + 1/220: -36.745 dB; Y12 = -1/220: -46.848 dB at
// 180 degrees); SPICE 2G, which has no such source, writes the "not supported" block. Every text
// that keeps the N-port prints the schematic's AC table and the nodal solution of the pi.
TEST(SpiceTranslationNPort, TheNPortBecomesItsDataLineOrFrequencyTables)
{
    TempDir dir;
    WriteBytes(dir / "pi.s2p", ReadBytes(std::string(ONDRIX_TEST_DATA) + "/nport/pi.s2p"));
    // The data file is named relative to the circuit, which is not in the working folder: the
    // schematic's N-port and the translated texts find it beside their files.
    WriteBytes(dir / "nport.cir", ReadBytes(TranslateFixture("nport.cir")));
    std::string batch = EveryDialectLines("nport.cir", "np", " AC");
    batch += "nport.cir /A\n";
    const char* keeping[] = {"PSPICE", "SPICE3", "HSPICE", "ONDXSPICE"};
    for (const char* dialect : keeping)
        batch += std::string("np_") + dialect + ".ckt /A\n";
    WriteBytes(dir / "runs.bat", batch);
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC");
    const std::string own = ReadText(dir, "np_ONDXSPICE.ckt");
    EXPECT_NE(own.find("\nX1 A 0 B 0 N_PORT FILE=pi.s2p NUMBER_OF_DATAPOINTS=8192\n"), std::string::npos) << own;
    EXPECT_NE(own.find("\n.AC DEC 1 1k 1Meg\n"), std::string::npos) << own;
    EXPECT_EQ(own.find(".TRAN"), std::string::npos) << own;
    EXPECT_EQ(own.find((dir / "nport.cir") + " AC Analysis\n"), 0u) << own;
    // The printed magnitudes in the dialects' form.
    EXPECT_NE(own.find("\n.PRINT AC MAG(V(A)) MAG(V(B))\n"), std::string::npos) << own;
    EXPECT_NE(ReadText(dir, "np_PSPICE.ckt").find("\n.PRINT AC VM(A) VM(B)\n"), std::string::npos);
    EXPECT_NE(ReadText(dir, "np_SPICE2G.ckt").find("\n.PRINT AC VM(2) VM(3)\n"), std::string::npos);
    EXPECT_NE(ReadText(dir, "np_SPICE2G.ckt").find("* ERROR: N_PORT X1 NOT SUPPORTED BY SPICE2G\n"), std::string::npos);
    const double y11 = 20.0 * std::log10(1.0 / 100 + 1.0 / 220);
    const double y12 = 20.0 * std::log10(1.0 / 220);
    for (const char* dialect : {"PSPICE", "SPICE3", "HSPICE"}) {
        SCOPED_TRACE(dialect);
        const std::string text = ReadText(dir, std::string("np_") + dialect + ".ckt");
        const size_t g11 = text.find("GX1_11 A 0 FREQ {V(A,0)} = (1000,");
        ASSERT_NE(g11, std::string::npos) << text;
        EXPECT_NEAR(std::atof(text.c_str() + g11 + std::strlen("GX1_11 A 0 FREQ {V(A,0)} = (1000,")), y11, 1e-9);
        const size_t g12 = text.find("GX1_12 A 0 FREQ {V(B,0)} = (1000,");
        ASSERT_NE(g12, std::string::npos) << text;
        EXPECT_NEAR(std::atof(text.c_str() + g12 + std::strlen("GX1_12 A 0 FREQ {V(B,0)} = (1000,")), y12, 1e-9);
        EXPECT_NE(text.find("GX1_21 B 0 FREQ {V(A,0)} ="), std::string::npos);
        EXPECT_NE(text.find("GX1_22 B 0 FREQ {V(B,0)} ="), std::string::npos);
    }
    const ValueTable schematic = OnlyTable(dir, "nport.ANO");
    ASSERT_EQ(schematic.rows.size(), 4u);
    const double gs = 1.0 / 50, g1 = 1.0 / 100, g2 = 1.0 / 220, g3 = 1.0 / 330, gl = 1.0 / 1000;
    const double a11 = gs + g1 + g2, a12 = -g2, a22 = g2 + g3 + gl;
    const double det = a11 * a22 - a12 * a12;
    for (size_t r = 0; r < schematic.rows.size(); ++r) {
        EXPECT_NEAR(schematic.rows[r][1], gs * a22 / det, 1e-6);
        EXPECT_NEAR(schematic.rows[r][2], -a12 * gs / det, 1e-6);
    }
    for (const char* dialect : keeping) {
        SCOPED_TRACE(dialect);
        const ValueTable back = OnlyTable(dir, std::string("np_") + dialect + ".ANO");
        ASSERT_EQ(back.rows.size(), schematic.rows.size());
        for (size_t r = 0; r < back.rows.size(); ++r)
            for (size_t c = 0; c < back.rows[r].size(); ++c)
                EXPECT_NEAR(back.rows[r][c], schematic.rows[r][c], 1e-9 * std::fabs(schematic.rows[r][c])) << r << " " << c;
    }
}

// Make SUBCKT: the whole circuit as the subcircuit MIX with the pins A and OUT1 and the definitions
// it calls after it; no analysis, options, .PROBE or .END. A text circuit that includes the file and
// calls MIX prints the schematic's V(A) and V(OUT1). (The run's library folder is a scratch one:
// the component definition goes to "Subckt.cmp" there, see make_subckt_batch_test.cpp.)
TEST(SpiceTranslationMakeSubckt, TheCircuitBecomesOneSubcircuit)
{
    TempDir dir;
    CopyTranslateFixtures(dir);
    testdoubles::UseOwnLibraryFolder(dir);
    WriteBytes(dir / "top.cir", "Top\nX1 TA TO MIX\n.INC \"mix.lib\"\n.TRAN 2e-05 1m 0 2u\n.PRINT TRAN V(TA) V(TO)\n.END\n");
    WriteBytes(dir / "runs.bat", "mixed.cir /TRANSLATE \"PSPICE\" \"mix.lib\" MakeSubckt SUBCKT=Mix PINS=A,OUT1\n"
                                 "mixed.cir /T\ntop.cir /T\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC");
    EXPECT_TRUE(Exists(dir, "lib/Subckt.cmp"));
    const std::string text = ReadText(dir, "mix.lib");
    EXPECT_EQ(text.find("* " + (dir / "mixed.cir") + " \n"), 0u) << text;
    EXPECT_NE(text.find("\n.SUBCKT MIX A OUT1\n"), std::string::npos) << text;
    const size_t ends = text.find("\n.ENDS MIX\n*\n");
    ASSERT_NE(ends, std::string::npos) << text;
    EXPECT_GT(text.find(".SUBCKT AMP IN OUT"), ends);
    EXPECT_GT(text.find(".SUBCKT OPA1 1 2 3 4 5"), ends);
    for (const char* absent : {".TRAN", ".PRINT", ".OPTIONS", ".PROBE", ".END\n", ".TEMP"})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent;
    EXPECT_EQ(text.substr(text.size() - std::string(";$SpiceType=PSPICE\n").size()), ";$SpiceType=PSPICE\n");

    const ValueTable schematic = OnlyTable(dir, "mixed.TNO");
    const ValueTable top = OnlyTable(dir, "top.TNO");
    ASSERT_EQ(top.headers, (std::vector<std::string>{"T", "V(TA)", "V(TO)"}));
    ASSERT_EQ(top.rows.size(), schematic.rows.size());
    const std::vector<double> a = schematic.Values("V(A)");
    const std::vector<double> out = schematic.Values("V(OUT1)");
    for (size_t r = 0; r < top.rows.size(); ++r) {
        EXPECT_NEAR(top.rows[r][1], a[r], 1e-9 * std::fabs(a[r]) + 1e-15) << r;
        EXPECT_NEAR(top.rows[r][2], out[r], 1e-9 * std::fabs(out[r]) + 1e-15) << r;
    }
}

// data/complib/devices.cir (a MOSFET and a JFET of NOM.LIB, a level-2 op-amp follower, an S
// switch) reads back in the four dialects that keep every one of its parts. The library's models
// come along as .MODEL statements. The op-amp is the level-2 subcircuit, whose computed values the
// text holds to their printed digits: the two circuits differ in the last digits, so a time point may
// take a Newton iteration more in one of them. Within 1e-5 (the runs' RELTOL is 1e-3), and 1e-10 A
// on a current that is a leakage of 1e-11 A.
TEST(SpiceTranslationDevices, TheLibraryPartsSchematicReadsBack)
{
    TempDir dir;
    WriteBytes(dir / "devices.cir", ReadBytes(std::string(ONDRIX_TEST_DATA) + "/complib/devices.cir"));
    const char* dialects[] = {"PSPICE", "SPICE3", "HSPICE", "ONDXSPICE"};
    std::string batch;
    for (const char* dialect : dialects)
        batch += std::string("devices.cir /TRANSLATE \"") + dialect + "\" \"dev_" + dialect + ".ckt\"\n";
    batch += "devices.cir /T\n";
    for (const char* dialect : dialects)
        batch += std::string("dev_") + dialect + ".ckt /T\n";
    WriteBytes(dir / "runs.bat", batch);
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC");
    const ValueTable schematic = OnlyTable(dir, "devices.TNO");
    ASSERT_EQ(schematic.rows.size(), 21u);
    for (const char* dialect : dialects) {
        SCOPED_TRACE(dialect);
        const std::string text = ReadText(dir, std::string("dev_") + dialect + ".ckt");
        EXPECT_NE(text.find("\nJ1 VDD D1 S1 JNGENERIC\n"), std::string::npos) << text;
        EXPECT_NE(text.find("\nM1 D1 IN 0 0 MNMOS L=2u W=20u\n"), std::string::npos) << text;
        EXPECT_NE(text.find("\nS1 SW 0 IN 0 SWMOD\n"), std::string::npos) << text;
        EXPECT_NE(text.find("\n.MODEL JNGENERIC NJF "), std::string::npos) << text;
        const ValueTable back = OnlyTable(dir, std::string("dev_") + dialect + ".TNO");
        ASSERT_EQ(back.headers, schematic.headers);
        ASSERT_EQ(back.rows.size(), schematic.rows.size());
        for (size_t r = 0; r < back.rows.size(); ++r)
            for (size_t c = 0; c < back.headers.size(); ++c)
                EXPECT_NEAR(back.rows[r][c], schematic.rows[r][c], 1e-5 * std::fabs(schematic.rows[r][c]) + 1e-10)
                    << "row " << r << " " << back.headers[c];
    }
}

// The words of the switch: Report appends the count of the schematic's parts per kind (in the
// kind table's order), NoOptions leaves the options statement out.
TEST_F(SpiceTranslationBatch, TheReportCountsThePartsOfTheSchematic)
{
    ASSERT_EQ(exitCode_, kExitOk) << ReadText(*dir_, "runs.DOC");
    const std::string text = ReadText(*dir_, "mixed_report.ckt");
    EXPECT_EQ(text.find(".OPTIONS"), std::string::npos) << text;
    EXPECT_NE(Text("PSPICE").find(".OPTIONS"), std::string::npos);
    const std::string counts = "***  Parts Count\n"
                               "** Resistor         9\n"
                               "** Inductor         2\n"
                               "** Capacitor        1\n"
                               "** Diode            1\n"
                               "** NPN              1\n"
                               "** Opamp            1\n"
                               "** Macro            2\n"
                               "** IofV             1\n"
                               "** VofV             1\n"
                               "** VSpice           3\n"
                               "** Subckt           1\n"
                               "** K                1\n"
                               ".END\n";
    EXPECT_NE(text.find(counts), std::string::npos) << text;
}

// mixed.cir with R2 stepped from 1k to 2k in its transient: PSpice and our dialect write the
// .STEP statement and read back to the schematic's two tables; SPICE 2G, SPICE3 and HSPICE, which
// have no stepping, say so in a comment block with the stepped quantity.
TEST(SpiceTranslationSteps, SteppedQuantitiesFollowTheDialect)
{
    TempDir dir;
    CopyTranslateFixtures(dir);
    WriteBytes(dir / "mixed.cir", ReadBytes(dir / "mixed.cir") +
                                      "\r\n[Stepping]\r\nAnalysis=Transient\r\nIndex=1\r\nStatus=On\r\nParameter "
                                      "Type=Component\r\nName=R2\r\nParam=Resistance\r\nFrom=1K\r\nTo=2K\r\nValue=1K\r\n");
    std::string batch = EveryDialectLines("mixed.cir", "st");
    batch += "mixed.cir /T\nst_PSPICE.ckt /T\nst_ONDXSPICE.ckt /T\n";
    WriteBytes(dir / "runs.bat", batch);
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC");
    const std::string step = "\n.STEP R2 1K 2K 1000 ;$OXE Resistance;Transient Analysis\n";
    EXPECT_NE(ReadText(dir, "st_PSPICE.ckt").find(step), std::string::npos) << ReadText(dir, "st_PSPICE.ckt");
    EXPECT_NE(ReadText(dir, "st_ONDXSPICE.ckt").find(step), std::string::npos);
    EXPECT_NE(ReadText(dir, "st_SPICE3.ckt").find("***\n* Error: .STEP not supported by SPICE3\n*   R2 Resistance 1K 2K 1K\n"),
              std::string::npos)
        << ReadText(dir, "st_SPICE3.ckt");
    EXPECT_NE(ReadText(dir, "st_HSPICE.ckt").find("* Error: .STEP not supported by HSPICE\n"), std::string::npos);
    EXPECT_NE(ReadText(dir, "st_SPICE2G.ckt").find("* ERROR: .STEP NOT SUPPORTED BY SPICE2G\n"), std::string::npos);
    const std::vector<ValueTable> schematic = ParseTables(ReadText(dir, "mixed.TNO"));
    ASSERT_EQ(schematic.size(), 2u);
    for (const char* name : {"st_PSPICE.TNO", "st_ONDXSPICE.TNO"}) {
        SCOPED_TRACE(name);
        const std::vector<ValueTable> back = ParseTables(ReadText(dir, name));
        ASSERT_EQ(back.size(), 2u);
        for (size_t t = 0; t < 2; ++t) {
            ASSERT_EQ(back[t].headers, schematic[t].headers);
            ASSERT_EQ(back[t].rows.size(), schematic[t].rows.size());
            for (size_t r = 0; r < back[t].rows.size(); ++r)
                for (size_t c = 0; c < back[t].headers.size(); ++c)
                    EXPECT_NEAR(back[t].rows[r][c], schematic[t].rows[r][c], 1e-9 * std::fabs(schematic[t].rows[r][c]))
                        << t << " " << r << " " << back[t].headers[c];
        }
    }
    // The two cases differ: R2 loads node B.
    EXPECT_NE(schematic[0].Values("V(B)")[30], schematic[1].Values("V(B)")[30]);
}

// The periodic steady state of a transient run (data/pss/rc_schematic.cir: a 1 V, 1 kHz sine through
// 1 kOhm into 1 uF, DoPSS with N=0, I=10, E=1u) is a .PSS line right after the .TRAN line in our own
// dialect, the only one that has it. That text read back runs the same iterations and prints the
// schematic's table within 1e-9, which starts in the steady state, |H| sin(arg H) with H = 1/(1 + jwRC),
// where the PSpice text, which has no .PSS line, starts at 0 V.
TEST(SpiceTranslationPss, OurOwnDialectWritesThePeriodicSteadyStateAfterItsTran)
{
    TempDir dir;
    WriteBytes(dir / "rc.cir", ReadBytes(std::string(ONDRIX_TEST_DATA) + "/pss/rc_schematic.cir"));
    WriteBytes(dir / "runs.bat", "rc.cir /T\n" + EveryDialectLines("rc.cir", "rc") + "rc_ONDXSPICE.ckt /T\nrc_PSPICE.ckt /T\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC") << ReadText(dir, "stderr.txt");
    const std::string own = ReadText(dir, "rc_ONDXSPICE.ckt");
    const size_t tran = own.find("\n.TRAN ");
    ASSERT_NE(tran, std::string::npos) << own;
    const size_t next = own.find('\n', tran + 1);
    const std::string pss = "\n.PSS N=0 I=10 E=1u\n";
    EXPECT_EQ(own.compare(next, pss.size(), pss), 0) << own;
    for (const char* dialect : {"SPICE2G", "PSPICE", "SPICE3", "HSPICE"}) {
        const std::string text = ReadText(dir, std::string("rc_") + dialect + ".ckt");
        EXPECT_EQ(text.find(".PSS"), std::string::npos) << dialect << "\n" << text;
        EXPECT_EQ(text.find(".pss"), std::string::npos) << dialect << "\n" << text;
    }
    const ValueTable schematic = OnlyTable(dir, "rc.TNO");
    ASSERT_EQ(schematic.rows.size(), 101u);
    ExpectSameValues(OnlyTable(dir, "rc_ONDXSPICE.TNO"), schematic);
    const double omega = 2.0 * std::numbers::pi * 1e3;
    const double phase = -std::atan(omega * 1e-3);
    const double gain = 1.0 / std::sqrt(1.0 + omega * omega * 1e-6);
    EXPECT_NEAR(schematic.rows[0][1], gain * std::sin(phase), 0.005 * gain);
    EXPECT_NEAR(OnlyTable(dir, "rc_PSPICE.TNO").rows[0][1], 0.0, 1e-12);
}

// Runs one batch line on a fresh copy of the fixtures; returns the exit code.
int RunLine(const TempDir& dir, const std::string& line)
{
    WriteBytes(dir / "runs.bat", line + "\n");
    return RunBatchFile(dir, "runs.bat");
}

TEST(SpiceTranslationFailures, EachFailureIsReportedAndWritesNothing)
{
    struct Case {
        const char* name;
        const char* line;
        const char* message;
        const char* output;   // a file that must not be written ("" none)
    };
    const Case cases[] = {
        {"own file", "mixed.cir /TRANSLATE \"PSPICE\" \"mixed.cir\"", "That file name is already in use.", ""},
        {"missing folder", "mixed.cir /TRANSLATE \"PSPICE\" \"nowhere/out.ckt\"", "Can't write the SPICE file", ""},
        {"unknown dialect", "mixed.cir /TRANSLATE \"SPICE4\" \"out.ckt\"", "Error in command line '/TRANSLATE \"SPICE4\"'",
         "out.ckt"},
        {"no file", "mixed.cir /TRANSLATE \"PSPICE\"", "Error in command line '/TRANSLATE \"PSPICE\"'", ""},
        {"make subckt without a name", "mixed.cir /TRANSLATE \"PSPICE\" \"out.lib\" MakeSubckt", "Missing Subckt Name",
         "out.lib"},
        {"a pin that is no node", "mixed.cir /TRANSLATE \"PSPICE\" \"out.lib\" MakeSubckt SUBCKT=MIX PINS=A,NOWHERE",
         "The SUBCKT pin 'NOWHERE' names no node of the circuit.", "out.lib"},
        {"add to nom.lib without make subckt", "mixed.cir /TRANSLATE \"PSPICE\" \"out.lib\" AddToNomLib",
         "Add To Nom.lib enters the file that Make SUBCKT writes: it needs Make SUBCKT.", "out.lib"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        CopyTranslateFixtures(dir);
        const std::string before = ReadBytes(dir / "mixed.cir");
        EXPECT_EQ(RunLine(dir, c.line), kExitErrors) << ReadText(dir, "runs.DOC");
        const std::string report = ReadText(dir, "runs.DOC");
        EXPECT_NE(report.find(c.message), std::string::npos) << report;
        EXPECT_EQ(report.find("Translated to"), std::string::npos) << report;
        EXPECT_EQ(ReadBytes(dir / "mixed.cir"), before);
        if (*c.output) {
            EXPECT_FALSE(Exists(dir, c.output));
        }
    }
}

// data/spicetx/gates.cir: two digital states into an inverter and an AND gate. Every dialect but
// SPICE 2G writes them as digital-primitive lines (a DIGITAL STATE as a one-bit STIM of its value,
// the gates with their timing and I/O models on a continuation line) that read back to the
// schematic's rows; SPICE 2G writes a comment block for each and no digital model.
TEST(SpiceTranslationDigital, ASchematicsDigitalPrimitivesBecomeDigitalLines)
{
    TempDir dir;
    WriteBytes(dir / "gates.cir", ReadBytes(TranslateFixture("gates.cir")));
    std::string batch = EveryDialectLines("gates.cir", "gates");
    batch += "gates.cir /T\n";
    for (const char* dialect : kDialects)
        if (std::string(dialect) != "SPICE2G")
            batch += std::string("gates_") + dialect + ".ckt /T\n";
    WriteBytes(dir / "runs.bat", batch);
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC");
    const ValueTable schematic = OnlyTable(dir, "gates.TNO");
    // A = 1 and B = 0 from the start; BN = not B and Y = A and BN settle at the operating point.
    ASSERT_FALSE(schematic.texts.empty());
    for (const std::vector<std::string>& row : schematic.texts)
        EXPECT_EQ(std::vector<std::string>(row.begin() + 1, row.end()), (std::vector<std::string>{"1", "0", "1", "1"}));
    for (const char* dialect : kDialects) {
        SCOPED_TRACE(dialect);
        const std::string text = ReadText(dir, std::string("gates_") + dialect + ".ckt");
        if (std::string(dialect) == "SPICE2G") {
            for (const char* block : {"* ERROR: DIGITAL STATE U1 NOT SUPPORTED BY SPICE2G\n* NODES: A\n",
                                      "* ERROR: INV U3 NOT SUPPORTED BY SPICE2G\n* NODES: B BN\n",
                                      "* ERROR: AND U4 NOT SUPPORTED BY SPICE2G\n* NODES: A BN Y\n"})
                EXPECT_NE(text.find(block), std::string::npos) << text;
            EXPECT_EQ(text.find(".MODEL"), std::string::npos) << text;
            continue;
        }
        for (const char* line : {"U1 STIM(1,1) $G_DPWR $G_DGND  A\n+ IO_STD IO_LEVEL=0\n+ 0 1 \n",
                                 "U3 INV $G_DPWR $G_DGND  B BN\n+ D0_GATE IO_STD IO_LEVEL=0 MNTYMXDLY=0\n",
                                 "U4 AND(2) $G_DPWR $G_DGND  A BN Y\n+ D0_GATE IO_STD IO_LEVEL=0 MNTYMXDLY=0\n"})
            EXPECT_NE(text.find(line), std::string::npos) << text;
        const ValueTable read = OnlyTable(dir, std::string("gates_") + dialect + ".TNO");
        EXPECT_EQ(read.headers, schematic.headers);
        EXPECT_EQ(read.texts, schematic.texts);
    }
}

// The .MEASURE statements of a schematic (grid texts on the RC filter of data/cirfile/rc_filter.cir,
// RC = 1 ms) go into HSPICE and our own dialect, each statement's first words as written; our own
// dialect's text measures what the schematic measures (RC·ln 2, and RC·ln 1.6 from 20 % to 50 %);
// the other dialects get none.
TEST(SpiceTranslationMeasures, MeasuresGoIntoHspiceAndOurOwnDialect)
{
    TempDir dir;
    std::string rc = ReadBytes(std::string(ONDRIX_TEST_DATA) + "/cirfile/rc_filter.cir");   // CR LF line ends
    const std::string grid = "[Grid Text]\r\nText=\"%s\"\r\nPx=%d,400\r\nGridSnap=True\r\n\r\n";
    const char* const texts[] = {".MEASURE TRAN t50 WHEN V(OUT)=0.5", ".MEASURE TRAN t20 WHEN V(OUT)=0.2",
                                 ".MEASURE TRAN span PARAM t50-t20"};
    std::string added;
    int x = 300;
    for (const char* text : texts) {
        char section[300];
        std::snprintf(section, sizeof section, grid.c_str(), text, x);
        x += 200;
        added += section;
    }
    const size_t at = rc.find("[Grid Text]");
    ASSERT_NE(at, std::string::npos);
    rc.insert(at, added);
    const size_t count = rc.find("TXCnt=2");
    ASSERT_NE(count, std::string::npos);
    rc.replace(count, 7, "TXCnt=5");
    WriteBytes(dir / "rc.cir", rc);
    std::string batch = EveryDialectLines("rc.cir", "rc");
    batch += "rc.cir /T\nrc_ONDXSPICE.ckt /T\n";
    WriteBytes(dir / "runs.bat", batch);
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC");
    for (const char* dialect : kDialects) {
        SCOPED_TRACE(dialect);
        const std::string text = ReadText(dir, std::string("rc_") + dialect + ".ckt");
        const bool measures = std::string(dialect) == "HSPICE" || std::string(dialect) == "ONDXSPICE";
        for (const char* line : {"\n.MEASURE TRAN t50 WHEN ", "\n.MEASURE TRAN span PARAM t50-t20\n"})
            EXPECT_EQ(text.find(line) != std::string::npos, measures) << line << "\n" << text;
    }
    // The numbers: what the schematic measured, our own dialect's text measures again.
    for (const char* output : {"rc.TNO", "rc_ONDXSPICE.TNO"}) {
        SCOPED_TRACE(output);
        std::string text = ReadText(dir, output);   // the text circuit prints its names in capitals
        for (char& c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const auto& [name, expected] : {std::pair<const char*, double>{"\nt50 ", 1e-3 * std::log(2.0)},
                                             {"\nspan ", 1e-3 * std::log(1.6)}}) {
            const size_t found = text.find(name);
            ASSERT_NE(found, std::string::npos) << name << "\n" << text;
            EXPECT_NEAR(std::atof(text.c_str() + found + std::strlen(name)), expected, 1e-3 * expected) << name;
        }
    }
}

// A measure block on the schematic's text page (data/cirfile/rc_limits.cir, RC = 1 ms) is written
// line by line up to its .End_Measure in HSPICE and our own dialect; our own dialect's text measures
// the 20 % to 80 % rise of the schematic, RC·ln 4.
TEST(SpiceTranslationMeasures, ABlockIsWrittenLineByLine)
{
    TempDir dir;
    std::string rc = ReadBytes(std::string(ONDRIX_TEST_DATA) + "/cirfile/rc_limits.cir");
    const std::string area = "[Text Area]\r\nSection=0\r\nPage=1\r\n";
    const size_t at = rc.find(area);
    ASSERT_NE(at, std::string::npos);
    rc.insert(at + area.size(), "Text=.BEGIN_MEASURE rise(sig, lo=0.2, hi=0.8)\r\n"
                                "Text=.MEASURE TRAN rise TRIG sig VAL=lo RISE=1 TARG sig VAL=hi RISE=1\r\n"
                                "Text=.END_MEASURE\r\nText=.MEASURE TRAN span PARAM rise(V(OUT))\r\n");
    WriteBytes(dir / "rc.cir", rc);
    std::string batch;
    for (const char* dialect : {"PSPICE", "HSPICE", "ONDXSPICE"})
        batch += std::string("rc.cir /TRANSLATE \"") + dialect + "\" \"rc_" + dialect + ".ckt\"\n";
    batch += "rc.cir /T\nrc_ONDXSPICE.ckt /T\n";
    WriteBytes(dir / "runs.bat", batch);
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC");
    for (const char* dialect : {"PSPICE", "HSPICE", "ONDXSPICE"}) {
        SCOPED_TRACE(dialect);
        const std::string text = ReadText(dir, std::string("rc_") + dialect + ".ckt");
        const size_t begin = text.find(".BEGIN_MEASURE RISE(SIG, LO=0.2, HI=0.8)\n   .MEASURE TRAN RISE TRIG SIG ");
        EXPECT_EQ(begin != std::string::npos, std::string(dialect) != "PSPICE") << text;
        if (begin != std::string::npos) {
            EXPECT_NE(text.find("\n.End_Measure\n", begin), std::string::npos) << text;
        }
    }
    for (const char* output : {"rc.TNO", "rc_ONDXSPICE.TNO"}) {
        SCOPED_TRACE(output);
        const std::string text = ReadText(dir, output);
        const size_t found = text.find("\nSPAN ");
        ASSERT_NE(found, std::string::npos) << text;
        EXPECT_NEAR(std::atof(text.c_str() + found + 6), 1e-3 * std::log(4.0), 1e-3 * 1e-3 * std::log(4.0));
    }
}

TEST(SpiceTranslationFailures, AFailedTranslationLeavesTheOldFileAsItWas)
{
    // A model the circuit names is missing: the generation stops with its message.
    TempDir dir;
    CopyTranslateFixtures(dir);
    std::string circuit = ReadBytes(dir / "mixed.cir");
    const std::string model = "Text=.MODEL DX D (IS=1E-14 N=1.2 RS=5 CJO=2P)\r\n";
    const size_t at = circuit.find(model);
    ASSERT_NE(at, std::string::npos);
    circuit.erase(at, model.size());
    WriteBytes(dir / "mixed.cir", circuit);
    WriteBytes(dir / "old.ckt", "the old text\n");
    EXPECT_EQ(RunLine(dir, "mixed.cir /TRANSLATE \"SPICE3\" \"old.ckt\""), kExitErrors);
    const std::string report = ReadText(dir, "runs.DOC");
    EXPECT_NE(report.find("DX"), std::string::npos) << report;
    EXPECT_EQ(report.find("Translated to"), std::string::npos) << report;
    EXPECT_EQ(ReadBytes(dir / "old.ckt"), "the old text\n");
    // No temporary file stays behind.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().filename().string().rfind(".old.ckt", 0), std::string::npos) << entry.path();
}

TEST(SpiceTranslationFailures, AnOpampMacromodelRefusesValuesItCannotTake)
{
    // A level-2 model's second pole needs 0 < PM < 90 degrees; both levels need A > 0, an output
    // resistance ROUTDC + ROUTAC > 0 (and GBW > 0).
    struct Case {
        const char* model;
        const char* message;
    };
    const Case cases[] = {
        {"LEVEL=2 A=100K GBW=1MEG PM=90 ROUTAC=50 ROUTDC=25", "In the OPAMP 'X1', PM must lie between 0 and 90 degrees."},
        {"LEVEL=2 A=100K GBW=1MEG PM=120 ROUTAC=50 ROUTDC=25", "In the OPAMP 'X1', PM must lie between 0 and 90 degrees."},
        {"LEVEL=2 A=100K GBW=0 PM=60 ROUTAC=50 ROUTDC=25", "In the OPAMP 'X1', A and GBW must be greater than 0."},
        {"LEVEL=1 A=0 ROUTAC=50 ROUTDC=25", "In the OPAMP 'X1', A and GBW must be greater than 0."},
        {"LEVEL=1 A=100K ROUTAC=0 ROUTDC=0",
         "In the OPAMP 'X1', ROUTDC + ROUTAC must be greater than 0."},
        {"LEVEL=2 A=100K GBW=1MEG PM=60 ROUTAC=0 ROUTDC=0",
         "In the OPAMP 'X1', ROUTDC + ROUTAC must be greater than 0."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        TempDir dir;
        ASSERT_TRUE(CopyFixturesWithOpamp(dir, c.model));
        EXPECT_EQ(RunLine(dir, "mixed.cir /TRANSLATE \"PSPICE\" \"out.ckt\""), kExitErrors);
        const std::string report = ReadText(dir, "runs.DOC");
        EXPECT_NE(report.find(c.message), std::string::npos) << report;
        EXPECT_FALSE(Exists(dir, "out.ckt"));
    }
}

TEST(SpiceTranslationFailures, ASpiceTextCircuitIsNotTranslated)
{
    TempDir dir;
    WriteBytes(dir / "text.cir", "A text circuit\nV1 1 0 1\nR1 1 0 1k\n.TRAN 1u 10u\n.END\n");
    EXPECT_EQ(RunLine(dir, "text.cir /TRANSLATE \"SPICE3\" \"out.ckt\""), kExitErrors);
    const std::string report = ReadText(dir, "runs.DOC");
    EXPECT_NE(report.find("Only a schematic circuit can be translated to SPICE text"), std::string::npos) << report;
    EXPECT_FALSE(Exists(dir, "out.ckt"));
}

} // namespace
