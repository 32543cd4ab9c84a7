// The IBIS reader: reads one IBIS-family file line by line, applies the rules that hold for every
// line (length, tabs, keywords in column 1, the comment character, nothing after [End]), finds
// keyword lines in the keyword table of the file's IBIS version, closes the block of the previous
// keyword, opens the block of the new one, and hands every keyword and data line to the handler of
// the current keyword. It knows nothing of what the keywords mean.
//
//   for each line:  check it; classify (keyword, data, blank/comment); [Comment Char] is its own;
//                   cut the comment; dispatch by version (below 3: the IBIS 2 table)
//   dispatch:       keyword line -> find id (remaps) -> close previous block -> open new block
//                   every line -> handler of the current keyword's block
//   end of file:    no [End] -> "Required keyword 'End' not found." and [END] dispatched
#pragma once

#include <cstdint>
#include <string>

// The keyword ids of both tables (the ids of the later rows of a repeated name carry a prefix of
// their block: PKG_, EBD_, SUB_).
enum KEYWORD_ID : int {
    KW_IBIS_VER = 0, KW_COMMENT_CHAR, KW_FILE_NAME, KW_FILE_REV, KW_DATE, KW_SOURCE, KW_NOTES, KW_DISCLAIMER,
    KW_COPYRIGHT, KW_COMPONENT, KW_MANUFACTURER, KW_PACKAGE, KW_PIN, KW_PACKAGE_MODEL, KW_PIN_MAPPING,
    KW_DIFF_PIN, KW_SERIES_SWITCH_GROUPS, KW_SERIES_PIN_MAPPING, KW_MODEL, KW_TEMPERATURE_RANGE,
    KW_VOLTAGE_RANGE, KW_PULLUP_REFERENCE, KW_PULLDOWN_REFERENCE, KW_POWER_CLAMP_REFERENCE,
    KW_GND_CLAMP_REFERENCE, KW_PULLDOWN, KW_PULLUP, KW_GND_CLAMP, KW_POWER_CLAMP, KW_RGND, KW_RPOWER, KW_RAC,
    KW_CAC, KW_RAMP, KW_RISING_WAVEFORM, KW_FALLING_WAVEFORM, KW_TTGND, KW_TTPOWER, KW_MODEL_SPEC,
    KW_DRIVER_SCHEDULE, KW_ON, KW_OFF, KW_R_SERIES, KW_L_SERIES, KW_RL_SERIES, KW_C_SERIES, KW_LC_SERIES,
    KW_RC_SERIES, KW_SERIES_CURRENT, KW_SERIES_MOSFET, KW_ADD_SUBMODEL, KW_DEFINE_PACKAGE_MODEL,
    KW_PKG_MANUFACTURER, KW_OEM, KW_DESCRIPTION, KW_NUMBER_OF_PINS, KW_PIN_NUMBERS, KW_MODEL_DATA,
    KW_RESISTANCE_MATRIX, KW_INDUCTANCE_MATRIX, KW_CAPACITANCE_MATRIX, KW_BANDWIDTH, KW_ROW,
    KW_END_MODEL_DATA, KW_END_PACKAGE_MODEL, KW_NUMBER_OF_SECTIONS, KW_BEGIN_BOARD_DESCRIPTION,
    KW_EBD_MANUFACTURER, KW_EBD_NUMBER_OF_PINS, KW_PIN_LIST, KW_PATH_DESCRIPTION,
    KW_REFERENCE_DESIGNATOR_MAP, KW_END_BOARD_DESCRIPTION, KW_MODEL_SELECTOR, KW_SUBMODEL, KW_SUBMODEL_SPEC,
    KW_GND_PULSE_TABLE, KW_POWER_PULSE_TABLE, KW_SUB_PULLDOWN, KW_SUB_PULLUP, KW_SUB_GND_CLAMP,
    KW_SUB_POWER_CLAMP, KW_SUB_RAMP, KW_SUB_RISING_WAVEFORM, KW_SUB_FALLING_WAVEFORM, KW_END, KW_NOT_KEY
};

// The line kinds handed to the keyword handlers.
constexpr int kIbisKeywordLine = 1;
constexpr int kIbisDataLine = 2;

// The longest line kept of a file (longer lines are cut; the length rule still sees them).
constexpr size_t kIbisLineBuffer = 1024;
// The longest line the IBIS rules allow.
constexpr size_t kIbisLineLimit = 80;

// Reads and dispatches the file of the kind: 1 when it was read to its end, 0 when it could not be
// opened (the opening error is reported).
int PARSE_File(const std::string& path, int fileKind);
// The number of the line being read, counted from 1.
unsigned long PARSE_GetLineNumber();
// The bare name of the file being read.
const std::string& PARSE_GetFileName();
// The size of the file being read in bytes (0 when unknown): no list it holds can have more lines.
uintmax_t PARSE_GetFileBytes();
// The name of a keyword as the tables spell it ("PIN_MAPPING").
const char* PARSE_KeywordName(int id);
