#include "support/piece_text.h"
#include "cirdata/circuit_records.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A chain of calls as the Info page names it: every level's head line holds its path and its
// caller's, X1.X1...X1 as long as the chain is deep.
CPieceText ChainHeads(int depth, std::string& written)
{
    CPieceText text;
    const uint32_t part = text.Word("X1");
    const uint32_t before = text.Word("\r\nPart '");
    const uint32_t between = text.Word("' called from '");
    const uint32_t after = text.Word("' calls SubCkt 'C'\r\n");
    int32_t outer = CPieceText::kNoPath;
    std::string outerText;
    for (int level = 0; level < depth; ++level) {
        const int32_t path = text.Path(outer, part);
        const std::string pathText = outerText.empty() ? "X1" : outerText + ".X1";
        text.Append(level % 7 == 0 ? "    .param 'P' '1'\r\n" : "");
        text.AppendWord(before);
        text.AppendPath(path);
        text.AppendWord(between);
        if (outer != CPieceText::kNoPath)
            text.AppendPath(outer);
        text.AppendWord(after);
        written += (level % 7 == 0 ? "    .param 'P' '1'\r\n" : "") + std::string("\r\nPart '") + pathText +
                   "' called from '" + outerText + "' calls SubCkt 'C'\r\n";
        outer = path;
        outerText = pathText;
        EXPECT_EQ(text.PathLength(path), pathText.size());
    }
    text.Finish();
    return text;
}

} // namespace

// The text written out is the text appended, piece by piece; its length is known without it.
TEST(PieceTextTest, WritesOutWhatWasAppended)
{
    std::string expected;
    const CPieceText text = ChainHeads(40, expected);
    EXPECT_EQ(text.Length(), expected.size());
    std::string written = "head:";
    text.WriteTo(written);
    EXPECT_EQ(written, "head:" + expected);

    CPieceText plain;
    plain.Append("a");
    plain.Append("");
    plain.AppendWord(7);                   // no such word: nothing
    plain.AppendPath(3);                   // no such path: nothing
    plain.AppendPath(plain.Path(CPieceText::kNoPath, plain.Word("")));   // an empty path
    plain.Append("bc");
    EXPECT_EQ(plain.Word(""), 0u);         // a word is kept once
    std::string out;
    plain.WriteTo(out);
    EXPECT_EQ(out, "abc");
    EXPECT_EQ(plain.Length(), 3u);
}

// A chain of 3,000 levels names about 27 million characters of paths; its pieces take a few bytes a
// level (a path node and the items of its line), not the text.
TEST(PieceTextTest, AChainsPathsTakeAFewBytesALevel)
{
    constexpr int kDepth = 3000;
    std::string expected;
    const CPieceText text = ChainHeads(kDepth, expected);
    ASSERT_GT(text.Length(), 25'000'000u);
    EXPECT_LT(text.KeptBytes(), 64u * kDepth);
    std::string written;
    text.WriteTo(written);
    EXPECT_TRUE(written == expected);
}

// A page text kept in pieces reads as the whole text; the text behind a listing of known length is
// replaced without writing the listing out, and a cut inside it writes it out first.
TEST(PieceTextTest, APageInPiecesReadsWholeAndTakesItsTail)
{
    std::string expected;
    auto pieces = std::make_shared<CPieceText>(ChainHeads(30, expected));
    const size_t listing = pieces->Length();

    CPageText page("old text");
    page.SetPieces(pieces);
    EXPECT_EQ(page.Size(), listing);
    page.KeepAndAppend(listing, "Timings:\r\n");
    page.KeepAndAppend(listing, "Timings again:\r\n");
    EXPECT_EQ(page.Size(), listing + 16);
    CPageText copy = page;   // a copy shares the pieces
    EXPECT_EQ(copy.Text(), expected + "Timings again:\r\n");
    EXPECT_EQ(page.Text(), expected + "Timings again:\r\n");

    CPageText cut;
    cut.SetPieces(pieces);
    cut.KeepAndAppend(10, "|tail");
    EXPECT_EQ(cut.Text(), expected.substr(0, 10) + "|tail");
    cut.Edit() = "plain";
    cut.KeepAndAppend(99, "!");
    EXPECT_EQ(cut.Text(), "plain!");
}
