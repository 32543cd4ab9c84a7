// Round trips of the readers' files found by the fuzz harnesses (tests/fuzz), run by the built
// program ("ondrix @file"):
//  - a component library whose logic-constraint definition gives fewer Pin lines than its PinCnt:
//    Make SUBCKT reads the library and writes it back; a second run reads that file and must write
//    the same bytes (the pin without a line was written with the class of a subcircuit pin, "a",
//    and read back with the constraint's own, "i").
#include "batch_tables.h"
#include "shell_command.h"
#include "../common/temp_dir.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testdoubles::RunBatchFile;

std::string ReadersFixture(const std::string& folder, const char* name)
{
    return std::string(ONDRIX_TEST_DATA) + "/" + folder + "/" + name;
}

// The section of the named definition in a library text, from its header to the next one.
std::string DefinitionOf(const std::string& text, const std::string& name)
{
    const size_t at = text.find("[compdef]\r\nName=" + name + "\r\n");
    if (at == std::string::npos)
        return {};
    return text.substr(at, text.find("\r\n[", at) - at);
}

TEST(FuzzReadersBatch, ALibraryWrittenBackReadsAsItWasWritten)
{
    TempDir dir;
    testdoubles::UseOwnLibraryFolder(dir);
    const std::string library =
        "[Main]\r\nFileType=CMP\r\nVersion=10.00\r\nProgram=Ondrix\r\nCount=2\r\n"
        "\r\n[group]\r\nName=\"Digital\"\r\n"
        "\r\n[compdef]\r\nName=CONSTRAINT\r\nDefinition=CONSTRAINT\r\nShape=CONSTRAINT\r\nMask=6144\r\n"
        "Label Offset=0,0,0,0\r\nPinCnt=2\r\nPin=\"CLOCK\",i,0,0\r\n"
        "\r\n[group]\r\nEnd=\"Digital\"\r\n"
        "\r\n[group]\r\nName=\"Subckt\"\r\n"
        "\r\n[compdef]\r\nName=MIX\r\nDefinition=Subckt\r\nShape=AutoMacro\r\n"
        "Mask=22528\r\nLabel Offset=0,0,0,0\r\nPinCnt=3\r\nPin=\"A\",a,-2,0\r\n"
        "Pin=\"OUT1\",a,-2,2\r\nPin=\"B\",a,-2,4\r\nAutoRect=0,0,6,4\r\n"
        "\r\n[group]\r\nEnd=\"Subckt\"\r\n";
    WriteBytes(dir / "lib/Subckt.cmp", library);
    WriteBytes(dir / "root/ondx.dat", ReadBytes(dir / "root/ondx.dat") + "\r\n[Component Files]\r\nFile_0=" +
                                          (dir / "lib/Subckt.cmp") + "\r\n");
    for (const char* name : {"mixed.cir", "divide.lib"})
        WriteBytes(dir / name, ReadBytes(ReadersFixture("spicetx", name)));
    WriteBytes(dir / "make.bat", "mixed.cir /TRANSLATE \"PSPICE\" \"mix.lib\" MakeSubckt SUBCKT=Mix PINS=A,OUT1,B\n");

    ASSERT_EQ(RunBatchFile(dir, "make.bat"), kExitOk) << testdoubles::BatchReport(dir, "make");
    const std::string first = ReadBytes(dir / "lib/Subckt.cmp");
    EXPECT_EQ(DefinitionOf(first, "CONSTRAINT"),
              "[compdef]\r\nName=CONSTRAINT\r\nDefinition=CONSTRAINT\r\nShape=CONSTRAINT\r\nMask=6144\r\n"
              "Label Offset=0,0,0,0\r\nPinCnt=2\r\nPin=\"CLOCK\",i,0,0\r\nPin=\"\",i,0,0\r\n");
    ASSERT_EQ(RunBatchFile(dir, "make.bat"), kExitOk) << testdoubles::BatchReport(dir, "make");
    EXPECT_EQ(ReadBytes(dir / "lib/Subckt.cmp"), first);
}

} // namespace
