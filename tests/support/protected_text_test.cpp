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
