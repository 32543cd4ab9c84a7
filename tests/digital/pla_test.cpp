// Programmable logic arrays: the logic of one output over the six states (0, R, F, 1, X and Z, a
// level at strength 0) for every function, inverted and with complemented terms, against tables
// written out by hand from the array's scan rules; the DATA text and the JEDEC file readers
// (every field, every fault with its message id, argument and line); and the fused terms of an
// output under the DATA and the JEDEC layouts.
#include "digital/pla.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace digital;

// The six states as words: the five levels at full strength, then Z.
constexpr StateWord kPlaStates[6] = {MakeWord(kLevel0, kStrongest), MakeWord(kLevelR, kStrongest),
                                  MakeWord(kLevelF, kStrongest), MakeWord(kLevel1, kStrongest),
                                  MakeWord(kLevelX, kStrongest), MakeWord(kLevel1, 0)};
constexpr const char* kNames = "0RF1XZ";

int LevelOfLetter(char c) { return LevelOfChar(c); }

int Evaluate(PlaFunction function, bool inverted, const std::vector<StateWord>& inputs,
             const std::vector<bool>& complemented = {})
{
    CPlaTermScan scan(function);
    for (size_t i = 0; i < inputs.size() && !scan.Decided(); ++i)
        scan.Add(inputs[i], i < complemented.size() && complemented[i]);
    return scan.Result(inverted);
}

// Rows: first term, columns: second term, both in the order 0 R F 1 X Z. A Z term reads "X".
// AND: a "0" decides; an "X" (or Z) gives "X" unless a "0" comes, and so do a rising and a falling
// term together (as in the gates); otherwise the transition level.
constexpr const char* kAndTable[6] = {"000000", "0RXRXX", "0XFFXX", "0RF1XX", "0XXXXX", "0XXXXX"};
// OR: a "1" decides; an "X" gives "X" otherwise, and so do "R" with "F"; else the transition level.
constexpr const char* kOrTable[6] = {"0RF1XX", "RRX1XX", "FXF1XX", "111111", "XXX1XX", "XXX1XX"};
// XOR: the simulator's two-operand table (0 XOR R = R, 1 XOR R = F, two transitions unknown).
constexpr const char* kXorTable[6] = {"0RF1XX", "RXXFXX", "FXXRXX", "1FR0XX", "XXXXXX", "XXXXXX"};

struct CFunctionCase {
    const char* name;
    PlaFunction function;
    const char* const* table;
};
constexpr CFunctionCase kFunctions[] = {
    {"AND", PlaFunction::kAnd, kAndTable},
    {"OR", PlaFunction::kOr, kOrTable},
    {"XOR", PlaFunction::kXor, kXorTable},
};

// NOT of a state letter as a term sees it: Z reads "X".
char NotLetter(char c)
{
    switch (c) {
    case '0': return '1';
    case '1': return '0';
    case 'R': return 'F';
    case 'F': return 'R';
    default: return 'X';
    }
}
int IndexOf(char c) { return static_cast<int>(std::string(kNames).find(c)); }

TEST(PlaLogic, EveryFunctionOverTheSixStatesMatchesItsTable)
{
    for (const CFunctionCase& f : kFunctions)
        for (int a = 0; a < 6; ++a)
            for (int b = 0; b < 6; ++b) {
                SCOPED_TRACE(std::string(f.name) + " " + kNames[a] + " " + kNames[b]);
                const int expected = LevelOfLetter(f.table[a][b]);
                EXPECT_EQ(Evaluate(f.function, false, {kPlaStates[a], kPlaStates[b]}), expected);
                // The inverted kinds (NAND, NOR, NXOR) give NOT of the same table.
                EXPECT_EQ(Evaluate(f.function, true, {kPlaStates[a], kPlaStates[b]}), NotLevel(expected));
            }
}

TEST(PlaLogic, ComplementedTermsReadTheNotOfTheirInput)
{
    // Complemented terms of a and b read like true terms of NOT a and NOT b (Z stays unknown).
    for (const CFunctionCase& f : kFunctions)
        for (int a = 0; a < 6; ++a)
            for (int b = 0; b < 6; ++b) {
                SCOPED_TRACE(std::string(f.name) + " /" + kNames[a] + " /" + kNames[b]);
                const char expected = f.table[IndexOf(NotLetter(kNames[a]))][IndexOf(NotLetter(kNames[b]))];
                EXPECT_EQ(Evaluate(f.function, false, {kPlaStates[a], kPlaStates[b]}, {true, true}), LevelOfLetter(expected));
                EXPECT_EQ(Evaluate(f.function, true, {kPlaStates[a], kPlaStates[b]}, {true, true}),
                          NotLevel(LevelOfLetter(expected)));
            }
    // A mixed term list: 1 AND NOT 0 is 1; 1 AND NOT 1 is 0; NOT R in an OR is F.
    const StateWord zero = kPlaStates[0], one = kPlaStates[3], rise = kPlaStates[1];
    EXPECT_EQ(Evaluate(PlaFunction::kAnd, false, {one, zero}, {false, true}), kLevel1);
    EXPECT_EQ(Evaluate(PlaFunction::kAnd, false, {one, one}, {false, true}), kLevel0);
    EXPECT_EQ(Evaluate(PlaFunction::kOr, false, {zero, rise}, {false, true}), kLevelF);
}

TEST(PlaLogic, LongerTermListsAndEmptyOnes)
{
    const StateWord zero = kPlaStates[0], rise = kPlaStates[1], fall = kPlaStates[2], one = kPlaStates[3], x = kPlaStates[4],
                    z = kPlaStates[5];
    const struct {
        const char* what;
        PlaFunction function;
        std::vector<StateWord> inputs;
        int expected;
    } cases[] = {
        {"AND R 1 F: both directions give X, as in the gates", PlaFunction::kAnd, {rise, one, fall}, kLevelX},
        {"AND F R: X", PlaFunction::kAnd, {fall, rise}, kLevelX},
        {"AND R F then 0: the 0 decides", PlaFunction::kAnd, {rise, fall, zero}, kLevel0},
        {"AND R R 1", PlaFunction::kAnd, {rise, rise, one}, kLevelR},
        {"AND X then 0: the 0 decides", PlaFunction::kAnd, {x, one, zero}, kLevel0},
        {"AND Z then 1: unknown", PlaFunction::kAnd, {z, one}, kLevelX},
        {"AND R F X: unknown", PlaFunction::kAnd, {rise, fall, x}, kLevelX},
        {"OR R F 0: X", PlaFunction::kOr, {rise, fall, zero}, kLevelX},
        {"OR R F then 1: the 1 decides", PlaFunction::kOr, {rise, fall, one}, kLevel1},
        {"OR X then 1: the 1 decides", PlaFunction::kOr, {x, zero, one}, kLevel1},
        {"XOR 1 1 1", PlaFunction::kXor, {one, one, one}, kLevel1},
        {"XOR 0 R 1", PlaFunction::kXor, {zero, rise, one}, kLevelF},
        {"AND without terms", PlaFunction::kAnd, {}, kLevel1},
        {"OR without terms", PlaFunction::kOr, {}, kLevel0},
        {"XOR without terms", PlaFunction::kXor, {}, kLevel0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Evaluate(c.function, false, c.inputs), c.expected);
    }
}

TEST(PlaKinds, TheTwelveNamesAndNothingElse)
{
    const struct {
        const char* name;
        PlaFunction function;
        bool inverted, complemented;
    } rows[] = {
        {"PLAND", PlaFunction::kAnd, false, false},  {"PLOR", PlaFunction::kOr, false, false},
        {"PLXOR", PlaFunction::kXor, false, false},  {"PLNAND", PlaFunction::kAnd, true, false},
        {"PLNOR", PlaFunction::kOr, true, false},    {"PLNXOR", PlaFunction::kXor, true, false},
        {"PLANDC", PlaFunction::kAnd, false, true},  {"PLORC", PlaFunction::kOr, false, true},
        {"PLXORC", PlaFunction::kXor, false, true},  {"PLNANDC", PlaFunction::kAnd, true, true},
        {"PLNORC", PlaFunction::kOr, true, true},    {"PLNXORC", PlaFunction::kXor, true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const CPlaKind* kind = FindPlaKind(row.name);
        ASSERT_NE(kind, nullptr);
        EXPECT_EQ(kind->function, row.function);
        EXPECT_EQ(kind->inverted, row.inverted);
        EXPECT_EQ(kind->complemented, row.complemented);
    }
    EXPECT_EQ(FindPlaKind("AND"), nullptr);
    EXPECT_EQ(FindPlaKind("pland"), nullptr);
    EXPECT_EQ(DefinitionFuseCount(4, 3, false), 12u);
    EXPECT_EQ(DefinitionFuseCount(4, 3, true), 24u);
}

std::string Bits(const CFuseMap& map)
{
    std::string text;
    for (uint8_t f : map.fuses)
        text += f ? '1' : '0';
    return text;
}

TEST(PlaFuseData, RadixDigitsFillTheFusesFromAddressZero)
{
    const struct {
        const char* text;
        size_t count;
        const char* fuses;
    } cases[] = {
        {"X$F0$", 4, "1111"},                 // the bits beyond the count are dropped
        {"X$F0$", 10, "1111000000"},          // missing bits stay 0
        {"B$ 1 0 1 1 $", 4, "1011"},          // blanks inside the data are removed
        {" {(O$52$)}", 6, "101010"},          // leading blanks, braces and parentheses
        {"B$0110", 4, "0110"},                // no closing '$': to the end of the text
        {"X F0", 4, "0000"},                  // no '$': nothing programmed
        {"", 3, "000"},                       // an empty DATA
        {"X$a5$", 8, "10100101"},             // hexadecimal digits in either case
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CFuseMap map;
        CFuseError error;
        ASSERT_EQ(ReadFuseData(c.text, c.count, map, error), 0);
        EXPECT_EQ(Bits(map), c.fuses);
        EXPECT_FALSE(map.fromJedec);
    }
}

TEST(PlaFuseData, BadRadixAndDigitsAreRefused)
{
    const struct {
        const char* text;
        int message;
        int argument;
    } cases[] = {
        {"H$12$", kMsgFuseRadix, 0},
        {"x$12$", kMsgFuseRadix, 0},   // the radix letter is upper case
        {"  {(", kMsgFuseRadix, 0},    // nothing after the leading characters
        {"B$102$", kMsgFuseIllegalValue, '2'},
        {"O$18$", kMsgFuseIllegalValue, '8'},
        {"X$1G$", kMsgFuseIllegalValue, 'G'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CFuseMap map;
        CFuseError error;
        EXPECT_EQ(ReadFuseData(c.text, 8, map, error), c.message);
        EXPECT_EQ(error.message, c.message);
        EXPECT_EQ(error.argument, c.argument);
    }
}

TEST(PlaJedec, FieldsBuildTheMap)
{
    const struct {
        const char* what;
        const char* text;
        const char* fuses;   // 1 = connected: a "0" bit of the file
    } cases[] = {
        {"L fields over a default", "header L0 1 with letters\n*QF8*F1*L0 0101*L6 00*\x03" "0000", "10100011"},
        {"default connected, one blown", "h*QF4*F0*L2 1*", "1101"},
        {"K field: hexadecimal, blanks stripped", "h*QF8*K0 3 C*", "11000011"},
        {"field letters in lower case", "h*qf4*f1*l1 00*", "0110"},
        {"L bits run exactly to the count", "h*QF4*L0 0 1 0 1*", "1010"},
        {"notes, checksums and other fields are skipped", "h*N note L0 1*QF2*G0*QP24*L0 01*C00AB*", "10"},
        {"F after L fills what L left", "h*QF4*L0 00*F1*", "1100"},
        {"an L that sets a fuse twice keeps the last", "h*QF2*F1*L0 00*L1 1*", "10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CFuseMap map;
        CFuseError error;
        ASSERT_EQ(ReadJedecText(c.text, map, error), 0) << error.message;
        EXPECT_EQ(Bits(map), c.fuses);
        EXPECT_TRUE(map.fromJedec);
    }
}

TEST(PlaJedec, FaultsGiveTheirMessageArgumentAndLine)
{
    const struct {
        const char* what;
        const char* text;
        int message;
        int argument;
        int line;
    } cases[] = {
        {"a second QF", "h\n*QF4*\nQF4*", kMsgFuseSecondCount, 0, 3},
        {"L before QF", "h*L0 0*QF4*", kMsgFuseNoCount, 0, 1},
        {"K before QF", "h*\n\nK0 F*", kMsgFuseNoCount, 0, 3},
        {"F neither 0 nor 1", "h*QF4*\nF2*L0 0000*", kMsgFuseDefault, 0, 2},
        {"L without data", "h*QF4*L5*", kMsgFuseAddress, 0, 1},
        {"L without address or data", "h*QF4*L*", kMsgFuseAddress, 0, 1},
        {"an illegal bit", "h*QF4*\n\n  L0 01x1*", kMsgFuseIllegalValue, 'x', 3},
        {"an illegal hexadecimal digit", "h*QF8*K0 3G*", kMsgFuseIllegalValue, 'G', 1},
        {"an address that is not a number", "h*QF8*L1a 0*", kMsgFuseIllegalValue, 'a', 1},
        {"one bit past the count", "h*QF4*F1*\nL0 01010*", kMsgFuseTooMany, 0, 2},
        {"an address past the count", "h*QF4*F1*L4 0*", kMsgFuseTooMany, 0, 1},
        {"a negative address", "h*QF4*L-3 0*", kMsgFuseNegative, -3, 1},
        {"a fuse left undefined", "h*QF4*L0 01*L3 1*", kMsgFuseUndefined, 2, 0},
        {"QF and F without L or K", "h*QF16*F0*", kMsgFuseNoData, 0, 0},
        {"a last L without its '*' is not read", "h*QF2*L0 00", kMsgFuseNoData, 0, 0},
        {"no field at all", "just a header", kMsgFuseNoData, 0, 0},
        {"QF without a number", "h*QF*L0 0*", kMsgFuseCount, kMaxFuseCount, 1},
        {"QF of zero", "h*QF0*", kMsgFuseCount, kMaxFuseCount, 1},
        {"QF beyond the largest count", "h*QF99999999999*", kMsgFuseCount, kMaxFuseCount, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CFuseMap map;
        CFuseError error;
        EXPECT_EQ(ReadJedecText(c.text, map, error), c.message);
        EXPECT_EQ(error.message, c.message);
        EXPECT_EQ(error.argument, c.argument);
        EXPECT_EQ(error.line, c.line);
        EXPECT_TRUE(map.fuses.empty());
    }
}

std::string Terms(const std::vector<CPlaTerm>& terms)
{
    std::string text;
    for (const CPlaTerm& t : terms)
        text += (t.complemented ? "/" : "") + std::to_string(t.input) + " ";
    return text;
}

TEST(PlaTerms, DataLayoutOfPlainAndComplementedArrays)
{
    // A 2-input, 2-output PLAND from X$F0$: both outputs read both inputs.
    CFuseMap map;
    CFuseError error;
    ASSERT_EQ(ReadFuseData("X$F0$", DefinitionFuseCount(2, 2, false), map, error), 0);
    std::vector<CPlaTerm> terms;
    for (int k = 0; k < 2; ++k) {
        ASSERT_EQ(PlaOutputTerms(map, DataFuseLayout(2, false), 2, k, false, terms), 0);
        EXPECT_EQ(Terms(terms), "0 1 ");
    }
    // A 3-input complemented array, output 0 fuses (true, complement) per input: 10 11 01;
    // output 1: 00 01 10. Both fuses set reads the true input only.
    ASSERT_EQ(ReadFuseData("B$101101 000110$", DefinitionFuseCount(3, 2, true), map, error), 0);
    ASSERT_EQ(PlaOutputTerms(map, DataFuseLayout(3, true), 3, 0, true, terms), 0);
    EXPECT_EQ(Terms(terms), "0 1 /2 ");
    ASSERT_EQ(PlaOutputTerms(map, DataFuseLayout(3, true), 3, 1, true, terms), 0);
    EXPECT_EQ(Terms(terms), "/1 2 ");
}

TEST(PlaTerms, JedecLayoutFromOffsetsAndScales)
{
    // 24 fuses; the array's terms start at 4 with its complements at 5, inputs 3 apart, outputs 9.
    CFuseMap map;
    CFuseError error;
    // Addresses set (connected): 4 (in 0 of out 0), 8 (NOT in 1 of out 0), 13 (in 0 of out 1),
    // 14 (NOT in 0 of out 1: hidden by the true fuse), 19 (in 2 of out 1).
    ASSERT_EQ(ReadJedecText("h*QF24*F1*L4 0*L8 0*L13 00*L19 0*", map, error), 0);
    const CFuseLayout layout = JedecFuseLayout(3, true, 4.0, 5.9, 3.0, 9.0);
    EXPECT_EQ(layout.first, 4);
    EXPECT_EQ(layout.complement, 5);   // truncated
    std::vector<CPlaTerm> terms;
    ASSERT_EQ(PlaOutputTerms(map, layout, 3, 0, true, terms), 0);
    EXPECT_EQ(Terms(terms), "0 /1 ");
    ASSERT_EQ(PlaOutputTerms(map, layout, 3, 1, true, terms), 0);
    EXPECT_EQ(Terms(terms), "0 2 ");
    // Scales that are not positive keep the DATA steps: S = 2, W = S · inputs.
    const CFuseLayout plain = JedecFuseLayout(3, true, 0.0, 1.0, 0.0, -1.0);
    EXPECT_EQ(plain.inputStep, 2);
    EXPECT_EQ(plain.outputStep, 6);
    // Output 2 reaches input 1 at 4 + 18 + 3 = 25: past the 24 fuses.
    EXPECT_EQ(PlaOutputTerms(map, layout, 3, 2, true, terms), kMsgPlaTooMuchData);
    // A map smaller than the array: a 4-input, 2-output PLAND needs 8 fuses.
    ASSERT_EQ(ReadJedecText("h*QF6*F0*L0 0*", map, error), 0);
    EXPECT_EQ(PlaOutputTerms(map, JedecFuseLayout(4, false, 0, 1, 0, 0), 4, 0, false, terms), 0);
    EXPECT_EQ(PlaOutputTerms(map, JedecFuseLayout(4, false, 0, 1, 0, 0), 4, 1, false, terms), kMsgPlaTooMuchData);
    // A negative offset lies outside the map too.
    EXPECT_EQ(PlaOutputTerms(map, JedecFuseLayout(4, false, -1, 1, 0, 0), 4, 0, false, terms), kMsgPlaTooMuchData);
}

} // namespace
