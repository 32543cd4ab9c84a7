#include "support/piece_text.h"
#include "cirdata/circuit_records.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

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

// A frame is written around a path and its outer path: its three texts, the path, the outer path
// (nothing for a path made alone); the length is known without writing it.
TEST(PieceTextTest, FramesWriteTheirTextsAroundAPathAndItsOuterPath)
{
    CPieceText text;
    const int32_t top = text.Path(CPieceText::kNoPath, text.Word("X1"));
    const int32_t inner = text.Path(top, text.Word("X2"));
    const int32_t innermost = text.Path(inner, text.Word("XA"));
    EXPECT_EQ(text.Outer(innermost), inner);
    EXPECT_EQ(text.Outer(top), CPieceText::kNoPath);
    EXPECT_EQ(text.Outer(99), CPieceText::kNoPath);
    const uint32_t head = text.Frame("\r\nPart '", "' called from '", "' calls SubCkt 'T'\r\n");
    const uint32_t bare = text.Frame("", "", "");
    const struct {
        uint32_t frame;
        int32_t path;
        const char* written;
    } cases[] = {
        {head, inner, "\r\nPart 'X1.X2' called from 'X1' calls SubCkt 'T'\r\n"},
        {head, innermost, "\r\nPart 'X1.X2.XA' called from 'X1.X2' calls SubCkt 'T'\r\n"},
        {head, top, "\r\nPart 'X1' called from '' calls SubCkt 'T'\r\n"},
        {bare, innermost, "X1.X2.XAX1.X2"},
        {head, 42, ""},          // no such path: nothing
        {7, inner, ""},          // no such frame: nothing
    };
    std::string expected = "<";
    text.Append("<");
    for (const auto& c : cases) {
        text.AppendFramed(c.frame, c.path);
        expected += c.written;
        text.Append("|");
        expected += "|";
    }
    text.Finish();
    std::string written;
    text.WriteTo(written);
    EXPECT_EQ(written, expected);
    EXPECT_EQ(text.Length(), expected.size());
}

// The head lines of a binary tree of calls, each a frame of its definition around the call's path
// (the caller's is its outer path), take a path node and two items a call, fewer than the same
// lines kept as words and paths item by item, and are written out the same.
TEST(PieceTextTest, ATreesHeadLinesTakeAFrameAndAPathACall)
{
    constexpr int kDepth = 13;
    CPieceText framed, itemized;
    std::string expected;
    std::vector<int32_t> framedPaths, itemPaths;
    std::vector<std::string> names;
    std::vector<uint32_t> frames(kDepth + 1);
    for (int depth = 1; depth <= kDepth; ++depth)
        frames[static_cast<size_t>(depth)] =
            framed.Frame("\r\nPart '", "' called from '", "' calls SubCkt 'T" + std::to_string(depth) + "' found in 'Not Found'\r\n");
    const uint32_t before = itemized.Word("\r\nPart '"), between = itemized.Word("' called from '");
    // Breadth first, as a hierarchy's levels are made: call c calls 2c and 2c + 1.
    framedPaths.push_back(framed.Path(CPieceText::kNoPath, framed.Word("X1")));
    itemPaths.push_back(itemized.Path(CPieceText::kNoPath, itemized.Word("X1")));
    names.push_back("X1");
    for (size_t call = 1; call < (size_t{1} << kDepth) - 1; ++call) {
        const size_t caller = (call - 1) / 2;
        const char* part = call % 2 ? "X1" : "X2";
        framedPaths.push_back(framed.Path(framedPaths[caller], framed.Word(part)));
        itemPaths.push_back(itemized.Path(itemPaths[caller], itemized.Word(part)));
        names.push_back(names[caller] + "." + part);
        int depth = 0;
        for (size_t c = call + 1; c > 1; c /= 2)
            ++depth;
        framed.AppendFramed(frames[static_cast<size_t>(depth)], framedPaths.back());
        const std::string after = "' calls SubCkt 'T" + std::to_string(depth) + "' found in 'Not Found'\r\n";
        itemized.AppendWord(before);
        itemized.AppendPath(itemPaths.back());
        itemized.AppendWord(between);
        itemized.AppendPath(itemPaths[caller]);
        itemized.AppendWord(itemized.Word(after));
        expected += "\r\nPart '" + names.back() + "' called from '" + names[caller] + after;
    }
    framed.Finish();
    itemized.Finish();
    const size_t calls = framedPaths.size();
    EXPECT_LE(framed.KeptBytes(), 21 * calls);
    EXPECT_LT(framed.KeptBytes(), itemized.KeptBytes());
    std::string written;
    framed.WriteTo(written);
    EXPECT_TRUE(written == expected);
    EXPECT_EQ(framed.Length(), expected.size());
}

// A word is kept once however its texts repeat: in turn among a few (found before the index is
// asked) or among many; once the building ends, a text is a word of its own again.
TEST(PieceTextTest, WordsAreKeptOnceWhicheverWayTheyRepeat)
{
    CPieceText text;
    const char* texts[] = {"X1", "X2", "X10", "X1.", "", "X20", "x1"};
    uint32_t first[std::size(texts)];
    for (size_t i = 0; i < std::size(texts); ++i)
        first[i] = text.Word(texts[i]);
    for (size_t i = 0; i < std::size(texts); ++i)
        for (size_t j = 0; j < std::size(texts); ++j)
            EXPECT_EQ(first[i] == first[j], i == j);
    for (int round = 0; round < 3; ++round)
        for (size_t step = 1; step <= std::size(texts); ++step)
            for (size_t i = 0; i < std::size(texts); i += step)
                EXPECT_EQ(text.Word(texts[i]), first[i]) << texts[i];
    text.Finish();
    EXPECT_EQ(text.Word("X1"), static_cast<uint32_t>(std::size(texts)));
}
