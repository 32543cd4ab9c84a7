// Programmable logic arrays: the fuse map of an array, read from the DATA text of its U line or
// from a JEDEC file, the fused input terms of each output, and the logic an output computes from
// its terms in the six-state algebra.
//
// An array of kind PLAND, PLOR, PLXOR, PLNAND, PLNOR or PLNXOR (and the complemented-input forms
// ending in "C") has I inputs and O outputs; its pins are the inputs, then the outputs. Output k
// reads input i when the fuse at T + k·W + i·S is set; a complemented-input array also has the fuse
// of NOT input i at C + k·W + i·S (an input whose true and complement fuses are both set is read
// true). The DATA map uses T = 0, C = 1, S = 2 (complemented) or 1, W = S·I; a JEDEC map takes T, C,
// S and W from the OFFSET, COMPOFFSET, INSCALE and OUTSCALE values of the array's UPLD model.
//
// Fuse bytes: 1 = the input is connected to the output's term, 0 = not connected. In a JEDEC file
// a "0" bit is a connected fuse (an intact link), "1" a blown one.
#pragma once
#include "digital/digital_states.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace digital {

enum class PlaFunction : uint8_t { kAnd, kOr, kXor };

struct CPlaKind {
    const char* name;
    PlaFunction function;
    bool inverted;       // NAND, NOR, NXOR
    bool complemented;   // every input has a second fuse for its complement
};

// The array kind named by a U line's type ("PLAND" ... "PLNXORC"), or null.
const CPlaKind* FindPlaKind(std::string_view type);

// Message ids of fuse maps.
constexpr int kMsgFuseRadix = 13234;          // "Radix flag must be 'B','O', or 'X'."
constexpr int kMsgFuseIllegalValue = 13235;   // "Illegal value '%c' in program data."
constexpr int kMsgFuseNoCount = 13236;        // "Have not defined number of fuses."
constexpr int kMsgFuseDefault = 13237;        // "Illegal default fuse state field."
constexpr int kMsgFuseAddress = 13238;        // "Missing fuse address."
constexpr int kMsgFuseSecondCount = 13239;    // "Only one QF allowed."
constexpr int kMsgFuseTooMany = 13240;        // "Too many fuses."
constexpr int kMsgFuseUndefined = 13241;      // "Address %d has not been defined. ..."
constexpr int kMsgFuseNoData = 13242;         // "No data."
constexpr int kMsgFuseCount = 29997;          // "The QF field needs a fuse count from 1 to %d."
constexpr int kMsgFuseNegative = 13249;       // "Illegal address %d."
constexpr int kMsgPlaTooMuchData = 13250;     // "PLA file has too much data."

// The largest fuse count a JEDEC file may declare.
constexpr int kMaxFuseCount = 10000000;

struct CFuseMap {
    std::vector<uint8_t> fuses;   // one byte per fuse, 1 = connected
    bool fromJedec = false;
    std::string path;             // the JEDEC file read
};

// What went wrong while a fuse map was read: the message id, its one numeric or character
// argument, and the line of the JEDEC file (0 when the fault is not on one line).
struct CFuseError {
    int message = 0;
    int argument = 0;
    int line = 0;
};

// The fuse count of an array from its definition: inputs · outputs, doubled for the
// complemented-input kinds.
size_t DefinitionFuseCount(int inputs, int outputs, bool complemented);

// Reads the DATA text: leading blanks, '{' and '(', a radix letter B, O or X, then the digits
// between the first '$' and the next (or the end). The bits fill the fuses from address 0, most
// significant bit of each digit first; bits beyond the count are dropped, missing ones stay 0. An
// empty text, or one without '$', leaves every fuse 0. 0, or the message id in error.
int ReadFuseData(std::string_view text, size_t fuseCount, CFuseMap& map, CFuseError& error);

// Reads the text of a JEDEC file: the fields between '*' after the header (the text before the
// first '*'); QF (fuse count, once), F (default state of fuses no L or K field sets), L (decimal
// address, then bits) and K (address, then hexadecimal digits); field letters in either case;
// other fields and a last field without '*' are skipped. 0, or the message id (error filled).
int ReadJedecText(std::string_view text, CFuseMap& map, CFuseError& error);

// Where the fuses of the terms lie.
struct CFuseLayout {
    int64_t first = 0;        // T: input 0 of output 0
    int64_t complement = 1;   // C: NOT input 0 of output 0
    int64_t inputStep = 1;    // S
    int64_t outputStep = 1;   // W
};
CFuseLayout DataFuseLayout(int inputs, bool complemented);
// The layout of a JEDEC map from the UPLD values (truncated to whole numbers; a scale that is not
// positive keeps the layout of the DATA map).
CFuseLayout JedecFuseLayout(int inputs, bool complemented, double offset, double compOffset, double inScale,
                            double outScale);

struct CPlaTerm {
    int input = 0;               // 0-based input pin
    bool complemented = false;   // the term reads NOT the input
};
// The terms of output k (0-based), in input order. 0, or 13250 when a fuse address of the output
// lies outside the map.
int PlaOutputTerms(const CFuseMap& map, const CFuseLayout& layout, int inputs, int output, bool complementedKind,
                   std::vector<CPlaTerm>& terms);

// The level of one output from its terms, taken in order with Add (a complemented term reads the
// NOT of its input; an input at strength 0 or of an unknown level reads "X"), by the simulator's
// two-operand tables, as the gates combine their inputs:
//  - AND: "0" if any term is "0"; else "X" if any is "X" or both "R" and "F" were seen; else "1"
//    when all are "1"; else the transition level seen;
//  - OR: "1" if any term is "1"; else "X" if any is "X" or both "R" and "F" were seen; else the
//    transition level seen, or "0";
//  - XOR: the XOR of the terms, "0" without terms.
// An AND without terms gives "1", an OR without terms "0". Result applies the inversion.
class CPlaTermScan {
public:
    explicit CPlaTermScan(PlaFunction function);
    void Add(StateWord input, bool complemented);
    // True once no further term can change the result (a "0" in an AND, a "1" in an OR).
    bool Decided() const { return decided_; }
    int Result(bool inverted) const;

private:
    PlaFunction function_;
    int result_;
    bool decided_ = false;
};

} // namespace digital
