// The built-in vocabulary of the expression language: one static table of rows (device and node
// variables, simulation variables, computed operands, functions, operators, constants) through which
// the compiler resolves every name and operator, with indexes by operation code and by first letter.
#pragma once

#include <cstdint>

class CExprRun;
class CANDoc;

// Where an instance of one device family keeps a quantity (capacitance variables).
struct ExprFamilyEntry {
    int32_t source;     // 0: a field of the family's instance record; 1: a named output of the model kit
    intptr_t field;     // source 0: the field (ExprCapacitanceField); source 1: the output name (const char*)
    int32_t family;     // the device family (ExprDeviceFamily)
};

// The device families that family entries name.
enum ExprDeviceFamily : int32_t {
    kFamBipolar = 1, kFamMextram, kFamModella, kFamMosModel11, kFamMosModel20, kFamMosModel31,
    kFamMosModel40, kFamPsp, kFamPspNqs, kFamMosLevel1, kFamMosLevel2, kFamMosLevel3, kFamBsim1,
    kFamBsim2, kFamBsim3, kFamBsim4, kFamEkv, kFamGaAsFet, kFamJfet, kFamIgbt,
};

// The capacitances that device families keep in their instance records (family entries of source 0).
// Each family maps the ones it carries to its own fields.
enum ExprCapacitanceField : int32_t {
    kCapFieldCBE = 1, kCapFieldCEB, kCapFieldCBC, kCapFieldCCB, kCapFieldCCS, kCapFieldCSC,
    kCapFieldCGS, kCapFieldCSG, kCapFieldCGD, kCapFieldCDG, kCapFieldCGB, kCapFieldCBG, kCapFieldCBD,
    kCapFieldCDB, kCapFieldCBS, kCapFieldCSB,
    kCapFieldCGGB, kCapFieldCGDB, kCapFieldCGSB, kCapFieldCBGB, kCapFieldCBDB, kCapFieldCBSB,
    kCapFieldCDGB, kCapFieldCDDB, kCapFieldCDSB, kCapFieldCSGB, kCapFieldCSDB, kCapFieldCSSB,
    kCapFieldCGBB, kCapFieldCDBB, kCapFieldCSBB, kCapFieldCBBB, kCapFieldCAPBD, kCapFieldCAPBS,
    kCapFieldCQGB, kCapFieldCQDB, kCapFieldCQSB, kCapFieldCQBB,
    kCapFieldCDS, kCapFieldCCER, kCapFieldCMULT,
};

// `location` of memory variables, by the location code of their kindFlags.
// Code 1: a value of the run object.
enum ExprRunValue : int32_t {
    kRunCaseNumber = 1, kRunDcInput1, kRunTStart, kRunTMax,
    kRunGmin, kRunAbstol, kRunChgtol, kRunDefad, kRunDefas, kRunDefl, kRunDefw, kRunDigdrvf,
    kRunDigdrvz, kRunDigerrdefault, kRunDigerrlimit, kRunDigfreq, kRunDiginitstate, kRunDigiolvl,
    kRunDigmntymx, kRunDigmntyscale, kRunDigovrdrv, kRunDigtymxscale, kRunItl1, kRunItl2, kRunItl4,
    kRunPivrel, kRunPivtol, kRunReltol, kRunSd, kRunTnom, kRunIterationCount, kRunTrtol, kRunVntol,
    kRunPerformM, kRunRmin, kRunRNodeGnd,
    kRunTimeStep, kRunThermalVoltage, kRunTemperature, kRunTime, kRunFrequency,
    kRunGeneratedTotal, kRunDissipatedTotal, kRunStoredTotal,
    kRunLoopGain, kRunLoopGainVOl, kRunLoopGainIVinj, kRunMiddlebrook,
};
// Code 2: a value of the run's analysis-limits record.
enum ExprLimitsValue : int32_t { kLimitsFMin = 1, kLimitsFMax };
// Code 3: a cursor position of the plot being drawn.
enum ExprCursorValue : int32_t { kCursorLeftX = 1, kCursorRightX, kCursorLeftY, kCursorRightY };
// Code 4: a value of the analysis the run belongs to (ANALYSIS from its run context; DCMIN and
// DCMAX from the run's sweep range).
enum ExprProgramValue : int32_t { kProgramAnalysisKind = 1, kProgramDcMin, kProgramDcMax };

struct ExprSymbol {
    const char* name;        // as written in expressions; never null (three rows have "")
    int16_t minArgs;
    int16_t maxArgs;
    int16_t tokenClass;      // 1..13 operator precedence (low first), 14 name with arguments, 15 operand
    int16_t menuGroup;       // Functions submenu, -1 none, 15 simulation-option variables
    int32_t opcode;          // postfix operation code; 0 for memory variables and constants
    uint32_t analysisMask;   // bit k: allowed in analysis kind k; 0x400 not inside DER; 0x1000 derivative rows
    uint32_t kindFlags;
    uint32_t valueKinds;
    uint64_t useBits;        // low word first: what the name makes an expression depend on
    uint32_t deviceMask;     // component kinds that carry a device variable; -1 every kind
    int32_t location;        // memory variables: which value of the owner
    double value;            // constants
    int32_t familyCount;
    const ExprFamilyEntry* familyEntries;
    const char* help;
};

// kindFlags of the rows that take one device name (VBE, IC, QGS, CGS, PD ...).
constexpr uint32_t kExprDeviceVariable = 0x1400;

constexpr int kExprSymbolCount = 627;
constexpr int kExprOpcodeCount = 659;

extern ExprSymbol ExprSymbolTable[kExprSymbolCount];
extern int32_t ExprOpcodeIndex[kExprOpcodeCount];
extern unsigned char ExprOperandOpcodes[kExprOpcodeCount];
extern int32_t ExprFirstLetterIndex[256];

// The captions of the Functions submenus 0..14.
extern const char* const ExprMenuGroupCaptions[15];

void BuildExprSymbolIndex();
void BuildExprFirstLetterIndex();
// Row index of the first row named text (case-insensitive), -1 when none.
int FindExprSymbol(const char* text);
int GetExprMinArgs(const char* text);
// The name of the opcode's row; 120 (unary minus) gives "-"; null when no row has the code.
const char* GetExprOpcodeName(int opcode);
int GetExprOpcodeMaxArgs(int opcode);
uint64_t GetExprOpcodeUseBits(int opcode);
int ExprOpcodeTakesArgs(int opcode);
int ExprOpcodeIsOperator(int opcode);
// 1 when the text names a built-in function: not empty, not starting with a digit, and some row of
// that name (any case) takes arguments or reads external curve data, and is no pin-delay row.
int IsBuiltInFunctionName(const char* text);
int IsExprNodeFunction(const char* text);
// 1 when the text names a built-in function whose arguments are all expressions (SIN, EXP, MAX ...)
// and no row of that name takes node or device names.
int IsExprExpressionFunction(const char* text);
int IsExprPinFunction(const char* text);
// Whether the row found by name allows the analysis kind (bit 8 when kind is kAnalysisNone).
int IsExprNameInAnalysis(const char* text, int kind);
int IsExprName(const char* text, int withFunctions, uint32_t mask);
// Where a memory variable's value lives, null when it has none.
void* GetExprVariableAddress(int row, CExprRun* run, CANDoc* document);
const char* FindExprVariableName(CExprRun* run, const void* address);
// The field (source 0) or the kit output name (source 1) of the row's first family entry for the
// device family (ExprDeviceFamily); 0 or null when the row has none.
intptr_t FindExprFamilyField(int32_t family, int row);
const char* FindExprFamilyOutput(int32_t family, int row);
