/*
 * Answers questions about the expression language's built-in names and operation codes from
 * ExprSymbolTable, and finds where the value behind a memory variable is stored. Two builders fill
 * global indexes from the table: BuildExprSymbolIndex must run before any lookup by opcode, while
 * BuildExprFirstLetterIndex gives name searches their starting row. Lookups by name or opcode lead
 * to a row, and the callers read argument counts, flags and masks from it. Several rows may share
 * a name, so some queries take the first match and others go on through the table. Variable
 * addresses come from the run or document the caller passes in, so they are valid no longer than
 * that object.
 */
#include "expr/expr_symbols.h"

#include "expr/expr_documents.h"
#include "expr/expr_run.h"
#include "support/char_class.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

// Row number for each opcode, -1 where no row has it. Before BuildExprSymbolIndex runs it holds
// zeros, which RowOfOpcode would take as row 0 for every code.
int32_t ExprOpcodeIndex[kExprOpcodeCount];
unsigned char ExprOperandOpcodes[kExprOpcodeCount];
int32_t ExprFirstLetterIndex[256];

namespace {

constexpr int kUnaryMinusOpcode = 120;
constexpr int kIfOpcode = 165;
constexpr int kIfVariantOpcodes[] = {157, 158, 159};
constexpr uint32_t kOperatorFlags = 0x400000;
constexpr uint32_t kNodeArgsFlag = 0x100;
// Joins kNodeArgsFlag with bit 0x400, which kExprDeviceVariable also contains. AnyRowNamed accepts
// a row that has either bit.
constexpr uint32_t kPinArgsFlags = 0x500;
constexpr uint32_t kExpressionArgsKind = 0x800;   // the kind of the rows whose arguments are expressions
constexpr uint32_t kNoAnalysisBit = 0x100;
constexpr uint64_t kCurveDataUseBit = 0x4000000;   // useBits: reads external curve data
constexpr uint32_t kPinDelayKindBit = 0x80;        // valueKinds: pin-delay rows

// The operation codes that push an operand.
constexpr int kOperandOpcodes[] = {
    1,   3,   4,   6,   7,   10,  11,  17,  18,  29,  40,  41,  99,  144, 145, 155, 171, 179, 180,
    190, 191, 400, 516, 517, 553, 560, 561, 562, 563, 564, 565, 566, 567, 576, 640, 641, 642, 643,
    644, 645, 646,
};

// Memory variables: the location code sits in bits 28..30 of kindFlags, the value type in bits 24..27.
enum LocationCode { kLocationRun = 1, kLocationLimits = 2, kLocationCursor = 3, kLocationProgram = 4 };
constexpr uint32_t kValueDouble = 0x2;
constexpr uint32_t kValueComplex = 0x4;
constexpr uint32_t kValueInteger = 0x8;

// Selects which owner holds the value and so which enum `location` belongs to. For kindFlags
// 0x12000000 this gives 1 (the run) and ValueTypeOf gives 2 (double).
int LocationCodeOf(const ExprSymbol& row)
{
    return static_cast<int>((row.kindFlags >> 28) & 0x7);
}

uint32_t ValueTypeOf(const ExprSymbol& row)
{
    return (row.kindFlags >> 24) & 0xf;
}

// Device-mask bits that a family entry of each device family stands for.
uint32_t FamilyDeviceBits(int32_t family)
{
    switch (family) {
    case kFamBipolar:
    case kFamMextram:
    case kFamModella:
        return 0x10;
    case kFamMosModel11:
    case kFamMosModel20:
    case kFamMosModel31:
    case kFamMosModel40:
    case kFamPsp:
    case kFamPspNqs:
    case kFamMosLevel1:
    case kFamMosLevel2:
    case kFamMosLevel3:
    case kFamBsim1:
    case kFamBsim2:
    case kFamBsim3:
    case kFamBsim4:
    case kFamEkv:
        return 0x20;
    case kFamGaAsFet:
        return 0x40;
    case kFamJfet:
        return 0x80;
    case kFamIgbt:
        return 0x2000000;
    default:
        return 0;
    }
}

// Folds only a to z, whatever the locale; other bytes, including those above 127, must match
// exactly.
char UpperAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameNameNoCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (UpperAscii(*a) != UpperAscii(*b))
            return false;
    // The loop stops at the end of the shorter name, so the two are equal only if both have
    // reached their terminator: "SIN" against "SINH" compares 0 with 'H' and fails.
    return *a == *b;
}

const ExprSymbol* RowOfOpcode(int opcode)
{
    if (opcode < 0 || opcode >= kExprOpcodeCount)
        return nullptr;
    const int32_t row = ExprOpcodeIndex[opcode];
    // Opcode 0 also ends here with null, because the index build skips it and leaves its entry at
    // -1.
    return row >= 0 && row < kExprSymbolCount ? &ExprSymbolTable[row] : nullptr;
}

const ExprSymbol* RowOfName(const char* text)
{
    const int row = FindExprSymbol(text);
    return row >= 0 ? &ExprSymbolTable[row] : nullptr;
}

// Whether any row of that name (any case) has the flags and, when asked, arguments.
bool AnyRowNamed(const char* text, uint32_t flags, bool needsArgs)
{
    if (!text)
        return false;
    for (const ExprSymbol& row : ExprSymbolTable)
        if ((row.kindFlags & flags) && (!needsArgs || row.minArgs != 0) && SameNameNoCase(row.name, text))
            return true;
    return false;
}

// The characters that occur in the names of rows without arguments.
const std::array<bool, 256>& OperandCharacters()
{
    // Built once, on the first call, and kept. Case is not folded, in line with the exact
    // comparison in IsExprName.
    static const std::array<bool, 256> characters = [] {
        std::array<bool, 256> set{};
        for (const ExprSymbol& row : ExprSymbolTable)
            if (row.maxArgs == 0)
                for (const char* p = row.name; *p; ++p)
                    set[static_cast<unsigned char>(*p)] = true;
        return set;
    }();
    return characters;
}

// The members differ in type, so the result is untyped and the caller must read it according to
// the row's value type bits. A location added to ExprRunValue needs a case here, or its variable
// has no address.
void* RunValueAddress(CExprRun& run, int32_t location)
{
    CRunOptions& o = run.options;
    switch (location) {
    case kRunCaseNumber: return &run.caseNumber;
    case kRunDcInput1: return &run.dcInput1;
    case kRunTStart: return &run.tstart;
    case kRunTMax: return &run.tmax;
    case kRunGmin: return &o.gmin;
    case kRunAbstol: return &o.abstol;
    case kRunChgtol: return &o.chgtol;
    case kRunDefad: return &o.defad;
    case kRunDefas: return &o.defas;
    case kRunDefl: return &o.defl;
    case kRunDefw: return &o.defw;
    case kRunDigdrvf: return &o.digdrvf;
    case kRunDigdrvz: return &o.digdrvz;
    case kRunDigerrdefault: return &o.digerrdefault;
    case kRunDigerrlimit: return &o.digerrlimit;
    case kRunDigfreq: return &o.digfreq;
    case kRunDiginitstate: return &o.diginitstate;
    case kRunDigiolvl: return &o.digiolvl;
    case kRunDigmntymx: return &o.digmntymx;
    case kRunDigmntyscale: return &o.digmntyscale;
    case kRunDigovrdrv: return &o.digovrdrv;
    case kRunDigtymxscale: return &o.digtymxscale;
    case kRunItl1: return &o.itl1;
    case kRunItl2: return &o.itl2;
    case kRunItl4: return &o.itl4;
    case kRunPivrel: return &o.pivrel;
    case kRunPivtol: return &o.pivtol;
    case kRunReltol: return &o.reltol;
    case kRunSd: return &o.sd;
    case kRunTnom: return &o.tnom;
    case kRunIterationCount: return &run.iterationCount;
    case kRunTrtol: return &o.trtol;
    case kRunVntol: return &o.vntol;
    case kRunPerformM: return &o.performM;
    case kRunRmin: return &o.rmin;
    case kRunRNodeGnd: return &o.rNodeGnd;
    case kRunTimeStep: return &run.timeStep;
    case kRunThermalVoltage: return &run.thermalVoltage;
    case kRunTemperature: return &run.temperature;
    case kRunTime: return &run.time;
    case kRunFrequency: return &run.frequency;
    case kRunGeneratedTotal: return &run.generatedTotal;
    case kRunDissipatedTotal: return &run.dissipatedTotal;
    case kRunStoredTotal: return &run.storedTotal;
    case kRunLoopGain: return &run.loopGain;
    case kRunLoopGainVOl: return &run.loopGainVOl;
    case kRunLoopGainIVinj: return &run.loopGainIVinj;
    case kRunMiddlebrook: return &run.middlebrook;
    default: return nullptr;
    }
}

void* LimitsValueAddress(CAnalysisLimits& limits, int32_t location)
{
    switch (location) {
    case kLimitsFMin: return &limits.acStartFrequency;
    case kLimitsFMax: return &limits.acEndFrequency;
    default: return nullptr;
    }
}

// The values of the analysis the run belongs to; without a run, the analysis document's kind.
void* AnalysisValueAddress(CExprRun* run, CANDoc* document, int32_t location)
{
    switch (location) {
    case kProgramAnalysisKind:
        if (run)
            return run->AnalysisValueAddress();
        return document ? ExprDocuments().AnalysisValueAddress(*document) : nullptr;
    case kProgramDcMin: return run ? run->DcSweepLimitAddress(false) : nullptr;
    case kProgramDcMax: return run ? run->DcSweepLimitAddress(true) : nullptr;
    default: return nullptr;
    }
}

// Accepts a row of -1, so the result of FindExprSymbol can be passed on unchecked. The first entry
// that matches both family and source wins.
const ExprFamilyEntry* FindFamilyEntry(int32_t family, int row, int32_t source)
{
    if (row < 0 || row >= kExprSymbolCount)
        return nullptr;
    const ExprSymbol& symbol = ExprSymbolTable[row];
    for (int32_t i = 0; i < symbol.familyCount; ++i) {
        const ExprFamilyEntry& entry = symbol.familyEntries[i];
        if (entry.family == family && entry.source == source)
            return &entry;
    }
    return nullptr;
}

} // namespace

void BuildExprSymbolIndex()
{
    std::fill(std::begin(ExprOpcodeIndex), std::end(ExprOpcodeIndex), -1);
    for (int32_t i = 0; i < kExprSymbolCount; ++i) {
        const int opcode = ExprSymbolTable[i].opcode;
        if (opcode <= 0 || opcode >= kExprOpcodeCount)
            continue;
        // Only the first row of an opcode is recorded. ExprOpcodeIsOperator relies on this when it
        // scans forward from the entry to reach later rows with the same code.
        if (ExprOpcodeIndex[opcode] == -1)
            ExprOpcodeIndex[opcode] = i;
        // Codes 157 to 159 are pointed at the row of 165, so name, argument and use-bit lookups
        // for them read that row.
        if (opcode == kIfOpcode)
            for (int variant : kIfVariantOpcodes)
                ExprOpcodeIndex[variant] = i;
    }

    // Bits are only added: a row with entries for kFamBipolar and kFamBsim3 gains 0x10 | 0x20 =
    // 0x30, and a mask of -1 stays as it is. Running the build again changes nothing.
    for (ExprSymbol& row : ExprSymbolTable)
        for (int32_t i = 0; i < row.familyCount; ++i)
            row.deviceMask |= FamilyDeviceBits(row.familyEntries[i].family);

    std::fill(std::begin(ExprOperandOpcodes), std::end(ExprOperandOpcodes), 0);
    // The listed codes are used as subscripts without a check, so each must stay below
    // kExprOpcodeCount (659); the largest now is 646.
    for (int opcode : kOperandOpcodes)
        ExprOperandOpcodes[opcode] = 1;
}

void BuildExprFirstLetterIndex()
{
    // A byte that starts no name keeps 0, which makes a search begin at row 0 and cover the whole
    // table.
    std::fill(std::begin(ExprFirstLetterIndex), std::end(ExprFirstLetterIndex), 0);
    // Backwards, so that each byte ends with its first row.
    for (int32_t i = kExprSymbolCount - 1; i >= 0; --i)
        ExprFirstLetterIndex[static_cast<unsigned char>(ExprSymbolTable[i].name[0])] = i;
    // Entry 0 marks the index as built; the empty text then starts at row 1.
    ExprFirstLetterIndex[0] = 1;
}

int FindExprSymbol(const char* text)
{
    if (!text)
        return -1;
    const int32_t start = ExprFirstLetterIndex[static_cast<unsigned char>(text[0])];
    if (start < 0 || start >= kExprSymbolCount)
        return -1;
    // Runs to the end of the table instead of stopping when the first letter changes, so the rows
    // need not be grouped by letter.
    for (int32_t i = start; i < kExprSymbolCount; ++i)
        if (SameNameNoCase(ExprSymbolTable[i].name, text))
            return i;
    return -1;
}

int GetExprMinArgs(const char* text)
{
    const ExprSymbol* row = RowOfName(text);
    return row ? row->minArgs : 0;
}

const char* GetExprOpcodeName(int opcode)
{
    if (opcode == kUnaryMinusOpcode)
        return "-";
    const ExprSymbol* row = RowOfOpcode(opcode);
    return row ? row->name : nullptr;
}

int GetExprOpcodeMaxArgs(int opcode)
{
    const ExprSymbol* row = RowOfOpcode(opcode);
    return row ? row->maxArgs : 0;
}

uint64_t GetExprOpcodeUseBits(int opcode)
{
    const ExprSymbol* row = RowOfOpcode(opcode);
    return row ? row->useBits : 0;
}

int ExprOpcodeTakesArgs(int opcode)
{
    const ExprSymbol* row = RowOfOpcode(opcode);
    // A row whose arguments are all optional, such as a minimum of 0 and a maximum of 2, counts as
    // taking none.
    return row && row->minArgs != 0 && row->maxArgs != 0 ? 1 : 0;
}

int ExprOpcodeIsOperator(int opcode)
{
    // This check also proves that the entry read below is a valid row number and not -1.
    if (!RowOfOpcode(opcode))
        return 0;
    // Rows sharing an opcode can differ in kindFlags, so the scan continues past the first. The
    // flags must equal kOperatorFlags exactly; an additional bit disqualifies the row.
    for (int32_t i = ExprOpcodeIndex[opcode]; i < kExprSymbolCount; ++i)
        if (ExprSymbolTable[i].opcode == opcode && ExprSymbolTable[i].kindFlags == kOperatorFlags)
            return 1;
    return 0;
}

int IsExprNodeFunction(const char* text)
{
    return AnyRowNamed(text, kNodeArgsFlag, false) ? 1 : 0;
}

int IsExprExpressionFunction(const char* text)
{
    if (!text || !*text)
        return 0;
    // The rows of a name lie after the first row of its first letter, as IsBuiltInFunctionName finds.
    const unsigned char first = static_cast<unsigned char>(ToUpperMap(*text));
    bool expressions = false;
    for (int32_t i = std::max<int32_t>(ExprFirstLetterIndex[first], 0); i < kExprSymbolCount; ++i) {
        const ExprSymbol& row = ExprSymbolTable[i];
        if (!SameNameNoCase(row.name, text))
            continue;
        // One row with node arguments settles the answer at once, while a suitable row is only
        // remembered, because a later row of the same name may still rule it out.
        if (row.kindFlags & kNodeArgsFlag)
            return 0;
        expressions = expressions || (row.kindFlags == kExpressionArgsKind && row.minArgs != 0);
    }
    return expressions ? 1 : 0;
}

int IsExprPinFunction(const char* text)
{
    return AnyRowNamed(text, kPinArgsFlags, true) ? 1 : 0;
}

int IsExprNameInAnalysis(const char* text, int kind)
{
    const ExprSymbol* row = RowOfName(text);
    if (!row)
        return 0;
    // Kind 3 tests bit 0x8. A kind outside 0 to 31 cannot be used as a shift count and tests 0x100
    // instead, so -1 and 8 look at the same bit.
    const uint32_t bit = (kind >= 0 && kind < 32) ? (1u << kind) : kNoAnalysisBit;
    return (row->analysisMask & bit) ? 1 : 0;
}

// Unlike FindExprSymbol, this compares case exactly. A mask of 0 turns the analysis filter off;
// otherwise one common bit is enough.
int IsExprName(const char* text, int withFunctions, uint32_t mask)
{
    const std::array<bool, 256>& operandCharacters = OperandCharacters();
    if (!text || !*text)
        return 0;
    // A quick rejection that cannot change the answer: without functions only rows with maxArgs 0
    // can match, and every character of their names is in the set.
    if (!withFunctions)
        for (const char* p = text; *p; ++p)
            if (!operandCharacters[static_cast<unsigned char>(*p)])
                return 0;
    for (const ExprSymbol& row : ExprSymbolTable) {
        if (mask && !(mask & row.analysisMask))
            continue;
        if (row.maxArgs != 0 && !withFunctions)
            continue;
        if (std::strcmp(row.name, text) == 0)
            return 1;
    }
    return 0;
}

void* GetExprVariableAddress(int row, CExprRun* run, CANDoc* document)
{
    if (row < 0 || row >= kExprSymbolCount)
        return nullptr;
    const ExprSymbol& symbol = ExprSymbolTable[row];
    // The same location number means different things under different codes: 1 is kRunCaseNumber
    // for the run but kLimitsFMin for the limits record. The code must therefore be decoded first.
    switch (LocationCodeOf(symbol)) {
    case kLocationRun:
        return run ? RunValueAddress(*run, symbol.location) : nullptr;
    case kLocationLimits:
        return run && run->analysisLimits ? LimitsValueAddress(*run->analysisLimits, symbol.location) : nullptr;
    case kLocationCursor:
        return document ? ExprDocuments().CursorValueAddress(*document, symbol.location) : nullptr;
    case kLocationProgram:
        return AnalysisValueAddress(run, document, symbol.location);
    default:
        return nullptr;
    }
}

const char* FindExprVariableName(CExprRun* run, const void* address)
{
    // Without this test, a null address would equal the null result of the first typed row that
    // has no storage, and that row's name would be returned.
    if (!address)
        return nullptr;
    for (int32_t i = 0; i < kExprSymbolCount; ++i) {
        const uint32_t type = ValueTypeOf(ExprSymbolTable[i]);
        if (type != kValueDouble && type != kValueComplex && type != kValueInteger)
            continue;
        // No document is passed, so cursor variables are never found. If two rows share an
        // address, the earlier row's name is returned.
        if (GetExprVariableAddress(i, run, nullptr) == address)
            return ExprSymbolTable[i].name;
    }
    return nullptr;
}

intptr_t FindExprFamilyField(int32_t family, int row)
{
    const ExprFamilyEntry* entry = FindFamilyEntry(family, row, 0);
    // 0 can stand for "none" because the ExprCapacitanceField values start at 1.
    return entry ? entry->field : 0;
}

const char* FindExprFamilyOutput(int32_t family, int row)
{
    const ExprFamilyEntry* entry = FindFamilyEntry(family, row, 1);
    // The cast holds only for entries of source 1, whose field carries a string pointer; the
    // source passed to FindFamilyEntry ensures that.
    return entry ? reinterpret_cast<const char*>(entry->field) : nullptr;
}

int IsBuiltInFunctionName(const char* text)
{
    if (!text || !*text || HasClass(*text, CC_DIGIT))
        return 0;
    const unsigned char first = static_cast<unsigned char>(ToUpperMap(*text));
    const int32_t start = std::max<int32_t>(ExprFirstLetterIndex[first], 0);
    for (int32_t i = start; i < kExprSymbolCount; ++i) {
        const ExprSymbol& row = ExprSymbolTable[i];
        if (!SameNameNoCase(row.name, text))
            continue;
        // The pin-delay bit excludes a row, not the name, so the scan goes on and a later row of
        // that name can still qualify. A row with minArgs 0 passes only through its curve-data
        // bit.
        if ((row.minArgs != 0 || (row.useBits & kCurveDataUseBit)) && !(row.valueKinds & kPinDelayKindBit))
            return 1;
    }
    return 0;
}
