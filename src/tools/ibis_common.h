// The common layer of the IBIS checker: taking a line apart, names and reserved words, reading the
// lines of an IBIS-family file, opening such a file by name and kind, and finding a file's IBIS
// version. Every finding goes to the IBIS message log.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// The file kinds of the IBIS family.
constexpr int kIbisFileIbs = 1;
constexpr int kIbisFilePkg = 2;
constexpr int kIbisFileEbd = 3;

// The longest path and bare file name the checker keeps.
constexpr size_t kIbisPathMax = 1024;
// The longest text CMN_SetString keeps, whatever its caller's limit.
constexpr size_t kIbisStringCap = 2176;

// 1 when equal without regard to case.
int CMN_StrEqualNoCase(const char* a, const char* b);
// 1 when the first n characters are equal without regard to case (or both end equal before n).
int CMN_StrEqualNoCaseN(const char* a, const char* b, size_t n);
// Turns every blank of the written keyword into '_' (in place), then compares it with the table's
// name without regard to case.
int CMN_KeywordEqual(const char* tableName, std::string& written);

const char* CMN_SkipBlanks(const char* cursor);
// Past the first ']' and the white space after it: 1; without a ']' 0 and the cursor at the end.
int CMN_SkipKeyword(const char*& cursor);
void CMN_TrimRight(std::string& text);

// Copies the text into the field, cut to maxLength (at most kIbisStringCap); an over-long or an
// empty text is reported at the line, naming the keyword.
void CMN_SetString(std::string& field, const std::string& text, size_t maxLength, const char* keywordName);
// As CMN_SetString unless the field already holds a text: then "Duplicate '%s' keyword.", 0.
int CMN_SetStringOnce(std::string& field, const std::string& text, size_t maxLength, const char* keywordName);
// 0 when the name is one of GND, NC, POWER, NA (any case), else 1.
int CMN_IsReservedWord(const char* name);
void CMN_CheckReservedWord(const char* name);
// Reports a required keyword missing from the file being read when present is 0.
void CMN_CheckRequiredKeyword(const char* keywordName, int present);

// Reads one line into line, at most n - 1 characters (the rest of a longer line is read and
// dropped), with its line feed when room is left. A carriage return before the line feed and a
// Ctrl-Z that ends the file are dropped; every other NUL, control or non-7-bit character becomes a
// blank and, when report is set, an error at the current line. false at the end of the file.
bool CMN_ReadLine(std::string& line, size_t n, FILE* file, bool report = true);
// Opens an IBIS-family file of the kind for binary reading; the bare name (with the extension
// appended when it had none) goes to bareName. A name without a folder is opened in the folder of
// the last path that named one. 0 after an error, reported unless report is false.
int CMN_OpenFile(const std::string& path, int kind, FILE** file, std::string& bareName, bool report = true);

// The IBIS version of a file from its first keyword line: 1, 2 or 3 (4 to 9 count as 3), 0 when it
// cannot be told or the file cannot be opened. lineCount gets the lines read. It reports nothing:
// the reader reports the faults of the same lines, and the check run a file it cannot open.
int IBIS_Ver(const std::string& path, unsigned long* lineCount, int kind);

// The words of a text: found counts every word, tokens keeps the first maxCount of them. A word
// runs up to a blank, a tab, the end or the extra delimiter (when not 0), which alone is a word.
struct TOKENLIST {
    int maxCount = 0;
    int found = 0;
    int stored = 0;
    std::vector<std::string> tokens;  // maxCount slots, the unused ones empty
};
int CMN_SplitTokens(const char* text, int maxCount, char delimiter, TOKENLIST& list);

// A number with an optional scale letter (T G M k m u n p f; any other letter is a unit of factor
// 1): 0 not a number, 1 good, 2 suspicious (a digit follows the scale letter).
int CMN_ParseNumber(const char* text, double* value);

// The value states of the numbers that may be written "NA".
constexpr int kIbisValueAbsent = 0;
constexpr int kIbisValueNumber = 1;
constexpr int kIbisValueNA = 2;

// A cell's text (null when the column is missing): the value and its state. 0 after the error
// "Invalid %s Value" for a text that is no number; a suspicious number is warned about.
int CMN_GetValueOrNAChecked(const char* text, const char* context, const char* valueName, double* value,
                            int* state);

// "NA" (any case): value 0, *isNA 1, result 1; otherwise *isNA 0 and CMN_ParseNumber's result.
int CMN_GetValueOrNA(const char* text, double* value, int* isNA);

// An unsigned decimal number: 0 when empty, negative or without digits; 1 good; 2 when other
// characters follow the digits (the value is still set).
int CMN_ParseUnsigned(const char* text, unsigned* value);

// One item of a package R/L/C section (the text of a [Pin Numbers] line of a sectioned package
// model): what the item is, and the cursor moved past it.
enum IbisRlcToken : int {
    kRlcError = 0,  // reported; the caller skips it
    kRlcLen = 1,
    kRlcR = 2,
    kRlcC = 3,
    kRlcL = 4,
    kRlcSlash = 5,  // the "/" that closes a section
    kRlcEnd = 6,    // nothing more
};
int CMN_ParseRLCToken(const char* cursor, double* value, const char** next);

// The folder (with its separator) that the last path holding a folder named.
const std::string& CMN_GetDirectory();

// The setting word of a sub-parameter looked up among its values (exact case): its index; -1 after
// "Invalid %s (\"%s\") (try \"%s\")" for a value written in another case, or "Invalid %s (\"%s\")".
int CMN_LookUpSetting(const std::string& value, const char* name, const char* const* values, int count);
// A "name value" line (Model_type Output): the value's index, or -1 after the line's fault is reported
// (no value, the form with "=", more words).
int CMN_ParseSetting(const std::string& line, const char* name, const char* const* values, int count);
