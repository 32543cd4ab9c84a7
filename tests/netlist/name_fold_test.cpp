// Names folded, hashed and compared eight characters at a time agree with the one-character rule
// of ToUpperMap for every byte at every position of a word and of a tail.
#include "netlist/name_fold.h"

#include <gtest/gtest.h>

#include <string>

namespace {

char FoldedByte(int byte)
{
    return static_cast<char>(byte >= 'a' && byte <= 'z' ? byte - 'a' + 'A' : byte);
}

bool PrintableByte(int byte) { return byte > ' ' && byte < 0x7F; }

TEST(NameFold, EveryByteAtEveryPlaceFoldsAndClassifiesAsAlone)
{
    for (size_t length : {8u, 11u, 19u}) {
        for (size_t place = 0; place < length; ++place) {
            for (int byte = 1; byte < 256; ++byte) {
                std::string text(length, 'q');
                text[place] = static_cast<char>(byte);
                std::string folded = text;
                namefold::FoldUpper(folded.data(), folded.size());
                std::string expected(length, 'Q');
                expected[place] = FoldedByte(byte);
                ASSERT_EQ(folded, expected) << "byte " << byte << " at " << place;
                ASSERT_EQ(namefold::AllPrintable(text), PrintableByte(byte)) << "byte " << byte << " at " << place;
                ASSERT_TRUE(namefold::SameUpper(text, expected)) << "byte " << byte << " at " << place;
                ASSERT_EQ(namefold::UpperHash(text), namefold::UpperHash(expected)) << byte;
            }
        }
    }
}

TEST(NameFold, NamesThatDifferOtherwiseThanInCaseAreNotTheSame)
{
    const std::string name = "X1.X2.X3.Out_Node";
    struct Case {
        std::string other;
        bool same;
    };
    const Case cases[] = {
        {"x1.x2.x3.out_node", true},   {"X1.X2.X3.OUT_NODE", true}, {"X1.X2.X3.OUT_NODF", false},
        {"X1.X2.X3.OUT_NOD", false},   {"Y1.X2.X3.OUT_NODE", false}, {"X1.X2.X3.OUT\x7fNODE", false},
        {"X1.X2.X3.OUT" "\xff" "NODE", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(namefold::SameUpper(name, c.other), c.same) << c.other;
        if (c.same) {
            EXPECT_EQ(namefold::UpperHash(name), namefold::UpperHash(c.other)) << c.other;
        }
    }
    // '@' and '`' lie just outside A to Z and a to z; '[' and '{' too.
    EXPECT_FALSE(namefold::SameUpper("@[`{", "`{@["));
    EXPECT_TRUE(namefold::AllPrintable("~!A.b"));
    EXPECT_FALSE(namefold::AllPrintable("A B"));
    EXPECT_TRUE(namefold::AllPrintable(""));
}

// A scoped name is hashed from the state kept after its scope: fed in two pieces cut anywhere, in
// any case, a text hashes as it does whole.
TEST(NameFold, HashOfATextFedInPiecesIsTheHashOfTheWhole)
{
    const std::string text = "X1.X22.X333.x4444.Out_Node.n";
    const size_t whole = namefold::UpperHash(text);
    for (size_t cut = 0; cut <= text.size(); ++cut) {
        for (size_t second = cut; second <= text.size(); ++second) {
            namefold::CUpperHasher hasher;
            hasher.Feed(text.data(), cut);
            hasher.Feed(text.data() + cut, second - cut);
            hasher.Feed(text.data() + second, text.size() - second);
            ASSERT_EQ(hasher.Finish(), whole) << "cut at " << cut << " and " << second;
        }
    }
    std::string upper = text;
    namefold::FoldUpper(upper.data(), upper.size());
    EXPECT_EQ(namefold::UpperHash(upper), whole);
    // The length counts: a name and the same name with a byte more differ.
    EXPECT_NE(namefold::UpperHash("X1.A"), namefold::UpperHash("X1.AA"));
    EXPECT_NE(namefold::UpperHash(""), namefold::UpperHash(std::string(1, '\0')));
    // Kept in every level record: the pending bytes are counted by the length, not beside it.
    EXPECT_LE(sizeof(namefold::CUpperHasher), 24u);
}

// A level keeps its scope's hasher as two words: resumed from them and the length of the text fed
// (whole words or not, lower case in the last bytes), the hasher goes on as the one fed.
TEST(NameFold, AHasherResumedFromItsWordsGoesOnAsTheOneFed)
{
    const std::string text = "X1.X22.X333.x4444.Out_Node.nx";
    for (size_t length = 0; length <= text.size(); ++length) {
        namefold::CUpperHasher fed;
        fed.Feed(text.data(), length);
        namefold::CUpperHasher resumed = namefold::CUpperHasher::Resumed(fed.Hash(), fed.Pending(), length);
        ASSERT_EQ(resumed.Finish(), fed.Finish()) << length;
        resumed.Feed(".abc", 4);
        ASSERT_EQ(resumed.Finish(), namefold::UpperHash(text.substr(0, length) + ".abc")) << length;
    }
}

} // namespace
