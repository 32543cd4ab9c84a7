/*
 * Checks how versions and file headers are written and read back, in a binary and a text form. A
 * version is one packed number, major part in the high 16 bits and minor part in the low 16. The
 * binary tests pass through CBinFile and compare raw bytes; the text tests pass through
 * CSectionFile, where WrittenHeader produces a file and ReadTextHeader parses one.
 */
#include "support/file_header.h"

#include "../common/temp_dir.h"
#include "support/bin_file.h"
#include "support/section_file.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

TEST(Version, TextFormAndParsing)
{
    struct Case {
        const char* text;
        uint32_t version;
    };
    // The minor part counts hundredths, so a single digit means tenths: 11.1 gives 10 (0xA) while
    // 11.01 gives 1. Digits past the second are dropped, as 11.123 gives 12, and a missing minor
    // part counts as 0.
    const Case cases[] = {
        {"11.01", 0xB0001}, {"11.1", 0xB000A},  {"11.5", MakeVersion(11, 50)}, {"11.05", MakeVersion(11, 5)},
        {"11.123", MakeVersion(11, 12)}, {"7", 0x70000}, {"6.", 0x60000}, {"2.00", 0x20000}, {"6.11", 0x6000B},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseVersion(c.text), c.version) << c.text;

    char text[20];
    EXPECT_STREQ(VersionToText(text, sizeof text, 0xB0001), "11.01");
    EXPECT_STREQ(VersionToText(text, sizeof text, 0x6000B), "6.11");
    EXPECT_STREQ(VersionToText(text, sizeof text, 0x20000), "2.00");
    // Four bytes hold three characters and the terminator, so the text is cut short to fit the
    // buffer.
    EXPECT_STREQ(VersionToText(text, 4, 0xB0001), "11.");
    // As plain strings 9.99 would sort after 10.00; the packed numbers 0x90063 and 0xA0000 compare
    // in version order.
    EXPECT_LT(ParseVersion("9.99"), ParseVersion("10.00"));
}

TEST(BinaryHeader, IsExactly24BytesAndReadsBack)
{
    TempDir dir;
    CBinFile out;
    ASSERT_EQ(out.OpenWrite((dir / "m.lbr").c_str()), 0);
    EXPECT_EQ(out.WriteHeader("LBR", MakeVersion(6, 11)), 0);
    EXPECT_EQ(out.Close(), 0);
    const std::string bytes = ReadBytes(dir / "m.lbr");
    // The version is stored low byte first: 11, 0, 6, 0. The explicit length 24 is needed because
    // the literal has zeros inside, where a plain C string would end.
    EXPECT_EQ(bytes, std::string("LBR\0\x0B\0\x06\0Ondrix\0\0\0\0\0\0\0\0\0\0", 24));

    CBinFile in;
    ASSERT_EQ(in.OpenRead((dir / "m.lbr").c_str()), 0);
    uint32_t version = 0;
    EXPECT_EQ(in.ReadHeader("LBR", &version), 0);
    EXPECT_EQ(version, MakeVersion(6, 11));
}

TEST(BinaryHeader, MismatchesAreNotARecognizableFormat)
{
    const std::string good("LBR\0\x0B\0\x06\0Ondrix\0\0\0\0\0\0\0\0\0\0", 24);
    struct Case {
        const char* what;
        std::string bytes;
        const char* tag;
    };
    std::string unterminated = good;
    // Fills bytes 8 to 19 completely, which leaves no terminator within the product field.
    unterminated.replace(8, 12, "OndrixOndrix");
    std::string otherProgram = good;
    otherProgram.replace(8, 7, std::string("ondrix\0", 7));
    const Case cases[] = {
        {"tag in lower case", std::string("lbr\0", 4) + good.substr(4), "LBR"},
        {"other tag", good, "CMP"},
        {"longer tag expected", good, "LBRX"},
        {"product not terminated in 12 bytes", unterminated, "LBR"},
        {"product in another case", otherProgram, "LBR"},
        {"23 bytes", good.substr(0, 23), "LBR"},
        {"empty file", "", "LBR"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        WriteBytes(dir / "h.bin", c.bytes);
        CBinFile in;
        ASSERT_EQ(in.OpenRead((dir / "h.bin").c_str()), 0);
        uint32_t version = 0;
        EXPECT_EQ(in.ReadHeader(c.tag, &version), kStatusUnrecognizedFormat) << c.what;
    }
}

namespace {

// Writes "[Main]" and the header into a file and returns its bytes.
std::string WrittenHeader(const TempDir& dir, const char* kind, uint32_t version)
{
    CSectionFile out;
    EXPECT_EQ(out.OpenOutput((dir / "h.dat").c_str()), 0);
    out.WriteSection("Main");
    out.WriteHeader(kind, version);
    EXPECT_EQ(out.Close(), 0);
    return ReadBytes(dir / "h.dat");
}

// The bytes must begin with the [Main] line: IsKeyLine reads it, answers 0 because it is no key
// line, and leaves it in header. ReadHeader then starts at the line below.
int ReadTextHeader(const TempDir& dir, const std::string& bytes, const char* kind, uint32_t* version)
{
    WriteBytes(dir / "r.dat", bytes);
    CSectionFile in;
    EXPECT_EQ(in.OpenInput((dir / "r.dat").c_str()), 0);
    EXPECT_EQ(in.IsKeyLine(), 0);
    EXPECT_STREQ(in.header, "[Main]");
    return in.ReadHeader(kind, version);
}

} // namespace

TEST(TextHeader, WrittenAsThreeCrLfKeyLinesAndReadBack)
{
    TempDir dir;
    const std::string bytes = WrittenHeader(dir, "CIR", 0xB0001);
    EXPECT_EQ(bytes, "[Main]\r\nFileType=CIR\r\nVersion=11.01\r\nProgram=Ondrix\r\n");
    uint32_t version = 0;
    EXPECT_EQ(ReadTextHeader(dir, bytes, "CIR", &version), 0);
    EXPECT_EQ(version, 0xB0001u);
}

TEST(TextHeader, AcceptedAndRefusedHeaders)
{
    struct Case {
        const char* what;
        const char* text;
        int status;
        uint32_t version;
    };
    // The version is stored as soon as its line is read. A wrong FileType comes earlier and so
    // leaves 0, while a wrong or missing Program comes later and leaves 8.02 as 0x80002.
    const Case cases[] = {
        {"older program name", "[Main]\nFileType=CIR\nVersion=9.00\nProgram=Ondrix V\n", 0, 0x90000},
        {"kind in lower case", "[Main]\nfiletype = cir\nVERSION= 10.5\nprogram=ONDRIX\n", 0, MakeVersion(10, 50)},
        {"comments and empty lines between", "[Main]\n;x\n\nFileType=CIR\n  \nVersion=11\n;y\nProgram=Ondrix\n", 0, 0xB0000},
        {"other kind", "[Main]\nFileType=CMP\nVersion=11.00\nProgram=Ondrix\n", kStatusUnrecognizedFormat, 0},
        {"foreign line between", "[Main]\nFileType=CIR\nWidth=3\nVersion=11.00\nProgram=Ondrix\n", kStatusUnrecognizedFormat, 0},
        {"other program, version kept", "[Main]\nFileType=CIR\nVersion=8.02\nProgram=Other\n", kStatusUnrecognizedFormat, 0x80002},
        {"missing program", "[Main]\nFileType=CIR\nVersion=8.02\n", kStatusUnrecognizedFormat, 0x80002},
    };
    TempDir dir;
    for (const Case& c : cases) {
        uint32_t version = 0;
        EXPECT_EQ(ReadTextHeader(dir, c.text, "CIR", &version), c.status) << c.what;
        EXPECT_EQ(version, c.version) << c.what;
    }
}
