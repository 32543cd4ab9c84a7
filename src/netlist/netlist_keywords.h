// The short table of dot keywords that the netlist front end tests lines against. A row may chain to
// an alias row that is tried when its own keyword does not match, so one test accepts every spelling
// of a statement (".OPTIONS", ".OPTION", ".OPTI", ".OPT").
#pragma once

enum NetlistKeyword : int {
    kKwInclude = 0,        // ".INCLUDE", then ".INC"
    kKwInc = 1,
    kKwParameters = 2,
    kKwDefine = 3,
    kKwIc = 4,
    kKwNodeset = 5,
    kKwOptions = 6,        // ".OPTIONS", ".OPTION", ".OPTI", ".OPT"
    kKwOption = 7,
    kKwOpti = 8,
    kKwOpt = 9,
    kKwSkipLLoop = 10,
    kKwModel = 11,
    kKwLibrary = 12,       // ".LIBRARY", then ".LIB"
    kKwLib = 13,
    kKwMacro = 14,
    kKwParam = 15,         // ".PARAM", then ".FUNC"
    kKwFunc = 16,
    kKwLoadop = 17,
    kKwTr = 18,
    kKwHelp = 19,
    kKwTf = 20,
    kKwSens = 21,
    kKwArray = 22,
    kKwMeasure = 23,       // ".MEASURE", then ".MEAS"
    kKwMeas = 24,
    kKwBeginMeasure = 25,
    kKwEndMeasure = 26,
    kKwVar = 27,
    kKwWarning = 28,
    kKwPath = 29,
    kKwIf = 30,
    kKwElse = 31,
    kKwElif = 32,          // ".ELIF", then ".ELSEIF"
    kKwEndif = 33,
    kKwReltol = 34,
    kKwElseif = 35,
};

constexpr int kNetlistKeywordCount = 36;

// The keyword text of a row ("" outside the table).
const char* NetlistKeywordText(int index);

// Length of the keyword of the row (or of a row of its alias chain) that text begins with, compared
// without regard to case and followed by the end of the text, white space or '('; 0 when none.
int IsKeyword(const char* text, int index);
// The same, compared with case (for texts that are upper-cased already).
int IsKeywordExact(const char* text, int index);
