// Sources described in the frequency domain: the Laplace sources (E and G lines with LAPLACE; the
// "Laplace Source" family, rows LFIofV, LFIofI, LFVofV, LFVofI) and the frequency-table sources
// (E and G lines with FREQ; the "Table3 Source" family, rows LTIofV .. LTVofI).
//
// Each is a linear controlled source whose gain is a frequency response H(f), the controlling
// quantity x being V(c+, c−) or, for the current-controlled rows, the current of a sense branch
// between c+ and c−:
//   Laplace source:          H from the compiled transfer expression at S = j2πf (and F = f);
//   frequency-table source:  H interpolated in a table of (frequency, value, value) rows.
// DC and the operating point use H(0) (for a table: the first value of its lowest-frequency row,
// with no phase). AC stamps H at the
// run's frequency. In a transient the time response of H (models/freq_convolution.h), sampled with
// the transform the run gives the frequency-domain devices, is convolved with the kept history of
// x; each load stamps y = gain·x + offset as a controlled source of that gain plus a fixed source.
// A time response that does not settle within the transform's span (twice the end time) would wrap
// round onto the start of the run: a transfer expression of S alone is then built damped, any other
// source is refused (29989). A transfer expression of S whose response comes before its input (an
// advance, a filter in powers of Z) is refused too (31496): its plain build wraps that part round
// to the end of the span and loses it, so it differs from its damped build.
// The output y is kept as a second history beside x. Both take a point at every output point of
// the time loop and drop what lies after the time of a rejected step.
#pragma once
#include "models/device_parts.h"
#include "models/freq_convolution.h"
#include "run/device_header.h"
#include "solver/integration.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CCirRecord;
class CRPNHeader;
class CThread;

// The common part of both source kinds.
struct CFrequencySource : CDeviceInstance, CBranchUnknowns {
    int BranchUnknownCount() const override;
    int TerminalNode(char pin) const override { return pin == '+' ? outputPlus : pin == '-' ? outputMinus : -1; }
    CCurrentRecord* TerminalCurrent(const char* name) override;
    // The stamp type of the row: 0 VCCS, 1 CCCS, 2 VCVS, 3 CCVS.
    int StampType() const { return stampType; }
    // H at the frequency f (hertz): 0, or the status of a failed evaluation (reported).
    virtual int Response(CThread& run, double f, ResponseValue& value) = 0;
    // Whether H can be evaluated off the jω axis (ResponseAt), so that a response too long for the
    // transform is built damped (CTimeResponse::BuildDamped).
    virtual bool Dampable() const { return false; }
    virtual int ResponseAt(CThread& run, ResponseValue s, ResponseValue& value);

    int32_t kind = 0;         // the component-kind row
    int32_t stampType = 0;
    int32_t controlPlus = 0;
    int32_t controlMinus = 0;
    int32_t outputPlus = 0;
    int32_t outputMinus = 0;
    CCirRecord* element = nullptr;

    // The transform of the present transient: its size (at least NUMBER_OF_DATAPOINTS), frequency
    // step and the time-step limit 1/(size·step) that follows.
    int32_t dataPoints = 8192;    // NUMBER_OF_DATAPOINTS (at least 1)
    int32_t transformSize = 8192;
    double frequencyStep = 0.0;
    double stepLimit = 0.0;
    CTimeResponse response;       // built at the first transient load of a transform
    int32_t builtSize = 0;
    double builtStep = 0.0;
    CInputHistory input;          // x at the output points
    CInputHistory output;         // y at the output points
    CConvolutionCache cache;

    // The last load: y = gain·x + offset, and the current through the source (+ to −).
    double gain = 0.0;
    double offset = 0.0;
    double value = 0.0;
    double current = 0.0;
    CCurrentRecord currentRecord;
};

struct CLaplaceSource : CFrequencySource {
    CLaplaceSource();
    ~CLaplaceSource() override;
    int Response(CThread& run, double f, ResponseValue& value) override;
    // A transfer expression of S alone is evaluated at complex S (the real part through the run's
    // real part of S in transients); one that reads F is not.
    bool Dampable() const override;
    int ResponseAt(CThread& run, ResponseValue s, ResponseValue& value) override;

    std::string text;                        // the transfer expression as written
    std::unique_ptr<CRPNHeader> expression;  // compiled with the device expressions
};

// The value forms of a frequency table (the KEYWORD codes).
enum FreqTableForm : int32_t {
    kFreqTableMag = 0,
    kFreqTableDb = 1,
    kFreqTableDeg = 2,
    kFreqTableRad = 3,
    kFreqTableRealImag = 4,
};

struct CFreqTableSource : CFrequencySource {
    int Response(CThread& run, double f, ResponseValue& value) override;

    struct Row {
        double frequency = 0.0;
        double first = 0.0;
        double second = 0.0;
    };
    // Sorted by frequency, with a DC row in front (frequency 0, the lowest row's first value and a
    // second value of 0: no phase, no imaginary part) and a copy of the last row at 1e30 behind.
    std::vector<Row> rows;
    int32_t magnitudeForm = kFreqTableDb;   // kFreqTableMag, kFreqTableDb or kFreqTableRealImag
    int32_t phaseForm = kFreqTableDeg;      // kFreqTableDeg or kFreqTableRad
};

// The row i (1 .. count − 1) of a table whose interval [f(i−1), f(i)] serves the frequency f: the
// first row from 1 on whose frequency is not below f, at most the last.
int FreqTableRow(const CFreqTableSource& source, double f);
// The complex gain at f between rows i − 1 and i: the first value linear in log10 f, the second
// (a phase unwrapped towards the first row's by whole turns) linear in f; then by the form:
// magnitude·(cos φ + j sin φ), decibels as magnitude 10^(value/20), or real and imaginary parts as
// they stand; degrees are turned into radians.
ResponseValue FreqTableValue(const CFreqTableSource& source, int i, double f);

// Reads the KEYWORD text (MAG, DB, R_I; DEG, RAD) into the source's forms; 0 or 15055 after the
// message (an unknown keyword, two magnitude or two phase keywords, R_I with a phase keyword).
int ReadFreqTableKeywords(CThread& run, CCirRecord& element, const std::string& text, CFreqTableSource& source);
// Reads the rows "(f, a, b) (f, a, b) ..." (blanks or commas between the values, an optional '='
// in front); 0 or 15055 after the message (no rows; a row that is not three values).
int ReadFreqTableRows(CThread& run, CCirRecord& element, const std::string& text, CFreqTableSource& source);

inline constexpr CFamilyTraits kLaplaceSourceTraits{.family = kFamilyLaplaceSource, .setUpRank = 70, .branchRank = 120,
                                                    .acRank = 400, .acPowerRank = 230, .stateFileRank = 170,
                                                    .historyRecordVersion = 1, .reportRank = 380};
inline constexpr CFamilyTraits kTable3SourceTraits{.family = kFamilyTable3Source, .setUpRank = 90, .branchRank = 130,
                                                   .acRank = 420, .acPowerRank = 310, .stateFileRank = 180,
                                                   .historyRecordVersion = 1, .reportRank = 420};

class CFrequencySourceHeader : public CDeviceHeader, public CFrequencyDomainFamily {
public:
    int AddNodePairs(CNodePairs& pairs) override;
    int SetupDevices() override;
    int LoadDevices() override;
    void LimitMaximumStep(const CThread& run, double* step, bool caseStart) const override;
    void RejectPoint(CThread& run) override;
    void StoreOutputPoint(CThread& run) override;
    int PrepareTransient(CThread& run) override;
    void ResetHistories(CThread& run) override;
    void FreeHistories(CThread& run) override;
    int ACLoad(CThread& run, int flag) override;
    double SetUpTransform(int size, double frequencyStep) override;
    // The history record: per source the count of the kept points of its controlling quantity,
    // then each point's time and value, and the same of its output. A source that takes the record
    // has its transform's span grown (at the same time step) until the carried points lie within
    // the lags its time response holds up to the run's end.
    void PutHistoryRecords(const CThread& run, CHistoryRecord& record) const override;
    int TakeHistoryRecords(CThread& run, CHistoryRecord& record, bool commit) override;

protected:
    virtual const char* LoadName() const = 0;

private:
    void ClearHistories(bool release);
    int LoadSource(CThread& run, CFrequencySource& source);
};

class CLaplaceSourceHeader : public CFrequencySourceHeader {
public:
    // Compiles every source's transfer expression; a value that depends on anything but S and F is
    // refused (10870). status: the first failure. Returns 0 (no per-point expression).
    int CompileExpressions(int* status);

protected:
    const char* LoadName() const override { return "CLaplaceSourceHeader::LoadDevices"; }
};

class CTable3SourceHeader : public CFrequencySourceHeader {
protected:
    const char* LoadName() const override { return "CTable3SourceHeader::LoadDevices"; }
};

// The z-domain text with every stand-alone Z (not part of a longer name) replaced by
// "(EXP(S/(clock)))": Z advances by one clock period, so a causal filter is written in 1/Z.
std::string SubstituteZ(const std::string& text, const std::string& clockFrequency);

// Component expanders of the LAPLACE and FREQ rows and their installers (the family registry). The
// z-domain rows (ZLFIofV .. ZLFVofI) take "ZEXP" through SubstituteZ with "CLOCK FREQUENCY" (10893
// without one) and become the Laplace rows of the same source type.
int ExpandLaplaceSource(CThread& run, CCirRecord& element);
int ExpandFreqTableSource(CThread& run, CCirRecord& element);
void InstallLaplaceSourceExpanders();
void InstallTable3SourceExpanders();
