// What the element line of a MOSFET gives, read in one way for every MOSFET family of the levels
// 1 to 3 and the BSIM levels, and the internal nodes behind its series resistances.
//
// Value text (items in any order, separated by blanks or commas):
//   [M=m] [L=l] [W=w] [AD=a] [AS=a] [PD=p] [PS=p] [NRD=n] [NRS=n] [NRB=n] [NRG=n] [OFF]
//   [TEMP=t] [IC=vds[,vgs[,vbs]]]
// and for BSIM3 also [NQSMOD=n] [ACNQSMOD=n].
#pragma once
#include <cstdint>
#include <span>

class CCirRecord;
class CThread;
struct CMosDevice;

// The items of the line, as bits of CMosElementValues::given.
enum MosLineItem : int {
    kMosLineL = 0, kMosLineW, kMosLineAd, kMosLineAs, kMosLinePd, kMosLinePs, kMosLineNrd, kMosLineNrs,
    kMosLineNrb, kMosLineNrg, kMosLineM, kMosLineTemp, kMosLineIc, kMosLineNqsMod, kMosLineAcnqsMod,
    kMosLineItemCount
};

// Which keywords a family's line accepts.
enum class MosLineDialect { kLevels, kBsim3 };

// What a MOSFET's element line gives (zero when not given: the model's defaults then apply; the
// areas, perimeters and squares the line does not give hold the .OPTIONS defaults DEFAD, DEFAS,
// DEFPD, DEFPS, DEFNRD, DEFNRS): drawn length and width, drain and source areas and perimeters,
// squares of the drain, source, bulk and gate resistances, multiplier, the device temperature,
// IC=vds,vgs,vbs and the BSIM3 charge-model selectors. The temperature update and a start with
// initial conditions read them; each family keeps them at the end of its record, away from what
// every load reads.
struct CMosElementValues {
    double l = 0, w = 0, ad = 0, as = 0, pd = 0, ps = 0, nrd = 0, nrs = 0, nrb = 0, nrg = 0, m = 1;
    double icVds = 0, icVgs = 0, icVbs = 0;
    double celsius = 0;                    // TEMP=
    double nqsMod = 0, acnqsMod = 0;       // NQSMOD=, ACNQSMOD= (BSIM3)
    uint32_t given = 0;                    // bit (1 << MosLineItem) for each item the line gives
    CCirRecord* element = nullptr;         // the netlist element it was made from

    bool Given(MosLineItem item) const { return (given >> item) & 1u; }
};

// One keyword item of an element line: NAME=value evaluated into *target, setting bit `bit` of
// the given word.
struct CLineKeyword {
    const char* name = nullptr;
    double* target = nullptr;
    int bit = 0;
};
// Reads the items of an element's value text (in any order, separated by blanks or commas): the
// keywords, OFF (into off) and, when ic is not null, IC=a[,b[,c]] into ic[0..2] (bit icBit). 0, or
// 15055 after the reported error (an unknown keyword, a keyword without its value, a value that
// does not evaluate).
int ReadKeywordItems(CThread& run, CCirRecord* element, const char* text, std::span<const CLineKeyword> keywords,
                     double* ic, int icBit, uint64_t& given, int32_t& off);

// A geometry item of a MOSFET line: its bit in the line's given word, where its value is, and its
// power of length (L, W, PD, PS 1; AD, AS 2).
struct CLineGeometry {
    int bit = 0;
    double* value = nullptr;
    int power = 1;
};
// The option SCALE applied to the geometry items a line gives (their bits set in given): the line
// writes lengths in the unit of SCALE and areas in its square.
void ApplyLineScale(const CThread& run, uint64_t given, std::span<const CLineGeometry> items);

// Reads the value text of a MOSFET element into line (and OFF into off), applying SCALE to the
// geometry it gives and the .OPTIONS defaults to the areas, perimeters and squares it does not give.
// 0, or 15055 after the reported error (an unknown keyword, a keyword without its value, a value that
// does not evaluate).
int ReadMosElementLine(CThread& run, CCirRecord* element, const char* text, MosLineDialect dialect,
                       CMosElementValues& line, int32_t& off);

// The series resistances of a MOSFET's four terminals as its model gives them: a terminal gets an
// internal node when its resistance is not 0 or its squares times the sheet resistance RSH are not 0.
struct CMosSeriesResistances {
    double rg = 0, rd = 0, rs = 0, rb = 0, rsh = 0;
};

// Creates the internal nodes "<part>_GATE_INT", "_DRAIN_INT", "_SOURCE_INT", "_BODY_INT" (in this
// order, each only where its terminal has a series resistance) and sets the device's primed nodes
// (a terminal without one stays its own internal node). 0, or the status of the node creation.
int MakeMosInternalNodes(CThread& run, CCirRecord& element, const CMosSeriesResistances& r,
                         const CMosElementValues& line, CMosDevice& device);
