// The result checks of a batch line: what a worst-case line ("/WC") or an optimizer line
// ("/OPTIMIZE") states its run must reach, each result with a target and a tolerance, read from the
// rest of the line after the circuit's name:
//   a.cir /WC /T /Output="V(OUT)" /RSS_HIGH /Value=1.02 /ErrorTol=1m
//   a.cir /OPTIMIZE /A /Find="R1" /Optimized=1k /ErrorTol=1 /PercentError=0 /ErrorTol=0.1
// A list that does not read says why in the batch report (run pass only), and the line runs nothing.
#pragma once
#include <functional>
#include <string>
#include <vector>

// The six results of the worst-case analysis a target may name, in this order.
constexpr int kWcMeasureCount = 6;
extern const char* const kWcMeasureNames[kWcMeasureCount];   // "RSS_LOW" ... "MCA_HIGH"

struct BatchWcTarget {
    int measure = 0;          // index into kWcMeasureNames
    double value = 0;
    double tolerance = 0;
};

struct BatchWcOutput {
    std::string expression;
    std::vector<BatchWcTarget> targets;
};

constexpr int kBatchAnalysisDcop = 9;   // "/DCOP": the operating point

struct BatchWcCheck {
    int analysis = 0;         // 0 transient, 1 AC, 2 DC, 9 operating point
    std::vector<BatchWcOutput> outputs;
};

struct BatchOptimizeItem {
    std::string expression;
    double optimized = 0;
    double tolerance = 0;
};

struct BatchOptimizeCheck {
    int analysis = 0;         // 0 transient, 1 AC, 2 DC, 6 dynamic AC, 7 dynamic DC
    std::vector<BatchOptimizeItem> find;
    std::vector<BatchOptimizeItem> that;
    double percentError = 0;
    bool percentErrorGiven = false;
    double percentErrorTolerance = 0;
};

// How a check list is read: the circuit's name and the width its messages are padded to, and where
// the messages go (null: nowhere, as in the count pass). reported is set by every message written.
struct CBatchCheckReader {
    std::string recordName;
    int width = 0;
    std::function<void(const std::string&)> report;
    bool reported = false;
};

// Each reads the list from text (the rest of the line) and consumes what it read. 0 when the
// whole list was read, 1 after an error (the list is then incomplete).
int ParseWcCheckList(std::string& text, CBatchCheckReader& reader, std::vector<BatchWcCheck>& checks);
int ParseOptimizeCheckList(std::string& text, CBatchCheckReader& reader, std::vector<BatchOptimizeCheck>& checks);
