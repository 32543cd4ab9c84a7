// Tolerance texts of model parameters and the named tolerance sets.
//
// A model parameter's text in a .MODEL statement is its value followed by its tolerance items:
// "1 LOT/1/GAUSS=5% DEV=0.5%". The component tolerance dialog splits such texts into the value, the
// LOT part and the DEV part, replaces parts and writes the text back.
//
// A tolerance set (a "template" in its file) is a named list of tolerance texts for the parameters
// of one model type ("E24": "LOT=5%" on the resistor model's R). The sets live in "Tolerance.dat"
// in the program's root folder, a sectioned text:
//   [Main]      FileType=Tolerance.dat, Version=1.00, Program=Ondrix
//   [Format]    Format=<the dialog's number format>
//   [Template]  Device=<model type's display name>, Name=<set name>, then <parameter>=<text> for
//               every parameter whose text is not empty, in the type's parameter order
// one "Template" section per set. A missing file gives the four resistor series E12, E24, E48 and
// E96 (10 %, 5 %, 2 %, 1 %).
#pragma once
#include "support/num_format.h"

#include <string>
#include <vector>

// "Name already used."
constexpr int kMsgToleranceSetNameUsed = 1971;
// "%EThe %s tolerance '%s' is not a value or a percentage of one."
constexpr int kMsgToleranceNotValue = 1972;
// "%EThe %s tolerance '%s' is negative."
constexpr int kMsgToleranceNegative = 1973;

// The three parts of a parameter's text.
struct CToleranceParts {
    std::string value;   // the value, and any text that is no tolerance item
    std::string lot;     // "LOT..." through its tolerance value; empty when none
    std::string dev;     // "DEV..." likewise
};

// Splits a parameter's text ("1 LOT/1=5% DEV=1%", either item first) into its parts.
CToleranceParts SplitToleranceText(const std::string& text);
// The value, then " " and the LOT part when not empty, then " " and the DEV part when not empty.
std::string JoinToleranceText(const CToleranceParts& parts);

// One group's tolerance text: prefix ("LOT" or "DEV"), "/<number>" unless the number is "None",
// "/<distribution>" unless it is "Default", "=<tolerance>"; empty when the tolerance is empty.
std::string BuildToleranceText(const char* prefix, const std::string& number, const std::string& distribution,
                               const std::string& tolerance);

// Checks a tolerance as typed (a value with an optional '%', or an expression in braces): 0, or
// kMsgToleranceNotValue or kMsgToleranceNegative. An empty text passes (it removes the part).
int CheckToleranceValue(const std::string& tolerance);

// Whether the parameter of the model type can carry a tolerance: a real parameter without the
// no-tolerance flag and not the LEVEL.
bool ParameterTakesTolerance(int modelType, int index);

// One parameter item of a .MODEL statement: the name, and where its text (value and tolerance
// items) lies in the statement.
struct CModelParamText {
    std::string name;
    size_t textBegin = 0;
    size_t textEnd = 0;
};
// The parameter items of a .MODEL statement (joined to one line or with "+" continuation lines), in
// order; an item whose name is a tolerance item belongs to the parameter before it.
std::vector<CModelParamText> ModelParamTexts(const std::string& statement);
// The text of the parameter (name compared without case) in the statement; "" when it has none.
std::string ModelParamText(const std::string& statement, const std::string& parameter);
// The parameter's text in the statement replaced by text, or the item "NAME=text" added before the
// statement's closing parenthesis (at its end when it has none).
std::string SetModelParamText(const std::string& statement, const std::string& parameter, const std::string& text);

struct CToleranceSet {
    std::string name;
    int modelType = -1;
    std::vector<std::string> texts;   // one per parameter of the model type
};

class CToleranceSets {
public:
    CToleranceSets();

    // Appends a set of the name and type with an empty text per parameter; its index, or -1 when
    // the type has no parameters.
    int AddTemplate(int modelType, const char* name);
    // The four resistor series.
    void AddDefaultTemplates();
    // Reads the file: the format "3", then the sets the file holds; a file that cannot be opened
    // gives the four built-in sets. 0, or the status of a bad file (15009 when its FileType is not
    // "Tolerance.dat"): the sets read before it stay.
    int Load(const std::string& path);
    // Writes "Main", "Format" and every set; 0 or the file's status (nothing written when it cannot
    // be opened).
    int Save(const std::string& path) const;
    // Whether another set than except bears the name (without case).
    bool NameUsed(const std::string& name, int except) const;

    CNumFormat format;
    std::vector<CToleranceSet> sets;
};

// "Tolerance.dat" in the program's root folder.
std::string ToleranceSetsPath();
