// The .MEASURE statements of an analysis document as a run computes them.
//
// When the first case of a run starts, the statements the netlist kept (and the measure blocks)
// are read into records, the expressions they sample are compiled for the run and ordered so that
// every measure comes after the measures it names. At every accepted point the sampled expressions
// (the signal of AVG ... INTEG, TRIG/TARG, FIND, DERIVATIVE, WHEN) are evaluated and kept per
// branch. At the end of each branch the measures are computed in order from those samples; the
// value texts (FROM, TO, VAL, TD, AT, the counts, a WHEN right side that names a measure, a PARAM
// that names one) are evaluated then, with every measure computed before them readable by its
// name. The results go into the document's measurement results (per case, read by 'MeasureN'.,
// the performance functions and the numeric output's "Measurement Values" section).
#pragma once
#include "results/measure_statement.h"

#include <memory>
#include <string>
#include <vector>

class CANDoc;
class CRPNHeader;
class CThread;

// The value and status of measure entry `entry` (the index of its record, in statement order,
// instances of measure blocks after the statements) for branch `branch` of the document: 0 with
// the value, the failing status of the measure (11035 no value found, 15102 parallel segments,
// 15055 an evaluation error), or -1 when the document has no such entry or branch. Kind 1000 + i
// of a performance function reads entry i through this.
int MeasureEntryValue(const CANDoc& document, int entry, int branch, double* value);

// The measures of one document for one run.
class CMeasureSet {
public:
    CMeasureSet();
    ~CMeasureSet();
    CMeasureSet(const CMeasureSet&) = delete;
    CMeasureSet& operator=(const CMeasureSet&) = delete;

    std::vector<CMeasureRecord> records;
    std::vector<CMeasureBlockDef> blocks;
    std::vector<int> order;                 // evaluation order of the records
    // One instance of a measure block: every argument (the call's, else the default) and the record
    // that gives the call its value.
    struct CInstance {
        int block;
        std::vector<std::string> arguments;
        int main;
    };
    std::vector<CInstance> instances;

    struct CCode;                           // one compiled text
    struct CRecordCodes;                    // the compiled texts of one record
    std::vector<std::unique_ptr<CRecordCodes>> codes;   // per record
    std::vector<std::unique_ptr<CCode>> sampled;        // evaluated at every point
    // Per branch: X and the values of every sampled code.
    std::vector<double> x;
    std::vector<std::vector<double>> samples;
    std::vector<double> pending;            // the point of an AC or DC run before it is accepted
    double pendingX = 0.0;
    bool pendingValid = false;
    int branch = -1;                        // the branch the samples belong to
    bool branchOpen = false;
    // The names expressions read: canonical record names and their values for the present branch.
    std::vector<std::string> nameTexts;
    std::vector<char*> namePointers;
    std::vector<int32_t> nameKinds;
    std::vector<double> nameValues;
    int instanceCounter = 0;

    // The block a call of `name` finds from a statement whose level makes `key` of the name (the
    // key of a block of that level): the first block of that key, else the first global block of
    // the name; -1 when there is none or the first one found takes no `argCount` arguments (-1
    // takes any count). Case is ignored.
    int FindBlock(const std::string& key, const std::string& name, int argCount = -1) const;
    // As FindBlock, but a block of the name whose argument count does not fit is still found (its
    // instantiation reports the count).
    int FindCalledBlock(const std::string& key, const std::string& name, int argCount) const;
};
