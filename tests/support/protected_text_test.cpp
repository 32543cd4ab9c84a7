// Protected texts: the decoder gives the plain text of a file in the protected form and refuses
// every file that is not one whole (no text, the buffer as it was); a protected file read through a
// text source gives its plain text and marks its entry of the source-file table protected.
#include "support/protected_text.h"

#include "../common/protected_text_writer.h"
#include "../common/temp_dir.h"
#include "support/source_files.h"
#include "support/status_codes.h"
#include "support/text_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using protected_text_writer::ProtectedBytes;
using protected_text_writer::ProtectedSection;
using protected_text_writer::SectionDigits;

namespace {

const std::string kPlain = "* a protected library\n.MODEL QPROT NPN (BF=80 IS=2E-15)\n";

} // namespace

TEST(ProtectedText, TheDecoderGivesThePlainTextAndNoPlainByteStandsInTheFile)
{
    std::string bytes = ProtectedBytes(kPlain);
    EXPECT_EQ(bytes.size(), kPlain.size() + kProtectedTextLead);
    // Neither the model's name nor its keyword can be read in the file.
    EXPECT_EQ(bytes.find("QPROT"), std::string::npos);
    EXPECT_EQ(bytes.find(".MODEL"), std::string::npos);
    std::string byProduct;
    ASSERT_EQ(DecodeProtectedText(nullptr, bytes, byProduct), kStatusOk);
    EXPECT_EQ(bytes, kPlain);
    EXPECT_EQ(byProduct.size(), 8u);
    // An empty text is a protected text too.
    std::string empty = ProtectedBytes("");
    EXPECT_EQ(DecodeProtectedText(nullptr, empty, byProduct), kStatusOk);
    EXPECT_EQ(empty, "");
}

TEST(ProtectedText, AFileThatIsNotOneWholeProtectedTextIsRefusedAndKeptAsItWas)
{
    const std::string good = ProtectedBytes(kPlain);
    std::string flipped = good;
    flipped[kProtectedTextLead + 10] = static_cast<char>(flipped[kProtectedTextLead + 10] ^ 0x01);
    std::string wrongTag = good;
    wrongTag[0] = 'X';
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a byte of the text changed", flipped},
        {"cut short", good.substr(0, good.size() - 3)},
        {"longer than it says", good + "x"},
        {"only the header", good.substr(0, 24)},
        {"another version", ProtectedBytes(kPlain, 0x20000)},
        {"another tag", wrongTag},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = c.bytes;
        std::string byProduct = "kept";
        EXPECT_EQ(DecodeProtectedText(nullptr, bytes, byProduct), kStatusProtectedFile);
        EXPECT_EQ(bytes, c.bytes);
        EXPECT_EQ(byProduct, "kept");
    }
}

TEST(ProtectedText, AProtectedFileReadThroughATextSourceGivesItsPlainTextAndIsMarkedProtected)
{
    TempDir dir;
    const std::string path = dir / "prot.lib";
    WriteBytes(path, ProtectedBytes(kPlain));
    {
        std::FILE* stream = std::fopen(path.c_str(), "rb");
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(IsEncryptedFile(stream), 1);
        std::fclose(stream);
    }
    // The range of the model's line: the text from its place on.
    const int first = static_cast<int>(kPlain.find(".MODEL"));
    CTextFile source;
    ASSERT_EQ(source.OpenPageOrFile(path.c_str(), 1, first, first + 10, -1, -1), 0);
    ASSERT_NE(source.memText, nullptr);
    EXPECT_EQ(std::string(source.memText, static_cast<size_t>(source.memLength)), kPlain.substr(static_cast<size_t>(first)));
    EXPECT_EQ(SourceFileProtected(SourceFileIndex(path.c_str())), 1);

    // A damaged one gives no text and the source says why.
    const std::string damaged = dir / "damaged.lib";
    std::string bytes = ProtectedBytes(kPlain);
    bytes.back() = static_cast<char>(bytes.back() ^ 0x40);
    WriteBytes(damaged, bytes);
    CTextFile broken;
    broken.OpenPageOrFile(damaged.c_str(), 1, 0, 10, -1, -1);
    EXPECT_EQ(broken.memText, nullptr);
    EXPECT_EQ(broken.status, kStatusProtectedFile);
}

namespace {

const std::string kSectionPlain =
    "R1 IN MID 3K ; the upper part\n"
    "+ TC=0.001\n"
    "* a comment line\r\n"
    "  .IF ( RV > 2K )\n"
    "R2 MID 0 {RV}\n"
    "\t.ELSE\n"
    ".IF(RV<1K)\n"
    ".ENDIF\n"
    ".ENDIF\n"
    ".model dx d(is=1e-14)";

} // namespace

// The section's lines decode to its plain text with LF line ends, held masked: combined with the
// mask every character is the plain one, and where the reader looks without the mask (line ends,
// white space, the first word of a line, the lines of a conditional block) the pending text holds
// the plain character; nowhere else does a plain word of the body stand in it.
TEST(ProtectedSection, TheLinesDecodeToThePlainTextHeldUnderItsMask)
{
    std::string pending;
    std::string mask;
    ASSERT_EQ(DecryptSection(SectionDigits(ProtectedSection(kSectionPlain, 40)), pending, mask), kStatusOk);
    std::string plain = kSectionPlain;
    plain.replace(plain.find("\r\n"), 2, "\n");
    plain += "\n";
    ASSERT_EQ(pending.size(), plain.size());
    ASSERT_EQ(mask.size(), plain.size());
    std::string unmasked;
    for (size_t i = 0; i < pending.size(); ++i)
        unmasked += static_cast<char>(pending[i] ^ mask[i]);
    EXPECT_EQ(unmasked, plain);
    EXPECT_EQ(pending.find('\0'), std::string::npos);
    EXPECT_EQ(pending.find('\r'), std::string::npos);
    for (size_t i = 0; i < plain.size(); ++i) {
        const char c = plain[i];
        if (c == '\n' || c == ' ' || c == '\t') {
            EXPECT_EQ(pending[i], c) << i;
        } else if (mask[i] != 0) {
            const auto masked = static_cast<uint8_t>(pending[i]);
            EXPECT_GE(masked, 0x80u) << i;
        }
    }
    // The first words and the block lines stand as they are.
    for (const char* plainPart : {"R1 ", "\n+ ", "\n* ", "  .IF ( RV > 2K )\n", "\nR2 ", "\t.ELSE\n", ".IF(RV<1K)\n", ".ENDIF\n", ".model "}) {
        EXPECT_NE(pending.find(plainPart), std::string::npos) << plainPart;
    }
    // The values and node names after the first word do not.
    for (const char* hidden : {"MID", "3K", "upper", "TC=", "comment", "{RV}", "is=1e-14"}) {
        EXPECT_EQ(pending.find(hidden), std::string::npos) << hidden;
    }
    // The masking is the same for the same text.
    std::string again;
    std::string againMask;
    ASSERT_EQ(DecryptSection(SectionDigits(ProtectedSection(kSectionPlain)), again, againMask), kStatusOk);
    EXPECT_EQ(again, pending);
    EXPECT_EQ(againMask, mask);
}

TEST(ProtectedSection, LinesThatDoNotDecodeAreRefusedWithNoText)
{
    const std::string good = SectionDigits(ProtectedSection(kSectionPlain));
    std::string changed = good;
    changed[kProtectedTextLead * 2 + 6] = changed[kProtectedTextLead * 2 + 6] == '0' ? '1' : '0';
    std::string nulInside = SectionDigits(ProtectedSection(std::string("R1 A B 1K\0R2 B 0 1K\n", 20)));
    const struct {
        const char* what;
        std::string lines;
    } cases[] = {
        {"a digit of the text changed", changed},
        {"a character that is no digit", "G" + good.substr(1)},
        {"a byte cut in half", good.substr(0, good.size() - 2)},   // the last line's end and one digit
        {"a line left out", good.substr(good.find('\n') + 1)},
        {"no protected text", "00112233\n"},
        {"a zero byte in the plain text", nulInside},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string pending = "left";
        std::string mask = "left";
        EXPECT_EQ(DecryptSection(c.lines, pending, mask), kStatusProtectedFile);
        EXPECT_EQ(pending, "");
        EXPECT_EQ(mask, "");
    }
    // An empty protected text is no text.
    std::string pending;
    std::string mask;
    EXPECT_EQ(DecryptSection(SectionDigits(ProtectedSection("")), pending, mask), kStatusOk);
    EXPECT_EQ(pending, "");
}
