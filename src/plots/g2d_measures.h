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
#include "support/message_source.h"

#include <memory>
#include <string>
#include <vector>

class CANDoc;
class CG2DDoc;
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
    // The stored branch the performance functions read while the measures are computed (a point
    // run stores its curves when its table ends: its branch is not the table's number).
    int curveBranch = -1;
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

// ---- the measures and warnings of a document's run ----
struct CFourierRowGrid;
// The texts of the document's measures computed once a branch is complete that call performance
// functions, each with its statement: their curves are bound with the rows' (ResolveLateCurves).
struct CMeasureCurveCode {
    CRPNHeader* header;
    CMessageSource where;
};
std::vector<CMeasureCurveCode> MeasureCurveCodes(CG2DDoc& doc);
// Whether a sampled text of the document's measures holds Fourier functions.
bool MeasuresHoldFourier(const CG2DDoc& doc);
// The samples of the open branch put onto the grid of the Fourier functions: those texts' values
// from their recorded operands, every other text interpolated at the grid's times. 0, or 15055
// after the message.
int ResampleMeasures(CG2DDoc& doc, CThread& run, CFourierRowGrid& grid);

// The .MEASURE statements of the run: read, ordered and compiled when a run starts (every earlier
// result is dropped with freshAnalysis), sampled at every accepted point (SampleMeasures; an AC or
// DC point is kept once CommitMeasureSample accepts it), computed at the end of each branch into
// the document's measure results and written as the case's "Measurement Values" section.
int PrepareMeasures(CG2DDoc& doc, CThread& run, bool freshAnalysis);
// The printed rows' texts as their compiles read them (plots/g2d_measure_rows.cpp): the block
// calls they make get their instances with the measures. A later case must prepare the same
// measures as the run's first (10464 otherwise).
std::vector<std::string> PrintedRowTexts(const CG2DDoc& doc, CThread& run);
int CheckSameMeasures(CG2DDoc& doc, CThread& run, const CMeasureSet& set);
// Whether the measure entry is one the results show: a statement, or the call that gives a block's
// instance its value (not the instance's inner measures).
bool ShownMeasure(const CMeasureRecord& record, int index);
// Whether the run measures anything (blocks without a call measure nothing).
bool HasMeasures(const CG2DDoc& doc);
// Whether the text names a measure or calls a measure block of the prepared measures.
bool TextNamesMeasure(const CG2DDoc& doc, const std::string& text);
void BeginMeasureBranch(CG2DDoc& doc, int branch);
void DropMeasureBranch(CG2DDoc& doc);
int SampleMeasures(CG2DDoc& doc, CThread& run, double x, bool commit);
void CommitMeasureSample(CG2DDoc& doc);
// curveBranch: the stored branch of the case's curves when it is not the measures' own.
void FinishMeasureBranch(CG2DDoc& doc, CThread& run, int curveBranch = -1);
// Whether the measures' texts read whole curves (MeasureCurveCodes): a point run computes them
// once the case's curves are stored.
bool MeasuresReadCurves(CG2DDoc& doc);
// The .WARNING statements of the run (plots/g2d_warnings.cpp): read and compiled with the
// measures (a later case of the same run keeps the hits), tested with the measure samples at every
// point (an AC or DC point fires once CommitMeasureSample accepts it); each fires once per run.
int PrepareWarnings(CG2DDoc& doc, CThread& run, bool freshAnalysis);
int TestWarnings(CG2DDoc& doc, CThread& run, double x, bool commit);
void CommitWarningHits(CG2DDoc& doc);
