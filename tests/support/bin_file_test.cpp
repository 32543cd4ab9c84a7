/*
 * Exercises CBinFile, and the CShortStr text it can fill, on real files in a temporary directory.
 * Bytes are either written by the stream and compared raw, or laid down by hand with Le16 and then
 * read, so the stored format is checked apart from the reader. The first failure stays in the
 * stream's status and Close returns it, so the tests look at these as well as at the results of
 * single calls.
 */
#include "support/bin_file.h"

#include "../common/temp_dir.h"
#include "support/owned_string.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// The mask keeps a negative length in two bytes: 5 gives 05 00 and -1 gives FF FF.
std::string Le16(int v)
{
    const unsigned u = static_cast<unsigned>(v) & 0xFFFF;
    return std::string{static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
}

// str_free gets the address of a local copy, so the caller's own variable keeps its old value and
// must not be used again until it is reassigned.
void FreeOwned(char* s)
{
    str_free(&s);
}

} // namespace

TEST(BinFile, IntegersAreLittleEndianAndRoundTrip)
{
    TempDir dir;
    CBinFile out;
    ASSERT_EQ(out.OpenWrite((dir / "i.bin").c_str()), 0);
    out.WriteInt(0x01020304);
    out.WriteInt(-2);
    const unsigned char shortBytes[] = {0xFE, 0xFF};
    out.Write(shortBytes, 2);
    EXPECT_EQ(out.Close(), 0);
    EXPECT_EQ(ReadBytes(dir / "i.bin"), std::string("\x04\x03\x02\x01\xFE\xFF\xFF\xFF\xFE\xFF", 10));

    CBinFile in;
    ASSERT_EQ(in.OpenRead((dir / "i.bin").c_str()), 0);
    EXPECT_EQ(in.ReadInt(), 0x01020304);
    EXPECT_EQ(in.ReadInt(), -2);
    EXPECT_EQ(in.ReadShort(), 0xFFFEu);
    EXPECT_EQ(in.Close(), 0);
}

// The file holds three bytes: ReadInt lacks one, the second ReadShort finds one of two, and the
// block read asks for four. A cut integer comes back as 0, so status is needed to tell it from a
// stored 0.
TEST(BinFile, ShortReadsOfIntegersAndBlocksSetEndOfInput)
{
    TempDir dir;
    WriteBytes(dir / "s.bin", "abc");
    struct Case {
        const char* what;
        void (*read)(CBinFile&);
    };
    const Case cases[] = {
        {"ReadInt", [](CBinFile& f) { EXPECT_EQ(f.ReadInt(), 0); }},
        {"ReadShort after one", [](CBinFile& f) { f.ReadShort(); EXPECT_EQ(f.ReadShort(), 0u); }},
        {"Read", [](CBinFile& f) { char b[4]; f.Read(b, 4); }},
    };
    for (const Case& c : cases) {
        CBinFile f;
        ASSERT_EQ(f.OpenRead((dir / "s.bin").c_str()), 0);
        c.read(f);
        EXPECT_EQ(f.status, kStatusEndOfInput) << c.what;
        EXPECT_EQ(f.Close(), kStatusEndOfInput) << c.what;
    }
}

TEST(BinFile, CloseReturnsTheFirstFailure)
{
    TempDir dir;
    WriteBytes(dir / "r.bin", "ab");
    CBinFile f;
    ASSERT_EQ(f.OpenRead((dir / "r.bin").c_str()), 0);
    f.ReadInt();                          // 15007
    // The result is the status already held since ReadInt, not a code for the refused write.
    EXPECT_EQ(f.WriteInt(1), kStatusEndOfInput);  // a write on a read-only stream fails too
    EXPECT_EQ(f.ReadShort(), 0u);
    EXPECT_EQ(f.Close(), kStatusEndOfInput);
}

// A string record is a 2-byte length followed by the characters, with no terminator. Null and ""
// are both stored as length 0, so a null does not survive the round trip.
TEST(BinFile, StringRecordLengths)
{
    TempDir dir;
    const std::string longest(kMaxStoredString, 'L');
    const std::string tooLong(kMaxStoredString + 1, 'T');
    {
        CBinFile out;
        ASSERT_EQ(out.OpenWrite((dir / "s.bin").c_str()), 0);
        out.WriteString(nullptr);
        out.WriteString("");
        out.WriteString("R12");
        out.WriteString(longest.c_str());
        EXPECT_EQ(out.Close(), 0);
    }
    const std::string bytes = ReadBytes(dir / "s.bin");
    EXPECT_EQ(bytes.substr(0, 9), Le16(0) + Le16(0) + Le16(3) + "R12");
    EXPECT_EQ(bytes.size(), 9 + 2 + longest.size());

    CBinFile in;
    ASSERT_EQ(in.OpenRead((dir / "s.bin").c_str()), 0);
    char* text = nullptr;
    EXPECT_EQ(in.ReadString(&text), 0);
    // An empty record yields EmptyString, which is not released here, unlike the text of "R12"
    // below.
    EXPECT_EQ(text, EmptyString);
    std::string s = "old";
    EXPECT_EQ(in.ReadCString(s), 0);
    EXPECT_EQ(s, "");
    EXPECT_EQ(in.ReadString(&text), 0);
    EXPECT_STREQ(text, "R12");
    FreeOwned(text);
    EXPECT_EQ(in.ReadCString(s), 0);
    EXPECT_EQ(s, longest);
    EXPECT_EQ(in.Close(), 0);

    // Too long for the 2-byte length: refused, nothing written, never a negative length.
    CBinFile out;
    ASSERT_EQ(out.OpenWrite((dir / "t.bin").c_str()), 0);
    EXPECT_EQ(out.WriteString(tooLong.c_str()), kStatusStringTooLong);
    EXPECT_EQ(out.Close(), kStatusStringTooLong);
    EXPECT_EQ(ReadBytes(dir / "t.bin"), "");
}

TEST(BinFile, NegativeOrMissingLengthsAreFormatAndEndFaults)
{
    TempDir dir;
    struct Case {
        const char* what;
        std::string bytes;
        int status;
    };
    const Case cases[] = {
        {"length -1", Le16(-1) + "xx", kStatusBadFormat},
        {"one byte of length", "\x05", kStatusEndOfInput},
        {"text cut short", Le16(5) + "ab", kStatusEndOfInput},
    };
    for (const Case& c : cases) {
        WriteBytes(dir / "n.bin", c.bytes);
        {
            CBinFile f;
            ASSERT_EQ(f.OpenRead((dir / "n.bin").c_str()), 0);
            char* text = nullptr;
            const int rc = f.ReadString(&text);
            // ReadString returns the format fault but gives 0 at end of input: for length 5
            // followed by "ab", rc is 0 while status holds kStatusEndOfInput. A caller has to look
            // at status to notice the cut.
            EXPECT_EQ(rc, c.status == kStatusBadFormat ? kStatusBadFormat : 0) << c.what;
            EXPECT_EQ(f.status, c.status) << c.what;
            FreeOwned(text);
        }
        {
            CBinFile f;
            ASSERT_EQ(f.OpenRead((dir / "n.bin").c_str()), 0);
            std::string s;
            EXPECT_EQ(f.ReadCString(s), c.status) << c.what;
        }
        {
            CBinFile f;
            ASSERT_EQ(f.OpenRead((dir / "n.bin").c_str()), 0);
            char buffer[8] = "junk";
            EXPECT_EQ(f.ReadStringBuf(buffer, sizeof buffer), c.status) << c.what;
            EXPECT_LT(std::strlen(buffer), sizeof buffer);
        }
        {
            CBinFile f;
            ASSERT_EQ(f.OpenRead((dir / "n.bin").c_str()), 0);
            CShortStr s;
            // The result alone would say too little: ReadShortStr can return 0 at end of input, as
            // the ShortStr test below shows.
            f.ReadShortStr(s);
            EXPECT_EQ(f.status, c.status) << c.what;
        }
    }
}

// Five bytes take "0123" and the terminator, and the cut is no failure. The other six characters
// must be skipped, or the next length would be read from "45", which is 0x3534 or 13620, instead
// of from the record of "ok".
TEST(BinFile, ReadStringBufCutsAndSkipsTheRest)
{
    TempDir dir;
    WriteBytes(dir / "b.bin", Le16(10) + "0123456789" + Le16(2) + "ok");
    CBinFile f;
    ASSERT_EQ(f.OpenRead((dir / "b.bin").c_str()), 0);
    char buffer[5];
    EXPECT_EQ(f.ReadStringBuf(buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "0123");
    EXPECT_EQ(f.ReadStringBuf(buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "ok");
}

TEST(ShortStr, InlineUpToElevenCharactersHeapBeyond)
{
    struct Case {
        const char* text;
        bool isInline;
    };
    const Case cases[] = {{"", true}, {"R1", true}, {"elevenchars", true}, {"twelve chars", false}};
    CShortStr s;
    for (const Case& c : cases) {
        EXPECT_EQ(s.Set(c.text), 0);
        EXPECT_STREQ(s.Get(), c.text);
        EXPECT_EQ(s.IsInline(), c.isInline) << c.text;
    }
    // Null stays null and is kept apart from "", which reads back as an empty text.
    s.Set(nullptr);
    EXPECT_EQ(s.Get(), nullptr);

    TempDir dir;
    WriteBytes(dir / "s.bin", Le16(3) + "Q12" + Le16(14) + "a longer label");
    CBinFile f;
    ASSERT_EQ(f.OpenRead((dir / "s.bin").c_str()), 0);
    EXPECT_EQ(f.ReadShortStr(s), 0);
    EXPECT_STREQ(s.Get(), "Q12");
    EXPECT_EQ(f.ReadShortStr(s), 0);
    EXPECT_STREQ(s.Get(), "a longer label");
    EXPECT_EQ(f.ReadShortStr(s), 0);  // end of input: the empty text, status 15007
    EXPECT_STREQ(s.Get(), "");
    EXPECT_EQ(f.status, kStatusEndOfInput);
}

TEST(BinFile, OpenFailuresAndRawStreams)
{
    TempDir dir;
    CBinFile f;
    EXPECT_EQ(f.OpenRead((dir / "none.bin").c_str()), kStatusFileNotFound);
    EXPECT_EQ(f.OpenRead("<LIB>/x.lbr"), kStatusPathGroup);
    EXPECT_EQ(OpenBinaryForRead((dir / "none.bin").c_str()), nullptr);

    std::FILE* raw = OpenBinaryForWrite((dir / "raw.bin").c_str());
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(WriteStr2("abc", raw), 0);
    // 40000 does not fit a signed 2-byte length (it would read back as -25536), so the record is
    // refused and the file keeps only the 5 bytes of "abc".
    EXPECT_EQ(WriteStr2(std::string(40000, 'x').c_str(), raw), kStatusStringTooLong);
    std::fclose(raw);
    EXPECT_EQ(ReadBytes(dir / "raw.bin"), Le16(3) + "abc");
}
