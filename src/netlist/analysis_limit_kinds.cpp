/*
 * Translates between analysis words and kinds and takes the comma-separated texts of the limits
 * apart. Both NOISE and AC lead to the AC kind, which is written back as AC, so a caller that
 * needs the word NOISE has to remember it itself. Splitting happens at top-level commas on a copy,
 * because it changes the text in place.
 */
#include "netlist/analysis_limit_kinds.h"

#include "expr/analysis_kinds.h"
#include "netlist/value_lists.h"
#include "run/value_eval.h"
#include "support/text_copy.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// The list is kept in from, the field that holds the start value of a stepped range. An empty
// field gives no values.
std::vector<std::string> CStepParam::ListValues() const
{
    std::vector<std::string> values;
    std::string copy = from;
    char* item = copy.data();
    while (*item) {
        char* rest = SplitAtTopComma(item);
        values.push_back(TrimmedCopy(item));
        item = rest;
    }
    return values;
}

// ---- analysis kinds and range fields ----

int AnalysisKindFromWord(const char* word)
{
    if (!word)
        return -1;
    if (std::strcmp(word, "TRAN") == 0)
        return kAnalysisTransient;
    if (std::strcmp(word, "NOISE") == 0 || std::strcmp(word, "AC") == 0)
        return kAnalysisAc;
    if (std::strcmp(word, "DC") == 0)
        return kAnalysisDc;
    if (std::strcmp(word, "DISTO") == 0)
        return kAnalysisHarmonic;
    return -1;
}

const char* AnalysisWordOfKind(int kind)
{
    switch (kind) {
    case kAnalysisTransient:
        return "TRAN";
    case kAnalysisAc:
        return "AC";
    case kAnalysisDc:
        return "DC";
    case kAnalysisHarmonic:
        return "DISTO";
    default:
        return "";
    }
}

int GetTemperatureFieldIndex(int kind)
{
    return FirstLimitFieldOf(kind, CLimitValue::Temperature);
}

const char* GetLimitFieldLabel(int kind, int field)
{
    if (kind == kAnalysisTransient && field == kTranTimeRange)
        return "1u";
    return "";
}

// Returns 1 at the first part that cannot be evaluated; the message is freed, not shown.
int EvalRangeValues(const char* text, double values[3], int* count, CThread* run)
{
    *count = 0;
    values[0] = values[1] = values[2] = 0.0;
    std::string copy = text ? text : "";
    char* part = copy.data();
    for (int index = 0; index < 3; ++index) {
        char* rest = SplitAtTopComma(part);
        const std::string item = TrimmedCopy(part);
        // An empty later part keeps its 0 and is not counted: "10,,2" gives 10, 0, 2 and a count
        // of 2.
        if (index > 0 && item.empty()) {
            part = rest;
            continue;
        }
        char* message = nullptr;
        values[index] = EvalValueErr(item.c_str(), &message, run, false);
        if (message) {
            std::free(message);
            return 1;
        }
        ++*count;
        if (!*rest)
            break;
        part = rest;
    }
    return 0;
}
