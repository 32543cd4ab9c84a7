/*
 * Holds the fixed description of every component kind and answers questions about it: pin domain,
 * help topic, device pin names, lookup by name and the kinds to offer. A kind's number is its
 * position in the main table, so the order of the rows is part of the data. CompKindInfo gives
 * access to a row and falls back to row 0 for a bad number, while the other lookups return -1, 0
 * or an empty string when they find nothing. Pin names are reached through the row's pin class,
 * and names are searched through a sorted index built on first use. Everything is read-only after
 * that.
 */
#include "components/comp_kind_table.h"

#include <strings.h>

#include <algorithm>
#include <array>
#include <iterator>

namespace {

constexpr uint32_t kModelOptional = kLayoutModelOptional;
// Layout masks shared by the digital rows. CCompDef tests their kLayout bits to name pins and,
// where a row's pin count is -1, to count them too. Changing a mask therefore changes every kind
// that uses it.
constexpr uint32_t kGate1 = 0x111000;     // one input, one output
constexpr uint32_t kGateN = 0x142001;     // n inputs, one output
constexpr uint32_t kGate2 = 0x121000;     // two inputs, one output
// Used by the array forms of the gates, whose rows have a pin count of 0.
constexpr uint32_t kArray1 = 0x10002100;
constexpr uint32_t kArrayN = 0x10004100;
constexpr uint32_t kGateAo = 0x144101;
// The masks of the gates whose names end in 3. BUF3 has 3 pins where BUF has 2, and XOR3 has 4
// where XOR has 3.
constexpr uint32_t kTri1 = 0x191000;
constexpr uint32_t kTriN = 0x1c2001;
constexpr uint32_t kTri2 = 0x1a1000;
// The flip-flop and latch rows have fixed pin counts and take their pin names from kDevicePins.
constexpr uint32_t kFlipFlop = 0x2100;
// LOGICEXP shares this mask with the PL rows.
constexpr uint32_t kPld = 0x244003;
constexpr uint32_t kMemory = 0x2c400c;

// Attribute ids (the attribute-kind table's numbers) of the default attributes.
constexpr int kValue = 2;
// Ids are stored as plain numbers in the rows and have gaps, for example between 19 and 21, so a
// name's value comes from the attribute-kind table and not from its place in this list.
constexpr int kModel = 3;
constexpr int kFile = 4;
constexpr int kName = 5;
constexpr int kTimingModel = 6;
constexpr int kIoModel = 7;
constexpr int kMntymxdly = 8;
constexpr int kIoLevel = 9;
constexpr int kPowerNode = 10;
constexpr int kGroundNode = 11;
constexpr int kFormat = 12;
constexpr int kCommand = 13;
constexpr int kTimestep = 14;
constexpr int kLogic = 15;
constexpr int kPinDelay = 16;
constexpr int kConstraint = 17;
constexpr int kData = 18;
constexpr int kText = 19;
constexpr int kInductors = 21;
constexpr int kCoupling = 22;
constexpr int kTable = 23;
constexpr int kLaplace = 24;
constexpr int kFreq = 25;
constexpr int kRef = 27;
constexpr int kExpression = 28;
constexpr int kParams = 29;
constexpr int kSignames = 30;
constexpr int kTextItems = 31;   // "TEXT:"
constexpr int kKeyword = 34;
constexpr int kIs = 35;
constexpr int kClockFrequency = 36;
constexpr int kZExp = 37;
// The sample-and-hold's input expression; the timer's has an id of its own, kInputExprTimer (80).
constexpr int kInputExpr = 38;
constexpr int kSampleExpr = 39;
constexpr int kPeriod = 40;
constexpr int kNoiseExpression = 58;
constexpr int kState = 61;
constexpr int kTurnOnVoltages = 62;
constexpr int kOnState = 63;
constexpr int kHigh = 64;
constexpr int kLow = 65;
constexpr int kLin = 66;
constexpr int kIon = 67;
constexpr int kIoff = 68;
constexpr int kRon = 69;
constexpr int kRoff = 70;
constexpr int kRpspv = 71;
constexpr int kAmpsOrVolts = 72;
constexpr int kAnalogOrDigital = 73;
// Shared by two unrelated kinds, the animated meter and the WAV file source.
constexpr int kScale = 74;
constexpr int kAutoScale = 75;
constexpr int kColor = 76;
constexpr int kRmotor = 78;
constexpr int kLmotor = 79;
constexpr int kInputExprTimer = 80;   // "INPUTEXPR"
constexpr int kElapsedScale = 81;
constexpr int kIncrement = 82;
constexpr int kInitial = 83;
constexpr int kMin = 84;
constexpr int kMax = 85;
constexpr int kDerivative = 86;
constexpr int kSeed = 87;
constexpr int kRepeat = 88;
constexpr int kInputResistance = 89;
constexpr int kGroup = 90;
constexpr int kRin = 91;
constexpr int kBidirectional = 92;
constexpr int kColorRef = 94;
constexpr int kEnableExpr = 97;
constexpr int kCharge = 99;
constexpr int kFlux = 100;
// This id and the two after it lead the resistor, inductor and capacitor rows, which makes them
// the value attributes of those kinds in place of VALUE.
constexpr int kResistance = 101;
constexpr int kInductance = 102;
constexpr int kCapacitance = 103;
constexpr int kPrecision = 104;
constexpr int kDataPoints = 105;         // "NUMBER_OF_DATAPOINTS"
constexpr int kTmaxConvolution = 106;    // "TMAX_FOR_CONVOLUTION"
constexpr int kChannel = 107;
constexpr int kOptional = 108;           // "OPTIONAL:"
constexpr int kFsv = 113;
constexpr int kSmoothing = 130;
constexpr int kFraction = 131;

// The position in a list matters: the first entry is the kind's value attribute, which
// CCompKindRow::ValueAttribute reads, and 0 there means the kind has none.
constexpr CDefaultAttrIds kValueModel = {kValue, kModel};
// The standard set of the digital primitives: no value, the timing and I/O models, the delay
// selector, the interface level and the digital supply nodes.
constexpr CDefaultAttrIds kStdDigital = {0, kTimingModel, kIoModel, kMntymxdly, kIoLevel, kPowerNode, kGroundNode};

// Columns are display name, prefix, pin class, pin count (-1 when it depends on the part's data),
// layout bits, digital class and default attributes. The position of a row is its kind number, so
// a row put in the middle would shift every later kind away from the numbers tested in the code.
// For the array forms the pin class equals the row of the plain gate: BUFA has 58, the row of BUF,
// and BUF3A has 78, the row of BUF3.
constexpr CCompKindInfo kKindRows[kCompKindRowCount] = {
    {"NULL", " ", 2, 0, 0, 0, {}},
    {"Battery", "V", 8, 2, 0, 0, {kValue}},
    {"Resistor", "R", 8, 2, kModelOptional, 0, {kResistance, kFreq, kModel, kFsv}},
    {"Inductor", "L", 8, 2, kModelOptional, 0, {kInductance, kFlux, kFreq, kModel, kFsv}},
    {"Capacitor", "C", 8, 2, kModelOptional, 0, {kCapacitance, kCharge, kFreq, kModel, kFsv}},
    {"Diode", "D", 9, 2, 0, 0, kValueModel},
    {"NPN", "Q", 4, 3, 0, 0, kValueModel},
    {"PNP", "Q", 4, 3, 0, 0, kValueModel},
    {"PMOS", "M", 5, 4, 0, 0, kValueModel},
    {"NMOS", "M", 5, 4, 0, 0, kValueModel},
    {"Transformer", "K", 10, 4, 0, 0, {kValue}},
    {"ISpice", "I", 8, 2, 0, 0, {kValue}},
    {"Switch", "SW", 10, 4, 0, 0, {kValue}},
    {"Pulse source", "V", 8, 2, 0, 0, {0, kModel}},
    {"Short", " ", 1, 2, 0, 0, {}},
    {"Tline", "T", 22, 4, kModelOptional, 0, kValueModel},
    {"User source", "U", 8, 2, 0, 0, {kFile, kExpression, kRepeat, kEnableExpr}},
    {"Sine source", "V", 8, 2, 0, 0, {0, kModel}},
    {"Ground", " ", 1, 1, 0, 0, {}},
    {"Opamp", "X", 7, 5, 0, 0, {0, kModel}},
    {"Jumper", " ", 1, 2, 0, 0, {}},
    {"Isource", "I", 8, 2, 0, 0, {kValue}},
    {"Macro", "X", 12, -1, 0, 2, {kFile}},
    {"Tie", "T", 1, 1, 0, 0, {}},
    {"PJFET", "J", 6, 3, 0, 0, kValueModel},
    {"NJFET", "J", 6, 3, 0, 0, kValueModel},
    {"IofV", "G", 10, 4, 0, 0, {kValue}},
    {"IofI", "F", 10, 4, 0, 0, {kValue}},
    {"VofV", "E", 10, 4, 0, 0, {kValue}},
    {"VofI", "H", 10, 4, 0, 0, {kValue}},
    {"VSpice", "V", 8, 2, 0, 0, {kValue}},
    {"LFIofV", "G", 10, 4, 0, 0, {kLaplace, kDataPoints, kTmaxConvolution}},
    {"LFIofI", "F", 10, 4, 0, 0, {kLaplace, kDataPoints, kTmaxConvolution}},
    {"LFVofV", "E", 10, 4, 0, 0, {kLaplace, kDataPoints, kTmaxConvolution}},
    {"LFVofI", "H", 10, 4, 0, 0, {kLaplace, kDataPoints, kTmaxConvolution}},
    {"NFI", "G", 8, 2, 0, 0, {kValue, kFreq, kNoiseExpression, kDerivative, kSmoothing, kFraction}},
    {"NPN4", "Q", 11, 4, 0, 0, kValueModel},
    {"NFV", "E", 8, 2, 0, 0, {kValue, kFreq, kDerivative, kSmoothing, kFraction}},
    {"PNP4", "Q", 11, 4, 0, 0, kValueModel},
    {"NTIofV", "G", 10, 4, 0, 0, {kTable, kSmoothing, kFraction}},
    {"NTIofI", "F", 10, 4, 0, 0, {kTable, kSmoothing, kFraction}},
    {"NTVofV", "E", 10, 4, 0, 0, {kTable, kSmoothing, kFraction}},
    {"NTVofI", "H", 10, 4, 0, 0, {kTable, kSmoothing, kFraction}},
    {"LTIofV", "G", 10, 4, 0, 0, {kFreq, kKeyword, kDataPoints, kTmaxConvolution}},
    {"LTIofI", "F", 10, 4, 0, 0, {kFreq, kKeyword, kDataPoints, kTmaxConvolution}},
    {"LTVofV", "E", 10, 4, 0, 0, {kFreq, kKeyword, kDataPoints, kTmaxConvolution}},
    {"LTVofI", "H", 10, 4, 0, 0, {kFreq, kKeyword, kDataPoints, kTmaxConvolution}},
    {"Blank", " ", 2, 0, 0, 0, {kText}},
    {"GaAsFET", "B", 6, 3, 0, 0, kValueModel},
    {"Subckt", "X", 12, -1, 0, 2, {kName, kFile, kParams, kOptional, kTextItems}},
    {"GIofV", "G", 8, 2, 0, 0, {kValue}},
    {"FIofI", "F", 8, 2, 0, 0, {kValue}},
    {"EVofV", "E", 8, 2, 0, 0, {kValue}},
    {"HVofI", "H", 8, 2, 0, 0, {kValue}},
    // 54..: the digital primitives.
    {"N", "N", 20, 4, 0x1000, 1, {0, kModel, kIoModel, kIs}},
    {"O", "O", 19, 3, 0x1000, 1, {0, kModel, kIoModel}},
    {"ADC", "U", 17, -1, 0x2020, 1, kStdDigital},
    {"DAC", "U", 18, -1, 0x2020, 1, kStdDigital},
    {"BUF", "U", 3, 2, kGate1, 1, kStdDigital},
    {"INV", "U", 3, 2, kGate1, 1, kStdDigital},
    {"AND", "U", 3, -1, kGateN, 1, kStdDigital},
    {"NAND", "U", 3, -1, kGateN, 1, kStdDigital},
    {"OR", "U", 3, -1, kGateN, 1, kStdDigital},
    {"NOR", "U", 3, -1, kGateN, 1, kStdDigital},
    {"XOR", "U", 3, 3, kGate2, 1, kStdDigital},
    {"NXOR", "U", 3, 3, kGate2, 1, kStdDigital},
    {"BUFA", "U", 58, 0, kArray1, 1, kStdDigital},
    {"INVA", "U", 59, 0, kArray1, 1, kStdDigital},
    {"ANDA", "U", 60, 0, kArrayN, 1, kStdDigital},
    {"NANDA", "U", 61, 0, kArrayN, 1, kStdDigital},
    {"ORA", "U", 62, 0, kArrayN, 1, kStdDigital},
    {"NORA", "U", 63, 0, kArrayN, 1, kStdDigital},
    {"XORA", "U", 64, 0, kArray1, 1, kStdDigital},
    {"NXORA", "U", 65, 0, kArray1, 1, kStdDigital},
    {"AO", "U", 3, -1, kGateAo, 1, kStdDigital},
    {"OA", "U", 3, -1, kGateAo, 1, kStdDigital},
    {"AOI", "U", 3, -1, kGateAo, 1, kStdDigital},
    {"OAI", "U", 3, -1, kGateAo, 1, kStdDigital},
    {"BUF3", "U", 3, 3, kTri1, 1, kStdDigital},
    {"INV3", "U", 3, 3, kTri1, 1, kStdDigital},
    {"AND3", "U", 3, -1, kTriN, 1, kStdDigital},
    {"NAND3", "U", 3, -1, kTriN, 1, kStdDigital},
    {"OR3", "U", 3, -1, kTriN, 1, kStdDigital},
    {"NOR3", "U", 3, -1, kTriN, 1, kStdDigital},
    {"XOR3", "U", 3, 4, kTri2, 1, kStdDigital},
    {"NXOR3", "U", 3, 4, kTri2, 1, kStdDigital},
    {"BUF3A", "U", 78, 0, kArray1, 1, {}},
    {"INV3A", "U", 79, 0, kArray1, 1, {}},
    {"AND3A", "U", 80, 0, kArrayN, 1, {}},
    {"NAND3A", "U", 81, 0, kArrayN, 1, {}},
    {"OR3A", "U", 82, 0, kArrayN, 1, {}},
    {"NOR3A", "U", 83, 0, kArrayN, 1, {}},
    {"XOR3A", "U", 84, 0, kArray1, 1, {}},
    {"NXOR3A", "U", 85, 0, kArray1, 1, {}},
    {"JKFF", "U", 13, 7, kFlipFlop, 1, kStdDigital},
    {"DFF", "U", 14, 6, kFlipFlop, 1, kStdDigital},
    {"SRFF", "U", 15, 7, kFlipFlop, 1, kStdDigital},
    {"DLTCH", "U", 16, 6, kFlipFlop, 1, kStdDigital},
    {"PULLUP", "U", 24, 1, 0x102100, 1, {0, kIoModel, kIoLevel, kPowerNode, kGroundNode}},
    {"PULLDN", "U", 24, 1, 0x102100, 1, {0, kIoModel, kIoLevel, kPowerNode, kGroundNode}},
    {"DLYLINE", "U", 3, 2, kGate1, 1, kStdDigital},
    {"PLAND", "U", 3, -1, kPld, 1, {0, kTimingModel, kIoModel, kFile, kData, kMntymxdly, kIoLevel, kPowerNode, kGroundNode}},
    {"PLOR", "U", 3, -1, kPld, 1, {0, kTimingModel, kIoModel, kFile, kData, kMntymxdly, kIoLevel, kPowerNode, kGroundNode}},
    {"PLXOR", "U", 3, -1, kPld, 1, {0, kTimingModel, kIoModel, kFile, kData, kMntymxdly, kIoLevel, kPowerNode, kGroundNode}},
    {"PLNAND", "U", 3, -1, kPld, 1, {0, kTimingModel, kIoModel, kFile, kData, kMntymxdly, kIoLevel, kPowerNode, kGroundNode}},
    {"PLNOR", "U", 3, -1, kPld, 1, {0, kTimingModel, kIoModel, kFile, kData, kMntymxdly, kIoLevel, kPowerNode, kGroundNode}},
    {"PLNXOR", "U", 3, -1, kPld, 1, {0, kTimingModel, kIoModel, kFile, kData, kMntymxdly, kIoLevel, kPowerNode, kGroundNode}},
    {"PLANDC", "U", 3, -1, kPld, 1, {0, kTimingModel, kIoModel, kFile, kData, kMntymxdly, kIoLevel, kPowerNode, kGroundNode}},
    {"PLORC", "U", 3, -1, kPld, 1, {0, kTimingModel, kIoModel, kFile, kData, kMntymxdly, kIoLevel, kPowerNode, kGroundNode}},
    {"PLXORC", "U", 3, -1, kPld, 1, {0, kTimingModel, kIoModel, kFile, kData, kMntymxdly, kIoLevel, kPowerNode, kGroundNode}},
    {"PLNANDC", "U", 3, -1, kPld, 1, {0, kTimingModel, kIoModel, kFile, kData, kMntymxdly, kIoLevel, kPowerNode, kGroundNode}},
    {"PLNORC", "U", 3, -1, kPld, 1, {0, kTimingModel, kIoModel, kFile, kData, kMntymxdly, kIoLevel, kPowerNode, kGroundNode}},
    {"PLNXORC", "U", 3, -1, kPld, 1, {0, kTimingModel, kIoModel, kFile, kData, kMntymxdly, kIoLevel, kPowerNode, kGroundNode}},
    {"", "U", 35, -1, kMemory, 1, {kData, kTimingModel, kIoModel, kFile, kMntymxdly, kPowerNode, kGroundNode}},
    {"", "U", 36, -1, kMemory, 1, {kData, kTimingModel, kIoModel, kFile, kMntymxdly, kPowerNode, kGroundNode}},
    {"S", "S", 21, 4, 0, 0, {0, kModel}},
    {"W", "W", 23, 2, 0, 0, {kRef, kModel}},
    {"STIM", "U", 3, -1, 0x204010, 1, {kFormat, kCommand, kIoModel, kTimestep, kIoLevel, kPowerNode, kGroundNode, kSeed}},
    {"NBTG", "U", 26, 3, 0, 1, kStdDigital},
    {"PBTG", "U", 26, 3, 0, 1, kStdDigital},
    {"LOGICEXP", "U", 12, -1, kPld, 1, {kLogic, kTimingModel, kIoModel, kMntymxdly, kIoLevel, kPowerNode, kGroundNode}},
    {"PINDLY", "U", 12, -1, 0x248003, 1, {kPinDelay, kIoModel, kMntymxdly, kIoLevel, kPowerNode, kGroundNode}},
    {"CONSTRAINT", "U", 12, -1, 0x42001, 1, {kConstraint, kIoModel, kIoLevel, kPowerNode, kGroundNode}},
    {"K", "K", 0, 0, kModelOptional, 0, {kInductors, kCoupling, kModel}},
    {"FSTIM", "U", 3, -1, 0x202002, 1, {kIoModel, kFile, kRepeat, kIoLevel, kSignames, kPowerNode, kGroundNode}},
    {"DIGITAL LED", "U", 3, 1, 0x10000, 2, {0, kIoModel, kIoLevel, kPowerNode, kGroundNode}},
    {"", "U", 0, 0, 0, 2, {}},
    {"SEVEN SEGMENT", "U", 25, 7, 0, 2, {0, kIoModel, kIoLevel, kPowerNode, kGroundNode, kOnState}},
    {"DIGITAL SWITCH", "U", 3, 1, 0x100000, 1, {0, kIoModel, kIoLevel, kPowerNode, kGroundNode, kState, kGroup}},
    {"ANALOG STATE", "V", 3, 1, 0x100000, 0, {kValue}},
    {"DIGITAL STATE", "U", 3, 1, 0x100000, 1, {kValue, kIoModel, kIoLevel, kPowerNode, kGroundNode}},
    {"ZLFIofV", "G", 10, 4, 0, 0, {kZExp, kClockFrequency, kDataPoints, kTmaxConvolution}},
    {"ZLFIofI", "F", 10, 4, 0, 0, {kZExp, kClockFrequency, kDataPoints, kTmaxConvolution}},
    {"ZLFVofV", "E", 10, 4, 0, 0, {kZExp, kClockFrequency, kDataPoints, kTmaxConvolution}},
    {"ZLFVofI", "H", 10, 4, 0, 0, {kZExp, kClockFrequency, kDataPoints, kTmaxConvolution}},
    {"SAMPLE_AND_HOLD", "S", 8, 2, 0, 0, {kInputExpr, kSampleExpr, kPeriod, kPrecision}},
    {"N_PORT", "X", 30, -1, 0, 0, {kFile, kDataPoints}},
    {"ANIMATED SPST SWITCH", "Switch", 25, 2, 0, 0, {0, kState, kRon, kRoff, kGroup}},
    {"ANIMATED SPDT SWITCH", "Switch", 25, 3, 0, 0, {0, kState, kRon, kRoff, kGroup}},
    {"ANIMATED DPST SWITCH", "Switch", 25, 4, 0, 0, {0, kState, kRon, kRoff, kGroup}},
    {"ANIMATED TRAFFIC LIGHT", "Light", 27, 3, 0, 0, {0, kTurnOnVoltages}},
    {"ANIMATED ANALOG LED", "Led", 9, 2, 0, 0, {0, kColor, kColorRef}},
    {"ANIMATED METER", "Meter", 8, 2, 0, 0, {0, kLow, kHigh, kScale, kAutoScale, kAnalogOrDigital, kAmpsOrVolts, kInputResistance}},
    {"ANIMATED ANALOG BAR", "Bar", 8, 2, 0, 0, {0, kLow, kHigh}},
    {"ANIMATED RELAY", "Relay", 10, 4, 0, 0, {0, kLin, kRin, kIon, kIoff, kRon, kRoff, kBidirectional}},
    {"ANIMATED DC MOTOR", "Motor", 28, 3, 0, 0, {0, kRpspv, kRmotor, kLmotor}},
    {"Timer", "Timer", 29, 4, 0, 0, {0, kInputExprTimer, kElapsedScale, kIncrement, kInitial, kMin, kMax}},
    {"IGBT", "Z", 31, 3, 0, 0, kValueModel},
    {"NPNT", "Q", 32, 4, 0, 0, kValueModel},
    {"NPN4T", "Q", 33, 5, 0, 0, kValueModel},
    {"PNPT", "Q", 32, 4, 0, 0, kValueModel},
    {"PNP4T", "Q", 33, 5, 0, 0, kValueModel},
    {"NMOST", "M", 34, 5, 0, 0, kValueModel},
    {"PMOST", "M", 34, 5, 0, 0, kValueModel},
    {"WAV File Source", "V", 8, 2, 0, 0, {kFile, kChannel, kScale, kRepeat, kEnableExpr}},
    {"Loop Gain Probe", "Probe", 8, 2, 0, 0, {}},
};

// Device pin names by pin class.
struct CDevicePins {
    // Matches the pin class column of kKindRows, so kinds of one class share their names: battery,
    // resistor and diode-free two-pin parts such as ISpice all use class 8.
    int pinClass;
    // Indexed by pin number. Seven is the longest list, used by JKFF, SRFF and the seven-segment
    // display; shorter lists leave null pointers at the end, which GetDevicePinName turns into
    // empty strings.
    std::array<const char*, 7> names;
};

// The order of the names is the pin order of the device, so swapping two of them renames pins.
// Classes 17 and 18 list only the fixed leading pins of the ADC and DAC; CCompDef::DefaultPinName
// numbers the data pins after them. A class without an entry gives empty names.
constexpr CDevicePins kDevicePins[] = {
    {4, {"Collector", "Base", "Emitter"}},
    {5, {"Drain", "Gate", "Source", "Body"}},
    {6, {"Drain", "Gate", "Source"}},
    {7, {"Plus input", "Minus input", "VEE", "Output", "VCC"}},
    {8, {"Plus", "Minus"}},
    {9, {"Anode", "Cathode"}},
    {10, {"Plus Output", "Minus Output", "Plus Input", "Minus Input"}},
    {11, {"Collector", "Base", "Emitter", "Substrate"}},
    {13, {"PREB", "CLRB", "CLKB", "J", "K", "Q", "QB"}},
    {14, {"PREB", "CLRB", "CLK", "D", "Q", "QB"}},
    {15, {"PREB", "CLRB", "GATE", "S", "R", "Q", "QB"}},
    {16, {"PREB", "CLRB", "GATE", "D", "Q", "QB"}},
    {17, {"In", "Ref", "Gnd", "Convert", "Status", "Over-range"}},
    {18, {"Out", "Ref", "Gnd"}},
    {19, {"Analog", "Reference", "Digital"}},
    {20, {"Analog", "Low-level", "High-level", "Digital"}},
    {21, {"Plus Output", "Minus Output", "Plus Control", "Minus Control"}},
    {22, {"A+", "A-", "B+", "B-"}},
    {23, {"Plus Output", "Minus Output"}},
    {24, {"Digital"}},
    {25, {"A", "B", "C", "D", "E", "F", "G"}},
    {26, {"Gate Node", "Channel Node 1", "Channel Node 2"}},
    {27, {"Red", "Yellow", "Green"}},
    {28, {"Plus", "Minus", "Velocity"}},
    {29, {"ELAPSED", "COUNT", "LAST", "RESET"}},
    {31, {"Collector", "Gate", "Emitter"}},
    {32, {"Collector", "Base", "Emitter", "Thermal"}},
    {33, {"Collector", "Base", "Emitter", "Substrate", "Thermal"}},
    {34, {"Drain", "Gate", "Source", "Body", "Thermal"}},
};

// Kind rows sorted by display name without case, for the lookup by name.
struct CKindNameIndex {
    // Holds row numbers and not names, so a hit in the sorted order leads straight back to the
    // kind number.
    std::array<int, kCompKindRowCount> rows{};
};

// The index is built on the first call and then shared. C++ runs the initialization of a local
// static once, even when several threads arrive together.
const CKindNameIndex& KindNameIndex()
{
    static const CKindNameIndex index = [] {
        CKindNameIndex made;
        for (int row = 0; row < kCompKindRowCount; ++row)
            made.rows[static_cast<size_t>(row)] = row;
        // The stable sort keeps rows with equal names in row order, so a search that stops at the
        // first match returns the lowest row. The comparison has to stay the same as the one in
        // FindCompKindByName, or the binary search there would miss names.
        std::stable_sort(made.rows.begin(), made.rows.end(),
                         [](int a, int b) { return strcasecmp(kKindRows[a].name, kKindRows[b].name) < 0; });
        return made;
    }();
    return index;
}

} // namespace

// CompKindInfo hides a bad number behind row 0, so callers that must tell the difference ask here
// first.
bool IsCompKindRow(int row)
{
    return row >= 0 && row < kCompKindRowCount;
}

// Returns 0 for analog pins, 1 for digital pins and 2 for kinds that can have both. Resistor (row
// 2) gives 0, AND (row 60) gives 1 and ADC (row 56) gives 2. A number outside the table gives 0,
// by way of row 0.
int CompKindPinDomain(int row)
{
    // Rows 54 to 57 are N, O, ADC and DAC, which join the analog and digital sides. Their digital
    // class is 1, so without this earlier test the last line would report them as purely digital.
    if ((row >= 54 && row <= 57) || row == kKindRowMacro || row == kKindRowSubckt)
        return 2;
    // The digital LED, row 126 and the seven-segment display show digital nodes.
    if (row == 125 || row == 126 || row == 127)
        return 1;
    // Only class 1 counts as digital here. The rows of class 2 have all been answered by the tests
    // above.
    return CompKindInfo(row).digitalClass == 1 ? 1 : 0;
}

// Never fails: a number outside the table gives row 0, which has no pins, no layout bits and no
// default attributes. The reference stays valid for the whole program.
const CCompKindInfo& CompKindInfo(int row)
{
    return kKindRows[IsCompKindRow(row) ? row : 0];
}

// Help topic number of a kind, or 0 when it has none. Special ranges are tried first and the plain
// rule, 6000 plus the row, comes last.
int CompKindHelpId(int row)
{
    if (!IsCompKindRow(row) || row == 0 || row == kKindRowShort || row == 126)
        return 0;
    // The animated parts and the timer follow each other from 6134.
    if (row >= 137 && row <= 146)
        return 6134 + (row - 137);
    // The variants of one device share its topic; the later rows are numbered past those.
    struct Shared {
        // Both ends of the range are included; a single row has first equal to last.
        int first, last, topic;
    };
    // NPN4 (row 36) leads to 6006, the topic NPN gets from the plain rule, and rows 132 to 134
    // share 6131 with row 131. Row 135 needs its entry because 6000 + 135 is already the topic of
    // the SPDT switch, row 138. Topics 6144 to 6147 continue after the timer, whose topic is 6143.
    static constexpr Shared kShared[] = {
        {36, 36, 6006},   {38, 38, 6007},   {132, 134, 6131}, {135, 135, 6132}, {136, 136, 6144},
        {147, 147, 6145}, {148, 149, 6006}, {150, 151, 6007}, {152, 152, 6009}, {153, 153, 6008},
        {154, 154, 6146}, {155, 155, 6147},
    };
    for (const Shared& shared : kShared)
        if (row >= shared.first && row <= shared.last)
            return shared.topic;
    // Covers the rows up to 131 that no test above has caught: the resistor, row 2, gets 6002. A
    // new row after 155 would land here too, so check that its topic number is right.
    return 6000 + row;
}

// Turns a display name into its row, ignoring case; null or an unknown name gives -1. Array forms
// are found as well, although OfferedCompKinds leaves them out.
int FindCompKindByName(const char* displayName)
{
    if (!displayName)
        return -1;
    // S_PORT is accepted as a second name for the N-port. No row bears it, so the search below
    // would not find it.
    if (strcasecmp(displayName, "S_PORT") == 0)
        return kKindRowNPort;
    const auto& rows = KindNameIndex().rows;
    // Finds the first row whose name does not sort before the wanted one, which may be a different
    // name or the end of the index.
    const auto* hit = std::lower_bound(rows.begin(), rows.end(), displayName, [](int row, const char* name) {
        return strcasecmp(kKindRows[row].name, name) < 0;
    });
    // The end test must come before the row is read, and the name is compared again because the
    // search only gives the place where it would stand.
    return hit != rows.end() && strcasecmp(kKindRows[*hit].name, displayName) == 0 ? *hit : -1;
}

// Never returns null. An unknown class, an index outside the seven slots and an unused slot all
// give an empty string: class 8 has Plus at 0 and Minus at 1, and index 2 gives "".
const char* GetDevicePinName(int pinClass, int index)
{
    for (const CDevicePins& pins : kDevicePins)
        if (pins.pinClass == pinClass)
            return index >= 0 && static_cast<size_t>(index) < pins.names.size() && pins.names[static_cast<size_t>(index)]
                       ? pins.names[static_cast<size_t>(index)]
                       : "";
    return "";
}

// Lists the kinds in ascending row order, leaving out rows without a display name and those whose
// layout has the array-form bit. The list is built anew on each call and belongs to the caller.
std::vector<int> OfferedCompKinds()
{
    std::vector<int> rows;
    for (int row = 0; row < kCompKindRowCount; ++row)
        if (*kKindRows[row].name && !(kKindRows[row].layoutBits & kLayoutArrayForm))
            rows.push_back(row);
    return rows;
}
