// The Parts List of a component library file written by the batch switch
// /PARTSLIST ["file"] [GROUP=name] [words], run by the built program ("ondrix @file"). The library,
// written here in its text form (libs/parts.cmp, named by no settings list), holds four parts:
//   group Analog:             D1N   Diode      memo "fast diode"  no cost    power 0.5
//     group Passive Parts:    R10K  Resistor   memo "ten k"       cost 0.25  power 0.125
//                             C1U   Capacitor  memo "one micro"   cost 1.5   no power
//   root group:               L1    Inductor   memo "coil"        no cost    no power
// Every expected list is written out by hand from that table: all parts sorted by name (C1U, D1N,
// L1, R10K), a group's parts in the order of the file under a heading with the group's path.
//  - the first values (Spaces, Double Quotes, no columns); Tabs, no qualifier, Shape and Cost (an
//    unset cost written as 0); Single Quotes with every column, never around cost and power; a
//    group with a subgroup (an empty line and the path before each), a path and a name in another
//    case, the root group without a heading of its own; the words in any case;
//  - the choices kept from line to line of one run (the column words replacing the column set),
//    the default output (the library's path with the extension TXT), and the first values again in
//    the next run; the output name taken in the library's folder; the library left byte for byte;
//  - failures, each with its message naming the file, exit code 2, nothing written, the next line
//    still run: a malformed library, a file that is no library, a missing one, unknown and doubled
//    words, an empty GROUP, a group found nowhere, the library itself, a folder that does not
//    exist, and a read-only folder.
#include "shell_command.h"
#include "../common/temp_dir.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testdoubles::ReadText;
using testdoubles::RunBatchFile;

std::string Definition(const char* name, const char* kind, const char* pins, const char* memo,
                       const char* more)
{
    return std::string("\r\n[compdef]\r\nName=") + name + "\r\nDefinition=" + kind +
           "\r\nShape=" + kind + "\r\nMask=6144\r\nmemo=" + memo +
           "\r\nLabel Offset=0,0,0,0\r\nPinCnt=2\r\n" + pins + more;
}

std::string Library()
{
    const char* plusMinus = "Pin=\"Plus\",0,0\r\nPin=\"Minus\",6,0\r\n";
    const char* diode = "Pin=\"Anode\",0,0\r\nPin=\"Cathode\",6,0\r\n";
    return "[Main]\r\nFileType=CMP\r\nVersion=10.00\r\nProgram=Ondrix\r\nCount=4\r\n"
           "\r\n[group]\r\nName=\"Analog\"\r\n" +
           Definition("D1N", "Diode", diode, "fast diode", "Power=0.5\r\n") +
           "\r\n[group]\r\nName=\"Passive Parts\"\r\n" +
           Definition("R10K", "Resistor", plusMinus, "ten k", "Cost=0.25\r\nPower=0.125\r\n") +
           Definition("C1U", "Capacitor", plusMinus, "one micro", "Cost=1.5\r\n") +
           "\r\n[group]\r\nEnd=\"Passive Parts\"\r\n"
           "\r\n[group]\r\nEnd=\"Analog\"\r\n" +
           Definition("L1", "Inductor", plusMinus, "coil", "");
}

// A scratch folder with the library in libs/.
struct Folder {
    TempDir dir;
    Folder()
    {
        fs::create_directories(dir / "libs");
        WriteBytes(dir / "libs/parts.cmp", Library());
    }
    int Run(const std::string& lines)
    {
        WriteBytes(dir / "runs.bat", lines);
        const int code = RunBatchFile(dir, "runs.bat");
        report = testdoubles::BatchReport(dir, "runs");
        return code;
    }
    std::string report;
};

struct ListCase {
    const char* what;
    const char* words; // after /PARTSLIST "out.txt"
    const char* expected;
};

TEST(PartsListBatch, ColumnsQualifiersDelimitersAndGroups)
{
    const ListCase cases[] = {
        {"the first values", "", "\"Name\"\n\"C1U\"\n\"D1N\"\n\"L1\"\n\"R10K\"\n"},
        {"tabs, no qualifier, shape and cost", "tabs NoQuotes Shape cost",
         "Name\tShape\tCost\nC1U\tCapacitor\t1.5\nD1N\tDiode\t0\n"
         "L1\tInductor\t0\nR10K\tResistor\t0.25\n"},
        {"single quotes and every column", "SINGLEQUOTES COMMAS MEMO POWER COST DEFINITION SHAPE",
         "'Name','Shape','Definition','Cost','Power','Memo'\n"
         "'C1U','Capacitor','Capacitor',1.5,0,'one micro'\n"
         "'D1N','Diode','Diode',0,0.5,'fast diode'\n"
         "'L1','Inductor','Inductor',0,0,'coil'\n"
         "'R10K','Resistor','Resistor',0.25,0.125,'ten k'\n"},
        {"a group with a subgroup", "GROUP=Analog Semicolon Cost",
         "\"Name\";\"Cost\"\n\n\"Analog\"\n\"D1N\";0\n"
         "\n\"Analog\\Passive Parts\"\n\"R10K\";0.25\n\"C1U\";1.5\n"},
        {"a group by its path", "group=\"analog\\PASSIVE parts\" noquotes",
         "Name\n\nAnalog\\Passive Parts\nR10K\nC1U\n"},
        {"a subgroup by its name", "GROUP=\"passive PARTS\"",
         "\"Name\"\n\n\"Analog\\Passive Parts\"\n\"R10K\"\n\"C1U\"\n"},
        {"the root group", "GROUP=Component",
         "\"Name\"\n\"L1\"\n\n\"Analog\"\n\"D1N\"\n"
         "\n\"Analog\\Passive Parts\"\n\"R10K\"\n\"C1U\"\n"},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.what);
        Folder folder;
        const std::string line =
            std::string("libs/parts.cmp /PARTSLIST \"out.txt\" ") + c.words + "\n";
        ASSERT_EQ(folder.Run(line), kExitOk) << folder.report;
        EXPECT_NE(folder.report.find("parts.cmp Parts List written to \"out.txt\""),
                  std::string::npos)
            << folder.report;
        // The name without a folder is taken in the library's folder; lines end in CR LF.
        EXPECT_FALSE(fs::exists(folder.dir / "out.txt"));
        EXPECT_EQ(ReadText(folder.dir, "libs/out.txt"), c.expected);
        const std::string bytes = ReadBytes(folder.dir / "libs/out.txt");
        EXPECT_EQ(bytes.find("\n"), bytes.find("\r\n") + 1) << bytes;
        EXPECT_EQ(ReadBytes(folder.dir / "libs/parts.cmp"), Library());
    }
}

TEST(PartsListBatch, ChoicesAreKeptFromLineToLineWithinOneRun)
{
    Folder folder;
    ASSERT_EQ(folder.Run("libs/parts.cmp /PARTSLIST \"one.txt\" TABS NOQUOTES SHAPE COST\n"
                         "libs/parts.cmp /PARTSLIST \"two.txt\" POWER GROUP=\"Passive Parts\"\n"
                         "libs/parts.cmp /PARTSLIST\n"),
              kExitOk)
        << folder.report;
    EXPECT_EQ(ReadText(folder.dir, "libs/one.txt"),
              "Name\tShape\tCost\nC1U\tCapacitor\t1.5\nD1N\tDiode\t0\n"
              "L1\tInductor\t0\nR10K\tResistor\t0.25\n");
    // Tabs and no qualifier kept; POWER replaces the column set.
    EXPECT_EQ(ReadText(folder.dir, "libs/two.txt"),
              "Name\tPower\n\nAnalog\\Passive Parts\nR10K\t0.125\nC1U\t0\n");
    // No file named: the library's path with the extension TXT; GROUP held for its line only.
    EXPECT_EQ(ReadText(folder.dir, "libs/parts.TXT"),
              "Name\tPower\nC1U\t0\nD1N\t0.5\nL1\t0\nR10K\t0.125\n");
    EXPECT_NE(folder.report.find("parts.cmp Parts List written to \"parts.TXT\""),
              std::string::npos)
        << folder.report;
    // The next run starts from the first values.
    ASSERT_EQ(folder.Run("libs/parts.cmp /PARTSLIST \"three.txt\"\n"), kExitOk) << folder.report;
    EXPECT_EQ(ReadText(folder.dir, "libs/three.txt"),
              "\"Name\"\n\"C1U\"\n\"D1N\"\n\"L1\"\n\"R10K\"\n");
    EXPECT_EQ(ReadBytes(folder.dir / "libs/parts.cmp"), Library());
    EXPECT_FALSE(fs::exists(folder.dir / "libs/parts.cmp.bak"));
}

struct PartsListFailureCase {
    const char* line;
    const char* message; // "%" stands for the folder's path
    const char* output;  // the file that must not be there ("" none)
};

TEST(PartsListBatch, FailuresNameTheirFileAndWriteNothing)
{
    Folder folder;
    WriteBytes(folder.dir / "libs/bad.cmp",
               "[Main]\r\nFileType=CMP\r\nVersion=10.00\r\nProgram=Ondrix\r\nCount=1\r\n"
               "\r\n[compdef]\r\nDefinition=Resistor\r\n");
    WriteBytes(folder.dir / "libs/text.cmp", "just some text\r\n");
    const PartsListFailureCase cases[] = {
        {"libs/bad.cmp /PARTSLIST \"1.txt\"", "Bad format in loading file '%/libs/bad.cmp'",
         "libs/1.txt"},
        {"libs/text.cmp /PARTSLIST \"2.txt\"", "%/libs/text.cmp", "libs/2.txt"},
        {"libs/none.cmp /PARTSLIST \"3.txt\"", "File not found '", "libs/3.txt"},
        {"libs/parts.cmp /PARTSLIST \"4.txt\" TABZ",
         "Error in command line '/PARTSLIST \"4.txt\" TABZ'.", "libs/4.txt"},
        {"libs/parts.cmp /PARTSLIST \"5.txt\" TABS COMMAS",
         "Error in command line '/PARTSLIST \"5.txt\" COMMAS'.", "libs/5.txt"},
        {"libs/parts.cmp /PARTSLIST \"6.txt\" GROUP=",
         "Error in command line '/PARTSLIST \"6.txt\" GROUP='.", "libs/6.txt"},
        {"libs/parts.cmp /PARTSLIST \"7.txt\" GROUP=Digital",
         "The group 'Digital' is not in the component library '%/libs/parts.cmp'", "libs/7.txt"},
        {"libs/parts.cmp /PARTSLIST \"8.txt\" GROUP=Analog\\Active",
         "The group 'Analog\\Active' is not in the component library '%/libs/parts.cmp'",
         "libs/8.txt"},
        {"libs/parts.cmp /PARTSLIST \"10.txt\" /T",
         "Error in command line '/PARTSLIST: a component library runs no analyses'.",
         "libs/10.txt"},
        {"libs/parts.cmp /PARTSLIST \"parts.cmp\"", "That file name is already in use.", ""},
        {"libs/parts.cmp /PARTSLIST \"missing/9.txt\"",
         "No such file or directory '%/libs/missing/9.txt'", "libs/missing"},
    };
    std::string lines;
    for (const PartsListFailureCase& c : cases)
        lines += std::string(c.line) + "\n";
    lines += "libs/parts.cmp /PARTSLIST \"after.txt\"\n";
    EXPECT_EQ(folder.Run(lines), kExitErrors) << folder.report;
    for (const PartsListFailureCase& c : cases) {
        std::string message = c.message;
        for (size_t at; (at = message.find('%')) != std::string::npos;)
            message.replace(at, 1, folder.dir.Path());
        EXPECT_NE(folder.report.find(message), std::string::npos) << c.line << "\n"
                                                                  << folder.report;
        if (*c.output) {
            EXPECT_FALSE(fs::exists(folder.dir / c.output)) << c.line;
        }
    }
    // The refused lines chose nothing: the next line has the first values.
    EXPECT_EQ(ReadText(folder.dir, "libs/after.txt"),
              "\"Name\"\n\"C1U\"\n\"D1N\"\n\"L1\"\n\"R10K\"\n");
    EXPECT_EQ(ReadBytes(folder.dir / "libs/parts.cmp"), Library());
    const size_t written = folder.report.find("Parts List written to");
    EXPECT_EQ(folder.report.find("Parts List written to \"after.txt\""), written) << folder.report;
    EXPECT_EQ(folder.report.find("Parts List written to", written + 1), std::string::npos)
        << folder.report;
}

// A read-only folder binds root only through the mode bits of another user: root runs the program
// as "nobody" (setpriv), the scratch folder opened to it.
TEST(PartsListBatch, AReadOnlyFolderIsRefusedByName)
{
    Folder folder;
    fs::create_directories(folder.dir / "libs/ro");
    WriteBytes(
        folder.dir / "runs.bat",
        "libs/parts.cmp /PARTSLIST \"ro/out.txt\"\nlibs/parts.cmp /PARTSLIST \"next.txt\"\n");
    std::string prefix;
    if (geteuid() == 0) {
        if (access("/usr/bin/setpriv", X_OK) != 0)
            GTEST_SKIP() << "no setpriv to run as another user";
        for (const std::string& path : {folder.dir.Path(), folder.dir / "libs"})
            fs::permissions(path, fs::perms::all, fs::perm_options::add);
        for (const char* name : {"runs.bat", "libs/parts.cmp"})
            fs::permissions(folder.dir / name, fs::perms::all, fs::perm_options::add);
        prefix = "TMPDIR=" + testdoubles::Quoted(folder.dir.Path()) +
                 " setpriv --reuid=65534 --regid=65534 --clear-groups ";
    }
    fs::permissions(folder.dir / "libs/ro",
                    fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                        fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec,
                    fs::perm_options::replace);
    const int code = RunBatchFile(folder.dir, "runs.bat", prefix);
    fs::permissions(folder.dir / "libs/ro", fs::perms::owner_all, fs::perm_options::add);
    const std::string report = testdoubles::BatchReport(folder.dir, "runs");
    EXPECT_EQ(code, kExitErrors) << report;
    EXPECT_NE(report.find("Permission denied '" + (folder.dir / "libs/ro/out.txt") + "'"),
              std::string::npos)
        << report;
    EXPECT_TRUE(fs::is_empty(folder.dir / "libs/ro"));
    EXPECT_EQ(ReadText(folder.dir, "libs/next.txt"),
              "\"Name\"\n\"C1U\"\n\"D1N\"\n\"L1\"\n\"R10K\"\n");
}

} // namespace
