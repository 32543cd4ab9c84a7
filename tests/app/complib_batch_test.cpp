// Schematic circuit files whose parts come from the shipped component library
// (data/library/ondrix.cmp), run by the built program ("ondrix @file"):
//  - data/complib/devices.cir: a MOSFET (MNMOS of NOM.LIB, L=2u W=20u) switched by a pulse into a
//    10k drain load, a JFET follower (JNGENERIC) on its drain, an op-amp follower (a level-2 OPA
//    model on the text page) on the JFET's source, and a voltage-controlled switch (an S part and
//    its VSWITCH model on the text page) driven by the same pulse: its table equals that of the
//    same circuit written as SPICE text within 1e-9 relative. By hand: the closed switch divides
//    10 V by 10/(1k + 10) and the open one by 1MEG/(1MEG + 1k) (1e-9); the conducting MOSFET sits
//    in its triode region, where the level-1 current 1m·(VGS − VTO − VDS/2)·VDS·(1 + 0.02·VDS)
//    equals the drain load's current (10 − VD)/10k (1e-4 relative: the junction leakage of the
//    drain); the settled states agree with ngspice-39's operating points of the circuit without its
//    op-amp (data/complib/devices_op.ref, which says how it was made) within 1e-5; once settled the follower's output stays within 2 mV of its input (VOFF 1 mV, gain
//    200k).
//  - data/complib/animated.cir: the animated SPST and SPDT switches, the loop-gain probe, a meter
//    (voltmeter) and a bar: closed and "Up" switches divide 10 V by 1/(1k + 1) (RON 1), the open
//    throw by 1e9/(1e9 + 1k) (ROFF), the probe is 0 V between its pins in a 1k/3k divider (7.5 V),
//    the voltmeter and the bar load nothing; the same as the stand-in SPICE text of resistors and a
//    0 V source, and the hand values, within 1e-8 relative (the 1e12 resistors the parts put from
//    their nodes to ground).
//  - a circuit file that carries the definition of a part the library lacks ("CompDef") runs with
//    it, and the user's own library in the root folder is left byte for byte as it was (no import
//    library is written); a carried definition that names no kind stops the file with its section
//    and line; a missing definition still says "Component(s) not found.".
//  - a malformed library in the root folder is named with its file, section and line, and the
//    schematic that needs it is not run (exit code 2);
//  - a binary library of version 9.00 named by the settings' list ("Component Files"), written by
//    hand from its layout, lends the schematic its part, and stays as it was; one cut short is named
//    with the byte and the definition where it ends, a version 13 file (".ox5") is refused by name,
//    and the schematic that needs them is not run (exit code 2);
//  - a schematic saved with /SAVE carries the definitions of its parts ("CompDef"), each once, with
//    only the shape alias its part chooses: saved while that binary library was listed, it runs to
//    the same table in a start that has no such library; a carried definition that differs from
//    the library's only in its shape is saved as it was.
//  - a shipped part placed without the attributes its kind needs (a "Timer" without INPUTEXPR in
//    the capacitor's place) opens from the shipped library and stops its run with its kind's
//    message naming the part (exit code 2).
#include "reference_data.h"
#include "shell_command.h"
#include "../common/binary_bytes.h"
#include "../common/temp_dir.h"
#include "../common/value_table.h"
#include "exit_codes.h"
#include "batch_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using testdoubles::ReadText;
using testdoubles::RunBatchFile;
using valuetable::ParseTables;
using valuetable::ValueTable;
using testdoubles::OnlyTable;

std::string ComplibFixture(const std::string& folder, const char* name)
{
    return std::string(ONDRIX_TEST_DATA) + "/" + folder + "/" + name;
}

void ExpectSameComplibTables(const ValueTable& schematic, const ValueTable& text, double relative)
{
    ASSERT_EQ(schematic.headers, text.headers);
    ASSERT_EQ(schematic.rows.size(), text.rows.size());
    for (size_t r = 0; r < schematic.rows.size(); ++r)
        for (size_t c = 0; c < schematic.headers.size(); ++c) {
            const double a = schematic.rows[r][c];
            const double b = text.rows[r][c];
            EXPECT_LE(std::fabs(a - b), relative * std::max(std::fabs(b), 1e-12)) << "row " << r << " " << schematic.headers[c];
        }
}

constexpr const char* kDevicesText =
    "Library parts as SPICE text\n"
    "VDD VDD 0 10\n"
    "VP VP 0 15\n"
    "VN VN 0 -15\n"
    "VIN IN 0 PULSE(0 4 0.1m 10u 10u 0.4m 1m)\n"
    "M1 D1 IN 0 0 MNMOS L=2u W=20u\n"
    "RD VDD D1 10K\n"
    "J1 VDD D1 S1 JNGENERIC\n"
    "RS S1 0 10K\n"
    "X1 S1 OUT VN OUT VP OPAMP2\n"
    "RL OUT 0 2K\n"
    "S1 SW 0 IN 0 SWMOD\n"
    "RSW VDD SW 1K\n"
    ".MODEL OPAMP2 OPA (LEVEL=2 A=200K GBW=1MEG VOFF=1M IBIAS=100N ROUTAC=75 ROUTDC=100 VCC=15 VEE=-15 VPS=13.5 "
    "VNS=-13.5)\n"
    ".MODEL SWMOD VSWITCH (RON=10 ROFF=1MEG VON=2.5 VOFF=1.5)\n"
    ".TRAN 50u 1m 0 1u\n"
    ".PRINT TRAN V(D1) V(S1) V(OUT) V(SW) I(RD)\n"
    ".END\n";

TEST(ComponentLibraryBatch, DeviceSchematicRunsAsItsSpiceText)
{
    TempDir dir;
    WriteBytes(dir / "devices.cir", ReadBytes(ComplibFixture("complib", "devices.cir")));
    WriteBytes(dir / "devices_text.cir", kDevicesText);
    WriteBytes(dir / "runs.bat", "devices.cir /T\ndevices_text.cir /T\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC") << ReadText(dir, "stderr.txt");
    const ValueTable schematic = OnlyTable(dir, "devices.TNO");
    const ValueTable text = OnlyTable(dir, "devices_text.TNO");
    ASSERT_EQ(schematic.headers, (std::vector<std::string>{"T", "V(D1)", "V(S1)", "V(OUT)", "V(SW)", "I(RD)"}));
    ASSERT_EQ(schematic.rows.size(), 21u);
    ExpectSameComplibTables(schematic, text, 1e-9);

    const std::vector<double> t = schematic.Values("T");
    const std::vector<double> vd = schematic.Values("V(D1)");
    const std::vector<double> vs = schematic.Values("V(S1)");
    const std::vector<double> out = schematic.Values("V(OUT)");
    const std::vector<double> sw = schematic.Values("V(SW)");
    int on = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        // The pulse is 4 V from 0.11 ms to 0.51 ms.
        const bool high = t[i] > 0.11e-3 + 1e-9 && t[i] < 0.51e-3 - 1e-9;
        const bool low = t[i] < 0.1e-3 - 1e-9 || t[i] > 0.52e-3;
        // The follower has settled 0.2 ms after an edge. Its closed loop (about 0.16 us) is stepped
        // at up to 1 us, where the trapezoidal rule damps it within a few steps; at 5 us it rang
        // from step to step by tens of millivolts, in whatever phase each run's steps fell.
        const bool settled = t[i] < 0.1e-3 || (t[i] > 0.3e-3 && t[i] < 0.51e-3) || t[i] > 0.7e-3;
        if (settled) {
            EXPECT_LT(std::fabs(out[i] - vs[i]), 2e-3) << t[i];
        }
        if (high) {
            ++on;
            EXPECT_NEAR(sw[i], 10.0 * 10.0 / 1010.0, 1e-9 * 10.0) << t[i];
            const double vds = vd[i];
            const double triode = 1e-3 * (4.0 - 0.7 - vds / 2.0) * vds * (1.0 + 0.02 * vds);
            EXPECT_NEAR(triode, (10.0 - vds) / 10e3, 1e-4 * triode) << t[i];
        } else if (low) {
            EXPECT_NEAR(sw[i], 10.0 * 1e6 / (1e6 + 1e3), 1e-9 * 10.0) << t[i];
            EXPECT_NEAR(vd[i], 10.0, 1e-6) << t[i];   // the MOSFET is off
        }
    }
    EXPECT_GE(on, 7);

    // Against ngspice-39's operating points of the circuit without its op-amp (whose 100 nA input
    // bias moves them by less than 1e-5 relative): the settled rows of each state.
    const std::vector<std::vector<double>> reference = referencedata::Reference("complib", "devices_op.ref");
    ASSERT_EQ(reference.size(), 2u);
    int compared = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        const bool high = t[i] > 0.15e-3 - 1e-9 && t[i] < 0.51e-3;
        const bool low = t[i] < 0.1e-3 || t[i] > 0.6e-3;
        if (!high && !low)
            continue;
        const std::vector<double>& r = reference[high ? 0 : 1];
        ASSERT_EQ(r.size(), 3u);
        EXPECT_NEAR(vd[i], r[0], 1e-5 * r[0]) << t[i];
        EXPECT_NEAR(vs[i], r[1], 1e-5 * r[1]) << t[i];
        EXPECT_NEAR(sw[i], r[2], 1e-5 * r[2]) << t[i];
        ++compared;
    }
    EXPECT_GE(compared, 15);
}

// The same schematic with a LEVEL 3 op-amp model: the macromodel that an X line gets is made for the
// schematic's op-amp too (it used to print 0 V at the output).
TEST(ComponentLibraryBatch, ALevelThreeOpampSchematicRunsItsMacromodel)
{
    TempDir dir;
    const std::string level2 = "LEVEL=2 A=200K GBW=1MEG VOFF=1M IBIAS=100N ROUTAC=75 ROUTDC=100";
    const std::string level3 = "LEVEL=3 A=200K GBW=1MEG VOFF=1M IBIAS=100N ROUTAC=75 ROUTDC=100";
    std::string schematic = ReadBytes(ComplibFixture("complib", "devices.cir"));
    std::string text = kDevicesText;
    for (std::string* body : {&schematic, &text}) {
        const size_t at = body->find(level2);
        ASSERT_NE(at, std::string::npos);
        body->replace(at, level2.size(), level3);
    }
    WriteBytes(dir / "devices3.cir", schematic);
    WriteBytes(dir / "devices3_text.cir", text);
    WriteBytes(dir / "runs.bat", "devices3.cir /T\ndevices3_text.cir /T\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC") << ReadText(dir, "stderr.txt");
    const ValueTable fromSchematic = OnlyTable(dir, "devices3.TNO");
    ExpectSameComplibTables(fromSchematic, OnlyTable(dir, "devices3_text.TNO"), 1e-9);
    // A follower: the output follows the JFET's source once settled.
    const std::vector<double> t = fromSchematic.Values("T");
    const std::vector<double> vs = fromSchematic.Values("V(S1)");
    const std::vector<double> out = fromSchematic.Values("V(OUT)");
    int settled = 0;
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i] < 0.1e-3 || (t[i] > 0.3e-3 && t[i] < 0.51e-3) || t[i] > 0.7e-3) {
            EXPECT_NEAR(out[i], vs[i], 5e-3 * std::fabs(vs[i])) << t[i];
            ++settled;
        }
    EXPECT_GE(settled, 10);
}

constexpr const char* kAnimatedStandIns =
    "Animated parts as resistors and a 0 V source\n"
    "VDD VDD 0 10\n"
    "RA VDD A 1K\n"
    "RSW1 A 0 1\n"
    "RB VDD B 1K\n"
    "RC VDD C 1K\n"
    "RSW2B B 0 1\n"
    "RSW2C C 0 1E9\n"
    "RP VDD P1 1K\n"
    "VPR1 P1 P2 0\n"
    "RQ P2 0 3K\n"
    ".TRAN 100u 1m 0 10u\n"
    ".PRINT TRAN V(A) V(B) V(C) V(P1) V(P2)\n"
    ".END\n";

TEST(ComponentLibraryBatch, AnimatedPartsAndTheLoopGainProbeRunOnASchematic)
{
    TempDir dir;
    WriteBytes(dir / "animated.cir", ReadBytes(ComplibFixture("complib", "animated.cir")));
    WriteBytes(dir / "standins.cir", kAnimatedStandIns);
    WriteBytes(dir / "runs.bat", "animated.cir /T\nstandins.cir /T\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC") << ReadText(dir, "stderr.txt");
    const ValueTable schematic = OnlyTable(dir, "animated.TNO");
    ASSERT_EQ(schematic.rows.size(), 11u);
    ExpectSameComplibTables(schematic, OnlyTable(dir, "standins.TNO"), 1e-8);
    const double closed = 10.0 * 1.0 / 1001.0;
    const double open = 10.0 * 1e9 / (1e9 + 1e3);
    const struct {
        const char* column;
        double value;
    } expected[] = {{"V(A)", closed}, {"V(B)", closed}, {"V(C)", open}, {"V(P1)", 7.5}, {"V(P2)", 7.5}};
    for (const auto& e : expected)
        for (double v : schematic.Values(e.column))
            EXPECT_NEAR(v, e.value, 1e-8 * e.value) << e.column;
}

// The RC filter of the circuit-file tests with its capacitor under a name of its own, carried in
// the file.
std::string WithCarriedDefinition(const std::string& rc, const std::string& kindLine)
{
    std::string text = rc;
    const size_t at = text.find("Name=Capacitor");
    text.replace(at, std::string("Name=Capacitor").size(), "Name=Film Capacitor");
    const std::string carried = "[CompDef]\r\nName=Film Capacitor\r\n" + kindLine +
                                "\r\nShape=Capacitor\r\nMask=6144\r\nLabel Offset=0,0,0,0\r\nPinCnt=2\r\n"
                                "Pin=\"Plus\",0,0\r\nPin=\"Minus\",6,0\r\n\r\n"
                                "[CompDef]\r\nName=Resistor\r\nDefinition=Resistor\r\nShape=Resistor\r\nMask=6144\r\n"
                                "Label Offset=0,0,0,0\r\nPinCnt=2\r\nPin=\"Plus\",0,0\r\nPin=\"Minus\",6,0\r\n\r\n";
    text.insert(text.find("[Comp]"), carried);
    return text;
}

constexpr const char* kComplibRcText =
    "RC filter\n"
    "V1 IN 0 PULSE(0 1 0 1n 1n 10m 20m)\n"
    "R1 IN OUT 1K\n"
    "C1 OUT 0 1U\n"
    ".TRAN 100u 5m 0 10u\n"
    ".PRINT TRAN V(OUT) V(IN)\n"
    ".END\n";

TEST(ComponentLibraryBatch, CarriedDefinitionsAreUsedAndTheUsersLibraryStaysAsItWas)
{
    TempDir dir;
    const std::string rc = ReadBytes(ComplibFixture("cirfile", "rc_filter.cir"));
    WriteBytes(dir / "carried.cir", WithCarriedDefinition(rc, "Definition=Capacitor"));
    WriteBytes(dir / "rc_text.cir", kComplibRcText);
    // A library of the user's own (the shipped one copied) in the root folder.
    std::filesystem::create_directories(dir / "root");
    const std::string own = ReadBytes(testdoubles::ShippedLibraryFile("ondrix.cmp"));
    WriteBytes(dir / "root/ondrix.cmp", own);
    WriteBytes(dir / "runs.bat", "carried.cir /T\nrc_text.cir /T\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC") << ReadText(dir, "stderr.txt");
    ExpectSameComplibTables(OnlyTable(dir, "carried.TNO"), OnlyTable(dir, "rc_text.TNO"), 1e-9);
    EXPECT_EQ(ReadBytes(dir / "root/ondrix.cmp"), own);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path()))
        EXPECT_NE(entry.path().filename().string(), "import.cmp");
}

TEST(ComponentLibraryBatch, ACarriedDefinitionOfNoKindAndAMissingOneAreNamed)
{
    TempDir dir;
    const std::string rc = ReadBytes(ComplibFixture("cirfile", "rc_filter.cir"));
    WriteBytes(dir / "nokind.cir", WithCarriedDefinition(rc, "Definition=Flux Capacitor"));
    std::string missing = rc;
    missing.replace(missing.find("Name=Resistor"), std::string("Name=Resistor").size(), "Name=Carbon Resistor");
    WriteBytes(dir / "missing.cir", missing);
    WriteBytes(dir / "rc_text.cir", kComplibRcText);
    WriteBytes(dir / "runs.bat", "nokind.cir /T\nmissing.cir /T\nrc_text.cir /T\n");
    EXPECT_EQ(RunBatchFile(dir, "runs.bat"), kExitErrors);
    const std::string report = ReadText(dir, "runs.DOC") + ReadText(dir, "stderr.txt");
    EXPECT_NE(report.find("Bad format in loading file '" + (dir / "nokind.cir") + "'."), std::string::npos) << report;
    // The Main section's ten lines and an empty one; the definition's kind is line 14.
    EXPECT_NE(report.find("Section [CompDef], line 14: the definition 'Flux Capacitor' is no component kind."),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("missing.cir Error Component(s) not found.\n\t'Carbon Resistor'\n"), std::string::npos) << report;
    EXPECT_FALSE(std::filesystem::exists(dir / "nokind.TNO"));
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.TNO"));
    EXPECT_EQ(OnlyTable(dir, "rc_text.TNO").rows.size(), 51u);
}

TEST(ComponentLibraryBatch, AMalformedLibraryIsNamedWithItsLine)
{
    TempDir dir;
    std::string library = ReadBytes(testdoubles::ShippedLibraryFile("ondrix.cmp"));
    const size_t at = library.find("Definition=Capacitor");
    ASSERT_NE(at, std::string::npos);
    library.replace(at, std::string("Definition=Capacitor").size(), "Definition=Flux Capacitor");
    const long line = 1 + std::count(library.begin(), library.begin() + static_cast<long>(at), '\n');
    std::filesystem::create_directories(dir / "root");
    WriteBytes(dir / "root/ondrix.cmp", library);
    WriteBytes(dir / "rc_filter.cir", ReadBytes(ComplibFixture("cirfile", "rc_filter.cir")));
    WriteBytes(dir / "rc_text.cir", kComplibRcText);
    WriteBytes(dir / "runs.bat", "rc_filter.cir /T\nrc_text.cir /T\n");
    EXPECT_EQ(RunBatchFile(dir, "runs.bat"), kExitErrors);
    const std::string report = ReadText(dir, "runs.DOC") + ReadText(dir, "stderr.txt");
    EXPECT_NE(report.find("Bad format in loading file '" + (dir / "root/ondrix.cmp") + "'."), std::string::npos) << report;
    EXPECT_NE(report.find("Section [compdef], line " + std::to_string(line) + ": 'Flux Capacitor' is no component kind."),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("No component library could be loaded: schematic circuits cannot be opened."),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("Component(s) not found."), std::string::npos) << report;
    EXPECT_FALSE(std::filesystem::exists(dir / "rc_filter.TNO"));
    EXPECT_EQ(OnlyTable(dir, "rc_text.TNO").rows.size(), 51u);
    EXPECT_EQ(ReadBytes(dir / "root/ondrix.cmp"), library);
}

// A binary library of version 9.00 with one definition: the capacitor under the name "Film
// Capacitor", its pins Plus at 0,0 and Minus at 6,0.
std::string FilmCapacitorLibrary()
{
    testdoubles::CBytes bytes;
    bytes.Header("CMP", 0x90000);
    bytes.Text("Component").Short(-1).Short(0).Int(1);   // the root group alone; one definition
    bytes.Short(0).Text("Capacitor").Short(4).Short(6144).Short(-1);   // flags, shape, kind, mask, group
    bytes.Short(0).Short(0).Short(0).Short(0).Short(2).Text("Film Capacitor");
    bytes.Short(0).Short(0).Short(6).Short(0).Short(0).Short(0).Short(0).Short(0);
    return bytes.out;
}

// The same with two shape aliases, "DIN" and "IEEE".
std::string FilmCapacitorWithAliases()
{
    testdoubles::CBytes bytes;
    bytes.Header("CMP", 0x90000);
    bytes.Text("Component").Short(-1).Short(0).Int(1);
    bytes.Short(0x40).Text("Capacitor").Short(4).Short(6144).Short(-1);
    bytes.Int(2).Text("DIN").Text("CapDin").Text("IEEE").Text("CapIeee");
    bytes.Short(0).Short(0).Short(0).Short(0).Short(2).Text("Film Capacitor");
    bytes.Short(0).Short(0).Short(6).Short(0).Short(0).Short(0).Short(0).Short(0);
    return bytes.out;
}

std::string SettingsListing(const std::vector<std::string>& libraries)
{
    std::string text = "[Main]\r\nFileType=ONDX.DAT\r\n\r\n[Component Files]\r\n";
    for (size_t i = 0; i < libraries.size(); ++i)
        text += "File_" + std::to_string(i) + "=" + libraries[i] + "\r\n";
    return text;
}

TEST(ComponentLibraryBatch, BinaryLibrariesOfTheSettingsListAreReadOrNamed)
{
    std::string rc = ReadBytes(ComplibFixture("cirfile", "rc_filter.cir"));
    rc.replace(rc.find("Name=Capacitor"), std::string("Name=Capacitor").size(), "Name=Film Capacitor");
    const std::string library = FilmCapacitorLibrary();
    {
        TempDir dir;
        std::filesystem::create_directories(dir / "root");
        WriteBytes(dir / "film.cmp", library);
        WriteBytes(dir / "root/ondx.dat", SettingsListing({dir / "film.cmp"}));
        WriteBytes(dir / "film.cir", rc);
        WriteBytes(dir / "rc_text.cir", kComplibRcText);
        WriteBytes(dir / "runs.bat", "film.cir /T\nrc_text.cir /T\n");
        ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC") << ReadText(dir, "stderr.txt");
        ExpectSameComplibTables(OnlyTable(dir, "film.TNO"), OnlyTable(dir, "rc_text.TNO"), 1e-9);
        EXPECT_EQ(ReadBytes(dir / "film.cmp"), library);
    }
    TempDir dir;
    std::filesystem::create_directories(dir / "root");
    // Cut in the middle of the definition's name: its length word lies 19 + 8 + 2 bytes into the
    // definition (flags, shape, kind, mask, group; label offset; pin count), which begins after the
    // header (24) and the root group and count (19).
    const size_t nameAt = 24 + 19 + 29;
    WriteBytes(dir / "film.cmp", library.substr(0, nameAt + 5));
    WriteBytes(dir / "old.ox5", std::string("\x0d\x00\x09\x00", 4));
    WriteBytes(dir / "root/ondx.dat", SettingsListing({dir / "film.cmp", dir / "old.ox5"}));
    WriteBytes(dir / "film.cir", rc);
    WriteBytes(dir / "rc_text.cir", kComplibRcText);
    WriteBytes(dir / "runs.bat", "film.cir /T\nrc_text.cir /T\n");
    EXPECT_EQ(RunBatchFile(dir, "runs.bat"), kExitErrors);
    const std::string report = ReadText(dir, "runs.DOC") + ReadText(dir, "stderr.txt");
    EXPECT_NE(report.find("The component library '" + (dir / "film.cmp") + "' cannot be read at byte " +
                          std::to_string(nameAt + 2) + ", in definition 1: the file ends in the middle of a record."),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("The component library '" + (dir / "old.ox5") +
                          "' is in the binary form of version 13 or 14, whose shapes are numbers in a shape file of "
                          "its own: it cannot be read."),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("film.cir Error Component(s) not found.\n\t'Film Capacitor'\n"), std::string::npos) << report;
    EXPECT_FALSE(std::filesystem::exists(dir / "film.TNO"));
    EXPECT_EQ(OnlyTable(dir, "rc_text.TNO").rows.size(), 51u);
    EXPECT_EQ(ReadBytes(dir / "film.cmp"), library.substr(0, nameAt + 5));
}

TEST(ComponentLibraryBatch, ASavedSchematicCarriesTheDefinitionsOfItsParts)
{
    std::string rc = ReadBytes(ComplibFixture("cirfile", "rc_filter.cir"));
    rc.replace(rc.find("Name=Capacitor"), std::string("Name=Capacitor").size(), "Name=Film Capacitor");
    // The capacitor shows the shape of its "IEEE" alias.
    const size_t attr = rc.find("[Attr]", rc.find("Name=Film Capacitor"));
    rc.insert(attr, "[Attr]\r\nON=0,0,SHAPEGROUP\r\nV=IEEE\r\n\r\n");
    TempDir dir;
    std::filesystem::create_directories(dir / "root");
    WriteBytes(dir / "film.cmp", FilmCapacitorWithAliases());
    WriteBytes(dir / "root/ondx.dat", SettingsListing({dir / "film.cmp"}));
    WriteBytes(dir / "film.cir", rc);
    WriteBytes(dir / "rc_text.cir", kComplibRcText);
    WriteBytes(dir / "runs.bat", "film.cir /T\nrc_text.cir /T\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat", "", "/SAVE"), kExitOk) << ReadText(dir, "runs.DOC") << ReadText(dir, "stderr.txt");
    const std::string saved = ReadBytes(dir / "film.cir");
    const std::string carried = "[CompDef]\r\nName=Film Capacitor\r\nDefinition=Capacitor\r\nShape=Capacitor\r\n"
                                "ShapeAlias=\"IEEE\",\"CapIeee\"\r\nMask=6144\r\nLabel Offset=0,0,0,0\r\nPinCnt=2\r\n"
                                "Pin=\"Plus\",0,0\r\nPin=\"Minus\",6,0\r\n";
    const size_t at = saved.find(carried);
    ASSERT_NE(at, std::string::npos) << saved;
    EXPECT_EQ(saved.find("Name=Film Capacitor\r\nDefinition", at + carried.size()), std::string::npos) << saved;
    // The shipped library's resistor, written as the library writes it.
    EXPECT_NE(saved.find("[CompDef]\r\nName=Resistor\r\nDefinition=Resistor\r\nShape=Resistor\r\nMask="),
              std::string::npos)
        << saved;
    // A carried resistor that differs from the library's only in its shape keeps it through a save.
    std::string ownShape = saved;
    ownShape.replace(ownShape.find("Name=Resistor\r\nDefinition=Resistor\r\nShape=Resistor"),
                     std::string("Name=Resistor\r\nDefinition=Resistor\r\nShape=Resistor").size(),
                     "Name=Resistor\r\nDefinition=Resistor\r\nShape=ResistorDIN");
    WriteBytes(dir / "film.cir", ownShape);
    WriteBytes(dir / "again.bat", "film.cir /T\n");
    ASSERT_EQ(RunBatchFile(dir, "again.bat", "", "/SAVE"), kExitOk) << ReadText(dir, "again.DOC") << ReadText(dir, "stderr.txt");
    EXPECT_EQ(ReadBytes(dir / "film.cir"), ownShape);

    // A start without the binary library: the saved circuit brings its capacitor along.
    TempDir other;
    WriteBytes(other / "film.cir", saved);
    WriteBytes(other / "rc_text.cir", kComplibRcText);
    WriteBytes(other / "runs.bat", "film.cir /T\nrc_text.cir /T\n");
    ASSERT_EQ(RunBatchFile(other, "runs.bat"), kExitOk) << ReadText(other, "runs.DOC") << ReadText(other, "stderr.txt");
    ExpectSameComplibTables(OnlyTable(other, "film.TNO"), OnlyTable(other, "rc_text.TNO"), 1e-9);
}

TEST(ComponentLibraryBatch, AShippedPartWithoutTheAttributesOfItsKindSaysSo)
{
    TempDir dir;
    std::string rc = ReadBytes(ComplibFixture("cirfile", "rc_filter.cir"));
    rc.replace(rc.find("Name=Capacitor"), std::string("Name=Capacitor").size(), "Name=Timer");
    WriteBytes(dir / "timer.cir", rc);
    WriteBytes(dir / "rc_text.cir", kComplibRcText);
    WriteBytes(dir / "runs.bat", "timer.cir /T\nrc_text.cir /T\n");
    EXPECT_EQ(RunBatchFile(dir, "runs.bat"), kExitErrors);
    const std::string report = ReadText(dir, "runs.DOC") + ReadText(dir, "stderr.txt");
    EXPECT_NE(report.find("timer.cir Error Missing value for 'INPUTEXPR'.\n\tPart:\tC1\n"),
              std::string::npos)
        << report;
    EXPECT_EQ(report.find("Component(s) not found."), std::string::npos) << report;
    EXPECT_FALSE(std::filesystem::exists(dir / "timer.TNO"));
    EXPECT_EQ(OnlyTable(dir, "rc_text.TNO").rows.size(), 51u);
}

} // namespace
