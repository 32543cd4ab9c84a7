// What a worst-case set-up keeps between runs: the options of one set-up (outputs, method and report
// switches, sort column, the report's eight number formats) and the named tolerance sets (bias and
// random tolerances per input variable, in addition to the variables' own LOT and DEV tolerances).
//
// The circuit file keeps them in two sections:
//   [WorstCase]    Analysis=DC OP, Output=..., the fifteen flags, the formats, SortColumn=...
//   [WCTolerance]  Var Width, Nominal Width, Tol Width, then per set Tol Name, Col Width and per
//                  variable Input Name with its Neg, Pos and Rnd texts
// Each section is read from and written to its key and value lines (CKeptSection::lines).
#pragma once
#include "support/num_format.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// "3" -> true: any character other than blank, "0", ".", "+" and "-"; false for an empty text.
bool IsNonZeroText(const std::string& text);

constexpr int kWcFormatCount = 8;
constexpr int kWcSortColumnCount = 15;
constexpr int kWcDefaultSortColumn = 11;   // "RSS Variance Low"

// The number formats of the report, in their table order.
enum CWCFormatIndex {
    kWcFmtNominal, kWcFmtTolerances, kWcFmtParameter, kWcFmtVariances,
    kWcFmtSensitivity, kWcFmtSensitivityPercent, kWcFmtOutput, kWcFmtPercent
};

// The text of a sort column ("Variable" ... "Sensitivity(%/%)"); "" outside 0..14.
const char* WcSortColumnText(int column);

class CWCToleranceList {
public:
    CWCToleranceList();

    std::vector<std::string> outputs;   // output expressions; empty ones are skipped
    int sortColumn = kWcDefaultSortColumn;
    uint8_t doSens = 1, doRss = 1, doEva = 1, doEvao = 0, doMca = 1;
    uint8_t estimate = 0, tileWindow = 1, used = 0, excel = 0, updatePlot = 1;
    uint8_t printRssTable = 1, printEvaTable = 1, printMcDetail = 0, printChange = 0;
    uint8_t printValue = 1, printPercent = 1;
    CNumFormat formats[kWcFormatCount];

    void SetDefaultFormats();
    // The format of a button of the Formats dialog (11542, 11544 ... 11556); any other id gives the
    // Nominal Value format.
    CNumFormat& GetFormat(int buttonId);
    // One "key=value" line per format, in table order.
    std::vector<std::string> WriteFormatKeys() const;
    // 1 when key names one of the formats (without case), which then takes the value; else 0.
    int ReadFormatKey(const std::string& key, const std::string& value);
};

// One Neg, Pos and Rnd entry of a tolerance set for one variable: the texts as typed and the values
// a calculation evaluated from them.
struct CWCToleranceEntry {
    std::string negText;
    double neg = 0.0;
    int negPercent = 0;
    std::string posText;
    double pos = 0.0;
    int posPercent = 0;
    std::string rndText;
    double rnd = 0.0;
    int rndPercent = 0;
};

constexpr int kWcDefaultColumnWidth = 38 * 2;   // MulDiv(38, u, 4) with the base unit height 8

struct CWCToleranceColumn {
    std::string name;
    std::vector<CWCToleranceEntry> entries;   // one per name of the shared list
    int columnWidth = kWcDefaultColumnWidth;
};

class CWCToleranceSet {
public:
    std::vector<CWCToleranceColumn> columns;
    std::vector<std::string> names;   // the rows, shared by every set, compared without case
    int varWidth = 25 * 2;
    int nominalWidth = 18 * 2;
    int tolWidth = 38 * 2;

    // The row of the name; -1 when it has none.
    int FindName(const std::string& name) const;
    // The row of the name, appended (with an empty entry in every set) when new.
    int AddName(const std::string& name);
    void AddSet();
    void ResizeEntries();
    void RemoveColumns(size_t index, size_t count);
    void InsertColumns(size_t index, const CWCToleranceColumn& column, size_t count);
};

// The "WorstCase" keys of one set-up for a file of the version (major.minor word); nothing for
// options not marked used.
std::vector<std::string> WriteWorstCaseKeys(const CWCToleranceList& options, uint32_t version);
// Reads a "WorstCase" section: each "Analysis" key names the set-up its following keys go to
// (target gives the options of "DC OP", "Transient", "AC" or "DC", or null to pass them over); the
// options read become marked used, with "Do EVAO" cleared when "Do EVA" is set.
void ReadWorstCaseSection(const std::vector<std::string>& lines, uint32_t version,
                          const std::function<CWCToleranceList*(const std::string& analysis)>& target);

std::vector<std::string> WriteToleranceSection(const CWCToleranceSet& sets);
void ReadToleranceSection(const std::vector<std::string>& lines, CWCToleranceSet& sets);
