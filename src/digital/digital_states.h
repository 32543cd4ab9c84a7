// Digital state words and the state algebra of the logic simulator.
//
// A state word is 16 bits: the level in bits 0-2 ("0", "R" rising, "F" falling, "1", "X"; 5 an
// unknown state read from a model or a stimulus, 6 a kind without an evaluator) and the drive
// strength 0..63 in bits 3-8 (0 is high impedance, shown "Z"). Bits 9-15 stay 0.
//
// The two-input tables (NOT, AND, OR, XOR) follow one rule for the transition levels: a level
// stands for the pair (value at the start, value at the end) of an interval, "0" = (0,0),
// "R" = (0,1), "F" = (1,0), "1" = (1,1). The result is the function of the starts and of the
// ends: equal gives that level, 0 then 1 gives "R", 1 then 0 gives "F". When both operands switch
// in the interval, their order is not known; if either order passes through a value that differs
// from equal start and end values (a glitch is possible), the result is "X". So "0" XOR "R" is
// "R", "1" XOR "R" is "F", "R" AND "F" is "X" (it starts and ends at 0 but may pulse to 1), and
// "R" OR "F" is "X". "X" and the unknown levels give "X" except where the other operand decides
// ("0" AND anything is "0", "1" OR anything is "1").
#pragma once
#include <cstdint>

namespace digital {

enum Level : int {
    kLevel0 = 0,
    kLevelR = 1,
    kLevelF = 2,
    kLevel1 = 3,
    kLevelX = 4,
    kLevelUnknownRead = 5,   // "?" read from a model row or a stimulus
    kLevelNoEvaluator = 6,   // a kind that has no evaluator
};

using StateWord = uint16_t;

constexpr int kStrongest = 63;
constexpr StateWord kStrong0 = 504;   // "0" at strength 63
constexpr StateWord kStrong1 = 507;
constexpr StateWord kStrongX = 508;
constexpr StateWord kWordMask = 0x1ff;

constexpr int LevelOf(StateWord word) { return word & 7; }
constexpr int StrengthOf(StateWord word) { return (word >> 3) & 63; }
constexpr StateWord MakeWord(int level, int strength)
{
    return static_cast<StateWord>((level & 7) | ((strength & 63) << 3));
}

// The display letter of a word: 'Z' at strength 0, else "0RF1XZ?" at the level.
char StateLetter(StateWord word);
// The level a level settles at: "R" gives "1", "F" gives "0", others unchanged.
constexpr int FinalLevel(int level) { return level == kLevelR ? kLevel1 : level == kLevelF ? kLevel0 : level; }
// The level of a state character of a model row or a stimulus ('0' 'R' 'F' '1' 'X' '?'), or 10
// for any other character.
int LevelOfChar(char c);
constexpr int kIllegalStateChar = 10;

// The tables: operands are levels 0..7 (5..7 read as unknown).
int NotLevel(int level);
int AndLevels(int a, int b);
int OrLevels(int a, int b);
int XorLevels(int a, int b);

} // namespace digital
