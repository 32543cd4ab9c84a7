// The package library: package files read over good and damaged texts (what a damaged line says,
// with its file and line), the library's files loaded with the fallback to "Demo.pkg", the lookup of
// a part's package by its PACKAGE attribute and by its component, the pin numbers of its pins (of
// its gate in a gated package), and the shipped "Demo.pkg" against the shipped component library.
#include "cirdata/circuit_records.h"
#include "components/comp_def.h"
#include "components/comp_libraries.h"
#include "components/package_library.h"
#include "support/cir_attr.h"
#include "support/status_codes.h"

#include "../common/temp_dir.h"
#include "../support/recording_presenter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace package_library_test {

// ONDRIX_TEST_DATA lies three levels below the source root, so three parent_path calls strip
// "data", "components" and "tests" before "data/library" is added. The constant must not end in a
// slash, since the first call would then strip only that.
std::string ShippedLibraryFolder()
{
    // ONDRIX_TEST_DATA is <source>/tests/components/data.
    return (std::filesystem::path(ONDRIX_TEST_DATA).parent_path().parent_path().parent_path() / "data" / "library").string();
}

// Every line, the last one included, ends in CR LF. Texts that need bare line feeds or an
// unfinished last line are written out as plain strings instead.
std::string Lines(std::initializer_list<const char*> lines)
{
    std::string text;
    for (const char* line : lines)
        text += std::string(line) + "\r\n";
    return text;
}

// Parses the text directly, without a file on the disk; the path serves only to name the file in
// messages. With report left false the faults are only collected in the result, so a caller needs
// no message environment.
CPackageFile ReadPackages(const std::string& text, bool report = false)
{
    CPackageFile file;
    file.path = "/lib/test.pkg";
    file.ReadText(text, report);
    return file;
}

// A package's pins as "component pin/gate/PCB name" texts ('-' for no gate).
std::vector<std::string> PinTexts(const CPackage& package)
{
    std::vector<std::string> texts;
    // A gate of 0 stands for no gate and has to become '-', because a string built from that
    // character would hold a NUL and not match the expected text.
    for (const CPackagePin& pin : package.pins)
        texts.push_back(std::to_string(pin.componentPin) + "/" + (pin.gate ? std::string(1, pin.gate) : "-") + "/" +
                        pin.pcbName);
    return texts;
}

TEST(PackageFile, ReadsPackagesPinsGatesAndDefaults)
{
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> pins;   // of the first package
    };
    // In the first case PinCnt=4 makes four pins of component pin 0 without a name. P0=1 gives pin
    // 1 and, as no name is written, the name "1"; P3=NC# gives -1 and the name "4"; P1 and P2 are
    // not mentioned and keep the empty name. In the gated case a gate is raised to upper case and
    // only its first letter counts, so "b" reads as B and "Cd" as C.
    const std::vector<Case> cases = {
        {"a not-connected pin takes its position plus one",
         Lines({"[Data]", "M=SO4", "PinCnt=4", "Comp=Opamp", "P0=1", "P3=NC#"}),
         {"1/-/1", "0/-/", "0/-/", "-1/-/4"}},
        {"a gated package: component pin, gate, PCB name",
         Lines({"M=DIP", "C=Yes", "PinCnt=4", "P0=2,B,A7", "P1=0,b", "P2=nc#,*,", "P3=1,Cd,9"}),
         {"2/B/A7", "0/B/2", "-1/*/3", "1/C/9"}},
        {"a plain package: the second field is the PCB name",
         Lines({"M=TO", "PinCnt=2", "P0=2,A7", "P1=1,"}),
         {"2/-/A7", "1/-/2"}},
        {"pins before the pin count and beyond it are passed over; an empty value leaves the pin",
         Lines({"M=X", "P0=5", "PinCnt=2", "P1=1", "P2=1", "P1=,9", "P7=1"}),
         {"0/-/", "1/-/2"}},
        {"keys in any case, comments, blanks around the sign; a value ends at its first blank",
         Lines({"; a comment", "  master = SO 8", "pincnt=1", "comp=NPN extra", "p0 = 2,X9 rest"}),
         {"2/-/X9"}},
        {"lines without a carriage return, a last line without its end",
         "M=A\nPinCnt=1\nP0=1",
         {"1/-/1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CPackageFile file = ReadPackages(c.text);
        EXPECT_TRUE(file.faults.empty());
        // Stops the case here when nothing was read, as the next line takes the first package.
        ASSERT_FALSE(file.packages.empty());
        EXPECT_EQ(PinTexts(file.packages[0]), c.pins);
    }
    const CPackageFile named = ReadPackages(Lines({"  master = SO 8", "comp=NPN extra"}));
    EXPECT_EQ(named.packages[0].name, "SO");
    EXPECT_EQ(named.packages[0].componentName, "NPN");
    // A line of more than 399 characters goes on as the next line.
    const std::string longLine = "M=" + std::string(397, 'W') + "PinCnt=1\r\nP0=1\r\n";
    // "M=" and 397 letters fill exactly 399 characters, so "PinCnt=1" is read as a line of its own
    // and the name keeps its 397 letters. P0 is accepted only because that pin count took effect.
    const CPackageFile cut = ReadPackages(longLine);
    ASSERT_EQ(cut.packages.size(), 1u);
    EXPECT_EQ(cut.packages[0].name.size(), 397u);
    EXPECT_EQ(PinTexts(cut.packages[0]), (std::vector<std::string>{"1/-/1"}));
}

// Both texts share one body, so only the version line can make the difference. In version 1.00 A
// is the first package of NPN and C the first of PNP. B names the same component as A in another
// case and is a default only by its own line. D names no component and gets none.
TEST(PackageFile, OnlyTheFirstFilesGetTheFirstPackageOfEachComponentAsDefault)
{
    const char* body[] = {"M=A", "Comp=NPN", "M=B", "Comp=npn", "DEFAULT=Yes", "M=C", "Comp=PNP", "M=D"};
    std::string version1 = Lines({"[Main]", "Version=1.00", "[Data]"});
    std::string version2 = Lines({"[Main]", "Version=2.00", "[Data]"});
    for (const char* line : body) {
        version1 += std::string(line) + "\r\n";
        version2 += std::string(line) + "\r\n";
    }
    // Joins the names of the default packages in file order, so one string comparison checks both
    // which packages are defaults and which are not.
    const auto defaults = [](const CPackageFile& file) {
        std::string names;
        for (const CPackage& package : file.packages)
            names += package.isDefault ? package.name : "";
        return names;
    };
    const CPackageFile first = ReadPackages(version1);
    // The major version sits in the upper sixteen bits: "1.00" reads as 0x10000 and "2.00" as
    // 0x20000.
    EXPECT_EQ(first.version, 0x10000u);
    EXPECT_EQ(defaults(first), "ABC") << "A and C first of their components; B keeps its own DEFAULT";
    const CPackageFile second = ReadPackages(version2);
    EXPECT_EQ(second.version, 0x20000u);
    EXPECT_EQ(defaults(second), "B");
    // Here the version line follows M=A, so the version stays 0, and a file of version 0 gets no
    // automatic defaults either.
    const CPackageFile late = ReadPackages(Lines({"M=A", "Version=1.00", "Comp=NPN"}));
    EXPECT_EQ(late.version, 0u) << "a version after the first package is passed over";
    EXPECT_EQ(defaults(late), "");
}

TEST(PackageFile, ADamagedLineIsShownWithItsFileAndLineAndItsPackageIsLeftOut)
{
    struct Case {
        std::vector<const char*> lines;
        int line;
        std::string reason;
        std::string kept;   // names of the packages read
    };
    // A fault drops the whole package and the reader goes on at the next M= line: after P0=abc the
    // P1 line of A adds no second fault, and B is still read. A package with an empty name is left
    // out of the reason, which then starts at the component pin. A bad gate is quoted as the whole
    // field, as in '%B'.
    const std::vector<Case> cases = {
        {{"[Data]", "M=A", "PinCnt=x2", "M=B"}, 3, "in the package 'A', the pin count 'x2' is not a number from 0 to 4096", "B"},
        {{"M=A", "PinCnt=-1"}, 2, "in the package 'A', the pin count '-1' is not a number from 0 to 4096", ""},
        {{"M=A", "PinCnt=99999999999"}, 2, "in the package 'A', the pin count '99999999999' is not a number from 0 to 4096", ""},
        {{"M=A", "PinCnt=2", "P0=abc", "P1=1", "M=B", "PinCnt=1"}, 3,
         "in the package 'A', the component pin 'abc' is neither a number nor NC#", "B"},
        {{"M=Z", "M=", "PinCnt=1", "P0=40000"}, 4, "the component pin '40000' is neither a number nor NC#", "Z"},
        {{"M=G", "C=Yes", "PinCnt=1", "P0=1,7,3"}, 4, "in the package 'G', the gate '7' is neither a letter A to Z nor *", ""},
        {{"M=G", "C=Yes", "PinCnt=1", "P0=1,%B"}, 4, "in the package 'G', the gate '%B' is neither a letter A to Z nor *", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // Has to exist before the text is read with reporting on, so that the message box lands in
        // its presenter. A new one for each case starts the count of boxes at zero.
        testdoubles::MessageEnvironment messages;
        std::string text;
        for (const char* line : c.lines)
            text += std::string(line) + "\n";
        const CPackageFile file = ReadPackages(text, true);
        ASSERT_EQ(file.faults.size(), 1u);
        EXPECT_EQ(file.faults[0].line, c.line);
        EXPECT_EQ(file.faults[0].reason, c.reason);
        std::string kept;
        for (const CPackage& package : file.packages)
            kept += package.name;
        EXPECT_EQ(kept, c.kept);
        ASSERT_EQ(messages.presenter.boxes.size(), 1u);
        EXPECT_EQ(messages.presenter.boxes[0].text,
                  "Bad format in loading file '/lib/test.pkg'.\nSection [" + std::string(c.lines[0][0] == '[' ? "Data" : "") +
                      "], line " + std::to_string(c.line) + ": " + c.reason + ".");
    }
}

class PackageLibraryFiles : public ::testing::Test {
protected:
    // The library behind PackageLibrary() is shared by the whole program, so it is emptied after
    // each test, also after one that stopped at a failed assertion. Package pointers taken from it
    // are not valid beyond this point.
    ~PackageLibraryFiles() override { PackageLibrary().files.clear(); }
    std::string Write(const std::string& name, const std::string& text)
    {
        // The stream is a temporary and closes at the end of this statement, so the text is on the
        // disk before the path is returned. Binary mode keeps the line ends as given.
        std::ofstream(dir / name, std::ios::binary) << text;
        return dir / name;
    }
    testdoubles::MessageEnvironment messages;
    TempDir dir;
};

TEST_F(PackageLibraryFiles, FilesThatFailAreDroppedAndAnEmptyLibraryFallsBackToDemo)
{
    // A library of its own, apart from the shared one, so the test decides exactly which files it
    // lists.
    CPackageLibrary library;
    const std::string good = Write("good.pkg", Lines({"M=A", "Comp=NPN"}));
    const std::string empty = Write("empty.pkg", "");
    const std::string missing = dir / "missing.pkg";
    for (const std::string& path : {empty, good, missing, good})
        library.AddPackageFile(path);
    ASSERT_EQ(library.files.size(), 3u) << "a path listed twice is one file";
    // The empty and the missing file each showed their box while loading, hence the status that
    // tells the caller not to report again. The good file between them still loads.
    EXPECT_EQ(library.LoadPackageFiles(), kStatusAlreadyReported);
    ASSERT_EQ(library.files.size(), 1u);
    EXPECT_EQ(library.files[0].path, good);
    ASSERT_EQ(messages.presenter.boxes.size(), 2u);
    EXPECT_EQ(messages.presenter.boxes[0].text, "Error in loading file " + empty + ".");
    EXPECT_NE(messages.presenter.boxes[1].text.find(missing), std::string::npos) << messages.presenter.boxes[1].text;
    // With every file gone, the library reads "Demo.pkg" (the shipped one, from the library folder).
    library.files.clear();
    library.AddPackageFile(missing);
    // The status is that of the fallback: although the only listed file is missing, loading
    // succeeds because "Demo.pkg" was read in its place.
    EXPECT_EQ(library.LoadPackageFiles(), kStatusOk);
    ASSERT_EQ(library.files.size(), 1u);
    EXPECT_EQ(std::filesystem::path(library.files[0].path).filename(), "Demo.pkg");
    // Both sides are made canonical because the library folder may be spelled differently in the
    // two paths.
    EXPECT_EQ(std::filesystem::canonical(library.files[0].path),
              std::filesystem::canonical(ShippedLibraryFolder() + "/Demo.pkg"));
    EXPECT_FALSE(library.files[0].packages.empty());
}

TEST_F(PackageLibraryFiles, APartFindsItsPackageByAttributeElseByComponentAndShowsThePinsOfItsGate)
{
    // FindPackageOfPart and PartPinNumbers take no library argument and are tested through the
    // shared one, so it is emptied before the test file goes in.
    PackageLibrary().files.clear();
    const std::string path = Write("parts.pkg", Lines({"M=TO-92", "PinCnt=3", "Comp=NPN", "P0=2", "P1=1", "P2=0",
                                                       "M=SOT-23", "DEFAULT=Yes", "PinCnt=3", "Comp=NPN", "P0=1",
                                                       "P1=2", "P2=0,C3", "M=DIP", "C=Yes", "PinCnt=6", "Comp=NAND",
                                                       "P0=0,A", "P1=1,A", "P2=2,A", "P3=0,B", "P4=1,B", "P5=2",
                                                       "M=AXIAL", "PinCnt=2", "Comp=Resistor", "P0=0", "M=TO-18",
                                                       "PinCnt=3", "Comp=QNPN", "P0=1", "P1=2", "P2=0", "M=TO-39",
                                                       "PinCnt=3", "Comp=QPNP"}));
    PackageLibrary().AddPackageFile(path);
    ASSERT_EQ(PackageLibrary().LoadPackageFiles(), kStatusOk);
    // Component and package name are both compared without regard to case, and the result points
    // into the library's own package list. The next check shows that both names have to match.
    EXPECT_EQ(PackageLibrary().FindPackage("npn", "to-92"), &PackageLibrary().files[0].packages[0]);
    EXPECT_EQ(PackageLibrary().FindPackage("PNP", "TO-92"), nullptr);
    EXPECT_EQ(PackageLibrary().PackageOfComponent("NPN")->name, "SOT-23") << "the default, not the first";
    EXPECT_EQ(PackageLibrary().PackageOfComponent("Resistor")->name, "AXIAL") << "no default: the first";
    EXPECT_EQ(PackageLibrary().PackageOfComponent("Diode"), nullptr);

    CCompDef npn;
    npn.name = "NPN";
    // The order of the pins matters: a package's component pin is an index into this list, so 0 is
    // the collector, 1 the base and 2 the emitter.
    npn.pins = {CCompDef::Pin{"Collector", "", 3, -3}, CCompDef::Pin{"Base", "", 0, 0}, CCompDef::Pin{"Emitter", "", 3, 3}};
    CCompDef nand;
    nand.name = "NAND";
    nand.pins = {CCompDef::Pin{"In0", "", 0, 0}, CCompDef::Pin{"In1", "", 0, 2}, CCompDef::Pin{"Out", "", 0, 4}};
    CCompDef diode;
    diode.name = "Diode";
    diode.pins = {CCompDef::Pin{"Anode", "", 0, 0}, CCompDef::Pin{"Cathode", "", 6, 0}};
    // A package of the component the MODEL names, when that one is of the part's kind and pins.
    ASSERT_EQ(EnsureComponentLibraries(), 0);
    const CCompDef* libraryNpn = FindCompDef("NPN");
    ASSERT_NE(libraryNpn, nullptr);
    struct Case {
        const CCompDef* definition;
        // Attribute id to value. In the cases 42 carries a package name, 43 a gate and 3 the name
        // of another component.
        std::map<int, const char*> attributes;
        const char* package;
        bool gated;
        // One entry for each pin of the definition, in its order; an empty text marks a pin the
        // package does not connect for that gate. Without a package the list itself is empty.
        std::vector<std::string> numbers;
    };
    // SOT-23 has P2=0,C3, P0=1 and P1=2, so collector, base and emitter are "C3", "1" and "2". In
    // DIP no gate attribute means gate A. P5=2 names no gate and serves any: gate C has no pins of
    // its own but still finds "6" for its output, while gate A takes "3", which comes earlier. A
    // package name that is not found, such as TO-220, does not fall back to the component's
    // default.
    const std::vector<Case> cases = {
        {&npn, {}, "SOT-23", false, {"C3", "1", "2"}},
        {&npn, {{42, "to-92"}}, "TO-92", false, {"3", "2", "1"}},
        {&npn, {{42, "TO-220"}}, nullptr, false, {}},
        {&nand, {}, "DIP", true, {"1", "2", "3"}},
        {&nand, {{43, "b"}}, "DIP", true, {"4", "5", "6"}},
        {&nand, {{43, "C"}}, "DIP", true, {"", "", "6"}},
        {&diode, {}, nullptr, false, {}},
        {libraryNpn, {{3, "QNPN"}, {42, "TO-18"}}, "TO-18", false, {"3", "1", "2"}},
        {libraryNpn, {{3, "QPNP"}, {42, "TO-39"}}, nullptr, false, {}},
        {libraryNpn, {{3, "QNPN"}}, "SOT-23", false, {"C3", "1", "2"}},
        {nullptr, {}, nullptr, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.definition ? c.definition->name : "no definition") + " " +
                     (c.attributes.empty() ? "" : c.attributes.begin()->second));
        CCirRecord part;
        part.compDef = c.definition;
        for (const auto& [id, value] : c.attributes)
            part.SetAttrValue(CirAttr(id), value);
        // Starts as the opposite of the expected value, so a call that leaves it unset fails, also
        // when no package is found.
        bool gated = !c.gated;
        const CPackage* package = FindPackageOfPart(part, &gated);
        EXPECT_EQ(package ? package->name : "none", c.package ? c.package : "none");
        EXPECT_EQ(gated, c.gated);
        EXPECT_EQ(PartPinNumbers(part), c.numbers);
    }
    // A part without a package is a normal result and shows no message.
    EXPECT_TRUE(messages.presenter.boxes.empty());
}

TEST(PackageFile, SettingThePinCountKeepsTheFirstPins)
{
    CPackage package;
    package.SetPinCount(4);
    package.pins[0] = {2, 'B', "A7"};
    package.pins[1] = {-1, '*', "9"};
    package.SetPinCount(2);
    // Shrinking drops pins from the end; growing again brings fresh pins, not the earlier ones.
    EXPECT_EQ(PinTexts(package), (std::vector<std::string>{"2/B/A7", "-1/*/9"}));
    package.SetPinCount(4);
    EXPECT_EQ(PinTexts(package), (std::vector<std::string>{"2/B/A7", "-1/*/9", "0/-/", "0/-/"}));
    // The first pin with component pin 0 is at index 2, hence "3". It has no gate, which does not
    // keep it from answering for gate A.
    EXPECT_EQ(package.PinNumberOf(0, 'A'), "3") << "an unnamed pin: its position plus one";
}

// The shipped library: read without a fault, every package names a component of the shipped
// component library and only its pins, every package pin is numbered once, and each component has
// exactly one default package.
TEST(PackageFile, TheShippedDemoLibraryFitsTheShippedComponents)
{
    testdoubles::MessageEnvironment messages;
    CPackageFile file;
    file.path = ShippedLibraryFolder() + "/Demo.pkg";
    ASSERT_EQ(file.Read(true), kStatusOk);
    EXPECT_TRUE(file.faults.empty());
    EXPECT_EQ(file.version, 0x20000u);
    // Guards the loops below, which would pass without checking anything if no package had been
    // read.
    ASSERT_GE(file.packages.size(), 10u);
    ASSERT_EQ(EnsureComponentLibraries(), 0);
    std::map<std::string, int> defaults;
    for (const CPackage& package : file.packages) {
        SCOPED_TRACE(package.componentName + " " + package.name);
        const CCompDef* definition = FindCompDef(package.componentName.c_str());
        ASSERT_NE(definition, nullptr);
        // The spelling has to match exactly, since the count of defaults below is kept by this
        // name and a second spelling would split one component into two entries.
        EXPECT_EQ(definition->name, package.componentName);
        // Adds 0 or 1, and the entry is created even for a package that is no default. A component
        // without any default therefore stays at 0 and fails the final check instead of going
        // unnoticed.
        defaults[package.componentName] += package.isDefault;
        std::map<std::string, int> names;
        for (const CPackagePin& pin : package.pins) {
            // Only the upper bound is checked, so a not-connected pin, which holds -1, passes.
            EXPECT_LT(pin.componentPin, static_cast<int>(definition->pins.size()));
            EXPECT_EQ(package.complex, pin.gate != 0);
            ++names[pin.pcbName];
        }
        // A repeated name makes the map smaller than the pin list: the names "1", "2", "2" give
        // two entries for three pins.
        EXPECT_EQ(names.size(), package.pins.size()) << "a PCB name used twice";
    }
    for (const auto& [component, count] : defaults)
        EXPECT_EQ(count, 1) << component;
    EXPECT_TRUE(messages.presenter.boxes.empty());
}

} // namespace package_library_test
