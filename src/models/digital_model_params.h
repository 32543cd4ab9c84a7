// Model parameter indexes of the digital models (the rows of models/model_table_digital.cpp). The
// digital side reads these models slot by slot, so each index is the value slot it reads. A timing
// quantity holds three slots, minimum (..MN), typical (..TY) and maximum (..MX), from the index
// named for it; a state of DOUTPUT holds three slots (name, low and high voltage) and a state of
// DINPUT four (name, switching time, resistances to the low and high level nodes), twenty states
// from the index of the first.
#pragma once

inline constexpr int kDigitalStateCount = 20;

enum DOutputParam : int {
    kDOutRload = 0, kDOutCload, kDOutTimescale,
    kDOutStates,
    kDOutOutside = kDOutStates + 3 * kDigitalStateCount,  // SXNAME
    kDOutParamCount
};
enum DInputParam : int {
    kDInClo = 0, kDInChi,
    kDInStates,
    kDInParamCount = kDInStates + 4 * kDigitalStateCount
};
enum UAdcParam : int { kUAdcTpcs = 0, kUAdcTpsd = 3, kUAdcTpds = 6, kUAdcParamCount = 9 };
enum UDacParam : int { kUDacTsw = 0, kUDacParamCount = 3 };
// The tristate gate begins with the delays of the gate.
enum UGateParam : int { kUGateTplh = 0, kUGateTphl = 3, kUGateParamCount = 6 };
enum UTGateParam : int {
    kUTGateTplz = kUGateParamCount, kUTGateTphz = 9, kUTGateTpzl = 12, kUTGateTpzh = 15,
    kUTGateParamCount = 18
};
enum UEffParam : int {
    kUEffTppcqlh = 0, kUEffTppcqhl = 3, kUEffTwpcl = 6, kUEffTpclkqlh = 9, kUEffTpclkqhl = 12,
    kUEffTwclkl = 15, kUEffTwclkh = 18, kUEffTsudclk = 21, kUEffTsupcclkh = 24, kUEffThdclk = 27,
    kUEffParamCount = 30
};
enum UGffParam : int {
    kUGffTppcqlh = 0, kUGffTppcqhl = 3, kUGffTwpcl = 6, kUGffTpgqlh = 9, kUGffTpgqhl = 12,
    kUGffTpdqlh = 15, kUGffTpdqhl = 18, kUGffTwgh = 21, kUGffTsudg = 24, kUGffTsupcgh = 27,
    kUGffThdg = 30, kUGffParamCount = 33
};
enum UDlyParam : int { kUDlyDly = 0, kUDlyParamCount = 3 };
enum UPldParam : int {
    kUPldTplh = 0, kUPldTphl = 3,
    kUPldOffset = 6, kUPldCompoffset, kUPldInscale, kUPldOutscale,
    kUPldParamCount
};
// The RAM begins with the read delays of the ROM.
enum URomParam : int {
    kURomTpadh = 0, kURomTpadl = 3, kURomTpedh = 6, kURomTpedl = 9, kURomTpedhz = 12, kURomTpedlz = 15,
    kURomParamCount = 18
};
enum URamParam : int {
    kURamTsudew = kURomParamCount, kURamTsuaew = 21, kURamTwewh = 24, kURamTwewl = 27,
    kURamThdew = 30, kURamThaew = 33, kURamParamCount = 36
};
// The bidirectional transfer gate has no parameters: one empty slot gives its entry a record.
enum UBgtParam : int { kUBgtEmpty = 0, kUBgtRowCount };
// The interface subcircuits of the four levels (ATODk, DTOAk) and the switching times of their
// DtoA interfaces (TSWLHk, TSWHLk), level 1 first.
enum UIoParam : int {
    kUIoInld = 0, kUIoOutld, kUIoDrvh, kUIoDrvl,
    kUIoInterfaces,
    kUIoTswlh = kUIoInterfaces + 8,
    kUIoTswhl = kUIoTswlh + 4,
    kUIoDigpower = kUIoTswhl + 4,
    kUIoParamCount
};
