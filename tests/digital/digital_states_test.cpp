// The state algebra of the logic simulator against the rule its tables follow: a level is the pair
// (value at the start, value at the end) of an interval, "0" = (0,0), "R" = (0,1), "F" = (1,0),
// "1" = (1,1); the result is the function of the starts and of the ends, and "X" when both operands
// switch and one of the two orders of their switching passes through a value that differs from
// equal start and end values (a glitch is possible). "X" gives "X" unless the other operand
// decides the result.
#include "digital/digital_states.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace digital;

constexpr int kKnown[] = {kLevel0, kLevelR, kLevelF, kLevel1};

int StartOf(int level) { return level == kLevelF || level == kLevel1 ? 1 : 0; }
int EndOf(int level) { return level == kLevelR || level == kLevel1 ? 1 : 0; }
bool Switches(int level) { return level == kLevelR || level == kLevelF; }

// The level the rule gives for a two-input function f of bits.
int ByRule(const std::function<int(int, int)>& f, int a, int b)
{
    const int start = f(StartOf(a), StartOf(b));
    const int end = f(EndOf(a), EndOf(b));
    if (start != end)
        return start == 0 ? kLevelR : kLevelF;
    if (Switches(a) && Switches(b)) {
        const int aFirst = f(EndOf(a), StartOf(b));
        const int bFirst = f(StartOf(a), EndOf(b));
        if (aFirst != start || bFirst != start)
            return kLevelX;
    }
    return start == 0 ? kLevel0 : kLevel1;
}

TEST(DigitalStates, TwoInputTablesFollowTheStartEndRuleOverTheKnownLevels)
{
    for (int a : kKnown)
        for (int b : kKnown) {
            SCOPED_TRACE(testing::Message() << "a=" << a << " b=" << b);
            EXPECT_EQ(AndLevels(a, b), ByRule([](int x, int y) { return x & y; }, a, b));
            EXPECT_EQ(OrLevels(a, b), ByRule([](int x, int y) { return x | y; }, a, b));
            EXPECT_EQ(XorLevels(a, b), ByRule([](int x, int y) { return x ^ y; }, a, b));
        }
}

TEST(DigitalStates, TransitionCasesThatTheTablesGetRight)
{
    // A rising input through an XOR with 0 rises; with 1 it falls.
    EXPECT_EQ(XorLevels(kLevel0, kLevelR), kLevelR);
    EXPECT_EQ(XorLevels(kLevel1, kLevelR), kLevelF);
    EXPECT_EQ(XorLevels(kLevel0, kLevelF), kLevelF);
    EXPECT_EQ(XorLevels(kLevel1, kLevelF), kLevelR);
    // "R" AND "F" starts and ends at 0 but may pulse to 1 when R arrives first.
    EXPECT_EQ(AndLevels(kLevelR, kLevelF), kLevelX);
    EXPECT_EQ(AndLevels(kLevelF, kLevelR), kLevelX);
    EXPECT_EQ(OrLevels(kLevelR, kLevelF), kLevelX);
    EXPECT_EQ(AndLevels(kLevelR, kLevel1), kLevelR);
    EXPECT_EQ(AndLevels(kLevelR, kLevel0), kLevel0);
    EXPECT_EQ(NotLevel(kLevelR), kLevelF);
    EXPECT_EQ(NotLevel(kLevelX), kLevelX);
}

TEST(DigitalStates, UnknownOperandsGiveUnknownUnlessTheOtherDecides)
{
    for (int unknown : {int{kLevelX}, int{kLevelUnknownRead}, int{kLevelNoEvaluator}}) {
        SCOPED_TRACE(unknown);
        EXPECT_EQ(AndLevels(kLevel0, unknown), kLevel0);
        EXPECT_EQ(AndLevels(unknown, kLevel0), kLevel0);
        EXPECT_EQ(AndLevels(kLevel1, unknown), kLevelX);
        EXPECT_EQ(OrLevels(kLevel1, unknown), kLevel1);
        EXPECT_EQ(OrLevels(unknown, kLevel1), kLevel1);
        EXPECT_EQ(OrLevels(kLevel0, unknown), kLevelX);
        EXPECT_EQ(XorLevels(kLevel0, unknown), kLevelX);
        EXPECT_EQ(XorLevels(unknown, kLevel1), kLevelX);
    }
}

TEST(DigitalStates, WordsLettersAndCharacters)
{
    EXPECT_EQ(kStrong0, MakeWord(kLevel0, 63));
    EXPECT_EQ(kStrong1, MakeWord(kLevel1, 63));
    EXPECT_EQ(kStrongX, MakeWord(kLevelX, 63));
    EXPECT_EQ(kStrong0, 504);
    EXPECT_EQ(kStrong1, 507);
    EXPECT_EQ(kStrongX, 508);
    const char* letters = "0RF1X??";
    for (int level = 0; level <= kLevelNoEvaluator; ++level) {
        EXPECT_EQ(StateLetter(MakeWord(level, 20)), level == kLevelUnknownRead ? 'Z' : letters[level]);
        EXPECT_EQ(StateLetter(MakeWord(level, 0)), 'Z');   // strength 0 is high impedance
    }
    EXPECT_EQ(FinalLevel(kLevelR), kLevel1);
    EXPECT_EQ(FinalLevel(kLevelF), kLevel0);
    EXPECT_EQ(FinalLevel(kLevelX), kLevelX);
    const struct {
        char c;
        int level;
    } chars[] = {{'0', kLevel0}, {'R', kLevelR}, {'F', kLevelF}, {'1', kLevel1}, {'X', kLevelX},
                 {'?', kLevelUnknownRead}, {'Z', kIllegalStateChar}, {'a', kIllegalStateChar}};
    for (const auto& c : chars)
        EXPECT_EQ(LevelOfChar(c.c), c.level) << c.c;
}

} // namespace
