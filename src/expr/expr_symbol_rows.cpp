// The rows of the expression symbol table, in their fixed order: lookups by name and by operation
// code return the first matching row, and several names occur twice (M, SD, RMS, FREQUENCY, DELAY,
// CASE, I and the comparison operators), so the order is part of the language.
#include "expr/expr_symbols.h"

#include <cmath>
#include <cstddef>

namespace {

// Value kinds.
constexpr uint32_t kAnalog = 0x800;
// Combines kAnalog (0x800) with 0x20, the kind that the CHANGED rows give. Not each equality
// spelling has it: "!=" and "<>" share operation code 107 and "==" and "=" share 108, but "<>" and
// "=" carry plain kAnalog. A lookup by code reaches the two-state rows, because they stand first.
constexpr uint32_t kTwoStateAnalog = 0x820;   // TRUE, FALSE, == and !=
// The sum is 0x800 + 0x4000 (BIN) + 0x8000 (OCT) + 0x10000 (DEC) + 0x20000 (HEX) = 0x3c800. The
// rows "-", DIV and MOD use this name, while "+" writes its own literal 0x3c810, which holds the
// same bits and 0x10. A new number kind therefore has to be added in both places.
constexpr uint32_t kIntegerKinds = 0x3c800;   // Analog and the BIN, OCT, DEC and HEX numbers
// Adds 0x20 and 0x40 to kIntegerKinds; 0x40 is the kind of the D(node) row. The operators ~, &, ^
// and | use it. The kinds 0x80 of the digital CASE and DELAY, 0x200 of the transitions and 0x40000
// of DIFA and DIFD are left out.
constexpr uint32_t kBitwiseKinds = 0x3c860;   // the same and the digital states

// kindFlags.
constexpr uint32_t kNodeArgs = 0x100;
// Taken from the header and not written as a number here, so that code outside this table can test
// the same bit. The rows that use it take exactly one argument.
constexpr uint32_t kDeviceVariable = kExprDeviceVariable;   // one device name
// Made of 0x1000, 0x400 and 0x100, so it contains kNodeArgs, and a test for kNodeArgs matches
// these rows too. The D row writes 0x1100, which is this value without 0x400.
constexpr uint32_t kNodeOrDevice = 0x1500;         // a node, a node pair or a device
// Has the same number as kAnalog but belongs to another word: this one goes into kindFlags,
// kAnalog into valueKinds. Both are adjacent uint32_t parameters of Row, so the compiler accepts
// them in swapped order without a message.
constexpr uint32_t kFunction = 0x800;              // arguments are expressions
// Marks the measurements on a stored curve, from RISE_TIME to PP. Their rows have this flag
// instead of kFunction, so a test for kFunction alone does not find them although they take
// arguments.
constexpr uint32_t kPerformance = 0x80000;
// Set on a single row, which takes an interval argument but does not carry kFunction. The other
// random names, RND, RNDR and RNDC, take no argument and use kComputed.
constexpr uint32_t kIntervalRandom = 0x200000;     // RNDI
// Separates operator rows from names. Words such as AND, DIV and NOT are operators too, so the
// flag and not the spelling decides: a name made of letters can still be an operator.
constexpr uint32_t kOperator = 0x400000;
// The number of such a row is in its value field; its location and operation code are both 0. An
// operation code of 0 alone does not identify a constant, because plain memory variables have it
// as well.
constexpr uint32_t kConstant = 0x800000;
// Lies in bits 24..27, the type field of the memory variables, with location code 0. Their types
// here are 2, 4 and 8, and none of them has bit 24, so this bit stays distinct from all of them.
// STP and IMPULSE carry it although they take an argument.
constexpr uint32_t kComputed = 0x1000000;          // the operation code produces the value
// This bit is also type 2, the double, of a memory variable: kRunDouble & kExternalData is
// 0x2000000 and not 0. Only the location code in bits 28..30 tells them apart, being 0 for
// external data and 1 to 4 for memory variables, so it has to be looked at as well.
constexpr uint32_t kExternalData = 0x2000000;
// Memory variables: the location code in bits 28..30, the value type in bits 24..27.
constexpr uint32_t kRunDouble = 0x12000000;
// Location code 1 and type 4: 1 << 28 plus 4 << 24 gives 0x14000000. The loop gains and the
// circuit totals of energy and power use it. The type has to agree with what is stored at the
// location, since the row is all that describes it.
constexpr uint32_t kRunComplex = 0x14000000;
// Type 8 at the same location code 1 as kRunDouble. Options that hold counts or levels, such as
// ITL1 and DIGIOLVL, must pass this flag explicitly, because Option assumes a double and a wrong
// type would misread the stored bytes.
constexpr uint32_t kRunInteger = 0x18000000;
// Location code 2 with the double type 2. FMIN and FMAX use it, together with the kLimits
// locations. Flag and location have to come from the same group, because the location number is
// only meaningful within the place that the code selects.
constexpr uint32_t kLimitsDouble = 0x22000000;
// Location code 3 with type 2, used by the four CURSOR variables together with the kCursor
// locations.
constexpr uint32_t kCursorDouble = 0x32000000;
// Location code 4 with type 2. Code 4 sets bit 30, the top bit of the three-bit field, and leaves
// bit 31 clear. ANALYSIS is one of its rows and is thus read as a double, the same type as the
// constants _TRANSIENT, _AC and so on that it is compared with.
constexpr uint32_t kProgramDouble = 0x42000000;

// analysisMask: bit k allows analysis kind k, 0x100 no analysis, 0x400 not inside DER.
constexpr uint32_t kDeviceKinds = 0x3f;     // transient to stability
// Equals kDeviceKinds (0x3f) plus 0x80 for kind 7 and 0x100 for no analysis, which lets plain
// arithmetic be evaluated while nothing runs. Bit 6 is clear. It is the default mask of operators
// and the mask of each row made by Constant.
constexpr uint32_t kMathKinds = 0x1bf;
// Differs from kMathKinds by one bit: 0x1bf - 0x13f = 0x80, so kind 7 is not allowed. Simulation
// options, cursors and functions such as RE, SERIES and PN use it.
constexpr uint32_t kSimKinds = 0x13f;
// Bits 0 to 6 and 0x400. The bit 0x100 is missing, so these names need an analysis, and 0x400
// keeps them out of DER. Besides the performance functions, the phase and group delay functions
// use it.
constexpr uint32_t kPerfKinds = 0x47f;
// Splits into 0x400 + 0x20 + 0x10 + 0x8 + 0x2 + 0x1, so among the kinds 0 to 5 only bit 2, DC, is
// missing. Its rows cannot stand inside DER either. THDN is narrower with 0x418, which leaves the
// two distortion kinds.
constexpr uint32_t kFourierKinds = 0x43b;
// Bit 0 for transient and 0x400 to stay out of DER. The fourteen window functions, BAR to TUK with
// the operation codes 200 to 213, share this mask.
constexpr uint32_t kWindowKinds = 0x401;
// Bits 0, 3 and 4: 0x1 + 0x8 + 0x10 = 0x19. The energy names and the time step DT use it. The
// power names have wider masks, 0x3f or, for stored power, 0x3b without DC.
constexpr uint32_t kEnergyKinds = 0x19;     // transient and both distortions
// Bit 5. The constants for comparison with ANALYSIS go from 4 (_IM_DISTORTION) to 6 (_DYNAMICAC),
// so this kind has a mask bit but no named constant in the table.
constexpr uint32_t kStabilityKinds = 0x20;
// Outside all the other mask bits used in the table, so no ordinary analysis kind admits these
// rows. That matters because the four rows repeat the names <, >, >= and <= of codes 103 to 106
// under the codes 608 to 611.
constexpr uint32_t kDerivativeRows = 0x1000;

// Numerically equal to the DEC value kind in valueKinds, but the two words are unrelated. It is
// set on the digital functions and transitions and also on TRUE and FALSE, and no device variable
// row has it.
constexpr uint32_t kDigitalValue = 0x10000;   // deviceMask bit of names with digital values

// useBits as written high word : low word.
constexpr uint64_t Use(uint32_t high, uint32_t low)
{
    // The high word is widened to 64 bits before the shift; shifting a 32-bit value by 32 would be
    // undefined. The VT row passes Use(0x20000, 0x1) and gets 0x0002000000000001. Because the low
    // word is unsigned, 0x80000000 is not sign-extended into the high word.
    return (uint64_t{high} << 32) | low;
}

// The common base of the row helpers: each of them ends here, directly or through Terminal, and
// fixes the parameters that its kind of row has in common. Token class 14 goes with names that
// take arguments and 15 with names that take none, so minArgs and maxArgs are 0 for class 15. A
// menuGroup of -1 means that no menu group lists the name. Only constants other than FALSE need
// the last parameter, and only memory variables the location.
constexpr ExprSymbol Row(const char* name, int16_t minArgs, int16_t maxArgs, int16_t tokenClass,
                         int16_t menuGroup, int32_t opcode, uint32_t analysisMask, uint32_t kindFlags,
                         uint32_t valueKinds, uint64_t useBits, uint32_t deviceMask, const char* help,
                         int32_t location = 0, double value = 0.0)
{
    // The initialiser is positional and has to follow the field order of ExprSymbol, which is not
    // the parameter order: help is last here, after location, value and the empty family list
    // (count 0, null pointer). Several neighbours are integers, so a field inserted in the header
    // could shift values without a compile error.
    return {name, minArgs, maxArgs, tokenClass, menuGroup, opcode, analysisMask, kindFlags, valueKinds,
            useBits, deviceMask, location, value, 0, nullptr, help};
}

// Device variables that take one device name (args 1-1).
constexpr ExprSymbol Terminal(const char* name, int32_t opcode, uint64_t useBits, uint32_t deviceMask,
                              const char* help)
{
    // Fixes what the one-device rows have in common: class 14, one argument, no menu group,
    // analysis kinds 0 to 5 and an analog value. Names that need another analysis mask, such as G,
    // ES or PD, cannot use this helper and call Row directly.
    return Row(name, 1, 1, 14, -1, opcode, kDeviceKinds, kDeviceVariable, kAnalog, useBits, deviceMask, help);
}

// Device variables that also take a node or a node pair (args 1-2).
constexpr ExprSymbol NodeOrDevice(const char* name, int32_t opcode, uint64_t useBits, uint32_t deviceMask,
                                  const char* help)
{
    // Two arguments are allowed because a node pair is written as two names, as in V(A,B); with
    // one argument the name may be a node or a device. The device mask restricts only the device
    // form of the call. Single-letter names such as V, I, Q and C are built here, while their
    // longer relatives mostly take a single device.
    return Row(name, 1, 2, 14, -1, opcode, kDeviceKinds, kNodeOrDevice, kAnalog, useBits, deviceMask, help);
}

// The mask has one bit for each sort of device that offers the quantity, and several bits may be
// combined: VB has 0x2030, which is 0x2000 + 0x20 + 0x10. The help text is a parameter because pin
// voltages such as VEE describe their own pin.
constexpr ExprSymbol Voltage(const char* name, uint32_t deviceMask, const char* help = "Voltage")
{
    // All these rows share operation code 15 with the general V row, so the code tells the family
    // and not which voltage is meant; that has to come from the row or its name. V stands first in
    // the table, so a lookup of code 15 returns V. The translator's header names the same code
    // kOpVFamily, and both must be changed together.
    return Terminal(name, 15, Use(0, 0x1), deviceMask, help);
}

// Unlike Voltage it has no help parameter. Rows that need other text, such as IQGS's neighbours in
// the table with their own wording, IR and IIN, call Terminal with code 16 themselves.
constexpr ExprSymbol Current(const char* name, uint32_t deviceMask)
{
    return Terminal(name, 16, Use(0, 0x2), deviceMask, "Current");
}

// Covers the charges of one device terminal or junction; the general Q row also takes nodes and is
// built by NodeOrDevice. The mask is given by hand here, in contrast to the capacitances, whose
// mask is derived from their family lists.
constexpr ExprSymbol Charge(const char* name, uint32_t deviceMask)
{
    // Code 19 is kOpQ in the translator's header, and 0x4 is the use bit for charge. A charge row
    // has no family list, so nothing in the row itself says where the value is kept.
    return Terminal(name, 19, Use(0, 0x4), deviceMask, "Charge");
}

// Capacitances: the device mask starts at 0 and gets the bits of the families that keep the value.
template <size_t N>
constexpr ExprSymbol Capacitance(const char* name, const ExprFamilyEntry (&entries)[N])
{
    // Starts from an ordinary one-device row with code 20, kOpC in the translator's header. As
    // long as the mask is still 0 the row accepts no kind of device, so the masks have to be
    // filled in before a capacitance name is matched against a device. Adding a family to a list
    // below is the way to extend the mask, not a number written here.
    ExprSymbol row = Terminal(name, 20, Use(0, 0x8), 0, "Capacitance");
    // The compiler deduces N from the array that is passed, so the count cannot disagree with the
    // list. For kFam_CGS it is 10 and for kFam_CCS it is 1. A plain pointer does not match the
    // parameter, which keeps a list of unknown length out.
    row.familyCount = static_cast<int32_t>(N);
    // Only the address is stored, so the list has to live as long as the table. The kFam arrays
    // do, being defined at namespace scope; a local array would leave a dangling pointer in the
    // row.
    row.familyEntries = entries;
    // Returned by value and used to initialise the table element. The pointer inside still refers
    // to the original kFam array, because the entries themselves are not copied.
    return row;
}

// Memory variables and computed operands without arguments.
constexpr ExprSymbol Variable(const char* name, int32_t opcode, uint32_t analysisMask, uint32_t kindFlags,
                              uint64_t useBits, const char* help, int32_t location = 0)
{
    // With a memory kind in kindFlags, location says where the value is read, and the operation
    // code is normally 0. With kComputed or kExternalData the operation code does the work and
    // location keeps its default 0. The circuit totals use both: EGT (code 25) and PGT (code 24)
    // name the same location kRunGeneratedTotal, so the location alone does not tell energy from
    // power.
    return Row(name, 0, 0, 15, -1, opcode, analysisMask, kindFlags, kAnalog, useBits, 0, help, location);
}

// Simulation options; their help text is their name.
constexpr ExprSymbol Option(const char* name, int32_t location, uint32_t kindFlags = kRunDouble)
{
    // The name is passed a second time as the help text. Menu group 15 lies one past the last
    // entry of ExprMenuGroupCaptions, so it must not be used as an index there. GMIN has a use bit
    // and its own text, and ITER has no menu group; both are therefore written with Row instead of
    // this helper.
    return Row(name, 0, 0, 15, 15, 0, kSimKinds, kindFlags, kAnalog, 0, 0, name, location);
}

// Takes opcode before menuGroup, while Row takes them the other way round. Both are integers, so
// arguments copied from a Row call compile and give a wrong row. Optional arguments are the
// difference of the two counts: FFTS(u[,n]) has 1 and 2. TABLE has 3 and 1001, which is x and up
// to 500 pairs of points.
constexpr ExprSymbol Function(const char* name, int16_t minArgs, int16_t maxArgs, int32_t opcode,
                              int16_t menuGroup, uint32_t analysisMask, uint64_t useBits, const char* help)
{
    // Kind and value are fixed to an expression function with an analog result, and the device
    // mask is 0 because the arguments are not device names. Functions that differ in one of these,
    // such as DIFA, the number functions BIN to HEX, or the digital CASE, have to call Row.
    return Row(name, minArgs, maxArgs, 14, menuGroup, opcode, analysisMask, kFunction, kAnalog, useBits, 0,
               help);
}

// Performance functions of a stored curve: minimum and maximum argument counts agree.
constexpr ExprSymbol Performance(const char* name, int16_t args, int32_t opcode, uint32_t kinds = kPerfKinds)
{
    // One count serves as both minimum and maximum, so a call with a missing or additional
    // argument does not fit the row. The use bit 0x80000000 is the top bit of the low word and is
    // set for performance functions only. Help is empty and the menu group is -1. PEAK and PEAK_Y
    // share code 523, as do other such pairs, so a lookup by code returns the name without the
    // suffix.
    return Row(name, args, args, 14, -1, opcode, kinds, kPerformance, kAnalog, Use(0, 0x80000000), 0, "");
}

// Period and frequency need a time axis (not AC, DC or stability); the margins a frequency response
// (AC and stability only).
constexpr uint32_t kPerfTimeKinds = kPerfKinds & ~0x26u;
// Removing 0x1d, the bits 0, 2, 3 and 4, from 0x47f leaves 0x462: AC, stability, bit 6 and 0x400.
// PHASE_MARGIN and GAIN_MARGIN use it. By the same arithmetic kPerfTimeKinds is 0x47f without
// 0x26, which is 0x459.
constexpr uint32_t kPerfLoopKinds = kPerfKinds & ~0x1du;

// The operation code holds the transition itself: 0x100 plus the old state times 16 plus the new
// state, with L = 1, H = 2, Z = 4 and $ = 8. TRN_LH is 0x100 + 0x10 + 2 = 274 and TRN_$Z is 0x100
// + 0x80 + 4 = 388. A code that breaks the pattern would describe another transition than its
// name.
constexpr ExprSymbol Transition(const char* name, int32_t opcode, const char* help)
{
    // The value kind 0x200 occurs in these rows only, so a transition is not taken for an ordinary
    // digital state (0x40) or a truth value (0x20). No arguments are taken: the name stands for a
    // value to compare with, and the code supplies it.
    return Row(name, 0, 0, 15, -1, opcode, kDeviceKinds, kComputed, 0x200, 0, kDigitalValue, help);
}

// The token class groups operators from 1 for ? and : over OR 2, XOR 3, AND 4, |, ^ and & 5 to 7,
// equality 8, comparison 9, sums 10, products 11 and the prefix operators 12 up to ** at 13, which
// is the order in which such operators usually bind. An operator placed in the wrong class would
// be grouped with the wrong neighbours.
constexpr ExprSymbol Operator(const char* name, int16_t tokenClass, int32_t opcode, uint32_t valueKinds,
                              const char* help, uint32_t analysisMask = kMathKinds)
{
    // The argument counts are 0 although operators have operands, because the counts describe a
    // bracketed argument list and an operator has none. The allowed operand kinds are in
    // valueKinds, so DIV and MOD accept the BIN to HEX numbers while AND and OR have only the
    // analog kind.
    return Row(name, 0, 0, tokenClass, -1, opcode, analysisMask, kOperator, valueKinds, 0, 0, help);
}

// Only for analog constants. TRUE and FALSE also need the two-state kind and the digital bit, so
// they are written with Row. The value is a double, hence the analysis kinds given as 0, 1, 2 and
// so on are converted.
constexpr ExprSymbol Constant(const char* name, double value, const char* help)
{
    // The 0 before value is the location, which has to be written out because value is the last of
    // the two defaulted parameters. Leaving it out would put the number into location, cut to an
    // integer, and the constant would read as 0.0.
    return Row(name, 0, 0, 15, -1, 0, kMathKinds, kConstant, kAnalog, 0, 0, help, 0, value);
}

// Used for families whose instance record keeps the capacitance itself. Being constexpr, it lets a
// list made of such entries alone be built at compile time, which is not possible with Kit.
constexpr ExprFamilyEntry Field(int32_t family, ExprCapacitanceField field)
{
    // The leading 0 says that the second member is a field number; Kit writes 1 there. A reader
    // has to check it first, since the same member otherwise holds an address. The family is last
    // in the entry although it is the first parameter.
    return {0, field, family};
}

// Not constexpr, because a reinterpret_cast is not allowed in a constant expression. Lists that
// contain such an entry may thus be filled when the program starts, so static initialisers in
// other source files must not rely on their contents.
ExprFamilyEntry Kit(int32_t family, const char* output)
{
    // The text pointer is stored as an integer, so that field numbers and output names fit into
    // the same member; the leading 1 tells the reader to turn it back into a const char*. The
    // argument has to be a string literal or other text of static lifetime, because only its
    // address is kept.
    return {1, reinterpret_cast<intptr_t>(output), family};
}

// Must stay above ExprSymbolTable: std::exp may be called at program start, and objects of one
// source file are initialised in the order of their definitions. If it stood below the table, the
// row E could be built from a value that is still 0.
const double kValueE = std::exp(1.0);

// Where each device family keeps a capacitance: a field of its instance record, or an operating-point
// output of the model kit by name. The order of the entries is the order of the search.
const ExprFamilyEntry kFam_CBE[] = {Field(kFamBipolar, kCapFieldCBE)};
// Three sources for one name: a kit output for kFamModella and record fields for the other two.
// The kit output is called QEB, a name with Q, although the row is a capacitance; such texts are
// the kit's own names and have to keep its spelling.
const ExprFamilyEntry kFam_CEB[] = {
    Kit(kFamModella, "QEB"), Field(kFamBipolar, kCapFieldCEB), Field(kFamIgbt, kCapFieldCEB),
};
// Only the bipolar record has this orientation, while kFam_CCB also has an entry for kFamModella.
// CBC and CCB read different fields, so the two names are not interchangeable and neither list can
// stand in for the other.
const ExprFamilyEntry kFam_CBC[] = {Field(kFamBipolar, kCapFieldCBC)};
// For a kFamModella device the search ends at the first entry and uses the output QCB; for a
// bipolar one it passes on to the second and reads the field. Each family occurs once in the list,
// so at most one entry fits a device.
const ExprFamilyEntry kFam_CCB[] = {Kit(kFamModella, "QCB"), Field(kFamBipolar, kCapFieldCCB)};
// A list with one entry still has to be an array, since Capacitance takes an array and deduces the
// count 1 from it.
const ExprFamilyEntry kFam_CCS[] = {Field(kFamBipolar, kCapFieldCCS)};
// The reversed order of the terminals has its own field, kCapFieldCSC, and is not derived from
// CCS.
const ExprFamilyEntry kFam_CSC[] = {Field(kFamBipolar, kCapFieldCSC)};
// Ten families, among them kFamIgbt, which kFam_CSG does not have. kFamBsim4 is missing: its
// capacitances have the names with a trailing B further down, such as CGSB. A device of a family
// that is not in the list gets no value under this name.
const ExprFamilyEntry kFam_CGS[] = {
    Field(kFamEkv, kCapFieldCGS), Field(kFamIgbt, kCapFieldCGS), Field(kFamJfet, kCapFieldCGS),
    Field(kFamGaAsFet, kCapFieldCGS), Field(kFamMosLevel1, kCapFieldCGS), Field(kFamMosLevel2, kCapFieldCGS),
    Field(kFamMosLevel3, kCapFieldCGS), Field(kFamBsim1, kCapFieldCGS), Field(kFamBsim2, kCapFieldCGS),
    Field(kFamBsim3, kCapFieldCGS),
};
// Nine families, those of kFam_CGS without kFamIgbt. The charges show the same difference: QGS has
// mask 0x20000e0 and QSG has 0xe0. Copying one list to the other would thus offer a value that has
// no entry here for that family.
const ExprFamilyEntry kFam_CSG[] = {
    Field(kFamEkv, kCapFieldCSG), Field(kFamJfet, kCapFieldCSG), Field(kFamGaAsFet, kCapFieldCSG),
    Field(kFamMosLevel1, kCapFieldCSG), Field(kFamMosLevel2, kCapFieldCSG),
    Field(kFamMosLevel3, kCapFieldCSG), Field(kFamBsim1, kCapFieldCSG), Field(kFamBsim2, kCapFieldCSG),
    Field(kFamBsim3, kCapFieldCSG),
};
// The same nine families as kFam_CSG. For the gate-drain pair kFamIgbt has only the opposite
// orientation, CDG, just as QDG has the mask bit 0x2000000 that QGD lacks.
const ExprFamilyEntry kFam_CGD[] = {
    Field(kFamEkv, kCapFieldCGD), Field(kFamJfet, kCapFieldCGD), Field(kFamGaAsFet, kCapFieldCGD),
    Field(kFamMosLevel1, kCapFieldCGD), Field(kFamMosLevel2, kCapFieldCGD),
    Field(kFamMosLevel3, kCapFieldCGD), Field(kFamBsim1, kCapFieldCGD), Field(kFamBsim2, kCapFieldCGD),
    Field(kFamBsim3, kCapFieldCGD),
};
// Ten entries, with kFamIgbt in third place. Its order differs from kFam_CGS, where that family is
// second; as no family is repeated, the position does not change which entry a device finds.
const ExprFamilyEntry kFam_CDG[] = {
    Field(kFamEkv, kCapFieldCDG), Field(kFamJfet, kCapFieldCDG), Field(kFamIgbt, kCapFieldCDG),
    Field(kFamGaAsFet, kCapFieldCDG), Field(kFamMosLevel1, kCapFieldCDG), Field(kFamMosLevel2, kCapFieldCDG),
    Field(kFamMosLevel3, kCapFieldCDG), Field(kFamBsim1, kCapFieldCDG), Field(kFamBsim2, kCapFieldCDG),
    Field(kFamBsim3, kCapFieldCDG),
};
// The names with a bulk terminal leave out kFamJfet and kFamGaAsFet, so seven families remain of
// the nine in kFam_CGD. The same seven appear in the next lists up to kFam_CSB.
const ExprFamilyEntry kFam_CGB[] = {
    Field(kFamEkv, kCapFieldCGB), Field(kFamMosLevel1, kCapFieldCGB), Field(kFamMosLevel2, kCapFieldCGB),
    Field(kFamMosLevel3, kCapFieldCGB), Field(kFamBsim1, kCapFieldCGB), Field(kFamBsim2, kCapFieldCGB),
    Field(kFamBsim3, kCapFieldCGB),
};
// Has the families of kFam_CGB but reads kCapFieldCBG. When a family is added to one orientation,
// the opposite one needs its own entry, since nothing links the two lists.
const ExprFamilyEntry kFam_CBG[] = {
    Field(kFamEkv, kCapFieldCBG), Field(kFamMosLevel1, kCapFieldCBG), Field(kFamMosLevel2, kCapFieldCBG),
    Field(kFamMosLevel3, kCapFieldCBG), Field(kFamBsim1, kCapFieldCBG), Field(kFamBsim2, kCapFieldCBG),
    Field(kFamBsim3, kCapFieldCBG),
};
// Seven families. The longer names CBD_DS or CBD_D_DB further down are separate rows for kit
// models, not variants of this list, so a kit device finds nothing under plain CBD.
const ExprFamilyEntry kFam_CBD[] = {
    Field(kFamEkv, kCapFieldCBD), Field(kFamMosLevel1, kCapFieldCBD), Field(kFamMosLevel2, kCapFieldCBD),
    Field(kFamMosLevel3, kCapFieldCBD), Field(kFamBsim1, kCapFieldCBD), Field(kFamBsim2, kCapFieldCBD),
    Field(kFamBsim3, kCapFieldCBD),
};
// The field constant has to agree with the name of the list in each entry. The compiler does not
// check this: a wrong constant of the same type would simply show another capacitance.
const ExprFamilyEntry kFam_CDB[] = {
    Field(kFamEkv, kCapFieldCDB), Field(kFamMosLevel1, kCapFieldCDB), Field(kFamMosLevel2, kCapFieldCDB),
    Field(kFamMosLevel3, kCapFieldCDB), Field(kFamBsim1, kCapFieldCDB), Field(kFamBsim2, kCapFieldCDB),
    Field(kFamBsim3, kCapFieldCDB),
};
// The same seven families in the same order as kFam_CBD, each with kCapFieldCBS. Lists that run in
// parallel like this are easiest to check line against line.
const ExprFamilyEntry kFam_CBS[] = {
    Field(kFamEkv, kCapFieldCBS), Field(kFamMosLevel1, kCapFieldCBS), Field(kFamMosLevel2, kCapFieldCBS),
    Field(kFamMosLevel3, kCapFieldCBS), Field(kFamBsim1, kCapFieldCBS), Field(kFamBsim2, kCapFieldCBS),
    Field(kFamBsim3, kCapFieldCBS),
};
// The seven families again and, as the last entry, the kit output QSB for kFamModella. This is the
// only bulk list here that mixes record fields with a kit output, so a reader must check the kind
// of each entry and not only that of the first.
const ExprFamilyEntry kFam_CSB[] = {
    Field(kFamEkv, kCapFieldCSB), Field(kFamMosLevel1, kCapFieldCSB), Field(kFamMosLevel2, kCapFieldCSB),
    Field(kFamMosLevel3, kCapFieldCSB), Field(kFamBsim1, kCapFieldCSB), Field(kFamBsim2, kCapFieldCSB),
    Field(kFamBsim3, kCapFieldCSB), Kit(kFamModella, "QSB"),
};
// From here to kFam_CDSB the lists hold two families, kFamBsim3 and kFamBsim4, with the same field
// number for both. The names do not give a value for the older families, which have only the
// two-letter pairs such as CGD.
const ExprFamilyEntry kFam_CGGB[] = {Field(kFamBsim3, kCapFieldCGGB), Field(kFamBsim4, kCapFieldCGGB)};
const ExprFamilyEntry kFam_CGDB[] = {Field(kFamBsim3, kCapFieldCGDB), Field(kFamBsim4, kCapFieldCGDB)};
const ExprFamilyEntry kFam_CGSB[] = {Field(kFamBsim3, kCapFieldCGSB), Field(kFamBsim4, kCapFieldCGSB)};
// The bulk row of the same scheme: CBGB, CBDB and CBSB follow the gate names CGGB, CGDB and CGSB
// with only the first terminal changed.
const ExprFamilyEntry kFam_CBGB[] = {Field(kFamBsim3, kCapFieldCBGB), Field(kFamBsim4, kCapFieldCBGB)};
const ExprFamilyEntry kFam_CBDB[] = {Field(kFamBsim3, kCapFieldCBDB), Field(kFamBsim4, kCapFieldCBDB)};
const ExprFamilyEntry kFam_CBSB[] = {Field(kFamBsim3, kCapFieldCBSB), Field(kFamBsim4, kCapFieldCBSB)};
// The drain names, again for both families. The source names CSGB, CSDB and CSSB that follow exist
// for kFamBsim4 alone.
const ExprFamilyEntry kFam_CDGB[] = {Field(kFamBsim3, kCapFieldCDGB), Field(kFamBsim4, kCapFieldCDGB)};
const ExprFamilyEntry kFam_CDDB[] = {Field(kFamBsim3, kCapFieldCDDB), Field(kFamBsim4, kCapFieldCDDB)};
const ExprFamilyEntry kFam_CDSB[] = {Field(kFamBsim3, kCapFieldCDSB), Field(kFamBsim4, kCapFieldCDSB)};
// From here to kFam_CAPBS only kFamBsim4 has an entry. Nine names are concerned, so the same
// expression can work for a device of that family and find no value for one of kFamBsim3.
const ExprFamilyEntry kFam_CSGB[] = {Field(kFamBsim4, kCapFieldCSGB)};
const ExprFamilyEntry kFam_CSDB[] = {Field(kFamBsim4, kCapFieldCSDB)};
const ExprFamilyEntry kFam_CSSB[] = {Field(kFamBsim4, kCapFieldCSSB)};
// The four names ending in BB complete the gate, drain, source and bulk rows for kFamBsim4. CGBB
// must not be confused with CGGB above, which both families have.
const ExprFamilyEntry kFam_CGBB[] = {Field(kFamBsim4, kCapFieldCGBB)};
const ExprFamilyEntry kFam_CDBB[] = {Field(kFamBsim4, kCapFieldCDBB)};
const ExprFamilyEntry kFam_CSBB[] = {Field(kFamBsim4, kCapFieldCSBB)};
const ExprFamilyEntry kFam_CBBB[] = {Field(kFamBsim4, kCapFieldCBBB)};
// CAPBD and CAPBS have their own fields in the record, next to CBD and CBS. The lists of CBD and
// CBS do not contain kFamBsim4, so for that family these are the names that can be used.
const ExprFamilyEntry kFam_CAPBD[] = {Field(kFamBsim4, kCapFieldCAPBD)};
const ExprFamilyEntry kFam_CAPBS[] = {Field(kFamBsim4, kCapFieldCAPBS)};
// The four CQ names are available for both families again. Together with the nine shared names
// above, that makes thirteen of this group for kFamBsim3 and twenty-two for kFamBsim4.
const ExprFamilyEntry kFam_CQGB[] = {Field(kFamBsim3, kCapFieldCQGB), Field(kFamBsim4, kCapFieldCQGB)};
const ExprFamilyEntry kFam_CQDB[] = {Field(kFamBsim3, kCapFieldCQDB), Field(kFamBsim4, kCapFieldCQDB)};
const ExprFamilyEntry kFam_CQSB[] = {Field(kFamBsim3, kCapFieldCQSB), Field(kFamBsim4, kCapFieldCQSB)};
const ExprFamilyEntry kFam_CQBB[] = {Field(kFamBsim3, kCapFieldCQBB), Field(kFamBsim4, kCapFieldCQBB)};
// The kit output follows from the name: C becomes Q and the underscore is dropped, so CD_DS reads
// QDDS and CG_SB reads QGSB. The rule holds for the lists up to kFam_CB_DT. An output that is
// misspelt compiles, as the text is only compared when a value is looked up.
const ExprFamilyEntry kFam_CD_DS[] = {Kit(kFamMosModel11, "QDDS"), Kit(kFamMosModel20, "QDDS")};
const ExprFamilyEntry kFam_CD_GS[] = {Kit(kFamMosModel11, "QDGS"), Kit(kFamMosModel20, "QDGS")};
const ExprFamilyEntry kFam_CD_SB[] = {Kit(kFamMosModel11, "QDSB"), Kit(kFamMosModel20, "QDSB")};
// The letter after C is the charge and the part after the underscore the voltage pair in the name:
// CG_DS, CG_GS and CG_SB differ only in that pair. Both models use identical output names, yet
// each needs its own entry because the family is part of it.
const ExprFamilyEntry kFam_CG_DS[] = {Kit(kFamMosModel11, "QGDS"), Kit(kFamMosModel20, "QGDS")};
const ExprFamilyEntry kFam_CG_GS[] = {Kit(kFamMosModel11, "QGGS"), Kit(kFamMosModel20, "QGGS")};
const ExprFamilyEntry kFam_CG_SB[] = {Kit(kFamMosModel11, "QGSB"), Kit(kFamMosModel20, "QGSB")};
const ExprFamilyEntry kFam_CS_DS[] = {Kit(kFamMosModel11, "QSDS"), Kit(kFamMosModel20, "QSDS")};
const ExprFamilyEntry kFam_CS_GS[] = {Kit(kFamMosModel11, "QSGS"), Kit(kFamMosModel20, "QSGS")};
const ExprFamilyEntry kFam_CS_SB[] = {Kit(kFamMosModel11, "QSSB"), Kit(kFamMosModel20, "QSSB")};
const ExprFamilyEntry kFam_CB_DS[] = {Kit(kFamMosModel11, "QBDS"), Kit(kFamMosModel20, "QBDS")};
const ExprFamilyEntry kFam_CB_GS[] = {Kit(kFamMosModel11, "QBGS"), Kit(kFamMosModel20, "QBGS")};
const ExprFamilyEntry kFam_CB_SB[] = {Kit(kFamMosModel11, "QBSB"), Kit(kFamMosModel20, "QBSB")};
// The names ending in DT exist for kFamMosModel20 alone. They are a fourth ending beside DS, GS
// and SB, so kFamMosModel11 has twelve names of this scheme and kFamMosModel20 sixteen.
const ExprFamilyEntry kFam_CD_DT[] = {Kit(kFamMosModel20, "QDDT")};
const ExprFamilyEntry kFam_CG_DT[] = {Kit(kFamMosModel20, "QGDT")};
const ExprFamilyEntry kFam_CS_DT[] = {Kit(kFamMosModel20, "QSDT")};
const ExprFamilyEntry kFam_CB_DT[] = {Kit(kFamMosModel20, "QBDT")};
// For kFamMosModel31 and kFamMosModel40 the output keeps the C and only the underscore is dropped:
// CG_DDT reads CGDDT. Applying the Q rule of the lists above would ask for an output of another
// name.
const ExprFamilyEntry kFam_CG_DDT[] = {Kit(kFamMosModel31, "CGDDT"), Kit(kFamMosModel40, "CGDDT")};
const ExprFamilyEntry kFam_CG_SDT[] = {Kit(kFamMosModel31, "CGSDT"), Kit(kFamMosModel40, "CGSDT")};
const ExprFamilyEntry kFam_CD_SDT[] = {Kit(kFamMosModel31, "CDSDT"), Kit(kFamMosModel40, "CDSDT")};
const ExprFamilyEntry kFam_CB_SDT[] = {Kit(kFamMosModel31, "CBSDT"), Kit(kFamMosModel40, "CBSDT")};
const ExprFamilyEntry kFam_CB_DDT[] = {Kit(kFamMosModel31, "CBDDT"), Kit(kFamMosModel40, "CBDDT")};
// The same rule with two-letter terminals before the underscore: CDS_DS reads CDSDS. These rows
// are unrelated to the plain CDS row, which reads a record field of kFamIgbt.
const ExprFamilyEntry kFam_CDS_DS[] = {Kit(kFamMosModel31, "CDSDS"), Kit(kFamMosModel40, "CDSDS")};
const ExprFamilyEntry kFam_CDS_GS[] = {Kit(kFamMosModel31, "CDSGS"), Kit(kFamMosModel40, "CDSGS")};
const ExprFamilyEntry kFam_CDS_SB[] = {Kit(kFamMosModel31, "CDSSB"), Kit(kFamMosModel40, "CDSSB")};
const ExprFamilyEntry kFam_CGS_DS[] = {Kit(kFamMosModel31, "CGSDS"), Kit(kFamMosModel40, "CGSDS")};
const ExprFamilyEntry kFam_CGS_GS[] = {Kit(kFamMosModel31, "CGSGS"), Kit(kFamMosModel40, "CGSGS")};
const ExprFamilyEntry kFam_CGS_SB[] = {Kit(kFamMosModel31, "CGSSB"), Kit(kFamMosModel40, "CGSSB")};
// Removing the underscore gives a doubled letter: CGD_DS becomes CGDDS and CGD_GS becomes CGDGS.
// The D must not be dropped as a typing error.
const ExprFamilyEntry kFam_CGD_DS[] = {Kit(kFamMosModel31, "CGDDS"), Kit(kFamMosModel40, "CGDDS")};
const ExprFamilyEntry kFam_CGD_GS[] = {Kit(kFamMosModel31, "CGDGS"), Kit(kFamMosModel40, "CGDGS")};
const ExprFamilyEntry kFam_CGD_SB[] = {Kit(kFamMosModel31, "CGDSB"), Kit(kFamMosModel40, "CGDSB")};
// The bulk-source names, followed by the bulk-drain ones, use the endings DS, GS and SB as before.
// Plain CBS and CBD do not list these two families.
const ExprFamilyEntry kFam_CBS_DS[] = {Kit(kFamMosModel31, "CBSDS"), Kit(kFamMosModel40, "CBSDS")};
const ExprFamilyEntry kFam_CBS_GS[] = {Kit(kFamMosModel31, "CBSGS"), Kit(kFamMosModel40, "CBSGS")};
const ExprFamilyEntry kFam_CBS_SB[] = {Kit(kFamMosModel31, "CBSSB"), Kit(kFamMosModel40, "CBSSB")};
const ExprFamilyEntry kFam_CBD_DS[] = {Kit(kFamMosModel31, "CBDDS"), Kit(kFamMosModel40, "CBDDS")};
const ExprFamilyEntry kFam_CBD_GS[] = {Kit(kFamMosModel31, "CBDGS"), Kit(kFamMosModel40, "CBDGS")};
const ExprFamilyEntry kFam_CBD_SB[] = {Kit(kFamMosModel31, "CBDSB"), Kit(kFamMosModel40, "CBDSB")};
// Six kit families give the output under the same text, CTH, which is also the name of the row. It
// needs no conversion from C to Q, in contrast to most other outputs of kFamMosModel11,
// kFamMextram and kFamModella.
const ExprFamilyEntry kFam_CTH[] = {
    Kit(kFamMosModel11, "CTH"), Kit(kFamMosModel20, "CTH"), Kit(kFamMosModel31, "CTH"),
    Kit(kFamMosModel40, "CTH"), Kit(kFamMextram, "CTH"), Kit(kFamModella, "CTH"),
};
// For kFamPsp and kFamPspNqs the name is turned into the output by changing C to Q, putting the
// two terminals in brackets and dropping the last underscore: CBD_D_DB reads Q(BD_D)DB. The
// brackets and the inner underscore are part of the text to be found. Brackets could not be part
// of a name in an expression, where they begin an argument list, hence the plain spelling of the
// row.
const ExprFamilyEntry kFam_CBD_D_DB[] = {Kit(kFamPsp, "Q(BD_D)DB"), Kit(kFamPspNqs, "Q(BD_D)DB")};
const ExprFamilyEntry kFam_CBD_D_DS[] = {Kit(kFamPsp, "Q(BD_D)DS"), Kit(kFamPspNqs, "Q(BD_D)DS")};
const ExprFamilyEntry kFam_CBD_D_GS[] = {Kit(kFamPsp, "Q(BD_D)GS"), Kit(kFamPspNqs, "Q(BD_D)GS")};
const ExprFamilyEntry kFam_CBD_D_SB[] = {Kit(kFamPsp, "Q(BD_D)SB"), Kit(kFamPspNqs, "Q(BD_D)SB")};
// DI stands where D stood in the four lists above, and is a different output: Q(BD_DI)DB against
// Q(BD_D)DB. The names differ by one letter only, so a new entry should be compared with the whole
// text.
const ExprFamilyEntry kFam_CBD_DI_DB[] = {Kit(kFamPsp, "Q(BD_DI)DB"), Kit(kFamPspNqs, "Q(BD_DI)DB")};
const ExprFamilyEntry kFam_CBD_DI_DS[] = {Kit(kFamPsp, "Q(BD_DI)DS"), Kit(kFamPspNqs, "Q(BD_DI)DS")};
const ExprFamilyEntry kFam_CBD_DI_GS[] = {Kit(kFamPsp, "Q(BD_DI)GS"), Kit(kFamPspNqs, "Q(BD_DI)GS")};
const ExprFamilyEntry kFam_CBD_DI_SB[] = {Kit(kFamPsp, "Q(BD_DI)SB"), Kit(kFamPspNqs, "Q(BD_DI)SB")};
// Each terminal pair has four endings, DB, DS, GS and SB. A pair added to this scheme therefore
// needs four lists and four rows, each with an entry for both families.
const ExprFamilyEntry kFam_CBP_S_DB[] = {Kit(kFamPsp, "Q(BP_S)DB"), Kit(kFamPspNqs, "Q(BP_S)DB")};
const ExprFamilyEntry kFam_CBP_S_DS[] = {Kit(kFamPsp, "Q(BP_S)DS"), Kit(kFamPspNqs, "Q(BP_S)DS")};
const ExprFamilyEntry kFam_CBP_S_GS[] = {Kit(kFamPsp, "Q(BP_S)GS"), Kit(kFamPspNqs, "Q(BP_S)GS")};
const ExprFamilyEntry kFam_CBP_S_SB[] = {Kit(kFamPsp, "Q(BP_S)SB"), Kit(kFamPspNqs, "Q(BP_S)SB")};
const ExprFamilyEntry kFam_CBP_SI_DB[] = {Kit(kFamPsp, "Q(BP_SI)DB"), Kit(kFamPspNqs, "Q(BP_SI)DB")};
const ExprFamilyEntry kFam_CBP_SI_DS[] = {Kit(kFamPsp, "Q(BP_SI)DS"), Kit(kFamPspNqs, "Q(BP_SI)DS")};
const ExprFamilyEntry kFam_CBP_SI_GS[] = {Kit(kFamPsp, "Q(BP_SI)GS"), Kit(kFamPspNqs, "Q(BP_SI)GS")};
const ExprFamilyEntry kFam_CBP_SI_SB[] = {Kit(kFamPsp, "Q(BP_SI)SB"), Kit(kFamPspNqs, "Q(BP_SI)SB")};
// CBS_S_DB has two underscores while CBS_DS above has one. The first belongs to these two
// families, the second to kFamMosModel31 and kFamMosModel40, and the lists do not overlap.
const ExprFamilyEntry kFam_CBS_S_DB[] = {Kit(kFamPsp, "Q(BS_S)DB"), Kit(kFamPspNqs, "Q(BS_S)DB")};
const ExprFamilyEntry kFam_CBS_S_DS[] = {Kit(kFamPsp, "Q(BS_S)DS"), Kit(kFamPspNqs, "Q(BS_S)DS")};
const ExprFamilyEntry kFam_CBS_S_GS[] = {Kit(kFamPsp, "Q(BS_S)GS"), Kit(kFamPspNqs, "Q(BS_S)GS")};
const ExprFamilyEntry kFam_CBS_S_SB[] = {Kit(kFamPsp, "Q(BS_S)SB"), Kit(kFamPspNqs, "Q(BS_S)SB")};
const ExprFamilyEntry kFam_CBS_SI_DB[] = {Kit(kFamPsp, "Q(BS_SI)DB"), Kit(kFamPspNqs, "Q(BS_SI)DB")};
const ExprFamilyEntry kFam_CBS_SI_DS[] = {Kit(kFamPsp, "Q(BS_SI)DS"), Kit(kFamPspNqs, "Q(BS_SI)DS")};
const ExprFamilyEntry kFam_CBS_SI_GS[] = {Kit(kFamPsp, "Q(BS_SI)GS"), Kit(kFamPspNqs, "Q(BS_SI)GS")};
const ExprFamilyEntry kFam_CBS_SI_SB[] = {Kit(kFamPsp, "Q(BS_SI)SB"), Kit(kFamPspNqs, "Q(BS_SI)SB")};
// Here the pair begins with a single letter, so the bracket is short: CD_S_DB reads Q(D_S)DB. The
// similar CD_SB is another row, for kFamMosModel11 and kFamMosModel20.
const ExprFamilyEntry kFam_CD_S_DB[] = {Kit(kFamPsp, "Q(D_S)DB"), Kit(kFamPspNqs, "Q(D_S)DB")};
const ExprFamilyEntry kFam_CD_S_DS[] = {Kit(kFamPsp, "Q(D_S)DS"), Kit(kFamPspNqs, "Q(D_S)DS")};
const ExprFamilyEntry kFam_CD_S_GS[] = {Kit(kFamPsp, "Q(D_S)GS"), Kit(kFamPspNqs, "Q(D_S)GS")};
const ExprFamilyEntry kFam_CD_S_SB[] = {Kit(kFamPsp, "Q(D_S)SB"), Kit(kFamPspNqs, "Q(D_S)SB")};
const ExprFamilyEntry kFam_CDI_SI_DB[] = {Kit(kFamPsp, "Q(DI_SI)DB"), Kit(kFamPspNqs, "Q(DI_SI)DB")};
const ExprFamilyEntry kFam_CDI_SI_DS[] = {Kit(kFamPsp, "Q(DI_SI)DS"), Kit(kFamPspNqs, "Q(DI_SI)DS")};
const ExprFamilyEntry kFam_CDI_SI_GS[] = {Kit(kFamPsp, "Q(DI_SI)GS"), Kit(kFamPspNqs, "Q(DI_SI)GS")};
const ExprFamilyEntry kFam_CDI_SI_SB[] = {Kit(kFamPsp, "Q(DI_SI)SB"), Kit(kFamPspNqs, "Q(DI_SI)SB")};
// The gate group runs from GP_BP over GP_D, GP_DI and GP_S to GP_SI, twenty lists in all. Their
// charges in the table, QGPBP, QGPD and QGPS, are device variables of their own and do not use
// these texts.
const ExprFamilyEntry kFam_CGP_BP_DB[] = {Kit(kFamPsp, "Q(GP_BP)DB"), Kit(kFamPspNqs, "Q(GP_BP)DB")};
const ExprFamilyEntry kFam_CGP_BP_DS[] = {Kit(kFamPsp, "Q(GP_BP)DS"), Kit(kFamPspNqs, "Q(GP_BP)DS")};
const ExprFamilyEntry kFam_CGP_BP_GS[] = {Kit(kFamPsp, "Q(GP_BP)GS"), Kit(kFamPspNqs, "Q(GP_BP)GS")};
const ExprFamilyEntry kFam_CGP_BP_SB[] = {Kit(kFamPsp, "Q(GP_BP)SB"), Kit(kFamPspNqs, "Q(GP_BP)SB")};
const ExprFamilyEntry kFam_CGP_D_DB[] = {Kit(kFamPsp, "Q(GP_D)DB"), Kit(kFamPspNqs, "Q(GP_D)DB")};
const ExprFamilyEntry kFam_CGP_D_DS[] = {Kit(kFamPsp, "Q(GP_D)DS"), Kit(kFamPspNqs, "Q(GP_D)DS")};
const ExprFamilyEntry kFam_CGP_D_GS[] = {Kit(kFamPsp, "Q(GP_D)GS"), Kit(kFamPspNqs, "Q(GP_D)GS")};
const ExprFamilyEntry kFam_CGP_D_SB[] = {Kit(kFamPsp, "Q(GP_D)SB"), Kit(kFamPspNqs, "Q(GP_D)SB")};
const ExprFamilyEntry kFam_CGP_DI_DB[] = {Kit(kFamPsp, "Q(GP_DI)DB"), Kit(kFamPspNqs, "Q(GP_DI)DB")};
const ExprFamilyEntry kFam_CGP_DI_DS[] = {Kit(kFamPsp, "Q(GP_DI)DS"), Kit(kFamPspNqs, "Q(GP_DI)DS")};
const ExprFamilyEntry kFam_CGP_DI_GS[] = {Kit(kFamPsp, "Q(GP_DI)GS"), Kit(kFamPspNqs, "Q(GP_DI)GS")};
const ExprFamilyEntry kFam_CGP_DI_SB[] = {Kit(kFamPsp, "Q(GP_DI)SB"), Kit(kFamPspNqs, "Q(GP_DI)SB")};
const ExprFamilyEntry kFam_CGP_S_DB[] = {Kit(kFamPsp, "Q(GP_S)DB"), Kit(kFamPspNqs, "Q(GP_S)DB")};
const ExprFamilyEntry kFam_CGP_S_DS[] = {Kit(kFamPsp, "Q(GP_S)DS"), Kit(kFamPspNqs, "Q(GP_S)DS")};
const ExprFamilyEntry kFam_CGP_S_GS[] = {Kit(kFamPsp, "Q(GP_S)GS"), Kit(kFamPspNqs, "Q(GP_S)GS")};
const ExprFamilyEntry kFam_CGP_S_SB[] = {Kit(kFamPsp, "Q(GP_S)SB"), Kit(kFamPspNqs, "Q(GP_S)SB")};
const ExprFamilyEntry kFam_CGP_SI_DB[] = {Kit(kFamPsp, "Q(GP_SI)DB"), Kit(kFamPspNqs, "Q(GP_SI)DB")};
const ExprFamilyEntry kFam_CGP_SI_DS[] = {Kit(kFamPsp, "Q(GP_SI)DS"), Kit(kFamPspNqs, "Q(GP_SI)DS")};
const ExprFamilyEntry kFam_CGP_SI_GS[] = {Kit(kFamPsp, "Q(GP_SI)GS"), Kit(kFamPspNqs, "Q(GP_SI)GS")};
const ExprFamilyEntry kFam_CGP_SI_SB[] = {Kit(kFamPsp, "Q(GP_SI)SB"), Kit(kFamPspNqs, "Q(GP_SI)SB")};
// These four exist for kFamModella only and follow the simple rule again, C to Q without the
// underscore: CRL_E1B reads QRLE1B. No brackets are used as in the lists just above.
const ExprFamilyEntry kFam_CRL_E1B[] = {Kit(kFamModella, "QRLE1B")};
const ExprFamilyEntry kFam_CRL_C1B[] = {Kit(kFamModella, "QRLC1B")};
const ExprFamilyEntry kFam_CFL_E1B[] = {Kit(kFamModella, "QFLE1B")};
const ExprFamilyEntry kFam_CFL_C1B[] = {Kit(kFamModella, "QFLC1B")};
// The kFamMextram outputs from here to kFam_CB1B2_B2E1 follow the same rule, so CBC_B2C1 reads
// QBCB2C1. Plain CBC and CBE have entries for the bipolar record only, so a device of this family
// needs the longer names.
const ExprFamilyEntry kFam_CBC_B2C1[] = {Kit(kFamMextram, "QBCB2C1")};
const ExprFamilyEntry kFam_CBC_B2C2[] = {Kit(kFamMextram, "QBCB2C2")};
const ExprFamilyEntry kFam_CBC_B2E1[] = {Kit(kFamMextram, "QBCB2E1")};
const ExprFamilyEntry kFam_CBE_B2C1[] = {Kit(kFamMextram, "QBEB2C1")};
const ExprFamilyEntry kFam_CBE_B2C2[] = {Kit(kFamMextram, "QBEB2C2")};
const ExprFamilyEntry kFam_CBE_B2E1[] = {Kit(kFamMextram, "QBEB2E1")};
// With the underscore removed the digits run together, CB1B2_B1B2 giving QB1B2B1B2. The text has
// to be kept as it is, because only the row name shows where the two parts meet.
const ExprFamilyEntry kFam_CB1B2_B1B2[] = {Kit(kFamMextram, "QB1B2B1B2")};
const ExprFamilyEntry kFam_CB1B2_B2C1[] = {Kit(kFamMextram, "QB1B2B2C1")};
const ExprFamilyEntry kFam_CB1B2_B2C2[] = {Kit(kFamMextram, "QB1B2B2C2")};
const ExprFamilyEntry kFam_CB1B2_B2E1[] = {Kit(kFamMextram, "QB1B2B2E1")};
// An exception to the naming rule: the output is SQTEB1E1, without a leading Q and with the
// junction added. It cannot be derived from the row name, so it has to be taken from the kit.
const ExprFamilyEntry kFam_CSQTE[] = {Kit(kFamMextram, "SQTEB1E1")};
const ExprFamilyEntry kFam_CX[] = {Kit(kFamMextram, "QX")};
// Another exception: C is dropped and not replaced, which gives XQX. Its neighbour CX does follow
// the rule and reads QX, so the two texts differ only in their first letter.
const ExprFamilyEntry kFam_CXQX[] = {Kit(kFamMextram, "XQX")};
const ExprFamilyEntry kFam_CTS[] = {Kit(kFamMextram, "QTS")};
const ExprFamilyEntry kFam_CBCO[] = {Kit(kFamMextram, "QBCO")};
const ExprFamilyEntry kFam_CBEO[] = {Kit(kFamMextram, "QBEO")};
// This and the next two lists read record fields of kFamIgbt. Their rows stand under the other
// device variables and not in the capacitance section, but are built by the same helper and get
// their mask in the same way.
const ExprFamilyEntry kFam_CDS[] = {Field(kFamIgbt, kCapFieldCDS)};
const ExprFamilyEntry kFam_CCER[] = {Field(kFamIgbt, kCapFieldCCER)};
const ExprFamilyEntry kFam_CMULT[] = {Field(kFamIgbt, kCapFieldCMULT)};

} // namespace

// Indexed by the menuGroup of a row: RE has 0 and appears under Complex, PN has 10 for Polynomial
// and the window functions have 14, the last entry. The order is therefore tied to the numbers in
// the table, and a caption inserted in the middle would move all later groups. Neither -1 (no
// group) nor 15 (simulation options) is a valid index. An & makes the next character the menu's
// access key.
const char* const ExprMenuGroupCaptions[15] = {
    "&Complex",
    "&Fourier",
    "Ca&lculus",
    "&Bessel",
    "&Series",
    "&Miscellaneous",
    "B&oolean",
    "&Trigonometric",
    "&Hyperbolic",
    "&Logarithmic / Exponential",
    "&Polynomial",
    "Lambert",
    "Digital",
    "Statistical",
    "Fourier Window",
};

// A row's position decides which meaning of a repeated name is met first: SD finds the simulation
// option before the running integral, RMS the function with code 45 before the performance
// function with 542. New rows must not be put ahead of a namesake or of a row with the same code
// by accident. The array is not const, since the capacitance masks are filled in later. If
// kExprSymbolCount exceeds the number of rows, the remaining ones are value-initialised without a
// message; if it is smaller, compilation fails.
ExprSymbol ExprSymbolTable[kExprSymbolCount] = {
    // Voltages (46)
    NodeOrDevice("V", 15, Use(0, 0x1), 0xc000, "Voltage"),
    Voltage("VA", 0x2000),
    Voltage("VB", 0x2030),
    Voltage("VBC", 0x2400010),
    Voltage("VBE", 0x10),
    Voltage("VBS", 0x30),
    Voltage("VBG", 0x20),
    Voltage("VBD", 0x20),
    Voltage("VC", 0x2000010),
    Voltage("VCB", 0x10),
    Voltage("VCE", 0x2000010),
    Voltage("VCS", 0x10),
    Voltage("VE", 0x2000010),
    Voltage("VEB", 0x2000010),
    Voltage("VEC", 0x2000010),
    Voltage("VES", 0x2000010),
    Voltage("VS", 0xf0),
    Voltage("VSB", 0x30),
    Voltage("VSC", 0x10),
    Voltage("VSE", 0x10),
    Voltage("VSG", 0xe0),
    Voltage("VSD", 0xe0),
    Voltage("VG", 0x20800e0),
    Voltage("VGD", 0xe0),
    Voltage("VGS", 0x20000e0),
    Voltage("VGB", 0x20),
    Voltage("VD", 0xe0),
    Voltage("VDG", 0x20000e0),
    Voltage("VDS", 0x20000e0),
    Voltage("VDB", 0x20),
    Voltage("VEE", 0x200, "Voltage at pin VEE"),
    Voltage("VCC", 0x200, "Voltage at pin VCC"),
    Voltage("VP", 0x200, "Voltage at pin VP"),
    Voltage("VM", 0x200, "Voltage at pin VM"),
    Voltage("VPM", 0x200, "Voltage across the inputs"),
    Voltage("VOUT", 0x100200, "Voltage at pin VOUT"),
    Voltage("VAP", 0x2000),
    Voltage("VAM", 0x2000),
    Voltage("VBP", 0x2000),
    Voltage("VBM", 0x2000),
    Voltage("VB1", 0x10),
    Voltage("VB2", 0x10),
    Voltage("VE1", 0x10),
    Voltage("VC1", 0x10),
    Voltage("VC2", 0x10),
    Voltage("VTH", 0x30),
    // Currents (8)
    NodeOrDevice("I", 16, Use(0, 0x2), 0x8045d0f, "Current"),
    Current("IA", 0x402000),
    Current("IB", 0x402030),
    Current("IC", 0x2400010),
    Current("IE", 0x2000010),
    Current("IS", 0xf0),
    Current("IG", 0x20800e0),
    Current("ID", 0xe0),
    // Charges (45)
    NodeOrDevice("Q", 19, Use(0, 0x4), 0xa, "Charge"),
    Charge("QGATE", 0x20),
    Charge("QDRN", 0x20),
    Charge("QBULK", 0x20),
    Charge("QDEF", 0x20),
    Charge("QINV", 0x20),
    Charge("QSRC", 0x20),
    Charge("QBE", 0x10),
    Charge("QEB", 0x2000010),
    Charge("QBC", 0x10),
    Charge("QCB", 0x10),
    Charge("QCS", 0x10),
    Charge("QSC", 0x10),
    Charge("QGS", 0x20000e0),
    Charge("QSG", 0xe0),
    Charge("QGD", 0xe0),
    Charge("QDG", 0x20000e0),
    Charge("QGB", 0x20),
    Charge("QBG", 0x20),
    Charge("QBD", 0x20),
    Charge("QDB", 0x20),
    Charge("QBS", 0x20),
    Charge("QSB", 0x30),
    Charge("QD", 0x20),
    Charge("QG", 0x20),
    Charge("QS", 0x20),
    Charge("QB", 0x20),
    Charge("QRL", 0x10),
    Charge("QFL", 0x10),
    Charge("QB1B2", 0x10),
    Charge("QSQTE", 0x10),
    Charge("QX", 0x10),
    Charge("QXQX", 0x10),
    Charge("QTS", 0x10),
    Charge("QBCO", 0x10),
    Charge("QBEO", 0x10),
    Charge("QDS", 0x2000020),
    Charge("QBPS", 0x20),
    Charge("QBDD", 0x20),
    Charge("QBSS", 0x20),
    Charge("QGPBP", 0x20),
    Charge("QGPD", 0x20),
    Charge("QGPS", 0x20),
    Charge("QCER", 0x2000000),
    Charge("QMULT", 0x2000000),
    // Capacitances (148)
    NodeOrDevice("C", 20, Use(0, 0x8), 0xa, "Capacitance"),
    Capacitance("CBE", kFam_CBE),
    Capacitance("CEB", kFam_CEB),
    Capacitance("CBC", kFam_CBC),
    Capacitance("CCB", kFam_CCB),
    Capacitance("CCS", kFam_CCS),
    Capacitance("CSC", kFam_CSC),
    Capacitance("CGS", kFam_CGS),
    Capacitance("CSG", kFam_CSG),
    Capacitance("CGD", kFam_CGD),
    Capacitance("CDG", kFam_CDG),
    Capacitance("CGB", kFam_CGB),
    Capacitance("CBG", kFam_CBG),
    Capacitance("CBD", kFam_CBD),
    Capacitance("CDB", kFam_CDB),
    Capacitance("CBS", kFam_CBS),
    Capacitance("CSB", kFam_CSB),
    Capacitance("CGGB", kFam_CGGB),
    Capacitance("CGDB", kFam_CGDB),
    Capacitance("CGSB", kFam_CGSB),
    Capacitance("CBGB", kFam_CBGB),
    Capacitance("CBDB", kFam_CBDB),
    Capacitance("CBSB", kFam_CBSB),
    Capacitance("CDGB", kFam_CDGB),
    Capacitance("CDDB", kFam_CDDB),
    Capacitance("CDSB", kFam_CDSB),
    Capacitance("CSGB", kFam_CSGB),
    Capacitance("CSDB", kFam_CSDB),
    Capacitance("CSSB", kFam_CSSB),
    Capacitance("CGBB", kFam_CGBB),
    Capacitance("CDBB", kFam_CDBB),
    Capacitance("CSBB", kFam_CSBB),
    Capacitance("CBBB", kFam_CBBB),
    Capacitance("CAPBD", kFam_CAPBD),
    Capacitance("CAPBS", kFam_CAPBS),
    Capacitance("CQGB", kFam_CQGB),
    Capacitance("CQDB", kFam_CQDB),
    Capacitance("CQSB", kFam_CQSB),
    Capacitance("CQBB", kFam_CQBB),
    Capacitance("CD_DS", kFam_CD_DS),
    Capacitance("CD_GS", kFam_CD_GS),
    Capacitance("CD_SB", kFam_CD_SB),
    Capacitance("CG_DS", kFam_CG_DS),
    Capacitance("CG_GS", kFam_CG_GS),
    Capacitance("CG_SB", kFam_CG_SB),
    Capacitance("CS_DS", kFam_CS_DS),
    Capacitance("CS_GS", kFam_CS_GS),
    Capacitance("CS_SB", kFam_CS_SB),
    Capacitance("CB_DS", kFam_CB_DS),
    Capacitance("CB_GS", kFam_CB_GS),
    Capacitance("CB_SB", kFam_CB_SB),
    Capacitance("CD_DT", kFam_CD_DT),
    Capacitance("CG_DT", kFam_CG_DT),
    Capacitance("CS_DT", kFam_CS_DT),
    Capacitance("CB_DT", kFam_CB_DT),
    Capacitance("CG_DDT", kFam_CG_DDT),
    Capacitance("CG_SDT", kFam_CG_SDT),
    Capacitance("CD_SDT", kFam_CD_SDT),
    Capacitance("CB_SDT", kFam_CB_SDT),
    Capacitance("CB_DDT", kFam_CB_DDT),
    Capacitance("CDS_DS", kFam_CDS_DS),
    Capacitance("CDS_GS", kFam_CDS_GS),
    Capacitance("CDS_SB", kFam_CDS_SB),
    Capacitance("CGS_DS", kFam_CGS_DS),
    Capacitance("CGS_GS", kFam_CGS_GS),
    Capacitance("CGS_SB", kFam_CGS_SB),
    Capacitance("CGD_DS", kFam_CGD_DS),
    Capacitance("CGD_GS", kFam_CGD_GS),
    Capacitance("CGD_SB", kFam_CGD_SB),
    Capacitance("CBS_DS", kFam_CBS_DS),
    Capacitance("CBS_GS", kFam_CBS_GS),
    Capacitance("CBS_SB", kFam_CBS_SB),
    Capacitance("CBD_DS", kFam_CBD_DS),
    Capacitance("CBD_GS", kFam_CBD_GS),
    Capacitance("CBD_SB", kFam_CBD_SB),
    Capacitance("CTH", kFam_CTH),
    Capacitance("CBD_D_DB", kFam_CBD_D_DB),
    Capacitance("CBD_D_DS", kFam_CBD_D_DS),
    Capacitance("CBD_D_GS", kFam_CBD_D_GS),
    Capacitance("CBD_D_SB", kFam_CBD_D_SB),
    Capacitance("CBD_DI_DB", kFam_CBD_DI_DB),
    Capacitance("CBD_DI_DS", kFam_CBD_DI_DS),
    Capacitance("CBD_DI_GS", kFam_CBD_DI_GS),
    Capacitance("CBD_DI_SB", kFam_CBD_DI_SB),
    Capacitance("CBP_S_DB", kFam_CBP_S_DB),
    Capacitance("CBP_S_DS", kFam_CBP_S_DS),
    Capacitance("CBP_S_GS", kFam_CBP_S_GS),
    Capacitance("CBP_S_SB", kFam_CBP_S_SB),
    Capacitance("CBP_SI_DB", kFam_CBP_SI_DB),
    Capacitance("CBP_SI_DS", kFam_CBP_SI_DS),
    Capacitance("CBP_SI_GS", kFam_CBP_SI_GS),
    Capacitance("CBP_SI_SB", kFam_CBP_SI_SB),
    Capacitance("CBS_S_DB", kFam_CBS_S_DB),
    Capacitance("CBS_S_DS", kFam_CBS_S_DS),
    Capacitance("CBS_S_GS", kFam_CBS_S_GS),
    Capacitance("CBS_S_SB", kFam_CBS_S_SB),
    Capacitance("CBS_SI_DB", kFam_CBS_SI_DB),
    Capacitance("CBS_SI_DS", kFam_CBS_SI_DS),
    Capacitance("CBS_SI_GS", kFam_CBS_SI_GS),
    Capacitance("CBS_SI_SB", kFam_CBS_SI_SB),
    Capacitance("CD_S_DB", kFam_CD_S_DB),
    Capacitance("CD_S_DS", kFam_CD_S_DS),
    Capacitance("CD_S_GS", kFam_CD_S_GS),
    Capacitance("CD_S_SB", kFam_CD_S_SB),
    Capacitance("CDI_SI_DB", kFam_CDI_SI_DB),
    Capacitance("CDI_SI_DS", kFam_CDI_SI_DS),
    Capacitance("CDI_SI_GS", kFam_CDI_SI_GS),
    Capacitance("CDI_SI_SB", kFam_CDI_SI_SB),
    Capacitance("CGP_BP_DB", kFam_CGP_BP_DB),
    Capacitance("CGP_BP_DS", kFam_CGP_BP_DS),
    Capacitance("CGP_BP_GS", kFam_CGP_BP_GS),
    Capacitance("CGP_BP_SB", kFam_CGP_BP_SB),
    Capacitance("CGP_D_DB", kFam_CGP_D_DB),
    Capacitance("CGP_D_DS", kFam_CGP_D_DS),
    Capacitance("CGP_D_GS", kFam_CGP_D_GS),
    Capacitance("CGP_D_SB", kFam_CGP_D_SB),
    Capacitance("CGP_DI_DB", kFam_CGP_DI_DB),
    Capacitance("CGP_DI_DS", kFam_CGP_DI_DS),
    Capacitance("CGP_DI_GS", kFam_CGP_DI_GS),
    Capacitance("CGP_DI_SB", kFam_CGP_DI_SB),
    Capacitance("CGP_S_DB", kFam_CGP_S_DB),
    Capacitance("CGP_S_DS", kFam_CGP_S_DS),
    Capacitance("CGP_S_GS", kFam_CGP_S_GS),
    Capacitance("CGP_S_SB", kFam_CGP_S_SB),
    Capacitance("CGP_SI_DB", kFam_CGP_SI_DB),
    Capacitance("CGP_SI_DS", kFam_CGP_SI_DS),
    Capacitance("CGP_SI_GS", kFam_CGP_SI_GS),
    Capacitance("CGP_SI_SB", kFam_CGP_SI_SB),
    Capacitance("CRL_E1B", kFam_CRL_E1B),
    Capacitance("CRL_C1B", kFam_CRL_C1B),
    Capacitance("CFL_E1B", kFam_CFL_E1B),
    Capacitance("CFL_C1B", kFam_CFL_C1B),
    Capacitance("CBC_B2C1", kFam_CBC_B2C1),
    Capacitance("CBC_B2C2", kFam_CBC_B2C2),
    Capacitance("CBC_B2E1", kFam_CBC_B2E1),
    Capacitance("CBE_B2C1", kFam_CBE_B2C1),
    Capacitance("CBE_B2C2", kFam_CBE_B2C2),
    Capacitance("CBE_B2E1", kFam_CBE_B2E1),
    Capacitance("CB1B2_B1B2", kFam_CB1B2_B1B2),
    Capacitance("CB1B2_B2C1", kFam_CB1B2_B2C1),
    Capacitance("CB1B2_B2C2", kFam_CB1B2_B2C2),
    Capacitance("CB1B2_B2E1", kFam_CB1B2_B2E1),
    Capacitance("CSQTE", kFam_CSQTE),
    Capacitance("CX", kFam_CX),
    Capacitance("CXQX", kFam_CXQX),
    Capacitance("CTS", kFam_CTS),
    Capacitance("CBCO", kFam_CBCO),
    Capacitance("CBEO", kFam_CBEO),
    // Other device variables (61)
    Row("G", 1, 1, 14, -1, 30, 0x22, kDeviceVariable, kAnalog, Use(0x400, 0), 0x8000, "Conductance"),
    Capacitance("CDS", kFam_CDS),
    Capacitance("CCER", kFam_CCER),
    Capacitance("CMULT", kFam_CMULT),
    Current("IQGS", 0x2000000),
    Current("IQDS", 0x2000000),
    Current("IQDG", 0x2000000),
    Current("IQEB", 0x2000000),
    Current("IQCER", 0x2000000),
    Current("IQMULT", 0x2000000),
    Current("IBSS", 0x2000000),
    Current("ICSS", 0x2000000),
    Current("IMULT", 0x2000000),
    Current("IMOS", 0x2000000),
    Current("IT", 0x2000000),
    Voltage("VCG", 0x2000000),
    Voltage("VGC", 0x2000000),
    Voltage("VEG", 0x2000000),
    Voltage("VGE", 0x2000000),
    Voltage("VAE", 0x2000000),
    Terminal("Z", 26, Use(0, 0x3), 0x8000, "Impedance"),
    NodeOrDevice("X", 21, Use(0, 0x10), 0x4, "Flux (in Webers)"),
    NodeOrDevice("L", 22, Use(0, 0x20), 0x4, "Inductance"),
    NodeOrDevice("R", 23, Use(0, 0x40), 0x1000001, "Resistance"),
    NodeOrDevice("B", 17, Use(0, 0x200), 0x4000004,
                 "B(L1) B field (in Gauss) of the core material of inductor L1"),
    NodeOrDevice("H", 18, Use(0, 0x400), 0x4000004,
                 "H(L1) H field (in Oersteds) of the core material of inductor L1"),
    NodeOrDevice("BSI", 190, Use(0x10, 0), 0x4000004,
                 "BSI(L1) B field (in Tesla) of the core material of inductor L1"),
    NodeOrDevice("HSI", 191, Use(0x20, 0), 0x4000004,
                 "HSI(L1) H field (in Amps/Meter) of the core material of inductor L1"),
    Terminal("M", 560, Use(0, 0x400), 0x4000004, "M(L1)"),
    Terminal("MANL", 561, Use(0, 0x400), 0x4000004, "MANL(L1)"),
    Terminal("MAN", 562, Use(0, 0x400), 0x4000004, "MAN(L1)"),
    Terminal("ML", 563, Use(0, 0x400), 0x4000004, "ML(L1)"),
    Terminal("HL", 564, Use(0, 0x400), 0x4000004, "HL(L1)"),
    Terminal("DMDH", 565, Use(0, 0), 0x4000004, "DMDH(L1)"),
    Terminal("HI", 566, Use(0, 0x400), 0x4000004, "HI(L1)"),
    Terminal("HIL", 567, Use(0, 0x400), 0x4000004, "HIL(L1)"),
    Variable("EGT", 25, kEnergyKinds, kRunComplex, Use(0, 0x10000),
             "Total energy generated by sources in the circuit", kRunGeneratedTotal),
    Variable("EDT", 25, kEnergyKinds, kRunComplex, Use(0, 0x10000), "Total energy dissipated in the circuit",
             kRunDissipatedTotal),
    Variable("EST", 25, kEnergyKinds, kRunComplex, Use(0, 0x10000), "Total energy stored in the circuit",
             kRunStoredTotal),
    Row("ES", 1, 1, 14, -1, 25, kEnergyKinds, kDeviceVariable, kAnalog, Use(0, 0x10000), 0x20020ff,
        "Energy stored"),
    Row("ED", 1, 1, 14, -1, 25, kEnergyKinds, kDeviceVariable, kAnalog, Use(0, 0x10000), 0x20000ff,
        "Energy dissipated"),
    Row("EG", 1, 1, 14, -1, 25, kEnergyKinds, kDeviceVariable, kAnalog, Use(0, 0x10000), 0x8025d00,
        "Energy generated"),
    Variable("PGT", 24, 0x3f, kRunComplex, Use(0, 0x20000),
             "Total power generated in the circuit", kRunGeneratedTotal),
    Variable("PDT", 24, 0x3f, kRunComplex, Use(0, 0x20000),
             "Total power dissipated in the circuit", kRunDissipatedTotal),
    Variable("PST", 24, 0x3b, kRunComplex, Use(0, 0x20000),
             "Total power stored in the circuit", kRunStoredTotal),
    Row("PS", 1, 1, 14, -1, 24, 0x3b, kDeviceVariable, kAnalog, Use(0, 0x20000), 0x20000ff,
        "Power capacitively or inductively stored"),
    Row("PD", 1, 1, 14, -1, 24, 0x3f, kDeviceVariable, kAnalog, Use(0, 0x20000), 0x20000ff,
        "Power dissipated"),
    Row("PG", 1, 1, 14, -1, 24, 0x3f, kDeviceVariable, kAnalog, Use(0, 0x20000), 0x8025d00,
        "Power generated"),
    Voltage("VR", 0x80000, "Voltage Red"),
    Voltage("VY", 0x80000, "Voltage Yellow"),
    Terminal("IR", 16, Use(0, 0x1), 0x80000, "Current Red"),
    Terminal("IY", 16, Use(0, 0x1), 0x80000, "Current Yellow"),
    Voltage("VIN", 0x100000, "VIN"),
    Terminal("IIN", 16, Use(0, 0x1), 0x100000, "IIN"),
    Terminal("IOUT", 16, Use(0, 0x1), 0x100000, "IOUT"),
    Voltage("RPS", 0x200000, "RPS"),
    Voltage("VAB", 0x800000, "Voltage between Pin A and Pin B"),
    Voltage("VCD", 0x800000, "Voltage between Pin C and Pin D"),
    Terminal("IAB", 16, Use(0, 0x1), 0x800000, "IAB"),
    Terminal("ICD", 16, Use(0, 0x1), 0x800000, "ICD"),
    Voltage("VAC", 0x400000, "VAC"),
    // Memory variables and computed operands (66)
    Variable("CASE", 0, kDeviceKinds, kRunDouble, 0, "Number of the current run case", kRunCaseNumber),
    Variable("ANALYSIS", 0, kSimKinds, kProgramDouble, 0,
             "Current analysis kind, for comparison with _TRANSIENT, _AC, _DC ...", kProgramAnalysisKind),
    Variable("DCINPUT1", 0, 0x404, kRunDouble, 0, "Value of Variable 1 in DC analysis", kRunDcInput1),
    Variable("TSTART", 0, kSimKinds, kRunDouble, Use(0, 0x800),
             "Starting transient analysis time", kRunTStart),
    Variable("TMAX", 0, kSimKinds, kRunDouble, Use(0, 0x800), "Ending transient analysis time", kRunTMax),
    Variable("FMIN", 0, kSimKinds, kLimitsDouble, Use(0, 0x2000),
             "Starting AC analysis frequency", kLimitsFMin),
    Variable("FMAX", 0, kSimKinds, kLimitsDouble, Use(0, 0x2000),
             "Ending AC analysis frequency", kLimitsFMax),
    Variable("DCMIN", 0, 0x104, kProgramDouble, Use(0, 0x2000), "Starting value of Variable 1 in DC analysis",
             kProgramDcMin),
    Variable("DCMAX", 0, 0x104, kProgramDouble, Use(0, 0x2000), "Ending value of Variable 1 in DC analysis",
             kProgramDcMax),
    Row("GMIN", 0, 0, 15, 15, 0, kSimKinds, kRunDouble, kAnalog, Use(0x2, 0), 0,
        "Minimum conductance specified in Global settings.", kRunGmin),
    Option("ABSTOL", kRunAbstol),
    Option("CHGTOL", kRunChgtol),
    Option("DEFAD", kRunDefad),
    Option("DEFAS", kRunDefas),
    Option("DEFL", kRunDefl),
    Option("DEFW", kRunDefw),
    Option("DIGDRVF", kRunDigdrvf),
    Option("DIGDRVZ", kRunDigdrvz),
    Option("DIGERRDEFAULT", kRunDigerrdefault, kRunInteger),
    Option("DIGERRLIMIT", kRunDigerrlimit, kRunInteger),
    Option("DIGFREQ", kRunDigfreq),
    Option("DIGINITSTATE", kRunDiginitstate, kRunInteger),
    Option("DIGIOLVL", kRunDigiolvl, kRunInteger),
    Option("DIGMNTYMX", kRunDigmntymx, kRunInteger),
    Option("DIGMNTYSCALE", kRunDigmntyscale),
    Option("DIGOVRDRV", kRunDigovrdrv),
    Option("DIGTYMXSCALE", kRunDigtymxscale),
    Option("ITL1", kRunItl1, kRunInteger),
    Option("ITL2", kRunItl2, kRunInteger),
    Option("ITL4", kRunItl4, kRunInteger),
    Option("PIVREL", kRunPivrel),
    Option("PIVTOL", kRunPivtol),
    Option("RELTOL", kRunReltol),
    Option("SD", kRunSd),
    Option("TNOM", kRunTnom),
    Row("ITER", 0, 0, 15, -1, 0, kSimKinds, kRunInteger, kAnalog, 0, 0, "ITER", kRunIterationCount),
    Option("TRTOL", kRunTrtol),
    Option("VNTOL", kRunVntol),
    Option("PERFORM_M", kRunPerformM, kRunInteger),
    Option("RMIN", kRunRmin),
    Option("R_NODE_GND", kRunRNodeGnd),
    Variable("DT", 0, kEnergyKinds, kRunDouble, 0, "Time step in seconds", kRunTimeStep),
    Variable("VT", 0, 0xbf, kRunDouble, Use(0x20000, 0x1), "Thermal voltage kT/q at the analysis temperature",
             kRunThermalVoltage),
    Variable("TEMP", 0, 0xbf, kRunDouble, Use(0, 0x40000),
             "Analysis temperature and default device temperature in degrees Celsius", kRunTemperature),
    Variable("TEMPER", 0, 0xbf, kRunDouble, Use(0, 0x40000),
             "Analysis temperature and default device temperature in degrees Celsius", kRunTemperature),
    Variable("T", 0, kDeviceKinds, kRunDouble, Use(0, 0x800), "Time in seconds", kRunTime),
    Variable("TIME", 0, kDeviceKinds, kRunDouble, Use(0, 0x800), "Time in seconds", kRunTime),
    Variable("S", 29, kDeviceKinds, kComputed, Use(0, 0x1000), "S Complex frequency, 2*PI*F*J"),
    Variable("F", 0, kDeviceKinds, kRunDouble, Use(0, 0x2000), "Frequency in Hz", kRunFrequency),
    Variable("FREQUENCY", 0, kDeviceKinds, kRunDouble, Use(0, 0x2000), "Frequency in Hz", kRunFrequency),
    Variable("HERTZ", 0, kDeviceKinds, kRunDouble, Use(0, 0x2000), "Frequency in Hz", kRunFrequency),
    Variable("LOOPGAIN", 0, kStabilityKinds, kRunComplex, 0, "", kRunLoopGain),
    Variable("LOOPGAIN_V_OL", 0, kStabilityKinds, kRunComplex, 0, "", kRunLoopGainVOl),
    Variable("LOOPGAIN_I_VINJ", 0, kStabilityKinds, kRunComplex, 0, "", kRunLoopGainIVinj),
    Variable("MIDDLEBROOK", 0, kStabilityKinds, kRunComplex, 0, "", kRunMiddlebrook),
    Variable("PM_RE", 640, kStabilityKinds, kComputed, Use(0x100000, 0), ""),
    Variable("PM_IM", 641, kStabilityKinds, kComputed, Use(0x100000, 0), ""),
    Variable("GM_RE", 642, kStabilityKinds, kComputed, Use(0x100000, 0), ""),
    Variable("STABILITY_GM", 643, kStabilityKinds, kComputed, Use(0x100000, 0), ""),
    Variable("STABILITY_PH", 644, kStabilityKinds, kComputed, Use(0x100000, 0), ""),
    Variable("STABILITY_FG", 645, kStabilityKinds, kComputed, Use(0x100000, 0), ""),
    Variable("STABILITY_FP", 646, kStabilityKinds, kComputed, Use(0x100000, 0), ""),
    Variable("CURSORLX", 0, kSimKinds, kCursorDouble, Use(0x10000, 0), "Left cursor X value", kCursorLeftX),
    Variable("CURSORRX", 0, kSimKinds, kCursorDouble, Use(0x10000, 0), "Right cursor X value", kCursorRightX),
    Variable("CURSORLY", 0, kSimKinds, kCursorDouble, Use(0x10000, 0), "Left cursor Y value", kCursorLeftY),
    Variable("CURSORRY", 0, kSimKinds, kCursorDouble, Use(0x10000, 0), "Right cursor Y value", kCursorRightY),
    // Functions (175)
    Function("RE", 1, 1, 35, 0, kSimKinds, Use(0x1, 0), "RE(z) Real part of z"),
    Function("REAL", 1, 1, 35, -1, kSimKinds, Use(0x1, 0), "REAL(z) Real part of z"),
    Function("IM", 1, 1, 36, 0, kSimKinds, Use(0x1, 0), "IM(z) Imaginary part of z"),
    Function("IMG", 1, 1, 36, -1, kSimKinds, Use(0x1, 0), "IMG(z) Imaginary part of z"),
    Function("IMAG", 1, 1, 36, -1, kSimKinds, Use(0x1, 0), "IMAG(z) Imaginary part of z"),
    Function("MAG", 1, 1, 37, 0, kSimKinds, Use(0x1, 0), "MAG(z) Magnitude of z"),
    Function("M", 1, 1, 37, -1, kSimKinds, Use(0x1, 0), "M(z) Magnitude of z"),
    Function("HYPOT", 2, 2, 28, 0, kSimKinds, Use(0x1, 0), ""),
    Function("PH", 1, 1, 38, -1, kPerfKinds, Use(0, 0x200080), "PH(z) Phase of z in degrees"),
    Function("PHASE", 1, 1, 38, -1, kPerfKinds, Use(0, 0x200080), "PHASE(z) Phase of z in degrees"),
    Function("P", 1, 1, 38, 0, kPerfKinds, Use(0, 0x200080), "P(z) Phase of z in degrees"),
    Function("GD", 1, 1, 39, 0, kPerfKinds, Use(0, 0x200000), "GD(z) Group delay of z in seconds"),
    Variable("INOISE", 40, 0x422, kComputed, Use(0, 0x8000),
             "Noise voltage referred to the input node (ONOISE/gain)"),
    Variable("ONOISE", 41, 0x422, kComputed, Use(0, 0x8000), "Noise voltage at the output node"),
    Function("FFT", 1, 1, 48, 1, kFourierKinds, Use(0, 0x80000),
             "FFT(u) Forward Fourier transform of waveform u"),
    Function("FFTS", 1, 2, 49, 1, kFourierKinds, Use(0, 0x80000),
             "FFTS(u[,n]) Scaled forward Fourier transform of waveform u"),
    Function("FS", 1, 3, 50, 1, kFourierKinds, Use(0, 0x80000), "FS(u[,n1,n2]) Fourier series of waveform u"),
    Function("HARM", 1, 2, 47, 1, kFourierKinds, Use(0, 0x80000),
             "HARM(u[,bandwidth]) Harmonics of waveform u"),
    Function("HARMN", 1, 2, 77, 1, kFourierKinds, Use(0, 0x80000),
             "HARMN(u[,bandwidth]) Harmonics of waveform u, normalized to the fundamental"),
    Function("IFT", 1, 1, 51, 1, kFourierKinds, Use(0, 0x80000),
             "IFT(u) Inverse Fourier transform of spectrum u"),
    Function("IFTS", 1, 1, 52, 1, kFourierKinds, Use(0, 0x80000),
             "IFTS(u) Scaled inverse Fourier transform of spectrum u"),
    Function("CONJ", 1, 1, 53, 1, kFourierKinds, Use(0, 0x80000), "CONJ(u) Complex conjugate of spectrum u"),
    Function("RES", 1, 3, 54, 1, kFourierKinds, Use(0, 0x80000),
             "RES(u[,n1,n2]) Residue of waveform u without its harmonics n1 to n2"),
    Function("CMUL", 2, 2, 55, -1, kFourierKinds, Use(0, 0x80000),
             "CMUL(u,v) Complex product of spectra u and v"),
    Function("HA", 1, 3, 74, 1, kFourierKinds, Use(0, 0x80000),
             "HA(u[,n1,n2]) Harmonics n1 to n2 of waveform u"),
    Function("HE", 1, 3, 75, 1, kFourierKinds, Use(0, 0x80000), "HE(u[,n1,n2]) Even harmonics of waveform u"),
    Function("HO", 1, 3, 76, 1, kFourierKinds, Use(0, 0x80000), "HO(u[,n1,n2]) Odd harmonics of waveform u"),
    Function("DEL", 1, 1, 44, 2, 0x43f, Use(0x1, 0x280000), "DEL(u) Change of u since the previous point"),
    Function("SUM", 2, 3, 43, 2, 0x3f, Use(0x1000, 0x280000),
             "SUM(u,x[,start]) Running integral of u with respect to x"),
    Function("AVG", 1, 2, 46, 2, 0x43f, Use(0x1, 0x280000), "AVG(u[,start]) Running average of u"),
    Function("DD", 1, 1, 578, 2, 0x43f, Use(0, 0x200000),
             "DD(u) Derivative of u with respect to the analysis variable"),
    Function("SD", 1, 2, 579, 2, 0x43f, Use(0, 0x200000),
             "SD(u) Running integral of u with respect to the analysis variable"),
    Function("DER", 2, 2, 178, 2, 0x13f, Use(0, 0),
             "DER(u,x) Calculates the derivative of u with respect to x."),
    Function("RMS", 1, 2, 45, 2, 0x43f, Use(0, 0x280000),
             "RMS(u[,start]) Running root-mean-square value of u"),
    Function("SDT", 1, 2, 168, 2, 0x419, Use(0, 0x200000),
             "SDT(y) Running integral of y with respect to T (Time)"),
    Function("DDT", 1, 1, 167, 2, 0x419, Use(0, 0x200000),
             "DDT(y) Numerical derivative of y with respect to T (Time)."),
    Function("THD", 1, 2, 69, 1, kFourierKinds, Use(0, 0x84000),
             "THD(u[,f]) Total harmonic distortion of spectrum u in percent"),
    Function("THDN", 1, 1, 78, 1, 0x418, Use(0, 0x84000),
             "THDN(u) Total harmonic distortion and noise of waveform u in percent"),
    Function("IHD", 1, 2, 70, 1, kFourierKinds, Use(0, 0x84000),
             "IHD(u[,f]) Individual harmonic distortion of spectrum u in percent"),
    Function("CS", 2, 2, 56, 1, kFourierKinds, Use(0, 0x80000),
             "CS(u,v) Cross spectrum of waveforms u and v"),
    Function("CC", 2, 2, 57, 1, kFourierKinds, Use(0, 0x80000),
             "CC(u,v) Cross correlation of waveforms u and v"),
    Function("AS", 1, 1, 58, 1, kFourierKinds, Use(0, 0x80000), "AS(u) Auto spectrum of waveform u"),
    Function("AC", 1, 1, 59, 1, kFourierKinds, Use(0, 0x80000), "AC(u) Auto correlation of waveform u"),
    Function("COH", 2, 2, 60, 1, kFourierKinds, Use(0, 0x180000), "COH(u,v) Coherence of waveforms u and v"),
    Function("BAR", 1, 1, 200, 14, kWindowKinds, 0, ""),
    Function("BLK", 1, 1, 201, 14, kWindowKinds, 0, ""),
    Function("BHA", 1, 1, 202, 14, kWindowKinds, 0, ""),
    Function("BN", 1, 1, 203, 14, kWindowKinds, 0, ""),
    Function("CO", 1, 1, 204, 14, kWindowKinds, 0, ""),
    Function("FT", 1, 1, 205, 14, kWindowKinds, 0, ""),
    Function("GAU", 1, 1, 206, 14, kWindowKinds, 0, ""),
    Function("HAM", 1, 1, 207, 14, kWindowKinds, 0, ""),
    Function("HAN", 1, 1, 208, 14, kWindowKinds, 0, ""),
    Function("KAI", 1, 1, 209, 14, kWindowKinds, 0, ""),
    Function("LAN", 1, 1, 210, 14, kWindowKinds, 0, ""),
    Function("NUT", 1, 1, 211, 14, kWindowKinds, 0, ""),
    Function("TRI", 1, 1, 212, 14, kWindowKinds, 0, ""),
    Function("TUK", 1, 1, 213, 14, kWindowKinds, 0, ""),
    Function("NORM", 2, 2, 71, -1, 0x43f, Use(0x40, 0), "NORM(u,x) Waveform u normalized to 1 at x"),
    Function("NORMMIN", 1, 1, 72, -1, 0x43f, Use(0x40, 0), "NORMMIN(u) Waveform u normalized to its minimum"),
    Function("NORMMAX", 1, 1, 73, -1, 0x43f, Use(0x40, 0), "NORMMAX(u) Waveform u normalized to its maximum"),
    Function("LN", 1, 1, 91, 9, kMathKinds, 0, "LN(z) Natural Log"),
    Function("LOG", 1, 1, 95, 9, kMathKinds, 0, "LOG(z) Log base 10"),
    Function("LOG10", 1, 1, 95, -1, kMathKinds, 0, "LOG10(z) Log base 10"),
    Function("EXP", 1, 1, 92, 9, kMathKinds, 0, "EXP(z) e to the z power"),
    Function("EXPL", 2, 2, 192, 9, kMathKinds, 0, "EXPL(x,XMAX) Exponential-linear"),
    Function("EXPLP", 2, 2, 193, 9, kMathKinds, 0, "EXPLP(x,XMAX) EXPL derivative w.r.t. x"),
    Function("PWRS", 2, 2, 170, 9, kMathKinds, 0,
             "PWRS(x,y) Signed power: sign of x times |x| to the y power"),
    Function("PWR", 2, 2, 169, 9, kMathKinds, 0, "PWR(x,y) |x| to the y power"),
    Function("POW", 2, 2, 88, 9, kMathKinds, 0, "POW(x,y) x to the y power"),
    Function("SQRT", 1, 1, 97, 9, kMathKinds, 0, "SQRT(z) Square root"),
    Function("SIN", 1, 1, 580, 7, kMathKinds, 0, "SIN(z) Sine function, z in radians"),
    Function("COS", 1, 1, 581, 7, kMathKinds, 0, "COS(z) Cosine function, z in radians"),
    Function("TAN", 1, 1, 582, 7, kMathKinds, 0, "TAN(z) Tangent function, z in radians"),
    Function("COT", 1, 1, 583, 7, kMathKinds, 0, "COT(z) Cotangent function, z in radians"),
    Function("SEC", 1, 1, 584, 7, kMathKinds, 0, "SEC(z) Secant function, z in radians"),
    Function("CSC", 1, 1, 585, 7, kMathKinds, 0, "CSC(z) Cosecant function, z in radians"),
    Function("ASIN", 1, 1, 586, 7, kMathKinds, 0, "ASIN(z) Inverse sine function, result in radians"),
    Function("ACOS", 1, 1, 587, 7, kMathKinds, 0, "ACOS(z) Inverse cosine function, result in radians"),
    Function("ATN", 1, 1, 588, -1, kMathKinds, Use(0, 0x100),
             "ATN(z) Inverse tangent function, result in radians"),
    Function("ARCTAN", 1, 1, 588, -1, kMathKinds, Use(0, 0x100),
             "ARCTAN(z) Inverse tangent function, result in radians"),
    Function("ATAN2", 2, 2, 162, 7, kMathKinds, Use(0, 0x100),
             "ATAN2(y,x) Inverse tangent function = ATN(y/x)"),
    Function("ATAN", 1, 1, 588, 7, kMathKinds, Use(0, 0x100),
             "ATAN(z) Inverse tangent function, result in radians"),
    Function("ACOT", 1, 1, 589, 7, kMathKinds, 0, "ACOT(z) Inverse cotangent function, result in radians"),
    Function("ASEC", 1, 1, 590, 7, kMathKinds, 0, "ASEC(z) Inverse secant function, result in radians"),
    Function("ACSC", 1, 1, 591, 7, kMathKinds, 0, "ACSC(z) Inverse cosecant function, result in radians"),
    Function("SINH", 1, 1, 592, 8, kMathKinds, 0, "SINH(z) Hyperbolic sine"),
    Function("COSH", 1, 1, 593, 8, kMathKinds, 0, "COSH(z) Hyperbolic cosine"),
    Function("TANH", 1, 1, 594, 8, kMathKinds, 0, "TANH(z) Hyperbolic tangent"),
    Function("COTH", 1, 1, 595, 8, kMathKinds, 0, "COTH(z) Hyperbolic cotangent"),
    Function("SECH", 1, 1, 596, 8, kMathKinds, 0, "SECH(z) Hyperbolic secant"),
    Function("CSCH", 1, 1, 597, 8, kMathKinds, 0, "CSCH(z) Hyperbolic cosecant"),
    Function("ASINH", 1, 1, 598, 8, kMathKinds, 0, "ASINH(z) Inverse hyperbolic sine"),
    Function("ACOSH", 1, 1, 599, 8, kMathKinds, 0, "ACOSH(z) Inverse hyperbolic cosine"),
    Function("ATANH", 1, 1, 600, 8, kMathKinds, 0, "ATANH(z) Inverse hyperbolic tangent"),
    Function("ACOTH", 1, 1, 601, 8, kMathKinds, 0, "ACOTH(z) Inverse hyperbolic cotangent"),
    Function("ASECH", 1, 1, 602, 8, kMathKinds, 0, "ASECH(z) Inverse hyperbolic secant"),
    Function("ACSCH", 1, 1, 603, 8, kMathKinds, 0, "ACSCH(z) Inverse hyperbolic cosecant"),
    Function("MIN", 2, 2, 163, 6, kMathKinds, Use(0x1, 0),
             "MIN(z1,z2) Minimum of real and imaginary parts of z1 and z2"),
    Function("MAX", 2, 2, 164, 6, kMathKinds, Use(0x1, 0),
             "MAX(z1,z2) Maximum of real and imaginary parts of z1 and z2"),
    Function("MINR", 1, 1, 605, 6, kMathKinds, Use(0x80, 0x200000), "MINR(u) Running minimum of u"),
    Function("MAXR", 1, 1, 606, 6, kMathKinds, Use(0x80, 0x200000), "MAXR(u) Running maximum of u"),
    Function("IF", 3, 3, 165, 6, kMathKinds, 0,
             "IF(b,z1,z2) If b is true, the function returns z1, otherwise it returns z2"),
    Function("LIMIT", 3, 3, 166, 6, kMathKinds, 0, "LIMIT(x,a,b) x clamped between a and b"),
    Function("TABLE", 3, 1001, 172, 6, kMathKinds, 0,
             "TABLE(x,x1,y1[,x2,y2...]) Value at x of the curve through the points (xn,yn)"),
    Function("J0", 1, 1, 568, 3, kMathKinds, 0, "J0(x) Bessel function of the first kind, order 0"),
    Function("J1", 1, 1, 569, 3, kMathKinds, 0, "J1(x) Bessel function of the first kind, order 1"),
    Function("JN", 2, 3, 570, 3, kMathKinds, 0, "JN(n,x[,terms]) Bessel function of the first kind, order n"),
    Function("Y0", 1, 1, 571, 3, kMathKinds, 0, "Y0(x) Bessel function of the second kind, order 0"),
    Function("Y1", 1, 1, 572, 3, kMathKinds, 0, "Y1(x) Bessel function of the second kind, order 1"),
    Function("YN", 2, 3, 573, 3, kMathKinds, 0,
             "YN(n,x[,terms]) Bessel function of the second kind, order n"),
    Function("FACT", 1, 1, 575, 4, kMathKinds, 0, "FACT(n) Factorial of n"),
    Function("SERIES", 4, 4, 574, 4, kSimKinds, 0, "SERIES(n,start,end,expr)"),
    Function("PROD", 4, 4, 577, 4, kSimKinds, 0, "PROD(n,start,end,expr)"),
    Function("PN", 2, 2, 613, 10, kSimKinds, 0, "PN(n,expr)"),
    Function("W", 1, 1, 614, 11, kSimKinds, 0, "W(x) Lambert W function"),
    Performance("RISE_TIME", 5, 520),
    Performance("FALL_TIME", 5, 521),
    Performance("PEAK", 3, 523),
    Performance("PEAK_X", 3, 522),
    Performance("PEAK_Y", 3, 523),
    Performance("SLOPE", 4, 540),
    Performance("VALLEY", 3, 525),
    Performance("VALLEY_X", 3, 524),
    Performance("VALLEY_Y", 3, 525),
    Performance("HIGH", 2, 531),
    Performance("HIGH_X", 2, 530),
    Performance("HIGH_Y", 2, 531),
    Performance("LOW", 2, 533),
    Performance("LOW_X", 2, 532),
    Performance("LOW_Y", 2, 533),
    Performance("PEAK_VALLEY", 3, 526),
    Performance("PERIOD", 3, 527, kPerfTimeKinds),
    Performance("FREQUENCY", 3, 528, kPerfTimeKinds),
    Performance("WIDTH", 4, 529),
    Performance("X_LEVEL", 4, 534),
    Performance("Y_LEVEL", 4, 535),
    Performance("X_DELTA", 5, 536),
    Performance("Y_DELTA", 5, 537),
    Performance("X_RANGE", 5, 538),
    Performance("Y_RANGE", 5, 539),
    Performance("PHASE_MARGIN", 1, 541, kPerfLoopKinds),
    Performance("RMS", 4, 542),
    Performance("AVERAGE", 4, 543),
    Performance("GAIN_MARGIN", 1, 544, kPerfLoopKinds),
    Performance("INTEGRAL", 4, 545),
    Performance("PP", 4, 546),
    Function("U", 1, 1, 657, 5, kMathKinds, 0, "U(x) Unit step function: 1 for x > 0, else 0"),
    Function("URAMP", 1, 1, 658, 5, kMathKinds, 0, "URAMP(x) Unit ramp function: x for x >= 0, else 0"),
    Function("ABS", 1, 1, 93, 5, kMathKinds, Use(0x1, 0), "ABS(z) Absolute value of z"),
    Function("DB", 1, 1, 96, 0, kMathKinds, 0, "DB(z) Magnitude of z in decibels, 20*LOG(MAG(z))"),
    Function("DBM", 1, 1, 627, 0, kMathKinds, 0, "DBM(z) Magnitude of z in dBm, 10*LOG(1000*MAG(z))"),
    Function("SGN", 1, 1, 98, 5, kMathKinds, 0, "SGN(x) Sign of x: -1, 0 or 1"),
    Variable("RND", 99, kMathKinds, kComputed, Use(0x8, 0), "RND Random number from 0 to 1"),
    Row("RNDI", 1, 1, 14, -1, 181, 0x3f, kIntervalRandom, kAnalog, Use(0x4, 0), 0,
        "RNDI(interval) Random number from 0 to 1, new after each time interval"),
    Variable("RNDR", 179, 0xbf, kComputed, Use(0x2000, 0),
             "RNDR Random number from 0 to 1, new for each run"),
    Variable("RNDC", 180, 0xbf, kComputed, Use(0x4, 0), "RNDC Random number from 0 to 1, new for each case"),
    Row("STP", 1, 1, 14, 5, 160, 0x3f, kComputed, kAnalog, Use(0, 0x20000000), 0,
        "STP(x) Step function: 1 in transient analysis when T >= x, else 0"),
    Row("IMPULSE", 1, 1, 14, -1, 161, 0x3f, kComputed, kAnalog, Use(0, 0x40000000), 0,
        "IMPULSE(x) Impulse of area 1 and height x at T = 0"),
    Function("LAST", 2, 2, 185, -1, 0x3f, Use(0x1000, 0x200000),
             "LAST(u,n) Value of u n accepted points back"),
    Function("DELAY", 2, 2, 607, 5, 0xbf, Use(0x1100, 0x200000), "DELAY(EXPR,DELAY)"),
    Function("ADD", 5, 5, 656, 5, 0x402, Use(0x200000, 0), "ADD(...) Sum of two stored curves"),
    Function("UNIF", 2, 2, 617, 13, kMathKinds, 0,
             "UNIF(nominal,tolerance) Uniform random value, tolerance relative to nominal"),
    Function("AUNIF", 2, 2, 624, 13, kMathKinds, 0,
             "AUNIF(nominal,tolerance) Uniform random value, absolute tolerance"),
    Function("GAUSS", 3, 3, 625, 13, kMathKinds, 0,
             "GAUSS(nominal,tolerance,sigmas) Gaussian random value, tolerance relative to nominal"),
    Function("AGAUSS", 3, 3, 626, 13, kMathKinds, 0,
             "AGAUSS(nominal,tolerance,sigmas) Gaussian random value, absolute tolerance"),
    Variable("CURVEX", 551, 0x43f, kExternalData, Use(0, 0x4000000), "CURVEX X values of curve data"),
    Variable("CURVEY", 552, 0x43f, kExternalData, Use(0, 0x4000000), "CURVEY Y values of curve data"),
    Variable("WAVEFORMX", 551, 0x43f, kExternalData, Use(0, 0x4000000),
             "WAVEFORMX X values of waveform data"),
    Variable("WAVEFORMY", 552, 0x43f, kExternalData, Use(0, 0x4000000),
             "WAVEFORMY Y values of waveform data"),
    Variable("BUFFER", 127, 0x43f, kExternalData, Use(0, 0x4000000), "BUFFER Values of a stored buffer"),
    Variable("IMPORT", 42, 0x43f, kExternalData, Use(0, 0x4000000),
             "IMPORT(file,expression) Waveform imported from a file"),
    Variable("IMP", 42, 0x43f, kExternalData, Use(0, 0x4000000),
             "IMP(file,expression) Waveform imported from a file"),
    Row("DIFA", 2, 3, 14, -1, 132, 0x43f, kFunction, 0x40000, Use(0, 0x8000000), 0,
        "DIFA(u,v[,tolerance]) 1 where analog waveforms u and v differ by more than the tolerance, else 0"),
    Row("D", 1, 1, 14, -1, 130, 0x1d, 0x1100, 0x40, Use(0, 0x400000), kDigitalValue,
        "D(node) Digital state of a node"),
    // Digital (23)
    Row("DIFD", 2, 3, 14, -1, 137, 0x43f, 0x840, 0x40000, Use(0, 0x8400000), kDigitalValue,
        "DIFD(u,v) Digital 1 where the states of u and v differ, else 0"),
    Row("BIN", 1, 32, 14, 12, 131, 0x1d, kNodeArgs, 0x4000, Use(0, 0x2400000), kDigitalValue,
        "BIN(A,B,...) Binary number of the states of digital nodes, A most significant"),
    Row("BINARY", 1, 32, 14, -1, 131, 0x1d, kNodeArgs, 0x4000, Use(0, 0x2400000), kDigitalValue,
        "BINARY(A,B,...) Binary number of the states of digital nodes, A most significant"),
    Row("OCT", 1, 32, 14, 12, 131, 0x1d, kNodeArgs, 0x8000, Use(0, 0x1400000), kDigitalValue,
        "OCT(A,B,...) Octal number of the states of digital nodes, A most significant"),
    Row("DEC", 1, 32, 14, 12, 131, 0x1d, kNodeArgs, 0x10000, Use(0, 0x10400000), kDigitalValue,
        "DEC(A,B,...) Decimal number of the states of digital nodes, A most significant"),
    Row("HEX", 1, 32, 14, 12, 131, 0x1d, kNodeArgs, 0x20000, Use(0, 0xc00000), kDigitalValue,
        "HEX(A,B,...) Hexadecimal number of the states of digital nodes, A most significant"),
    Row("CASE", 1, 200, 14, -1, 133, 0x3f, 0x2e8, 0x80, 0, kDigitalValue,
        "CASE(b1,value1,b2,value2,...) The value after the first true condition"),
    Row("DELAY", 3, 3, 14, -1, 512, 0x3f, 0x804, 0x80, 0, kDigitalValue,
        "DELAY(expr,rise,fall) Digital value delayed by the rise and fall delays"),
    Row("CHANGED", 2, 2, 14, -1, 513, 0x3f, 0x805, 0x20, 0, kDigitalValue,
        "CHANGED(node,time) True when the node changed state within the time"),
    Row("CHANGED_LH", 2, 2, 14, -1, 514, 0x3f, 0x805, 0x20, 0, kDigitalValue,
        "CHANGED_LH(node,time) True when the node changed from low to high within the time"),
    Row("CHANGED_HL", 2, 2, 14, -1, 515, 0x3f, 0x805, 0x20, 0, kDigitalValue,
        "CHANGED_HL(node,time) True when the node changed from high to low within the time"),
    Transition("TRN_LH", 274, "TRN_LH Transition from L to H"),
    Transition("TRN_LZ", 276, "TRN_LZ Transition from L to Z"),
    Transition("TRN_L$", 280, "TRN_L$ Transition from L to $"),
    Transition("TRN_HL", 289, "TRN_HL Transition from H to L"),
    Transition("TRN_HZ", 292, "TRN_HZ Transition from H to Z"),
    Transition("TRN_H$", 296, "TRN_H$ Transition from H to $"),
    Transition("TRN_ZL", 321, "TRN_ZL Transition from Z to L"),
    Transition("TRN_ZH", 322, "TRN_ZH Transition from Z to H"),
    Transition("TRN_Z$", 328, "TRN_Z$ Transition from Z to $"),
    Transition("TRN_$L", 385, "TRN_$L Transition from $ to L"),
    Transition("TRN_$H", 386, "TRN_$H Transition from $ to H"),
    Transition("TRN_$Z", 388, "TRN_$Z Transition from $ to Z"),
    // Operators (32)
    Operator("<", 9, 103, kAnalog, "< Less than operator"),
    Operator(">", 9, 104, kAnalog, "> Greater than operator"),
    Operator(">=", 9, 105, kAnalog, ">= Greater than or equal to operator"),
    Operator("<=", 9, 106, kAnalog, "<= Less than or equal to operator"),
    Operator("!=", 8, 107, kTwoStateAnalog, "!= Not equal to operator"),
    Operator("<>", 8, 107, kAnalog, "<> Not equal to operator"),
    Operator("==", 8, 108, kTwoStateAnalog, "== Equal to operator"),
    Operator("=", 8, 108, kAnalog, "= Equal to operator"),
    // The comparisons the derivative builder emits; only found by operation code.
    Operator("<", 9, 608, kAnalog, "", kDerivativeRows),
    Operator(">", 9, 609, kAnalog, "", kDerivativeRows),
    Operator(">=", 9, 610, kAnalog, "", kDerivativeRows),
    Operator("<=", 9, 611, kAnalog, "", kDerivativeRows),
    Operator("**", 13, 88, kAnalog, "**"),
    Operator("?", 1, 176, kAnalog, "?"),
    Operator(":", 1, 177, kAnalog, ":"),
    Operator("*", 11, 110, 0x810, "*"),
    Operator("/", 11, 111, kAnalog, "/"),
    Operator("+", 10, 112, 0x3c810, "+"),
    Operator("-", 10, 113, kIntegerKinds, "-"),
    Operator("~", 12, 114, kBitwiseKinds, "~"),
    Operator("&", 7, 115, kBitwiseKinds, "&"),
    Operator("^", 6, 116, kBitwiseKinds, "^"),
    Operator("|", 5, 117, kBitwiseKinds, "|"),
    Operator("AND", 4, 100, kAnalog, "AND"),
    Operator("NAND", 4, 125, kAnalog, "NAND"),
    Operator("OR", 2, 101, kAnalog, "OR"),
    Operator("NOR", 2, 126, kAnalog, "NOR"),
    Operator("XOR", 3, 102, kAnalog, "XOR"),
    Operator("NOT", 12, 94, kAnalog, "NOT"),
    Operator("!", 12, 94, kAnalog, "!"),
    Operator("DIV", 11, 90, kIntegerKinds, "DIV"),
    Operator("MOD", 11, 89, kIntegerKinds, "MOD"),
    // Integer parts (4)
    Function("INT", 1, 1, 615, 5, kMathKinds, 0, "INT(x) Integer part of x, truncated toward zero"),
    Function("NINT", 1, 1, 616, 5, kMathKinds, 0, "NINT(x) Nearest integer to x"),
    Function("CEIL", 1, 1, 647, 5, kMathKinds, 0, "CEIL(x) Smallest integer not less than x"),
    Function("FLOOR", 1, 1, 648, 5, kMathKinds, 0, "FLOOR(x) Largest integer not greater than x"),
    // Constants and unnamed rows (19)
    Constant("E", kValueE, "E Base of natural logarithms, 2.718..."),
    Variable("J", 171, kMathKinds, kComputed, 0,
             "Imaginary unit value used in complex numbers. For example 1+J, or 10+23*i"),
    Variable("I", 171, kMathKinds, kComputed, 0,
             "Imaginary unit value used in complex numbers. For example 1+J, or 10+23*i"),
    Constant("_TRANSIENT", 0, "_TRANSIENT Analysis kind of Transient analysis, for comparison with ANALYSIS"),
    Constant("_AC", 1, "_AC Analysis kind of AC analysis, for comparison with ANALYSIS"),
    Constant("_DC", 2, "_DC Analysis kind of DC analysis, for comparison with ANALYSIS"),
    Constant("_HM_DISTORTION", 3,
             "_HM_DISTORTION Analysis kind of Harmonic Distortion analysis, for comparison with ANALYSIS"),
    Constant("_IM_DISTORTION", 4,
             "_IM_DISTORTION Analysis kind of Intermodulation Distortion analysis, for comparison with ANALYSIS"),
    Constant("_DYNAMICAC", 6,
             "_DYNAMICAC Analysis kind of Dynamic AC analysis, for comparison with ANALYSIS"),
    Constant("_DYNAMICDC", 7,
             "_DYNAMICDC Analysis kind of Dynamic DC analysis, for comparison with ANALYSIS"),
    Constant("_TF", 8, "_TF Analysis kind of Transfer Function analysis, for comparison with ANALYSIS"),
    Constant("_SENS", 9, "_SENS Analysis kind of Sensitivity analysis, for comparison with ANALYSIS"),
    Constant("_DCOP_WC", 9, "_DCOP_WC Analysis kind of Sensitivity analysis, for comparison with ANALYSIS"),
    Constant("PI", 3.141592653589793, "PI 3.14159..., the ratio of a circle's circumference to its diameter"),
    Row("TRUE", 0, 0, 15, -1, 0, kMathKinds, kConstant, kTwoStateAnalog, 0, kDigitalValue,
        "TRUE Boolean true, 1", 0, 1.0),
    Row("FALSE", 0, 0, 15, -1, 0, kMathKinds, kConstant, kTwoStateAnalog, 0, kDigitalValue,
        "FALSE Boolean false, 0"),
    // Unnamed rows that name internal operation codes: .ARRAY element by subscripts, .ARRAY element
    // by number, measurement result.
    Row("", 1, 1, 14, -1, 604, kMathKinds, kFunction, kAnalog, 0, 0, ""),
    Row("", 0, 0, 15, -1, 630, kMathKinds, 0, kAnalog, 0, 0, ""),
    Row("", 0, 0, 15, -1, 400, kMathKinds, 0, kAnalog, 0, 0, ""),
};
