/*
 * Evaluates logic operations on signal levels by table lookup and turns levels into characters and
 * back. The level functions mask each operand to three bits, so an index stays within the eight
 * entries of a row. No state is kept between calls.
 */
#include "digital/digital_states.h"

namespace digital {

namespace {

constexpr int O = kLevel0, R = kLevelR, F = kLevelF, I = kLevel1, X = kLevelX;

// Rows by the first operand, columns by the second; levels 5-7 read as unknown.
constexpr int kNot[8] = {I, F, R, O, X, X, X, X};

constexpr int kAnd[8][8] = {
    {O, O, O, O, O, O, O, O},
    {O, R, X, R, X, X, X, X},
    {O, X, F, F, X, X, X, X},
    {O, R, F, I, X, X, X, X},
    {O, X, X, X, X, X, X, X},
    {O, X, X, X, X, X, X, X},
    {O, X, X, X, X, X, X, X},
    {O, X, X, X, X, X, X, X},
};

constexpr int kOr[8][8] = {
    {O, R, F, I, X, X, X, X},
    {R, R, X, I, X, X, X, X},
    {F, X, F, I, X, X, X, X},
    {I, I, I, I, I, I, I, I},
    {X, X, X, I, X, X, X, X},
    {X, X, X, I, X, X, X, X},
    {X, X, X, I, X, X, X, X},
    {X, X, X, I, X, X, X, X},
};

// R with R starts and ends at 0 but can pass through 1 if one operand switches first, so it gives
// X. No level decides an XOR, so an unknown operand makes X in each case.
constexpr int kXor[8][8] = {
    {O, R, F, I, X, X, X, X},
    {R, X, X, F, X, X, X, X},
    {F, X, X, R, X, X, X, X},
    {I, F, R, O, X, X, X, X},
    {X, X, X, X, X, X, X, X},
    {X, X, X, X, X, X, X, X},
    {X, X, X, X, X, X, X, X},
    {X, X, X, X, X, X, X, X},
};

} // namespace

char StateLetter(StateWord word)
{
    if (StrengthOf(word) == 0)
        return 'Z';
    constexpr char kLetters[] = "0RF1XZ??";
    return kLetters[LevelOf(word)];
}

int LevelOfChar(char c)
{
    switch (c) {
    case '0': return kLevel0;
    case 'R': return kLevelR;
    case 'F': return kLevelF;
    case '1': return kLevel1;
    case 'X': return kLevelX;
    case '?': return kLevelUnknownRead;
    // Test for this value before a table lookup: masked to three bits, 10 becomes 2, the falling
    // level.
    default: return kIllegalStateChar;
    }
}

int NotLevel(int level) { return kNot[level & 7]; }
int AndLevels(int a, int b) { return kAnd[a & 7][b & 7]; }
int OrLevels(int a, int b) { return kOr[a & 7][b & 7]; }
int XorLevels(int a, int b) { return kXor[a & 7][b & 7]; }

} // namespace digital
