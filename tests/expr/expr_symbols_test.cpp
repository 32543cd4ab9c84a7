/*
 * Checks the symbol table of the expression language, the indexes built over it and the functions
 * that query it. Most expectations are tables of literal cases, and several tests also walk all
 * rows to compare a query with a plain search of the table. The suite builds the first-letter
 * index once before its first test, and the tests then share those global tables, so a test that
 * alters one has to put it back. Rows are located by name and occurrence, since some names stand
 * in the table twice and lookups prefer the earlier row. The last tests resolve rows to addresses
 * inside a run, its limits record or a document's cursors, and turn addresses back into names.
 */
#include "expr/expr_symbols.h"

#include "components/comp_kinds.h"
#include "netlist/run_object.h"
#include "plots/analysis_doc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Joins two 32-bit halves into one useBits value. The high half is widened before the shift,
// because shifting a 32-bit value by 32 is undefined. Use(0x400, 0) gives 0x40000000000, and
// Use(0, 0x400) stays 0x400.
constexpr uint64_t Use(uint32_t high, uint32_t low)
{
    return (uint64_t{high} << 32) | low;
}

// The row of the nth row (0 = first) with that exact name, -1 when there are fewer.
int RowNamed(const char* name, int occurrence = 0)
{
    // The decrement runs only when the name matched, because && stops earlier otherwise. For "RMS"
    // with occurrence 1, the first match compares 1 with 0 and lowers the counter to 0, and the
    // second match then returns its row.
    for (int i = 0; i < kExprSymbolCount; ++i)
        if (std::strcmp(ExprSymbolTable[i].name, name) == 0 && occurrence-- == 0)
            return i;
    return -1;
}

// Returns a row by reference for tests that read its columns. A missing name is recorded as a
// failure and row 0 is returned instead, so the reference stays valid and the caller's loop goes
// on. ASSERT_GE could not be used here, since it needs a function returning void.
const ExprSymbol& Sym(const char* name, int occurrence = 0)
{
    const int row = RowNamed(name, occurrence);
    EXPECT_GE(row, 0) << name;
    return ExprSymbolTable[row < 0 ? 0 : row];
}

class ExprSymbolsTest : public ::testing::Test {
protected:
    // GoogleTest calls this once, before the first test of the suite and not before each one. The
    // deviceMask column and the index arrays are therefore filled when a test starts, whichever
    // test is selected to run alone.
    static void SetUpTestSuite()
    {
        BuildExprFirstLetterIndex();
    }
};

// A document whose left and right cursors stand on the plots it is given.
class CursorDoc : public CANDoc {
public:
    // Keeps the two pointers without owning them, so the plots must outlive the document. Either
    // may be null, which stands for a cursor without a plot, and both may name the same plot.
    CursorDoc(CPlotCursors* left, CPlotCursors* right) : left_(left), right_(right) {}
    CPlotCursors* GetCursorPlot(bool rightCursor) override { return rightCursor ? right_ : left_; }

private:
    CPlotCursors* left_;
    CPlotCursors* right_;
};

} // namespace

TEST_F(ExprSymbolsTest, TableHoldsExactly627RowsInTheirGroups)
{
    EXPECT_EQ(kExprSymbolCount, 627);
    // Compares the real array length with the constant that the loops use as their bound. If the
    // two drifted apart, loops over kExprSymbolCount would stop short or run past the end.
    EXPECT_EQ(sizeof(ExprSymbolTable) / sizeof(ExprSymbolTable[0]), 627u);

    int emptyNames = 0;
    for (const ExprSymbol& row : ExprSymbolTable) {
        ASSERT_NE(row.name, nullptr);   // a row left out of the initialiser would be all zero
        ASSERT_NE(row.help, nullptr) << row.name;
        // The comparison adds 1 for an empty name and 0 otherwise. Three rows are unnamed on
        // purpose, and they are the last three of the table, 624 to 626.
        emptyNames += row.name[0] == '\0';
    }
    EXPECT_EQ(emptyNames, 3);

    // The first row of each group: the group sizes are 46, 8, 45, 148, 61, 66, 175, 23, 32, 4 and 19.
    const struct {
        // The first two lines hold the first row of each group and the start of the unnamed rows.
        // The other two hold the row just before each such start. The group sizes add up to these
        // positions: 46 rows put the second group at 46, 46 + 8 = 54 starts the third, and 54 + 45
        // = 99 the fourth. A row inserted in one group and another dropped from a later one keeps
        // the total at 627 but shifts the borders between them.
        int row;
        const char* name;
    } starts[] = {
        {0, "V"},     {46, "I"},     {54, "Q"},   {99, "C"},   {247, "G"},  {308, "CASE"},
        {374, "RE"},  {549, "DIFD"}, {572, "<"},  {604, "INT"}, {608, "E"}, {624, ""},
        {45, "VTH"},  {53, "ID"},    {98, "QMULT"}, {246, "CBEO"}, {307, "VAC"}, {373, "CURSORRY"},
        {548, "D"},   {571, "TRN_$Z"}, {603, "MOD"}, {607, "FLOOR"}, {623, "FALSE"},
    };
    for (const auto& s : starts)
        EXPECT_STREQ(ExprSymbolTable[s.row].name, s.name) << "row " << s.row;
    // The unnamed rows cannot be told apart by name, so their opcodes pin their order.
    EXPECT_EQ(ExprSymbolTable[624].opcode, 604);
    EXPECT_EQ(ExprSymbolTable[625].opcode, 630);
    EXPECT_EQ(ExprSymbolTable[626].opcode, 400);
}

TEST_F(ExprSymbolsTest, RowsCarryTheirColumns)
{
    // The expected columns of one row. The occurrence picks between rows of equal name, counted
    // from 0, so {"RMS", 1} means the second RMS row. A null help asks only that the row has some
    // help text, while "" demands an empty one.
    struct Case {
        const char* name;
        int occurrence;
        int minArgs, maxArgs, tokenClass, menuGroup, opcode;
        uint32_t analysisMask, kindFlags, valueKinds;
        uint64_t useBits;
        uint32_t deviceMask;   // after BuildExprSymbolIndex
        const char* help;
    };
    // A sample from every group rather than the whole table. Names that occur twice are listed
    // with both rows where their columns differ in kind: CASE is a memory variable with opcode 0
    // first and a digital function with opcode 133 second. The deviceMask values are those after
    // the index has been built, which for most capacitances means the bits of their model
    // families. The final entry uses occurrence 2 to reach the third unnamed row.
    const Case cases[] = {
        // Voltages, currents, charges
        {"V", 0, 1, 2, 14, -1, 15, 0x3f, 0x1500, 0x800, Use(0, 0x1), 0xc000, "Voltage"},
        {"VBC", 0, 1, 1, 14, -1, 15, 0x3f, 0x1400, 0x800, Use(0, 0x1), 0x2400010, "Voltage"},
        {"VS", 0, 1, 1, 14, -1, 15, 0x3f, 0x1400, 0x800, Use(0, 0x1), 0xf0, "Voltage"},
        {"VG", 0, 1, 1, 14, -1, 15, 0x3f, 0x1400, 0x800, Use(0, 0x1), 0x20800e0, "Voltage"},
        {"VCC", 0, 1, 1, 14, -1, 15, 0x3f, 0x1400, 0x800, Use(0, 0x1), 0x200, "Voltage at pin VCC"},
        {"VOUT", 0, 1, 1, 14, -1, 15, 0x3f, 0x1400, 0x800, Use(0, 0x1), 0x100200, "Voltage at pin VOUT"},
        {"VPM", 0, 1, 1, 14, -1, 15, 0x3f, 0x1400, 0x800, Use(0, 0x1), 0x200, "Voltage across the inputs"},
        {"VBM", 0, 1, 1, 14, -1, 15, 0x3f, 0x1400, 0x800, Use(0, 0x1), 0x2000, "Voltage"},
        {"VTH", 0, 1, 1, 14, -1, 15, 0x3f, 0x1400, 0x800, Use(0, 0x1), 0x30, "Voltage"},
        {"I", 0, 1, 2, 14, -1, 16, 0x3f, 0x1500, 0x800, Use(0, 0x2), 0x8045d0f, "Current"},
        {"IB", 0, 1, 1, 14, -1, 16, 0x3f, 0x1400, 0x800, Use(0, 0x2), 0x402030, "Current"},
        {"IG", 0, 1, 1, 14, -1, 16, 0x3f, 0x1400, 0x800, Use(0, 0x2), 0x20800e0, "Current"},
        {"Q", 0, 1, 2, 14, -1, 19, 0x3f, 0x1500, 0x800, Use(0, 0x4), 0xa, "Charge"},
        {"QGATE", 0, 1, 1, 14, -1, 19, 0x3f, 0x1400, 0x800, Use(0, 0x4), 0x20, "Charge"},
        {"QEB", 0, 1, 1, 14, -1, 19, 0x3f, 0x1400, 0x800, Use(0, 0x4), 0x2000010, "Charge"},
        {"QDS", 0, 1, 1, 14, -1, 19, 0x3f, 0x1400, 0x800, Use(0, 0x4), 0x2000020, "Charge"},
        {"QMULT", 0, 1, 1, 14, -1, 19, 0x3f, 0x1400, 0x800, Use(0, 0x4), 0x2000000, "Charge"},
        // Capacitances: masks filled from the families
        {"C", 0, 1, 2, 14, -1, 20, 0x3f, 0x1500, 0x800, Use(0, 0x8), 0xa, "Capacitance"},
        {"CBE", 0, 1, 1, 14, -1, 20, 0x3f, 0x1400, 0x800, Use(0, 0x8), 0x10, "Capacitance"},
        {"CEB", 0, 1, 1, 14, -1, 20, 0x3f, 0x1400, 0x800, Use(0, 0x8), 0x2000010, "Capacitance"},
        {"CGS", 0, 1, 1, 14, -1, 20, 0x3f, 0x1400, 0x800, Use(0, 0x8), 0x20000e0, "Capacitance"},
        {"CSG", 0, 1, 1, 14, -1, 20, 0x3f, 0x1400, 0x800, Use(0, 0x8), 0xe0, "Capacitance"},
        {"CSB", 0, 1, 1, 14, -1, 20, 0x3f, 0x1400, 0x800, Use(0, 0x8), 0x30, "Capacitance"},
        {"CAPBS", 0, 1, 1, 14, -1, 20, 0x3f, 0x1400, 0x800, Use(0, 0x8), 0x20, "Capacitance"},
        {"CTH", 0, 1, 1, 14, -1, 20, 0x3f, 0x1400, 0x800, Use(0, 0x8), 0x30, "Capacitance"},
        {"CGP_SI_SB", 0, 1, 1, 14, -1, 20, 0x3f, 0x1400, 0x800, Use(0, 0x8), 0x20, "Capacitance"},
        {"CFL_C1B", 0, 1, 1, 14, -1, 20, 0x3f, 0x1400, 0x800, Use(0, 0x8), 0x10, "Capacitance"},
        {"CBEO", 0, 1, 1, 14, -1, 20, 0x3f, 0x1400, 0x800, Use(0, 0x8), 0x10, "Capacitance"},
        // Other device variables
        {"G", 0, 1, 1, 14, -1, 30, 0x22, 0x1400, 0x800, Use(0x400, 0), 0x8000, "Conductance"},
        {"CMULT", 0, 1, 1, 14, -1, 20, 0x3f, 0x1400, 0x800, Use(0, 0x8), 0x2000000, "Capacitance"},
        {"IT", 0, 1, 1, 14, -1, 16, 0x3f, 0x1400, 0x800, Use(0, 0x2), 0x2000000, "Current"},
        {"VAE", 0, 1, 1, 14, -1, 15, 0x3f, 0x1400, 0x800, Use(0, 0x1), 0x2000000, "Voltage"},
        {"Z", 0, 1, 1, 14, -1, 26, 0x3f, 0x1400, 0x800, Use(0, 0x3), 0x8000, "Impedance"},
        {"X", 0, 1, 2, 14, -1, 21, 0x3f, 0x1500, 0x800, Use(0, 0x10), 0x4, "Flux (in Webers)"},
        {"R", 0, 1, 2, 14, -1, 23, 0x3f, 0x1500, 0x800, Use(0, 0x40), 0x1000001, "Resistance"},
        {"H", 0, 1, 2, 14, -1, 18, 0x3f, 0x1500, 0x800, Use(0, 0x400), 0x4000004,
         "H(L1) H field (in Oersteds) of the core material of inductor L1"},
        {"BSI", 0, 1, 2, 14, -1, 190, 0x3f, 0x1500, 0x800, Use(0x10, 0), 0x4000004,
         "BSI(L1) B field (in Tesla) of the core material of inductor L1"},
        {"M", 0, 1, 1, 14, -1, 560, 0x3f, 0x1400, 0x800, Use(0, 0x400), 0x4000004, "M(L1)"},
        {"DMDH", 0, 1, 1, 14, -1, 565, 0x3f, 0x1400, 0x800, 0, 0x4000004, "DMDH(L1)"},
        {"HIL", 0, 1, 1, 14, -1, 567, 0x3f, 0x1400, 0x800, Use(0, 0x400), 0x4000004, "HIL(L1)"},
        {"EGT", 0, 0, 0, 15, -1, 25, 0x19, 0x14000000, 0x800, Use(0, 0x10000), 0,
         "Total energy generated by sources in the circuit"},
        {"EG", 0, 1, 1, 14, -1, 25, 0x19, 0x1400, 0x800, Use(0, 0x10000), 0x8025d00, "Energy generated"},
        {"PST", 0, 0, 0, 15, -1, 24, 0x3b, 0x14000000, 0x800, Use(0, 0x20000), 0, "Total power stored in the circuit"},
        {"PS", 0, 1, 1, 14, -1, 24, 0x3b, 0x1400, 0x800, Use(0, 0x20000), 0x20000ff,
         "Power capacitively or inductively stored"},
        {"IY", 0, 1, 1, 14, -1, 16, 0x3f, 0x1400, 0x800, Use(0, 0x1), 0x80000, "Current Yellow"},
        {"IOUT", 0, 1, 1, 14, -1, 16, 0x3f, 0x1400, 0x800, Use(0, 0x1), 0x100000, "IOUT"},
        {"VCD", 0, 1, 1, 14, -1, 15, 0x3f, 0x1400, 0x800, Use(0, 0x1), 0x800000, "Voltage between Pin C and Pin D"},
        {"VAC", 0, 1, 1, 14, -1, 15, 0x3f, 0x1400, 0x800, Use(0, 0x1), 0x400000, "VAC"},
        // Memory variables and computed operands
        {"CASE", 0, 0, 0, 15, -1, 0, 0x3f, 0x12000000, 0x800, 0, 0, nullptr},
        {"ANALYSIS", 0, 0, 0, 15, -1, 0, 0x13f, 0x42000000, 0x800, 0, 0, nullptr},
        {"DCINPUT1", 0, 0, 0, 15, -1, 0, 0x404, 0x12000000, 0x800, 0, 0, "Value of Variable 1 in DC analysis"},
        {"TMAX", 0, 0, 0, 15, -1, 0, 0x13f, 0x12000000, 0x800, Use(0, 0x800), 0, "Ending transient analysis time"},
        {"FMIN", 0, 0, 0, 15, -1, 0, 0x13f, 0x22000000, 0x800, Use(0, 0x2000), 0, "Starting AC analysis frequency"},
        {"DCMAX", 0, 0, 0, 15, -1, 0, 0x104, 0x42000000, 0x800, Use(0, 0x2000), 0, nullptr},
        {"GMIN", 0, 0, 0, 15, 15, 0, 0x13f, 0x12000000, 0x800, Use(0x2, 0), 0,
         "Minimum conductance specified in Global settings."},
        {"DIGERRDEFAULT", 0, 0, 0, 15, 15, 0, 0x13f, 0x18000000, 0x800, 0, 0, "DIGERRDEFAULT"},
        {"DIGFREQ", 0, 0, 0, 15, 15, 0, 0x13f, 0x12000000, 0x800, 0, 0, "DIGFREQ"},
        {"SD", 0, 0, 0, 15, 15, 0, 0x13f, 0x12000000, 0x800, 0, 0, "SD"},
        {"ITER", 0, 0, 0, 15, -1, 0, 0x13f, 0x18000000, 0x800, 0, 0, "ITER"},
        {"PERFORM_M", 0, 0, 0, 15, 15, 0, 0x13f, 0x18000000, 0x800, 0, 0, "PERFORM_M"},
        {"R_NODE_GND", 0, 0, 0, 15, 15, 0, 0x13f, 0x12000000, 0x800, 0, 0, "R_NODE_GND"},
        {"DT", 0, 0, 0, 15, -1, 0, 0x19, 0x12000000, 0x800, 0, 0, nullptr},
        {"VT", 0, 0, 0, 15, -1, 0, 0xbf, 0x12000000, 0x800, Use(0x20000, 0x1), 0, nullptr},
        {"TEMPER", 0, 0, 0, 15, -1, 0, 0xbf, 0x12000000, 0x800, Use(0, 0x40000), 0,
         "Analysis temperature and default device temperature in degrees Celsius"},
        {"TIME", 0, 0, 0, 15, -1, 0, 0x3f, 0x12000000, 0x800, Use(0, 0x800), 0, "Time in seconds"},
        {"S", 0, 0, 0, 15, -1, 29, 0x3f, 0x1000000, 0x800, Use(0, 0x1000), 0, nullptr},
        {"HERTZ", 0, 0, 0, 15, -1, 0, 0x3f, 0x12000000, 0x800, Use(0, 0x2000), 0, "Frequency in Hz"},
        {"MIDDLEBROOK", 0, 0, 0, 15, -1, 0, 0x20, 0x14000000, 0x800, 0, 0, ""},
        {"STABILITY_FP", 0, 0, 0, 15, -1, 646, 0x20, 0x1000000, 0x800, Use(0x100000, 0), 0, ""},
        {"CURSORLY", 0, 0, 0, 15, -1, 0, 0x13f, 0x32000000, 0x800, Use(0x10000, 0), 0, nullptr},
        // Functions
        {"M", 1, 1, 1, 14, -1, 37, 0x13f, 0x800, 0x800, Use(0x1, 0), 0, nullptr},
        {"MAG", 0, 1, 1, 14, 0, 37, 0x13f, 0x800, 0x800, Use(0x1, 0), 0, nullptr},
        {"HYPOT", 0, 2, 2, 14, 0, 28, 0x13f, 0x800, 0x800, Use(0x1, 0), 0, ""},
        {"PHASE", 0, 1, 1, 14, -1, 38, 0x47f, 0x800, 0x800, Use(0, 0x200080), 0, nullptr},
        {"P", 0, 1, 1, 14, 0, 38, 0x47f, 0x800, 0x800, Use(0, 0x200080), 0, nullptr},
        {"ONOISE", 0, 0, 0, 15, -1, 41, 0x422, 0x1000000, 0x800, Use(0, 0x8000), 0, "Noise voltage at the output node"},
        {"HARM", 0, 1, 2, 14, 1, 47, 0x43b, 0x800, 0x800, Use(0, 0x80000), 0,
         "HARM(u[,bandwidth]) Harmonics of waveform u"},
        {"CMUL", 0, 2, 2, 14, -1, 55, 0x43b, 0x800, 0x800, Use(0, 0x80000), 0, nullptr},
        {"HO", 0, 1, 3, 14, 1, 76, 0x43b, 0x800, 0x800, Use(0, 0x80000), 0, nullptr},
        {"SUM", 0, 2, 3, 14, 2, 43, 0x3f, 0x800, 0x800, Use(0x1000, 0x280000), 0, nullptr},
        {"SD", 1, 1, 2, 14, 2, 579, 0x43f, 0x800, 0x800, Use(0, 0x200000), 0, nullptr},
        {"DER", 0, 2, 2, 14, 2, 178, 0x13f, 0x800, 0x800, 0, 0,
         "DER(u,x) Calculates the derivative of u with respect to x."},
        {"RMS", 0, 1, 2, 14, 2, 45, 0x43f, 0x800, 0x800, Use(0, 0x280000), 0, nullptr},
        {"DDT", 0, 1, 1, 14, 2, 167, 0x419, 0x800, 0x800, Use(0, 0x200000), 0,
         "DDT(y) Numerical derivative of y with respect to T (Time)."},
        {"THDN", 0, 1, 1, 14, 1, 78, 0x418, 0x800, 0x800, Use(0, 0x84000), 0, nullptr},
        {"COH", 0, 2, 2, 14, 1, 60, 0x43b, 0x800, 0x800, Use(0, 0x180000), 0, nullptr},
        {"TUK", 0, 1, 1, 14, 14, 213, 0x401, 0x800, 0x800, 0, 0, ""},
        {"NORMMAX", 0, 1, 1, 14, -1, 73, 0x43f, 0x800, 0x800, Use(0x40, 0), 0, nullptr},
        {"LOG10", 0, 1, 1, 14, -1, 95, 0x1bf, 0x800, 0x800, 0, 0, nullptr},
        {"EXPLP", 0, 2, 2, 14, 9, 193, 0x1bf, 0x800, 0x800, 0, 0, "EXPLP(x,XMAX) EXPL derivative w.r.t. x"},
        {"SIN", 0, 1, 1, 14, 7, 580, 0x1bf, 0x800, 0x800, 0, 0, "SIN(z) Sine function, z in radians"},
        {"ARCTAN", 0, 1, 1, 14, -1, 588, 0x1bf, 0x800, 0x800, Use(0, 0x100), 0, nullptr},
        {"ATAN2", 0, 2, 2, 14, 7, 162, 0x1bf, 0x800, 0x800, Use(0, 0x100), 0,
         "ATAN2(y,x) Inverse tangent function = ATN(y/x)"},
        {"ACSC", 0, 1, 1, 14, 7, 591, 0x1bf, 0x800, 0x800, 0, 0, nullptr},
        {"SINH", 0, 1, 1, 14, 8, 592, 0x1bf, 0x800, 0x800, 0, 0, "SINH(z) Hyperbolic sine"},
        {"ACSCH", 0, 1, 1, 14, 8, 603, 0x1bf, 0x800, 0x800, 0, 0, nullptr},
        {"MAXR", 0, 1, 1, 14, 6, 606, 0x1bf, 0x800, 0x800, Use(0x80, 0x200000), 0, nullptr},
        {"TABLE", 0, 3, 1001, 14, 6, 172, 0x1bf, 0x800, 0x800, 0, 0, nullptr},
        {"YN", 0, 2, 3, 14, 3, 573, 0x1bf, 0x800, 0x800, 0, 0, nullptr},
        {"PROD", 0, 4, 4, 14, 4, 577, 0x13f, 0x800, 0x800, 0, 0, "PROD(n,start,end,expr)"},
        {"W", 0, 1, 1, 14, 11, 614, 0x13f, 0x800, 0x800, 0, 0, nullptr},
        {"RISE_TIME", 0, 5, 5, 14, -1, 520, 0x47f, 0x80000, 0x800, Use(0, 0x80000000), 0, ""},
        {"FREQUENCY", 1, 3, 3, 14, -1, 528, 0x459, 0x80000, 0x800, Use(0, 0x80000000), 0, ""},
        {"RMS", 1, 4, 4, 14, -1, 542, 0x47f, 0x80000, 0x800, Use(0, 0x80000000), 0, ""},
        {"PP", 0, 4, 4, 14, -1, 546, 0x47f, 0x80000, 0x800, Use(0, 0x80000000), 0, ""},
        {"URAMP", 0, 1, 1, 14, 5, 658, 0x1bf, 0x800, 0x800, 0, 0, nullptr},
        {"DBM", 0, 1, 1, 14, 0, 627, 0x1bf, 0x800, 0x800, 0, 0, nullptr},
        {"RNDI", 0, 1, 1, 14, -1, 181, 0x3f, 0x200000, 0x800, Use(0x4, 0), 0, nullptr},
        {"RNDR", 0, 0, 0, 15, -1, 179, 0xbf, 0x1000000, 0x800, Use(0x2000, 0), 0, nullptr},
        {"IMPULSE", 0, 1, 1, 14, -1, 161, 0x3f, 0x1000000, 0x800, Use(0, 0x40000000), 0, nullptr},
        {"DELAY", 0, 2, 2, 14, 5, 607, 0xbf, 0x800, 0x800, Use(0x1100, 0x200000), 0, "DELAY(EXPR,DELAY)"},
        {"ADD", 0, 5, 5, 14, 5, 656, 0x402, 0x800, 0x800, Use(0x200000, 0), 0, nullptr},
        {"AGAUSS", 0, 3, 3, 14, 13, 626, 0x1bf, 0x800, 0x800, 0, 0, nullptr},
        {"IMP", 0, 0, 0, 15, -1, 42, 0x43f, 0x2000000, 0x800, Use(0, 0x4000000), 0, nullptr},
        {"DIFA", 0, 2, 3, 14, -1, 132, 0x43f, 0x800, 0x40000, Use(0, 0x8000000), 0, nullptr},
        {"D", 0, 1, 1, 14, -1, 130, 0x1d, 0x1100, 0x40, Use(0, 0x400000), 0x10000, nullptr},
        // Digital rows
        {"DIFD", 0, 2, 3, 14, -1, 137, 0x43f, 0x840, 0x40000, Use(0, 0x8400000), 0x10000, nullptr},
        {"BIN", 0, 1, 32, 14, 12, 131, 0x1d, 0x100, 0x4000, Use(0, 0x2400000), 0x10000, nullptr},
        {"BINARY", 0, 1, 32, 14, -1, 131, 0x1d, 0x100, 0x4000, Use(0, 0x2400000), 0x10000, nullptr},
        {"DEC", 0, 1, 32, 14, 12, 131, 0x1d, 0x100, 0x10000, Use(0, 0x10400000), 0x10000, nullptr},
        {"HEX", 0, 1, 32, 14, 12, 131, 0x1d, 0x100, 0x20000, Use(0, 0xc00000), 0x10000, nullptr},
        {"CASE", 1, 1, 200, 14, -1, 133, 0x3f, 0x2e8, 0x80, 0, 0x10000, nullptr},
        {"DELAY", 1, 3, 3, 14, -1, 512, 0x3f, 0x804, 0x80, 0, 0x10000, nullptr},
        {"CHANGED_HL", 0, 2, 2, 14, -1, 515, 0x3f, 0x805, 0x20, 0, 0x10000, nullptr},
        {"TRN_L$", 0, 0, 0, 15, -1, 280, 0x3f, 0x1000000, 0x200, 0, 0x10000, nullptr},
        {"TRN_$Z", 0, 0, 0, 15, -1, 388, 0x3f, 0x1000000, 0x200, 0, 0x10000, nullptr},
        // Operators
        {"<", 0, 0, 0, 9, -1, 103, 0x1bf, 0x400000, 0x800, 0, 0, "< Less than operator"},
        {"!=", 0, 0, 0, 8, -1, 107, 0x1bf, 0x400000, 0x820, 0, 0, "!= Not equal to operator"},
        {"<>", 0, 0, 0, 8, -1, 107, 0x1bf, 0x400000, 0x800, 0, 0, "<> Not equal to operator"},
        {"=", 0, 0, 0, 8, -1, 108, 0x1bf, 0x400000, 0x800, 0, 0, "= Equal to operator"},
        {"<=", 1, 0, 0, 9, -1, 611, 0x1000, 0x400000, 0x800, 0, 0, ""},
        {"**", 0, 0, 0, 13, -1, 88, 0x1bf, 0x400000, 0x800, 0, 0, "**"},
        {":", 0, 0, 0, 1, -1, 177, 0x1bf, 0x400000, 0x800, 0, 0, ":"},
        {"*", 0, 0, 0, 11, -1, 110, 0x1bf, 0x400000, 0x810, 0, 0, "*"},
        {"+", 0, 0, 0, 10, -1, 112, 0x1bf, 0x400000, 0x3c810, 0, 0, "+"},
        {"-", 0, 0, 0, 10, -1, 113, 0x1bf, 0x400000, 0x3c800, 0, 0, "-"},
        {"|", 0, 0, 0, 5, -1, 117, 0x1bf, 0x400000, 0x3c860, 0, 0, "|"},
        {"NAND", 0, 0, 0, 4, -1, 125, 0x1bf, 0x400000, 0x800, 0, 0, "NAND"},
        {"XOR", 0, 0, 0, 3, -1, 102, 0x1bf, 0x400000, 0x800, 0, 0, "XOR"},
        {"!", 0, 0, 0, 12, -1, 94, 0x1bf, 0x400000, 0x800, 0, 0, "!"},
        {"MOD", 0, 0, 0, 11, -1, 89, 0x1bf, 0x400000, 0x3c800, 0, 0, "MOD"},
        // Integer parts, constants, unnamed rows
        {"FLOOR", 0, 1, 1, 14, 5, 648, 0x1bf, 0x800, 0x800, 0, 0, nullptr},
        {"E", 0, 0, 0, 15, -1, 0, 0x1bf, 0x800000, 0x800, 0, 0, nullptr},
        {"J", 0, 0, 0, 15, -1, 171, 0x1bf, 0x1000000, 0x800, 0, 0,
         "Imaginary unit value used in complex numbers. For example 1+J, or 10+23*i"},
        {"I", 1, 0, 0, 15, -1, 171, 0x1bf, 0x1000000, 0x800, 0, 0,
         "Imaginary unit value used in complex numbers. For example 1+J, or 10+23*i"},
        {"_TF", 0, 0, 0, 15, -1, 0, 0x1bf, 0x800000, 0x800, 0, 0, nullptr},
        {"TRUE", 0, 0, 0, 15, -1, 0, 0x1bf, 0x800000, 0x820, 0, 0x10000, nullptr},
        {"", 0, 1, 1, 14, -1, 604, 0x1bf, 0x800, 0x800, 0, 0, ""},
        {"", 2, 0, 0, 15, -1, 400, 0x1bf, 0, 0x800, 0, 0, ""},
    };
    for (const Case& c : cases) {
        // The column checks below print only numbers, so the trace adds the name and occurrence of
        // the row that failed.
        SCOPED_TRACE(std::string("'") + c.name + "' #" + std::to_string(c.occurrence));
        // If the name is missing, Sym returns row 0, and the column checks that follow then
        // compare against the wrong row. The failure to look at first is the one Sym itself
        // reports.
        const ExprSymbol& row = Sym(c.name, c.occurrence);
        EXPECT_EQ(row.minArgs, c.minArgs);
        EXPECT_EQ(row.maxArgs, c.maxArgs);
        EXPECT_EQ(row.tokenClass, c.tokenClass);
        EXPECT_EQ(row.menuGroup, c.menuGroup);
        EXPECT_EQ(row.opcode, c.opcode);
        EXPECT_EQ(row.analysisMask, c.analysisMask);
        EXPECT_EQ(row.kindFlags, c.kindFlags);
        EXPECT_EQ(row.valueKinds, c.valueKinds);
        EXPECT_EQ(row.useBits, c.useBits);
        EXPECT_EQ(row.deviceMask, c.deviceMask);
        if (c.help)
            EXPECT_STREQ(row.help, c.help);
        else
            EXPECT_GT(std::strlen(row.help), 0u) << "rows without a quoted text have a help line of their own";
    }
}

// Checks rules that every row must keep, so a new row is covered without being added to the sample
// above.
TEST_F(ExprSymbolsTest, RowsAgreeWithTheirTokenClass)
{
    for (int i = 0; i < kExprSymbolCount; ++i) {
        const ExprSymbol& row = ExprSymbolTable[i];
        SCOPED_TRACE(std::string("row ") + std::to_string(i) + " '" + row.name + "'");
        EXPECT_LE(row.minArgs, row.maxArgs);
        EXPECT_GE(row.menuGroup, -1);
        EXPECT_LE(row.menuGroup, 15);
        // The flags are compared as a whole and not bit by bit: a row counts as an operator only
        // when this is its single flag. For operators the token class is their precedence, and
        // "**" with 13 binds tighter than "*" with 11 and "+" with 10.
        if (row.kindFlags == 0x400000) {   // operators: precedence 1..13, no arguments
            EXPECT_GE(row.tokenClass, 1);
            EXPECT_LE(row.tokenClass, 13);
            EXPECT_EQ(row.maxArgs, 0);
        } else if (row.minArgs > 0) {
            // Class 14 belongs to rows that require an argument and class 15 to rows that accept
            // none. So V(1 to 2 arguments) has 14 and TIME (0 to 0) has 15.
            EXPECT_EQ(row.tokenClass, 14);
        } else if (row.maxArgs == 0) {
            EXPECT_EQ(row.tokenClass, 15);
        }
        // Opcode 0 is shared by all rows that only supply a value, so their flags must say where
        // the value comes from. TIME passes because 0x12000000 & 0x70000000 leaves 0x10000000, and
        // E passes through its exact 0x800000.
        if (row.opcode == 0) {   // memory variables and constants
            EXPECT_TRUE((row.kindFlags & 0x70000000) || row.kindFlags == 0x800000) << std::hex << row.kindFlags;
        }
    }
}

TEST_F(ExprSymbolsTest, ConstantsHoldTheirValues)
{
    // The comparison below is exact, not within a tolerance: E has to be the very double that
    // std::exp(1.0) yields, and PI the one nearest to the digits given. _SENS and _DCOP_WC share
    // the value 9, so these constants cannot be mapped back to one name.
    const struct {
        const char* name;
        double value;
    } cases[] = {
        {"E", std::exp(1.0)}, {"PI", 3.141592653589793}, {"TRUE", 1}, {"FALSE", 0},
        {"_TRANSIENT", 0}, {"_AC", 1}, {"_DC", 2}, {"_HM_DISTORTION", 3}, {"_IM_DISTORTION", 4},
        {"_DYNAMICAC", 6}, {"_DYNAMICDC", 7}, {"_TF", 8}, {"_SENS", 9}, {"_DCOP_WC", 9},
    };
    for (const auto& c : cases) {
        const ExprSymbol& row = Sym(c.name);
        EXPECT_EQ(row.value, c.value) << c.name;
        EXPECT_EQ(row.kindFlags, 0x800000u) << c.name;
    }
}

TEST_F(ExprSymbolsTest, MenuGroupCaptions)
{
    // The array position is the number stored in a row's menuGroup column, so captions may not be
    // reordered without renumbering the rows: SIN carries 7 and belongs to "&Trigonometric". A row
    // with -1 has no group. The ampersands are part of the text compared.
    const char* const expected[15] = {
        "&Complex", "&Fourier", "Ca&lculus", "&Bessel", "&Series", "&Miscellaneous", "B&oolean",
        "&Trigonometric", "&Hyperbolic", "&Logarithmic / Exponential", "&Polynomial", "Lambert", "Digital",
        "Statistical", "Fourier Window",
    };
    for (int i = 0; i < 15; ++i)
        EXPECT_STREQ(ExprMenuGroupCaptions[i], expected[i]) << i;
}

TEST_F(ExprSymbolsTest, NameLookupGivesTheEarlierOfTwoRows)
{
    // Each of these texts is checked by the opcode and flags of the row found, because the name
    // alone would not show which of two rows was chosen. For "SD", opcode 0 is the simulation
    // option, whereas the running integral has 579.
    const struct {
        const char* text;
        int32_t opcode;       // of the row found
        uint32_t kindFlags;
    } cases[] = {
        {"M", 560, 0x1400},              // core magnetisation before the magnitude function
        {"SD", 0, 0x12000000},           // simulation option before the running integral
        {"RMS", 45, 0x800},              // running RMS before the performance function
        {"FREQUENCY", 0, 0x12000000},    // frequency variable before the performance function
        {"DELAY", 607, 0x800},           // analog delay before the digital one
        {"CASE", 0, 0x12000000},         // case number before the digital CASE
        {"I", 16, 0x1500},               // current before the imaginary unit
        {"J", 171, 0x1000000},
        {"<", 103, 0x400000},
        {">", 104, 0x400000},
        {">=", 105, 0x400000},
        {"<=", 106, 0x400000},
    };
    for (const auto& c : cases) {
        const int row = FindExprSymbol(c.text);
        ASSERT_GE(row, 0) << c.text;
        // RowNamed searches from row 0, so equality proves that the lookup returned the earliest
        // row with that name.
        EXPECT_EQ(row, RowNamed(c.text)) << c.text;
        EXPECT_EQ(ExprSymbolTable[row].opcode, c.opcode) << c.text;
        EXPECT_EQ(ExprSymbolTable[row].kindFlags, c.kindFlags) << c.text;
    }
    // Makes sure the preference is really put to the test. If a second row were removed,
    // RowNamed(twice, 1) would return -1 and this comparison would fail.
    for (const char* twice : {"M", "SD", "RMS", "FREQUENCY", "DELAY", "CASE", "I", "<", ">", ">=", "<="})
        EXPECT_GT(RowNamed(twice, 1), RowNamed(twice, 0)) << twice;
}

TEST_F(ExprSymbolsTest, NameLookupIgnoresCase)
{
    // The found column gives the table's own spelling, because RowNamed compares case. The misses
    // show that a longer word, a character no row starts with and a trailing blank are not
    // accepted: "VBEX" does not fall back to VBE, nor "V " to V.
    const struct {
        const char* text;
        const char* found;   // null: not found
    } cases[] = {
        {"vbe", "VBE"},   {"Vbe", "VBE"},     {"VBE", "VBE"},         {"_ac", "_AC"},
        {"cgp_si_sb", "CGP_SI_SB"}, {"trn_$z", "TRN_$Z"}, {"Time", "TIME"}, {"and", "AND"},
        {"VBEX", nullptr}, {"NOPE", nullptr}, {"#", nullptr},  {"V ", nullptr},
    };
    for (const auto& c : cases) {
        const int row = FindExprSymbol(c.text);
        if (c.found)
            EXPECT_EQ(row, RowNamed(c.found)) << c.text;
        else
            EXPECT_EQ(row, -1) << c.text;
    }
    // Null and empty text differ. Null finds nothing, while "" is an ordinary name that matches
    // row 624, so a caller that wants to refuse empty text has to check for it before the lookup.
    EXPECT_EQ(FindExprSymbol(nullptr), -1);
    EXPECT_EQ(FindExprSymbol(""), 624);   // the first unnamed row
}

// An index of zeros sends each search to row 0, which costs time but must give the same answers as
// the built index.
TEST_F(ExprSymbolsTest, NameLookupWorksBeforeTheFirstLetterIndexIsBuilt)
{
    // Holds the built index while the global one is cleared. Suite setup does not run again, so
    // later tests would see the zeros if they were not copied back. The checks in between are
    // EXPECTs for the same reason: a failing ASSERT would return before the last line restores the
    // array.
    int32_t saved[256];
    std::copy(std::begin(ExprFirstLetterIndex), std::end(ExprFirstLetterIndex), saved);
    std::fill(std::begin(ExprFirstLetterIndex), std::end(ExprFirstLetterIndex), 0);
    EXPECT_EQ(FindExprSymbol("VTH"), RowNamed("VTH"));
    EXPECT_EQ(FindExprSymbol("rms"), RowNamed("RMS"));
    EXPECT_EQ(FindExprSymbol(""), 624);
    EXPECT_EQ(FindExprSymbol("NOPE"), -1);
    std::copy(std::begin(saved), std::end(saved), ExprFirstLetterIndex);
}

TEST_F(ExprSymbolsTest, FirstLetterIndexPointsAtTheFirstRowOfEachInitial)
{
    // Entry 0 is used as a flag and is not the row of an initial. That is why the loop further
    // down starts at byte 1.
    EXPECT_EQ(ExprFirstLetterIndex[0], 1);   // built flag
    // A 0 has two meanings here. For 'V' it is the true first row, but for '#' and the lower-case
    // letters it says that no row starts with that byte. A search starting there passes over the
    // whole table and still ends correctly, so the two need not be told apart.
    const struct {
        unsigned char byte;
        int32_t row;
    } literal[] = {
        {'V', 0}, {'I', 46}, {'Q', 54}, {'C', 99}, {'G', 247}, {'E', 283}, {'<', 572}, {'_', 611},
        {'Y', 482}, {'!', 576}, {'v', 0}, {'#', 0}, {'a', 0},
    };
    for (const auto& c : literal)
        EXPECT_EQ(ExprFirstLetterIndex[c.byte], c.row) << c.byte;

    for (int byte = 1; byte < 256; ++byte) {
        // Recomputes the entry by a plain search, keeping 0 when no row has this initial, just as
        // the index does.
        int32_t first = 0;
        for (int i = 0; i < kExprSymbolCount; ++i)
            if (static_cast<unsigned char>(ExprSymbolTable[i].name[0]) == byte) {
                first = i;
                break;
            }
        EXPECT_EQ(ExprFirstLetterIndex[byte], first) << byte;
    }
}

// Several rows may share an opcode, for instance the spellings of one function, and the index
// keeps the first of them. The name reported for a code is therefore the first spelling: 37 gives
// "MAG" and 88 gives "POW", not "**".
TEST_F(ExprSymbolsTest, OpcodeIndexNamesTheFirstRowOfEachCode)
{
    // An empty name and no name are different results: 400 belongs to an unnamed row and gives "",
    // while 119 has no row and gives null. Codes outside the table, -1 and 659 here, also give
    // null.
    const struct {
        int opcode;
        const char* name;   // null: no row
    } cases[] = {
        {15, "V"},     {16, "I"},      {20, "C"},    {25, "EGT"},  {37, "MAG"},     {42, "IMPORT"},
        {88, "POW"},   {94, "NOT"},    {95, "LOG"},  {107, "!="},  {108, "=="},     {131, "BIN"},
        {165, "IF"},   {157, "IF"},    {158, "IF"},  {159, "IF"},  {171, "J"},      {523, "PEAK"},
        {551, "CURVEX"}, {560, "M"},   {588, "ATN"}, {608, "<"},   {611, "<="},     {658, "URAMP"},
        {400, ""},     {120, "-"},     {0, nullptr}, {119, nullptr}, {-1, nullptr}, {659, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opcode);
        const char* name = GetExprOpcodeName(c.opcode);
        if (c.name)
            EXPECT_STREQ(name, c.name);
        else
            EXPECT_EQ(name, nullptr);
    }
    // The name "-" expected for code 120 above cannot come from the index, which has no entry for
    // it, so the name function must answer that code on its own. Anything that reads
    // ExprOpcodeIndex directly has to expect the -1.
    EXPECT_EQ(ExprOpcodeIndex[120], -1);   // unary minus has no row
    EXPECT_EQ(ExprOpcodeIndex[0], -1);
    // The IF variants 157 to 159 borrow the row of code 165, so name and argument count are found
    // for them too.
    EXPECT_EQ(ExprOpcodeIndex[157], ExprOpcodeIndex[165]);

    for (int opcode = 1; opcode < kExprOpcodeCount; ++opcode) {
        const int32_t row = ExprOpcodeIndex[opcode];
        // The three IF variants are left out because their entry points at a row whose own opcode
        // is 165, and the equality below would fail for them. Codes without a row have nothing to
        // compare.
        if (row < 0 || opcode == 157 || opcode == 158 || opcode == 159)
            continue;
        EXPECT_EQ(ExprSymbolTable[row].opcode, opcode);
        // Scans all rows before the indexed one. Finding the code there would mean that the index
        // holds a later row than the first.
        for (int earlier = 0; earlier < row; ++earlier)
            EXPECT_NE(ExprSymbolTable[earlier].opcode, opcode) << opcode;
    }
}

TEST_F(ExprSymbolsTest, OpcodeQueries)
{
    // The argument limit and use bits of a code come from the first row that has it. Code 25 shows
    // the effect: the first row, EGT, takes no arguments, so the answers are 0 and 0 although a
    // later row with that code takes one. Unknown, negative and too large codes give 0 in all four
    // queries.
    const struct {
        int opcode;
        int maxArgs;
        uint64_t useBits;
        int takesArgs;
        int isOperator;
    } cases[] = {
        {15, 2, Use(0, 0x1), 1, 0},
        {172, 1001, 0, 1, 0},                  // TABLE
        {131, 32, Use(0, 0x2400000), 1, 0},    // BIN
        {133, 200, 0, 1, 0},                   // digital CASE
        {607, 2, Use(0x1100, 0x200000), 1, 0}, // DELAY
        {38, 1, Use(0, 0x200080), 1, 0},       // PH
        {25, 0, Use(0, 0x10000), 0, 0},        // EGT before ES
        {29, 0, Use(0, 0x1000), 0, 0},         // S
        {160, 1, Use(0, 0x20000000), 1, 0},    // STP
        {112, 0, 0, 0, 1},                     // +
        {88, 2, 0, 1, 1},                      // POW first, ** further on
        {94, 0, 0, 0, 1},                      // NOT
        {608, 0, 0, 0, 1},                     // derivative comparison
        {171, 0, 0, 0, 0},                     // J
        {157, 3, 0, 1, 0},                     // IF variant
        {120, 0, 0, 0, 0},                     // unary minus: no row
        {0, 0, 0, 0, 0},
        {-5, 0, 0, 0, 0},
        {700, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opcode);
        EXPECT_EQ(GetExprOpcodeMaxArgs(c.opcode), c.maxArgs);
        EXPECT_EQ(GetExprOpcodeUseBits(c.opcode), c.useBits);
        // Taking arguments and being an operator do not exclude each other. Code 88 is both, since
        // POW(x,y) is a function row and "**" an operator row, which means the operator query
        // cannot stop at the first row of a code.
        EXPECT_EQ(ExprOpcodeTakesArgs(c.opcode), c.takesArgs);
        EXPECT_EQ(ExprOpcodeIsOperator(c.opcode), c.isOperator);
    }
}

TEST_F(ExprSymbolsTest, OperandOpcodesAreExactlyTheListedCodes)
{
    // The complete list of codes marked as operands. Changing the flag of a code means changing
    // this set as well.
    const std::set<int> operands = {1,   3,   4,   6,   7,   10,  11,  17,  18,  29,  40,  41,  99,  144,
                                    145, 155, 171, 179, 180, 190, 191, 400, 516, 517, 553, 560, 561, 562,
                                    563, 564, 565, 566, 567, 576, 640, 641, 642, 643, 644, 645, 646};
    // Walks the full range of codes, so a flag set for an unlisted code fails just as a listed
    // code without its flag does.
    for (int opcode = 0; opcode < kExprOpcodeCount; ++opcode)
        EXPECT_EQ(ExprOperandOpcodes[opcode], operands.count(opcode) ? 1 : 0) << opcode;
}

TEST_F(ExprSymbolsTest, FamilyEntriesAddTheirFamilyBitsToTheDeviceMask)
{
    // The device bit each model family stands for. Several families share one bit, such as the MOS
    // models with 0x20, so the mask tells which class of device a variable applies to but not
    // which model.
    const std::map<int32_t, uint32_t> familyBits = {
        {kFamBipolar, 0x10},    {kFamMextram, 0x10},  {kFamModella, 0x10},  {kFamMosModel11, 0x20},
        {kFamMosModel20, 0x20}, {kFamMosModel31, 0x20}, {kFamMosModel40, 0x20}, {kFamPsp, 0x20},
        {kFamPspNqs, 0x20},     {kFamMosLevel1, 0x20}, {kFamMosLevel2, 0x20}, {kFamMosLevel3, 0x20},
        {kFamBsim1, 0x20},      {kFamBsim2, 0x20},    {kFamBsim3, 0x20},    {kFamBsim4, 0x20},
        {kFamEkv, 0x20},        {kFamGaAsFet, 0x40},  {kFamJfet, 0x80},     {kFamIgbt, 0x2000000},
    };
    int rowsWithFamilies = 0;
    for (const ExprSymbol& row : ExprSymbolTable) {
        // Rows without family entries keep the mask written in the table and are no subject of
        // this test.
        if (row.familyCount == 0)
            continue;
        ++rowsWithFamilies;
        uint32_t bits = 0;
        // Uses at(), which throws for a family missing from the map. A new family thus fails here
        // and is not silently taken as 0. For CGS the entries combine to 0x20 | 0x40 | 0x80 |
        // 0x2000000 = 0x20000e0.
        for (int i = 0; i < row.familyCount; ++i)
            bits |= familyBits.at(row.familyEntries[i].family);
        EXPECT_EQ(row.deviceMask, bits) << row.name;   // these rows start at 0
        EXPECT_EQ(row.opcode, 20) << row.name;
    }
    // The capacitance group has 148 rows, and C keeps a literal mask, which leaves 147. The other
    // three stand in the group after it.
    EXPECT_EQ(rowsWithFamilies, 147 + 3);   // every capacitance but C, and CDS, CCER, CMULT

    // Building again changes nothing.
    EXPECT_EQ(Sym("CGS").deviceMask, 0x20000e0u);
    EXPECT_EQ(Sym("CEB").deviceMask, 0x2000010u);
}

TEST_F(ExprSymbolsTest, DeviceVariablesMatchTheVariableMaskOfComponentKinds)
{
    // Joins two tables kept apart: the masks of the symbol rows and those of the component kinds.
    // A bit moved in one of them without the other shows up here.
    const struct {
        const char* variable;
        const char* kind;
        bool applies;
    } cases[] = {
        {"CGS", "NMOS", true},   {"CGS", "NJFET", true},    {"CGS", "GaAsFET", true}, {"CGS", "IGBT", true},
        {"CGS", "NPN", false},   {"CBE", "PNP4T", true},    {"CBE", "PMOS", false},   {"CSB", "NPN", true},
        {"CTH", "NMOST", true},  {"CQBB", "Resistor", false}, {"C", "Capacitor", true}, {"C", "Diode", true},
        {"C", "Resistor", false}, {"V", "Resistor", true},  {"V", "NPN", false},      {"I", "Sine source", true},
        {"IB", "Tline", true},   {"R", "S", true},          {"G", "Inductor", true},  {"Z", "Opamp", false},
        {"VOUT", "ANIMATED RELAY", true}, {"VOUT", "Opamp", true}, {"VAB", "ANIMATED DPST SWITCH", true},
        {"B", "Inductor", true}, {"B", "Capacitor", false},  {"VBE", "Isource", false},
    };
    for (const auto& c : cases) {
        const uint32_t mask = Sym(c.variable).deviceMask;
        // A mask of all ones means that the variable applies to every component, and it is
        // accepted before the kind is asked, so even a kind with an empty mask passes. Otherwise
        // one common bit is enough. V has 0xc000 and is expected to fail on "NPN", so that kind
        // may carry neither of these two bits.
        const bool applies = mask == 0xffffffffu || (mask & CompKindVariableMask(c.kind)) != 0;
        EXPECT_EQ(applies, c.applies) << c.variable << " on " << c.kind;
    }
}

TEST_F(ExprSymbolsTest, FamilyFieldsAndKitOutputs)
{
    // A family can supply a capacitance in two ways, through a field or through a named output,
    // and the two lookups use the same pair of family and row. Here no case has both. CEB is a
    // named output for one family and a field for another, while CSG with kFamIgbt has neither, so
    // a caller must be ready for 0 and null together.
    const struct {
        const char* row;
        int32_t family;
        intptr_t field;       // 0: none
        const char* output;   // null: none
    } cases[] = {
        {"CBE", kFamBipolar, kCapFieldCBE, nullptr},
        {"CEB", kFamModella, 0, "QEB"},
        {"CEB", kFamIgbt, kCapFieldCEB, nullptr},
        {"CCB", kFamModella, 0, "QCB"},
        {"CDG", kFamIgbt, kCapFieldCDG, nullptr},
        {"CSG", kFamIgbt, 0, nullptr},
        {"CSB", kFamBsim3, kCapFieldCSB, nullptr},
        {"CSB", kFamModella, 0, "QSB"},
        {"CQBB", kFamBsim4, kCapFieldCQBB, nullptr},
        {"CAPBD", kFamBsim3, 0, nullptr},
        {"CD_DS", kFamMosModel11, 0, "QDDS"},
        {"CG_SB", kFamMosModel20, 0, "QGSB"},
        {"CB_DT", kFamMosModel20, 0, "QBDT"},
        {"CB_DT", kFamMosModel11, 0, nullptr},
        {"CG_DDT", kFamMosModel31, 0, "CGDDT"},
        {"CDS_GS", kFamMosModel40, 0, "CDSGS"},
        {"CTH", kFamMextram, 0, "CTH"},
        {"CBD_D_DB", kFamPsp, 0, "Q(BD_D)DB"},
        {"CGP_SI_SB", kFamPspNqs, 0, "Q(GP_SI)SB"},
        {"CFL_E1B", kFamModella, 0, "QFLE1B"},
        {"CB1B2_B1B2", kFamMextram, 0, "QB1B2B1B2"},
        {"CSQTE", kFamMextram, 0, "SQTEB1E1"},
        {"CXQX", kFamMextram, 0, "XQX"},
        {"CMULT", kFamIgbt, kCapFieldCMULT, nullptr},
        {"C", kFamBipolar, 0, nullptr},
        {"VBE", kFamBipolar, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.row) + " family " + std::to_string(c.family));
        const int row = RowNamed(c.row);
        // The lookups take a row number and not a name, so inserting a row moves the keys.
        // Resolving the name on each pass keeps the cases independent of the order in the table.
        EXPECT_EQ(FindExprFamilyField(c.family, row), c.field);
        const char* output = FindExprFamilyOutput(c.family, row);
        if (c.output)
            EXPECT_STREQ(output, c.output);
        else
            EXPECT_EQ(output, nullptr);
    }
    // An unknown family and rows outside the table give the same "none" as a valid pair without an
    // entry. kExprSymbolCount is the first number past the last row.
    EXPECT_EQ(FindExprFamilyField(0, RowNamed("CBE")), 0);
    EXPECT_EQ(FindExprFamilyOutput(0, RowNamed("CEB")), nullptr);
    EXPECT_EQ(FindExprFamilyField(kFamBipolar, -1), 0);
    EXPECT_EQ(FindExprFamilyField(kFamBipolar, kExprSymbolCount), 0);
}

// Three blocks of rows follow three naming schemes, and each block is read by two families that
// must agree on the names.
TEST_F(ExprSymbolsTest, KitOutputNamesFollowTheRowNames)
{
    // Compact-model capacitances: the kit output is named after the row.
    const auto outputOf = [](int row, int32_t family) {
        const char* output = FindExprFamilyOutput(family, row);
        return std::string(output ? output : "(none)");
    };
    int checked = 0;
    // Relies on the rows from CD_DS to CB_SB standing next to each other. The counter runs on
    // through all three loops, so a row added to or moved out of any block changes the total at
    // the end.
    for (int i = RowNamed("CD_DS"); i <= RowNamed("CB_SB"); ++i, ++checked) {
        std::string name = ExprSymbolTable[i].name;             // CD_DS -> QDDS
        name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
        // After the underscores are gone, the leading C is replaced by Q: CDDS becomes "Q" +
        // "DDS".
        EXPECT_EQ(outputOf(i, kFamMosModel11), "Q" + name.substr(1));
        EXPECT_EQ(outputOf(i, kFamMosModel20), "Q" + name.substr(1));
    }
    for (int i = RowNamed("CG_DDT"); i <= RowNamed("CBD_SB"); ++i, ++checked) {
        std::string name = ExprSymbolTable[i].name;             // CDS_GS -> CDSGS
        name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
        // This block keeps the leading C, so removing the underscores is the whole conversion.
        EXPECT_EQ(outputOf(i, kFamMosModel31), name);
        EXPECT_EQ(outputOf(i, kFamMosModel40), name);
    }
    for (int i = RowNamed("CBD_D_DB"); i <= RowNamed("CGP_SI_SB"); ++i, ++checked) {
        const std::string name = ExprSymbolTable[i].name;       // CBD_D_DB -> Q(BD_D)DB
        // Only the last underscore separates the two parts, and earlier ones stay inside the
        // brackets. In CGP_SI_SB it is at position 6, so substr(1, 5) gives "GP_SI" and the rest
        // is "SB", which makes Q(GP_SI)SB.
        const size_t last = name.rfind('_');
        const std::string expected = "Q(" + name.substr(1, last - 1) + ")" + name.substr(last + 1);
        EXPECT_EQ(outputOf(i, kFamPsp), expected);
        EXPECT_EQ(outputOf(i, kFamPspNqs), expected);
    }
    // One sum for the three blocks. It also fails if an end name were missing, because a loop with
    // the bound -1 would not run at all.
    EXPECT_EQ(checked, 12 + 20 + 52);
}

TEST_F(ExprSymbolsTest, IsExprNameRules)
{
    // A mask of 0 asks for no particular analysis, and otherwise the row must share a bit with it.
    // SIN has 0x1bf, which has nothing in common with 0x1000, so it is refused there. DT has 0x19
    // and is refused for 0x2 but accepted for 0x8.
    const struct {
        const char* text;
        int withFunctions;
        uint32_t mask;
        int expected;
    } cases[] = {
        {"vbe", 1, 0, 0},         // byte for byte: lower case is never a name
        {"VBE", 0, 0, 0},         // takes an argument
        {"VBE", 1, 0, 1},
        {"PI", 0, 0x2, 1},        // AC
        {"LOOPGAIN", 0, 0x1, 0},  // stability only
        {"LOOPGAIN", 0, 0x20, 1},
        {"pi", 0, 0, 0},
        {"", 0, 0, 0},
        {"", 1, 0, 0},
        {"TIME", 0, 0, 1},
        {"SIN", 0, 0, 0},
        {"SIN", 1, 0, 1},
        {"SIN", 1, 0x1000, 0},
        {"EXP", 0, 0, 0},         // made of name characters, but only a function
        {"TRN_L$", 0, 0, 1},
        {"_SENS", 0, 0x1, 1},
        {"DT", 0, 0x2, 0},
        {"DT", 0, 0x8, 1},
        {"<", 0, 0x1000, 1},      // the derivative comparisons
        {"<", 0, 0x1, 1},
        {"CASE", 0, 0x80, 0},
        {"CASE", 0, 0x1, 1},
        {"RND", 0, 0x100, 1},
        {"PI ", 0, 0, 0},
        {"P(I)", 1, 0, 0},
        {"NOPE", 1, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsExprName(c.text, c.withFunctions, c.mask), c.expected)
            << "'" << c.text << "' " << c.withFunctions << " " << std::hex << c.mask;
    EXPECT_EQ(IsExprName(nullptr, 1, 0), 0);
}

TEST_F(ExprSymbolsTest, NodeAndPinFunctions)
{
    // In these cases whatever accepts a node also accepts a pin, but not the reverse: VBE needs a
    // device and has no meaning for a node. Lower case is accepted here, and EGT fails both
    // because it takes no argument. DELAY shows that having arguments is not enough.
    const struct {
        const char* text;
        int node;
        int pin;
    } cases[] = {
        {"V", 1, 1},    {"v", 1, 1},     {"I", 1, 1},     {"BIN", 1, 1},  {"hex", 1, 1},
        {"D", 1, 1},    {"VBE", 0, 1},   {"CGS", 0, 1},   {"ES", 0, 1},   {"EGT", 0, 0},
        {"SIN", 0, 0},  {"TIME", 0, 0},  {"CASE", 0, 0},  {"DELAY", 0, 0}, {"NOPE", 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsExprNodeFunction(c.text), c.node) << c.text;
        EXPECT_EQ(IsExprPinFunction(c.text), c.pin) << c.text;
    }
    EXPECT_EQ(IsExprNodeFunction(nullptr), 0);
    EXPECT_EQ(IsExprPinFunction(nullptr), 0);
}

TEST_F(ExprSymbolsTest, NamesAllowedInTheCurrentAnalysis)
{
    // The expected answers fit a reading of the kind as a bit number in analysisMask. DT has 0x19,
    // which is bits 0, 3 and 4, so it is known in kind 3 and unknown in kind 1. Kind -1 is no bit
    // number and has rules of its own: PI and DCMIN are allowed and TIME is not.
    const struct {
        int kind;
        const char* text;
        int expected;
    } cases[] = {
        {-1, "PI", 1},       {-1, "TIME", 0},     {0, "TIME", 1},      {5, "LOOPGAIN", 1},
        {0, "LOOPGAIN", 0},  {2, "DCINPUT1", 1},  {1, "DCINPUT1", 0},  {-1, "DCMIN", 1},
        {3, "DT", 1},        {1, "DT", 0},        {1, "sin", 1},       {0, "NOPE", 0},
        {6, "TIME", 0},      {7, "VT", 1},        {8, "PI", 1},        {8, "TIME", 0},
    };
    // The text comes first and the kind second, the reverse of the order in the case table.
    for (const auto& c : cases)
        EXPECT_EQ(IsExprNameInAnalysis(c.text, c.kind), c.expected) << c.text << " in kind " << c.kind;
}

TEST_F(ExprSymbolsTest, MinimumArgumentsByName)
{
    EXPECT_EQ(GetExprMinArgs("SERIES"), 4);
    EXPECT_EQ(GetExprMinArgs("table"), 3);
    EXPECT_EQ(GetExprMinArgs("V"), 1);
    // A result of 0 does not show that a name exists. TIME takes no arguments, NOPE is unknown and
    // null is no name, and all three give 0.
    EXPECT_EQ(GetExprMinArgs("TIME"), 0);
    EXPECT_EQ(GetExprMinArgs("NOPE"), 0);
    EXPECT_EQ(GetExprMinArgs(nullptr), 0);
}

TEST_F(ExprSymbolsTest, RunVariablesLiveInTheRunObject)
{
    CThread run;
    // Several names may read one value: TEMP and TEMPER, T and TIME, or the energy and power
    // totals EGT and PGT. For such a pair the same address is expected, so a value changed in the
    // run is seen under each of its names.
    const struct {
        const char* name;
        const void* address;
    } cases[] = {
        {"CASE", &run.caseNumber},         {"DCINPUT1", &run.dcInput1},     {"TSTART", &run.tstart},
        {"TMAX", &run.tmax},               {"GMIN", &run.options.gmin},     {"ITL4", &run.options.itl4},
        {"SD", &run.options.sd},           {"ITER", &run.iterationCount},   {"PERFORM_M", &run.options.performM},
        {"R_NODE_GND", &run.options.rNodeGnd}, {"DT", &run.timeStep},       {"VT", &run.thermalVoltage},
        {"TEMP", &run.temperature},        {"TEMPER", &run.temperature},    {"T", &run.time},
        {"TIME", &run.time},               {"F", &run.frequency},           {"FREQUENCY", &run.frequency},
        {"HERTZ", &run.frequency},         {"EGT", &run.generatedTotal},    {"PGT", &run.generatedTotal},
        {"EDT", &run.dissipatedTotal},     {"PDT", &run.dissipatedTotal},   {"EST", &run.storedTotal},
        {"PST", &run.storedTotal},         {"LOOPGAIN", &run.loopGain},     {"LOOPGAIN_V_OL", &run.loopGainVOl},
        {"LOOPGAIN_I_VINJ", &run.loopGainIVinj}, {"MIDDLEBROOK", &run.middlebrook},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetExprVariableAddress(RowNamed(c.name), &run, nullptr), c.address) << c.name;
        // These rows live in the run alone, so without one the result is null and not an address
        // computed from a null pointer.
        EXPECT_EQ(GetExprVariableAddress(RowNamed(c.name), nullptr, nullptr), nullptr) << c.name;
    }

    // Every simulation option reads a value of its own, of the width its row names.
    std::set<const void*> seen;
    for (int i = 0; i < kExprSymbolCount; ++i) {
        const ExprSymbol& row = ExprSymbolTable[i];
        // Picks the options by menu group 15. ITER is added by name because its group is -1
        // although it is checked in the same way.
        if (row.menuGroup != 15 && std::strcmp(row.name, "ITER") != 0)
            continue;
        const void* address = GetExprVariableAddress(i, &run, nullptr);
        ASSERT_NE(address, nullptr) << row.name;
        // insert() reports false in second when the address is already in the set, which would
        // mean that two options read the same value.
        EXPECT_TRUE(seen.insert(address).second) << row.name;
        const auto* bytes = static_cast<const char*>(address);
        // One flag value marks a 32-bit integer, and the other rows picked here are read as
        // doubles. The width matters for the bound below: a double read from a 4-byte member at
        // the end of the run would reach past the object.
        const size_t width = row.kindFlags == 0x18000000 ? sizeof(int32_t) : sizeof(double);
        EXPECT_GE(bytes, reinterpret_cast<const char*>(&run)) << row.name;
        // &run + 1 is the address just past the object, so the whole value and not merely its
        // first byte has to lie inside it.
        EXPECT_LE(bytes + width, reinterpret_cast<const char*>(&run + 1)) << row.name;
        // The way back from address to name gives the same row only because no two options share
        // an address, which the set has just confirmed.
        EXPECT_STREQ(FindExprVariableName(&run, address), row.name);
    }
    // The number covers ITER as well as the rows of group 15. A new option has to raise it.
    EXPECT_EQ(seen.size(), 32u);
}

TEST_F(ExprSymbolsTest, LimitsCursorAndProgramVariables)
{
    CThread run;
    const int fmin = RowNamed("FMIN");
    const int fmax = RowNamed("FMAX");
    // FMIN and FMAX are reached through a pointer in the run, which is null in a fresh CThread.
    // The address function must test it before using it, and the result changes once a record is
    // attached below.
    EXPECT_EQ(GetExprVariableAddress(fmin, &run, nullptr), nullptr);   // the run has no limits record
    CAnalysisLimits limits;
    run.analysisLimits = &limits;
    EXPECT_EQ(GetExprVariableAddress(fmin, &run, nullptr), &limits.acStartFrequency);
    EXPECT_EQ(GetExprVariableAddress(fmax, &run, nullptr), &limits.acEndFrequency);

    CPlotCursors left;
    CPlotCursors right;
    CursorDoc twoPlots(&left, &right);
    // With two plots, the left cursor's values must come from one record and the right cursor's
    // from the other. With one plot, both cursors share a record and only the member read still
    // tells them apart, leftX against rightY.
    CursorDoc onePlot(&left, &left);
    CursorDoc noPlot(nullptr, nullptr);
    // A base document has no cursor plots to offer, which gives the same null as a document whose
    // plots are null or no document at all.
    CANDoc plain;
    const struct {
        const char* name;
        CANDoc* document;
        const void* address;
    } cursors[] = {
        {"CURSORLX", &twoPlots, &left.leftX},   {"CURSORRX", &twoPlots, &right.rightX},
        {"CURSORLY", &twoPlots, &left.leftY},   {"CURSORRY", &twoPlots, &right.rightY},
        {"CURSORLX", &onePlot, &left.leftX},    {"CURSORRY", &onePlot, &left.rightY},
        {"CURSORRX", &noPlot, nullptr},         {"CURSORLX", &plain, nullptr},
        {"CURSORLX", nullptr, nullptr},
    };
    for (const auto& c : cursors)
        EXPECT_EQ(GetExprVariableAddress(RowNamed(c.name), &run, c.document), c.address) << c.name;

    // ANALYSIS reads the run's analysis (its run context), DCMIN and DCMAX the run's sweep range;
    // without a run, ANALYSIS reads the analysis document's kind, and with neither there is none.
    const int analysis = RowNamed("ANALYSIS");
    EXPECT_EQ(GetExprVariableAddress(analysis, &run, nullptr), &run.Context().analysisValue);
    EXPECT_EQ(GetExprVariableAddress(RowNamed("DCMIN"), &run, nullptr), &run.dcSweepStart);
    EXPECT_EQ(GetExprVariableAddress(RowNamed("DCMAX"), &run, nullptr), &run.dcSweepEnd);
    EXPECT_EQ(GetExprVariableAddress(analysis, nullptr, &plain), &plain.runContext.analysisValue);
    EXPECT_EQ(GetExprVariableAddress(analysis, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetExprVariableAddress(RowNamed("DCMIN"), nullptr, &plain), nullptr);
    // The address must lead to the live value and not to a copy: the kind is changed through the
    // run's context and then read back through the pointer. It is stored as a double, so that an
    // expression can use it like the other variables.
    run.Context().SetAnalysisKind(2);
    EXPECT_EQ(*static_cast<const double*>(GetExprVariableAddress(analysis, &run, nullptr)), 2.0);

    // Rows that are no memory variables have no address.
    for (const char* name : {"V", "S", "PI", "CURVEX", "SIN", "TRUE", "PM_RE", "+"})
        EXPECT_EQ(GetExprVariableAddress(RowNamed(name), &run, &twoPlots), nullptr) << name;
    EXPECT_EQ(GetExprVariableAddress(-1, &run, nullptr), nullptr);
    EXPECT_EQ(GetExprVariableAddress(kExprSymbolCount, &run, nullptr), nullptr);
}

// The inverse of the address query. Where several rows read one value the earliest is reported, so
// the name returned may differ from the one a user typed: TIME resolves to an address whose name
// is "T".
TEST_F(ExprSymbolsTest, VariableNameOfAnAddressIsTheFirstRowReadingIt)
{
    CThread run;
    CAnalysisLimits limits;
    // Without this record FMAX would have no address, and the case for acEndFrequency could not
    // find a name.
    run.analysisLimits = &limits;
    CPlotCursors plot;
    double elsewhere = 0;
    const struct {
        const void* address;
        const char* name;   // null: none
    } cases[] = {
        {&run.temperature, "TEMP"},          {&run.time, "T"},                {&run.frequency, "F"},
        {&run.generatedTotal, "EGT"},        {&run.storedTotal, "EST"},       {&run.options.sd, "SD"},
        {&run.caseNumber, "CASE"},           {&run.middlebrook, "MIDDLEBROOK"},
        {&limits.acEndFrequency, "FMAX"},    {&run.Context().analysisValue, "ANALYSIS"},
        {&run.dcSweepEnd, "DCMAX"},
        {&plot.leftX, nullptr},              // cursors need a document
        {&elsewhere, nullptr},               {nullptr, nullptr},
    };
    for (const auto& c : cases) {
        const char* name = FindExprVariableName(&run, c.address);
        if (c.name)
            EXPECT_STREQ(name, c.name);
        else
            EXPECT_EQ(name, nullptr);
    }
    // Without a run no value of a run is found, not even its analysis kind.
    EXPECT_EQ(FindExprVariableName(nullptr, &run.Context().analysisValue), nullptr);
    EXPECT_EQ(FindExprVariableName(nullptr, &run.time), nullptr);
}

// The opcode of a transition is computed from the two letters that follow "TRN_", so names and
// numbers have to be changed together.
TEST_F(ExprSymbolsTest, TransitionCodesFollowTheStateNumbers)
{
    // 256 + 16 x (state before) + (state after), with L = 1, H = 2, Z = 4, $ = 8.
    const std::map<char, int> state = {{'L', 1}, {'H', 2}, {'Z', 4}, {'$', 8}};
    int transitions = 0;
    for (const ExprSymbol& row : ExprSymbolTable) {
        if (std::strncmp(row.name, "TRN_", 4) != 0)
            continue;
        ++transitions;
        // The letters at positions 4 and 5 are the states before and after. TRN_L$ gives 256 + 16
        // x 1 + 8 = 280, and TRN_$Z gives 256 + 16 x 8 + 4 = 388. A letter outside the map makes
        // at() throw and the test fail.
        EXPECT_EQ(row.opcode, 256 + 16 * state.at(row.name[4]) + state.at(row.name[5])) << row.name;
    }
    // Four states give 4 x 3 = 12 ordered pairs of different states. A missing row would not be
    // noticed by the loop, which checks only the rows it meets.
    EXPECT_EQ(transitions, 12);
}
